// The blockodile's spike: the column lifts planned on literal grids, and the
// board's rise on temporary sprites on the real animation tree and manual
// clock, with a scripted random source.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "game/BoardFixture.h"
#include "game/ScriptedRandomSource.h"
#include "io/BasicProperties.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/BlockodileRules.h"
#include "main/GameBoardBlockodile.h"

using namespace TZ2;

namespace
{
const int E = BLOCK_EMPTY;

// One character per cell, top row first, the feed row last: '.' empty, 'a'
// to 'f' the colours 0 to 10, 'n' a block the draw gave.
int Cell(char c) { return c == '.' ? E : 2 * (c - 'a'); }

// The first string is the highest row: with six strings, string 0 lands in model row 5 and string
// 5 in row 0, the feed row. The width is taken from the first string, so there has to be at least
// one and the others must be no shorter.
BoardModel Grid(const std::vector<std::string>& rowsTopFirst)
{
    BoardModel model;
    const int rows = static_cast<int>(rowsTopFirst.size());
    const int columns = static_cast<int>(rowsTopFirst[0].size());
    model.Allocate(rows, columns);
    for (int i = 0; i < rows; ++i)
        for (int c = 0; c < columns; ++c)
            model.SetValue(rows - 1 - i, c, Cell(rowsTopFirst[size_t(i)][size_t(c)]));
    return model;
}

// The reverse of Grid, so that a result can be compared with literal rows and a failure prints as
// a readable picture. It expects even values from 0 up, as Cell makes them.
std::vector<std::string> Rows(const BoardModel& model)
{
    std::vector<std::string> rows;
    for (int r = model.Rows() - 1; r >= 0; --r)
    {
        rows.emplace_back();
        for (int c = 0; c < model.Columns(); ++c)
        {
            const int value = model.GetValue(r, c);
            rows.back().push_back(value == E ? '.' : static_cast<char>('a' + value / 2));
        }
    }
    return rows;
}
} // namespace

// Planning and applying are checked together: PlanLift says how far the column can go, and
// ApplyLift moves it and fills the gap. The outer columns stay empty above the feed row and show
// that nothing beside the column is touched.
TEST(BlockodileRulesTest, AColumnRisesByAtMostItsFreeTopCellsLessOneAndTakesNewBlocksAtTheBottom)
{
    // Column 1 of a field of rows 1 to 5 over the feed row; new blocks are 'f'.
    struct Case
    {
        const char* name;
        std::vector<std::string> before;
        int wanted;
        bool bonus;
        int rows;
        std::vector<std::string> after;
    };
    // Free cells are counted from the top down to the first block, and one of them has to stay
    // free. In the first case rows 5 and 4 are free, so the lift is min(3, 2 - 1) = 1. A hole
    // further down does not count as room. The result -1 marks a column whose top is taken, while
    // 0 is a column that could take part but does not move.
    const std::vector<Case> cases = {
        {"two free cells: a lift of 3 is cut to 1",
         {"...", "...", ".a.", ".b.", ".c.", "ddd"}, 3, false, 1, {"...", ".a.", ".b.", ".c.", ".f.", "ddd"}},
        {"enough room: the whole lift",
         {"...", "...", "...", "...", ".c.", "ddd"}, 3, false, 3, {"...", ".c.", ".f.", ".f.", ".f.", "ddd"}},
        {"the top cell taken: nothing moves",
         {".a.", ".b.", "...", ".c.", ".c.", "ddd"}, 2, false, -1, {".a.", ".b.", "...", ".c.", ".c.", "ddd"}},
        {"one free cell: a lift of 0",
         {"...", ".a.", ".b.", ".c.", ".c.", "ddd"}, 2, false, 0, {"...", ".a.", ".b.", ".c.", ".c.", "ddd"}},
        {"an empty column: new blocks at the bottom only",
         {"...", "...", "...", "...", "...", "ddd"}, 2, false, 2, {"...", "...", "...", ".f.", ".f.", "ddd"}},
        {"a hole between blocks moves with them",
         {"...", "...", ".a.", "...", ".c.", "ddd"}, 1, false, 1, {"...", ".a.", "...", ".c.", ".f.", "ddd"}},
        {"a negative height lifts nothing",
         {"...", "...", ".a.", ".b.", ".c.", "ddd"}, -2, false, 0, {"...", "...", ".a.", ".b.", ".c.", "ddd"}},
        {"a bonus level's feed row belongs to the field",
         {"...", "...", "...", "...", ".c.", ".d."}, 1, true, 1, {"...", "...", "...", ".c.", ".d.", ".f."}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoardModel model = Grid(c.before);
        const int top = model.Rows() - 1;
        // The lowest row that moves. Outside a bonus level the feed row 0 lies below the field and
        // keeps its blocks.
        const int bottom = c.bonus ? 0 : 1;
        const BlockodileRules::ColumnLift lift = BlockodileRules::PlanLift(model, 1, c.wanted, top, bottom);
        EXPECT_EQ(lift.rows, c.rows);
        int draws = 0;
        // The callback supplies the new blocks and counts its calls, which shows that a lift draws
        // one block for each row it opens and none for 0 or -1.
        BlockodileRules::ApplyLift(model, lift, [&] {
            ++draws;
            return Cell('f');
        });
        EXPECT_EQ(Rows(model), c.after);
        EXPECT_EQ(draws, c.rows > 0 ? c.rows : 0);
    }
}

TEST(BlockodileRulesTest, TheMiddleColumnIsDrawnFromOneUpToThreeBeforeTheLastColumn)
{
    // The upper bound is exclusive. For 12 columns the range is 1 to 9, and for 4 it is just 1,
    // the one place with a neighbour on the left and a spare column at the far right.
    for (int columns : {12, 18, 4})
    {
        ScriptedRandomSource random;
        random.m_Ints = {columns - 3};
        EXPECT_EQ(BlockodileRules::DrawMiddleColumn(random, columns), columns - 3);
        ASSERT_EQ(random.m_IntBounds.size(), 1u);
        EXPECT_EQ(random.m_IntBounds[0], std::make_pair(1, columns - 2)) << columns;
    }
    ScriptedRandomSource random;
    // With 3 columns the bounds would be 1 and 1, an empty range, so the function answers -1
    // before it asks the random source.
    EXPECT_EQ(BlockodileRules::DrawMiddleColumn(random, 3), -1) << "too narrow for three columns";
    EXPECT_TRUE(random.m_IntBounds.empty());
}

namespace
{
// Opens two inner parts of the board to the tests: the state change of the base class, without a
// scene driving it, and the falling flag, without blocks that really fall.
class SpikeBoard : public GameBoardBlockodile
{
public:
    void Play() { GameBoardBase::ChangeGameState(eGameState::PLAYING); }
    void SetFalling(bool falling) { m_BlocksFalling = falling; }
};

// The board comes up playing, with spike heights of 3 in the middle and 2 at the sides and a
// single row of blocks. Tests build their columns on top of that row, so a column they leave alone
// still holds one block.
class BlockodileBoardTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        if (!g_App->m_BasicProperties)
            g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        SetHeights(3, 2);
        m_Board = MakeBoard<SpikeBoard>();
        m_Board->SetRandomSource(&m_Random);
        m_Board->Play();
        // A full bottom row, so that no column slides once a spike settles.
        for (int column = 0; column < m_Board->GetColumns(); ++column)
            FillColumn(column, 1);
    }
    void TearDown() override
    {
        // The pointer is still null if SetUp stopped early. The source is taken away before the
        // base class tears the board down, as it belongs to this fixture.
        if (m_Board)
            m_Board->SetRandomSource(nullptr);
        BoardFixture::TearDown();
    }

    void SetHeights(int middle, int side)
    {
        // A test may call this after the board exists, because the heights are looked up when a
        // spike starts.
        g_App->m_BasicProperties->m_IntProperties["BLOCKODILE_MIDDLE_SPIKE_HEIGHT"] = middle;
        g_App->m_BasicProperties->m_IntProperties["BLOCKODILE_SIDE_SPIKE_HEIGHT"] = side;
    }
    void Set(int row, int column, int type)
    {
        // The grid value and the sprite are separate records of a cell, and the tests compare one
        // with the other, so both are set here.
        m_Board->SetGridValue(row, column, type);
        BlockSprite* block = m_Board->GetBlockSprite(row, column);
        block->SetType(type);
        block->SetVisible(type != E);
    }
    // Columns 0 to count - 1 filled from row 1 up to the height, in colours
    // that form no group (a checker of 0 and 2 by row and column).
    void FillColumn(int column, int height)
    {
        // Cells that touch differ in row + column by one and so get different colours. Column 5
        // reads 0, 2, 0 from row 1 up. Row 0, the feed row, is left alone.
        for (int row = 1; row <= height; ++row)
            Set(row, column, 2 * ((row + column) % 2));
    }
    // The column's values from row 1 upward to the top.
    std::vector<int> Column(int column) const
    {
        std::vector<int> values;
        // The feed row is skipped, so the value of row r stands at index r - 1.
        for (int row = 1; row < m_Board->GetRows(); ++row)
            values.push_back(m_Board->GetGridValue(row, column));
        return values;
    }
    int MovingCells() const
    {
        // Counts the feed row too, so a moving flag left behind there would be noticed as well.
        int moving = 0;
        for (int row = 0; row < m_Board->GetRows(); ++row)
            for (int column = 0; column < m_Board->GetColumns(); ++column)
                moving += m_Board->IsMoving(row, column) ? 1 : 0;
        return moving;
    }

    // A plain pointer without ownership; the fixture never deletes the board itself.
    SpikeBoard* m_Board = nullptr;
    ScriptedRandomSource m_Random;
};
} // namespace

TEST_F(BlockodileBoardTest, ASpikeLiftsTheGridAtOnceAndTheRealSpritesTakeOverAfter200Ms)
{
    const int top = m_Board->GetRows() - 1;
    // The heights are chosen so that the three columns of the spike differ: column 4 has two
    // blocks, column 5 three, and column 6 is full. Column 7 lies just outside and serves as the
    // control.
    FillColumn(4, 2);
    FillColumn(5, 3);
    FillColumn(6, top);  // reaches the top: stays
    FillColumn(7, 2);
    const std::vector<int> before5 = Column(5);
    const std::vector<int> before6 = Column(6);
    const float block = m_Board->GetBlockHeight();
    // Taken before the spike, to show at the end that the real sprite of a cell is hidden and
    // shown again but keeps its place.
    const float restY = m_Board->GetBlockSprite(4, 4)->GetY();
    m_Random.m_Ints = {5};  // the middle column

    ASSERT_TRUE(m_Board->Spike3Columns());

    ASSERT_FALSE(m_Random.m_IntBounds.empty());
    EXPECT_EQ(m_Random.m_IntBounds[0], std::make_pair(1, m_Board->GetColumns() - 2));
    // Column 5 rose by 3 rows and column 4 by 2; column 6 reaching the top stays.
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(Column(5)[size_t(row + 3 - 1)], before5[size_t(row - 1)]) << row;
    EXPECT_EQ(Column(6), before6);
    // The three cells the middle column left behind have to be filled in the grid at once, long
    // before the picture catches up.
    for (int row = 1; row <= 3; ++row)
        EXPECT_NE(m_Board->GetGridValue(row, 5), E) << "new block " << row;
    // The side column rises by 2, so its block of row 1, colour 2, is now in row 3 and that of row
    // 2, colour 0, in row 4. Row 5 above them stays empty.
    EXPECT_EQ(m_Board->GetGridValue(3, 4), 2 * ((1 + 4) % 2));
    EXPECT_EQ(m_Board->GetGridValue(4, 4), 2 * ((2 + 4) % 2));
    EXPECT_EQ(m_Board->GetGridValue(5, 4), E);
    EXPECT_EQ(m_Board->GetGridValue(3, 7), E) << "column 7 is not part of this spike";
    EXPECT_EQ(m_Board->GetGridValue(1, 7), 2 * ((1 + 7) % 2));

    // Temporary sprites: 3 old + 3 new in column 5, 2 + 2 in column 4.
    EXPECT_EQ(m_Board->GetSpikeBlocks().size(), 10);
    // The grid is already final at this point; the board counts as moving because the picture is
    // still on its way.
    EXPECT_TRUE(m_Board->BlocksMoving());
    EXPECT_FALSE(m_Board->Spike3Columns()) << "a second spike is refused while one rises";
    EXPECT_GT(MovingCells(), 0);
    // The real sprite stays hidden during the rise, or the new block would be seen both in its
    // cell and on its way there.
    EXPECT_FALSE(m_Board->GetBlockSprite(1, 5)->IsVisible());

    // The new block of row 1 starts three rows below its cell and rises eased.
    // Column 4's two old and two new sprites come first, then column 5's three old ones.
    BlockSprite* newest = m_Board->GetSpikeBlocks()[7].get();
    EXPECT_EQ(newest->GetRow(), 1);
    EXPECT_EQ(newest->GetColumn(), 5);
    const float cellY = m_Board->GetBlockSprite(1, 5)->GetY();
    // Y grows downward, so adding three block heights puts the sprite below its cell.
    EXPECT_FLOAT_EQ(newest->GetY(), cellY + 3 * block);
    Run(100);
    // Half of the 200 ms is over. A steady rise would have exactly 1.5 of the 3 blocks left, and
    // easing out leaves less.
    EXPECT_LT(newest->GetY(), cellY + 1.5f * block) << "ease out: more than half the way in half the time";
    EXPECT_TRUE(m_Board->BlocksMoving());
    // Makes 210 ms in all, just past the end of the rise, where the temporary sprites are dropped
    // and the real ones take over.
    Run(110);

    EXPECT_EQ(m_Board->GetSpikeBlocks().size(), 0);
    EXPECT_EQ(MovingCells(), 0);
    EXPECT_FALSE(m_Board->BlocksMoving());
    // Column 6 is checked as well, since a column left out of the spike must also come through
    // with its sprites matching the grid.
    for (int row = 1; row <= top; ++row)
        for (int column : {4, 5, 6})
        {
            BlockSprite* real = m_Board->GetBlockSprite(row, column);
            EXPECT_EQ(real->GetType(), m_Board->GetGridValue(row, column)) << row << "," << column;
            EXPECT_EQ(real->IsVisible(), m_Board->GetGridValue(row, column) != E) << row << "," << column;
        }
    EXPECT_FLOAT_EQ(m_Board->GetBlockSprite(4, 4)->GetY(), restY) << "real sprites never move";
}

TEST_F(BlockodileBoardTest, WhileBlocksMoveTheSpikeIsRefusedAndNothingChanges)
{
    FillColumn(5, 2);
    m_Board->SetFalling(true);
    m_Random.m_Ints = {5};
    EXPECT_FALSE(m_Board->Spike3Columns());
    // The refusal comes before the draw, so a spike that is turned down does not use up a scripted
    // value.
    EXPECT_TRUE(m_Random.m_IntBounds.empty()) << "nothing drawn";
    // A lift of 3 would have moved the two blocks of column 5 to rows 4 and 5 and put a new one
    // here.
    EXPECT_EQ(m_Board->GetGridValue(3, 5), E);
    EXPECT_EQ(m_Board->GetSpikeBlocks().size(), 0);
}

TEST_F(BlockodileBoardTest, WithNoFreeTopCellTheSpikeEndsAtOnce)
{
    const int top = m_Board->GetRows() - 1;
    // The whole spike, columns 0 to 2, is blocked, so each plan is -1 and no temporary sprite is
    // made. With no rise to wait for, the moving state has to be lifted within the call itself.
    for (int column : {0, 1, 2})
        FillColumn(column, top);
    m_Random.m_Ints = {1};
    // The answer is still true: the spike was accepted, although no column could move. False is
    // kept for a board that is busy.
    EXPECT_TRUE(m_Board->Spike3Columns());
    EXPECT_EQ(m_Board->GetSpikeBlocks().size(), 0);
    EXPECT_FALSE(m_Board->BlocksMoving()) << "the board is not left moving for good";
    EXPECT_TRUE(m_Board->Spike3Columns()) << "the next spike is taken";
}

TEST_F(BlockodileBoardTest, AHeightOfZeroStillHandsTheExistingBlocksOverAfter200Ms)
{
    SetHeights(0, 0);
    FillColumn(2, 2);
    m_Random.m_Ints = {2};
    ASSERT_TRUE(m_Board->Spike3Columns());
    // A lift of 0 differs from a blocked column: its blocks still get temporary sprites. Column 2
    // holds two and columns 1 and 3 one each from the bottom row, which makes 4.
    EXPECT_EQ(m_Board->GetSpikeBlocks().size(), 4) << "the two blocks of column 2, one each beside it";
    // Row 1 of column 2 holds 2 * ((1 + 2) % 2) = 2 and row 2 holds 0, followed by the 13 empty
    // rows up to the top.
    EXPECT_EQ(Column(2), (std::vector<int>{2, 0, E, E, E, E, E, E, E, E, E, E, E, E, E})) << "nothing moved";
    EXPECT_TRUE(m_Board->BlocksMoving());
    Run(190);
    EXPECT_TRUE(m_Board->BlocksMoving());
    Run(20);
    EXPECT_FALSE(m_Board->BlocksMoving());
    EXPECT_TRUE(m_Board->GetBlockSprite(2, 2)->IsVisible());
}

TEST_F(BlockodileBoardTest, AGroupRemovedWhileItRisesDisappearsFromThePictureAndStaysEmpty)
{
    // A group of three of colour 4 in column 5, rows 1 to 3, lifted by 3.
    for (int row = 1; row <= 3; ++row)
        Set(row, 5, 4);
    SetHeights(3, 0);
    m_Random.m_Ints = {5};
    ASSERT_TRUE(m_Board->Spike3Columns());
    // The grid already has the group in rows 4 to 6, so it can be removed there while its sprites
    // are still travelling.
    ASSERT_EQ(m_Board->GetGridValue(4, 5), 4);
    Run(50);
    for (int row = 4; row <= 6; ++row)
        m_Board->SetRemoveFlag(row, 5);
    m_Board->RemoveBlocks(4);
    // A temporary sprite carries the row it is heading for. Those bound for rows 4 to 6 have to
    // vanish with the group, while the new blocks in rows 1 to 3 and the single blocks of the side
    // columns stay visible.
    for (const SmartPtr<BlockSprite>& temp : m_Board->GetSpikeBlocks())
        EXPECT_EQ(temp->IsVisible(), temp->GetRow() < 4) << "row " << temp->GetRow();
    // 250 ms after the start the handover is done. It must not bring the removed blocks back or
    // leave their cells marked as moving.
    Run(200);
    for (int row = 4; row <= 6; ++row)
    {
        EXPECT_FALSE(m_Board->GetBlockSprite(row, 5)->IsVisible()) << row;
        EXPECT_FALSE(m_Board->GetBlockSprite(row, 5)->IsMoving()) << row;
    }
}

TEST_F(BlockodileBoardTest, TheRightmostColumnIsNeverLifted)
{
    // The highest middle column there is: columns 8 to 10 rise, 11 does not.
    for (int column = 8; column < 12; ++column)
        FillColumn(column, 2);
    // With 12 columns this is 9, the last value the draw can give, so the spike reaches column 10
    // at the furthest.
    m_Random.m_Ints = {m_Board->GetColumns() - 3};
    ASSERT_TRUE(m_Board->Spike3Columns());
    // The sides rise by 2 and the middle by 3, so row 3, empty before, is filled in all three
    // columns: by an old block at the sides and a new one in the middle.
    for (int column = 8; column <= 10; ++column)
        EXPECT_NE(m_Board->GetGridValue(3, column), E) << column;
    EXPECT_EQ(m_Board->GetGridValue(3, 11), E);
}
