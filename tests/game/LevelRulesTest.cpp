// Level tables, the speed and colour progression and the fed-block draws, on
// literal values with a scripted random source that records every bound asked.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/HashingRandomSource.h"
#include "game/PowerupLevels.h"
#include "game/ScriptedRandomSource.h"
#include "main/BlockTypes.h"
#include "main/LevelRules.h"
#include "main/QuickPlayDraws.h"

using namespace LevelRules;

namespace
{
using Bounds = std::vector<std::pair<int, int>>;

// A grid count from a literal table; types not named count 0.
BlockCounter Counts(std::map<int, int> counts = {})
{
    return [counts](int type) {
        auto found = counts.find(type);
        return found == counts.end() ? 0 : found->second;
    };
}

ScriptedRandomSource Script(std::initializer_list<int> answers)
{
    ScriptedRandomSource random;
    random.m_Ints.assign(answers.begin(), answers.end());
    return random;
}

} // namespace

// The tables' shape: each level is at least as long and as colourful as the
// one before, its colour line (where it adds a colour) lies inside it, and
// past the written rows the formula carries on from where they end.
TEST(LevelRulesTest, QuickPlayLevelsGrowLongerAndMoreColourful)
{
    for (const bool twoBoards : {false, true})
    {
        SCOPED_TRACE(twoBoards ? "two boards" : "one board");
        auto levelRow = [twoBoards](int level) { return twoBoards ? TwoBoardLevel(level) : SingleBoardLevel(level); };
        LevelRow previous = levelRow(1);
        for (int level = 2; level <= 60; ++level)
        {
            SCOPED_TRACE("level " + std::to_string(level));
            const LevelRow row = levelRow(level);
            EXPECT_GE(row.lines, previous.lines);
            EXPECT_GE(row.colours, previous.colours);
            EXPECT_GT(row.speed, 0);
            EXPECT_GE(row.startRows, 5);
            EXPECT_LE(row.startRows, 8);
            EXPECT_GE(row.colourLine, 0);
            EXPECT_LT(row.colourLine, row.lines);
            if (twoBoards)
            {
                EXPECT_EQ(row.colourLine, 0) << "two-board games add no colour";
            }
            previous = row;
        }
        // A damaged profile's level reads the first row; no overflow however high the level.
        for (const int damaged : {0, -7})
            EXPECT_EQ(levelRow(damaged).lines, levelRow(1).lines);
        EXPECT_GT(levelRow(1 << 30).lines, 0);
    }
    EXPECT_EQ(SpeedUpInterval(false), 20);
    EXPECT_EQ(SpeedUpInterval(true), 10);
}

// The rows a level's balance turns on: the first, the first with a fourth
// colour (which eases the speed), the last written one and the formula's
// first rows after it.
TEST(LevelRulesTest, RowsAtTheTablesTurns)
{
    struct Case
    {
        bool twoBoards;
        int level;
        LevelRow row;
    };
    const Case cases[] = {
        {false, 1, {25, 12, 3, 5, 0}},   {false, 4, {30, 9, 4, 6, 0}},  {false, 12, {100, 4, 4, 8, 25}},
        {false, 13, {150, 4, 5, 8, 9}},  {false, 20, {500, 4, 5, 8, 23}}, {true, 1, {15, 13, 3, 5, 0}},
        {true, 4, {25, 11, 4, 6, 0}},    {true, 14, {70, 4, 4, 7, 0}},  {true, 15, {90, 5, 5, 7, 0}},
        {true, 17, {140, 5, 5, 7, 0}},   {true, 18, {165, 4, 5, 7, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.twoBoards ? "two boards" : "one board") + ", level " + std::to_string(c.level));
        const LevelRow row = c.twoBoards ? TwoBoardLevel(c.level) : SingleBoardLevel(c.level);
        EXPECT_EQ(row.lines, c.row.lines);
        EXPECT_EQ(row.speed, c.row.speed);
        EXPECT_EQ(row.colours, c.row.colours);
        EXPECT_EQ(row.startRows, c.row.startRows);
        EXPECT_EQ(row.colourLine, c.row.colourLine);
    }
}

namespace
{
// Plays a quick-play level line by line; the speed after each counted line
// (index = lines done) and the lines left at which the almost-complete sound came.
struct Played
{
    std::vector<int> speeds;
    std::vector<int> almostCompleteAt;
    std::vector<int> coloursAddedAt;
    int colours = 0;
};

Played PlayQuickLevel(int level, bool twoBoards)
{
    const LevelRow row = twoBoards ? TwoBoardLevel(level) : SingleBoardLevel(level);
    Progress p;
    p.m_Level = level;
    p.m_LinesLeft = row.lines;
    p.m_Speed = row.speed;
    p.m_NumColors = row.colours;
    p.m_LinesAtLastSpeedUp = row.lines;
    p.m_SpeedUpInterval = SpeedUpInterval(twoBoards);
    p.m_ColorIncreaseLine = row.colourLine;
    Played played;
    played.speeds.push_back(p.m_Speed);
    while (--p.m_LinesLeft > 0)
    {
        const Step step = QuickPlayLine(p, twoBoards);
        if (step.almostComplete)
            played.almostCompleteAt.push_back(p.m_LinesLeft);
        if (step.colourAdded)
            played.coloursAddedAt.push_back(p.m_LinesLeft);
        played.speeds.push_back(p.m_Speed);
    }
    played.colours = p.m_NumColors;
    return played;
}
} // namespace

TEST(LevelRulesTest, QuickPlayProgression)
{
    // Level 1: 25 lines at speed 12; the 21st line is more than 20 since the
    // start, then at 3 lines left the last drop comes with the sound.
    const Played one = PlayQuickLevel(1, false);
    ASSERT_EQ(one.speeds.size(), 25u);
    EXPECT_EQ(one.speeds[20], 12);
    EXPECT_EQ(one.speeds[21], 11) << "21 lines counted";
    EXPECT_EQ(one.speeds[22], 10) << "3 lines left";
    EXPECT_EQ(one.speeds[24], 10) << "once only";
    EXPECT_EQ(one.almostCompleteAt, std::vector<int>{3});
    EXPECT_TRUE(one.coloursAddedAt.empty());

    // Level 13: a colour at 9 lines left; speed 4 drops every 21 lines to 2,
    // and to 1 only with at most 39 lines left.
    const Played thirteen = PlayQuickLevel(13, false);
    EXPECT_EQ(thirteen.coloursAddedAt, std::vector<int>{9});
    EXPECT_EQ(thirteen.colours, 6);
    EXPECT_EQ(thirteen.speeds[21], 3);
    EXPECT_EQ(thirteen.speeds[42], 2);
    EXPECT_EQ(thirteen.speeds[110], 2) << "40 lines left: not yet";
    EXPECT_EQ(thirteen.speeds[111], 1) << "39 lines left, 69 since the last speed-up";
    EXPECT_TRUE(thirteen.almostCompleteAt.empty()) << "speed 1 has nothing to drop";

    // Level 2's colour line is 6: one colour added, 4 in all.
    const Played two = PlayQuickLevel(2, false);
    EXPECT_EQ(two.coloursAddedAt, std::vector<int>{6});
    EXPECT_EQ(two.colours, 4);

    // Two boards speed up every 11 lines and never add a colour.
    const Played doubled = PlayQuickLevel(1, true);
    EXPECT_EQ(doubled.speeds[11], 12);
    EXPECT_TRUE(doubled.coloursAddedAt.empty());
}

TEST(LevelRulesTest, QuickPlayColourIsCappedAtSix)
{
    Progress p;
    p.m_Level = 13;
    p.m_LinesLeft = 9;
    p.m_ColorIncreaseLine = 9;
    p.m_Speed = 4;
    p.m_LinesAtLastSpeedUp = 10;
    p.m_SpeedUpInterval = 20;
    p.m_NumColors = 6;
    EXPECT_FALSE(QuickPlayLine(p, false).colourAdded);
    EXPECT_EQ(p.m_NumColors, 6);
}

TEST(LevelRulesTest, QuestSpeedUpAndColourLines)
{
    // 20 lines, speed-up lines (10, 0, 0, 0), colour line 5.
    const int speedUps[4] = {10, 0, 0, 0};
    const int colourLines[3] = {5, 0, 0};
    Progress p;
    p.m_LinesLeft = 20;
    p.m_Speed = 6;
    p.m_LinesAtLastSpeedUp = 20;
    p.m_NumColors = 3;
    std::vector<int> speeds;
    std::vector<int> soundAt;
    std::vector<int> colourAt;
    while (--p.m_LinesLeft > 0)
    {
        const int done = p.m_LinesAtLastSpeedUp - p.m_LinesLeft;
        if (QuestSpeedUp(p, speedUps, done).almostComplete)
            soundAt.push_back(p.m_LinesLeft);
        if (QuestColourIncrease(p.m_NumColors, colourLines, done))
            colourAt.push_back(done);
        speeds.push_back(p.m_Speed);
    }
    EXPECT_EQ(speeds[8], 6) << "9 lines done";
    EXPECT_EQ(speeds[9], 5) << "after the 10th line";
    EXPECT_EQ(speeds[16], 4) << "3 lines left";
    EXPECT_EQ(speeds.back(), 4);
    EXPECT_EQ(soundAt, std::vector<int>{3});
    EXPECT_EQ(colourAt, std::vector<int>{5});
    EXPECT_EQ(p.m_NumColors, 4);

    // Lines of 0 never count; speed 1 does not drop.
    Progress slow;
    slow.m_LinesLeft = 2;
    slow.m_Speed = 1;
    slow.m_LinesAtLastSpeedUp = 5;
    const int none[4] = {0, 0, 0, 0};
    EXPECT_FALSE(QuestSpeedUp(slow, none, 0).almostComplete);
    EXPECT_EQ(slow.m_Speed, 1);
    int colours = 3;
    const int zeros[3] = {0, 0, 0};
    EXPECT_FALSE(QuestColourIncrease(colours, zeros, 0));
}

TEST(LevelRulesTest, BaseQuickPlayDrawAsksExactlyItsNumbers)
{
    struct Case
    {
        const char* name;
        int level, speed, b;
        std::vector<int> answers;
        std::map<int, int> grid;
        int result;
        int bAfter;
        Bounds asked;
    };
    // Speed 4: the chance bound is 4 × 20 + 40 = 120.
    const Case cases[] = {
        {"11 since the last: nothing drawn on a low level", 1, 4, 11, {}, {}, -1, 11, {}},
        {"due on level 1: a super bomb", 1, 4, 12, {0}, {}, BLOCK_SUPER_BOMB, 0, {{0, 120}}},
        {"not due on level 1", 1, 4, 12, {5}, {}, -1, 12, {{0, 120}}},
        {"over 100 is due whatever the number", 1, 4, 101, {7}, {}, BLOCK_SUPER_BOMB, 0, {{0, 120}}},
        {"level 2: scrambler", 2, 4, 12, {0, 0}, {}, BLOCK_SCRAMBLE_BOMB, 0, {{0, 120}, {0, 6}}},
        {"level 2: else a super bomb", 2, 4, 12, {0, 3}, {}, BLOCK_SUPER_BOMB, 0, {{0, 120}, {0, 6}}},
        {"level 3: colour bomb", 3, 4, 12, {0, 3, 1}, {}, BLOCK_COLOR_BOMB, 0, {{0, 120}, {0, 6}, {0, 4}}},
        {"level 3: super bomb on 0", 3, 4, 12, {0, 3, 0}, {}, BLOCK_SUPER_BOMB, 0, {{0, 120}, {0, 6}, {0, 4}}},
        {"level 11: tough block, count kept", 11, 4, 5, {0}, {}, BLOCK_TOUGH, 5, {{0, 99}}},
        {"level 11: no tough block, too few since", 11, 4, 5, {1}, {}, -1, 5, {{0, 99}}},
        {"level 7: row bomb", 7, 4, 12, {1, 0, 0}, {}, BLOCK_ROW_BOMB, 0, {{0, 120}, {0, 120}, {0, 2}}},
        {"level 7: second number not 0", 7, 4, 12, {1, 0, 1}, {}, -1, 12, {{0, 120}, {0, 120}, {0, 2}}},
        {"level 7: first chance not 0", 7, 4, 12, {1, 3}, {}, -1, 12, {{0, 120}, {0, 120}}},
        {"level 7: two row bombs block a third", 7, 4, 12, {1, 0, 0}, {{BLOCK_ROW_BOMB, 2}}, -1, 12,
         {{0, 120}, {0, 120}, {0, 2}}},
        {"level 9: row and column bomb", 9, 4, 12, {1, 0, 0}, {{BLOCK_ROW_COLUMN_BOMB, 1}}, BLOCK_ROW_COLUMN_BOMB, 0,
         {{0, 120}, {0, 120}, {0, 2}}},
        {"level 9: two row and column bombs: a row bomb", 9, 4, 12, {1, 0, 0}, {{BLOCK_ROW_COLUMN_BOMB, 2}},
         BLOCK_ROW_BOMB, 0, {{0, 120}, {0, 120}, {0, 2}}},
        {"level 110: no tough-block draw", 110, 4, 0, {}, {}, -1, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedRandomSource random;
        random.m_Ints.assign(c.answers.begin(), c.answers.end());
        int b = c.b;
        EXPECT_EQ(QuickPlayDraws::Base(random, c.level, c.speed, b, Counts(c.grid)), c.result);
        EXPECT_EQ(b, c.bAfter);
        EXPECT_EQ(random.m_IntBounds, c.asked);
    }
}

TEST(LevelRulesTest, ClassicDrawAsksExactlyItsNumbers)
{
    struct Case
    {
        const char* name;
        int level, speed, b;
        bool twoBoards;
        std::vector<int> answers;
        std::map<int, int> grid;
        int result;
        int bAfter;
        Bounds asked;
    };
    // Speed 8: the chance bound is (8 + 2) × 20 = 200.
    const Case cases[] = {
        {"level 5, 8 since: only the hourglass chance", 5, 8, 8, false, {}, {}, BLOCK_HOURGLASS, 8, {{0, 200}}},
        {"level 5, 8 since, chance missed", 5, 8, 8, false, {3}, {}, -1, 8, {{0, 200}}},
        {"level 3: below the hourglass level nothing is drawn", 3, 8, 8, false, {}, {}, -1, 8, {}},
        {"3 since: no hourglass", 5, 8, 3, false, {}, {}, -1, 3, {}},
        {"two hourglasses on the grid", 5, 8, 8, false, {}, {{BLOCK_HOURGLASS, 2}}, -1, 8, {}},
        {"tough level: tough block, never an hourglass", 11, 8, 8, false, {0}, {}, BLOCK_TOUGH, 8, {{0, 99}}},
        {"tough level: missed", 11, 8, 8, false, {4}, {}, -1, 8, {{0, 99}}},
        {"level 110: no tough draw", 110, 8, 8, false, {}, {}, -1, 8, {}},
        {"level 1 due: super bomb", 1, 8, 12, false, {0}, {}, BLOCK_SUPER_BOMB, 0, {{0, 200}}},
        {"101 since: due for certain", 1, 8, 101, false, {9}, {}, BLOCK_SUPER_BOMB, 0, {{0, 200}}},
        {"100 since, not due", 1, 8, 100, false, {9}, {}, -1, 100, {{0, 200}}},
        {"level 2 due: scrambler", 2, 8, 12, false, {0, 0}, {}, BLOCK_SCRAMBLE_BOMB, 0, {{0, 200}, {0, 7}}},
        {"level 2 due: super bomb", 2, 8, 12, false, {0, 1}, {}, BLOCK_SUPER_BOMB, 0, {{0, 200}, {0, 7}}},
        {"level 3 due: super bomb on r(5) = 0", 3, 8, 12, false, {0, 1, 0}, {}, BLOCK_SUPER_BOMB, 0,
         {{0, 200}, {0, 7}, {0, 5}}},
        {"level 7 due: row bomb", 7, 8, 12, false, {0, 1, 1, 1, 0}, {}, BLOCK_ROW_BOMB, 0,
         {{0, 200}, {0, 7}, {0, 5}, {0, 8}, {0, 5}}},
        {"level 7, two row bombs: colour bomb", 7, 8, 12, false, {0, 1, 1, 1}, {{BLOCK_ROW_BOMB, 2}}, BLOCK_COLOR_BOMB,
         0, {{0, 200}, {0, 7}, {0, 5}, {0, 8}}},
        {"level 9, row bomb missed: row and column bomb", 9, 8, 12, false, {0, 1, 1, 1, 2, 0}, {},
         BLOCK_ROW_COLUMN_BOMB, 0, {{0, 200}, {0, 7}, {0, 5}, {0, 8}, {0, 5}, {0, 5}}},
        {"level 9, one row and column bomb on the grid", 9, 8, 12, false, {0, 1, 1, 1, 2}, {{BLOCK_ROW_COLUMN_BOMB, 1}},
         BLOCK_COLOR_BOMB, 0, {{0, 200}, {0, 7}, {0, 5}, {0, 8}, {0, 5}}},
        {"r(8) = 0: colour choice", 9, 8, 12, false, {0, 1, 1, 0}, {}, BLOCK_COLOR_BOMB, 0,
         {{0, 200}, {0, 7}, {0, 5}, {0, 8}}},
        {"two boards level 1, below the warp level", 1, 8, 12, true, {0}, {}, BLOCK_SUPER_BOMB, 0, {{0, 200}}},
        {"two boards level 3: warp bomb", 3, 8, 12, true, {0, 1, 0, 0}, {}, BLOCK_WARP_BOMB, 0,
         {{0, 200}, {0, 7}, {0, 5}, {0, 2}}},
        {"two boards level 3: super bomb", 3, 8, 12, true, {0, 1, 0, 1}, {}, BLOCK_SUPER_BOMB, 0,
         {{0, 200}, {0, 7}, {0, 5}, {0, 2}}},
        {"two boards level 6: colour swapper", 6, 8, 12, true, {0, 1, 1, 0, 0}, {}, BLOCK_COLOR_SWAP, 0,
         {{0, 200}, {0, 7}, {0, 5}, {0, 8}, {0, 2}}},
        {"two boards level 6: colour bomb", 6, 8, 12, true, {0, 1, 1, 0, 1}, {}, BLOCK_COLOR_BOMB, 0,
         {{0, 200}, {0, 7}, {0, 5}, {0, 8}, {0, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedRandomSource random;
        random.m_Ints.assign(c.answers.begin(), c.answers.end());
        int b = c.b;
        EXPECT_EQ(QuickPlayDraws::Classic(random, c.level, c.speed, c.twoBoards, DataFirstLevels(), b, Counts(c.grid)), c.result);
        EXPECT_EQ(b, c.bAfter);
        EXPECT_EQ(random.m_IntBounds, c.asked);
    }
}

TEST(LevelRulesTest, ClassicDrawWithoutTuningAllowsEverythingFromLevelOne)
{
    // Every key 0: the tough block comes first and no hourglass is ever drawn.
    const Powerups::ByRow zero;
    ScriptedRandomSource random = Script({0});
    int b = 8;
    EXPECT_EQ(QuickPlayDraws::Classic(random, 1, 4, false, zero, b, Counts()), BLOCK_TOUGH);
    EXPECT_EQ(random.m_IntBounds, (Bounds{{0, 109}}));

    // A due level-1 draw on two boards may be a warp bomb.
    random = Script({0, 0});
    b = 12;
    EXPECT_EQ(QuickPlayDraws::Classic(random, 1, 4, true, zero, b, Counts()), BLOCK_WARP_BOMB);

    // On one board (classic against the computer is not a double game) no
    // warp bomb or swapper ever comes: over many seeds only the others.
    for (int seed = 0; seed < 200; ++seed)
    {
        ScriptedRandomSource r;
        for (int i = 0; i < 8; ++i)
            r.m_Ints.push_back((seed >> (i % 5)) % 3);
        int since = 12 + seed % 100;
        const int type = QuickPlayDraws::Classic(r, 1 + seed % 20, 4, false, zero, since, Counts());
        EXPECT_NE(type, BLOCK_WARP_BOMB);
        EXPECT_NE(type, BLOCK_COLOR_SWAP);
    }
}

TEST(LevelRulesTest, FedBlocksAndTheirCounters)
{
    // A plain answer counts a block since the last power-up.
    ScriptedRandomSource random;
    DrawCounters counters;
    EXPECT_EQ(QuickPlayBlock(random, 3, 4, -1, counters), 4);
    EXPECT_EQ(counters.blocksSincePowerup, 1);
    EXPECT_EQ(counters.powerupsFed, 0);

    // A colour bomb takes the drawn colour when it differs from the last one.
    counters = DrawCounters();
    EXPECT_EQ(QuickPlayBlock(random, 3, 2, BLOCK_COLOR_BOMB, counters), BLOCK_COLOR_BOMB + 2);
    EXPECT_EQ(counters.lastColourBomb, 2);
    EXPECT_EQ(counters.powerupsFed, 1);
    EXPECT_TRUE(random.m_IntBounds.empty());

    // The same colour again is redrawn until it differs.
    random = Script({1, 1, 0});
    EXPECT_EQ(QuickPlayBlock(random, 3, 2, BLOCK_COLOR_BOMB, counters), BLOCK_COLOR_BOMB + 0);
    EXPECT_EQ(random.m_IntBounds, (Bounds{{0, 3}, {0, 3}, {0, 3}}));
    EXPECT_EQ(counters.lastColourBomb, 0);

    // With one colour the redraw gives up after 101 tries.
    random = ScriptedRandomSource();
    counters.lastColourSwap = 0;
    EXPECT_EQ(QuickPlayBlock(random, 1, 0, BLOCK_COLOR_SWAP, counters), BLOCK_COLOR_SWAP);
    EXPECT_EQ(random.m_IntBounds.size(), 101u);

    struct Case
    {
        int answer;
        int result;
        int since;  // blocks since the last power-up after the draw, from 5
        int fed;
    };
    const Case cases[] = {
        {BLOCK_SUPER_BOMB, BLOCK_SUPER_BOMB, 5, 1},       {BLOCK_ROW_BOMB, BLOCK_ROW_BOMB, 5, 1},
        {BLOCK_ROW_COLUMN_BOMB, BLOCK_ROW_COLUMN_BOMB, 5, 1}, {BLOCK_WARP_BOMB, BLOCK_WARP_BOMB, 5, 1},
        {BLOCK_TOUGH, BLOCK_TOUGH, 6, 0},                 {BLOCK_HOURGLASS, BLOCK_HOURGLASS, 5, 0},
        {BLOCK_SCRAMBLE_BOMB, BLOCK_SCRAMBLE_BOMB, 5, 0}, {BLOCK_GRAVITY_BOMB, BLOCK_GRAVITY_BOMB, 5, 0},
        {BLOCK_RAINBOW_BOMB, 4, 5, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        DrawCounters k;
        k.blocksSincePowerup = 5;
        ScriptedRandomSource none;
        EXPECT_EQ(QuickPlayBlock(none, 3, 4, c.answer, k), c.result);
        EXPECT_EQ(k.blocksSincePowerup, c.since);
        EXPECT_EQ(k.powerupsFed, c.fed);
    }
}

TEST(LevelRulesTest, QuestDrawFollowsTheFrequencies)
{
    QuestFrequencies f;
    f.Set(BLOCK_SUPER_BOMB, 20);
    f.Set(BLOCK_COLOR_BOMB, 10);
    f.Set(BLOCK_WARP_BOMB, 5);

    // Few blocks since the last power-up: only the colour is drawn.
    ScriptedRandomSource random = Script({2});
    DrawCounters c;
    c.blocksSincePowerup = 3;
    EXPECT_EQ(QuestBlock(random, 4, f, false, c), 4);
    EXPECT_EQ(c.blocksSincePowerup, 4);
    EXPECT_EQ(random.m_IntBounds, (Bounds{{0, 4}}));

    // Then each frequency in order: gravity (0, not drawn), super bomb 20 → 200.
    random = Script({1, 200});
    c = DrawCounters();
    c.blocksSincePowerup = 4;
    EXPECT_EQ(QuestBlock(random, 4, f, false, c), BLOCK_SUPER_BOMB);
    EXPECT_EQ(c.blocksSincePowerup, 0);
    EXPECT_EQ(c.powerupsFed, 1);
    EXPECT_EQ(random.m_IntBounds, (Bounds{{0, 4}, {0, 10000}}));

    // Super bomb missed (201 > 200), colour bomb 10 → 100 passes, in a new colour.
    random = Script({1, 201, 100});
    c = DrawCounters();
    c.blocksSincePowerup = 4;
    c.lastColourBomb = 0;
    EXPECT_EQ(QuestBlock(random, 4, f, false, c), BLOCK_COLOR_BOMB + 2);
    EXPECT_EQ(c.lastColourBomb, 2);

    // Everything missed up to the warp bomb: it passes on a player's board ...
    random = Script({1, 9999, 9999, 50});
    c = DrawCounters();
    c.blocksSincePowerup = 4;
    EXPECT_EQ(QuestBlock(random, 4, f, false, c), BLOCK_WARP_BOMB);
    // ... but is never drawn on the opponent's.
    random = Script({1, 9999, 9999, 50});
    c = DrawCounters();
    c.blocksSincePowerup = 4;
    EXPECT_EQ(QuestBlock(random, 4, f, true, c), 2);
    EXPECT_EQ(random.m_IntBounds.size(), 3u);
    EXPECT_EQ(c.blocksSincePowerup, 5);

    // The tough block comes first, without resetting the count.
    QuestFrequencies tough;
    tough.Set(BLOCK_TOUGH, 1);
    random = Script({0, 10});
    c = DrawCounters();
    c.blocksSincePowerup = 7;
    EXPECT_EQ(QuestBlock(random, 4, tough, false, c), BLOCK_TOUGH);
    EXPECT_EQ(c.blocksSincePowerup, 8);
}

TEST(LevelRulesTest, QuestMissesRaiseTheChance)
{
    // The rarest frequency 5 starts the miss count beyond 995 blocks; each
    // miss adds 5 in 10000 to every check.
    QuestFrequencies f;
    f.Set(BLOCK_SUPER_BOMB, 0);  // counts as 1000 for the rarest
    f.Set(BLOCK_COLOR_SWAP, 5);
    DrawCounters c;
    c.blocksSincePowerup = 995;
    ScriptedRandomSource random = Script({0, 9999});
    EXPECT_EQ(QuestBlock(random, 3, f, false, c), 0);
    EXPECT_EQ(c.missCounter, 0);
    EXPECT_EQ(c.blocksSincePowerup, 996);

    c.missCounter = 10;  // 10 × 5 + 5 × 10 = 100
    random = Script({0, 100});
    EXPECT_EQ(QuestBlock(random, 3, f, false, c), BLOCK_COLOR_SWAP + 0);
    EXPECT_EQ(c.missCounter, 0);
    EXPECT_EQ(c.blocksSincePowerup, 0);
}

TEST(LevelRulesTest, QuestDrawSequenceIsPinned)
{
    // Long seeded runs over weights that reach every power-up, on a player's
    // and an opponent's board: the blocks, the counters and every number asked
    // must come out as they always have.
    struct Case
    {
        std::map<int, int> weights;
        int colours;
        uint32_t player, opponent;
    };
    const std::map<int, int> all = {{BLOCK_COLOR_BOMB, 30},   {BLOCK_SUPER_BOMB, 20},      {BLOCK_HOURGLASS, 25},
                                    {BLOCK_ROW_BOMB, 15},     {BLOCK_ROW_COLUMN_BOMB, 12}, {BLOCK_GRAVITY_BOMB, 18},
                                    {BLOCK_SCRAMBLE_BOMB, 9}, {BLOCK_WARP_BOMB, 40},       {BLOCK_COLOR_SWAP, 35},
                                    {BLOCK_TOUGH, 8}};
    const std::vector<Case> cases = {
        {all, 5, 3780415535u, 1458734503u},
        {{{BLOCK_SUPER_BOMB, 1500}, {BLOCK_COLOR_SWAP, 3}, {BLOCK_ROW_BOMB, 2}}, 3, 500024769u, 496081845u},
        {{{BLOCK_WARP_BOMB, 1}, {BLOCK_HOURGLASS, 999}, {BLOCK_SCRAMBLE_BOMB, 4}}, 6, 1424748977u, 1142844714u},
    };
    for (size_t k = 0; k < cases.size(); ++k)
        for (const bool opponent : {false, true})
        {
            QuestFrequencies f;
            for (const auto& [type, weight] : cases[k].weights)
                f.Set(type, weight);
            HashingRandomSource random(static_cast<uint32_t>(k * 2 + opponent + 1));
            DrawCounters c;
            std::map<int, int> seen;
            for (int draw = 0; draw < 20000; ++draw)
            {
                const int block = QuestBlock(random, cases[k].colours, f, opponent, c);
                ++seen[block];
                for (const int value :
                     {block, c.blocksSincePowerup, c.missCounter, c.powerupsFed, c.lastColourBomb, c.lastColourSwap})
                    random.Fold(value);
            }
            // The first case reaches every kind that board may get.
            if (k == 0)
            {
                EXPECT_EQ(seen.size(), opponent ? 5u + 5u + 7u : 5u + 5u + 5u + 8u) << "opponent " << opponent;
            }
            EXPECT_EQ(random.m_Hash, opponent ? cases[k].opponent : cases[k].player) << "case " << k << " opponent " << opponent;
        }
}
