#include <benchmark/benchmark.h>

#include <memory>

#include "node/GameTree.h"
#include "framework/TaskRender.h"
#include "framework/TaskTickUpdate.h"
#include "graphics/Graphics.h"
#include "modifier/AnimTree.h"
#include "sprite/Sprite.h"

using namespace TZ2;

// The tick and render walks of one frame over N sprites, N = 500, 5,000 and
// 50,000: N/100 moved containers passing on their transformation and colour,
// 99 sprites in each. The drawing context has no renderer, so what the
// sprites draw is dropped and the figures are those of the walks and the
// sprites' own set-up. "per_node" is the time per node.
namespace
{
const int g_PerContainer = 99;

void Sweep(benchmark::internal::Benchmark* b) { b->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond); }

void PerNode(benchmark::State& state, int nodes)
{
    state.counters["nodes"] = nodes;
    state.counters["per_node"] =
        benchmark::Counter(nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

SmartPtr<GameTree> MakeTree(int containers)
{
    SmartPtr<GameTree> root(new GameTree(nullptr));
    for (int c = 0; c < containers; ++c)
    {
        Sprite* container = new Sprite(10.0f * c, 5.0f, 100, 100);
        container->SetGraphicsSettingsFlag(GS_COLOR_CHILDREN, true);
        container->SetColorAndAlpha(Color(0.5f, 1, 0.5f, 0.5f));
        GameTree::LinkNodeUnder(root.get(), container);
        for (int i = 0; i < g_PerContainer; ++i)
            GameTree::LinkNodeUnder(container, new Sprite(static_cast<float>(i), static_cast<float>(i), 16, 16));
    }
    return root;
}

void BM_TickWalk(benchmark::State& state)
{
    const int containers = static_cast<int>(state.range(0)) / (g_PerContainer + 1);
    SmartPtr<GameTree> root = MakeTree(containers);
    TaskTickUpdate task(root.get(), std::make_shared<AnimTree>(nullptr));
    for (auto _ : state)
        task.OnUpdate(20);
    PerNode(state, containers * (g_PerContainer + 1));
}
BENCHMARK(BM_TickWalk)->Apply(Sweep);

void BM_RenderWalk(benchmark::State& state)
{
    const int containers = static_cast<int>(state.range(0)) / (g_PerContainer + 1);
    SmartPtr<GameTree> root = MakeTree(containers);
    Graphics graphics(nullptr, nullptr);
    for (auto _ : state)
        TaskRender::Render(nullptr, root.get(), graphics);
    PerNode(state, containers * (g_PerContainer + 1));
}
BENCHMARK(BM_RenderWalk)->Apply(Sweep);
} // namespace
