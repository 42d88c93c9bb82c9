#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "core/TaskManager.h"
#include "framework/SceneTransition.h"
#include "game/display/GameScreens.h"
#include "main/MapNodeKinds.h"
#include "main/MapNodeSprite.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneLandMap.h"
#include "scenes/SceneQuickPlay.h"
#include "scenes/SceneSelection.h"
#include "scenes/SceneWorldMap.h"

using namespace TZ2;

// The game's screen changes as a player makes them: the game's own
// application on the build's data folder, the screen left shown and settled,
// then the change asked for through the same call its button or node makes
// (so through the game's own transition and sections), and frames run at the
// task manager's own pace (the manifest's 50 a second) from that call until
// the new screen has been active for 4 s. Reported per change: the longest
// gap between the ends of two frames ("longest_ms"), the 99th percentile of
// the gaps ("p99_ms"), the gaps above 40 ms ("over_40ms") and the frames run.
// Needs a display and SDL_AUDIODRIVER=dummy.
namespace
{
const int SETTLE_FRAMES = 150;
const int ACTIVE_FRAMES = 200;
// Past this the change is taken as not made.
const int MOST_FRAMES = 3000;

struct Change
{
    const char* label;
    // The screen shown first (an index of GameScreens()).
    size_t from;
    // Asks for the change on the scene shown; false when it cannot.
    std::function<bool(Scene*)> make;
    // When set, played first and not counted: the way a player comes to the
    // screen left, so that what that way loads is loaded.
    std::function<bool(Scene*)> lead = nullptr;
};


MapNodeSprite* FirstNode(SceneLandMap* map, int type)
{
    for (const SmartPtr<MapNodeSprite>& node : map->GetMapNodeSprites())
        if (node && node->GetType() == type)
            return node.get();
    return nullptr;
}

bool LaunchFirstClassicLevel(Scene* scene)
{
    auto* map = dynamic_cast<SceneLandMap*>(scene);
    MapNodeSprite* level = map ? FirstNode(map, NODE_CLASSIC) : nullptr;
    if (level)
        map->LaunchCurrentChallenge(level);
    return level != nullptr;
}

const std::vector<Change>& Changes()
{
    static const std::vector<Change> changes = {
        {"menu to world map", 0,
         [](Scene* menu) {
             SceneSelection::OnPlayQuestClick(menu, nullptr);
             return true;
         }},
        {"world map to land 1", 1,
         [](Scene* scene) {
             auto* world = dynamic_cast<SceneWorldMap*>(scene);
             if (world)
                 world->LaunchLand(1);
             return world != nullptr;
         }},
        {"land 1 to its shop", 2,
         [](Scene* scene) {
             auto* map = dynamic_cast<SceneLandMap*>(scene);
             MapNodeSprite* shop = map ? FirstNode(map, NODE_SHOP) : nullptr;
             if (shop)
                 map->LaunchCurrentChallenge(shop);
             return shop != nullptr;
         }},
        {"land 1 to a classic level", 2, LaunchFirstClassicLevel},
        {"classic level to land 1", 2,
         [](Scene* scene) {
             auto* level = dynamic_cast<SceneGameBase*>(scene);
             if (level)
                 level->TransitionBackToLandMap(false, false, 0);
             return level != nullptr;
         },
         LaunchFirstClassicLevel},
        {"menu to quick play", 0,
         [](Scene* menu) {
             SceneSelection::OnPlayQuickplayClick(menu, nullptr);
             return true;
         }},
    };
    return changes;
}

// Frames from the call until a scene other than the one left and than a
// transition has been active for ACTIVE_FRAMES; the gaps between their ends
// in ms. The scene changed to, or null when none came.
Scene* PlayChange(TaskManager& tasks, Scene* left, const std::function<bool(Scene*)>& make,
                  std::vector<double>& gaps)
{
    SceneManager& scenes = *g_App->m_SceneManager;
    tasks.SetCurrentTime();
    auto last = std::chrono::steady_clock::now();
    if (!make(left))
        return nullptr;
    Scene* reached = nullptr;
    int activeFrames = 0;
    for (int frame = 0; frame < MOST_FRAMES && activeFrames < ACTIVE_FRAMES; ++frame)
    {
        tasks.Update();
        const auto now = std::chrono::steady_clock::now();
        gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        Scene* current = scenes.GetCurrentScene();
        const bool arrived = current && current != left && !dynamic_cast<SceneTransition*>(current) &&
                             !scenes.GetSceneTransition() && !scenes.GetNextScene();
        if (arrived && current == reached)
            ++activeFrames;
        else
        {
            reached = arrived ? current : nullptr;
            activeFrames = 0;
        }
    }
    return activeFrames >= ACTIVE_FRAMES ? reached : nullptr;
}

void Report(benchmark::State& state, std::vector<double> gaps)
{
    std::sort(gaps.begin(), gaps.end());
    const size_t n = gaps.size();
    state.counters["frames"] = static_cast<double>(n);
    state.counters["longest_ms"] = n ? gaps.back() : 0;
    state.counters["p99_ms"] = n ? gaps[std::min(n - 1, n * 99 / 100)] : 0;
    state.counters["over_40ms"] =
        static_cast<double>(gaps.end() - std::upper_bound(gaps.begin(), gaps.end(), 40.0));
}

void BM_SceneChange(benchmark::State& state)
{
    const bool quickPlayLevel = state.range(0) == static_cast<int64_t>(Changes().size());
    const Change& change = Changes()[quickPlayLevel ? Changes().size() - 1 : static_cast<size_t>(state.range(0))];
    state.SetLabel(quickPlayLevel ? "menu to quick play to a level" : change.label);
    for (auto _ : state)
    {
        BenchGame game("scene-change-bench");
        if (!game.Error().empty())
        {
            state.SkipWithError(game.Error().c_str());
            return;
        }
        AddScreenPlayer();
        Scene* from = ShowGameScreen(GameScreens()[change.from], SETTLE_FRAMES);
        if (!from)
        {
            state.SkipWithError((std::string("the game did not show ") + GameScreens()[change.from].scene).c_str());
            return;
        }
        TaskManager& tasks = *g_App->m_TaskManager;
        if (change.lead)
        {
            std::vector<double> uncounted;
            from = PlayChange(tasks, from, change.lead, uncounted);
            if (!from)
            {
                state.SkipWithError((std::string("the way to the screen left did not end: ") + change.label).c_str());
                return;
            }
        }
        std::vector<double> gaps;
        Scene* reached = PlayChange(tasks, from, change.make, gaps);
        if (reached && quickPlayLevel)
        {
            // The player picks the first mode as soon as quick play shows.
            reached = PlayChange(
                tasks, reached,
                [](Scene* scene) {
                    auto* quickPlay = dynamic_cast<SceneQuickPlay*>(scene);
                    GameNode* play = quickPlay ? quickPlay->GetPlayButton(0) : nullptr;
                    if (play)
                        SceneQuickPlay::OnPlayClick(quickPlay, play);
                    return play != nullptr;
                },
                gaps);
        }
        if (!reached)
        {
            state.SkipWithError((std::string("no new screen became active: ") + change.label).c_str());
            return;
        }
        Report(state, gaps);
    }
}
BENCHMARK(BM_SceneChange)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
