/*
 * Opens the game menu over a recording play scene and checks which buttons each context shows,
 * which of them ask before leaving, and which scene and transition follow. OpenMenu builds the
 * host, the profile and the dialog; Press clicks a button, and Answer replies to the exit
 * question, whose confirmation travels through the host scene back to the menu. Destination then
 * runs a frame, so that the requested switch becomes visible. A test that opens more than one menu
 * calls EndApp before the next OpenMenu.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogMenu.h"
#include "framework/SceneTransition.h"
#include "game/OptionsFixture.h"
#include "game/RecordingPlayScene.h"
#include "resources/ResourceImage.h"
#include "scenes/SceneCloset.h"
#include "scenes/SceneWorldMap.h"
#include "sprite/Button.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// A play scene that hands a confirmation to its open menu, as the real one does.
class MenuHostScene : public PlainPlayScene<SceneGameBase>
{
public:
    // The command is recorded before it is passed on, so the log is complete even when no menu is
    // open. The menu is looked up at that moment, because it may already have left the scene.
    // Nothing goes to the base class: other commands are only recorded.
    void HandleCommand(const std::string& command, BaseObject*) override
    {
        m_Commands.push_back(command);
        if (command == DialogMenu::COMMAND_EXIT_CONFIRMED || command == DialogMenu::COMMAND_EXIT_CONFIRMED_WARDROBE)
            if (Dialog* menu = GetDialog(DialogMenu::NAME))
                menu->HandleCommand(command, nullptr);
    }
    // Commands in order of arrival; a test compares the whole list, so an extra command would fail
    // it.
    std::vector<std::string> m_Commands;
};

// The destinations stand in for the batch's later scenes; the transitions are plain fades.
const char* const MENU_SCENES =
    "<MenuHostScene id=\"SCENE_HOST\" width=\"1024\" height=\"768\"/>"
    "<StandInQuickPlay id=\"SCENE_QUICKPLAY\"/><StandInSelection id=\"SCENE_SELECTION\"/>"
    "<StandInWorldMap id=\"SCENE_WORLD_MAP\"/><SceneCloset id=\"SCENE_CLOSET\"/><StandInLandMap id=\"SCENE_LAND_4\"/>"
    "<FadeBlackTransition id=\"TRANSITION_TIP\" name=\"TRANSITION_TIP\" wait=\"false\"/>"
    "<FadeBlackTransition id=\"TRANSITION_TIP_NODELAY\" name=\"TRANSITION_TIP_NODELAY\" wait=\"false\"/>";

// The order matters: it gives the columns of the visibility table in the first test. The resume
// button is not listed, as it is checked separately for each context.
const char* const EIGHT[] = {"BUTTON_HOWTOPLAY",  "BUTTON_SETTINGS",  "BUTTON_WORLD_MAP", "BUTTON_LAND_MAP",
                             "BUTTON_QUICKPLAY",  "BUTTON_HIGHSCORES", "BUTTON_MAIN_MENU", "BUTTON_WARDROBE"};

// A land map that keeps the land number it is given.
class NumberedLandScene : public OptionsScene, public iLandMapLaunch
{
public:
    void SetMapNumber(int land) override { m_Land = land; }
    void SetInformationalDialogCode(int) override {}
    // Starts at -1, so a land map that was opened without being told its land fails the comparison
    // with 4.
    int m_Land = -1;
};

// The world map without its pictures and avatar: it keeps the land it is given.
class QuietWorldMap : public SceneWorldMap
{
public:
    // With these hooks empty, entering the scene runs none of the real map's setup, and the test
    // reads the land its opener gave it.
    void OnInitialize() override {}
    void OnShow() override {}
    void OnActivate() override {}
};

class MenuDialogTest : public OptionsFixture
{
protected:
    // The host current, a profile in land 4, the menu open in the given context.
    DialogMenu* OpenMenu(int context, const std::string& scenes = MENU_SCENES)
    {
        // The order counts: the object factory is reached through g_App, which has to be running,
        // and the host's class must be registered before Enter creates the scene from its
        // description.
        StartDialogs(scenes);
        g_App->m_ObjectFactory->SetFactory("MenuHostScene", std::make_shared<NodeFactory<MenuHostScene>>());
        m_Host = static_cast<MenuHostScene*>(Enter("SCENE_HOST"));
        m_Host->SetQuestMode(context == DialogMenu::CONTEXT_QUEST);
        // Land 4 is the source of the SCENE_LAND_4 and the land numbers expected by the tests.
        AddPlayer("Ann").m_CurrentLand = 4;
        auto* menu = dynamic_cast<DialogMenu*>(m_Host->ConstructDialog(DialogMenu::NAME));
        // A fatal assertion returns without a value and cannot be used in a function that returns
        // a pointer, so the failure is recorded here and the caller asserts on the null result.
        EXPECT_TRUE(menu);
        if (!menu)
            return nullptr;
        // The context is set before the dialog is activated, so the menu already has its buttons
        // chosen when it opens.
        menu->SetType(context);
        m_Host->ActivateDialog(menu);
        return menu;
    }

    // A click on a button of the menu, routed as the dialog routes it.
    void Press(DialogMenu* menu, const char* button) { Click(menu->GetButton(button)); }

    // The answer of the exit-level dialog.
    void Answer(const char* button)
    {
        // The answer is sent to the question as a command, not as a click. If no question is open,
        // the assertion ends only this helper; the calling test goes on and fails at its own
        // checks.
        Dialog* question = m_Host->GetDialog(DialogMenu::DIALOG_EXIT_LEVEL);
        ASSERT_TRUE(question);
        question->HandleCommand(button, nullptr);
    }

    // The scene the switch leads to, once a frame has started it; empty when none.
    std::string Destination()
    {
        // Pressing a button only requests the switch, so one frame has to pass before the current
        // scene can differ. While the host is still current the result is empty, which the tests
        // read as no switch.
        Frame();
        Scene* scene = Manager().GetCurrentMainScene();
        return scene && scene != m_Host ? scene->GetName() : std::string();
    }

    bool HasMenu() const { return m_Host->GetDialog(DialogMenu::NAME) != nullptr; }

    // Steps of 20 ms, rounded up to whole frames: 400 gives 20 frames, 30 would give 2.
    void Frames(int ms)
    {
        for (int t = 0; t < ms; t += 20)
            Frame(20);
    }

    // Set anew by each OpenMenu and not used between EndApp and the next one.
    MenuHostScene* m_Host = nullptr;
};
} // namespace

TEST_F(MenuDialogTest, EachContextShowsItsButtonsAndHidesAndDisablesTheOthers)
{
    // Shown per context, in the order of EIGHT.
    const bool shown[4][8] = {
        {true, true, false, false, true, true, true, false},
        {true, true, false, true, false, false, true, true},
        {true, true, true, false, false, false, true, true},
        {true, true, false, true, false, false, true, true},
    };
    // The context number is also the row of the table. A fresh menu for each row keeps the buttons
    // hidden by one context from affecting the next.
    for (int context = 0; context < 4; ++context)
    {
        SCOPED_TRACE(::testing::Message() << "context " << context);
        DialogMenu* menu = OpenMenu(context);
        ASSERT_TRUE(menu);
        for (int i = 0; i < 8; ++i)
        {
            Button* button = menu->GetButton(EIGHT[i]);
            ASSERT_TRUE(button) << EIGHT[i];
            EXPECT_EQ(button->IsVisible(), shown[context][i]) << EIGHT[i];
            if (!shown[context][i])
            {
                // Hiding alone is not enough, the button must be disabled too. For shown buttons
                // only the visibility is compared.
                EXPECT_FALSE(button->IsEnabled()) << EIGHT[i];
            }
        }
        EXPECT_TRUE(menu->GetChild(DialogMenu::BUTTON_RESUME, true)->IsVisible());
        EndApp();
    }
    // Any other context leaves the description as it is.
    DialogMenu* menu = OpenMenu(9);
    // Here all eight must be visible and enabled, which shows that the hiding above comes from the
    // context and not from the dialog's description.
    ASSERT_TRUE(menu);
    for (const char* name : EIGHT)
        EXPECT_TRUE(menu->GetButton(name)->IsVisible() && menu->GetButton(name)->IsEnabled()) << name;
}

TEST_F(MenuDialogTest, LeavingAsksExactlyWhereARunningGameWouldBeLeftAndGoesWhereTheButtonLeads)
{
    struct Case
    {
        int context;
        const char* button;
        // Whether the exit question must open before anything is left.
        bool asks;
        const char* scene; // empty: the menu goes and nothing follows
        // Name of the transition expected as soon as the menu has gone, empty when none starts.
        const char* transition;
    };
    // Contexts 0 and 1 ask, except for the world map in context 1; contexts 2 and 3 leave without
    // a question. The world map in context 1 and the land map in context 2 are hidden there, yet
    // they are pressed as well: the first still leads to its scene, the second only removes the
    // menu.
    const Case cases[] = {
        {0, "BUTTON_QUICKPLAY", true, "SCENE_QUICKPLAY", "TRANSITION_TIP"},
        {0, "BUTTON_MAIN_MENU", true, "SCENE_SELECTION", "TRANSITION_TIP_NODELAY"},
        {1, "BUTTON_LAND_MAP", true, "SCENE_LAND_4", "TRANSITION_TIP_NODELAY"},
        {1, "BUTTON_WARDROBE", true, "SCENE_CLOSET", "TRANSITION_TIP_NODELAY"},
        {1, "BUTTON_MAIN_MENU", true, "SCENE_SELECTION", "TRANSITION_TIP_NODELAY"},
        {1, "BUTTON_WORLD_MAP", false, "SCENE_WORLD_MAP", "TRANSITION_TIP_NODELAY"},
        {2, "BUTTON_WORLD_MAP", false, "SCENE_WORLD_MAP", "TRANSITION_TIP_NODELAY"},
        {2, "BUTTON_WARDROBE", false, "SCENE_CLOSET", "TRANSITION_TIP_NODELAY"},
        {2, "BUTTON_MAIN_MENU", false, "SCENE_SELECTION", "TRANSITION_TIP_NODELAY"},
        {2, "BUTTON_LAND_MAP", false, "", ""},
        {3, "BUTTON_LAND_MAP", false, "SCENE_LAND_4", "TRANSITION_TIP_NODELAY"},
        {3, "BUTTON_WARDROBE", false, "SCENE_CLOSET", "TRANSITION_TIP_NODELAY"},
        {3, "BUTTON_MAIN_MENU", false, "SCENE_SELECTION", "TRANSITION_TIP_NODELAY"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "context " << c.context << ", " << c.button);
        DialogMenu* menu = OpenMenu(c.context);
        ASSERT_TRUE(menu);
        Press(menu, c.button);
        // The pressed button is remembered whether or not a question follows. Without one the menu
        // has already left the scene's dialogs at this point, so this check relies on the removed
        // object still existing.
        EXPECT_EQ(menu->GetPendingButton(), menu->GetButton(c.button));
        EXPECT_EQ(m_Host->GetDialog(DialogMenu::DIALOG_EXIT_LEVEL) != nullptr, c.asks);
        if (c.asks)
        {
            EXPECT_TRUE(HasMenu()) << "the menu stays open below the question";
            // While the question is open nothing may have started yet; the switch waits for the
            // answer.
            EXPECT_FALSE(Manager().GetSceneTransition());
            Answer("BUTTON_EXIT");
            // The question turns BUTTON_EXIT into EXIT_CONFIRMED and sends it to the scene. The
            // host records it and hands it to the menu, which then acts on its pending button.
            // Exactly one command must have arrived.
            EXPECT_EQ(m_Host->m_Commands, std::vector<std::string>{"EXIT_CONFIRMED"});
        }
        // Checked before any frame runs: on leaving, the menu goes without the fade that resuming
        // has.
        EXPECT_FALSE(m_Host->GetDialog(DialogMenu::NAME)) << "removed at once";
        SceneTransition* transition = Manager().GetSceneTransition();
        // A missing transition counts as an empty name, which matches the row that leads nowhere.
        // The name is read before Destination, whose frame lets the switch proceed.
        EXPECT_EQ(transition ? transition->GetName() : std::string(), c.transition);
        EXPECT_EQ(Destination(), c.scene);
        EndApp();
    }
}

TEST_F(MenuDialogTest, CancellingTheQuestionLeavesTheMenuAsItWas)
{
    DialogMenu* menu = OpenMenu(DialogMenu::CONTEXT_QUICKPLAY);
    ASSERT_TRUE(menu);
    Press(menu, "BUTTON_QUICKPLAY");
    Answer("BUTTON_CANCEL");
    EXPECT_FALSE(m_Host->GetDialog(DialogMenu::DIALOG_EXIT_LEVEL));
    // The same object must still be there, not a menu opened anew.
    EXPECT_EQ(m_Host->GetDialog(DialogMenu::NAME), menu);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(menu->GetPendingButton(), menu->GetButton("BUTTON_QUICKPLAY")) << "kept for a later confirmation";
    EXPECT_EQ(Destination(), "");
    // Asked again, the confirmation still leads to quick play.
    Press(menu, "BUTTON_QUICKPLAY");
    // The second round shows that cancelling left no state behind that blocks the question or the
    // switch.
    Answer("BUTTON_EXIT");
    EXPECT_EQ(Destination(), "SCENE_QUICKPLAY");
}

TEST_F(MenuDialogTest, AConfirmationWithoutAButtonThatLeavesChangesNothing)
{
    DialogMenu* menu = OpenMenu(DialogMenu::CONTEXT_QUICKPLAY);
    ASSERT_TRUE(menu);
    // No button has been pressed, so there is nothing pending to carry out, and the menu must
    // remain the scene's only dialog.
    menu->HandleCommand(DialogMenu::COMMAND_EXIT_CONFIRMED, nullptr);
    EXPECT_EQ(m_Host->GetDialogs().size(), 1u);
    EXPECT_TRUE(menu->IsVisible());

    // Settings, help and scores open over the menu; a confirmation after them
    // leaves the menu open and visible, so the game behind it is not stranded.
    for (const char* button : {"BUTTON_SETTINGS", "BUTTON_HOWTOPLAY", "BUTTON_HIGHSCORES"})
    {
        SCOPED_TRACE(button);
        Press(menu, button);
        // These buttons become pending as well, so testing for a missing pending button would not
        // be enough: the menu has to tell those that leave the game from those that only open a
        // dialog.
        EXPECT_EQ(menu->GetPendingButton(), menu->GetButton(button));
        menu->HandleCommand(DialogMenu::COMMAND_EXIT_CONFIRMED, nullptr);
        EXPECT_EQ(m_Host->GetDialog(DialogMenu::NAME), menu);
        EXPECT_TRUE(menu->IsVisible());
        EXPECT_EQ(Destination(), "");
    }
    // None of the three was closed in the loop, so all of them must still be open together with
    // the menu.
    for (const char* dialog : {"DIALOG_SETTINGS", "DIALOG_HELP", "DIALOG_HIGHSCORES"})
        EXPECT_TRUE(m_Host->GetDialog(dialog)) << dialog << " opened in the scene in front";
}

TEST_F(MenuDialogTest, TheCasinosConfirmationGoesToTheWardrobeOnlyForItsButton)
{
    // Both ways into the wardrobe confirmation are tried in the casino: with its button used
    // before, and with no button used at all.
    for (const bool wardrobe : {true, false})
    {
        SCOPED_TRACE(wardrobe ? "wardrobe pending" : "nothing pending");
        DialogMenu* menu = OpenMenu(DialogMenu::CONTEXT_CASINO);
        ASSERT_TRUE(menu);
        if (wardrobe)
            menu->HandleCommand("BUTTON_WARDROBE", nullptr);
        // The wardrobe button itself leaves at once; the late confirmation finds the menu gone.
        if (wardrobe)
            EXPECT_EQ(Destination(), "SCENE_CLOSET");
        else
        {
            // With nothing pending this command still leaves, to the selection scene. The plain
            // confirmation in the test above does nothing in that state, so the two commands
            // cannot share one rule.
            menu->HandleCommand(DialogMenu::COMMAND_EXIT_CONFIRMED_WARDROBE, nullptr);
            EXPECT_FALSE(menu->IsVisible());
            EXPECT_EQ(Destination(), "SCENE_SELECTION");
        }
        EndApp();
    }
    DialogMenu* menu = OpenMenu(DialogMenu::CONTEXT_QUEST);
    ASSERT_TRUE(menu);
    Press(menu, "BUTTON_WARDROBE");
    // The press has opened the exit question, which stays unanswered here. The wardrobe
    // confirmation comes directly and finds the wardrobe button pending, so it leads to the
    // closet.
    menu->HandleCommand(DialogMenu::COMMAND_EXIT_CONFIRMED_WARDROBE, nullptr);
    EXPECT_EQ(Destination(), "SCENE_CLOSET");
}

TEST_F(MenuDialogTest, TheWardrobeReturnsToTheCasinoOrToTheProfilesLand)
{
    DialogMenu* menu = OpenMenu(DialogMenu::CONTEXT_QUEST);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetWardrobeReturnScene(), "SCENE_LAND_4");
    // Changing the type of an open menu is enough to change the way back; it is worked out from
    // the present context and need not be set again.
    menu->SetType(DialogMenu::CONTEXT_LAND_MAP);
    EXPECT_EQ(menu->GetWardrobeReturnScene(), "SCENE_LAND_4");
    menu->SetType(DialogMenu::CONTEXT_CASINO);
    EXPECT_EQ(menu->GetWardrobeReturnScene(), "SCENE_CASINO");
    // The wardrobe it opens is told the way back.
    menu->HandleCommand("BUTTON_WARDROBE", nullptr);
    // The closet is fetched by name without running a frame, so the return scene must already be
    // set when the switch is requested, not when the closet is shown.
    auto* closet = dynamic_cast<SceneCloset*>(Manager().GetScene("SCENE_CLOSET"));
    ASSERT_TRUE(closet);
    EXPECT_EQ(closet->m_ReturnSceneName, "SCENE_CASINO");
}

TEST_F(MenuDialogTest, FromTheCasinoTheLandMapLetsTheCasinosSectionsGo)
{
    DialogMenu* menu = OpenMenu(DialogMenu::CONTEXT_CASINO);
    ASSERT_TRUE(menu);
    // The test keeps its own shared pointers, so the sections can still be asked for their loaded
    // units after the menu has let them go.
    std::vector<std::shared_ptr<ResourceSection>> casino;
    for (const char* name : {"scenecasino", "casinogeneric"})
    {
        // Each section gets a small real picture, because it needs something that can load.
        ASSERT_TRUE(Picture(std::string("images/") + name + ".png", 8, 8, "#806040"));
        casino.push_back(std::make_shared<ResourceSection>(name, false));
        casino.back()->InsertResource("picture", std::make_shared<ResourceImage>(g_App->m_Renderer.get(),
                                                                                 std::string("images/") + name +
                                                                                     ".png",
                                                                                 "", 1, 1, THREEWAY_NOT_SET));
        g_App->m_ResourceManager->AddSection(casino.back());
        LoadSection(name);
        // Without this the zero expected after the press would prove nothing, as it would hold for
        // a section that never loaded.
        ASSERT_GT(casino.back()->GetUnitsLoaded(), 0);
    }
    Press(menu, "BUTTON_LAND_MAP");
    // Checked before the next frame: the units are given up by the press itself, not by the later
    // change of scene.
    for (const auto& section : casino)
        EXPECT_EQ(section->GetUnitsLoaded(), 0) << section->GetName();
    EXPECT_EQ(Destination(), "SCENE_LAND_4");
}

TEST_F(MenuDialogTest, ResumeOverAPlaySceneHandsBackToItAfterTheFadeAndElsewhereOnlyCloses)
{
    for (int context : {0, 1, 2, 3})
    {
        SCOPED_TRACE(::testing::Message() << "context " << context);
        DialogMenu* menu = OpenMenu(context);
        ASSERT_TRUE(menu);
        Frames(400);
        Click(dynamic_cast<Button*>(menu->GetChild(DialogMenu::BUTTON_RESUME, true)));
        // In contexts 0 and 1 the menu lies over a running game, so the scene has to be told when
        // it closes. In 2 and 3 no callback may be set.
        const bool playScene = context < 2;
        EXPECT_EQ(menu->GetFunction(),
                  playScene ? &SceneGameBase::OnDialogMenuOrPauseClosed : iGuiMethod::Function(nullptr));
        if (playScene)
        {
            // The callback is a member function and needs its object: the scene that opened the
            // menu.
            EXPECT_EQ(menu->GetTargetObject(), m_Host);
        }
        EXPECT_TRUE(HasMenu()) << "it fades out first";
        // The menu must survive the click and be gone 400 ms later, so the fade has to fit into
        // that time.
        Frames(400);
        EXPECT_FALSE(HasMenu());
        // In no context does resuming switch scenes; the host stays current.
        EXPECT_EQ(Destination(), "");
        EndApp();
    }
}

// From a quest level (after the confirmation) and from the casino, the land map gets the profile's land.
TEST_F(MenuDialogTest, TheLandMapItOpensGetsTheProfilesLand)
{
    for (int context : {DialogMenu::CONTEXT_QUEST, DialogMenu::CONTEXT_CASINO})
    {
        SCOPED_TRACE(context);
        std::string scenes = MENU_SCENES;
        const std::string plain = "<StandInLandMap id=\"SCENE_LAND_4\"/>";
        // The text searched for must match the entry in MENU_SCENES exactly. Otherwise find
        // returns npos and replace throws std::out_of_range.
        scenes.replace(scenes.find(plain), plain.size(), "<NumberedLandScene id=\"SCENE_LAND_4\"/>");
        DialogMenu* menu = OpenMenu(context, scenes);
        ASSERT_TRUE(menu);
        // The factory can be registered this late because g_App is set up in OpenMenu and the land
        // scene is not needed before the switch.
        g_App->m_ObjectFactory->SetFactory("NumberedLandScene", std::make_shared<NodeFactory<NumberedLandScene>>());
        Press(menu, "BUTTON_LAND_MAP");
        // Only the quest context asks; calling Answer in the casino would fail for lack of a
        // question.
        if (context == DialogMenu::CONTEXT_QUEST)
            Answer("BUTTON_EXIT");
        ASSERT_EQ(Destination(), "SCENE_LAND_4");
        auto* land = dynamic_cast<NumberedLandScene*>(Manager().GetCurrentMainScene());
        ASSERT_TRUE(land);
        // The number comes from the profile by way of SetMapNumber, not from the scene's name.
        EXPECT_EQ(land->m_Land, 4);
        EndApp();
    }
}

TEST_F(MenuDialogTest, TheWorldMapItOpensStartsAtTheProfilesLand)
{
    for (int context : {DialogMenu::CONTEXT_QUEST, DialogMenu::CONTEXT_LAND_MAP})
    {
        SCOPED_TRACE(context);
        std::string scenes = MENU_SCENES;
        const std::string plain = "<StandInWorldMap id=\"SCENE_WORLD_MAP\"/>";
        scenes.replace(scenes.find(plain), plain.size(), "<QuietWorldMap id=\"SCENE_WORLD_MAP\"/>");
        DialogMenu* menu = OpenMenu(context, scenes);
        ASSERT_TRUE(menu);
        g_App->m_ObjectFactory->SetFactory("QuietWorldMap", std::make_shared<NodeFactory<QuietWorldMap>>());
        // Neither context asks before going to the world map, so no answer is needed here.
        Press(menu, "BUTTON_WORLD_MAP");
        ASSERT_EQ(Destination(), "SCENE_WORLD_MAP");
        auto* world = dynamic_cast<QuietWorldMap*>(Manager().GetCurrentMainScene());
        ASSERT_TRUE(world);
        EXPECT_EQ(world->GetCurrentLand(), 4);
        // Opened from the menu, the map is a plain visit and must not begin unlocking the next
        // land.
        EXPECT_FALSE(world->m_UnlockingNextLand);
        EndApp();
    }
}
