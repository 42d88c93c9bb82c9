// The strategy board's request rule and power-up draw, on literal values with
// a scripted random source that records every bound asked.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/PowerupLevels.h"
#include "game/ScriptedRandomSource.h"
#include "main/BlockTypes.h"
#include "main/LevelRules.h"
#include "main/QuickPlayDraws.h"
#include "main/StrategyRules.h"

using namespace StrategyRules;

namespace
{
using Bounds = std::vector<std::pair<int, int>>;

// Stands in for a board's count of blocks by type. The map is captured by value, so the returned
// function does not depend on the argument's lifetime, and a type not listed counts as 0.
LevelRules::BlockCounter Counts(std::map<int, int> counts = {})
{
    return [counts](int type) {
        auto found = counts.find(type);
        return found == counts.end() ? 0 : found->second;
    };
}
} // namespace

TEST(StrategyRulesTest, ARequestStandsBelowRowsLessTwoPendingWithRoomAtTheTop)
{
    struct Case
    {
        // The count with the new request already in it. The limit is 16 - 2 = 14, which itself is
        // refused; a negative count, as repeated pushes leave behind, stands.
        int pendingAfter;
        bool topRowEmpty;
        bool stands;
    };
    // 16 rows: up to 13 pending after the request.
    const Case cases[] = {
        {1, true, true}, {13, true, true}, {14, true, false}, {1, false, false}, {-3, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RequestStands(c.pendingAfter, 16, c.topRowEmpty), c.stands)
            << c.pendingAfter << " pending, top row " << (c.topRowEmpty ? "empty" : "holding a block");
}

TEST(StrategyRulesTest, PowerupDraw)
{
    struct Case
    {
        const char* name;
        int level;
        // Handed to the draw by reference: a granted power-up from the due draw sets it to 0,
        // while a miss or a tough block leaves it.
        int b;
        bool twoBoards;
        // What the random source returns, in the order asked. In the first question 0 is a hit and
        // 1 a miss.
        std::vector<int> answers;
        // Blocks on the board by type; a single row-and-column bomb there rules out another.
        std::map<int, int> grid;
        int result;
        int bAfter;
        // Compared in order, so a draw that reaches the right result by other questions still
        // fails.
        Bounds asked;
    };
    // Speed 8: the chance bound is (8 + 2) × 19 = 190.
    const Case cases[] = {
        // Below the tough block's level a draw that is not due asks nothing
        // beyond the colour: never an hourglass.
        {"11 since, level 10", 10, 11, false, {}, {}, -1, 11, {}},
        {"5 since, level 5", 5, 5, false, {}, {{BLOCK_HOURGLASS, 0}}, -1, 5, {}},
        {"12 since, missed", 10, 12, false, {1}, {}, -1, 12, {{0, 190}}},
        {"tough level: tough block", 11, 8, false, {0}, {}, BLOCK_TOUGH, 8, {{0, 99}}},
        {"tough level: missed", 11, 8, false, {3}, {}, -1, 8, {{0, 99}}},
        {"level 110: no tough draw", 110, 8, false, {}, {}, -1, 8, {}},
        {"91 since: due for certain", 1, 91, false, {5}, {}, BLOCK_SUPER_BOMB, 0, {{0, 190}}},
        {"90 since: not due", 1, 90, false, {5}, {}, -1, 90, {{0, 190}}},
        {"level 2 due: scrambler", 2, 12, false, {0, 0}, {}, BLOCK_SCRAMBLE_BOMB, 0, {{0, 190}, {0, 7}}},
        {"level 2 due: super bomb", 2, 12, false, {0, 1}, {}, BLOCK_SUPER_BOMB, 0, {{0, 190}, {0, 7}}},
        {"level 9: row and column bomb on r(7) = 0", 9, 12, false, {0, 1, 1, 1, 0}, {}, BLOCK_ROW_COLUMN_BOMB, 0,
         {{0, 190}, {0, 7}, {0, 5}, {0, 8}, {0, 7}}},
        {"level 9, one on the grid: colour bomb", 9, 12, false, {0, 1, 1, 1}, {{BLOCK_ROW_COLUMN_BOMB, 1}},
         BLOCK_COLOR_BOMB, 0, {{0, 190}, {0, 7}, {0, 5}, {0, 8}}},
        {"level 8: no row bomb in strategy", 8, 12, false, {0, 1, 1, 1}, {}, BLOCK_COLOR_BOMB, 0,
         {{0, 190}, {0, 7}, {0, 5}, {0, 8}}},
        {"r(8) = 0: colour bomb", 9, 12, false, {0, 1, 1, 0}, {}, BLOCK_COLOR_BOMB, 0,
         {{0, 190}, {0, 7}, {0, 5}, {0, 8}}},
        {"two boards level 5: colour swapper", 5, 12, true, {0, 1, 1, 0, 0}, {}, BLOCK_COLOR_SWAP, 0,
         {{0, 190}, {0, 7}, {0, 5}, {0, 8}, {0, 2}}},
        {"two boards level 3: warp bomb", 3, 12, true, {0, 1, 0, 0}, {}, BLOCK_WARP_BOMB, 0,
         {{0, 190}, {0, 7}, {0, 5}, {0, 2}}},
        {"two boards level 2: below the warp level", 2, 12, true, {0, 1}, {}, BLOCK_SUPER_BOMB, 0,
         {{0, 190}, {0, 7}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new source for each case, so no unused answer or recorded bound carries over.
        ScriptedRandomSource random;
        random.m_Ints.assign(c.answers.begin(), c.answers.end());
        // The case is const and the draw writes to its counter, so it works on a copy.
        int b = c.b;
        // Take level 5 with two boards: 0 of 190 hits, 1 of 7 and 1 of 5 pass, 0 of 8 picks the
        // colour kind, and 0 of 2 makes it the swapper instead of the colour bomb.
        EXPECT_EQ(QuickPlayDraws::Strategy(random, c.level, 8, c.twoBoards, DataStrategyLevels(), b, Counts(c.grid)),
                  c.result);
        EXPECT_EQ(b, c.bAfter);
        EXPECT_EQ(random.m_IntBounds, c.asked);
    }
}
