#pragma once

#include "message/MessageData.h"
#include "math/Point.h"

namespace TZ2
{
// Bits of MouseMessageData::m_Flags.
enum eMouseFlag
{
    MOUSE_FLAG_LEFT = 1,
    MOUSE_FLAG_RIGHT = 2,
    MOUSE_FLAG_OTHER = 4,
    MOUSE_FLAG_SHIFT = 8,
    MOUSE_FLAG_CONTROL = 16,
};

// A mouse event at a position in game coordinates (the point's x and y).
class MouseMessageData : public MessageData, public Point_t<float>
{
public:
    MouseMessageData(float px, float py, int flags = 0, bool doubleClick = false)
        : Point_t<float>(px, py), m_Flags(flags), m_DoubleClick(doubleClick)
    {
    }

    // eMouseFlag bits: the button of the event and the modifiers held.
    int m_Flags;
    // A second click in quick succession; never set for moves.
    bool m_DoubleClick;
};
} // namespace TZ2
