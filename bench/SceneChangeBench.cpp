#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "core/TaskManager.h"
#include "core/iTask.h"
#include "dialogs/DialogMenu.h"
#include "framework/SceneTransition.h"
#include "game/display/GameScreens.h"
#include "game/display/ScreenChanges.h"
#include "main/MapNodeKinds.h"
#include "main/MapNodeSprite.h"
#include "scenes/SceneCloset.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneLandMap.h"
#include "scenes/SceneQuickPlay.h"
#include "scenes/SceneSelection.h"
#include "scenes/SceneShop.h"
#include "scenes/SceneWorldMap.h"
#include "window/GameWindow.h"

using namespace TZ2;
using namespace ScreenChanges;

// The game's screen changes as an advanced player makes them, one walk
// through the game per window mode: the game's own application on the
// build's data folder with the end-to-end run's advanced profile ("Tester",
// in land 3, the shop open, never in the wardrobe), the main menu shown and
// settled, then each change asked for through the call its button or node
// makes, inside a frame as a click is (so through the game's own
// transitions, sections and preparation of the next screen). Frames run at
// the task manager's own pace (the manifest's 50 a second) from the frame of
// the click until the new screen has been active for 4 s. A change that
// needs a dialog first (the options, the leave question) opens it in frames
// before, not counted.
//
// BM_SceneChange/<window>/<change>: window 0 the game's size, 1 full screen
// as a first start opens it (on a 1280 x 1024 display the picture scaled
// 1.25, letter-boxed); change 0 to CHANGES - 1 the walk's steps in order,
// CHANGES all of them together. Reported: the gaps between the starts of
// two frames, their median ("median_ms") and longest ("longest_ms"), those
// above 50 ms ("over_50ms") and the frames run. A walk is played once per
// repetition and window; its changes report from it. Needs a display and
// SDL_AUDIODRIVER=dummy.
namespace
{
const int SETTLE_FRAMES = 150;
const int ACTIVE_FRAMES = 200;
// Frames after each uncounted step of a change's way in, for its dialog to open.
const int PREPARE_FRAMES = 50;
// Past this the change is taken as not made.
const int MOST_FRAMES = 3000;
const double HITCH_MS = 50.0;

using Action = Click;

struct Change
{
    const char* label;
    // Asks for the change on the scene shown; false when it cannot.
    Action make;
    // Played first, each in a frame and then PREPARE_FRAMES more, not counted.
    std::vector<Action> prepare = {};
};

// A command to a dialog the scene has open; false without it.
Action DialogCommand(const char* dialog, const char* command)
{
    return [dialog, command](Scene* scene) {
        Dialog* open = scene ? scene->GetDialog(dialog) : nullptr;
        if (open)
            open->HandleCommand(command, nullptr);
        return open != nullptr;
    };
}

// The avatar's own node: the level it stands on.
bool LaunchAvatarLevel(Scene* scene)
{
    auto* map = dynamic_cast<SceneLandMap*>(scene);
    const QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!map || !player)
        return false;
    const int current = player->GetCurrentNode();
    const auto& nodes = map->GetMapNodeSprites();
    if (current < 0 || current >= static_cast<int>(nodes.size()) || !nodes[current])
        return false;
    map->LaunchCurrentChallenge(nodes[current].get());
    return true;
}

bool WorldMapToMenu(Scene* scene)
{
    if (!dynamic_cast<SceneWorldMap*>(scene))
        return false;
    SceneWorldMap::OnBackToMainMenuClick(scene, nullptr);
    return true;
}

bool QuickPlayToMenu(Scene* scene)
{
    if (!dynamic_cast<SceneQuickPlay*>(scene))
        return false;
    SceneQuickPlay::OnBackClick(scene, nullptr);
    return true;
}

const Action OPEN_LAND_MAP_OPTIONS = Command<SceneLandMap>("MAIN_MENU");

const std::vector<Change>& Changes()
{
    static const std::vector<Change> changes = {
        {"menu to world map", MenuToWorldMap},
        {"world map to land 3", WorldMapToLand(3)},
        {"land 3 to a level by its node", LaunchAvatarLevel},
        {"the level to land 3 through the options",
         DialogCommand("DIALOG_EXIT_LEVEL", "BUTTON_EXIT"),
         {Command<SceneGameBase>("MENU"), DialogCommand("DIALOG_MENU", DialogMenu::BUTTON_LAND_MAP)}},
        {"land 3 to the shop", LaunchNode(NODE_SHOP)},
        {"the shop to the wardrobe", Command<SceneShop>("BUTTON_WARDROBE")},
        {"the wardrobe to the shop", Command<SceneCloset>("DONE")},
        {"the shop to land 3", Command<SceneShop>("EXIT_SHOP")},
        {"land 3 to world map", DialogCommand("DIALOG_MENU", DialogMenu::BUTTON_WORLD_MAP), {OPEN_LAND_MAP_OPTIONS}},
        {"world map to land 3 again", WorldMapToLand(3)},
        {"land 3 to the main menu", DialogCommand("DIALOG_MENU", DialogMenu::BUTTON_MAIN_MENU),
         {OPEN_LAND_MAP_OPTIONS}},
        {"menu to world map again", MenuToWorldMap},
        {"world map to menu", WorldMapToMenu},
        {"menu to quick play", MenuToQuickPlay},
        {"quick play to menu", QuickPlayToMenu},
        {"menu to quick play again", MenuToQuickPlay},
        {"quick play to a level", QuickPlayToALevel},
    };
    return changes;
}

// Stamps the start of every frame (the first task, after the pacing's
// sleep) and runs the click asked for in the frame's place of input (right
// after the scene manager).
struct FrameStart : iTask
{
    void OnUpdate(int) override { starts.push_back(std::chrono::steady_clock::now()); }
    std::vector<std::chrono::steady_clock::time_point> starts;
};

struct Click : iTask
{
    void OnUpdate(int) override
    {
        if (!action)
            return;
        Action run = std::move(action);
        action = nullptr;
        done = run(scene);
    }
    Action action;
    Scene* scene = nullptr;
    bool done = false;
};

struct Probes
{
    std::shared_ptr<FrameStart> start = std::make_shared<FrameStart>();
    std::shared_ptr<Click> click = std::make_shared<Click>();

    explicit Probes(TaskManager& tasks)
    {
        std::vector<TaskManager::TaskPtr> attached;
        for (int i = 0; i < tasks.GetTasks().size(); ++i)
            attached.push_back(tasks.GetTasks()[i]);
        tasks.DetachAll();
        tasks.Attach(start);
        for (size_t i = 0; i < attached.size(); ++i)
        {
            tasks.Attach(attached[i]);
            if (i == 0)
                tasks.Attach(click);
        }
    }
};

// One frame with the click in it; false when the click could not be made.
bool ClickFrame(TaskManager& tasks, Probes& probes, Scene* scene, const Action& action)
{
    probes.click->action = action;
    probes.click->scene = scene;
    probes.click->done = false;
    tasks.Update();
    return probes.click->done;
}

// The change from the frame of its click until a scene other than the one
// left and than a transition has been active for ACTIVE_FRAMES; the gaps
// between the frames' starts in ms. The scene changed to, or null.
Scene* PlayChange(TaskManager& tasks, Probes& probes, Scene* left, const Change& change, std::vector<double>& gaps,
                  std::string& error)
{
    SceneManager& scenes = *g_App->m_SceneManager;
    for (const Action& step : change.prepare)
    {
        if (!ClickFrame(tasks, probes, left, step))
        {
            error = std::string("the way into the change could not be made: ") + change.label;
            return nullptr;
        }
        for (int i = 0; i < PREPARE_FRAMES; ++i)
            tasks.Update();
    }
    probes.start->starts.clear();
    if (!ClickFrame(tasks, probes, left, change.make))
    {
        error = std::string("the change could not be asked for: ") + change.label;
        return nullptr;
    }
    Scene* reached = nullptr;
    int activeFrames = 0;
    for (int frame = 0; frame < MOST_FRAMES && activeFrames < ACTIVE_FRAMES; ++frame)
    {
        tasks.Update();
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
    const auto& starts = probes.start->starts;
    for (size_t i = 1; i < starts.size(); ++i)
        gaps.push_back(std::chrono::duration<double, std::milli>(starts[i] - starts[i - 1]).count());
    if (activeFrames < ACTIVE_FRAMES)
    {
        error = std::string("no new screen became active: ") + change.label;
        return nullptr;
    }
    return reached;
}

struct Walk
{
    std::string error;
    // Per change, the gaps between its frames' starts.
    std::vector<std::vector<double>> gaps;
};

Walk PlayWalk(bool fullScreen)
{
    Walk walk;
    BenchGame game("scene-change-bench", !fullScreen, ADVANCED_PROFILE_FIXTURE);
    if (!game.Error().empty())
    {
        walk.error = game.Error();
        return walk;
    }
    if (game.App().m_GameWindow->IsFullscreen() != fullScreen)
    {
        walk.error = fullScreen ? "the game did not start full screen" : "the game did not start in a window";
        return walk;
    }
    if (!QuarrixPlayer::GetCurrent())
    {
        walk.error = "the advanced profile is not the current player";
        return walk;
    }
    Scene* scene = ShowGameScreen(GameScreens()[0], SETTLE_FRAMES);
    if (!scene)
    {
        walk.error = "the game did not show the main menu";
        return walk;
    }
    TaskManager& tasks = *g_App->m_TaskManager;
    Probes probes(tasks);
    tasks.SetCurrentTime();
    for (const Change& change : Changes())
    {
        walk.gaps.emplace_back();
        scene = PlayChange(tasks, probes, scene, change, walk.gaps.back(), walk.error);
        if (!scene)
            return walk;
    }
    return walk;
}

// The walks played so far per window, in repetition order.
std::map<bool, std::vector<Walk>>& Walks()
{
    static std::map<bool, std::vector<Walk>> walks;
    return walks;
}

void Report(benchmark::State& state, std::vector<double> gaps)
{
    std::sort(gaps.begin(), gaps.end());
    const size_t n = gaps.size();
    state.counters["frames"] = static_cast<double>(n);
    state.counters["median_ms"] = n ? gaps[n / 2] : 0;
    state.counters["longest_ms"] = n ? gaps.back() : 0;
    state.counters["over_50ms"] =
        static_cast<double>(gaps.end() - std::upper_bound(gaps.begin(), gaps.end(), HITCH_MS));
}

void BM_SceneChange(benchmark::State& state)
{
    const bool fullScreen = state.range(0) != 0;
    const size_t index = static_cast<size_t>(state.range(1));
    const bool all = index >= Changes().size();
    state.SetLabel(std::string(all ? "every change" : Changes()[index].label) +
                   (fullScreen ? ", full screen" : ", windowed"));
    // The n-th run of a change reports from the n-th walk.
    static std::map<std::pair<bool, size_t>, size_t> runs;
    const size_t run = runs[{fullScreen, index}]++;
    std::vector<Walk>& walks = Walks()[fullScreen];
    for (auto _ : state)
    {
        if (walks.size() <= run)
            walks.push_back(PlayWalk(fullScreen));
    }
    const Walk& walk = walks[std::min(run, walks.size() - 1)];
    if (!walk.error.empty())
    {
        state.SkipWithError(walk.error.c_str());
        return;
    }
    std::vector<double> gaps;
    for (size_t i = 0; i < walk.gaps.size(); ++i)
        if (all || i == index)
            gaps.insert(gaps.end(), walk.gaps[i].begin(), walk.gaps[i].end());
    Report(state, gaps);
}

void ChangeArguments(benchmark::internal::Benchmark* bench)
{
    for (int window : {0, 1})
        for (int change = 0; change <= static_cast<int>(Changes().size()); ++change)
            bench->Args({window, change});
}
BENCHMARK(BM_SceneChange)->Apply(ChangeArguments)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
