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
//
// A subtree where no node ticks itself (see GameNode::TicksItself) would
// only be counted as updated, so the walk passes over it and notes it; the
// count matters only once a node is relinked, or a suspended or obsolete
// flag changes, which the tree announces first (BeforeTreeChange): then the
// subtrees noted are counted as the walk would have found them, exactly as
// they still are.
struct TaskTickUpdate::Walk : public GameTree::iChangeWatcher
{
    // Sized for the last walk's count, so that a tree of steady size does not regrow every frame.
    static size_t s_LastCount;
    std::vector<const GameNode*> slots;
    size_t count = 0;
    std::vector<SmartPtr<GameNode>> children;
    // Subtrees passed over and not counted yet; for a node updated, only
    // its children's subtrees.
    struct Passed
    {
        GameNode* node;
        bool belowOnly;
    };
    std::vector<Passed> passed;

    Walk()
    {
        size_t size = 256;
        while (size < s_LastCount * 3)
            size *= 2;
        slots.assign(size, nullptr);
        children.reserve(64);
        GameTree::AddChangeWatcher(this);
    }

    ~Walk()
    {
        GameTree::RemoveChangeWatcher(this);
        s_LastCount = count;
    }

    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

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

    void BeforeTreeChange() override
    {
        for (const Passed& entry : passed)
        {
            if (entry.belowOnly)
                CountChildrenAsUpdated(entry.node);
            else
                CountAsUpdated(entry.node);
        }
        passed.clear();
    }

private:
    // What walking the subtree would have put into the set.
    void CountAsUpdated(GameNode* node)
    {
        if (Insert(node))
            CountChildrenAsUpdated(node);
    }

    void CountChildrenAsUpdated(GameNode* node)
    {
        for (GameNode* child = node->GetFirstChild(); child; child = child->GetSibling())
        {
            if (!child->IsSuspended() && !child->IsObsolete())
                CountAsUpdated(child);
        }
    }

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
    TickUpdateNode(node, ms, walk);
}

void TaskTickUpdate::TickUpdateNode(GameNode* node, int ms, Walk& walk)
{
    if (!walk.Insert(node))
        return;
    node->TickUpdate(ms);
    if (!node->m_TickerBelow)
    {
        walk.passed.push_back({node, true});
        return;
    }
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
        if (child->IsSuspended() || child->IsObsolete())
            continue;
        if (child->m_TickerBelow || child->TicksItself())
            TickUpdateNode(child, ms, walk);
        else
            walk.passed.push_back({child, false});
    }
    // A child unlinked meanwhile may go with the slice's reference to it:
    // what was passed over is counted first, while it still exists.
    if (!walk.passed.empty())
    {
        for (size_t i = first; i < end; ++i)
        {
            if (!walk.children[i]->GetParent())
            {
                walk.BeforeTreeChange();
                break;
            }
        }
    }
    walk.children.resize(first);
    // The children as they are after their updates.
    bool tickerBelow = false;
    for (GameNode* child = node->GetFirstChild(); child && !tickerBelow; child = child->GetSibling())
        tickerBelow = child->m_TickerBelow || child->TicksItself();
    node->m_TickerBelow = tickerBelow;
}
} // namespace TZ2
