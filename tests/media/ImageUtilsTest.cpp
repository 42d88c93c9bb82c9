/*
 * Pins down the exact pixels that the ImageUtils operations write when blending, turning,
 * spreading colours, padding, working on channels and copying. Tests build small buffers with
 * MakeData, wrap them in frames through Whole or Part, run an operation and read the buffer back
 * through At in data coordinates. Locking is part of the contract: the boolean result says whether
 * the operation could run, and many tests check that no lock stays on the data afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageFrame.h"
#include "graphics/ImageUtils.h"

using namespace TZ2;

namespace
{
// Image data of the given size, every pixel set to fill.
std::shared_ptr<ImageDataOpenGL> MakeData(int width, int height, uint32_t fill = 0)
{
    // The texture size equals the image size, so the fill below covers the buffer exactly. The
    // last argument must stay false: the tests that pass true get data without pixels, whose lock
    // fails.
    auto data = std::make_shared<ImageDataOpenGL>(nullptr, "test", width, height, width, height, true, false);
    std::fill_n(data->GetPixelData(), width * height, fill);
    return data;
}

uint32_t& At(const std::shared_ptr<ImageDataOpenGL>& data, int x, int y)
{
    // Steps by the texture width because that is the distance between rows in memory. The
    // coordinates are not range checked.
    return data->GetPixelData()[y * data->GetTextureWidth() + x];
}

std::shared_ptr<ImageFrame> Whole(const std::shared_ptr<ImageDataOpenGL>& data)
{
    return std::make_shared<ImageFrame>(data);
}

std::shared_ptr<ImageFrame> Part(const std::shared_ptr<ImageDataOpenGL>& data, int x, int y, int w, int h)
{
    // An operation's coordinates count from the corner given here: with x = 1 and y = 1, frame
    // pixel (0, 1) is data pixel (1, 2).
    return std::make_shared<ImageFrame>(data, Rectangle_t<int>(x, y, w, h), Point_t<float>(0, 0));
}
} // namespace

TEST(ImageUtils, BlendingFollowsTheFixedPointWeights)
{
    struct Case
    {
        const char* what;
        bool (*op)(const ImageFrame&, int, int, int, int, const ImageFrame&, int, int, float);
        uint32_t source, destination;
        float alpha;
        uint32_t expected;
    };
    // The values follow from alpha scaled to 255 and a division by 256 that rounds down. White
    // onto black gives 255 * 255 / 256 = 254 (0xFE); half alpha weighs 127, so 255 * 127 / 256 =
    // 126 (0x7E); 0.001 scales to 0. The additive case adds 15, 31 and 47 to 1, 2 and 3, giving
    // 0x10, 0x21 and 0x32. The buffered half source adds 0x40 to a red of 0x10, which keeps its
    // full share.
    const Case cases[] = {
        {"white onto black", ImageUtils::DrawImage, 0xFFFFFFFF, 0xFF000000, 1.0f, 0xFFFEFEFE},
        {"black onto white", ImageUtils::DrawImage, 0xFF000000, 0xFFFFFFFF, 1.0f, 0xFF000000},
        {"destination alpha kept", ImageUtils::DrawImage, 0xFFFFFFFF, 0x40000000, 1.0f, 0x40FEFEFE},
        {"transparent source", ImageUtils::DrawImage, 0x00FFFFFF, 0xFF102030, 1.0f, 0xFF102030},
        {"alpha 0.001 weighs nothing", ImageUtils::DrawImage, 0xFFFFFFFF, 0xFF000000, 0.001f, 0xFF000000},
        {"half alpha", ImageUtils::DrawImage, 0xFFFFFFFF, 0xFF000000, 0.5f, 0xFF7E7E7E},
        {"additive saturates", ImageUtils::DrawImageAdditive, 0xFF808080, 0xFF808080, 1.0f, 0xFFFFFFFF},
        {"additive keeps alpha", ImageUtils::DrawImageAdditive, 0xFF102030, 0x80010203, 1.0f, 0x80102132},
        {"buffered onto transparent copies", ImageUtils::DrawImageBuffered, 0x40123456, 0x00FFFFFF, 1.0f,
         0x40123456},
        {"buffered near-opaque copies", ImageUtils::DrawImageBuffered, 0xFF123456, 0xFF000000, 1.0f, 0xFF123456},
        {"buffered half source adds half", ImageUtils::DrawImageBuffered, 0x80804020, 0xFF101010, 1.0f, 0xFF503020},
        {"buffered alpha grows to the weight", ImageUtils::DrawImageBuffered, 0x80000000, 0x20000000, 1.0f,
         0x80000000},
    };
    for (const Case& c : cases)
    {
        auto src = MakeData(2, 2, c.source);
        auto dst = MakeData(3, 3, 0xDEADBEEF);
        // Only the centre is drawn on, so the marker colour around it reveals a write outside the
        // 1 x 1 area.
        At(dst, 1, 1) = c.destination;
        ASSERT_TRUE(c.op(*Whole(src), 0, 0, 1, 1, *Whole(dst), 1, 1, c.alpha)) << c.what;
        EXPECT_EQ(At(dst, 1, 1), c.expected) << c.what;
        EXPECT_EQ(At(dst, 0, 0), 0xDEADBEEF) << c.what;
        EXPECT_EQ(At(dst, 2, 1), 0xDEADBEEF) << c.what;
        EXPECT_FALSE(src->IsLocked() || dst->IsLocked()) << c.what;
    }
}

TEST(ImageUtils, BlendingLocksTheSourceFirst)
{
    auto data = MakeData(4, 2, 0xFFFFFFFF);
    // Within one image data the write lock on top of the read lock is refused.
    EXPECT_FALSE(ImageUtils::DrawImage(*Part(data, 0, 0, 2, 2), 0, 0, 2, 2, *Part(data, 2, 0, 2, 2), 0, 0, 1.0f));
    EXPECT_FALSE(data->IsLocked());
    // Alpha 0 locks nothing, so even data without pixels succeeds.
    auto bare = std::make_shared<ImageDataOpenGL>(nullptr, "bare", 2, 2, 2, 2, true, true);
    EXPECT_TRUE(ImageUtils::DrawImage(*Whole(data), 0, 0, 1, 1, ImageFrame(bare), 0, 0, 0.0f));
    // At alpha 1 the source lock succeeds and the destination lock fails, so the check below
    // covers the release of the first lock.
    EXPECT_FALSE(ImageUtils::DrawImage(*Whole(data), 0, 0, 1, 1, ImageFrame(bare), 0, 0, 1.0f));
    EXPECT_FALSE(data->IsLocked());
}

TEST(ImageUtils, FlipRotateTurnsAndMirrors)
{
    // Source 2 wide, 3 high: pixel value = 10 * y + x.
    auto src = MakeData(2, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            At(src, x, y) = 10 * y + x;
    struct Case
    {
        bool mirrorLeftRight, mirrorTopBottom;
        int turns;
        std::vector<std::vector<uint32_t>> rows;
    };
    const std::vector<std::vector<uint32_t>> quarter = {{20, 10, 0}, {21, 11, 1}};
    const std::vector<std::vector<uint32_t>> half = {{21, 20}, {11, 10}, {1, 0}};
    const std::vector<std::vector<uint32_t>> threeQuarters = {{1, 11, 21}, {0, 10, 20}};
    // Turns are clockwise and count modulo 4, so 5 equals 1 and -1 equals 3. Mirroring applies
    // after the turn: one turn gives 20 10 0 / 21 11 1, which mirrored left to right is 0 10 20 /
    // 1 11 21. Mirroring first would give 21 11 1 / 20 10 0 instead.
    const Case cases[] = {
        {false, false, 0, {{0, 1}, {10, 11}, {20, 21}}},
        {false, false, 1, quarter},
        {false, false, 2, half},
        {false, false, 3, threeQuarters},
        {false, false, 5, quarter},
        {false, false, -1, threeQuarters},
        {true, true, 0, half},
        {true, false, 0, {{1, 0}, {11, 10}, {21, 20}}},
        {false, true, 0, {{20, 21}, {10, 11}, {0, 1}}},
        {true, false, 1, {{0, 10, 20}, {1, 11, 21}}},
        {false, true, 1, {{21, 11, 1}, {20, 10, 0}}},
    };
    for (const Case& c : cases)
    {
        const int height = static_cast<int>(c.rows.size()), width = static_cast<int>(c.rows[0].size());
        auto dst = MakeData(4, 4, 0xEEEEEEEE);
        ASSERT_TRUE(ImageUtils::FlipRotate(*Whole(src), *Whole(dst), c.mirrorLeftRight, c.mirrorTopBottom, c.turns))
            << c.turns;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(At(dst, x, y), x < width && y < height ? c.rows[y][x] : 0xEEEEEEEE)
                    << "lr " << c.mirrorLeftRight << " tb " << c.mirrorTopBottom << " turns " << c.turns << " at "
                    << x << "," << y;
    }

    // One quarter turn needs 3 x 2; 2 x 3 is too narrow.
    auto narrow = MakeData(2, 3, 0xEEEEEEEE);
    EXPECT_FALSE(ImageUtils::FlipRotate(*Whole(src), *Whole(narrow), false, false, 1));
    EXPECT_EQ(At(narrow, 0, 0), 0xEEEEEEEE);
    EXPECT_FALSE(src->IsLocked() || narrow->IsLocked());
}

TEST(ImageUtils, CopyOpaqueInnerPixelsSpreadsOpaqueColoursByOnePixel)
{
    // 3 x 3 inside a 5 x 5 buffer whose ring holds opaque red, which must not be consulted.
    auto data = MakeData(5, 5, 0xFFFF0000);
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x)
            At(data, x, y) = 0x00ABCDEF;
    // The one opaque pixel hands its colour, with alpha 0, to its four direct neighbours. Diagonal
    // ones keep theirs, and a recoloured pixel passes nothing on because its alpha is still 0.
    At(data, 2, 2) = 0xFF112233;
    ASSERT_TRUE(ImageUtils::CopyOpaqueInnerPixels(data.get(), 1, 1, 3, 3));
    const uint32_t expected[3][3] = {
        {0x00ABCDEF, 0x00112233, 0x00ABCDEF},
        {0x00112233, 0xFF112233, 0x00112233},
        {0x00ABCDEF, 0x00112233, 0x00ABCDEF},
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(At(data, x + 1, y + 1), expected[y][x]) << x << "," << y;
    EXPECT_FALSE(data->IsLocked());

    // The neighbour order decides: left before right before above before below.
    auto order = MakeData(3, 3, 0);
    // The low digit tells which neighbour was taken, and alpha 0x80 is enough to act as a source.
    // The centre sees 1 on the left, 2 on the right and 3 above, and takes 1. The top-left corner
    // has 3 on its right and 1 below, and takes 3.
    At(order, 0, 1) = 0x80000001;
    At(order, 2, 1) = 0x80000002;
    At(order, 1, 0) = 0x80000003;
    ASSERT_TRUE(ImageUtils::CopyOpaqueInnerPixels(order.get(), 0, 0, 3, 3));
    EXPECT_EQ(At(order, 1, 1), 0x00000001u);
    EXPECT_EQ(At(order, 0, 0), 0x00000003u) << "top-left corner: right first";
    EXPECT_EQ(At(order, 2, 0), 0x00000003u) << "top-right corner: left first";
    EXPECT_EQ(At(order, 0, 2), 0x00000001u) << "bottom-left corner: right (transparent), then above";

    // 2 x 2 changes nothing.
    auto small = MakeData(2, 2, 0);
    At(small, 0, 0) = 0xFF123456;
    ASSERT_TRUE(ImageUtils::CopyOpaqueInnerPixels(small.get(), 0, 0, 2, 2));
    EXPECT_EQ(At(small, 1, 0), 0u);
    EXPECT_EQ(At(small, 0, 1), 0u);

    // A one-pixel-wide column reads only within itself.
    auto column = MakeData(3, 4, 0xFFFF0000);
    for (int y = 0; y < 4; ++y)
        At(column, 1, y) = 0;
    // Green reaches (1, 1) and (1, 3) but not (1, 0), two pixels away. Red in one of them would
    // mean that the columns beside the area were read.
    At(column, 1, 2) = 0xFF00FF00;
    ASSERT_TRUE(ImageUtils::CopyOpaqueInnerPixels(column.get(), 1, 0, 1, 4));
    EXPECT_EQ(At(column, 1, 0), 0u);
    EXPECT_EQ(At(column, 1, 1), 0x0000FF00u);
    EXPECT_EQ(At(column, 1, 3), 0x0000FF00u);
}

TEST(ImageUtils, CopyPaddingPixelsWritesTheBorderButNotItsCorners)
{
    auto data = MakeData(3, 3, 0);
    At(data, 1, 1) = 0xFF445566;
    // The border is written outside the area passed in, so the caller has to leave one pixel free
    // around it. Here the single centre pixel supplies all four sides.
    ASSERT_TRUE(ImageUtils::CopyPaddingPixels(data.get(), 1, 1, 1, 1));
    const uint32_t P = 0xFF445566;
    const uint32_t expected[3][3] = {{0, P, 0}, {P, P, P}, {0, P, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(At(data, x, y), expected[y][x]) << x << "," << y;

    auto strip = MakeData(4, 3, 0);
    At(strip, 1, 1) = 1;
    At(strip, 2, 1) = 2;
    // With two pixels the ends differ: 1 goes to the left side and 2 to the right, while above and
    // below each pixel repeats the one it touches.
    ASSERT_TRUE(ImageUtils::CopyPaddingPixels(strip.get(), 1, 1, 2, 1));
    EXPECT_EQ(At(strip, 0, 1), 1u);
    EXPECT_EQ(At(strip, 3, 1), 2u);
    EXPECT_EQ(At(strip, 1, 0), 1u);
    EXPECT_EQ(At(strip, 2, 2), 2u);
    EXPECT_EQ(At(strip, 3, 0), 0u);

    EXPECT_FALSE(ImageUtils::CopyPaddingPixels(nullptr, 1, 1, 1, 1));
    ImageDataOpenGL bare(nullptr, "bare", 3, 3, 3, 3, true, true);
    EXPECT_FALSE(ImageUtils::CopyPaddingPixels(&bare, 1, 1, 1, 1));
    EXPECT_FALSE(ImageUtils::CopyOpaqueInnerPixels(&bare, 0, 0, 3, 3));
}

TEST(ImageUtils, ChannelsFillsAndCopiesBetweenFrames)
{
    auto data = MakeData(4, 4, 0x11223344);
    auto frame = Part(data, 1, 1, 2, 2);

    ASSERT_TRUE(ImageUtils::FillRect(*frame, 0, 0, 2, 1, 0xCAFEBABE));
    EXPECT_EQ(At(data, 1, 1), 0xCAFEBABE);
    EXPECT_EQ(At(data, 2, 1), 0xCAFEBABE);
    EXPECT_EQ(At(data, 3, 1), 0x11223344u);
    EXPECT_EQ(At(data, 1, 2), 0x11223344u);

    // Colours are packed as alpha, red, green, blue from the top byte. Red and blue come from
    // 0xAABBCCDD, alpha and green stay from 0x11223344, which gives 0x11BB33DD.
    ASSERT_TRUE(ImageUtils::FillRectColorChannels(*frame, 0, 1, 1, 1,
                                                  ColorChannels(COLOR_CHANNEL_RED | COLOR_CHANNEL_BLUE), 0xAABBCCDD));
    EXPECT_EQ(At(data, 1, 2), 0x11BB33DDu);
    // Here the value is the channel byte itself and not a packed colour.
    ASSERT_TRUE(ImageUtils::SetPixelColorChannels(*frame, 1, 1, ColorChannels(COLOR_CHANNEL_ALPHA), 0x7F));
    EXPECT_EQ(At(data, 2, 2), 0x7F223344u);

    // Max and min compare one channel; the others stay.
    auto src = MakeData(2, 1);
    At(src, 0, 0) = 0x00FF0000;
    At(src, 1, 0) = 0xFF000000;
    auto dst = MakeData(2, 1, 0x12801234);
    // Red is 0x80 in both destination pixels. The maximum with 0xFF and 0x00 gives 0xFF and 0x80;
    // the minimum, taken next on the same pixels, gives 0xFF and 0x00.
    ASSERT_TRUE(ImageUtils::CopyMaxColorChannel(*Whole(src), COLOR_CHANNEL_RED, 0, 0, 2, 1, *Whole(dst), 0, 0));
    EXPECT_EQ(At(dst, 0, 0), 0x12FF1234u);
    EXPECT_EQ(At(dst, 1, 0), 0x12801234u);
    ASSERT_TRUE(ImageUtils::CopyMinColorChannel(*Whole(src), COLOR_CHANNEL_RED, 0, 0, 2, 1, *Whole(dst), 0, 0));
    EXPECT_EQ(At(dst, 1, 0), 0x12001234u);
    EXPECT_FALSE(ImageUtils::CopyMaxColorChannel(*Whole(src), static_cast<eColorChannel>(3), 0, 0, 2, 1,
                                                 *Whole(dst), 0, 0));
    EXPECT_FALSE(dst->IsLocked() || src->IsLocked());

    // The source alpha and green are 0x00, 0x00 and then 0xFF, 0x00, so 0x12FF1234 becomes
    // 0x00FF0034 and 0x12001234 becomes 0xFF000034. An empty channel set, tried next, succeeds and
    // changes nothing.
    ASSERT_TRUE(ImageUtils::CopyColorChannels(*Whole(src), ColorChannels(COLOR_CHANNEL_ALPHA | COLOR_CHANNEL_GREEN),
                                              0, 0, 2, 1, *Whole(dst), 0, 0));
    EXPECT_EQ(At(dst, 0, 0), 0x00FF0034u);
    EXPECT_EQ(At(dst, 1, 0), 0xFF000034u);
    ASSERT_TRUE(ImageUtils::CopyColorChannels(*Whole(src), ColorChannels(0), 0, 0, 2, 1, *Whole(dst), 0, 0));
    EXPECT_EQ(At(dst, 0, 0), 0x00FF0034u);
}

TEST(ImageUtils, CopyImageCopiesTheOverlapAndWorksWithinOneImageData)
{
    auto src = MakeData(64, 64, 0xFF0000FF);
    auto dst = MakeData(32, 128, 0);
    // Each image is larger in one direction, so the overlap is 32 wide and 64 high, and row 64 of
    // the destination is the first one past it.
    ASSERT_TRUE(ImageUtils::CopyImage(*Whole(src), *Whole(dst), 0, 0));
    int copied = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 32; ++x)
            copied += At(dst, x, y) == 0xFF0000FF;
    EXPECT_EQ(copied, 32 * 64);
    EXPECT_EQ(At(dst, 31, 63), 0xFF0000FFu);
    EXPECT_EQ(At(dst, 0, 64), 0u);

    // The destination is locked first, so a copy inside one data is allowed.
    auto one = MakeData(4, 1);
    At(one, 0, 0) = 7;
    At(one, 1, 0) = 8;
    ASSERT_TRUE(ImageUtils::CopyImage(*Part(one, 0, 0, 2, 1), 0, 0, 2, 1, *Part(one, 2, 0, 2, 1), 0, 0));
    EXPECT_EQ(At(one, 2, 0), 7u);
    EXPECT_EQ(At(one, 3, 0), 8u);
    EXPECT_FALSE(one->IsLocked());
}
