/*
 * Checks how styled labels turn marked-up text into placed words and images, with fonts and
 * pictures of simple sizes so that positions can be worked out by hand. Helpers build a label from
 * a constructor, a property node or a Lua table, then flatten its lines into plain values that
 * GoogleTest can compare and print. Many tests are tables of rows, with a fresh label made per row
 * so that no style stack carries over. The others look at repeated passes, sizes, escaping and the
 * keys read from XML and Lua, two readers that treat unknown keywords differently.
 */
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/BitmapFont.h"
#include "io/PropertyStore.h"
#include "resources/ResourceManager.h"
#include "sprite/LabelStyle.h"
#include "sprite/WidgetFixture.h"
#include "sprite/styleformat/StyleFormat.h"
#include "sprite/styleformat/StyleParser.h"

using namespace TZ2;

namespace
{
// A placed word: its text, position and layer colours (RGB in hexadecimal,
// comma-separated; empty when the word has none of its own).
struct Word
{
    std::string text;
    float x;
    float y;
    std::string colours;

    // Exact float comparison works here because the expected positions are whole numbers, which a
    // float of this size stores without rounding.
    bool operator==(const Word& o) const { return text == o.text && x == o.x && y == o.y && colours == o.colours; }
};

// GoogleTest prints a Word through this when a comparison fails. It has to stay in the same
// namespace as Word to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Word& w)
{
    return out << "(\"" << w.text << "\", " << w.x << ", " << w.y << ", \"" << w.colours << "\")";
}

// Position of an inline image. The size is left out, so it shows only through the words beside the
// image and the height of the label.
struct Place
{
    float x;
    float y;

    bool operator==(const Place& o) const { return x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& out, const Place& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

// Leaves alpha out, so a wrong alpha does not show in a Word.
std::string Hex(const Color& c)
{
    // Six digits and the terminating zero need seven characters for channels from 0 to 1; snprintf
    // cuts anything longer instead of writing past the end.
    char text[8];
    // A channel kept as a fraction can come back slightly below its whole number. A plain cast
    // would then print 51 as 32 instead of 33, so the value is rounded first.
    std::snprintf(text, sizeof text, "%02X%02X%02X", static_cast<int>(std::lround(c.r * 255)),
                  static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
    return text;
}

// Flattens the lines into one list, line by line and word by word in stored order. The line breaks
// are lost, so a test sees a new line through the y of its words.
std::vector<Word> WordsOf(const LabelStyle& label)
{
    std::vector<Word> words;
    for (const std::shared_ptr<TextLine>& line : label.GetLines())
        for (const SmartPtr<Label>& word : line->m_Labels)
        {
            // The comma goes in front of the second and later colours, so red on layer 0 alone
            // reads FF0000, and two layers make 13 characters.
            std::string colours;
            for (const Color& c : word->GetLayerColors())
                colours += (colours.empty() ? "" : ",") + Hex(c);
            words.push_back(Word{word->GetText(), word->GetX(), word->GetY(), colours});
        }
    return words;
}

std::vector<Place> ImagesOf(const LabelStyle& label)
{
    std::vector<Place> places;
    for (const SmartPtr<Sprite>& image : label.GetInlineImages())
        places.push_back(Place{image->GetX(), image->GetY()});
    return places;
}

// Box-font widths (see the widget fixture): a word of n characters is 8n + 4
// wide, a line is 14 high. A blank advances by the space's padded width less
// twice the padding: 6 (10 in the larger box font).
class LabelStyleTest : public WidgetFixture
{
protected:
    // The base class sets up first, as the resources the fonts come from are inherited. A missing
    // font fails the assertion, and GoogleTest then skips the test body instead of running it with
    // a null font.
    void SetUp() override
    {
        WidgetFixture::SetUp();
        UseWidgetResources();
        m_Box = m_Resources->GetFont("box", "widgets");
        m_Big = m_Resources->GetFont("bigbox", "widgets");
        ASSERT_TRUE(m_Box && m_Big);
    }

    // SetText runs the layout pass, so the caller can read the words at once. With the default
    // wrap style the width serves alignment and does not wrap the text.
    SmartPtr<LabelStyle> Make(const std::string& text, float width, int wrap = WRAP_AUTO_WIDTH)
    {
        SmartPtr<LabelStyle> label(new LabelStyle(m_Box, 0, 0, width, 0, wrap));
        label->SetText(text);
        return label;
    }

    // The store is local, so the object has to be created before the function returns. EXPECT is
    // used because a failing ASSERT returns without a value, which does not compile in a function
    // that returns one.
    SmartPtr<LabelStyle> FromXml(const std::string& attributes)
    {
        PropertyStore store;
        const std::string text = "<root><LabelStyle id=\"s\" " + attributes + " /></root>";
        EXPECT_TRUE(store.ParseFromBuffer(text.c_str())) << text;
        return safe_dynamic_cast<LabelStyle>(g_App->m_ObjectFactory->CreateObject(store.GetNode("s").get()));
    }

    // The table has to name its class, since the factory gets nothing else to choose the object
    // by.
    SmartPtr<LabelStyle> FromLua(const std::string& table)
    {
        return safe_dynamic_cast<LabelStyle>(g_App->m_ObjectFactory->CreateObject(Eval(table)));
    }

    std::shared_ptr<BitmapFont> m_Box;
    std::shared_ptr<BitmapFont> m_Big;
};

struct Case
{
    const char* what;
    const char* text;
    std::vector<Word> words;
};

// The label from make lives until the end of the comparison, which is long enough because WordsOf
// copies what it reads.
void ExpectWords(const std::vector<Case>& cases, const std::function<SmartPtr<LabelStyle>(const char*)>& make)
{
    for (const Case& c : cases)
        EXPECT_EQ(WordsOf(*make(c.text)), c.words) << c.what;
}
} // namespace

// The whole table of names is compared at once, so adding, removing or moving a tag format means
// changing the expected list too.
TEST_F(LabelStyleTest, TheParserHoldsTheTagsInTableOrder)
{
    StyleParser parser;
    std::vector<std::vector<std::string>> names;
    // The names are copied into vectors so that they compare with the expected list whatever
    // container a format keeps them in.
    for (const std::shared_ptr<StyleFormat>& format : parser.GetFormats())
        names.emplace_back(format->GetCommands().begin(), format->GetCommands().end());
    const std::vector<std::vector<std::string>> expected = {
        {"br"},
        {"color", "/color"},
        {"font", "/font"},
        {"image"},
        {"wrapstyle", "/wrapstyle"},
        {"alignv", "/alignv"},
        {"alignh", "/alignh"},
        {"tabs", "tab"},
        {"width"},
    };
    EXPECT_EQ(names, expected);

    SmartPtr<LabelStyle> label(new LabelStyle(m_Box, 0, 0, 100, 0));
    // The result tells whether a format took the name. The two refused calls ask for left, so an
    // alignment that is still right at the end shows they had no effect.
    EXPECT_TRUE(parser.DoCommand("alignh", "right", *label));
    EXPECT_EQ(label->GetAlignH(), ALIGN_H_RIGHT);
    EXPECT_FALSE(parser.DoCommand("AlignH", "left", *label)) << "names are case-sensitive";
    EXPECT_FALSE(parser.DoCommand("alignh ", "left", *label)) << "and taken literally";
    EXPECT_EQ(label->GetAlignH(), ALIGN_H_RIGHT);
}

// Width 400 leaves room for every row, so a new line comes from the text alone. In "one two" the
// second word starts at 34: three letters take 3 * 8 + 4 = 28 and the blank adds 6; a second blank
// makes it 40. A double backslash in these literals is a single one in the text.
TEST_F(LabelStyleTest, TheScanSplitsWordsBlanksLinesAndTags)
{
    ExpectWords(
        {
            {"a blank advances by the space less its padding", "one two", {{"one", 0, 0, ""}, {"two", 34, 0, ""}}},
            {"leading blanks take no room, two blanks advance twice", "  one  two",
             {{"one", 0, 0, ""}, {"two", 40, 0, ""}}},
            {"a newline ends the line", "one\ntwo", {{"one", 0, 0, ""}, {"two", 0, 14, ""}}},
            {"backslash and n is a newline", "one\\ntwo", {{"one", 0, 0, ""}, {"two", 0, 14, ""}}},
            {"br splits a word", "on[br]e", {{"on", 0, 0, ""}, {"e", 0, 14, ""}}},
            {"an escaped bracket runs no tag", "a\\[b]c", {{"a[b]c", 0, 0, ""}}},
            {"the character after an escaped bracket stays in the word", "a\\[ b", {{"a[ b", 0, 0, ""}}},
            {"an escape at the start", "\\[x] y", {{"[x]", 0, 0, ""}, {"y", 34, 0, ""}}},
            {"an unknown tag is dropped", "[foo]bar", {{"bar", 0, 0, ""}}},
            {"an unclosed tag hides the rest", "ab[color=#FF0000 cd", {{"ab", 0, 0, ""}}},
            {"a closing bracket outside a tag is a character", "a]b", {{"a]b", 0, 0, ""}}},
            {"a backslash before another character is a character", "a\\b", {{"a\\b", 0, 0, ""}}},
        },
        [this](const char* text) { return Make(text, 400); });
}

// In the nesting row blue lies on top of green while b is placed, and its closing tag uncovers
// green again for c. An unreadable value still counts as a colour, whereas a layer out of range
// leaves the word with none.
TEST_F(LabelStyleTest, ColoursApplyToTheirLayerFromTheTopOfTheStack)
{
    ExpectWords(
        {
            {"red on layer 0, then no colour of its own", "[color=#FF0000]red[/color] plain",
             {{"red", 0, 0, "FF0000"}, {"plain", 34, 0, ""}}},
            {"a layer the one-layer font lacks is not applied", "[color=FF0000,1]x", {{"x", 0, 0, ""}}},
            {"0x prefix, nesting and popping", "[color=0x00FF00]a[color=#0000FF]b[/color]c",
             {{"a", 0, 0, "00FF00"}, {"b", 12, 0, "0000FF"}, {"c", 24, 0, "00FF00"}}},
            {"an unreadable colour is black", "[color=zz]x", {{"x", 0, 0, "000000"}}},
            {"a negative layer is not applied", "[color=FF0000,-1]x", {{"x", 0, 0, ""}}},
        },
        [this](const char* text) { return Make(text, 400); });
}

// A colour tag may name a layer the words' font lacks, up to any number: it
// is refused with one line, its words take no colour, and its end tag still
// pops it.
TEST_F(LabelStyleTest, AColourLayerTheFontLacksIsRefusedWithALine)
{
    // The numbers lie around and beyond the int limits: at 2147483647 a list size of layer + 1 no
    // longer fits in an int, and the last two values do not fit in a 32-bit int at all.
    const char* const layers[] = {"1", "2147483646", "2147483647", "99999999999", "-99999999999"};
    for (const char* layer : layers)
    {
        SCOPED_TRACE(layer);
        // Green encloses the tag under trial, so c shows whether the refused tag was still pushed.
        // Without that push the closing tag would pop green, and c would have no colour.
        const std::string text = std::string("[color=#00FF00]a [color=#FF0000,") + layer + "]b[/color] c";
        testing::internal::CaptureStderr();
        SmartPtr<LabelStyle> label = Make(text, 400);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::vector<Word> words = WordsOf(*label);
        // Stops the test here, since the next lines index words 1 and 2.
        ASSERT_EQ(words.size(), 3u);
        EXPECT_EQ(words[1].colours, "") << "b";
        EXPECT_EQ(words[2].colours, "00FF00") << "the outer colour again after the end tag";
        // A negative layer is turned away silently; the others write a line that mentions the
        // layer.
        const bool negative = layer[0] == '-';
        EXPECT_EQ(said.find("layer") != std::string::npos, !negative) << said;
        // Six digits are the colour of one layer, so a longer string would mean that a word had
        // grown more layers.
        for (const Word& word : words)
            EXPECT_LE(word.colours.size(), 6u) << word.text;
    }
}

// Alignment is read when a line ends and then moves the whole line. With width 100, the words a
// and b and their blank take 12 + 6 + 12 = 30, so right alignment in force at the end puts a at 70
// and b at 88. A closing tag before the end leaves both at the left.
TEST_F(LabelStyleTest, StackedSettingsRestoreAndApplyWhenTheLineEnds)
{
    ExpectWords(
        {
            {"an unknown alignment changes nothing", "[alignh=middle]x[/alignh]", {{"x", 0, 0, ""}}},
            {"an unknown keyword is pushed, so its closing tag restores", "[alignh=right][alignh=middle][/alignh]x",
             {{"x", 88, 0, ""}}},
            {"closing tags without an opening one do nothing", "[/alignh][/color][/font][/wrapstyle][/alignv]x",
             {{"x", 0, 0, ""}}},
            {"right in force at the line's end aligns the whole line", "a [alignh=right]b\nc",
             {{"a", 70, 0, ""}, {"b", 88, 0, ""}, {"c", 88, 14, ""}}},
            {"closed before the end: the earlier alignment for the whole line", "a [alignh=right]b[/alignh]",
             {{"a", 0, 0, ""}, {"b", 18, 0, ""}}},
            {"centre", "[alignh=center]ab", {{"ab", 40, 0, ""}}},
            {"vertical alignment leaves words at the top of their line", "[alignv=bottom]a[font=bigbox,widgets]b",
             {{"a", 0, 0, ""}, {"b", 12, 0, ""}}},
        },
        [this](const char* text) { return Make(text, 100); });

    // Only alignh is closed, so it returns to left with an empty stack, while the other two
    // settings stay open.
    SmartPtr<LabelStyle> label = Make("[alignh=right][wrapstyle=wordwrap][alignv=center]x[/alignh]", 100);
    EXPECT_EQ(label->GetAlignH(), ALIGN_H_LEFT);
    EXPECT_EQ(label->GetWrapStyle(), WRAP_WORD) << "style state stays after the pass";
    EXPECT_EQ(label->GetAlignV(), ALIGN_V_CENTER);
    EXPECT_TRUE(label->GetAlignHStack().empty());
}

// A bare tab goes to the next stop right of the pen. A numbered one counts from 1 and may move
// left, so c lands on 100, over b. In the third row 0x20 is 32 and the leading zero makes 050
// octal, which is 40; x and the empty last item are skipped, so stop 2 is 40.
TEST_F(LabelStyleTest, TabsMoveThePenToAStop)
{
    ExpectWords(
        {
            {"next stop, then stop 1", "[tabs=100,200]a[tab]b[tab=1]c",
             {{"a", 0, 0, ""}, {"b", 100, 0, ""}, {"c", 100, 0, ""}}},
            {"no stop right of the pen", "[tabs=10]abc[tab]d", {{"abc", 0, 0, ""}, {"d", 28, 0, ""}}},
            {"prefixes give the base; items without a number are skipped", "[tabs=0x20,x,050,]a[tab=2]b",
             {{"a", 0, 0, ""}, {"b", 40, 0, ""}}},
            {"a stop out of range or not a number does nothing", "[tabs=100]a[tab=2]b[tab=z]c",
             {{"a", 0, 0, ""}, {"b", 12, 0, ""}, {"c", 24, 0, ""}}},
        },
        [this](const char* text) { return Make(text, 400); });
}

// At width 28 a three-letter word fits exactly, so the limit itself is still allowed. The word
// abcd needs 36 and would not fit on an empty line either; it is left out rather than placed past
// the edge, and in the second row the text goes on after it.
TEST_F(LabelStyleTest, WordWrapMovesWordsDownAndDropsWhatCannotFit)
{
    ExpectWords(
        {
            {"just wide enough for one", "one two", {{"one", 0, 0, ""}, {"two", 0, 14, ""}}},
            {"too wide at the start of a line", "abcd ab", {{"ab", 0, 0, ""}}},
            {"too wide after another word", "ab abcd", {{"ab", 0, 0, ""}}},
        },
        [this](const char* text) { return Make(text, 28, WRAP_WORD); });

    // Pushed right of an image it no longer fits: it wraps, line by line,
    // until it is clear of the image.
    EXPECT_EQ(WordsOf(*Make("[image=icon,widgets,inline,multi]abcd", 40, WRAP_WORD)),
              (std::vector<Word>{{"abcd", 0, 28, ""}}));

    // A new width in mid-text wraps the words after it.
    SmartPtr<LabelStyle> label = Make("aaaa bbbb [width=300]cccc dddd", 60, WRAP_WORD);
    // On the first line bbbb would end at 42 + 36 = 78, past 60, so it drops to the second. From
    // the tag on the limit is 300, so cccc follows at 42 and dddd at 84 without another wrap.
    EXPECT_EQ(WordsOf(*label), (std::vector<Word>{{"aaaa", 0, 0, ""},
                                                  {"bbbb", 0, 14, ""},
                                                  {"cccc", 42, 14, ""},
                                                  {"dddd", 84, 14, ""}}));
    EXPECT_EQ(label->GetWidth(), 300);
}

// At 80, the first word and its blank take 34 and "s..." another 36, which ends at 70. At 60 that
// no longer fits, so the overflowing word goes away and the dots move to the word before it. Words
// after the cut are not placed, but a newline starts afresh.
TEST_F(LabelStyleTest, TruncationEndsTheLineWithDots)
{
    // "seventeen" overflows; "s..." fits in 80 but not in 60.
    ExpectWords({{"the overflowing word is cut", "one seventeen three", {{"one", 0, 0, ""}, {"s...", 34, 0, ""}}}},
                [this](const char* text) { return Make(text, 80, WRAP_TRUNCATE); });
    ExpectWords({{"the word before is cut instead", "one seventeen three", {{"o...", 0, 0, ""}}},
                 {"each line on its own", "one seventeen\nab", {{"o...", 0, 0, ""}, {"ab", 0, 14, ""}}}},
                [this](const char* text) { return Make(text, 60, WRAP_TRUNCATE); });

    // The overflow that keeps later words off the line is no text: alignment
    // and auto-fit see only the words.
    SmartPtr<LabelStyle> label(new LabelStyle(m_Box, 0, 0, 80, 0, WRAP_TRUNCATE));
    // Switched on before the text is set, so that the pass run by SetText already uses it.
    label->SetAutoFitHeight(true);
    label->SetText("[alignh=center]one seventeen three");
    // The visible words are 70 wide, which leaves (80 - 70) / 2 = 5 on the left. Counting the
    // hidden overflow as well would shift them.
    EXPECT_EQ(WordsOf(*label), (std::vector<Word>{{"one", 5, 0, ""}, {"s...", 39, 0, ""}}));
    EXPECT_EQ(label->GetWidth(), 80);
}

// In the larger font a one-letter word is 16 wide, so c moves to 12 + 16 = 28. The line becomes 24
// high, which is where d starts, although it ends in the small font again. A blank takes the font
// in force where it stands, so b and c in the larger font are 16 + 10 = 26 apart.
TEST_F(LabelStyleTest, FontsChangeWordsAndLineHeights)
{
    ExpectWords(
        {
            {"a font and back", "a[font=bigbox,widgets]b[/font]c\nd",
             {{"a", 0, 0, ""}, {"b", 12, 0, ""}, {"c", 28, 0, ""}, {"d", 0, 24, ""}}},
            {"a name alone is looked up in every section", "[font=bigbox]b c",
             {{"b", 0, 0, ""}, {"c", 26, 0, ""}}},
            {"a missing font: words of no size, blanks of none", "[font=nothing,widgets]b c[/font] d",
             {{"b", 0, 0, ""}, {"c", 0, 0, ""}, {"d", 0, 0, ""}}},
        },
        [this](const char* text) { return Make(text, 400); });
}

// The icon is 16 by 16 and the tall image 48 high, with words beside the tall one starting at 17.
// The last field of the tag decides whether an image ends the line, raises its height or reaches
// across several lines.
TEST_F(LabelStyleTest, ImagesTakeBandsLinesOrFlowTheTextAround)
{
    struct ImageCase
    {
        const char* what;
        const char* text;
        std::vector<Word> words;
        std::vector<Place> images;
        float height;
    };
    // In the multi row the lines at 0, 14, 28 and 42 begin above the image's bottom at 48 and
    // start at 17, while the line at 56 is back at 0. The expected heights are the top of the last
    // line plus 14 and 12, so here 56 + 26 = 82.
    const ImageCase cases[] = {
        {"none: the line ends first, the image takes a band of its own",
         "ab [image=icon,widgets,right,none]cd",
         {{"ab", 0, 0, ""}, {"cd", 0, 30, ""}},
         {{84, 14}},
         56},
        {"single: the line is as high as the image", "[image=tall,widgets,inline,single]ab\ncd",
         {{"ab", 17, 0, ""}, {"cd", 0, 48, ""}},
         {{0, 0}},
         74},
        {"multi: words of every line the image meets start right of it",
         "[image=tall,widgets,left,multi]ab cd\nef\ngh\nij\nkl",
         {{"ab", 17, 0, ""}, {"cd", 43, 0, ""}, {"ef", 17, 14, ""}, {"gh", 17, 28, ""}, {"ij", 17, 42, ""},
          {"kl", 0, 56, ""}},
         {{0, 0}},
         82},
        {"centred", "ab[image=icon,widgets,center]", {{"ab", 0, 0, ""}}, {{42, 0}}, 26},
        {"right-aligned text stops short of an image at the right edge",
         "[alignh=right][image=icon,widgets,right]ab",
         {{"ab", 64, 0, ""}},
         {{84, 0}},
         26},
    };
    for (const ImageCase& c : cases)
    {
        SmartPtr<LabelStyle> label = Make(c.text, 100);
        EXPECT_EQ(WordsOf(*label), c.words) << c.what;
        EXPECT_EQ(ImagesOf(*label), c.images) << c.what;
        EXPECT_EQ(label->GetHeight(), c.height) << c.what;
    }

    // A missing image, or a value without a comma, gives an empty sprite.
    for (const char* text : {"[image=nothing,widgets]x", "[image=icon]x"})
    {
        SmartPtr<LabelStyle> label = Make(text, 100);
        // Even a faulty tag adds an entry to the list. The size is asserted first because the next
        // line reads that entry.
        ASSERT_EQ(label->GetInlineImages().size(), 1) << text;
        EXPECT_EQ(label->GetInlineImages()[0]->GetImage(), nullptr) << text;
        EXPECT_EQ(WordsOf(*label), (std::vector<Word>{{"x", 0, 0, ""}})) << text;
    }
}

TEST_F(LabelStyleTest, EachPassHoldsTheImagesOfItsText)
{
    SmartPtr<LabelStyle> label = Make("a [image=icon,widgets] b [image=tall,widgets]", 200);
    ASSERT_EQ(label->GetInlineImages().size(), 2);
    // These raw pointers serve to compare addresses, not to be followed later, because the label
    // owns the objects and another pass may replace them.
    const Sprite* first = label->GetInlineImages()[0].get();
    const TextLine* line = label->GetLines()[0].get();

    // The same text again changes nothing.
    label->SetText("a [image=icon,widgets] b [image=tall,widgets]");
    ASSERT_EQ(label->GetInlineImages().size(), 2);
    EXPECT_EQ(label->GetInlineImages()[0].get(), first);
    EXPECT_EQ(label->GetLines()[0].get(), line);

    // Passes without a new text lay out anew with one image per tag.
    label->Update();
    label->Update();
    EXPECT_EQ(label->GetInlineImages().size(), 2);
    // The first image stands at 18, after the 12 of the letter and the 6 of the blank. Two further
    // passes must not add to these positions.
    EXPECT_EQ(ImagesOf(*label), (std::vector<Place>{{18, 0}, {53, 0}}));

    // An escape survives any number of passes.
    label->SetText("a\\[image=icon,widgets]");
    label->Update();
    EXPECT_TRUE(label->GetInlineImages().empty());
    EXPECT_EQ(WordsOf(*label), (std::vector<Word>{{"a[image=icon,widgets]", 0, 0, ""}}));
    // The stored text keeps its backslash although the word shows none, so a later pass can again
    // read the bracket as text.
    EXPECT_EQ(label->GetText(), "a\\[image=icon,widgets]");
}

TEST_F(LabelStyleTest, SizeAfterAPass)
{
    // An empty text still gives one line; the height holds a line and a character.
    SmartPtr<LabelStyle> empty(new LabelStyle(m_Box, 0, 0, 100, 0));
    // No text has been set, so the pass has to be started by hand.
    empty->Update();
    ASSERT_EQ(empty->GetLines().size(), 1);
    EXPECT_TRUE(empty->GetLines()[0]->m_Labels.empty());
    EXPECT_EQ(empty->GetHeight(), 14 + 12);
    EXPECT_EQ(empty->GetWidth(), 100);

    // Without a font neither text has any size, and the label ends up 1 by 1 rather than 0 by 0.
    for (const char* text : {"", "a b\nc"})
    {
        SmartPtr<LabelStyle> bare(new LabelStyle(nullptr, 0, 0, 0, 0));
        bare->SetText(text);
        bare->Update();
        EXPECT_EQ(bare->GetWidth(), 1) << '"' << text << '"';
        EXPECT_EQ(bare->GetHeight(), 1) << '"' << text << '"';
    }

    // Auto-fit grows to the widest line and the bottom of the last one.
    SmartPtr<LabelStyle> fit(new LabelStyle(m_Box, 0, 0, 10, 0));
    fit->SetAutoFitHeight(true);
    fit->SetText("abc def\ngh");
    // The first line is the wider one, 28 + 6 + 28 = 62, and it replaces the width of 10 given to
    // the constructor.
    EXPECT_EQ(fit->GetWidth(), 62);
    EXPECT_EQ(fit->GetHeight(), 28 + 12);
}

// EscapeMarkup puts a backslash before an opening bracket and leaves a closing one alone. Where
// the text already has a backslash there, the result has two: the first counts as a plain
// character and the second escapes the bracket.
TEST_F(LabelStyleTest, EscapingShowsOutsideTextAsItIs)
{
    const char* const texts[] = {"[color=#FF0000]x[/color]", "a[b", "[image=icon,widgets]", "\\[", "]["};
    const char* const escaped[] = {"\\[color=#FF0000]x\\[/color]", "a\\[b", "\\[image=icon,widgets]", "\\\\[",
                                   "]\\["};
    for (size_t i = 0; i < std::size(texts); ++i)
    {
        EXPECT_EQ(LabelStyle::EscapeMarkup(texts[i]), escaped[i]);
        SmartPtr<LabelStyle> label = Make(LabelStyle::EscapeMarkup(texts[i]), 400);
        // None of the texts holds a blank, so each has to come back as a single word equal to the
        // input.
        EXPECT_EQ(WordsOf(*label), (std::vector<Word>{{texts[i], 0, 0, ""}})) << texts[i];
        EXPECT_TRUE(label->GetInlineImages().empty());
    }

    // A malformed lead byte takes the next byte with it; the escape must not
    // put its backslash there, or the bracket after it runs as a tag.
    const std::string malformed = "\xD9[image=icon,widgets]";
    EXPECT_EQ(static_cast<const std::string&>(LabelStyle::EscapeMarkup(malformed)), malformed);
    SmartPtr<LabelStyle> label = Make(LabelStyle::EscapeMarkup(malformed), 400);
    EXPECT_TRUE(label->GetInlineImages().empty());
}

// The escape and the parser have to group bytes into characters in the same way, or a bracket that
// one takes for part of a character would open a tag in the other. The rows use image and font
// tags, so the checks look at the images and at the font with its stack.
TEST_F(LabelStyleTest, EscapedMalformedTextRunsNoTag)
{
    // The last literal is written in two pieces because a hexadecimal escape takes every hex digit
    // that follows: the f of font would join the 9B before it. The i of image is no such digit and
    // needs no split.
    const struct
    {
        const char* what;
        std::string text;
        // How the last word ends: the bracket shown as text.
        std::string shown;
    } cases[] = {
        // A written line break inside the run a lead byte takes: the text
        // must not group anew once the break is replaced.
        {"lead byte before a line break", "\xE2\\n[image=icon,widgets]", "[image=icon,widgets]"},
        {"lead byte before a line break, tag cut off", "\xE2\\n[font", "[font"},
        // Runs whose bits read as a bracket.
        {"run read as a bracket", "\xE0\x81\x9Bimage=icon,widgets]", "[image=icon,widgets]"},
        {"four-byte run read as a bracket", "\xF0\x80\x81\x9B" "font=bigbox,widgets]", "[font=bigbox,widgets]"},
    };
    for (const auto& c : cases)
    {
        SmartPtr<LabelStyle> label = Make(LabelStyle::EscapeMarkup(c.text), 400);
        // SetText has run one pass already; a second one shows that the stored text reads the same
        // again.
        label->Update();
        EXPECT_TRUE(label->GetInlineImages().empty()) << c.what;
        EXPECT_TRUE(label->GetFontStack().empty()) << c.what;
        EXPECT_TRUE(label->GetCurrentFont() == m_Box) << c.what;
        const std::vector<Word> words = WordsOf(*label);
        // Calling back() needs a non-empty list, so a layout without words gives an empty string,
        // which then fails the comparison.
        const std::string last = words.empty() ? "" : words.back().text;
        // Taking the smaller length keeps the unsigned subtraction from wrapping round when the
        // word is shorter than the expected end, which would make substr throw.
        EXPECT_EQ(last.substr(last.size() - std::min(last.size(), c.shown.size())), c.shown) << c.what;
    }
}

TEST_F(LabelStyleTest, PropertyNodeKeys)
{
    SmartPtr<LabelStyle> label = FromXml("x=\"10\" y=\"20\" width=\"60\" height=\"5\" font=\"box\" section=\"widgets\" "
                                         "wrapstyle=\"wordwrap\" alignh=\"right\" autofitheight=\"true\" "
                                         "text=\"aaaa bbbb\\ncc\"");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetX(), 10);
    EXPECT_EQ(label->GetCurrentFont(), m_Box);
    EXPECT_EQ(label->GetWrapStyle(), WRAP_WORD);
    EXPECT_TRUE(label->GetAutoFitHeight());
    // Words are placed relative to the label, so its x of 10 does not show in them. The first is
    // 36 wide and has to end at 60, hence 24. The three lines then give a height of 54 in place of
    // the 5 in the node.
    EXPECT_EQ(WordsOf(*label), (std::vector<Word>{{"aaaa", 24, 0, ""}, {"bbbb", 24, 14, ""}, {"cc", 40, 28, ""}}));
    EXPECT_EQ(label->GetHeight(), 42 + 12);

    // Unknown keywords store -1, laid out like auto width and left alignment.
    label = FromXml("width=\"40\" font=\"box\" section=\"widgets\" wrapstyle=\"wrap\" alignh=\"middle\" "
                    "text=\"aaaa bbbb\"");
    EXPECT_EQ(label->GetWrapStyle(), -1);
    EXPECT_EQ(label->GetAlignH(), -1);
    // The second word ends at 42 + 36 = 78, past the width of 40, and still stays on the first
    // line.
    EXPECT_EQ(WordsOf(*label), (std::vector<Word>{{"aaaa", 0, 0, ""}, {"bbbb", 42, 0, ""}}));

    // A font needs its section; "text", even empty, wins over "textid".
    label = FromXml("font=\"box\" text=\"\" textid=\"TIP_PLAY\"");
    EXPECT_EQ(label->GetCurrentFont(), nullptr);
    EXPECT_EQ(label->GetText(), "");
    label = FromXml("font=\"box\" section=\"widgets\" textid=\"TIP_PLAY\"");
    EXPECT_EQ(label->GetText(), "Start a new game");
    // The string has four words, which shows that an id is laid out while the object is being
    // made.
    EXPECT_EQ(label->GetLines()[0]->m_Labels.size(), 4);
}

TEST_F(LabelStyleTest, LuaKeys)
{
    // The backslash is escaped twice, once for C++ and once for Lua, so the label receives a
    // backslash followed by n.
    SmartPtr<LabelStyle> label = FromLua("{class = 'LabelStyle', font = 'box', section = 'widgets', "
                                         "wrapStyle = 'truncate', alignH = 'center', autoFitHeight = true, "
                                         "text = 'a\\\\nb[br]'}");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetCurrentFont(), m_Box);
    EXPECT_EQ(label->GetWrapStyle(), WRAP_TRUNCATE);
    EXPECT_EQ(label->GetAlignH(), ALIGN_H_CENTER);
    EXPECT_TRUE(label->GetAutoFitHeight());
    // Stored as it is, and not laid out until the next pass.
    EXPECT_EQ(label->GetText(), "a\\nb[br]");
    EXPECT_TRUE(label->GetLines().empty());
    label->Update();
    // The written line break makes the second line; the tag at the very end adds no third.
    EXPECT_EQ(label->GetLines().size(), 2);

    // A name without a section and unknown keywords are ignored; "textId" lays out.
    label = FromLua("{class = 'LabelStyle', font = 'box', wrapstyle = 'wrap', alignh = 'middle', textId = 'TIP_PLAY'}");
    EXPECT_EQ(label->GetCurrentFont(), nullptr);
    // Unlike a property node, a Lua table with an unknown keyword leaves the default in place and
    // does not store -1.
    EXPECT_EQ(label->GetWrapStyle(), WRAP_AUTO_WIDTH);
    EXPECT_EQ(label->GetAlignH(), ALIGN_H_LEFT);
    EXPECT_EQ(label->GetText(), "Start a new game");
    EXPECT_EQ(label->GetLines().size(), 1);
}
