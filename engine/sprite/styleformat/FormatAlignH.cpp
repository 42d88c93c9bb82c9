#include "sprite/styleformat/FormatAlignH.h"

#include "core/Keywords.h"
#include "sprite/LabelStyle.h"

namespace TZ2
{
FormatAlignH::FormatAlignH()
{
    AddCommand(STYLE_TAG_ALIGNH);
    AddCommand(STYLE_TAG_ALIGNH_END);
}

// An unknown keyword still saves the value, so that the closing tag restores it.
void FormatAlignH::DoCommand(int command, const std::string& value, LabelStyle& label)
{
    TZVector<int>& stack = label.GetAlignHStack();
    if (command == 1)
    {
        if (!stack.empty())
        {
            label.SetAlignH(stack[stack.size() - 1]);
            stack.resize(stack.size() - 1);
        }
        return;
    }
    stack.push_back(label.GetAlignH());
    const int keyword = FindKeyword(value, g_AlignIdentifiers);
    if (keyword >= 0)
        label.SetAlignH(keyword);
}
} // namespace TZ2
