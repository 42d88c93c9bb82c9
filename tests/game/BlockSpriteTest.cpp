// The block sprite on the real animation tree, in the recording play scene's
// group, with frames on the manual clock.
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/BoardFixture.h"
#include "game/ScriptedRandomSource.h"
#include "main/BlockSprite.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "sprite/ParticleEffect.h"

using namespace TZ2;

namespace
{
// A board that records the block sprites' reports and, like the fall rules,
// carries a fall on down its column until the cell below is taken.
class FallingBoard : public GameBoardBase
{
public:
    // Called when a sprite reaches its cell. It notes the row and time, then either starts the
    // next one-row step or ends the fall by clearing the sprite's totals.
    void CheckForBlockFall(int row, int column) override
    {
        m_Arrivals.push_back({row, static_cast<int>(Platform::GetMilliseconds())});
        BlockSprite* arrived = GetBlockSprite(row, column);
        int top = 0, bottom = 0;
        GetTopAndBottomRow(top, bottom);
        // The bottom row is tested first, so row - 1 is read only while it is still inside the
        // field. A block in row 1 of a field whose bottom is 1 stops here.
        if (row > bottom && GetGridValue(row - 1, column) == -1)
        {
            BlockSprite* below = GetBlockSprite(row - 1, column);
            // The distance and time fallen pass to the sprite of the cell below before the move
            // starts. Without them the next step would count as the start of a new fall and the
            // block would not speed up.
            below->SetDistanceTraveled(arrived->GetDistanceTraveled());
            below->SetTimeTraveled(arrived->GetTimeTraveled());
            arrived->SetDistanceTraveled(0);
            arrived->SetTimeTraveled(0);
            MoveBlock(row - 1, column, row, column, ePositionMode::FALL, 0);
            return;
        }
        arrived->SetDistanceTraveled(0);
        arrived->SetTimeTraveled(0);
    }
    void PlayPuzzleDropInSound() override
    {
        // Counts the calls and still runs the base method, so the test can compare how often
        // sprites ask with how often the board tries the sound.
        ++m_DropInCalls;
        GameBoardBase::PlayPuzzleDropInSound();
    }
    void SetStartRows(int rows) { m_StartRows = rows; }

    // One report: the row reached and the platform clock in milliseconds at that moment.
    struct Arrival
    {
        int row;
        int time;
    };
    std::vector<Arrival> m_Arrivals;
    int m_DropInCalls = 0;
};

class BlockSpriteTest : public BoardFixture
{
protected:
    // A loose block in the scene, of palette 0.
    BlockSprite* MakeBlock(GameBoardBase* board = nullptr)
    {
        // The scene holds the block as its child, so the raw pointer stays usable after the local
        // one ends. With the default null board the block belongs to no cell.
        SmartPtr<BlockSprite> block(new BlockSprite(0, board));
        m_Scene->AddChild(block.get());
        return block.get();
    }
    // Positions and alphas partway through an animation are rounded floats, so they are compared
    // within 0.01 rather than exactly.
    static bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }
};
} // namespace

TEST_F(BlockSpriteTest, BuildsItsChildTreeAndTakesTheSheetsSize)
{
    BlockSprite* block = MakeBlock();
    EXPECT_EQ(block->GetFirstChild(), block->GetContainer());
    EXPECT_EQ(block->GetContainer()->GetSibling(), nullptr);
    // The expected children in sibling order. The image comes first because the visibility loop
    // below starts at index 1 and expects the rest to be hidden.
    const std::vector<GameNode*> children = {block->GetBlockImage(),     block->GetFuse(),
                                             block->GetScrambleOverlay(), block->GetGravityOverlay(),
                                             block->GetWarpOverlay(),     block->GetIceOverlay(),
                                             block->GetSlimeOverlay()};
    GameNode* child = block->GetContainer()->GetFirstChild();
    for (GameNode* expected : children)
    {
        // An assert, not an expect: if the chain is shorter than the list, child is null and the
        // next line would read through it.
        ASSERT_EQ(child, expected);
        child = child->GetSibling();
    }
    EXPECT_EQ(child, nullptr);
    EXPECT_TRUE(block->GetBlockImage()->IsVisible());
    for (size_t i = 1; i < children.size(); ++i)
        EXPECT_FALSE(children[i]->IsVisible());
    EXPECT_EQ(block->GetFuse()->GetLocation(), Point_t<float>(24, -14));
    EXPECT_EQ(block->GetWidth(), 32);
    EXPECT_EQ(block->GetHeight(), 32);
    EXPECT_EQ(block->GetFuse()->GetFrameCount(), 8);
    EXPECT_EQ(block->GetType(), -1);
    EXPECT_EQ(block->GetRow(), -1);
    EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
}

TEST_F(BlockSpriteTest, ThePaletteNamesTheSheetAndTheSmallBoardsSheet)
{
    BlockSprite* loose = MakeBlock();
    EXPECT_EQ(loose->GetBlockSpriteResourceName(3), "GAME_BLOCK_3");

    // The mode is set before the board is made, so that its sprites are built with the small
    // sheet: 21 wide instead of 32.
    m_Scene->m_Script.aestheticMode = 2;
    GameBoardBase* small = MakeBoard();
    BlockSprite* block = small->GetBlockSprite(0, 0);
    EXPECT_EQ(block->GetBlockSpriteResourceName(3), "GAME_BLOCK_3_SMALL");
    EXPECT_EQ(block->GetWidth(), 21);

    // A negative palette keeps the picture and size; a type's frame survives a new sheet.
    block->SetType(6);
    // Holding the image itself lets the test check that the very same object is still in use, not
    // just one of equal size.
    const std::shared_ptr<Image> sheet = block->GetBlockImage()->GetImage();
    block->SetPalette(-1);
    EXPECT_EQ(block->GetBlockImage()->GetImage(), sheet);
    EXPECT_EQ(block->GetWidth(), 21);
    block->SetPalette(4);
    EXPECT_EQ(block->GetCurrentFrame(), 6);
}

TEST_F(BlockSpriteTest, AMissingSheetKeepsThePictureAndIsReportedOnceByName)
{
    BlockSprite* first = MakeBlock();
    BlockSprite* second = MakeBlock();
    const std::shared_ptr<Image> sheet = first->GetBlockImage()->GetImage();
    // Clears what building the blocks may have reported, so the count below belongs to the missing
    // sheet alone.
    Diagnostics().clear();
    // Three requests from two sprites must give one line, so the memory of what was reported
    // cannot sit in a single sprite.
    first->SetPalette(42);
    second->SetPalette(42);
    first->SetPalette(42);
    EXPECT_EQ(first->GetBlockImage()->GetImage(), sheet);
    EXPECT_EQ(first->GetWidth(), 32);
    // The entry at index 0 is read next, so the test must stop here if the list is empty.
    ASSERT_EQ(Diagnostics().size(), 1u) << AllDiagnostics();
    EXPECT_NE(Diagnostics()[0].find("GAME_BLOCK_42"), std::string::npos);
    EXPECT_NE(Diagnostics()[0].find("scenegamebase"), std::string::npos);
}

TEST_F(BlockSpriteTest, TypesShowTheirFrameAndHighlightTheNext)
{
    BlockSprite* block = MakeBlock();
    block->SetType(4);
    EXPECT_TRUE(block->IsVisible());
    EXPECT_EQ(block->GetCurrentFrame(), 4);

    // Highlighting twice moves the frame once, from 4 to 5 and not to 6, so switching it off leads
    // back to 4.
    block->Highlight(true);
    block->Highlight(true);
    EXPECT_EQ(block->GetCurrentFrame(), 5);
    block->Highlight(false);
    EXPECT_EQ(block->GetCurrentFrame(), 4);
    // Lit again so that the block is emptied while it shows frame 5; that is the frame expected to
    // remain, although the highlight itself is dropped.
    block->Highlight(true);

    // Empty hides the block and keeps the last frame; a colour shows it plain.
    block->SetType(-1);
    EXPECT_FALSE(block->IsVisible());
    EXPECT_TRUE(block->GetBlockImage()->IsVisible()) << "hiding the block leaves its image's flag";
    EXPECT_EQ(block->GetCurrentFrame(), 5);
    EXPECT_FALSE(block->IsHighlighted());
    block->SetType(8);
    EXPECT_TRUE(block->IsVisible());
    EXPECT_TRUE(block->GetBlockImage()->IsVisible());
    EXPECT_EQ(block->GetCurrentFrame(), 8);
    // The lit block shows 9 here. The new type must give 10 and not 11, which proves that a type
    // change also ends the highlight.
    block->Highlight(true);
    block->SetType(10);
    EXPECT_EQ(block->GetCurrentFrame(), 10);
}

// One block runs through all the cases, so each type must also hide the overlay the one before it
// switched on.
TEST_F(BlockSpriteTest, OverlaysFollowTheType)
{
    BlockSprite* block = MakeBlock();
    struct Case
    {
        int type;
        bool scramble, gravity, warp;
    };
    // 98, 137 and 138 share the warp overlay, while the colour 4 and the slimed type 146 show none
    // of the three.
    const Case cases[] = {{88, true, false, false}, {90, false, true, false}, {98, false, false, true},
                          {137, false, false, true}, {138, false, false, true}, {4, false, false, false},
                          {146, false, false, false}};
    for (const Case& c : cases)
    {
        // Frozen anew before each type, so the last check in the loop proves that SetType clears
        // the ice.
        block->SetFrozen(true);
        block->SetType(c.type);
        EXPECT_EQ(block->GetScrambleOverlay()->IsVisible(), c.scramble) << c.type;
        EXPECT_EQ(block->GetGravityOverlay()->IsVisible(), c.gravity) << c.type;
        EXPECT_EQ(block->GetWarpOverlay()->IsVisible(), c.warp) << c.type;
        EXPECT_FALSE(block->IsFrozen()) << c.type;
    }
}

TEST_F(BlockSpriteTest, BombsAndSwappersCarryALoopingFuse)
{
    BlockSprite* block = MakeBlock();
    // The fuse's group is named after the same address as the block's other animations. Cutting
    // the BlockSprite prefix from the plain name leaves the hex address to put behind AnimateFuse.
    const std::string fuse = "AnimateFuse" + block->AnimationName("").substr(std::string("BlockSprite").size());
    // The sweep crosses both ends of the two fused ranges: 39 to 40, 80 to 81, 95 to 96 and 138 to
    // 139. A visible fuse and a running animation must agree at each type.
    for (int type = -1; type <= 180; ++type)
    {
        block->SetType(type);
        const bool fused = (type >= 40 && type <= 80) || (type >= 96 && type <= 138);
        EXPECT_EQ(block->GetFuse()->IsVisible(), fused) << type;
        EXPECT_EQ(bool(Animate::GetGroup(fuse)), fused) << type;
    }

    // The loop runs at 40 ms a frame without end.
    block->SetType(44);
    // The fuse has been looping since the type was set, so the start frame is read instead of
    // taken as 0.
    const int start = block->GetFuse()->GetCurrentFrame();
    // 40 * 8 * 3 + 40 is 1000 ms, or 25 frames of 40 ms: three full rounds of 8 and one more, so
    // the fuse ends one frame past its start.
    Run(40 * 8 * 3 + 40, 10);
    EXPECT_EQ(block->GetFuse()->GetCurrentFrame(), (start + 25) % 8);
    EXPECT_TRUE(Animate::GetGroup(fuse));

    // A bomb turned into a colour: the fuse hides and its animation stops.
    block->SetType(2);
    EXPECT_FALSE(block->GetFuse()->IsVisible());
    EXPECT_FALSE(Animate::GetGroup(fuse));
}

TEST_F(BlockSpriteTest, SpikesShowAFreshLightningEffectEachTime)
{
    BlockSprite* block = MakeBlock();
    block->SetType(140);
    // This pointer keeps the first effect alive after the block drops it. The test can then read
    // its obsolete flag, and a new effect cannot get the same address, which would spoil the
    // comparison further down.
    SmartPtr<ParticleEffect> first(block->GetLightningEffect());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetParent(), block);
    // The middle of the 32 by 32 block.
    EXPECT_EQ(first->GetLocation(), Point_t<float>(16, 16));
    // 140 and 178 are both spikes, so changing between them must not restart the effect; only
    // leaving the spikes for 4 ends it.
    block->SetType(178);
    EXPECT_EQ(block->GetLightningEffect(), first.get()) << "the same effect while it stays a spike";

    block->SetType(4);
    EXPECT_EQ(block->GetLightningEffect(), nullptr);
    EXPECT_TRUE(first->IsObsolete());
    EXPECT_EQ(block->GetCurrentFrame(), 4);

    block->SetType(140);
    ASSERT_TRUE(block->GetLightningEffect());
    EXPECT_NE(block->GetLightningEffect(), first.get());
    EXPECT_FALSE(block->GetLightningEffect()->IsObsolete());
    EXPECT_EQ(block->GetCurrentFrame(), 140) << "the frame shows although the effect's library is absent";
    EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
}

TEST_F(BlockSpriteTest, TheOverlayClockStepsOnceEachHundredMilliseconds)
{
    BlockSprite* block = MakeBlock();
    block->SetType(88);
    std::vector<int> stepped;
    int frame = block->GetScrambleOverlay()->GetCurrentFrame();
    for (int tick = 1; tick <= 12; ++tick)
    {
        // Two ticks of 36 ms make 72 and three make 108, so the 100 ms are first passed on the
        // third tick. Four steps in twelve ticks bring the strip to frame 4.
        block->Tick(36);
        if (block->GetScrambleOverlay()->GetCurrentFrame() != frame)
            stepped.push_back(tick);
        frame = block->GetScrambleOverlay()->GetCurrentFrame();
    }
    EXPECT_EQ(stepped, (std::vector<int>{3, 6, 9, 12}));
    EXPECT_EQ(frame, 4);

    // One step however long the tick; the strips run in step whether shown or not.
    block->Tick(1000);
    EXPECT_EQ(block->GetScrambleOverlay()->GetCurrentFrame(), 5);
    block->SetType(90);
    // The gravity strip was hidden during all the steps so far and still stands at 5, the same
    // frame as the scramble strip.
    EXPECT_EQ(block->GetGravityOverlay()->GetCurrentFrame(), 5);
    // Three more steps from frame 5 reach 8, which wraps to 0.
    for (int i = 0; i < 3; ++i)
        block->Tick(100);
    EXPECT_EQ(block->GetGravityOverlay()->GetCurrentFrame(), 0) << "modulo the strip's 8 frames";
}

TEST_F(BlockSpriteTest, ATwentyRowFallOnTheSmallBoardSpeedsUpByTheTable)
{
    m_Scene->m_Script.aestheticMode = 2;
    FallingBoard* board = MakeBoard<FallingBoard>();
    ASSERT_EQ(board->GetRows(), 24);
    // From row 21 down to row 1, the bottom of the field: 20 rows.
    board->SetGridValue(21, 5, 6);
    board->GetBlockSprite(21, 5)->SetType(6);
    const int start = static_cast<int>(Platform::GetMilliseconds());
    // The target cell comes first and the cell the block leaves second. This starts only the first
    // row; CheckForBlockFall starts the other nineteen.
    board->MoveBlock(20, 5, 21, 5, ePositionMode::FALL, 0);
    // Frames of 1 ms keep the arrival times exact, since longer frames would round them up. The
    // expected steps add up to 826 ms, so 2000 is ample.
    Run(2000, 1);

    ASSERT_EQ(board->m_Arrivals.size(), 20u);
    std::vector<int> times;
    int last = start;
    for (const FallingBoard::Arrival& arrival : board->m_Arrivals)
    {
        // Time since the previous arrival, or since the start for the first, which gives the
        // length of each one-row step.
        times.push_back(arrival.time - last);
        last = arrival.time;
    }
    const std::vector<int> expected = {75, 68, 62, 57, 52, 48, 44, 40, 38, 36, 34, 32, 30, 30, 30,
                                       30, 30, 30, 30, 30};
    EXPECT_EQ(times, expected);
    EXPECT_EQ(board->GetGridValue(1, 5), 6);
    EXPECT_EQ(board->GetGridValue(21, 5), -1);
    EXPECT_TRUE(board->GetBlockSprite(1, 5)->IsVisible());
    EXPECT_FALSE(board->GetBlockSprite(2, 5)->IsVisible());
    EXPECT_FALSE(board->GetBlockSprite(1, 5)->IsMoving());
    // Rows count upward and y grows downward: row 1 of 24 has 22 rows above it, so y is 22 * 21 =
    // 462, and column 5 gives x = 105.
    EXPECT_EQ(board->GetBlockSprite(1, 5)->GetLocation(), Point_t<float>(5 * 21, 22 * 21));
}

TEST_F(BlockSpriteTest, FallTimesByRowsFallenClampToTheTable)
{
    // Entry k + 1 belongs to k, as the loop starts at -1. The values -1, 0 and 1 all give 68, 2
    // gives 62, and from 12 on the time stays at 30. The 75 ms of a fall's first row does not come
    // from this range.
    const int expected[] = {68, 68, 68, 62, 57, 52, 48, 44, 40, 38, 36, 34, 32, 30, 30, 30, 30, 30};
    for (int k = -1; k <= 16; ++k)
        EXPECT_EQ(BlockSprite::FallStepTime(k), expected[k + 1]) << k;
}

TEST_F(BlockSpriteTest, ANewDestinationStartsWhereTheBlockIsAndKeepsItMoving)
{
    BlockSprite* block = MakeBlock();
    block->SetType(4);
    block->SetDestination(100, 0, 100, ePositionMode::SHIFT, 0);
    Run(50);
    EXPECT_TRUE(Near(block->GetX(), 50)) << block->GetX();
    // Given halfway through the first move, at x 50 and y 0. Starting from there x stays at 50
    // while y climbs to 50 at half time; starting from the old origin would give x 25.
    block->SetDestination(50, 100, 100, ePositionMode::SHIFT, 0);
    Run(50);
    EXPECT_TRUE(Near(block->GetX(), 50)) << block->GetX();
    EXPECT_TRUE(Near(block->GetY(), 50)) << block->GetY();
    // This is the moment the first move would have ended, 100 ms after its start. Its end must not
    // clear the moving flag of the move that replaced it.
    EXPECT_TRUE(block->IsMoving());
    Run(40);
    EXPECT_TRUE(block->IsMoving());
    Run(10);
    EXPECT_FALSE(block->IsMoving());
    EXPECT_EQ(block->GetLocation(), Point_t<float>(50, 100));
}

TEST_F(BlockSpriteTest, DestinationKindsReportTheirEnd)
{
    struct Case
    {
        int kind;
        int time;
        int delay;
        int lasts;  // until the block rests
        const char* sceneCall;
        bool staysMoving;
    };
    // The time until rest is the time plus the delay, as in 80 + 20 = 100 for kind 3. Kind 5 adds
    // four settling moves of 100 ms to its 300, which makes 700.
    const Case cases[] = {
        {2, 60, 0, 60, nullptr, false},
        {3, 80, 20, 100, nullptr, false},
        {4, 220, 0, 220, "BlocksDoneEntering", false},
        {5, 300, 0, 700, "BlocksDoneEntering", false},
        // An unknown kind waits out its delay and stays moving.
        {9, 50, 30, 30, nullptr, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        m_Scene->ClearCalls();
        FallingBoard* board = MakeBoard<FallingBoard>();
        BlockSprite* block = board->GetBlockSprite(3, 3);
        block->SetType(6);
        const Point_t<float> from = block->GetLocation();
        const Point_t<float> to(from.x, from.y + 64);
        block->SetDestination(to.x, to.y, c.time, static_cast<ePositionMode>(c.kind), c.delay);
        // Stops one 10 ms frame short of the end to see the block still moving, then runs that
        // last frame, so the end is pinned to a single frame.
        Run(c.lasts - 10, 10);
        EXPECT_TRUE(block->IsMoving());
        Run(10, 10);
        EXPECT_EQ(block->IsMoving(), c.staysMoving);
        if (!c.staysMoving)
            EXPECT_EQ(block->GetLocation(), to);
        else
            EXPECT_EQ(block->GetLocation(), from);
        EXPECT_EQ(m_Scene->Count("BlocksDoneEntering"), c.sceneCall ? 1 : 0);
        // Time past the end shows that the scene is told once and not again.
        Run(200);
        EXPECT_EQ(m_Scene->Count("BlocksDoneEntering"), c.sceneCall ? 1 : 0);
    }
}

TEST_F(BlockSpriteTest, TheDropInOvershootsAndSettlesWithOneSound)
{
    FallingBoard* board = MakeBoard<FallingBoard>();
    BlockSprite* first = board->GetBlockSprite(5, 1);
    BlockSprite* second = board->GetBlockSprite(5, 2);
    for (BlockSprite* block : {first, second})
    {
        block->SetType(6);
        block->SetLocation(block->GetX(), 0);
    }
    const float y = 300;
    first->SetDestination(first->GetX(), y, 400, ePositionMode::DROP_IN, 0);
    second->SetDestination(second->GetX(), y, 400, ePositionMode::DROP_IN, 0);

    // The first stop is 12 below the target because y grows downward. The block then swings 8
    // above, 4 below and 2 above before it rests on y.
    const float stops[] = {y + 12, y - 8, y + 4, y - 2, y};
    // The fall takes the 400 ms asked for, and each settling move another 100, so the block rests
    // at 800.
    const int ends[] = {400, 500, 600, 700, 800};
    int now = 0;
    for (int i = 0; i < 5; ++i)
    {
        Run(ends[i] - now, 5);
        now = ends[i];
        EXPECT_TRUE(Near(first->GetY(), stops[i])) << i << ": " << first->GetY();
    }
    EXPECT_EQ(first->GetX(), board->GetBlockSprite(5, 1)->GetX()) << "only vertical";
    EXPECT_FALSE(first->IsMoving());
    // Each of the two sprites asks for the sound once. The board's own method decides that it is
    // tried a single time, as the count of lines below shows.
    EXPECT_EQ(board->m_DropInCalls, 2);
    EXPECT_EQ(m_Scene->Count("BlocksDoneEntering"), 2);
    EXPECT_EQ(m_Scene->m_State, eGameState::PLAYING);
    // The sound is the board's, once a game: one line for its absence here.
    int lines = 0;
    for (const std::string& line : Diagnostics())
        lines += line.find("SOUND_PUZZLE_DROP_IN") != std::string::npos;
    EXPECT_EQ(lines, 1) << AllDiagnostics();
}

TEST_F(BlockSpriteTest, EnteringBlocksStartPlayOnlyWhenNotPlayingYet)
{
    struct Case
    {
        eGameState state, afterState, afterResume;
    };
    const eGameState READY = eGameState::READY, PLAYING = eGameState::PLAYING, PAUSED = eGameState::PAUSED,
                     GAME_OVER = eGameState::GAME_OVER;
    // A paused game stays paused and only its resume state turns to PLAYING. The other states end
    // in PLAYING and leave the resume state alone.
    const Case cases[] = {
        {READY, PLAYING, READY}, {PLAYING, PLAYING, READY}, {PAUSED, PAUSED, PLAYING}, {GAME_OVER, PLAYING, READY}};
    for (const Case& c : cases)
    {
        m_Scene->m_State = c.state;
        // The scene is shared by all the cases, so the resume state is put back before each one;
        // otherwise the paused case would leave PLAYING behind for the next.
        m_Scene->m_ResumeState = READY;
        BlockSprite* block = MakeBlock();
        block->SetType(2);
        block->SetDestination(0, 10, 20, ePositionMode::ENTER, 0);
        Run(20);
        EXPECT_EQ(m_Scene->m_State, c.afterState) << static_cast<int>(c.state);
        EXPECT_EQ(m_Scene->m_ResumeState, c.afterResume) << static_cast<int>(c.state);
    }
}

TEST_F(BlockSpriteTest, TheDangerShakeJittersUntilStopped)
{
    BlockSprite* block = MakeBlock();
    Sprite* container = block->GetContainer();
    // A place that no shake would produce, so a needless reset by Shake(false) would be noticed.
    container->SetLocation(3, 3);
    block->Shake(false);
    EXPECT_EQ(container->GetLocation(), Point_t<float>(3, 3)) << "not shaking: left where it is";

    block->Shake(true);
    EXPECT_TRUE(block->IsShaking());
    std::vector<Point_t<float>> seen;
    for (int i = 0; i < 40; ++i)
    {
        const Point_t<float> p = container->GetLocation();
        EXPECT_TRUE(Near(std::fabs(p.x), 0.7f) && Near(std::fabs(p.y), 0.7f)) << p.x << ", " << p.y;
        seen.push_back(p);
        // One shake interval for each sample, so consecutive samples can be compared to count
        // changes.
        Run(30, 10);
    }
    int changes = 0;
    for (size_t i = 1; i < seen.size(); ++i)
        changes += !(seen[i] == seen[i - 1]);
    // With a random sign on each axis, a new displacement equals the old one about one time in
    // four. Of 39 comparisons roughly 29 should differ, so 10 leaves a wide margin.
    EXPECT_GT(changes, 10) << "a new displacement every 30 ms";

    block->Shake(false);
    EXPECT_FALSE(block->IsShaking());
    // Stopping puts the container at the origin, not back at the 3, 3 it had before the shake.
    EXPECT_EQ(container->GetLocation(), Point_t<float>(0, 0));
    Run(100);
    EXPECT_EQ(container->GetLocation(), Point_t<float>(0, 0));
    EXPECT_FALSE(Animate::GetGroup(block->AnimationName("::Shake")));
}

TEST_F(BlockSpriteTest, TheShakesSignsComeFromTheBoardsRandomSource)
{
    ScriptedRandomSource random;
    GameBoardBase* board = MakeBoard();
    board->SetRandomSource(&random);
    BlockSprite* block = board->GetBlockSprite(2, 2);
    // 1 gives -0.7, 0 gives +0.7; x first, then y.
    random.m_Ints = {1, 0, 0, 1, 1, 1};
    block->Shake(true);
    EXPECT_EQ(block->GetContainer()->GetLocation(), Point_t<float>(-0.7f, 0.7f));
    Run(30, 10);
    EXPECT_EQ(block->GetContainer()->GetLocation(), Point_t<float>(0.7f, -0.7f));
    Run(30, 10);
    EXPECT_EQ(block->GetContainer()->GetLocation(), Point_t<float>(-0.7f, -0.7f));
    // Three displacements with two signs each make six draws, all asked for with the bounds 0 and
    // 2.
    EXPECT_EQ(random.m_IntBounds, (std::vector<std::pair<int, int>>(6, {0, 2})));
    // Stopped while random still exists: it is a local, and the board was given its address.
    block->Shake(false);
}

TEST_F(BlockSpriteTest, TheDangerShakeMovesEvery30MsAtAnyFrameLength)
{
    // The lengths cover frames that divide 30 ms unevenly, and 45 is longer than the interval
    // itself, so some frames have to make two displacements.
    for (int frame : {20, 16, 7, 45})
    {
        SCOPED_TRACE(std::to_string(frame) + " ms frames");
        ScriptedRandomSource random;
        GameBoardBase* board = MakeBoard();
        board->SetRandomSource(&random);
        BlockSprite* block = board->GetBlockSprite(2, 2);
        block->Shake(true);
        int t = 0;
        // Only whole frames are run, so t can end short of 900: with 16 ms it stops after 56
        // frames at 896.
        while (t + frame <= 900)
        {
            Run(frame, frame);
            t += frame;
        }
        // Two signs a displacement: the first at once, then one per 30 ms.
        EXPECT_EQ(random.m_IntBounds.size(), 2u * (1 + t / 30)) << t << " ms";
        block->Shake(false);
    }
}

TEST_F(BlockSpriteTest, FuseFadesActOnlyOnAVisibleFuse)
{
    BlockSprite* plain = MakeBlock();
    // 82 lies between the two fused ranges, so the block has a hidden fuse. The three calls must
    // start no animation and leave its alpha at 1.
    plain->SetType(82);
    plain->TurnOffFuse(true);
    plain->TurnOnFuse(true);
    plain->Fizzle();
    for (const char* name : {"::TurnOnFuse", "::TurnOffFuse", "::Fizzle"})
        EXPECT_FALSE(Animate::GetGroup(plain->AnimationName(name))) << name;
    EXPECT_EQ(plain->GetFuse()->GetColor().a, 1.0f);

    BlockSprite* bomb = MakeBlock();
    // This is 44, a type with a fuse.
    bomb->SetType(84 - 40);
    // With false the fuse fades over 100 ms: half at 50, gone at 100. Turning it on with false
    // takes as long.
    bomb->TurnOffFuse(false);
    Run(50);
    EXPECT_TRUE(Near(bomb->GetFuse()->GetColor().a, 0.5f));
    Run(50);
    EXPECT_EQ(bomb->GetFuse()->GetColor().a, 0.0f);
    bomb->TurnOnFuse(false);
    Run(100);
    EXPECT_EQ(bomb->GetFuse()->GetColor().a, 1.0f);

    // Fizzle: off at once, a flash of 200 ms, off again.
    bomb->Fizzle();
    EXPECT_EQ(bomb->GetFuse()->GetColor().a, 0.0f);
    Run(10);
    EXPECT_EQ(bomb->GetFuse()->GetColor().a, 1.0f);
    Run(190);
    EXPECT_EQ(bomb->GetFuse()->GetColor().a, 1.0f);
    Run(10);
    EXPECT_EQ(bomb->GetFuse()->GetColor().a, 0.0f);

    // Turning the fuse on can stop a running fizzle.
    bomb->Fizzle();
    Run(10);
    // The flash is showing at this point. The 300 ms that follow are longer than the whole fizzle,
    // so a flash still to come would have passed before the check.
    bomb->TurnOffFuse(true);
    Run(300);
    EXPECT_EQ(bomb->GetFuse()->GetColor().a, 0.0f);
    bomb->TurnOnFuse(true);
    Run(300);
    EXPECT_EQ(bomb->GetFuse()->GetColor().a, 1.0f);
}

TEST_F(BlockSpriteTest, SlimeSpreadsInSixFramesThenShowsTheSlimedBlock)
{
    BlockSprite* block = MakeBlock();
    block->SetType(4);
    // The frames run from 2 * 6 = 12 to 17 for the second argument 2.
    block->SetSlimed(true, 2, true);
    EXPECT_TRUE(block->IsSlimed()) << "slimed from the call on";
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i)
    {
        // Looks 10 ms into each 100 ms frame and then waits out the other 90, which keeps each
        // sample clear of the moment the frame changes.
        Run(10, 10);
        EXPECT_TRUE(block->GetSlimeOverlay()->IsVisible());
        frames.push_back(block->GetSlimeOverlay()->GetCurrentFrame());
        Run(90, 10);
    }
    EXPECT_EQ(frames, (std::vector<int>{12, 13, 14, 15, 16, 17}));
    // The six frames take 600 ms. Only now does the overlay hide and the type become 146, although
    // IsSlimed was already true from the call.
    Run(20);
    EXPECT_FALSE(block->GetSlimeOverlay()->IsVisible());
    EXPECT_EQ(block->GetType(), 146);
    EXPECT_EQ(block->GetCurrentFrame(), 146);

    BlockSprite* at_once = MakeBlock();
    at_once->SetType(4);
    // Without the animation the slimed picture shows at once and the overlay is not used; taking
    // the slime away again must not bring it up either.
    at_once->SetSlimed(true, 1, false);
    EXPECT_EQ(at_once->GetCurrentFrame(), 146);
    EXPECT_FALSE(at_once->GetSlimeOverlay()->IsVisible());
    at_once->SetSlimed(false, 0, true);
    EXPECT_FALSE(at_once->GetSlimeOverlay()->IsVisible());
}

TEST_F(BlockSpriteTest, FadeOutAndResetEmptiesTheBlockAndRestoresItsAlpha)
{
    BlockSprite* block = MakeBlock();
    block->SetType(6);
    block->SetAlpha(0.8f);
    block->FadeOutAndReset();
    // Half of the 500 ms fade. The alpha falls from the block's own 0.8, so 0.4 is expected here
    // and not 0.5.
    Run(250);
    EXPECT_TRUE(Near(block->GetColor().a, 0.4f)) << block->GetColor().a;
    // The type stays until the fade is over, so the block still counts as filled while it
    // disappears.
    EXPECT_EQ(block->GetType(), 6);
    Run(260);
    EXPECT_EQ(block->GetType(), -1);
    EXPECT_FALSE(block->IsVisible());
    // The alpha returns to 0.8 once the block is empty; without that the next type set on it would
    // be invisible.
    EXPECT_TRUE(Near(block->GetColor().a, 0.8f));
}

TEST_F(BlockSpriteTest, AttributesCopyTheLookButNotTheCellOrPlace)
{
    BlockSprite* source = MakeBlock();
    source->SetType(50);
    // Must come after SetType, which clears the ice.
    source->SetFrozen(true);
    source->SetAlpha(0.5f);
    source->GetFuse()->SetAlpha(0.25f);
    source->SetAnchorPoint(ANCHOR_CENTER);
    source->SetRowColumn(4, 5);
    source->SetLocation(7, 8);
    source->SetDistanceTraveled(64);

    BlockSprite* copy = MakeBlock();
    copy->SetAttributes(source);
    EXPECT_EQ(copy->GetType(), 50);
    EXPECT_TRUE(copy->IsFrozen());
    EXPECT_EQ(copy->GetColor().a, 0.5f);
    EXPECT_EQ(copy->GetFuse()->GetColor().a, 0.25f);
    EXPECT_TRUE(copy->GetFuse()->IsVisible());
    EXPECT_EQ(copy->GetAnchorPoint().type, ANCHOR_CENTER);
    // Row, place and distance belong to the cell and its movement, so the copy keeps its own
    // starting values.
    EXPECT_EQ(copy->GetRow(), -1);
    EXPECT_EQ(copy->GetLocation(), Point_t<float>(0, 0));
    EXPECT_EQ(copy->GetDistanceTraveled(), 0.0f);

    // The copy still holds the look of type 50 and is now given a slimed source, so this also
    // covers taking over a look twice.
    source->SetSlimed(true, 0, false);
    copy->SetAttributes(source);
    EXPECT_TRUE(copy->IsSlimed());
    EXPECT_EQ(copy->GetCurrentFrame(), 146);
}

// The copy skips the steps that would change nothing (a top-left anchor onto
// a top-left anchor, an alpha already equal, clearing slime that the type
// change has just cleared): over seeded pairs of looks it leaves a block as
// every step of the copy applied in full leaves its twin.
TEST_F(BlockSpriteTest, TakingALookLeavesWhatTheFullCopyLeaves)
{
    struct Look
    {
        int type;
        bool frozen;
        bool highlighted;
        // The slime is still spreading when the look is copied, so the copy also has an animation
        // to stop.
        bool slimeRunning;
        float alpha;
        float fuseAlpha;
        bool centred;
    };
    const std::vector<int> types = {-1, 2, 4, 44, 88, 90, 100, 146};
    // The standard fixes the numbers this generator gives for a seed, and pick uses a plain
    // remainder instead of a library distribution, so a failing round comes back on each run.
    std::mt19937 random(7);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto draw = [&]() {
        // Values in a braced list are evaluated from left to right, so the order of the draws is
        // fixed as well.
        return Look{types[static_cast<size_t>(pick(8))], pick(3) == 0, pick(3) == 0, pick(5) == 0,
                    pick(2) == 0 ? 1.0f : 0.5f, pick(2) == 0 ? 1.0f : 0.25f, pick(3) == 0};
    };
    const auto make = [&](const Look& look) {
        BlockSprite* block = MakeBlock();
        // The type goes first because setting it clears the ice and the highlight, which would
        // undo the calls below.
        block->SetType(look.type);
        if (look.slimeRunning)
            block->SetSlimed(true, 1, true);
        block->SetFrozen(look.frozen);
        block->Highlight(look.highlighted);
        block->SetAlpha(look.alpha);
        block->GetFuse()->SetAlpha(look.fuseAlpha);
        if (look.centred)
            block->SetAnchorPoint(ANCHOR_CENTER);
        return block;
    };
    // Puts all that is compared into one string, so a single check covers it and a failure prints
    // both blocks in full. Animation groups enter as a yes or no, since their names hold the
    // block's address and differ between twins.
    const auto state = [](BlockSprite* block) {
        std::ostringstream out;
        const AnchorPoint& anchor = block->GetAnchorPoint();
        const AnchorPoint& pivot = block->GetPivotPoint();
        out << block->GetType() << " frame " << block->GetCurrentFrame() << " visible " << block->IsVisible()
            << block->GetBlockImage()->IsVisible() << " overlays " << block->GetFuse()->IsVisible()
            << block->GetScrambleOverlay()->IsVisible() << block->GetGravityOverlay()->IsVisible()
            << block->GetWarpOverlay()->IsVisible() << block->GetIceOverlay()->IsVisible()
            << block->GetSlimeOverlay()->IsVisible() << " lit " << block->IsHighlighted() << " slimed "
            << block->IsSlimed() << bool(Animate::GetGroup(block->AnimationName("::SetSlimed"))) << " anchor "
            << anchor.type << " " << anchor.point.x << "," << anchor.point.y << " pivot " << pivot.type << " "
            << pivot.point.x << "," << pivot.point.y << " linked " << block->LinkAnchorAndPivot() << " colour "
            << std::hex << block->GetColor().packed << " fuse " << block->GetFuse()->GetColor().packed << std::dec
            << " size " << block->GetWidth() << "x" << block->GetHeight();
        return out.str();
    };
    for (int round = 0; round < 60; ++round)
    {
        const Look from = draw();
        const Look to = draw();
        BlockSprite* source = make(from);
        BlockSprite* copy = make(to);
        BlockSprite* twin = make(to);
        // Both must start alike, or a later difference could not be laid to the copying.
        ASSERT_EQ(state(copy), state(twin));

        copy->SetAttributes(source);
        // From here the twin takes each step in full. The ice and the slime come after SetType,
        // which would clear them.
        twin->SetAnchorPoint(source->GetAnchorPoint());
        twin->SetType(source->GetType());
        if (source->IsFrozen())
            twin->GetIceOverlay()->SetVisible(true);
        twin->SetSlimed(source->GetType() == 146, 0, false);
        twin->SetAlpha(source->GetColor().a);
        twin->GetFuse()->SetAlpha(source->GetFuse()->GetColor().a);
        EXPECT_EQ(state(copy), state(twin)) << "round " << round << ": from " << state(source);
        // A skipped step could leave an animation running on one block only, and that shows up
        // only after time has passed.
        Run(40);
        EXPECT_EQ(state(copy), state(twin)) << "round " << round << ", a frame later";
    }
}

TEST_F(BlockSpriteTest, AnimationNamesCarryTheWholeAddressInLowerCaseHex)
{
    BlockSprite* block = MakeBlock();
    // Room for the 16 hex digits of a 64-bit address and the closing zero.
    char hex[32];
    std::snprintf(hex, sizeof(hex), "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block)));
    EXPECT_EQ(block->AnimationName("::SetDestination"), std::string("BlockSprite") + hex + "::SetDestination");
    block->SetType(2);
    // The group exists only once a move has been started, so one is begun before looking it up by
    // the name built here.
    block->SetDestination(10, 10, 100, ePositionMode::SHIFT, 0);
    EXPECT_TRUE(Animate::GetGroup(std::string("BlockSprite") + hex + "::SetDestination"));
    // In the current main scene's group.
    EXPECT_TRUE(m_Scene->GetAnimationGroup()->FindGroup(std::string("BlockSprite") + hex + "::SetDestination"));
}
