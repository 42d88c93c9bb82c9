/*
 * Loads fonts from a generated directory twice, once as the raw property tree and once as a
 * `BitmapFont` on a recording renderer, and checks that the two agree. The helpers in the
 * anonymous namespace turn the tree into glyph values and kerning pairs, which serve as the
 * expected side of the comparisons. The fixture does the loading for each font name, so a test
 * body starts with `node` and `font` ready. One test walks the pixels of the texture sheets, the
 * others compare measured widths and font metrics with the written numbers.
 */
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "math/Quad.h"
#include "media/FontTestSupport.h"
#include "media/RecordingRenderer.h"

using namespace TZ2;

namespace
{
// What the generator wrote for each glyph, read straight from the store.
struct Written
{
    // sw and sh are the size without padding, which the rectangle test adds on both sides. width
    // is the advance to the next character, and bx is what the first character of a line gives
    // back to the pen.
    float width = 0, sw = 0, sh = 0, bx = 0;
};

// Keys are code points parsed from a '#' and hex digits, so "#201C" is stored under 0x201C. If a
// code occurred twice, the later entry would replace the earlier one.
std::map<uint32_t, Written> WrittenGlyphs(const PropertyNode& font)
{
    std::map<uint32_t, Written> glyphs;
    std::shared_ptr<PropertyVector> chars = font.GetVector(PROP_CHARS);
    for (int i = 0; i < chars->GetCount(); ++i)
    {
        std::shared_ptr<PropertyNode> node = chars->GetNode(i);
        auto get = [&](const char* key) { return AbstractProperty::AsFloat(node->GetProperty(key).get()); };
        const std::string c = AbstractProperty::AsString(node->GetProperty(PROP_C).get());
        // EXPECT is needed here because the ASSERT macros return without a value, which a function
        // returning a map cannot do.
        EXPECT_EQ(c[0], '#') << c;
        glyphs[static_cast<uint32_t>(std::stoul(c.substr(1), nullptr, 16))] =
            Written{get(PROP_WIDTH), get(PROP_SW), get(PROP_SH), get(PROP_BX)};
    }
    return glyphs;
}

// The generator's pairs: groups "#L;#R;#R;..." joined by ",".
float WrittenKerning(const PropertyNode& font, uint32_t left, uint32_t right)
{
    std::shared_ptr<PropertyVector> kerning = font.GetVector(PROP_NEWKERNING);
    // A font may come without a kerning list. Each of its pairs then counts as 0, the same result
    // as for a pair that is not listed.
    if (!kerning)
        return 0;
    for (int i = 0; i < kerning->GetCount(); ++i)
    {
        std::shared_ptr<PropertyNode> node = kerning->GetNode(i);
        const std::string chars = AbstractProperty::AsString(node->GetProperty(PROP_CHARS).get());
        size_t start = 0;
        while (start < chars.size())
        {
            size_t end = chars.find(',', start);
            if (end == std::string::npos)
                end = chars.size();
            std::vector<uint32_t> codes;
            for (size_t k = start; k < end; k = chars.find(';', k) + 1)
                codes.push_back(static_cast<uint32_t>(std::stoul(chars.substr(k + 1), nullptr, 16)));
            // The first code of a group is the left character and each later one a right
            // character, all sharing the node's width. Codes 41, 56 and 57 thus stand for the
            // pairs "AV" and "AW". The first match in list order wins.
            for (size_t k = 1; k < codes.size(); ++k)
            {
                if (codes[0] == left && codes[k] == right)
                    return AbstractProperty::AsFloat(node->GetProperty(PROP_WIDTH).get());
            }
            start = end + 1;
        }
    }
    return 0;
}

// The parameter is the font's name, from which the directory is derived. `node` holds the expected
// values and `font` the object under test.
class GeneratedFont : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        renderer = RecordingRenderer::Create();
        dir = FontTest::GeneratedFontDir(GetParam());
        store = FontTest::LoadDescription(dir);
        node = store->GetNode(PROP_FONT);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests use `node` and
        // `font` without checking them again.
        ASSERT_NE(node, nullptr);
        font = FontTest::LoadFont(renderer.get(), dir);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override
    {
        // The font was loaded with a raw renderer pointer, so it is released before the renderer
        // is cleaned up. After a failed SetUp the pointer may be empty, and resetting it does
        // nothing.
        font.reset();
        renderer->Cleanup();
    }

    std::shared_ptr<RecordingRenderer> renderer;
    std::string dir;
    std::shared_ptr<PropertyStore> store;
    std::shared_ptr<PropertyNode> node;
    std::shared_ptr<BitmapFont> font;
};
} // namespace

// Every glyph's texture rectangle in every layer holds that glyph's ink with
// a clear ring around it, and no ink lies outside all rectangles.
TEST_P(GeneratedFont, GlyphRectanglesCoverTheInkOfEverySheet)
{
    const std::map<uint32_t, Written> glyphs = WrittenGlyphs(*node);
    // A lower bound keeps the loops below from passing merely because the description lists hardly
    // any glyphs.
    ASSERT_GT(glyphs.size(), 150u);
    ASSERT_GE(font->GetLayerCount(), 2);
    for (int layerIndex = 0; layerIndex < font->GetLayerCount(); ++layerIndex)
    {
        SCOPED_TRACE("layer " + std::to_string(layerIndex));
        const FontLayer& layer = *font->GetLayers()[layerIndex];
        ASSERT_NE(layer.GetImage(), nullptr);
        std::shared_ptr<ImageFrame> frame = layer.GetImage()->GetFrame(0);
        ASSERT_NE(frame, nullptr);
        ImageData& data = *frame->GetImageData();
        const int w = frame->GetWidth(), h = frame->GetHeight();
        ASSERT_TRUE(data.Lock(LOCK_READ));
        const uint32_t* pixels = data.GetPixelData();
        // The pitch is in bytes and a pixel takes four, so dividing gives the row step for a
        // uint32_t pointer. It can differ from the frame's width, which is why `at` multiplies by
        // pitch and not by w.
        const int pitch = data.GetPitch() / 4;
        auto at = [&](int x, int y) { return pixels[(frame->GetY() + y) * pitch + frame->GetX() + x]; };
        auto alpha = [&](int x, int y) { return at(x, y) >> 24; };

        // One entry for each pixel of the frame: -1 while unclaimed, then the code of the glyph
        // whose rectangle covers it. It serves both the overlap check and the later search for
        // stray ink.
        std::vector<int> owner(static_cast<size_t>(w) * h, -1);
        const int p = static_cast<int>(layer.GetPadding());
        Quad quad;
        for (const auto& [code, written] : glyphs)
        {
            font->GetCharacterShape(quad, layer, code);
            // Texture coordinates are fractions of the sheet, and scaling them back can land just
            // beside the whole number. A result of 63.9999 must give 64, where a plain cast would
            // give 63.
            auto pixel = [](float t, int size) { return static_cast<int>(std::lround(t * size)); };
            const int x0 = pixel(quad[0].u, w), y0 = pixel(quad[0].v, h);
            const int x1 = pixel(quad[2].u, w), y1 = pixel(quad[2].v, h);
            // The layer's padding surrounds the glyph on all four sides: with sw 12 and padding 2
            // the rectangle is 16 wide.
            ASSERT_EQ(x1 - x0, written.sw + 2 * p) << std::hex << code;
            ASSERT_EQ(y1 - y0, written.sh + 2 * p) << std::hex << code;
            ASSERT_EQ(quad.GetBoundingRect(), Rectangle_t<float>(0, 0, x1 - x0, y1 - y0));
            // This must hold before the loops below, which use the corners to index `owner` and
            // the pixels.
            ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= w && y1 <= h) << std::hex << code;
            int ink = 0;
            for (int y = y0; y < y1; ++y)
            {
                for (int x = x0; x < x1; ++x)
                {
                    int& who = owner[static_cast<size_t>(y) * w + x];
                    ASSERT_EQ(who, -1) << "rectangles overlap at " << x << "," << y;
                    who = static_cast<int>(code);
                    const bool ring = x == x0 || y == y0 || x == x1 - 1 || y == y1 - 1;
                    if (alpha(x, y) == 0)
                        continue;
                    ++ink;
                    EXPECT_FALSE(ring) << std::hex << "ink of " << code << " reaches its rectangle's edge";
                }
            }
            // Glyphs without area have nothing to draw, so only the position and size of their
            // rectangle are checked.
            if (written.sw > 0 && written.sh > 0)
            {
                EXPECT_GT(ink, 0) << std::hex << code;
            }
        }

        // A second pass over the whole frame finds what the glyph loop cannot see, namely pixels
        // that no rectangle claimed. Each comparison adds 0 or 1 to its counter.
        int outside = 0, tinted = 0;
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                if (alpha(x, y) == 0)
                    continue;
                outside += owner[static_cast<size_t>(y) * w + x] < 0;
                // A mask-only sheet is white with alpha, so a tint colours it exactly.
                tinted += data.IsMaskOnly() && (at(x, y) & 0xFFFFFF) != 0xFFFFFF;
            }
        }
        data.Unlock();
        EXPECT_EQ(outside, 0) << "pixels with alpha outside every glyph rectangle";
        EXPECT_EQ(tinted, 0);
    }
}

TEST_P(GeneratedFont, HelloMeasuresTheGeneratorsAdvances)
{
    const std::map<uint32_t, Written> glyphs = WrittenGlyphs(*node);
    const std::string hello = "Hello";
    // The first character stands at the pen without its bx, and the pen moves back by it.
    float expected = font->GetPadding() - glyphs.at('H').bx;
    // Five advances and four pair values are added. With padding 2, a bx of 1, advances of 10 and
    // no kerning, the width would be 2 - 1 + 50 = 51.
    for (size_t i = 0; i < hello.size(); ++i)
    {
        expected += glyphs.at(static_cast<uint32_t>(hello[i])).width;
        if (i + 1 < hello.size())
            expected += WrittenKerning(*node, static_cast<uint32_t>(hello[i]), static_cast<uint32_t>(hello[i + 1]));
    }
    // The tolerance absorbs float rounding, since the font may add the same numbers in another
    // order.
    EXPECT_NEAR(font->GetStringWidth("Hello", 0, FONT_WIDTH_ADVANCE), expected, 1e-3);
    // A pair the generator kerned changes the width by its value.
    const float av = WrittenKerning(*node, 'A', 'V');
    EXPECT_NEAR(font->GetStringWidth("AV", 0, FONT_WIDTH_ADVANCE),
                font->GetPadding() - glyphs.at('A').bx + glyphs.at('A').width + glyphs.at('V').width + av, 1e-3);
}

TEST_P(GeneratedFont, LayersAndMetricsMatchTheDescription)
{
    // The first layer's image decides for the whole font: a mask-only sheet makes it a mask font,
    // and any other sheet makes it use the matte colour.
    const bool maskBody = font->GetLayers()[0]->GetImage()->GetFrame(0)->GetImageData()->IsMaskOnly();
    EXPECT_EQ(font->IsOnlyMask(), maskBody);
    EXPECT_EQ(font->UsingMatteColor(), !maskBody);
    EXPECT_EQ(font->GetLineHeight(), AbstractProperty::AsFloat(node->GetProperty(PROP_LINEHEIGHT).get()));
    // U+201C is the left double quotation mark, which both fonts must contain. U+4E00 is a Chinese
    // ideograph and must be reported as absent.
    EXPECT_TRUE(font->HasCharacter(0x201C));
    EXPECT_FALSE(font->HasCharacter(0x4E00));
    // The generator leaves the spaces to "spacewidth".
    EXPECT_EQ(font->GetCharInfo(0xA0).m_Width, AbstractProperty::AsFloat(node->GetProperty(PROP_SPACEWIDTH).get()));
}

// Each test above runs once per name, so a new font needs only its name added here.
INSTANTIATE_TEST_SUITE_P(FontList, GeneratedFont, ::testing::Values("ui", "title"));
