#pragma once

#include <unordered_set>
#include <vector>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "input/iInputListener.h"
#include "node/GameTree.h"

// The frame's tree walks as they were before they learnt to leave out the
// subtrees where they find nothing to do: each goes over the whole tree
// every frame. They stay here as the reference the walks must agree with.
namespace WholeTreeWalks
{
using namespace TZ2;

// The tick: the node, then each child that is neither suspended nor
// obsolete, over the children as they are after the node's update; a node
// reached again in the same walk is not updated again.
inline void TickVisit(GameNode* node, int ms, std::unordered_set<const GameNode*>& updated)
{
    if (!updated.insert(node).second)
        return;
    node->TickUpdate(ms);
    std::vector<SmartPtr<GameNode>> children;
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetSibling())
        children.push_back(SmartPtr<GameNode>(child));
    for (const SmartPtr<GameNode>& child : children)
    {
        if (!child->IsSuspended() && !child->IsObsolete())
            TickVisit(child.get(), ms, updated);
    }
}

inline void Tick(GameNode* root, int ms)
{
    std::unordered_set<const GameNode*> updated;
    TickVisit(root, ms, updated);
}

// Unlinks the node and drops the tree's count on it, by the tree's public
// operations: moved under a bin of its own, which is then emptied.
inline void Drop(GameNode* node)
{
    SmartPtr<GameTree> bin(new GameTree(nullptr));
    GameTree::LinkNodeUnder(bin.get(), node);
    GameTree::ReleaseChildren(bin.get());
}

// The purge: every child's subtree first, then the child itself when it is
// obsolete; the next sibling is taken before the child's subtree is purged.
inline void PurgeChildren(GameNode* node)
{
    GameNode* child = node->GetFirstChild();
    while (child)
    {
        GameNode* next = child->GetSibling();
        PurgeChildren(child);
        if (child->IsObsolete())
            Drop(child);
        child = next;
    }
}

inline void ResetInputStateOfChildren(GameNode* node)
{
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetSibling())
    {
        child->ResetInputState();
        ResetInputStateOfChildren(child);
    }
}

// The input handler's gathering: the listeners of the tree in drawing order
// (a modal one drops and resets those before it), with the input states of
// every skipped subtree reset on the way.
inline TZVector<iInputListener*> GatherListeners(GameNode* root)
{
    TZVector<iInputListener*> listeners;
    GameNode* node = root;
    while (node)
    {
        bool descend = false;
        if (node->IsObsolete() || !node->IsVisible())
        {
            node->ResetInputState();
            ResetInputStateOfChildren(node);
        }
        else if (node->HandlesInput())
        {
            if (iInputListener* listener = dynamic_cast<iInputListener*>(node))
            {
                if (listener->IsModal())
                {
                    for (iInputListener* hidden : listeners)
                        hidden->ResetInputState();
                    listeners.clear();
                }
                if (listener->IsInputListenerActive())
                {
                    listeners.remove(listeners.begin(), listeners.end(), listener);
                    listeners.push_back(listener);
                }
                if (listener->IsChildrenInputActive())
                    descend = true;
                else
                    ResetInputStateOfChildren(node);
            }
            else
            {
                descend = true;
            }
        }
        else
        {
            descend = true;
        }
        if (descend && node->GetFirstChild())
        {
            node = node->GetFirstChild();
            continue;
        }
        while (node && node != root && !node->GetSibling())
            node = node->GetParent();
        node = (node && node != root) ? node->GetSibling() : nullptr;
    }
    return listeners;
}
} // namespace WholeTreeWalks
