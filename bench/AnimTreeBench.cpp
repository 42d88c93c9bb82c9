#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "modifier/Animate.h"
#include "modifier/AnimTree.h"
#include "modifier/ModifierFractionFunc.h"

using namespace TZ2;

// The animation tree's update and purge passes over 10,000 running timed
// steps (an hour long, called back on every tick with the fraction), in two
// shapes: one group holding all of them, and 2,000 named groups of five inside
// one scene-like container.
namespace
{
const int g_Steps = 10000;
const int g_HourMs = 60 * 60 * 1000;

class AnimShape
{
public:
    explicit AnimShape(int groups) : m_Tree(std::make_shared<AnimTree>(nullptr))
    {
        m_Tree->SetAnimTree(m_Tree);
        std::shared_ptr<ModifierGroup> parent = m_Tree;
        if (groups > 1)
            parent = m_Tree->AddContainer("Scene Manager")->AddContainer("Scene bench");
        const int perGroup = g_Steps / groups;
        for (int g = 0; g < groups; ++g)
        {
            std::shared_ptr<ModifierGroup> group = parent->ThenGroup("group " + std::to_string(g));
            for (int i = 0; i < perGroup; ++i)
            {
                std::shared_ptr<ModifierFractionFunc> step = std::make_shared<ModifierFractionFunc>(
                    g_HourMs, [this](float fraction) { m_Sum += fraction; }, 0);
                group->Then(step);
                m_Steps.push_back(step);
            }
        }
    }

    // As if every step had reached its end in the last update.
    void EndAll()
    {
        for (const Modifier::Ptr& step : m_Steps)
            step->EndModifier();
    }

    const std::shared_ptr<AnimTree>& Tree() const { return m_Tree; }
    double Sum() const { return m_Sum; }

private:
    std::shared_ptr<AnimTree> m_Tree;
    Modifier::List m_Steps;
    double m_Sum = 0.0;
};

void TickUpdate(benchmark::State& state, int groups)
{
    AnimShape shape(groups);
    for (auto _ : state)
        benchmark::DoNotOptimize(shape.Tree()->TickUpdate(16));
    benchmark::DoNotOptimize(shape.Sum());
    state.SetItemsProcessed(state.iterations() * g_Steps);
}

void BM_AnimTickUpdate_OneGroup(benchmark::State& state) { TickUpdate(state, 1); }
BENCHMARK(BM_AnimTickUpdate_OneGroup)->Unit(benchmark::kMicrosecond);

void BM_AnimTickUpdate_2000Groups(benchmark::State& state) { TickUpdate(state, 2000); }
BENCHMARK(BM_AnimTickUpdate_2000Groups)->Unit(benchmark::kMicrosecond);

void PurgeNothingEnded(benchmark::State& state, int groups)
{
    AnimShape shape(groups);
    shape.Tree()->TickUpdate(16);
    for (auto _ : state)
        AnimTree::Purge(shape.Tree());
    state.SetItemsProcessed(state.iterations() * g_Steps);
}

void BM_AnimPurge_NothingEnded_OneGroup(benchmark::State& state) { PurgeNothingEnded(state, 1); }
BENCHMARK(BM_AnimPurge_NothingEnded_OneGroup)->Unit(benchmark::kMicrosecond);

void BM_AnimPurge_NothingEnded_2000Groups(benchmark::State& state) { PurgeNothingEnded(state, 2000); }
BENCHMARK(BM_AnimPurge_NothingEnded_2000Groups)->Unit(benchmark::kMicrosecond);

// The shape is rebuilt outside the timing before every pass.
void PurgeAllEnded(benchmark::State& state, int groups)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            AnimShape shape(groups);
            shape.EndAll();
            state.ResumeTiming();
            AnimTree::Purge(shape.Tree());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * g_Steps);
}

void BM_AnimPurge_AllEnded_OneGroup(benchmark::State& state) { PurgeAllEnded(state, 1); }
BENCHMARK(BM_AnimPurge_AllEnded_OneGroup)->Unit(benchmark::kMicrosecond);

void BM_AnimPurge_AllEnded_2000Groups(benchmark::State& state) { PurgeAllEnded(state, 2000); }
BENCHMARK(BM_AnimPurge_AllEnded_2000Groups)->Unit(benchmark::kMicrosecond);
} // namespace
