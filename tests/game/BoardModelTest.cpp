// The board's rules without nodes or clock: block-type predicates, matching,
// the grid model and the geometry of cells on screen.
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "main/BlockTypes.h"
#include "main/BoardModel.h"
#include "main/Powerups.h"

using TZ2::Point_t;

// Checks block types, the grid model and the cell geometry against tables of literal cases, so a
// failure points to one number or cell. Block types appear as plain numbers, and the tables fix
// how they are laid out. Model calls take (row, column), while a Point_t holds the column as x and
// the row as y. Rows count upward from the feed row 0, but sprite order and screen positions start
// at the top row, so many expected values contain a flipped row.
TEST(BlockTypes, PredicatesCoverExactlyTheirTypes)
{
    struct Case
    {
        const char* name;
        bool (*predicate)(int);
        std::set<int> types;
    };
    std::set<int> colourBombs, swappers, powerups;
    for (int t = 40; t <= 79; ++t)
        colourBombs.insert(t);
    for (int t = 98; t <= 137; ++t)
        swappers.insert(t);
    for (int t = 40; t <= 80; ++t)
        powerups.insert(t);
    for (int t = 98; t <= 138; ++t)
        powerups.insert(t);
    powerups.insert({82, 84, 86, 88, 92, 94, 96});
    const Case cases[] = {
        {"IsAColorBomb", IsAColorBomb, colourBombs},
        {"IsASuperBomb", IsASuperBomb, {80}},
        {"IsAPausePowerup", IsAPausePowerup, {82}},
        {"IsARowBomb", IsARowBomb, {84}},
        {"IsARowColumnBomb", IsARowColumnBomb, {86}},
        {"IsAScrambleBomb", IsAScrambleBomb, {88}},
        {"IsAGravityBomb", IsAGravityBomb, {90}},
        {"IsANonFallBlock", IsANonFallBlock, {92}},
        {"IsAToughBlock", IsAToughBlock, {94}},
        {"IsARainbowBomb", IsARainbowBomb, {96}},
        {"IsAColorSwap", IsAColorSwap, swappers},
        {"IsAWarpBomb", IsAWarpBomb, {138}},
        {"IsAnIcicleBlock", IsAnIcicleBlock, {140, 178}},
        // 92 and 94 count; the gravity bomb, icicles and slime do not.
        {"IsAPowerup", IsAPowerup, powerups},
    };
    for (const Case& c : cases)
        for (int type = -1; type <= 200; ++type)
            EXPECT_EQ(c.predicate(type), c.types.count(type) == 1) << c.name << "(" << type << ")";
}

TEST(BlockTypes, BlocksMatchAPlainColourWithItsBombAndSwapperOnlyOneWay)
{
    struct Case
    {
        int a, b;
        bool match;
    };
    // A plain colour c matches c + 40, its bomb, and c + 98, its swapper: 4 goes with 44 and 102.
    // The plain colour has to come first, so (44, 4) fails. A bomb and a swapper of the same
    // colour, 44 and 102, do not match either. Two empty cells do match, so a caller looking for
    // groups has to rule out -1 itself.
    const Case cases[] = {
        {4, 4, true},    {4, 44, true},   {4, 102, true},  {0, 40, true},   {0, 98, true},
        {38, 78, true},  {38, 136, true}, {44, 44, true},  {102, 102, true}, {80, 80, true},
        {44, 4, false},  {102, 4, false}, {44, 84, false}, {4, 6, false},   {4, 46, false},
        {4, 104, false}, {2, 44, false},  {44, 102, false}, {-1, -1, true},  {4, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlocksMatch(c.a, c.b), c.match) << c.a << ", " << c.b;
}

TEST(BoardModel, CellsOutsideTheGridReadEmptyAndIgnoreWrites)
{
    BoardModel model;
    model.Allocate(16, 12);
    // Allocation leaves the cells empty.
    EXPECT_EQ(model.GetValue(0, 0), -1);
    model.SetValue(3, 4, 6);
    model.SetRemoveFlag(3, 4);
    model.SetCellMark(3, 4, 9);
    EXPECT_EQ(model.GetValue(3, 4), 6);
    EXPECT_EQ(model.GetRemoveFlag(3, 4), 1);
    EXPECT_EQ(model.GetCellMark(3, 4), 9);

    // One step beyond each of the four edges.
    for (auto cell : std::vector<std::pair<int, int>>{{-1, 0}, {16, 0}, {0, -1}, {0, 12}})
    {
        model.SetValue(cell.first, cell.second, 2);
        model.SetRemoveFlag(cell.first, cell.second);
        EXPECT_EQ(model.GetValue(cell.first, cell.second), -1);
        EXPECT_EQ(model.GetRemoveFlag(cell.first, cell.second), 0);
    }
    // No stray write ended up in another cell, as it could if (0, 12) ran on into the next row.
    EXPECT_EQ(model.CountBlock(2), 0);

    model.EmptyTheGrid();
    EXPECT_TRUE(model.IsEmpty());
    EXPECT_EQ(model.GetCellMark(3, 4), 0);
    // The remove flags are not the grid's.
    EXPECT_EQ(model.CountRemovableBlocks(), 1);
    // A new search for blocks to remove has to clear the flags itself, since emptying the grid
    // leaves them set.
    model.ResetRemovableBlocks();
    EXPECT_EQ(model.CountRemovableBlocks(), 0);
}

TEST(BoardModel, TheFieldLeavesOutTheFeedRowExceptOnABonusLevel)
{
    BoardModel model;
    model.Allocate(16, 12);
    int top = 0, bottom = 0;
    model.GetTopAndBottomRow(top, bottom);
    EXPECT_EQ(top, 15);
    EXPECT_EQ(bottom, 1);
    EXPECT_FALSE(model.IsInField(0));
    EXPECT_TRUE(model.IsInField(15));

    // Type 6 in the feed row, at (row 2, column 3) and (row 5, column 1).
    model.SetValue(0, 7, 6);
    model.SetValue(2, 3, 6);
    model.SetValue(5, 1, 6);
    Point_t<int> last(-1, -1);
    // The plain count takes in the whole grid with the feed row, giving 3; the form that also
    // reports a position keeps to the field, giving 2.
    EXPECT_EQ(model.CountBlock(6), 3);
    EXPECT_EQ(model.CountBlock(6, last), 2);
    EXPECT_EQ(last, Point_t<int>(1, 5)) << "the last one rows upward, columns left to right";
    const std::vector<Point_t<int>> empty = model.GetEmptyGridLocations();
    // 15 field rows of 12 cells less the two filled ones, 178.
    EXPECT_EQ(empty.size(), 15u * 12u - 2u);
    EXPECT_EQ(empty.front(), Point_t<int>(0, 1));
    EXPECT_EQ(empty.back(), Point_t<int>(11, 15));

    // Row 0 now belongs to the field, so its block is counted and its 11 empty cells join the
    // list.
    model.SetBonusLevel(true);
    model.GetTopAndBottomRow(top, bottom);
    EXPECT_EQ(bottom, 0);
    EXPECT_EQ(model.CountBlock(6, last), 3);
    EXPECT_EQ(model.GetEmptyGridLocations().size(), 16u * 12u - 3u);
}

TEST(BoardModel, SpritesAreInScreenOrderTopRowFirst)
{
    struct Case
    {
        int rows, columns, row, column, index;
    };
    // The small-block board: cell (0, 0) is element 23 x 18.
    const Case cases[] = {{16, 12, 15, 0, 0}, {16, 12, 0, 0, 180}, {16, 12, 0, 11, 191}, {16, 12, 14, 2, 14},
                          {24, 18, 0, 0, 414}, {24, 18, 23, 17, 17}};
    for (const Case& c : cases)
    {
        BoardModel model;
        model.Allocate(c.rows, c.columns);
        EXPECT_EQ(model.SpriteIndex(c.row, c.column), c.index);
        EXPECT_EQ(model.RowOfSpriteIndex(c.index), c.row);
        EXPECT_EQ(model.ColumnOfSpriteIndex(c.index), c.column);
    }
}

TEST(BoardGeometry, PointsMapToCellsClampedIntoTheGrid)
{
    BoardGeometry g;
    g.rows = 16;
    g.columns = 12;
    g.originX = 100;
    g.originY = 50;
    g.blockWidth = 32;
    g.blockHeight = 32;
    struct Case
    {
        float scale, x, y;
        int row, column;
    };
    // At scale 1 a cell is 32 wide, so x 131.9 is still column 0 and 132 is column 1. At scale 0.5
    // it is 16 wide, and x 116 is already column 1. Points outside take the nearest edge row or
    // column.
    const Case cases[] = {
        {1, 100, 50, 15, 0},     {1, 131.9f, 81.9f, 15, 0}, {1, 132, 82, 14, 1},  {1, 483, 561, 0, 11},
        // Left of, above, right of and below the board.
        {1, 20, 200, 11, 0},     {1, 200, -300, 15, 3},   {1, 900, 200, 11, 11}, {1, 200, 900, 0, 3},
        {1, 99, 49, 15, 0},      {0.5f, 116, 66, 14, 1},  {0.5f, 291, 305, 0, 11},
    };
    for (const Case& c : cases)
    {
        g.scale = c.scale;
        // Starting values that no case expects, so an output left unset shows up.
        int row = -9, column = -9;
        g.CellAt(Point_t<float>(c.x, c.y), row, column);
        EXPECT_EQ(row, c.row) << c.x << ", " << c.y << " at scale " << c.scale;
        EXPECT_EQ(column, c.column) << c.x << ", " << c.y << " at scale " << c.scale;
    }

    g.scale = 0.5f;
    // The origin itself is not scaled, just the distance from it: cell (0, 2) is at 100 + 2 × 16
    // and 50 + 15 × 16. Its centre adds 8 to each.
    EXPECT_EQ(g.CellPosition(15, 0, false), Point_t<float>(100, 50));
    EXPECT_EQ(g.CellPosition(0, 2, false), Point_t<float>(132, 290));
    EXPECT_EQ(g.CellPosition(0, 2, true), Point_t<float>(140, 298));
    // The local position leaves out origin and scale: 2 × 32 and 15 × 32.
    EXPECT_EQ(BoardGeometry::LocalCellPosition(16, 0, 2, 32, 32), Point_t<float>(64, 480));
}
