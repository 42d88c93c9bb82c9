/*
 * Exercises ImageLoader on PNG and JPEG data that the tests build, write to a scratch directory or
 * hold in memory. Most checks go through Decode, which asks for the size, loads, and copies the
 * whole picture into a fresh ImageDataOpenGL. DecodeBothWays does this once from a file and once
 * from a buffer, and compares the two results. PngCases supplies small pictures with known pixels,
 * used both for copying and for decoding straight into image data. The remaining tests cover
 * masks, load states, copy bounds, frame grids and damaged input. Pixels are compared as
 * 0xAARRGGBB values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ImageFiles.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageLoader.h"
#include "support/TestSupport.h"

using namespace TZ2;
using ImageFiles::Bytes;

namespace
{
// The file's bytes in a heap block of exactly their size, so that reading past
// the end is caught by the address sanitizer.
struct ExactBuffer
{
    // Copies the bytes, so the source vector may go away. A loader is given only the raw pointer,
    // so the ExactBuffer has to outlive the loader that reads from it.
    explicit ExactBuffer(const Bytes& bytes) : size(static_cast<int>(bytes.size()))
    {
        // Empty input still gets a one-byte block, so the pointer is not null while size is 0.
        // This matters because the tests pass a null pointer to mean "read the file by name".
        data.reset(new unsigned char[bytes.empty() ? 1 : bytes.size()]);
        if (!bytes.empty())
            std::memcpy(data.get(), bytes.data(), bytes.size());
    }
    std::unique_ptr<unsigned char[]> data;
    int size;
};

// Picture and texture get the same size, so pixel (x, y) is at index y * width + x with no gap
// between rows. Tests that need a wider texture construct ImageDataOpenGL themselves.
std::shared_ptr<ImageDataOpenGL> NewData(int width, int height, uint32_t fill = 0)
{
    auto data = std::make_shared<ImageDataOpenGL>(nullptr, "test", width, height, width, height, true, false);
    std::fill_n(data->GetPixelData(), width * height, fill);
    return data;
}

// The outcome of one decode. When loaded is false, pixels stays empty and alphaFound stays false,
// so two failed decodes compare as equal in DecodeBothWays.
struct Decoded
{
    bool loaded = false;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool alphaFound = false;
};

// Runs the loader in the order size, load, copy, because the size is needed to allocate the
// target. The loader is left loaded on success.
Decoded Decode(ImageLoader& loader, bool fromMask = false)
{
    Decoded result;
    // A failure in either step is reported through loaded rather than as a test failure, since
    // some callers expect it.
    if (!loader.GetImageSize(result.width, result.height) || !loader.Load())
        return result;
    result.loaded = true;
    // The target starts as 0xDEADBEEF, so a pixel that the copy leaves out shows up as a wrong
    // value instead of passing as a plausible zero.
    auto data = NewData(result.width, result.height, 0xDEADBEEF);
    // The last argument is false, so fully transparent pixels keep the colour stored in the file.
    // The expected value 0x00404040 in PngCases relies on that.
    EXPECT_TRUE(loader.CopyFileToImage(0, 0, result.width, result.height, data, 0, 0, false, fromMask, 0x00FFFFFF,
                                       result.alphaFound, false));
    result.pixels.assign(data->GetPixelData(), data->GetPixelData() + result.width * result.height);
    return result;
}

// Decodes from a file of that name and from memory; both must agree.
Decoded DecodeBothWays(const std::string& dir, const std::string& name, const Bytes& bytes, bool fromMask = false)
{
    const std::string path = dir + "/" + name;
    ImageFiles::WriteFile(path, bytes);
    // A null pointer and size 0 make the loader read from the path, which is why the file has to
    // be written first.
    ImageLoader fromFile(path, nullptr, 0);
    Decoded file = Decode(fromFile, fromMask);
    ExactBuffer buffer(bytes);
    // The path names a directory that the test does not create, so a loader that ignored the
    // buffer and went to disk would fail here. The extension is kept the same as for the file.
    ImageLoader fromMemory("not-on-disk/" + name, buffer.data.get(), buffer.size);
    Decoded memory = Decode(fromMemory, fromMask);
    // Mismatches are recorded without stopping. The file's result is returned, and it stands for
    // both once these comparisons hold.
    EXPECT_EQ(file.loaded, memory.loaded) << name;
    EXPECT_EQ(file.pixels, memory.pixels) << name;
    EXPECT_EQ(file.alphaFound, memory.alphaFound) << name;
    return file;
}

// Fills a png_color from plain ints. The casts keep only the low eight bits, so the arguments must
// lie in 0 to 255.
png_color Rgb(int r, int g, int b)
{
    png_color c;
    c.red = static_cast<png_byte>(r);
    c.green = static_cast<png_byte>(g);
    c.blue = static_cast<png_byte>(b);
    return c;
}

// A picture of every PNG colour type and depth, with its pixels as the
// loader gives them and whether a pixel is not opaque.
struct PngCase
{
    const char* name;
    ImageFiles::PngPicture picture;
    std::vector<uint32_t> expected;
    bool alphaFound;
};

// Builds the table afresh on each call. The rows hold the samples as PNG packs them, with the
// leftmost pixel in the highest bits when a depth is below 8.
std::vector<PngCase> PngCases()
{
    std::vector<PngCase> cases;
    // Appends a case and returns a pointer to it for the fields that few cases need. The next add
    // may reallocate the vector and leave that pointer dangling, so finish with it before adding
    // another case.
    auto add = [&](const char* name, int width, int colourType, int depth, Bytes rows, std::vector<uint32_t> expected,
                   bool found) {
        PngCase c{name, {}, expected, found};
        c.picture.width = width;
        c.picture.height = 1;
        c.picture.colourType = colourType;
        c.picture.bitDepth = depth;
        c.picture.rows = rows;
        cases.push_back(c);
        return &cases.back();
    };
    // The samples 10, 20, 30 become 0xFF0A141E: red in bits 16 to 23, green in 8 to 15, blue in
    // the lowest byte, and a full alpha because the file has none.
    add("rgb", 2, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 255, 0, 1}, {0xFF0A141E, 0xFFFF0001}, false);
    add("rgba", 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, {10, 20, 30, 128, 1, 2, 3, 255}, {0x800A141E, 0xFF010203}, true);
    // An alpha channel alone does not count as alpha found. The only pixel here has alpha 255, so
    // the flag is expected to stay false.
    add("opaque rgba", 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 255}, {0xFF010203}, false);
    add("grey", 2, PNG_COLOR_TYPE_GRAY, 8, {64, 255}, {0xFF404040, 0xFFFFFFFF}, false);
    // The grey sample 100 (0x64) is repeated in all three colours, and the second sample 50 (0x32)
    // becomes the alpha.
    add("grey+alpha", 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 50}, {0x32646464}, true);
    // Samples of 16 bits are stored high byte first and only that byte is kept: 0x1234 gives 0x12,
    // 0x5678 gives 0x56, 0x9ABC gives 0x9A and the alpha 0xDEF0 gives 0xDE.
    add("rgba 16", 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}, {0xDE12569A},
        true);
    add("grey 16", 1, PNG_COLOR_TYPE_GRAY, 16, {0xAB, 0x12}, {0xFFABABAB}, false);
    // 0xA0 is 1010 0000 in binary, so the first three pixels are 1, 0, 1: white, black, white. The
    // other five bits are padding.
    add("grey 1", 3, PNG_COLOR_TYPE_GRAY, 1, {0xA0}, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}, false);
    // 0x60 starts with the bit pairs 01 and 10. Two-bit grey is stretched to the full range by a
    // factor of 85, so 1 becomes 0x55 and 2 becomes 0xAA.
    add("grey 2", 2, PNG_COLOR_TYPE_GRAY, 2, {0x60}, {0xFF555555, 0xFFAAAAAA}, false);
    // The nibbles are 1 and 15. Four-bit grey is scaled by 17, which gives 0x11 and 0xFF.
    add("grey 4", 2, PNG_COLOR_TYPE_GRAY, 4, {0x1F}, {0xFF111111, 0xFFFFFFFF}, false);
    const std::vector<png_color> palette = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(12, 34, 56)};
    // The row holds palette indices: 3 selects (12, 34, 56), which is 0x0C2238, and 1 selects
    // green.
    add("palette", 2, PNG_COLOR_TYPE_PALETTE, 8, {3, 1}, {0xFF0C2238, 0xFF00FF00}, false)->picture.palette = palette;
    PngCase* withAlpha = add("palette with tRNS", 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 3}, {0x40FF0000, 0xFF0C2238}, true);
    withAlpha->picture.palette = palette;
    // The alpha list is shorter than the palette. Index 0 gets 0x40, and index 3, which has no
    // entry, is expected to be opaque.
    withAlpha->picture.paletteAlpha = {0x40};
    add("palette 4", 2, PNG_COLOR_TYPE_PALETTE, 4, {0x32}, {0xFF0C2238, 0xFF0000FF}, false)->picture.palette = palette;
    // 0x1B is 00 01 10 11 in binary, so one byte walks through all four palette entries in order.
    add("palette 2", 4, PNG_COLOR_TYPE_PALETTE, 2, {0x1B}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF0C2238}, false)
        ->picture.palette = palette;
    // 0x40 starts with the bits 0 and 1. The palette is cut to two entries because one-bit indices
    // cannot address more.
    add("palette 1", 2, PNG_COLOR_TYPE_PALETTE, 1, {0x40}, {0xFFFF0000, 0xFF00FF00}, false)->picture.palette = {
        palette[0], palette[1]};
    // The grey value 64 is declared transparent, so that pixel gets alpha 0 but keeps its colour
    // 0x404040. The value 200 does not match and stays opaque.
    PngCase* keyed = add("grey with tRNS", 2, PNG_COLOR_TYPE_GRAY, 8, {64, 200}, {0x00404040, 0xFFC8C8C8}, true);
    keyed->picture.hasTransparentColour = true;
    keyed->picture.transparentColour.gray = 64;
    // In PNG's interlacing the columns 0, 1 and 2 of the first row arrive in passes 1, 6 and 4, so
    // the row is complete only after the passes have been combined.
    PngCase* interlaced = add("interlaced", 3, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9},
                           {0xFF010203, 0xFF040506, 0xFF070809}, false);
    interlaced->picture.interlaced = true;

    return cases;
}
} // namespace

TEST(ImageLoader, RecognisesTypesByHeaderAndExtension)
{
    struct HeaderCase
    {
        Bytes bytes;
        int expected;
    };
    // Eleven bytes, up to and including the zero that ends the tag. One of the cases drops that
    // last byte and must no longer be recognised.
    const Bytes jfif = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};
    const Bytes exif = {0xFF, 0xD8, 0xFF, 0xE1, 0, 8, 'E', 'x', 'i', 'f', 0};
    const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The JPEG cases need the tag as well as the marker: "JFXX" in the same place is unknown. For
    // PNG the first four bytes are enough, while three are too few.
    const HeaderCase headers[] = {
        {jfif, ImageLoader::IMAGE_TYPE_JPEG},
        {exif, ImageLoader::IMAGE_TYPE_JPEG},
        {Bytes(jfif.begin(), jfif.begin() + 10), ImageLoader::IMAGE_TYPE_UNKNOWN},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'X', 'X', 0}, ImageLoader::IMAGE_TYPE_UNKNOWN},
        {png, ImageLoader::IMAGE_TYPE_PNG},
        {Bytes(png.begin(), png.begin() + 4), ImageLoader::IMAGE_TYPE_PNG},
        {Bytes(png.begin(), png.begin() + 3), ImageLoader::IMAGE_TYPE_UNKNOWN},
        {{}, ImageLoader::IMAGE_TYPE_UNKNOWN},
    };
    for (const HeaderCase& c : headers)
    {
        // The block is exactly as long as the header, so a check that looked at more bytes than it
        // was given would read out of bounds on the short cases.
        ExactBuffer buffer(c.bytes);
        EXPECT_EQ(ImageLoader::DetermineImageTypeByFileHeader(buffer.data.get(), buffer.size), c.expected)
            << c.bytes.size() << " bytes";
    }

    struct NameCase
    {
        const char* name;
        int expected;
    };
    // The extension is matched without regard to case. The expected numbers are 0 for png, 1 for
    // jpg and jpeg, 2 for j2k and jp2, and -1 for another extension or none.
    const NameCase names[] = {{"a/b.png", 0}, {"b.PNG", 0}, {"c.jpg", 1}, {"c.JPEG", 1},
                              {"d.j2k", 2},   {"d.jp2", 2}, {"e.gif", -1}, {"noextension", -1}};
    for (const NameCase& c : names)
        EXPECT_EQ(ImageLoader::DetermineImageTypeByExtension(c.name), c.expected) << c.name;
}

TEST(ImageLoader, TheHeaderDecidesNotTheName)
{
    const std::string dir = TestSupport::MakeScratchDir("ImageLoaderHeader");
    const Bytes png = ImageFiles::EncodeArgb(3, 2, std::vector<uint32_t>(6, 0xFF102030), false);
    ImageFiles::WriteFile(dir + "/disguised.jpg", png);
    ImageLoader disguised(dir + "/disguised.jpg", nullptr, 0);
    EXPECT_EQ(disguised.DetermineImageType(), ImageLoader::IMAGE_TYPE_PNG);
    int width = 0, height = 0;
    ASSERT_TRUE(disguised.GetImageSize(width, height));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);

    // Three bytes fall one short of what the PNG check needs, so the type stays unknown even
    // though the name ends in .png.
    ImageFiles::WriteFile(dir + "/tiny.png", Bytes(png.begin(), png.begin() + 3));
    ImageLoader tiny(dir + "/tiny.png", nullptr, 0);
    EXPECT_EQ(tiny.DetermineImageType(), ImageLoader::IMAGE_TYPE_UNKNOWN);
    // Each entry point has to report the failure itself. Calling them in a row also checks that a
    // failed Preload does not make the later calls succeed.
    EXPECT_FALSE(tiny.Preload());
    EXPECT_FALSE(tiny.GetImageSize(width, height));
    EXPECT_FALSE(tiny.Load());

    ImageLoader missing(dir + "/missing.png", nullptr, 0);
    EXPECT_FALSE(missing.Preload());
    EXPECT_EQ(missing.DetermineImageType(), ImageLoader::IMAGE_TYPE_UNKNOWN);

    // A buffer needs no file on disk.
    ExactBuffer buffer(png);
    // The path is the one that has just failed as a missing file, so success here can only come
    // from the buffer.
    ImageLoader inMemory(dir + "/missing.png", buffer.data.get(), buffer.size);
    EXPECT_EQ(inMemory.DetermineImageType(), ImageLoader::IMAGE_TYPE_PNG);
    EXPECT_TRUE(inMemory.Load());
}

TEST(ImageLoader, DecodesEveryPngColourTypeAndDepth)
{
    const std::string dir = TestSupport::MakeScratchDir("ImageLoaderPng");
    const std::vector<PngCase> cases = PngCases();
    for (const PngCase& c : cases)
    {
        Decoded decoded = DecodeBothWays(dir, std::string(c.name) + ".png", ImageFiles::EncodePng(c.picture));
        ASSERT_TRUE(decoded.loaded) << c.name;
        EXPECT_EQ(decoded.pixels, c.expected) << c.name;
        EXPECT_EQ(decoded.alphaFound, c.alphaFound) << c.name;
    }
}

// Uses the result of Load plus CopyFileToImage as the reference for DecodePngInto, with and
// without the mask option.
TEST(ImageLoader, DecodingStraightIntoImageDataGivesWhatCopiesGive)
{
    for (const PngCase& c : PngCases())
    {
        const Bytes bytes = ImageFiles::EncodePng(c.picture);
        for (bool fromMask : {false, true})
        {
            const std::string what = std::string(c.name) + (fromMask ? " as a mask" : "");
            // Each loader has its own copy of the bytes, so neither can affect the input of the
            // other.
            ExactBuffer copiedBuffer(bytes), straightBuffer(bytes);
            ImageLoader copied("copied.png", copiedBuffer.data.get(), copiedBuffer.size);
            const Decoded expected = Decode(copied, fromMask);
            ASSERT_TRUE(expected.loaded) << what;

            ImageLoader straight("straight.png", straightBuffer.data.get(), straightBuffer.size);
            ASSERT_TRUE(straight.CanDecodePngInto()) << what;
            // Pixels left unwritten would keep this.
            auto data = NewData(expected.width, expected.height, 0xDEADBEEF);
            bool alphaFound = false;
            // A grid of 1 by 1 treats the picture as a single frame. The opaque-inner option is
            // false, as it is in Decode, since otherwise transparent pixels could differ in
            // colour.
            ASSERT_TRUE(straight.DecodePngInto(data.get(), 1, 1, fromMask, 0x00FFFFFF, false, alphaFound)) << what;
            EXPECT_EQ(std::vector<uint32_t>(data->GetPixelData(), data->GetPixelData() + expected.pixels.size()),
                      expected.pixels)
                << what;
            EXPECT_EQ(alphaFound, expected.alphaFound) << what;
            EXPECT_FALSE(data->IsLocked()) << what;
            // The stream is used up, not the loader: it decodes again.
            EXPECT_FALSE(straight.IsLoaded()) << what;
            // This second decode reads from the same buffer again, so the bytes must stay alive
            // after DecodePngInto returns.
            EXPECT_EQ(Decode(straight, fromMask).pixels, expected.pixels) << what;
        }
    }
}

TEST(ImageLoader, StraightDecodingOfAGridTreatsEachFrameAsItsCopyWould)
{
    // 4 x 2 frames of 3 x 3 pixels. Frame 0 has a transparent pixel inside,
    // frame 3 a translucent one, frame 6 a transparent corner; the rest is opaque.
    const int width = 12, height = 6;
    std::vector<uint32_t> pixels(width * height);
    // Gives each pixel its own colour, so a misplaced one is noticed. The largest product, 71 *
    // 0x030507 = 14050545, is below 2^24 and so never reaches the alpha byte.
    for (int i = 0; i < width * height; ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x030507);
    // With 3 x 3 frames, (1, 1) is the centre of frame 0, (10, 1) the centre of frame 3 and (6, 3)
    // the top left corner of frame 6.
    pixels[1 * width + 1] = 0x00000000;
    pixels[1 * width + 10] = 0x80123456;
    pixels[3 * width + 6] = 0x00FFFFFF;
    const Bytes bytes = ImageFiles::EncodeArgb(width, height, pixels);

    ExactBuffer copiedBuffer(bytes);
    ImageLoader copied("copied.png", copiedBuffer.data.get(), copiedBuffer.size);
    ASSERT_TRUE(copied.Load());
    auto expected = NewData(width, height, 0xDEADBEEF);
    bool expectedFound = false;
    // The reference is made with one copy per frame, so the opaque-inner treatment is requested
    // for each 3 x 3 rectangle and not for the picture as a whole.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            ASSERT_TRUE(copied.CopyFileToImage(c * 3, r * 3, 3, 3, expected, c * 3, r * 3, false, false, 0x00FFFFFF,
                                               expectedFound, true));

    // In a larger texture whose pixels are not zeroed first: only the part
    // outside the picture is.
    ExactBuffer straightBuffer(bytes);
    ImageLoader straight("straight.png", straightBuffer.data.get(), straightBuffer.size);
    // The texture is 16 x 8 for a picture of 12 x 6, so rows are 16 pixels apart here but 12 apart
    // in expected. Pixel (3, 1) is at index 19 here and at 15 there.
    ImageDataOpenGL data(nullptr, "grid", width, height, 16, 8, true, false, true);
    bool found = false;
    ASSERT_TRUE(straight.DecodePngInto(&data, 4, 2, false, 0x00FFFFFF, true, found));
    EXPECT_EQ(found, expectedFound);
    // Walks the whole texture and not just the picture: the four columns to the right and the two
    // rows below must read 0.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(data.GetPixelData()[y * 16 + x],
                      x < width && y < height ? expected->GetPixelData()[y * width + x] : 0u)
                << x << "," << y;

    // Refused: a grid that does not divide the picture, data too small, a
    // loader that has decoded its rows already.
    ImageLoader again("again.png", straightBuffer.data.get(), straightBuffer.size);
    // 12 columns cannot be split into 5 equal frames.
    EXPECT_FALSE(again.DecodePngInto(&data, 5, 2, false, 0x00FFFFFF, true, found));
    // One column too narrow for the picture. The refusal must also leave the data unlocked.
    auto narrow = NewData(width - 1, height);
    EXPECT_FALSE(again.DecodePngInto(narrow.get(), 1, 1, false, 0x00FFFFFF, true, found));
    EXPECT_FALSE(narrow->IsLocked());
    // The refused calls must not have used up the loader, so a normal Load still works. Once it is
    // loaded, straight decoding is no longer available.
    ASSERT_TRUE(again.Load());
    EXPECT_FALSE(again.CanDecodePngInto());
    EXPECT_FALSE(again.DecodePngInto(&data, 1, 1, false, 0x00FFFFFF, true, found));

    // A damaged file fails with libpng's reason.
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
    ExactBuffer cutBuffer(cut);
    ImageLoader damaged("damaged.png", cutBuffer.data.get(), cutBuffer.size);
    EXPECT_FALSE(damaged.DecodePngInto(&data, 1, 1, false, 0x00FFFFFF, true, found));
    EXPECT_FALSE(damaged.GetErrorText().empty());
    EXPECT_FALSE(data.IsLocked());
}

TEST(ImageLoader, MaskCopiesTakeTheFirstChannelAsAlpha)
{
    const std::string dir = TestSupport::MakeScratchDir("ImageLoaderMask");
    ImageFiles::PngPicture grey;
    grey.width = 2;
    grey.colourType = PNG_COLOR_TYPE_GRAY;
    // One byte per pixel. Fields not set here, such as the height, keep the defaults of
    // PngPicture.
    grey.rows = {64, 255};
    Decoded decoded = DecodeBothWays(dir, "grey.png", ImageFiles::EncodePng(grey), true);
    // The grey value 64 becomes alpha 0x40, and the colour bits are all set whatever the file
    // contains.
    EXPECT_EQ(decoded.pixels, (std::vector<uint32_t>{0x40FFFFFF, 0xFFFFFFFF}));
    EXPECT_TRUE(decoded.alphaFound);

    grey.width = 1;
    grey.rows = {255};
    decoded = DecodeBothWays(dir, "white.png", ImageFiles::EncodePng(grey), true);
    EXPECT_EQ(decoded.pixels, (std::vector<uint32_t>{0xFFFFFFFF}));
    // A white mask gives alpha 255 throughout, which does not count as alpha found.
    EXPECT_FALSE(decoded.alphaFound);

    // RGB gives its red, RGBA its alpha.
    decoded = DecodeBothWays(dir, "rgb.png", ImageFiles::EncodeArgb(1, 1, {0xFF805020}, false), true);
    EXPECT_EQ(decoded.pixels, (std::vector<uint32_t>{0x80FFFFFF}));
    // The alpha 0x30 is taken although the red is 0x80, so the first channel is used only when the
    // file has no alpha.
    decoded = DecodeBothWays(dir, "rgba.png", ImageFiles::EncodeArgb(1, 1, {0x30805020}, true), true);
    EXPECT_EQ(decoded.pixels, (std::vector<uint32_t>{0x30FFFFFF}));
}

TEST(ImageLoader, MaskDataFromAPng)
{
    const std::string dir = TestSupport::MakeScratchDir("ImageLoaderMaskData");
    ImageFiles::WriteFile(dir + "/m.png", ImageFiles::EncodeArgb(2, 2, {0x10FF0000, 0x20000000, 0x30000000,
                                                                         0x40123456}));
    ImageLoader loader(dir + "/m.png", nullptr, 0);
    // The mask is made from rows that are already decoded, so the result is null before Load.
    EXPECT_EQ(loader.CreateMaskFromPng(MASK_ALPHA), nullptr) << "not loaded yet";
    ASSERT_TRUE(loader.Load());

    // The caller owns the returned mask, hence the unique_ptr.
    std::unique_ptr<MaskData> alpha(loader.CreateMaskFromPng(MASK_ALPHA));
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->GetBitsPerPixel(), 8);
    // One alpha byte per pixel, row after row without padding: the 2 x 2 picture gives exactly
    // these four bytes.
    EXPECT_EQ(Bytes(alpha->GetData(), alpha->GetData() + 4), (Bytes{0x10, 0x20, 0x30, 0x40}));

    std::unique_ptr<MaskData> lut(loader.CreateMaskFromPng(MASK_COLOR_LUT));
    ASSERT_TRUE(lut);
    EXPECT_EQ(lut->GetBitsPerPixel(), 32);
    uint32_t last = 0;
    // At four bytes per pixel the last of the four starts at byte 12. Copying it out avoids
    // assuming that the byte data is aligned for uint32_t.
    std::memcpy(&last, lut->GetData() + 12, 4);
    EXPECT_EQ(last, 0x40123456u);

    std::unique_ptr<MaskData> part(loader.CreateMaskFromPng(1, 1, 1, 1, MASK_BIT, 0, 0));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetData()[0], 0x40);
    // The arguments are source x, y, width and height, then the mask type and the position in the
    // mask. Column 1 plus width 2 ends at 3 in a picture 2 wide; in the next call, position 1 plus
    // width 1 leaves a mask that is 1 wide.
    EXPECT_EQ(loader.CreateMaskFromPng(1, 1, 2, 1, MASK_ALPHA, 0, 0), nullptr) << "past the picture";
    EXPECT_EQ(loader.CreateMaskFromPng(0, 0, 1, 1, MASK_ALPHA, 1, 0), nullptr) << "past the mask";
    EXPECT_EQ(loader.CreateMaskFromPng(static_cast<eMaskType>(7)), nullptr);
}

TEST(ImageLoader, LoadingUnloadingEqualityAndCopyBounds)
{
    const std::string dir = TestSupport::MakeScratchDir("ImageLoaderStates");
    ImageFiles::WriteFile(dir + "/a.png", ImageFiles::EncodeArgb(4, 4, std::vector<uint32_t>(16, 0xFF336699)));
    ImageLoader loader(dir + "/a.png", nullptr, 0);
    // Two pixels larger each way than the 4 x 4 picture, which leaves room for exactly one border
    // pixel on each side when copying to (1, 1).
    auto data = NewData(6, 6);
    bool found = false;
    EXPECT_FALSE(loader.CopyFileToImage(0, 0, 4, 4, data, 1, 1, false, false, 0, found, true)) << "not loaded";
    ASSERT_TRUE(loader.Load());
    EXPECT_TRUE(loader.IsLoaded());
    // Loading a loaded image again succeeds.
    EXPECT_TRUE(loader.Load());
    EXPECT_TRUE(loader.Unload());
    EXPECT_FALSE(loader.IsLoaded());
    ASSERT_TRUE(loader.Load()) << "decodes again after Unload";

    // Rectangles that leave the picture, or the data (with the padding border), are refused.
    EXPECT_FALSE(loader.CopyFileToImage(1, 0, 4, 4, data, 1, 1, false, false, 0, found, true));
    EXPECT_FALSE(loader.CopyFileToImage(0, 0, 4, 4, data, 3, 0, false, false, 0, found, true));
    EXPECT_FALSE(loader.CopyFileToImage(0, 0, 4, 4, data, 0, 0, true, false, 0, found, true));
    EXPECT_FALSE(loader.CopyFileToImage(0, 0, -1, 4, data, 0, 0, false, false, 0, found, true));
    // Index 7 is pixel (1, 1) of the 6 x 6 data. It still has its initial zero, and the data is
    // unlocked, after the refused copies.
    EXPECT_EQ(data->GetPixelData()[7], 0u);
    EXPECT_FALSE(data->IsLocked());

    // With padding the border repeats the edge.
    ASSERT_TRUE(loader.CopyFileToImage(0, 0, 4, 4, data, 1, 1, true, false, 0, found, true));
    // Index 1 is the border pixel above the picture's first pixel and index 6 the one to its left.
    // Index 0 is the diagonal corner, which the border does not fill.
    EXPECT_EQ(data->GetPixelData()[1], 0xFF336699u);
    EXPECT_EQ(data->GetPixelData()[6], 0xFF336699u);
    EXPECT_EQ(data->GetPixelData()[0], 0u) << "corner outside stays";
    EXPECT_FALSE(found);

    ImageLoader same(dir + "/a.png", nullptr, 0);
    ImageLoader otherCase(dir + "/A.png", nullptr, 0);
    ImageLoader empty1("", nullptr, 0), empty2("", nullptr, 0);
    // Equality follows the file name, with case significant, and not the load state: loader is
    // loaded here and same is not.
    EXPECT_TRUE(loader.Equals(&same));
    EXPECT_FALSE(loader.Equals(&otherCase));
    EXPECT_TRUE(empty1.Equals(&empty2));
    EXPECT_FALSE(loader.Equals(nullptr));
}

TEST(ImageLoader, OpaqueInnerPixelsFollowTransparentCopies)
{
    const std::string dir = TestSupport::MakeScratchDir("ImageLoaderInner");
    ImageFiles::WriteFile(dir + "/dot.png",
                          ImageFiles::EncodeArgb(3, 1, {0x00000000, 0xFF0000FF, 0x00000000}));
    ImageLoader loader(dir + "/dot.png", nullptr, 0);
    ASSERT_TRUE(loader.Load());
    for (bool opaqueInner : {false, true})
    {
        auto data = NewData(3, 1, 0xDEADBEEF);
        bool found = false;
        ASSERT_TRUE(loader.CopyFileToImage(0, 0, 3, 1, data, 0, 0, false, false, 0, found, opaqueInner));
        EXPECT_TRUE(found);
        // With the option on, the transparent pixel takes the blue of its opaque neighbour but
        // keeps alpha 0. With it off, it stays as stored in the file.
        EXPECT_EQ(data->GetPixelData()[0], opaqueInner ? 0x000000FFu : 0u);
        EXPECT_EQ(data->GetPixelData()[1], 0xFF0000FFu);
    }
}

namespace
{
// One picture for the external converter; arguments is the command text that precedes the output
// path.
struct JpegCase
{
    const char* name;
    std::string arguments;
};

// Every pixel within a few steps of the expected colour (JPEG is lossy).
void ExpectColour(const Decoded& decoded, uint32_t expected, const std::string& name)
{
    // Without this check an empty result would pass, as the loop below would have nothing to
    // compare. A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_FALSE(decoded.pixels.empty()) << name;
    for (uint32_t pixel : decoded.pixels)
    {
        // Alpha is checked exactly and apart from the colours, because the expected values carry
        // no alpha bits.
        ASSERT_EQ(pixel >> 24, 0xFFu) << name;
        for (int shift = 0; shift < 24; shift += 8)
        {
            const int got = (pixel >> shift) & 0xFF, want = (expected >> shift) & 0xFF;
            ASSERT_NEAR(got, want, 4) << name << std::hex << " pixel " << pixel;
        }
    }
}
} // namespace

TEST(ImageLoader, DecodesJpegs)
{
    const std::string dir = TestSupport::MakeScratchDir("ImageLoaderJpeg");
    // 200, 100, 50 is 0xC86432, the value compared below. The grey case uses 90, which is 0x5A.
    const std::string colour = "xc:'rgb(200,100,50)'";
    const JpegCase cases[] = {
        {"baseline", "-size 24x16 " + colour + " -quality 95"},
        {"progressive", "-size 24x16 " + colour + " -quality 95 -interlace JPEG"},
        {"grey", "-size 24x16 xc:'rgb(90,90,90)' -colorspace Gray -quality 95"},
    };
    for (const JpegCase& c : cases)
    {
        const std::string path = dir + "/" + c.name + ".jpg";
        ASSERT_TRUE(ImageFiles::Convert(c.arguments + " " + path)) << c.name;
        Decoded decoded = DecodeBothWays(dir, std::string(c.name) + ".jpg", ImageFiles::ReadFile(path));
        ASSERT_TRUE(decoded.loaded) << c.name;
        EXPECT_EQ(decoded.width, 24);
        EXPECT_EQ(decoded.height, 16);
        EXPECT_FALSE(decoded.alphaFound);
        ExpectColour(decoded, std::string(c.name) == "grey" ? 0x5A5A5A : 0xC86432, c.name);
    }

    // The same picture behind a minimal "Exif" segment instead of "JFIF".
    const Bytes exif = ImageFiles::WithExifInsteadOfJfif(ImageFiles::ReadFile(dir + "/baseline.jpg"));
    ASSERT_FALSE(exif.empty());
    Decoded decoded = DecodeBothWays(dir, "exif.jpg", exif);
    ASSERT_TRUE(decoded.loaded);
    ExpectColour(decoded, 0xC86432, "exif");

    // As a mask a JPEG gives its red as alpha.
    decoded = DecodeBothWays(dir, "baseline-mask.jpg", ImageFiles::ReadFile(dir + "/baseline.jpg"), true);
    ASSERT_TRUE(decoded.loaded);
    // The red of the source colour is 200, so the alpha is allowed the same tolerance of 4.
    EXPECT_NEAR(static_cast<int>(decoded.pixels[0] >> 24), 200, 4);
    EXPECT_EQ(decoded.pixels[0] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(decoded.alphaFound);

    // A loaded JPEG has no PNG to make a mask of.
    ImageLoader loader(dir + "/baseline.jpg", nullptr, 0);
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(loader.CreateMaskFromPng(MASK_ALPHA), nullptr);
}

TEST(ImageLoader, RefusesCmykJpegs)
{
    const std::string dir = TestSupport::MakeScratchDir("ImageLoaderCmyk");
    ASSERT_TRUE(ImageFiles::Convert("-size 8x8 xc:red -colorspace CMYK " + dir + "/cmyk.jpg"));
    Bytes cmyk = ImageFiles::ReadFile(dir + "/cmyk.jpg");
    ASSERT_GT(cmyk.size(), 4u);
    // Give it a JFIF segment when it has none, so the colour space is what refuses it.
    if (ImageLoader::DetermineImageTypeByFileHeader(cmyk.data(), static_cast<int>(cmyk.size())) !=
        ImageLoader::IMAGE_TYPE_JPEG)
    {
        // A complete segment: the marker FF E0, then a length of 16 that counts itself and the 14
        // bytes after it. It goes in at offset 2, directly behind the start-of-image marker.
        const Bytes app0 = {0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
        cmyk.insert(cmyk.begin() + 2, app0.begin(), app0.end());
    }
    // Confirms that the header is recognised, so the failure expected below cannot come from an
    // unknown type.
    ASSERT_EQ(ImageLoader::DetermineImageTypeByFileHeader(cmyk.data(), static_cast<int>(cmyk.size())),
              ImageLoader::IMAGE_TYPE_JPEG);
    Decoded decoded = DecodeBothWays(dir, "cmyk-jfif.jpg", cmyk);
    EXPECT_FALSE(decoded.loaded);
    // The refusal already shows in Preload, before a full load is tried.
    ImageLoader loader(dir + "/cmyk-jfif.jpg", nullptr, 0);
    EXPECT_FALSE(loader.Preload());
}

TEST(ImageLoader, TruncatedAndCorruptedFilesFailCleanly)
{
    const std::string dir = TestSupport::MakeScratchDir("ImageLoaderDamage");
    std::vector<std::pair<std::string, Bytes>> files;
    ImageFiles::PngPicture palette;
    palette.width = 5;
    palette.height = 3;
    palette.colourType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {Rgb(1, 2, 3), Rgb(4, 5, 6)};
    palette.paletteAlpha = {0x80};
    palette.rows = {0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 1, 0, 1};
    files.emplace_back("palette.png", ImageFiles::EncodePng(palette));
    std::vector<uint32_t> noise(12 * 9);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<uint32_t>(i * 2654435761u);
    files.emplace_back("rgba.png", ImageFiles::EncodeArgb(12, 9, noise));
    ASSERT_TRUE(ImageFiles::Convert("-size 20x12 gradient:red-blue -quality 80 " + dir + "/baseline.jpg"));
    ASSERT_TRUE(ImageFiles::Convert("-size 20x12 gradient:red-blue -quality 80 -interlace JPEG " + dir +
                                    "/progressive.jpg"));
    files.emplace_back("baseline.jpg", ImageFiles::ReadFile(dir + "/baseline.jpg"));
    files.emplace_back("progressive.jpg", ImageFiles::ReadFile(dir + "/progressive.jpg"));

    // Returns true only if the size, the load and the copy all succeed. The file variant passes no
    // buffer and rewrites the same damaged file on each call.
    auto attempt = [&](const std::string& name, const Bytes& bytes, bool fromFile) {
        ExactBuffer buffer(bytes);
        const std::string path = dir + "/damaged-" + name;
        if (fromFile)
            ImageFiles::WriteFile(path, bytes);
        ImageLoader loader(path, fromFile ? nullptr : buffer.data.get(), fromFile ? 0 : buffer.size);
        int width = 0, height = 0;
        if (!loader.GetImageSize(width, height) || !loader.Load())
            return false;
        auto data = NewData(width, height);
        bool found = false;
        return loader.CopyFileToImage(0, 0, width, height, data, 0, 0, false, false, 0x00FFFFFF, found, true);
    };

    for (const auto& file : files)
    {
        const Bytes& whole = file.second;
        // The undamaged file has to decode both ways first, otherwise the failures expected below
        // would prove nothing.
        ASSERT_TRUE(attempt(file.first, whole, false)) << file.first;
        ASSERT_TRUE(attempt(file.first, whole, true)) << file.first;
        // Tries each shorter length, from an empty file to one that lacks only its last byte.
        // Every seventh is also read from disk, which keeps the number of file writes down.
        for (size_t length = 0; length < whole.size(); ++length)
        {
            const Bytes cut(whole.begin(), whole.begin() + length);
            EXPECT_FALSE(attempt(file.first, cut, false)) << file.first << " cut to " << length;
            if (length % 7 == 0)
            {
                EXPECT_FALSE(attempt(file.first, cut, true)) << file.first << " cut to " << length << " on disk";
            }
        }
        // Flipped bytes: PNG checksums catch them; a JPEG may decode to
        // something, but never crashes or reads outside its data.
        const bool isPng = file.first.find(".png") != std::string::npos;
        for (size_t at = 0; at < whole.size(); ++at)
        {
            Bytes broken = whole;
            // XOR with a value other than zero changes the byte whatever it was, so each round
            // really differs from the whole file.
            broken[at] ^= 0x5A;
            const bool loaded = attempt(file.first, broken, false);
            if (isPng)
            {
                EXPECT_FALSE(loaded) << file.first << " flipped at " << at;
            }
            // The result is ignored here; the call only has to return.
            if (at % 11 == 0)
                attempt(file.first, broken, true);
        }
    }
}
