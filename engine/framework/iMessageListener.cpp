/*
 * A listener being destroyed reports itself to the message bus, provided application and bus
 * exist.
 */
#include "framework/iMessageListener.h"

#include "framework/Application.h"
#include "framework/MessageSender.h"

namespace TZ2
{
iMessageListener::~iMessageListener()
{
    if (g_App && g_App->m_MessageBus)
        g_App->m_MessageBus->RemoveDestroyedListener(this);
}
} // namespace TZ2
