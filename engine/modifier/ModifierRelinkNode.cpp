/*
 * Moves the client to a place relative to a target node, once, on the first tick or on an early
 * end. The target is held weakly, so if either node is gone the step ends without touching the
 * tree.
 */
#include "modifier/ModifierRelinkNode.h"

#include "node/GameTree.h"

namespace TZ2
{
ModifierRelinkNode::ModifierRelinkNode(eLinkKind kind, SmartPtr<GameNode> target, bool keepPosition)
    : m_LinkKind(kind), m_Target(target), m_KeepPosition(keepPosition)
{
}

ModifierRelinkNode::~ModifierRelinkNode() = default;

int ModifierRelinkNode::Tick(int ms)
{
    EndModifier();
    return ms;
}

void ModifierRelinkNode::EndModifier()
{
    if (IsEnded())
        return;
    SetEnded();
    SmartPtr<GameNode> client = GetClient();
    SmartPtr<GameNode> target = m_Target.lock();
    if (!client || !target)
        return;
    // This has to come before the linking below, while the client still has its old place on
    // screen. A client at screen x 120 and a target at 100 give x = 20.
    if (m_KeepPosition)
    {
        const float x = client->GetScreenX() - target->GetScreenX();
        const float y = client->GetScreenY() - target->GetScreenY();
        client->SetX(x);
        client->SetY(y);
    }
    switch (m_LinkKind)
    {
    case LINK_UNDER:
        GameTree::LinkNodeUnder(target.get(), client.get());
        break;
    case LINK_UNDER_AT_FRONT:
        GameTree::LinkNodeUnderAtFront(target.get(), client.get());
        break;
    case LINK_AFTER:
        GameTree::LinkNodeAfter(target.get(), client.get());
        break;
    case LINK_BEFORE:
        GameTree::LinkNodeBefore(target.get(), client.get());
        break;
    default:
        break;
    }
}

std::string ModifierRelinkNode::ToString() const
{
    std::string text = Modifier::ToString();
    if (SmartPtr<GameNode> target = m_Target.lock())
    {
        static const char* const words[] = {"under", "under (front)", "after", "before"};
        // The kind is checked before it indexes words, whose order must match the eLinkKind values
        // 0 to 3; other values print as a question mark.
        const bool known = m_LinkKind >= LINK_UNDER && m_LinkKind <= LINK_BEFORE;
        text += std::string(known ? words[m_LinkKind] : "?") + " <" + target->ToStringShort() + "> ";
    }
    if (m_KeepPosition)
        text += "Maintain position [Deprecated]; ";
    return text;
}
} // namespace TZ2
