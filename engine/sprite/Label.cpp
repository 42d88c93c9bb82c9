/*
 * Keeps a label's text and layout settings and draws the lines held in m_DrawSettings. Setters
 * such as SetText and SetWrapStyle return early on an unchanged value; otherwise they store it and
 * call UpdateTextPositions. Render either draws through the font directly or, with buffering on,
 * shows an image that UpdateBufferImage repaints while m_BufferDirty is set. A failed repaint
 * leaves that flag set, so the next Render tries again.
 */
#include "sprite/Label.h"

#include <cmath>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/Renderer.h"
#include "platform/Platform.h"

namespace TZ2
{
// The closing null pointer counts toward the array size, so adding a name means raising the size
// too.
const char* g_WrapStyleIdentifiers[4] = {PROP_VAL_WRAPSTYLE_AUTO, PROP_VAL_WRAPSTYLE_WORD,
                                         PROP_VAL_WRAPSTYLE_TRUNCATE, nullptr};
const char* g_PadStyleIdentifiers[3] = {PROP_VAL_PADSTYLE_OFFSET, PROP_VAL_PADSTYLE_NONE, nullptr};
const char* g_AlignIdentifiers[4] = {PROP_VAL_LEFT, PROP_VAL_CENTER, PROP_VAL_RIGHT, nullptr};
const UTF8String g_NewLine("\n");
const UTF8String g_DotDotDotString("...");
const UTF8String g_EllipsisString(0x2026ul);

namespace
{
// A float setting counts as changed unless it is equal; NaN never is.
bool Differs(float stored, float value) { return !(stored == value); }

// Buffers are never wider or higher than the largest texture.
const int MAX_BUFFER_SIZE = 1024;
} // namespace

std::shared_ptr<Factory> Label::Factory()
{
    // The base is qualified because inside this method the plain name Factory means the method
    // itself.
    struct LabelFactory : public TZ2::Factory
    {
        SmartPtr<GameNode> CreateObject(AbstractProperty* property) override
        {
            SmartPtr<GameNode> label(new Label(nullptr, 0, 0, 0, 0, WRAP_AUTO_WIDTH));
            label->SetProperties(StaticGetPropertyNode(property));
            return label;
        }
        SmartPtr<GameNode> CreateObject(const LuaVar& table) override
        {
            SmartPtr<GameNode> label(new Label(nullptr, 0, 0, 0, 0, WRAP_AUTO_WIDTH));
            label->Setup(table);
            return label;
        }
    };
    return std::make_shared<LabelFactory>();
}

// The Sprite base is built first, so GetWidth and GetHeight can already supply the maximum sizes.
// A line height of -1 means the font's own.
Label::Label(std::shared_ptr<Font> font, float x, float y, float width, float height, int wrapStyle)
    : Sprite(x, y, width, height), m_Font(std::move(font)), m_WrapStyle(wrapStyle), m_AlignH(ALIGN_H_LEFT),
      m_PaddingStyle(PADDING_OFFSET), m_AutoFitHeight(true), m_UseBuffering(false), m_MaxWidth(GetWidth()),
      m_MaxHeight(GetHeight()), m_LineHeight(-1), m_BufferDirty(false)
{
    SetGraphicsSettingsFlag(GS_ROUND_POS, true);
    InitializeLabelLua();
}

Label::~Label()
{
    // Done here while the object is still a Label; in a base destructor, virtual calls no longer
    // reach this class's overrides.
    RemoveAllModifiers();
}

// The fields are assigned directly and not through the setters, so these assignments do not start
// a layout for each value.
void Label::Reset()
{
    Sprite::Reset();
    m_Font.reset();
    m_Text.clear();
    m_TextBounds = Rectangle_t<float>();
    m_DrawSettings.Reset();
    m_WrapStyle = WRAP_AUTO_WIDTH;
    m_AlignH = ALIGN_H_LEFT;
    m_AutoFitHeight = true;
    m_UseBuffering = false;
    m_PaddingStyle = PADDING_OFFSET;
    m_MaxWidth = 0;
    m_MaxHeight = 0;
    m_LineHeight = -1;
    m_BufferDirty = false;
}

std::string Label::ToString() const
{
    return Sprite::ToString() + " \"" + m_Text + "\"; ";
}

std::string Label::ToStringShort() const
{
    return GameNode::ToStringShort() + " \"" + m_Text + "\"; ";
}

// The text bounds are relative to the label's position: with x at 100 and bounds starting at -20,
// the text starts at 80.
float Label::GetDestX() const
{
    return GetX() + m_TextBounds.x;
}

float Label::GetDestY() const
{
    return GetY() + m_TextBounds.y;
}

void Label::SetAnchorPoint(float x, float y)
{
    if (AnchorPoint(x, y) == m_AnchorPoint)
        return;
    Sprite::SetAnchorPoint(x, y);
    // Must follow the base call so that the layout sees the new anchor.
    UpdateTextPositions();
}

void Label::SetAnchorPoint(const AnchorPoint& anchor)
{
    if (anchor == m_AnchorPoint)
        return;
    Sprite::SetAnchorPoint(anchor);
    UpdateTextPositions();
}

void Label::SetAnchorPoint(eAnchorPoint type)
{
    if (type == m_AnchorPoint.type)
        return;
    Sprite::SetAnchorPoint(type);
    UpdateTextPositions();
}

// ---- Settings ----

int Label::GetAlignV() const
{
    return ALIGN_V_TOP;
}

int Label::GetAlignH() const
{
    return m_AlignH;
}

// Vertical alignment is fixed at the top, so the requested value is ignored.
void Label::SetAlignV(int) {}

void Label::SetAlignH(int alignment)
{
    if (alignment == m_AlignH)
        return;
    m_AlignH = alignment;
    UpdateTextPositions();
}

const Rectangle_t<float>& Label::GetTextBounds() const
{
    return m_TextBounds;
}

void Label::SetText(const UTF8String& text)
{
    UTF8String converted(text);
    // A backslash followed by n becomes a real line break before the comparison, because m_Text
    // holds the converted form. Setting the same escaped text twice therefore lays it out only
    // once.
    converted.Replace("\\n", g_NewLine, true);
    if (static_cast<const std::string&>(converted) == static_cast<const std::string&>(m_Text))
        return;
    m_Text = converted;
    UpdateTextPositions();
}

const UTF8String& Label::GetText() const
{
    return m_Text;
}

void Label::SetMaxWidth(float width)
{
    // A NaN never equals the stored value, so setting it runs the layout on every call.
    if (!Differs(m_MaxWidth, width))
        return;
    m_MaxWidth = width;
    UpdateTextPositions();
}

float Label::GetMaxWidth() const
{
    return m_MaxWidth;
}

void Label::SetMaxHeight(float height)
{
    if (!Differs(m_MaxHeight, height))
        return;
    m_MaxHeight = height;
    UpdateTextPositions();
}

float Label::GetMaxHeight() const
{
    return m_MaxHeight;
}

// There is no check for an unchanged font: passing the same one again still redoes the layout. A
// null font is accepted, and DrawText then draws nothing.
void Label::SetFont(std::shared_ptr<Font> font)
{
    m_Font = std::move(font);
    UpdateTextPositions();
}

const std::shared_ptr<Font>& Label::GetFont() const
{
    return m_Font;
}

void Label::SetLayerColor(const Color& color, int layer)
{
    if (layer < 0)
        return;
    if (layer >= MAX_LAYER_COLORS)
    {
        Platform::OutputDebugStringFormat("Label '%s': colour layer %d is beyond the %d a label holds; not used\n",
                                          GetName().c_str(), layer, MAX_LAYER_COLORS);
        return;
    }
    // Layers below the requested one come into being as well: setting layer 2 on an empty list
    // makes three entries, with 0 and 1 black.
    ReserveNumColors(layer + 1);
    Color& stored = m_DrawSettings.m_LayerColors[layer];
    if (stored == color)
        return;
    // The layer keeps its alpha; only the channels are taken.
    stored.SetRGB(color);
    UpdateTextPositions();
}

void Label::SetWrapStyle(int style)
{
    if (style == m_WrapStyle)
        return;
    m_WrapStyle = style;
    UpdateTextPositions();
}

int Label::GetWrapStyle() const
{
    return m_WrapStyle;
}

void Label::SetPaddingStyle(int style)
{
    if (style == m_PaddingStyle)
        return;
    m_PaddingStyle = style;
    UpdateTextPositions();
}

void Label::SetAutoFitHeight(bool on)
{
    if (on == m_AutoFitHeight)
        return;
    m_AutoFitHeight = on;
    UpdateTextPositions();
}

void Label::SetLineHeight(float height)
{
    if (!Differs(m_LineHeight, height))
        return;
    m_LineHeight = height;
    UpdateTextPositions();
}

// A height of 0 or more overrides the font. Without a font the stored value is returned as it is,
// so the result can be -1.
float Label::GetLineHeight() const
{
    if (!m_Font || m_LineHeight >= 0)
        return m_LineHeight;
    return m_Font->GetLineHeight();
}

void Label::SetExtraCharSpacing(float pixels)
{
    if (!Differs(m_DrawSettings.m_ExtraSpacing, pixels))
        return;
    m_DrawSettings.m_ExtraSpacing = pixels;
    UpdateTextPositions();
}

void Label::SetUseBuffering(bool on)
{
    if (on == m_UseBuffering)
        return;
    m_UseBuffering = on;
    // Turning buffering on only marks the buffer; the next Render paints it. Turning it off drops
    // the image, since direct drawing has no use for it.
    if (on)
        m_BufferDirty = true;
    else
        SetBufferImage(nullptr);
}

// Only grows the list; a smaller count leaves the existing colours in place.
void Label::ReserveNumColors(int count)
{
    while (m_DrawSettings.m_LayerColors.size() < count)
        m_DrawSettings.m_LayerColors.push_back(Color::Black);
}

float Label::GetStringWidth(const UTF8String& text, eFontWidth kind, int start, int count) const
{
    if (!m_Font)
        return 0;
    return m_Font->GetStringWidth(text, m_DrawSettings.m_ExtraSpacing, kind, start, count);
}

// Reads the widths stored with the current lines, and gives 0 when there are none.
float Label::GetMaxStringWidth() const
{
    float widest = 0;
    for (const FontLine& line : m_DrawSettings.m_Lines)
        widest = std::max(widest, line.m_Width);
    return widest;
}

// The font's matte colour is used when the font asks for it or no layer colour exists, then layer
// 0. With neither font nor colours it is black.
Color Label::GetBackgroundColor() const
{
    const TZVector<Color>& colors = m_DrawSettings.m_LayerColors;
    if (m_Font && (m_Font->UsingMatteColor() || colors.empty()))
        return m_Font->GetMatteColor();
    return colors.empty() ? Color::Black : colors[0];
}

// Uses the single ellipsis character if the font has it, else three dots. The reference is to a
// global, so it does not depend on the font's lifetime.
const UTF8String& Label::GetTruncateString(const Font& font)
{
    return font.HasCharacter(0x2026) ? g_EllipsisString : g_DotDotDotString;
}

// Automatic sizing is off while the image is set and then gets its old value back, so the buffer's
// rounded or capped size does not become the label's.
void Label::SetBufferImage(std::shared_ptr<Image> image)
{
    const bool autoSize = m_AutoUpdateSize;
    m_AutoUpdateSize = false;
    SetImage(std::move(image));
    m_AutoUpdateSize = autoSize;
}

// ---- Drawing ----

void Label::Render(Graphics& graphics)
{
    if (m_UseBuffering)
    {
        // After this call, dirty with an image means a repaint failed and the image is shown as it
        // stands; clean without an image means the label has no area and nothing is drawn.
        if (m_BufferDirty)
            UpdateBufferImage();
        // Without a buffer image (the renderer could not make one) the text is
        // drawn directly, and the buffer stays dirty for the next try.
        if (m_BufferDirty && !m_Image)
            DrawText(graphics);
        else if (m_Image)
            Sprite::Render(graphics);
        return;
    }
    DrawText(graphics);
}

void Label::DrawText(Graphics& graphics)
{
    if (!m_Font || m_DrawSettings.m_Lines.empty())
        return;
    graphics.SetSettings(*this);
    graphics.PushColorAndAlpha(GetColor());
    m_Font->Render(graphics, m_DrawSettings);
    graphics.PopColor();
}

void Label::UpdateBufferImage()
{
    // Rounded up so that a fractional edge still gets a pixel: a width of 100.2 needs 101.
    int width = static_cast<int>(std::ceil(GetWidth()));
    int height = static_cast<int>(std::ceil(GetHeight()));
    if (width <= 0 || height <= 0)
    {
        SetBufferImage(nullptr);
        // An empty label counts as done, so Render does not come back here until something marks
        // the buffer again.
        m_BufferDirty = false;
        return;
    }
    // A label 1500 wide gets a buffer 1024 wide. The size check below uses the capped value, or
    // such a label would get a new image on every repaint.
    width = std::min(width, MAX_BUFFER_SIZE);
    height = std::min(height, MAX_BUFFER_SIZE);

    std::shared_ptr<Image> image = m_Image;
    std::shared_ptr<ImageFrame> frame = image ? image->GetFrame(0) : nullptr;
    const std::shared_ptr<ImageData>& data = frame ? frame->GetImageData() : nullptr;
    if (!data || data->GetImageWidth() != width || data->GetImageHeight() != height)
    {
        Renderer* renderer = g_App ? g_App->m_Renderer.get() : nullptr;
        image = renderer ? renderer->CreateImageUnmanaged("Label buffer: " + m_Text, width, height, true, 1, 1, false)
                         : nullptr;
        if (!image || image->GetFrameCount() == 0)
        {
            // The old image no longer fits and is dropped. The dirty flag stays set, which makes
            // Render draw the text directly.
            SetBufferImage(nullptr);
            return;
        }
        SetBufferImage(image);
    }

    std::shared_ptr<Graphics> graphics = image->CreateGraphics();
    if (!graphics || !graphics->BeginBatch())
        return;
    // The clear writes the background's colour channels with alpha 0, so the pixels are
    // transparent yet still carry that colour.
    graphics->SetColorAndAlpha(GetBackgroundColor());
    graphics->SetAlpha(0);
    graphics->Clear();
    // Glyphs keep the larger alpha where they overlap, so the buffer's edges
    // blend like directly drawn text.
    graphics->SetBlendMode(BLEND_BUFFER);
    // The clear left the alpha at 0; it has to be back at 1 before the glyphs are drawn.
    graphics->SetAlpha(1);
    graphics->PushColorAndAlpha(GetColor());
    if (m_Font)
        m_Font->Render(*graphics, m_DrawSettings);
    graphics->PopColor();
    // Only a batch that ended well counts as painted. Without a font that is just the cleared
    // buffer.
    if (graphics->EndBatch())
        m_BufferDirty = false;
}
} // namespace TZ2
