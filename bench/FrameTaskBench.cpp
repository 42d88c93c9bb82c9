#include <benchmark/benchmark.h>

#include <memory>

#include "framework/GameTree.h"
#include "framework/TaskRender.h"
#include "framework/TaskTickUpdate.h"
#include "graphics/Graphics.h"
#include "modifier/AnimTree.h"
#include "sprite/Sprite.h"

using namespace TZ2;

// The tick and render walks of one frame over 1,000 sprites: 10 moved
// containers passing on their transformation and colour, 99 sprites in each.
// The drawing context has no renderer, so what the sprites draw is dropped and
// the figures are those of the walks and the sprites' own set-up.
namespace
{
const int g_Containers = 10;
const int g_PerContainer = 99;

SmartPtr<GameTree> MakeTree()
{
    SmartPtr<GameTree> root(new GameTree(nullptr));
    for (int c = 0; c < g_Containers; ++c)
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
    SmartPtr<GameTree> root = MakeTree();
    TaskTickUpdate task(root.get(), std::make_shared<AnimTree>(nullptr));
    for (auto _ : state)
        task.OnUpdate(20);
    state.counters["nodes"] = g_Containers * (g_PerContainer + 1);
}
BENCHMARK(BM_TickWalk);

void BM_RenderWalk(benchmark::State& state)
{
    SmartPtr<GameTree> root = MakeTree();
    Graphics graphics(nullptr, nullptr);
    for (auto _ : state)
        TaskRender::Render(nullptr, root.get(), graphics);
    state.counters["nodes"] = g_Containers * (g_PerContainer + 1);
}
BENCHMARK(BM_RenderWalk);
} // namespace
