#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "modifier/Animate.h"
#include "modifier/AnimTree.h"
#include "modifier/ModifierFractionFunc.h"

using namespace TZ2;

// The animation tree's update and purge passes over N running timed steps
// (an hour long, called back on every tick with the fraction), N = 500, 5,000
// and 50,000, in two shapes: one group holding all of them, and N/5 named
// groups of five inside one scene-like container. "per_step" is the time per
// step, which stays flat while the passes are linear.
namespace
{
const int g_HourMs = 60 * 60 * 1000;

void PerStep(benchmark::State& state, int steps)
{
    state.SetItemsProcessed(state.iterations() * steps);
    state.counters["per_step"] =
        benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Sweep(benchmark::internal::Benchmark* b) { b->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond); }

class AnimShape
{
public:
    AnimShape(int steps, int groups) : m_Tree(std::make_shared<AnimTree>(nullptr))
    {
        m_Tree->SetAnimTree(m_Tree);
        std::shared_ptr<ModifierGroup> parent = m_Tree;
        if (groups > 1)
            parent = m_Tree->AddContainer("Scene Manager")->AddContainer("Scene bench");
        const int perGroup = steps / groups;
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

int Groups(int steps, bool manyGroups) { return manyGroups ? steps / 5 : 1; }

void TickUpdate(benchmark::State& state, bool manyGroups)
{
    const int steps = static_cast<int>(state.range(0));
    AnimShape shape(steps, Groups(steps, manyGroups));
    for (auto _ : state)
        benchmark::DoNotOptimize(shape.Tree()->TickUpdate(16));
    benchmark::DoNotOptimize(shape.Sum());
    PerStep(state, steps);
}

void BM_AnimTickUpdate_OneGroup(benchmark::State& state) { TickUpdate(state, false); }
BENCHMARK(BM_AnimTickUpdate_OneGroup)->Apply(Sweep);

void BM_AnimTickUpdate_FiveStepGroups(benchmark::State& state) { TickUpdate(state, true); }
BENCHMARK(BM_AnimTickUpdate_FiveStepGroups)->Apply(Sweep);

void PurgeNothingEnded(benchmark::State& state, bool manyGroups)
{
    const int steps = static_cast<int>(state.range(0));
    AnimShape shape(steps, Groups(steps, manyGroups));
    shape.Tree()->TickUpdate(16);
    for (auto _ : state)
        AnimTree::Purge(shape.Tree());
    PerStep(state, steps);
}

void BM_AnimPurge_NothingEnded_OneGroup(benchmark::State& state) { PurgeNothingEnded(state, false); }
BENCHMARK(BM_AnimPurge_NothingEnded_OneGroup)->Apply(Sweep);

void BM_AnimPurge_NothingEnded_FiveStepGroups(benchmark::State& state) { PurgeNothingEnded(state, true); }
BENCHMARK(BM_AnimPurge_NothingEnded_FiveStepGroups)->Apply(Sweep);

// The shape is built and torn down outside the timing around every pass.
void PurgeAllEnded(benchmark::State& state, bool manyGroups)
{
    const int steps = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            AnimShape shape(steps, Groups(steps, manyGroups));
            shape.EndAll();
            state.ResumeTiming();
            AnimTree::Purge(shape.Tree());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    PerStep(state, steps);
}

void BM_AnimPurge_AllEnded_OneGroup(benchmark::State& state) { PurgeAllEnded(state, false); }
BENCHMARK(BM_AnimPurge_AllEnded_OneGroup)->Apply(Sweep);

void BM_AnimPurge_AllEnded_FiveStepGroups(benchmark::State& state) { PurgeAllEnded(state, true); }
BENCHMARK(BM_AnimPurge_AllEnded_FiveStepGroups)->Apply(Sweep);
} // namespace
