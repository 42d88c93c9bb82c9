#include <benchmark/benchmark.h>

#include <vector>

#include "core/SmartPtr.h"
#include "node/GameTree.h"
#include "framework/TaskTickUpdate.h"

using namespace TZ2;

// One frame's tick pass and purge pass over a tree of N nodes, N = 500, 5,000
// and 50,000, by the rules of the frame tasks: every node that is neither
// suspended nor obsolete is ticked, a parent before its children; then the
// obsolete nodes are unlinked. Two shapes: N/100 containers, and one list of N
// siblings; each with or without N/20 obsolete leaves. "per_node" is the time
// per node, which stays flat while the passes are linear.
namespace
{
void Sweep(benchmark::internal::Benchmark* b) { b->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond); }

void Frame(GameNode* root)
{
    if (!root->IsSuspended())
        TaskTickUpdate::TickUpdateNode(root, 20);
    GameTree::Purge(root);
}

// The tree: containers under the root, each with the same number of leaves
// (one container of 5,000 siblings for the flat shape). With obsolete leaves,
// that many of the leaves are re-created and marked before every pass,
// spread evenly over the containers and their lists.
class TreeShape
{
public:
    TreeShape(int size, int containers, int obsoleteLeaves)
        : m_Root(new GameTree(nullptr))
    {
        const int leaves = (size - (containers == 1 ? 0 : containers)) / containers;
        m_ObsoletePerContainer = obsoleteLeaves / containers;
        for (int c = 0; c < containers; ++c)
        {
            GameNode* container = containers == 1 ? m_Root.get() : m_Root->AddChild(new GameNode("container"));
            std::vector<GameNode*> kept;
            // Linked at the front: appending walks the list each time.
            for (int i = 0; i < leaves - m_ObsoletePerContainer; ++i)
                GameTree::LinkNodeUnderAtFront(container, new GameNode("leaf"));
            for (GameNode* leaf = container->GetFirstChild(); leaf; leaf = leaf->GetSibling())
                kept.push_back(leaf);
            m_Containers.push_back(kept);
        }
    }

    void AddObsoleteLeaves()
    {
        for (const std::vector<GameNode*>& leaves : m_Containers)
        {
            const size_t step = leaves.size() / (m_ObsoletePerContainer + 1);
            for (int i = 0; i < m_ObsoletePerContainer; ++i)
            {
                GameNode* leaf = new GameNode("doomed");
                GameTree::LinkNodeAfter(leaves[(i + 1) * step], leaf);
                leaf->SetObsolete(true);
            }
        }
    }

    GameNode* Root() const { return m_Root.get(); }

private:
    SmartPtr<GameTree> m_Root;
    std::vector<std::vector<GameNode*>> m_Containers;
    int m_ObsoletePerContainer = 0;
};

void RunFrames(benchmark::State& state, bool flat, bool withObsolete)
{
    const int size = static_cast<int>(state.range(0));
    const int obsoleteLeaves = withObsolete ? size / 20 : 0;
    TreeShape tree(size, flat ? 1 : size / 100, obsoleteLeaves);
    for (auto _ : state)
    {
        if (obsoleteLeaves > 0)
        {
            state.PauseTiming();
            tree.AddObsoleteLeaves();
            state.ResumeTiming();
        }
        Frame(tree.Root());
    }
    state.SetItemsProcessed(state.iterations() * size);
    state.counters["per_node"] =
        benchmark::Counter(size, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TickAndPurge_Containers(benchmark::State& state) { RunFrames(state, false, false); }
BENCHMARK(BM_TickAndPurge_Containers)->Apply(Sweep);

void BM_TickAndPurge_Containers_Obsolete(benchmark::State& state) { RunFrames(state, false, true); }
BENCHMARK(BM_TickAndPurge_Containers_Obsolete)->Apply(Sweep);

void BM_TickAndPurge_Siblings(benchmark::State& state) { RunFrames(state, true, false); }
BENCHMARK(BM_TickAndPurge_Siblings)->Apply(Sweep);

void BM_TickAndPurge_Siblings_Obsolete(benchmark::State& state) { RunFrames(state, true, true); }
BENCHMARK(BM_TickAndPurge_Siblings_Obsolete)->Apply(Sweep);
} // namespace
