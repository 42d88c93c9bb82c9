// Run-length packing of pixels, without GL: exact round trips, and packed
// forms that are short or damaged refused without reading or writing past
// their buffers (the buffers here are sized exactly, for the sanitizers).
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/PixelRuns.h"

using namespace TZ2;

namespace
{
std::vector<uint32_t> Packed(const std::vector<uint32_t>& pixels)
{
    const size_t words = PixelRuns::PackedWords(pixels.data(), pixels.size());
    PixelBuffer packed = PixelRuns::Pack(pixels.data(), pixels.size(), words);
    EXPECT_TRUE(packed) << "no buffer for " << words << " packed words";
    if (!packed)
        return {};
    return std::vector<uint32_t>(packed.get(), packed.get() + words);
}

std::vector<uint32_t> Noise(size_t count)
{
    std::vector<uint32_t> pixels(count);
    uint32_t state = 12345;
    for (uint32_t& pixel : pixels)
        pixel = state = state * 1664525u + 1013904223u;
    return pixels;
}

// 8 pixels a row: a transparent margin, an opaque run that wraps into the
// next row, pairs too short to be runs, and single pixels between them.
std::vector<uint32_t> RunsAcrossRows()
{
    std::vector<uint32_t> pixels(8 * 6, 0u);
    for (size_t i = 6; i < 8 * 6 - 6; ++i)
        pixels[i] = 0xFF336699u;
    pixels[20] = pixels[21] = 0x80FFFFFFu;
    pixels[30] = 0xFF000001u;
    pixels[33] = 0xFF000002u;
    pixels[34] = 0xFF000003u;
    return pixels;
}
} // namespace

TEST(PixelRunsTest, PicturesComeBackExactly)
{
    struct Case
    {
        std::string what;
        std::vector<uint32_t> pixels;
        size_t mostWords; // what the packed form may take at most
    };
    const std::vector<Case> cases = {
        {"all transparent 64x64", std::vector<uint32_t>(64 * 64, 0u), 2},
        {"noise 16x16", Noise(16 * 16), 16 * 16 + 1},
        {"runs across rows", RunsAcrossRows(), 8 * 6},
        {"1x1", {0xFF102030u}, 2},
        {"empty", {}, 0},
        {"runs of two and three", {7, 7, 8, 8, 8, 9, 9, 1, 1, 1}, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> packed = Packed(c.pixels);
        EXPECT_LE(packed.size(), c.mostWords) << "packed larger than expected";
        std::vector<uint32_t> back(c.pixels.size(), 0xDEADBEEFu);
        ASSERT_TRUE(PixelRuns::Unpack(packed.data(), packed.size(), back.data(), back.size()))
            << "its own packed form refused";
        EXPECT_EQ(back, c.pixels) << "not the pixels packed";
    }
}

TEST(PixelRunsTest, ShortOrDamagedPackedFormsAreRefused)
{
    const std::vector<uint32_t> pixels = RunsAcrossRows();
    const std::vector<uint32_t> packed = Packed(pixels);
    ASSERT_GT(packed.size(), 4u);

    // Every prefix of the packed form is too short; each is copied to a
    // buffer of its own size so that a read past it is caught.
    for (size_t words = 0; words < packed.size(); ++words)
    {
        const std::vector<uint32_t> prefix(packed.begin(), packed.begin() + static_cast<long>(words));
        std::vector<uint32_t> to(pixels.size());
        EXPECT_FALSE(PixelRuns::Unpack(prefix.data(), prefix.size(), to.data(), to.size()))
            << "a packed form cut to " << words << " of " << packed.size() << " words accepted";
    }

    struct Case
    {
        std::string what;
        std::vector<uint32_t> packed;
        size_t count;
    };
    std::vector<uint32_t> trailing = packed;
    trailing.push_back(0x80000001u);
    const std::vector<Case> cases = {
        {"fewer pixels asked for than packed", packed, pixels.size() - 1},
        {"more words than the pixels take", trailing, pixels.size()},
        {"an empty span", {0u, 5u}, 1},
        {"an empty run", {0x80000000u, 5u}, 1},
        {"a span longer than the pixels", {0x7FFFFFFFu, 1u, 2u}, 2},
        {"a run longer than the pixels", {0x80000003u, 1u}, 2},
        {"a span of pixels that are not there", {4u, 1u, 2u}, 4},
        {"a run without its value", {0x80000002u}, 2},
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> to(c.count);
        EXPECT_FALSE(PixelRuns::Unpack(c.packed.data(), c.packed.size(), to.data(), to.size()))
            << c.what << ": accepted";
    }
}
