#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "game/display/GameScreens.h"
#include "graphics/Renderer.h"
#include "main/QuarrixApp.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlPlatform.h"

using namespace TZ2;

namespace
{
class BenchQuarrixApp : public QuarrixApp
{
protected:
    std::string GetExecutableFolder() const override { return QUARRIX_DATA_DIR; }
};

const int SETTLE_FRAMES = 150;

void BM_ScreenFrame(benchmark::State& state)
{
    const GameScreen& screen = GameScreens()[static_cast<size_t>(state.range(0))];
    auto backend = std::make_unique<Platform::SdlPlatform>();
    if (!backend->IsVideoAvailable())
    {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    Platform::InstallBackend(std::move(backend));
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    const fs::path profile = fs::temp_directory_path() / ("quarrix-screen-bench-" + std::to_string(getpid()));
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
    Scene* scene = nullptr;
    if (app->m_Running)
    {
        AddScreenPlayer();
        scene = ShowGameScreen(screen, SETTLE_FRAMES);
    }
    if (!scene)
        state.SkipWithError((std::string("the game did not show ") + screen.scene).c_str());
    else
    {
        app->m_TaskManager->UpdateAllTasks(20);
        app->m_Renderer->SetRetainedFrames(state.range(1) != 0);
        app->m_Renderer->TakePixelsDrawn();
        double pixels = 0;
        for (auto _ : state)
        {
            app->m_TaskManager->UpdateAllTasks(20);
            pixels += app->m_Renderer->TakePixelsDrawn();
        }
        state.counters["overdraw"] = pixels / state.iterations() / (1024.0 * 768.0);
    }
    state.SetLabel(screen.label);
    app->RemoveInstances();
    g_App.reset();
    fs::current_path(previous);
    fs::remove_all(profile);
}
BENCHMARK(BM_ScreenFrame)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
} // namespace
