#pragma once

#include "sprite/styleformat/StyleFormat.h"

namespace TZ2
{
// "wrapstyle" ("autowidth", "wordwrap", "truncate") and "/wrapstyle".
class FormatWrapStyle : public StyleFormat
{
public:
    FormatWrapStyle();
    void DoCommand(int command, const std::string& value, LabelStyle& label) override;
};
} // namespace TZ2
