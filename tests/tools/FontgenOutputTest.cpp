/*
 * Runs the fontgen tool on one small bold font with a gradient body, an outline and a shadow, and
 * checks its output against the cell rule and FreeType's own rendering. The fixture makes a fresh
 * render for each test, then reads font.xml and the PNG of every layer, so that m_Sheets[i]
 * belongs to m_Description.layers[i]: 0 body, 1 outline, 2 shadow. EngineCell turns a glyph node
 * and a layer's padding into a pixel rectangle, and the sheet tests find their pixels through it.
 * Reference supplies the expected bitmaps, advances and kerning from the same font file at the
 * same size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "FontgenTestSupport.h"
#include "support/TestSupport.h"

using namespace FontgenTest;

namespace
{
// The longest side a sheet may have, in pixels; smaller sheets pass.
const int kSheetLimit = 1024;

// A pixel rectangle on a sheet. x + w and y + h are the first column and row past it, so two cells
// may touch without sharing a pixel.
struct CellBox
{
    int x = 0, y = 0, w = 0, h = 0;
};

// The cell the engine computes for a glyph in a layer with padding p.
CellBox EngineCell(const GlyphNode& g, double p)
{
    // Each step of ix or iy adds one whole padding pair, so one description serves layers of
    // different padding. With ix 2, sx 10, sw 8 and p 3 the cell starts at 2 * 2 * 3 + 10 = 22 and
    // is 8 + 6 = 14 wide. The casts drop any fraction.
    return CellBox{static_cast<int>(g.ix * 2 * p + g.sx), static_cast<int>(g.iy * 2 * p + g.sy),
                   static_cast<int>(g.sw + 2 * p), static_cast<int>(g.sh + 2 * p)};
}

// Checks a layer's sheet against the cell rule: every cell inside the sheet, no
// two cells sharing a pixel, and alpha 0 everywhere outside the cells.
std::vector<CellBox> CheckCells(const Description& d, const LayerNode& layer, const PngImage& sheet)
{
    EXPECT_LE(sheet.width, kSheetLimit);
    EXPECT_LE(sheet.height, kSheetLimit);
    // For each sheet pixel, the index of the glyph whose cell claimed it, or -1 while it is free.
    std::vector<int> owner(static_cast<size_t>(sheet.width) * sheet.height, -1);
    std::vector<CellBox> cells;
    for (size_t i = 0; i < d.glyphs.size(); ++i)
    {
        CellBox cell = EngineCell(d.glyphs[i], layer.padding);
        cells.push_back(cell);
        // A cell that leaves the sheet is reported and not entered in owner, whose index would run
        // out of range. It stays in the returned list, so that list indices keep matching
        // d.glyphs.
        if (cell.x < 0 || cell.y < 0 || cell.x + cell.w > sheet.width || cell.y + cell.h > sheet.height)
        {
            ADD_FAILURE() << layer.file << ": cell of " << d.glyphs[i].c << " leaves the sheet";
            continue;
        }
        for (int y = cell.y; y < cell.y + cell.h; ++y)
            for (int x = cell.x; x < cell.x + cell.w; ++x)
            {
                int& who = owner[static_cast<size_t>(y) * sheet.width + x];
                if (who >= 0)
                {
                    ADD_FAILURE() << layer.file << ": cells of " << d.glyphs[who].c << " and " << d.glyphs[i].c
                                  << " overlap at " << x << "," << y;
                    // Stopping at the first overlap gives one failure instead of one for each
                    // shared pixel. The list then ends with glyph i, so callers must loop over its
                    // own size, not the number of glyphs.
                    return cells;
                }
                who = static_cast<int>(i);
            }
    }
    // Stray pixels are counted and reported once, since a shifted layer could have thousands.
    int inkOutside = 0;
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            if (owner[static_cast<size_t>(y) * sheet.width + x] < 0 && sheet.Alpha(x, y) != 0)
                ++inkOutside;
    EXPECT_EQ(inkOutside, 0) << layer.file << ": pixels with alpha outside all cells";
    return cells;
}

// FreeType's own rendering of a glyph, as the reference for sheets and metrics.
class Reference
{
public:
    // The checks are EXPECT because gtest's ASSERT macros return from the function, which does not
    // work in a constructor. A width of 0 tells FreeType to use the height for both.
    Reference(const std::string& ttf, int size)
    {
        EXPECT_EQ(FT_Init_FreeType(&m_Library), 0);
        EXPECT_EQ(FT_New_Face(m_Library, ttf.c_str(), 0, &m_Face), 0);
        EXPECT_EQ(FT_Set_Pixel_Sizes(m_Face, 0, static_cast<FT_UInt>(size)), 0);
    }
    // The face goes first: it belongs to the library, and FT_Done_FreeType would destroy it as
    // well.
    ~Reference()
    {
        FT_Done_Face(m_Face);
        FT_Done_FreeType(m_Library);
    }
    FT_Face Face() const { return m_Face; }
    // Returns the face's single glyph slot, which the next call overwrites, so callers take the
    // bitmap and advance before they render another character. FT_LOAD_NO_BITMAP passes over
    // bitmaps embedded in the font, so that the outline is what gets rendered.
    FT_GlyphSlot Render(uint32_t code)
    {
        EXPECT_EQ(FT_Load_Char(m_Face, code, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP), 0);
        EXPECT_EQ(FT_Render_Glyph(m_Face->glyph, FT_RENDER_MODE_NORMAL), 0);
        return m_Face->glyph;
    }

private:
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};

// Bounds and centre of the ink in a cell, counted from the cell's corner. The start values lie
// beyond any real cell on the wrong side, so the first inked pixel replaces all four, and right
// stays at -1 when there is none.
struct InkBox
{
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1; // inclusive
    double sum = 0, cx = 0, cy = 0;
    bool Empty() const { return right < 0; }
};

// Weights each pixel's centre by its alpha. Alpha 255 in column 2 and 85 in column 3 give cx =
// (255 * 2.5 + 85 * 3.5) / 340 = 2.75. A common factor on all alphas cancels out.
InkBox Ink(const PngImage& sheet, const CellBox& cell)
{
    InkBox box;
    for (int y = 0; y < cell.h; ++y)
        for (int x = 0; x < cell.w; ++x)
            if (uint8_t a = sheet.Alpha(cell.x + x, cell.y + y))
            {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                box.sum += a;
                box.cx += a * (x + 0.5);
                box.cy += a * (y + 0.5);
            }
    // An empty cell keeps its centre at 0 instead of dividing by zero.
    if (box.sum > 0)
    {
        box.cx /= box.sum;
        box.cy /= box.sum;
    }
    return box;
}

// A three-layer font like the title font, small enough to check quickly.
class FontgenOutput : public ::testing::Test
{
protected:
    static constexpr int kSize = 20;
    static constexpr int kOutline = 2;
    // Sheet rows count downwards, so a negative kDy moves the shadow up.
    static constexpr int kDx = 3, kDy = -2, kBlur = 1;

    // A failed ASSERT here makes gtest skip the test body, so tests may rely on three layers and a
    // sheet for each. The test's name in the directory keeps their outputs apart.
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_Dir = TestSupport::MakeScratchDir("fontgen-" + name);
        std::string errors;
        ASSERT_EQ(RunFontgen({"--ttf", DejaVu("DejaVuSans-Bold.ttf"), "--size", std::to_string(kSize), "--out", m_Dir,
                              "--body", "gradient:0xFFFF0000:0xFF0000FF", "--outline",
                              std::to_string(kOutline) + ":0xFF000000", "--shadow",
                              std::to_string(kDx) + "," + std::to_string(kDy) + "," + std::to_string(kBlur) + ":0x80000000"},
                             &errors),
                  0)
            << errors;
        m_Description = ReadDescription(m_Dir + "/font.xml");
        ASSERT_EQ(m_Description.layers.size(), 3u);
        for (const LayerNode& layer : m_Description.layers)
            m_Sheets.push_back(ReadPng(m_Dir + "/" + layer.file));
    }

    std::string m_Dir;
    Description m_Description;
    std::vector<PngImage> m_Sheets;
};

TEST_F(FontgenOutput, LayersComeBodyFirstWithPaddingForTheirSpread)
{
    const std::vector<LayerNode>& layers = m_Description.layers;
    EXPECT_FALSE(layers[0].mask) << "a gradient body is an RGBA image";
    EXPECT_EQ(m_Sheets[0].channels, 4);
    EXPECT_TRUE(layers[1].mask);
    EXPECT_EQ(m_Sheets[1].channels, 1);
    EXPECT_EQ(layers[1].color, "0xFF000000");
    EXPECT_GE(layers[1].padding, kOutline);
    EXPECT_TRUE(layers[2].mask);
    EXPECT_EQ(layers[2].color, "0x80000000");
    // The length of the offset counts, not its larger part: hypot(3, -2) is about 3.61, so with a
    // blur of 1 the padding must be at least 4.61.
    EXPECT_GE(layers[2].padding, std::hypot(kDx, kDy) + kBlur);
    // Colours are "0x" and eight upper-case hex digits, ten characters in all.
    for (const LayerNode& layer : layers)
        EXPECT_TRUE(layer.color.size() == 10 && layer.color.compare(0, 2, "0x") == 0 &&
                    layer.color.find_first_not_of("0123456789ABCDEF", 2) == std::string::npos)
            << layer.color;
}

TEST_F(FontgenOutput, EveryLayerKeepsInkInsideTheCellsOfTheCellRule)
{
    for (size_t l = 0; l < m_Sheets.size(); ++l)
    {
        SCOPED_TRACE(m_Description.layers[l].file);
        std::vector<CellBox> cells = CheckCells(m_Description, m_Description.layers[l], m_Sheets[l]);
        // Every visible glyph has ink in its own cell in every layer.
        for (size_t i = 0; i < cells.size(); ++i)
        {
            // Glyphs without a bitmap have nothing to draw and are passed over.
            if (m_Description.glyphs[i].sw > 0 && m_Description.glyphs[i].sh > 0)
            {
                EXPECT_FALSE(Ink(m_Sheets[l], cells[i]).Empty()) << m_Description.glyphs[i].c;
            }
        }
    }
}

TEST_F(FontgenOutput, BodyCellsHoldFreeTypesGlyphAtThePadding)
{
    Reference reference(DejaVu("DejaVuSans-Bold.ttf"), kSize);
    const PngImage& body = m_Sheets[0];
    const int p = static_cast<int>(m_Description.layers[0].padding);
    for (const GlyphNode& g : m_Description.glyphs)
    {
        FT_GlyphSlot slot = reference.Render(g.code);
        // The sizes must match before the loop below reads FreeType's buffer, since it takes its
        // limits from g.sw and g.sh.
        ASSERT_EQ(g.sw, slot->bitmap.width) << g.c;
        ASSERT_EQ(g.sh, slot->bitmap.rows) << g.c;
        CellBox cell = EngineCell(g, p);
        int wrong = 0;
        for (int y = 0; y < cell.h; ++y)
            for (int x = 0; x < cell.w; ++x)
            {
                // From cell to bitmap coordinates. With p 1 and sw 5 the cell is 7 wide: x 0 gives
                // gx -1 and x 6 gives gx 5, both padding where alpha must be 0, while x 1 to 5
                // fall on the bitmap.
                const int gx = x - p, gy = y - p;
                const bool inside = gx >= 0 && gy >= 0 && gx < g.sw && gy < g.sh;
                // Rows lie pitch bytes apart, which need not equal the bitmap's width.
                const uint8_t expected = inside ? slot->bitmap.buffer[gy * slot->bitmap.pitch + gx] : 0;
                if (body.Alpha(cell.x + x, cell.y + y) != expected)
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << g.c;
    }
}

TEST_F(FontgenOutput, GradientRunsFromTopColourToBottomColourOverTheLine)
{
    const PngImage& body = m_Sheets[0];
    const int p = static_cast<int>(m_Description.layers[0].padding);
    // A tall glyph: its top rows are red-ish, its bottom rows blue-ish.
    auto it = std::find_if(m_Description.glyphs.begin(), m_Description.glyphs.end(),
                           [](const GlyphNode& g) { return g.code == '|'; });
    ASSERT_NE(it, m_Description.glyphs.end());
    CellBox cell = EngineCell(*it, p);
    // The middle column of the bar, where its ink is full and the alpha can be expected to be 255.
    const int x = cell.x + p + static_cast<int>(it->sw) / 2;
    const uint8_t* top = body.Pixel(x, cell.y + p);
    const uint8_t* bottom = body.Pixel(x, cell.y + p + static_cast<int>(it->sh) - 1);
    // The gradient spans the line and not the glyph, so the ends of the bar need not have the pure
    // end colours; the limits leave room for that. Channels are red, green, blue, alpha.
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 55);
    EXPECT_LT(bottom[0], 55);
    EXPECT_GT(bottom[2], 200);
    EXPECT_EQ(top[3], 255);
    EXPECT_EQ(bottom[3], 255);
}

TEST_F(FontgenOutput, OutlineSurroundsTheBodyByItsWidth)
{
    const double pb = m_Description.layers[0].padding, po = m_Description.layers[1].padding;
    for (const GlyphNode& g : m_Description.glyphs)
    {
        if (g.sw == 0 || g.sh == 0)
            continue;
        InkBox body = Ink(m_Sheets[0], EngineCell(g, pb));
        InkBox outline = Ink(m_Sheets[1], EngineCell(g, po));
        ASSERT_FALSE(body.Empty() || outline.Empty()) << g.c;
        // Compared in glyph coordinates: both cells put the glyph's corner at their padding.
        EXPECT_LE(outline.left - po, body.left - pb - (kOutline - 1)) << g.c;
        // One pixel less than the full width is asked for on each side. With an outline of 2, a
        // body whose ink ends at column 9 needs outline ink at column 10 or beyond.
        EXPECT_GE(outline.right - po, body.right - pb + (kOutline - 1)) << g.c;
        EXPECT_LE(outline.top - po, body.top - pb - (kOutline - 1)) << g.c;
        EXPECT_GE(outline.bottom - po, body.bottom - pb + (kOutline - 1)) << g.c;
        // A pixel whose square lies within the outline width of a fully inked body
        // pixel is fully inked in the outline.
        CellBox bc = EngineCell(g, pb), oc = EngineCell(g, po);
        int holes = 0;
        for (int y = 0; y < g.sh; ++y)
            for (int x = 0; x < g.sw; ++x)
            {
                if (m_Sheets[0].Alpha(bc.x + pb + x, bc.y + pb + y) != 255)
                    continue;
                // Of the 25 offsets the circle keeps 13: (2,0) and (1,1) count, (2,1) with 5 > 4
                // does not. The reads go up to kOutline pixels past the glyph, so they need an
                // outline padding of at least that much to stay in the cell.
                for (int dy = -kOutline; dy <= kOutline; ++dy)
                    for (int dx = -kOutline; dx <= kOutline; ++dx)
                        if (dx * dx + dy * dy <= kOutline * kOutline &&
                            m_Sheets[1].Alpha(oc.x + po + x + dx, oc.y + po + y + dy) < 255)
                            ++holes;
            }
        EXPECT_EQ(holes, 0) << g.c;
    }
}

TEST_F(FontgenOutput, ShadowIsTheBodyMovedByItsOffset)
{
    const double pb = m_Description.layers[0].padding, ps = m_Description.layers[2].padding;
    for (const GlyphNode& g : m_Description.glyphs)
    {
        if (g.sw == 0 || g.sh == 0)
            continue;
        InkBox body = Ink(m_Sheets[0], EngineCell(g, pb));
        InkBox shadow = Ink(m_Sheets[2], EngineCell(g, ps));
        ASSERT_FALSE(shadow.Empty()) << g.c;
        // The blur spreads the ink evenly, so the centre of the ink moves by the offset alone.
        EXPECT_NEAR((shadow.cx - ps) - (body.cx - pb), kDx, 0.35) << g.c;
        // Taking off each layer's padding puts both centres in glyph coordinates. A shadow centre
        // of 9.1 at padding 5 and a body centre of 7.0 at padding 1 give 4.1 - 6.0 = -1.9, close
        // enough to -2.
        EXPECT_NEAR((shadow.cy - ps) - (body.cy - pb), kDy, 0.35) << g.c;
    }
}

TEST_F(FontgenOutput, MetricsAreFreeTypes)
{
    Reference reference(DejaVu("DejaVuSans-Bold.ttf"), kSize);
    FT_Face face = reference.Face();
    // FreeType gives these metrics in 64ths of a pixel. Division by 64 is exact in a double, so
    // the comparisons can ask for equality.
    const double ascender = face->size->metrics.ascender / 64.0;
    EXPECT_EQ(m_Description.baseline, ascender);
    EXPECT_EQ(m_Description.lineHeight, face->size->metrics.height / 64.0);
    EXPECT_EQ(m_Description.spaceWidth, reference.Render(' ')->advance.x / 64.0);

    std::set<uint32_t> codes;
    for (const GlyphNode& g : m_Description.glyphs)
    {
        EXPECT_TRUE(codes.insert(g.code).second) << "twice: " << g.c;
        FT_GlyphSlot slot = reference.Render(g.code);
        EXPECT_EQ(g.width, slot->advance.x / 64.0) << g.c;
        EXPECT_EQ(g.bx, slot->bitmap_left) << g.c;
        // bitmap_top counts up from the baseline and by counts down from the top of the line: with
        // ascender 19 and bitmap_top 15, by is 4.
        EXPECT_EQ(g.by, ascender - slot->bitmap_top) << g.c;
    }
    // The default set less the spaces, which "spacewidth" makes.
    std::set<uint32_t> expected;
    // 94 codes here, 95 in the next loop and 8 single ones make 197. The sets are compared whole,
    // so a missing glyph fails as much as an extra one.
    for (uint32_t c = 0x21; c <= 0x7E; ++c)
        expected.insert(c);
    for (uint32_t c = 0xA1; c <= 0xFF; ++c)
        expected.insert(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u})
        expected.insert(c);
    EXPECT_EQ(codes, expected);

    // Every pair FreeType kerns, spaces included, and no other.
    ASSERT_TRUE(FT_HAS_KERNING(face));
    // Added only after the glyph comparison: the two spaces have no glyph node but do take part in
    // kerning.
    expected.insert(0x20);
    expected.insert(0xA0);
    std::map<std::pair<uint32_t, uint32_t>, double> kerning;
    for (uint32_t left : expected)
        for (uint32_t right : expected)
        {
            FT_Vector delta;
            ASSERT_EQ(FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                                     FT_KERNING_DEFAULT, &delta),
                      0);
            // The default mode rounds to whole pixels, so a pair whose kerning rounds to 0 is not
            // expected in the description. A delta of -64 is stored as -1.
            if (delta.x != 0)
                kerning[{left, right}] = delta.x / 64.0;
        }
    // Two empty maps would compare equal and prove nothing.
    EXPECT_FALSE(kerning.empty());
    EXPECT_EQ(m_Description.kerning, kerning);
}

TEST_F(FontgenOutput, DescriptionIsATabIndentedStore)
{
    const std::string text = ReadFile(m_Dir + "/font.xml");
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root>\n\t<Node id=\"font\">\n"
                         "\t\t<Float id=\"spacewidth\">",
                         0),
              0u)
        << text.substr(0, 200);
    EXPECT_EQ(text.find("    "), std::string::npos) << "indented with blanks";
}
} // namespace
