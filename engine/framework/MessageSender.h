#pragma once

#include <memory>
#include <vector>

#include "core/TZVector.h"
#include "framework/Message.h"
#include "framework/iMessageListener.h"

namespace TZ2
{
// The message bus: hands each message synchronously to its registered
// listeners, in registration order. Listeners are held weakly. Main thread only.
class MessageSender
{
public:
    virtual ~MessageSender() = default;

    virtual void SendMessage(const Message& message)
    {
        // A copy, so that a listener may register or leave while it is called.
        std::vector<std::shared_ptr<iMessageListener>> listeners;
        for (const std::weak_ptr<iMessageListener>& weak : m_Listeners)
        {
            if (std::shared_ptr<iMessageListener> listener = weak.lock())
                listeners.push_back(listener);
        }
        for (const std::shared_ptr<iMessageListener>& listener : listeners)
            listener->ProcessMessage(message);
    }

    // Registers a listener once.
    void AddMessageListener(const std::shared_ptr<iMessageListener>& listener)
    {
        for (const std::weak_ptr<iMessageListener>& weak : m_Listeners)
        {
            if (weak.lock() == listener)
                return;
        }
        m_Listeners.push_back(listener);
    }

    void RemoveMessageListener(iMessageListener* listener)
    {
        for (std::weak_ptr<iMessageListener>* it = m_Listeners.begin(); it != m_Listeners.end(); ++it)
        {
            if (it->lock().get() == listener)
            {
                m_Listeners.erase(it, it + 1);
                return;
            }
        }
    }

private:
    TZVector<std::weak_ptr<iMessageListener>> m_Listeners;
};
} // namespace TZ2
