#pragma once

#include "sprite/styleformat/StyleFormat.h"

namespace TZ2
{
// "color" pushes a colour on a layer for the words that follow; "/color" pops it.
// The value is AARRGGBB in hexadecimal ("#" or "0x" in front allowed),
// optionally followed by a comma and the layer number.
class FormatColor : public StyleFormat
{
public:
    FormatColor();
    void DoCommand(int command, const std::string& value, LabelStyle& label) override;
};
} // namespace TZ2
