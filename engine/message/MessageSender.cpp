#include "message/MessageSender.h"

#include <vector>

namespace TZ2
{
MessageSender::MessageSender() : m_WeakListeners(&SameListener) {}

MessageSender::~MessageSender() = default;

bool MessageSender::SameListener(const std::weak_ptr<iMessageListener>& a, const std::weak_ptr<iMessageListener>& b)
{
    // By the objects they lead to now: two expired entries are equal.
    return a.lock() == b.lock();
}

void MessageSender::SendMessage(const Message& message)
{
    m_Queue.push_back(message);
    // A delivery further up the stack delivers it after the current message.
    if (m_WeakListeners.IsIterating() || m_CountedListeners.IsIterating())
        return;

    m_WeakListeners.BeginIteration();
    m_CountedListeners.BeginIteration();
    std::vector<std::weak_ptr<iMessageListener>> expired;
    while (!m_Queue.empty())
    {
        // Appending to a deque keeps references to its elements valid.
        const Message& front = m_Queue.front();
        // By index and with the bound read each time: clear() may empty a list
        // during the walk, and nothing else changes its length meanwhile.
        for (int i = 0; i < m_WeakListeners.size(); ++i)
        {
            const std::weak_ptr<iMessageListener> weak = m_WeakListeners[i];
            if (std::shared_ptr<iMessageListener> listener = weak.lock())
                listener->ProcessMessage(front);
            else
                expired.push_back(weak);
        }
        for (int i = 0; i < m_CountedListeners.size(); ++i)
        {
            if (iMessageListener* listener = m_CountedListeners[i].listener)
                listener->ProcessMessage(front);
        }
        m_Queue.pop_front();
    }
    m_WeakListeners.EndIteration();
    m_CountedListeners.EndIteration();

    m_WeakListeners.PurgeActions();
    m_CountedListeners.PurgeActions();
    DropBlankCountedEntries();
    for (const std::weak_ptr<iMessageListener>& weak : expired)
        m_WeakListeners.remove(weak);
}

void MessageSender::AddMessageListener(const std::shared_ptr<iMessageListener>& listener)
{
    if (listener)
        m_WeakListeners.push_back_if_unique(listener);
}

void MessageSender::AddMessageListener(RefCountable* listener)
{
    if (listener)
        m_CountedListeners.push_back_if_unique({listener, dynamic_cast<iMessageListener*>(listener)});
}

void MessageSender::RemoveMessageListener(iMessageListener* listener)
{
    for (int i = 0; i < m_WeakListeners.size(); ++i)
    {
        const std::weak_ptr<iMessageListener> entry = m_WeakListeners[i];
        if (entry.lock().get() == listener)
        {
            m_WeakListeners.remove(entry);
            return;
        }
    }
    for (int i = 0; i < m_CountedListeners.size(); ++i)
    {
        const CountedListener entry = m_CountedListeners[i];
        if (entry.listener == listener)
        {
            m_CountedListeners.remove(entry);
            return;
        }
    }
}

void MessageSender::RemoveDestroyedListener(iMessageListener* listener)
{
    if (!listener)
        return;
    if (!m_CountedListeners.IsIterating())
    {
        RemoveMessageListener(listener);
        return;
    }
    // A weakly held listener has expired by now and is not found; its entry
    // goes after a later delivery.
    for (int i = 0; i < m_CountedListeners.size(); ++i)
    {
        CountedListener& entry = m_CountedListeners[i];
        if (entry.listener == listener)
            entry = CountedListener{nullptr, nullptr};
    }
    // Also an addition or removal asked for during this delivery.
    m_CountedListeners.DropPendingActionsIf(
        [listener](const CountedListener& entry) { return entry.listener == listener; });
}

void MessageSender::DropBlankCountedEntries()
{
    TZVector<CountedListener>& entries = m_CountedListeners.GetElements();
    for (int i = entries.size() - 1; i >= 0; --i)
    {
        if (!entries[i].object)
            entries.erase(entries.begin() + i, entries.begin() + i + 1);
    }
}
} // namespace TZ2
