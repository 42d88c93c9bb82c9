#pragma once

#include "sprite/styleformat/StyleFormat.h"

namespace TZ2
{
// "font" (name, comma, section) changes the font of the words that follow,
// saving the one before; "/font" brings that back. A name without a section
// is looked for in every section.
class FormatFont : public StyleFormat
{
public:
    FormatFont();
    void DoCommand(int command, const std::string& value, LabelStyle& label) override;
};
} // namespace TZ2
