/*
 * Draws a label inside a filled, outlined box and fits that box to each new text. SetProperties
 * and Setup load the colours, the padding and the width limit, then choose the wrap style. The
 * limit is kept in m_TipMaxWidth, apart from the label's own max width, because SetToolTipText
 * overwrites the latter with the width of the text.
 */
#include <cstdint>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "graphics/Graphics.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "sprite/Tooltip.h"

namespace TZ2
{
namespace
{
// A property that is not a PropertyValue gives 0.
uint32_t ColorOf(PropertyNode* node, const char* key)
{
    const PropertyValue* value = dynamic_cast<const PropertyValue*>(node->GetProp(key));
    return value ? static_cast<uint32_t>(value->ToLong()) : 0u;
}

const float DEFAULT_PADDING = 3.0f;
} // namespace

std::shared_ptr<Factory> ToolTipLabel::Factory()
{
    return std::make_shared<NodeFactory<ToolTipLabel>>();
}

ToolTipLabel::ToolTipLabel()
    : Label(nullptr, 0, 0, 0, 0, WRAP_AUTO_WIDTH), m_BackgroundColor(1.0f, 1.0f, 1.0f, 0.882f),
      m_BorderColor(Color::Black), m_Padding(DEFAULT_PADDING), m_TipMaxWidth(GetMaxWidth())
{
    SetPaddingStyle(PADDING_NONE);
}

void ToolTipLabel::SetToolTipText(const std::string& text)
{
    // The full limit has to be restored before the layout. With a limit of 200 and a previous text
    // 80 wide, the new text would otherwise be wrapped at 80.
    if (m_TipMaxWidth > 0)
        SetMaxWidth(m_TipMaxWidth);
    SetText(text);
    // Shrink to the laid-out text, so that the box fits it.
    if (m_TipMaxWidth > 0)
        SetMaxWidth(GetTextBounds().width);
}

void ToolTipLabel::Render(Graphics& graphics)
{
    const float p = m_Padding;
    const float w = GetWidth();
    const float h = GetHeight();
    graphics.SetSettings(*this);
    graphics.SetColor(m_BorderColor);
    // The padding lies outside the label's own width and height. A 100 by 20 label with padding 3
    // gets a 106 by 26 outline starting at -3, -3.
    graphics.SetShape(Rectangle_t<float>(-p, -p, w + 2 * p, h + 2 * p));
    graphics.DrawOutline(true);
    graphics.SetColor(m_BackgroundColor);
    // One unit smaller on each side, so that the fill leaves the outline visible: 104 by 24 from
    // -2, -2 in the same example.
    graphics.SetShape(Rectangle_t<float>(1 - p, 1 - p, w + 2 * p - 2, h + 2 * p - 2));
    graphics.SetDrawMode(DRAW_COLOR);
    graphics.Draw();
    Label::Render(graphics);
}

void ToolTipLabel::ChooseWrapStyle()
{
    if (GetMaxWidth() > 0 && m_TipMaxWidth != 0)
        SetWrapStyle(WRAP_WORD);
}

void ToolTipLabel::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    Label::SetProperties(node);
    if (node->HasProperty(PROP_BACKGROUND_COLOR))
        m_BackgroundColor.SetRGB(ColorOf(node, PROP_BACKGROUND_COLOR));
    if (node->HasProperty(PROP_BORDER_COLOR))
        m_BorderColor.SetRGB(ColorOf(node, PROP_BORDER_COLOR));
    if (node->HasProperty(PROP_PADDING))
        m_Padding = AbstractProperty::AsFloat(node->GetProp(PROP_PADDING));
    if (node->HasProperty(PROP_MAX_WIDTH))
        m_TipMaxWidth = AbstractProperty::AsFloat(node->GetProp(PROP_MAX_WIDTH));
    ChooseWrapStyle();
}

void ToolTipLabel::Setup(const LuaVar& table)
{
    Label::Setup(table);
    const LuaVar background = table.QueryVar(PROP_LUA_BACKGROUND_COLOR);
    // A value of another type leaves the present colour as it is.
    if (background.IsNumber() || background.IsTable())
        m_BackgroundColor.SetRGB(Color(background));
    const LuaVar border = table.QueryVar(PROP_LUA_BORDER_COLOR);
    if (border.IsNumber() || border.IsTable())
        m_BorderColor.SetRGB(Color(border));
    table.QueryKey(PROP_PADDING, m_Padding);
    table.QueryKey(PROP_LUA_MAXWIDTH, m_TipMaxWidth);
    ChooseWrapStyle();
}
} // namespace TZ2
