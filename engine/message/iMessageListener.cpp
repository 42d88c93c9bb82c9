/*
 * Takes a listener that is being destroyed off the context's message bus, when both context and
 * bus still exist.
 */
#include "message/iMessageListener.h"

#include "core/FoundationContext.h"
#include "message/MessageSender.h"

namespace TZ2
{
iMessageListener::~iMessageListener()
{
    std::shared_ptr<FoundationContext> context = GetFoundationContext();
    if (std::shared_ptr<MessageSender> bus = context ? context->GetMessageBus() : nullptr)
        bus->RemoveDestroyedListener(this);
}
} // namespace TZ2
