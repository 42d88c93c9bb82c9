#pragma once

#include "sprite/styleformat/StyleFormat.h"

namespace TZ2
{
// "tabs" sets the tab stops (integers, comma-separated, in pixels from the
// left edge); "tab" moves the pen to the next stop right of it, "tab=k" to
// stop k counted from 1.
class FormatTab : public StyleFormat
{
public:
    FormatTab();
    void DoCommand(int command, const std::string& value, LabelStyle& label) override;
};
} // namespace TZ2
