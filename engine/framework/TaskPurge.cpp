/*
 * Each update purges the node tree first and the animation tree second; either one is left out
 * when the task was built with a null for it.
 */
#include "framework/TaskPurge.h"

#include "node/GameTree.h"
#include "modifier/AnimTree.h"
#include "script/LuaState.h"

namespace TZ2
{
TaskPurge::TaskPurge(const SmartPtr<GameNode>& root, const std::shared_ptr<Modifier>& animTree,
                     const std::shared_ptr<LuaState>& lua)
    : m_Root(root), m_AnimTree(animTree), m_Lua(lua)
{
}

TaskPurge::~TaskPurge() = default;

void TaskPurge::OnUpdate(int)
{
    if (m_Root)
        GameTree::Purge(m_Root.get());
    if (m_AnimTree)
        AnimTree::Purge(m_AnimTree);
}
} // namespace TZ2
