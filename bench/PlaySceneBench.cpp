#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "core/TaskManager.h"
#include "framework/SceneManager.h"
#include "main/BlockSprite.h"
#include "main/GameBoardBase.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneGameBase.h"
#include "sprite/ParticleEffect.h"

using namespace TZ2;

// One frame of the classic play scene as the player sees it: the game's own
// application on the build's data folder with a temporary profile, the scene
// from its description with all 192 cells of the board filled, in state 0,
// the HUD shown and the last-lines siren running. One iteration is one
// unpaced frame of the task manager: tick, render walk, drawing and swap.
// The figure is the process's CPU time per frame (llvmpipe rasterises on
// threads of its own), wall time beside it. Needs a display (xvfb-run) and
// SDL_AUDIODRIVER=dummy.
namespace
{
const int FRAME_MS = 20;
const int ROWS = 16;
const int COLUMNS = 12;
const int BLOCK_COLOURS = 6;
// Frames the scene gets to come in and settle before it is measured.
const int SETTLE_FRAMES = 150;

void BM_PlaySceneClassicFrame(benchmark::State& state)
{
    BenchGame game("play-bench");
    if (!game.Error().empty())
    {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    Application* app = &game.App();
    game.LoadSections({"scenegamebase"});
    auto* scene = dynamic_cast<SceneGameBase*>(app->m_SceneManager->CreateScene("SCENE_GAME_CLASSIC"));
    if (!scene)
    {
        state.SkipWithError("the game built no SCENE_GAME_CLASSIC play scene");
        return;
    }
    TaskManager& tasks = *app->m_TaskManager;
    scene->SetMode(eGameMode::CLASSIC);
    app->m_SceneManager->GotoScene(scene);
    for (int i = 0; i < SETTLE_FRAMES; ++i)
        tasks.UpdateAllTasks(FRAME_MS);

    // The level set up but not running, the board full, the siren going.
    scene->SetState(eGameState::READY);
    for (const SmartPtr<GameBoardBase>& board : scene->GetBoards())
        for (int row = 0; row < ROWS; ++row)
            for (int column = 0; column < COLUMNS; ++column)
            {
                const int type = (row * 5 + column * 3) % BLOCK_COLOURS;
                board->SetGridValue(row, column, type);
                if (BlockSprite* block = board->GetBlockSprite(row, column))
                {
                    block->SetType(type);
                    board->PositionBlock(block, row, column, ePositionMode::PLACE, 0, 0);
                    block->SetVisible(true);
                }
            }
    scene->SetScoreSprite(123456);
    scene->SetLinesLeftSprite(3);
    ParticleEffect* siren = scene->GetLinesSiren();
    for (auto _ : state)
    {
        // The siren is a short burst that the scene starts line by line: keep it going.
        if (siren && !siren->m_Playing)
            siren->Play();
        tasks.UpdateAllTasks(FRAME_MS);
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["boards"] = static_cast<double>(scene->GetBoards().size());
    state.counters["siren"] = siren ? 1.0 : 0.0;
}
BENCHMARK(BM_PlaySceneClassicFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
// The main thread's share: the tick, the render walk, the GL calls and the swap's copy.
BENCHMARK(BM_PlaySceneClassicFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
