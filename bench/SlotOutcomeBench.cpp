#include <benchmark/benchmark.h>

#include <string>

#include "io/BasicProperties.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "main/SlotMachineOutcome.h"
#include "math/Rand.h"
#include "node/GameNode.h"

using namespace TZ2;

// The slot machine's decision and analysis of whole spins with the game's own
// tables and five lines played, on one core: what the return-to-player test
// runs a million times. Also the share of winning spins whose filling used up
// every attempt, which is what the time of a spin hangs on.
namespace
{
bool LoadGameTables(BasicProperties& properties)
{
    PropertyStore store(std::string(QUARRIX_DATA_DIR) + "/properties/strings.xml");
    if (!store.Load() || !store.GetNode("properties"))
        return false;
    for (const auto& entry : store.GetNode("properties")->GetPropertyMap())
        properties.CreateObject(entry.second.get());
    return true;
}

void BM_SlotSpins(benchmark::State& state)
{
    BasicProperties properties;
    if (!LoadGameTables(properties))
    {
        state.SkipWithError("the game's tables did not load");
        return;
    }
    Rand random(75);
    SlotMachineOutcome slots(random);
    slots.StoreProbabilityRanges(properties);
    slots.SetNumLines(5);
    slots.SetBetPerLine(1);
    const int spins = static_cast<int>(state.range(0));
    long long done = 0;
    long long fills = 0;
    long long exhausted = 0;
    long long paid = 0;
    for (auto _ : state)
        for (int spin = 0; spin < spins; ++spin)
        {
            SlotMachineOutcome::Board board;
            for (auto& reel : board)
                for (int& cell : reel)
                    cell = -1;
            slots.DetermineSlotResult(board, false);
            int results[5] = {-1, -1, -1, -1, -1};
            slots.AnalyzeBoard(board, results);
            paid += SlotMachineOutcome::CountWins(results);
            // Losing and scatter boards need no filling.
            if (slots.GetLastFillAttempts() > 0)
            {
                ++fills;
                exhausted += slots.GetLastFillAttempts() == SlotMachineOutcome::FILL_ATTEMPTS;
            }
            ++done;
        }
    benchmark::DoNotOptimize(paid);
    state.counters["spins/s"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
    state.counters["spins filled at 300 attempts"] =
        static_cast<double>(exhausted) / static_cast<double>(done ? done : 1);
    state.counters["fills at 300 attempts"] = static_cast<double>(exhausted) / static_cast<double>(fills ? fills : 1);
}
BENCHMARK(BM_SlotSpins)->Arg(500)->Arg(5000)->Arg(50000)->ArgNames({"spins"})->Unit(benchmark::kMillisecond);
} // namespace
