#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppFixture.h"
#include "core/ObjectFactory.h"
#include "input/CancelMessage.h"
#include "message/Message.h"
#include "message/MessageSender.h"
#include "framework/SceneManager.h"
#include "core/TaskManager.h"
#include "game/StandInScenes.h"
#include "main/QuarrixApp.h"
#include "support/TestSupport.h"

namespace GameTest
{
// The game's application with the test seams of the engine's: the executable's
// folder is a scratch folder, the window is headless and the renderer answers 0.
class TestQuarrixApp : public QuarrixApp
{
public:
    TestQuarrixApp(const std::string& executableFolder, AppTest::Log& log)
        : m_ExecutableFolder(executableFolder), m_Log(log)
    {
    }

    void RegisterObjectFactories() override
    {
        QuarrixApp::RegisterObjectFactories();
        if (m_ExtraFactories)
            m_ExtraFactories(*m_ObjectFactory);
    }
    void InitializeBeforeMainLoop() override
    {
        QuarrixApp::InitializeBeforeMainLoop();
        if (m_BeforeLoop)
            m_BeforeLoop();
    }
    void SaveData() override
    {
        m_Log.push_back("save");
        QuarrixApp::SaveData();
    }
    // The tests' data folders hold only what each test needs.
    void DetermineWorkingDirectory() override
    {
        if (m_CheckDataFolders)
            QuarrixApp::DetermineWorkingDirectory();
        else
            Application::DetermineWorkingDirectory();
    }
    bool m_CheckDataFolders = false;

    std::string m_ExecutableFolder;
    AppTest::Log& m_Log;
    std::function<void()> m_BeforeLoop;
    // Test classes registered after the game's names.
    std::function<void(TZ2::ObjectFactory&)> m_ExtraFactories;

protected:
    std::string GetExecutableFolder() const override { return m_ExecutableFolder; }

    std::shared_ptr<TZ2::GameWindow> OpenGameWindow(const std::string& title, int width, int height,
                                                    bool fullscreen) override
    {
        auto window = std::make_shared<AppTest::TestWindow>(m_MessageBus, m_Log);
        window->SetSize(width, height);
        window->Create();
        window->SetFullscreenTo(fullscreen);
        window->SetTitle(title);
        window->Show();
        return window;
    }

    std::shared_ptr<TZ2::Renderer> NewRenderer() override
    {
        return std::make_shared<AppTest::StubRenderer>(m_ImageManager.get(), m_GameWindow, 0, m_Log);
    }
};

// A scratch install as the engine's application tests use, with the game's own
// stores and scripts copied from the source data folder, and frames on a
// manual clock whose sleeps advance it.
class GameFixture : public AppTest::AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_Clock->SetSleepsAdvance(true);
        Write("data/engine/config.lua", "-- nothing to set\n");
        std::filesystem::copy_file(TestSupport::SourceDir() + "/data/engine/Sprite.lua",
                                   m_Root + "/data/engine/Sprite.lua");
        for (const char* file : {"properties/strings.xml", "properties/dialogs.xml"})
            CopyData(file);
    }

    void CopyData(const std::string& file)
    {
        std::filesystem::create_directories(std::filesystem::path(m_Root + "/data/" + file).parent_path());
        std::filesystem::copy_file(TestSupport::SourceDir() + "/data/" + file, m_Root + "/data/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    TestQuarrixApp& MakeGameApp()
    {
        auto app = std::make_shared<TestQuarrixApp>(m_Root + "/bin", m_Log);
        TZ2::g_App = app;
        return *app;
    }
    TestQuarrixApp& Game() { return static_cast<TestQuarrixApp&>(*TZ2::g_App); }

    // Start-up up to the loop: the manifest's commands, the frame tasks and
    // the game's preparation.
    TestQuarrixApp& StartGame(const std::string& commands)
    {
        WriteManifest("data", commands);
        TestQuarrixApp& app = MakeGameApp();
        app.CreateObjectFactory();
        RegisterStandIns(*app.m_ObjectFactory);
        app.DetermineWorkingDirectory();
        EXPECT_TRUE(app.ParseCommands());
        app.SetupApplication();
        app.InitializeBeforeMainLoop();
        return app;
    }

    void Frame(int ms = 20)
    {
        m_Clock->Advance(ms);
        TZ2::g_App->m_TaskManager->Update();
    }

    // A close request as the window's close button makes it: true when it was vetoed.
    bool RequestClose()
    {
        auto request = std::make_shared<TZ2::CancelMessage>();
        TZ2::g_App->m_MessageBus->SendMessage(TZ2::Message(TZ2::MSG_CLOSE_REQUEST, request));
        if (!request->IsCancelled())
            TZ2::g_App->QuitApp();
        return request->IsCancelled();
    }

    TestSupport::ScopedManualClock m_Clock{1000};
};
} // namespace GameTest
