/*
 * Draws a button as a coloured caption inside a two-line outline, and reads its colours, outline
 * switch and caption from property nodes or Lua tables. State changes arrive through the
 * UpdateVisualState override, which lets Button pick frame and cursor and then gives the label the
 * colour from GetStateColor. Both data readers run the Button part first and create the caption
 * last, through ReplaceLabel. Render adds only the outline, since the label is a child node.
 */
#include "sprite/ButtonText.h"

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/Graphics.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "sprite/Label.h"

namespace TZ2
{
namespace
{
// Colours are 0xRRGGBB numbers, read wide so that hexadecimal forms fit.
bool ColorOf(PropertyNode* node, const char* key, uint32_t& rgb)
{
    if (!node->HasProperty(key))
        return false;
    // A property that is present but is not a PropertyValue reads as 0, black, and still counts as
    // found.
    const PropertyValue* value = dynamic_cast<const PropertyValue*>(node->GetProp(key));
    rgb = value ? static_cast<uint32_t>(value->ToLong()) : 0u;
    return true;
}

// The quad with every edge moved one unit inward. Quad::Grow only ever moves
// outward, which would put the white line outside the black one.
Quad ShrunkByOneUnit(const Quad& quad)
{
    // For corners in the order (0,0), (10,0), (10,10), (0,10), the first edge has direction (1,0)
    // and normal (0,-1), which points out of the quad. The opposite corner order would make the
    // normals point inward.
    Point_t<float> normals[4];
    for (int i = 0; i < 4; ++i)
    {
        const Point_t<float> e = (quad[(i + 1) % 4] - quad[i]).GetNormalized(1);
        normals[i] = Point_t<float>(e.y, -e.x);
    }
    Quad inner(quad);
    for (int i = 0; i < 4; ++i)
    {
        // Corner i lies between edge i - 1 and edge i; adding 3 modulo 4 steps back without going
        // negative. For the corner (0,0) above, a is (-1,0), b is (0,-1) and d is 1, so it moves
        // to (1,1).
        const Point_t<float>& a = normals[(i + 3) % 4];
        const Point_t<float>& b = normals[i];
        // Moving both edges of a corner by one unit moves the corner by (a + b) / (1 + a.b).
        const float d = 1 + a.x * b.x + a.y * b.y;
        // When the two edges fold back on each other their normals cancel and d nears 0. The
        // corner then stays where it is instead of being thrown far away.
        if (d > 0.001f)
        {
            inner.at(i).x -= (a.x + b.x) / d;
            inner.at(i).y -= (a.y + b.y) / d;
        }
    }
    return inner;
}
} // namespace

std::shared_ptr<Factory> ButtonText::Factory()
{
    return std::make_shared<NodeFactory<ButtonText>>();
}

ButtonText::ButtonText()
    : Button(), m_TextColor(Color::Black), m_HighlightColor(1, 0, 0.4f, 0.6f), m_PressedColor(1, 0, 0.2f, 0.4f),
      m_DisabledColor(Color::Grey), m_DrawBox(true)
{
    UpdateVisualState();
}

ButtonText::ButtonText(std::shared_ptr<Font> font, float x, float y, float width, float height,
                       const std::string& text, BaseObject* target, Function callback)
    : Button(x, y, nullptr, target, callback), m_TextColor(Color::Black), m_HighlightColor(1, 0, 0.4f, 0.6f),
      m_PressedColor(1, 0, 0.2f, 0.4f), m_DisabledColor(Color::Grey), m_DrawBox(true)
{
    SetDimension(width, height);
    m_Label.reset(new Label(std::move(font), 0, 0, 0, 0, WRAP_AUTO_WIDTH));
    m_Label->SetText(text);
    m_Label->SetAlignV(ALIGN_V_CENTER);
    m_Label->SetAnchorPoint(ANCHOR_CENTER);
    AddChild(m_Label.get());
    // Has to come after the label exists, because UpdateVisualState colours the caption only when
    // there is one.
    UpdateVisualState();
}

// Follows the same cases as the frames in Button::UpdateVisualState: disabled wins, hover and
// press together give the pressed colour, and either alone gives the highlight. A press dragged
// outside thus shows the highlight colour.
const Color& ButtonText::GetStateColor() const
{
    if (HasState(BUTTON_DISABLED))
        return m_DisabledColor;
    const bool hovered = HasState(BUTTON_HOVER);
    const bool pressed = HasState(BUTTON_PRESSED);
    if (pressed && hovered)
        return m_PressedColor;
    if (pressed || hovered)
        return m_HighlightColor;
    return m_TextColor;
}

void ButtonText::UpdateVisualState()
{
    Button::UpdateVisualState();
    if (m_Label)
        m_Label->SetLayerColor(GetStateColor(), 0);
}

// This setter and the three below refresh the caption at once, so changing the colour of the
// current state shows without a state change.
void ButtonText::SetTextColor(const Color& color)
{
    m_TextColor.SetRGB(color);
    UpdateVisualState();
}

void ButtonText::SetHighlightColor(const Color& color)
{
    m_HighlightColor.SetRGB(color);
    UpdateVisualState();
}

void ButtonText::SetPressedColor(const Color& color)
{
    m_PressedColor.SetRGB(color);
    UpdateVisualState();
}

void ButtonText::SetDisabledColor(const Color& color)
{
    m_DisabledColor.SetRGB(color);
    UpdateVisualState();
}

void ButtonText::Render(Graphics& graphics)
{
    if (!m_DrawBox)
        return;
    const Rectangle_t<float>& bounds = m_Shape->GetBoundingRect();
    if (bounds.width <= 0 || bounds.height <= 0)
        return;
    graphics.SetSettings(*this);
    graphics.SetShape(m_Shape);
    graphics.SetColor(Color::Black);
    graphics.DrawOutline(true);
    // The white line uses a new quad, so the button's own shape, which hit testing also reads,
    // stays unchanged.
    auto inner = std::make_shared<Quad>(ShrunkByOneUnit(*m_Shape));
    graphics.SetColor(Color::White);
    graphics.SetShape(inner);
    graphics.DrawOutline(true);
}

void ButtonText::ReplaceLabel(SmartPtr<GameNode> made)
{
    // The old caption stays a child until the tree purges it.
    if (m_Label)
        m_Label->SetObsolete(true);
    // An object that is not a Label leaves the button without a caption, since the old one is
    // already marked obsolete.
    m_Label = safe_dynamic_cast<Label>(made);
    if (!m_Label)
        return;
    const float width = GetWidth();
    const float height = GetHeight();
    m_Label->SetDimension(width, height);
    m_Label->SetAlignH(ALIGN_H_CENTER);
    m_Label->SetAlignV(ALIGN_V_CENTER);
    m_Label->SetAnchorPoint(ANCHOR_CENTER);
    // The location is measured from the button's anchor point. A 100 by 40 button anchored at
    // (50,20) puts the caption at (0,0); anchored at (0,0), it puts it at (50,20).
    m_Label->SetLocation(width / 2 - m_AnchorPoint.point.x, height / 2 - m_AnchorPoint.point.y);
    AddChild(m_Label.get());
}

void ButtonText::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    Button::SetProperties(node);
    // The colours go straight into the fields, not through the setters, so an existing caption is
    // not recoloured here.
    uint32_t rgb = 0;
    if (ColorOf(node, PROP_TEXT_COLOR, rgb))
        m_TextColor.SetRGB(rgb);
    if (ColorOf(node, PROP_HIGHLIGHT_COLOR, rgb))
        m_HighlightColor.SetRGB(rgb);
    if (ColorOf(node, PROP_PRESSED_COLOR, rgb))
        m_PressedColor.SetRGB(rgb);
    if (ColorOf(node, PROP_DISABLED_COLOR, rgb))
        m_DisabledColor.SetRGB(rgb);
    if (node->HasProperty(PROP_DRAWBOX))
        SetDrawBox(AbstractProperty::AsBool(node->GetProp(PROP_DRAWBOX)));
    if (node->HasProperty(PROP_NODE_LABEL) && g_App && g_App->m_ObjectFactory)
        ReplaceLabel(g_App->m_ObjectFactory->CreateObject(node->GetProp(PROP_NODE_LABEL)));
}

void ButtonText::Setup(const LuaVar& table)
{
    Button::Setup(table);
    struct Key
    {
        const char* name;
        Color* field;
    };
    const Key keys[] = {
        {PROP_LUA_TEXT_COLOR, &m_TextColor},
        {PROP_LUA_HIGHLIGHT_COLOR, &m_HighlightColor},
        {PROP_LUA_PRESSED_COLOR, &m_PressedColor},
        {PROP_LUA_DISABLED_COLOR, &m_DisabledColor},
    };
    for (const Key& key : keys)
    {
        // A value that is neither a number nor a table leaves the colour as it was.
        const LuaVar value = table.QueryVar(key.name);
        if (value.IsNumber() || value.IsTable())
            key.field->SetRGB(Color(value));
    }
    bool drawBox = true;
    if (table.QueryKey(PROP_LUA_DRAWBOX, drawBox))
        SetDrawBox(drawBox);
    const LuaVar label = table.QueryVar(PROP_NODE_LABEL);
    if (label.IsTable() && g_App && g_App->m_ObjectFactory)
        ReplaceLabel(g_App->m_ObjectFactory->CreateObject(label));
}
} // namespace TZ2
