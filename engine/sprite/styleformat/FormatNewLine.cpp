#include "sprite/styleformat/FormatNewLine.h"

#include "core/Keywords.h"
#include "sprite/LabelStyle.h"

namespace TZ2
{
FormatNewLine::FormatNewLine()
{
    AddCommand(STYLE_TAG_BR);
}

// The scan has already ended the word before the tag.
void FormatNewLine::DoCommand(int, const std::string&, LabelStyle& label)
{
    label.NewLine();
}
} // namespace TZ2
