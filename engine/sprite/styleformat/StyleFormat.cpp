/*
 * Looks a tag's value up in a keyword table by exact, case-sensitive comparison.
 */
#include "sprite/styleformat/StyleFormat.h"

namespace TZ2
{
int StyleFormat::FindKeyword(const std::string& value, const char* const* keywords)
{
    for (int i = 0; keywords[i]; ++i)
        if (value == keywords[i])
            return i;
    return -1;
}
} // namespace TZ2
