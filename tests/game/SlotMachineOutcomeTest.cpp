// The slot machine's outcome without rendering: probability ranges and rolls,
// win priority, the line generators and their wild rule, filling, losing and
// scatter boards, analysis and payout; literal tables first, then invariants
// over many seeds.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "io/BasicProperties.h"
#include "main/SlotMachineOutcome.h"
#include "math/Rand.h"
#include "platform/Platform.h"

using namespace TZ2;

namespace
{
typedef SlotMachineOutcome Slots;
// A set drops order and keeps line and code together, so the wins found on a board compare
// directly with the wins placed on it, in whatever order each was produced.
typedef std::set<std::pair<int, int>> WinSet; // (line, code)

// Marks each cell empty with -1. A local board starts with undefined cells, and the generators
// take any other value as an occupied cell, so a board must pass through here before wins are
// placed on it.
void Clear(Slots::Board board)
{
    for (int reel = 0; reel < Slots::REELS; ++reel)
        for (int row = 0; row < Slots::ROWS; ++row)
            board[reel][row] = -1;
}

// Rows given top to bottom, each listing reels 0 to 4, as a board reads on screen.
void Fill(Slots::Board board, const int (&rows)[3][5])
{
    // Swaps the indices: the literals read row first, a board is stored reel first. The reference
    // to a 3 by 5 array lets the compiler reject a table of another shape.
    for (int reel = 0; reel < Slots::REELS; ++reel)
        for (int row = 0; row < Slots::ROWS; ++row)
            board[reel][row] = rows[row][reel];
}

bool SameBoard(const Slots::Board a, const Slots::Board b)
{
    for (int reel = 0; reel < Slots::REELS; ++reel)
        for (int row = 0; row < Slots::ROWS; ++row)
            if (a[reel][row] != b[reel][row])
                return false;
    return true;
}

// Prints one text line per row, top row first, so that a failure message reads like the literal
// tables although the board is stored by reel.
std::string Show(const Slots::Board board)
{
    std::string text;
    for (int row = 0; row < Slots::ROWS; ++row)
    {
        for (int reel = 0; reel < Slots::REELS; ++reel)
            text += std::to_string(board[reel][row]) + " ";
        text += "\n";
    }
    return text;
}

int CountIcon(const Slots::Board board, int icon)
{
    int count = 0;
    for (int reel = 0; reel < Slots::REELS; ++reel)
        for (int row = 0; row < Slots::ROWS; ++row)
            count += board[reel][row] == icon;
    // Each comparison above adds 0 or 1, so this is the number of matching cells, from 0 to 15.
    return count;
}

// Collects the wins of all five lines, whatever number of lines is played. Lines count from 1 but
// results from 0, hence the shift by one. A scatter win would appear as the pair (1, 6), because
// its code goes into the first entry.
WinSet Analysed(const Slots& slots, const Slots::Board board)
{
    int results[5] = {-1, -1, -1, -1, -1};
    slots.AnalyzeBoard(board, results);
    WinSet wins;
    for (int line = 1; line <= 5; ++line)
        if (results[line - 1] != -1)
            wins.insert({line, results[line - 1]});
    return wins;
}

// The example percentages: five bombs 0.5, four bombs 1, three bombs 2, five
// blocks 1, four blocks 2, three blocks 5.
void ExampleTables(BasicProperties& properties)
{
    properties.m_FloatProperties["SCATTER_PROBABILITY"] = 1.0f;
    properties.m_FloatProperties["5_BOMB_PROBABILITY"] = 0.5f;
    properties.m_FloatProperties["4_BOMB_PROBABILITY"] = 1.0f;
    properties.m_FloatProperties["3_BOMB_PROBABILITY"] = 2.0f;
    properties.m_FloatProperties["5_BLOCK_PROBABILITY"] = 1.0f;
    properties.m_FloatProperties["4_BLOCK_PROBABILITY"] = 2.0f;
    properties.m_FloatProperties["3_BLOCK_PROBABILITY"] = 5.0f;
}

// GoogleTest builds a new fixture for each test, so thresholds, line counts and seeds set in one
// test do not reach the next.
class SlotOutcomeTest : public ::testing::Test
{
protected:
    // Has to be declared before m_Slots, since members are built in declaration order and m_Slots
    // is constructed from it. The tests reseed this generator to steer the draws that m_Slots
    // makes.
    Rand m_Random{20261218};
    Slots m_Slots{m_Random};
    BasicProperties m_Properties;
};

// A board of no win on any line: reel 0 shows bombs, reel 1 blocks, and no
// reel repeats an icon of reel 0.
const int NO_WIN[3][5] = {{2, 5, 6, 7, 6}, {3, 6, 7, 5, 7}, {4, 7, 5, 6, 5}};
} // namespace

TEST_F(SlotOutcomeTest, ThresholdsAndRollsFollowTheExamplePercentages)
{
    ExampleTables(m_Properties);
    m_Slots.StoreProbabilityRanges(m_Properties);
    // A percentage becomes parts of ten thousand less one: 1 percent is 100 parts, so the
    // threshold is 99.
    EXPECT_EQ(m_Slots.GetScatterThreshold(), 99);
    // The line thresholds are running sums that start at -1: 0.5 percent gives 50 - 1 = 49, four
    // bombs add 100 for 149, three bombs 200 for 349, and the blocks 100, 200 and 500 for 449, 649
    // and 1149. The order of adding is the order in which a draw is tested.
    EXPECT_EQ(m_Slots.GetFiveBombThreshold(), 49);
    EXPECT_EQ(m_Slots.GetFourBombThreshold(), 149);
    EXPECT_EQ(m_Slots.GetThreeBombThreshold(), 349);
    EXPECT_EQ(m_Slots.GetFiveBlockThreshold(), 449);
    EXPECT_EQ(m_Slots.GetFourBlockThreshold(), 649);
    EXPECT_EQ(m_Slots.GetThreeBlockThreshold(), 1149);
    EXPECT_EQ(m_Slots.GetLineWinThreshold(), 1149);

    // Pairs of draw and expected code, taken on both sides of each threshold. A draw equal to a
    // threshold belongs to the next range, so 49 already gives code 3, except at the last one,
    // where 1149 still wins and 1150 is the first loss.
    const std::pair<int, int> rolls[] = {{0, 5},    {48, 5},   {49, 3},   {148, 3},   {149, 1},  {348, 1},
                                         {349, 4},  {448, 4},  {449, 2},  {648, 2},   {649, 0},  {1149, 0},
                                         {1150, -1}, {5000, -1}, {9999, -1}};
    for (const auto& roll : rolls)
        EXPECT_EQ(m_Slots.RollForLineWin(roll.first), roll.second) << "draw " << roll.first;

    // The scatter roll wins on draws below its threshold only: each draw is
    // had from the first seed that gives it.
    const std::pair<int, bool> scatterRolls[] = {{0, true}, {98, true}, {99, false}, {100, false}};
    for (const auto& roll : scatterRolls)
    {
        int64_t seed = 1;
        // The assertion also advances the search through its increment, and the upper limit stops
        // the test if no seed gives the wanted draw.
        while (Rand(seed).GetInt(0, 10000) != roll.first)
            ASSERT_LT(++seed, 10000000) << "no seed draws " << roll.first;
        // The same seed makes the roll's first draw the one found above, so the scatter result is
        // checked for a known number although the method takes no argument.
        m_Random.SetSeed(seed);
        EXPECT_EQ(m_Slots.RollForScatterWin(), roll.second) << "scatter draw " << roll.first;
    }

    // Over every draw, each code's share is its percentage, the first one
    // narrower and the last one wider by one.
    int counts[7] = {};
    for (int draw = 0; draw < 10000; ++draw)
    {
        const int code = m_Slots.RollForLineWin(draw);
        // Shifted by one so that code -1 falls on index 0; that entry gathers the losing draws.
        ++counts[code + 1];
    }
    // Draws 0 to 48 are below the threshold of 49, which makes 49 and not 50.
    EXPECT_EQ(counts[6], 49);  // five bombs
    EXPECT_EQ(counts[4], 100); // four bombs
    EXPECT_EQ(counts[2], 200); // three bombs
    EXPECT_EQ(counts[5], 100); // five blocks
    EXPECT_EQ(counts[3], 200); // four blocks
    // Draws 649 to 1149 with both ends included make 501, because the last threshold itself still
    // wins.
    EXPECT_EQ(counts[1], 501); // three blocks
}

TEST_F(SlotOutcomeTest, PercentagesBecomePartsOfTenThousandInSinglePrecision)
{
    // Widened to double first, 0.29 would give 28 and 0.01 would give 0.
    m_Properties.m_FloatProperties["SCATTER_PROBABILITY"] = 0.29f;
    m_Properties.m_FloatProperties["5_BOMB_PROBABILITY"] = 0.01f;
    m_Slots.StoreProbabilityRanges(m_Properties);
    // In single precision the product rounds to 29 parts, less one gives 28. For 0.01 it rounds to
    // 1 part, less one gives 0. Truncating a product taken in double would leave both thresholds
    // one lower.
    EXPECT_EQ(m_Slots.GetScatterThreshold(), 28);
    EXPECT_EQ(m_Slots.GetFiveBombThreshold(), 0);
}

TEST_F(SlotOutcomeTest, MissingKeysNeverWinAndAreStoredAsZero)
{
    m_Slots.StoreProbabilityRanges(m_Properties);
    // Reading a missing key creates it: the scatter key and the six line keys are in the map
    // afterwards, although the test set none of them.
    EXPECT_EQ(m_Properties.m_FloatProperties.size(), 7u);
    // Zero parts leave each threshold at -1, so not even draw 0, tried against the inclusive last
    // range, can win.
    for (int draw = 0; draw < 10000; ++draw)
        ASSERT_EQ(m_Slots.RollForLineWin(draw), -1) << draw;
    for (int spin = 0; spin < 20000; ++spin)
        ASSERT_FALSE(m_Slots.RollForScatterWin());

    // Whole spins of five lines are losing boards then.
    m_Slots.SetNumLines(5);
    for (int spin = 0; spin < 200; ++spin)
    {
        Slots::Board board;
        Clear(board);
        m_Slots.DetermineSlotResult(board, false);
        int results[5] = {-1, -1, -1, -1, -1};
        m_Slots.AnalyzeBoard(board, results);
        // With all five lines played, a chance win on any line of the filled board would show
        // here, so this also checks that the filling avoids wins nobody rolled.
        ASSERT_FALSE(m_Slots.QuickCheckForWin(results)) << Show(board);
        ASSERT_FALSE(Slots::QuickCheckForScatterWin(results)) << Show(board);
    }
}

TEST_F(SlotOutcomeTest, PercentagesOutsideZeroToHundredAreClampedAndSaid)
{
    std::vector<std::string> lines;
    // A lambda that captures nothing can still use a static variable, which is how the callback
    // reaches the local list. The pointer is set again on each run, because the list it points to
    // lives only as long as the test body.
    static std::vector<std::string>* sink;
    sink = &lines;
    Platform::SetOutputDebugStringCallback([](const std::string& text) { sink->push_back(text); });
    m_Properties.m_FloatProperties["SCATTER_PROBABILITY"] = -3.0f;
    m_Properties.m_FloatProperties["5_BOMB_PROBABILITY"] = 1e30f;
    m_Slots.StoreProbabilityRanges(m_Properties);
    // Unhooked before the checks, so that no later output is written through the pointer to a list
    // that has gone.
    Platform::SetOutputDebugStringCallback(nullptr);
    // A negative percentage is clamped to zero parts, less one gives -1, the same threshold as for
    // a missing key.
    EXPECT_EQ(m_Slots.GetScatterThreshold(), -1);
    // Clamped to 100 percent: 10000 parts less one. Clamping also keeps a value like 1e30 from
    // overflowing when it becomes an integer.
    EXPECT_EQ(m_Slots.GetFiveBombThreshold(), 9999);
    // One message per clamped key, with the scatter key handled first. The five keys that are
    // missing count as zero and are not reported.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("SCATTER_PROBABILITY"), std::string::npos);
    EXPECT_NE(lines[1].find("5_BOMB_PROBABILITY"), std::string::npos);
}

TEST(SlotOutcomeTables, RunsCodesAndLineRows)
{
    // Codes go in pairs by run length, the even one for blocks and the odd one for bombs. The
    // scatter code 6 has no run on a line and gives -1, like any code out of range.
    const int runs[][2] = {{0, 3}, {1, 3}, {2, 4}, {3, 4}, {4, 5}, {5, 5}, {6, -1}, {-1, -1}, {7, -1}};
    for (const auto& run : runs)
        EXPECT_EQ(Slots::GetNumberOfIconsToUseInWin(run[0]), run[1]) << run[0];

    // icon, run, code
    const int codes[][3] = {{2, 3, 1}, {3, 4, 3}, {4, 5, 5}, {5, 3, 0}, {6, 4, 2}, {7, 5, 4}, {2, 2, -1},
                            {7, 1, -1}, {0, 3, -1}, {0, 5, -1}, {1, 5, -1}, {1, 3, -1}, {-1, 5, -1}};
    // Only icons 2 to 7 with a run of at least three give a code. A run of scatters or wilds gives
    // none, even at full length.
    for (const auto& c : codes)
        EXPECT_EQ(Slots::GetResult(c[0], c[1]), c[2]) << "icon " << c[0] << " run " << c[1];

    const int rows[5][5] = {{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2}};
    for (int line = 1; line <= 5; ++line)
        for (int reel = 0; reel < 5; ++reel)
            EXPECT_EQ(Slots::GetRowFromLine(line, reel), rows[line - 1][reel]) << line << "/" << reel;
    EXPECT_EQ(Slots::GetRowFromLine(0, 0), -1);
    EXPECT_EQ(Slots::GetRowFromLine(6, 2), -1);
}

TEST_F(SlotOutcomeTest, AnalysisOfLineOne)
{
    struct Case
    {
        int line1[5];
        int code;
    };
    const Case cases[] = {
        {{1, 2, 2, 2, 2}, -1}, // a wild first never wins
        {{2, 1, 2, 2, 5}, 3},  // a wild after reel 0 extends the bombs
        {{5, 5, 5, 1, 1}, 4},  // and the blocks
        {{6, 6, 5, 6, 6}, -1}, // a run stops at the first other icon
        {{7, 7, 7, 5, 5}, 0},
        {{4, 4, 4, 4, 4}, 5},
        {{3, 1, 1, 1, 3}, 5},
        {{0, 0, 0, 2, 2}, -1}, // three scatters in a row are the scatter win, not a line
    };
    for (const Case& c : cases)
    {
        Slots::Board board;
        Fill(board, NO_WIN);
        for (int reel = 0; reel < 5; ++reel)
            board[reel][1] = c.line1[reel];
        // Starts from a value that is no code, so an expected -1 proves that the analysis wrote
        // the entry and did not merely leave it alone.
        int results[5] = {-9, -9, -9, -9, -9};
        m_Slots.AnalyzeBoard(board, results);
        // The case with three scatters takes another path: the whole board wins by scatter and
        // code 6 lands in the first entry, so the line's own code is not compared.
        if (CountIcon(board, 0) == 3)
        {
            EXPECT_EQ(results[0], 6);
            continue;
        }
        EXPECT_EQ(results[0], c.code) << Show(board);
        EXPECT_EQ(m_Slots.AnalyzeStraightRow(board, 1), c.code);
    }
}

TEST_F(SlotOutcomeTest, ExactlyThreeScattersAnywhereWinAndEndTheAnalysis)
{
    Slots::Board board;
    // Five bombs on line 1 as well: not looked at once the scatters win.
    const int three[3][5] = {{0, 5, 6, 7, 6}, {3, 3, 3, 3, 3}, {4, 7, 0, 6, 0}};
    Fill(board, three);
    // The value 42 is no code; entries that still hold it afterwards were not written.
    int results[5] = {42, 42, 42, 42, 42};
    m_Slots.AnalyzeBoard(board, results);
    EXPECT_EQ(results[0], 6);
    // A scatter win writes the first entry only. A caller that reads the other four must have set
    // them beforehand.
    EXPECT_EQ(std::vector<int>(results + 1, results + 5), std::vector<int>(4, 42));
    EXPECT_TRUE(Slots::QuickCheckForScatterWin(results));
    EXPECT_TRUE(m_Slots.AnalyzeForScatterWin(board));

    // A fourth scatter: no scatter win, and the lines count again.
    board[4][0] = 0;
    int again[5] = {42, 42, 42, 42, 42};
    m_Slots.AnalyzeBoard(board, again);
    EXPECT_FALSE(m_Slots.AnalyzeForScatterWin(board));
    EXPECT_EQ(std::vector<int>(again, again + 5), (std::vector<int>{5, -1, -1, -1, -1}));
}

TEST_F(SlotOutcomeTest, TheVLinesAndTheCounts)
{
    Slots::Board board;
    // Line 4 (rows 0 1 2 1 0): four blocks; line 5 (rows 2 1 0 1 2): three bombs with a wild.
    const int rows[3][5] = {{6, 3, 3, 5, 7}, {2, 6, 1, 6, 5}, {3, 7, 6, 7, 6}};
    Fill(board, rows);
    // The cells read 6, 6, 6, 6, 7 along the line: a run of four blocks, code 2.
    EXPECT_EQ(m_Slots.AnalyzeFourthLine(board), 2);
    // The line starts with bomb 3 at the bottom of reel 0 and meets a 6 on reel 1, so the run ends
    // after one icon.
    EXPECT_EQ(m_Slots.AnalyzeFifthLine(board), -1);
    board[1][1] = 1; // a wild on reel 1 also feeds line 1 and line 5
    EXPECT_EQ(m_Slots.AnalyzeFourthLine(board), 2);
    EXPECT_EQ(m_Slots.AnalyzeFifthLine(board), 1);
    int results[5];
    m_Slots.AnalyzeBoard(board, results);
    EXPECT_EQ(std::vector<int>(results, results + 5), (std::vector<int>{1, -1, -1, 2, 1}));
    // The count takes in all five entries and does not depend on the number of lines played,
    // unlike the quick check below.
    EXPECT_EQ(Slots::CountWins(results), 3);
    m_Slots.SetNumLines(3);
    EXPECT_TRUE(m_Slots.QuickCheckForWin(results));
    results[0] = -1;
    EXPECT_FALSE(m_Slots.QuickCheckForWin(results)); // lines 4 and 5 are not played
    m_Slots.SetNumLines(0);
    results[0] = 1;
    // With no line played even a win in the first entry does not count.
    EXPECT_FALSE(m_Slots.QuickCheckForWin(results));
}

// The order matters because wins compete for cells: a win placed earlier can keep a later one off
// the board.
TEST_F(SlotOutcomeTest, WinPriorityIsBestCodeFirstThenTheHigherLine)
{
    const int results[5] = {0, 3, 3, -1, 5};
    const TZVector<Slots::LineWin> priority = m_Slots.CreateWinPriority(results);
    std::vector<std::pair<int, int>> order;
    for (const Slots::LineWin& win : priority)
    {
        order.push_back({win.m_Line, win.m_Result});
        // No icon has been chosen at this stage, so the field still holds -1.
        EXPECT_EQ(win.m_Icon, -1);
    }
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{5, 5}, {3, 3}, {2, 3}, {1, 0}}));
    const int none[5] = {-1, -1, -1, -1, -1};
    EXPECT_TRUE(m_Slots.CreateWinPriority(none).empty());
}

TEST_F(SlotOutcomeTest, ALinesPairSharesReelZeroSoOnlyTheFirstIsPlaced)
{
    Slots::Board board;
    Clear(board);
    TZVector<int> used;
    ASSERT_TRUE(m_Slots.GenerateStraightRowWin(2, 2, board, used)); // four blocks, top row
    ASSERT_EQ(used.size(), 1);
    const int icon = used[0];
    EXPECT_TRUE(Slots::IsABlockIcon(icon));
    for (int reel = 0; reel < 5; ++reel)
        EXPECT_EQ(board[reel][0], reel < 4 ? icon : -1) << reel; // beyond the run stays empty

    Slots::Board before;
    // Arrays cannot be assigned, so the 5 by 3 cells are copied as one run of 15.
    std::copy(&board[0][0], &board[0][0] + 15, &before[0][0]);
    EXPECT_FALSE(m_Slots.GenerateFourthLineWin(1, board, used)); // line 4 starts on the same cell
    EXPECT_TRUE(SameBoard(board, before));
    EXPECT_EQ(used.size(), 2); // the bomb was taken all the same

    // Lines 3 and 5 likewise.
    ASSERT_TRUE(m_Slots.GenerateFifthLineWin(0, board, used));
    EXPECT_FALSE(m_Slots.GenerateStraightRowWin(0, 3, board, used));
}

TEST_F(SlotOutcomeTest, AnOccupiedCellOfAWinBecomesAWildOnlyWhereTheRulesAllow)
{
    // One placement on a prepared board. The used list narrows the icon choice where the outcome
    // depends on it: with 5 and 6 used, a block win has to take 7, the icon already in the cell.
    struct Case
    {
        const char* what;
        int rows[3][5];
        int line;
        int code;
        std::vector<int> used; // makes the win's icon the one left of its family
        bool placed;
        int wildReel; // -1 for none
    };
    const int E = -1;
    const Case cases[] = {
        {"a block under line 4 on reel 1 turns wild",
         {{E, E, E, E, E}, {6, 6, 6, E, E}, {E, E, E, E, E}}, 4, 3, {}, true, 1},
        {"reel 0 is never a wild", {{5, E, E, E, E}, {E, E, E, E, E}, {E, E, E, E, E}}, 2, 1, {}, false, -1},
        {"the same icon in the cell fails", {{E, E, E, E, E}, {E, 7, E, E, E}, {E, E, E, E, E}}, 1, 0,
         {5, 6}, false, -1},
        {"a reel with a wild already fails", {{E, E, E, E, E}, {E, E, 6, E, E}, {E, E, 1, E, E}}, 1, 0, {}, false,
         -1},
        {"beyond the run nothing is checked", {{E, E, E, 5, E}, {E, E, E, E, E}, {E, E, E, E, E}}, 2, 0, {}, true,
         -1},
    };
    for (const Case& c : cases)
    {
        Slots::Board board;
        Fill(board, c.rows);
        Slots::Board before;
        std::copy(&board[0][0], &board[0][0] + 15, &before[0][0]);
        TZVector<int> used;
        for (int icon : c.used)
            used.push_back(icon);
        bool placed = false;
        if (c.line <= 3)
            placed = m_Slots.GenerateStraightRowWin(c.code, c.line, board, used);
        else if (c.line == 4)
            placed = m_Slots.GenerateFourthLineWin(c.code, board, used);
        else
            placed = m_Slots.GenerateFifthLineWin(c.code, board, used);
        // The message prints the board after the attempt; what it held before is in the case's
        // table.
        EXPECT_EQ(placed, c.placed) << c.what << "\n" << Show(board);
        if (!placed)
        {
            // A refused win leaves the board as it was, with no part of its run or wild left
            // behind, so the caller can go on with the next win on the same board.
            EXPECT_TRUE(SameBoard(board, before)) << c.what;
            continue;
        }
        // The last entry is the win's icon for both families, since a successful placement adds it
        // at the end even when a bomb was already listed before.
        const int icon = used[used.size() - 1];
        const int run = Slots::GetNumberOfIconsToUseInWin(c.code);
        for (int reel = 0; reel < run; ++reel)
        {
            const int cell = board[reel][Slots::GetRowFromLine(c.line, reel)];
            // Each cell of the run holds the chosen icon, except the one reel where the line
            // crossed an occupied cell and a wild serves both.
            EXPECT_EQ(cell, reel == c.wildReel ? Slots::WILD : icon) << c.what << " reel " << reel;
        }
    }
}

TEST_F(SlotOutcomeTest, ABombEntersTheUsedListBeforeItsPlacementABlockOnlyAfter)
{
    // Line 2 cannot start: its reel-0 cell is taken.
    Slots::Board board;
    Clear(board);
    board[0][0] = 7;
    for (int code : {1, 3, 5})
    {
        TZVector<int> used;
        EXPECT_FALSE(m_Slots.GenerateStraightRowWin(code, 2, board, used));
        // The bomb stays in the list although nothing was placed, so a failed bomb win still uses
        // up one of the bomb kinds for the wins that follow.
        ASSERT_EQ(used.size(), 1) << code;
        EXPECT_TRUE(Slots::IsABombIcon(used[0]));
    }
    for (int code : {0, 2, 4})
    {
        TZVector<int> used;
        EXPECT_FALSE(m_Slots.GenerateStraightRowWin(code, 2, board, used));
        // A failed block win leaves its icon free for a later one.
        EXPECT_TRUE(used.empty()) << code;
    }
    // On success a block is added once, a bomb twice (before and after).
    TZVector<int> blocks;
    ASSERT_TRUE(m_Slots.GenerateStraightRowWin(0, 1, board, blocks));
    EXPECT_EQ(blocks.size(), 1);
    TZVector<int> bombs;
    ASSERT_TRUE(m_Slots.GenerateStraightRowWin(1, 3, board, bombs));
    ASSERT_EQ(bombs.size(), 2);
    EXPECT_EQ(bombs[0], bombs[1]);

    // Icons already used are drawn again; codes outside 0 to 5 give none.
    TZVector<int> used;
    // Nothing is appended here by the test: for a bomb code the method adds its choice itself, and
    // skips the kinds already listed. Three calls therefore give 2, 3 and 4, in any order.
    for (int i = 0; i < 3; ++i)
        m_Slots.GetIconToUseInWin(1, used);
    std::vector<int> icons(used.begin(), used.end());
    std::sort(icons.begin(), icons.end());
    EXPECT_EQ(icons, (std::vector<int>{2, 3, 4}));
    for (int code : {-1, 6, 7})
        EXPECT_EQ(m_Slots.GetIconToUseInWin(code, used), -1);
    // Codes without an icon leave the list untouched.
    EXPECT_EQ(used.size(), 3);
}

TEST_F(SlotOutcomeTest, FirstSpinShowsThreeBombsOfOneKindOnLineOneWithoutARoll)
{
    // A scatter on every roll: the first spin does not roll.
    m_Properties.m_FloatProperties["SCATTER_PROBABILITY"] = 100.0f;
    m_Properties.m_IntProperties["3_BOMB_PAYOUT"] = 4;
    m_Slots.StoreProbabilityRanges(m_Properties);
    m_Slots.SetNumLines(1);
    m_Slots.SetBetPerLine(5);
    std::set<int> kinds;
    for (int seed = 1; seed <= 60; ++seed)
    {
        m_Random.SetSeed(seed);
        Slots::Board board;
        Clear(board);
        m_Slots.DetermineSlotResult(board, true);
        int results[5] = {-1, -1, -1, -1, -1};
        m_Slots.AnalyzeBoard(board, results);
        // Code 1 is exactly three bombs, so the fill has neither lengthened the run nor turned the
        // spin into a scatter win.
        ASSERT_EQ(results[0], 1) << Show(board);
        ASSERT_TRUE(Slots::IsABombIcon(board[0][1]));
        // Equal icons on the first three reels also show that no wild takes part in the opening
        // win.
        EXPECT_EQ(board[1][1], board[0][1]);
        EXPECT_EQ(board[2][1], board[0][1]);
        EXPECT_NE(board[3][1], board[0][1]);
        EXPECT_LT(CountIcon(board, 0), 3);
        kinds.insert(board[0][1]);
        // The payout key of 4 times the bet per line of 5.
        EXPECT_EQ(m_Slots.PayOutCoins(results[0], m_Properties), 20);
    }
    // Over 60 seeds each of the three bomb kinds should turn up; a fixed icon would fail here.
    EXPECT_EQ(kinds.size(), 3u);
}

TEST_F(SlotOutcomeTest, PayoutsAreTheKeyTimesTheBetPerLine)
{
    // Ordered by result code, so that the index of a key is its code: 0 is three blocks, 5 is five
    // bombs and 6 the scatter.
    const char* const keys[] = {"3_BLOCK_PAYOUT", "3_BOMB_PAYOUT", "4_BLOCK_PAYOUT", "4_BOMB_PAYOUT",
                                "5_BLOCK_PAYOUT", "5_BOMB_PAYOUT", "SCATTER_PAYOUT"};
    // A different value for each code, so a payout read from the wrong key is noticed: code 6 must
    // give 5 * 16 = 80.
    for (int code = 0; code < 7; ++code)
        m_Properties.m_IntProperties[keys[code]] = 10 + code;
    m_Slots.SetBetPerLine(5);
    for (int code = 0; code < 7; ++code)
        EXPECT_EQ(m_Slots.PayOutCoins(code, m_Properties), 5 * (10 + code)) << code;
    EXPECT_EQ(m_Slots.PayOutCoins(-1, m_Properties), 0);
    EXPECT_EQ(m_Slots.PayOutCoins(7, m_Properties), 0);
    m_Properties.m_IntProperties.clear();
    EXPECT_EQ(m_Slots.PayOutCoins(2, m_Properties), 0); // a missing key pays nothing
}

TEST_F(SlotOutcomeTest, TheFinalBoardIsACopy)
{
    Slots::Board board;
    Fill(board, NO_WIN);
    m_Slots.AssignFinalSlotResultArray(board);
    // Changed after the hand-over: the stored result must still hold the 2 that NO_WIN has in this
    // cell.
    board[0][0] = 0;
    EXPECT_EQ(m_Slots.GetFinalSlotResult()[0][0], 2);
    EXPECT_EQ(m_Slots.GetFinalSlotResult()[4][2], 5);
}

// ---- Invariants over many seeds ----

namespace
{
// What every finished board shows: cells 0 to 7, no wild on reel 0, never two
// wilds on one reel.
void ExpectWellFormed(const Slots::Board board, const std::string& where)
{
    for (int reel = 0; reel < 5; ++reel)
    {
        int wilds = 0;
        for (int row = 0; row < 3; ++row)
        {
            ASSERT_GE(board[reel][row], 0) << where << "\n" << Show(board);
            ASSERT_LE(board[reel][row], 7) << where << "\n" << Show(board);
            wilds += board[reel][row] == Slots::WILD;
        }
        // Reel 0 may hold no wild at all, the other reels one at the most.
        ASSERT_LE(wilds, reel == 0 ? 0 : 1) << where << " reel " << reel << "\n" << Show(board);
    }
}
} // namespace

TEST_F(SlotOutcomeTest, WinLayoutsOverManySeeds)
{
    int filled = 0;
    int pairs = 0;
    for (int seed = 1; seed <= 3000; ++seed)
    {
        m_Random.SetSeed(seed);
        // Between one and five rolled wins of any codes.
        int results[5];
        // The upper bound is exclusive, so this gives -1 for no win or a code from 0 to 5; the
        // scatter code 6 cannot come up.
        for (int& result : results)
            result = m_Random.GetInt(-1, 6);
        if (Slots::CountWins(results) == 0)
            results[m_Random.GetInt(0, 5)] = m_Random.GetInt(0, 6);
        pairs += (results[1] != -1 && results[3] != -1) || (results[2] != -1 && results[4] != -1);

        Slots::Board board;
        Clear(board);
        const TZVector<Slots::LineWin> placed = m_Slots.GenerateWinLayout(results, board);
        WinSet wins;
        // The list may hold blank entries for wins that were not placed; they carry -1 in all
        // three fields and are not wins.
        for (const Slots::LineWin& win : placed)
            if (win.m_Line != -1)
            {
                wins.insert({win.m_Line, win.m_Result});
                EXPECT_EQ(results[win.m_Line - 1], win.m_Result);
                // Odd codes are bombs and even ones blocks, and the icon must come from the
                // matching family.
                EXPECT_EQ(Slots::IsABombIcon(win.m_Icon), win.m_Result % 2 == 1);
            }
            else
                EXPECT_TRUE(win.m_Result == -1 && win.m_Icon == -1);
        const std::string where = "seed " + std::to_string(seed);
        EXPECT_LE(wins.size(), 3u) << where;
        EXPECT_FALSE(wins.count({2, results[1]}) && wins.count({4, results[3]})) << where;
        EXPECT_FALSE(wins.count({3, results[2]}) && wins.count({5, results[4]})) << where;

        m_Slots.FillBoardAroundWins(board, placed);
        ExpectWellFormed(board, where);
        EXPECT_LE(CountIcon(board, 0), 2) << where << "\n" << Show(board);
        // The fill can run out of attempts, and the last draw then stays on the board with a win
        // too many perhaps. Only a successful fill promises exactly the placed wins; the rules on
        // wilds and scatters hold in both cases.
        if (m_Slots.GetLastFillSucceeded())
        {
            ++filled;
            EXPECT_EQ(Analysed(m_Slots, board), wins) << where << "\n" << Show(board);
        }
        else
            EXPECT_EQ(m_Slots.GetLastFillAttempts(), Slots::FILL_ATTEMPTS);
    }
    // Keeps the test from passing on nothing: the seeds must really contain clashing pairs, and
    // nearly all fills must succeed for the exact comparison to have run.
    EXPECT_GT(pairs, 300);
    EXPECT_GT(filled, 2900);
}

TEST_F(SlotOutcomeTest, LosingAndScatterBoardsOverManySeeds)
{
    int withScatter = 0;
    for (int seed = 1; seed <= 3000; ++seed)
    {
        m_Random.SetSeed(seed);
        // Goes through 1 to 5 lines in turn, so each number gets 600 of the 3000 seeds.
        m_Slots.SetNumLines(1 + seed % 5);
        const std::string where = "seed " + std::to_string(seed) + ", lines " + std::to_string(1 + seed % 5);

        Slots::Board losing;
        Clear(losing);
        m_Slots.GenerateLossLayout(losing, false);
        ExpectWellFormed(losing, where);
        int results[5] = {-1, -1, -1, -1, -1};
        m_Slots.AnalyzeBoard(losing, results);
        // Only the played lines have to lose; a line beyond that number may show a win.
        EXPECT_FALSE(m_Slots.QuickCheckForWin(results)) << where << "\n" << Show(losing);
        EXPECT_NE(results[0], 6) << where;
        EXPECT_LE(CountIcon(losing, 0), 2) << where;
        withScatter += CountIcon(losing, 0) > 0;

        Slots::Board scatter;
        Clear(scatter);
        m_Slots.PopulateScatterWin(scatter);
        ExpectWellFormed(scatter, where);
        EXPECT_EQ(CountIcon(scatter, 0), 3) << where;
        std::set<int> reels;
        for (int reel = 0; reel < 5; ++reel)
            if (Slots::ColumnContains(scatter, reel, 0))
                reels.insert(reel);
        // Three scatters on three different reels, never two on one.
        EXPECT_EQ(reels.size(), 3u) << where << "\n" << Show(scatter);
        // Of all ways to pick three reels out of five, only reels 2, 3 and 4 miss both of the
        // first two, and that choice must not occur.
        EXPECT_TRUE(reels.count(0) || reels.count(1)) << where;
        int scatterResults[5] = {-1, -1, -1, -1, -1};
        m_Slots.AnalyzeBoard(scatter, scatterResults);
        EXPECT_EQ(scatterResults[0], 6);
    }
    // Half the losing boards get a scatter or two.
    EXPECT_GT(withScatter, 1300);
    EXPECT_LT(withScatter, 1700);
}

TEST_F(SlotOutcomeTest, WithOneLinePlayedOnlyItsRollDecidesBetweenWinAndLoss)
{
    // A line win on about half the rolls, three blocks only; no scatter.
    m_Properties.m_FloatProperties["3_BLOCK_PROBABILITY"] = 50.0f;
    // Five ranges are empty and stay at -1, then 5000 parts bring the last threshold to 4999. As
    // that end is inclusive, draws 0 to 4999 win, exactly half.
    m_Slots.StoreProbabilityRanges(m_Properties);
    m_Slots.SetNumLines(1);
    int line3Alone = 0;
    int bothPlaced = 0;
    for (int seed = 1; seed <= 1500; ++seed)
    {
        m_Random.SetSeed(seed);
        // The same draws again: the scatter roll, then lines 1 to 5.
        Rand copy = m_Random;
        // The scatter draw is thrown away. It is made even though the scatter cannot win here, and
        // leaving it out would shift each line roll by one.
        copy.GetInt(0, 10000);
        int rolled[5];
        for (int& r : rolled)
            r = m_Slots.RollForLineWin(copy.GetInt(0, 10000));

        Slots::Board board;
        Clear(board);
        m_Slots.DetermineSlotResult(board, false);
        int results[5] = {-1, -1, -1, -1, -1};
        m_Slots.AnalyzeBoard(board, results);
        const std::string where = "seed " + std::to_string(seed) + "\n" + Show(board);
        if (rolled[0] == -1)
        {
            EXPECT_EQ(results[0], -1) << where;
            if (rolled[2] != -1)
                ++line3Alone;
            continue;
        }
        // Lines 4 and 5 may take line 1's cell on reel 1 and drop its win.
        if (!m_Slots.GetLastFillSucceeded() || rolled[3] != -1 || rolled[4] != -1)
            continue;
        EXPECT_EQ(results[0], rolled[0]) << where;
        if (rolled[2] != -1)
        {
            // Shown although not played.
            EXPECT_EQ(results[2], rolled[2]) << where;
            ++bothPlaced;
        }
    }
    EXPECT_GT(line3Alone, 250);
    EXPECT_GT(bothPlaced, 60);
}

TEST_F(SlotOutcomeTest, FewerThanFiveIconKindsEndWithTheLastDrawAndSaySo)
{
    static std::vector<std::string>* sink;
    std::vector<std::string> lines;
    sink = &lines;
    Platform::SetOutputDebugStringCallback([](const std::string& text) { sink->push_back(text); });
    // Set after the callback is hooked in, so that a message about the count is caught from the
    // start.
    m_Slots.SetNumIconKinds(4);
    EXPECT_FALSE(m_Slots.CanBuildBoards());
    ExampleTables(m_Properties);
    m_Properties.m_FloatProperties["3_BLOCK_PROBABILITY"] = 50.0f;
    m_Slots.StoreProbabilityRanges(m_Properties);
    m_Slots.SetNumLines(5);
    for (int spin = 0; spin < 20; ++spin)
    {
        Slots::Board board;
        Clear(board);
        // The first pass is a first spin and the others are rolled, so both ways of building a
        // board run with too few kinds.
        m_Slots.DetermineSlotResult(board, spin == 0);
        for (int reel = 0; reel < 5; ++reel)
            for (int row = 0; row < 3; ++row)
                EXPECT_NE(board[reel][row], -1);
    }
    Platform::SetOutputDebugStringCallback(nullptr);
    // The count once, the cap once.
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("at least 5"), std::string::npos);
    EXPECT_NE(lines[1].find("last draw stands"), std::string::npos);

    m_Slots.SetNumIconKinds(8);
    EXPECT_TRUE(m_Slots.CanBuildBoards());
    m_Slots.SetNumIconKinds(0);
    // A count of zero is raised to one, which leaves at least one icon to draw from.
    EXPECT_EQ(m_Slots.GetNumIconKinds(), 1);
}
