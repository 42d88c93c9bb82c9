#pragma once

#include "sprite/styleformat/StyleFormat.h"

namespace TZ2
{
// "width" sets the styled label's width, and so the wrapping width of the
// words that follow.
class FormatWidth : public StyleFormat
{
public:
    FormatWidth();
    void DoCommand(int command, const std::string& value, LabelStyle& label) override;
};
} // namespace TZ2
