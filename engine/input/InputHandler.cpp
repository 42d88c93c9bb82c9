/*
 * Queues input messages from the bus and, on each update, offers them to listeners until one
 * consumes them. ProcessMessage filters and queues; OnUpdate has GatherListeners walk the node
 * tree, adds the custom listeners, reverses the list and sends the queue through Dispatch. The
 * gathered list holds raw pointers, so it is cleared at the end of the update, and
 * ListenerDestroyed blanks entries in it meanwhile. The tree walk also resets nodes that are out
 * of reach of input and maintains m_InputBelow, which lets later walks pass over subtrees without
 * input.
 */
#include "input/InputHandler.h"

#include "node/GameNode.h"
#include "window/GameWindow.h"
#include "input/KeyboardMessageData.h"
#include "input/MouseMessageData.h"
#include "input/ScaleMessageData.h"
#include "input/ScrollMessageData.h"
#include "input/iInputListener.h"
#include "platform/MutexLock.h"
#include "platform/Platform.h"

namespace TZ2
{
InputHandler::InputHandler(const std::shared_ptr<GameWindow>& window, GameNode* root)
    : m_Window(window), m_Mutex(Mutex::Create("InputHandler")), m_Root(root)
{
}

// Defined here because the header only declares Mutex, and destroying the unique_ptr to it needs
// the complete type.
InputHandler::~InputHandler() = default;

void InputHandler::ProcessMessage(const Message& message)
{
    MutexLock lock(m_Mutex.get());
    switch (message.GetId())
    {
    case MSG_MOUSE_MOVED:
    {
        // Moves outside the key window would light up hover states of a
        // window the player is not using.
        std::shared_ptr<GameWindow> window = m_Window.lock();
        // With the window already gone there is no focus to test, and the move is queued.
        if (!window || window->IsFocused())
            m_Queue.push_back(message);
        break;
    }
    case MSG_MOUSE_LEFT_DOWN:
    case MSG_MOUSE_LEFT_UP:
    case MSG_MOUSE_MIDDLE_DOWN:
    case MSG_MOUSE_MIDDLE_UP:
    case MSG_MOUSE_RIGHT_DOWN:
    case MSG_MOUSE_RIGHT_UP:
    case MSG_MOUSE_SCROLL:
    case MSG_MOUSE_LEAVE:
    case MSG_SCALE:
    case MSG_KEY_DOWN:
    case MSG_KEY_UP:
    case MSG_KEY_TYPED:
        m_Queue.push_back(message);
        break;
    case MSG_FOCUS_CHANGED:
    {
        std::shared_ptr<TemplateMessageData<bool>> focused = message.GetDataAs<TemplateMessageData<bool>>();
        if (!focused)
            break;
        if (focused->GetValue())
        {
            ResetInputStateOfChildren(m_Root.get());
        }
        else
        {
            // A move to where the pointer is now lets hover states end.
            int x = 0;
            int y = 0;
            std::shared_ptr<GameWindow> window = m_Window.lock();
            Platform::GetCursorPos(window.get(), x, y);
            // Queued directly, since the focus test for moves above would drop it while the window
            // is unfocused.
            m_Queue.push_back(Message(MSG_MOUSE_MOVED,
                                      std::make_shared<MouseMessageData>(static_cast<float>(x), static_cast<float>(y))));
        }
        break;
    }
    default:
        break;
    }
}

void InputHandler::OnUpdate(int elapsedMs)
{
    MutexLock lock(m_Mutex.get());
    m_Updating = true;

    GatherListeners();
    for (iInputListener* listener : m_CustomListeners)
        m_Listeners.push_back(listener);
    // Front-most first: custom listeners, then the tree in reverse drawing order.
    m_Listeners.reverse(m_Listeners.begin(), m_Listeners.end());

    while (!m_Queue.empty())
    {
        // A copy: handlers may queue more, and the front stays until it is offered.
        const Message message = m_Queue.front();
        for (int i = 0; i < m_Listeners.size(); ++i)
        {
            iInputListener* listener = m_Listeners[i];
            // An entry turns null when its listener is destroyed during the update. A true result
            // means the message was consumed, so the listeners behind do not see it.
            if (listener && Dispatch(listener, message))
                break;
        }
        // A handler may have emptied the queue, and pop_front on an empty deque is undefined.
        if (!m_Queue.empty())
            m_Queue.pop_front();
    }

    if (std::shared_ptr<GameWindow> window = m_Window.lock())
    {
        window->ResetCursorToSelectedType();
        window->UpdateCustomCursor(elapsedMs);
    }
    m_Listeners.clear();
    m_Updating = false;
}

// Walks the tree depth first without recursion, each parent before its children and siblings in
// order, which is the drawing order that OnUpdate reverses.
void InputHandler::GatherListeners()
{
    m_Listeners.clear();
    GameNode* const root = m_Root.get();
    GameNode* node = root;
    while (node)
    {
        bool descend = false;
        if (node->IsObsolete() || !node->IsVisible())
        {
            // Skipped nodes lose their states, so nothing stays pressed while hidden.
            node->ResetInputState();
            ResetInputStateBelow(node, true);
        }
        else if (node->HandlesInput())
        {
            iInputListener* listener = dynamic_cast<iInputListener*>(node);
            if (listener)
            {
                // Everything gathered so far lies behind the modal listener, its own ancestors
                // included, so it is reset and dropped. Nodes walked later are in front and still
                // join: P, A, modal M, then N leaves M, N. Custom listeners are added after the
                // walk and so are unaffected.
                if (listener->IsModal())
                {
                    for (iInputListener* hidden : m_Listeners)
                        hidden->ResetInputState();
                    m_Listeners.clear();
                }
                // Tested after the modal step, so a modal listener that is itself inactive still
                // hides what is behind it.
                if (listener->IsInputListenerActive())
                {
                    m_Listeners.remove(m_Listeners.begin(), m_Listeners.end(), listener);
                    m_Listeners.push_back(listener);
                }
                // Closing the children to input leaves the listener itself in the list; only the
                // nodes below it are reset.
                if (listener->IsChildrenInputActive())
                    descend = true;
                else
                    ResetInputStateBelow(node, true);
            }
            else
            {
                descend = true;
            }
        }
        else
        {
            descend = true;
        }

        // Below a node where nothing takes input itself there is nothing to
        // gather, and nothing whose state a reset would drop.
        if (descend && node->m_InputBelow)
        {
            if (node->GetFirstChild())
            {
                node = node->GetFirstChild();
                continue;
            }
            node->m_InputBelow = false;
        }
        // Leave by the next sibling, or by that of the nearest ancestor that has
        // one; the walk ends back at the root. An ancestor left has had its
        // children walked.
        while (node && node != root && !node->GetSibling())
        {
            node = node->GetParent();
            if (node)
                NoteInputBelow(node);
        }
        node = (node && node != root) ? node->GetSibling() : nullptr;
    }
}

// Looks one level down and relies on the children's own flags for anything deeper, so it has to
// run bottom up. Both callers come here only for nodes whose flag let them go below, so these
// walks lower flags and do not raise them: a node that gains input needs the flag set on its
// ancestors to be reached.
void InputHandler::NoteInputBelow(GameNode* node)
{
    bool below = false;
    for (GameNode* child = node->GetFirstChild(); child && !below; child = child->GetSibling())
        below = child->m_InputBelow || child->TakesInputItself();
    node->m_InputBelow = below;
}

// Returns true when the listener consumed the message. A message whose data is missing or of
// another type counts as not consumed.
bool InputHandler::Dispatch(iInputListener* listener, const Message& message)
{
    const int id = message.GetId();
    switch (id)
    {
    case MSG_MOUSE_MOVED:
    case MSG_MOUSE_LEFT_DOWN:
    case MSG_MOUSE_LEFT_UP:
    case MSG_MOUSE_MIDDLE_DOWN:
    case MSG_MOUSE_MIDDLE_UP:
    case MSG_MOUSE_RIGHT_DOWN:
    case MSG_MOUSE_RIGHT_UP:
    {
        // A message without its record is offered to nobody rather than read through null.
        const MouseMessageData* data = dynamic_cast<const MouseMessageData*>(message.GetData().get());
        if (!data)
            return false;
        switch (id)
        {
        case MSG_MOUSE_MOVED:
            return listener->OnMouseMoved(*data);
        case MSG_MOUSE_LEFT_DOWN:
            return listener->OnMouseLeftDown(*data);
        case MSG_MOUSE_LEFT_UP:
            return listener->OnMouseLeftUp(*data);
        case MSG_MOUSE_MIDDLE_DOWN:
            return listener->OnMouseMiddleDown(*data);
        case MSG_MOUSE_MIDDLE_UP:
            return listener->OnMouseMiddleUp(*data);
        case MSG_MOUSE_RIGHT_DOWN:
            return listener->OnMouseRightDown(*data);
        // Only MSG_MOUSE_RIGHT_UP can get here, as the outer cases admit no other id.
        default:
            return listener->OnMouseRightUp(*data);
        }
    }
    case MSG_MOUSE_SCROLL:
    {
        const ScrollMessageData* data = dynamic_cast<const ScrollMessageData*>(message.GetData().get());
        return data && listener->OnMouseScroll(*data);
    }
    case MSG_MOUSE_LEAVE:
        return listener->OnMouseLeave();
    case MSG_SCALE:
    {
        const ScaleMessageData* data = dynamic_cast<const ScaleMessageData*>(message.GetData().get());
        return data && listener->OnScale(*data);
    }
    case MSG_KEY_DOWN:
    case MSG_KEY_UP:
    case MSG_KEY_TYPED:
    {
        const KeyboardMessageData* data = dynamic_cast<const KeyboardMessageData*>(message.GetData().get());
        if (!data)
            return false;
        if (id == MSG_KEY_DOWN)
            return listener->OnKeyDown(*data);
        if (id == MSG_KEY_UP)
            return listener->OnKeyUp(*data);
        return listener->OnKeyTyped(*data);
    }
    default:
        return false;
    }
}

void InputHandler::AddCustomListener(iInputListener* listener, bool atFront)
{
    if (!listener)
        return;
    // Removing first means that adding a listener again moves it instead of listing it twice.
    m_CustomListeners.remove(m_CustomListeners.begin(), m_CustomListeners.end(), listener);
    if (atFront)
    {
        iInputListener* entry[1] = {listener};
        m_CustomListeners.insert(m_CustomListeners.begin(), entry, entry + 1);
    }
    else
    {
        m_CustomListeners.push_back(listener);
    }
}

// The list gathered for a running update is not touched, so a listener removed by a handler can
// still be offered messages until that update ends.
void InputHandler::RemoveCustomListener(iInputListener* listener)
{
    m_CustomListeners.remove(m_CustomListeners.begin(), m_CustomListeners.end(), listener);
}

void InputHandler::ListenerDestroyed(iInputListener* listener)
{
    MutexLock lock(m_Mutex.get());
    RemoveCustomListener(listener);
    for (int i = 0; i < m_Listeners.size(); ++i)
    {
        // Blanked rather than erased, because OnUpdate may be looping over this list by index and
        // a shift would make it skip a listener.
        if (m_Listeners[i] == listener)
            m_Listeners[i] = nullptr;
    }
}

void InputHandler::ClearMessages()
{
    MutexLock lock(m_Mutex.get());
    m_Queue.clear();
}

int InputHandler::GetQueuedMessageCount() const
{
    MutexLock lock(m_Mutex.get());
    // During a dispatch the message being offered is still counted, since it is popped only
    // afterwards.
    return static_cast<int>(m_Queue.size());
}

void InputHandler::ResetInputStateOfChildren(GameNode* node)
{
    ResetInputStateBelow(node, false);
}

void InputHandler::ResetInputStateBelow(GameNode* node, bool note)
{
    // A subtree where no node takes input itself holds no state to drop.
    if (!node || !node->m_InputBelow)
        return;
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetSibling())
    {
        // The child is reset even when its own flag is false; the flag only cuts off the nodes
        // below it.
        child->ResetInputState();
        ResetInputStateBelow(child, note);
    }
    // Comes after the loop because the recursion may just have changed the children's flags, which
    // this reads.
    if (note)
        NoteInputBelow(node);
}
} // namespace TZ2
