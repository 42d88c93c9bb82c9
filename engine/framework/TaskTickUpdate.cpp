#include "framework/TaskTickUpdate.h"

#include "framework/GameTree.h"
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

void TaskTickUpdate::TickUpdateNode(GameNode* node, int ms)
{
    node->TickUpdate(ms);
    // Nodes are only marked obsolete during a frame, never unlinked, so the
    // sibling links stay valid while the walk follows them.
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetSibling())
        if (!child->IsSuspended() && !child->IsObsolete())
            TickUpdateNode(child, ms);
}
} // namespace TZ2
