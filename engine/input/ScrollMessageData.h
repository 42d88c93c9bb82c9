#pragma once

#include "message/MessageData.h"

namespace TZ2
{
// A turn of the mouse wheel by one step.
class ScrollMessageData : public MessageData
{
public:
    explicit ScrollMessageData(bool toStart) : up(toStart) {}

    // Toward the start: up, or left for a horizontal wheel.
    bool up;
};
} // namespace TZ2
