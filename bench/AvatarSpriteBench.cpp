#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchGame.h"
#include "framework/SceneManager.h"
#include "main/AvatarSprite.h"
#include "math/Random.h"
#include "node/GameTree.h"

using namespace TZ2;

// Large avatars as a play scene or a dialog makes them, on the game's own
// application and the build's data folder with the avatar's sections loaded:
// each is built (its outfit template built and dropped), dressed by name (the
// template built and dropped again), coloured and let go. The batch sizes
// sweep 500, 5,000 and 50,000 figures; the counter is the CPU time per avatar.
// Needs a display (xvfb-run) or SDL_VIDEODRIVER=offscreen, and
// SDL_AUDIODRIVER=dummy.
namespace
{
void BM_AvatarBuildDressAndColour(benchmark::State& state)
{
    BenchGame game("avatar-bench");
    if (!game.Error().empty())
    {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    Application* app = &game.App();
    game.LoadSections({"avatarlarge", "avatarsmall", "scenelandmap"});
    Random::CreateInstance(67);

    const std::vector<UTF8String> outfit = {"3_1_1", "SPN_1_2", "7_2_3"};
    GameNode* scenesRoot = app->m_SceneManager->GetScenesRoot();
    const int batch = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        for (int i = 0; i < batch; ++i)
        {
            SmartPtr<AvatarSprite> avatar(new AvatarSprite(true, false, false));
            avatar->SetOutfit(outfit);
            avatar->ChangeColor(1 + i % AvatarSprite::COLOR_COUNT);
            benchmark::DoNotOptimize(avatar.get());
        }
        // The dropped outfit scenes leave the tree at a frame's end.
        state.PauseTiming();
        GameTree::Purge(scenesRoot);
        state.ResumeTiming();
    }
    state.counters["per avatar"] = benchmark::Counter(static_cast<double>(state.iterations()) * batch,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AvatarBuildDressAndColour)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();
} // namespace
