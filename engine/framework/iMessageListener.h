#pragma once

namespace TZ2
{
class Message;

// Receives every message sent on the bus while it is registered; main thread only.
class iMessageListener
{
public:
    virtual ~iMessageListener() = default;
    virtual void ProcessMessage(const Message& message) = 0;
};
} // namespace TZ2
