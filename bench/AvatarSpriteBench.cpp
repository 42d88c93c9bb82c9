#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "framework/SceneManager.h"
#include "main/AvatarSprite.h"
#include "main/QuarrixApp.h"
#include "math/Random.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlPlatform.h"
#include "resources/ResourceManager.h"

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
class BenchQuarrixApp : public QuarrixApp
{
protected:
    std::string GetExecutableFolder() const override { return QUARRIX_DATA_DIR; }
};

void Load(ResourceManager& resources, const char* section)
{
    for (int i = 0; i < 10000 && resources.WaitingFor(section, true); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void BM_AvatarBuildDressAndColour(benchmark::State& state)
{
    auto backend = std::make_unique<Platform::SdlPlatform>();
    if (!backend->IsVideoAvailable())
    {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    Platform::InstallBackend(std::move(backend));
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    const fs::path profile = fs::temp_directory_path() / ("quarrix-avatar-bench-" + std::to_string(getpid()));
    fs::create_directories(profile);
    setenv("XDG_DATA_HOME", (profile / "share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (profile / "config").c_str(), 1);

    auto app = std::make_shared<BenchQuarrixApp>();
    g_App = app;
    app->CreateObjectFactory();
    app->DetermineWorkingDirectory();
    app->ParseCommands();
    if (app->m_Running && app->m_TaskManager)
        app->SetupApplication();
    if (app->m_Running)
        app->InitializeBeforeMainLoop();
    if (!app->m_Running || !app->m_SceneManager || !app->m_ResourceManager)
    {
        state.SkipWithError("the game did not start");
        g_App.reset();
        fs::current_path(previous);
        fs::remove_all(profile);
        return;
    }
    ResourceManager& resources = *app->m_ResourceManager;
    for (const char* section : {"avatarlarge", "avatarsmall", "scenelandmap"})
        Load(resources, section);
    resources.WaitForLoadingComplete(10);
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

    app->RemoveInstances();
    g_App.reset();
    fs::current_path(previous);
    fs::remove_all(profile);
}
BENCHMARK(BM_AvatarBuildDressAndColour)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();
} // namespace
