#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "framework/Application.h"
#include "framework/TaskManager.h"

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

std::string MakeBenchFolder()
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("quarrix-frame-bench-" + std::to_string(getpid()));
    fs::create_directories(folder / "properties");
    fs::create_directories(folder / "engine");
    std::ofstream(folder / "properties" / "application.xml") << g_Manifest;
    std::ofstream(folder / "engine" / "config.lua") << "";
    fs::copy_file(fs::path(QUARRIX_DATA_DIR) / "engine" / "GameNode.lua", folder / "engine" / "GameNode.lua",
                  fs::copy_options::overwrite_existing);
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
} // namespace
