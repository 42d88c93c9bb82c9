/*
 * Switches a label's current font at an opening tag and restores it at the closing one, using a
 * stack kept in the label so that tags can nest.
 */
#include "sprite/styleformat/FormatFont.h"

#include "core/Keywords.h"
#include "framework/Application.h"
#include "graphics/BitmapFont.h"
#include "resources/ResourceManager.h"
#include "sprite/LabelStyle.h"

namespace TZ2
{
FormatFont::FormatFont()
{
    AddCommand(STYLE_TAG_FONT);
    AddCommand(STYLE_TAG_FONT_END);
}

void FormatFont::DoCommand(int command, const std::string& value, LabelStyle& label)
{
    TZVector<std::shared_ptr<Font>>& stack = label.GetFontStack();
    // Command 1 is the closing tag, the second one added in the constructor. With nothing saved it
    // does nothing.
    if (command == 1)
    {
        if (!stack.empty())
        {
            label.SetCurrentFont(stack[stack.size() - 1]);
            stack.resize(stack.size() - 1);
        }
        return;
    }
    // Saved before the lookup, so that the closing tag finds its entry whatever the lookup gives.
    stack.push_back(label.GetCurrentFont());
    ResourceManager* resources = g_App ? g_App->m_ResourceManager.get() : nullptr;
    if (!resources)
    {
        label.SetCurrentFont(nullptr);
        return;
    }
    const std::string::size_type comma = value.find(',');
    if (comma == std::string::npos)
        label.SetCurrentFont(resources->GetFont(value));
    else
        label.SetCurrentFont(resources->GetFont(value.substr(0, comma), value.substr(comma + 1)));
}
} // namespace TZ2
