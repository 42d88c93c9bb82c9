// The main menu on the real scene and resource managers, with the game's
// settings; the menu's script functions are a test script that records its
// calls, and the dialogs it opens are plain dialogs under their names.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogYesNo.h"
#include "framework/Application.h"
#include "game/FrontEndFixture.h"
#include "io/GameSettings.h"
#include "io/PlayerManager.h"
#include "main/QuarrixPlayer.h"
#include "resources/ResourceStream.h"
#include "scenes/SceneSelection.h"
#include "scenes/SceneTransitionTip.h"
#include "scenes/SceneWorldMap.h"
#include "script/LuaState.h"
#include "sound/SoundManager.h"
#include "sprite/Button.h"
#include "sprite/ButtonURL.h"
#include "sprite/Label.h"
#include "utils/DeveloperBuild.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// Only SCENE_SELECTION gets these children; MENU_BARE does without them. The play buttons sit
// inside PANEL, so a lookup finds them only when it searches nested children, and a click on them
// needs global coordinates. BUTTON_CREDITS and BUTTON_EXTRAS share one place because the menu
// shows one of the two at a time.
const char* const MENU_CHILDREN = R"(
    <Vector id="scenecomponents">
      <Sprite name="PANEL" x="100" y="100">
        <Vector id="children">
          <Button name="BUTTON_PLAY_QUEST" x="0" y="0" width="100" height="40" />
          <Button name="BUTTON_PLAY_QUICKPLAY" x="0" y="50" width="100" height="40" />
        </Vector>
      </Sprite>
      <Button name="BUTTON_CREDITS" x="300" y="100" width="100" height="40" />
      <Button name="BUTTON_EXTRAS" x="300" y="100" width="100" height="40" />
      <Label name="LABEL_PLAYERNAME" text="nobody" /><Label name="LOGO" y="100" text="Quarrix" />
      <ButtonURL name="BUTTON_MORE_GAMES" x="300" y="150" width="100" height="40" url="https://example.org/described" />
      <Button name="BUTTON_CHANGENAME" x="500" y="100" width="100" height="40" />
      <Button name="BUTTON_HOWTOPLAY" x="500" y="150" width="100" height="40" />
      <Button name="BUTTON_SETTINGS" x="500" y="200" width="100" height="40" />
      <Button name="BUTTON_HIGHSCORES" x="500" y="250" width="100" height="40" />
      <Button name="BUTTON_QUIT" x="500" y="300" width="100" height="40" />
      <Button name="BUTTON_DEBUGMENU" x="500" y="350" width="100" height="40" />
    </Vector>)";

// Builds the descriptions as text so that a test can swap one before Start. Two tests search it
// for the exact text of the DIALOG_NEWPLAYER or SCENE_QUICKPLAY entry; when the spelling here
// changes, theirs must follow, or find() yields npos and erase() or replace() throws
// std::out_of_range.
std::string Store()
{
    // These dialogs have a name and nothing else, so a test can tell which one the menu opened
    // without building its contents.
    std::string dialogs;
    for (const char* name : {"DIALOG_NEWPLAYER", "DIALOG_PLAYERSELECT", "DIALOG_HELP", "DIALOG_SETTINGS",
                             "DIALOG_HIGHSCORES", "DIALOG_CREDITS", "DIALOG_EXTRAS", "DIALOG_EXTRAS_NOLINK",
                             "DIALOG_EXTRAS_NO_PROMO", "CTEXT_START_SAVEGAME"})
        dialogs += std::string("<Dialog id=\"") + name + "\" />";
    // The two tips differ in their time, 100 against 0, and that is how the tests tell which one a
    // button chose.
    return std::string(R"(
<Node id="scenes">
  <SceneContainer id="SCENE_LOAD" width="1024" height="768" />
  <SceneSelection id="SCENE_SELECTION" width="1024" height="768">)") +
           MENU_CHILDREN + R"(
  </SceneSelection>
  <SceneSelection id="MENU_BARE" width="1024" height="768" />
  <StandInQuickPlay id="SCENE_QUICKPLAY" width="1024" height="768" />
  <SceneTransitionTip id="TRANSITION_TIP" time="100" />
  <StandInMap id="SCENE_MAP" width="1024" height="768" />
  <SceneWorldMap id="SCENE_WORLD_MAP" width="1024" height="768" />
  <SceneTransitionTip id="TRANSITION_TIP_NODELAY" time="0" />
</Node>
<Node id="dialogs">)" + dialogs +
           "</Node>";
}

// Records the menu's calls of the game's script functions.
const char* const RECORDING_SCRIPT = R"(
calls = {}
function SCENESELECTION_prepareLogo() calls[#calls + 1] = 'prepare' end
function SCENESELECTION_dropLogo(centred) calls[#calls + 1] = 'drop ' .. tostring(centred) end
function SCENESELECTION_startAmbients() calls[#calls + 1] = 'ambients' end
)";

// Fixture whose tests call Start, then EnterMenu, then look at the scene and at what Calls
// returns. A test that loops over cases ends each round with EndApp, so that the next Start builds
// a new application. The first-time flag and the developer switch live outside the application and
// outlast it.
class SelectionTest : public FrontEndFixture
{
protected:
    // The flag is static and entering the menu clears it, so without this a test would depend on
    // which one ran before it.
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        SceneSelection::g_IsFirstTime = true;
    }

    // Puts back the state that outlives the application, so that later tests do not inherit a
    // cleared flag or the 0 or 1 given to the developer switch.
    void TearDown() override
    {
        SceneSelection::g_IsFirstTime = true;
        DeveloperBuild::SetForTesting(-1);
        FrontEndFixture::TearDown();
    }

    // The game with its settings, the given switches, and a profile when asked;
    // the loading scene is registered as it is at start-up.
    void Start(bool moreGames, bool promos, const char* player = nullptr, const char* script = RECORDING_SCRIPT,
               const std::string& store = Store())
    {
        // The settings manager node is what gives the application its m_GameSettings, which the
        // next lines write to. A failed ASSERT here leaves Start only; the calling test goes on.
        StartFrontEnd(store, "<Node name=\"settingsmanager\"/>");
        ASSERT_TRUE(g_App->m_GameSettings);
        // Both switches have to be stored before EnterMenu, because the menu chooses its buttons
        // and the logo's place from them as it is entered.
        g_App->m_GameSettings->Set("showmoregames", moreGames, false);
        g_App->m_GameSettings->Set("showpromos", promos, false);
        // A new manager holds no profile unless a name was given, and that decides whether the
        // menu holds its play buttons and asks for a player.
        g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        if (player)
            g_App->m_PlayerManager->AddPlayer(std::make_shared<QuarrixPlayer>(player));
        // A null script leaves the menu functions undefined here, for the test that loads the
        // game's own script instead.
        if (script)
            g_App->m_Lua->RunFromString(script, LuaState::RELOADABLE);
        // Gives the menu a loading scene to remove; the first test checks that it has gone.
        Manager().CreateScene("SCENE_LOAD");
    }

    // Builds the menu, lets the caller change it, then makes it the current scene with one frame.
    // The hook runs between creation and entry, so that a member set there is already in place
    // when the menu initialises. The checks are EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    SceneSelection* EnterMenu(const std::function<void(SceneSelection*)>& before = nullptr)
    {
        auto* menu = dynamic_cast<SceneSelection*>(Manager().CreateScene("SCENE_SELECTION"));
        EXPECT_TRUE(menu);
        if (menu && before)
            before(menu);
        // GotoScene only requests the change; the frame after it carries it out, and one frame has
        // to be enough.
        Manager().GotoScene(menu);
        Frame();
        EXPECT_EQ(Manager().GetCurrentScene(), menu);
        return menu;
    }

    // Hands over the script calls recorded since the last time it was asked, in their order, and
    // empties the record.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        // Lua lists start at 1 and end at the first nil. With no recording script there is no
        // table, and the result is empty rather than an error.
        const LuaVar list((*g_App->m_Lua)["calls"]);
        for (int i = 1; list.IsTable() && !LuaVar(list[i]).IsNil(); ++i)
            calls.push_back(LuaVar(list[i]).AsString());
        // A new table replaces the old one, so a second Calls() reports only what came after the
        // first.
        g_App->m_Lua->RunFromString("calls = {}", LuaState::RELOADABLE);
        return calls;
    }

    // Searches nested children too. The result is null both for a missing child and for one of
    // another class, which the developer build test uses to check that the button is absent.
    static Button* ButtonOf(Scene* scene, const char* name) { return dynamic_cast<Button*>(scene->GetChild(name, true)); }

    // A player's click in the middle of the button, and a frame.
    void ClickOn(Scene* scene, const char* name)
    {
        // Goes through the input as a real click does, so a dialog lying above the button can take
        // it. For a button of 100 by 40 the local middle is 50, 20; ToGlobal then accounts for
        // where its parents stand, which matters for the play buttons in PANEL.
        Button* button = ButtonOf(scene, name);
        ASSERT_TRUE(button) << name;
        const auto middle = button->ToGlobal(button->GetWidth() / 2, button->GetHeight() / 2);
        m_Input->Click(middle.x, middle.y);
        Frame(20);
    }

    // Shown, in the scene's list under its name.
    static bool IsOpen(Scene* scene, const char* dialog)
    {
        // Finding the name is not enough: the dialog must also be attached to this very scene and
        // be visible.
        Dialog* open = scene->GetDialog(dialog);
        return open && open->GetParent() == scene && open->IsVisible();
    }
};
} // namespace

// Without a profile the first menu disables its play buttons on entry and waits for the
// IntroSequenceComplete command before it enables them and asks for a name.
TEST_F(SelectionTest, TheFirstMenuWithoutAProfileFreesItsPlayButtonsWhenTheIntroEndsAndAsksForAPlayer)
{
    // More games off and promotions on: the combination for which the logo is dropped with false.
    Start(false, true);
    SceneSelection* menu = EnterMenu();
    // The order counts as well: the logo is prepared before it is dropped, and the ambients start
    // last.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"prepare", "drop false", "ambients"}));
    EXPECT_FALSE(Manager().GetScene("SCENE_LOAD")) << "the loading scene leaves";
    EXPECT_FALSE(SceneSelection::g_IsFirstTime);
    EXPECT_FALSE(ButtonOf(menu, "BUTTON_PLAY_QUEST")->IsEnabled());
    EXPECT_FALSE(ButtonOf(menu, "BUTTON_PLAY_QUICKPLAY")->IsEnabled());
    EXPECT_EQ(dynamic_cast<Label*>(menu->GetChild("LABEL_PLAYERNAME", true))->GetText(), "");
    // One more frame shows that the name question is not merely late: time alone does not bring it
    // up, only the command below.
    Frame();
    EXPECT_FALSE(menu->GetDialog("DIALOG_NEWPLAYER"));

    // The recording script plays no intro and so never reports its end; the test sends the command
    // in its place.
    menu->HandleCommand("IntroSequenceComplete", nullptr);
    EXPECT_TRUE(IsOpen(menu, "DIALOG_NEWPLAYER"));
    EXPECT_TRUE(ButtonOf(menu, "BUTTON_PLAY_QUEST")->IsEnabled());
    EXPECT_TRUE(ButtonOf(menu, "BUTTON_PLAY_QUICKPLAY")->IsEnabled());
}

// Holding the play buttons takes both a first menu and a missing profile. With "Ann" present they
// work from the start, and the end of the intro opens no question.
TEST_F(SelectionTest, TheFirstMenuWithAProfileShowsTheNameAndNeverHoldsThePlayButtons)
{
    Start(false, true, "Ann");
    SceneSelection* menu = EnterMenu();
    EXPECT_EQ(dynamic_cast<Label*>(menu->GetChild("LABEL_PLAYERNAME", true))->GetText(), "Ann");
    EXPECT_TRUE(ButtonOf(menu, "BUTTON_PLAY_QUEST")->IsEnabled());
    EXPECT_TRUE(ButtonOf(menu, "BUTTON_PLAY_QUICKPLAY")->IsEnabled());
    menu->HandleCommand("IntroSequenceComplete", nullptr);
    EXPECT_FALSE(menu->GetDialog("DIALOG_NEWPLAYER"));
    EXPECT_TRUE(ButtonOf(menu, "BUTTON_PLAY_QUEST")->IsEnabled());
    // Other names change nothing, and the base handling does not follow.
    menu->HandleCommand("BUTTON_PLAY_QUEST", nullptr);
    // A button's name sent as a command is not the same as a click on it: no dialog opens.
    EXPECT_TRUE(menu->GetDialogs().empty());
}

// Runs the switch combinations through a new first menu each. Credits show only when both switches
// are off; otherwise the extras button takes their place. The more-games button depends on its own
// switch alone, and its address comes from the setting unless that is empty, in which case the
// described one stays.
TEST_F(SelectionTest, TheSwitchesChooseCreditsOrExtrasMoreGamesAndTheLogosPlace)
{
    // One combination of settings and what the menu must make of it.
    struct Case
    {
        // When off, the button is removed from the menu even if the address setting is filled, as
        // in the third case.
        bool moreGames;
        bool promos;
        const char* url; // the address setting
        // Whether the credits button is visible; the extras button must be the opposite.
        bool credits;
        const char* moreGamesURL; // null: removed
        // The recorded script call with its argument, which is true only when the credits button
        // is the one shown.
        const char* drop;
        // What the BUTTON_EXTRAS command opens. With both switches off that is the credits dialog,
        // although the extras button itself is hidden.
        const char* extrasDialog;
    } cases[] = {
        {true, true, "https://example.org/more", false, "https://example.org/more", "drop false", "DIALOG_EXTRAS"},
        {true, true, "", false, "https://example.org/described", "drop false", "DIALOG_EXTRAS"},
        {false, true, "https://example.org/more", false, nullptr, "drop false", "DIALOG_EXTRAS_NOLINK"},
        {true, false, "", false, "https://example.org/described", "drop false", "DIALOG_EXTRAS_NO_PROMO"},
        {false, false, "", true, nullptr, "drop true", "DIALOG_CREDITS"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("more games ") + (c.moreGames ? "on" : "off") + ", promotions " +
                     (c.promos ? "on" : "off") + ", address '" + c.url + "'");
        // The round before cleared the flag; without setting it again the later rounds would
        // record "ambients" alone.
        SceneSelection::g_IsFirstTime = true;
        Start(c.moreGames, c.promos, "Ann");
        // Has to come after Start, which creates the settings, and before EnterMenu, which puts
        // the address into the button.
        g_App->m_GameSettings->Set("moregamesurl", c.url, false);
        SceneSelection* menu = EnterMenu();
        EXPECT_EQ(Calls(), (std::vector<std::string>{"prepare", c.drop, "ambients"}));
        EXPECT_EQ(menu->GetChild("BUTTON_CREDITS", true)->IsVisible(), c.credits);
        EXPECT_EQ(menu->GetChild("BUTTON_EXTRAS", true)->IsVisible(), !c.credits);
        auto* moreGames = dynamic_cast<ButtonURL*>(menu->GetChild("BUTTON_MORE_GAMES", true));
        // Checks presence first, so that the address is compared only when there is a button and
        // one is expected.
        EXPECT_EQ(moreGames != nullptr, c.moreGamesURL != nullptr);
        if (moreGames && c.moreGamesURL)
        {
            EXPECT_EQ(moreGames->GetURL(), c.moreGamesURL);
        }
        EXPECT_FALSE(menu->GetChild("BUTTON_DEBUGMENU", true)) << "never in the menu";
        // Sent straight to the scene, since in the last case the extras button is hidden and could
        // not be clicked.
        menu->HandleCommand("BUTTON_EXTRAS", nullptr);
        EXPECT_TRUE(IsOpen(menu, c.extrasDialog));
        // Counted before the credits are opened, as they may add a second dialog.
        EXPECT_EQ(menu->GetDialogs().size(), 1u);
        menu->HandleCommand("BUTTON_CREDITS", nullptr);
        EXPECT_TRUE(IsOpen(menu, "DIALOG_CREDITS"));
        // Closes this round's application so that Start can build the next one with other
        // settings.
        EndApp();
    }
}

// m_ShowExtrasOnInitialize is a request used up on entry. It opens the same dialog as the button
// would while promotions are on, and nothing while they are off, even though the button would then
// still open a dialog.
TEST_F(SelectionTest, TheExtrasOpenAgainOnInitialisationOnlyWithPromotions)
{
    struct Case
    {
        bool moreGames;
        bool promos;
        const char* dialog; // null: none
    } cases[] = {
        {true, true, "DIALOG_EXTRAS"},
        {false, true, "DIALOG_EXTRAS_NOLINK"},
        {true, false, nullptr},
        {false, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.moreGames ? "more games" : "no more games") + ", " +
                     (c.promos ? "promotions" : "no promotions"));
        Start(c.moreGames, c.promos, "Ann");
        // Set through the hook because the request is read during entry; after EnterMenu returns
        // it would be too late.
        SceneSelection* menu = EnterMenu([](SceneSelection* fresh) { fresh->m_ShowExtrasOnInitialize = true; });
        // Cleared in the cases without a dialog too, so the request cannot linger.
        EXPECT_FALSE(menu->m_ShowExtrasOnInitialize);
        EXPECT_EQ(menu->GetDialogs().size(), c.dialog ? 1u : 0u);
        if (c.dialog)
        {
            EXPECT_TRUE(IsOpen(menu, c.dialog));
        }
        EndApp();
    }
}

// Each button is clicked through the input and must open its own dialog. Quitting, by button or by
// a close request, only asks and leaves the application running.
TEST_F(SelectionTest, TheButtonsOpenTheirDialogsAndQuitAsksFirst)
{
    Start(false, true, "Ann");
    AddDialogSounds();
    LoadSection("default");
    SceneSelection* menu = EnterMenu();
    const std::pair<const char*, const char*> buttons[] = {
        {"BUTTON_CHANGENAME", "DIALOG_PLAYERSELECT"},
        {"BUTTON_HOWTOPLAY", "DIALOG_HELP"},
        {"BUTTON_SETTINGS", "DIALOG_SETTINGS"},
        {"BUTTON_HIGHSCORES", "DIALOG_HIGHSCORES"},
    };
    for (const auto& button : buttons)
    {
        SCOPED_TRACE(button.first);
        ClickOn(menu, button.first);
        EXPECT_TRUE(IsOpen(menu, button.second));
        // The next button is clicked on a menu with nothing open above it.
        menu->RemoveDialog(button.second);
    }
    ClickOn(menu, "BUTTON_QUIT");
    // This question is not among the plain dialogs of Store(), so it is looked up by name alone.
    EXPECT_TRUE(menu->GetDialog("CTEXT_QUESTION_QUIT")) << "the quit question";
    EXPECT_TRUE(g_App->IsRunning());
    // Removed so that the check after the close request finds a new question and not this one.
    menu->RemoveDialog("CTEXT_QUESTION_QUIT");
    EXPECT_TRUE(RequestClose()) << "a close request asks too";
    EXPECT_TRUE(menu->GetDialog("CTEXT_QUESTION_QUIT"));
}

// A first start asks for a name when the intro ends; a close request before
// or after that must still find its question on top, where "Yes" takes a click.
TEST_F(SelectionTest, TheQuitQuestionStaysAboveTheNameQuestionWhicheverCameFirst)
{
    // Both orders run, since a dialog added later would otherwise naturally end up on top of the
    // earlier one.
    for (bool askedFirst : {true, false})
    {
        SCOPED_TRACE(askedFirst ? "asked before the name question" : "asked over the name question");
        // The game's own name question, which takes the clicks over its area.
        std::string store = Store();
        // Must match the text written by Store() character for character; it is cut out so that
        // the plain dialog does not stand in for the real question.
        const std::string standIn = "<Dialog id=\"DIALOG_NEWPLAYER\" />";
        store.erase(store.find(standIn), standIn.size());
        // No player is passed, since a profile would keep the name question from appearing.
        Start(false, false, nullptr, RECORDING_SCRIPT, store);
        AddDialogSounds();
        LoadSection("default");
        SceneSelection* menu = EnterMenu();
        if (askedFirst)
        {
            EXPECT_TRUE(RequestClose());
        }
        menu->HandleCommand("IntroSequenceComplete", nullptr);
        Dialog* name = menu->GetDialog("DIALOG_NEWPLAYER");
        // The plain dialog is described without a size, so a width above 0 shows that the real
        // question was built.
        ASSERT_TRUE(name && name->GetWidth() > 0);
        if (!askedFirst)
        {
            EXPECT_TRUE(RequestClose());
        }
        auto* question = dynamic_cast<DialogYesNo*>(menu->GetDialog("CTEXT_QUESTION_QUIT"));
        ASSERT_TRUE(question && question->GetButtonYes());
        EXPECT_EQ(question->GetSibling(), nullptr) << "drawn last, offered the input first";
        // The name question must still be in the menu; otherwise the quit question would be on top
        // merely for lack of a rival.
        EXPECT_EQ(name->GetParent(), menu);

        // Twenty frames of 20 ms, 400 ms in all, let a fade-in pass before the click is tried.
        for (int i = 0; i < 20; ++i)
            Frame(20);
        Button* yes = question->GetButtonYes();
        // The click is aimed at a place on the screen and not handed to the button, so a name
        // question lying above would take it and the application would go on running.
        const auto middle = yes->ToGlobal(yes->GetWidth() / 2, yes->GetHeight() / 2);
        m_Input->Click(middle.x, middle.y);
        Frame(20);
        EXPECT_FALSE(g_App->IsRunning()) << "Yes took the click";
        EndApp();
    }
}

// Follows the click through the whole change: quick play becomes the next scene, its section is
// queued, the tip stays up until that section has loaded, and then the menu leaves together with
// its own section.
TEST_F(SelectionTest, QuickPlayComesThroughTheTipWithItsSectionQueuedAndTheMenuGoes)
{
    Start(false, true, "Ann");
    // Its one resource stays unfinished until OpenLatch(0), so the test decides when loading ends.
    AddLatchSection("scenequickplay", 1);
    auto menuSection = std::make_shared<ResourceSection>("sceneselection", false);
    auto menuPicture = std::make_shared<AppTest::LatchResource>();
    // Opened beforehand, so this section can finish loading without the test's help.
    menuPicture->m_Open.store(true);
    menuSection->InsertResource("picture", menuPicture);
    g_App->m_ResourceManager->AddSection(menuSection);
    LoadSection("sceneselection");
    // The last check expects this picture to be unfinished, which shows unloading only if it was
    // finished here.
    ASSERT_TRUE(menuPicture->IsFinished());

    SceneSelection* menu = EnterMenu();
    menu->HandleCommand("IntroSequenceComplete", nullptr);
    ClickOn(menu, "BUTTON_PLAY_QUICKPLAY");
    Scene* quickPlay = Manager().GetScene("SCENE_QUICKPLAY");
    ASSERT_TRUE(quickPlay);
    EXPECT_EQ(Manager().GetNextScene(), quickPlay);
    EXPECT_TRUE(dynamic_cast<SceneTransitionTip*>(Manager().GetSceneTransition())) << "behind the tip";
    EXPECT_TRUE(g_App->m_ResourceManager->WaitingFor("scenequickplay", false)) << "queued, still loading";
    // 400 ms is well past the tip's own time of 100, so what still holds it back is the section
    // and not the clock.
    for (int i = 0; i < 20; ++i)
        Frame(20);
    EXPECT_NE(Manager().GetCurrentScene(), quickPlay) << "the tip waits for the section";
    OpenLatch(0);
    // The number of frames that loading and the transition need is not fixed, so the loop stops as
    // soon as quick play is current and gives up after 100.
    for (int i = 0; i < 100 && Manager().GetCurrentScene() != quickPlay; ++i)
        Frame(20);
    EXPECT_EQ(Manager().GetCurrentScene(), quickPlay);
    EXPECT_FALSE(Manager().GetScene("SCENE_SELECTION")) << "the menu leaves when hidden";
    EXPECT_FALSE(menuPicture->IsFinished()) << "its section unloaded";
}

// The debug button is taken out of the menu unless the build counts as a developer's. Where it
// stays, a click leads to SCENE_MAP behind the tip whose time is 0.
TEST_F(SelectionTest, OnlyADeveloperBuildKeepsTheDebugButtonAndItOpensTheLaunchScreenAtOnce)
{
    for (const bool developer : {false, true})
    {
        SCOPED_TRACE(developer ? "developer build" : "release build");
        // Set before the menu is built, since the button is kept or removed by the time EnterMenu
        // returns.
        DeveloperBuild::SetForTesting(developer ? 1 : 0);
        Start(false, true, "Ann");
        // The latch stays shut, so the section can still be seen waiting after the click.
        AddLatchSection("scenemap", 1);
        SceneSelection* menu = EnterMenu();
        EXPECT_EQ(ButtonOf(menu, "BUTTON_DEBUGMENU") != nullptr, developer);
        if (developer)
        {
            ClickOn(menu, "BUTTON_DEBUGMENU");
            Scene* map = Manager().GetScene("SCENE_MAP");
            ASSERT_TRUE(map);
            EXPECT_EQ(Manager().GetNextScene(), map);
            auto* tip = dynamic_cast<SceneTransitionTip*>(Manager().GetSceneTransition());
            ASSERT_TRUE(tip);
            // 0 belongs to TRANSITION_TIP_NODELAY; the usual tip would show 100.
            EXPECT_EQ(tip->GetTimeLeft(), 0) << "the tip without delay";
            EXPECT_TRUE(g_App->m_ResourceManager->WaitingFor("scenemap", false));
        }
        EndApp();
    }
}

// The quest button requests the world map, with its land left at -1 and no unlocking under way,
// behind the tip with its usual delay.
TEST_F(SelectionTest, TheQuestButtonOpensTheWorldMapBehindTheTip)
{
    Start(false, true, "Ann");
    AddLatchSection("sceneworldmap", 1);
    SceneSelection* menu = EnterMenu();
    // Only because nothing was loading before can the last check put the unfinished loading down
    // to the click.
    ASSERT_TRUE(g_App->m_ResourceManager->IsComplete()) << "nothing queued before";
    ClickOn(menu, "BUTTON_PLAY_QUEST");
    auto* world = dynamic_cast<SceneWorldMap*>(Manager().GetNextScene());
    ASSERT_TRUE(world);
    EXPECT_EQ(world->GetName(), "SCENE_WORLD_MAP");
    EXPECT_EQ(world->GetCurrentLand(), -1) << "the highest open land";
    EXPECT_FALSE(world->m_UnlockingNextLand);
    auto* tip = dynamic_cast<SceneTransitionTip*>(Manager().GetSceneTransition());
    ASSERT_TRUE(tip);
    // The click took a frame of 20 ms and the time left is still the full 100, so the countdown
    // has not begun by then.
    EXPECT_EQ(tip->GetTimeLeft(), 100) << "the tip with its delay";
    EXPECT_FALSE(g_App->m_ResourceManager->IsComplete()) << "the world map's section queued";
}

// Quick play missing from the data, or described as another screen (a shop
// would show broken, with a line for each child it lacks), ends the game with
// one line. Nothing is queued or left pending for a missing one.
TEST_F(SelectionTest, AScreenTheDataLacksOrDescribesAsAnotherClassEndsTheGameWithALine)
{
    // One way of spoiling the quick play description and the reason the game must give for it.
    struct Case
    {
        const char* what;
        const char* replacement; // null: no description
        // Only the middle of the expected line; the words around it are the same for both cases
        // and are added below.
        const char* said;
    } cases[] = {
        {"missing", nullptr, "the game's data has no description 'SCENE_QUICKPLAY'"},
        {"a shop", "<SceneShop id=\"SCENE_QUICKPLAY\" width=\"1024\" height=\"768\" />",
         "the description 'SCENE_QUICKPLAY' builds a SceneShop, not a SceneQuickPlay"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string store = Store();
        // Must equal the entry in Store() exactly. Replacing it with an empty string leaves no
        // description under that name at all.
        const std::string quickPlay = "<StandInQuickPlay id=\"SCENE_QUICKPLAY\" width=\"1024\" height=\"768\" />";
        store.replace(store.find(quickPlay), quickPlay.size(), c.replacement ? c.replacement : "");
        Start(false, true, "Ann", RECORDING_SCRIPT, store);
        SceneSelection* menu = EnterMenu();
        // Output() keeps everything printed so far; remembering it here lets the check look only
        // at what the click added.
        const std::string before = Output();
        ClickOn(menu, "BUTTON_PLAY_QUICKPLAY");
        // The test's data has no section of quick play, which a shop built
        // in its place may ask for: the one line of the scene is what counts.
        const std::string said = Output().substr(before.size());
        // The complete line, with its line end, so that neither a longer nor a shorter message
        // passes.
        const std::string line =
            std::string("Error: the next scene cannot be shown: ") + c.said + "; the game saves and ends\n";
        EXPECT_NE(said.find(line), std::string::npos) << said;
        // The first mention of the scene must be the one inside the expected line, so no other
        // message about it came earlier. In the missing case the name begins 75 characters into
        // the line: if the line starts at 0, the first find must give 75 too.
        EXPECT_EQ(said.find("SCENE_QUICKPLAY"), said.find(line) + line.find("SCENE_QUICKPLAY")) << said;
        EXPECT_EQ(said.find("of the kind it needs"), std::string::npos) << "no line of a shop's missing parts: " << said;
        EXPECT_FALSE(g_App->IsRunning()) << "the game ends rather than stay on a screen that never goes on";
        EXPECT_FALSE(Manager().GetSceneTransition()) << "no transition left pending";
        EXPECT_FALSE(Manager().GetNextScene());
        EXPECT_FALSE(Manager().GetScene("SCENE_QUICKPLAY"));
        // Checked for the missing description only, as a shop built under that name may have asked
        // for sections of its own.
        if (!c.replacement)
        {
            EXPECT_FALSE(g_App->m_ResourceManager->WaitingFor("scenequickplay", false)) << "nothing queued";
        }
        // Ten more frames show that no late change of scene follows once the game has been told to
        // end.
        for (int i = 0; i < 10; ++i)
            Frame(20);
        EXPECT_EQ(Manager().GetCurrentScene(), menu);
        EndApp();
    }
}

// With g_IsFirstTime false the menu skips the logo calls, starts its own music and drops the
// "preloading" section. Start is not used, as this test needs a sound manager in the application
// as well.
TEST_F(SelectionTest, ALaterMenuHasNoIntroChangesTheMusicAndDropsThePreloadedPictures)
{
    StartFrontEnd(Store(), "<Node name=\"settingsmanager\"/><Node name=\"soundmanager\"/>");
    ASSERT_TRUE(SoundManager::g_AudioAvailable);
    g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
    g_App->m_Lua->RunFromString(RECORDING_SCRIPT, LuaState::RELOADABLE);
    auto music = std::make_shared<ResourceSection>("music", false);
    std::filesystem::create_directories(m_Root + "/data/music");
    // The section names the stream by a path below the test's own data folder, so the file has to
    // be there before it is loaded.
    std::filesystem::copy_file(std::string(QUARRIX_DATA_DIR) + "/music/selection.ogg",
                               m_Root + "/data/music/selection.ogg");
    music->InsertResource("MUSIC_SELECTION", std::make_shared<ResourceStream>("music/selection.ogg", ""));
    g_App->m_ResourceManager->AddSection(music);
    // Left empty, because only its disappearance is checked.
    g_App->m_ResourceManager->AddSection(std::make_shared<ResourceSection>("preloading", false));
    // Set after SetUp made it true and before EnterMenu reads it.
    SceneSelection::g_IsFirstTime = false;

    SceneSelection* menu = EnterMenu();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ambients"}));
    EXPECT_FALSE(g_App->m_ResourceManager->HasSection("preloading"));
    EXPECT_TRUE(ButtonOf(menu, "BUTTON_PLAY_QUEST")->IsEnabled()) << "no profile, but no intro to wait for";
    std::shared_ptr<SoundStream> selection = g_App->m_ResourceManager->GetStream("MUSIC_SELECTION", "music");
    ASSERT_TRUE(selection);
    // The new tune starts after the 600 ms delay; the mixer runs in real time.
    for (int i = 0; i < 3000 && !g_App->m_SoundManager->IsStreamPlaying(selection); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop above ends when the tune plays or after 3000 waits of at least 1 ms, about five
    // times the delay, so this check tells the two endings apart.
    EXPECT_TRUE(g_App->m_SoundManager->IsStreamPlaying(selection));
}

// Runs the game's own script in place of the recording one, so that the logo's movement and the
// command at its end come from the script and not from the test.
TEST_F(SelectionTest, TheGamesIntroScriptDropsTheLogoAndReportsItsEnd)
{
    // No player, so that the play buttons are held and their release marks the end of the intro;
    // no script, so that the recording functions are not there.
    Start(false, true, nullptr, nullptr);
    std::filesystem::create_directories(m_Root + "/data/script");
    // RunFile is given a path relative to the data folder, so the script is copied into the test's
    // own one first.
    std::filesystem::copy_file(TestSupport::SourceDir() + "/data/script/Quarrix.lua",
                               m_Root + "/data/script/Quarrix.lua");
    g_App->m_Lua->RunFile("script/Quarrix.lua", LuaState::RELOADABLE);
    EXPECT_FALSE(g_App->m_GameSettings->ShowMoreGamesButton()) << "the game has no more-games page";
    EXPECT_TRUE(g_App->m_GameSettings->ShowPromos());

    SceneSelection* menu = EnterMenu();
    GameNode* logo = menu->GetChild("LOGO", true);
    ASSERT_TRUE(logo);
    // The description puts the logo at y 100; a negative value shows that the script has already
    // moved it up.
    EXPECT_LT(logo->GetY(), 0.0f) << "above the window at first";
    EXPECT_FALSE(ButtonOf(menu, "BUTTON_PLAY_QUICKPLAY")->IsEnabled());
    // Counts frames until the buttons are released. If that never happens the count reaches 200,
    // 4000 ms at 20 ms each, and the loop stops, so a count below 200 means that the intro really
    // ended.
    int frames = 0;
    while (!ButtonOf(menu, "BUTTON_PLAY_QUICKPLAY")->IsEnabled() && ++frames < 200)
        Frame(20);
    EXPECT_LT(frames, 200) << "the intro ended";
    // The drop must end at the described height; the tolerance allows for the rounding of the
    // movement.
    EXPECT_NEAR(logo->GetY(), 100.0f, 0.5f) << "back home";
    EXPECT_TRUE(IsOpen(menu, "DIALOG_NEWPLAYER"));
    EXPECT_TRUE(logo->HasDoOften()) << "the ambients run";
    EXPECT_EQ(Output().find("Lua"), std::string::npos) << Output();
}

// A menu described without children must print a line for each of the five it looks up here and
// still answer the commands that would touch them.
TEST_F(SelectionTest, AMenuWithoutItsChildrenNamesThemAndStillWorks)
{
    Start(false, true, "Ann");
    // EnterMenu always builds SCENE_SELECTION, so the bare menu is created and entered by hand.
    Scene* menu = Manager().CreateScene("MENU_BARE");
    Manager().GotoScene(menu);
    Frame();
    const std::string said = Output();
    for (const char* child :
         {"BUTTON_PLAY_QUEST", "BUTTON_PLAY_QUICKPLAY", "BUTTON_CREDITS", "BUTTON_EXTRAS", "LABEL_PLAYERNAME"})
        EXPECT_NE(said.find(std::string("no child \"") + child + "\""), std::string::npos) << child << " in " << said;
    // This would enable the play buttons, which do not exist here, so the menu has to cope without
    // them.
    menu->HandleCommand("IntroSequenceComplete", nullptr);
    menu->HandleCommand("BUTTON_EXTRAS", nullptr);
    // The dialog without a link, since Start turned more games off and promotions on.
    EXPECT_TRUE(menu->GetDialog("DIALOG_EXTRAS_NOLINK"));
}
