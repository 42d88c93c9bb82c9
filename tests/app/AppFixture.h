#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "core/iTask.h"
#include "framework/Application.h"
#include "resources/ResourceManager.h"
#include "window/GameWindowHeadless.h"
#include "core/TaskManager.h"
#include "graphics/RendererOpenGL.h"
#include "io/FileUtils.h"
#include "io/PropertyNode.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace AppTest
{
// What happened, in order, across the doubles of one test.
typedef std::vector<std::string> Log;

// A task that writes its calls into a log as "<name>:<call>" and can act during an update.
class RecordingTask : public TZ2::iTask
{
public:
    RecordingTask(const std::string& name, Log& log) : m_Name(name), m_Log(log) {}

    void OnInitialize() override { m_Log.push_back(m_Name + ":init"); }
    void OnUpdate(int ms) override
    {
        m_Log.push_back(m_Name + ":update " + std::to_string(ms));
        m_Elapsed.push_back(ms);
        if (m_OnUpdate)
            m_OnUpdate(ms);
    }
    void OnKill() override { m_Log.push_back(m_Name + ":kill"); }

    std::string m_Name;
    Log& m_Log;
    std::vector<int> m_Elapsed;
    std::function<void(int)> m_OnUpdate;
};

// A window without a native window that notes its removal.
class TestWindow : public TZ2::GameWindowHeadless
{
public:
    TestWindow(std::shared_ptr<TZ2::MessageSender> bus, Log& log) : GameWindowHeadless(std::move(bus)), m_Log(log) {}
    void RemoveWindow() override
    {
        m_Log.push_back("window removed");
        GameWindowHeadless::RemoveWindow();
    }

    Log& m_Log;
};

// The OpenGL renderer over a headless window, with Initialize answering a chosen code.
class StubRenderer : public TZ2::RendererOpenGL
{
public:
    StubRenderer(TZ2::ImageManager* images, const std::shared_ptr<TZ2::GameWindow>& window, int code, Log& log)
        : RendererOpenGL(images, window), m_Code(code), m_Log(log)
    {
    }
    int Initialize() override { return m_Code; }
    void Cleanup() override
    {
        auto window = std::dynamic_pointer_cast<TZ2::GameWindowHeadless>(GetWindow());
        m_Log.push_back(std::string("renderer cleanup, window ") +
                        (window && window->IsCreated() ? "open" : "gone") + ", resources " +
                        (TZ2::g_App && TZ2::g_App->m_ResourceManager ? "held" : "released"));
        RendererOpenGL::Cleanup();
    }

    int m_Code;
    Log& m_Log;
};

// The application with its seams set for tests: the executable's folder is a
// scratch folder, windows are headless and the renderer answers m_RendererCode.
class TestApp : public TZ2::Application
{
public:
    struct WindowRequest
    {
        std::string title;
        int width;
        int height;
        bool fullscreen;
    };

    TestApp(const std::string& executableFolder, Log& log)
        : Application("properties/application.xml"), m_ExecutableFolder(executableFolder), m_Log(log)
    {
    }

    void ParseCommand(TZ2::AbstractProperty* command) override
    {
        Application::ParseCommand(command);
        TZ2::PropertyNode* node = TZ2::StaticGetPropertyNode(command);
        const std::string name = node && node->HasProperty("name") ? node->GetPropString("name") : std::string();
        m_Log.push_back("command " + name);
        if (m_AfterCommand)
            m_AfterCommand(name);
    }
    void InitializeBeforeMainLoop() override
    {
        m_Log.push_back("before loop");
        if (m_BeforeLoop)
            m_BeforeLoop();
    }
    void SaveData() override
    {
        m_Log.push_back("save");
        Application::SaveData();
    }
    void RemoveInstances() override
    {
        m_Log.push_back("remove");
        Application::RemoveInstances();
    }

    // The services as "name" entries, for a test to compare.
    std::vector<std::string> Services() const
    {
        std::vector<std::string> held;
        const std::pair<const char*, bool> services[] = {
            {"data", bool(m_DataManager)},         {"scores", bool(m_HighScoreManager)},
            {"players", bool(m_PlayerManager)},    {"factory", bool(m_ObjectFactory)},
            {"resources", bool(m_ResourceManager)}, {"images", bool(m_ImageManager)},
            {"tasks", bool(m_TaskManager)},        {"window", bool(m_GameWindow)},
            {"bus", bool(m_MessageBus)},           {"input", bool(m_InputHandler)},
            {"sound", bool(m_SoundManager)},       {"settings", bool(m_GameSettings)},
            {"renderer", bool(m_Renderer)},        {"particles", bool(m_ParticleManager)},
            {"archive", bool(m_FileArchive)},      {"properties", bool(m_BasicProperties)},
            {"lua", bool(m_Lua)},                  {"tree", bool(m_GameTree)},
            {"anim", bool(m_AnimTree)},
        };
        for (const auto& service : services)
            if (service.second)
                held.push_back(service.first);
        return held;
    }

    std::string m_ExecutableFolder;
    Log& m_Log;
    int m_RendererCode = 0;
    std::vector<WindowRequest> m_Windows;
    std::shared_ptr<TestWindow> m_Window;
    std::shared_ptr<StubRenderer> m_StubRenderer;
    std::function<void(const std::string&)> m_AfterCommand;
    std::function<void()> m_BeforeLoop;

protected:
    std::string GetExecutableFolder() const override { return m_ExecutableFolder; }

    // The steps of GameWindow::Create on a window without a native one.
    std::shared_ptr<TZ2::GameWindow> OpenGameWindow(const std::string& title, int width, int height,
                                                    bool fullscreen) override
    {
        m_Windows.push_back(WindowRequest{title, width, height, fullscreen});
        m_Window = std::make_shared<TestWindow>(m_MessageBus, m_Log);
        m_Window->SetSize(width, height);
        m_Window->Center();
        m_Window->Create();
        m_Window->SetFullscreenTo(fullscreen);
        m_Window->SetTitle(title);
        m_Window->Show();
        return m_Window;
    }

    std::shared_ptr<TZ2::Renderer> NewRenderer() override
    {
        m_StubRenderer = std::make_shared<StubRenderer>(m_ImageManager.get(), m_GameWindow, m_RendererCode, m_Log);
        return m_StubRenderer;
    }
};

// A scratch folder per test standing for the install: "bin" is the
// executable's folder, data folders are made beside it as a test needs them.
// Saves and preferences go to the scratch folder too. Diagnostics are kept.
class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Root = TestSupport::MakeScratchDir(std::string("app-") + test->test_suite_name() + "-" + test->name());
        m_PreviousDir = std::filesystem::current_path().string();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        {
            const char* value = std::getenv(name);
            m_Environment.emplace_back(name, value ? value : "");
        }
        setenv("XDG_DATA_HOME", (m_Root + "/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_Root + "/config").c_str(), 1);
        std::filesystem::create_directories(m_Root + "/bin");
        // The game tree runs the engine's node classes from the data folder.
        std::filesystem::create_directories(m_Root + "/data/engine");
        std::filesystem::copy_file(TestSupport::SourceDir() + "/data/engine/GameNode.lua",
                                   m_Root + "/data/engine/GameNode.lua");
        {
            std::lock_guard<std::mutex> lock(DiagnosticsMutex());
            Diagnostics().clear();
        }
        TZ2::Platform::SetOutputDebugStringCallback(&Capture);
        m_Boxes = TestSupport::Headless().GetMessageBoxCount();
    }

    void TearDown() override
    {
        // The loader thread may hold the application while it loads; it stops
        // here, so that the application never ends on that thread.
        if (TZ2::g_App && TZ2::g_App->m_ResourceManager)
            TZ2::g_App->m_ResourceManager->Stop();
        TZ2::g_App.reset();
        std::filesystem::current_path(m_PreviousDir);
        for (const auto& entry : m_Environment)
            setenv(entry.first.c_str(), entry.second.c_str(), 1);
        TZ2::Platform::SetOutputDebugStringCallback(nullptr);
        TestSupport::Headless().SetDisplay(1280, 1024, 22);
    }

    // Writes a file below the scratch folder, making its folders.
    void Write(const std::string& path, const std::string& text)
    {
        const std::filesystem::path full = std::filesystem::path(m_Root) / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }

    // A manifest in the folder (relative to the scratch folder) with these command elements.
    void WriteManifest(const std::string& folder, const std::string& commands)
    {
        Write(folder + "/properties/application.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root>\n<Vector id=\"commands\">\n" + commands +
                  "</Vector>\n</root>\n");
    }

    // A fresh application over the scratch install, published as g_App.
    TestApp& MakeApp(const std::string& executableFolder = std::string())
    {
        auto app = std::make_shared<TestApp>(executableFolder.empty() ? m_Root + "/bin" : executableFolder, m_Log);
        TZ2::g_App = app;
        return *app;
    }
    TestApp& App() { return static_cast<TestApp&>(*TZ2::g_App); }

    // The diagnostic output of the test, joined.
    static std::string Output()
    {
        std::lock_guard<std::mutex> lock(DiagnosticsMutex());
        std::string all;
        for (const std::string& text : Diagnostics())
            all += text;
        return all;
    }
    int NewMessageBoxes() const { return TestSupport::Headless().GetMessageBoxCount() - m_Boxes; }

    std::string m_Root;
    Log m_Log;

private:
    static std::vector<std::string>& Diagnostics()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    static std::mutex& DiagnosticsMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    // The loader thread may write too.
    static void Capture(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(DiagnosticsMutex());
        Diagnostics().push_back(text);
    }

    std::string m_PreviousDir;
    std::vector<std::pair<std::string, std::string>> m_Environment;
    int m_Boxes = 0;
};
} // namespace AppTest
