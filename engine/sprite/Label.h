#pragma once

#include <memory>
#include <string>

#include "core/UTF8String.h"
#include "math/Color.h"
#include "graphics/FontCharPositions.h"
#include "graphics/FontDrawSettings.h"
#include "math/Rectangle.h"
#include "sprite/Sprite.h"

namespace TZ2
{
class Font;

// How a label forms its lines.
enum eTextWrapStyle
{
    WRAP_AUTO_WIDTH = 0, // one line per paragraph, however long
    WRAP_WORD = 1,       // paragraphs broken at spaces and hyphens to fit the max width
    WRAP_TRUNCATE = 2,   // one line per paragraph, cut with an ellipsis to fit
};

enum eAlignH
{
    ALIGN_H_LEFT = 0,
    ALIGN_H_CENTER = 1,
    ALIGN_H_RIGHT = 2,
};

enum eAlignV
{
    ALIGN_V_TOP = 0,
    ALIGN_V_CENTER = 1,
    ALIGN_V_BASELINE = 2,
    ALIGN_V_BOTTOM = 3,
};

// Whether the glyph padding is taken off, so that the visible glyphs sit at the anchor.
enum ePaddingStyle
{
    PADDING_OFFSET = 0,
    PADDING_NONE = 1,
};

// Keyword tables, indexed by value and closed by a null entry.
extern const char* g_WrapStyleIdentifiers[4];
extern const char* g_PadStyleIdentifiers[3];
extern const char* g_AlignIdentifiers[4];
// The line separator, and the two truncation suffixes.
extern const UTF8String g_NewLine;
extern const UTF8String g_DotDotDotString;
extern const UTF8String g_EllipsisString;

// A sprite that shows a text in one bitmap font. Every setter that changes the
// look lays the text out again at once and resizes the label to it; drawing
// never lays out. Text data may write a line break as backslash and "n".
//
// The wrap style, alignment and padding style are ints: a keyword a property
// node does not know stores -1, which lays out nothing (wrap style), leaves
// every line at x 0 (alignment) or gives no padding offset.
class Label : public Sprite
{
public:
    // The max width and height start as the given size. No layout yet.
    Label(std::shared_ptr<Font> font, float x, float y, float width, float height,
          int wrapStyle = WRAP_AUTO_WIDTH);
    ~Label() override;

    // Builds labels without a font at (0, 0), 0 by 0, auto width, then
    // SetProperties or Setup.
    static std::shared_ptr<TZ2::Factory> Factory();

    // ---- Node and sprite ----
    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    void Reset() override;
    void Render(Graphics& graphics) override;
    std::string ToString() const override;
    std::string ToStringShort() const override;
    // The position shifted by the padding offset of the text bounds.
    float GetDestX() const override;
    float GetDestY() const override;
    // Lay out again when the anchor changes: the padding offset follows it.
    void SetAnchorPoint(float x, float y) override;
    void SetAnchorPoint(const AnchorPoint& anchor) override;
    void SetAnchorPoint(eAnchorPoint type) override;

    // ---- Text and settings ----
    // A plain label has no vertical alignment: top, and setting it does nothing.
    virtual int GetAlignV() const;
    virtual int GetAlignH() const;
    virtual void SetAlignV(int alignment);
    virtual void SetAlignH(int alignment);
    // x and y: the padding offset; width and height: the laid-out text block.
    virtual const Rectangle_t<float>& GetTextBounds() const;
    // Backslash and "n" become line breaks before the text is compared.
    virtual void SetText(const UTF8String& text);
    virtual const UTF8String& GetText() const;
    virtual void SetMaxWidth(float width);
    virtual float GetMaxWidth() const;
    virtual void SetMaxHeight(float height);
    virtual float GetMaxHeight() const;
    // Lays out again whatever the font was.
    virtual void SetFont(std::shared_ptr<Font> font);
    virtual const std::shared_ptr<Font>& GetFont() const;
    // The most layers a label holds colours for, more than any font has.
    static constexpr int MAX_LAYER_COLORS = 64;
    // Adds black layers up to the given one; a new colour keeps the layer's
    // alpha. A negative layer is ignored, one from MAX_LAYER_COLORS on refused
    // with a line.
    virtual void SetLayerColor(const Color& color, int layer);
    virtual void SetWrapStyle(int style);
    virtual int GetWrapStyle() const;
    // The whole layout: lines, text bounds, the label's size.
    virtual void UpdateTextPositions();
    // The sprite's actions, then "text": a call that sets the text (the
    // value as text) when the animation reaches it, which becomes the result.
    std::shared_ptr<Modifier> AddLuaAnimation(std::shared_ptr<AnimTree> tree, lua_State* L, int duration) override;

    void SetPaddingStyle(int style);
    int GetPaddingStyle() const { return m_PaddingStyle; }
    void SetAutoFitHeight(bool on);
    bool GetAutoFitHeight() const { return m_AutoFitHeight; }
    // Distance between line tops; negative for the font's.
    void SetLineHeight(float height);
    float GetLineHeight() const;
    void SetExtraCharSpacing(float pixels);
    float GetExtraCharSpacing() const { return m_DrawSettings.m_ExtraSpacing; }
    // Switching on marks the buffer for drawing; switching off drops it.
    void SetUseBuffering(bool on);
    bool GetUseBuffering() const { return m_UseBuffering; }
    bool IsBufferDirty() const { return m_BufferDirty; }
    // Appends black layers until there are at least count; no layout.
    void ReserveNumColors(int count);
    const TZVector<Color>& GetLayerColors() const { return m_DrawSettings.m_LayerColors; }
    const TZVector<FontLine>& GetLines() const { return m_DrawSettings.m_Lines; }
    const FontDrawSettings& GetDrawSettings() const { return m_DrawSettings; }

    // The font's width of count characters from start, with the label's
    // extra spacing per character; 0 without a font.
    float GetStringWidth(const UTF8String& text, eFontWidth kind, int start = 0, int count = -1) const;
    // The widest laid-out line; 0 without lines.
    float GetMaxStringWidth() const;
    // What the buffer is cleared to, at alpha 0.
    Color GetBackgroundColor() const;
    // The ellipsis character when the font has it, else three full stops.
    static const UTF8String& GetTruncateString(const Font& font);

protected:
    // Lines for the wrap style, then their positions.
    void UpdatePositions();
    void StringFitWordWrap();
    void StringFitTruncate();
    void GetLinePositions();
    // Redraws the buffer image; it stays dirty when that fails.
    void UpdateBufferImage();
    void DrawText(Graphics& graphics);

    FontDrawSettings m_DrawSettings;
    std::shared_ptr<Font> m_Font;
    UTF8String m_Text;
    Rectangle_t<float> m_TextBounds;
    int m_WrapStyle;
    int m_AlignH;
    int m_PaddingStyle;
    bool m_AutoFitHeight;
    bool m_UseBuffering;
    float m_MaxWidth;
    float m_MaxHeight;
    float m_LineHeight;
    bool m_BufferDirty;

private:
    void InitializeLabelLua();
    // The buffer is the sprite's image; changing it must not resize the label.
    void SetBufferImage(std::shared_ptr<Image> image);
    // The paragraphs of the text, empty ones kept except after a final newline.
    void SplitParagraphs(TZVector<UTF8String>& out) const;
    void AddLine(const UTF8String& text);
    float Width(const UTF8String& text, int count = -1) const;
};
} // namespace TZ2
