#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "app/SceneFixture.h"
#include "core/WeakPtr.h"
#include "input/CancelMessage.h"
#include "node/GameTree.h"
#include "message/Message.h"
#include "message/MessageSender.h"

using namespace TZ2;
using namespace AppTest;

namespace
{
class SceneManagerTest : public SceneFixture
{
protected:
    // "menu" and "SCENE_PLAY" are registered before the manifest's later commands.
    void AfterSceneManager(TestApp& app) override
    {
        app.m_SceneManager->CreateScene("SCENE_MENU", "menu");
        app.m_SceneManager->CreateScene("SCENE_PLAY");
    }

    void StartWithMenu() { Start("<Node name=\"activatescene\" scene=\"menu\"/>"); }

    bool Cancelled()
    {
        auto cancel = std::make_shared<CancelMessage>();
        g_App->m_MessageBus->SendMessage(Message(MSG_CLOSE_REQUEST, cancel));
        return cancel->IsCancelled();
    }
};

TEST_F(SceneManagerTest, ManifestSceneIsSwitchedToAtTheNextFrame)
{
    StartWithMenu();
    Scene* menu = Manager().GetScene("menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetParent(), Manager().GetScenesRoot());
    EXPECT_EQ(Manager().GetScenesRoot()->GetParent(), g_App->m_GameTree.get());
    EXPECT_TRUE(Manager().GetScene("SCENE_PLAY")) << "registered under its description name";
    EXPECT_EQ(Manager().GetCurrentScene(), nullptr) << "nothing happens before the frame";
    EXPECT_EQ(Show("scene"), "nil");

    Frame();
    EXPECT_EQ(Manager().GetCurrentScene(), menu);
    EXPECT_TRUE(menu->IsActive());
    EXPECT_EQ(m_Log, (Log{"menu OnInitialize", "menu OnShow", "menu OnActivate"}));
    Expose("menu", menu);
    Expose("root", Manager().GetScenesRoot());
    EXPECT_EQ(Show("scene == menu and scenes == root and transition == nil"), "true");
}

TEST_F(SceneManagerTest, ScriptFunctionsReturnNothingAndTheLastGotoWins)
{
    StartWithMenu();
    Frame();
    EXPECT_EQ(Show("select('#', tzn.getScene('menu'))"), "0");
    EXPECT_EQ(Show("select('#', tzn.createScene({class = 'TestScene', name = 'extra'}))"), "0");
    EXPECT_EQ(Show("select('#', tzn.gotoScene('extra'))"), "0");
    Run("tzn.gotoScene('SCENE_PLAY')");
    Frame();
    Scene* play = Manager().GetScene("SCENE_PLAY");
    EXPECT_EQ(Manager().GetCurrentScene(), play);
    EXPECT_FALSE(Manager().GetScene("extra")->IsActive()) << "only the second goto switches";
    EXPECT_EQ(Manager().GetScene("extra")->GetState(), SCENE_STATE_NEW);

    // Without a transition the previous scene stays shown, beneath.
    Scene* menu = Manager().GetScene("menu");
    EXPECT_EQ(Manager().GetPrevScene(), menu);
    EXPECT_EQ(menu->GetState(), SCENE_STATE_SHOWN);
    EXPECT_TRUE(menu->IsVisible());

    // An unknown name clears the next scene, and says so.
    Manager().GotoScene(menu);
    Manager().GotoScene("menux");
    EXPECT_EQ(Manager().GetNextScene(), nullptr);
    EXPECT_NE(Output().find("no scene is registered as 'menux'"), std::string::npos);
    Frame();
    EXPECT_EQ(Manager().GetCurrentScene(), play);
    EXPECT_EQ(Show("select('#', tzn.setTransition('TRANSITION_TEST'))"), "0");
    EXPECT_TRUE(Manager().GetSceneTransition());
}

TEST_F(SceneManagerTest, GotoWaitsUntilTheCurrentSceneIsActive)
{
    StartWithMenu();
    Frame();
    Scene* menu = Manager().GetScene("menu");
    menu->Deactivate();
    Manager().GotoScene("SCENE_PLAY");
    Frame();
    Frame();
    EXPECT_EQ(Manager().GetCurrentScene(), menu);
    menu->Activate();
    Frame();
    EXPECT_EQ(Manager().GetCurrentScene(), Manager().GetScene("SCENE_PLAY"));
}

TEST_F(SceneManagerTest, TransitionRunsBetweenTheScenes)
{
    StartWithMenu();
    Frame();
    Scene* menu = Manager().GetScene("menu");
    Scene* play = Manager().GetScene("SCENE_PLAY");

    // A description of another class leaves the pending transition as it
    // was, and the line says what the next switch does.
    struct Refused
    {
        const char* description;
        bool pending;
        const char* said;
    } refused[] = {
        {"SCENE_PLAY", false,
         "Scene manager: the description 'SCENE_PLAY' builds an AppTest::TestScene, not a SceneTransition; the next "
         "switch cuts to its scene without a transition\n"},
        {"NO_SUCH_TRANSITION", false,
         "Scene manager: the game's data has no description 'NO_SUCH_TRANSITION'; the next switch cuts to its scene "
         "without a transition\n"},
        {"NOT_A_SCENE", true,
         "Scene manager: the description 'NOT_A_SCENE' builds a Sprite, not a SceneTransition; the pending "
         "transition stays\n"},
    };
    for (const Refused& r : refused)
    {
        SCOPED_TRACE(r.description);
        if (r.pending)
            Manager().CreateSceneTransition("TRANSITION_TEST");
        SceneTransition* pending = Manager().GetSceneTransition();
        const std::string before = Output();
        Manager().CreateSceneTransition(r.description);
        EXPECT_EQ(Output().substr(before.size()), r.said);
        EXPECT_EQ(Manager().GetSceneTransition(), pending);
    }
    Manager().SetSceneTransition(nullptr);

    Run("tzn.setTransition('TRANSITION_TEST'); tzn.gotoScene('SCENE_PLAY')");
    SmartPtr<SceneTransition> transition(Manager().GetSceneTransition());
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->GetName(), "TransitionScene");
    Frame();
    EXPECT_EQ(Manager().GetCurrentScene(), transition.get());
    EXPECT_EQ(Manager().GetCurrentMainScene(), play);
    EXPECT_EQ(transition->GetPrevScene(), menu);
    EXPECT_EQ(transition->GetNextScene(), play);
    EXPECT_TRUE(transition->IsActive());
    EXPECT_EQ(menu->GetState(), SCENE_STATE_SHOWN);
    Expose("play", play);
    Expose("trans", transition.get());
    EXPECT_EQ(Show("scene == play and transition == trans"), "true");

    // A scene registered while the transition runs stays behind it.
    Manager().CreateScene("SCENE_PLAIN");
    Frame();
    EXPECT_EQ(transition->GetSibling(), nullptr);

    m_Log.clear();
    static_cast<TestTransition*>(transition.get())->Finish();
    Frame();
    EXPECT_EQ(Manager().GetCurrentScene(), play);
    EXPECT_EQ(m_Log, (Log{"menu OnHide", "SCENE_PLAY OnInitialize", "SCENE_PLAY OnShow",
                          "SCENE_PLAY OnActivate"}))
        << "the menu was deactivated when the transition started; the next scene is shown once";
    EXPECT_EQ(Show("scene == play and transition == nil"), "true");
    EXPECT_EQ(Manager().GetSceneTransition(), nullptr);
    EXPECT_EQ(transition->GetParent(), nullptr) << "unlinked by the frame's purge";
    EXPECT_TRUE(transition->GetAnimationGroup()->IsObsolete());
}

TEST_F(SceneManagerTest, RegistryRemoval)
{
    StartWithMenu();
    Frame();
    Scene* menu = Manager().GetScene("menu");

    // Obsolete while active: kept until it is no longer active.
    menu->SetObsolete(true);
    Frame();
    EXPECT_EQ(Manager().GetScene("menu"), menu);
    Manager().GotoScene("SCENE_PLAY");
    Frame();
    EXPECT_EQ(Manager().GetCurrentScene(), Manager().GetScene("SCENE_PLAY"));
    Frame();
    EXPECT_EQ(Manager().GetScene("menu"), nullptr);
    EXPECT_EQ(Manager().GetPrevScene(), menu) << "the previous scene is kept alive";

    // Removing the current scene only marks it and drops it from the registry.
    Scene* play = Manager().GetScene("SCENE_PLAY");
    Manager().RemoveScene("SCENE_PLAY");
    Manager().RemoveScene("none");
    Manager().RemoveScene(static_cast<Scene*>(nullptr));
    EXPECT_EQ(Manager().GetScene("SCENE_PLAY"), nullptr);
    EXPECT_EQ(Manager().GetCurrentScene(), play);
    EXPECT_TRUE(play->IsObsolete());

    // Two scenes under one name: the first registered is found.
    Scene* first = Manager().CreateScene("SCENE_PLAIN", "twin");
    Manager().CreateScene("SCENE_PLAY", "twin");
    EXPECT_EQ(Manager().GetScene("twin"), first);
    const std::string before = Output();
    EXPECT_EQ(Manager().CreateScene("NOT_A_SCENE"), nullptr);
    EXPECT_EQ(Output().substr(before.size()), "Scene manager: the description 'NOT_A_SCENE' builds a Sprite, not a Scene\n");
    std::string why;
    EXPECT_EQ(Manager().CreateScene("SCENE_PLAIN", "", SceneClass::Of<TestScene>(), &why), nullptr);
    EXPECT_EQ(why, "the description 'SCENE_PLAIN' builds a Scene, not an AppTest::TestScene") << "told, not said";
    EXPECT_EQ(Output().substr(before.size()).find("SCENE_PLAIN"), std::string::npos);
}

// What a scene freed goes back to the system once the scene is gone: a
// transition hides the scene it leaves (which then leaves the registry, as
// the game's scenes do) long before the change ends and the scene is let go.
// Nothing goes back while the change runs: its transition makes ahead the
// textures of what the next screen first draws.
TEST_F(SceneManagerTest, MemoryGoesBackOnceTheSceneLeftIsLetGo)
{
    StartWithMenu();
    Frame();
    WeakPtr<Scene> menu(Manager().GetScene("menu"));
    std::vector<bool> menuAliveAtGiveBack;
    Manager().SetMemoryGiveBack([&] { menuAliveAtGiveBack.push_back(menu.lock().get() != nullptr); });
    Run("tzn.setTransition('TRANSITION_TEST'); tzn.gotoScene('SCENE_PLAY')");
    SmartPtr<SceneTransition> transition(Manager().GetSceneTransition());
    ASSERT_TRUE(transition);
    Frame();
    menu.lock()->Hide();
    Manager().RemoveScene(menu.lock().get());
    for (int i = 0; i < 2 * SceneManager::FRAMES_BEFORE_GIVING_BACK_MEMORY; ++i)
        Frame();
    ASSERT_TRUE(menu.lock()) << "held as the scene before while the transition runs";
    EXPECT_TRUE(menuAliveAtGiveBack.empty()) << "nothing is given back while the change runs";

    static_cast<TestTransition*>(transition.get())->Finish();
    transition.reset();
    Frame();
    EXPECT_FALSE(menu.lock()) << "let go at the end of the change";
    // The count, the textures nothing shows (none here), the trim.
    for (int i = 0; i < SceneManager::FRAMES_BEFORE_GIVING_BACK_MEMORY + 3; ++i)
        Frame();
    ASSERT_FALSE(menuAliveAtGiveBack.empty());
    EXPECT_FALSE(menuAliveAtGiveBack.back()) << "the last give-back comes after the scene is gone";
}

// Only scenes that are done with leave the registry: a scene the game moves
// out of the scenes root, at once or over a few frames, stays registered.
TEST_F(SceneManagerTest, ASceneTheGameReparentsStaysRegistered)
{
    StartWithMenu();
    Frame();
    Scene* plain = Manager().CreateScene("SCENE_PLAIN", "moved");
    Scene* later = Manager().CreateScene("SCENE_PLAIN", "later");
    Frame();
    SmartPtr<GameNode> holder(new GameNode("holder"));
    GameTree::LinkNodeUnder(holder.get(), plain);
    {
        // Taken out now, put elsewhere in a later frame.
        SmartPtr<Scene> kept(later);
        GameTree::LinkNodeUnder(holder.get(), later);
        later->SetObsolete(true);
        GameTree::Purge(holder.get());
        ASSERT_EQ(later->GetParent(), nullptr);
        Frame();
        Frame();
        EXPECT_EQ(Manager().GetScene("later"), later);
        GameTree::LinkNodeUnder(holder.get(), later);
    }
    Frame();
    Frame();
    EXPECT_EQ(Manager().GetScene("moved"), plain);
    EXPECT_EQ(Manager().GetScene("later"), later);

    // One marked and left to the purge goes.
    plain->SetObsolete(true);
    GameTree::Purge(holder.get());
    Frame();
    EXPECT_EQ(Manager().GetScene("moved"), nullptr);
}

TEST_F(SceneManagerTest, ScriptFunctionsKeptPastTheManagerDoNothing)
{
    StartWithMenu();
    Frame();
    Run("local keep = {tzn.getScene, tzn.createScene, tzn.setTransition, tzn.gotoScene} saved = keep");
    std::shared_ptr<SceneManager> manager = g_App->m_SceneManager;
    g_App->m_TaskManager->Detach(manager);
    g_App->m_SceneManager.reset();
    std::weak_ptr<SceneManager> watch = manager;
    manager.reset();
    ASSERT_TRUE(watch.expired());
    Run("saved[1]('menu') saved[2]({class = 'TestScene', name = 'late'}) saved[3]('TRANSITION_TEST') "
        "saved[4]('menu')");
    Frame();
}

TEST_F(SceneManagerTest, CloseRequestIsVetoedByAGameScene)
{
    Start("<Node name=\"activatescene\" scene=\"SCENE_PLAIN\"/>");
    // The manifest named a scene that was not registered yet.
    EXPECT_NE(Output().find("no scene is registered as 'SCENE_PLAIN'"), std::string::npos);
    EXPECT_FALSE(Cancelled()) << "no current scene";

    Manager().CreateScene("SCENE_PLAIN");
    Manager().GotoScene("SCENE_PLAIN");
    Frame();
    EXPECT_FALSE(Cancelled()) << "an engine scene lets the request through";

    Manager().GotoScene("menu");
    Frame();
    EXPECT_TRUE(Cancelled());
    static_cast<TestScene*>(Manager().GetScene("menu"))->m_Veto = false;
    EXPECT_FALSE(Cancelled());

    // During a transition the scene being entered answers.
    static_cast<TestScene*>(Manager().GetScene("menu"))->m_Veto = true;
    Manager().CreateSceneTransition("TRANSITION_TEST");
    Manager().GotoScene("SCENE_PLAIN");
    Frame();
    EXPECT_FALSE(Cancelled());
}
} // namespace

// The way on from a scene that has nothing more to show. Without a scene of
// the class it needs to go to, the game ends after its saves, with status 1
// and one line naming the description and why, instead of showing the old
// screen for ever or a screen that cannot work. The manager reports; the
// application ends the game.
TEST_F(SceneManagerTest, AWayOnThatBuildsNoSceneEndsTheGameAfterItsSaves)
{
    struct Case
    {
        const char* description;
        SceneClass wanted;
        int lastFrame; // the driver quits after frame 6
        int status;
        const char* said; // null: nothing
    } cases[] = {
        {"SCENE_PLAIN", SceneClass::Any(), 6, 0, nullptr},
        {"SCENE_GONE", SceneClass::Any(), 2, 1,
         "Error: the next scene cannot be shown: the game's data has no description 'SCENE_GONE'; the game saves and "
         "ends\n"},
        {"NOT_A_SCENE", SceneClass::Any(), 2, 1,
         "Error: the next scene cannot be shown: the description 'NOT_A_SCENE' builds a Sprite, not a Scene; the game "
         "saves and ends\n"},
        {"SCENE_PLAIN", SceneClass::Of<TestScene>(), 2, 1,
         "Error: the next scene cannot be shown: the description 'SCENE_PLAIN' builds a Scene, not an "
         "AppTest::TestScene; the game saves and ends\n"},
    };
    m_Clock->SetSleepsAdvance(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        WriteManifest("data", "<Node name=\"lua\"/><Node name=\"taskmanager\"/><Node name=\"gametree\"/>"
                              "<Node name=\"animtree\"/><Node name=\"datamanager\"><Vector id=\"files\">"
                              "<Node file=\"scenes.xml\"/></Vector></Node><Node name=\"scenemanager\"/>");
        TestApp& app = MakeApp();
        app.m_AfterCommand = [&app](const std::string& name) {
            if (name == "lua")
                app.m_ObjectFactory->SetFactory("Scene", std::make_shared<SceneFactory<Scene>>());
        };
        int frames = 0;
        std::string said;
        Scene* next = nullptr;
        auto driver = std::make_shared<RecordingTask>("driver", m_Log);
        driver->m_OnUpdate = [&](int) {
            if (++frames == 2)
            {
                const std::string before = Output();
                next = app.m_SceneManager->GotoNewScene(c.description, c.wanted);
                said = Output().substr(before.size());
            }
            if (frames == 4 && next)
            {
                EXPECT_EQ(app.m_SceneManager->GetCurrentScene(), next);
                EXPECT_EQ(app.m_SceneManager->GetScene(c.description), next) << "registered under its description";
            }
            if (frames >= 6)
                app.QuitApp();
        };
        app.m_BeforeLoop = [&] { app.m_TaskManager->Attach(driver); };
        m_Log.clear();
        app.Run();

        EXPECT_EQ(frames, c.lastFrame) << "the loop ends after the frame that asked";
        EXPECT_EQ(next != nullptr, c.said == nullptr);
        EXPECT_EQ(said, c.said ? c.said : "");
        EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "save"), 1) << "the saves follow the loop";
        EXPECT_EQ(app.GetExitStatus(), c.status);
        g_App.reset();
    }
}

// A dialog that holds its scene keeps it in front while it is open: a switch
// asked for meanwhile waits, and goes once the dialog has gone. Other dialogs
// hold nothing.
TEST_F(SceneManagerTest, ASwitchWaitsWhileADialogHoldsTheScene)
{
    StartWithMenu();
    Frame();
    Scene* menu = Manager().GetScene("menu");
    Dialog* plain = menu->ConstructDialog("DIALOG_ASK");
    Dialog* holding = menu->ConstructDialog("DIALOG_ASK");
    ASSERT_TRUE(plain && holding);
    holding->SetName("holding");
    holding->SetHoldsScene(true);
    menu->ActivateDialog(plain);
    Manager().GotoScene("SCENE_PLAY");
    menu->ActivateDialog(holding);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(Manager().GetCurrentScene(), menu) << "held by the open dialog";
    EXPECT_EQ(Manager().GetNextScene(), Manager().GetScene("SCENE_PLAY")) << "the switch still waits";

    menu->RemoveDialog(holding);
    Frame();
    EXPECT_EQ(Manager().GetCurrentScene(), Manager().GetScene("SCENE_PLAY"));
    EXPECT_TRUE(menu->GetDialog("DIALOG_ASK")) << "the other dialog went along";
}
