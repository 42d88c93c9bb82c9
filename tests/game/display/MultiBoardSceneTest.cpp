// The play scenes of more than one board and the puzzle scene, built from
// the game's own descriptions: the computer opponent of mode 14, the board
// flash and the block warp, the four double-board scenes, and the puzzle
// scene's hint button, genius goal, tray and level-complete dialog.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogLevelComplete.h"
#include "graphics/GraphicsSettings.h"
#include "main/BlockCover.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardClassic.h"
#include "main/GameBoardContinuous.h"
#include "main/GameBoardPuzzle.h"
#include "main/GameBoardRelapse.h"
#include "main/GameBoardStrategy.h"
#include "main/PowerupTraySprite.h"
#include "main/QuarrixAI.h"
#include "math/Color.h"
#include "message/Message.h"
#include "message/MessageSender.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "sprite/Sprite.h"
#include "scenes/SceneGameDoubleClassic.h"
#include "scenes/SceneGameDoubleContinuous.h"
#include "scenes/SceneGameDoubleRelapse.h"
#include "scenes/SceneGameDoubleStrategy.h"
#include "scenes/SceneGamePuzzle.h"
#include "utils/NumberLabel.h"
#include "game/display/PlaySceneFixture.h"

using namespace TZ2;
using namespace PlayTest;

namespace
{
// Within a frame of the end of a step: the colour's channels within 16 of it.
bool Close(uint32_t colour, uint32_t expected)
{
    // Each of the four 8-bit channels is checked on its own, so one channel that is far off fails
    // the whole colour even when the others match.
    for (int shift = 0; shift < 32; shift += 8)
    {
        // Signed ints let the bounds run past a channel's range: an expected 0 gives a lower bound
        // of -16 and an expected 255 an upper bound of 271, so neither end needs clamping.
        const int a = static_cast<int>((colour >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
        // The tolerance is inclusive. Against an expected 255 a channel of 239 still passes and
        // 238 fails.
        if (a < b - 16 || a > b + 16)
            return false;
    }
    return true;
}
// RED and WHITE differ only in their two low bytes, 0 against 255. A colour on its way between
// them, with a low byte of 128 for example, is close to neither, which the flash test relies on.
const uint32_t RED = 0xFFFF0000u;
const uint32_t WHITE = 0xFFFFFFFFu;

// The bounds are exclusive: 243.4 is near 243, while 243.5 is not.
bool Near(float a, float b) { return a > b - 0.5f && a < b + 0.5f; }

// Live (not cancelled) groups of the name below the group.
int LiveGroups(const Modifier& m, const std::string& name)
{
    // A cancelled modifier ends the walk for its whole branch, so groups nested in it or following
    // it are not counted either.
    if (m.IsObsolete())
        return 0;
    int n = 0;
    if (auto* group = dynamic_cast<const ModifierGroup*>(&m))
    {
        // A group with the right name that has no contents left is not counted, though its
        // followers still are looked at below.
        if (group->GetName() == name && group->HasContents())
            ++n;
        for (int i = 0; i < group->GetContents().size(); ++i)
            n += LiveGroups(*group->GetContents()[i], name);
    }
    // Followers are walked for every live modifier, not just for groups, because a chain may carry
    // on behind a plain one.
    for (int i = 0; i < m.GetFollowers().size(); ++i)
        n += LiveGroups(*m.GetFollowers()[i], name);
    return n;
}

// Counts over everything the scene animates. A scene with no animation group counts as 0.
int LiveGroups(Scene* scene, const std::string& name)
{
    return scene->AnimationGroup() ? LiveGroups(*scene->AnimationGroup(), name) : 0;
}

// A null node, or one without graphics settings, gives 0. That is close to neither RED nor WHITE,
// because its top byte is 0 where theirs is 255, so a part that is not found fails the colour
// checks.
uint32_t ColourOf(GameNode* node)
{
    auto* settings = dynamic_cast<GraphicsSettings*>(node);
    return settings ? settings->GetColor().packed : 0u;
}

// Every cell of the field, as (row, column) -> type.
std::map<std::pair<int, int>, int> Occupied(GameBoardBase* board)
{
    // Only filled cells get an entry, so the map's size is the number of blocks. Row 0 is left
    // out, so a block there changes neither the size nor the contents.
    std::map<std::pair<int, int>, int> cells;
    for (int row = 1; row < board->GetRows(); ++row)
        for (int column = 0; column < board->GetColumns(); ++column)
            if (board->GetGridValue(row, column) != BLOCK_EMPTY)
                cells[{row, column}] = board->GetGridValue(row, column);
    return cells;
}

// Fills the field of the board (rows 1 up) with the plain colour, except the cells given.
void FillExcept(GameBoardBase* board, int type, const std::set<std::pair<int, int>>& holes)
{
    // Starts at row 0, unlike Occupied, so that whatever stood in that row is cleared too.
    for (int row = 0; row < board->GetRows(); ++row)
        for (int column = 0; column < board->GetColumns(); ++column)
        {
            // Row 0 is a hole whatever the set says. With the holes {5, 3} and {9, 7}, exactly
            // those two cells of the field stay empty.
            const bool hole = row == 0 || holes.count({row, column}) > 0;
            // The grid value and the sprite are stored apart, so both are written. With only one
            // changed, the board's logic and its picture would disagree about the cell.
            board->SetGridValue(row, column, hole ? BLOCK_EMPTY : type);
            if (BlockSprite* sprite = board->GetBlockSprite(row, column))
            {
                sprite->SetType(hole ? BLOCK_EMPTY : type);
                sprite->SetVisible(!hole);
            }
        }
}

// Adds two things to the play scene fixture: entry into any game scene by its description, and a
// way to hold the boards still. Tests enter a scene, usually hold it, lay out cells with
// FillExcept, then run frames and compare grid values.
class MultiBoardSceneTest : public PlaySceneFixture
{
protected:
    void SetUp() override
    {
        PlaySceneFixture::SetUp();
        StartPlay();
    }

    // Quick play of a scene class from the game's descriptions, playing once its blocks have entered.
    SceneGameBase* EnterScene(const std::string& description, int mode, int level = 1)
    {
        // A profile the test has already added is kept, so stock set on it beforehand is there
        // when the scene is built.
        if (!m_Profile)
            AddProfile();
        Scene* built = g_App->m_SceneManager->CreateScene(description, "");
        auto* scene = dynamic_cast<SceneGameBase*>(built);
        // EXPECT with a null return is used because gtest's ASSERT macros cannot be used in a
        // function that returns a value. Callers must check the pointer themselves.
        EXPECT_TRUE(scene) << description;
        if (!scene)
            return nullptr;
        // The mode and level are set before GotoScene, so they are in place by the time the scene
        // is entered.
        scene->SetMode(static_cast<eGameMode>(mode));
        scene->m_Level = level;
        g_App->m_SceneManager->GotoScene(built);
        Frame();
        Frame();
        // Running out of time records a failure but still returns the scene. A caller's
        // ASSERT_TRUE on the result therefore catches only a wrong scene class, not a level that
        // never started.
        EXPECT_TRUE(RunUntil([&] { return scene->GetState() == eGameState::PLAYING; }, 20000))
            << description << " starts";
        return scene;
    }

    // The boards hold still: no feed, so that a test lays out their cells.
    static void Hold(SceneGameBase* scene) { scene->SetGameBoardState(eGameState::READY); }
};

// ---- Mode 14 ----

TEST_F(MultiBoardSceneTest, TheComputerPlaysTheLeftBoardWithItsDefaultsAndTheCursor)
{
    TestPlayScene* scene = EnterClassic(14);
    ASSERT_EQ(scene->GetBoards().size(), 2u);
    QuarrixAI* ai = scene->GetComputerOpponent();
    ASSERT_TRUE(ai);
    EXPECT_EQ(ai->GetMovementTime(), 450);
    EXPECT_EQ(ai->GetMovementRange(), 150);
    EXPECT_EQ(ai->GetDecisionTime(), 400);
    EXPECT_EQ(ai->GetDecisionRange(), 600);
    EXPECT_EQ(ai->GetStrategyLevel(), 1);
    // The scene has two boards but the opponent is given one; the other is left to the player.
    EXPECT_EQ(ai->GetBoardCount(), 1u);
    // Compares pointers: the opponent must move the very sprite that the scene's tree holds, not
    // one of its own.
    EXPECT_EQ(ai->GetCursor(), scene->GetChild("AI_CURSOR", true));
    ASSERT_TRUE(RunUntil([&] { return scene->GetState() == eGameState::PLAYING; }, 20000));

    // The boards see the opponent as active exactly while it runs.
    GameBoardBase* computer = scene->GetBoards()[0].get();
    // Running and active are checked while the scene plays, then again after a pause and without a
    // frame in between, so the switch has to happen inside SetState.
    EXPECT_TRUE(ai->IsRunning());
    EXPECT_TRUE(computer->ActiveAI());
    scene->SetState(eGameState::PAUSED);
    EXPECT_FALSE(computer->ActiveAI());
    // The pause may catch the opponent making a move or waiting for the next one, so the two
    // counts are added and both must be gone.
    EXPECT_EQ(LiveGroups(scene, QuarrixAI::MAKE_MOVE_NAME) + LiveGroups(scene, QuarrixAI::WAIT_NAME), 0);
    scene->SetState(eGameState::PLAYING);

    // Within a few seconds the cursor has left its place and the computer's board has lost blocks.
    Sprite* cursor = ai->GetCursor();
    // Counted after play has resumed, so that the fall in blocks can only come from the opponent's
    // play after the pause.
    const size_t before = Occupied(computer).size();
    EXPECT_TRUE(RunUntil([&] { return Occupied(computer).size() < before; }, 15000));
    // Passes once either coordinate has moved half a unit or more from (700, 300); the cursor need
    // not have left both.
    EXPECT_FALSE(Near(cursor->GetX(), 700.0f) && Near(cursor->GetY(), 300.0f));
}

// The opponent's move and wait groups form one chain, each leading to the next. Starting play
// again must replace that chain, or two would run side by side and the computer would play at
// double pace.
TEST_F(MultiBoardSceneTest, LevelsAfterLevelsKeepOneOpponentChain)
{
    TestPlayScene* scene = EnterClassic(14);
    ASSERT_TRUE(RunUntil([&] { return scene->GetState() == eGameState::PLAYING; }, 20000));
    for (int level = 0; level < 3; ++level)
    {
        // Quick play goes from a level's end straight into the next.
        scene->SetState(eGameState::LEVEL_COMPLETE);
        // The four changes of state follow one another with no frame between them, so any chain
        // that outlived its state would still be live beside the new one when the frames below are
        // counted.
        scene->SetState(eGameState::PLAYING);
        scene->SetState(eGameState::PAUSED);
        scene->SetState(eGameState::PLAYING);
        // 75 frames of 20 each round, checked after every frame, so that even a brief overlap is
        // caught.
        for (int t = 0; t < 1500; t += 20)
        {
            Frame(20);
            ASSERT_LE(LiveGroups(scene, QuarrixAI::MAKE_MOVE_NAME), 1) << level << " at " << t;
            ASSERT_LE(LiveGroups(scene, QuarrixAI::WAIT_NAME), 1) << level << " at " << t;
            // The sum also rules out one move group beside one wait group, which the two checks
            // above would let through. Zero is accepted.
            ASSERT_LE(LiveGroups(scene, QuarrixAI::MAKE_MOVE_NAME) + LiveGroups(scene, QuarrixAI::WAIT_NAME), 1);
        }
    }
}

TEST_F(MultiBoardSceneTest, NoOtherModeHasAnOpponent)
{
    // Each mode is entered in turn within one test, so a scene without an opponent is also checked
    // after other scenes have come and gone.
    for (int mode : {0, 15, 25})
    {
        TestPlayScene* scene = EnterClassic(mode);
        EXPECT_FALSE(scene->GetComputerOpponent()) << mode;
        EXPECT_FALSE(scene->IsComputerOpponentActive()) << mode;
    }
}

// ---- Flash ----

TEST_F(MultiBoardSceneTest, APlayersBoardPulsesRedAndWhiteUntilItIsSafe)
{
    // Follows one flash through red, white and red again, restarts it in the middle of a step and
    // then stops it, watching the parts of the flashing board and the frame of the other one.
    SceneGameBase* scene = EnterScene("SCENE_GAME_DOUBLE_CLASSIC", 21);
    ASSERT_TRUE(scene);
    // Boards are indexed from 0, but the node names and the flash name count from 1: board 1 goes
    // with "_2" and with the flash name ending in "2".
    GameBoardBase* second = scene->GetBoards()[1].get();
    GameNode* parts[] = {scene->GetChild("CONSOLE_FRAME_2", true), scene->GetChild("CONSOLE_BLOCK_COVER_TOP_2", true),
                         scene->GetChild("CONSOLE_BLOCK_COVER_BOTTOM_2", true)};
    GameNode* other = scene->GetChild("CONSOLE_FRAME_1", true);
    scene->FlashBoard(true, second);
    // One group drives all three parts. A count of 3 here would mean a group for each part.
    EXPECT_EQ(LiveGroups(scene, std::string(SceneGameBase::FLASH_NAME) + "2"), 1);
    // The colours are sampled at 760, 1520 and 2280 after the start, expecting red, white and red,
    // each just about when a step ends; that is why Close allows for a frame's difference.
    for (int t = 0; t < 760; t += 20)
        Frame(20);
    for (GameNode* part : parts)
        EXPECT_TRUE(Close(ColourOf(part), RED)) << part->GetName();
    // The frame of the other board must stay white, so the flash is bound to the board passed in
    // and not to the scene.
    EXPECT_TRUE(Close(ColourOf(other), WHITE));
    for (int t = 0; t < 760; t += 20)
        Frame(20);
    EXPECT_TRUE(Close(ColourOf(parts[0]), WHITE));
    // It goes on: red again in the next cycle.
    for (int t = 0; t < 760; t += 20)
        Frame(20);
    EXPECT_TRUE(Close(ColourOf(parts[0]), RED));
    EXPECT_EQ(LiveGroups(scene, std::string(SceneGameBase::FLASH_NAME) + "2"), 1);

    // Midway through a step, a second warning starts over towards red.
    for (int t = 0; t < 1100; t += 20)
        Frame(20);
    // Taken 1100 after the last red. Being close to neither colour shows that the next call really
    // does come in the middle of a step.
    const uint32_t whitening = ColourOf(parts[0]);
    EXPECT_FALSE(Close(whitening, RED));
    EXPECT_FALSE(Close(whitening, WHITE));
    scene->FlashBoard(true, second);
    for (int t = 0; t < 760; t += 20)
        Frame(20);
    // Red 760 after the second call, the same delay as after the first, so the call begins the
    // cycle anew from whatever colour it finds.
    EXPECT_TRUE(Close(ColourOf(parts[0]), RED));

    scene->FlashBoard(false, second);
    // Compared exactly and before any frame has run: stopping has to put the colour back at once,
    // not fade it out.
    for (GameNode* part : parts)
        EXPECT_EQ(ColourOf(part), WHITE) << part->GetName();
    EXPECT_EQ(LiveGroups(scene, std::string(SceneGameBase::FLASH_NAME) + "2"), 0);
    // One long frame, longer than the 760 that takes a flash to red. A flash that was still alive
    // would show in the colour.
    Frame(800);
    EXPECT_EQ(ColourOf(parts[0]), WHITE);
}

TEST_F(MultiBoardSceneTest, NeitherASingleBoardNorTheComputersBoardFlashes)
{
    // With a single board there is no second one to warn about, so the call must leave no group
    // behind.
    TestPlayScene* single = EnterClassic(0);
    single->FlashBoard(true, single->GetBoards()[0].get());
    EXPECT_EQ(LiveGroups(single, std::string(SceneGameBase::FLASH_NAME) + "1"), 0);

    // Board 0 is the one the computer plays in this mode. The scene has two boards here, so it is
    // the owner of the board that keeps the flash away.
    TestPlayScene* versus = EnterClassic(14);
    versus->FlashBoard(true, versus->GetBoards()[0].get());
    EXPECT_EQ(LiveGroups(versus, std::string(SceneGameBase::FLASH_NAME) + "1"), 0);
    // Runs past the point where the pulse test sees red, so a flash kept under another name would
    // show up in the frame's colour.
    for (int t = 0; t < 800; t += 20)
        Frame(20);
    EXPECT_TRUE(Close(ColourOf(versus->GetChild("CONSOLE_FRAME_1", true)), WHITE));
}

// ---- Warp ----

TEST_F(MultiBoardSceneTest, ThreeBlocksOntoTwoEmptyCellsLandTwoAndTheThirdIsGone)
{
    SceneGameBase* scene = EnterScene("SCENE_GAME_DOUBLE_CLASSIC", 21);
    ASSERT_TRUE(scene);
    Hold(scene);
    GameBoardBase* from = scene->GetBoards()[0].get();
    GameBoardBase* to = scene->GetBoards()[1].get();
    // The source is filled without a hole and the target has exactly two, so where blocks can land
    // is fixed before the warp.
    FillExcept(from, 2, {});
    FillExcept(to, 4, {{5, 3}, {9, 7}});
    // None of these equals the fill colours 2 and 4, so a block that landed can be told from both
    // boards' own blocks.
    const int types[] = {0, 6, 8};
    std::vector<BlockSprite*> warped;
    for (int i = 0; i < 3; ++i)
    {
        BlockSprite* block = from->GetBlockSprite(2 + i, 1);
        // Only the sprite's type changes; the grid still holds 2 there. The types found after
        // landing show that the warp carries the sprite's type.
        block->SetType(types[i]);
        warped.push_back(block);
    }
    scene->WarpBlocks(from, warped);
    // All three blocks are listed as warping although there is room for two. The one without a
    // cell is hidden and removed with the rest.
    ASSERT_EQ(scene->GetWarpingBlocks().size(), 3u);
    int hidden = 0;
    for (const auto& block : scene->GetWarpingBlocks())
        hidden += !block->IsVisible();
    EXPECT_EQ(hidden, 1);
    // The target counts as moving while blocks are on their way to it, even though none of its own
    // blocks move.
    EXPECT_TRUE(to->BlocksMoving());
    EXPECT_TRUE(scene->IsWarpingTo(to));

    // 21 frames of 20, enough for the flight to end and the landing to be written to the grid.
    for (int t = 0; t < 420; t += 20)
        Frame(20);
    EXPECT_TRUE(scene->GetWarpingBlocks().empty());
    EXPECT_FALSE(scene->IsWarpingTo(to));
    const int a = to->GetGridValue(5, 3), b = to->GetGridValue(9, 7);
    EXPECT_NE(a, BLOCK_EMPTY);
    EXPECT_NE(b, BLOCK_EMPTY);
    // Which two blocks land, and in which cell, is left open, so each is only checked to be one of
    // the three that were thrown.
    std::multiset<int> landed = {a, b};
    for (int type : landed)
        EXPECT_TRUE(type == 0 || type == 6 || type == 8) << type;
    EXPECT_TRUE(to->GetBlockSprite(5, 3)->IsVisible());
    // The landing must update the sprite as well as the grid, as FillExcept does.
    EXPECT_EQ(to->GetBlockSprite(9, 7)->GetType(), b);
    EXPECT_FALSE(to->BlocksMoving());
}

TEST_F(MultiBoardSceneTest, CrossingWarpsKeepEveryOccupiedCell)
{
    SceneGameBase* scene = EnterScene("SCENE_GAME_DOUBLE_CLASSIC", 21);
    ASSERT_TRUE(scene);
    Hold(scene);
    GameBoardBase* left = scene->GetBoards()[0].get();
    GameBoardBase* right = scene->GetBoards()[1].get();
    // The left board is all 2 and the right all 4, so a landed block's value tells which board
    // threw it. The left has three empty cells and the right two.
    FillExcept(left, 2, {{3, 3}, {4, 4}, {6, 6}});
    FillExcept(right, 4, {{3, 3}, {8, 8}});
    const auto leftBefore = Occupied(left);
    const auto rightBefore = Occupied(right);

    // Left throws two at the right; while they fly the right throws three back,
    // and the left throws two more, which share the right's cells with the first.
    scene->WarpBlocks(left, {left->GetBlockSprite(10, 0), left->GetBlockSprite(10, 1)});
    // The waits of 100 are shorter than a flight, so the three throws overlap: they start at 0,
    // 100 and 200.
    Frame(100);
    // Three blocks for the left's three empty cells, so each has a place.
    scene->WarpBlocks(right, {right->GetBlockSprite(12, 0), right->GetBlockSprite(12, 1), right->GetBlockSprite(12, 2)});
    Frame(100);
    // The first throw has already claimed both of the right's empty cells. These two must neither
    // claim them a second time nor fall on a filled cell.
    scene->WarpBlocks(left, {left->GetBlockSprite(11, 0), left->GetBlockSprite(11, 1)});
    EXPECT_TRUE(left->BlocksMoving());
    EXPECT_TRUE(right->BlocksMoving());
    for (int t = 0; t < 600; t += 20)
        Frame(20);
    EXPECT_TRUE(scene->GetWarpingBlocks().empty());

    // Nothing was overwritten; every empty cell took one block.
    for (const auto& cell : leftBefore)
        EXPECT_EQ(left->GetGridValue(cell.first.first, cell.first.second), cell.second);
    for (const auto& cell : rightBefore)
        EXPECT_EQ(right->GetGridValue(cell.first.first, cell.first.second), cell.second);
    // Three thrown and three landed.
    EXPECT_EQ(Occupied(left).size(), leftBefore.size() + 3);
    // Four blocks were thrown at the right but only two cells were free, so it gains 2 and not 4.
    // The source cells keep their grid values throughout, which the loops above also cover.
    EXPECT_EQ(Occupied(right).size(), rightBefore.size() + 2);
    // A 2 on the right and a 4 on the left are the thrower's colours, so the cells were filled by
    // the warp and not by a feed.
    EXPECT_EQ(right->GetGridValue(3, 3), 2);
    EXPECT_EQ(right->GetGridValue(8, 8), 2);
    EXPECT_EQ(left->GetGridValue(4, 4), 4);
    EXPECT_FALSE(left->BlocksMoving());
    EXPECT_FALSE(right->BlocksMoving());
}

TEST_F(MultiBoardSceneTest, ASlimedBlockArrivesAsAPlainColourOfItsBoard)
{
    SceneGameBase* scene = EnterScene("SCENE_GAME_DOUBLE_CLASSIC", 21);
    ASSERT_TRUE(scene);
    Hold(scene);
    GameBoardBase* from = scene->GetBoards()[0].get();
    GameBoardBase* to = scene->GetBoards()[1].get();
    // A single empty cell, so the block can only land at (7, 7).
    FillExcept(to, 4, {{7, 7}});
    BlockSprite* slimed = from->GetBlockSprite(3, 3);
    slimed->SetType(BLOCK_SLIMED);
    scene->WarpBlocks(from, {slimed});
    for (int t = 0; t < 420; t += 20)
        Frame(20);
    const int type = to->GetGridValue(7, 7);
    // Plain colours are the even numbers from 0 up to, but not including, twice the number of
    // colours: with 5 colours these would be 0, 2, 4, 6 and 8. The three checks together turn away
    // the slimed type, an empty cell and odd types.
    EXPECT_EQ(type % 2, 0);
    EXPECT_GE(type, 0);
    EXPECT_LT(type, 2 * from->GetNumColors());
}

// ---- Double-board scenes ----

TEST_F(MultiBoardSceneTest, EachDoubleSceneBuildsTwoBoardsOfItsKindWithTheirOwnCovers)
{
    // One row for each double scene. The lambdas return the cast pointer, which std::function
    // turns into a bool, so a board of another kind gives false.
    struct Case
    {
        const char* description;
        int mode;
        std::function<bool(GameBoardBase*)> isKind;
    };
    const Case cases[] = {
        {"SCENE_GAME_DOUBLE_CLASSIC", 21, [](GameBoardBase* b) { return dynamic_cast<GameBoardClassic*>(b); }},
        {"SCENE_GAME_DOUBLE_RELAPSE", 22, [](GameBoardBase* b) { return dynamic_cast<GameBoardRelapse*>(b); }},
        {"SCENE_GAME_DOUBLE_STRATEGY", 23, [](GameBoardBase* b) { return dynamic_cast<GameBoardStrategy*>(b); }},
        {"SCENE_GAME_DOUBLE_CONTINUOUS", 24, [](GameBoardBase* b) { return dynamic_cast<GameBoardContinuous*>(b); }},
    };
    for (const Case& c : cases)
    {
        // Each scene is entered through the same manager after the last one, so the node lookups
        // below must go through this scene and not the previous one.
        SceneGameBase* scene = EnterScene(c.description, c.mode);
        ASSERT_TRUE(scene) << c.description;
        ASSERT_EQ(scene->GetBoards().size(), 2u) << c.description;
        EXPECT_TRUE(scene->IsDoubleGame());
        EXPECT_FALSE(scene->GetComputerOpponent()) << c.description;
        for (int i = 0; i < 2; ++i)
        {
            GameBoardBase* board = scene->GetBoards()[static_cast<size_t>(i)].get();
            const std::string n = std::to_string(i + 1);
            EXPECT_TRUE(c.isKind(board)) << c.description << " " << n;
            EXPECT_FALSE(board->IsAI());
            EXPECT_FLOAT_EQ(board->GetScale(), 0.68f);
            // The two boards share a height and a scale and differ only in x, 243 against 636.
            EXPECT_TRUE(Near(board->GetX(), i == 0 ? 243.0f : 636.0f) && Near(board->GetY(), 143.0f));
            // Each board must hold its own pair of covers. If both held the first pair, the second
            // board's flash and edges would act on the wrong nodes.
            EXPECT_EQ(board->GetBlockCover(false), scene->GetChild("CONSOLE_BLOCK_COVER_BOTTOM_" + n, true));
            EXPECT_EQ(board->GetBlockCover(true), scene->GetChild("CONSOLE_BLOCK_COVER_TOP_" + n, true));
        }
    }
}

TEST_F(MultiBoardSceneTest, QuestDoubleLevelsGiveBothBoardsTheLandsPaletteAndTheWarpBomb)
{
    const int land = 3;
    QuarrixPlayer& profile = AddProfile();
    profile.m_CurrentLand = land;
    // The warp bomb is put in stock before the scenes are built, so an inactive tray could not be
    // put down to an empty stock.
    profile.Stock(BLOCK_WARP_BOMB) = 2;
    struct Case
    {
        int nodeType;
        const char* description;
        int mode;
    };
    for (const Case& c : {Case{5, "SCENE_GAME_DOUBLE_CLASSIC", 21}, Case{6, "SCENE_GAME_DOUBLE_RELAPSE", 22},
                          Case{7, "SCENE_GAME_DOUBLE_STRATEGY", 23}})
    {
        // Built by hand and not through EnterScene, because the quest data has to be set between
        // creating the scene and going to it. Nothing here needs play to have started, so two
        // frames are enough.
        Scene* built = g_App->m_SceneManager->CreateScene(c.description, "");
        auto* scene = dynamic_cast<SceneGameBase*>(built);
        ASSERT_TRUE(scene) << c.description;
        MapNodeData node;
        node.m_Type = c.nodeType;
        node.m_AestheticMode = 0;
        node.m_SecondaryObjectiveType = 0;
        // The palette, quest flag, node data and mode all go in before GotoScene, since the boards
        // take their palette from them as the scene is entered.
        scene->SetPaletteNumber(land);
        scene->SetQuestMode(true);
        scene->SetGameData(node, land);
        scene->SetMode(static_cast<eGameMode>(c.mode));
        g_App->m_SceneManager->GotoScene(built);
        Frame();
        Frame();
        ASSERT_EQ(scene->GetBoards().size(), 2u) << c.description;
        EXPECT_FALSE(scene->GetComputerOpponent());
        for (const auto& board : scene->GetBoards())
            EXPECT_EQ(board->GetPalette(), land) << c.description;
        auto* warp = dynamic_cast<PowerupTraySprite*>(scene->GetChild("TRAY_WARPBOMB", true));
        ASSERT_TRUE(warp);
        EXPECT_TRUE(warp->IsActive()) << c.description << ": two boards take a warp bomb";
    }
}

TEST_F(MultiBoardSceneTest, DoubleStrategyBoardsCompleteTogetherWhenTheSharedCountRunsOut)
{
    auto* scene = dynamic_cast<SceneGameDoubleStrategy*>(EnterScene("SCENE_GAME_DOUBLE_STRATEGY", 23));
    ASSERT_TRUE(scene);
    GameBoardBase* left = scene->GetBoards()[0].get();
    GameBoardBase* right = scene->GetBoards()[1].get();
    // Each board has 2 lines left but the scene's shared count is 3, so the boards cannot simply
    // count down to zero on their own.
    left->SetLinesLeft(2);
    right->SetLinesLeft(2);
    scene->SetLinesLeftSprite(3);

    int lines = left->GetLinesLeft();
    // DecrementLinesLeft changes the caller's variable, and the caller then stores it on the
    // board. The shared count goes from 3 to 2 while the board's own counter holds at 2.
    scene->DecrementLinesLeft(lines, left);
    left->SetLinesLeft(lines);
    EXPECT_EQ(left->GetLinesLeft(), 2);
    EXPECT_EQ(right->GetLinesLeft(), 2);
    EXPECT_EQ(scene->GetLinesLeft(), 2);

    lines = right->GetLinesLeft();
    // The other board draws on the same count, now 2 to 1, and play goes on.
    scene->DecrementLinesLeft(lines, right);
    right->SetLinesLeft(lines);
    EXPECT_EQ(scene->GetLinesLeft(), 1);
    EXPECT_EQ(scene->GetState(), eGameState::PLAYING);

    lines = left->GetLinesLeft();
    // The shared count goes from 1 to 0, which ends the level. The result is not stored back this
    // time, so the zeros on both boards have to come from the scene itself.
    scene->DecrementLinesLeft(lines, left);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(left->GetLinesLeft(), 0);
    EXPECT_EQ(right->GetLinesLeft(), 0);
    EXPECT_EQ(scene->GetLinesLeft(), 0);
    EXPECT_EQ(scene->GetState(), eGameState::LEVEL_COMPLETE);
    EXPECT_EQ(left->GetGameState(), eGameState::LEVEL_COMPLETE);
    EXPECT_EQ(right->GetGameState(), eGameState::LEVEL_COMPLETE);

    // Above 2 a counter falls by one.
    left->SetLinesLeft(5);
    // The counter goes from 5 to 4 and the shared count from 7 to 6, both falling together as long
    // as the board is above 2.
    scene->SetLinesLeftSprite(7);
    lines = 5;
    scene->DecrementLinesLeft(lines, left);
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(scene->GetLinesLeft(), 6);
}

// ---- Puzzle ----

class PuzzleSceneTest : public MultiBoardSceneTest
{
protected:
    // The land and node numbers have to match the file name Puzzle1_3.TXT that is copied below.
    static constexpr int LAND = 1;
    static constexpr int NODE = 3;

    // A quest puzzle level as the land map launches it: land 1, node 3 (the
    // seven-move fixture), with the bonus goal of the type still to win.
    SceneGamePuzzle* EnterQuestPuzzle(int goalType)
    {
        std::filesystem::create_directories(m_Root + "/data/puzzles");
        // Overwriting is allowed because a test may enter the puzzle more than once; without it
        // copy_file reports an error when the file is already there.
        std::filesystem::copy_file(TestSupport::SourceDir() + "/tests/game/data/Puzzle1_3.TXT",
                                   m_Root + "/data/puzzles/Puzzle1_3.TXT",
                                   std::filesystem::copy_options::overwrite_existing);
        QuarrixPlayer& profile = AddProfile();
        profile.m_CurrentLand = LAND;
        profile.m_MaxUnlockedLand = LAND;
        for (int node = 0; node <= NODE; ++node)
        {
            profile.SetMapNodeState(LAND, node, NODE_UNLOCKED, false);
            // Only the node being played gets the secondary state 1; the nodes before it get 0.
            profile.SetMapNodeSecondaryState(LAND, node, node == NODE ? 1 : 0);
        }
        profile.SetCurrentNode(NODE);
        Scene* built = g_App->m_SceneManager->CreateScene("SCENE_GAME_PUZZLE", "");
        auto* scene = dynamic_cast<SceneGamePuzzle*>(built);
        EXPECT_TRUE(scene);
        if (!scene)
            return nullptr;
        MapNodeData node;
        node.m_Type = 3;
        node.m_NodeNumber = NODE;
        node.m_AestheticMode = 0;
        node.m_SecondaryObjectiveType = goalType;
        // A goal of 99 differs from the puzzle's seven moves, so a test that reads 7 knows the
        // number came from the puzzle and not from the map node.
        node.m_SecondaryObjectiveGoal = 99;
        scene->SetPaletteNumber(LAND);
        scene->SetQuestMode(true);
        scene->SetGameData(node, LAND);
        scene->SetMode(eGameMode::PUZZLE);
        g_App->m_SceneManager->GotoScene(built);
        Frame();
        Frame();
        return scene;
    }

    static std::string SecondaryText(Scene* scene)
    {
        // A missing label gives an empty string, so a comparison with the expected text fails
        // without a null being read.
        auto* label = dynamic_cast<Label*>(scene->GetChild("SECONDARY_TEXT", true));
        return label ? std::string(label->GetText().c_str()) : std::string();
    }
};

TEST_F(PuzzleSceneTest, TheGeniusGoalIsThePuzzlesOwnMoveCount)
{
    // The two sides of the limit: 7 moves equal the goal and win it, 8 are one too many and lose
    // it. Each count gets a new scene, since a goal once won or missed is settled.
    for (int moves : {7, 8})
    {
        SceneGamePuzzle* scene = EnterQuestPuzzle(8);
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->GetSecondaryObjective(), 8);
        EXPECT_EQ(scene->GetSecondaryObjectiveGoal(), 7);
        EXPECT_EQ(SecondaryText(scene), "Moves for genius: 7");
        EXPECT_TRUE(scene->GetChild("SECONDARY_OBJECTIVE_AREA", true)->IsVisible());
        scene->CheckSecondaryGeniusSolution(moves);
        if (moves == 7)
        {
            EXPECT_TRUE(scene->IsSecondaryObjectiveCompleted());
            EXPECT_EQ(SecondaryText(scene), "Moves for genius: COMPLETED");
        }
        else
        {
            EXPECT_TRUE(scene->IsSecondaryObjectiveFailed());
            EXPECT_EQ(SecondaryText(scene), "Moves for genius: MISSED");
        }
        // Lets go of this round's profile before the next round adds its own.
        m_Profile.reset();
    }
}

TEST_F(PuzzleSceneTest, WithoutABonusGoalTheDialogShowsGeniusAndActualMoves)
{
    SceneGamePuzzle* scene = EnterQuestPuzzle(0);
    ASSERT_TRUE(scene);
    EXPECT_FALSE(scene->GetChild("SECONDARY_OBJECTIVE_AREA", true)->IsVisible());
    // Three moves would beat a genius goal of 7, but with goal type 0 there is nothing to
    // complete.
    scene->CheckSecondaryGeniusSolution(3);
    EXPECT_FALSE(scene->IsSecondaryObjectiveCompleted());
    scene->ShowQuestLevelCompleteDialog();
    auto* dialog = dynamic_cast<DialogLevelComplete*>(scene->GetDialog("DIALOG_COMPLETE"));
    ASSERT_TRUE(dialog);
    auto* genius = dynamic_cast<Label*>(dialog->GetChild("GENIUS_TEXT", true));
    ASSERT_TRUE(genius);
    // The text is not visible as soon as the dialog opens, so frames are run until it is.
    EXPECT_TRUE(RunUntil([&] { return genius->IsVisible(); }, 8000));
    // The dialog reports moves played on the board, of which there were none. The 3 passed to the
    // check above does not count as moves taken.
    EXPECT_EQ(std::string(genius->GetText().c_str()), "The genius solution takes 7 moves; you took 0.");
}

// A pause that came while an intro held the level (the pause key, or the
// window without the focus as the scene was built) leaves no dialog once the
// intro is gone: the puzzle then starts when its blocks are in. A pause whose
// dialog is still open holds it until the dialog closes.
TEST_F(PuzzleSceneTest, APauseWithNoDialogLeftEndsWhenTheBlocksAreIn)
{
    for (bool dialogOpen : {false, true})
    {
        SCOPED_TRACE(dialogOpen ? "the pause dialog still open" : "paused with no dialog");
        SceneGameBase* scene = EnterScene("SCENE_GAME_PUZZLE", 3);
        ASSERT_TRUE(dynamic_cast<SceneGamePuzzle*>(scene));
        if (dialogOpen)
        {
            // The pause key goes through the message bus and opens the dialog, while setting the
            // state directly, as in the other case, pauses without one.
            g_App->m_MessageBus->SendMessage(Message(MSG_PAUSE_KEY));
            Frame();
            ASSERT_EQ(DialogCount(scene, "DIALOG_PAUSE"), 1);
        }
        else
        {
            scene->SetState(eGameState::PAUSED);
            ASSERT_TRUE(scene->GetDialogs().empty());
        }
        ASSERT_EQ(scene->GetState(), eGameState::PAUSED);
        // Play had already begun in EnterScene, so the end of the blocks' entry is called by hand
        // to make it happen during the pause.
        scene->BlocksDoneEntering();
        if (dialogOpen)
        {
            EXPECT_EQ(scene->GetState(), eGameState::PAUSED);
            // With the dialog open, PLAYING is only saved; closing the dialog is what brings it
            // back.
            EXPECT_EQ(scene->GetSavedState(), eGameState::PLAYING);
            EXPECT_TRUE(Resume(scene));
        }
        EXPECT_EQ(scene->GetState(), eGameState::PLAYING);
        EXPECT_EQ(scene->GetBoards()[0]->GetGameState(), eGameState::PLAYING);
        Frame();
        EXPECT_EQ(scene->GetState(), eGameState::PLAYING) << "no pause comes back with the focus here";
        EXPECT_EQ(DialogCount(scene, "DIALOG_PAUSE"), 0);
    }
}

TEST_F(PuzzleSceneTest, TheHintButtonFollowsTheStockAndATrayHintFailsANoPowerUpsGoal)
{
    // The profile is made first so that EnterScene keeps it and the button is built with a stock
    // of 0.
    QuarrixPlayer& profile = AddProfile();
    profile.Stock(BLOCK_HINT) = 0;
    SceneGameBase* scene = EnterScene("SCENE_GAME_PUZZLE", 3);
    ASSERT_TRUE(dynamic_cast<SceneGamePuzzle*>(scene));
    auto* puzzle = static_cast<SceneGamePuzzle*>(scene);
    auto* hint = dynamic_cast<Button*>(scene->GetChild("BUTTON_PUZZLE_HINT", true));
    auto* count = dynamic_cast<NumberLabel*>(scene->GetChild("PUZZLE_HINT_NUM", true));
    ASSERT_TRUE(hint && count);
    EXPECT_FALSE(hint->IsEnabled());
    EXPECT_FALSE(count->IsVisible());
    // No move has been made yet, so there is nothing to undo.
    EXPECT_FALSE(dynamic_cast<Button*>(scene->GetChild("BUTTON_PUZZLE_UNDO", true))->IsEnabled());

    // Hints bought meanwhile count when the button is refreshed.
    profile.Stock(BLOCK_HINT) = 3;
    puzzle->InitializePuzzleHintButton();
    EXPECT_TRUE(hint->IsEnabled());
    EXPECT_TRUE(count->IsVisible());
    EXPECT_EQ(count->GetNumber(), 3);

    // A hint from the tray, while playing, takes one and fails a no-power-ups goal.
    scene->SetSecondaryObjective(7);
    puzzle->CommunicateTrayPowerupClick(160);
    // The stock goes from 3 to 2. The hint must also start on the board, so a hint is not spent
    // without being shown.
    EXPECT_EQ(profile.Stock(BLOCK_HINT), 2);
    EXPECT_TRUE(scene->IsSecondaryObjectiveFailed());
    auto* board = dynamic_cast<GameBoardPuzzle*>(scene->GetBoards()[0].get());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->IsShowingHint());

    // Outside play the tray is not heard.
    scene->SetState(eGameState::PAUSED);
    // The same click as before, but while paused: the stock stays at 2.
    puzzle->CommunicateTrayPowerupClick(160);
    EXPECT_EQ(profile.Stock(BLOCK_HINT), 2);
}
} // namespace
