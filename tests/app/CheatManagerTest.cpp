/*
 * Drives the cheat console through simulated keyboard events and checks which cheats run, on which
 * target and with what extra text. Key presses enter through the view and reach the input handler,
 * which offers them to the console before a witness node that notes whatever was not consumed.
 * Test cheats append to one global call list, cleared before each test, so expectations are exact
 * call sequences. The scene manager decides the current scene, and thereby whether an owned cheat
 * may run. A separate fixture builds the console from a manifest instead.
 */
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL_events.h>
#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "app/SceneFixture.h"
#include "core/SmartPtr.h"
#include "framework/Application.h"
#include "core/ObjectFactory.h"
#include "framework/CheatManager.h"
#include "node/GameNode.h"
#include "framework/GameView.h"
#include "window/GameWindowHeadless.h"
#include "input/InputHandler.h"
#include "input/KeyboardMessageData.h"
#include "message/MessageSender.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "framework/SceneTransition.h"
#include "input/iInputListener.h"
#include "io/DataManager.h"
#include "sprite/Dialog.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// Calls of the test cheats, as "<cheat> <target> <value> <extra>".
std::vector<std::string> g_Calls;

// Stands in for a real cheat handler, so a test can compare target, parameter and extra text in
// one string, for example "scene 7 abc". A null target is written as "none".
bool RecordCheat(Dialog* target, int value, const std::string& extra)
{
    g_Calls.push_back((target ? target->GetName() : std::string("none")) + " " + std::to_string(value) + " " +
                      extra);
    return true;
}

// A listener of the game tree, behind the console, that notes the key presses it is offered.
class KeyWitness : public GameNode, public iInputListener
{
public:
    KeyWitness() : GameNode("witness") {}
    bool HandlesInput() const override { return true; }
    // Returns false so the key counts as unhandled; the witness only observes. A key that never
    // shows up here was consumed by the console in front of it.
    bool OnKeyDown(const KeyboardMessageData& data) override
    {
        // Special keys have a key code and are noted as "#" plus that number; plain characters
        // arrive with KEY_NONE and are noted as their text.
        m_Keys.push_back(data.GetKey() != KEY_NONE ? "#" + std::to_string(data.GetKey()) : data.GetText().c_str());
        return false;
    }
    std::vector<std::string> m_Keys;
};

// Key events go the whole way: SDL event, the view, the bus, the input
// handler's queue and its dispatch in the next frame.
class CheatConsole : public ::testing::Test
{
protected:
    // Each object needs the ones built before it: the window takes the bus, the input handler
    // takes the window and the witness, and the console takes the handler and the scene manager.
    // The global application is set before any of them is built.
    void SetUp() override
    {
        g_Calls.clear();
        m_App = std::make_shared<Application>("properties/application.xml");
        g_App = m_App;
        m_App->m_GameWindow = std::make_shared<GameWindowHeadless>(m_App->m_MessageBus);
        m_Witness = new KeyWitness();
        m_App->m_InputHandler = std::make_shared<InputHandler>(m_App->m_GameWindow, m_Witness.get());
        // Key events travel over the message bus, so the handler hears nothing until it is
        // registered here.
        m_App->m_MessageBus->AddMessageListener(m_App->m_InputHandler);
        m_Scenes = std::make_shared<SceneManager>(nullptr, nullptr, nullptr, nullptr, nullptr);
        m_Console = std::make_shared<CheatManager>(m_App->m_InputHandler, m_Scenes);
        m_Scene = new Scene(m_Scenes);
        // The name given here is what GetName later returns, hence "scene" and "other" in the
        // recorded calls.
        m_Scenes->AddScene("scene", m_Scene);
        m_Other = new Scene(m_Scenes);
        m_Scenes->AddScene("other", m_Other);
        MakeCurrent(m_Scene.get());

        // Dialogs of a scene come from the data stores.
        m_App->m_ObjectFactory = std::make_shared<ObjectFactory>();
        // Registered before Reload, so that a factory for the Dialog element exists when the store
        // is read.
        m_App->m_ObjectFactory->SetFactory("Dialog", Dialog::Factory(m_Scenes));
        m_App->m_DataManager = std::make_shared<DataManager>(m_App->m_ObjectFactory);
        // A folder per test: the tests of this suite run side by side.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string store = TestSupport::MakeScratchDir("cheat-console-" + test) + "/dialogs.xml";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the data manager loads it.
        std::ofstream(store) << "<root><Node id=\"dialogs\"><Dialog id=\"DIALOG_CHEAT\" width=\"200\" "
                                "height=\"100\"/></Node></root>";
        m_App->m_DataManager->AddFile(store);
        m_App->m_DataManager->Reload();
    }
    void TearDown() override
    {
        TestSupport::Headless().SetModifierState(KMOD_NONE);
        // The console and the scene manager are released before the scenes, and the global
        // application last. The fixture's own m_App keeps the application alive during all of
        // this.
        m_Console.reset();
        m_Scenes.reset();
        m_Scene.reset();
        m_Other.reset();
        g_App.reset();
    }

    // Simulates one full press and release followed by one frame. Modifiers are set both in the
    // event and in the headless keyboard state, and the latter is cleared again so that it cannot
    // leak into the next key.
    void Key(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers = KMOD_NONE)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = keycode;
        event.key.keysym.mod = modifiers;
        TestSupport::Headless().SetModifierState(modifiers);
        GameView::HandleEvent(event);
        event.type = SDL_KEYUP;
        GameView::HandleEvent(event);
        // The next frame dispatches while the modifiers are still held.
        m_App->m_InputHandler->OnUpdate(20);
        TestSupport::Headless().SetModifierState(KMOD_NONE);
    }
    // The scene manager switches at its next update.
    void MakeCurrent(Scene* scene)
    {
        m_Scenes->GotoScene(scene);
        m_Scenes->OnUpdate(0);
    }
    void ControlF8() { Key(SDL_SCANCODE_F8, SDLK_F8, KMOD_LCTRL); }
    void Return() { Key(SDL_SCANCODE_RETURN, SDLK_RETURN); }
    void Escape() { Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE); }
    void Type(const std::string& text, Uint16 modifiers = KMOD_NONE)
    {
        // Characters are sent as keycodes without a scancode, one frame each, so the console
        // handles every character before the next arrives. The unsigned cast keeps a character
        // above 127 from becoming a negative keycode.
        for (char c : text)
            Key(SDL_SCANCODE_UNKNOWN, static_cast<unsigned char>(c), modifiers);
    }

    std::shared_ptr<Application> m_App;
    std::shared_ptr<SceneManager> m_Scenes;
    std::shared_ptr<CheatManager> m_Console;
    SmartPtr<KeyWitness> m_Witness;
    SmartPtr<Scene> m_Scene;
    SmartPtr<Scene> m_Other;
};

// Typing is ended once by Escape and once by a second Control+F8. The witness sees "a", "b" and
// "c" typed while the console is off, but neither "xyz", "q" nor the Escape that cancels. The
// final Return does reach it as "#5", because typing is already off.
TEST_F(CheatConsole, ControlF8SwitchesTypingWhichConsumesKeysUntilEscape)
{
    ASSERT_EQ(m_App->m_InputHandler->GetCustomListeners()[0], m_Console.get()) << "in front of the other listeners";
    Type("a");
    ControlF8();
    EXPECT_EQ(m_Console->GetMode(), CheatManager::MODE_CODE);
    EXPECT_EQ(m_Console->GetActionText(), "Cheat mode ON.");
    Type("xyz");
    Escape();
    EXPECT_EQ(m_Console->GetMode(), CheatManager::MODE_OFF);
    EXPECT_EQ(m_Console->GetActionText(), "Cheat canceled.");
    Type("b");
    ControlF8();
    Type("q");
    ControlF8();
    EXPECT_EQ(m_Console->GetActionText(), "Cheat mode OFF.");
    Type("c");
    Return();
    // The switches reach the others; what was typed into the console does not.
    EXPECT_EQ(m_Witness->m_Keys, (std::vector<std::string>{"a", "#60", "b", "#60", "#60", "c", "#5"}));
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(CheatConsole, CodesMatchInLowerCaseAfterDroppedCharacters)
{
    // Registered in upper case, yet it matches and is reported as "abc". With zero extra
    // characters the typed code itself is passed as the extra parameter, and with a null owner the
    // current scene becomes the target.
    m_Console->AddCheat("Speed", "ABC", &RecordCheat, 7, nullptr, 0);
    const struct
    {
        const char* typed;
        Uint16 modifiers;
    } cases[] = {{"abc", KMOD_NONE}, {"abc", KMOD_LSHIFT}, {"xabc", KMOD_NONE}, {"aabc", KMOD_NONE}};
    // In "xabc" the leading x fits no code and is dropped. In "aabc" the second a breaks the
    // match, so only the first is dropped and the remaining "abc" still matches.
    for (const auto& c : cases)
    {
        g_Calls.clear();
        ControlF8();
        Type(c.typed, c.modifiers);
        EXPECT_EQ(g_Calls, std::vector<std::string>{"scene 7 abc"}) << c.typed;
        EXPECT_EQ(m_Console->GetMode(), CheatManager::MODE_OFF) << "typing ends after a cheat";
        EXPECT_EQ(m_Console->GetActionText(), "Cheat \"Speed\" activated with \"abc\" as extra parameter.");
    }
}

// The short cheat fires on "b" and ends typing, so the "c" that follows can no longer complete
// "abc".
TEST_F(CheatConsole, AShorterCodeRunsBeforeALongerOneCanBeTyped)
{
    m_Console->AddCheat("short", "ab", &RecordCheat, 1, nullptr, 0);
    m_Console->AddCheat("long", "abc", &RecordCheat, 2, nullptr, 0);
    ControlF8();
    Type("abc");
    EXPECT_EQ(g_Calls, std::vector<std::string>{"scene 1 ab"});
}

TEST_F(CheatConsole, ExtraCharactersEndByCountOrByReturn)
{
    // This overload takes no separate code: the name is also what has to be typed. The last
    // argument is the number of extra characters, where -1 means any number, ended by Return.
    m_Console->AddCheat("warp", &RecordCheat, 3, nullptr, 3);
    m_Console->AddCheat("give", &RecordCheat, 4, nullptr, -1);

    ControlF8();
    Type("warp");
    EXPECT_EQ(m_Console->GetMode(), CheatManager::MODE_EXTRA);
    EXPECT_EQ(m_Console->GetActionText(), "Type the 3 extra characters: ");
    Type("12");
    // Two of three characters are not enough; the third one runs the cheat without a Return.
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(m_Console->GetActionText(), "Type the 3 extra characters: 12");
    Type("3");
    EXPECT_EQ(g_Calls, std::vector<std::string>{"scene 3 123"});

    ControlF8();
    Type("give");
    EXPECT_TRUE(m_Console->IsTypingUnlimitedExtraString());
    Type("gold9");
    EXPECT_EQ(m_Console->GetActionText(), "Type some extra characters: gold9");
    Return();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"scene 3 123", "scene 4 gold9"}));

    // Return does not end a counted cheat: it cancels it.
    ControlF8();
    Type("warp1");
    Return();
    EXPECT_EQ(m_Console->GetActionText(), "Cheat canceled.");
    // Still the two earlier calls: "warp1" had only one of its three extra characters when Return
    // cancelled it.
    EXPECT_EQ(g_Calls.size(), 2u);
}

TEST_F(CheatConsole, OwnedCheatsRunOnlyWhereTheirOwnerIsCurrent)
{
    Dialog* dialog = m_Scene->ConstructDialog("DIALOG_CHEAT");
    ASSERT_TRUE(dialog);
    // Constructing the dialog is not enough for its cheat to be valid; it is activated here, and
    // the table then varies its input state and the current scene.
    m_Scene->ActivateDialog(dialog);
    m_Console->AddCheat("d", &RecordCheat, 1, dialog, 0);
    m_Console->AddCheat("s", &RecordCheat, 2, m_Scene.get(), 0);
    struct Case
    {
        const char* what;
        bool input;
        bool otherScene;
        const char* code;
        // Null means the cheat must be refused; otherwise this is the exact call expected.
        const char* result;
    };
    const Case cases[] = {
        {"dialog in the current scene", true, false, "d", "DIALOG_CHEAT 1 d"},
        {"dialog with its input off", false, false, "d", nullptr},
        {"dialog of a scene not current", true, true, "d", nullptr},
        {"the current scene's cheat", true, false, "s", "scene 2 s"},
        {"a scene's cheat on another scene", true, true, "s", nullptr},
    };
    for (const Case& c : cases)
    {
        g_Calls.clear();
        dialog->SetInputListenerActive(c.input);
        MakeCurrent(c.otherScene ? m_Other.get() : m_Scene.get());
        ControlF8();
        Type(c.code);
        if (!c.result)
        {
            EXPECT_TRUE(g_Calls.empty()) << c.what;
            // A refused code is still recognised and reported by name, and it ends typing just as
            // a successful one does.
            EXPECT_EQ(m_Console->GetActionText(), std::string("Cheat \"") + c.code + "\" not valid here.") << c.what;
        }
        else
        {
            EXPECT_EQ(g_Calls, std::vector<std::string>{c.result}) << c.what;
        }
        EXPECT_EQ(m_Console->GetMode(), CheatManager::MODE_OFF) << c.what;
    }
}

// A transition is the current scene while it runs; cheats still go to the
// main scene, the one the transition leads to.
TEST_F(CheatConsole, DuringATransitionCheatsRunOnTheSceneItLeadsTo)
{
    m_Console->AddCheat("g", &RecordCheat, 1, nullptr, 0);
    m_Console->AddCheat("o", &RecordCheat, 2, m_Other.get(), 0);
    m_Console->AddCheat("s", &RecordCheat, 3, m_Scene.get(), 0);
    SmartPtr<SceneTransition> transition(new AppTest::TestTransition(m_Scenes));
    // If a cheat were run on the transition itself, this name would show up in the recorded calls
    // instead of "other".
    transition->SetName("fade");
    m_Scenes->SetSceneTransition(transition.get());
    // With a transition set, this switch makes the transition current and the other scene the main
    // one, which the two assertions below confirm before any cheat is typed.
    MakeCurrent(m_Other.get());
    ASSERT_EQ(m_Scenes->GetCurrentScene(), transition.get());
    ASSERT_EQ(m_Scenes->GetCurrentMainScene(), m_Other.get());

    // The unowned cheat and the one owned by the destination run; the one owned by the scene being
    // left is refused. It is typed last, so the action text checked afterwards is its refusal.
    for (const char* code : {"g", "o", "s"})
    {
        ControlF8();
        Type(code);
    }
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"other 1 g", "other 2 o"}));
    EXPECT_EQ(m_Console->GetActionText(), "Cheat \"s\" not valid here.");
}

TEST_F(CheatConsole, ACheatWhoseOwnerIsGoneIsRefusedAndOwnersCanRemoveTheirs)
{
    Dialog* dialog = m_Scene->ConstructDialog("DIALOG_CHEAT");
    ASSERT_TRUE(dialog);
    // Registering a cheat does not keep its owner alive. Once the dialog is removed the code stays
    // registered and recognised, but it is refused, and the local pointer must not be used any
    // more.
    m_Console->AddCheat("gone", &RecordCheat, 1, dialog, 0);
    // The scene's list held the dialog's last count.
    m_Scene->RemoveDialog(dialog);
    ControlF8();
    Type("gone");
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(m_Console->GetActionText(), "Cheat \"gone\" not valid here.");

    m_Console->AddCheat("mine", &RecordCheat, 1, m_Other.get(), 0);
    m_Console->AddCheat("free", &RecordCheat, 1, nullptr, 0);
    // Removal goes by owner, so the cheat with a null owner stays.
    m_Console->RemoveCheats(m_Other.get());
    EXPECT_EQ(m_Console->GetCheats().count("mine"), 0u);
    EXPECT_EQ(m_Console->GetCheats().count("free"), 1u);
}

TEST_F(CheatConsole, ADebugMenuEntryRunsItsCheatAsIfTyped)
{
    m_Console->AddCheat("menu", &RecordCheat, 5, nullptr, 0);
    // No key is typed and the console is never switched on, yet the handler receives the same
    // target and extra text as for a typed code.
    CheatManager::OnDebugMenu(m_Console->GetCheats().at("menu").get(), nullptr);
    EXPECT_EQ(g_Calls, std::vector<std::string>{"scene 5 menu"});
}

class CheatManagerCommand : public AppTest::AppFixture
{
};

TEST_F(CheatManagerCommand, CreatesTheConsoleInFrontOfTheInputAndReadsPlaySound)
{
    // A missing attribute must read as false, just like an explicit "false".
    for (const char* playsound : {"", " playsound=\"true\"", " playsound=\"false\""})
    {
        SCOPED_TRACE(playsound);
        WriteManifest("data", std::string("<Node name=\"taskmanager\"/><Node name=\"inputhandler\"/>"
                                          "<Node name=\"cheatmanager\"") +
                                  playsound + "/>");
        AppTest::TestApp& app = MakeApp();
        // The object factory and the working directory are set up before the manifest's commands
        // are parsed.
        app.CreateObjectFactory();
        app.DetermineWorkingDirectory();
        ASSERT_TRUE(app.ParseCommands());
        ASSERT_TRUE(app.m_CheatManager);
        EXPECT_EQ(app.m_CheatManager->GetPlaySound(), std::string(playsound).find("true") != std::string::npos);
        ASSERT_EQ(app.m_InputHandler->GetCustomListeners().size(), 1);
        EXPECT_EQ(app.m_InputHandler->GetCustomListeners()[0], app.m_CheatManager.get());
        // Clears the global application so the next pass starts without the one built here.
        TZ2::g_App.reset();
    }
}
} // namespace
