#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "HeadlessBoardWorld.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardClassic.h"
#include "main/QuarrixAI.h"
#include "math/Random.h"
#include "modifier/AnimTree.h"
#include "modifier/Animate.h"
#include "scenes/SceneGameBase.h"

using namespace TZ2;

// The computer opponent's decision on a full 16 x 12 classic board: the draw,
// the finder its strategy level picks (a random group at level 1 most of the
// time, the biggest group at level 5, the tallest column at level 10), and
// the scheduling of the move or the wait. The scheduled steps are dropped
// outside the timed region. Headless on the build's block art.
namespace
{
class DecisionWorld : public HeadlessBoardWorld<SceneGameBase>
{
public:
    DecisionWorld() : HeadlessBoardWorld<SceneGameBase>(11, false) {}
};

// Colours: 3 or 5 seeded at random; 0 for a field where no two neighbours
// match, so that no group exists.
void Fill(GameBoardBase* board, int colours)
{
    Random random(5);
    for (int row = 0; row < board->GetRows(); ++row)
        for (int column = 0; column < board->GetColumns(); ++column)
        {
            const int type = colours > 0 ? 2 * random.GetInt(0, colours) : 2 * ((row + column) % 3);
            board->SetGridValue(row, column, type);
            BlockSprite* block = board->GetBlockSprite(row, column);
            block->SetType(type);
            block->SetVisible(true);
        }
}

void DropScheduledSteps()
{
    Animate::StopAll(QuarrixAI::MAKE_MOVE_NAME);
    Animate::StopAll(QuarrixAI::WAIT_NAME);
    if (std::shared_ptr<ModifierGroup>& root = Animate::Animation())
        AnimTree::Purge(root);
}

void BM_DetermineNextMove(benchmark::State& state)
{
    const int colours = static_cast<int>(state.range(0));
    const int strategy = static_cast<int>(state.range(1));
    DecisionWorld world;
    SmartPtr<GameBoardClassic> board(new GameBoardClassic());
    board->SetLocation(243.0f, 143.0f);
    board->SetParentScene(world.m_Scene.get());
    world.m_Scene->AddChild(board.get());
    board->Initialize(0);
    board->SetScale(0.66666f);
    Fill(board.get(), colours);

    SmartPtr<QuarrixAI> ai(new QuarrixAI());
    ai->SetParameters(450, 150, 400, 600, strategy);
    ai->AssignGameBoards({SmartPtr<GameBoardBase>(board.get())});
    ai->Start();
    DropScheduledSteps();
    for (auto _ : state)
    {
        ai->DetermineNextMove();
        state.PauseTiming();
        DropScheduledSteps();
        state.ResumeTiming();
    }
    state.counters["decisions/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DetermineNextMove)
    ->ArgsProduct({{3, 5, 0}, {1, 5, 10}})
    ->ArgNames({"colours", "strategy"})
    ->Unit(benchmark::kMicrosecond);
} // namespace
