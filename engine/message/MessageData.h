#pragma once

namespace TZ2
{
// Base of every message payload; receivers down-cast to the record they expect.
class MessageData
{
public:
    virtual ~MessageData() = default;
};

// A payload of one value; the engine sends bools (full screen, minimised, focus).
template <class T>
class TemplateMessageData : public MessageData
{
public:
    explicit TemplateMessageData(const T& value) : m_Value(value) {}

    const T& GetValue() const { return m_Value; }
    void SetValue(const T& value) { m_Value = value; }

private:
    T m_Value;
};
} // namespace TZ2
