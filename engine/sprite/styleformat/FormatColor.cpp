#include "sprite/styleformat/FormatColor.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "core/Keywords.h"
#include "graphics/Font.h"
#include "platform/Platform.h"
#include "sprite/LabelStyle.h"

namespace TZ2
{
namespace
{
// Hexadecimal digits after leading blanks, up to the first other character;
// 0 when there are none. Longer numbers keep their last eight digits.
uint32_t ReadHex(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    uint32_t value = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i)
    {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        const uint32_t digit = c <= '9' ? static_cast<uint32_t>(c - '0') : static_cast<uint32_t>(c - 'a' + 10);
        value = (value << 4) | digit;
    }
    return value;
}

int ReadLayer(const std::string& text)
{
    const long layer = std::strtol(text.c_str(), nullptr, 10);
    if (layer > INT_MAX)
        return INT_MAX;
    return layer < INT_MIN ? INT_MIN : static_cast<int>(layer);
}
} // namespace

FormatColor::FormatColor()
{
    AddCommand(STYLE_TAG_COLOR);
    AddCommand(STYLE_TAG_COLOR_END);
}

void FormatColor::DoCommand(int command, const std::string& value, LabelStyle& label)
{
    TZVector<LabelStyle::LayerColor>& stack = label.GetColorStack();
    if (command == 1)
    {
        if (!stack.empty())
            stack.resize(stack.size() - 1);
        return;
    }
    const std::string::size_type comma = value.find(',');
    std::string colour = value.substr(0, comma);
    int layer = comma == std::string::npos ? 0 : ReadLayer(value.substr(comma + 1));
    // A layer the words' font lacks colours nothing; a font without layers
    // of its own still draws one.
    const std::shared_ptr<Font>& font = label.GetCurrentFont();
    const int layers = font ? std::max(font->GetLayerCount(), 1) : Label::MAX_LAYER_COLORS;
    if (layer >= layers)
    {
        Platform::OutputDebugStringFormat("Styled text: [color=%s] names layer %d, but the font has %d; the colour "
                                          "is not used\n",
                                          value.c_str(), layer, layers);
        // Pushed all the same, so that its end tag pops it and not the one below.
        layer = -1;
    }
    if (!colour.empty() && colour[0] == '#')
        colour.erase(0, 1);
    else if (colour.size() >= 2 && colour[0] == '0' && (colour[1] == 'x' || colour[1] == 'X'))
        colour.erase(0, 2);
    stack.push_back(LabelStyle::LayerColor(Color(static_cast<unsigned int>(ReadHex(colour))), layer));
}
} // namespace TZ2
