// The slot machine's return to the player with the game's own tables: the real
// rolls, layouts and analysis, the first-spin rule off, paid ÷ staked per
// number of played lines. The house must keep an edge.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "io/BasicProperties.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "node/GameNode.h"
#include "main/SlotMachineOutcome.h"
#include "math/Rand.h"

using namespace TZ2;

namespace
{
// Each line count gets this many spins, so five lines at one coin per line stake 1,000,000 coins
// in all.
const int SPINS_PER_LINE_COUNT = 200000;
// Ceiling for paid ÷ staked: 0.97 means at least 3 coins of every 100 staked stay with the house.
const double HOUSE_LIMIT = 0.97;

// The tuning values of the game's string and tuning store.
bool LoadGameTables(BasicProperties& properties)
{
    PropertyStore store(std::string(QUARRIX_DATA_DIR) + "/properties/strings.xml");
    if (!store.Load() || !store.GetNode("properties"))
        return false;
    // Each entry goes in singly; the test below then finds the values by key in the float and
    // integer maps.
    for (const auto& entry : store.GetNode("properties")->GetPropertyMap())
        properties.CreateObject(entry.second.get());
    return true;
}
} // namespace

TEST(SlotReturnToPlayer, EveryLineCountKeepsAnEdgeForTheHouse)
{
    BasicProperties properties;
    ASSERT_TRUE(LoadGameTables(properties));
    const char* const lineKeys[6][2] = {
        {"3_BLOCK_PROBABILITY", "3_BLOCK_PAYOUT"}, {"3_BOMB_PROBABILITY", "3_BOMB_PAYOUT"},
        {"4_BLOCK_PROBABILITY", "4_BLOCK_PAYOUT"}, {"4_BOMB_PROBABILITY", "4_BOMB_PAYOUT"},
        {"5_BLOCK_PROBABILITY", "5_BLOCK_PAYOUT"}, {"5_BOMB_PROBABILITY", "5_BOMB_PAYOUT"}};
    // Expected return of one played line per coin: each probability is a percentage, so 2 % with a
    // payout of 5 would add 0.02 * 5 = 0.10.
    double perLine = 0.0;
    for (const auto& keys : lineKeys)
    {
        // Checked with count first, because operator[] on a missing key would insert a zero and
        // quietly shrink the sum.
        ASSERT_TRUE(properties.m_FloatProperties.count(keys[0])) << keys[0];
        ASSERT_TRUE(properties.m_IntProperties.count(keys[1])) << keys[1];
        perLine += properties.m_FloatProperties[keys[0]] / 100.0 * properties.m_IntProperties[keys[1]];
    }
    const double scatter =
        properties.m_FloatProperties["SCATTER_PROBABILITY"] / 100.0 * properties.m_IntProperties["SCATTER_PAYOUT"];

    for (int lines = 1; lines <= 5; ++lines)
    {
        // Seeds 7001 to 7005 are fixed, so a run can be repeated, and each line count gets its own
        // sequence.
        Rand random(7000 + lines);
        SlotMachineOutcome slots(random);
        slots.StoreProbabilityRanges(properties);
        slots.SetNumLines(lines);
        slots.SetBetPerLine(1);
        long long staked = 0;
        long long paid = 0;
        for (int spin = 0; spin < SPINS_PER_LINE_COUNT; ++spin)
        {
            SlotMachineOutcome::Board board;
            for (auto& reel : board)
                for (int& cell : reel)
                    cell = -1;
            staked += lines;
            slots.DetermineSlotResult(board, false);
            // -1 marks a line without a win. All five entries exist, but only the first `lines` of
            // them are paid below.
            int results[5] = {-1, -1, -1, -1, -1};
            slots.AnalyzeBoard(board, results);
            // A scatter is paid once for the whole spin and replaces the line wins. That is why
            // its rolled share is divided by the number of lines in the printout.
            if (SlotMachineOutcome::QuickCheckForScatterWin(results))
                paid += slots.PayOutCoins(SlotMachineOutcome::RESULT_SCATTER, properties);
            else
                for (int line = 0; line < lines; ++line)
                    if (results[line] != -1)
                        paid += slots.PayOutCoins(results[line], properties);
        }
        const double ratio = static_cast<double>(paid) / static_cast<double>(staked);
        std::printf("slot return with %d line%s: %.4f (rolled %.4f)\n", lines, lines == 1 ? "" : "s", ratio,
                    perLine + scatter / lines);
        EXPECT_LE(ratio, HOUSE_LIMIT) << lines << " lines";
        // Some return at all: the tables were read.
        EXPECT_GT(ratio, 0.3) << lines << " lines";
    }
}
