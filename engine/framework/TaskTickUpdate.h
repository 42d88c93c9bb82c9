#pragma once

#include <memory>

#include "core/SmartPtr.h"
#include "core/iTask.h"

namespace TZ2
{
class AnimTree;
class GameNode;
class GameTree;

// The frame's update: the game tree's nodes, then the animation tree.
// Suspended and obsolete subtrees are skipped; visibility plays no part.
class TaskTickUpdate : public iTask
{
public:
    TaskTickUpdate(GameTree* root, const std::shared_ptr<AnimTree>& animTree);
    ~TaskTickUpdate() override;

    void OnUpdate(int ms) override;

    // The node's own update, then each child that is neither suspended nor
    // obsolete, in sibling order. Each node updates at most once per walk,
    // however the updates relink nodes.
    static void TickUpdateNode(GameNode* node, int ms);

private:
    // The nodes updated so far and the child lists being walked, kept for one walk.
    struct Walk;
    static void TickUpdateNode(GameNode* node, int ms, Walk& walk);

    SmartPtr<GameNode> m_Root;
    std::shared_ptr<AnimTree> m_AnimTree;
};
} // namespace TZ2
