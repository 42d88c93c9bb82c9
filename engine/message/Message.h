#pragma once

#include <memory>

#include "message/MessageData.h"

namespace TZ2
{
// Ids of the messages on the bus. The payload each one carries is named beside it.
enum eMessageId
{
    MSG_MOUSE_MOVED = 1,         // MouseMessageData
    MSG_MOUSE_LEFT_DOWN = 2,     // MouseMessageData
    MSG_MOUSE_LEFT_UP = 3,       // MouseMessageData
    MSG_MOUSE_MIDDLE_DOWN = 4,   // MouseMessageData
    MSG_MOUSE_MIDDLE_UP = 5,     // MouseMessageData
    MSG_MOUSE_RIGHT_DOWN = 6,    // MouseMessageData
    MSG_MOUSE_RIGHT_UP = 7,      // MouseMessageData
    MSG_MOUSE_SCROLL = 8,        // ScrollMessageData
    MSG_MOUSE_LEAVE = 9,         // none
    MSG_SCALE = 32,              // ScaleMessageData
    MSG_KEY_DOWN = 258,          // KeyboardMessageData
    MSG_KEY_UP = 260,            // KeyboardMessageData
    MSG_KEY_TYPED = 261,         // KeyboardMessageData, one per typed character
    MSG_FULLSCREEN_CHANGED = 514, // TemplateMessageData<bool>, the new state
    MSG_MINIMIZED_CHANGED = 517, // TemplateMessageData<bool>, minimised
    MSG_FOCUS_CHANGED = 518,     // TemplateMessageData<bool>, focused
    MSG_WINDOW_RESIZED = 519,    // none
    MSG_CUSTOM_CURSOR_CHANGED = 524, // none
    MSG_CLOSE_REQUEST = 1026,    // CancelMessage
    MSG_PAUSE_KEY = 1537,        // none
    MSG_TEXT_INPUT_CREATED = 1824,   // none
    MSG_TEXT_INPUT_FOCUSED = 1825,   // none
    MSG_TEXT_INPUT_DESTROYED = 1826, // none
};

// An id and an optional shared payload; copied by value.
class Message
{
public:
    explicit Message(int id, std::shared_ptr<MessageData> data = std::shared_ptr<MessageData>())
        : m_Id(id), m_Data(std::move(data))
    {
    }
    virtual ~Message() = default;
    Message(const Message&) = default;
    Message& operator=(const Message&) = default;

    int GetId() const { return m_Id; }
    const std::shared_ptr<MessageData>& GetData() const { return m_Data; }

    // The payload as T, or null when there is none or it is of another type.
    template <class T>
    std::shared_ptr<T> GetDataAs() const
    {
        return std::dynamic_pointer_cast<T>(m_Data);
    }

private:
    int m_Id;
    std::shared_ptr<MessageData> m_Data;
};
} // namespace TZ2
