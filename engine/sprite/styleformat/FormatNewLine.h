#pragma once

#include "sprite/styleformat/StyleFormat.h"

namespace TZ2
{
// "br": ends the current line.
class FormatNewLine : public StyleFormat
{
public:
    FormatNewLine();
    void DoCommand(int command, const std::string& value, LabelStyle& label) override;
};
} // namespace TZ2
