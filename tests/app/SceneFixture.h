#pragma once

#include <memory>
#include <string>

#include "app/AppFixture.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "framework/SceneTransition.h"
#include "core/TaskManager.h"
#include "io/PropertyNode.h"
#include "modifier/Modifier.h"
#include "modifier/ModifierGroup.h"
#include "script/LuaState.h"
#include "script/LuaTableRef.h"
#include "support/TestSupport.h"

namespace AppTest
{
// Where the test scenes note their hooks; set by the fixture.
inline Log*& SceneLog()
{
    static Log* log = nullptr;
    return log;
}

inline void Note(const std::string& text)
{
    if (SceneLog())
        SceneLog()->push_back(text);
}

// A game scene: notes its hooks as "<name> <hook>" and vetoes quitting.
class TestScene : public TZ2::Scene
{
public:
    explicit TestScene(std::shared_ptr<TZ2::SceneManager> manager) : Scene(std::move(manager)) {}

    bool HandleCloseMessage() override { return m_Veto; }
    void OnInitialize() override { Note(GetName() + " OnInitialize"); }
    void OnShow() override { Note(GetName() + " OnShow"); }
    void OnActivate() override { Note(GetName() + " OnActivate"); }
    void OnDeactivate() override { Note(GetName() + " OnDeactivate"); }
    void OnHide() override { Note(GetName() + " OnHide"); }

    bool m_Veto = true;
};

// The least a transition does: hides the previous scene, shows the next, and
// asks for it when Finish is called.
class TestTransition : public TZ2::SceneTransition
{
public:
    explicit TestTransition(std::shared_ptr<TZ2::SceneManager> manager) : SceneTransition(std::move(manager)) {}

    void Finish()
    {
        if (TZ2::Scene* previous = GetPrevScene())
            previous->Hide();
        if (TZ2::Scene* next = GetNextScene())
            next->Show();
        GotoNextScene();
    }
};

// Builds T for the application's scene manager.
template <class T>
class SceneFactory : public TZ2::Factory
{
public:
    TZ2::SmartPtr<TZ2::GameNode> CreateObject(TZ2::AbstractProperty* property) override
    {
        TZ2::SmartPtr<T> scene(new T(TZ2::g_App->m_SceneManager));
        scene->SetProperties(TZ2::StaticGetPropertyNode(property));
        return scene;
    }
    TZ2::SmartPtr<TZ2::GameNode> CreateObject(const TZ2::LuaVar& table) override
    {
        TZ2::SmartPtr<T> scene(new T(TZ2::g_App->m_SceneManager));
        scene->Setup(table);
        return scene;
    }
};

// An application started from a manifest up to its frame loop, with the
// scene store "scenes.xml" and the names "TestScene", "TestTransition" and
// "Scene"; frames run through the task manager on a manual clock. The Lua
// global "note" writes into the log.
class SceneFixture : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        SceneLog() = &m_Log;
        Write("data/engine/config.lua", "-- nothing to set\n");
        // Scenes are sprites, whose script class lives beside the node's.
        std::filesystem::copy_file(TestSupport::SourceDir() + "/data/engine/Sprite.lua",
                                   m_Root + "/data/engine/Sprite.lua");
        std::filesystem::copy_file(TestSupport::SourceDir() + "/tests/app/data/scenes/scenes.xml",
                                   m_Root + "/data/scenes.xml");
    }

    void TearDown() override
    {
        SceneLog() = nullptr;
        AppFixture::TearDown();
    }

    // The commands before "scenemanager" are fixed; extra ones follow it.
    TestApp& Start(const std::string& extra = std::string())
    {
        WriteManifest("data", "<Node name=\"lua\"/><Node name=\"taskmanager\"/><Node name=\"gametree\"/>"
                              "<Node name=\"animtree\"/><Node name=\"inputhandler\"/>"
                              "<Node name=\"datamanager\"><Vector id=\"files\"><Node file=\"scenes.xml\"/></Vector>"
                              "</Node><Node name=\"scenemanager\"/>" +
                                  extra);
        TestApp& app = MakeApp();
        app.m_AfterCommand = [this, &app](const std::string& name) {
            if (name == "scenemanager")
                AfterSceneManager(app);
        };
        app.CreateObjectFactory();
        app.m_ObjectFactory->SetFactory("TestScene", std::make_shared<SceneFactory<TestScene>>());
        app.m_ObjectFactory->SetFactory("TestTransition", std::make_shared<SceneFactory<TestTransition>>());
        app.m_ObjectFactory->SetFactory("Scene", std::make_shared<SceneFactory<TZ2::Scene>>());
        app.DetermineWorkingDirectory();
        EXPECT_TRUE(app.ParseCommands());
        app.SetupApplication();
        (*app.m_Lua)["note"] = std::function<void(const std::string&)>([](const std::string& text) { Note(text); });
        m_Log.clear();
        return app;
    }

    // Runs right after the "scenemanager" command.
    virtual void AfterSceneManager(TestApp&) {}

    TZ2::SceneManager& Manager() { return *TZ2::g_App->m_SceneManager; }

    void Frame(int ms = 16)
    {
        m_Clock->Advance(ms);
        TZ2::g_App->m_TaskManager->Update();
    }

    bool Run(const std::string& code)
    {
        const std::string before = Output();
        TZ2::g_App->m_Lua->RunFromString(code, TZ2::LuaState::NOT_RELOADABLE);
        const bool ok = Output() == before;
        EXPECT_TRUE(ok) << Output().substr(before.size());
        return ok;
    }

    // The Lua expression's value in Lua's text form.
    std::string Show(const std::string& expression)
    {
        Run("__shown = tostring(" + expression + ")");
        return static_cast<std::string>(TZ2::LuaVar((*TZ2::g_App->m_Lua)["__shown"]));
    }

    // Makes the scene the script global of that name.
    void Expose(const std::string& name, TZ2::GameNode* node)
    {
        (*TZ2::g_App->m_Lua)[name] = node ? node->GetLuaTable() : TZ2::LuaVar();
    }

    // A step that adds up the time it is given and never ends.
    class CountingStep : public TZ2::Modifier
    {
    public:
        int Tick(int ms) override
        {
            m_Total += ms;
            return -1;
        }
        int m_Total = 0;
    };

    TestSupport::ScopedManualClock m_Clock{1000};
};
} // namespace AppTest
