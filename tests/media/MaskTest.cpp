/*
 * Checks how a Mask gets its bytes and how the ImageUtils mask operations change them. A mask is
 * filled from an image frame in its constructor, or it takes a file name and type from arguments,
 * an XML node or a Lua table and reads the file in Load. FrameOfAlphas and MaskOf supply known
 * bytes, and BytesOf reads them back. The layout depends on the type: one bit, one byte or four
 * bytes for a pixel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ImageFiles.h"
#include "core/ObjectFactory.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageFrame.h"
#include "graphics/ImageUtils.h"
#include "graphics/Mask.h"
#include "io/PropertyStore.h"
#include "script/LuaState.h"
#include "script/LuaVar.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// A frame over image data whose pixels carry the given alphas, row by row.
std::shared_ptr<ImageFrame> FrameOfAlphas(int width, int height, const std::vector<int>& alphas)
{
    auto data = std::make_shared<ImageDataOpenGL>(nullptr, "alphas", width + 1, height, width + 1, height, true,
                                                  false);
    // The low 24 bits hold a fixed colour, so a mask that read another channel than alpha would
    // show 0x12, 0x34 or 0x56.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            data->GetPixelData()[y * (width + 1) + x + 1] =
                (static_cast<uint32_t>(alphas[y * width + x]) << 24) | 0x123456;
    // The frame starts one pixel in, so its rows step by the data's pitch.
    return std::make_shared<ImageFrame>(data, Rectangle_t<int>(1, 0, width, height), Point_t<float>(0, 0));
}

std::shared_ptr<PropertyStore> ParseStore(const std::string& xml)
{
    auto store = std::make_shared<PropertyStore>();
    EXPECT_TRUE(store->ParseFromBuffer(xml.c_str())) << xml;
    return store;
}

// An 8-bit mask of the given bytes.
std::shared_ptr<Mask> MaskOf(int width, int height, const std::vector<int>& bytes)
{
    // An alpha mask keeps each byte as given, so the threshold of 0.5 does not alter what the
    // tests expect.
    auto mask = std::make_shared<Mask>(FrameOfAlphas(width, height, bytes), MASK_ALPHA, 0.5f);
    EXPECT_TRUE(mask->IsFinished());
    return mask;
}

std::vector<int> BytesOf(const Mask& mask)
{
    const unsigned char* data = mask.GetMaskData()->GetData();
    // Valid for masks with one byte a pixel only. A packed bit mask holds fewer bytes than width *
    // height, and this range would run past its end.
    return std::vector<int>(data, data + mask.GetWidth() * mask.GetHeight());
}
} // namespace

TEST(Mask, BitMasksPackPixelsAsOneBitString)
{
    // Pixel (0, 1) is index 3, (2, 2) is index 8; 127 stays clear at threshold 0.5.
    std::vector<int> alphas(9, 0);
    // Bits fill each byte from the top and rows are not padded. Index 3 lands in bit 7 - 3 = 4 of
    // byte 0, which is 0x10, and index 8 starts byte 1 at bit 7, which is 0x80. Nine pixels
    // therefore need two bytes.
    alphas[3] = 128;
    alphas[8] = 255;
    alphas[4] = 127;
    Mask mask(FrameOfAlphas(3, 3, alphas), MASK_BIT, 0.5f);
    ASSERT_TRUE(mask.IsFinished());
    EXPECT_EQ(mask.GetType(), MASK_BIT);
    EXPECT_EQ(mask.GetMaskData()->GetBitsPerPixel(), 1);
    EXPECT_EQ(MaskData::ByteCount(3, 3, 1), 2u);
    EXPECT_EQ(mask.GetMaskData()->GetData()[0], 0x10) << "bit 4 of byte 0";
    EXPECT_EQ(mask.GetMaskData()->GetData()[1], 0x80) << "bit 7 of byte 1";
    EXPECT_EQ(mask.GetBit(0, 1), 1);
    EXPECT_EQ(mask.GetBit(2, 2), 1);
    EXPECT_EQ(mask.GetBit(1, 1), 0);
    EXPECT_EQ(mask.GetBit(3, 0), 0) << "outside";

    struct Case
    {
        float threshold;
        int solidFrom;
    };
    // The threshold scales to an alpha of 0 to 255: 0.5 makes 127.5, so 128 is the first solid
    // value. Thresholds outside 0 to 1 act like the nearest end, -1 like 0 and 2 like 1.
    for (const Case& c : {Case{0.0f, 0}, Case{1.0f, 255}, Case{0.5f, 128}, Case{-1.0f, 0}, Case{2.0f, 255}})
    {
        // When solidFrom is 0, the second alpha is -1, which the shift in FrameOfAlphas turns into
        // 0xFF. That pixel is then simply opaque, and the first pixel, with alpha 0, is the one
        // that tests the limit.
        Mask ramp(FrameOfAlphas(4, 1, {0, c.solidFrom - 1, c.solidFrom, 255}), MASK_BIT, c.threshold);
        EXPECT_EQ(ramp.GetBit(0, 0), c.solidFrom == 0 ? 1 : 0) << c.threshold;
        EXPECT_EQ(ramp.GetBit(1, 0), c.solidFrom == 0 ? 1 : 0) << c.threshold;
        EXPECT_EQ(ramp.GetBit(2, 0), 1) << c.threshold;
        EXPECT_EQ(ramp.GetBit(3, 0), 1) << c.threshold;
    }
}

TEST(Mask, FromAFrameReadsItsAlphaOrStaysUnloaded)
{
    auto mask = MaskOf(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(mask->GetType(), MASK_ALPHA);
    EXPECT_EQ(BytesOf(*mask), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(*mask->GetData<unsigned char>(1, 1), 4);
    EXPECT_EQ(mask->GetResource(), mask);

    auto bare = std::make_shared<ImageDataOpenGL>(nullptr, "bare", 2, 2, 2, 2, true, true);
    // The size comes from the frame even though the pixels cannot be read. IsFinished stays false
    // here, unlike after a failed Load, which finishes with an error.
    Mask unread(std::make_shared<ImageFrame>(bare), MASK_ALPHA, 0.5f);
    EXPECT_FALSE(unread.IsFinished());
    EXPECT_EQ(unread.GetWidth(), 2);
}

TEST(Mask, PackingAndCroppingRefuseOtherDepths)
{
    auto mask = MaskOf(3, 3, {255, 0, 0, 0, 0, 0, 0, 0, 0});
    mask->ToBitMask();
    ASSERT_EQ(mask->GetMaskData()->GetBitsPerPixel(), 1);
    mask->ToBitMask();
    // Neither call may touch a mask that is already packed: the width stays 3 and the first pixel
    // stays in the top bit, 0x80.
    mask->Crop(4, 2);
    EXPECT_EQ(mask->GetMaskData()->GetBitsPerPixel(), 1);
    EXPECT_EQ(mask->GetWidth(), 3);
    EXPECT_EQ(mask->GetMaskData()->GetData()[0], 0x80);
}

TEST(Mask, CropKeepsTheFirstFrameOfTheGrid)
{
    std::vector<int> bytes(100 * 90);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 100; ++x)
            bytes[y * 100 + x] = (x + 3 * y) & 0xFF;
    auto mask = MaskOf(100, 90, bytes);
    // Five frames in two columns need three rows, so a frame is 100 / 2 = 50 wide and 90 / 3 = 30
    // high. The kept rows move together to the new width; stepping by the old 100 would show up
    // because the expected value grows by 3 with each row.
    mask->Crop(5, 2);
    ASSERT_EQ(mask->GetWidth(), 50);
    ASSERT_EQ(mask->GetHeight(), 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(*mask->GetData<unsigned char>(x, y), (x + 3 * y) & 0xFF) << x << "," << y;
}

TEST(Mask, DescriptionKeysAreReadInOrder)
{
    auto store = ParseStore("<root>"
                            "<Mask id=\"both\" alphamask=\"a.png\" bitmask=\"/masks//b.png\" "
                            "hitmaskthreshold=\"0.25\"/>"
                            "<Mask id=\"lut\" file=\"f.png\" colorlut=\"c.png\"/>"
                            "</root>");
    Mask both;
    // With two mask keys present, the bitmask replaces the alphamask although it comes later in
    // the node, and colorlut likewise replaces file. The path loses its leading slash and the
    // doubled one.
    both.SetProperties(store->GetNode("both").get());
    EXPECT_EQ(both.GetType(), MASK_BIT);
    EXPECT_EQ(both.GetFile(), "masks/b.png");
    EXPECT_FLOAT_EQ(both.GetThreshold(), 0.25f);
    Mask lut;
    lut.SetProperties(store->GetNode("lut").get());
    EXPECT_EQ(lut.GetType(), MASK_COLOR_LUT);
    EXPECT_EQ(lut.GetFile(), "c.png");

    std::shared_ptr<LuaState> lua = LuaState::Create();
    Mask fromLua;
    // The Lua keys are spelled with capitals inside, as in bitMask, where the XML attributes are
    // all lower case. The precedence is the same.
    fromLua.Setup(lua->RunFromString("return {alphaMask = 'a.png', bitMask = 'b.png', hitmaskThreshold = 0.75}",
                                     LuaState::NOT_RELOADABLE));
    EXPECT_EQ(fromLua.GetType(), MASK_BIT);
    EXPECT_EQ(fromLua.GetFile(), "b.png");
    EXPECT_FLOAT_EQ(fromLua.GetThreshold(), 0.75f);

    std::shared_ptr<BaseObject> made = Mask::Factory()->CreateObject(store->GetNode("both").get());
    ASSERT_TRUE(std::dynamic_pointer_cast<Mask>(made));
    EXPECT_EQ(std::dynamic_pointer_cast<Mask>(made)->GetType(), MASK_BIT);
    EXPECT_NE(made->shared_this<Mask>()->ToString().find("\"masks/b.png\" Mask"), std::string::npos);
}

TEST(Mask, LoadsEachKindFromAPng)
{
    const std::string dir = TestSupport::MakeScratchDir("MaskLoad");
    ImageFiles::ScopedWorkPath workPath(dir);
    ImageFiles::WriteFile("m.png", ImageFiles::EncodeArgb(3, 1, {0x00FF0000, 0x80FF0000, 0xFF102030}));
    struct Case
    {
        eMaskType type;
        int bitsPerPixel;
        std::vector<int> bytes;
    };
    // The alphas are 0x00, 0x80 and 0xFF. At threshold 0.5 they pack into the bits 0, 1, 1 from
    // the top, which is 0x60. The colour table stores blue, green, red, alpha in memory, so
    // 0xFF102030 becomes 30 20 10 FF.
    const Case cases[] = {
        {MASK_ALPHA, 8, {0x00, 0x80, 0xFF}},
        {MASK_BIT, 1, {0x60}},
        {MASK_COLOR_LUT, 32, {0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x80, 0x30, 0x20, 0x10, 0xFF}},
    };
    for (const Case& c : cases)
    {
        auto mask = std::make_shared<Mask>("m.png", c.type, 0.5f);
        mask->Load(nullptr);
        ASSERT_TRUE(mask->IsFinished());
        ASSERT_EQ(mask->GetError(), RESOURCE_ERROR_NONE) << c.type;
        ASSERT_EQ(mask->GetMaskData()->GetBitsPerPixel(), c.bitsPerPixel);
        const unsigned char* data = mask->GetMaskData()->GetData();
        EXPECT_EQ(std::vector<int>(data, data + c.bytes.size()), c.bytes) << c.type;
        // Freeing must also clear the finished state, since a finished mask without data and
        // without an error would look usable.
        mask->FreeResource();
        EXPECT_FALSE(mask->IsFinished());
        EXPECT_EQ(mask->GetMaskData(), nullptr);
    }

    struct Failure
    {
        std::string file;
        eResourceError error;
    };
    ImageFiles::WriteFile("broken.png", ImageFiles::Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
    // A failed load still counts as finished, so callers have to look at the error or the data
    // pointer. The broken file starts like a PNG and then breaks off, so it is found but cannot be
    // decoded.
    for (const Failure& f : {Failure{"", RESOURCE_ERROR_FILENAME_EMPTY},
                             Failure{"none.png", RESOURCE_ERROR_FILE_NOT_FOUND},
                             Failure{"broken.png", RESOURCE_ERROR_UNSPECIFIED}})
    {
        Mask mask(f.file, MASK_ALPHA, 0.5f);
        mask.Load(nullptr);
        EXPECT_TRUE(mask.IsFinished()) << f.file;
        EXPECT_EQ(mask.GetError(), f.error) << f.file;
        EXPECT_EQ(mask.GetMaskData(), nullptr);
    }
}

TEST(MaskOperations, BytesCombineFillAndInvert)
{
    auto a = MaskOf(3, 2, {10, 20, 30, 40, 50, 60});
    auto b = MaskOf(3, 2, {5, 25, 35, 0, 0, 0});
    ASSERT_TRUE(ImageUtils::CopyMaxMask(*a, 0, 0, 3, 1, *b, 0, 0));
    EXPECT_EQ(BytesOf(*b), (std::vector<int>{10, 25, 35, 0, 0, 0}));
    // The source pixels are 50 and 60, both above the 10 and 25 they meet, so the minimum changes
    // nothing. The copy that follows writes the same two values into the second row.
    ASSERT_TRUE(ImageUtils::CopyMinMask(*a, 1, 1, 2, 1, *b, 0, 0));
    EXPECT_EQ(BytesOf(*b), (std::vector<int>{10, 25, 35, 0, 0, 0}));
    ASSERT_TRUE(ImageUtils::CopyMask(*a, 1, 1, 2, 1, *b, 1, 1));
    EXPECT_EQ(BytesOf(*b), (std::vector<int>{10, 25, 35, 0, 50, 60}));
    ASSERT_TRUE(ImageUtils::FillMask(*b, 1, 0, 2, 2, 7));
    EXPECT_EQ(BytesOf(*b), (std::vector<int>{10, 7, 7, 0, 7, 7}));
    ASSERT_TRUE(ImageUtils::DrawPixelMask(*b, 0, 1, 99));
    // Inverting is 255 minus the byte: 10 becomes 245, 7 becomes 248 and 99 becomes 156.
    ASSERT_TRUE(ImageUtils::InvertMask(*b));
    EXPECT_EQ(BytesOf(*b), (std::vector<int>{245, 248, 248, 156, 248, 248}));
    ASSERT_TRUE(ImageUtils::FillMask(*b, 1));
    EXPECT_EQ(BytesOf(*b), (std::vector<int>(6, 1)));

    // A packed bit mask holds fewer bytes than pixels: whole-mask operations stay within them.
    Mask bits(FrameOfAlphas(4, 4, std::vector<int>(16, 255)), MASK_BIT, 0.5f);
    // Sixteen pixels take two bytes here. The fill value is written as a raw byte, so 0x0F clears
    // four pixels and sets four.
    ASSERT_TRUE(ImageUtils::InvertMask(bits));
    ASSERT_TRUE(ImageUtils::FillMask(bits, 0x0F));
    EXPECT_EQ(bits.GetMaskData()->GetData()[1], 0x0F);
    Mask empty;
    EXPECT_TRUE(ImageUtils::InvertMask(empty));
    EXPECT_TRUE(ImageUtils::CopyMask(empty, 0, 0, 1, 1, *a, 0, 0));
}

TEST(MaskOperations, ChannelsBetweenFramesAndMasks)
{
    auto data = std::make_shared<ImageDataOpenGL>(nullptr, "d", 2, 1, 2, 1, true, false);
    data->GetPixelData()[0] = 0xFF123456;
    data->GetPixelData()[1] = 0x80FF0010;
    ImageFrame frame(data);

    auto mask = MaskOf(2, 1, {0xAB, 0x01});
    // The mask byte 0xAB replaces green, then wins the maximum against blue 0x56 and the minimum
    // against alpha 0xFF. The second pixel keeps blue 0x10 against 0x01 but drops from alpha 0x80
    // to 0x01.
    ASSERT_TRUE(ImageUtils::CopyColorChannel(*mask, COLOR_CHANNEL_GREEN, 0, 0, 1, 1, frame, 0, 0));
    EXPECT_EQ(data->GetPixelData()[0], 0xFF12AB56u);
    ASSERT_TRUE(ImageUtils::CopyMaxColorChannel(*mask, COLOR_CHANNEL_BLUE, 0, 0, 2, 1, frame, 0, 0));
    EXPECT_EQ(data->GetPixelData()[0], 0xFF12ABABu);
    EXPECT_EQ(data->GetPixelData()[1], 0x80FF0010u);
    ASSERT_TRUE(ImageUtils::CopyMinColorChannel(*mask, COLOR_CHANNEL_ALPHA, 0, 0, 2, 1, frame, 0, 0));
    EXPECT_EQ(data->GetPixelData()[0], 0xAB12ABABu);
    EXPECT_EQ(data->GetPixelData()[1], 0x01FF0010u);

    auto target = MaskOf(2, 1, {0x50, 0x50});
    // The reds are 0x12 and 0xFF against 0x50 twice. The maximum gives 0x50 and 0xFF, and the
    // minimum on that result gives 0x12 and 0xFF.
    ASSERT_TRUE(ImageUtils::CopyMaxColorChannel(frame, COLOR_CHANNEL_RED, 0, 0, 2, 1, *target, 0, 0));
    EXPECT_EQ(BytesOf(*target), (std::vector<int>{0x50, 0xFF}));
    ASSERT_TRUE(ImageUtils::CopyMinColorChannel(frame, COLOR_CHANNEL_RED, 0, 0, 2, 1, *target, 0, 0));
    EXPECT_EQ(BytesOf(*target), (std::vector<int>{0x12, 0xFF}));
    ASSERT_TRUE(ImageUtils::CopyColorChannel(frame, COLOR_CHANNEL_ALPHA, 1, 0, 1, 1, *target, 0, 0));
    EXPECT_EQ(BytesOf(*target), (std::vector<int>{0x01, 0xFF}));

    // None of these values selects a single channel. Both directions must refuse before writing,
    // which the unchanged bytes below confirm.
    for (int bad : {0, 3, 16})
    {
        const eColorChannel channel = static_cast<eColorChannel>(bad);
        EXPECT_FALSE(ImageUtils::CopyMaxColorChannel(frame, channel, 0, 0, 2, 1, *target, 0, 0)) << bad;
        EXPECT_FALSE(ImageUtils::CopyColorChannel(*mask, channel, 0, 0, 2, 1, frame, 0, 0)) << bad;
    }
    EXPECT_EQ(BytesOf(*target), (std::vector<int>{0x01, 0xFF}));
    EXPECT_EQ(data->GetPixelData()[0], 0xAB12ABABu);
    EXPECT_FALSE(data->IsLocked());
}
