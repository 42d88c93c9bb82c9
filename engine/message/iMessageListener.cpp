#include "message/iMessageListener.h"

#include "framework/Application.h"
#include "message/MessageSender.h"

namespace TZ2
{
iMessageListener::~iMessageListener()
{
    if (g_App && g_App->m_MessageBus)
        g_App->m_MessageBus->RemoveDestroyedListener(this);
}
} // namespace TZ2
