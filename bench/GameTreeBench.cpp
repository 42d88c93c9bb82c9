#include <benchmark/benchmark.h>

#include <vector>

#include "core/SmartPtr.h"
#include "framework/GameTree.h"
#include "framework/TaskTickUpdate.h"

using namespace TZ2;

// One frame's tick pass and purge pass over a 5,000-node tree, by the rules of
// the frame tasks: every node that is neither suspended nor obsolete is ticked,
// a parent before its children; then the obsolete nodes are unlinked.
namespace
{
const int g_TreeSize = 5000;
const int g_ObsoleteLeaves = 250;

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
    TreeShape(int containers, int obsoleteLeaves)
        : m_Root(new GameTree(nullptr))
    {
        const int leaves = (g_TreeSize - (containers == 1 ? 0 : containers)) / containers;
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

void RunFrames(benchmark::State& state, int containers, int obsoleteLeaves)
{
    TreeShape tree(containers, obsoleteLeaves);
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
    state.SetItemsProcessed(state.iterations() * g_TreeSize);
}

void BM_TickAndPurge_50Containers(benchmark::State& state)
{
    RunFrames(state, 50, 0);
}
BENCHMARK(BM_TickAndPurge_50Containers)->Unit(benchmark::kMicrosecond);

void BM_TickAndPurge_50Containers_250Obsolete(benchmark::State& state)
{
    RunFrames(state, 50, g_ObsoleteLeaves);
}
BENCHMARK(BM_TickAndPurge_50Containers_250Obsolete)->Unit(benchmark::kMicrosecond);

void BM_TickAndPurge_5000Siblings(benchmark::State& state)
{
    RunFrames(state, 1, 0);
}
BENCHMARK(BM_TickAndPurge_5000Siblings)->Unit(benchmark::kMicrosecond);

void BM_TickAndPurge_5000Siblings_250Obsolete(benchmark::State& state)
{
    RunFrames(state, 1, g_ObsoleteLeaves);
}
BENCHMARK(BM_TickAndPurge_5000Siblings_250Obsolete)->Unit(benchmark::kMicrosecond);
} // namespace
