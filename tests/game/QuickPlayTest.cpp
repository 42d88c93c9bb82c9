// Quick play built from the game's own description, on the real scene and
// resource managers; the play scenes it starts are recording play scenes
// registered under the launch names, and the sections it waits for are
// latch sections that finish only when the test opens them.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "game/FrontEndFixture.h"
#include "game/RecordingPlayScene.h"
#include "io/PlayerManager.h"
#include "main/QuarrixPlayer.h"
#include "scenes/SceneQuickPlay.h"
#include "scenes/SceneTransitionTip.h"
#include "sprite/Button.h"
#include "support/TestSupport.h"
#include "utils/NumberLabel.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// The nodes of one mode as the data names them ("" for none), its launch and its profile fields.
struct ModeNames
{
    const char* play;
    const char* lock;
    const char* console;
    const char* down;
    const char* up;
    const char* label;
    const char* description;
    // The two commands are passed straight to HandleCommand by some tests, while others click the
    // button and rely on the description to link the two.
    const char* upCommand;
    const char* downCommand;
    // The number expected in the recorded SetMode call. It is not the row's index in MODES: double
    // classic is row 4 but mode 21.
    int gameMode;
    const char* scene;
    const char* ownSection;
    // Pointers to the profile's fields, so one loop can read and write the level of whichever mode
    // it is on. Both are null for the two continuous modes, which have no level, so test them
    // before use.
    int QuarrixPlayer::*current;
    int QuarrixPlayer::*max;
};

// Tests pick rows by position: 0 is classic, 1 relapse, 2 strategy, and 4 to 6 their double forms.
// A new row belongs at the end, or those indices must move with it. Rows 3 and 7 have no arrows or
// label.
const ModeNames MODES[] = {
    {"BUTTON_PLAY_CLASSIC", "LOCK_CLASSIC", "LEVEL_CONSOLE_CLASSIC", "BUTTON_DOWN_CLASSIC_LEVEL",
     "BUTTON_UP_CLASSIC_LEVEL", "LABEL_CLASSIC_LEVEL", "CLASSIC_MODE_DESCRIPTION", "CLASSIC_UP", "CLASSIC_DOWN", 0,
     "SCENE_GAME_CLASSIC", "scenegameclassic", &QuarrixPlayer::m_CurrentClassicLevel,
     &QuarrixPlayer::m_MaxClassicLevel},
    {"BUTTON_PLAY_RELAPSE", "LOCK_RELAPSE", "LEVEL_CONSOLE_RELAPSE", "BUTTON_DOWN_RELAPSE_LEVEL",
     "BUTTON_UP_RELAPSE_LEVEL", "LABEL_RELAPSE_LEVEL", "RELAPSE_MODE_DESCRIPTION", "RELAPSE_UP", "RELAPSE_DOWN", 1,
     "SCENE_GAME_RELAPSE", "scenegamerelapse", &QuarrixPlayer::m_CurrentRelapseLevel,
     &QuarrixPlayer::m_MaxRelapseLevel},
    {"BUTTON_PLAY_STRATEGY", "LOCK_STRATEGY", "LEVEL_CONSOLE_STRATEGY", "BUTTON_DOWN_STRATEGY_LEVEL",
     "BUTTON_UP_STRATEGY_LEVEL", "LABEL_STRATEGY_LEVEL", "STRATEGY_MODE_DESCRIPTION", "STRATEGY_UP", "STRATEGY_DOWN",
     2, "SCENE_GAME_STRATEGY", "scenegamestrategy", &QuarrixPlayer::m_CurrentStrategyLevel,
     &QuarrixPlayer::m_MaxStrategyLevel},
    {"BUTTON_PLAY_CONTINUOUS", "LOCK_CONTINUOUS", "", "", "", "", "CONTINUOUS_MODE_DESCRIPTION", "", "", 5,
     "SCENE_GAME_CONTINUOUS", "scenegamecontinuous", nullptr, nullptr},
    {"BUTTON_PLAY_DOUBLECLASSIC", "LOCK_DOUBLE_CLASSIC", "LEVEL_CONSOLE_DOUBLE_CLASSIC",
     "BUTTON_DOWN_DOUBLECLASSIC_LEVEL", "BUTTON_UP_DOUBLECLASSIC_LEVEL", "LABEL_DOUBLECLASSIC_LEVEL",
     "DOUBLE_CLASSIC_MODE_DESCRIPTION", "DOUBLECLASSIC_UP", "DOUBLECLASSIC_DOWN", 21, "SCENE_GAME_DOUBLE_CLASSIC",
     "scenegamedoubleclassic", &QuarrixPlayer::m_CurrentDoubleClassicLevel, &QuarrixPlayer::m_MaxDoubleClassicLevel},
    {"BUTTON_PLAY_DOUBLERELAPSE", "LOCK_DOUBLE_RELAPSE", "LEVEL_CONSOLE_DOUBLE_RELAPSE",
     "BUTTON_DOWN_DOUBLERELAPSE_LEVEL", "BUTTON_UP_DOUBLERELAPSE_LEVEL", "LABEL_DOUBLERELAPSE_LEVEL",
     "DOUBLE_RELAPSE_MODE_DESCRIPTION", "DOUBLERELAPSE_UP", "DOUBLERELAPSE_DOWN", 22, "SCENE_GAME_DOUBLE_RELAPSE",
     "scenegamedoublerelapse", &QuarrixPlayer::m_CurrentDoubleRelapseLevel, &QuarrixPlayer::m_MaxDoubleRelapseLevel},
    {"BUTTON_PLAY_DOUBLESTRATEGY", "LOCK_DOUBLE_STRATEGY", "LEVEL_CONSOLE_DOUBLE_STRATEGY",
     "BUTTON_DOWN_DOUBLESTRATEGY_LEVEL", "BUTTON_UP_DOUBLESTRATEGY_LEVEL", "LABEL_DOUBLESTRATEGY_LEVEL",
     "DOUBLE_STRATEGY_MODE_DESCRIPTION", "DOUBLESTRATEGY_UP", "DOUBLESTRATEGY_DOWN", 23, "SCENE_GAME_DOUBLE_STRATEGY",
     "scenegamedoublestrategy", &QuarrixPlayer::m_CurrentDoubleStrategyLevel,
     &QuarrixPlayer::m_MaxDoubleStrategyLevel},
    {"BUTTON_PLAY_DOUBLECONTINUOUS", "LOCK_DOUBLE_CONTINUOUS", "", "", "", "", "DOUBLE_CONTINUOUS_MODE_DESCRIPTION", "",
     "", 24, "SCENE_GAME_DOUBLE_CONTINUOUS", "scenegamedoublecontinuous", nullptr, nullptr},
};

// The game's own quick-play description, cut from its scene store.
std::string GameQuickPlayDescription()
{
    std::ifstream file(TestSupport::SourceDir() + "/data/properties/scenes.xml");
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    // The search needs the id to be the first attribute, written just like this. If the start is
    // not found, begin is npos, the second search fails too, and the empty result makes Start
    // report the missing description.
    const size_t begin = all.find("<SceneQuickPlay id=\"SCENE_QUICKPLAY\"");
    const size_t end = all.find("</SceneQuickPlay>", begin);
    if (begin == std::string::npos || end == std::string::npos)
        return std::string();
    // The end position is where the closing tag starts, so its 17 characters are added. With begin
    // 100 and end 500 the cut is 417 characters long.
    return all.substr(begin, end + std::string("</SceneQuickPlay>").size() - begin);
}

std::string Store(const std::string& quickPlay, const char* strategyClass = "TestPlayScene")
{
    std::string scenes;
    for (const ModeNames& mode : MODES)
    {
        // Only the strategy scene takes the caller's class. An empty class leaves its element out,
        // so the store has no description under that id, while the other seven scenes stay as they
        // are.
        const std::string kind = std::string(mode.scene) == "SCENE_GAME_STRATEGY" ? strategyClass : "TestPlayScene";
        if (!kind.empty())
            scenes += "<" + kind + " id=\"" + mode.scene + "\" width=\"1024\" height=\"768\" />";
    }
    // The two transitions differ in their time, 100 against 0, and that is how the tests tell from
    // GetTimeLeft which one was chosen.
    return "<Node id=\"scenes\">" + quickPlay + scenes +
           "<StandInSelection id=\"SCENE_SELECTION\" width=\"1024\" height=\"768\" />"
           "<SceneTransitionTip id=\"TRANSITION_TIP\" time=\"100\" />"
           "<SceneTransitionTip id=\"TRANSITION_TIP_NODELAY\" time=\"0\" />"
           "</Node>";
}

class QuickPlayTest : public FrontEndFixture
{
protected:
    // Quick play current, for a profile with those unlocked modes, current
    // and maximum levels (none: no profile); the play scenes' and the
    // menu's sections are latch sections.
    SceneQuickPlay* Start(QuarrixPlayer* profile, const char* strategyClass = "TestPlayScene")
    {
        const std::string description = GameQuickPlayDescription();
        // An EXPECT, because a function that returns a value cannot use the ASSERT macros; the run
        // goes on after a failure here.
        EXPECT_FALSE(description.empty()) << "the game's data describes quick play";
        StartFrontEnd(Store(description, strategyClass));
        g_App->m_ObjectFactory->SetFactory("TestPlayScene", std::make_shared<NodeFactory<RecordingPlayScene>>());
        // The game's pictures and fonts, so that buttons have their sizes and labels their text.
        for (const char* folder : {"images/quickplay", "images/backgrounds", "images/transition", "fonts", "resources"})
        {
            // The copy makes the last folder itself but not the ones above it, so the parent comes
            // first. Overwriting is allowed because a test that calls Start in a loop may find the
            // files already there, and the copy would throw on them.
            std::filesystem::create_directories(std::filesystem::path(m_Root + "/data/" + folder).parent_path());
            std::filesystem::copy(std::string(QUARRIX_DATA_DIR) + "/" + folder, m_Root + "/data/" + folder,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        }
        // The list must name the file before the parse call, and the file itself was copied in
        // with the resources folder above.
        g_App->m_ResourceManager->GetListFiles().push_back("resources/sections.xml");
        g_App->m_ResourceManager->ParseResourceFiles();
        g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        if (profile)
        {
            // The profile in the game is a copy. The caller's player stays as it was set up, so a
            // test can compare the two to see what the scene wrote.
            m_Profile = std::make_shared<QuarrixPlayer>(*profile);
            g_App->m_PlayerManager->AddPlayer(m_Profile);
        }
        for (const char* section : {"scenegamebase", "scenegameclassic", "scenegamerelapse", "scenegamestrategy",
                                    "scenegamecontinuous", "scenegamedoubleclassic", "scenegamedoublerelapse",
                                    "scenegamedoublestrategy", "scenegamedoublecontinuous", "sceneselection"})
        {
            // The latch is kept in the map as well as in its section, so that OpenAllLatches can
            // reach it later. A further Start replaces the entries with new, closed latches.
            auto latch = std::make_shared<AppTest::LatchResource>();
            auto resources = std::make_shared<ResourceSection>(section, false);
            resources->InsertResource("latch", latch);
            g_App->m_ResourceManager->AddSection(resources);
            m_SectionLatches[section] = latch;
        }
        // Entering comes last because the scene asks for scenegamebase and reads the profile as it
        // is activated; the sections, pictures and player must be in place by then.
        m_QuickPlay = dynamic_cast<SceneQuickPlay*>(Enter("SCENE_QUICKPLAY"));
        EXPECT_TRUE(m_QuickPlay);
        return m_QuickPlay;
    }

    static QuarrixPlayer AllUnlocked()
    {
        QuarrixPlayer player("Ann");
        // Eight indices, 0 to 7, one for each row of MODES.
        for (int i = 0; i < 8; ++i)
            player.SetQuickPlayModeUnlockStatus(i, true);
        return player;
    }

    // An empty name gives null, which is how the continuous modes say they have no such node. It
    // needs m_QuickPlay, so Start, or a test's own set-up, has to come first.
    GameNode* Node(const char* name) { return *name ? m_QuickPlay->GetChild(name, true) : nullptr; }
    Button* ButtonNamed(const char* name) { return dynamic_cast<Button*>(Node(name)); }
    // Null when the mode has no label and also when the node is of another type; a test skips the
    // modes without a label before it uses the result.
    NumberLabel* Label(const ModeNames& mode) { return dynamic_cast<NumberLabel*>(Node(mode.label)); }

    void ClickOn(const char* name)
    {
        Button* button = ButtonNamed(name);
        ASSERT_TRUE(button) << name;
        // The point is the middle of the button in global coordinates, so the button needs a real
        // size, from its picture or its description. A disabled button is clicked all the same,
        // which the tests use to show that it does nothing.
        const auto middle = button->ToGlobal(button->GetWidth() / 2, button->GetHeight() / 2);
        m_Input->Click(middle.x, middle.y);
        // One frame after the click gives the scene the chance to act on it, so that callers can
        // check the outcome at once. A failed ASSERT above leaves only this helper, not the test
        // that called it.
        Frame(20);
    }

    // Tests ask this while the latches are still closed, as an open latch lets the section finish.
    bool Queued(const char* section) { return g_App->m_ResourceManager->WaitingFor(section, false); }

    void OpenAllLatches()
    {
        for (auto& latch : m_SectionLatches)
            latch.second->m_Open.store(true);
        // Opening a latch only allows the loading to end, so this waits for it, a millisecond at a
        // time and at most 5000 times. Running out of tries is not reported here; the caller's
        // check of the current scene then fails.
        for (int i = 0; i < 5000 && !g_App->m_ResourceManager->IsComplete(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::shared_ptr<QuarrixPlayer> m_Profile;
    std::map<std::string, std::shared_ptr<AppTest::LatchResource>> m_SectionLatches;
    // Not owned here. Quick play leaves the manager once it is hidden, so tests turn to Manager()
    // and not to this pointer after another scene has become current.
    SceneQuickPlay* m_QuickPlay = nullptr;
};
} // namespace

TEST_F(QuickPlayTest, ANewProfileShowsOnlyClassicAndItsArrowsHoldTheLevelBetweenOneAndFive)
{
    QuarrixPlayer fresh("Ann");
    Start(&fresh);
    for (const ModeNames& mode : MODES)
    {
        SCOPED_TRACE(mode.play);
        const bool classic = mode.gameMode == 0;
        ASSERT_TRUE(ButtonNamed(mode.play));
        EXPECT_EQ(ButtonNamed(mode.play)->IsEnabled(), classic);
        EXPECT_EQ(Node(mode.lock)->IsVisible(), !classic);
        EXPECT_EQ(Node(mode.description)->IsVisible(), classic);
        // The two continuous modes stop here, since the checks below would go through null nodes.
        if (!*mode.label)
            continue;
        EXPECT_EQ(Node(mode.console)->IsVisible(), classic);
        EXPECT_EQ(Node(mode.down)->IsVisible(), classic);
        EXPECT_EQ(Node(mode.up)->IsVisible(), classic);
        EXPECT_EQ(Label(mode)->IsVisible(), classic);
        // The number is checked for the hidden labels too: a locked mode also stands at level 1.
        EXPECT_EQ(Label(mode)->GetNumber(), 1);
        EXPECT_EQ(Label(mode)->GetText(), "1");
    }
    const ModeNames& classic = MODES[0];
    EXPECT_FALSE(ButtonNamed(classic.down)->IsEnabled());
    // Four clicks take the level from 1 to 5. The up arrow is checked before each click, so it has
    // to stay enabled at 4 and go off only once 5 is reached.
    for (int level = 2; level <= 5; ++level)
    {
        EXPECT_TRUE(ButtonNamed(classic.up)->IsEnabled()) << "below 5 at " << level - 1;
        ClickOn(classic.up);
        EXPECT_EQ(Label(classic)->GetNumber(), level);
        EXPECT_EQ(m_Profile->m_CurrentClassicLevel, level) << "written at once";
        EXPECT_TRUE(ButtonNamed(classic.down)->IsEnabled());
    }
    EXPECT_FALSE(ButtonNamed(classic.up)->IsEnabled()) << "at the maximum";
    ClickOn(classic.up);
    EXPECT_EQ(Label(classic)->GetNumber(), 5) << "a disabled arrow holds it";
}

TEST_F(QuickPlayTest, EachArrowCommandStepsItsModeAndStoresTheLevel)
{
    struct Case
    {
        // A row of MODES, not a game mode number. The case {4, 1, 2, true, 2, true, false} is
        // double classic at 1 of 2: one step up shows 2, which turns the down arrow on and the up
        // arrow off.
        int mode;
        int current;
        int max;
        bool up;
        int shown;
        bool downEnabled;
        bool upEnabled;
    } cases[] = {
        {0, 1, 5, true, 2, true, true},  {0, 4, 5, true, 5, true, false}, {1, 2, 5, false, 1, false, true},
        {1, 5, 5, false, 4, true, true}, {2, 2, 9, true, 3, true, true},  {2, 3, 9, false, 2, true, true},
        {4, 1, 2, true, 2, true, false}, {4, 2, 2, false, 1, false, true}, {5, 7, 8, true, 8, true, false},
        {5, 2, 8, false, 1, false, true}, {6, 3, 3, false, 2, true, true}, {6, 1, 9, true, 2, true, true},
    };
    for (const Case& c : cases)
    {
        const ModeNames& mode = MODES[c.mode];
        SCOPED_TRACE(std::string(c.up ? mode.upCommand : mode.downCommand) + " from " + std::to_string(c.current));
        QuarrixPlayer player = AllUnlocked();
        player.*mode.current = c.current;
        player.*mode.max = c.max;
        Start(&player);
        // Before the command the arrows follow from the range alone: down needs a level above 1,
        // up a level below the maximum. At 5 of 5 only down is enabled.
        EXPECT_EQ(ButtonNamed(mode.down)->IsEnabled(), c.current > 1);
        EXPECT_EQ(ButtonNamed(mode.up)->IsEnabled(), c.current < c.max);
        // The command goes in directly, with its own button as the sender, so this checks the
        // stepping apart from the hit test of a click.
        m_QuickPlay->HandleCommand(c.up ? mode.upCommand : mode.downCommand, ButtonNamed(c.up ? mode.up : mode.down));
        EXPECT_EQ(Label(mode)->GetNumber(), c.shown);
        // The pointer is dereferenced first because a shared_ptr has no ->* operator.
        EXPECT_EQ((*m_Profile).*mode.current, c.shown);
        EXPECT_EQ(ButtonNamed(mode.down)->IsEnabled(), c.downEnabled);
        EXPECT_EQ(ButtonNamed(mode.up)->IsEnabled(), c.upEnabled);
        // The levels of the other modes must still match the untouched player that Start copied.
        // Modes without a level are passed over, as their member pointer is null.
        for (const ModeNames& other : MODES)
            if (&other != &mode && other.current)
            {
                EXPECT_EQ((*m_Profile).*other.current, player.*other.current) << other.label;
            }
        // Each round starts its own application, so this one has to end before the next Start.
        EndApp();
    }
}

TEST_F(QuickPlayTest, AMaximumOfOneLeavesBothArrowsOffAndOtherCommandsChangeNothing)
{
    QuarrixPlayer player = AllUnlocked();
    // The current level is still 1, so neither 1 > 1 nor 1 < 1 holds and both arrows stay off even
    // though the mode is unlocked.
    player.m_MaxRelapseLevel = 1;
    player.m_CurrentStrategyLevel = 3;
    Start(&player);
    EXPECT_FALSE(ButtonNamed(MODES[1].down)->IsEnabled());
    EXPECT_FALSE(ButtonNamed(MODES[1].up)->IsEnabled());
    // The match is exact: the lower-case form of a real command does nothing, and neither does the
    // name of the back button, which is no command. No sender is given, so an unknown command must
    // also cope with null.
    for (const char* command : {"MENU", "BUTTON_BACK", "classic_up", ""})
        m_QuickPlay->HandleCommand(command, nullptr);
    EXPECT_EQ(Label(MODES[2])->GetNumber(), 3);
    EXPECT_EQ(m_Profile->m_CurrentStrategyLevel, 3);
    EXPECT_FALSE(Manager().GetNextScene());
}

TEST_F(QuickPlayTest, EachPlayButtonStartsItsSceneAndModeAtTheLevelShownBehindTheTip)
{
    for (const ModeNames& mode : MODES)
    {
        SCOPED_TRACE(mode.play);
        QuarrixPlayer player = AllUnlocked();
        // The guard is needed for the continuous modes, where using the null member pointer would
        // be undefined.
        if (mode.current)
            player.*mode.current = 3;
        Start(&player);
        // Checked before the click, to show that the shared section is requested by entering quick
        // play and not by choosing a mode.
        EXPECT_TRUE(Queued("scenegamebase")) << "asked for on activation";
        ClickOn(mode.play);
        auto* game = dynamic_cast<RecordingPlayScene*>(Manager().GetScene(mode.scene));
        ASSERT_TRUE(game);
        EXPECT_EQ(Manager().GetNextScene(), game);
        // The whole list of recorded calls is compared, so a second SetMode, or another recorded
        // call, fails here as well.
        EXPECT_EQ(game->Calls(), std::vector<std::string>{"SetMode " + std::to_string(mode.gameMode)});
        EXPECT_EQ(game->m_Level, mode.current ? 3 : 1) << "continuous keeps the scene's own";
        auto* tip = dynamic_cast<SceneTransitionTip*>(Manager().GetSceneTransition());
        ASSERT_TRUE(tip) << "behind a tip transition";
        EXPECT_GT(tip->GetTimeLeft(), 0) << "\"TRANSITION_TIP\"";
        EXPECT_TRUE(Queued(mode.ownSection));
        // Only the classic round set this field to 3; in the others it keeps the new profile's 1,
        // whichever mode is started.
        EXPECT_EQ(m_Profile->m_CurrentClassicLevel, mode.gameMode == 0 ? 3 : 1) << "starting writes nothing";
        EndApp();
    }
}

TEST_F(QuickPlayTest, ClassicAtThreeWaitsForBothSectionsThenThePlaySceneIsCurrent)
{
    QuarrixPlayer fresh("Ann");
    Start(&fresh);
    // Two steps from the new profile's level 1 give the 3 expected at the end.
    ClickOn(MODES[0].up);
    ClickOn(MODES[0].up);
    ClickOn(MODES[0].play);
    auto* game = dynamic_cast<RecordingPlayScene*>(Manager().GetScene("SCENE_GAME_CLASSIC"));
    ASSERT_TRUE(game);
    EXPECT_TRUE(Queued("scenegamebase"));
    EXPECT_TRUE(Queued("scenegameclassic"));
    // Fifty frames of 20 add up to 1000, well past the tip's time of 100, so it is the closed
    // latches that still hold the scene back.
    for (int i = 0; i < 50; ++i)
        Frame(20);
    EXPECT_NE(Manager().GetCurrentScene(), game) << "waiting for the sections";
    OpenAllLatches();
    // The change may take several frames after loading ends, so the loop stops as soon as the
    // scene is current and gives up after 100.
    for (int i = 0; i < 100 && Manager().GetCurrentScene() != game; ++i)
        Frame(20);
    ASSERT_EQ(Manager().GetCurrentScene(), game);
    EXPECT_EQ(game->GetMode(), eGameMode::CLASSIC);
    EXPECT_EQ(game->m_Level, 3);
    EXPECT_FALSE(Manager().GetScene("SCENE_QUICKPLAY")) << "quick play leaves when hidden";
}

TEST_F(QuickPlayTest, BackGoesToTheMenuThroughTheTipWithoutDelay)
{
    QuarrixPlayer fresh("Ann");
    Start(&fresh);
    ClickOn("BUTTON_BACK");
    Scene* menu = Manager().GetScene("SCENE_SELECTION");
    ASSERT_TRUE(menu);
    EXPECT_EQ(Manager().GetNextScene(), menu);
    auto* tip = dynamic_cast<SceneTransitionTip*>(Manager().GetSceneTransition());
    ASSERT_TRUE(tip);
    // The time is 0 from the start, so nothing but the section holds back the menu. An upper bound
    // is used because the frame run by ClickOn may already have counted it down.
    EXPECT_LE(tip->GetTimeLeft(), 0) << "\"TRANSITION_TIP_NODELAY\"";
    EXPECT_TRUE(Queued("sceneselection"));
    OpenAllLatches();
    for (int i = 0; i < 100 && Manager().GetCurrentScene() != menu; ++i)
        Frame(20);
    EXPECT_EQ(Manager().GetCurrentScene(), menu);
}

TEST_F(QuickPlayTest, WithoutAProfileItShowsTheNewPlayerViewAndTheArrowsWriteNothing)
{
    // With no profile m_Profile stays null, so this test reads levels only from the labels and the
    // play scene.
    Start(nullptr);
    EXPECT_TRUE(ButtonNamed(MODES[0].play)->IsEnabled());
    EXPECT_FALSE(ButtonNamed(MODES[1].play)->IsEnabled());
    EXPECT_EQ(Label(MODES[0])->GetNumber(), 1);
    ClickOn(MODES[0].up);
    EXPECT_EQ(Label(MODES[0])->GetNumber(), 2);
    EXPECT_TRUE(g_App->m_PlayerManager->GetPlayers().empty());
    ClickOn(MODES[0].play);
    auto* game = dynamic_cast<RecordingPlayScene*>(Manager().GetScene("SCENE_GAME_CLASSIC"));
    ASSERT_TRUE(game);
    // The level comes from the label: with no profile to store it, the step up to 2 still reaches
    // the play scene.
    EXPECT_EQ(game->m_Level, 2);
}

// A play scene the data lacks, or one that is no play scene, ends the game
// with one line; neither changes anything first.
TEST_F(QuickPlayTest, APlaySceneTheDataLacksOrOneThatIsNoPlaySceneEndsTheGame)
{
    struct Case
    {
        const char* what;
        const char* strategyClass; // "": no description
        const char* said;
    } cases[] = {
        {"no description", "", "the game's data has no description 'SCENE_GAME_STRATEGY'"},
        {"not a play scene", "SceneContainer",
         "the description 'SCENE_GAME_STRATEGY' builds a SceneContainer, not a SceneGameBase"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QuarrixPlayer player = AllUnlocked();
        Start(&player, c.strategyClass);
        // The output so far is kept so that its length can be cut off below. The comparison is
        // then exact: the click must add this one line and nothing else.
        const std::string before = Output();
        ClickOn(MODES[2].play);
        EXPECT_EQ(Output().substr(before.size()),
                  std::string("Error: the next scene cannot be shown: ") + c.said + "; the game saves and ends\n");
        EXPECT_FALSE(g_App->IsRunning());
        EXPECT_FALSE(Manager().GetScene("SCENE_GAME_STRATEGY"));
        EXPECT_FALSE(Manager().GetNextScene());
        EXPECT_FALSE(Manager().GetSceneTransition()) << "no transition left pending";
        // A few more frames show that quick play stays current and that no change of scene was
        // left to happen later.
        for (int i = 0; i < 10; ++i)
            Frame(20);
        EXPECT_EQ(Manager().GetCurrentScene(), m_QuickPlay);
        EndApp();
    }
}

TEST_F(QuickPlayTest, ADescriptionWithoutItsNodesNamesEachOnceAndStillRuns)
{
    // The description holds a single button, and its size is written out because this test skips
    // Start and copies no pictures. ClickOn needs it: 100 by 40 puts the click at 50, 20 within
    // the button.
    StartFrontEnd(Store("<SceneQuickPlay id=\"SCENE_QUICKPLAY\" width=\"1024\" height=\"768\"><Vector "
                        "id=\"scenecomponents\"><Button name=\"BUTTON_PLAY_CLASSIC\" width=\"100\" height=\"40\" />"
                        "</Vector></SceneQuickPlay>"));
    g_App->m_ObjectFactory->SetFactory("TestPlayScene", std::make_shared<NodeFactory<RecordingPlayScene>>());
    g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
    m_Profile = std::make_shared<QuarrixPlayer>("Ann");
    g_App->m_PlayerManager->AddPlayer(m_Profile);
    m_QuickPlay = dynamic_cast<SceneQuickPlay*>(Enter("SCENE_QUICKPLAY"));
    ASSERT_TRUE(m_QuickPlay);
    // Asking for the labels again must not repeat the messages, which is why each count below has
    // to be exactly 1.
    m_QuickPlay->InitializeLevelLabels();
    m_QuickPlay->HandleCommand("CLASSIC_UP", nullptr);
    EXPECT_EQ(m_Profile->m_CurrentClassicLevel, 1) << "no label, no level";
    const std::string said = Output();
    auto count = [&](const std::string& text) {
        int n = 0;
        // Each search begins one character after the last hit, so the loop moves on and ends when
        // nothing more is found.
        for (size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("no child \"BUTTON_BACK\""), 1) << said;
    EXPECT_EQ(count("no child \"LOCK_CLASSIC\""), 1) << said;
    EXPECT_EQ(count("no number label \"LABEL_CLASSIC_LEVEL\""), 1) << said;
    // The one node that does exist must not be reported as missing.
    EXPECT_EQ(count("no child \"BUTTON_PLAY_CLASSIC\""), 0);
    ClickOn("BUTTON_PLAY_CLASSIC");
    auto* game = dynamic_cast<RecordingPlayScene*>(Manager().GetScene("SCENE_GAME_CLASSIC"));
    ASSERT_TRUE(game) << "a mode without its level starts at the scene's own";
    EXPECT_EQ(game->m_Level, 1);
}
