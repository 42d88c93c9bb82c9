// The two-way board's rules on a model: the start layout's order, both feed
// pushes with their directions and flagged blockers, touching stacks, the
// gravity bomb's turn, the two-way fall plan, the all-clear test and the
// power-up draw with a scripted random source that records every bound asked.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/ScriptedRandomSource.h"
#include "game/PowerupLevels.h"
#include "main/BlockTypes.h"
#include "main/QuickPlayDraws.h"
#include "main/RelapseRules.h"

using namespace RelapseRules;

namespace
{
using Bounds = std::vector<std::pair<int, int>>;
const int E = BLOCK_EMPTY;
const int N = BLOCK_NON_FALLING;

// A model from rows given top row first; each cell is two characters: the
// value ('.' empty, a digit d the colour 2d, 'N' non-falling, 'I' icicle)
// and the direction ('^' falling up, 'v' falling down, '-' none).
Model Picture(const std::vector<std::string>& rowsTopFirst)
{
    const int rows = static_cast<int>(rowsTopFirst.size());
    const int columns = static_cast<int>(rowsTopFirst[0].size() / 3 + 1);
    Model model(rows, columns);
    for (int i = 0; i < rows; ++i)
    {
        const std::string& line = rowsTopFirst[static_cast<size_t>(i)];
        for (int c = 0; c < columns; ++c)
        {
            const char v = line[static_cast<size_t>(3 * c)];
            const char d = line[static_cast<size_t>(3 * c + 1)];
            int value = E;
            if (v == 'N')
                value = N;
            else if (v == 'I')
                value = BLOCK_ICICLE;
            else if (v != '.')
                value = 2 * (v - '0');
            model.Put(rows - 1 - i, c, value, d == '^' ? FALLS_UP : d == 'v' ? FALLS_DOWN : NO_DIRECTION);
        }
    }
    return model;
}

// The model drawn back the same way, with a '*' after flagged cells instead of the space.
std::vector<std::string> Draw(Model& model)
{
    std::vector<std::string> lines;
    for (int row = model.m_Grid.Rows() - 1; row >= 0; --row)
    {
        std::string line;
        for (int c = 0; c < model.m_Grid.Columns(); ++c)
        {
            const int value = model.Value(row, c);
            line += value == E ? '.' : value == N ? 'N' : value == BLOCK_ICICLE ? 'I' : char('0' + value / 2);
            const int d = model.Direction(row, c);
            line += d == FALLS_UP ? '^' : d == FALLS_DOWN ? 'v' : '-';
            if (c + 1 < model.m_Grid.Columns())
                line += model.m_Grid.GetRemoveFlag(row, c) ? '*' : ' ';
        }
        lines.push_back(line);
    }
    return lines;
}

BoardRules::Field FieldOf(const Model& model, bool bonus = false)
{
    BoardRules::Field field;
    field.top = model.m_Grid.Rows() - 2;
    field.bottom = bonus ? 0 : 1;
    field.columns = model.m_Grid.Columns();
    return field;
}

LevelRules::BlockCounter Counts(std::map<int, int> counts = {})
{
    return [counts](int type) {
        auto found = counts.find(type);
        return found == counts.end() ? 0 : found->second;
    };
}

} // namespace

TEST(RelapseRulesTest, LayoutFillsFromBothEndsTowardTheMiddle)
{
    // 16 rows, 8 start rows: the first eight steps alternate top and bottom.
    const std::vector<LayoutRow> order = LayoutOrder(16, 8, false);
    ASSERT_EQ(order.size(), 16u);
    const int expectedRows[16] = {15, 1, 14, 2, 13, 3, 12, 4, 11, 5, 10, 6, 9, 7, 8, 8};
    std::map<int, int> filled;  // row -> direction
    for (size_t i = 0; i < order.size(); ++i)
    {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(order[i].index, static_cast<int>(i));
        EXPECT_EQ(order[i].row, expectedRows[i]);
        EXPECT_EQ(order[i].direction, i % 2 == 0 ? FALLS_UP : FALLS_DOWN);
        if (order[i].filled)
            filled[order[i].row] = order[i].direction;
    }
    // Rows 1-4 from the bottom, 14-12 from the top; the top feed row stays empty.
    EXPECT_EQ(filled, (std::map<int, int>{{1, FALLS_DOWN},
                                          {2, FALLS_DOWN},
                                          {3, FALLS_DOWN},
                                          {4, FALLS_DOWN},
                                          {12, FALLS_UP},
                                          {13, FALLS_UP},
                                          {14, FALLS_UP}}));
    EXPECT_EQ(EntryOffsetRows(8), 5);
    EXPECT_EQ(EntryOffsetRows(5), 3);

    // A bonus level of 16 start rows fills every visited row, the top feed
    // row included; the middle row is visited twice and ends falling down.
    std::map<int, int> bonus;
    for (const LayoutRow& step : LayoutOrder(16, 16, true))
    {
        EXPECT_TRUE(step.filled) << "row " << step.row;
        bonus[step.row] = step.direction;
    }
    EXPECT_EQ(bonus.size(), 15u);
    EXPECT_EQ(bonus.count(0), 0u) << "the bottom feed row is never visited";
    EXPECT_EQ(bonus[15], FALLS_UP);
    EXPECT_EQ(bonus[8], FALLS_DOWN);
}

TEST(RelapseRulesTest, BottomPushMovesTheBottomStacksAndFlagsWhatStopsThem)
{
    // Column 0: a gap between the stacks. Column 1: the stacks touch. Column
    // 2: empty. Column 3: blocked twice, only the first blocker is flagged.
    Model model = Picture({
        "0^ 1^ .v 1^",  // top feed row
        "0^ 1^ .v 1^",
        "0^ 1^ .v 0v",
        ".^ 1^ .v .^",
        ".v 0v .v 1^",
        "1v 0v .v 1v",
        "1v 0v .v 1v",
        "2v 2v 2v 2v",  // bottom feed row
    });
    PushBottomFeed(model, 8, 4);
    EXPECT_EQ(Draw(model), (std::vector<std::string>{
                               "0^ 1^ .v 1^",
                               "0^ 1^ .v 1^",
                               "0^ 1^ .v 0v",
                               ".^ 1^*.v .^",
                               "1v 0v .v 1^",
                               "1v 0v .v 1v",
                               "2v 0v 2v 1v",
                               ".v 2v .v 2v",
                           }))
        << "column 3 is flagged at row 6 only";
    EXPECT_EQ(model.m_Grid.GetRemoveFlag(6, 3), 1);
    EXPECT_EQ(model.m_Grid.GetRemoveFlag(3, 3), 0);
}

TEST(RelapseRulesTest, TopPushMirrorsTheBottomPush)
{
    Model model = Picture({
        "3^ 3^ 3^",  // top feed row
        "1^ 0^ .^",
        "1^ 0^ .^",
        ".^ 0v .^",
        "0v 0v .^",
        ".v .v .v",  // bottom feed row
    });
    PushTopFeed(model, 6, 3);
    EXPECT_EQ(Draw(model), (std::vector<std::string>{
                               ".^ 3^ .^",
                               "3^ 0^ 3^",
                               "1^ 0^ .^",
                               "1^ 0v*.^",
                               "0v 0v .^",
                               ".v .v .v",
                           }))
        << "a pushed block moves one row; the blocker under column 1 is flagged";
}

TEST(RelapseRulesTest, StacksTouchWhereOppositeDirectionsMeet)
{
    Model model = Picture({
        ".^ .^ 1^ .^ .^",  // top feed row
        "1^ 1^ 0v 1^ .^",
        "0v .^ 0v 0^ .^",
        "0v 0v 0v .^ .v",
        "0v 0v 0v 0v .v",
        ".v .v .v .v 1v",  // bottom feed row
    });
    // Column 0 touches in the middle; column 1 has a gap; column 2 touches
    // the top feed row; column 3 holds a block falling up under one falling
    // down after a turn; column 4 is empty.
    EXPECT_EQ(TouchingColumns(model, 6, 5), (std::vector<int>{0, 2}));
    model.Put(2, 3, 0, FALLS_DOWN);
    model.Put(1, 3, 0, FALLS_UP);
    EXPECT_EQ(TouchingColumns(model, 6, 5), (std::vector<int>{0, 2, 3}));
}

TEST(RelapseRulesTest, GravityBombTurnsEveryFieldCellAround)
{
    Model model = Picture({
        "1^ 1^",
        "1^ .^",
        ".v .-",
        "0v 0v",
        "2v 2v",
    });
    TurnAround(model.m_Directions, FieldOf(model), FALLS_DOWN);
    EXPECT_EQ(Draw(model), (std::vector<std::string>{
                               "1^ 1^",
                               "1^ .^",
                               ".^ .^",
                               "0^ 0^",
                               "2v 2v",
                           }))
        << "the feed rows keep theirs";
    TurnAround(model.m_Directions, FieldOf(model, true), FALLS_UP);
    EXPECT_EQ(model.Direction(0, 0), FALLS_DOWN) << "a bonus level's bottom feed row is in the field";
    EXPECT_EQ(model.Direction(2, 1), FALLS_DOWN);
    EXPECT_EQ(model.Direction(4, 1), FALLS_UP);
}

TEST(RelapseRulesTest, FallPlanRunsDownThenUpAndCountsOnlyItsOwnCells)
{
    Model model = Picture({
        ".^ .^ .^",  // top feed row
        ".^ 1^ .^",
        ".^ .^ 2^",
        "1^ .^ .^",
        "0v .v 3v",
        ".v 0^ .v",
        "2v .v Nv",
        ".v .v .v",
        ".v .v .v",  // bottom feed row
    });
    const std::vector<Fall> falls = FallPlan(model, FieldOf(model));
    EXPECT_EQ(falls, (std::vector<Fall>{
                         // Downward, columns in order, each from the bottom up; the
                         // non-falling block starts column 2's count again.
                         {2, 0, 1, true},
                         {4, 0, 2, true},
                         {4, 2, 1, true},
                         // Upward, columns from the last, each from the top down; column
                         // 1's hole at row 4 falls down and does not count for its 0.
                         {6, 2, 1, false},
                         {3, 1, 2, false},
                         {5, 0, 2, false},
                     }));
}

TEST(RelapseRulesTest, AllClearIgnoresBlocksWithoutADirectionAndThoseThatStay)
{
    Model model = Picture({
        "1^ .^",
        "N^ .v",
        "I- .^",
        "0- .v",
        "2v 2v",
    });
    EXPECT_TRUE(NoBlocksLeft(model, FieldOf(model))) << "feed rows, non-falling, icicles and undirected cells";
    model.Put(3, 1, 0, FALLS_UP);
    EXPECT_FALSE(NoBlocksLeft(model, FieldOf(model)));
    model.Put(3, 1, E, FALLS_UP);
    EXPECT_FALSE(NoBlocksLeft(model, FieldOf(model, true))) << "a bonus level counts the bottom feed row";
}

TEST(RelapseRulesTest, PowerupDraw)
{
    struct Case
    {
        const char* name;
        int level;
        int b;
        bool twoBoards;
        std::vector<int> answers;
        std::map<int, int> grid;
        int result;
        int bAfter;
        Bounds asked;
    };
    // Speed 8: the chance bound is (8 + 2) × 20 = 200.
    const Case cases[] = {
        {"11 since: nothing is rolled below the hourglass level", 3, 11, false, {}, {}, -1, 11, {}},
        {"level 5, 4 since: the hourglass chance", 5, 4, false, {0}, {}, BLOCK_HOURGLASS, 4, {{0, 200}}},
        {"level 5, 3 since: no hourglass", 5, 3, false, {}, {}, -1, 3, {}},
        {"two hourglasses on the grid", 5, 8, false, {}, {{BLOCK_HOURGLASS, 2}}, -1, 8, {}},
        {"tough level: tough block", 11, 8, false, {0}, {}, BLOCK_TOUGH, 8, {{0, 99}}},
        {"level 110: no tough draw", 110, 8, false, {}, {}, -1, 8, {}},
        {"12 since, missed and not certain", 5, 12, false, {1, 1}, {}, -1, 12, {{0, 200}, {0, 200}}},
        {"101 since: due for certain", 1, 101, false, {9}, {}, BLOCK_SUPER_BOMB, 0, {{0, 200}}},
        {"level 2 due: gravity bomb", 2, 12, false, {0, 0}, {}, BLOCK_GRAVITY_BOMB, 0, {{0, 200}, {0, 7}}},
        {"level 2 due: super bomb", 2, 12, false, {0, 1}, {}, BLOCK_SUPER_BOMB, 0, {{0, 200}, {0, 7}}},
        {"level 7: row bomb", 7, 12, false, {0, 1, 1, 1, 0}, {}, BLOCK_ROW_BOMB, 0,
         {{0, 200}, {0, 7}, {0, 5}, {0, 8}, {0, 5}}},
        {"level 9, row bomb missed: row and column bomb", 9, 12, false, {0, 1, 1, 1, 2, 0}, {}, BLOCK_ROW_COLUMN_BOMB,
         0, {{0, 200}, {0, 7}, {0, 5}, {0, 8}, {0, 5}, {0, 5}}},
        {"level 9, both missed: colour bomb", 9, 12, false, {0, 1, 1, 1, 2, 3}, {}, BLOCK_COLOR_BOMB, 0,
         {{0, 200}, {0, 7}, {0, 5}, {0, 8}, {0, 5}, {0, 5}}},
        {"level 9, r(8) = 0: colour bomb without the bombs' chances", 9, 12, false, {0, 1, 1, 0}, {},
         BLOCK_COLOR_BOMB, 0, {{0, 200}, {0, 7}, {0, 5}, {0, 8}}},
        {"two boards level 5: colour swapper", 5, 12, true, {0, 1, 1, 0, 0}, {}, BLOCK_COLOR_SWAP, 0,
         {{0, 200}, {0, 7}, {0, 5}, {0, 8}, {0, 2}}},
        {"two boards level 4: below the swapper level", 4, 12, true, {0, 1, 1, 0}, {}, BLOCK_COLOR_BOMB, 0,
         {{0, 200}, {0, 7}, {0, 5}, {0, 8}}},
        {"two boards level 3: warp bomb", 3, 12, true, {0, 1, 0, 0}, {}, BLOCK_WARP_BOMB, 0,
         {{0, 200}, {0, 7}, {0, 5}, {0, 2}}},
        {"one board level 3: super bomb, no warp roll", 3, 12, false, {0, 1, 0}, {}, BLOCK_SUPER_BOMB, 0,
         {{0, 200}, {0, 7}, {0, 5}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedRandomSource random;
        random.m_Ints.assign(c.answers.begin(), c.answers.end());
        int b = c.b;
        EXPECT_EQ(QuickPlayDraws::Relapse(random, c.level, 8, c.twoBoards, DataFirstLevels(), b, Counts(c.grid)), c.result);
        EXPECT_EQ(b, c.bAfter);
        EXPECT_EQ(random.m_IntBounds, c.asked);
    }
}
