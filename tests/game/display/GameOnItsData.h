#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "main/QuarrixApp.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlPlatform.h"
#include "support/TestSupport.h"
#include "game/display/WindowedSettings.h"

// The game's own application, finding its data where the build assembles it.
class DataFolderApp : public QuarrixApp
{
protected:
    std::string GetExecutableFolder() const override { return QUARRIX_DATA_DIR; }
};

// The game without its splash scene, whose way on to the loading screen would
// take the window from a test's own scene.
class SplashlessApp : public DataFolderApp
{
public:
    void CreateScenes() override {}
};

// A fresh scratch folder for the profiles and settings of one test, whose
// path it returns.
inline std::string UseScratchHome(const std::string& name)
{
    const std::string home = TestSupport::MakeScratchDir(name);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/share").c_str(), 1);
    return home;
}

// The SDL platform installed and the game started as its main() starts it,
// in a real window, the working folder before it noted; a failure without a
// display. The caller checks HasFatalFailure().
template <class App>
void StartGameOnItsData(std::shared_ptr<App>& app, std::filesystem::path& previousFolder)
{
    auto backend = std::make_unique<TZ2::Platform::SdlPlatform>();
    ASSERT_TRUE(backend->IsVideoAvailable()) << "this test needs a display (xvfb-run)";
    TZ2::Platform::InstallBackend(std::move(backend));
    UseWindowedSettings();
    previousFolder = std::filesystem::current_path();
    app = std::make_shared<App>();
    TZ2::g_App = app;
    app->CreateObjectFactory();
    app->DetermineWorkingDirectory();
    ASSERT_TRUE(app->ParseCommands());
    app->SetupApplication();
    app->InitializeBeforeMainLoop();
}
