#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "core/TaskManager.h"
#include "game/display/GameScreens.h"
#include "game/display/ScreenWays.h"
#include "main/QuarrixPlayer.h"

using namespace TZ2;

// A screen's memory reached directly and reached again at the end of a way
// through other screens: the game's own application on the build's data
// folder and a player in land 3 (lands 1 and 2 won), every change asked for
// through the call its button or node makes, so through the game's own
// transitions and sections, at the task manager's own pace. Once the last
// screen has settled for SETTLE_MS: "resident_MB", the process's resident
// memory (VmRSS); "peak_MB", the most it held on the way (VmHWM);
// "sections", the resource sections with a loaded resource; "textures_MB"
// and "unpacked_MB", what their pictures hold in textures and in unpacked
// pixels; "changes", the changes made. Ways: 0 the world map from the main
// menu; 1 the world map after quick play, its first mode's level and the
// menu again; 2 land 3 from the menu through the world map; 3 land 3 at the
// end of a walk of eight changes (menu, world map, land 3, a classic level,
// land 3, its shop, the wardrobe, the shop, land 3). Second argument: a
// window of the game's size (0) or full screen as a first start opens it
// (1). One game per run, and a process of its own for each, since resident
// memory is the process's: --benchmark_filter='ScreenReturn/<way>/<window>/'.
// Needs a display and SDL_AUDIODRIVER=dummy.
namespace
{
const int MENU_FRAMES = 150;
// Frames a screen reached is active before the next change.
const int ACTIVE_FRAMES = 100;
// Past the frames after which the scene manager gives memory back.
const int SETTLE_MS = 3000;
const int FRAME_MS = 20;

// Lands 1 and 2 won, land 3 current, no introduction in the way; made current.
void AddLand3Player()
{
    if (!g_App->m_PlayerManager || g_App->m_PlayerManager->GetCurrentPlayer())
        return;
    auto player = std::make_shared<QuarrixPlayer>(UTF8String("Ann"));
    player->SetSeenOpeningStory(true);
    for (int land = 1; land <= 3; ++land)
        player->SetSeenLandIntro(land);
    player->m_CurrentLand = 3;
    player->m_MaxUnlockedLand = 3;
    player->m_Coins = 5000;
    for (int i = 0; i < QuarrixPlayer::MODE_INTRO_COUNT; ++i)
        player->SetHideModeIntroDialog(i, true);
    g_App->m_PlayerManager->AddPlayer(player);
}

struct Way
{
    const char* label;
    std::vector<ScreenWays::Change> changes;
};

const std::vector<Way>& Ways()
{
    using namespace ScreenWays;
    static const std::vector<Way> ways = {
        {"world map from the menu", {ToWorldMap}},
        {"world map after quick play and a level", {ToQuickPlay, ToQuickPlayLevel, ToMenu, ToWorldMap}},
        {"land 3 from the menu", {ToWorldMap, ToLand(3)}},
        {"land 3 after a walk of eight changes",
         {ToWorldMap, ToLand(3), ToNode(NODE_CLASSIC), BackToLandMap, ToNode(NODE_SHOP), Command("BUTTON_WARDROBE"),
          Command("DONE"), Command("EXIT_SHOP")}},
    };
    return ways;
}

void BM_ScreenReturn(benchmark::State& state)
{
    const Way& way = Ways()[static_cast<size_t>(state.range(0))];
    const bool fullScreen = state.range(1) != 0;
    state.SetLabel(std::string(way.label) + (fullScreen ? ", full screen" : ", windowed"));
    for (auto _ : state)
    {
        BenchGame game("screen-return-bench", !fullScreen);
        if (!game.Error().empty())
        {
            state.SkipWithError(game.Error().c_str());
            return;
        }
        AddLand3Player();
        Scene* scene = ShowGameScreen(GameScreens()[0], MENU_FRAMES);
        if (!scene)
        {
            state.SkipWithError("the game did not show the main menu");
            return;
        }
        TaskManager& tasks = *g_App->m_TaskManager;
        tasks.SetCurrentTime();
        const auto frame = [&tasks] { tasks.Update(); };
        int changes = 0;
        for (const ScreenWays::Change& change : way.changes)
        {
            scene = ScreenWays::Make(scene, change, frame, ACTIVE_FRAMES);
            if (!scene)
            {
                state.SkipWithError(("change " + std::to_string(changes + 1) + " did not end: " + way.label).c_str());
                return;
            }
            ++changes;
        }
        for (int i = 0; i < SETTLE_MS / FRAME_MS; ++i)
            frame();
        double textures = 0, unpacked = 0;
        const ScreenWays::HeldSections held = ScreenWays::HeldBySections();
        for (const auto& section : held)
        {
            textures += section.second.textureBytes;
            unpacked += section.second.unpackedBytes;
        }
        state.counters["resident_MB"] = StatusMegabytes("VmRSS");
        state.counters["peak_MB"] = StatusMegabytes("VmHWM");
        state.counters["sections"] = static_cast<double>(held.size());
        state.counters["textures_MB"] = textures / (1024.0 * 1024.0);
        state.counters["unpacked_MB"] = unpacked / (1024.0 * 1024.0);
        state.counters["changes"] = changes;
    }
}
BENCHMARK(BM_ScreenReturn)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
