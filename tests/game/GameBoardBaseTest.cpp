// The board's set-up, geometry, placement and moves, with its block sprites
// on the real animation tree in the recording play scene.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/MouseMessageData.h"
#include "game/BoardFixture.h"
#include "main/BlockCover.h"
#include "main/BlockSprite.h"

using namespace TZ2;

namespace
{
// Stands in for the board in the movement tests. Its two overrides write each call into m_Calls
// and do not call the base, so an arriving block sets off no further play, and a test can compare
// the whole list of calls with what it expects.
class RecordingBoard : public GameBoardBase
{
public:
    void CheckForBlockFall(int row, int column) override
    {
        // Row comes before column in the recorded text, so an arrival at row 4, column 2 reads
        // "CheckForBlockFall 4 2".
        m_Calls.push_back("CheckForBlockFall " + std::to_string(row) + " " + std::to_string(column));
    }
    void BlockCoverMouseDown(bool top) override { m_Calls.push_back(top ? "cover top" : "cover bottom"); }
    // The start rows feed the default time of mode 4: three of them at 220 ms give the 660 ms in
    // the table of PositionBlockModesTakeTheirDefaultTimes.
    void SetStartRows(int rows) { m_StartRows = rows; }
    bool IsScrambling() const { return m_BlocksMoving; }
    // Raises the flag directly, without scrambling a whole board, so that a test can watch a
    // single SCRAMBLE arrival clear it.
    void SetScrambling() { m_BlocksMoving = true; }

    std::vector<std::string> m_Calls;
};

using GameBoardTest = BoardFixture;
} // namespace

// Wires a board by hand, as the covers have to be assigned before Initialize runs. It then checks
// the grid, the sprites, the order of the nodes, and that each cover knows its board and its side.
TEST_F(GameBoardTest, InitializeBuildsTheGridTheSpritesAndTheContainers)
{
    SmartPtr<BlockCover> bottom(new BlockCover());
    SmartPtr<BlockCover> top(new BlockCover());
    SmartPtr<GameBoardBase> board(new GameBoardBase());
    board->SetParentScene(m_Scene.get());
    board->AssignBlockCovers(bottom.get(), top.get());
    m_Scene->AddChild(board.get());
    board->Initialize(3);

    EXPECT_EQ(board->GetPalette(), 3);
    ASSERT_EQ(board->GetRows(), 16);
    ASSERT_EQ(board->GetColumns(), 12);
    ASSERT_EQ(board->GetBlockSprites().size(), 192u);
    EXPECT_TRUE(board->GetModel().IsEmpty());
    EXPECT_EQ(board->CountRemovableBlocks(), 0);
    // The sprite list runs from the top row down, while row 0 is the bottom row. Index 0 is row
    // 15, column 0; index 13 is row 16 - 1 - 1 = 14, column 1; index 191 is row 0, column 11.
    for (int i = 0; i < 192; ++i)
    {
        BlockSprite* block = board->GetBlockSprites()[i].get();
        const int row = 16 - i / 12 - 1;
        const int column = i % 12;
        ASSERT_EQ(block->GetRow(), row) << i;
        ASSERT_EQ(block->GetColumn(), column) << i;
        ASSERT_EQ(board->GetBlockSprite(row, column), block);
        ASSERT_FALSE(block->IsVisible());
        ASSERT_EQ(block->GetParentGameBoard(), board.get());
        ASSERT_EQ(block->GetParent(), board->GetGameBoardContainer());
        // Sprite locations are relative to the container and y grows downwards, so the row is
        // flipped: row 15 lies at y 0 and row 0 at y 480.
        ASSERT_EQ(block->GetLocation(), Point_t<float>(column * 32.0f, (16 - row - 1) * 32.0f));
        ASSERT_EQ(block->GetColor().a, 1.0f);
    }

    // The effects node first; the shake container holds the board container.
    GameNode* effects = board->GetFirstChild();
    EXPECT_EQ(effects, board->GetEffectsNode());
    EXPECT_EQ(effects->GetName(), "");
    EXPECT_EQ(effects->GetSibling(), board->GetShakeContainer());
    EXPECT_EQ(board->GetShakeContainer()->GetName(), "m_ShakeContainer");
    EXPECT_EQ(board->GetShakeContainer()->GetSibling(), nullptr);
    Sprite* container = board->GetGameBoardContainer();
    EXPECT_EQ(container->GetParent(), board->GetShakeContainer());
    EXPECT_EQ(container->GetName(), "m_GameBoardContainer");
    EXPECT_EQ(container->GetAnchorPoint().type, ANCHOR_BOTTOM);
    // Twelve columns of 32 pixels make 384, and sixteen rows make 512.
    EXPECT_EQ(container->GetWidth(), 384);
    EXPECT_EQ(container->GetHeight(), 512);
    ASSERT_TRUE(container->GetClipShape());

    EXPECT_FALSE(bottom->IsTop());
    EXPECT_TRUE(top->IsTop());
    EXPECT_EQ(bottom->GetGameBoard(), board.get());
    EXPECT_EQ(top->GetGameBoard(), board.get());
    EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
}

TEST_F(GameBoardTest, TheSmallBlockBoardHasTwentyFourRowsOfEighteen)
{
    // The mode has to be set before MakeBoard, since the size of the grid is settled while the
    // board is built.
    m_Scene->m_Script.aestheticMode = 2;
    GameBoardBase* board = MakeBoard();
    EXPECT_EQ(board->GetRows(), 24);
    EXPECT_EQ(board->GetColumns(), 18);
    ASSERT_EQ(board->GetBlockSprites().size(), 432u);
    // The bottom left cell starts the last row of the list: (24 - 0 - 1) * 18 = 414.
    EXPECT_EQ(board->GetBlockSprite(0, 0), board->GetBlockSprites()[414].get());
    EXPECT_EQ(board->GetBlockWidth(), 21);
    EXPECT_EQ(board->GetGameBoardContainer()->GetWidth(), 18 * 21);
}

TEST_F(GameBoardTest, ComputerBoardsShowTheirBlocksHalfTransparent)
{
    SmartPtr<GameBoardBase> board(new GameBoardBase());
    board->SetParentScene(m_Scene.get());
    // Set before Initialize, because the sprites are expected to have their half alpha as soon as
    // it returns.
    board->SetAI(true);
    m_Scene->AddChild(board.get());
    board->Initialize(0);
    for (const SmartPtr<BlockSprite>& block : board->GetBlockSprites())
        ASSERT_EQ(block->GetColor().a, 0.5f);
}

TEST_F(GameBoardTest, ScreenGeometryFollowsTheContainerAndTheScale)
{
    GameBoardBase* board = MakeBoard(0, 100, 50);
    Rectangle_t<float> rect = board->GetGameBoardRect();
    EXPECT_EQ(rect.x, 100);
    EXPECT_EQ(rect.y, 50);
    EXPECT_EQ(rect.width, 384);
    EXPECT_EQ(rect.height, 512);

    struct Case
    {
        float x, y;
        int row, column;
    };
    // Offsets from the corner at (100, 50) are divided by the cell size of 32. For (483, 561) that
    // is 383 / 32 = 11 across and 511 / 32 = 15 down, so row 15 - 15 = 0. Points outside the board
    // are clamped to its nearest cell instead of being refused.
    const Case cases[] = {{100, 50, 15, 0}, {483, 561, 0, 11}, {150, 100, 14, 1},
                          // Left of and above the board: column 0 and the top row.
                          {10, 300, 8, 0}, {300, 0, 15, 6}, {-500, -500, 15, 0}, {2000, 2000, 0, 11}};
    for (const Case& c : cases)
    {
        int row = -1, column = -1;
        board->GetBlockRowColumn(row, column, Point_t<float>(c.x, c.y));
        EXPECT_EQ(row, c.row) << c.x << ", " << c.y;
        EXPECT_EQ(column, c.column) << c.x << ", " << c.y;
    }
    // The flag chooses between the corner of the cell and its centre. Row 0 starts at 50 + 15 * 32
    // = 530, and the centre lies half a cell further on both axes, at (116, 546).
    EXPECT_EQ(board->GetScreenCoordinatesFromRowColumn(0, 0, false), Point_t<float>(100, 530));
    EXPECT_EQ(board->GetScreenCoordinatesFromRowColumn(0, 0, true), Point_t<float>(116, 546));

    // The board scaled by half: cells of 16 pixels on screen.
    board->SetScale(0.5f);
    EXPECT_EQ(board->GetScale(), 0.5f);
    EXPECT_EQ(board->GetScaleX(), 0.5f);
    rect = board->GetGameBoardRect();
    EXPECT_EQ(rect.width, 192);
    EXPECT_EQ(rect.height, 256);
    // Column 1 now starts at 100 + 16 = 116 and its centre is 8 further, at 124; the top row's
    // centre is 50 + 8 = 58. Converting that point back must give the same cell, so both
    // directions have to apply the scale.
    EXPECT_EQ(board->GetScreenCoordinatesFromRowColumn(15, 1, true), Point_t<float>(124, 58));
    int row = -1, column = -1;
    board->GetBlockRowColumn(row, column, Point_t<float>(124, 58));
    EXPECT_EQ(row, 15);
    EXPECT_EQ(column, 1);
}

TEST_F(GameBoardTest, TheCoversCentreIsWhereTheBoardAimsTheFeed)
{
    SmartPtr<BlockCover> bottom(new BlockCover());
    bottom->SetLocation(100, 600);
    bottom->SetDimension(384, 40);
    m_Scene->AddChild(bottom.get());
    GameBoardBase* board = MakeBoard();
    board->AssignBlockCovers(bottom.get(), nullptr);
    // The cover's location plus half its size: 100 + 384 / 2 = 292 and 600 + 40 / 2 = 620.
    EXPECT_EQ(board->GetBlockCoverLoc(false), Point_t<float>(292, 620));
    EXPECT_EQ(board->GetBlockCoverLoc(true), Point_t<float>(0, 0)) << "no second cover";
}

TEST_F(GameBoardTest, AFreshPaletteKeepsEverySpriteAtItsCell)
{
    GameBoardBase* board = MakeBoard(0);
    BlockSprite* moved = board->GetBlockSprite(3, 4);
    moved->SetType(6);
    // Moves the sprite off its cell, so the loop below fails unless the palette change puts it
    // back.
    moved->SetLocation(7, 7);
    // The palette is changed on the scene, not on the board, which shows that the scene passes it
    // on.
    m_Scene->SetPaletteNumber(5);
    EXPECT_EQ(board->GetPalette(), 5);
    for (const SmartPtr<BlockSprite>& block : board->GetBlockSprites())
        ASSERT_EQ(block->GetLocation(), Point_t<float>(block->GetColumn() * 32.0f, (15 - block->GetRow()) * 32.0f));
    // The type survives the change: the sprite still shows the frame of type 6.
    EXPECT_EQ(moved->GetCurrentFrame(), 6);
}

TEST_F(GameBoardTest, PositionBlockModesTakeTheirDefaultTimes)
{
    struct Case
    {
        int mode;
        int lasts;
    };
    // Mode 4: three start rows of 220 ms; mode 5 adds its four 100 ms bounces.
    const Case cases[] = {{1, 75}, {2, 75}, {3, 350}, {4, 660}, {5, 900}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        RecordingBoard* board = MakeBoard<RecordingBoard>();
        board->SetStartRows(3);
        BlockSprite* block = board->GetBlockSprite(5, 5);
        block->SetType(2);
        // The drop-in moves only vertically.
        block->SetLocation(c.mode == 5 ? 160 : 0, 0);
        // The last two arguments are the delay and the duration in milliseconds; -1 asks for the
        // mode's default duration.
        board->PositionBlock(block, 5, 5, static_cast<ePositionMode>(c.mode), 0, -1);
        EXPECT_TRUE(block->IsMoving());
        // Still moving 5 ms before the end and at rest at the end: together the two checks pin the
        // duration to within one 5 ms step.
        Run(c.lasts - 5, 5);
        EXPECT_TRUE(block->IsMoving());
        Run(5, 5);
        EXPECT_FALSE(block->IsMoving());
        EXPECT_EQ(block->GetLocation(), Point_t<float>(160, 320));
    }

    // Mode 0 places at once; a given time is used as given, after the delay.
    RecordingBoard* board = MakeBoard<RecordingBoard>();
    BlockSprite* block = board->GetBlockSprite(5, 5);
    // The target need not be the sprite's own cell. Row 6, column 2 gives x = 2 * 32 = 64 and y =
    // (15 - 6) * 32 = 288.
    board->PositionBlock(block, 6, 2, ePositionMode::PLACE, 0, -1);
    EXPECT_EQ(block->GetLocation(), Point_t<float>(64, 288));
    EXPECT_FALSE(block->IsMoving());
    // With a delay of 30 and a duration of 20, the sprite must not have stirred after 30 ms and
    // must have arrived after 50.
    board->PositionBlock(block, 6, 4, ePositionMode::SHIFT, 30, 20);
    Run(30);
    EXPECT_EQ(block->GetLocation(), Point_t<float>(64, 288));
    Run(20);
    EXPECT_EQ(block->GetLocation(), Point_t<float>(128, 288));
    EXPECT_FALSE(block->IsMoving());
}

TEST_F(GameBoardTest, ArrivalsReportToTheBoard)
{
    RecordingBoard* board = MakeBoard<RecordingBoard>();
    BlockSprite* block = board->GetBlockSprite(4, 2);
    block->SetType(2);
    board->PositionBlock(block, 4, 2, ePositionMode::FALL, 0, -1);
    Run(80);
    // Comparing the whole list also catches a second report of the same arrival.
    EXPECT_EQ(board->m_Calls, std::vector<std::string>{"CheckForBlockFall 4 2"});

    board->SetScrambling();
    EXPECT_TRUE(board->BlocksMoving());
    board->PositionBlock(block, 4, 2, ePositionMode::SCRAMBLE, 0, -1);
    // Ends 10 ms short of the scramble's 350 ms, so the flag must still be up; the next run
    // reaches the arrival that clears it.
    Run(340);
    EXPECT_TRUE(board->IsScrambling());
    Run(10);
    EXPECT_FALSE(board->IsScrambling());
    EXPECT_FALSE(board->BlocksMoving());
}

TEST_F(GameBoardTest, MoveBlockCarriesTheBlockFromCellToCell)
{
    RecordingBoard* board = MakeBoard<RecordingBoard>();
    // The grid value and the sprite's type are separate stores, and setting one leaves the other
    // alone, so the test fills both for the source cell.
    board->SetGridValue(6, 3, 44);
    BlockSprite* from = board->GetBlockSprite(6, 3);
    from->SetType(44);
    from->SetFrozen(true);
    from->Highlight(true);
    BlockSprite* to = board->GetBlockSprite(2, 3);

    // The destination comes first, then the source: this moves row 6 to row 2 in column 3. Sprites
    // stay bound to their cells, so the destination's sprite takes over the type and the frozen
    // state, jumps to the source's location and travels from there.
    board->MoveBlock(2, 3, 6, 3, ePositionMode::SHIFT, 0);
    EXPECT_EQ(board->GetGridValue(2, 3), 44);
    EXPECT_EQ(board->GetGridValue(6, 3), -1);
    EXPECT_FALSE(from->IsVisible());
    EXPECT_TRUE(to->IsVisible());
    EXPECT_EQ(to->GetType(), 44);
    EXPECT_TRUE(to->IsFrozen());
    EXPECT_TRUE(to->GetFuse()->IsVisible());
    EXPECT_EQ(to->GetCurrentFrame(), 44) << "the look, not the highlight";
    EXPECT_TRUE(to->IsMoving());
    EXPECT_TRUE(board->IsMoving(2, 3));
    EXPECT_EQ(to->GetLocation(), from->GetLocation()) << "starts at the source cell";
    EXPECT_EQ(to->GetRow(), 2) << "the sprite keeps its own cell";

    Run(40);
    // The way leads down from y = (15 - 6) * 32 = 288 to 13 * 32 = 416, so halfway through y must
    // lie strictly between the two.
    EXPECT_GT(to->GetY(), from->GetY());
    EXPECT_LT(to->GetY(), 13 * 32.0f);
    Run(40);
    EXPECT_FALSE(to->IsMoving());
    EXPECT_EQ(to->GetLocation(), Point_t<float>(96, 13 * 32.0f));
    EXPECT_TRUE(board->m_Calls.empty()) << "a shift reports nothing";
}

TEST_F(GameBoardTest, ClearGridEmptiesEveryCellAndTellsWhetherItWasEmpty)
{
    GameBoardBase* board = MakeBoard();
    // The result tells whether the grid was empty before the call, so a fresh board gives true, a
    // filled one false, and a second clearing true again.
    EXPECT_TRUE(board->ClearGrid());
    board->SetGridValue(0, 0, 4);
    board->SetRemoveFlag(3, 3);
    BlockSprite* block = board->GetBlockSprite(0, 0);
    block->SetType(4);
    block->Highlight(true);
    // Displaced and highlighted on purpose: clearing must also hide the sprite, drop its highlight
    // and return it to its cell, not just reset the grid value.
    block->SetLocation(5, 5);
    EXPECT_FALSE(board->ClearGrid());
    EXPECT_EQ(board->GetGridValue(0, 0), -1);
    EXPECT_EQ(board->CountRemovableBlocks(), 0);
    EXPECT_FALSE(block->IsVisible());
    EXPECT_FALSE(block->IsHighlighted());
    EXPECT_EQ(block->GetLocation(), Point_t<float>(0, 15 * 32.0f));
    EXPECT_TRUE(board->ClearGrid());
}

TEST_F(GameBoardTest, CellQueriesGoThroughTheGridAndTheSprites)
{
    GameBoardBase* board = MakeBoard();
    board->SetGridValue(0, 1, 8);
    board->SetGridValue(4, 2, 8);
    board->SetGridValue(7, 9, 8);
    EXPECT_EQ(board->GetBlockSprite(4, 2)->IsVisible(), false) << "the grid only";
    Point_t<int> last;
    EXPECT_EQ(board->CountBlock(8), 3);
    // The overload that reports a location leaves out row 0 on a normal level, so it finds two of
    // the three blocks. The point holds the column as x and the row as y, hence (9, 7) for row 7,
    // column 9.
    EXPECT_EQ(board->CountBlock(8, last), 2);
    EXPECT_EQ(last, Point_t<int>(9, 7));
    // Row 0 is left out here too: 15 rows of 12 cells, less the two filled ones above it, make
    // 178.
    EXPECT_EQ(board->GetEmptyGridLocations().size(), 15u * 12u - 2u);
    // On a bonus level the bottom row takes part, so the same count now gives three.
    board->SetBonusLevel(true);
    EXPECT_EQ(board->CountBlock(8, last), 3);
    int top = 0, bottom = 0;
    board->GetTopAndBottomRow(top, bottom);
    EXPECT_EQ(bottom, 0);

    board->SetRemoveFlag(4, 2);
    EXPECT_EQ(board->GetRemoveFlag(4, 2), 1);
    EXPECT_EQ(board->CountRemovableBlocks(), 1);
    board->ClearRemoveFlag(4, 2);
    EXPECT_EQ(board->CountRemovableBlocks(), 0);
    board->SetRemoveFlag(1, 1);
    board->ResetRemovableBlocks();
    EXPECT_EQ(board->CountRemovableBlocks(), 0);

    // Frozen and slimed are kept by the sprites, not by the grid, so they can be set on cells
    // whatever their grid value.
    board->GetBlockSprite(4, 2)->SetFrozen(true);
    board->GetBlockSprite(5, 2)->SetSlimed(true, 0, false);
    EXPECT_TRUE(board->IsFrozen(4, 2));
    EXPECT_TRUE(board->IsSlimed(5, 2));
    EXPECT_FALSE(board->IsSlimed(4, 2));
    // Cells outside the grid are answered quietly: a query gives false and a sprite lookup gives
    // null. Row 16 is the first one past the top.
    EXPECT_FALSE(board->IsMoving(-1, 0));
    EXPECT_EQ(board->GetBlockSprite(16, 0), nullptr);

    // Runs through each state from 0 to 20, so a state wrongly counted as playing fails just like
    // one that was left out.
    for (int state = 0; state <= 20; ++state)
        EXPECT_EQ(GameBoardBase::IsPlayingState(static_cast<eGameState>(state)),
                  state == 6 || state == 9 || state == 10 || state == 11 || state == 16 || state == 17)
            << state;
}

TEST_F(GameBoardTest, AGroupWalkSeesADerivedBoardsCells)
{
    // A board that hides column 0: the walk through the access interface sees it so.
    class MaskedBoard : public GameBoardBase
    {
    public:
        // Masks reads only. The value 4 written to column 0 is still stored by the base, but a
        // read through the virtual call gives -1.
        int GetGridValue(int row, int column) override
        {
            return column == 0 ? -1 : GameBoardBase::GetGridValue(row, column);
        }
    };
    MaskedBoard* board = MakeBoard<MaskedBoard>();
    board->SetGridValue(3, 0, 4);
    // Code that walks a group knows the board only through this interface, so the read must reach
    // the override and the flag must still land in the board's own store.
    iGridAccess& cells = *board;
    EXPECT_EQ(cells.GetGridValue(3, 0), -1);
    cells.SetRemoveFlag(3, 0);
    EXPECT_EQ(board->GetRemoveFlag(3, 0), 1);
}

TEST_F(GameBoardTest, FadeOutBlocksEmptiesEveryBlock)
{
    GameBoardBase* board = MakeBoard();
    board->GetBlockSprite(1, 1)->SetType(4);
    board->GetBlockSprite(9, 5)->SetType(6);
    board->FadeOutBlocks();
    // The blocks lose their type only once the fade has run out, so the clock has to pass its end
    // before the checks.
    Run(510);
    EXPECT_EQ(board->GetBlockSprite(1, 1)->GetType(), -1);
    EXPECT_EQ(board->GetBlockSprite(9, 5)->GetType(), -1);
    // The alpha is back at full after the fade; otherwise the next block given to this sprite
    // would be invisible.
    EXPECT_EQ(board->GetBlockSprite(9, 5)->GetColor().a, 1.0f);
}
