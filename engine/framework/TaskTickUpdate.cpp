#include "framework/TaskTickUpdate.h"

#include <cstdint>
#include <vector>

#include "node/GameTree.h"
#include "modifier/AnimTree.h"

namespace TZ2
{
TaskTickUpdate::TaskTickUpdate(GameTree* root, const std::shared_ptr<AnimTree>& animTree)
    : m_Root(root), m_AnimTree(animTree)
{
}

TaskTickUpdate::~TaskTickUpdate() = default;

void TaskTickUpdate::OnUpdate(int ms)
{
    if (m_Root && !m_Root->IsSuspended())
        TickUpdateNode(m_Root.get(), ms);
    if (m_AnimTree && !m_AnimTree->IsPaused())
        m_AnimTree->TickUpdate(ms);
}

// One walk allocates a few times, not once per node: the updated nodes sit in
// an open-addressing set of pointers, and every level's child list is a slice
// of one shared array.
struct TaskTickUpdate::Walk
{
    // Sized for the last walk's count, so that a tree of steady size does not regrow every frame.
    static size_t s_LastCount;
    std::vector<const GameNode*> slots;
    size_t count = 0;
    std::vector<SmartPtr<GameNode>> children;

    // False when the node is already in the set.
    bool Insert(const GameNode* node)
    {
        if ((count + 1) * 2 > slots.size())
            Grow();
        const size_t mask = slots.size() - 1;
        for (size_t i = Hash(node) & mask;; i = (i + 1) & mask)
        {
            if (!slots[i])
            {
                slots[i] = node;
                ++count;
                return true;
            }
            if (slots[i] == node)
                return false;
        }
    }

private:
    static size_t Hash(const GameNode* node)
    {
        uint64_t x = reinterpret_cast<uintptr_t>(node);
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return static_cast<size_t>(x);
    }

    void Grow()
    {
        std::vector<const GameNode*> old(slots.size() * 2, nullptr);
        old.swap(slots);
        count = 0;
        for (const GameNode* node : old)
            if (node)
                Insert(node);
    }
};

size_t TaskTickUpdate::Walk::s_LastCount = 0;

void TaskTickUpdate::TickUpdateNode(GameNode* node, int ms)
{
    Walk walk;
    size_t size = 1024;
    while (size < Walk::s_LastCount * 3)
        size *= 2;
    walk.slots.assign(size, nullptr);
    walk.children.reserve(256);
    TickUpdateNode(node, ms, walk);
    Walk::s_LastCount = walk.count;
}

void TaskTickUpdate::TickUpdateNode(GameNode* node, int ms, Walk& walk)
{
    if (!walk.Insert(node))
        return;
    node->TickUpdate(ms);
    // Updates may relink nodes ("moveInFrontOf", "becomeChildOf" from a
    // script): the walk goes over the children as they are now, so none is
    // skipped, and the set keeps one moved ahead from updating twice. The
    // slice is read by index, as deeper levels append to the same array.
    const size_t first = walk.children.size();
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetSibling())
        walk.children.push_back(SmartPtr<GameNode>(child));
    const size_t end = walk.children.size();
    for (size_t i = first; i < end; ++i)
    {
        GameNode* child = walk.children[i].get();
        if (!child->IsSuspended() && !child->IsObsolete())
            TickUpdateNode(child, ms, walk);
    }
    walk.children.resize(first);
}
} // namespace TZ2
