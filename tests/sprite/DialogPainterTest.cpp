/*
 * Checks how a painter assembles a dialog frame from up to nine images, covering both the tile
 * arithmetic and the resulting pixels. Pixel tests paint in software into an image filled with a
 * marker value and read single points back. As every generated piece has one solid colour of its
 * own, a pixel tells which piece covers it. The tests also follow two flags: images are looked up
 * on first use, and the repaint mark is cleared only by a successful Render. The last test runs
 * the whole path through a dialog built from data.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Image.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageFrame.h"
#include "graphics/RendererOpenGL.h"
#include "io/DataManager.h"
#include "script/LuaTableRef.h"
#include "sprite/DialogFixture.h"

using namespace TZ2;

namespace
{
// The generated pieces' colours, 0xAARRGGBB.
const uint32_t P_TL = 0xFFC02020, P_T = 0xFF20C020, P_TR = 0xFF2020C0;
const uint32_t P_L = 0xFFC0C020, P_C = 0xFF404040, P_R = 0xFF20C0C0;
const uint32_t P_BL = 0xFFC020C0, P_B = 0xFFE08020, P_BR = 0xFF8020E0;

// The order is the painter's slot order, row by row from the top left, so the centre is slot 4 and
// the bottom-right corner is slot 8.
const std::vector<std::string> NINE = {"frame_tl", "frame_t", "frame_tr", "frame_l", "frame_c",
                                       "frame_r",  "frame_bl", "frame_b", "frame_br"};

// Blending an opaque piece may be a step off in a channel: within 2 per channel.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected)
{
    // Each byte is compared on its own, alpha included. 0xFF42403E is near 0xFF404040, but
    // 0xFF434040 is not.
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > 2 || e - a > 2)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

class DialogPainterTest : public DialogFixture
{
protected:
    // A painter over the section "frames" with these image names.
    std::shared_ptr<DialogPainter> Painter(const std::vector<std::string>& names)
    {
        auto painter = std::make_shared<DialogPainter>();
        painter->SetSection("frames");
        std::string list;
        // An empty name is written as '' and so keeps its slot, which leaves the following names
        // in their right places.
        for (const std::string& name : names)
            list += "'" + name + "',";
        painter->Setup(Eval("{ images = {" + list + "} }"));
        return painter;
    }

    // A lockable image of that size filled with a marker value.
    static std::shared_ptr<ImageFrame> Target(int width, int height, uint32_t fill = 0x12345678)
    {
        // The default marker equals none of the piece colours, so a pixel that still has it was
        // never painted.
        auto data = std::make_shared<ImageDataOpenGL>(nullptr, "target", width, height, width, height, true, false);
        std::fill_n(data->GetPixelData(), static_cast<size_t>(width) * height, fill);
        return std::make_shared<ImageFrame>(data);
    }

    static uint32_t At(const ImageFrame& frame, int x, int y) { return *frame.GetPixelData<uint32_t>(x, y); }
};

TEST_F(DialogPainterTest, TilesAreLaidFromTheCornerOrCentred)
{
    struct Part
    {
        // Where a part lands, the first column of the tile it shows, and how many columns. Only
        // the horizontal values are kept, because the area used below is exactly one tile high.
        int x, sx, width;
        bool operator==(const Part& o) const { return x == o.x && sx == o.sx && width == o.width; }
    };
    auto lay = [](bool centred) {
        DialogPainter painter;
        painter.SetCenterImages(centred);
        std::vector<Part> parts;
        painter.ForEachTilePart(DialogPainter::Area{10, 0, 100, 32}, 32, 32,
                                [&parts](int x, int, int sx, int, int w, int) { parts.push_back(Part{x, sx, w}); });
        return parts;
    };
    // Plain: from x, the last tile showing 4 pixels.
    EXPECT_EQ(lay(false), (std::vector<Part>{{10, 0, 32}, {42, 0, 32}, {74, 0, 32}, {106, 0, 4}}));
    // Centred: overhang 28, the first tile at x - 14 showing its right 18 pixels,
    // the last its left 18 pixels.
    EXPECT_EQ(lay(true), (std::vector<Part>{{10, 14, 18}, {28, 0, 32}, {60, 0, 32}, {92, 0, 18}}));

    // Rows work the same; empty areas and tiles lay nothing.
    DialogPainter painter;
    int count = 0;
    auto counter = [&count](int, int, int, int, int, int) { ++count; };
    painter.ForEachTilePart(DialogPainter::Area{0, 0, 40, 40}, 32, 32, counter);
    // An extent of 40 needs two tiles of 32 each way, giving 2 * 2 parts.
    EXPECT_EQ(count, 4);
    for (const DialogPainter::Area& empty : {DialogPainter::Area{0, 0, 0, 40}, DialogPainter::Area{0, 0, 40, -1}})
        painter.ForEachTilePart(empty, 32, 32, counter);
    // A tile of width 0 could never advance across the area. Like the empty areas above, it must
    // not reach the callback, so the count stays at 4.
    painter.ForEachTilePart(DialogPainter::Area{0, 0, 40, 40}, 0, 32, counter);
    EXPECT_EQ(count, 4);
}

TEST_F(DialogPainterTest, PreferredSizes)
{
    struct Case
    {
        // The preferred size is the border plus whole tiles, rounded up to hold the request. For
        // 100 with all pieces: 100 - 32 = 68 needs 3 tiles, so 32 + 96 = 128. A request of 20 fits
        // in the border alone, and 224 = 32 + 6 * 32 is already exact. Without corners the border
        // is 16, so 16 + 96 = 112.
        std::vector<std::string> images;
        float request, width, height;
    } cases[] = {
        // Corners 16 by 16, edges 32 long: border 32, whole tiles of 32.
        {NINE, 100, 128, 128},
        {NINE, 20, 32, 32},
        {NINE, 200, 224, 224},
        {NINE, 224, 224, 224},
        // No corners: the side edges are the border (16 + 0 wide, 16 + 0 high).
        {{"", "frame_t", "", "frame_l"}, 100, 112, 112},
        // No edges: the centre tile's size steps.
        {{"frame_tl", "", "frame_tr", "", "frame_c", "", "frame_bl", "", "frame_br"}, 100, 128, 128},
        // Nothing to lay: the request itself.
        {{}, 77.5f, 77.5f, 77.5f},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<DialogPainter> painter = Painter(c.images);
        EXPECT_EQ(painter->GetPreferredWidth(c.request), c.width) << c.images.size() << " images, " << c.request;
        EXPECT_EQ(painter->GetPreferredHeight(c.request), c.height) << c.images.size() << " images, " << c.request;
    }
}

TEST_F(DialogPainterTest, SoftwarePathPaintsTheNinePieces)
{
    std::shared_ptr<DialogPainter> painter = Painter(NINE);
    // Borders of 16 leave a middle of 68 by 48, from x 16 to 83 and y 16 to 63. Neither extent is
    // a multiple of 32, so the last tiles have to be cut.
    std::shared_ptr<ImageFrame> target = Target(100, 80);
    ASSERT_TRUE(painter->NeedsRepaint());
    ASSERT_TRUE(painter->Render(*target));
    EXPECT_FALSE(painter->NeedsRepaint());
    // Painting locks the target's pixels, and the lock must be given back before Render returns.
    EXPECT_FALSE(target->GetImageData()->IsLocked());
    struct Probe
    {
        // The probes come in pairs, at the top-left and bottom-right pixel of each piece, so a
        // piece that is off by one pixel shows up.
        int x, y;
        uint32_t colour;
    } probes[] = {
        {0, 0, P_TL},   {15, 15, P_TL}, {16, 0, P_T},   {83, 15, P_T},  {84, 0, P_TR},  {99, 15, P_TR}, {0, 16, P_L},
        {15, 63, P_L},  {16, 16, P_C},  {83, 63, P_C},  {84, 16, P_R},  {99, 63, P_R},  {0, 64, P_BL}, {15, 79, P_BL},
        {16, 64, P_B},  {83, 79, P_B},  {84, 64, P_BR}, {99, 79, P_BR},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(At(*target, p.x, p.y), p.colour)) << p.x << ", " << p.y;
}

TEST_F(DialogPainterTest, CentreColourOffsetsAndClear)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> images;
        const char* setup;
        // With centre alpha 0 the expected pixel still carries the centre's red, green and blue:
        // the centre is written over the cleared pixels, not blended with them, which would have
        // left the clear colour.
        uint32_t inside, outside;
    } cases[] = {
        // No images: transparent clear, then the default opaque black centre everywhere.
        {"no images", {}, "{}", 0xFF000000, 0xFF000000},
        {"centre alpha 0", {}, "{ centerColor = 0xFF112233, centerAlpha = 0 }", 0x00112233, 0x00112233},
        // Offsets place the centre whatever the pieces; outside it the clear colour with alpha 0.
        {"offsets", {}, "{ clearColor = 0x102030, centerColor = 0x405060, bounds = { offsetLeft = 4, "
                        "offsetright = 4, offsetTop = 4, offsetBottom = 4 } }",
         0xFF405060, 0x00102030},
        {"own offsets", {"", "frame_t"}, "{ clearcolor = 0x102030, offsetleft = 4, offsetRight = 4, "
                                         "offsettop = 4, offsetbottom = 4 }",
         0xFF000000, 0x00102030},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<DialogPainter> painter = Painter(c.images);
        // A second Setup on the same painter, which adds these keys to the image list given by the
        // first.
        painter->Setup(Eval(c.setup));
        std::shared_ptr<ImageFrame> target = Target(40, 30);
        ASSERT_TRUE(painter->Render(*target)) << c.name;
        // Offsets of 4 in a 40 by 30 target leave a centre from x 4 to 35 and y 4 to 25. These
        // probes are on its border pixels and just beyond, and all lie below the 16 rows that the
        // top edge piece covers.
        EXPECT_EQ(At(*target, 4, 20), c.inside) << c.name;
        EXPECT_EQ(At(*target, 35, 25), c.inside) << c.name;
        EXPECT_EQ(At(*target, 3, 20), c.outside) << c.name;
        EXPECT_EQ(At(*target, 36, 29), c.outside) << c.name;
    }

    // A list of four names leaves the centre and the right and bottom pieces
    // empty: the centre colour reaches the right and bottom edges.
    std::shared_ptr<DialogPainter> four = Painter({"frame_tl", "frame_t", "frame_tr", "frame_l"});
    EXPECT_EQ(four->GetImageFrame(4), nullptr);
    EXPECT_EQ(four->GetImageFrame(8), nullptr);
    std::shared_ptr<ImageFrame> target = Target(64, 64);
    ASSERT_TRUE(four->Render(*target));
    EXPECT_EQ(At(*target, 63, 63), 0xFF000000);
    // With no bottom row, the left edge continues down to the last line.
    EXPECT_TRUE(Near(At(*target, 0, 63), P_L));
    EXPECT_TRUE(Near(At(*target, 63, 0), P_TR));
}

TEST_F(DialogPainterTest, ATargetSmallerThanTheFrameIsNotWrittenOutside)
{
    // A 10 by 10 frame in the middle of a 32 by 32 picture: every piece lies
    // partly outside it, the right ones at negative positions too.
    auto data = std::make_shared<ImageDataOpenGL>(nullptr, "big", 32, 32, 32, 32, true, false);
    std::fill_n(data->GetPixelData(), 32 * 32, 0x12345678u);
    // The frame is a window into the larger picture: its pixel (0, 0) is the picture's (11, 11).
    const ImageFrame target(data, Rectangle_t<int>(11, 11, 10, 10), Point_t<float>(0, 0));
    std::shared_ptr<DialogPainter> painter = Painter(NINE);
    // A right-hand corner starts at 10 - 16 = -6 in frame coordinates. Unclipped, it would write
    // to picture column 5, outside the window.
    ASSERT_TRUE(painter->Render(target));
    int changed = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const bool inside = x >= 11 && x < 21 && y >= 11 && y < 21;
            // The picture is addressed directly here, with 32 pixels to a row, so that pixels
            // outside the frame can be seen too.
            const uint32_t pixel = data->GetPixelData()[y * 32 + x];
            if (!inside)
            {
                EXPECT_EQ(pixel, 0x12345678u) << "written outside the frame at " << x << ", " << y;
            }
            changed += inside && pixel != 0x12345678u;
        }
    // All 10 * 10 pixels of the window were painted, so the clipping does not cut too much either.
    EXPECT_EQ(changed, 100);
    // The bottom-right corner is laid last, from the frame's top-left corner on.
    EXPECT_TRUE(Near(At(target, 0, 0), P_BR));
}

TEST_F(DialogPainterTest, ImagesAreLookedUpOnFirstUse)
{
    std::shared_ptr<DialogPainter> painter = Painter({"frame_tl", "frame_missing", ""});
    EXPECT_FALSE(painter->AreImagesLoaded());
    EXPECT_TRUE(painter->GetImageFrame(0));
    // Asking for one slot looks up the whole list. A name that is not found leaves its slot null
    // with a message, and the list still counts as loaded.
    EXPECT_TRUE(painter->AreImagesLoaded());
    EXPECT_EQ(painter->GetImageFrame(1), nullptr);
    EXPECT_NE(AllDiagnostics().find("no image 'frame_missing' in section 'frames'"), std::string::npos);
    EXPECT_EQ(painter->GetImageFrame(2), nullptr);
    // An index past the end or below zero gives null, just like an empty slot.
    EXPECT_EQ(painter->GetImageFrame(9), nullptr);
    EXPECT_EQ(painter->GetImageFrame(-1), nullptr);

    // The mark is cleared by hand so that the next check shows SetImage setting it.
    painter->SetNeedsRepaint(false);
    painter->SetImage(1, "frame_t");
    EXPECT_TRUE(painter->NeedsRepaint());
    // Changing a name drops the loaded state, and the next access looks the images up again.
    EXPECT_FALSE(painter->AreImagesLoaded());
    EXPECT_EQ(painter->GetImageFrame(1)->GetWidth(), 32);
    // Outside the list: nothing changes.
    painter->SetNeedsRepaint(false);
    // The list has three names, so slot 3 is one past its end. SetImage does not extend the list;
    // it only leaves a message.
    painter->SetImage(3, "frame_l");
    EXPECT_FALSE(painter->NeedsRepaint());
    EXPECT_EQ(painter->GetImageNames().size(), 3);
    EXPECT_NE(AllDiagnostics().find("no image slot 3"), std::string::npos);

    painter->SetSection("other");
    // Slot 0 was found before the section changed, so null here shows that the earlier result is
    // not reused.
    EXPECT_EQ(painter->GetImageFrame(0), nullptr);
    painter->ClearImages();
    EXPECT_TRUE(painter->GetImageNames().empty());
    EXPECT_TRUE(painter->NeedsRepaint());
}

TEST_F(DialogPainterTest, DataForms)
{
    std::shared_ptr<BaseObject> object = g_App->m_ObjectFactory->CreateSharedObject("DialogPainter",
        Eval("{ section = 'frames', images = { 'frame_tl' }, centerimages = true, centeralpha = 0.5 }"));
    auto fromLua = std::dynamic_pointer_cast<DialogPainter>(object);
    ASSERT_TRUE(fromLua);
    EXPECT_EQ(fromLua->GetSection(), "frames");
    EXPECT_TRUE(fromLua->GetCenterImages());
    EXPECT_FLOAT_EQ(fromLua->GetCenterColor().a, 0.5f);
    // Offsets exist only once one of their keys has been given; until then the pointer is null.
    EXPECT_EQ(fromLua->GetOffsets(), nullptr);

    PropertyStore store;
    ASSERT_TRUE(store.ParseFromBuffer("<root><DialogPainter id=\"p\" section=\"frames\" clearcolor=\"0xFF8040\" "
                                      "centercolor=\"4294967295\" centeralpha=\"0.25\" centerimages=\"true\" "
                                      "offsettop=\"7\"><Vector id=\"images\"><String value=\"frame_tl\" />"
                                      "<String value=\"frame_t\" /></Vector></DialogPainter></root>"));
    auto fromXml =
        std::dynamic_pointer_cast<DialogPainter>(g_App->m_ObjectFactory->CreateSharedObject(store.GetNode("p").get()));
    ASSERT_TRUE(fromXml);
    EXPECT_EQ(fromXml->GetImageNames().size(), 2);
    // The value in the data has no alpha digits, and the default's 0xFF is kept in front of it.
    EXPECT_EQ(fromXml->GetClearColor().packed, 0xFFFF8040u) << "red, green and blue; alpha stays";
    // The decimal 4294967295 is 0xFFFFFFFF. The separate alpha replaces its top byte: 0.25 * 255 =
    // 63.75, rounded to 64, which is 0x40.
    EXPECT_EQ(fromXml->GetCenterColor().packed, 0x40FFFFFFu);
    EXPECT_TRUE(fromXml->GetCenterImages());
    ASSERT_TRUE(fromXml->GetOffsets());
    EXPECT_EQ(fromXml->GetOffsets()->m_Top, 7);
    // Giving a single offset creates the whole set, with the sides that were not named at 0.
    EXPECT_EQ(fromXml->GetOffsets()->m_Left, 0);
    // A null node has to be accepted; the call only needs to return.
    fromXml->SetProperties(nullptr);

    // Defaults: opaque black centre, black clear colour, no offsets.
    DialogPainter plain;
    EXPECT_EQ(plain.GetCenterColor().packed, 0xFF000000u);
    EXPECT_EQ(plain.GetClearColor().packed, 0xFF000000u);
    EXPECT_FALSE(plain.GetCenterImages());
    EXPECT_TRUE(plain.NeedsRepaint());
}

TEST_F(DialogPainterTest, ALockThatFailsLeavesTheMark)
{
    // Only the last argument differs from the flags of the other targets here, and with it the
    // lock fails.
    auto data = std::make_shared<ImageDataOpenGL>(nullptr, "no pixels", 8, 8, 8, 8, true, true);
    const ImageFrame target(data);
    std::shared_ptr<DialogPainter> painter = Painter(NINE);
    EXPECT_FALSE(painter->Render(target));
    // The mark has to survive a failed paint, otherwise the frame would pass for painted and would
    // not be tried again.
    EXPECT_TRUE(painter->NeedsRepaint());
}

TEST_F(DialogPainterTest, ADialogPaintsItsFrameIntoItsOwnImage)
{
    g_App->m_Renderer = m_Renderer;
    g_App->m_DataManager->AddFile(TestSupport::SourceDir() + "/tests/sprite/data/dialogs.xml");
    // The added data file is read by this reload, which must come before the dialog is constructed
    // by its name.
    g_App->m_DataManager->Reload();
    Dialog* dialog = m_Scene->ConstructDialog("DIALOG_DEMO");
    ASSERT_TRUE(dialog);
    m_Scene->ActivateDialog(dialog);
    // The painting happens during the update, so the image is examined only after it.
    dialog->Update();
    ASSERT_TRUE(dialog->GetImage());
    std::shared_ptr<ImageFrame> frame = dialog->GetImage()->GetFrame(0);
    // Both sizes are whole-tile sizes for these pieces: 32 + 9 * 32 = 320 and 32 + 6 * 32 = 224.
    EXPECT_EQ(frame->GetWidth(), 320);
    EXPECT_EQ(frame->GetHeight(), 224);
    EXPECT_TRUE(Near(At(*frame, 0, 0), P_TL));
    // The last pixel of the image, which shows that the frame reaches the full size.
    EXPECT_TRUE(Near(At(*frame, 319, 223), P_BR));
    EXPECT_TRUE(Near(At(*frame, 160, 100), P_C));
    EXPECT_EQ(dialog->GetLocation(), Point_t<float>(352, 272));
}
} // namespace
