#include "sprite/styleformat/FormatTab.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/Keywords.h"
#include "sprite/LabelStyle.h"

namespace TZ2
{
namespace
{
// An integer in the base its prefix gives (decimal, "0x" hexadecimal, "0"
// octal); false when the text does not start with one or it is out of range.
bool ReadInteger(const std::string& text, int& out)
{
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(start, &end, 0);
    if (end == start || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}
} // namespace

FormatTab::FormatTab()
{
    AddCommand(STYLE_TAG_TABS);
    AddCommand(STYLE_TAG_TAB);
}

void FormatTab::DoCommand(int command, const std::string& value, LabelStyle& label)
{
    TZVector<int>& stops = label.GetTabStops();
    if (command == 0)
    {
        // Items that are no number are skipped; a trailing comma adds nothing.
        stops.clear();
        std::string::size_type start = 0;
        while (start < value.size())
        {
            std::string::size_type comma = value.find(',', start);
            if (comma == std::string::npos)
                comma = value.size();
            int stop = 0;
            if (ReadInteger(value.substr(start, comma - start), stop))
                stops.push_back(stop);
            start = comma + 1;
        }
        return;
    }

    const float pen = label.GetPenX();
    if (value.empty())
    {
        for (int stop : stops)
        {
            if (static_cast<float>(stop) < pen)
                continue;
            if (static_cast<float>(stop) > pen)
                label.SetPenX(static_cast<float>(stop));
            return;
        }
        return;
    }
    int index = 0;
    if (ReadInteger(value, index) && index >= 1 && index <= stops.size())
        label.SetPenX(static_cast<float>(stops[index - 1]));
}
} // namespace TZ2
