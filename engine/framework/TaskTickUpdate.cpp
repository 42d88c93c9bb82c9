#include "framework/TaskTickUpdate.h"

#include "core/TZVector.h"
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

void TaskTickUpdate::TickUpdateNode(GameNode* node, int ms)
{
    Ticked ticked;
    TickUpdateNode(node, ms, ticked);
}

void TaskTickUpdate::TickUpdateNode(GameNode* node, int ms, Ticked& ticked)
{
    if (!ticked.insert(node).second)
        return;
    node->TickUpdate(ms);
    // Updates may relink nodes ("moveInFrontOf", "becomeChildOf" from a
    // script): the walk goes over the children as they are now, so none is
    // skipped, and the set keeps one moved ahead from updating twice.
    TZVector<SmartPtr<GameNode>> children;
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetSibling())
        children.push_back(SmartPtr<GameNode>(child));
    for (const SmartPtr<GameNode>& child : children)
        if (!child->IsSuspended() && !child->IsObsolete())
            TickUpdateNode(child.get(), ms, ticked);
}
} // namespace TZ2
