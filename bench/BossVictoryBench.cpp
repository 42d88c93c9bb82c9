#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "BenchGame.h"
#include "PeerDrawList.h"
#include "core/TaskManager.h"
#include "graphics/Renderer.h"
#include "window/GameWindow.h"
#include "framework/SceneManager.h"
#include "game/RecordingPlayScene.h"
#include "main/AvatarSprite.h"
#include "math/Random.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneGameBossBase.h"
#include "sprite/Sprite.h"

using namespace TZ2;

// One frame of the boss victory five seconds into the rain, as the player
// sees it: the game's own application on the build's data folder with a
// temporary profile, a boss scene with the scene's avatar and a boss sprite,
// the backdrop with its stars, the 24 spinning blocks with their trails and
// the bursts of the fireworks. One iteration is one unpaced frame of the task
// manager: tick, render walk, drawing and swap. The figure is the process's
// CPU time per frame (llvmpipe rasterises on threads of its own), wall time
// beside it; "overdraw" is the pixels the frame's triangles and clears
// covered, divided by the window's. Every frame is drawn whole: the rain
// moves over the whole screen. Needs a display (xvfb-run) or
// SDL_VIDEODRIVER=offscreen, and SDL_AUDIODRIVER=dummy. With
// QUARRIX_PEER_DRAW_LISTS set to a folder, the frame's draw list is written
// to its "rain" for bench/peer/ to replay.
namespace
{
const int FRAME_MS = 20;
// The sequence before the rain, then five seconds of rain.
const int RAIN_STARTS_MS = 3021;
const int INTO_THE_RAIN_MS = 5000;

// The victory alone: no boards, no boss of its own; the level complete dialog
// that would open ten seconds into the rain stays shut, so that every frame
// measured is the rain's.
class RainScene : public PlainPlayScene<SceneGameBossBase>
{
public:
    void DoBossAttack() override {}
    void AnimateBossAttack(int, Point_t<float>) override {}
    void FadeOutGameElements() override {}
    void ShowQuestLevelCompleteDialog() override {}

    void Populate(ResourceManager& resources)
    {
        SetDimension(1024.0f, 768.0f);
        SetImage(resources.GetImage("GAMEPLAY_BACKGROUND", "scenegamebase"));
        SmartPtr<Sprite> boss(new Sprite(640.0f, 160.0f, resources.GetImage("OTJ_BLOCK_SPIN", "scenegamebase")));
        boss->SetName("Boss_OTJ");
        boss->SetScale(4.0f);
        boss->SetVisible(false);
        AddChild(boss.get());
        m_Avatar = new AvatarSprite(true, false, false);
        m_Avatar->SetLocation(120.0f, 700.0f);
        AddChild(m_Avatar.get());
    }
};

void BM_BossVictoryRainFrame(benchmark::State& state)
{
    BenchGame game("victory-bench");
    if (!game.Error().empty())
    {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    Application* app = &game.App();
    ResourceManager& resources = *app->m_ResourceManager;
    game.LoadSections({"scenegamebase", "fireworks"});
    Random::CreateInstance(61);

    SmartPtr<RainScene> scene(new RainScene());
    scene->Populate(resources);
    TaskManager& tasks = *app->m_TaskManager;
    app->m_SceneManager->AddScene("SCENE_VICTORY_RAIN", scene);
    app->m_SceneManager->GotoScene(scene.get());
    for (int i = 0; i < 10; ++i)
        tasks.UpdateAllTasks(FRAME_MS);
    scene->StartOdeToJoy();
    for (int ms = 0; ms < RAIN_STARTS_MS + INTO_THE_RAIN_MS; ms += FRAME_MS)
        tasks.UpdateAllTasks(FRAME_MS);
    const bool raining = scene->GetChild("OTJ_BLOCK_SPIN_23", true) != nullptr;

    Renderer& renderer = *app->m_Renderer;
    const char* peer = std::getenv("QUARRIX_PEER_DRAW_LISTS");
    if (peer && !WritePeerDrawList(renderer, std::string(peer) + "/rain"))
        state.SkipWithError("the draw list for the peer could not be written");
    renderer.SetRetainedFrames(false);
    renderer.TakePixelsDrawn();
    double pixels = 0;
    for (auto _ : state)
    {
        tasks.UpdateAllTasks(FRAME_MS);
        pixels += renderer.TakePixelsDrawn();
    }
    const double window = static_cast<double>(app->m_GameWindow->GetWidth()) * app->m_GameWindow->GetHeight();
    state.counters["overdraw"] = pixels / static_cast<double>(state.iterations()) / window;
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["raining"] = raining ? 1.0 : 0.0;

    scene.reset();
}
BENCHMARK(BM_BossVictoryRainFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
// The main thread's share: the tick, the render walk, the GL calls and the swap's copy.
BENCHMARK(BM_BossVictoryRainFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
