#pragma once

#include <string>

#include "core/WeakPtr.h"
#include "modifier/Modifier.h"

namespace TZ2
{
// Where a relinked node goes, relative to the target.
enum eLinkKind : int
{
    // The target's last child.
    LINK_UNDER = 0,
    // The target's first child.
    LINK_UNDER_AT_FRONT = 1,
    // The target's next sibling.
    LINK_AFTER = 2,
    // The target's previous sibling.
    LINK_BEFORE = 3,
};

// Moves its client to another place in the game tree on its first tick and
// passes the whole tick on. Keeping the position writes the client's
// on-screen offset from the target as its position before the move.
class ModifierRelinkNode : public Modifier
{
public:
    ModifierRelinkNode(eLinkKind kind, SmartPtr<GameNode> target, bool keepPosition);
    ~ModifierRelinkNode() override;

    int Tick(int ms) override;
    void EndModifier() override;
    std::string ToString() const override;

    eLinkKind GetLinkKind() const { return m_LinkKind; }
    SmartPtr<GameNode> GetTarget() const { return m_Target.lock(); }
    bool GetKeepPosition() const { return m_KeepPosition; }

private:
    eLinkKind m_LinkKind;
    WeakPtr<GameNode> m_Target;
    bool m_KeepPosition;
};
} // namespace TZ2
