#pragma once

#include <memory>

#include "framework/MessageData.h"

namespace TZ2
{
// Ids of the messages the window and the renderer send and handle.
enum eMessageId
{
    MSG_FULLSCREEN_CHANGED = 514,
    MSG_MINIMIZED_CHANGED = 517,
    MSG_FOCUS_CHANGED = 518,
    MSG_WINDOW_RESIZED = 519,
    MSG_CUSTOM_CURSOR_CHANGED = 524,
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
