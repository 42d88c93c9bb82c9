#pragma once

#include "sprite/styleformat/StyleFormat.h"

namespace TZ2
{
// "alignh" ("left", "center", "right") and "/alignh": how the line is
// aligned when it ends.
class FormatAlignH : public StyleFormat
{
public:
    FormatAlignH();
    void DoCommand(int command, const std::string& value, LabelStyle& label) override;
};
} // namespace TZ2
