#include "sprite/styleformat/FormatAlignV.h"

#include "core/Keywords.h"
#include "sprite/LabelStyle.h"

namespace TZ2
{
FormatAlignV::FormatAlignV()
{
    AddCommand(STYLE_TAG_ALIGNV);
    AddCommand(STYLE_TAG_ALIGNV_END);
}

// An unknown keyword still saves the value, so that the closing tag restores it.
void FormatAlignV::DoCommand(int command, const std::string& value, LabelStyle& label)
{
    TZVector<int>& stack = label.GetAlignVStack();
    if (command == 1)
    {
        if (!stack.empty())
        {
            label.SetAlignV(stack[stack.size() - 1]);
            stack.resize(stack.size() - 1);
        }
        return;
    }
    stack.push_back(label.GetAlignV());
    const int keyword = FindKeyword(value, g_AlignVIdentifiers);
    if (keyword >= 0)
        label.SetAlignV(keyword);
}
} // namespace TZ2
