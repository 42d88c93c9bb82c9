/*
 * Turns a width tag's value into the label's width, leaving it as it was when the value gives no
 * int.
 */
#include "sprite/styleformat/FormatWidth.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/Keywords.h"
#include "sprite/LabelStyle.h"

namespace TZ2
{
FormatWidth::FormatWidth()
{
    AddCommand(STYLE_TAG_WIDTH);
}

void FormatWidth::DoCommand(int, const std::string& value, LabelStyle& label)
{
    const char* start = value.c_str();
    char* end = nullptr;
    errno = 0;
    const long width = std::strtol(start, &end, 0);
    // Text after the number is ignored: "120px" gives 120.
    if (end == start || errno == ERANGE || width < INT_MIN || width > INT_MAX)
        return;
    label.SetWidth(static_cast<float>(width));
}
} // namespace TZ2
