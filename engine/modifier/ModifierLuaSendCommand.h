#pragma once

#include <memory>
#include <string>

#include "core/WeakPtr.h"
#include "modifier/Modifier.h"

namespace TZ2
{
// Sends a command to its client (HandleCommand), once, when the chain
// reaches it or when its group is completed, and passes all of its time on.
// The sender is held weakly and named only while it lives.
class ModifierLuaSendCommand : public Modifier
{
public:
    ModifierLuaSendCommand(const std::string& command, BaseObject* sender);
    ~ModifierLuaSendCommand() override;

    int Tick(int ms) override;
    void EndModifier() override;
    std::string ToString() const override;

    const std::string& GetCommand() const { return m_Command; }

private:
    // The sender's own kind of weak reference: nodes are counted intrusively,
    // other objects by shared pointers.
    WeakPtr<GameNode> m_SenderNode;
    std::weak_ptr<BaseObject> m_SenderObject;
    std::string m_Command;
};
} // namespace TZ2
