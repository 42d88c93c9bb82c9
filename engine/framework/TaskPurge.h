#pragma once

#include <memory>

#include "core/SmartPtr.h"
#include "core/iTask.h"

namespace TZ2
{
class GameNode;
class LuaState;
class Modifier;

// The frame's last word on the tree: unlinks and releases the obsolete nodes,
// then drops finished and cancelled modifiers from the animation tree. Runs
// after everything has drawn and reacted, so no walk sees a node go.
class TaskPurge : public iTask
{
public:
    TaskPurge(const SmartPtr<GameNode>& root, const std::shared_ptr<Modifier>& animTree,
              const std::shared_ptr<LuaState>& lua);
    ~TaskPurge() override;

    void OnUpdate(int ms) override;

private:
    SmartPtr<GameNode> m_Root;
    std::shared_ptr<Modifier> m_AnimTree;
    // Kept so that the nodes' script tables outlive their release here.
    std::shared_ptr<LuaState> m_Lua;
};
} // namespace TZ2
