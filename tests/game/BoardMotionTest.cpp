// Falls and slides planned on literal grids, without sprites, clock or scene.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "main/BlockTypes.h"
#include "main/BoardMotion.h"

using namespace BoardMotion;

namespace
{
// One character per cell, top row first, the last row being the feed row:
// '.' empty, 'a' to 'f' the colours 0 to 10, 'N' a non-falling block, 'I' an
// icicle piece, 'T' a tough block.
int Cell(char c)
{
    switch (c)
    {
    case '.':
        return BLOCK_EMPTY;
    case 'N':
        return BLOCK_NON_FALLING;
    case 'I':
        return BLOCK_ICICLE;
    case 'T':
        return BLOCK_TOUGH;
    default:
        // Colours are even numbers, so 'a' is 0, 'b' is 2 and 'f' is 10. Any character not listed
        // above ends up here, so a typing error in a picture gives a wrong number and no failure.
        return 2 * (c - 'a');
    }
}

// Reverses Cell for the values that Cell can produce. An odd number would share a letter with the
// even one below it.
char Char(int value)
{
    switch (value)
    {
    case BLOCK_EMPTY:
        return '.';
    case BLOCK_NON_FALLING:
        return 'N';
    case BLOCK_ICICLE:
        return 'I';
    case BLOCK_TOUGH:
        return 'T';
    default:
        return static_cast<char>('a' + value / 2);
    }
}

BoardModel Grid(const std::vector<std::string>& rowsTopFirst)
{
    BoardModel model;
    // The first string sets the width, so there must be at least one row and the others must be as
    // long.
    const int rows = static_cast<int>(rowsTopFirst.size());
    const int columns = static_cast<int>(rowsTopFirst[0].size());
    model.Allocate(rows, columns);
    for (int i = 0; i < rows; ++i)
        for (int c = 0; c < columns; ++c)
            model.SetValue(rows - 1 - i, c, Cell(rowsTopFirst[static_cast<size_t>(i)][static_cast<size_t>(c)]));
    return model;
}

std::vector<std::string> Rows(const BoardModel& model)
{
    std::vector<std::string> rows;
    // Runs from the top row down, so the result can be compared directly with a picture as it is
    // typed in the tests.
    for (int r = model.Rows() - 1; r >= 0; --r)
    {
        rows.emplace_back();
        for (int c = 0; c < model.Columns(); ++c)
            rows.back().push_back(Char(model.GetValue(r, c)));
    }
    return rows;
}

// The drop, then the slides of the settled grid, as the board runs them.
void Settle(BoardModel& model)
{
    BoardRules::ModelAccess grid(model);
    const BoardRules::Field field = grid.GetField();
    // The plan is made once, before the first move, and applied in its order. Lower blocks have to
    // come first: with a drop of one, row 2 must leave for row 1 before row 3 can take its place.
    for (const Move& move : FallPlan(grid, field))
        Apply(model, move);
    // The shifts are planned once, but the moves of each are worked out after the shifts before it
    // have been applied.
    for (const ColumnShift& shift : ShiftPlan(grid, field))
        for (const Move& move : ColumnMoves(grid, field, shift))
            Apply(model, move);
}
} // namespace

TEST(BoardMotionTest, FallPlanDropsEachBlockByTheHolesBelowIt)
{
    BoardModel model = Grid({
        "b..",
        "a.c",
        "..N",
        ".b.",
        "...",  // the feed row never takes part
    });
    BoardRules::ModelAccess grid(model);
    // In column 0 rows 1 and 2 are empty, so both blocks drop by 2. Column 1's block is already in
    // row 1, the lowest row of the field, and gets no move.
    const std::vector<Move> plan = FallPlan(grid, grid.GetField());
    // A 3-cell hole under column 0's pair; column 2's block rests on the non-falling block.
    const std::vector<Move> expected = {
        {3, 0, 1, 0, 2},
        {4, 0, 2, 0, 2},
    };
    // A move reads as row and column from, row and column to, and distance. The comparison covers
    // the order too, with the lower block first.
    EXPECT_EQ(plan, expected);
    for (const Move& move : plan)
        Apply(model, move);
    EXPECT_EQ(Rows(model), (std::vector<std::string>{"...", "..c", "b.N", "ab.", "..."}));
}

TEST(BoardMotionTest, SettlingTable)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    // The narrow grids show falls and the 12-column ones slides. The centre lies between columns 5
    // and 6: a gap left of it is closed by columns sliding right, one right of it by columns
    // sliding left. Non-falling blocks and icicles stay where they are. In "abcdef.N.abc" the gap
    // beyond N closes by one, while the gap before it stays open because N cannot move.
    const std::vector<Case> cases = {
        {"a block falls three rows",
         {"a..", "...", "...", ".bc", "..."},
         {"...", "...", "...", "abc", "..."}},
        {"blocks above a non-falling block do not fall into the hole below it",
         {"a.", "N.", "..", "bc", ".."},
         {"a.", "N.", "..", "bc", ".."}},
        {"a hole above a non-falling block is filled from above it",
         {"a", ".", "N", ".", "."},
         {".", "a", "N", ".", "."}},
        {"a block above an icicle stays instead of landing on it",
         {"a", "I", ".", "."},
         {"a", "I", ".", "."}},
        {"the emptied centre-left column closes: columns 0 to 4 slide right by one",
         {"ab.c........", "abcde.fabcde", "............"},
         {".ab.c.......", ".abcdefabcde", "............"}},
        {"an emptied column of the right half pulls the columns beyond it left",
         {"abcdef.abcde", "............"},
         {"abcdefabcde.", "............"}},
        {"a gap of two closes by two",
         {"abcdef..abcd", "............"},
         {"abcdefabcd..", "............"}},
        {"an icicle beside a column keeps it and the run beyond from sliding",
         {".......I....", ".......Ia...", "abcdef..abcd", "............"},
         {".......I....", ".......Ia...", "abcdef..abcd", "............"}},
        {"an icicle two columns away lets the run slide by one",
         {"......I.....", "......I.a...", "abcdef..abcd", "............"},
         {"......I.....", "......Ia....", "abcdef.abcd.", "............"}},
        {"a column alone on its board stays in the grid",
         {"a", "N", ".", "b", "."},
         {"a", "N", ".", "b", "."}},
        {"a non-falling block in the bottom row stops the count",
         {"abcdef.N.abc", "............"},
         {"abcdef.Nabc.", "............"}},
        {"a tough block slides like any block",
         {"abcdef.T....", "............"},
         {"abcdefT.....", "............"}},
    };
    for (const Case& c : cases)
    {
        BoardModel model = Grid(c.before);
        Settle(model);
        // The whole picture is compared, feed row included, so a block that strayed into row 0
        // would fail the case.
        EXPECT_EQ(Rows(model), c.after) << c.name;
    }
}

TEST(BoardMotionTest, ShiftLimitsStopAtTheNearestObstacleOfTheWholeRun)
{
    // Column 8's stack meets the icicle at distance 2 in its second row, column 10's
    // the non-falling block at distance 1 in its first.
    BoardModel model = Grid({
        "......I.a.b.",
        "abcdef..aNbc",
        "............",
    });
    BoardRules::ModelAccess grid(model);
    const BoardRules::Field field = grid.GetField();
    // The last argument caps the distance. The bottom cell of column 8 could go further, but the
    // cell above it has one free column before the icicle, so 3 is cut to 1.
    EXPECT_EQ(MaxShiftLeft(grid, field, 8, 3), 1);
    EXPECT_EQ(MaxShiftLeft(grid, field, 8, 1), 1);
    EXPECT_EQ(MaxShiftLeft(grid, field, 10, 2), 0);
    // Column 10 holds an ordinary block right beside it, yet the answer is 1. Ordinary blocks do
    // not limit a shift, as non-falling blocks and icicles do.
    EXPECT_EQ(MaxShiftLeft(grid, field, 11, 1), 1) << "the last column has no run beyond it";
    EXPECT_EQ(MaxShiftRight(grid, field, 5, 2), 2);
    // The plan as the board walks it: column 8 by one; column 9 holds a non-falling block.
    EXPECT_EQ(ShiftPlan(grid, field), (std::vector<ColumnShift>{{8, 1, true}}));
    // Both cells of the stack move together from column 8 to 7, the lower one first.
    EXPECT_EQ(ColumnMoves(grid, field, ColumnShift{8, 1, true}),
              (std::vector<Move>{{1, 8, 1, 7, 1}, {2, 8, 2, 7, 1}}));
}

TEST(BoardMotionTest, StepShiftChecksEveryCellOfTheStackAndTheRunBeyond)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> grid;
        int row, column;
        bool left, right;
    };
    // A stack that starts in row 1 is followed upward, and one that starts in the top row 3
    // downward, until a cell is empty. A left move takes the columns to the right along. That is
    // why the icicle at row 3, column 1 stops column 1: it blocks the third cell of column 2,
    // although column 1 itself is one block high.
    const std::vector<Case> cases = {
        {"a free stack moves either way", {"....", ".a..", ".a..", "...."}, 1, 1, true, true},
        {"an icicle above the stack's height does not matter", {"I...", ".a..", ".a..", "...."}, 1, 1, true, true},
        {"an icicle left of a stacked cell keeps it from moving left",
         {"....", "Ia..", ".a..", "...."}, 1, 1, false, true},
        {"a non-falling block in the stack keeps it", {"....", ".N..", ".a..", "...."}, 1, 1, false, false},
        {"an icicle beside the run to the right stops the left move",
         {".Ia.", "..a.", ".aa.", "...."}, 1, 1, false, true},
        {"a stack walked down from the top row", {".a..", ".a..", "I...", "...."}, 3, 1, true, true},
        {"walked down, the icicle beside its lower cell stops it", {".a..", "Ia..", "....", "...."}, 3, 1, false, true},
    };
    for (const Case& c : cases)
    {
        BoardModel model = Grid(c.grid);
        BoardRules::ModelAccess grid(model);
        const BoardRules::Field field = grid.GetField();
        // Both questions are put to the same grid, as no move is applied in between.
        EXPECT_EQ(CanMoveLeft(grid, field, c.row, c.column, 0), c.left) << c.name;
        EXPECT_EQ(CanMoveRight(grid, field, c.row, c.column, 0), c.right) << c.name;
    }
}
