#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceObject.h"
#include "resources/ResourceSection.h"

using namespace TZ2;

namespace
{
// A resource whose load does nothing but finish, or busies the thread for a while.
class BenchResource : public ResourceObject
{
public:
    explicit BenchResource(int busyMicroseconds = 0) : m_BusyMicroseconds(busyMicroseconds) {}

    void Load(ResourceManager*) override
    {
        if (m_BusyMicroseconds > 0)
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(m_BusyMicroseconds);
            while (std::chrono::steady_clock::now() < end)
            {
            }
        }
        SetFinished();
    }
    std::shared_ptr<BaseObject> GetResource() override { return nullptr; }

private:
    int m_BusyMicroseconds;
};

std::shared_ptr<ResourceSection> AddSection(ResourceManager& manager, int count, int busyMicroseconds)
{
    auto section = std::make_shared<ResourceSection>("bench", false);
    for (int i = 0; i < count; ++i)
        section->InsertResource("r" + std::to_string(100000 + i), std::make_shared<BenchResource>(busyMicroseconds));
    manager.AddSection(section);
    return section;
}

void WaitForIdleLoader(ResourceManager& manager)
{
    while (!manager.IsRunning())
        Platform::Sleep(1);
    // Let it reach its idle sleep, as between scenes.
    Platform::Sleep(20);
}

// Throughput of the loader loop: a section of no-op resources, from asking for
// it until IsComplete says it has loaded. Includes waking the idle loader.
// The main thread polls without pause (the worst case: every poll takes the
// mutex between two loads) or once per millisecond, as a frame loop would.
void BM_LoaderThroughput(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const unsigned long pollPause = static_cast<unsigned long>(state.range(1));
    ResourceManager manager(nullptr);
    AddSection(manager, count, 0);
    for (auto _ : state)
    {
        state.PauseTiming();
        manager.UnloadSection("bench");
        manager.ClearLoadProgress();
        WaitForIdleLoader(manager);
        state.ResumeTiming();
        manager.WaitingFor("bench", true);
        while (!manager.IsComplete())
        {
            if (pollPause > 0)
                Platform::Sleep(pollPause);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LoaderThroughput)
    ->ArgNames({"resources", "poll_pause_ms"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// How long a main-thread IsComplete plus GetLoadProgress waits while the
// loader is busy with resources of about 1 ms each.
void BM_MainThreadPollWhileLoading(benchmark::State& state)
{
    const int busy = static_cast<int>(state.range(0));
    ResourceManager manager(nullptr);
    AddSection(manager, 200, busy);
    manager.WaitingFor("bench", true);
    float progress = 0.0f;
    for (auto _ : state)
    {
        if (manager.IsComplete())
        {
            state.PauseTiming();
            manager.UnloadSection("bench");
            manager.ClearLoadProgress();
            manager.WaitingFor("bench", true);
            state.ResumeTiming();
        }
        progress += manager.GetLoadProgress();
        // A frame's worth of other work between polls.
        state.PauseTiming();
        Platform::Sleep(1);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(progress);
}
BENCHMARK(BM_MainThreadPollWhileLoading)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
