#pragma once

#include <deque>
#include <memory>

#include "core/RefCountable.h"
#include "message/Message.h"
#include "core/TransactionVector.h"
#include "message/iMessageListener.h"

namespace TZ2
{
// The message bus: hands each message synchronously to every registered
// listener, the weak ones first, each group in registration order. Sending
// from inside a listener queues the message behind the one being delivered;
// the outermost SendMessage returns once the queue is empty. Listeners added
// or removed during a delivery take effect when it ends. Main thread only.
class MessageSender
{
public:
    // A listener that is a counted object (a game node). The bus takes no
    // reference; the listener part is found once, while the object is whole,
    // so that a destructor never needs a cast of a half-destroyed object.
    struct CountedListener
    {
        RefCountable* object;
        iMessageListener* listener;

        bool operator==(const CountedListener& other) const { return object == other.object; }
    };

    typedef TransactionVector<std::weak_ptr<iMessageListener>> WeakListeners;
    typedef TransactionVector<CountedListener> CountedListeners;

    MessageSender();
    virtual ~MessageSender();
    MessageSender(const MessageSender&) = delete;
    MessageSender& operator=(const MessageSender&) = delete;

    virtual void SendMessage(const Message& message);

    // Registers a shared listener once, held weakly.
    void AddMessageListener(const std::shared_ptr<iMessageListener>& listener);
    // Registers a counted object once; it must also be an iMessageListener and
    // must leave the bus before it goes (its destructor sees to that).
    void AddMessageListener(RefCountable* listener);
    // Removes the first entry of the listener, weak entries searched first.
    void RemoveMessageListener(iMessageListener* listener);
    // A listener's destructor: as RemoveMessageListener, except that a counted
    // entry is blanked at once, so that a running delivery does not call the
    // object again; blank entries are dropped when the delivery ends.
    void RemoveDestroyedListener(iMessageListener* listener);

    const WeakListeners& GetWeakListeners() const { return m_WeakListeners; }
    const CountedListeners& GetCountedListeners() const { return m_CountedListeners; }

private:
    static bool SameListener(const std::weak_ptr<iMessageListener>& a, const std::weak_ptr<iMessageListener>& b);
    void DropBlankCountedEntries();

    WeakListeners m_WeakListeners;
    CountedListeners m_CountedListeners;
    std::deque<Message> m_Queue;
};
} // namespace TZ2
