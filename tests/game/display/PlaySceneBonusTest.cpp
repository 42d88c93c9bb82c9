// The play scene's bonus goal on the scene built from the game's own
// descriptions: the HUD text of each goal type with its markers filled in,
// completion and failure with their sound, marks and effects, the check at
// level end, and the introduction each goal opens.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "dialogs/DialogHiddenOutfitDescription.h"
#include "dialogs/DialogSecondaryObjectiveDescription.h"
#include "graphics/Image.h"
#include "main/BlockSprite.h"
#include "main/GameBoardClassic.h"
#include "main/PowerupTraySprite.h"
#include "main/AvatarSprite.h"
#include "sound/SoundNode.h"
#include "utils/NumberLabel.h"
#include "node/GameTree.h"
#include "resources/ResourceManager.h"
#include "sprite/Label.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "game/display/PlaySceneFixture.h"

using namespace TZ2;
using namespace PlayTest;

namespace
{
// The play scene with the scene's own sounds recorded as they are asked for.
class GoalScene : public TestPlayScene
{
public:
    // The request is recorded before the base runs it, so a test counts what was asked for,
    // whatever the base does with it. A restart adds " restart" to the entry, which makes it a
    // different string for Count.
    void PlaySoundNode(UTF8String name, bool restart) override
    {
        Record("PlaySoundNode " + std::string(name) + (restart ? " restart" : ""));
        TestPlayScene::PlaySoundNode(name, restart);
    }
    void PlayHourglassSoundLoop() override
    {
        Record("PlayHourglassSoundLoop");
        TestPlayScene::PlayHourglassSoundLoop();
    }
};

// Whole entries as PlaySoundNode records them. Count compares entire strings, so these match only
// requests made without the restart flag.
const char* const COMPLETED_SOUND = "PlaySoundNode SOUND_SECONDARY_OBJECTIVE_COMPLETED";
const char* const FAILED_SOUND = "PlaySoundNode SOUND_SECONDARY_OBJECTIVE_FAILED";

// Enters scenes that carry a goal, drives them by calling the scene's own check methods, and reads
// the outcome from the scene's state, its recorded calls and the children found by name.
class PlaySceneBonus : public PlayTest::PlaySceneFixture
{
protected:
    void SetUp() override
    {
        PlaySceneFixture::SetUp();
        StartPlay();
        // StartPlay registers TestPlayScene under this same name, so this has to come after it.
        // With the order reversed the scenes would not be GoalScene and EnterGoal's cast would
        // return null.
        g_App->m_ObjectFactory->SetFactory("SceneGameBase", std::make_shared<NodeFactory<GoalScene>>());
    }

    // A quest classic level on land 1 whose node carries the goal, still open for the player.
    GoalScene* EnterGoal(int type, int goal, const std::function<void(TestPlayScene&)>& boards = nullptr)
    {
        // A profile left by an earlier call is reused, so a loop over cases shares one. A test
        // that resets m_Profile gets a new one here.
        QuarrixPlayer& profile = m_Profile ? *m_Profile : AddProfile();
        profile.m_CurrentLand = 1;
        profile.SetCurrentNode(0);
        // Written on every entry, so that each case in a loop starts from the same state even when
        // an earlier scene completed its goal with this profile.
        profile.SetMapNodeSecondaryState(1, 0, 1);
        MapNodeData record;
        record.m_SecondaryObjectiveType = type;
        record.m_SecondaryObjectiveGoal = goal;
        // Enter runs this lambda before it switches to the scene and before it returns, so the
        // references to record and boards stay valid. An empty boards function leaves the scene to
        // create its usual boards.
        TestPlayScene* scene = Enter("SCENE_GAME_CLASSIC", [&](TestPlayScene& s) {
            s.SetPaletteNumber(1);
            s.SetQuestMode(true);
            s.SetGameData(record, 1);
            s.SetMode(eGameMode::CLASSIC);
            s.m_MakeBoards = boards;
        });
        // Null when Enter failed or the scene is of another class, which is why the callers assert
        // the result before using it.
        return dynamic_cast<GoalScene*>(scene);
    }

    // The level running, as the challenge title would start it.
    void Play(TestPlayScene* scene)
    {
        // TestPlayScene only records DisplayChallengeTitle, so no title ever leads to the start of
        // the game and the test has to start it itself.
        scene->StartGame(1);
        // A failed assertion here leaves only this helper; the calling test goes on. The limit of
        // 10000 ms allows 501 frames of 20 ms.
        ASSERT_TRUE(RunUntil([&] { return scene->GetState() == eGameState::PLAYING; }, 10000));
    }

    template <class T>
    static T* Child(Scene* scene, const char* name)
    {
        // The cast gives null for a missing child as well as for one of another type.
        return dynamic_cast<T*>(scene->GetChild(name, true));
    }
    static std::string Text(Scene* scene) { return std::string(Child<Label>(scene, "SECONDARY_TEXT")->GetText()); }
    static bool Shown(Scene* scene, const char* name) { return Child<GameNode>(scene, name)->IsVisible(); }
    static ParticleEffect* Effect(Scene* scene, const char* name) { return Child<ParticleEffect>(scene, name); }
    // The board's below-row line: its child showing the line picture; null without one.
    static Sprite* Line(GameBoardBase* board)
    {
        // The line is recognised by its picture and not by a name. The test compares image
        // pointers, so it needs the section that StartPlay has loaded.
        const std::shared_ptr<Image> line = g_App->m_ResourceManager->GetImage("GAMEBOARD_LINE", "scenegamebase");
        Sprite* found = nullptr;
        GameTree::Traverse(board, [&](GameNode* node) {
            auto* sprite = dynamic_cast<Sprite*>(node);
            // A sprite marked obsolete may still hang in the tree, so it does not count as the
            // board's line.
            if (sprite && !sprite->IsObsolete() && sprite->GetImage() == line)
                found = sprite;
            return found != nullptr;
        });
        return found;
    }
};

TEST_F(PlaySceneBonus, EachGoalTypeShowsItsTextIconAndArea)
{
    struct Case
    {
        int type, goal;
        const char* text;
        bool area;
    };
    // The goal's number is formatted by type: 5000 gets a thousands separator and 90 seconds
    // become 1:30. Types 7 and 9 carry -1 because they need no number. Type 8 shows its area with
    // an empty text, and type 9 shows no area at all.
    const Case cases[] = {
        {1, 5000, "Score goal: 5,000", true},
        {2, 90, "Time left: 1:30", true},
        {3, 2, "All clears to go: 2", true},
        {4, 80, "Accuracy goal: 80%", true},
        {5, 12, "Big group: 12", true},
        {6, 9, "Keep blocks below row 9", true},
        {7, -1, "Use no power-ups", true},
        {8, 6, "", true},
        {9, -1, "", false},
    };
    for (const Case& c : cases)
    {
        GoalScene* scene = EnterGoal(c.type, c.goal);
        ASSERT_TRUE(scene) << c.type;
        EXPECT_EQ(Text(scene), c.text) << c.type;
        EXPECT_EQ(Shown(scene, "SECONDARY_OBJECTIVE_AREA"), c.area) << c.type;
        if (c.area)
        {
            // The icon's frames count from 0 while the types count from 1, so type 1 shows frame 0
            // and type 8 shows frame 7.
            EXPECT_EQ(Child<Sprite>(scene, "SECONDARY_OBJECTIVE_INPROGRESS")->GetCurrentFrame(), c.type - 1);
            EXPECT_TRUE(Shown(scene, "SECONDARY_OBJECTIVE_INPROGRESS"));
            EXPECT_FALSE(Shown(scene, "SECONDARY_OBJECTIVE_FAILED"));
            EXPECT_FALSE(Shown(scene, "SECONDARY_OBJECTIVE_COMPLETED"));
            EXPECT_TRUE(Effect(scene, "PARTICLE_SECONDARY_OBJECTIVE_BACKGROUND")->m_Playing) << c.type;
        }
        // Only the below-row goal draws its line, on the player's board.
        Sprite* line = Line(scene->GetBoards()[0].get());
        // Line returns null on a board without one, so the pointer is tested first and a missing
        // line counts as not visible.
        EXPECT_EQ(line && line->IsVisible(), c.type == 6) << c.type;
    }
}

TEST_F(PlaySceneBonus, QuickPlayHasNoGoalAndEveryCheckIsInert)
{
    // EnterClassic sets neither quest mode nor game data, so the scene has no goal to take up.
    TestPlayScene* scene = EnterClassic(0);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->GetSecondaryObjective(), 0);
    EXPECT_FALSE(Shown(scene, "SECONDARY_OBJECTIVE_AREA"));
    // The amounts lie above the goals used by the other tests here, 100000 points against 5000 and
    // a group of 100 against 12, so a check that was active by mistake would have something to
    // complete.
    scene->IncreaseScore(100000);
    scene->CheckSecondaryBigGroup(100);
    scene->CheckSecondaryNoPowerups();
    scene->CheckSecondaryObjectiveAllClear();
    scene->CountClick();
    scene->CountBadClick();
    scene->UpdateSecondaryObjectiveTimer(100000);
    scene->CheckForLevelEndSecondaryComplete();
    EXPECT_FALSE(scene->IsSecondaryObjectiveCompleted());
    EXPECT_FALSE(scene->IsSecondaryObjectiveFailed());
    EXPECT_EQ(Text(scene), "");
}

TEST_F(PlaySceneBonus, AScoreGoalCompletesOnTheGainThatReachesItAndRepeatsOnLaterGains)
{
    GoalScene* scene = EnterGoal(1, 5000);
    ASSERT_TRUE(scene);
    // Ten points short of 5000. The text names the goal and not the progress, so it must still
    // read as it did at the start.
    scene->IncreaseScore(4990);
    EXPECT_FALSE(scene->IsSecondaryObjectiveCompleted());
    EXPECT_EQ(Text(scene), "Score goal: 5,000");
    ParticleEffect* accomplished = Effect(scene, "PARTICLE_SECONDARY_OBJECTIVE_ACCOMPLISHED");
    EXPECT_FALSE(accomplished->IsVisible());

    // The gain that makes the score the goal exactly.
    scene->IncreaseScore(10);
    EXPECT_TRUE(scene->IsSecondaryObjectiveCompleted());
    EXPECT_FALSE(scene->IsSecondaryObjectiveFailed());
    EXPECT_EQ(Text(scene), "Score goal: COMPLETED");
    EXPECT_TRUE(Shown(scene, "SECONDARY_OBJECTIVE_COMPLETED"));
    EXPECT_FALSE(Shown(scene, "SECONDARY_OBJECTIVE_FAILED"));
    EXPECT_TRUE(accomplished->IsVisible());
    EXPECT_TRUE(accomplished->m_Playing);
    EXPECT_EQ(scene->Count(COMPLETED_SOUND), 1);

    // Not guarded: a later gain plays the effect again and asks for the sound again.
    accomplished->Stop();
    scene->IncreaseScore(10);
    EXPECT_TRUE(accomplished->m_Playing);
    EXPECT_EQ(scene->Count(COMPLETED_SOUND), 2);
    // The effect stays in the scene to be played again once it has run out.
    for (int t = 0; t < 3000; t += 20)
        Frame(20);
    EXPECT_FALSE(accomplished->IsObsolete());
}

TEST_F(PlaySceneBonus, ATimeGoalRunsOnlyWhilePlayingAndFailsBelowOneSecond)
{
    GoalScene* scene = EnterGoal(2, 90);
    ASSERT_TRUE(scene);
    // Not playing yet: the clock stands.
    scene->UpdateSecondaryObjectiveTimer(5000);
    // The goal is given in seconds and kept in milliseconds: 90 becomes 90000.
    EXPECT_EQ(scene->GetSecondaryTimeLeft(), 90000);
    Play(scene);
    // Measured from here and not from 90000, since the frames that Play runs may already have
    // taken time off the clock.
    const int before = scene->GetSecondaryTimeLeft();
    Frame(20);
    EXPECT_EQ(scene->GetSecondaryTimeLeft(), before - 20) << "the scene's frames count";
    const int atStart = scene->GetSecondaryTimeLeft();

    scene->UpdateSecondaryObjectiveTimer(1000);
    EXPECT_EQ(scene->GetSecondaryTimeLeft(), atStart - 1000);
    // An hourglass running freezes it, and so does the pause.
    scene->SetUsingPausePowerup(true);
    scene->UpdateSecondaryObjectiveTimer(5000);
    EXPECT_EQ(scene->GetSecondaryTimeLeft(), atStart - 1000);
    scene->SetUsingPausePowerup(false);
    scene->SetState(eGameState::PAUSED);
    scene->UpdateSecondaryObjectiveTimer(5000);
    EXPECT_EQ(scene->GetSecondaryTimeLeft(), atStart - 1000);
    scene->SetState(eGameState::PLAYING);

    // Takes off everything but 61000 ms, whatever was left before, which shows as 1:01. The next
    // step of 60001 ms leaves 999, less than a whole second, so the text falls to a plain 0 and
    // the goal fails.
    scene->UpdateSecondaryObjectiveTimer(scene->GetSecondaryTimeLeft() - 61000);
    EXPECT_EQ(Text(scene), "Time left: 1:01");
    scene->UpdateSecondaryObjectiveTimer(60001);
    EXPECT_EQ(scene->GetSecondaryTimeLeft(), 999);
    EXPECT_EQ(Text(scene), "Time left: 0");
    EXPECT_TRUE(scene->IsSecondaryObjectiveFailed());
    EXPECT_TRUE(Shown(scene, "SECONDARY_OBJECTIVE_FAILED"));
    EXPECT_FALSE(Effect(scene, "PARTICLE_SECONDARY_OBJECTIVE_BACKGROUND")->m_Playing);
    EXPECT_EQ(scene->Count(FAILED_SOUND), 1);
    // Run out: it fails once and stays at the level end.
    scene->UpdateSecondaryObjectiveTimer(500);
    EXPECT_EQ(scene->Count(FAILED_SOUND), 1);
    scene->CheckForLevelEndSecondaryComplete();
    EXPECT_FALSE(scene->IsSecondaryObjectiveCompleted());
}

TEST_F(PlaySceneBonus, ATimeGoalWithExactlyOneSecondLeftCompletesAtLevelEnd)
{
    GoalScene* scene = EnterGoal(2, 3);
    ASSERT_TRUE(scene);
    // The state is set directly instead of through Play, so no frame runs and the clock loses only
    // what the test takes: 3000 - 2000 leaves exactly 1000 ms, the smallest time that has not
    // failed.
    scene->SetState(eGameState::PLAYING);
    scene->UpdateSecondaryObjectiveTimer(2000);
    EXPECT_EQ(Text(scene), "Time left: 0:01");
    EXPECT_FALSE(scene->IsSecondaryObjectiveFailed());
    scene->CheckForLevelEndSecondaryComplete();
    EXPECT_TRUE(scene->IsSecondaryObjectiveCompleted());
}

TEST_F(PlaySceneBonus, AnAccuracyGoalShowsTheRateAndIsDecidedAtLevelEnd)
{
    struct Case
    {
        int good, bad;
        const char* text;
        bool completed;
    };
    // 8 good clicks of 10 reach the goal exactly, which is enough. 2 of 3 are 66.67 percent and
    // show as 66.7, so the rate is rounded and not cut off. Without a click the text keeps its
    // opening form.
    const Case cases[] = {
        {8, 2, "Accuracy: 80.0% of 80%", true},
        {7, 3, "Accuracy: 70.0% of 80%", false},
        {2, 1, "Accuracy: 66.7% of 80%", false},
        // Won without a counted click: the level start's full accuracy.
        {0, 0, "Accuracy goal: 80%", true},
    };
    for (const Case& c : cases)
    {
        GoalScene* scene = EnterGoal(4, 80);
        ASSERT_TRUE(scene);
        for (int i = 0; i < c.good + c.bad; ++i)
        {
            // CountClick is called for every click and CountBadClick in addition for a bad one, so
            // the total is good plus bad. The bad clicks come last.
            scene->CountClick();
            if (i >= c.good)
                scene->CountBadClick();
        }
        EXPECT_EQ(Text(scene), c.text) << c.good << "/" << c.bad;
        EXPECT_FALSE(scene->IsSecondaryObjectiveCompleted()) << "only at level end";
        scene->CheckForLevelEndSecondaryComplete();
        EXPECT_EQ(scene->IsSecondaryObjectiveCompleted(), c.completed) << c.good << "/" << c.bad;
    }
}

TEST_F(PlaySceneBonus, AllClearAndBigGroupGoalsCompleteWhenTheyAreReached)
{
    GoalScene* clear = EnterGoal(3, 2);
    ASSERT_TRUE(clear);
    // The text counts down what remains, from 2 to 1 to completed, while GetAllClearCount counts
    // up what was made.
    clear->CheckSecondaryObjectiveAllClear();
    EXPECT_EQ(Text(clear), "All clears to go: 1");
    EXPECT_FALSE(clear->IsSecondaryObjectiveCompleted());
    clear->CheckSecondaryObjectiveAllClear();
    EXPECT_EQ(Text(clear), "All clears to go: COMPLETED");
    EXPECT_TRUE(clear->IsSecondaryObjectiveCompleted());
    EXPECT_EQ(clear->GetAllClearCount(), 2);
    // One more all clear than asked for leaves it completed.
    clear->CheckSecondaryObjectiveAllClear();
    EXPECT_EQ(Text(clear), "All clears to go: COMPLETED");
    EXPECT_TRUE(clear->IsSecondaryObjectiveCompleted());
    // Dropping the profile makes the next EnterGoal add a new one, so the following goal does not
    // start with this one's record.
    m_Profile.reset();

    GoalScene* group = EnterGoal(5, 12);
    ASSERT_TRUE(group);
    // 11 is one short of the goal and changes nothing; 12 meets it exactly and completes it.
    group->CheckSecondaryBigGroup(11);
    EXPECT_FALSE(group->IsSecondaryObjectiveCompleted());
    EXPECT_EQ(Text(group), "Big group: 12");
    group->CheckSecondaryBigGroup(12);
    EXPECT_TRUE(group->IsSecondaryObjectiveCompleted());
    EXPECT_EQ(Text(group), "Big group: COMPLETED");
    m_Profile.reset();

    // A first group bigger than the goal completes it as well.
    GoalScene* bigger = EnterGoal(5, 12);
    ASSERT_TRUE(bigger);
    bigger->CheckSecondaryBigGroup(13);
    EXPECT_TRUE(bigger->IsSecondaryObjectiveCompleted());
    EXPECT_EQ(Text(bigger), "Big group: COMPLETED");
}

TEST_F(PlaySceneBonus, ABelowRowGoalFailsAtThePushThatLeavesABlockInItsRowOnAnyBoard)
{
    const int row = 9;
    // These boards replace the scene's usual ones. The order of the Add calls fixes the indices
    // used below: the computer's board is 0 and the player's is 1.
    GoalScene* scene = EnterGoal(6, row, [](TestPlayScene& s) {
        s.Add(new GameBoardClassic(), 243.0f, 143.0f)->SetAI(true);
        s.Add(new GameBoardClassic(), 636.0f, 143.0f);
    });
    ASSERT_TRUE(scene);
    GameBoardBase* computer = scene->GetBoards()[0].get();
    GameBoardBase* player = scene->GetBoards()[1].get();
    EXPECT_FALSE(Line(computer)) << "no line on the computer's board";
    Sprite* line = Line(player);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->IsVisible());

    // Pushes that leave the row empty change nothing.
    for (int column = 0; column < player->GetColumns(); ++column)
        player->SetGridValue(row, column, -1);
    player->MoveBlocksUpOneRow();
    EXPECT_FALSE(scene->IsSecondaryObjectiveFailed());

    // The computer's board counts too, and many blocks fail it once.
    for (int column = 0; column < computer->GetColumns(); ++column)
        computer->SetGridValue(row, column, 1);
    // Checked first, so that a board still in motion is reported here and not as a missing failure
    // after the push.
    ASSERT_FALSE(computer->BlocksMoving());
    computer->MoveBlocksUpOneRow();
    EXPECT_TRUE(scene->IsSecondaryObjectiveFailed());
    EXPECT_EQ(scene->Count(FAILED_SOUND), 1);
    // The line on the player's board goes although the block that broke the goal stands on the
    // computer's.
    EXPECT_FALSE(line->IsVisible());
    EXPECT_TRUE(Shown(scene, "SECONDARY_OBJECTIVE_FAILED"));
    scene->CheckForLevelEndSecondaryComplete();
    EXPECT_FALSE(scene->IsSecondaryObjectiveCompleted());
}

TEST_F(PlaySceneBonus, LevelEndCompletesTheGoalsThatHaveNotFailed)
{
    struct Case
    {
        int type;
        bool failFirst;
        bool completed;
    };
    // Types 6, 7 and 9 are won by reaching the level end without a failure. Types 1, 3 and 5 have
    // to be reached during play, so the level end leaves them neither completed nor failed.
    const Case cases[] = {
        {6, false, true}, {7, false, true}, {7, true, false}, {9, false, true},
        {1, false, false}, {3, false, false}, {5, false, false},
    };
    for (const Case& c : cases)
    {
        GoalScene* scene = EnterGoal(c.type, 3);
        ASSERT_TRUE(scene);
        if (c.failFirst)
            scene->CheckSecondaryNoPowerups();
        scene->CheckForLevelEndSecondaryComplete();
        EXPECT_EQ(scene->IsSecondaryObjectiveCompleted(), c.completed) << c.type;
        EXPECT_EQ(scene->IsSecondaryObjectiveFailed(), c.failFirst) << c.type;
    }
}

TEST_F(PlaySceneBonus, TheHiddenGoalOpensTheOutfitIntroductionAndOthersTheDescription)
{
    GoalScene* hidden = EnterGoal(9, -1);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->Count("DisplaySecondaryObjectiveIntroDialog"), 1) << "the level starts with it";
    // The qualified name passes by the override in TestPlayScene, which only records the call, and
    // runs the real method. The dialogs looked up below can therefore only come from these direct
    // calls.
    hidden->SceneGameBase::DisplaySecondaryObjectiveIntroDialog();
    EXPECT_TRUE(dynamic_cast<DialogHiddenOutfitDescription*>(hidden->GetDialog("DIALOG_HIDDEN_OUTFIT_INTRO")));
    EXPECT_FALSE(hidden->GetDialog("DIALOG_SECONDARY_INTRO"));
    m_Profile.reset();

    GoalScene* score = EnterGoal(1, 5000);
    ASSERT_TRUE(score);
    score->SceneGameBase::DisplaySecondaryObjectiveIntroDialog();
    auto* description = dynamic_cast<DialogSecondaryObjectiveDescription*>(score->GetDialog("DIALOG_SECONDARY_INTRO"));
    ASSERT_TRUE(description);
    // The dialog must have been handed the goal of this level, both its type and its number.
    EXPECT_EQ(description->GetType(), 1);
    EXPECT_EQ(description->GetGoal(), 5000);
    EXPECT_FALSE(score->GetDialog("DIALOG_HIDDEN_OUTFIT_INTRO"));
}
} // namespace
