#pragma once

#include "message/MessageData.h"

namespace TZ2
{
// The payload of a request that listeners may veto: the sender reads the flag
// once SendMessage has returned.
class CancelMessage : public MessageData
{
public:
    CancelMessage() : m_Cancelled(false) {}

    bool IsCancelled() const { return m_Cancelled; }
    void Cancel() { m_Cancelled = true; }

    bool m_Cancelled;
};
} // namespace TZ2
