/*
 * Checks how a bitmap font is validated, built, laid out, kerned and drawn. Small builder
 * functions assemble the XML of a "font" node, which is parsed and handed to the font, and the
 * tests compare the resulting metrics and character positions with sums worked out by hand. The
 * drawing tests go one step further: a recording renderer keeps the vertices, which are read back
 * as quads and compared with the layout. Diagnostic text goes through one global callback into one
 * shared list, so captures must follow one another and not nest.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/BitmapFont.h"
#include "graphics/FontDrawSettings.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageFrame.h"
#include "graphics/VertexBufferOpenGL.h"
#include "core/Keywords.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "math/Quad.h"
#include "media/RecordingRenderer.h"
#include "platform/Platform.h"

using namespace TZ2;

namespace
{
// A description store of the given "font" node content.
class Description
{
public:
    explicit Description(const std::string& content)
    {
        const std::string text = "<root><Node id=\"font\">" + content + "</Node></root>";
        EXPECT_TRUE(m_Store.ParseFromBuffer(text.c_str())) << text;
    }
    // Returns a bare pointer that owns nothing, so the Description has to outlive its use. A
    // temporary in a constructor call is enough, because it lives until the end of the full
    // expression.
    const AbstractProperty* Font() const { return m_Store.GetNode(PROP_FONT).get(); }

private:
    PropertyStore m_Store;
};

std::string Glyph(const std::string& c, float width, float sw, float sh, float bx, float by,
                  const std::string& extra = "")
{
    char text[256];
    std::snprintf(text, sizeof text, "<Node c=\"%s\" width=\"%g\" sw=\"%g\" sh=\"%g\" bx=\"%g\" by=\"%g\" %s/>",
                  c.c_str(), width, sw, sh, bx, by, extra.c_str());
    return text;
}

std::string Chars(const std::vector<std::string>& glyphs)
{
    std::string text = "<Vector id=\"chars\">";
    for (const std::string& glyph : glyphs)
        text += glyph;
    return text + "</Vector>";
}

std::string Kerning(const char* id, const std::vector<std::pair<float, std::string>>& nodes)
{
    std::string text = std::string("<Vector id=\"") + id + "\">";
    for (const auto& [width, chars] : nodes)
        text += "<Node width=\"" + std::to_string(width) + "\" chars=\"" + chars + "\"/>";
    return text + "</Vector>";
}

const std::string kLayers =
    "<Vector id=\"layers\"><Node mask=\"body.png\" padding=\"1\" color=\"0xFFFFFFFF\"/></Vector>";

std::shared_ptr<Image> OneFrame(const std::shared_ptr<ImageFrame>& frame)
{
    Image::Frames frames;
    frames.push_back(frame);
    return std::make_shared<Image>(frames);
}

// Builds a font without a base image. A positive padding adds a layer that has no image: it draws
// nothing but counts towards the font's padding, so layout tests get an exact padding without a
// sheet. When the content names no layers, it takes index 0 and layers added later start at 1.
std::shared_ptr<BitmapFont> MakeFont(const std::string& content, float padding = 0)
{
    Description description(content);
    auto font = std::make_shared<BitmapFont>(description.Font(), nullptr);
    if (padding > 0)
        font->AddLayer(std::make_shared<FontLayer>(nullptr, padding, Color::White));
    return font;
}

// "a" and "b" with distinct metrics; padding 2 through one layer.
std::shared_ptr<BitmapFont> AbFont(const std::string& more = "")
{
    return MakeFont("<Float id=\"spacewidth\">4</Float>" +
                        Chars({Glyph("a", 10, 8, 10, 1, 5, "ix=\"0\" iy=\"0\" sx=\"0\" sy=\"0\""),
                               Glyph("b", 9, 7, 12, 3, 3, "ix=\"1\" iy=\"0\" sx=\"8\" sy=\"0\"")}) +
                        more,
                    2);
}

// Lays out count characters from start, where -1 means up to the end. The argument order differs
// from GetCharacterDrawOffsets, which takes the extra spacing before the range.
std::vector<FontCharPosition> Positions(const BitmapFont& font, const UTF8String& text, int start = 0, int count = -1,
                                        float extra = 0)
{
    FontCharPositions out;
    font.GetCharacterDrawOffsets(text, out, extra, start, count);
    return std::vector<FontCharPosition>(out.m_Positions.begin(), out.m_Positions.end());
}

// Diagnostic lines written while an object lives.
class DiagnosticCapture
{
public:
    DiagnosticCapture()
    {
        Lines().clear();
        Platform::SetOutputDebugStringCallback([](const std::string& text) { Lines().push_back(text); });
    }
    // Removes the callback altogether and does not put back an earlier one, so a capture that
    // ended inside another would silence both.
    ~DiagnosticCapture() { Platform::SetOutputDebugStringCallback(nullptr); }

    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    std::string All() const
    {
        std::string all;
        for (const std::string& line : Lines())
            all += line + "\n";
        return all;
    }
};
} // namespace

// Runs each description through CheckDescription and looks for the offender in the captured
// diagnostics. Where glyph 1 lacks "sw" and glyph 2 lacks nearly everything, the expected message
// names glyph 1.
TEST(BitmapFontDescription, IncompleteDescriptionsAreRejectedNamingTheFirstOffender)
{
    const std::string a = Glyph("#41", 5, 4, 4, 0, 0);
    struct Case
    {
        std::string content;
        std::string named; // empty: valid
    };
    // Glyphs and layers are numbered from 0, and a glyph's "c" is quoted when it has one. A
    // "chars" entry that is a Float counts as no vector. "ix" needs "iy" and "sx" needs "sy", but
    // a glyph with neither pair is valid, as the first case shows.
    const Case cases[] = {
        {Chars({a}) + kLayers, ""},
        {Chars({}) + kLayers, ""},
        {kLayers, "no vector \"chars\""},
        {"<Float id=\"chars\">1</Float>" + kLayers, "no vector \"chars\""},
        {Chars({a}), "no vector \"layers\""},
        {Chars({a, "<Node c=\"#42\" width=\"5\" sh=\"4\" bx=\"0\" by=\"0\"/>", "<Node width=\"1\"/>"}) + kLayers,
         "glyph 1 of \"chars\" (c=\"#42\") lacks \"sw\""},
        {Chars({"<Node width=\"5\" sw=\"4\" sh=\"4\" bx=\"0\" by=\"0\"/>"}) + kLayers,
         "glyph 0 of \"chars\" lacks \"c\""},
        {Chars({Glyph("#43", 5, 4, 4, 0, 0, "ix=\"1\"")}) + kLayers, "(c=\"#43\") has \"ix\" but no \"iy\""},
        {Chars({Glyph("#44", 5, 4, 4, 0, 0, "sx=\"1\"")}) + kLayers, "(c=\"#44\") has \"sx\" but no \"sy\""},
        {Chars({a}) + "<Vector id=\"layers\"><Node padding=\"1\" color=\"1\"/><Node color=\"1\"/></Vector>",
         "layer 1 of \"layers\" lacks \"padding\""},
        {Chars({a}) + "<Vector id=\"layers\"><Node padding=\"1\"/></Vector>", "layer 0 of \"layers\" lacks \"color\""},
    };
    for (const Case& c : cases)
    {
        // Started before the parse, so a valid case must get through both parsing and checking
        // without a diagnostic.
        DiagnosticCapture capture;
        Description description(c.content);
        const bool valid = BitmapFont::CheckDescription(description.Font());
        EXPECT_EQ(valid, c.named.empty()) << c.content;
        if (c.named.empty())
            EXPECT_EQ(capture.All(), "") << c.content;
        else
            EXPECT_NE(capture.All().find(c.named), std::string::npos) << capture.All();
    }
    DiagnosticCapture capture;
    EXPECT_FALSE(BitmapFont::CheckDescription(nullptr));
    EXPECT_NE(capture.All().find("no \"font\" node"), std::string::npos);
}

// Mixes explicit values, generated spaces and a kerning table in one description. The order
// matters: "spacewidth" creates the spaces first and the glyph nodes are applied afterwards, so an
// explicit #A0 replaces the generated entry.
TEST(BitmapFontConstruction, ReadsMetricsSpacesAndTheDefaultGlyph)
{
    auto font = MakeFont("<Float id=\"spacewidth\">6</Float><Float id=\"charspacing\">1.5</Float>"
                         "<Float id=\"lineheight\">30</Float><Float id=\"baseline\">17</Float>" +
                         Chars({Glyph("#41", 10, 8, 12, 4, 6), Glyph("B", 11, 9, 14, 2, 5),
                                // Overwrites the no-break space "spacewidth" made.
                                Glyph("#A0", 7, 3, 2, 0, 1)}) +
                         Kerning("newkerning", {{-1, "ZA"}}));
    const BitmapFont::Glyphs& glyphs = font->GetGlyphs();
    ASSERT_EQ(glyphs.count(0x20), 1u);
    // The plain space takes "spacewidth" for both its box and its advance, while 0x2002 keeps the
    // box of 6 but advances by half, 3.
    EXPECT_EQ(glyphs.at(0x20).m_SW, 6);
    EXPECT_EQ(glyphs.at(0x20).m_Width, 6);
    EXPECT_EQ(glyphs.at(0x2002).m_SW, 6);
    EXPECT_EQ(glyphs.at(0x2002).m_Width, 3);
    EXPECT_EQ(glyphs.at(0xA0).m_Width, 7);
    EXPECT_EQ(glyphs.at(0xA0).m_SH, 2);
    EXPECT_EQ(glyphs.at('A').m_BX, 4);
    EXPECT_EQ(glyphs.at('B').m_SH, 14);

    EXPECT_FLOAT_EQ(font->GetCharSpacing(), 1.5f);
    EXPECT_EQ(font->GetBaseLine(), 17);
    EXPECT_EQ(font->GetLineHeight(), 30);
    // The height counts by + sh and the largest wins: A gives 6 + 12 = 18, and #A0 gives 1 + 2 =
    // 3.
    EXPECT_EQ(font->GetMaxGlyphHeight(), 19); // B: 5 + 14
    EXPECT_FALSE(font->HasKerning());
    EXPECT_TRUE(font->UseKerning());

    // Twice the space advance; bx averaged over every entry: A 4, B 2, and
    // 0 for the three spaces and the kerning-only Z.
    const BitmapFontChar& fallback = font->GetDefaultGlyph();
    EXPECT_EQ(fallback.m_SW, 12);
    EXPECT_EQ(fallback.m_Width, 12);
    // The entries are 0x20, 0x2002, 0xA0, A, B and Z, so the average below is (4 + 2) / 6 = 1.
    // Averaging over A and B alone would give 3.
    EXPECT_EQ(glyphs.size(), 6u);
    EXPECT_FLOAT_EQ(fallback.m_BX, 1.0f);
    EXPECT_EQ(fallback.m_SH, 0);
}

// With no glyphs the average of bx has no entries to divide by. A plain division would be 0 / 0,
// and the NaN would spread into the positions, so the default glyph must come out as zero instead.
TEST(BitmapFontConstruction, AnEmptyGlyphTableGivesFinitePositions)
{
    auto font = MakeFont(Chars({}) + kLayers, 1);
    EXPECT_EQ(font->GetDefaultGlyph().m_BX, 0);
    EXPECT_EQ(font->GetDefaultGlyph().m_Width, 0);
    for (const FontCharPosition& p : Positions(*font, "x\xE4\xB8\x80 y"))
    {
        EXPECT_TRUE(std::isfinite(p.m_X) && std::isfinite(p.m_Y) && std::isfinite(p.m_Right) &&
                    std::isfinite(p.m_AdvanceEnd));
    }
    EXPECT_EQ(font->GetStringWidth("xyz", 0, FONT_WIDTH_ADVANCE), 1);
}

// A code is the hexadecimal number after "#", or else the first UTF-8 character of the text: "#2c"
// gives 0x2C, "AB" gives just A, and the two bytes C3 A9 give the single code 0xE9. An empty text
// and a lone "#" give 0.
TEST(BitmapFontConstruction, CharacterCodesOfGlyphNodes)
{
    const std::pair<const char*, uint32_t> cases[] = {
        {"#41", 0x41}, {"A", 0x41},        {"AB", 0x41},        {"#", 0},
        {"", 0},       {"\xC3\xA9", 0xE9}, {"#1F600", 0x1F600}, {"#2c", 0x2C},
    };
    for (const auto& [text, code] : cases)
    {
        auto node = std::make_shared<PropertyNode>("", "Node");
        node->InsertValue(new PropertyValue(PROP_C, text, true));
        EXPECT_EQ(BitmapFont::GetPropertyChar(node), code) << text;
    }
}

// A range is clipped, not rejected: a negative start becomes 0, a negative count means up to the
// end, and a count that is too large stops there. Clipping the start does not shorten the count,
// so start -1 with count 1 still yields one character.
TEST(BitmapFontLayout, RangeRule)
{
    struct Case
    {
        const char* text;
        int start, count;
        int positions;
        float padded; // FONT_WIDTH_PADDED of an empty range
    };
    // A width of -1 marks the cases that are not empty and whose width is not compared. Start 1
    // and count 2147483647 would overflow an int if added. An empty range of "ab" still measures
    // the padding 2, while an empty text measures 0.
    const Case cases[] = {
        {"", 0, -1, 0, 0},     {"ab", 5, 1, 0, 2},  {"ab", 2, -1, 0, 2},  {"ab", 0, 0, 0, 2},
        {"ab", -3, -1, 2, -1}, {"ab", 1, 9, 1, -1}, {"ab", -1, 1, 1, -1}, {"ab", 1, 2147483647, 1, -1},
    };
    auto font = AbFont();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.start) + " " + std::to_string(c.count));
        EXPECT_EQ(static_cast<int>(Positions(*font, c.text, c.start, c.count).size()), c.positions);
        if (c.positions == 0)
        {
            EXPECT_EQ(font->GetStringWidth(c.text, 0, FONT_WIDTH_PADDED, c.start, c.count), c.padded);
            EXPECT_EQ(font->GetStringWidth(c.text, 0, FONT_WIDTH_RIGHT, c.start, c.count), 0);
            EXPECT_EQ(font->GetStringWidth(c.text, 0, FONT_WIDTH_ADVANCE, c.start, c.count), 0);
        }
    }
    int start = -4, count = 3;
    // False goes with a range that still has characters. The count 3 is cut to the 2 available and
    // is not reduced by the 4 places the start moved.
    EXPECT_FALSE(BitmapFont::ClipRange(start, count, 2));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(count, 2);
}

// Follows the pen by hand. The first character of a text is drawn at the pen without its bx, and
// the pen then moves back by that bx to make up for it; later characters are drawn at the pen plus
// their bx.
TEST(BitmapFontLayout, PlacementOfFirstAndLaterCharacters)
{
    // Padding 2; a: width 10, sw 8, bx 1, by 5; b: width 9, sw 7, bx 3, by 3.
    auto font = AbFont("<Float id=\"charspacing\">1</Float>");
    const std::vector<FontCharPosition> one = Positions(*font, "a");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].m_X, 2); // the pen, without bx
    EXPECT_EQ(one[0].m_Y, 7);
    EXPECT_EQ(one[0].m_PaddedRight, 12);
    EXPECT_EQ(one[0].m_Right, one[0].m_PaddedRight);
    EXPECT_EQ(one[0].m_AdvanceEnd, 2 - 1 + 10 + 1);

    const std::vector<FontCharPosition> two = Positions(*font, "ab", 0, -1, 0.5f);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].m_Right, 10); // without padding: not the last character
    EXPECT_EQ(two[0].m_PaddedRight, 12);
    // The pen moved back by a's bx, then on by its width and the spacing.
    const float pen = 2 - 1 + 10 + 1.5f;
    // The pen is 12.5 here, so b starts at 15.5 and its padded right edge is 15.5 + 7 + 2 = 24.5.
    EXPECT_EQ(two[1].m_X, pen + 3);
    EXPECT_EQ(two[1].m_Y, 5);
    EXPECT_EQ(two[1].m_PaddedRight, pen + 3 + 7 + 2);
    EXPECT_EQ(two[1].m_Right, two[1].m_PaddedRight);
    // From the pen 12.5 the advance adds 9 and 1.5 to reach 23. The pen is not moved back by b's
    // bx, as that correction belongs to the first character of the text.
    EXPECT_EQ(two[1].m_AdvanceEnd, pen + 9 + 1.5f);
    // Each width mode has to agree with one field of the last character's position, so measuring
    // and laying out a text give the same edges.
    EXPECT_EQ(font->GetStringWidth("ab", 0.5f, FONT_WIDTH_RIGHT), two[1].m_Right);
    EXPECT_EQ(font->GetStringWidth("ab", 0.5f, FONT_WIDTH_PADDED), two[1].m_PaddedRight);
    EXPECT_EQ(font->GetStringWidth("ab", 0.5f, FONT_WIDTH_ADVANCE), two[1].m_AdvanceEnd);

    // A range that starts inside the text starts at the pen but keeps bx.
    const std::vector<FontCharPosition> second = Positions(*font, "ab", 1, 1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].m_X, 2 + 3);

    // A space's box reaches from the end of the glyph before it to its own advance.
    const std::vector<FontCharPosition> spaced = Positions(*font, "a b");
    ASSERT_EQ(spaced.size(), 3u);
    const float spacePen = 2 - 1 + 10 + 1;
    EXPECT_EQ(spaced[1].m_X, spacePen);
    EXPECT_EQ(spaced[1].m_Right, 10 + 4); // a's right end, then the space's own width
}

// GetValidSubstitute returns the code to show, or 0 when the font has nothing for it, and
// HasCharacter has to agree. Printable ASCII and spaces come back unchanged even where the table
// lacks them, so a nonzero result does not prove that a glyph exists.
TEST(BitmapFontLookup, SubstitutesAndMissingCharacters)
{
    auto both = MakeFont(Chars({Glyph("#22", 5, 3, 4, 1, 1), Glyph("#A8", 6, 4, 2, 1, 1), Glyph("-", 4, 4, 1, 0, 5)}));
    auto diaeresisOnly = MakeFont(Chars({Glyph("#A8", 6, 4, 2, 1, 1)}));
    auto none = MakeFont("<Float id=\"spacewidth\">3</Float>" + Chars({Glyph("a", 5, 4, 4, 0, 0)}));
    struct Case
    {
        const BitmapFont* font;
        uint32_t code;
        uint32_t shown;
    };
    const Case cases[] = {
        {both.get(), 0x201C, 0x22},   {diaeresisOnly.get(), 0x201C, 0xA8},
        {both.get(), 0x301E, 0x22},   {both.get(), 0x2014, '-'},
        {both.get(), 0xA8, 0xA8},     {none.get(), 0x201C, 0},
        {none.get(), 0x4E00, 0},      {none.get(), 'x', 'x'},
        {none.get(), 0x2003, 0x2003}, {both.get(), 0x2019, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.font->GetValidSubstitute(c.code), c.shown) << std::hex << c.code;
        EXPECT_EQ(c.font->HasCharacter(c.code), c.shown != 0) << std::hex << c.code;
    }
    EXPECT_EQ(&both->GetCharInfo(0x201C), &both->GetGlyphs().at(0x22));
    EXPECT_EQ(&diaeresisOnly->GetCharInfo(0x201D), &diaeresisOnly->GetGlyphs().at(0xA8));
    // What the font cannot show, printable ASCII and spaces it lacks use the default glyph.
    EXPECT_EQ(&none->GetCharInfo(0x4E00), &none->GetDefaultGlyph());
    EXPECT_EQ(&none->GetCharInfo('x'), &none->GetDefaultGlyph());
    EXPECT_EQ(&none->GetCharInfo(0x2003), &none->GetDefaultGlyph());
    EXPECT_TRUE(none->ContainsCharacter(0x2003));
    EXPECT_FALSE(none->ContainsCharacter('x'));
    EXPECT_EQ(none->GetDefaultGlyph().m_Width, 6);
    // One position per character, whatever stands in for it.
    EXPECT_EQ(Positions(*none, "a\xE4\xB8\x80\xE2\x80\x83x").size(), 4u);
}

// A chars string holds groups separated by literal commas. The first character of a group is the
// left one and the rest are its right partners, with "#hex;" able to stand for a comma itself. So
// "W#41;#2C;,VW" gives W-A, W-comma and V-W; had the literal comma been read as a partner, W-W
// would be kerned as well.
TEST(BitmapFontKerning, TablesGroupsAndInvalidCharacters)
{
    auto font =
        MakeFont(Chars({Glyph("A", 10, 9, 9, 1, 0), Glyph("V", 10, 9, 9, 1, 0), Glyph("W", 12, 11, 9, 1, 0),
                        Glyph(",", 4, 2, 3, 1, 8)}) +
                 Kerning("newkerning", {{-1, "AV"}, {-4, "V#2C;"}}) +
                 Kerning("manualkerning",
                         {{-3, "AV"}, {-2, "W#41;#2C;,VW"}, {5, "#;WA"}, {6, "A#zz;W,#2c"}, {7, "Q#56"}, {8, "Z"}}));
    const BitmapFont::Glyphs& g = font->GetGlyphs();
    struct Pair
    {
        uint32_t left, right;
        float kern;
    };
    // V-comma survives from the first table because the manual one does not mention it. An invalid
    // left character costs the whole group, so W-A keeps -2 instead of becoming 5, whereas an
    // invalid partner costs just itself. Pairs have a direction: V-A stays 0 although A-V is set.
    const Pair pairs[] = {
        {'A', 'V', -3}, // the manual value wins
        {'V', ',', -4},
        {'W', 'A', -2}, // "#;WA" dropped its group
        {'W', ',', -2},
        {'V', 'W', -2},
        {'A', 'W', 6}, // the invalid "#zz;" is skipped, W still kerned
        {'W', 'W', 0},
        {'Q', 'V', 7},
        {'V', 'A', 0},
    };
    for (const Pair& p : pairs)
        EXPECT_EQ(g.at(p.left).GetKerning(p.right), p.kern) << static_cast<char>(p.left) << static_cast<char>(p.right);
    // The left character the table lacked got an all-zero entry; a lone character makes none.
    ASSERT_EQ(g.count('Q'), 1u);
    EXPECT_EQ(g.at('Q').m_Width, 0);
    EXPECT_EQ(g.at('Q').m_SW, 0);
    EXPECT_EQ(g.count('Z'), 0u);
    EXPECT_EQ(g.count(','), 1u);
    EXPECT_EQ(g.at(',').m_Kerning.size(), 0u); // "#2c" alone is one character

    // Layout adds the pair's value to the advance, whether or not kerning is switched on.
    font->SetUseKerning(false);
    const std::vector<FontCharPosition> av = Positions(*font, "AV");
    ASSERT_EQ(av.size(), 2u);
    // With padding 0 the pen goes back by 1, on by 10 and back by the kerning 3; V's own bx of 1
    // then gives 7.
    EXPECT_EQ(av[1].m_X, 0 - 1 + 10 - 3 + 1);
    EXPECT_EQ(av[0].m_AdvanceEnd, 0 - 1 + 10); // the kerning is not part of the advance end
}

// ReadKerningChar leaves index on the last byte it used, so a loop's own increment lands on the
// next character: the two-byte character at 1 ends at 2, and "#4E00;" ends on its semicolon at 5.
// Invalid sequences are consumed too, which lets a group go on after "#zz;". At the end of the
// string it fails and leaves index alone.
TEST(BitmapFontKerning, ReadingOneCharacter)
{
    struct Case
    {
        const char* group;
        int index;
        bool valid;
        unsigned long code;
        int after;
    };
    const Case cases[] = {
        {"AB", 0, true, 'A', 0},
        {"A\xC3\xA9!", 1, true, 0xE9, 2},
        {"#4E00;x", 0, true, 0x4E00, 5},
        {"#41", 0, true, 0x41, 2},
        {"#;A", 0, false, 0, 1},
        {"#", 0, false, 0, 0},
        {"A#g1;", 1, false, 0, 4},
        {"AB", 2, false, 0, 2},
    };
    for (const Case& c : cases)
    {
        int index = c.index;
        unsigned long code = 99;
        EXPECT_EQ(BitmapFont::ReadKerningChar(c.group, index, code), c.valid) << c.group;
        if (c.valid)
        {
            EXPECT_EQ(code, c.code) << c.group;
        }
        EXPECT_EQ(index, c.after) << c.group;
    }
}

// Works out where a glyph lies on the sheet. Each grid step adds the padding on both sides, so
// with padding 3 the corner is ix * 6 + sx: for a that is 2 * 6 + 30 = 42 across and 6 + 20 = 26
// down. Texture coordinates are these pixels divided by the sheet's size, 256 by 128.
TEST(BitmapFontShape, CellsTexturesAndHeights)
{
    auto data = std::make_shared<ImageDataOpenGL>(nullptr, "sheet", 256, 128, 256, 128, true, true);
    auto sheet = OneFrame(std::make_shared<ImageFrame>(data));
    auto font = MakeFont(Chars({Glyph("a", 10, 8, 10, 1, 5, "ix=\"2\" iy=\"1\" sx=\"30\" sy=\"20\""),
                                Glyph("b", 9, 7, 12, 3, 3, "ix=\"3\" iy=\"2\""), Glyph("c", 9, 7, 12, 3, 3)}));
    auto layer = std::make_shared<FontLayer>(sheet, 3, Color::White);
    font->AddLayer(layer);
    font->AddLayer(std::make_shared<FontLayer>(nullptr, 1, Color::Black)); // padding stays 3

    struct Case
    {
        uint32_t code;
        float u, v, w, h;
    };
    const Case cases[] = {
        {'a', 2 * 6 + 30, 1 * 6 + 20, 8 + 6, 10 + 6},
        {'b', 3 * 6, 2 * 6, 7 + 6, 12 + 6}, // "ix" without "sx": the grid cell alone
        {'c', 0, 0, 7 + 6, 12 + 6},
    };
    Quad quad;
    for (const Case& c : cases)
    {
        font->GetCharacterShape(quad, *layer, c.code);
        EXPECT_EQ(quad.GetBoundingRect(), Rectangle_t<float>(0, 0, c.w, c.h)) << static_cast<char>(c.code);
        EXPECT_FLOAT_EQ(quad[0].u, c.u / 256);
        EXPECT_FLOAT_EQ(quad[0].v, c.v / 128);
        EXPECT_FLOAT_EQ(quad[2].u, (c.u + c.w) / 256);
        EXPECT_FLOAT_EQ(quad[2].v, (c.v + c.h) / 128);
    }

    // A hand-made position table wins; a code it misses falls back to the grid.
    auto table = std::make_shared<FontLayer>(sheet, 2, Color::White);
    table->SetPosition('a', Point_t<float>(100, 50));
    font->GetCharacterShape(quad, *table, 'a');
    EXPECT_FLOAT_EQ(quad[0].u, 100.0f / 256);
    EXPECT_FLOAT_EQ(quad[2].v, (50.0f + 10 + 4) / 128);
    font->GetCharacterShape(quad, *table, 'b');
    // The grid step comes from this layer's own padding of 2, not from the font's 3, so the cell
    // starts at 3 * 4 = 12.
    EXPECT_FLOAT_EQ(quad[0].u, 3 * 4.0f / 256);

    // Without a sheet, or with a frame of no size, the texture rectangle is zero.
    auto empty = OneFrame(std::make_shared<ImageFrame>(data, Rectangle_t<int>(0, 0, 0, 10), Point_t<float>(0, 0)));
    // Neither image offers an area to map, yet the quad keeps its size from the metrics, 8 + 2 by
    // 10 + 2. The coordinates must be zero and not the infinity or NaN that dividing by a zero
    // size would give.
    for (const std::shared_ptr<Image>& image : {std::shared_ptr<Image>(), empty})
    {
        auto bare = std::make_shared<FontLayer>(image, 1, Color::White);
        font->GetCharacterShape(quad, *bare, 'a');
        EXPECT_EQ(quad.GetBoundingRect(), Rectangle_t<float>(0, 0, 10, 12));
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(quad[k].u == 0 && quad[k].v == 0);
    }

    EXPECT_EQ(font->GetPadding(), 3);
    // The tallest glyph reaches 15 (5 + 10 for a, 3 + 12 for the others), and padding 3 above and
    // below makes 21. Without a "lineheight" the line takes this same height.
    EXPECT_EQ(font->GetCharHeight(), 2 * 3 + 5 + 10);
    EXPECT_EQ(font->GetLineHeight(), font->GetCharHeight());
}

namespace
{
// One drawn quad: its texture (null for a fill) and its four vertices.
struct DrawnQuad
{
    ImageData* image;
    Vertex v[4];
    float Left() const { return v[0].x; }
    float Top() const { return v[0].y; }
    float Width() const { return v[2].x - v[0].x; }
    float Height() const { return v[2].y - v[0].y; }
};

// Draws through a recording renderer and hands the result back as quads in drawing order. Each
// test gets its own renderer with reset graphics settings, so a pivot set by one test does not
// reach the next.
class BitmapFontRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        renderer = RecordingRenderer::Create();
        g = renderer->GetBackBufferGraphics();
        g->ResetSettings();
    }
    void TearDown() override
    {
        g.reset();
        renderer->Cleanup();
    }

    static std::shared_ptr<Image> Sheet(bool maskOnly)
    {
        auto data = std::make_shared<ImageDataOpenGL>(nullptr, "sheet", 64, 64, 64, 64, true, true);
        data->SetMaskOnly(maskOnly);
        return OneFrame(std::make_shared<ImageFrame>(data));
    }
    static ImageData* DataOf(const std::shared_ptr<Image>& image) { return image->GetFrame(0)->GetImageData().get(); }

    // Draws once and converts the recorded slices to quads. EndBatch has to come before the
    // reading, as the drawing is collected in a batch until then. The vertices are copied out,
    // because the tests compare the results of several calls and a later drawing writes to the
    // buffer again.
    std::vector<DrawnQuad> Draw(BitmapFont& font, const FontDrawSettings& settings)
    {
        renderer->Reset();
        g->BeginBatch();
        font.Render(*g, settings);
        g->EndBatch();
        std::vector<DrawnQuad> quads;
        auto* vertices = static_cast<VertexBufferOpenGL*>(renderer->GetVertexBuffer().get())->GetVertices();
        // A slice may hold several quads, as drawing with the same texture can be batched. A
        // vertex count that is not a multiple of four is reported, and the incomplete rest is left
        // out.
        for (const VertexBufferSlice& slice : renderer->Drawn())
        {
            EXPECT_EQ(slice.m_VertexCount % 4, 0);
            for (int k = 0; k + 4 <= slice.m_VertexCount; k += 4)
            {
                DrawnQuad q{slice.m_ImageData.get(), {}};
                std::copy(vertices + slice.m_VertexStart + k, vertices + slice.m_VertexStart + k + 4, q.v);
                quads.push_back(q);
            }
        }
        return quads;
    }

    static FontDrawSettings Line(const UTF8String& text, float x, float y)
    {
        FontDrawSettings settings;
        settings.m_Lines.push_back(FontLine(text, Point_t<float>(x, y)));
        return settings;
    }

    std::shared_ptr<RecordingRenderer> renderer;
    std::shared_ptr<Graphics> g;
};
} // namespace

// Layers are drawn from the highest index down, so layer 1 ends up on top of layer 2. Each cell is
// shifted by its own layer's padding, which keeps the glyph's interior on the same spot in both.
TEST_F(BitmapFontRender, LayersFromLastToFirstWithCoincidingInteriors)
{
    auto font = AbFont(); // its padding-2 layer has no image: skipped with a diagnostic
    std::shared_ptr<Image> body = Sheet(true), outline = Sheet(true);
    font->AddLayer(std::make_shared<FontLayer>(body, 1, Color(0xFFFF0000u)));
    font->AddLayer(std::make_shared<FontLayer>(outline, 3, Color(0xFF0000FFu)));

    DiagnosticCapture capture;
    FontDrawSettings settings = Line("a b", 100, 50);
    const std::vector<DrawnQuad> quads = Draw(*font, settings);
    EXPECT_EQ(capture.All(), "Font layer 0 has no image.\n");
    // Two glyphs per layer, the space draws nothing; the last layer first.
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].image, DataOf(outline));
    EXPECT_EQ(quads[1].image, DataOf(outline));
    EXPECT_EQ(quads[2].image, DataOf(body));
    EXPECT_EQ(quads[3].image, DataOf(body));
    // Mask-only sheets without settings colours take their layer's colour.
    EXPECT_EQ(quads[0].v[0].color, 0xFF0000FFu);
    EXPECT_EQ(quads[2].v[0].color, 0xFFFF0000u);

    // Positions use the font's padding, the largest of its layers, 3. For a the interior starts at
    // 100 + 3 = 103, so the outline's cell starts at 100 and the body's at 102.
    const std::vector<FontCharPosition> positions = Positions(*font, "a b");
    for (int k = 0; k < 2; ++k)
    {
        const DrawnQuad& o = quads[k];
        const DrawnQuad& b = quads[k + 2];
        const FontCharPosition& p = positions[k == 0 ? 0 : 2];
        const BitmapFontChar& m = font->GetCharInfo(k == 0 ? 'a' : 'b');
        EXPECT_FLOAT_EQ(b.Left() + 1, o.Left() + 3);
        EXPECT_FLOAT_EQ(b.Top() + 1, o.Top() + 3);
        EXPECT_FLOAT_EQ(o.Width(), m.m_SW + 6);
        EXPECT_FLOAT_EQ(b.Height(), m.m_SH + 2);
        // Glyph interiors sit at the line position plus the character's position
        // (up to the half pixel the drawing context shifts every quad by).
        EXPECT_NEAR(b.Left() + 1, 100 + p.m_X, 0.5f);
        EXPECT_NEAR(b.Top() + 1, 50 + p.m_Y, 0.5f);
    }
}

// The colour list is indexed by layer number, not by drawn quad. Layer 0 has no image yet uses up
// the first entry, so layer 1 takes the second, and layer 2, beyond the list, falls back to its
// own.
TEST_F(BitmapFontRender, ColoursBySheetKindAndSettings)
{
    std::shared_ptr<Image> mask = Sheet(true), colour = Sheet(false);
    auto font = AbFont();
    auto plain = AbFont();
    font->AddLayer(std::make_shared<FontLayer>(mask, 1, Color(0xFFFF0000u)));
    font->AddLayer(std::make_shared<FontLayer>(mask, 2, Color(0xFF00FF00u)));
    plain->AddLayer(std::make_shared<FontLayer>(colour, 1, Color(0xFFFF0000u)));

    FontDrawSettings settings = Line("a", 0, 0);
    settings.m_LayerColors.push_back(Color(0xFFFF0000u)); // layer 0, the padding-only one
    settings.m_LayerColors.push_back(Color(0xFF123456u)); // layer 1
    std::vector<DrawnQuad> quads = Draw(*font, settings);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].v[0].color, 0xFF00FF00u); // layer 2 has no settings colour: its own
    EXPECT_EQ(quads[1].v[0].color, 0xFF123456u);

    // A colour sheet is drawn in its own colours whatever is asked.
    quads = Draw(*plain, settings);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].v[0].color, 0xFFFFFFFFu);

    EXPECT_FALSE(font->IsOnlyMask()); // its first layer draws from nothing
    EXPECT_FALSE(plain->IsOnlyMask());
    EXPECT_TRUE(plain->UsingMatteColor());
    EXPECT_EQ(font->GetMatteColor(), Color(0xFF00FF00u));
}

TEST_F(BitmapFontRender, MissingCharactersDrawTheFilledBoxAndThePivotReturns)
{
    auto font = MakeFont("<Float id=\"spacewidth\">5</Float>" + Chars({Glyph("a", 10, 8, 10, 1, 5)}));
    std::shared_ptr<Image> sheet = Sheet(true);
    font->AddLayer(std::make_shared<FontLayer>(sheet, 2, Color::White));
    g->SetPivotPoint(7, 9);

    // The literal is split because a hexadecimal escape takes all the hex digits that follow, so
    // the letter a would be read as part of the escape.
    const std::vector<DrawnQuad> quads = Draw(*font, Line("\xE4\xB8\x80"
                                                          "a",
                                                          20, 30));
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].image, nullptr);
    EXPECT_EQ(quads[1].image, DataOf(sheet));
    // At (x + 1, y + 1) of the padded cell: 2p - 1 + the default width (10), 2p - 1 + the tallest glyph (15).
    EXPECT_NEAR(quads[0].Left(), 20 - 2 + 2 + 1, 0.5f);
    EXPECT_NEAR(quads[0].Top(), 30 - 2 + 2 + 1, 0.5f);
    // With padding 2 the box is 2 * 2 - 1 = 3 wider than the default width, itself twice the space
    // of 5. The height adds the same 3 to by + sh = 15.
    EXPECT_FLOAT_EQ(quads[0].Width(), 3 + 10);
    EXPECT_FLOAT_EQ(quads[0].Height(), 3 + 15);
    EXPECT_EQ(g->GetPivotPoint().point, Point_t<float>(7, 9));

    // With the base image the layer needs none of its own.
    auto based = std::make_shared<BitmapFont>(Description(Chars({Glyph("a", 10, 8, 10, 1, 5)})).Font(), sheet);
    based->AddLayer(std::make_shared<FontLayer>(nullptr, 1, Color::White));
    EXPECT_TRUE(based->IsOnlyMask());
    const std::vector<DrawnQuad> fromBase = Draw(*based, Line("a", 0, 0));
    ASSERT_EQ(fromBase.size(), 1u);
    EXPECT_EQ(fromBase[0].image, DataOf(sheet));
}

// Drawing the same settings again reuses their layout; any change to the
// lines, the spacing or the font lays them out again, and every drawing
// matches one from fresh settings.
TEST_F(BitmapFontRender, UnchangedLinesAreLaidOutOnceAndChangesLayThemOutAgain)
{
    std::shared_ptr<Image> sheet = Sheet(true);
    auto font = AbFont();
    font->AddLayer(std::make_shared<FontLayer>(sheet, 1, Color::White));
    auto other = AbFont("<Float id=\"charspacing\">4</Float>");
    other->AddLayer(std::make_shared<FontLayer>(sheet, 1, Color::White));

    // Compares positions alone, since layout is what is cached; images and colours are ignored.
    // Equality is exact because a cached layout and a new one must give the same floats.
    auto sameQuads = [](const std::vector<DrawnQuad>& a, const std::vector<DrawnQuad>& b) {
        if (a.size() != b.size())
            return false;
        for (size_t k = 0; k < a.size(); ++k)
        {
            for (int v = 0; v < 4; ++v)
            {
                if (a[k].v[v].x != b[k].v[v].x || a[k].v[v].y != b[k].v[v].y)
                    return false;
            }
        }
        return true;
    };

    FontDrawSettings settings = Line("ab", 10, 20);
    settings.m_Lines.push_back(FontLine("ba", Point_t<float>(10, 40)));
    const std::vector<DrawnQuad> first = Draw(*font, settings);
    // The count lives in the cache inside the settings, so an unchanged second drawing must leave
    // it at 1.
    EXPECT_EQ(settings.m_Layout.m_Passes, 1);
    EXPECT_TRUE(sameQuads(Draw(*font, settings), first));
    EXPECT_EQ(settings.m_Layout.m_Passes, 1);

    struct Change
    {
        const char* what;
        std::function<void(FontDrawSettings&)> apply;
        bool otherFont;
    };
    // The changes build on one another: the third adds a line to the two already there, and the
    // fourth leaves just the first. The last alters no setting, so the cache must also notice
    // which font is drawing.
    const Change changes[] = {
        {"text", [](FontDrawSettings& s) { s.m_Lines[1].m_Text = "a b"; }, false},
        {"same length", [](FontDrawSettings& s) { s.m_Lines[1].m_Text = "aa"; }, false},
        {"line added", [](FontDrawSettings& s) { s.m_Lines.push_back(FontLine("b", Point_t<float>(0, 60))); }, false},
        {"line removed", [](FontDrawSettings& s) { s.m_Lines.resize(1); }, false},
        {"spacing", [](FontDrawSettings& s) { s.m_ExtraSpacing = 3; }, false},
        {"font", [](FontDrawSettings&) {}, true},
    };
    for (const Change& change : changes)
    {
        change.apply(settings);
        BitmapFont& drawing = change.otherFont ? *other : *font;
        const int passes = settings.m_Layout.m_Passes;
        const std::vector<DrawnQuad> drawn = Draw(drawing, settings);
        EXPECT_EQ(settings.m_Layout.m_Passes, passes + 1) << change.what;
        // A copy with an emptied cache has to be laid out from nothing and gives the reference
        // drawing. It keeps its own count, so that of settings is not disturbed.
        FontDrawSettings fresh = settings;
        fresh.m_Layout = FontLayoutCache();
        EXPECT_TRUE(sameQuads(drawn, Draw(drawing, fresh))) << change.what;
        // Each result must also differ from the very first drawing, which shows that the change
        // was visible and that reusing the first layout would fail here.
        EXPECT_FALSE(sameQuads(drawn, first)) << change.what;
    }

    // A layer that widens the padding changes the font's layout.
    const int passes = settings.m_Layout.m_Passes;
    Draw(*other, settings);
    EXPECT_EQ(settings.m_Layout.m_Passes, passes);
    other->AddLayer(std::make_shared<FontLayer>(sheet, 5, Color::White));
    const std::vector<DrawnQuad> padded = Draw(*other, settings);
    EXPECT_EQ(settings.m_Layout.m_Passes, passes + 1);
    FontDrawSettings fresh = settings;
    fresh.m_Layout = FontLayoutCache();
    EXPECT_TRUE(sameQuads(padded, Draw(*other, fresh)));
}
