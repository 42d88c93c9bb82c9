#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "math/Color.h"
#include "sprite/Label.h"
#include "sprite/Sprite.h"

namespace TZ2
{
class Font;
class StyleParser;

// Keywords of the "alignv" tag, indexed by eAlignV and closed by a null entry.
extern const char* g_AlignVIdentifiers[5];

// One finished line of a styled label: its word labels in placing order.
struct TextLine
{
    TZVector<SmartPtr<Label>> m_Labels;
};

// A sprite that shows text with mark-up: tags in square brackets change the
// colour, font, wrap style, alignments and tab stops of the words that follow,
// place inline images and break lines; "\[" shows a bracket. The text is laid
// out word by word, each word a small label of auto width, and the lines wrap
// or truncate at the styled label's own width. The word labels and images
// are drawn by the styled label itself; they are not nodes of the tree.
//
// Text from outside the game (typed by a player, received from a server)
// must go through EscapeMarkup first, or its brackets run as tags.
class LabelStyle : public Sprite
{
public:
    // A colour and the font layer it is meant for.
    typedef std::pair<Color, int> LayerColor;

    // No layout yet.
    LabelStyle(std::shared_ptr<Font> font, float x, float y, float width, float height,
               int wrapStyle = WRAP_AUTO_WIDTH);
    ~LabelStyle() override;

    // Builds styled labels without a font at (0, 0), 0 by 0, auto width, then
    // SetProperties or Setup.
    static std::shared_ptr<TZ2::Factory> Factory();
    // The text with every "[" turned into "\[", so that it shows as it is.
    static UTF8String EscapeMarkup(const UTF8String& text);

    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    // The word labels, then the images, under the styled label's transformation.
    void Render(Graphics& graphics) override;

    // Backslash and "n" become line breaks; a text that is new then drops the
    // images and is laid out.
    virtual void SetText(const UTF8String& text);
    // One layout pass over the stored text.
    virtual void Update();
    const UTF8String& GetText() const { return m_Text; }

    void SetAutoFitHeight(bool on) { m_AutoFitHeight = on; }
    bool GetAutoFitHeight() const { return m_AutoFitHeight; }
    const TZVector<std::shared_ptr<TextLine>>& GetLines() const { return m_Lines; }
    TZVector<SmartPtr<Sprite>>& GetInlineImages() { return m_InlineImages; }
    const TZVector<SmartPtr<Sprite>>& GetInlineImages() const { return m_InlineImages; }

    // ---- Style state, changed by the tags during a pass and kept after it ----
    TZVector<LayerColor>& GetColorStack() { return m_ColorStack; }
    TZVector<std::shared_ptr<Font>>& GetFontStack() { return m_FontStack; }
    const std::shared_ptr<Font>& GetCurrentFont() const { return m_CurrentFont; }
    void SetCurrentFont(std::shared_ptr<Font> font) { m_CurrentFont = std::move(font); }
    TZVector<int>& GetWrapStyleStack() { return m_WrapStyleStack; }
    int GetWrapStyle() const { return m_WrapStyle; }
    void SetWrapStyle(int style) { m_WrapStyle = style; }
    TZVector<int>& GetAlignVStack() { return m_AlignVStack; }
    int GetAlignV() const { return m_AlignV; }
    void SetAlignV(int alignment) { m_AlignV = alignment; }
    TZVector<int>& GetAlignHStack() { return m_AlignHStack; }
    int GetAlignH() const { return m_AlignH; }
    void SetAlignH(int alignment) { m_AlignH = alignment; }
    TZVector<int>& GetTabStops() { return m_TabStops; }

    // ---- The pen of the pass ----
    float GetPenX() const { return m_PenX; }
    void SetPenX(float x) { m_PenX = x; }
    float GetPenY() const { return m_PenY; }
    void SetPenY(float y) { m_PenY = y; }
    // The height of the line being filled.
    float GetLineHeight() const { return m_LineHeight; }
    void SetLineHeight(float height) { m_LineHeight = height; }
    // Aligns and stores the current line and starts the next one.
    void NewLine();

protected:
    void CreateLineLabels();
    // Ends the word between the word start and the scan position.
    void AddWord();
    void AdvanceBlank();
    // The tag whose "[" is at the scan position; the scan goes on after its "]".
    void RunTag(StyleParser& parser);
    // A word that does not fit the line moves to the next one, unless it
    // starts the line or is wider than the styled label: then it is dropped.
    void WrapOrDrop(Label& word, float width);
    // Moves the word right of every inline image it overlaps.
    void AvoidImages(Label& word, float& placedX);
    // Shortens the last word of the current line to make room for "...".
    void ShortenLastWord();
    UTF8String ScanText(int start, int count) const;

    UTF8String m_Text;
    TZVector<LayerColor> m_ColorStack;
    TZVector<int> m_WrapStyleStack;
    TZVector<int> m_AlignVStack;
    TZVector<int> m_AlignHStack;
    TZVector<int> m_TabStops;
    TZVector<std::shared_ptr<Font>> m_FontStack;
    TZVector<SmartPtr<Sprite>> m_InlineImages;
    TZVector<std::shared_ptr<TextLine>> m_Lines;
    bool m_AutoFitHeight;
    std::shared_ptr<Font> m_CurrentFont;
    int m_WrapStyle;
    int m_AlignV;
    int m_AlignH;
    float m_PenX;
    float m_PenY;
    float m_LineHeight;
    int m_ScanPosition;
    int m_WordStart;
    float m_NextLineHeight;
    float m_UsedWidth;
    std::shared_ptr<TextLine> m_CurrentLine;
    // The characters of the text while a pass scans them; an escape removes
    // its backslash here, never from the stored text.
    std::u32string m_Scan;
};
} // namespace TZ2
