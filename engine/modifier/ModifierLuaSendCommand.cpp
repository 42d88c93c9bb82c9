/*
 * Delivers one command to the client the first time the step is ticked or ended, naming the sender
 * if it is still alive. Tick only forwards to EndModifier, whose ended check keeps a later call
 * from sending again.
 */
#include "modifier/ModifierLuaSendCommand.h"

namespace TZ2
{
ModifierLuaSendCommand::ModifierLuaSendCommand(const std::string& command, BaseObject* sender) : m_Command(command)
{
    if (GameNode* node = dynamic_cast<GameNode*>(sender))
        m_SenderNode.reset(node);
    else if (sender)
        m_SenderObject = sender->weak_from_this();
}

ModifierLuaSendCommand::~ModifierLuaSendCommand() = default;

int ModifierLuaSendCommand::Tick(int ms)
{
    EndModifier();
    return ms;
}

void ModifierLuaSendCommand::EndModifier()
{
    if (IsEnded())
        return;
    // Marked ended before the command goes out, so a handler that ends this step again does not
    // send it twice.
    SetEnded();
    SmartPtr<GameNode> receiver = GetClient();
    if (receiver)
    {
        SmartPtr<GameNode> senderNode = m_SenderNode.lock();
        std::shared_ptr<BaseObject> senderObject = m_SenderObject.lock();
        BaseObject* sender = senderNode ? static_cast<BaseObject*>(senderNode.get()) : senderObject.get();
        receiver->HandleCommand(m_Command, sender);
    }
    SetClientNULL();
    m_SenderNode.reset();
    m_SenderObject.reset();
}

std::string ModifierLuaSendCommand::ToString() const
{
    return Modifier::ToString() + "cmd=" + m_Command + "; ";
}
} // namespace TZ2
