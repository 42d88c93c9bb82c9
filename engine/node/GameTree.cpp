/*
 * Keeps the scene as linked lists: a node knows its parent, its first child and its next sibling,
 * so finding a predecessor takes a scan. The link operations share one path: CanLinkUnder refuses
 * cycles, PrepareNodeForInsertion detaches the node or counts it, the pointers are spliced, and
 * MarkLinked raises the "below" flags up the parent chain. Purge follows the obsolete flag down
 * again to unlink and release nodes. BeforeChange has to run ahead of pointer edits, because
 * watchers must still see the old links.
 */
#include "node/GameTree.h"

#include <algorithm>
#include <vector>

#include "script/LuaTableRef.h"

namespace TZ2
{
namespace
{
// The function-local static is built on first call, so registering a watcher during static
// initialisation already finds a live vector.
std::vector<GameTree::iChangeWatcher*>& ChangeWatchers()
{
    static std::vector<GameTree::iChangeWatcher*> watchers;
    return watchers;
}
} // namespace

// Moves in step with the size of the watcher list, so the inline BeforeChange only has to test an
// int.
int GameTree::s_ChangeWatcherCount = 0;

GameTree::GameTree(const std::shared_ptr<LuaState>& lua)
    : GameNode(std::string(), lua)
{
    if (lua && lua->GetHandle())
        (*lua)["gameTree"] = m_LuaTable;
}

GameTree::~GameTree() = default;

bool GameTree::CanLinkUnder(GameNode* parent, GameNode* node)
{
    // A null parent also arrives from LinkNodeAfter and LinkNodeBefore when their reference has no
    // parent; this test is what refuses those links.
    if (!parent || !node)
        return false;
    // The climb starts at the parent itself, so linking a node under itself fails too. With root >
    // A > B, linking A under B visits B, then A, and returns false.
    for (GameNode* ancestor = parent; ancestor; ancestor = ancestor->m_Parent)
    {
        if (ancestor == node)
            return false;
    }
    return true;
}

// The node must have a parent, which both callers check first. The tree's count is left untouched:
// the caller either carries it to the new place or releases it.
void GameTree::Unlink(GameNode* node)
{
    BeforeChange();
    GameNode* parent = node->m_Parent;
    if (parent->m_FirstChild == node)
    {
        parent->m_FirstChild = node->m_Sibling;
    }
    else
    {
        GameNode* before = GetSiblingBefore(node);
        if (before)
            before->m_Sibling = node->m_Sibling;
    }
    // A null parent is what marks a node as not counted by the tree. The sibling must be cleared
    // as well, since LinkNodeUnder appends the node without writing its m_Sibling and would
    // otherwise drag the old followers along.
    node->m_Parent = nullptr;
    node->m_Sibling = nullptr;
}

void GameTree::PrepareNodeForInsertion(GameNode* node)
{
    BeforeChange();
    node->SetObsolete(false);
    // Only a node without a parent gains a count here. Moving a node from one parent to another
    // goes through Unlink and keeps the count it has.
    if (!node->m_Parent)
    {
        node->AddRef();
        node->TakeFromScript();
    }
    else
    {
        Unlink(node);
    }
}

void GameTree::LinkNodeUnder(GameNode* parent, GameNode* node)
{
    if (!CanLinkUnder(parent, node))
        return;
    PrepareNodeForInsertion(node);
    // The end of the list is searched only after the node was detached. If B is relinked under its
    // parent with children A, B, the list is down to A by now; searching earlier would end at B's
    // own m_Sibling and link B to itself.
    GameNode** slot = &parent->m_FirstChild;
    while (*slot)
        slot = &(*slot)->m_Sibling;
    *slot = node;
    node->m_Parent = parent;
    node->SetObsolete(false);
    MarkLinked(node);
}

void GameTree::LinkNodeUnderAtFront(GameNode* parent, GameNode* node)
{
    if (!CanLinkUnder(parent, node))
        return;
    PrepareNodeForInsertion(node);
    // Read after the detach: if the node was the first child already, m_FirstChild now names its
    // old follower instead of the node.
    node->m_Sibling = parent->m_FirstChild;
    parent->m_FirstChild = node;
    node->m_Parent = parent;
    node->SetObsolete(false);
    MarkLinked(node);
}

void GameTree::LinkNodeAfter(GameNode* reference, GameNode* node)
{
    if (!reference || reference == node || !CanLinkUnder(reference->m_Parent, node))
        return;
    // The node is in place already, so it returns before watchers are told or the obsolete flag is
    // cleared.
    if (reference->m_Sibling == node)
        return;
    PrepareNodeForInsertion(node);
    node->m_Sibling = reference->m_Sibling;
    reference->m_Sibling = node;
    node->m_Parent = reference->m_Parent;
    node->SetObsolete(false);
    MarkLinked(node);
}

void GameTree::LinkNodeBefore(GameNode* reference, GameNode* node)
{
    if (!reference || reference == node || !CanLinkUnder(reference->m_Parent, node))
        return;
    if (node->m_Sibling == reference)
        return;
    PrepareNodeForInsertion(node);
    GameNode* parent = reference->m_Parent;
    // The reference has a parent here, so null can only mean that it is the first child. Moving C
    // before B in A, B, C: the detach leaves A, B, the predecessor is A, and the result is A, C,
    // B.
    if (GameNode* before = GetSiblingBefore(reference))
        before->m_Sibling = node;
    else
        parent->m_FirstChild = node;
    node->m_Sibling = reference;
    node->m_Parent = parent;
    node->SetObsolete(false);
    MarkLinked(node);
}

void GameTree::RelocateGameNode(GameNode* newParent, GameNode* node, bool atFront)
{
    // Tested here as well as in the link call, so a refused move leaves the node's coordinates
    // alone.
    if (!CanLinkUnder(newParent, node))
        return;
    // Both screen positions are read while the node still hangs under its old parent. A node at
    // screen x 120 moved under a parent at 100 gets x 20.
    node->SetX(node->GetScreenX() - newParent->GetScreenX());
    node->SetY(node->GetScreenY() - newParent->GetScreenY());
    if (atFront)
        LinkNodeUnderAtFront(newParent, node);
    else
        LinkNodeUnder(newParent, node);
}

void GameTree::ReleaseChildren(GameNode* node)
{
    if (!node || !node->m_FirstChild)
        return;
    BeforeChange();
    GameNode* first = node->m_FirstChild;
    // The list is cut from the parent before the first Release, so nothing that runs during a
    // release can reach it through the parent.
    node->m_FirstChild = nullptr;
    ReleaseSiblings(first);
}

void GameTree::ReleaseSiblings(GameNode* node)
{
    if (node)
        BeforeChange();
    // The last sibling goes first. Reversing the list in place keeps that order
    // without one level of recursion per sibling.
    GameNode* reversed = nullptr;
    // A, B, C becomes C, B, A. The parent's m_FirstChild is not touched here; ReleaseChildren
    // clears it beforehand.
    while (node)
    {
        GameNode* next = node->m_Sibling;
        node->m_Sibling = reversed;
        reversed = node;
        node = next;
    }
    while (reversed)
    {
        // The follower is read and the links are cleared before Release, which may drop the last
        // count on the node.
        GameNode* next = reversed->m_Sibling;
        reversed->m_Sibling = nullptr;
        reversed->m_Parent = nullptr;
        reversed->Release();
        reversed = next;
    }
}

void GameTree::Purge(GameNode* node)
{
    if (!node)
        return;
    PurgeChildren(node);
    if (node->m_Obsolete)
    {
        if (node->m_Parent)
            Unlink(node);
        node->m_Sibling = nullptr;
        // Others may still hold the node after Release, so it leaves without the mark.
        node->SetObsolete(false);
        node->Release();
    }
}

void GameTree::PurgeChildren(GameNode* node)
{
    // Only where a node was made obsolete: a child made obsolete while its
    // siblings are purged marks this node again.
    if (!node->m_ObsoleteBelow)
        return;
    // Cleared before the loop, not after it, so a mark set during the loop survives for the next
    // Purge.
    node->m_ObsoleteBelow = false;
    // The predecessor is tracked, so removing one of many siblings does not
    // search the list again.
    GameNode* before = nullptr;
    GameNode* child = node->m_FirstChild;
    while (child)
    {
        GameNode* next = child->m_Sibling;
        // Runs for surviving children too, since obsolete nodes may lie deeper below them.
        PurgeChildren(child);
        if (child->m_Obsolete)
        {
            BeforeChange();
            if (before)
                before->m_Sibling = next;
            else
                node->m_FirstChild = next;
            child->m_Parent = nullptr;
            child->m_Sibling = nullptr;
            child->SetObsolete(false);
            child->Release();
        }
        else
        {
            // Advances only over children that stay. With A, B, C and both B and C obsolete, it
            // remains at A while A's sibling becomes C and then null.
            before = child;
        }
        child = next;
    }
}

void GameTree::MarkLinked(GameNode* node)
{
    // Every flag stands for its whole parent chain: the climb stops at the
    // first ancestor that has the flags already.
    const bool obsoleteBelow = node->m_ObsoleteBelow;
    for (GameNode* ancestor = node->m_Parent; ancestor; ancestor = ancestor->m_Parent)
    {
        // An ancestor lacking only the obsolete flag does not stop the climb when the node brings
        // obsolete descendants. The node's own obsolete flag needs no look, because linking has
        // just cleared it.
        if (ancestor->m_TickerBelow && ancestor->m_InputBelow && (ancestor->m_ObsoleteBelow || !obsoleteBelow))
            break;
        ancestor->m_TickerBelow = true;
        ancestor->m_InputBelow = true;
        ancestor->m_ObsoleteBelow = ancestor->m_ObsoleteBelow || obsoleteBelow;
    }
}

// The pointer is stored without ownership, so a watcher must be removed before it is destroyed.
// Adding it twice means two calls per change and needs two removals.
void GameTree::AddChangeWatcher(iChangeWatcher* watcher)
{
    ChangeWatchers().push_back(watcher);
    ++s_ChangeWatcherCount;
}

void GameTree::RemoveChangeWatcher(iChangeWatcher* watcher)
{
    std::vector<iChangeWatcher*>& watchers = ChangeWatchers();
    auto found = std::find(watchers.begin(), watchers.end(), watcher);
    // An unknown watcher must not lower the count, or BeforeChange would stop calling those still
    // registered.
    if (found == watchers.end())
        return;
    watchers.erase(found);
    --s_ChangeWatcherCount;
}

void GameTree::NotifyChangeWatchers()
{
    // A watcher only reads the tree, so the list holds still meanwhile.
    for (iChangeWatcher* watcher : ChangeWatchers())
        watcher->BeforeTreeChange();
}

GameNode* GameTree::GetSiblingBefore(GameNode* node)
{
    if (!node || !node->m_Parent)
        return nullptr;
    GameNode* before = nullptr;
    for (GameNode* child = node->m_Parent->m_FirstChild; child; before = child, child = child->m_Sibling)
    {
        if (child == node)
            return before;
    }
    return nullptr;
}

GameNode* GameTree::GetCommonParent(GameNode* a, GameNode* b)
{
    int depthA = 0;
    int depthB = 0;
    for (GameNode* n = a; n; n = n->m_Parent)
        ++depthA;
    for (GameNode* n = b; n; n = n->m_Parent)
        ++depthB;
    // Bringing both to equal depth first makes the later steps meet at the nearest shared node.
    // With depths 4 and 2, a climbs twice.
    for (; depthA > depthB; --depthA)
        a = a->m_Parent;
    for (; depthB > depthA; --depthB)
        b = b->m_Parent;
    // Nodes of separate trees reach null in the same step, which ends the loop and returns null.
    while (a != b)
    {
        a = a->m_Parent;
        b = b->m_Parent;
    }
    return a;
}

bool GameTree::IsNodeInTree(GameNode* a, GameNode* b)
{
    if (!a || !b)
        return false;
    while (a->m_Parent)
        a = a->m_Parent;
    return Traverse(a, [b](GameNode* node) { return node == b; });
}

// The sibling link is read after the function has run on the child, so the function must not
// unlink or release nodes being walked. Recursion goes one level deeper per tree level, not per
// sibling.
bool GameTree::Traverse(GameNode* start, const NodeFunction& function)
{
    if (!start)
        return false;
    if (function(start))
        return true;
    for (GameNode* child = start->m_FirstChild; child; child = child->m_Sibling)
    {
        if (Traverse(child, function))
            return true;
    }
    return false;
}

namespace
{
// Holds references to the caller's functions, so it must not outlive the GetTopmostNodeAtPoint
// call that creates it.
struct PointSearch
{
    float x;
    float y;
    const GameTree::NodeFunction& isValid;
    const GameTree::HitFunction& isHit;
    const GameTree::NodeFunction& isCandidate;
    // Siblings waiting to be searched, shared by all levels.
    std::vector<GameNode*> pending;

    // The node and its later siblings, the last sibling first; each node's
    // children before the node itself.
    GameNode* Search(GameNode* first)
    {
        // Entries below this index belong to outer levels and must stay. Pushing A, B, C and
        // popping from the back tests C first, the one drawn in front.
        const size_t base = pending.size();
        for (GameNode* node = first; node; node = node->GetSibling())
            pending.push_back(node);
        while (pending.size() > base)
        {
            GameNode* node = pending.back();
            pending.pop_back();
            // Rejecting a node skips its whole subtree, whereas failing isCandidate or isHit rules
            // out only the node itself.
            if (isValid && !isValid(node))
                continue;
            if (GameNode* child = node->GetFirstChild())
            {
                if (GameNode* found = Search(child))
                {
                    pending.resize(base);
                    return found;
                }
            }
            if ((!isCandidate || isCandidate(node)) && (!isHit || isHit(node, x, y)))
            {
                pending.resize(base);
                return node;
            }
        }
        return nullptr;
    }
};
} // namespace

GameNode* GameTree::GetTopmostNodeAtPoint(GameNode* start, float x, float y, const NodeFunction& isValid,
                                          const HitFunction& isHit, const NodeFunction& isCandidate)
{
    PointSearch search{x, y, isValid, isHit, isCandidate, {}};
    return search.Search(start);
}

bool GameTree::DefaultIsVisibleGameNode(GameNode* node)
{
    return node && !node->IsObsolete() && node->IsVisible();
}
} // namespace TZ2
