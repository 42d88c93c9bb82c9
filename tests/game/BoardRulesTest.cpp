// The click, score and feed rules on literal grids, without sprites, clock or scene.
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "main/BlockTypes.h"
#include "main/BoardRules.h"

using namespace BoardRules;

namespace
{
// Kept to one character so that empty cells line up with the one-digit block numbers in the grid
// literals.
const int E = BLOCK_EMPTY;

// Rows are given top row first, so a literal reads as the board looks; the
// last row given is row 0, the feed row.
BoardModel Grid(const std::vector<std::vector<int>>& rowsTopFirst, bool bonus = false)
{
    // The literal needs at least one row, and each row as many cells as the first: the width is
    // read from rowsTopFirst[0], and the copy below does not look at the other rows' lengths.
    BoardModel model;
    const int rows = static_cast<int>(rowsTopFirst.size());
    const int columns = static_cast<int>(rowsTopFirst[0].size());
    model.Allocate(rows, columns);
    model.SetBonusLevel(bonus);
    // Turns the literal upside down: with 3 rows, literal row 0 goes to model row 2 and literal
    // row 2 to model row 0.
    for (int i = 0; i < rows; ++i)
        for (int c = 0; c < columns; ++c)
            model.SetValue(rows - 1 - i, c, rowsTopFirst[static_cast<size_t>(i)][static_cast<size_t>(c)]);
    return model;
}

// The remove flags in the same layout: 1 marked, 0 not.
std::vector<std::vector<int>> Marks(const BoardModel& model)
{
    // Walks from the top row down, undoing the flip in Grid, so the result compares directly with
    // a literal. The flags are copied as they are: a 2 set by the seeded test stays a 2 and is
    // compared as such.
    std::vector<std::vector<int>> rows;
    for (int r = model.Rows() - 1; r >= 0; --r)
    {
        rows.emplace_back();
        for (int c = 0; c < model.Columns(); ++c)
            rows.back().push_back(model.GetRemoveFlag(r, c));
    }
    return rows;
}

// The inverse of Grid: block numbers, top row first, so an expected board can be written in the
// same layout as the starting one.
std::vector<std::vector<int>> Values(const BoardModel& model)
{
    std::vector<std::vector<int>> rows;
    for (int r = model.Rows() - 1; r >= 0; --r)
    {
        rows.emplace_back();
        for (int c = 0; c < model.Columns(); ++c)
            rows.back().push_back(model.GetValue(r, c));
    }
    return rows;
}
} // namespace

// Runs both forms of MarkToRemove on the same board and expects the same marks from each. Start
// rows count from the bottom, so in a literal of 6 rows a start at row 1 is the last line but one.
TEST(BoardRulesTest, MarkToRemoveTable)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> grid;
        int row, column, colour;
        std::vector<std::pair<int, int>> slimed;
        std::vector<std::vector<int>> marks;
    };
    // Empty cells carry a walk but do not stay marked. In the first case the walk climbs from row
    // 1 over row 2 and the empty row 3 to the 2 in row 4. In the sixth it goes from (1, 0) right
    // through the empty (1, 1) and (1, 2), then up to the 0 at (2, 2); the 0 at (1, 3) stays
    // unmarked, because a sideways step from an empty cell enters empty cells only.
    const std::vector<Case> cases = {
        {"column 2, 2, empty, 2 joins across the gap",
         {{E, E}, {2, E}, {E, E}, {2, E}, {2, E}, {4, 4}},
         1, 0, 2, {},
         {{0, 0}, {1, 0}, {0, 0}, {1, 0}, {1, 0}, {0, 0}}},
        {"plain four-neighbour group on a settled board",
         {{E, E, E}, {0, 2, 2}, {0, 0, 2}, {2, 0, 0}, {E, E, E}},
         2, 1, 0, {},
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}, {0, 0, 0}}},
        {"a plain colour takes its bomb and swapper",
         {{E, E, E}, {2, 42, 100}, {E, E, E}},
         1, 0, 2, {},
         {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}}},
        {"a bomb groups only identical bombs",
         {{E, E, E}, {2, 42, 42}, {E, E, E}},
         1, 1, 42, {},
         {{0, 0, 0}, {0, 1, 1}, {0, 0, 0}}},
        {"the bottom row's empty cells carry the walk sideways",
         {{E, E, E}, {0, E, 0}, {4, 0, E}},
         0, 1, 0, {},
         {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}}},
        {"along empty bottom cells and up into the colour, never sideways into a block",
         {{E, E, 0, E}, {0, E, E, 0}, {9, 9, 9, 9}},
         1, 0, 0, {},
         {{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}}},
        {"the feed row is not reached",
         {{E, E}, {0, E}, {0, 0}},
         1, 0, 0, {},
         {{0, 0}, {1, 0}, {0, 0}}},
        {"a slimed cell stops the walk",
         {{E, E, E}, {0, 0, 0}, {E, E, E}},
         1, 0, 0, {{1, 1}},
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        // A fresh model for each case, since the walk writes its marks into it.
        BoardModel model = Grid(c.grid);
        ModelAccess access(model);
        access.m_Slimed = c.slimed;
        // Through the accessors' interfaces, and on the bare model.
        iGridAccess& grid = access;
        const iCellStates& cells = access;
        MarkToRemove(grid, cells, access.GetField(), c.row, c.column, c.colour);
        EXPECT_EQ(Marks(model), c.marks) << c.name;
        // Without this the marks of the first walk would still stand, and the second check would
        // pass even if the second walk did nothing.
        ClearMarks(access, model.Rows(), model.Columns());
        MarkToRemove(access, access.GetField(), c.row, c.column, c.colour);
        EXPECT_EQ(Marks(model), c.marks) << c.name << " (bare model)";
    }
}

// The group walk as a plain recursion over a model, each cell's type, flag
// and slime asked anew every time the walk comes to it: what the board's
// walks must leave marked.
void ReferenceWalk(ModelAccess& access, const Field& field, int row, int column, int colour)
{
    BoardModel& model = access.Model();
    // Asked before the mark is set, so a slimed cell is neither marked nor walked through. A
    // slimed start leaves the board as it was.
    if (access.IsSlimed(row, column))
        return;
    // The mark has to be set before the neighbours are visited, for empty cells too: it is what
    // ends the recursion. Two adjacent blocks of one colour would otherwise call each other
    // without end.
    model.SetRemoveFlag(row, column, 1);
    const int value = model.GetValue(row, column);
    // The caller works out go from the block values, which the walk does not change; the flag is
    // read here, at the moment of the visit, so marks left by an earlier neighbour's branch are
    // seen.
    const auto visit = [&](int r, int c, bool go) {
        if (go && !model.GetRemoveFlag(r, c))
            ReferenceWalk(access, field, r, c, colour);
    };
    // A block passes the walk down and sideways to matching blocks; an empty cell does not. The
    // limits differ in kind: field.bottom and field.top are the last rows walked, field.columns is
    // a count, so the last column is columns - 1.
    if (value != E)
    {
        visit(row - 1, column, row > field.bottom && BlocksMatch(colour, model.GetValue(row - 1, column)));
        visit(row, column - 1, column > 0 && BlocksMatch(colour, model.GetValue(row, column - 1)));
        visit(row, column + 1, column < field.columns - 1 && BlocksMatch(colour, model.GetValue(row, column + 1)));
    }
    // In the bottom row a block and an empty cell alike step sideways into empty cells, whatever
    // the colour. This is how a group crosses a gap between two columns.
    if (row == field.bottom)
    {
        visit(row, column + 1, column < field.columns - 1 && model.GetValue(row, column + 1) == E);
        visit(row, column - 1, column > 0 && model.GetValue(row, column - 1) == E);
    }
    // Read before the row is compared with field.top, so at the top row GetValue is asked for a
    // row above the field. Walks that start outside the grid come through here as well, so the
    // model's getters must accept such coordinates.
    const int above = model.GetValue(row + 1, column);
    visit(row + 1, column, row < field.top && (above == E || BlocksMatch(colour, above)));
    // An empty cell is marked only while its own branch runs. Cleared here, it does not show up in
    // the result and can be walked again from another neighbour.
    if (value == E)
        model.SetRemoveFlag(row, column, 0);
}

// The bare model's walk keeps its own list of cells instead of recursing: on
// seeded grids of every kind of cell, with marks already set (they stop a
// walk) and slimed cells, starts anywhere (the feed row, empty cells, outside
// the grid, a colour that is not the cell's), bonus fields, fields narrower
// than the grid and grids too big for its local list, it and the walk through
// the accessors leave exactly the marks of the recursion.
TEST(BoardRulesTest, GroupWalksMarkWhatTheRecursionMarks)
{
    // The seed is fixed and pick uses a plain remainder, because the results of the standard
    // distributions differ between libraries. A failing round therefore comes back on each run.
    // pick(n) gives 0 to n - 1 and needs n above 0. Adding or removing one call changes all boards
    // drawn after it.
    std::mt19937 random(44);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Repeats are weights: an empty cell and colour 0 each come up 3 times in 16, colour 2 twice.
    // The draws below use pick(16), so the list's length and that number must change together.
    const std::vector<int> kinds = {E, E, E, 0, 0, 0, 2, 2, 4, 40, 42, 98, 100, 92, 82, 146};
    int longWalks = 0;
    for (int round = 0; round < 600; ++round)
    {
        // One round in ten is big: 20 to 39 rows by 14 to 23 columns, at least 280 cells. The
        // others have 1 to 16 rows and 1 to 12 columns, at most 192 cells, and can shrink to a
        // single cell.
        const bool big = round % 10 == 0;
        const int rows = big ? 20 + pick(20) : 1 + pick(16);
        const int columns = big ? 14 + pick(10) : 1 + pick(12);
        BoardModel before;
        before.Allocate(rows, columns);
        before.SetBonusLevel(pick(4) == 0);
        // Mostly one colour in some rounds, so that walks run long.
        const bool oneColour = pick(3) == 0;
        std::vector<std::pair<int, int>> slimed;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
            {
                // The condition is oneColour && pick(5) != 0 as a whole. In a one-colour round
                // four cells in five are 0 outright and the fifth is drawn from kinds, which makes
                // about 84 in 100 cells 0.
                before.SetValue(r, c, oneColour && pick(5) != 0 ? 0 : kinds[static_cast<size_t>(pick(16))]);
                // Flags of 1 and 2 both occur. Each stops a walk, and since Marks compares raw
                // flags, a 2 that the walk does not reach has to remain a 2.
                if (pick(12) == 0)
                    before.SetRemoveFlag(r, c, 1 + pick(2));
                if (pick(15) == 0)
                    slimed.emplace_back(r, c);
            }
        Field field = ModelAccess(before).GetField();
        // Gives 0 to columns, so a field without a single column is tried too, and the start may
        // lie to the right of the field.
        if (pick(5) == 0)
            field.columns = pick(columns + 1);
        const bool outside = pick(20) == 0;
        // For 5 rows an outside start runs from -5 to 9, so it may still land inside the grid.
        const int row = outside ? pick(3 * rows) - rows : pick(rows);
        const int column = outside ? pick(3 * columns) - columns : pick(columns);
        const int colour = pick(4) == 0 ? kinds[static_cast<size_t>(pick(16))] : before.GetValue(row, column);
        std::ostringstream name;
        name << "round " << round << ": " << rows << " x " << columns << ", start " << row << "," << column
             << ", colour " << colour << ", field columns " << field.columns;

        // Without slime the bare model walks its flat arrays; with it, the accessors.
        for (const bool withSlime : {false, true})
        {
            // Each walk gets its own copy of before, because the marks are written through the
            // accessor into the model it was built on.
            BoardModel expected = before;
            ModelAccess reference(expected);
            if (withSlime)
                reference.m_Slimed = slimed;
            ReferenceWalk(reference, field, row, column, colour);

            BoardModel bare = before;
            ModelAccess bareAccess(bare);
            if (withSlime)
                bareAccess.m_Slimed = slimed;
            MarkToRemove(bareAccess, field, row, column, colour);
            // ASSERT ends the test at the first difference; the name then carries the round, size,
            // start and colour needed to find that board again.
            ASSERT_EQ(Marks(bare), Marks(expected)) << name.str() << (withSlime ? ", slimed" : "") << ", bare model";

            BoardModel accessed = before;
            ModelAccess access(accessed);
            if (withSlime)
                access.m_Slimed = slimed;
            iGridAccess& grid = access;
            const iCellStates& cells = access;
            MarkToRemove(grid, cells, field, row, column, colour);
            ASSERT_EQ(Marks(accessed), Marks(expected)) << name.str() << (withSlime ? ", slimed" : "") << ", accessors";
            // Marks set beforehand are subtracted, so a walk counts as long when it adds at least
            // four. A round can count twice, once without slime and once with it.
            longWalks += bare.CountRemovableBlocks() - before.CountRemovableBlocks() > 3;
        }
    }
    // Keeps the comparison from passing on boards where the walks end at once and there is nothing
    // to tell apart.
    EXPECT_GT(longWalks, 200) << "the seeded boards should give many long walks";
}

TEST(BoardRulesTest, PatternsMarkRowsColumnsColoursAndDiscs)
{
    BoardModel model = Grid({{E, 0, 2, E, 0}, {0, 92, 42, 100, 0}, {2, 0, 0, 92, 2}, {0, 0, 0, 0, 0}});
    ModelAccess access(model);
    const Field field = access.GetField();

    // With false only the row is marked. The 92 in column 1 is skipped without ending the line,
    // and the count of 4 shows that nothing outside row 2 was marked.
    MarkRowAndColumn(access, field, 2, 2, false);
    EXPECT_EQ(Marks(model)[1], (std::vector<int>{1, 0, 1, 1, 1}));
    EXPECT_EQ(CountMarked(access, 4, 5), 4);
    ClearMarks(access, 4, 5);
    // With true the column is added: (2, 2) and (3, 2) are marked, while the 0 below in the feed
    // row is not.
    MarkRowAndColumn(access, field, 1, 2, true);
    EXPECT_EQ(Marks(model), (std::vector<std::vector<int>>{{0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}, {1, 1, 1, 0, 1},
                                                           {0, 0, 0, 0, 0}}));
    ClearMarks(access, 4, 5);

    // Takes the colour wherever it lies, connected or not: the three 2s, the 42 and the 100. The
    // accessor is passed twice, once as the grid and once as the cell states.
    MarkColour(access, access, field, 2);
    EXPECT_EQ(Marks(model), (std::vector<std::vector<int>>{{0, 0, 1, 0, 0}, {0, 0, 1, 1, 0}, {1, 0, 0, 0, 1},
                                                           {0, 0, 0, 0, 0}}));
    ClearMarks(access, 4, 5);

    // The disc keeps to the field and leaves empty and non-falling cells.
    MarkDisc(access, field, 2, 0, 1);
    // The 0 at (1, 1) is diagonal to the centre and so outside radius 1; (3, 0) is empty and (2,
    // 1) holds the non-falling 92.
    EXPECT_EQ(Marks(model), (std::vector<std::vector<int>>{{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0},
                                                           {0, 0, 0, 0, 0}}));
    ClearMarks(access, 4, 5);
    MarkDisc(access, field, 2, 2, 2);
    // At radius 2 the diagonal neighbours belong to the disc, but the 0s two columns away at (2,
    // 0) and (2, 4) do not.
    EXPECT_EQ(Marks(model), (std::vector<std::vector<int>>{{0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}, {0, 1, 1, 0, 0},
                                                           {0, 0, 0, 0, 0}}));
}

TEST(BoardRulesTest, IsValidMoveTable)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> grid;
        bool valid;
    };
    // A move needs three connected blocks of one colour above the feed row, or a single bomb such
    // as 44, 80 or 86. In the second case the 0 in row 1 rests on three more in the feed row and
    // still has no group.
    const std::vector<Case> cases = {
        {"empty field", {{E, E, E}, {E, E, E}, {0, 0, 0}}, false},
        {"three in the feed row do not count", {{E, E, E}, {0, 2, 4}, {0, 0, 0}}, false},
        {"three in a row", {{E, E, E}, {0, 0, 0}, {E, E, E}}, true},
        {"an L of three", {{0, E, E}, {0, 0, E}, {E, E, E}}, true},
        {"two and two apart", {{0, 2, E}, {0, 2, E}, {E, E, E}}, false},
        {"a group of three in a line is seen from its middle only", {{0, E, E}, {0, E, E}, {0, E, E}, {E, E, E}}, true},
        {"a colour bomb", {{E, E, E}, {44, 2, 4}, {E, E, E}}, true},
        {"a super bomb", {{E, E, E}, {80, E, E}, {E, E, E}}, true},
        {"a row-column bomb", {{E, E, E}, {86, E, E}, {E, E, E}}, true},
        {"a swapper, hourglass and scrambler alone are no move", {{E, E, E}, {100, 82, 88}, {E, E, E}}, false},
    };
    for (const Case& c : cases)
    {
        BoardModel model = Grid(c.grid);
        ModelAccess access(model);
        EXPECT_EQ(IsValidMove(access, access.GetField()), c.valid) << c.name;
    }
}

TEST(BoardRulesTest, ScoresTable)
{
    struct Case
    {
        int count;
        int base;
    };
    // From 3 blocks on, these values equal count * count + count - 9: 5 gives 25 + 5 - 9 = 21, 14
    // gives 196 + 14 - 9 = 201. For 1 and 2 that would be negative, and the score is 1.
    for (const Case& c : std::vector<Case>{{1, 1}, {2, 1}, {3, 3}, {4, 11}, {5, 21}, {9, 81}, {11, 123}, {13, 173},
                                           {14, 201}})
        EXPECT_EQ(GroupScore(c.count), c.base) << c.count;

    struct Chunk
    {
        int count, colours, level;
        bool big;
        int score;
    };
    // The rows sit on both sides of the limit: with 3 colours 14 blocks are big and 13 are not,
    // with 4 colours 11 and 10, with 5 colours 9 and 8. With 1 or 2 colours even 40 are not.
    const std::vector<Chunk> chunks = {
        {13, 3, 1, false, 173}, {14, 3, 1, true, 1206}, {10, 4, 2, false, 101}, {11, 4, 2, true, 5166},
        {8, 5, 13, false, 63},  {9, 5, 13, true, 17496}, {9, 6, 1, true, 81 * 6 * 12}, {40, 2, 1, false, 1631},
        {40, 1, 1, false, 1631},
    };
    for (const Chunk& c : chunks)
    {
        const int base = GroupScore(c.count);
        EXPECT_EQ(IsBigChunk(c.count, c.colours), c.big) << c.count << " " << c.colours;
        // The bonus replaces the base score and is not added to it: 14 blocks have a base of 201
        // and score 1206, six times as much.
        EXPECT_EQ(c.big ? BigChunkBonus(base, c.level, c.colours) : base, c.score) << c.count << " " << c.colours;
    }

    EXPECT_EQ(AllClearBonus(3, false), 30000);
    EXPECT_EQ(AllClearBonus(5, false), 50000);
    // The flag adds 140000 to the 30000 that the same first argument gives without it.
    EXPECT_EQ(AllClearBonus(3, true), 170000);
    for (int type : {E, 92, 140, 178})
        EXPECT_TRUE(CountsAsCleared(type)) << type;
    for (int type : {0, 40, 80, 82, 90, 94, 152})
        EXPECT_FALSE(CountsAsCleared(type)) << type;
}

TEST(BoardRulesTest, IsSafeToAddRowTable)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> grid;
        bool bonus;
        bool safe;
    };
    // One column without an empty cell between the field's bottom and top is enough to refuse the
    // row, whatever room the others have. The last two cases share a grid: its empty feed cells
    // count only when the bonus level makes row 0 part of the field.
    const std::vector<Case> cases = {
        {"room everywhere", {{E, E}, {0, 2}, {0, 2}}, false, true},
        {"one column full to the top", {{0, E}, {2, 2}, {0, 2}}, false, false},
        {"a gap low in a column is room", {{0, 2}, {E, E}, {0, 0}}, false, true},
        {"the feed row is no room", {{0, 2}, {2, 4}, {E, E}}, false, false},
        {"on a bonus level the feed row is room", {{0, 2}, {2, 4}, {E, E}}, true, true},
    };
    for (const Case& c : cases)
    {
        BoardModel model = Grid(c.grid, c.bonus);
        ModelAccess access(model);
        EXPECT_EQ(IsSafeToAddRow(access, access.GetField()), c.safe) << c.name;
    }
}

TEST(BoardRulesTest, PushUpOneRow)
{
    // Column 0 moves; column 1 has an empty feed cell and stays; in column 2
    // the non-falling block and the icicle stay while the others move past
    // them: nothing is copied and nothing is lost. In column 4 the
    // non-falling block sits in the bottom row: the feed block passes it.
    BoardModel model =
        Grid({{E, E, E, E, E}, {E, E, 140, E, E}, {E, 4, 92, 6, 6}, {2, 4, 8, 6, 92}, {0, E, 10, 4, 4}});
    ModelAccess access(model);
    std::vector<bool> moved;
    // moved goes in empty and comes back with one entry for each column.
    PushUpOneRow(model, access.GetField(), moved);
    EXPECT_EQ(moved, (std::vector<bool>{true, false, true, true, true}));
    // In column 2 the 8 leaves row 1, passes the 92 and the 140 and lands in row 4, and the 10
    // rises to row 1. In column 4 the feed 4 passes the 92 and lands in row 2. Row 0 reads the
    // same as before the push.
    EXPECT_EQ(Values(model), (std::vector<std::vector<int>>{{E, E, 8, E, E},
                                                            {E, E, 140, 6, 6},
                                                            {2, 4, 92, 6, 4},
                                                            {0, 4, 10, 4, 92},
                                                            {0, E, 10, 4, 4}}));
}
