/*
 * Lays out text with bracketed commands as many small labels, one for each word, and draws them
 * together with inline images. SetText stores the text and Update runs a full pass,
 * CreateLineLabels, which walks the decoded characters: AddWord places the word just ended, RunTag
 * hands a command to the StyleParser, which acts on this same object, and NewLine aligns and
 * closes a line. These steps share the pen, the scan position, the word start and the line height,
 * so their order matters. Style changes need a call of Update to show. Render draws the stored
 * result and lays nothing out.
 */
#include "sprite/LabelStyle.h"

#include <algorithm>
#include <cmath>

#include "core/Keywords.h"
#include "core/UTF8Iterator.h"
#include "core/Utils.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "sprite/styleformat/StyleParser.h"

namespace TZ2
{
const char* g_AlignVIdentifiers[5] = {PROP_VAL_TOP, PROP_VAL_CENTER, PROP_VAL_BASELINE, PROP_VAL_BOTTOM, nullptr};

namespace
{
// Added to the pen once a truncated line is full, so that every later word
// of the line overflows.
const float OVERFLOW_PEN = 99999.0f;
const UTF8String g_Dots("...");

// Edges that merely touch do not overlap: an image from 0 to 50 leaves a word at 50 alone. The
// word's height is taken as its line height.
bool Overlaps(const Label& word, const Sprite& image)
{
    const float x = word.GetX();
    const float y = word.GetY();
    const float ix = image.GetX();
    const float iy = image.GetY();
    return x < ix + image.GetWidth() && ix < x + word.GetWidth() && y < iy + image.GetHeight() &&
           iy < y + word.GetLineHeight();
}
} // namespace

// Lays nothing out; the first SetText with a text that is not empty does.
LabelStyle::LabelStyle(std::shared_ptr<Font> font, float x, float y, float width, float height, int wrapStyle)
    : Sprite(x, y, width, height), m_AutoFitHeight(false), m_CurrentFont(std::move(font)), m_WrapStyle(wrapStyle),
      m_AlignV(ALIGN_V_TOP), m_AlignH(ALIGN_H_LEFT), m_PenX(0), m_PenY(0), m_LineHeight(0), m_ScanPosition(0),
      m_WordStart(0), m_NextLineHeight(0), m_UsedWidth(0)
{
}

LabelStyle::~LabelStyle()
{
    RemoveAllModifiers();
}

// Makes text show literally when it is put into marked-up text: "a[b]" becomes "a\[b]". The
// closing bracket needs no backslash, as it has a meaning only after an open one.
UTF8String LabelStyle::EscapeMarkup(const UTF8String& text)
{
    const std::string& bytes = text;
    UTF8String escaped;
    escaped.reserve(bytes.size());
    // Walk the text by characters as the parser does: a malformed lead byte
    // takes the next bytes with it, so a backslash put straight after it would
    // be swallowed and leave the bracket live; and such a run can itself read
    // as a bracket.
    for (size_t pos = 0; pos < bytes.size();)
    {
        size_t length = UTF8String::GetNumBytesToAdd(static_cast<unsigned char>(bytes[pos]));
        // A sequence cut off at the end of the text would otherwise reach past the last byte.
        length = std::min(length, bytes.size() - pos);
        if (UTF8String::ConvertUTF8StringToUTF32Character(bytes, static_cast<unsigned long>(pos)) == U'[')
            escaped.push_back('\\');
        escaped.append(bytes, pos, length);
        pos += length;
    }
    // Appended through std::string: let the character count be taken anew.
    return UTF8String(static_cast<const std::string&>(escaped));
}

void LabelStyle::SetText(const UTF8String& text)
{
    // A written "\n" becomes a line break only where it stands as two
    // characters of its own: replaced inside a malformed run, the bytes after
    // it would group anew and could take an escape's backslash away.
    const std::string& bytes = text;
    std::string converted;
    converted.reserve(bytes.size());
    for (size_t pos = 0; pos < bytes.size();)
    {
        // Four written characters, a, backslash, n, b, become "a", a line break and "b".
        if (bytes.compare(pos, 2, "\\n") == 0)
        {
            converted += g_NewLine;
            pos += 2;
            continue;
        }
        size_t length = UTF8String::GetNumBytesToAdd(static_cast<unsigned char>(bytes[pos]));
        length = std::min(length, bytes.size() - pos);
        converted.append(bytes, pos, length);
        pos += length;
    }
    // Compared after the conversion, against the stored form. The same text returns without a new
    // layout, so a change of style alone has to go through Update.
    if (converted == static_cast<const std::string&>(m_Text))
        return;
    m_InlineImages.clear();
    m_Text = UTF8String(converted);
    Update();
}

void LabelStyle::Update()
{
    CreateLineLabels();
}

// ---- Layout ----

UTF8String LabelStyle::ScanText(int start, int count) const
{
    // Stops at the end of the scanned text, so a count that is too large gives a shorter string.
    UTF8String text;
    for (int i = start; i < start + count && i < static_cast<int>(m_Scan.size()); ++i)
        text.Append(static_cast<unsigned long>(m_Scan[static_cast<size_t>(i)]));
    return text;
}

// Rebuilds lines and images from m_Text. The members reset here are the working state of the pass,
// which AddWord, RunTag and NewLine read and change.
void LabelStyle::CreateLineLabels()
{
    StyleParser parser;
    m_PenX = 0;
    m_PenY = 0;
    m_LineHeight = 0;
    m_ScanPosition = 0;
    m_WordStart = 0;
    m_NextLineHeight = 0;
    m_UsedWidth = 0;
    m_Lines.clear();
    // Each pass holds exactly the images its text names.
    m_InlineImages.clear();
    m_CurrentLine = std::make_shared<TextLine>();

    // Decoded to one element for each character, so positions count characters and an escape's
    // backslash can be removed by a single erase.
    m_Scan.clear();
    for (UTF8Iterator it(m_Text); it.IsValid(); it.Next())
        m_Scan.push_back(static_cast<char32_t>(it.GetCharacter()));

    // The length is read at every step: an escape shortens the text.
    for (m_ScanPosition = 0; m_ScanPosition < static_cast<int>(m_Scan.size()); ++m_ScanPosition)
    {
        const char32_t c = m_Scan[static_cast<size_t>(m_ScanPosition)];
        if (Utils::IsNewLine(c))
        {
            // The word has to go in before the line is closed, or it would land on the next one.
            AddWord();
            NewLine();
        }
        else if (Utils::IsWhitespace(c))
        {
            // The word moves the pen first; AdvanceBlank ignores blanks while the pen is still at
            // 0.
            AddWord();
            AdvanceBlank();
        }
        else if (c == U'[' && (m_ScanPosition == 0 || m_Scan[static_cast<size_t>(m_ScanPosition) - 1] != U'\\'))
        {
            RunTag(parser);
        }
        else if (c == U'[')
        {
            // The backslash goes; the scan now stands on the character after
            // the "[", which the step below passes over: it stays in the word
            // whatever it is.
            m_Scan.erase(static_cast<size_t>(m_ScanPosition) - 1, 1);
            // A word that began at the backslash now begins at the bracket, at the same index:
            // "\[b" becomes "[b" with the start still 0 and the scan at 1. The start moves only if
            // it lay at or beyond the bracket.
            if (m_WordStart >= m_ScanPosition)
                --m_WordStart;
        }
    }
    // The end of the text closes the last word and line, as no blank or line break does it. Empty
    // text therefore still gives one empty line.
    AddWord();
    NewLine();

    if (m_AutoFitHeight && m_UsedWidth > GetWidth())
        SetWidth(m_UsedWidth);
    const float charHeight = m_CurrentFont ? m_CurrentFont->GetCharHeight() : 0.0f;
    // The pen already stands below the last line, and one character height is added to it. A
    // height that is larger is kept, so a shorter text does not shrink the sprite.
    SetHeight(std::max(GetHeight(), m_PenY + charHeight));
    if (GetHeight() == 0)
        SetHeight(1);
    if (GetWidth() == 0)
        SetWidth(1);
    // Needed only during the pass; the finished lines are held by m_Lines.
    m_CurrentLine.reset();
    m_Scan.clear();
}

// Reads a command from the bracket to its "]". For "[a=b]" at 0 the name is "a", the value "b",
// the scan stops at 4 and the next word starts at 5. Without a "]" the rest of the text is taken
// as the command.
void LabelStyle::RunTag(StyleParser& parser)
{
    // The word in front of the bracket is placed first, so that it keeps the style from before the
    // command.
    AddWord();
    const int length = static_cast<int>(m_Scan.size());
    int position = m_ScanPosition + 1;
    const int nameStart = position;
    while (position < length && m_Scan[static_cast<size_t>(position)] != U']' &&
           m_Scan[static_cast<size_t>(position)] != U'=')
        ++position;
    const UTF8String name = ScanText(nameStart, position - nameStart);
    UTF8String value;
    if (position < length && m_Scan[static_cast<size_t>(position)] == U'=')
    {
        const int valueStart = ++position;
        // Only "]" ends the value, so a further "=" belongs to it: "[a=b=c]" has the value "b=c".
        while (position < length && m_Scan[static_cast<size_t>(position)] != U']')
            ++position;
        value = ScanText(valueStart, position - valueStart);
    }
    // Set before the command runs, because it acts on this object. The start lies one beyond the
    // scan position, so an AddWord at this point finds no word.
    m_ScanPosition = position;
    m_WordStart = position + 1;
    parser.DoCommand(name, value, *this);
}

void LabelStyle::AdvanceBlank()
{
    // Blanks at the start of a line, also after a wrap, take no room.
    if (m_PenX == 0 || !m_CurrentFont)
        return;
    // The padded width holds the padding on both sides, which is taken off again: 12 wide with a
    // padding of 2 advances the pen by 8.
    m_PenX += m_CurrentFont->GetStringWidth(" ", 0, FONT_WIDTH_PADDED) - 2 * m_CurrentFont->GetPadding();
}

// Called for a word that does not fit at the pen. It moves to a new line if it is not already the
// first there and would fit on one; otherwise its text is emptied, which tells AddWord to leave it
// out.
void LabelStyle::WrapOrDrop(Label& word, float width)
{
    if (m_PenX != 0 && width <= GetWidth())
    {
        // Has to be set before NewLine, which takes it as the starting height of the new line.
        m_NextLineHeight = word.GetLineHeight();
        NewLine();
        // NewLine moved the pen, while the word still has the place it was made with.
        word.SetX(std::floor(m_PenX));
        word.SetY(std::floor(m_PenY));
    }
    else
    {
        word.SetText(UTF8String());
    }
}

// Puts dots in place of the last three characters: "window" becomes "win...", and "abc" becomes
// "a...". Later overflowing words may call this again on the same label; that is harmless to the
// text, as "win..." gives "win..." once more.
void LabelStyle::ShortenLastWord()
{
    TZVector<SmartPtr<Label>>& labels = m_CurrentLine->m_Labels;
    if (labels.empty())
        return;
    Label& last = *labels[labels.size() - 1];
    const UTF8String& text = last.GetText();
    const int length = text.Length();
    if (length < 4)
        last.SetText(text.SubString(0, 1) + g_Dots);
    else
        last.SetText(text.SubString(0, length - 3) + g_Dots);
}

// Moves the word right past the images it meets and repeats until it meets none, since leaving one
// image may lead into another. An image at 10 and 50 wide puts the pen at 61. placedX follows the
// pen, because AddWord works out the used width from it.
void LabelStyle::AvoidImages(Label& word, float& placedX)
{
    bool moved = true;
    while (moved && !word.GetText().empty())
    {
        moved = false;
        for (const SmartPtr<Sprite>& image : m_InlineImages)
        {
            if (!Overlaps(word, *image))
                continue;
            moved = true;
            m_PenX = image->GetX() + image->GetWidth() + 1;
            placedX = m_PenX;
            word.SetX(std::floor(m_PenX));
            // Wrapping happens in the word style alone; in the others the word may run on beyond
            // the right edge.
            if (m_WrapStyle == WRAP_WORD && m_PenX + word.GetWidth() > GetWidth())
            {
                const float top = m_PenY;
                WrapOrDrop(word, word.GetWidth());
                // A line of no height would meet the same image for ever.
                if (m_PenY <= top)
                    word.SetText(UTF8String());
                placedX = m_PenX;
            }
        }
    }
}

// Turns the characters from m_WordStart up to, but not including, m_ScanPosition into a label at
// the pen. The wrap style and the images may then move it, shorten it or empty it, and what is
// left joins the current line.
void LabelStyle::AddWord()
{
    // Two separators in a row leave nothing between them; the start moves past the second.
    if (m_ScanPosition - m_WordStart < 1)
    {
        m_WordStart = m_ScanPosition + 1;
        return;
    }
    // Made with size 0 and the automatic width style, so that its width comes from its own text.
    SmartPtr<Label> word(new Label(m_CurrentFont, m_PenX, m_PenY, 0, 0, WRAP_AUTO_WIDTH));
    word->SetText(ScanText(m_WordStart, m_ScanPosition - m_WordStart));
    word->SetAlignV(m_AlignV);
    if (!m_ColorStack.empty())
    {
        // The innermost colour applies; a negative layer leaves the word's own colours.
        const LayerColor& top = m_ColorStack[m_ColorStack.size() - 1];
        if (top.second >= 0)
            word->SetLayerColor(top.first, top.second);
    }

    const float width = GetWidth();
    const float w = word->GetWidth();
    // Where the word starts, without the overflow a truncation adds to the pen.
    float placedX = m_PenX;
    switch (m_WrapStyle)
    {
    case WRAP_WORD:
        if (m_PenX + w > width)
            WrapOrDrop(*word, w);
        // Read again because a wrap puts the pen back to 0.
        placedX = m_PenX;
        break;
    case WRAP_TRUNCATE:
        m_NextLineHeight = word->GetLineHeight();
        if (m_PenX + w > width)
        {
            if (width > m_UsedWidth)
            {
                // First the overflowing word is tried as one character and dots. If even that is
                // too wide, it is dropped and the word before it gets the dots.
                word->SetText(word->GetText().SubString(0, 1) + g_Dots);
                if (m_PenX + word->GetWidth() > width)
                {
                    word->SetText(UTF8String());
                    ShortenLastWord();
                }
                m_PenX += OVERFLOW_PEN;
            }
            else
            {
                word->SetText(UTF8String());
            }
        }
        break;
    default:
        m_NextLineHeight = word->GetLineHeight();
        break;
    }

    // Comes before the word is stored, since it may wrap to another line or be dropped here.
    AvoidImages(*word, placedX);

    if (!word->GetText().empty())
    {
        const float placedWidth = word->GetWidth();
        m_CurrentLine->m_Labels.push_back(word);
        // The right end of the word itself: the overflow of a truncated line
        // must not count as text, or alignment and auto-fit go far off.
        m_UsedWidth = placedX + placedWidth;
        if (word->GetLineHeight() > m_LineHeight)
            m_LineHeight = word->GetLineHeight();
        m_PenX += placedWidth;
    }
    m_WordStart = m_ScanPosition + 1;
}

// Closes the current line: shifts its words vertically by their alignment, then horizontally into
// the room that is left, stores the line and moves the pen below it. The vertical step needs the
// line's final height, so it waits until the words are all in.
void LabelStyle::NewLine()
{
    if (!m_CurrentLine)
        m_CurrentLine = std::make_shared<TextLine>();
    TZVector<SmartPtr<Label>>& labels = m_CurrentLine->m_Labels;

    // The line's baseline: that of the word whose font has the largest one.
    float baseline = 0;
    const Label* deepest = nullptr;
    for (const SmartPtr<Label>& word : labels)
    {
        const std::shared_ptr<Font>& font = word->GetFont();
        if (font && font->GetBaseLine() > 0 && (!deepest || font->GetBaseLine() > deepest->GetFont()->GetBaseLine()))
            deepest = word.get();
    }
    if (deepest)
        baseline = deepest->GetFont()->GetBaseLine() + (m_LineHeight - deepest->GetLineHeight());

    for (const SmartPtr<Label>& word : labels)
    {
        const std::shared_ptr<Font>& font = word->GetFont();
        const float y = word->GetY();
        const float charHeight = font ? font->GetCharHeight() : 0.0f;
        switch (word->GetAlignV())
        {
        case ALIGN_V_TOP:
            break;
        case ALIGN_V_CENTER:
            word->SetY(std::floor(y + m_LineHeight - 0.5f * charHeight));
            break;
        case ALIGN_V_BASELINE:
            word->SetY(std::floor(y + baseline - (font ? font->GetBaseLine() : 0.0f)));
            break;
        // Bottom alignment, and values not listed, put the characters at the foot of the line: 40
        // high with characters of 16 moves them down by 24.
        default:
            word->SetY(std::floor(y + m_LineHeight - charHeight));
            break;
        }
    }

    // Room left on the line, less what images beside it take.
    const float width = GetWidth();
    float free = width - m_UsedWidth;
    // Repeated because less room may no longer reach an image. Width 200 with 50 used leaves 150;
    // an image at 160, 40 wide, cuts that to 110, which ends exactly at 160, so the next pass
    // changes nothing. The room falls to 0 at the lowest, so the loop ends.
    for (bool changed = true; changed;)
    {
        changed = false;
        for (const SmartPtr<Sprite>& image : m_InlineImages)
        {
            const float ix = image->GetX();
            const float iy = image->GetY();
            if (ix + image->GetWidth() > m_UsedWidth && iy + image->GetHeight() > m_PenY &&
                m_UsedWidth + free > ix && m_PenY + m_LineHeight > iy)
            {
                const float reduced = std::max(0.0f, free - image->GetWidth());
                changed = changed || reduced != free;
                free = reduced;
            }
        }
    }
    // Centring shifts by half the room, whatever its sign; right alignment moves the words only
    // when there is room, so an overfull line keeps its left edge.
    if (m_AlignH == ALIGN_H_CENTER)
    {
        for (const SmartPtr<Label>& word : labels)
            word->SetX(std::floor(word->GetX() + free * 0.5f));
    }
    else if (m_AlignH == ALIGN_H_RIGHT && free > 0)
    {
        for (const SmartPtr<Label>& word : labels)
            word->SetX(std::floor(word->GetX() + free));
    }

    m_Lines.push_back(m_CurrentLine);
    // A line without any height still moves down by the current font's line height, so empty lines
    // show as gaps.
    if (m_LineHeight != 0)
        m_PenY += m_LineHeight;
    else if (m_CurrentFont)
        m_PenY += m_CurrentFont->GetLineHeight();
    m_PenX = 0;
    // The new line starts from the height noted last; AddWord can only raise it.
    m_LineHeight = m_NextLineHeight;
    m_CurrentLine = std::make_shared<TextLine>();

    // Grows the sprite to hold the line, and does not shrink it.
    if (m_AutoFitHeight)
    {
        if (m_PenY > GetHeight())
            SetHeight(m_PenY);
        if (m_UsedWidth > GetWidth())
            SetWidth(m_UsedWidth);
    }
}

// ---- Drawing ----

void LabelStyle::Render(Graphics& graphics)
{
    // Colour and transformation apply to the words and images alike, whose places are relative to
    // this sprite. Both are taken off again in reverse order, so that later drawing is not
    // affected.
    graphics.PushColorAndAlpha(GetColor());
    UpdateTransformations();
    graphics.PushTransformation(GetTransformation());
    for (const std::shared_ptr<TextLine>& line : m_Lines)
        for (const SmartPtr<Label>& word : line->m_Labels)
            word->Render(graphics);
    // Drawn after the words, so an image covers text where the two meet.
    for (const SmartPtr<Sprite>& image : m_InlineImages)
        image->Render(graphics);
    graphics.PopTransformation();
    graphics.PopColor();
}
} // namespace TZ2
