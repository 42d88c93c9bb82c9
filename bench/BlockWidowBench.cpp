#include <benchmark/benchmark.h>

#include "main/BlockTypes.h"
#include "main/BoardModel.h"
#include "main/GameBoardBlockWidow.h"
#include "scenes/SceneGameBlockWidowBoss.h"

using namespace TZ2;

// The block widow's attack at its worst: the board's one block left lies
// under a web, so every patch drawn is either empty or overlaps the web, and
// each of the attack's 101 searches runs until its 101st overlap (or an empty
// run as long as the grid). Pure grid and the game's random generator; the
// argument is the number of cells, 12 columns wide (the game's board has
// 16 × 12 = 192), and one iteration is one whole attack.
namespace
{
void BM_WidowWorstAttack(benchmark::State& state)
{
    const int columns = 12;
    const int rows = static_cast<int>(state.range(0)) / columns;
    BoardModel model;
    model.Allocate(rows, columns);
    int top = 0, bottom = 0;
    model.GetTopAndBottomRow(top, bottom);
    top -= 1;  // the relapse board's field ends a row lower
    // The block in the middle of the field, under a web.
    const int blockRow = (top + bottom) / 2;
    model.SetValue(blockRow, 5, 0);
    for (int r = blockRow - 1; r <= blockRow + 1; ++r)
        for (int c = 4; c <= 6; ++c)
            model.SetCellMark(r, c, 1);
    long draws = 0;
    for (auto _ : state)
    {
        bool found = false;
        for (int attempt = 0; attempt < SceneGameBlockWidowBoss::ATTACK_ATTEMPTS && !found; ++attempt)
        {
            Point_t<int> place;
            found = GameBoardBlockWidow::FindWebPlace(model, top, bottom, GlobalRandomSource::Instance(), place);
        }
        benchmark::DoNotOptimize(found);
        ++draws;
    }
    state.counters["attacks/s"] = benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WidowWorstAttack)->Arg(192)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
} // namespace
