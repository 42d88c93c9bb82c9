#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/SceneFixture.h"
#include "framework/SceneTransitionFadeBlack.h"
#include "framework/SceneTransitionSlide.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceObject.h"
#include "resources/ResourceSection.h"
#include "script/LuaVar.h"

namespace AppTest
{
// A resource whose load finishes only once the test opens its latch. A load
// tried while the latch is shut ends at once unfinished, so the loader tries
// again on its next pass and lets go of the manager's lock in between:
// IsComplete keeps answering false instead of blocking on the load.
class LatchResource : public TZ2::ResourceObject
{
public:
    void Load(TZ2::ResourceManager*) override
    {
        if (!m_Open.load())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return;
        }
        SetFinished();
        m_Loaded.store(true);
    }
    std::shared_ptr<TZ2::BaseObject> GetResource() override { return nullptr; }

    std::atomic<bool> m_Open{false};
    std::atomic<bool> m_Loaded{false};
};

// The scene fixture with the transition store "transitions.xml", the names
// "FadeBlackTransition" and "TransitionSlide", a headless game window of
// 800 by 600 and, when asked, a real resource manager with the section
// "next", which holds one latch resource.
class TransitionFixture : public SceneFixture
{
protected:
    static constexpr int W = 800;
    static constexpr int H = 600;

    void SetUp() override
    {
        SceneFixture::SetUp();
        std::filesystem::copy_file(TestSupport::SourceDir() + "/tests/app/data/scenes/transitions.xml",
                                   m_Root + "/data/transitions.xml");
    }

    void TearDown() override
    {
        // The resource manager's stop paces itself with sleeps.
        m_Clock->SetSleepsAdvance(false);
        SceneFixture::TearDown();
    }

    // The commands up to the scene manager, with the window before the input handler.
    TestApp& StartTransitions(bool withResources = true, const std::string& window = std::string())
    {
        WriteManifest("data", "<Node name=\"lua\"/><Node name=\"taskmanager\"/><Node name=\"gametree\"/>"
                              "<Node name=\"animtree\"/>" +
                                  (window.empty() ? WindowCommand(W, H) : window) +
                                  "<Node name=\"inputhandler\"/>"
                                  "<Node name=\"datamanager\"><Vector id=\"files\"><Node file=\"scenes.xml\"/>"
                                  "<Node file=\"transitions.xml\"/></Vector></Node><Node name=\"scenemanager\"/>");
        TestApp& app = NewApp();
        app.CreateObjectFactory();
        RegisterFactories(app);
        app.DetermineWorkingDirectory();
        EXPECT_TRUE(app.ParseCommands());
        app.SetupApplication();
        (*app.m_Lua)["note"] = std::function<void(const std::string&)>([](const std::string& text) { Note(text); });
        if (withResources)
        {
            app.m_ResourceManager = std::make_shared<TZ2::ResourceManager>(app.m_Lua);
            m_Latch = std::make_shared<LatchResource>();
            auto section = std::make_shared<TZ2::ResourceSection>("next", false);
            section->InsertResource("latch", m_Latch);
            app.m_ResourceManager->AddSection(section);
        }
        m_Log.clear();
        return app;
    }

    static std::string WindowCommand(int width, int height)
    {
        return "<Node name=\"gamewindow\" width=\"" + std::to_string(width) + "\" height=\"" +
               std::to_string(height) + "\" fullscreen=\"false\"/>";
    }

    // The application to start; published as g_App.
    virtual TestApp& NewApp() { return MakeApp(); }

    virtual void RegisterFactories(TestApp& app)
    {
        app.m_ObjectFactory->SetFactory("TestScene", std::make_shared<SceneFactory<TestScene>>());
        app.m_ObjectFactory->SetFactory("Scene", std::make_shared<SceneFactory<TZ2::Scene>>());
        app.m_ObjectFactory->SetFactory("FadeBlackTransition", TZ2::SceneTransitionFadeBlack::Factory());
        app.m_ObjectFactory->SetFactory("TransitionSlide", TZ2::SceneTransitionSlide::Factory());
    }

    // The scene described under that name, made current and active.
    TZ2::Scene* Enter(const std::string& description)
    {
        TZ2::Scene* scene = Manager().CreateScene(description);
        Manager().GotoScene(scene);
        Frame();
        EXPECT_EQ(Manager().GetCurrentScene(), scene);
        return scene;
    }

    // As the game changes screens: the next scene's section is queued, then
    // the transition is made pending and the switch asked for.
    TZ2::Scene* Switch(const std::string& transition, const std::string& next, const std::string& section = "next")
    {
        if (TZ2::ResourceManager* resources = TZ2::g_App->m_ResourceManager.get())
        {
            resources->ClearLoadProgress();
            if (!section.empty())
                resources->WaitingFor(section, true);
        }
        Manager().CreateSceneTransition(transition);
        TZ2::Scene* scene = Manager().CreateScene(next);
        Manager().GotoScene(scene);
        return scene;
    }

    // Opens the latch and waits until the loader has finished the load, so
    // that the next frame finds the section loaded.
    void FinishLoading()
    {
        m_Latch->m_Open.store(true);
        for (int i = 0; i < 5000 && !m_Latch->m_Loaded.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(m_Latch->m_Loaded.load()) << "the loader did not take the section";
    }

    bool LoadingComplete() { return TZ2::g_App->m_ResourceManager->IsComplete(); }

    // The value of a Lua table written in Lua.
    TZ2::LuaVar Table(const std::string& code)
    {
        Run("__table = " + code);
        return TZ2::LuaVar((*TZ2::g_App->m_Lua)["__table"]);
    }

    std::shared_ptr<LatchResource> m_Latch;
};
} // namespace AppTest
