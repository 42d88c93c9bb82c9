// The end of a level in the play scene built from the game's data: what a won
// or lost level writes to the profile and the score table, the result and
// retry panels, the unlock with coins, and the way back to the land map.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogHighScore.h"
#include "dialogs/DialogLevelComplete.h"
#include "dialogs/DialogRetry.h"
#include "game/display/PlaySceneFixture.h"
#include "framework/SceneManager.h"
#include "framework/SceneTransition.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "main/BlockSprite.h"
#include "main/MapNodeKinds.h"
#include "scenes/SceneGameBossBase.h"
#include "message/MessageSender.h"
#include "message/MessageData.h"
#include "message/Message.h"
#include "io/HighScoreManager.h"
#include "io/HighScoreTable.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "scenes/SceneTransitionTip.h"
#include "utils/NumberLabel.h"

using namespace TZ2;
using namespace PlayTest;

namespace
{
// The real level end, with the way back recorded unless asked for.
class LevelEndScene : public SceneGameBase
{
public:
    // Each request for the way back is recorded, but it goes on to the real transition only when
    // m_RealTransition is set. By default the play scene therefore stays current, and a test can
    // still read its codes, state and dialogs after the level has been paid out.
    void TransitionBackToLandMap(bool first, bool second, int code) override
    {
        m_Codes.push_back(code);
        m_Seconds.push_back(second);
        if (m_RealTransition)
            SceneGameBase::TransitionBackToLandMap(first, second, code);
    }
    // The count goes up before the base class does its real work, so closing a panel still has its
    // full effect. Tests use the count to show that repeated clicks or a late timer close the
    // panel a single time.
    void OnLevelCompleteDialogClosed() override
    {
        ++m_Closed;
        SceneGameBase::OnLevelCompleteDialogClosed();
    }
    // Writes the goal straight into the scene, because Begin builds its quest node with goal type
    // 0. Call it after Begin has returned and before the result is worked out, or the panel and
    // the profile follow the node's empty goal.
    void SetBonusGoal(int type, bool completed)
    {
        m_SecondaryObjective = type;
        m_SecondaryObjectiveCompleted = completed;
    }
    int ToughBlockCoins() const { return m_ToughBlockCoins; }

    std::vector<int> m_Codes;
    std::vector<bool> m_Seconds;
    bool m_RealTransition = false;
    int m_Closed = 0;
};

// A land map stand-in that keeps what the play scene hands it.
class TestLandMap : public SceneQuarrix, public iLandMapLaunch
{
public:
    // Both handed values are just stored. The fields start at -1, which no test here passes, so a
    // handover that did not happen cannot look like a land or a notice code.
    void SetMapNumber(int land) override { m_Land = land; }
    void SetInformationalDialogCode(int code) override { m_Code = code; }
    int m_Land = -1;
    int m_Code = -1;
};

// The reward also sets the price of an unlock, five times as much: 5 × 25 = 125. The profile
// starts with 100 coins, so it cannot pay that until a test gives it more.
const int REWARD = 25;
const int LAND = 2;
const int NODE = 1;

// Builds a profile standing on an unlocked node of land 2 and offers helpers that start a level,
// find its dialogs and read back what was written. All tests go through Play or Begin, which
// return with the level running.
class LevelEndTest : public PlaySceneFixture
{
protected:
    void SetUp() override
    {
        PlaySceneFixture::SetUp();
        Write("data/testland.xml", "<root><Node id=\"scenes\">"
                                   "<TestLandMap id=\"SCENE_LAND_2\" width=\"1024\" height=\"768\" />"
                                   "</Node></root>");
        StartPlay();
        Game().m_ObjectFactory->SetFactory("SceneGameBase", std::make_shared<NodeFactory<LevelEndScene>>());
        Game().m_ObjectFactory->SetFactory("TestLandMap", std::make_shared<NodeFactory<TestLandMap>>());
        Game().m_DataManager->AddFile("testland.xml");
        Game().m_DataManager->Reload();
        Game().m_HighScoreManager = std::make_shared<HighScoreManager>("quarrix-test", false, "1");
        QuarrixPlayer& profile = AddProfile();
        profile.m_CurrentLand = LAND;
        profile.m_MaxUnlockedLand = LAND;
        profile.m_Coins = 100;
        profile.SetMapNodeState(LAND, 0, NODE_COMPLETED, false);
        profile.SetMapNodeState(LAND, NODE, NODE_UNLOCKED, false);
        profile.SetMapNodeSecondaryState(LAND, 0, 0);
        // The bonus state starts at 1 so that a goal cleared to 0 can be told from one left alone.
        profile.SetMapNodeSecondaryState(LAND, NODE, 1);
        profile.SetCurrentNode(NODE);
    }

    // Gives null when the description builds a class other than LevelEndScene, even though the
    // level has started; such scenes need Begin. Callers check the result before using it.
    LevelEndScene* Play(const std::string& description, bool quest, int mode, int level = 1, int nodeType = 0)
    {
        return dynamic_cast<LevelEndScene*>(Begin(description, quest, mode, level, nodeType));
    }

    // The same for a scene of any class, a boss's introduction confirmed.
    SceneGameBase* Begin(const std::string& description, bool quest, int mode, int level = 1, int nodeType = 0)
    {
        Scene* built = g_App->m_SceneManager->CreateScene(description, "");
        auto* scene = dynamic_cast<SceneGameBase*>(built);
        // The ASSERT macros return void, so a helper with a result has to use EXPECT and return
        // null itself. The caller's own ASSERT_TRUE then stops the test.
        EXPECT_TRUE(scene) << description;
        if (!scene)
            return nullptr;
        // Quest data goes in before the scene is shown. Without quest the node, land and palette
        // are left untouched, and only mode and level are set below.
        if (quest)
        {
            MapNodeData node;
            node.m_Type = nodeType;
            node.m_AestheticMode = 0;
            node.m_CoinReward = REWARD;
            node.m_SecondaryObjectiveType = 0;
            // A puzzle of the land that the game's data has.
            if (nodeType == NODE_PUZZLE)
                node.m_NodeNumber = 13;
            scene->SetPaletteNumber(LAND);
            scene->SetQuestMode(true);
            scene->SetGameData(node, LAND);
        }
        // Set after the node's data so that the mode named by the test is the last one written.
        // This lets a case play mode 1 in SCENE_GAME_CLASSIC, as the relapse cases do.
        scene->SetMode(static_cast<eGameMode>(mode));
        scene->m_Level = level;
        g_App->m_SceneManager->GotoScene(built);
        Frame();
        Frame();
        if (dynamic_cast<SceneGameBossBase*>(scene))
        {
            EXPECT_TRUE(RunUntil([&] { return scene->GetDialog("DIALOG_BOSS_INTRO") != nullptr; }, 2000));
            if (Dialog* intro = scene->GetDialog("DIALOG_BOSS_INTRO"))
            {
                // The condition is never true, so this call just lets the given time pass with the
                // introduction open before it is confirmed.
                RunUntil([] { return false; }, 1000);
                intro->HandleCommand("BUTTON_OK", nullptr);
            }
        }
        EXPECT_TRUE(RunUntil([&] { return scene->GetState() == eGameState::PLAYING; }, 20000))
            << "the level starts";
        return scene;
    }

    // Returns null both when no dialog has that name and when it is of another class than T. With
    // the default T a null simply means that the dialog is not open.
    template <class T = Dialog>
    T* Open(Scene* scene, const std::string& name)
    {
        return dynamic_cast<T*>(scene->GetDialog(name));
    }

    static std::string Text(const std::string& key) { return g_App->m_BasicProperties->GetString(key); }

    // Plays are matched by the address of the sound object, so name and section must lead to the
    // same object the game played. A sound that is not found matches nothing and gives 0.
    int SoundPlays(const char* name, const char* section) const
    {
        const Sound* sound = g_App->m_ResourceManager->GetSound(name, section).get();
        int n = 0;
        for (const GameTest::Play& play : Plays())
            n += sound && play.sound == sound;
        return n;
    }

    // A button of the dialog clicked through the engine's command hook.
    static void Choose(Dialog* dialog, const std::string& command) { dialog->HandleCommand(command, nullptr); }

    QuarrixPlayer& Profile() { return *m_Profile; }
    // Lands count from 1 in the profile's setters but from 0 in its arrays, hence LAND - 1. Nodes
    // count from 0 in both, so NODE is used as it is.
    int NodeState() { return Profile().m_MapNodeStates[LAND - 1][NODE]; }
    int NodeBonusState() { return Profile().m_MapNodeSecondaryStates[LAND - 1][NODE]; }
};

// ---- Quest ----

TEST_F(LevelEndTest, AWonQuestLevelPaysOutInOrderAndReturnsWithItsNotice)
{
    // Without a goal the panel is the B variant and the bonus state is cleared without a token.
    // Type 4 missed keeps the state at 1; achieved, it clears it and pays one token. Type 9 gives
    // costume pieces and code 1 instead of a token, and the first win in mode 1 returns code 5.
    struct Case
    {
        const char* what;
        int mode;
        int bonusType;
        bool achieved;
        bool relapseUnlocked;
        const char* dialog;
        int bonusState;
        int tokens;
        int code;
        bool costumes;
    } cases[] = {
        {"no bonus goal", 0, 0, false, false, "DIALOG_COMPLETE_B", 0, 0, 0, false},
        {"goal missed", 0, 4, false, false, "DIALOG_COMPLETE", 1, 0, 0, false},
        {"goal achieved", 0, 4, true, false, "DIALOG_COMPLETE", 0, 1, 0, false},
        {"first relapse win", 1, 0, false, false, "DIALOG_COMPLETE_B", 0, 0, 5, false},
        {"relapse already open", 1, 0, false, true, "DIALOG_COMPLETE_B", 0, 0, 0, false},
        {"hidden goal achieved", 0, 9, true, true, "DIALOG_COMPLETE", 0, 0, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases share one profile, so whatever a case changes is put back here. Without that,
        // the second case would start from the first one's 129 coins and its completed node. The
        // recorded codes need no reset, as every case builds a new scene.
        Profile().m_Coins = 100;
        Profile().m_Tokens = 0;
        Profile().SetMapNodeState(LAND, NODE, NODE_UNLOCKED, false);
        Profile().SetMapNodeSecondaryState(LAND, NODE, 1);
        // Modes only ever unlock; the cases run in the order that keeps this true.
        EXPECT_EQ(Profile().IsQuickPlayModeUnlocked(1), c.relapseUnlocked);
        LevelEndScene* scene = Play("SCENE_GAME_CLASSIC", true, c.mode);
        ASSERT_TRUE(scene);
        scene->GiveCoins(4, true);
        EXPECT_EQ(Profile().m_Coins, 104) << "a tough block pays at once";
        scene->CommunicateLevelComplete(false);
        // The goal is put in after the win has been reported, and the panel, the tokens and the
        // bonus state still follow it. They are thus worked out later in the ending, not at the
        // moment of the report.
        scene->SetBonusGoal(c.bonusType, c.achieved);
        EXPECT_EQ(scene->GetState(), eGameState::LEVEL_COMPLETE);
        EXPECT_EQ(NodeState(), NODE_UNLOCKED) << "nothing is written before the fill ends";

        ASSERT_TRUE(RunUntil([&] { return Open(scene, c.dialog) != nullptr; }, 20000)) << c.dialog;
        // The two payments add up: 100 + 4 for the tough block at once, then 25 for the level,
        // which makes 129 by the time the panel is open.
        EXPECT_EQ(Profile().m_Coins, 104 + REWARD);
        EXPECT_EQ(NodeState(), NODE_COMPLETED);
        EXPECT_EQ(NodeBonusState(), c.bonusState);
        EXPECT_EQ(Profile().m_Tokens, c.tokens);
        EXPECT_FALSE(Profile().HasCostume(2 * LAND - 1)) << "the pieces come when the panel closes";
        EXPECT_TRUE(scene->m_Codes.empty());

        auto* panel = Open<DialogLevelComplete>(scene, c.dialog);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->m_CoinsEarned, REWARD);
        EXPECT_EQ(panel->m_BonusGoalType, c.bonusType);
        Choose(panel, "CONTINUE");
        // The first CONTINUE finishes the panel's animation and the second closes it. Comparing
        // the whole list of codes below also catches a second request for the way back.
        Choose(panel, "CONTINUE");
        Frame();
        EXPECT_EQ(scene->m_Closed, 1);
        EXPECT_EQ(scene->m_Codes, std::vector<int>{c.code});
        // For land 2 the three pieces are numbers 3, 22 and 41, 19 apart. They have to arrive
        // together or not at all.
        for (int piece : {2 * LAND - 1, 2 * LAND + 18, 2 * LAND + 37})
            EXPECT_EQ(Profile().HasCostume(piece), c.costumes) << piece;
        EXPECT_EQ(Profile().IsQuickPlayModeUnlocked(1), c.mode == 1 || c.relapseUnlocked);
    }
}

TEST_F(LevelEndTest, AQuestGameOverTakesBackTheToughBlockCoinsAndOffersTheRetry)
{
    LevelEndScene* scene = Play("SCENE_GAME_CLASSIC", true, 0);
    ASSERT_TRUE(scene);
    // Two payments, so that the whole sum has to come back and not just the last one: 100 + 3 + 5
    // = 108, then 100 again on game over. The coin label must follow in both directions without a
    // frame in between.
    scene->GiveCoins(3, true);
    scene->GiveCoins(5, true);
    EXPECT_EQ(Profile().m_Coins, 108);
    EXPECT_EQ(dynamic_cast<NumberLabel*>(scene->GetChild("COIN_NUM", true))->GetNumber(), 108);
    scene->GetBoards()[0]->GameOver();
    EXPECT_EQ(Profile().m_Coins, 100);
    EXPECT_EQ(dynamic_cast<NumberLabel*>(scene->GetChild("COIN_NUM", true))->GetNumber(), 100);
    EXPECT_EQ(scene->GetState(), eGameState::GAME_OVER);
    EXPECT_TRUE(scene->IsGameOverFlagSet());

    ASSERT_TRUE(RunUntil([&] { return Open(scene, "DIALOG_QUEST_RETRY") != nullptr; }, 20000));
    EXPECT_FALSE(Open(scene, "DIALOG_HIGHSCORES")) << "the quest keeps no score table";
    EXPECT_EQ(NodeState(), NODE_UNLOCKED);
    auto* retry = Open<DialogRetry>(scene, "DIALOG_QUEST_RETRY");
    ASSERT_TRUE(retry);
    // 100 coins do not buy a level of 25 × 5: the text says so, with the price.
    std::string shortOf = Text("TEXT_NOT_ENOUGH_TO_UNLOCK");
    // The check has to stop the test here, since replace throws when find returns npos.
    ASSERT_NE(shortOf.find("%X"), std::string::npos) << "the text names the price";
    shortOf.replace(shortOf.find("%X"), 2, "125");
    EXPECT_EQ(std::string(dynamic_cast<Label*>(retry->GetChild("MESSAGE", true))->GetText().c_str()), shortOf);
    EXPECT_FALSE(dynamic_cast<Button*>(retry->GetChild("BUTTON_UNLOCK", true))->IsEnabled());

    Choose(retry, "RETRY");
    EXPECT_FALSE(Open(scene, "DIALOG_QUEST_RETRY"));
    EXPECT_EQ(scene->GetState(), eGameState::READY) << "the level starts over";
}

TEST_F(LevelEndTest, UnlockingPaysFiveTimesTheRewardAndMarksTheNodeCompleted)
{
    // Unlocking costs 5 × 25 of the 200 coins and leaves 75. It completes the node but does not
    // count as meeting the bonus goal, so that state stays 1, except for type 9. A boss node opens
    // land 3 with code 2 if land 2 was the furthest; if land 3 was open already, nothing moves and
    // the code is 0.
    struct Case
    {
        const char* what;
        int nodeType;
        int bonusType;
        int maxLandBefore;
        int code;
        int maxLandAfter;
        int bonusState;
    } cases[] = {
        {"plain level", 0, 0, LAND, 0, LAND, 1},
        {"boss of a land not passed", 8, 0, LAND, 2, LAND + 1, 1},
        {"boss of a land passed", 8, 0, LAND + 1, 0, LAND + 1, 1},
        {"boss with the last lands open", 8, 0, LAND, 2, LAND + 1, 1},
        {"hidden goal", 0, 9, LAND, 1, LAND, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Profile().m_Coins = 200;
        Profile().m_MaxUnlockedLand = c.maxLandBefore;
        Profile().SetMapNodeState(LAND, NODE, NODE_UNLOCKED, false);
        Profile().SetMapNodeSecondaryState(LAND, NODE, 1);
        Plays().clear();
        // The boss node is played in the classic scene, as only its type matters for the unlock.
        // Begin waits for an introduction by the scene's class, so none is expected here.
        LevelEndScene* scene = Play("SCENE_GAME_CLASSIC", true, 0, 1, c.nodeType);
        ASSERT_TRUE(scene);
        scene->SetBonusGoal(c.bonusType, false);
        scene->HandleCommand("UNLOCK_LEVEL", nullptr);
        EXPECT_EQ(Profile().m_Coins, 200 - 5 * REWARD);
        EXPECT_EQ(SoundPlays("SOUND_CASINOGENERIC_TOTALBLOSSOM", "default"), 1);
        EXPECT_EQ(NodeState(), NODE_COMPLETED);
        EXPECT_EQ(NodeBonusState(), c.bonusState);
        EXPECT_EQ(Profile().m_MaxUnlockedLand, c.maxLandAfter);
        EXPECT_EQ(scene->m_Codes, std::vector<int>{c.code});
        // The second argument of the way back is true for the hidden goal of type 9 and false for
        // the rest.
        EXPECT_EQ(scene->m_Seconds, std::vector<bool>{c.bonusType == 9});
    }
}

TEST_F(LevelEndTest, TheWayBackBuildsTheLandMapHandsItTheNoticeAndSavesBeforeTheSwitch)
{
    LevelEndScene* scene = Play("SCENE_GAME_CLASSIC", true, 0);
    ASSERT_TRUE(scene);
    // Lets the recorded request through to the base class. The log is emptied next, so that the
    // one save expected below can only come from this transition.
    scene->m_RealTransition = true;
    m_Log.clear();
    scene->TransitionBackToLandMap(true, false, 7);
    SceneManager& manager = *g_App->m_SceneManager;
    auto* transition = dynamic_cast<SceneTransitionTip*>(manager.GetSceneTransition());
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->GetTimeLeft(), 0) << "the tip transition without delay";
    EXPECT_EQ(m_Log, std::vector<std::string>{"save"});
    // The save is checked before this frame and the next scene after it, which fixes the order:
    // the profile is on its way to disk before the land map is asked for.
    Frame();
    auto* map = dynamic_cast<TestLandMap*>(transition->GetNextScene());
    ASSERT_TRUE(map) << "SCENE_LAND_2 comes next";
    EXPECT_EQ(map->m_Land, LAND);
    EXPECT_EQ(map->m_Code, 7);
}

// ---- Quick play ----

TEST_F(LevelEndTest, QuickPlayCompletionRaisesTheLevelsAndStartsTheNextLevelInPlace)
{
    struct Case
    {
        int mode;
        const char* scene;
        int bestBefore;
        int bestAfter;
        // Pointers to members let one loop check the classic and the relapse levels, which the
        // profile keeps in separate fields.
        int QuarrixPlayer::*current;
        int QuarrixPlayer::*best;
    } cases[] = {
        {0, "SCENE_GAME_CLASSIC", 3, 5, &QuarrixPlayer::m_CurrentClassicLevel, &QuarrixPlayer::m_MaxClassicLevel},
        {0, "SCENE_GAME_CLASSIC", 9, 9, &QuarrixPlayer::m_CurrentClassicLevel, &QuarrixPlayer::m_MaxClassicLevel},
        {1, "SCENE_GAME_RELAPSE", 1, 5, &QuarrixPlayer::m_CurrentRelapseLevel, &QuarrixPlayer::m_MaxRelapseLevel},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + " best " + std::to_string(c.bestBefore));
        Profile().*c.best = c.bestBefore;
        // Level 4 is won, so the current level becomes 5. The best level is the larger of the old
        // best and 5: 3 rises to 5, while 9 stays.
        LevelEndScene* scene = Play(c.scene, false, c.mode, 4);
        ASSERT_TRUE(scene);
        scene->CommunicateLevelComplete(false);
        EXPECT_EQ(Profile().*c.current, 5);
        EXPECT_EQ(Profile().*c.best, c.bestAfter);
        // A second report of the same end changes nothing.
        Profile().*c.current = 0;
        // The field was set to 0 just before, so a second write of 5 would show.
        scene->CommunicateLevelComplete(false);
        EXPECT_EQ(Profile().*c.current, 0);
        // Puts back the value the first report wrote, so that the start of the next level does not
        // run on the 0 used as a probe.
        Profile().*c.current = 5;
        ASSERT_TRUE(RunUntil([&] { return scene->GetState() == eGameState::PLAYING; }, 20000))
            << "the next level plays once the banner has gone";
        EXPECT_EQ(scene->GetLevel(), 5);
        // The same scene object goes on with level 5: no new scene is built and no dialog stands
        // in between.
        EXPECT_EQ(g_App->m_SceneManager->GetCurrentMainScene(), scene);
        EXPECT_TRUE(scene->GetDialogs().empty());
    }
}

TEST_F(LevelEndTest, QuickPlayGameOverRecordsTheScoreLocallyThenOffersTheRetry)
{
    struct Case
    {
        int mode;
        const char* scene;
        const char* table;
    } cases[] = {{0, "SCENE_GAME_CLASSIC", "classic"}, {5, "SCENE_GAME_CONTINUOUS", "continuous"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        LevelEndScene* scene = Play(c.scene, false, c.mode, 3);
        ASSERT_TRUE(scene);
        scene->IncreaseScore(1234);
        // Read before the game over, as this is the number the continuous table must hold in place
        // of a level. The classic case expects the level it was started with, 3.
        const int lines = scene->GetLinesLeft();
        scene->GetBoards()[0]->GameOver();
        ASSERT_TRUE(RunUntil([&] { return Open(scene, "DIALOG_HIGHSCORES") != nullptr; }, 20000));
        EXPECT_FALSE(Open(scene, "DIALOG_SHARE_ONLINE_SCORE")) << "no score service: no question";
        auto* scores = Open<DialogHighScore>(scene, "DIALOG_HIGHSCORES");
        ASSERT_TRUE(scores);
        EXPECT_FALSE(scores->m_ShowOnline);
        EXPECT_TRUE(scores->m_AfterGame);
        EXPECT_EQ(static_cast<int>(scores->m_GameMode), c.mode);

        std::shared_ptr<HighScoreTable> table = g_App->m_HighScoreManager->GetHighScoreTable(c.table);
        ASSERT_TRUE(table);
        // One entry is exact here: the score manager is new for this test and the two cases write
        // to different tables.
        ASSERT_EQ(table->GetEntries().size(), 1u);
        auto* entry = dynamic_cast<QuarrixScoreEntry*>(table->GetEntries()[0].get());
        ASSERT_TRUE(entry);
        EXPECT_EQ(std::string(entry->GetName().c_str()), "Ann");
        EXPECT_EQ(entry->GetScore(), scene->GetScore());
        EXPECT_EQ(entry->GetLevel(), c.mode == 5 ? lines : 3) << "continuous keeps the lines played";
        // On disk already while the score panel is up, whatever ends the game next.
        HighScoreManager stored("quarrix-test", false, "1");
        // A second manager under the same name shares no memory with the first, so what it finds
        // must have come from disk.
        stored.LoadFromDisk();
        std::shared_ptr<HighScoreTable> saved = stored.GetHighScoreTable(c.table);
        ASSERT_TRUE(saved);
        ASSERT_EQ(saved->GetEntries().size(), 1u);
        EXPECT_EQ(saved->GetEntries()[0]->GetScore(), scene->GetScore());

        scene->HandleCommand("ON_HIGHSCORES_CLOSE", nullptr);
        auto* retry = Open<DialogRetry>(scene, "DIALOG_RETRY");
        ASSERT_TRUE(retry);
        // Outside the quest no offer is set up: the message and the unlock
        // button stay as the description draws them.
        SmartPtr<GameNode> drawn = g_App->m_DataManager->ConstructDialog("DIALOG_RETRY");
        // This second dialog is built from the same description and never set up or shown. It
        // serves as the pattern for the comparison, so the test holds no texts or flags of its
        // own.
        ASSERT_TRUE(drawn);
        for (const char* child : {"MESSAGE", "BUTTON_UNLOCK"})
        {
            SCOPED_TRACE(child);
            ASSERT_TRUE(retry->GetChild(child, true) && drawn->GetChild(child, true));
            EXPECT_EQ(retry->GetChild(child, true)->IsVisible(), drawn->GetChild(child, true)->IsVisible());
        }
        EXPECT_EQ(std::string(dynamic_cast<Label*>(retry->GetChild("MESSAGE", true))->GetText()),
                  std::string(dynamic_cast<Label*>(drawn->GetChild("MESSAGE", true))->GetText()));
        EXPECT_EQ(dynamic_cast<Button*>(retry->GetChild("BUTTON_UNLOCK", true))->IsEnabled(),
                  dynamic_cast<Button*>(drawn->GetChild("BUTTON_UNLOCK", true))->IsEnabled());
    }
}

// ---- No menu over the ending ----

// The HUD's menu and every way into a pause, asked for in each frame of an
// ending: none opens, and the ending reaches its own dialog alone. A quick
// play level won has no dialog: its ending runs on to the next level, where
// the menu opens again.
TEST_F(LevelEndTest, AnEndedGameOpensNeitherTheMenuNorAPause)
{
    for (const char* section : {"fireworks", "scenegameblocktopusboss", "scenelandunderwater"})
        LoadSection(section);
    struct Case
    {
        const char* what;
        const char* scene;
        bool quest;
        int mode;
        int nodeType;
        bool won;
        const char* ending; // null: the next level plays
    } cases[] = {
        {"quick play classic lost", "SCENE_GAME_CLASSIC", false, 0, 0, false, "DIALOG_HIGHSCORES"},
        {"quick play double classic lost", "SCENE_GAME_DOUBLE_CLASSIC", false, 21, 0, false, "DIALOG_HIGHSCORES"},
        {"quest strategy lost", "SCENE_GAME_STRATEGY", true, 2, NODE_STRATEGY, false, "DIALOG_QUEST_RETRY"},
        {"quest puzzle lost", "SCENE_GAME_PUZZLE", true, 3, NODE_PUZZLE, false, "DIALOG_QUEST_RETRY"},
        {"boss battle lost", "SCENE_GAME_BLOCKTOPUS_BOSS", true, 0, NODE_BOSS, false, "DIALOG_QUEST_RETRY"},
        {"quest classic won", "SCENE_GAME_CLASSIC", true, 0, 0, true, "DIALOG_COMPLETE_B"},
        {"quick play classic won", "SCENE_GAME_CLASSIC", false, 0, 0, true, nullptr},
        {"quick play double classic won", "SCENE_GAME_DOUBLE_CLASSIC", false, 21, 0, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Begin and not Play, because the strategy, puzzle and boss cases may build other classes
        // than LevelEndScene. The level is 1, so a won quick play game has to arrive at level 2.
        SceneGameBase* scene = Begin(c.scene, c.quest, c.mode, 1, c.nodeType);
        ASSERT_TRUE(scene);
        // The buttons are looked up while the level is still running and later passed as the
        // senders of their commands.
        auto* menuButton = dynamic_cast<Button*>(scene->GetChild("BUTTON_MENU", true));
        auto* pauseButton = dynamic_cast<Button*>(scene->GetChild("BUTTON_PAUSE", true));
        ASSERT_TRUE(menuButton && pauseButton);
        if (c.won)
            scene->CommunicateLevelComplete(false);
        else
            scene->GetBoards()[0]->GameOver();
        // As the HUD's buttons, the pause key and the window send them, one a frame in turn.
        const std::function<void()> ways[] = {
            [&] { scene->HandleCommand("MENU", menuButton); },
            [&] { scene->HandleCommand("BUTTON_PAUSE", pauseButton); },
            [] { g_App->m_MessageBus->SendMessage(Message(MSG_PAUSE_KEY)); },
            [this] {
                // Focus is lost and regained within one turn, so the window is focused again for
                // the frames and ways that follow. The minimise message below is paired in the
                // same way.
                m_Input->Focus(false);
                m_Input->Focus(true);
            },
            [] {
                for (bool minimised : {true, false})
                    g_App->m_MessageBus->SendMessage(
                        Message(MSG_MINIMIZED_CHANGED, std::make_shared<TemplateMessageData<bool>>(minimised)));
            },
        };
        int asked = 0;
        std::string opened;
        const bool ended = RunUntil(
            [&] {
                // The dialogs are looked at before the next way is tried, so one that is open
                // belongs to the previous turn. With asked at 8, (8 - 1) % 5 = 2 names the pause
                // key; -1 would mean it was open before the first try. Only the first dialog found
                // is kept.
                for (const char* name : {"DIALOG_MENU", "DIALOG_PAUSE"})
                    if (opened.empty() && scene->GetDialog(name))
                        opened = std::string(name) + " after way " + std::to_string((asked - 1) % 5);
                // Tested before the next request, so that nothing is sent in the frame in which
                // the ending is found complete. The level alone would not do for a won quick play
                // game; it must also be playing again.
                if (c.ending ? Open(scene, c.ending) != nullptr
                             : scene->GetLevel() == 2 && scene->GetState() == eGameState::PLAYING)
                    return true;
                ways[asked++ % 5]();
                return false;
            },
            20000);
        EXPECT_EQ(opened, "") << "a dialog opened over the ending";
        ASSERT_TRUE(ended) << (c.ending ? c.ending : "level 2 playing");
        // More than 10 turns through five ways means that every way was tried at least twice.
        EXPECT_GT(asked, 10) << "asked all through the ending";
        EXPECT_NE(scene->GetState(), eGameState::PAUSED);

        if (!c.ending)
        {
            // The next level plays: the menu opens over it.
            scene->HandleCommand("MENU", menuButton);
            // The same command with the same button works again here. This shows that its refusals
            // before were due to the ending and not to a command that does nothing.
            ASSERT_TRUE(RunUntil([&] { return scene->GetDialog("DIALOG_MENU") != nullptr; }, 100))
                << "the menu over level 2";
            EXPECT_EQ(scene->GetState(), eGameState::PAUSED);
            continue;
        }
        // Over the ending's dialog too, nothing opens.
        scene->HandleCommand("MENU", menuButton);
        g_App->m_MessageBus->SendMessage(Message(MSG_PAUSE_KEY));
        Frame();
        Frame();
        ASSERT_EQ(scene->GetDialogs().size(), 1u) << "the ending's dialog alone";
        EXPECT_EQ(scene->GetDialogs()[0]->GetName(), c.ending);
    }
}

// ---- The panels ----

TEST_F(LevelEndTest, TheRetryOfferShowsThePriceOrSaysWhyNot)
{
    // The price is 1500: having exactly that is enough, and one coin less disables the button and
    // changes the text. For a completed node the message is hidden and its text left as drawn,
    // however many coins there are.
    struct Case
    {
        const char* what;
        int coins;
        bool offered;
        bool messageShown;
        const char* message;  // null: the price text
        bool enabled;
    } cases[] = {
        {"exactly the price", 1500, true, true, nullptr, true},
        {"one coin short", 1499, true, true, "TEXT_NOT_ENOUGH_TO_UNLOCK", false},
        {"node already completed", 5000, false, false, "", false},
    };
    LevelEndScene* scene = Play("SCENE_GAME_CLASSIC", true, 0);
    ASSERT_TRUE(scene);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Profile().m_Coins = c.coins;
        auto* retry = dynamic_cast<DialogRetry*>(scene->ConstructDialog("DIALOG_QUEST_RETRY"));
        ASSERT_TRUE(retry);
        // The dialog is built directly and not through ShowRetryDialog, so its name is filled in
        // by hand; the next test checks that the usual way leaves the same name.
        retry->m_DialogName = "DIALOG_QUEST_RETRY";
        auto* message = dynamic_cast<Label*>(retry->GetChild("MESSAGE", true));
        // Copied before SetUnlockCoins changes the label, as it is the pattern for two of the
        // three cases.
        const std::string drawn = message->GetText().c_str();
        retry->SetUnlockCoins(1500, c.offered);
        EXPECT_EQ(message->IsVisible(), c.messageShown);
        // A null and an empty message both lead to the drawn text. They part below: the null case
        // is offered and gets 1500 in place of %X, while the empty one is not offered and stays
        // unchanged.
        std::string expected = c.message ? (*c.message ? Text(c.message) : drawn) : drawn;
        // Offered, with the coins or without, the price is named.
        if (c.offered)
        {
            ASSERT_NE(expected.find("%X"), std::string::npos) << "no mark for the price";
            expected.replace(expected.find("%X"), 2, "1500");
        }
        EXPECT_EQ(std::string(message->GetText().c_str()), expected);
        EXPECT_EQ(dynamic_cast<Button*>(retry->GetChild("BUTTON_UNLOCK", true))->IsEnabled(), c.enabled);
        scene->RemoveDialog(retry);
    }
}

TEST_F(LevelEndTest, TheRetryChoicesReachTheSceneBeforeThePanelGoes)
{
    LevelEndScene* scene = Play("SCENE_GAME_CLASSIC", true, 0);
    ASSERT_TRUE(scene);
    // Enough for the price of 125, so the unlock goes through and leaves 375.
    Profile().m_Coins = 500;
    scene->ShowRetryDialog();
    auto* retry = Open<DialogRetry>(scene, "DIALOG_QUEST_RETRY");
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->m_DialogName, "DIALOG_QUEST_RETRY");
    Choose(retry, "SOMETHING_ELSE");
    EXPECT_TRUE(Open(scene, "DIALOG_QUEST_RETRY")) << "other commands leave it open";
    Choose(retry, "UNLOCK");
    EXPECT_FALSE(Open(scene, "DIALOG_QUEST_RETRY"));
    EXPECT_EQ(scene->m_Codes.size(), 1u) << "the unlock went out";
    EXPECT_EQ(Profile().m_Coins, 500 - 5 * REWARD);
}

TEST_F(LevelEndTest, TheLevelCompleteTextNeverDrawsTheFirstOutsidePuzzlesNorTwelve)
{
    LevelEndScene* scene = Play("SCENE_GAME_CLASSIC", false, 0);
    ASSERT_TRUE(scene);
    auto* text = dynamic_cast<Label*>(scene->GetChild("LEVEL_COMPLETE_TEXT", true));
    ASSERT_TRUE(text);
    std::vector<std::string> allowed;
    // Ten texts are allowed, numbers 2 to 11; drawing any other one fails at once in the loop
    // below.
    for (int k = 2; k <= 11; ++k)
        allowed.push_back(Text("TEXT_COMPLETE_" + std::to_string(k)));
    std::vector<bool> seen(allowed.size(), false);
    // If the ten texts are drawn evenly, one given text is missed 300 times with a chance of
    // 0.9^300. For any of the ten that is about 2 in 10^13, so the check that all were seen does
    // not fail by bad luck.
    for (int i = 0; i < 300; ++i)
    {
        scene->ShowLevelCompleteSequence(0);
        const std::string shown = text->GetText().c_str();
        bool found = false;
        // The loop runs on after a match, so two keys with the same wording are both marked as
        // seen.
        for (size_t k = 0; k < allowed.size(); ++k)
            if (shown == allowed[k])
                found = seen[k] = true;
        ASSERT_TRUE(found) << shown;
    }
    for (size_t k = 0; k < seen.size(); ++k)
        EXPECT_TRUE(seen[k]) << "TEXT_COMPLETE_" << k + 2;
    EXPECT_EQ(text->GetParent(), scene->GetChild("LEVEL_COMPLETE", true));
}

class LevelCompletePanelTest : public LevelEndTest
{
protected:
    // The fields are filled before ActivateDialog, which starts the panel's animation from them.
    // The recorded sounds are emptied just before that, so SoundPlays counts from the moment of
    // the show.
    DialogLevelComplete* Show(Scene* scene, const char* name, int start, int final, int coins, int type,
                              bool achieved, float accuracy)
    {
        auto* panel = dynamic_cast<DialogLevelComplete*>(scene->ConstructDialog(name));
        EXPECT_TRUE(panel);
        if (!panel)
            return nullptr;
        panel->m_StartScore = start;
        panel->m_FinalScore = final;
        panel->m_CoinsEarned = coins;
        panel->m_BonusGoalType = type;
        panel->m_BonusGoalAchieved = achieved;
        panel->m_Accuracy = accuracy;
        Plays().clear();
        scene->ActivateDialog(panel);
        return panel;
    }
    // The child must exist and be a Sprite. Its alpha is 0 before a row fades in and 1 once it is
    // fully shown.
    static float Alpha(Dialog* panel, const char* child)
    {
        return dynamic_cast<Sprite*>(panel->GetChild(child, true))->GetColor().a;
    }
};

TEST_F(LevelCompletePanelTest, TheStepDependsOnTheShownValue)
{
    // Up to 1000 the step grows as soon as the power of ten is reached: 9 gives 1, 10 gives 10.
    // From 10000 on it grows only past it: 10000 still gives 1000, 10001 gives 10000.
    const std::pair<int, int> steps[] = {{0, 1},          {9, 1},           {10, 10},          {99, 10},
                                         {100, 100},      {1000, 1000},     {10000, 1000},     {10001, 10000},
                                         {100000, 10000}, {100001, 100000}, {1000001, 1000000}, {10000001, 10000000}};
    for (const auto& step : steps)
        EXPECT_EQ(DialogLevelComplete::GetDigitRollUpStep(step.first), step.second) << step.first;
}

TEST_F(LevelCompletePanelTest, TheScoreCountsUpOneValueASoundAndFiftyMillisecondsAtATime)
{
    LevelEndScene* scene = Play("SCENE_GAME_CLASSIC", false, 0);
    ASSERT_TRUE(scene);
    DialogLevelComplete* panel = Show(scene, "DIALOG_COMPLETE_B", 0, 12345, 0, 0, false, 87.5f);
    ASSERT_TRUE(panel);
    auto* score = dynamic_cast<NumberLabel*>(panel->GetChild("NUM_TOTAL_SCORE", true));
    // The list starts with the number shown before any counting, so it is one longer than the list
    // of times, and times[k] belongs to shown[k + 1].
    std::vector<int> shown{score->GetNumber()};
    std::vector<int> times;
    // Frames of 20 ms: the game's shortest.
    for (int t = 20; t <= 6000; t += 20)
    {
        Frame(20);
        // Values are 50 ms apart and frames 20 ms long, so no frame can skip one and comparing
        // once a frame sees them all.
        if (score->GetNumber() != shown.back())
        {
            times.push_back(t);
            shown.push_back(score->GetNumber());
        }
    }
    std::vector<int> expected{0};
    for (int v = 1; v <= 10; ++v)
        expected.push_back(v);
    for (int base : {10, 100, 1000})
        for (int k = 2; k <= 10; ++k)
            expected.push_back(base * k);
    // At 10000 the step is still 1000, which gives 11000. From there it is 10000, and 21000 is cut
    // to the final 12345. That makes 10 + 27 + 2 = 39 values, one sound for each.
    expected.push_back(11000);
    expected.push_back(12345);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(SoundPlays("SOUND_LEVEL_COMPLETE_ROLL_POINTS", "scenegamebase"), 39);
    // Value k is due 1000 ms (the delay and the fade-in) plus k steps of 50 ms
    // after the show, and appears in the frame that reaches that time: the
    // last at 2,950 ms, in the frame that ends at 2,960.
    ASSERT_EQ(times.size(), 39u);
    for (size_t k = 0; k < times.size(); ++k)
    {
        const int due = 1000 + 50 * static_cast<int>(k + 1);
        // Rounds the due time up to a whole frame: the first value, due at 1050 ms, appears at
        // 1060, and the second, due at 1100, at exactly 1100.
        EXPECT_EQ(times[k], (due + 19) / 20 * 20) << "value " << shown[k + 1];
    }
    EXPECT_EQ(std::string(dynamic_cast<Label*>(panel->GetChild("ACCURACY_NUM", true))->GetText().c_str()), "87.5%");
    EXPECT_FALSE(panel->IsAnimating()) << "no bonus goal, no genius: done after the accuracy";
    EXPECT_FALSE(panel->GetChild("OBJECTIVE", true)->IsVisible());
}

TEST_F(LevelCompletePanelTest, WithNothingToCountTheCoinRowFadesInFrom1500Ms)
{
    LevelEndScene* scene = Play("SCENE_GAME_CLASSIC", false, 0);
    ASSERT_TRUE(scene);
    DialogLevelComplete* panel = Show(scene, "DIALOG_COMPLETE_B", 700, 700, 0, 0, false, 100.0f);
    ASSERT_TRUE(panel);
    // 75 frames of 20 ms end exactly at 1500 ms, when the row is still fully transparent. The two
    // frames after it must show the fade under way.
    for (int t = 20; t <= 1500; t += 20)
        Frame(20);
    EXPECT_EQ(Alpha(panel, "COINS"), 0.0f);
    Frame(20);
    Frame(20);
    EXPECT_GT(Alpha(panel, "COINS"), 0.0f);
    EXPECT_EQ(SoundPlays("SOUND_LEVEL_COMPLETE_ROLL_POINTS", "scenegamebase"), 0);
    EXPECT_EQ(std::string(dynamic_cast<Label*>(panel->GetChild("ACCURACY_NUM", true))->GetText().c_str()), "100.0%");
}

TEST_F(LevelCompletePanelTest, AMissedGoalShowsItsIconTheMarkAndOneOfItsTwoHints)
{
    LevelEndScene* scene = Play("SCENE_GAME_CLASSIC", false, 0);
    ASSERT_TRUE(scene);
    const std::string hints[] = {Text("TEXT_BONUS_HINTS_ACCURACY1"), Text("TEXT_BONUS_HINTS_ACCURACY2")};
    int seen[2] = {0, 0};
    // The hint is drawn at random. If both are equally likely, 20 panels in a row show the same
    // one in about 2 of a million runs.
    for (int i = 0; i < 20; ++i)
    {
        DialogLevelComplete* panel = Show(scene, "DIALOG_COMPLETE", 0, 10, 5, 4, false, 60.0f);
        ASSERT_TRUE(panel);
        auto* icon = dynamic_cast<Sprite*>(panel->GetChild("SECONDARY_OBJECTIVE_INPROGRESS", true));
        EXPECT_TRUE(icon->IsVisible());
        EXPECT_EQ(icon->GetCurrentFrame(), 3);
        EXPECT_TRUE(panel->GetChild("SECONDARY_OBJECTIVE_FAILED", true)->IsVisible());
        EXPECT_FALSE(panel->GetChild("SECONDARY_OBJECTIVE_COMPLETED", true)->IsVisible());
        EXPECT_FALSE(panel->GetChild("SPIN_TOKEN", true)->IsVisible());
        EXPECT_EQ(std::string(dynamic_cast<Label*>(panel->GetChild("OBJECTIVE", true))->GetText().c_str()),
                  Text("TEXT_BONUS_GOAL_FAILED"));
        const std::string hint = dynamic_cast<Label*>(panel->GetChild("HINT_TIP", true))->GetText().c_str();
        ASSERT_TRUE(hint == hints[0] || hint == hints[1]) << hint;
        ++seen[hint == hints[1]];
        // The panel is taken away before the next one is opened under the same name, so that each
        // round looks at its own.
        scene->RemoveDialog(panel);
        Frame();
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST_F(LevelCompletePanelTest, ContinueShowsEverythingThenClosesOnceAfterThreeSecondsOrAtASecondClick)
{
    for (bool secondClick : {false, true})
    {
        SCOPED_TRACE(secondClick ? "second click" : "timed close");
        LevelEndScene* scene = Play("SCENE_GAME_CLASSIC", false, 0);
        ASSERT_TRUE(scene);
        DialogLevelComplete* panel = Show(scene, "DIALOG_COMPLETE", 0, 5000, 40, 4, true, 90.0f);
        ASSERT_TRUE(panel);
        // Holds a reference of the test's own, because the panel is still used after the scene has
        // let go of it.
        SmartPtr<DialogLevelComplete> keep(panel);
        // At 100 ms the score has not begun to count, so the 5000 and the full rows below can only
        // come from CONTINUE.
        Frame(100);
        panel->HandleCommand("CONTINUE", nullptr);
        EXPECT_FALSE(panel->IsAnimating());
        EXPECT_EQ(dynamic_cast<NumberLabel*>(panel->GetChild("NUM_TOTAL_SCORE", true))->GetNumber(), 5000);
        EXPECT_EQ(std::string(dynamic_cast<Label*>(panel->GetChild("COINS_TOTAL", true))->GetText().c_str()), "40");
        for (const char* row : {"NUM_TOTAL_SCORE", "COINS", "ACCURACY", "OBJECTIVE", "HINT_TIP"})
            EXPECT_EQ(Alpha(panel, row), 1.0f) << row;
        EXPECT_TRUE(panel->GetChild("SPIN_TOKEN", true)->IsVisible());
        if (secondClick)
        {
            // Far less than the three seconds of the timer, so the closing can only be due to the
            // second click.
            Frame(500);
            panel->HandleCommand("CONTINUE", nullptr);
            EXPECT_FALSE(Open(scene, "DIALOG_COMPLETE"));
        }
        else
        {
            // 145 frames make 2900 ms, just short of the three seconds; the 600 ms that follow
            // take the panel past them.
            for (int t = 0; t < 2900; t += 20)
                Frame(20);
            EXPECT_TRUE(Open(scene, "DIALOG_COMPLETE"));
        }
        for (int t = 0; t < 600; t += 20)
            Frame(20);
        EXPECT_FALSE(Open(scene, "DIALOG_COMPLETE"));
        EXPECT_EQ(scene->m_Closed, 1);
        // A command that reaches the panel after it has closed must not report the closing again.
        panel->HandleCommand("SOMETHING_ELSE", nullptr);
        EXPECT_EQ(scene->m_Closed, 1);
    }
}
} // namespace
