// The continuous game's colour, speed and level steps and both modes' draws,
// as pure rules on literal counters with a scripted random source.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/ScriptedRandomSource.h"
#include "main/BlockTypes.h"
#include "main/ModeRules.h"
#include "main/QuickPlayDraws.h"

using namespace ModeRules;

namespace
{
using Bounds = std::vector<std::pair<int, int>>;

// The values the game's data gives.
ContinuousKeys DataKeys()
{
    ContinuousKeys keys;
    keys.fourColours = 20;
    keys.fiveColours = 50;
    keys.sixColours = 100;
    keys.speedIncrease = 30;
    return keys;
}

// The line counts the game's data gives the power-ups.
Powerups::ByRow DataLines()
{
    // BLOCK_SUPER_BOMB gets no count: it is what a due draw gives when the counted kinds are out
    // of reach or miss.
    Powerups::ByRow lines;
    lines.Set(BLOCK_SCRAMBLE_BOMB, 10);
    lines.Set(BLOCK_COLOR_BOMB, 5);
    lines.Set(BLOCK_COLOR_SWAP, 15);
    lines.Set(BLOCK_WARP_BOMB, 15);
    lines.Set(BLOCK_ROW_BOMB, 20);
    lines.Set(BLOCK_ROW_COLUMN_BOMB, 30);
    lines.Set(BLOCK_HOURGLASS, 25);
    lines.Set(BLOCK_TOUGH, 40);
    return lines;
}

struct Snapshot
{
    int line, level, speed, colours;
};

// A board's counters at a level, speed and colour count.
LevelRules::Progress Counters(int level, int speed, int colours)
{
    LevelRules::Progress progress;
    progress.m_Level = level;
    // A higher value is a slower feed: a new colour raises it and a speed step lowers it.
    progress.m_Speed = speed;
    progress.m_NumColors = colours;
    return progress;
}

// Counts lines 1 to the last snapshot's and checks the counters after each snapshot line.
void Walk(LevelRules::Progress progress, const ContinuousKeys& keys, bool twoBoards, const std::vector<Snapshot>& want)
{
    // Index of the awaited snapshot. Snapshot lines must rise from 1 or later: one already passed
    // would never match, and the loop ends only when all have.
    size_t next = 0;
    for (int line = 1; next < want.size(); ++line)
    {
        ContinuousLine(progress, line, keys, twoBoards);
        if (line != want[next].line)
            continue;
        SCOPED_TRACE("line " + std::to_string(line));
        EXPECT_EQ(progress.m_Level, want[next].level);
        EXPECT_EQ(progress.m_Speed, want[next].speed);
        EXPECT_EQ(progress.m_NumColors, want[next].colours);
        ++next;
    }
}

// A grid without blocks, so the limit on rare kinds never stops a draw.
int NoBlocks(int) { return 0; }
} // namespace

TEST(ModeRulesTest, ContinuousThresholdsAndSpeedPeriods)
{
    struct Case
    {
        int key;
        bool twoBoards;
        int threshold, period;
    };
    // With two boards the threshold is key / 2 in whole numbers. The period fits key / 3 * 2,
    // divided first: 20 gives 6 * 2 = 12, and 2 gives 0, which means no speed step.
    const Case cases[] = {
        {20, false, 20, 20}, {20, true, 10, 12}, {30, true, 15, 20}, {31, true, 15, 20},
        {3, true, 1, 2},     {2, true, 1, 0},    {0, false, 0, 0},   {1, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.key) + (c.twoBoards ? " two boards" : " one board"));
        EXPECT_EQ(ContinuousThreshold(c.key, c.twoBoards), c.threshold);
        EXPECT_EQ(ContinuousSpeedPeriod(c.key, c.twoBoards), c.period);
    }
}

TEST(ModeRulesTest, ContinuousColoursSlowTheFeedAndSpeedStepsRaiseTheLevel)
{
    {
        SCOPED_TRACE("one board");
        Walk(Counters(1, 9, 3), DataKeys(), false,
             {{19, 1, 9, 3}, {20, 1, 10, 4}, {29, 1, 10, 4}, {30, 2, 9, 4}, {50, 2, 11, 5}, {60, 3, 10, 5},
              {90, 4, 9, 5}, {100, 4, 12, 6}, {120, 5, 11, 6}, {240, 9, 7, 6}});
    }
    {
        SCOPED_TRACE("two boards: counts halved, a speed step every 20 lines");
        Walk(Counters(1, 12, 3), DataKeys(), true,
             {{9, 1, 12, 3}, {10, 1, 13, 4}, {20, 2, 12, 4}, {25, 2, 14, 5}, {40, 3, 13, 5}, {50, 3, 16, 6},
              {60, 4, 15, 6}});
    }
    {
        SCOPED_TRACE("a step every line never goes below speed 2");
        ContinuousKeys keys;
        keys.speedIncrease = 1;
        // The level goes on rising while the speed is held: 50 steps from level 1 give 51.
        Walk(Counters(1, 4, 3), keys, false, {{1, 2, 3, 3}, {2, 3, 2, 3}, {3, 4, 2, 3}, {50, 51, 2, 3}});
    }
    // Two ways to a period of 0: the key is 0, or it is 2 with two boards. Either must mean off,
    // not a step on every line.
    for (const std::pair<int, bool>& none : {std::make_pair(0, false), std::make_pair(2, true)})
    {
        SCOPED_TRACE("no speed step with key " + std::to_string(none.first));
        ContinuousKeys keys = DataKeys();
        keys.speedIncrease = none.first;
        keys.fourColours = keys.fiveColours = keys.sixColours = 0;
        Walk(Counters(1, 9, 3), keys, none.second, {{1, 1, 9, 3}, {300, 1, 9, 3}});
    }
    {
        SCOPED_TRACE("missing keys: nothing changes, not even at a count of 0");
        LevelRules::Progress progress = Counters(1, 9, 3);
        // A count of 0 equals a threshold of 0, so a plain comparison would fire here; keys of 0
        // have to be ruled out first.
        ContinuousLine(progress, 0, ContinuousKeys(), false);
        EXPECT_EQ(progress.m_Speed, 9);
        EXPECT_EQ(progress.m_NumColors, 3);
        EXPECT_EQ(progress.m_Level, 1);
    }
}

TEST(ModeRulesTest, ContinuousDrawOneBoard)
{
    const Powerups::ByRow keys = DataLines();
    // This is 137. The first draw is out of k * k = 18769 and a power-up is due below 142 when
    // nothing has been fed, so the chance is near 1 in k.
    const int k = 3 * 9 + 110;  // speed 9
    const Bounds big = {{0, k * k}};
    struct Case
    {
        const char* what;
        int level, blocksSince, lines, powerupsFed, blocksFed;
        // Handed out in order, one per draw; an empty list marks a case that must return before
        // drawing.
        std::vector<int> answers;
        int type;
        // A power-up sets the count back to 0; a tough block or no power-up leaves it.
        int blocksAfter;
        Bounds bounds;
    };
    // With one fed the bound is (1 - 1) * 5 + 137 = 137, so 137 misses; k blocks bring it back to
    // 142, so 141 hits; 29 fed give -28 * 5 + 137 = -3, which not even 0 gets under. Choices after
    // a due draw take their kind on 0, but a rare draw hits on 1, so zeros in the rare rows are
    // misses that pass on to the next kind.
    const Case cases[] = {
        {"level 1 never draws", 1, 200, 50, 0, 0, {}, -1, 200, {}},
        {"fewer than 12 plain blocks", 2, 11, 50, 0, 0, {}, -1, 11, {}},
        {"due below the scrambler's count: super bomb", 2, 12, 9, 0, 0, {k + 4}, BLOCK_SUPER_BOMB, 0, big},
        {"not due: the bound is (1 - fed + blocks / k) x 5 + k", 2, 12, 9, 0, 0, {k + 5}, -1, 12, big},
        {"one power-up fed lowers it by 5", 2, 12, 9, 1, 0, {k}, -1, 12, big},
        {"k blocks fed raise it by 5", 2, 12, 9, 1, k, {k + 4}, BLOCK_SUPER_BOMB, 0, big},
        {"a bound of 0 or less never draws", 2, 12, 9, 29, 0, {0}, -1, 12, big},
        {"scrambler", 2, 12, 10, 0, 0, {0, 0}, BLOCK_SCRAMBLE_BOMB, 0, {{0, k * k}, {0, 5}}},
        {"second chance of a super bomb", 2, 12, 10, 0, 0, {0, 1, 0}, BLOCK_SUPER_BOMB, 0,
         {{0, k * k}, {0, 5}, {0, 5}}},
        {"colour bomb", 2, 12, 10, 0, 0, {0, 1, 1, 0}, BLOCK_COLOR_BOMB, 0, {{0, k * k}, {0, 5}, {0, 5}, {0, 2}}},
        {"else super bomb", 2, 12, 10, 0, 0, {0, 1, 1, 1}, BLOCK_SUPER_BOMB, 0,
         {{0, k * k}, {0, 5}, {0, 5}, {0, 2}}},
        {"not due, below every count", 2, 12, 9, 0, 0, {k * k - 1}, -1, 12, big},
        {"not due: rare scrambler", 2, 12, 10, 0, 0, {k * k - 1, 1}, BLOCK_SCRAMBLE_BOMB, 0,
         {{0, k * k}, {0, 350}}},
        {"not due: rare row bomb", 2, 12, 20, 0, 0, {k * k - 1, 0, 1}, BLOCK_ROW_BOMB, 0,
         {{0, k * k}, {0, 350}, {0, 300}}},
        {"not due: tough block keeps the count", 2, 30, 40, 0, 0, {k * k - 1, 0, 0, 0, 0, 1}, BLOCK_TOUGH, 30,
         {{0, k * k}, {0, 350}, {0, 300}, {0, 300}, {0, 300}, {0, 300}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedRandomSource random;
        random.m_Ints.assign(c.answers.begin(), c.answers.end());
        DrawState state{c.blocksSince, c.powerupsFed, c.blocksFed};
        EXPECT_EQ(QuickPlayDraws::Continuous(random, c.level, 9, c.lines, false, keys, state, NoBlocks), c.type);
        EXPECT_EQ(state.blocksSincePowerup, c.blocksAfter);
        // The bounds pin down how many draws were made and in what order, which the type alone
        // would not show.
        EXPECT_EQ(random.m_IntBounds, c.bounds);
    }
}

TEST(ModeRulesTest, ContinuousDrawTwoBoardsAndGridLimits)
{
    const Powerups::ByRow keys = DataLines();
    const int k = 3 * 12 + 110;  // speed 12
    struct Case
    {
        const char* what;
        // At 7 the swapper is in reach (15 / 2), so choosing between it and the colour bomb costs
        // a draw of 2; at 6 the bomb comes without that draw.
        int lines;
        std::vector<int> answers;
        int type;
        Bounds bounds;
    };
    // Two boards halve the counts: colour bomb 2, scrambler 5, swapper and warp bomb 7.
    const Case cases[] = {
        {"swapper", 7, {0, 0, 0}, BLOCK_COLOR_SWAP, {{0, k * k}, {0, 3}, {0, 2}}},
        {"bomb below the swapper's count", 6, {0, 0}, BLOCK_COLOR_BOMB, {{0, k * k}, {0, 3}}},
        {"scrambler", 7, {0, 1, 0}, BLOCK_SCRAMBLE_BOMB, {{0, k * k}, {0, 3}, {0, 5}}},
        {"second swap-or-bomb chance", 7, {0, 1, 1, 0, 1}, BLOCK_COLOR_BOMB,
         {{0, k * k}, {0, 3}, {0, 5}, {0, 6}, {0, 2}}},
        {"warp bomb", 7, {0, 1, 1, 1, 0}, BLOCK_WARP_BOMB, {{0, k * k}, {0, 3}, {0, 5}, {0, 6}, {0, 2}}},
        {"below every count: super bomb", 1, {0}, BLOCK_SUPER_BOMB, {{0, k * k}}},
        {"rare scrambler draws from 400", 5, {k * k - 1, 1}, BLOCK_SCRAMBLE_BOMB, {{0, k * k}, {0, 400}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedRandomSource random;
        random.m_Ints.assign(c.answers.begin(), c.answers.end());
        // Exactly the 12 blocks a draw needs, and level 2 because level 1 never draws.
        DrawState state{12, 0, 0};
        EXPECT_EQ(QuickPlayDraws::Continuous(random, 2, 12, c.lines, true, keys, state, NoBlocks), c.type);
        EXPECT_EQ(random.m_IntBounds, c.bounds);
    }

    // Two of a rare kind on the grid (five tough blocks) skip its draw.
    const int k9 = 3 * 9 + 110;
    ScriptedRandomSource random;
    random.m_Ints = {k9 * k9 - 1};
    DrawState state{12, 0, 0};
    const auto crowded = [](int type) { return type == BLOCK_TOUGH ? 5 : 2; };
    // 100 lines put every kind's count in reach, so only the grid can be what stops the rare
    // draws.
    EXPECT_EQ(QuickPlayDraws::Continuous(random, 2, 9, 100, false, keys, state, crowded), -1);
    EXPECT_EQ(random.m_IntBounds, (Bounds{{0, k9 * k9}}));
}

TEST(ModeRulesTest, CountdownDraw)
{
    struct Case
    {
        const char* what;
        int blocksSince, rowsPushed, powerupsFed, blocksFed;
        std::vector<int> answers;
        int type;
        int blocksAfter;
        Bounds bounds;
    };
    // The due bound is (1 - fed + blocks / 85) * 15 + 85, out of 85 * 85 = 7225. Nothing fed gives
    // 100, one fed gives 85, and 7 fed give -6 * 15 + 85 = -5, so not even 0 is due.
    const Case cases[] = {
        {"fewer than 12 plain blocks", 11, 9, 0, 0, {}, -1, 11, {}},
        {"due below 100 of 7225: super bomb before the sixth row", 12, 5, 0, 0, {99}, BLOCK_SUPER_BOMB, 0,
         {{0, 7225}}},
        {"not due", 12, 5, 0, 0, {100}, -1, 12, {{0, 7225}}},
        {"a power-up fed lowers the chance by 15", 12, 5, 1, 0, {85}, -1, 12, {{0, 7225}}},
        {"85 blocks fed raise it by 15", 12, 5, 1, 85, {99}, BLOCK_SUPER_BOMB, 0, {{0, 7225}}},
        {"a bound of 0 or less never draws", 12, 5, 7, 0, {0}, -1, 12, {{0, 7225}}},
        {"from the sixth row: colour bomb", 12, 6, 0, 0, {0, 1}, BLOCK_COLOR_BOMB, 0, {{0, 7225}, {0, 4}}},
        {"from the sixth row: one in four a super bomb", 12, 6, 0, 0, {0, 0}, BLOCK_SUPER_BOMB, 0,
         {{0, 7225}, {0, 4}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedRandomSource random;
        random.m_Ints.assign(c.answers.begin(), c.answers.end());
        DrawState state{c.blocksSince, c.powerupsFed, c.blocksFed};
        EXPECT_EQ(QuickPlayDraws::Countdown(random, c.rowsPushed, state), c.type);
        EXPECT_EQ(state.blocksSincePowerup, c.blocksAfter);
        EXPECT_EQ(random.m_IntBounds, c.bounds);
    }
}

TEST(ModeRulesTest, CountdownBonusesAndClock)
{
    // The last pair shows that 2 colours get the same 8 as 6 colours.
    const std::pair<int, int> thresholds[] = {{3, 24}, {4, 14}, {5, 10}, {6, 8}, {2, 8}};
    for (const auto& [colours, threshold] : thresholds)
        EXPECT_EQ(CountdownBonusThreshold(colours), threshold) << colours << " colours";
    EXPECT_EQ(CountdownAllClearBonus(3), 10000);
    EXPECT_EQ(CountdownAllClearBonus(4), 25000);
    // Milliseconds now, then at the start, rounded down: 4999 elapsed are 4 full seconds, and one
    // more makes 5.
    EXPECT_EQ(CountdownElapsedSeconds(5999, 1000), 4);
    EXPECT_EQ(CountdownElapsedSeconds(6000, 1000), 5);
    // Across the clock's wrap.
    EXPECT_EQ(CountdownElapsedSeconds(2000, 0xFFFFFFFFu - 999), 3);
}
