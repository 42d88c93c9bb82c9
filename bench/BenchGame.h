#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include <unistd.h>

#include "framework/Application.h"
#include "game/display/WindowedSettings.h"
#include "main/QuarrixApp.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlPlatform.h"
#include "resources/ResourceManager.h"

// A line of the process's status in MB, "VmRSS" (resident now) or "VmHWM"
// (the most it has held); 0 where it cannot be read.
inline double StatusMegabytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(key) + ":";
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtod(line.c_str() + prefix.size(), nullptr) / 1024.0;
    return 0;
}

// The game's own application on the build's data folder, started as its
// main() starts it in a real window of the game's size (windowed, as the
// display tests have it), or with windowed false as a first start has it:
// full screen, the picture letter-boxed and scaled to the display. Settings
// and profiles are in a temporary folder of its own, the profiles written
// from a fixture of the profile-fixture tool when one is given; the
// destructor ends it, removes the folder and goes back to the working folder
// it found.
class BenchGame
{
public:
    // Empty Error() when the game runs; else why not.
    explicit BenchGame(const std::string& name, bool windowed = true, const std::string& profileFixture = "")
    {
        auto backend = std::make_unique<TZ2::Platform::SdlPlatform>();
        if (!backend->IsVideoAvailable())
        {
            m_Error = "no display (run under xvfb-run)";
            return;
        }
        TZ2::Platform::InstallBackend(std::move(backend));
        m_Previous = std::filesystem::current_path();
        m_Profile = std::filesystem::temp_directory_path() / ("quarrix-" + name + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Profile);
        setenv("XDG_DATA_HOME", (m_Profile / "share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_Profile / "config").c_str(), 1);
        if (windowed)
            UseWindowedSettings();
        if (!profileFixture.empty() && !WriteProfiles(profileFixture))
            return;
        m_App = std::make_shared<FromDataFolder>();
        TZ2::g_App = m_App;
        m_App->CreateObjectFactory();
        m_App->DetermineWorkingDirectory();
        m_App->ParseCommands();
        if (m_App->m_Running && m_App->m_TaskManager)
            m_App->SetupApplication();
        if (m_App->m_Running)
            m_App->InitializeBeforeMainLoop();
        if (!m_App->m_Running || !m_App->m_TaskManager || !m_App->m_Renderer || !m_App->m_SceneManager ||
            !m_App->m_ResourceManager)
            m_Error = "the game did not start";
    }

    ~BenchGame()
    {
        if (m_App)
        {
            if (m_Error.empty())
                m_App->RemoveInstances();
            TZ2::g_App.reset();
            m_App.reset();
            std::filesystem::current_path(m_Previous);
        }
        if (!m_Profile.empty())
            std::filesystem::remove_all(m_Profile);
    }

    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    const std::string& Error() const { return m_Error; }
    TZ2::Application& App() const { return *m_App; }

    // The resource sections queued and waited for (at most the loader's wait limit).
    void LoadSections(std::initializer_list<const char*> sections) const
    {
        for (const char* section : sections)
            m_App->m_ResourceManager->WaitingFor(section, false);
        m_App->m_ResourceManager->WaitForLoadingComplete(10);
    }

private:
    bool WriteProfiles(const std::string& fixture)
    {
        const std::string command = std::string("'") + QUARRIX_PROFILE_FIXTURE + "' --data '" + QUARRIX_DATA_DIR +
                                    "' '" + fixture + "' '" + (m_Profile / "share").string() + "' >/dev/null";
        if (std::system(command.c_str()) == 0)
            return true;
        m_Error = "the profile fixture " + fixture + " was not written (" + QUARRIX_PROFILE_FIXTURE + ")";
        return false;
    }

    class FromDataFolder : public QuarrixApp
    {
    protected:
        std::string GetExecutableFolder() const override { return QUARRIX_DATA_DIR; }
    };

    std::shared_ptr<FromDataFolder> m_App;
    std::filesystem::path m_Previous;
    std::filesystem::path m_Profile;
    std::string m_Error;
};
