/*
 * Fires its callback at most once, whether a tick or a forced completion gets there first.
 */
#include "modifier/ModifierGuiEvent.h"

namespace TZ2
{
ModifierGuiEvent::ModifierGuiEvent(BaseObject* target, iGuiMethod::Function callback)
    : iGuiMethod(target, callback), m_Sender(this)
{
}

ModifierGuiEvent::~ModifierGuiEvent() = default;

int ModifierGuiEvent::Tick(int ms)
{
    EndModifier();
    return ms;
}

void ModifierGuiEvent::EndModifier()
{
    if (IsEnded())
        return;
    // Set before the call, so a callback that completes this step again returns at the check
    // above.
    SetEnded();
    TryExecuteMethod(m_Sender);
}

void ModifierGuiEvent::OnRemoveObject(BaseObject* object)
{
    if (object && object == m_Sender)
    {
        m_Sender = nullptr;
        SetObsolete(true);
    }
    Modifier::OnRemoveObject(object);
}
} // namespace TZ2
