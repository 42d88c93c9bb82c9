#pragma once

#include <deque>
#include <memory>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "core/iTask.h"
#include "message/Message.h"
#include "message/iMessageListener.h"

namespace TZ2
{
class GameNode;
class GameWindow;
class Mutex;
class iInputListener;

// Turns the bus's mouse and keyboard messages into calls on input listeners.
// As a bus listener it queues them; as a frame task it gathers, once per
// frame, the listeners of the tree front-most first (custom listeners before
// all of them, nothing behind a modal listener) and offers each queued message
// down that list until a handler consumes it.
//
// The queue mutex is held for the whole gathering and dispatch. It is
// recursive, so a handler that sends input on the bus re-enters ProcessMessage
// and its message is dispatched in the same update.
class InputHandler : public iMessageListener, public iTask
{
public:
    InputHandler(const std::shared_ptr<GameWindow>& window, GameNode* root);
    ~InputHandler() override;
    InputHandler(const InputHandler&) = delete;
    InputHandler& operator=(const InputHandler&) = delete;

    void ProcessMessage(const Message& message) override;
    void OnUpdate(int elapsedMs) override;

    // Registers a listener outside the tree once: at the front of the custom
    // list (offered input before every other custom listener) or at the end.
    void AddCustomListener(iInputListener* listener, bool atFront);
    void RemoveCustomListener(iInputListener* listener);
    // A listener's destructor: leaves the custom list, and a dispatch in
    // progress skips it from now on.
    void ListenerDestroyed(iInputListener* listener);

    // Drops every queued message. Not from inside a handler while dispatching.
    void ClearMessages();

    // Resets the input state of every node below the node, depth first; the
    // node itself is left alone.
    static void ResetInputStateOfChildren(GameNode* node);

    const TZVector<iInputListener*>& GetCustomListeners() const { return m_CustomListeners; }
    int GetQueuedMessageCount() const;

private:
    void GatherListeners();
    // ResetInputStateOfChildren; with note set, the frame's own walk, which
    // also notes where no node below takes input any more (not from a
    // node's constructor, where its virtual calls are not yet its own).
    static void ResetInputStateBelow(GameNode* node, bool note);
    static void NoteInputBelow(GameNode* node);
    static bool Dispatch(iInputListener* listener, const Message& message);

    std::weak_ptr<GameWindow> m_Window;
    std::deque<Message> m_Queue;
    std::unique_ptr<Mutex> m_Mutex;
    SmartPtr<GameNode> m_Root;
    TZVector<iInputListener*> m_Listeners;
    TZVector<iInputListener*> m_CustomListeners;
};
} // namespace TZ2
