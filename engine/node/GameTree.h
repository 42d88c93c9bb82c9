#pragma once

#include <functional>
#include <memory>

#include "node/GameNode.h"

namespace TZ2
{
// The root of the application's scene tree and the operations that link, move,
// release, purge and search nodes. The tree holds exactly one count on every
// linked node: taken on the first link, carried along by moves and dropped by
// the purge or when the parent's children are released.
//
// A link that would put a node under itself or under one of its descendants,
// or next to itself or to a node without a parent, changes nothing.
class GameTree : public GameNode
{
public:
    typedef std::function<bool(GameNode*)> NodeFunction;
    typedef std::function<bool(GameNode*, float, float)> HitFunction;

    // With an interpreter, the root's table becomes the script global "gameTree".
    explicit GameTree(const std::shared_ptr<LuaState>& lua);
    ~GameTree() override;

    // Unlinks a linked node (its count carries over) or counts a new one.
    static void PrepareNodeForInsertion(GameNode* node);
    // At the end of the parent's children: drawn in front of them.
    static void LinkNodeUnder(GameNode* parent, GameNode* node);
    // As the parent's first child: drawn behind the others.
    static void LinkNodeUnderAtFront(GameNode* parent, GameNode* node);
    // Directly after (in front of) the reference node, under its parent.
    static void LinkNodeAfter(GameNode* reference, GameNode* node);
    // Directly before (behind) the reference node, under its parent.
    static void LinkNodeBefore(GameNode* reference, GameNode* node);
    // Moves the node under the new parent keeping its screen position, as far
    // as every node involved only translates.
    static void RelocateGameNode(GameNode* newParent, GameNode* node, bool atFront);

    // Drops the tree's counts on all children, the last child first.
    static void ReleaseChildren(GameNode* node);
    // Drops the tree's counts on the node and every sibling after it, the last first.
    static void ReleaseSiblings(GameNode* node);
    // Unlinks and releases every obsolete node of the subtree, descendants
    // before their ancestors.
    static void Purge(GameNode* node);

    // The sibling directly before the node, or null for the first child.
    static GameNode* GetSiblingBefore(GameNode* node);
    // The nearest ancestor-or-self of both nodes, or null.
    static GameNode* GetCommonParent(GameNode* a, GameNode* b);
    // Whether b lies in the whole tree that a belongs to.
    static bool IsNodeInTree(GameNode* a, GameNode* b);
    // Visits the node and its descendants in pre-order until the function
    // returns true; true when it did.
    static bool Traverse(GameNode* start, const NodeFunction& function);
    // The front-most node under the point among the start node, its later
    // siblings and their descendants. Empty functions count as true; isHit
    // runs last and only on candidates.
    static GameNode* GetTopmostNodeAtPoint(GameNode* start, float x, float y, const NodeFunction& isValid,
                                           const HitFunction& isHit, const NodeFunction& isCandidate);
    static bool DefaultIsVisibleGameNode(GameNode* node);

    // Told before the tree's links or a node's suspended or obsolete flag
    // change, while registered: a walk that has put off accounting for
    // parts of the tree it passed (see TaskTickUpdate) settles them first,
    // while they are as it passed them. Main thread only, as the tree is.
    class iChangeWatcher
    {
    public:
        virtual void BeforeTreeChange() = 0;

    protected:
        ~iChangeWatcher() = default;
    };
    static void AddChangeWatcher(iChangeWatcher* watcher);
    static void RemoveChangeWatcher(iChangeWatcher* watcher);
    // Every such change calls this first; cheap while nothing watches.
    static void BeforeChange()
    {
        if (s_ChangeWatcherCount > 0)
            NotifyChangeWatchers();
    }

private:
    // Whether linking the node under the parent keeps the tree a tree.
    static bool CanLinkUnder(GameNode* parent, GameNode* node);
    static void Unlink(GameNode* node);
    static void PurgeChildren(GameNode* node);
    // The node was just linked: the walks look below its new ancestors again.
    static void MarkLinked(GameNode* node);
    static void NotifyChangeWatchers();

    static int s_ChangeWatcherCount;
};
} // namespace TZ2
