// How a label turns its text into lines, places them and sizes itself.
#include <algorithm>
#include <cmath>

#include "core/Utils.h"
#include "graphics/Font.h"
#include "sprite/Label.h"

namespace TZ2
{
namespace
{
bool IsDigit(unsigned long c) { return c >= '0' && c <= '9'; }

// Removes the blanks at the start of the text.
void TrimLeadingBlanks(UTF8String& text) { text.TrimWhiteSpace(true, false); }
} // namespace

// Measures the first count characters, from character 0. The wrapping code uses it to ask how wide
// a prefix is.
float Label::Width(const UTF8String& text, int count) const
{
    return GetStringWidth(text, FONT_WIDTH_RIGHT, 0, count);
}

// The position is a placeholder until GetLinePositions sets it.
void Label::AddLine(const UTF8String& text)
{
    m_DrawSettings.m_Lines.push_back(FontLine(text, Point_t<float>(0, 0)));
}

void Label::SplitParagraphs(TZVector<UTF8String>& out) const
{
    // Empty text gives no paragraphs, hence no lines and a text block of no height.
    if (m_Text.empty())
        return;
    m_Text.SplitInto(out, g_NewLine, true);
}

// Lays the text out again, then sizes the label from the result and marks the buffer for
// redrawing. Without a font, or without text or room, the old buffer image is dropped so that
// stale text is not shown.
void Label::UpdateTextPositions()
{
    if (!m_Font)
    {
        SetBufferImage(nullptr);
        m_TextBounds = Rectangle_t<float>(0, 0, 0, 0);
        SetTransformationsDirty();
        return;
    }
    UpdatePositions();
    if (m_Text.empty() || (m_WrapStyle != WRAP_AUTO_WIDTH && m_MaxWidth <= 0))
    {
        SetBufferImage(nullptr);
        return;
    }
    float width = m_TextBounds.width;
    float height = m_TextBounds.height;
    // A single character can be wider than the limit and still gets a line, so the measured width
    // may exceed m_MaxWidth and is cut to it here.
    if (m_WrapStyle != WRAP_AUTO_WIDTH)
        width = std::min(width, m_MaxWidth);
    if (!m_AutoFitHeight)
        height = std::min(height, m_MaxHeight);
    // Rounded up so that a fraction of a pixel is not lost: 80.2 by 31.5 becomes 81 by 32.
    SetDimension(std::ceil(width), std::ceil(height));
    m_BufferDirty = true;
}

void Label::UpdatePositions()
{
    m_DrawSettings.m_Lines.clear();
    // The truncating layout and GetLinePositions use m_Font without a test, so this check has to
    // come before them.
    if (!m_Font)
    {
        m_TextBounds = Rectangle_t<float>(0, 0, 0, 0);
        return;
    }
    switch (m_WrapStyle)
    {
    case WRAP_AUTO_WIDTH:
    {
        TZVector<UTF8String> paragraphs;
        SplitParagraphs(paragraphs);
        for (const UTF8String& paragraph : paragraphs)
            AddLine(paragraph);
        break;
    }
    case WRAP_WORD:
        StringFitWordWrap();
        break;
    case WRAP_TRUNCATE:
        StringFitTruncate();
        break;
    // An unknown style, such as the -1 stored for an unknown keyword, makes no lines.
    default:
        break;
    }
    GetLinePositions();
}

// Breaks paragraphs that are too wide at the last blank or hyphen before the overflow. With 10
// units a character and a limit of 75, "aaa bbb ccc" notes breaks at 3 and 7, overflows at 8
// characters (80), and gives "aaa bbb" and "ccc".
void Label::StringFitWordWrap()
{
    const float maxWidth = GetMaxWidth();
    TZVector<UTF8String> paragraphs;
    SplitParagraphs(paragraphs);
    for (const UTF8String& paragraph : paragraphs)
    {
        // Empty paragraphs are kept as lines, so blank lines in the text still take their height.
        if (paragraph.empty() || Width(paragraph) <= maxWidth)
        {
            AddLine(paragraph);
            continue;
        }
        UTF8String rest = paragraph;
        // Every pass takes at least one character, so the paragraph ends.
        while (!rest.empty())
        {
            if (Width(rest) <= maxWidth)
            {
                // A remainder made of blanks alone adds no line.
                TrimLeadingBlanks(rest);
                if (!rest.empty())
                    AddLine(rest);
                break;
            }
            const int length = rest.Length();
            int breakAt = 1;
            bool found = false;
            bool overflowed = false;
            for (int i = 1; i < length; ++i)
            {
                // The first i characters are measured before character i is looked at, so a blank
                // that itself would not fit can still be the break.
                if (Width(rest, i) > maxWidth)
                {
                    // No break before the overflow: cut the word where it still fits.
                    if (!found)
                    {
                        breakAt = i;
                        // Stops at 1 at the latest, so a character wider than the label gets a
                        // line of its own instead of looping. At 10 units a character and a limit
                        // of 75, an unbroken word overflows at 8 and is cut at 7.
                        while (breakAt > 1 && Width(rest, breakAt) > maxWidth)
                            --breakAt;
                    }
                    overflowed = true;
                    break;
                }
                const unsigned long c = rest.GetCharacter(i);
                if (Utils::IsBreakingWhitespace(static_cast<unsigned int>(c)))
                {
                    breakAt = i;
                    found = true;
                }
                else if (Utils::IsHyphen(static_cast<unsigned int>(c)))
                {
                    // "10-20" is a range, not a hyphenated word.
                    if (i == length - 1 || !IsDigit(rest.GetCharacter(i + 1)))
                    {
                        // The hyphen stays on the upper line: "well-known" breaks at 5, into
                        // "well-" and "known".
                        breakAt = i + 1;
                        found = true;
                    }
                }
            }
            // The loop measures up to length - 1 characters, so here only the whole text is too
            // wide and its last character moves down: "abcd" at 10 units each and a limit of 35
            // gives "abc" and "d".
            if (!overflowed && !found)
                breakAt = std::max(length - 1, 1);

            AddLine(rest.SubString(0, breakAt));
            if (length > breakAt)
            {
                rest = rest.SubString(breakAt, length - breakAt);
                TrimLeadingBlanks(rest);
            }
            else
            {
                rest.clear();
            }
        }
    }
}

// Cuts each paragraph separately. With 10 units a character, "..." as suffix and a limit of 65,
// "ab cdef" (70) tries "a..." (40), "ab..." (50), skips the space, fails with "ab c..." (70) and
// keeps "ab...".
void Label::StringFitTruncate()
{
    const float maxWidth = GetMaxWidth();
    const UTF8String& suffix = GetTruncateString(*m_Font);
    TZVector<UTF8String> paragraphs;
    SplitParagraphs(paragraphs);
    for (const UTF8String& paragraph : paragraphs)
    {
        if (paragraph.empty() || Width(paragraph) <= maxWidth)
        {
            AddLine(paragraph);
            continue;
        }
        // The longest prefix that fits with the suffix, never ending in a space.
        const int length = paragraph.Length();
        // Stays empty when not even one character fits with the suffix; an empty line is then
        // added.
        UTF8String result;
        int i = 1;
        while (i <= length)
        {
            // Trailing spaces can carry i past the end, which is why the candidate below falls
            // back to the whole paragraph.
            while (i <= length && Utils::IsSpace(static_cast<unsigned int>(paragraph.GetCharacter(i - 1))))
                ++i;
            const UTF8String candidate = (i <= length ? paragraph.SubString(0, i) : paragraph) + suffix;
            if (Width(candidate) > maxWidth)
                break;
            result = candidate;
            ++i;
        }
        AddLine(result);
    }
}

// Two passes, because centring and right alignment need the widest line, known only after the
// first. Lines of 100 and 60 put the shorter one at 20 when centred and at 40 when aligned right.
void Label::GetLinePositions()
{
    const float lineHeight = GetLineHeight();
    TZVector<FontLine>& lines = m_DrawSettings.m_Lines;
    float y = 0;
    float widest = 0;
    for (FontLine& line : lines)
    {
        line.m_Width = Width(line.m_Text);
        line.m_Position.y = y;
        y += lineHeight;
        widest = std::max(widest, line.m_Width);
    }
    for (FontLine& line : lines)
    {
        float x = 0;
        if (m_AlignH == ALIGN_H_CENTER)
            x = (widest - line.m_Width) * 0.5f;
        else if (m_AlignH == ALIGN_H_RIGHT)
            x = widest - line.m_Width;
        line.m_Position.x = x;
        if (m_AnchorPoint.roundDown)
        {
            line.m_Position.x = std::floor(line.m_Position.x);
            line.m_Position.y = std::floor(line.m_Position.y);
        }
    }

    // In the height the last line counts by its characters, not its line height: three lines of 20
    // with characters 16 high make 2 * 20 + 16 = 56.
    m_TextBounds.width = widest;
    // No lines make no block (the formula below would go negative).
    m_TextBounds.height =
        lines.empty() ? 0 : static_cast<float>(lines.size() - 1) * lineHeight + m_Font->GetCharHeight();

    // Shift by the glyph padding toward the anchor, so that the visible edge
    // of the glyphs, not the padded box, sits at the anchor.
    const int anchor = m_AnchorPoint.type;
    if (m_PaddingStyle == PADDING_OFFSET && anchor >= ANCHOR_TOP_LEFT && anchor <= ANCHOR_BOTTOM_RIGHT)
    {
        const float padding = m_Font->GetPadding();
        // Column and row of the anchor become -1, 0 or 1: anchor 2 shifts x by +padding and y by
        // -padding, anchor 4 shifts neither.
        m_TextBounds.x = padding * static_cast<float>(anchor % 3 - 1);
        m_TextBounds.y = padding * static_cast<float>(anchor / 3 - 1);
    }
    else
    {
        m_TextBounds.x = 0;
        m_TextBounds.y = 0;
    }
    SetTransformationsDirty();
}
} // namespace TZ2
