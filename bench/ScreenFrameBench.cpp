#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "PeerDrawList.h"
#include "core/TaskManager.h"
#include "node/GameTree.h"
#include "game/display/GameScreens.h"
#include "game/display/WindowModes.h"
#include "graphics/Renderer.h"
#include "window/GameWindow.h"

using namespace TZ2;

// Frames of the game's screens as a player has them: the game's own
// application on the build's data folder with a temporary profile that has
// seen the openings, one of the main menu, the world map, land 1's map and a
// classic level (which starts at once and runs) shown and settled, then one
// iteration per frame of the task manager (tick, render walk, drawing,
// present). Arguments: the screen (0 to 3, see GameScreens), the renderer's
// retained frames off (0, every frame drawn and presented whole, as before
// they existed) or on (1), and the frame cap off (0: unpaced frames of 20 ms
// of game time) or on (1: the task manager's own pacing at the manifest's 50
// frames a second, so the figures are per frame of real play). The
// "process_time" lines count every thread of the process (llvmpipe
// rasterises on threads of its own), the others the main thread only.
// "overdraw" is the pixels the frame's triangles and clears covered, divided
// by the window's. Needs a display and SDL_AUDIODRIVER=dummy; LP_NUM_THREADS
// chooses llvmpipe's threads (the game's default is the window's). With
// QUARRIX_PEER_DRAW_LISTS set to a folder, the runs with both switches off
// first write the screen's draw list there for bench/peer/ to replay.
namespace
{
const int SETTLE_FRAMES = 150;

// One measured frame; a function of its own, so that a profiler can count
// only these (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame(TaskManager& tasks, bool paced)
{
    if (paced)
        tasks.Update();
    else
        tasks.UpdateAllTasks(20);
}

void BM_ScreenFrame(benchmark::State& state)
{
    const GameScreen& screen = GameScreens()[static_cast<size_t>(state.range(0))];
    state.SetLabel(screen.label);
    BenchGame game("screen-bench");
    if (!game.Error().empty())
    {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    Application* app = &game.App();
    AddScreenPlayer();
    if (!ShowGameScreen(screen, SETTLE_FRAMES))
    {
        state.SkipWithError((std::string("the game did not show ") + screen.scene).c_str());
        return;
    }
    Renderer& renderer = *app->m_Renderer;
    TaskManager& tasks = *app->m_TaskManager;
    const char* peer = std::getenv("QUARRIX_PEER_DRAW_LISTS");
    if (peer && state.range(1) == 0 && state.range(2) == 0 &&
        !WritePeerDrawList(renderer, std::string(peer) + "/" + screen.label))
        state.SkipWithError("the draw list for the peer could not be written");
    renderer.SetRetainedFrames(state.range(1) != 0);
    const bool paced = state.range(2) != 0;
    tasks.SetCurrentTime();
    renderer.TakePixelsDrawn();
    double pixels = 0;
    for (auto _ : state)
    {
        MeasuredFrame(tasks, paced);
        pixels += renderer.TakePixelsDrawn();
    }
    const double window = static_cast<double>(app->m_GameWindow->GetWidth()) * app->m_GameWindow->GetHeight();
    state.counters["overdraw"] = pixels / static_cast<double>(state.iterations()) / window;
    state.counters["resident_MB"] = StatusMegabytes("VmRSS");
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Memory over revisits: one game shows the menu, a classic level, the world
// map and land 1's map in turn, each for a second of frames, five rounds;
// "round<n>_MB" is the resident memory after round n. A scene met again
// should find its memory where its first visit left it.
void BM_ScreenRevisits(benchmark::State& state)
{
    const int ROUNDS = 5;
    const int FRAMES = 50;
    BenchGame game("revisit-bench");
    if (!game.Error().empty())
    {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    AddScreenPlayer();
    const std::vector<GameScreen>& screens = GameScreens();
    const size_t order[] = {0, 3, 1, 2};
    std::vector<double> resident;
    for (auto _ : state)
    {
        for (size_t screen : order)
        {
            // The scene left is hidden once the next one shows, as a
            // transition does: it leaves the registry and gives back its section.
            SmartPtr<Scene> left(g_App->m_SceneManager->GetCurrentScene());
            if (!ShowGameScreen(screens[screen], FRAMES))
            {
                state.SkipWithError((std::string("the game did not show ") + screens[screen].scene).c_str());
                return;
            }
            if (left)
                left->Hide();
            g_App->m_TaskManager->UpdateAllTasks(20);
        }
        resident.push_back(StatusMegabytes("VmRSS"));
    }
    for (size_t i = 0; i < resident.size() && i < static_cast<size_t>(ROUNDS); ++i)
        state.counters["round" + std::to_string(i + 1) + "_MB"] = resident[i];
}
BENCHMARK(BM_ScreenRevisits)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_ScreenFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ScreenFrame)->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond)->UseRealTime();

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The screens as players have them on a display larger than the game (run
// it on a 1280 x 1024 screen): the game's defaults, paced
// by the task manager at the manifest's 50 frames a second. Arguments: the
// screen (0 to 3 as above, 4 the main menu of a first start, with no
// profile, where the menu asks for the player's name) and the window (0 the
// game's own size, 1 full screen as a first start opens it, 2 a window at
// the game's size made larger to 1152 x 900), then retained frames (1, the
// default) or every frame drawn whole (0). "cpu_ms/frame" is the
// process's CPU time (every thread) per frame, "cores" its CPU seconds per
// second of wall time; "overdraw" as above, in the game's pixels.
void BM_ScreenWindow(benchmark::State& state)
{
    const bool firstStart = state.range(0) == 4;
    const GameScreen& screen = GameScreens()[firstStart ? 0 : static_cast<size_t>(state.range(0))];
    const WindowMode mode = state.range(1) == 1   ? WindowMode::FullScreen()
                            : state.range(1) == 2 ? WindowMode::Resized(RESIZED_WIDTH, RESIZED_HEIGHT)
                                                  : WindowMode::GameSize();
    state.SetLabel(std::string(firstStart ? "first-start menu" : screen.label) + ", " + WindowModeLabel(mode));
    BenchGame game("screen-window-bench", mode.kind != WindowMode::FULL_SCREEN);
    if (!game.Error().empty())
    {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    Application* app = &game.App();
    if (mode.kind == WindowMode::FULL_SCREEN ? !app->m_GameWindow->IsFullscreen() : !UseWindowMode(mode))
    {
        state.SkipWithError((std::string("the window is not in the mode: ") + WindowModeLabel(mode)).c_str());
        return;
    }
    if (!firstStart)
        AddScreenPlayer();
    if (!ShowGameScreen(screen, SETTLE_FRAMES))
    {
        state.SkipWithError((std::string("the game did not show ") + screen.scene).c_str());
        return;
    }
    Renderer& renderer = *app->m_Renderer;
    renderer.SetRetainedFrames(state.range(2) != 0);
    TaskManager& tasks = *app->m_TaskManager;
    tasks.SetCurrentTime();
    renderer.TakePixelsDrawn();
    double pixels = 0;
    const double cpuStart = ProcessSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        MeasuredFrame(tasks, true);
        pixels += renderer.TakePixelsDrawn();
    }
    const double cpu = ProcessSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double frames = static_cast<double>(state.iterations());
    const double window = static_cast<double>(app->m_GameWindow->GetWidth()) * app->m_GameWindow->GetHeight();
    state.counters["cpu_ms/frame"] = frames > 0 ? cpu * 1000 / frames : 0;
    state.counters["cores"] = wall > 0 ? cpu / wall : 0;
    state.counters["overdraw"] = frames > 0 ? pixels / frames / window : 0;
}
BENCHMARK(BM_ScreenWindow)
    ->ArgsProduct({{4, 0, 1, 2, 3}, {0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
} // namespace
