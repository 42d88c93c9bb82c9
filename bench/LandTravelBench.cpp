#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "scenes/LandTravelRules.h"

using namespace LandTravel;

// The land map's path search on a land where every node is completed and
// linked to six others (three on each side around a ring, so there are loops
// everywhere), from node 0 to the node furthest from it. Sizes 10, 25 and 50
// nodes, 50 being the most a land's avatar paths can hold. The every-path
// search it replaced runs beside it on the small sizes only: it tries every
// simple path, and its time grows past any use long before 25 nodes.
namespace
{
std::vector<std::vector<int>> Ring(int count)
{
    std::vector<std::vector<int>> numbers(count);
    for (int k = 0; k < count; ++k)
    {
        numbers[k].push_back(k + 1);
        for (int step = 1; step <= 3; ++step)
        {
            numbers[k].push_back((k + step) % count + 1);
            numbers[k].push_back((k - step + count) % count + 1);
        }
    }
    return numbers;
}

Graph Land(int count)
{
    Graph land;
    land.links = LinksOf(Ring(count), count);
    land.states.assign(count, NODE_COMPLETED);
    return land;
}

// The node the most links away from node 0.
int Furthest(const Graph& land)
{
    std::vector<int> distance(land.links.size(), -1);
    distance[0] = 0;
    std::deque<int> queue(1, 0);
    int far = 0;
    while (!queue.empty())
    {
        const int at = queue.front();
        queue.pop_front();
        far = at;
        for (int next : land.links[at])
            if (distance[next] < 0)
            {
                distance[next] = distance[at] + 1;
                queue.push_back(next);
            }
    }
    return far;
}

bool EveryPath(const Graph& land, int from, int to, std::vector<int>& path, std::vector<int>& best, bool found)
{
    path.push_back(from);
    for (int n : land.links[from])
    {
        if (n == to)
        {
            path.push_back(to);
            if (best.empty() || path.size() < best.size())
                best = path;
            path.pop_back();
            return true;
        }
        if (std::find(path.begin(), path.end(), n) == path.end())
        {
            const bool deeper = EveryPath(land, n, to, path, best, found);
            path.erase(std::find(path.begin(), path.end(), n));
            if (deeper)
                found = true;
        }
    }
    return found;
}

void BM_LandFindPath(benchmark::State& state)
{
    const Graph land = Land(static_cast<int>(state.range(0)));
    const int far = Furthest(land);
    std::vector<int> path;
    for (auto _ : state)
    {
        const bool found = ShortestPath(land, 0, far, path);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["steps"] = static_cast<double>(path.size() - 1);
}
BENCHMARK(BM_LandFindPath)->Arg(10)->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_LandFindPathEveryPath(benchmark::State& state)
{
    const Graph land = Land(static_cast<int>(state.range(0)));
    const int far = Furthest(land);
    for (auto _ : state)
    {
        std::vector<int> path, best;
        const bool found = EveryPath(land, 0, far, path, best, false);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(best.data());
    }
}
BENCHMARK(BM_LandFindPathEveryPath)->Arg(8)->Arg(10)->Arg(12)->Unit(benchmark::kMicrosecond);
} // namespace
