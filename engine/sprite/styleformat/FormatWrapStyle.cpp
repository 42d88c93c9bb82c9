#include "sprite/styleformat/FormatWrapStyle.h"

#include "core/Keywords.h"
#include "sprite/LabelStyle.h"

namespace TZ2
{
FormatWrapStyle::FormatWrapStyle()
{
    AddCommand(STYLE_TAG_WRAPSTYLE);
    AddCommand(STYLE_TAG_WRAPSTYLE_END);
}

// An unknown keyword still saves the value, so that the closing tag restores it.
void FormatWrapStyle::DoCommand(int command, const std::string& value, LabelStyle& label)
{
    TZVector<int>& stack = label.GetWrapStyleStack();
    if (command == 1)
    {
        if (!stack.empty())
        {
            label.SetWrapStyle(stack[stack.size() - 1]);
            stack.resize(stack.size() - 1);
        }
        return;
    }
    stack.push_back(label.GetWrapStyle());
    const int keyword = FindKeyword(value, g_WrapStyleIdentifiers);
    if (keyword >= 0)
        label.SetWrapStyle(keyword);
}
} // namespace TZ2
