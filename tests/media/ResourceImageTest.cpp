/*
 * Loads image resources from picture files and checks the resulting frames down to single pixels.
 * The position pictures carry each pixel's coordinates in its colour, so a frame shows from which
 * part of the source it was cut, whatever the grid, padding or split into textures. Resources are
 * described by XML attributes or Lua tables, loaded in one blocking call and judged by error code,
 * reason, texture size, frame rectangle and alpha use. The renderer has no window, so the pixels
 * are read straight from memory. A failed load is expected to end with a code and without images.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ImageFiles.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/ImageLoader.h"
#include "graphics/RendererOpenGL.h"
#include "io/PropertyStore.h"
#include "platform/Platform.h"
#include "resources/ResourceImage.h"
#include "script/LuaState.h"
#include "script/LuaVar.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// Every pixel of the test pictures names its own position: x in the upper
// twelve bits of the colour, y in the lower twelve.
uint32_t At(int x, int y) { return 0xFF000000u | (static_cast<uint32_t>(x) << 12) | static_cast<uint32_t>(y); }

// Sides must not exceed 4096, or x and y would run into each other's bits; the largest used here
// is 2048. Pixel (3, 2) gets 0xFF003002. Pictures written this way load without alpha use unless
// the description asks for it.
ImageFiles::Bytes PositionPicture(int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = At(x, y);
    return ImageFiles::EncodeArgb(width, height, pixels, false);
}

class ResourceImageTest : public ::testing::Test
{
protected:
    ResourceImageTest()
        : m_Dir(ImageFiles::ScratchDirOfThisTest("ResourceImage")), m_WorkPath(m_Dir),
          m_Renderer(std::make_shared<RendererOpenGL>(nullptr, nullptr))
    {
    }

    // An image resource described by the attributes of an "Image" element, loaded here.
    std::shared_ptr<ResourceImage> Load(const std::string& attributes)
    {
        // The store dies with this function while the resource can be freed and loaded again
        // later, so SetProperties has to take over what it needs.
        auto store = std::make_shared<PropertyStore>();
        const std::string xml = "<root><Image id=\"i\" " + attributes + "/></root>";
        EXPECT_TRUE(store->ParseFromBuffer(xml.c_str())) << xml;
        auto resource = std::make_shared<ResourceImage>(m_Renderer.get());
        resource->SetProperties(store->GetNode("i").get());
        resource->Load(nullptr);
        EXPECT_TRUE(resource->IsFinished());
        EXPECT_EQ(resource->GetDecoder(), nullptr) << "the decoder goes once the load ends";
        return resource;
    }

    // Returns the first image in the resource's map, or null when a failed load left it empty.
    static std::shared_ptr<Image> ImageOf(const std::shared_ptr<ResourceImage>& resource)
    {
        const ResourceImage::Images& images = resource->GetImages();
        return images.empty() ? nullptr : images.begin()->second;
    }

    // The frame shows the picture's pixels from (srcX, srcY) on.
    static void ExpectShows(const ImageFrame& frame, int srcX, int srcY, const std::string& what)
    {
        // GetPixelData counts from the frame's own top left corner, not the texture's. An ASSERT
        // leaves only this function, so after one wrong pixel the caller goes on with its next
        // check.
        for (int y = 0; y < frame.GetHeight(); ++y)
            for (int x = 0; x < frame.GetWidth(); ++x)
                ASSERT_EQ(*frame.GetPixelData<uint32_t>(x, y), At(srcX + x, srcY + y))
                    << what << " at " << x << "," << y;
    }

    std::string m_Dir;
    ImageFiles::ScopedWorkPath m_WorkPath;
    std::shared_ptr<RendererOpenGL> m_Renderer;
};
} // namespace

TEST_F(ResourceImageTest, GridsAndTextureLayouts)
{
    ImageFiles::WriteFile("strip.png", PositionPicture(256, 64));
    ImageFiles::WriteFile("grid.png", PositionPicture(300, 200));
    ImageFiles::WriteFile("long.png", PositionPicture(2048, 256));
    struct Frame
    {
        // x and y are the frame's place in its texture, srcX and srcY the place in the picture
        // that it has to show.
        int x, y, srcX, srcY;
    };
    struct Case
    {
        const char* what;
        std::string attributes;
        int textureWidth, textureHeight;
        int frameWidth, frameHeight;
        // True when the frames are spread over textures of their own instead of sharing one.
        bool separate;
        std::vector<Frame> frames;
    };
    // Padding puts a border of one pixel round each frame: 64 wide frames take 66, so four need
    // 264x66 and start at 1, 67, 133 and 199. Five frames in three columns need two rows, and the
    // sixth cell gets no frame. The 2048 wide picture exceeds the 1024 texture limit and is split
    // into eight textures of 256. A source rectangle or atlas region moves to the top left of a
    // texture that keeps the picture's size. The atlas frames sit at 0 and 30 although padding is
    // asked for, and logo.png need not exist.
    const Case cases[] = {
        {"strip", "file=\"strip.png\" columncount=\"4\"", 256, 64, 64, 64, false,
         {{0, 0, 0, 0}, {64, 0, 64, 0}, {128, 0, 128, 0}, {192, 0, 192, 0}}},
        {"padded strip", "file=\"strip.png\" columncount=\"4\" padding=\"true\"", 264, 66, 64, 64, false,
         {{1, 1, 0, 0}, {67, 1, 64, 0}, {133, 1, 128, 0}, {199, 1, 192, 0}}},
        {"rows", "file=\"grid.png\" framecount=\"6\" rowcount=\"2\"", 300, 200, 100, 100, false,
         {{0, 0, 0, 0}, {100, 0, 100, 0}, {200, 0, 200, 0}, {0, 100, 0, 100}, {100, 100, 100, 100},
          {200, 100, 200, 100}}},
        {"five of six", "file=\"grid.png\" framecount=\"5\" columncount=\"3\"", 300, 200, 100, 100, false,
         {{0, 0, 0, 0}, {100, 0, 100, 0}, {200, 0, 200, 0}, {0, 100, 0, 100}, {100, 100, 100, 100}}},
        {"separate", "file=\"strip.png\" columncount=\"4\" separateframes=\"true\" padding=\"true\"", 66, 66, 64, 64,
         true, {{1, 1, 0, 0}, {1, 1, 64, 0}, {1, 1, 128, 0}, {1, 1, 192, 0}}},
        {"too wide for one texture", "file=\"long.png\" columncount=\"8\"", 256, 256, 256, 256, true,
         {{0, 0, 0, 0},
          {0, 0, 256, 0},
          {0, 0, 512, 0},
          {0, 0, 768, 0},
          {0, 0, 1024, 0},
          {0, 0, 1280, 0},
          {0, 0, 1536, 0},
          {0, 0, 1792, 0}}},
        {"source rectangle", "file=\"strip.png\" x=\"64\" y=\"0\" width=\"64\"", 256, 64, 64, 64, false,
         {{0, 0, 64, 0}}},
        {"atlas region",
         "file=\"logo.png\" atlas=\"grid.png\" x=\"120\" y=\"40\" width=\"60\" height=\"30\" "
         "columncount=\"2\" padding=\"true\"",
         300, 200, 30, 30, false, {{0, 0, 120, 40}, {30, 0, 150, 40}}},
    };
    for (const Case& c : cases)
    {
        auto resource = Load(c.attributes);
        ASSERT_EQ(resource->GetError(), RESOURCE_ERROR_NONE) << c.what;
        std::shared_ptr<Image> image = ImageOf(resource);
        ASSERT_TRUE(image) << c.what;
        // Has to stop the test on a mismatch, because the loop below indexes c.frames by the
        // image's frame number.
        ASSERT_EQ(image->GetFrameCount(), static_cast<int>(c.frames.size())) << c.what;
        EXPECT_EQ(resource->HasOneImageData(), !c.separate) << c.what;
        for (int i = 0; i < image->GetFrameCount(); ++i)
        {
            const ImageFrame& frame = *image->GetFrame(i);
            const std::string what = std::string(c.what) + " frame " + std::to_string(i);
            EXPECT_EQ(frame.GetImageData()->GetTextureWidth(), c.textureWidth) << what;
            EXPECT_EQ(frame.GetImageData()->GetTextureHeight(), c.textureHeight) << what;
            EXPECT_EQ(frame.GetX(), c.frames[i].x) << what;
            EXPECT_EQ(frame.GetY(), c.frames[i].y) << what;
            EXPECT_EQ(frame.GetWidth(), c.frameWidth) << what;
            EXPECT_EQ(frame.GetHeight(), c.frameHeight) << what;
            // A finished load must have released its lock on the pixels.
            EXPECT_FALSE(frame.GetImageData()->IsLocked()) << what;
            EXPECT_FALSE(frame.GetImageData()->UsesAlpha()) << what;
            ExpectShows(frame, c.frames[i].srcX, c.frames[i].srcY, what);
        }
    }
}

TEST_F(ResourceImageTest, APictureInALargerTextureHasZerosAroundIt)
{
    // Decoded straight into a texture whose picture part is not cleared first.
    ImageFiles::WriteFile("grid.png", PositionPicture(300, 200));
    // Rounds the 300x200 picture up to a 512x256 texture, which leaves a strip to the right and
    // one below.
    m_Renderer->SetRequiresPowerOfTwoTextures(true);
    auto resource = Load("file=\"grid.png\" framecount=\"6\" rowcount=\"2\"");
    m_Renderer->SetRequiresPowerOfTwoTextures(false);
    ASSERT_EQ(resource->GetError(), RESOURCE_ERROR_NONE);
    std::shared_ptr<Image> image = ImageOf(resource);
    ASSERT_EQ(image->GetFrameCount(), 6);
    // Frames count row by row in three columns: frame 4 lies in column 1, row 1 and so starts at
    // (100, 100).
    for (int i = 0; i < 6; ++i)
        ExpectShows(*image->GetFrame(i), (i % 3) * 100, (i / 3) * 100, "frame " + std::to_string(i));
    ImageData& data = *image->GetFrame(0)->GetImageData();
    ASSERT_EQ(data.GetTextureWidth(), 512);
    ASSERT_EQ(data.GetTextureHeight(), 256);
    const uint32_t* pixels = data.GetPixelData();
    // Rows 0 to 199 hold picture up to x 299, so only 300 to 511 must be zero there; from row 200
    // on the whole row must be.
    for (int y = 0; y < 256; ++y)
        for (int x = y < 200 ? 300 : 0; x < 512; ++x)
            ASSERT_EQ(pixels[y * 512 + x], 0u) << x << "," << y;
}

TEST_F(ResourceImageTest, PaddingRepeatsEachFramesEdge)
{
    ImageFiles::WriteFile("strip.png", PositionPicture(256, 64));
    auto resource = Load("file=\"strip.png\" columncount=\"4\" padding=\"true\"");
    std::shared_ptr<Image> image = ImageOf(resource);
    ASSERT_TRUE(image);
    for (int i = 0; i < 4; ++i)
    {
        const ImageFrame& frame = *image->GetFrame(i);
        const int sx = 64 * i;
        for (int k = 0; k < 64; ++k)
        {
            // Coordinates of -1 and 64 lie just outside the frame, in its border. Frame 1 must
            // repeat its own column 64 on the left, not column 63 of frame 0, so that filtered
            // drawing does not pick up a neighbour's colour.
            EXPECT_EQ(*frame.GetPixelData<uint32_t>(k, -1), At(sx + k, 0)) << i;
            EXPECT_EQ(*frame.GetPixelData<uint32_t>(k, 64), At(sx + k, 63)) << i;
            EXPECT_EQ(*frame.GetPixelData<uint32_t>(-1, k), At(sx, k)) << i;
            EXPECT_EQ(*frame.GetPixelData<uint32_t>(64, k), At(sx + 63, k)) << i;
        }
        EXPECT_EQ(*frame.GetPixelData<uint32_t>(-1, -1), 0u) << "corners stay empty";
    }
    // The size in the text is that of the texture with its borders, 4 * 66 by 66.
    EXPECT_NE(resource->ToString().find(" 264x66"), std::string::npos) << resource->ToString();
}

TEST_F(ResourceImageTest, FailuresLeaveTheirCodes)
{
    ImageFiles::WriteFile("strip.png", PositionPicture(256, 64));
    ImageFiles::WriteFile("huge.png", PositionPicture(2048, 2048));
    ImageFiles::WriteFile("small-mask.png", PositionPicture(128, 64));
    ImageFiles::WriteFile("junk.png", ImageFiles::Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    // A readable JPEG whose colour space the loader does not take, unlike junk.png, which is no
    // picture at all.
    ASSERT_TRUE(ImageFiles::Convert("-size 8x8 xc:red -colorspace CMYK cmyk.jpg"));
    struct Case
    {
        std::string attributes;
        eResourceError error;
    };
    // The 2048x2048 picture is a single frame, so it cannot be split to fit as the eight-column
    // one can. A rectangle from x 200 with width 64 ends at 264, past the 256 pixels of the strip.
    // A missing main file and a missing mask give different codes, and a mask must match the
    // picture's size: 128x64 does not fit 256x64.
    const Case cases[] = {
        {"file=\"huge.png\"", RESOURCE_ERROR_TOO_BIG},
        {"file=\"fonts/Font.XML\"", RESOURCE_ERROR_PREREQUISITES},
        {"file=\"strip.png\" mask=\"strip.png\"", RESOURCE_ERROR_UNSPECIFIED},
        {"atlas=\"strip.png\"", RESOURCE_ERROR_UNSPECIFIED},
        {"", RESOURCE_ERROR_FILENAME_EMPTY},
        {"file=\"missing.png\"", RESOURCE_ERROR_FILE_NOT_FOUND},
        {"file=\"junk.png\"", RESOURCE_ERROR_INVALID_FORMAT},
        {"file=\"cmyk.jpg\"", RESOURCE_ERROR_INVALID_FORMAT},
        {"file=\"strip.png\" x=\"200\" width=\"64\"", RESOURCE_ERROR_INVALID_FORMAT},
        {"file=\"strip.png\" y=\"-1\"", RESOURCE_ERROR_INVALID_FORMAT},
        {"file=\"strip.png\" framecount=\"4\" rowcount=\"0\"", RESOURCE_ERROR_INVALID_FORMAT},
        {"file=\"strip.png\" mask=\"small-mask.png\"", RESOURCE_ERROR_INVALID_FORMAT},
        {"file=\"strip.png\" mask=\"missing.png\"", RESOURCE_ERROR_SUB_RESOURCE},
    };
    for (const Case& c : cases)
    {
        auto resource = Load(c.attributes);
        EXPECT_EQ(resource->GetError(), c.error) << c.attributes;
        // No part of a failed load is kept, not even a picture whose mask alone was wrong.
        EXPECT_TRUE(resource->GetImages().empty()) << c.attributes;
    }
    auto xml = Load("file=\"Font.XML\"");
    // A name ending in .XML, in upper or lower case, is taken as a description file and leaves the
    // picture file empty.
    EXPECT_EQ(xml->GetDescriptionFile(), "Font.XML");
    EXPECT_EQ(xml->GetFile(), "");

    ResourceImage noRenderer(nullptr, "strip.png", "", 1, 1, THREEWAY_NOT_SET);
    noRenderer.Load(nullptr);
    // The file exists, so the code comes from the missing renderer alone, and the load ends
    // instead of using the null pointer.
    EXPECT_EQ(noRenderer.GetError(), RESOURCE_ERROR_PREREQUISITES);
}

namespace
{
// The callback is a plain function without access to the test, so what it receives is kept here.
std::vector<std::string> g_Diagnostics;
void RecordDiagnostic(const std::string& text) { g_Diagnostics.push_back(text); }
} // namespace

// Absurd grid numbers once overflowed the grid arithmetic and divided by zero on
// the loader thread; they fail the resource, naming the number, and say so once.
TEST_F(ResourceImageTest, AbsurdNumbersFailWithTheirReason)
{
    ImageFiles::WriteFile("strip.png", PositionPicture(256, 64));
    ImageFiles::WriteFile("junk.png", ImageFiles::Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    ImageFiles::Bytes cut = PositionPicture(256, 64);
    // The first half still begins like a PNG, so the decoder accepts the file and fails only when
    // the data runs out.
    cut.resize(cut.size() / 2);
    ImageFiles::WriteFile("cut.png", cut);
    // The reason names the first number that is out of range, with its value. 65536 by 65536 is
    // reported as a framecount of 4294967296, which would be 0 in 32 bits, so the product has to
    // be formed in a wider type before it is checked.
    const std::pair<const char*, const char*> cases[] = {
        {"columncount=\"2147483647\"", "out of range: columncount 2147483647"},
        {"columncount=\"-3\"", "out of range: columncount -3"},
        {"framecount=\"2147483647\" rowcount=\"1\"", "out of range: framecount 2147483647"},
        {"framecount=\"4\" rowcount=\"0\"", "out of range: rowcount 0"},
        {"columncount=\"65536\" rowcount=\"65536\"", "out of range: framecount 4294967296"},
        {"rowcount=\"2147483647\"", "out of range: rowcount 2147483647"},
        {"x=\"200\" width=\"64\"", "source rectangle outside the picture"},
        // The decoders' own reasons.
        {"file=\"junk.png\"", "not a PNG or JPEG picture"},
        {"file=\"cut.png\"", "Read Error"},
    };
    Platform::SetOutputDebugStringCallback(&RecordDiagnostic);
    for (const auto& c : cases)
    {
        // Each case expects exactly one message, so those of the case before must go.
        g_Diagnostics.clear();
        auto store = std::make_shared<PropertyStore>();
        // Grid cases work on the intact strip.png; a case that names its own file replaces it.
        const std::string file = std::string(c.first).find("file=") == std::string::npos ? "file=\"strip.png\" " : "";
        const std::string xml = "<root><Image id=\"strip\" " + file + c.first + "/></root>";
        ASSERT_TRUE(store->ParseFromBuffer(xml.c_str())) << xml;
        auto resource = std::make_shared<ResourceImage>(m_Renderer.get());
        // Differs in case from the id in the XML, so the message below proves that it uses the id
        // set here and that SetProperties leaves it alone.
        resource->SetId("STRIP");
        resource->SetProperties(store->GetNode("strip").get());
        resource->Load(nullptr);
        EXPECT_EQ(resource->GetError(), RESOURCE_ERROR_INVALID_FORMAT) << c.first;
        EXPECT_EQ(resource->GetErrorReason(), c.second) << c.first;
        EXPECT_TRUE(resource->GetImages().empty()) << c.first;
        ASSERT_EQ(g_Diagnostics.size(), 1u) << c.first;
        EXPECT_EQ(g_Diagnostics[0], "Resource \"STRIP\" (file \"" + resource->GetFile() + "\") failed: " + c.second + "\n");
    }
    // The same numbers from a script.
    std::shared_ptr<LuaState> lua = LuaState::Create();
    g_Diagnostics.clear();
    auto resource = std::make_shared<ResourceImage>(m_Renderer.get());
    resource->Setup(lua->RunFromString("return {file = 'strip.png', columnCount = 2147483647}", LuaState::NOT_RELOADABLE));
    resource->Load(nullptr);
    // The script writes columnCount, but the reason uses the same lower-case name as for XML.
    EXPECT_EQ(resource->GetErrorReason(), "out of range: columncount 2147483647");
    EXPECT_EQ(g_Diagnostics.size(), 1u);
    // A grid within range still loads.
    resource = Load("file=\"strip.png\" columncount=\"4\" rowcount=\"2\"");
    EXPECT_EQ(resource->GetError(), RESOURCE_ERROR_NONE);
    // Detaches the recorder, or later tests would go on filling g_Diagnostics.
    Platform::SetOutputDebugStringCallback(nullptr);
}

TEST_F(ResourceImageTest, MasksGiveTheAlpha)
{
    // The mask's red becomes the alpha; the picture keeps its colours.
    std::vector<uint32_t> maskPixels(16 * 8);
    // Red is x * 16 + y, at most 15 * 16 + 7 = 247, so it fits eight bits and differs for every
    // pixel.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            maskPixels[y * 16 + x] = 0xFF000000u | (static_cast<uint32_t>(x * 16 + y) << 16);
    ImageFiles::WriteFile("mask.png", ImageFiles::EncodeArgb(16, 8, maskPixels, false));
    ImageFiles::WriteFile("picture.png", PositionPicture(16, 8));

    auto maskOnly = Load("mask=\"mask.png\" columncount=\"2\"");
    ASSERT_EQ(maskOnly->GetError(), RESOURCE_ERROR_NONE);
    std::shared_ptr<Image> image = ImageOf(maskOnly);
    ASSERT_EQ(image->GetFrameCount(), 2);
    EXPECT_TRUE(image->GetFrame(0)->GetImageData()->IsMaskOnly());
    EXPECT_TRUE(image->GetFrame(0)->GetImageData()->UsesAlpha());
    // Frame 1 starts at column 8, so its pixel (3, 2) is the mask's (11, 2) with red 178. That
    // becomes the alpha, and the colour is filled with white as there is no picture.
    EXPECT_EQ(*image->GetFrame(1)->GetPixelData<uint32_t>(3, 2), (static_cast<uint32_t>(11 * 16 + 2) << 24) | 0xFFFFFF);

    for (const char* useAlpha : {"", "usealphachannel=\"false\""})
    {
        auto both = Load(std::string("file=\"picture.png\" mask=\"mask.png\" columncount=\"2\" padding=\"true\" ") +
                         useAlpha);
        ASSERT_EQ(both->GetError(), RESOURCE_ERROR_NONE) << useAlpha;
        image = ImageOf(both);
        const ImageFrame& second = *image->GetFrame(1);
        EXPECT_FALSE(second.GetImageData()->IsMaskOnly());
        // Setting the attribute to false only clears the flag; the pixel check below expects the
        // mask's alpha in both passes.
        EXPECT_EQ(second.GetImageData()->UsesAlpha(), *useAlpha == 0) << useAlpha;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(*second.GetPixelData<uint32_t>(x, y),
                          ((static_cast<uint32_t>((x + 8) * 16 + y) & 0xFF) << 24) | (At(x + 8, y) & 0xFFFFFF))
                    << x << "," << y;
        // The border follows the merged pixels.
        EXPECT_EQ(*second.GetPixelData<uint32_t>(-1, 3), *second.GetPixelData<uint32_t>(0, 3));
    }
}

TEST_F(ResourceImageTest, TheAlphaChannelSettingDecidesUsesAlpha)
{
    // One fully transparent black corner among opaque green pixels.
    std::vector<uint32_t> pixels(9, 0xFF00FF00);
    pixels[0] = 0x00000000;
    ImageFiles::WriteFile("see-through.png", ImageFiles::EncodeArgb(3, 3, pixels));
    struct Case
    {
        const char* attributes;
        bool usesAlpha;
        // The expected pixel (0, 0): 0x0000FF00 has taken the green of its neighbours but keeps
        // alpha 0, which avoids dark fringes when the picture is drawn filtered.
        uint32_t corner;
    };
    // Transparent pixels take an opaque neighbour's colour unless the alpha is not used.
    const Case cases[] = {
        {"", true, 0x0000FF00},
        {"usealphachannel=\"true\"", true, 0x0000FF00},
        {"usealphachannel=\"false\"", false, 0x00000000},
    };
    for (const Case& c : cases)
    {
        auto resource = Load(std::string("file=\"see-through.png\" ") + c.attributes);
        ASSERT_EQ(resource->GetError(), RESOURCE_ERROR_NONE);
        const ImageFrame& frame = *ImageOf(resource)->GetFrame(0);
        EXPECT_EQ(frame.GetImageData()->UsesAlpha(), c.usesAlpha) << c.attributes;
        EXPECT_EQ(*frame.GetPixelData<uint32_t>(0, 0), c.corner) << c.attributes;
    }
    ImageFiles::WriteFile("opaque.png", PositionPicture(2, 2));
    auto opaque = Load("file=\"opaque.png\" usealphachannel=\"true\"");
    // Asking for the alpha channel turns the flag on even for an opaque picture; without the
    // attribute it stays off.
    EXPECT_TRUE(ImageOf(opaque)->GetFrame(0)->GetImageData()->UsesAlpha());
    EXPECT_FALSE(ImageOf(Load("file=\"opaque.png\""))->GetFrame(0)->GetImageData()->UsesAlpha());
}

TEST_F(ResourceImageTest, LuaDescriptionsAndOffsets)
{
    ImageFiles::WriteFile("grid.png", PositionPicture(300, 200));
    std::shared_ptr<LuaState> lua = LuaState::Create();
    struct Case
    {
        const char* table;
        int frames, columns;
        Rectangle_t<int> first;
        float offsetX, offsetY;
    };
    // Keys may be written frameCount or rowcount, and a rectangle may be nested or flat with h for
    // height. Six frames in two rows give three columns of 100x100, and two columns by two rows
    // give four frames of 150x100. A rectangle without y and height runs from the top over all 200
    // rows. Padding moves the first frame to (1, 1), and an offset that is not given is 0.
    const Case cases[] = {
        {"{file = 'grid.png', frameCount = 6, rowCount = 2, offset = {x = 3, y = -4}}", 6, 3,
         Rectangle_t<int>(0, 0, 100, 100), 3, -4},
        {"{file = 'grid.png', columnCount = 2, rowcount = 2, offsetX = 7}", 4, 2, Rectangle_t<int>(0, 0, 150, 100), 7,
         0},
        {"{file = 'grid.png', sourceRect = {x = 10, w = 40}, separateFrames = true}", 1, 1,
         Rectangle_t<int>(0, 0, 40, 200), 0, 0},
        {"{file = 'grid.png', x = 10, y = 20, width = 40, h = 50, padding = true}", 1, 1,
         Rectangle_t<int>(1, 1, 40, 50), 0, 0},
    };
    for (const Case& c : cases)
    {
        auto resource = std::make_shared<ResourceImage>(m_Renderer.get());
        resource->Setup(lua->RunFromString(std::string("return ") + c.table, LuaState::NOT_RELOADABLE));
        // Frame and column counts are settled by Setup, before the picture has been read.
        EXPECT_EQ(resource->GetFrameCount(), c.frames) << c.table;
        EXPECT_EQ(resource->GetColumns(), c.columns) << c.table;
        resource->Load(nullptr);
        ASSERT_EQ(resource->GetError(), RESOURCE_ERROR_NONE) << c.table;
        const ImageFrame& frame = *ImageOf(resource)->GetFrame(0);
        EXPECT_EQ(Rectangle_t<int>(frame.GetX(), frame.GetY(), frame.GetWidth(), frame.GetHeight()), c.first)
            << c.table;
        EXPECT_FLOAT_EQ(frame.GetDrawOffsetX(), c.offsetX) << c.table;
        EXPECT_FLOAT_EQ(frame.GetDrawOffsetY(), c.offsetY) << c.table;
    }
    auto xml = std::make_shared<ResourceImage>(m_Renderer.get());
    // Never loaded, so neither file has to exist. The XML name goes to the description, and the
    // mask serves as the main file name.
    xml->Setup(lua->RunFromString("return {file = 'a/b.Xml', mask = 'm.png'}", LuaState::NOT_RELOADABLE));
    EXPECT_EQ(xml->GetDescriptionFile(), "a/b.Xml");
    EXPECT_EQ(xml->GetMaskFile(), "m.png");
    EXPECT_EQ(xml->GetMainFileName(), "m.png");
}

TEST_F(ResourceImageTest, FreeingAndLoadingAgain)
{
    ImageFiles::WriteFile("strip.png", PositionPicture(256, 64));
    auto resource = Load("file=\"strip.png\" columncount=\"4\"");
    ASSERT_TRUE(ImageOf(resource));
    // An image resource hands out itself, where a font resource hands out the font it built.
    EXPECT_EQ(resource->GetResource(), resource);
    // Clears the images and the finished state but keeps the description, so the same object can
    // load again.
    resource->FreeResource();
    EXPECT_FALSE(resource->IsFinished());
    EXPECT_TRUE(resource->GetImages().empty());
    resource->Load(nullptr);
    ASSERT_EQ(resource->GetError(), RESOURCE_ERROR_NONE);
    // The last of the four 64 wide frames starts at 3 * 64 = 192.
    ExpectShows(*ImageOf(resource)->GetFrame(3), 192, 0, "reloaded");

    ResourceImage same(m_Renderer.get(), "strip.png", "", 1, 1, THREEWAY_NOT_SET);
    ResourceImage masked(m_Renderer.get(), "strip.png", "m.png", 1, 1, THREEWAY_NOT_SET);
    // Equal although same was not given the four columns; a different mask file is enough to make
    // two resources unequal.
    EXPECT_TRUE(same.Equals(resource.get()));
    EXPECT_FALSE(masked.Equals(resource.get()));
}
