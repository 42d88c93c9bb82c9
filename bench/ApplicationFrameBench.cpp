#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "PeerDrawList.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "core/TaskManager.h"
#include "graphics/BitmapFont.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/Renderer.h"
#include "platform/PlatformBackend.h"
#include "platform/sdl/SdlPlatform.h"
#include "resources/ResourceFont.h"
#include "sprite/Label.h"
#include "sprite/Sprite.h"

using namespace TZ2;

// The fixed cost under every frame: one pass of the task manager over the
// tasks the application's set-up attaches, with an empty game tree and no
// window, renderer or audio. No pacing sleep: the pass is called directly.
namespace
{
const char* const g_Manifest = R"(<?xml version="1.0" encoding="utf-8" ?>
<root>
	<Vector id="commands">
		<Node name="application" gameid="quarrixbench" />
		<Node name="lua" />
		<Node name="basicproperties" />
		<Node name="random" />
		<Node name="taskmanager" max_fps="50" />
		<Node name="imagemanager" />
		<Node name="gametree" />
		<Node name="animtree" />
		<Node name="inputhandler" />
	</Vector>
</root>
)";

// Finds its data in a folder of its own, set up from the build's data folder.
class BenchApp : public Application
{
public:
    explicit BenchApp(const std::string& folder) : Application("properties/application.xml"), m_Folder(folder) {}

protected:
    std::string GetExecutableFolder() const override { return m_Folder; }

private:
    std::string m_Folder;
};

std::string MakeBenchFolder(const char* manifest = g_Manifest)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("quarrix-frame-bench-" + std::to_string(getpid()));
    fs::create_directories(folder / "properties");
    fs::create_directories(folder / "engine");
    std::ofstream(folder / "properties" / "application.xml") << manifest;
    std::ofstream(folder / "engine" / "config.lua") << "";
    // The engine's class scripts; the configuration stays empty.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QUARRIX_DATA_DIR) / "engine"))
    {
        if (entry.path().extension() == ".lua" && entry.path().filename() != "config.lua")
            fs::copy_file(entry.path(), folder / "engine" / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
    return folder.string();
}

void BM_EmptyFrame(benchmark::State& state)
{
    const std::string previous = std::filesystem::current_path().string();
    const std::string folder = MakeBenchFolder();
    auto app = std::make_shared<BenchApp>(folder);
    g_App = app;
    app->CreateObjectFactory();
    app->DetermineWorkingDirectory();
    app->ParseCommands();
    if (app->m_Running && app->m_TaskManager)
        app->SetupApplication();
    if (!app->m_Running || !app->m_TaskManager)
    {
        state.SkipWithError("the benchmark application did not start");
        return;
    }
    TaskManager& tasks = *app->m_TaskManager;
    for (auto _ : state)
        tasks.UpdateAllTasks(20);
    state.counters["tasks"] = tasks.GetTasks().size();
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);

    app->RemoveInstances();
    g_App.reset();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EmptyFrame);

// The same application with a 1024x768 window and the renderer.
const char* const g_WindowManifest = R"(<?xml version="1.0" encoding="utf-8" ?>
<root>
	<Vector id="commands">
		<Node name="application" gameid="quarrixbench" />
		<Node name="lua" />
		<Node name="basicproperties" />
		<Node name="random" />
		<Node name="taskmanager" max_fps="50" />
		<Node name="imagemanager" />
		<Node name="gamewindow" width="1024" height="768" fullscreen="false" />
		<Node name="renderer" />
		<Node name="gametree" />
		<Node name="animtree" />
		<Node name="inputhandler" />
	</Vector>
</root>
)";

std::shared_ptr<Image> Tile(Renderer& renderer, uint32_t argb)
{
    std::shared_ptr<ImageData> data = renderer.CreateImageDataManaged("tile", 32, 32, false, false);
    data->Lock(LOCK_WRITE);
    uint32_t* pixels = data->GetPixelData();
    for (int i = 0; i < 32 * 32; ++i)
        pixels[i] = (i / 32 + i % 32) % 8 == 0 ? 0xFFFFFFFFu : argb;
    data->Unlock();
    return std::make_shared<Image>(data, 1, 1);
}

// One whole frame of the application: the task manager's pass (tick, render
// walk, drawing, flip) over a scene of 192 sprites (16 x 12) and a label on
// a real window. The argument switches the renderer's pixel-exact shortcuts
// (nearest sampling of 1:1 quads, no blending of opaque textures) off (0) or
// on (1), each frame drawn and presented whole, or on with retained frames
// (2, the default: this scene does not change, so after the first frame
// nothing is drawn or presented). Needs a display: run under xvfb-run or
// with SDL_VIDEODRIVER=offscreen. With QUARRIX_PEER_DRAW_LISTS set to a
// folder, the runs with argument 1 first write the frame's draw list to its
// "192-sprites" for bench/peer/ to replay.
void BM_WholeFrame_192SpritesAndALabel(benchmark::State& state)
{
    auto backend = std::make_unique<Platform::SdlPlatform>();
    if (!backend->IsVideoAvailable())
    {
        state.SkipWithError("no display (run under xvfb-run or SDL_VIDEODRIVER=offscreen)");
        return;
    }
    Platform::InstallBackend(std::move(backend));
    const std::string previous = std::filesystem::current_path().string();
    const std::string folder = MakeBenchFolder(g_WindowManifest);
    auto app = std::make_shared<BenchApp>(folder);
    g_App = app;
    app->CreateObjectFactory();
    app->DetermineWorkingDirectory();
    app->ParseCommands();
    if (app->m_Running && app->m_TaskManager)
        app->SetupApplication();
    if (!app->m_Running || !app->m_TaskManager || !app->m_Renderer || !app->m_GameTree)
    {
        state.SkipWithError("the benchmark application did not start with a window");
        return;
    }
    Renderer& renderer = *app->m_Renderer;
    renderer.SetPixelExactShortcuts(state.range(0) != 0);
    renderer.SetRetainedFrames(state.range(0) >= 2);
    std::shared_ptr<Image> tiles[4] = {Tile(renderer, 0xFFC03030u), Tile(renderer, 0xFF30C030u),
                                             Tile(renderer, 0xFF3030C0u), Tile(renderer, 0xFFC0C030u)};
    for (int row = 0; row < 12; ++row)
    {
        for (int column = 0; column < 16; ++column)
        {
            Sprite* sprite = new Sprite(static_cast<float>(200 + column * 40), static_cast<float>(20 + row * 60), 32, 32);
            sprite->SetImage(tiles[(row * 3 + column) % 4]);
            GameTree::LinkNodeUnder(app->m_GameTree.get(), sprite);
        }
    }
    // The font's sheets are named relative to the working folder.
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(QUARRIX_DATA_DIR);
    auto font = std::make_shared<ResourceFont>("fonts/ui/font.xml", &renderer);
    font->Load(nullptr);
    std::filesystem::current_path(working);
    if (font->GetFont())
    {
        Label* label = new Label(font->GetFont(), 10, 10, 180, 40, WRAP_AUTO_WIDTH);
        label->SetText("Score: 12,480");
        GameTree::LinkNodeUnder(app->m_GameTree.get(), label);
    }
    else
    {
        state.SkipWithError("the build's ui font did not load");
    }
    TaskManager& tasks = *app->m_TaskManager;
    // The whole frames with the shortcuts, as the game draws them, for the peer (bench/peer/).
    const char* peer = std::getenv("QUARRIX_PEER_DRAW_LISTS");
    if (peer && font->GetFont() && state.range(0) == 1 &&
        !WritePeerDrawList(renderer, std::string(peer) + "/192-sprites"))
        state.SkipWithError("the draw list for the peer could not be written");
    if (font->GetFont())
    {
        for (auto _ : state)
            tasks.UpdateAllTasks(20);
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);

    // The scene and its images go before the image manager does.
    for (GameNode* node = app->m_GameTree->GetFirstChild(); node; node = node->GetSibling())
        node->SetObsolete(true);
    GameTree::Purge(app->m_GameTree.get());
    font.reset();
    for (std::shared_ptr<Image>& tile : tiles)
        tile.reset();
    app->RemoveInstances();
    g_App.reset();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WholeFrame_192SpritesAndALabel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();
// The same frame with the CPU time of every thread of the process: llvmpipe
// rasterises on threads of its own, which the main thread's time leaves out.
BENCHMARK(BM_WholeFrame_192SpritesAndALabel)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
} // namespace
