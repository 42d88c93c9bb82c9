/*
 * Checks how a Label breaks text into lines, then sizes, aligns and offsets them, with a font of
 * equally wide characters so that expected numbers can be worked out by hand. SetUp loads the
 * fonts before each test, Make builds a label from them, and LinesOf turns its layout into plain
 * Line values that compare and print as a whole. W supplies the expected widths, and the first
 * test pins the font metrics on which the numbers in the other tests rest. Several tests call a
 * setter on a label that already has its text and read the result straight away, so they also
 * check that the setter updates the layout.
 */
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/BitmapFont.h"
#include "resources/ResourceManager.h"
#include "sprite/Label.h"
#include "sprite/WidgetFixture.h"

using namespace TZ2;

namespace
{
// A laid-out line: text, x, y and measured width.
struct Line
{
    std::string text;
    float x;
    float y;
    float width;

    // Exact float comparison works here because the expected positions and widths are small whole
    // numbers, which a float holds without error.
    bool operator==(const Line& o) const { return text == o.text && x == o.x && y == o.y && width == o.width; }
};

// GoogleTest finds this operator through the namespace of Line and uses it to print both vectors
// when a comparison fails; without it the elements would appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const Line& line)
{
    return out << "(\"" << line.text << "\", " << line.x << ", " << line.y << ", " << line.width << ")";
}

// The returned lines own their text, so they stay valid when the label is laid out again.
std::vector<Line> LinesOf(const Label& label)
{
    std::vector<Line> lines;
    for (const FontLine& line : label.GetLines())
        lines.push_back(Line{line.m_Text, line.m_Position.x, line.m_Position.y, line.m_Width});
    return lines;
}

// The UTF-8 bytes of U+2026, the character the fonts are asked about below. Three bytes, but one
// character to the font: "Hello" plus this measures W(6) = 52.
const char* const ELLIPSIS = "\xE2\x80\xA6";

// Box-font widths: a text of n characters measures 8n + 4.
float W(int characters) { return 8.0f * static_cast<float>(characters) + 4.0f; }

class LabelLayoutTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        // The order matters: the base fixture comes first, then the widget resources, and only
        // then can the fonts be fetched by name.
        WidgetFixture::SetUp();
        UseWidgetResources();
        m_Box = m_Resources->GetFont("box", "widgets");
        m_BoxDots = m_Resources->GetFont("boxdots", "widgets");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // fonts without checking them.
        ASSERT_TRUE(m_Box && m_BoxDots);
    }

    // A label of the box font laid out with the given settings.
    SmartPtr<Label> Make(const std::string& text, int wrap, float maxWidth, int align = ALIGN_H_LEFT,
                         std::shared_ptr<Font> font = nullptr)
    {
        // A null font means the box font, so a label without a font has to be made by calling
        // SetFont(nullptr) afterwards. The height of 30 is what a label keeps when there is
        // nothing to size it by.
        SmartPtr<Label> label(new Label(font ? font : m_Box, 0, 0, maxWidth, 30, wrap));
        label->SetAlignH(align);
        label->SetText(text);
        return label;
    }

    // The two fonts differ in whether they have U+2026, which decides the suffix of a truncated
    // line.
    std::shared_ptr<BitmapFont> m_Box;
    std::shared_ptr<BitmapFont> m_BoxDots;
};
} // namespace

TEST_F(LabelLayoutTest, TheBoxFontMeasuresAsDescribed)
{
    EXPECT_EQ(m_Box->GetCharHeight(), 12);
    EXPECT_EQ(m_Box->GetLineHeight(), 14);
    EXPECT_EQ(m_Box->GetPadding(), 2);
    EXPECT_EQ(m_Box->GetBaseLine(), 10);
    EXPECT_EQ(m_Box->GetStringWidth("Hello", 0, FONT_WIDTH_RIGHT), W(5));
    // A space is as wide as a letter, so W counts spaces too.
    EXPECT_EQ(m_Box->GetStringWidth("a b", 0, FONT_WIDTH_RIGHT), W(3));
    EXPECT_TRUE(m_Box->HasCharacter(0x2026));
    EXPECT_FALSE(m_BoxDots->HasCharacter(0x2026));
}

TEST_F(LabelLayoutTest, LinesOfEachWrapStyle)
{
    struct Case
    {
        const char* what;
        const char* text;
        int wrap;
        // Most rows use 60, which is exactly W(7): seven characters fit and an eighth, at 68, does
        // not.
        float maxWidth;
        bool dots;
        std::vector<Line> lines;
    };
    // Some rows rest on what would have fitted. "go 10-" measures 52 and would fit in 60, yet
    // "10-20" moves down whole, while "go ab-" is split at its hyphen. "Hello " plus the ellipsis
    // would be exactly 60, but the space is dropped, leaving 52. At width 12 the ellipsis alone
    // would fit, but one letter with it needs 20, so the line is empty rather than a bare suffix.
    const Case cases[] = {
        {"auto width: one line per paragraph however long", "Hello world\nab", WRAP_AUTO_WIDTH, 20, false,
         {{"Hello world", 0, 0, W(11)}, {"ab", 0, 14, W(2)}}},
        {"no empty line after a final newline", "ab\n", WRAP_AUTO_WIDTH, 0, false, {{"ab", 0, 0, W(2)}}},
        {"two leading newlines give two empty lines", "\n\nab", WRAP_AUTO_WIDTH, 0, false,
         {{"", 0, 0, 0}, {"", 0, 14, 0}, {"ab", 0, 28, W(2)}}},
        {"word wrap at the space, which is dropped", "Hello world", WRAP_WORD, 60, false,
         {{"Hello", 0, 0, W(5)}, {"world", 0, 14, W(5)}}},
        {"a paragraph exactly maxW wide stays one line", "Hello", WRAP_WORD, W(5), false, {{"Hello", 0, 0, W(5)}}},
        {"spaces of a paragraph that fits are kept", " a  b ", WRAP_WORD, 60, false, {{" a  b ", 0, 0, W(6)}}},
        {"no break after a hyphen before a digit", "go 10-20", WRAP_WORD, 60, false,
         {{"go", 0, 0, W(2)}, {"10-20", 0, 14, W(5)}}},
        {"a hyphenated word breaks after its hyphen", "go ab-cd", WRAP_WORD, 60, false,
         {{"go ab-", 0, 0, W(6)}, {"cd", 0, 14, W(2)}}},
        {"a word three times maxW is cut into fitting pieces", "abcdefghijklmnopqrstuvw", WRAP_WORD, 60, false,
         {{"abcdefg", 0, 0, W(7)}, {"hijklmn", 0, 14, W(7)}, {"opqrstu", 0, 28, W(7)}, {"vw", 0, 42, W(2)}}},
        {"a word over by its last character is cut before it", "abcdefgh", WRAP_WORD, 60, false,
         {{"abcdefg", 0, 0, W(7)}, {"h", 0, 14, W(1)}}},
        {"maxW 0: one character per line", "ab c", WRAP_WORD, 0, false,
         {{"a", 0, 0, W(1)}, {"b", 0, 14, W(1)}, {"c", 0, 28, W(1)}}},
        {"truncated with the ellipsis the font has", "Hello world", WRAP_TRUNCATE, 60, false,
         {{std::string("Hello") + ELLIPSIS, 0, 0, W(6)}}},
        {"truncated with three full stops without it", "Hello world", WRAP_TRUNCATE, 60, true,
         {{"Hell...", 0, 0, W(7)}}},
        {"each paragraph is cut on its own; one that fits gets no suffix", "Hi\nHello world", WRAP_TRUNCATE, 60, false,
         {{"Hi", 0, 0, W(2)}, {std::string("Hello") + ELLIPSIS, 0, 14, W(6)}}},
        {"a prefix never ends in a space before the suffix", "Hello world", WRAP_TRUNCATE, W(8), false,
         {{std::string("Hello w") + ELLIPSIS, 0, 0, W(8)}}},
        {"nothing fits with the suffix: an empty line", "Hello", WRAP_TRUNCATE, 12, false, {{"", 0, 0, 0}}},
        {"maxW 0 truncates to empty lines", "ab\ncd", WRAP_TRUNCATE, 0, false, {{"", 0, 0, 0}, {"", 0, 14, 0}}},
    };
    for (const Case& c : cases)
    {
        // Each row gets a new label, so no layout state carries over, and a failed row does not
        // stop the ones after it.
        SmartPtr<Label> label = Make(c.text, c.wrap, c.maxWidth, ALIGN_H_LEFT, c.dots ? m_BoxDots : m_Box);
        EXPECT_EQ(LinesOf(*label), c.lines) << c.what;
    }
}

TEST_F(LabelLayoutTest, AlignmentIsRelativeToTheWidestLine)
{
    struct Case
    {
        int align;
        float firstX;
    };
    // "ab" is 8 narrower than "abc"; maxW 200 does not matter.
    for (const Case& c : {Case{ALIGN_H_LEFT, 0}, Case{ALIGN_H_CENTER, 4}, Case{ALIGN_H_RIGHT, 8}, Case{-1, 0}})
    {
        // The widths are 20 and 28, so centring gives (28 - 20) / 2 = 4; measured against maxW it
        // would be (200 - 20) / 2 = 90. The value -1 is none of the named alignments and behaves
        // like left.
        SmartPtr<Label> label = Make("ab\nabc", WRAP_WORD, 200, c.align);
        EXPECT_EQ(LinesOf(*label), (std::vector<Line>{{"ab", c.firstX, 0, W(2)}, {"abc", 0, 14, W(3)}}))
            << "alignment " << c.align;
        EXPECT_EQ(label->GetMaxStringWidth(), W(3));
        EXPECT_EQ(label->GetTextBounds().width, W(3));
        EXPECT_EQ(label->GetTextBounds().height, 14 + 12);
    }
}

TEST_F(LabelLayoutTest, TheLabelTakesTheSizeOfItsText)
{
    // Auto width: as wide as the widest line, (lines - 1) x line height + char height.
    SmartPtr<Label> label = Make("abc\na", WRAP_AUTO_WIDTH, 5);
    EXPECT_EQ(label->GetWidth(), W(3));
    EXPECT_EQ(label->GetHeight(), 26);

    // Word wrap: never wider than maxW.
    label = Make("abcdefgh", WRAP_WORD, 61);
    // The eight letters need 68, so they are cut after seven. The label takes the 60 of that
    // widest line, not the 61 it was allowed.
    EXPECT_EQ(label->GetWidth(), W(7));
    label->SetMaxWidth(10);
    EXPECT_EQ(label->GetLines()[0].m_Width, W(1));
    // A single character measures 12, so the line sticks out by 2 while the label itself stops at
    // 10.
    EXPECT_EQ(label->GetWidth(), 10) << "lines of one character, each wider than maxW";

    // A line height of its own spaces the lines; fractions round the size up.
    label = Make("a\nb\nc", WRAP_AUTO_WIDTH, 0);
    // The third line sits at 2 x 10.5 = 21, and adding the character height of 12 gives 33.
    label->SetLineHeight(10.5f);
    EXPECT_EQ(LinesOf(*label)[2].y, 21) << "positions are rounded down";
    EXPECT_EQ(label->GetTextBounds().height, 33);
    EXPECT_EQ(label->GetHeight(), 33);

    // Auto-fit off: all three lines, but capped at the max height.
    label = Make("a\nb\nc", WRAP_AUTO_WIDTH, 0);
    label->SetMaxHeight(20);
    // With auto-fit still on, the maximum of 20 has no effect: 2 x 14 + 12 = 40.
    EXPECT_EQ(label->GetHeight(), 40);
    label->SetAutoFitHeight(false);
    EXPECT_EQ(label->GetLines().size(), 3);
    EXPECT_EQ(label->GetTextBounds().height, 40);
    EXPECT_EQ(label->GetHeight(), 20);
}

TEST_F(LabelLayoutTest, NothingToLayOutKeepsTheSize)
{
    // An empty text, and wrapping without a positive maxW, leave the size as it was.
    SmartPtr<Label> label = Make("", WRAP_AUTO_WIDTH, 50);
    label->SetFont(m_Box);
    EXPECT_TRUE(label->GetLines().empty());
    EXPECT_EQ(label->GetTextBounds().width, 0);
    EXPECT_EQ(label->GetWidth(), 50);
    EXPECT_EQ(label->GetHeight(), 30);
    EXPECT_EQ(label->GetImage(), nullptr);

    for (int wrap : {WRAP_WORD, WRAP_TRUNCATE})
    {
        // Lines are still produced at width 0, but the label gets no image and keeps the height of
        // 30 it was built with.
        label = Make("ab", wrap, 0);
        EXPECT_FALSE(label->GetLines().empty()) << wrap;
        EXPECT_EQ(label->GetWidth(), 0) << wrap;
        EXPECT_EQ(label->GetHeight(), 30) << wrap;
        EXPECT_EQ(label->GetImage(), nullptr) << wrap;
    }

    // A negative maxW lays out one character per line and ends.
    label = Make("ab", WRAP_WORD, 0);
    label->SetMaxWidth(-5);
    // Layout has to move on by at least one character per line even when none fits, or it would
    // never reach the end of the text.
    EXPECT_EQ(label->GetLines().size(), 2);

    // Without a font: no bounds, the lines stay as they were.
    label = Make("ab", WRAP_AUTO_WIDTH, 0);
    label->SetFont(nullptr);
    // The bounds are reset while the line list is not, so a line count above zero does not mean
    // that the label has a font.
    EXPECT_EQ(label->GetTextBounds(), Rectangle_t<float>(0, 0, 0, 0));
    EXPECT_EQ(label->GetLines().size(), 1);
}

TEST_F(LabelLayoutTest, ThePaddingOffsetFollowsTheAnchor)
{
    struct Case
    {
        eAnchorPoint anchor;
        int padStyle;
        float x;
        float y;
    };
    // The offset is the font's padding of 2, applied per axis: negative at a left or top anchor,
    // positive at right or bottom, zero where the anchor is centred. The style -1 acts like no
    // padding.
    const Case cases[] = {
        {ANCHOR_TOP_LEFT, PADDING_OFFSET, -2, -2}, {ANCHOR_TOP_LEFT, PADDING_NONE, 0, 0},
        {ANCHOR_CENTER, PADDING_OFFSET, 0, 0},     {ANCHOR_BOTTOM_RIGHT, PADDING_OFFSET, 2, 2},
        {ANCHOR_TOP, PADDING_OFFSET, 0, -2},       {ANCHOR_LEFT, PADDING_OFFSET, -2, 0},
        {ANCHOR_TOP_LEFT, -1, 0, 0},
    };
    for (const Case& c : cases)
    {
        SmartPtr<Label> label(new Label(m_Box, 100, 50, 0, 0, WRAP_AUTO_WIDTH));
        label->SetAnchorPoint(c.anchor);
        label->SetPaddingStyle(c.padStyle);
        label->SetText("abc");
        EXPECT_EQ(label->GetTextBounds().x, c.x) << c.anchor << "/" << c.padStyle;
        EXPECT_EQ(label->GetTextBounds().y, c.y) << c.anchor << "/" << c.padStyle;
        // The destination is the label's position plus the offset, for instance 100 - 2 = 98 at
        // the top left. The text width of 28 plays no part, even for the centre and right anchors.
        EXPECT_EQ(label->GetDestX(), 100 + c.x);
        EXPECT_EQ(label->GetDestY(), 50 + c.y);
    }

    // A free anchor point has no offset; changing the anchor lays out again.
    SmartPtr<Label> label = Make("abc", WRAP_AUTO_WIDTH, 0);
    label->SetAnchorPoint(AnchorPoint(3, 4));
    EXPECT_EQ(label->GetTextBounds().x, 0);
    label->SetAnchorPoint(ANCHOR_BOTTOM_RIGHT);
    EXPECT_EQ(label->GetTextBounds().x, 2);
}

TEST_F(LabelLayoutTest, ExtraSpacingWidensEveryCharacter)
{
    SmartPtr<Label> label = Make("abc", WRAP_AUTO_WIDTH, 0);
    label->SetExtraCharSpacing(2);
    // Spacing counts only between characters: three letters have two gaps, so 2 x 2 = 4 is added
    // and the width goes from 28 to 32.
    EXPECT_EQ(label->GetStringWidth("abc", FONT_WIDTH_RIGHT), W(3) + 4);
    EXPECT_EQ(label->GetTextBounds().width, W(3) + 4);
    EXPECT_EQ(label->GetWidth(), W(3) + 4);
}
