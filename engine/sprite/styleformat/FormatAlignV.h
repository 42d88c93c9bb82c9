#pragma once

#include "sprite/styleformat/StyleFormat.h"

namespace TZ2
{
// "alignv" ("top", "center", "baseline", "bottom") and "/alignv": the
// vertical alignment handed to each new word.
class FormatAlignV : public StyleFormat
{
public:
    FormatAlignV();
    void DoCommand(int command, const std::string& value, LabelStyle& label) override;
};
} // namespace TZ2
