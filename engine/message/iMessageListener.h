#pragma once

namespace TZ2
{
class Message;

// Receives every message sent on the bus while it is registered; main thread
// only. Destroying a listener takes it off the application's bus.
class iMessageListener
{
public:
    iMessageListener() = default;
    iMessageListener(const iMessageListener&) = default;
    iMessageListener& operator=(const iMessageListener&) = default;
    virtual ~iMessageListener();
    virtual void ProcessMessage(const Message& message) = 0;
};
} // namespace TZ2
