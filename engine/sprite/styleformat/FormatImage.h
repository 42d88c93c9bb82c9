#pragma once

#include "sprite/styleformat/StyleFormat.h"

namespace TZ2
{
// "image" (name, section, placement, flow) places an image sprite at the pen.
// Placement: "left", "center", "right", or "inline" / empty for the pen x.
// Flow: "none" gives the image a band of its own, "single" makes the current
// line as high as the image, anything else lets the text flow around it.
class FormatImage : public StyleFormat
{
public:
    FormatImage();
    void DoCommand(int command, const std::string& value, LabelStyle& label) override;
};
} // namespace TZ2
