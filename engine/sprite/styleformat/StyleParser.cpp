/*
 * Holds one handler object per tag kind and routes each tag by name. The constructor fills the
 * list; DoCommand then scans it and hands the value and label to the handler that claims the tag.
 */
#include "sprite/styleformat/StyleParser.h"

#include "sprite/styleformat/FormatAlignH.h"
#include "sprite/styleformat/FormatAlignV.h"
#include "sprite/styleformat/FormatColor.h"
#include "sprite/styleformat/FormatFont.h"
#include "sprite/styleformat/FormatImage.h"
#include "sprite/styleformat/FormatNewLine.h"
#include "sprite/styleformat/FormatTab.h"
#include "sprite/styleformat/FormatWidth.h"
#include "sprite/styleformat/FormatWrapStyle.h"

namespace TZ2
{
StyleParser::StyleParser()
{
    LoadCommands();
}

StyleParser::~StyleParser() = default;

// Appends without clearing, so it must run once per parser.
void StyleParser::LoadCommands()
{
    m_Formats.push_back(std::make_shared<FormatNewLine>());
    m_Formats.push_back(std::make_shared<FormatColor>());
    m_Formats.push_back(std::make_shared<FormatFont>());
    m_Formats.push_back(std::make_shared<FormatImage>());
    m_Formats.push_back(std::make_shared<FormatWrapStyle>());
    m_Formats.push_back(std::make_shared<FormatAlignV>());
    m_Formats.push_back(std::make_shared<FormatAlignH>());
    m_Formats.push_back(std::make_shared<FormatTab>());
    m_Formats.push_back(std::make_shared<FormatWidth>());
}

bool StyleParser::DoCommand(const std::string& tag, const std::string& value, LabelStyle& label)
{
    for (const std::shared_ptr<StyleFormat>& format : m_Formats)
    {
        const TZVector<std::string>& commands = format->GetCommands();
        for (int i = 0; i < commands.size(); ++i)
        {
            if (commands[i] == tag)
            {
                // The position tells a handler which of its names matched: FormatTab adds its
                // tab-stop list tag first and its move tag second, so they arrive as 0 and 1.
                format->DoCommand(i, value, label);
                return true;
            }
        }
    }
    return false;
}
} // namespace TZ2
