#pragma once

#include "message/MessageData.h"
#include "math/Point.h"

namespace TZ2
{
// A scaling gesture around a point in game coordinates. Nothing sends it yet,
// so it carries the point only.
class ScaleMessageData : public MessageData, public Point_t<float>
{
public:
    ScaleMessageData(float px, float py) : Point_t<float>(px, py) {}
};
} // namespace TZ2
