/*
 * Checks how texture pixels are stored, locked, packed, flushed and cut into frames. The ImageData
 * tests build their objects with a null manager, passing the picture size, then the texture size,
 * then two flags, of which a true last one means no pixel buffer. The packing tests write a
 * picture under a write lock, unlock, ask for packing and compare the pixels with the function
 * that made them. The ImageManager tests set a manual clock before building anything, because new
 * data takes its last-use time from it and flushing depends on that time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/TaskManager.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageFrame.h"
#include "graphics/ImageManager.h"
#include "platform/Mutex.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// Differs from both zero and CLEARED, so an untouched pixel can't be mistaken for a fresh or a
// cleared one.
const uint32_t SENTINEL = 0xDEADBEEF;
// White with zero alpha, in 0xAARRGGBB order.
const uint32_t CLEARED = 0x00FFFFFF;
} // namespace

TEST(ImageData, ClearImageAreaCoversThePictureAndOneMoreColumnAndRow)
{
    struct Case
    {
        unsigned imageWidth, imageHeight;
        int expectColumns, expectRows;
    };
    // The extra column and row stop at the texture's edge: a width of 10 clears columns 0 to 10,
    // while 16 has no room for a seventeenth. An empty picture still clears one pixel.
    const Case cases[] = {{10, 10, 11, 11}, {16, 16, 16, 16}, {10, 16, 11, 16}, {0, 0, 1, 1}};
    for (const Case& c : cases)
    {
        ImageDataOpenGL data(nullptr, "x", c.imageWidth, c.imageHeight, 16, 16, true, false);
        uint32_t* pixels = data.GetPixelData();
        for (int i = 0; i < 16 * 16; ++i)
            pixels[i] = SENTINEL;
        ASSERT_TRUE(data.ClearImageArea());
        for (int y = 0; y < 16; ++y)
        {
            for (int x = 0; x < 16; ++x)
            {
                const bool inside = x < c.expectColumns && y < c.expectRows;
                ASSERT_EQ(pixels[y * 16 + x], inside ? CLEARED : SENTINEL)
                    << c.imageWidth << "x" << c.imageHeight << " at " << x << "," << y;
            }
        }
        // ClearImageArea must leave no lock behind.
        EXPECT_FALSE(data.IsLocked());
    }
}

TEST(ImageData, LocksNeedAPixelBufferAndWritesMarkItForUpload)
{
    ImageDataOpenGL bare(nullptr, "bare", 8, 8, 8, 8, true, true);
    EXPECT_FALSE(bare.HasPixelData());
    EXPECT_EQ(bare.GetPixelData(), nullptr);
    EXPECT_FALSE(bare.Lock(LOCK_READ));
    EXPECT_FALSE(bare.ClearImageArea());

    ImageDataOpenGL data(nullptr, "data", 8, 8, 8, 8, true, false);
    EXPECT_TRUE(data.IsChanged()) << "new data must be uploaded";
    // Reset first, since new data already counts as changed and would hide what the locks do.
    data.SetChanged(false);
    ASSERT_TRUE(data.Lock(LOCK_READ));
    data.Unlock();
    EXPECT_FALSE(data.IsChanged());
    // The mark is set on taking the write lock, not on releasing it.
    ASSERT_TRUE(data.Lock(LOCK_WRITE));
    EXPECT_TRUE(data.IsChanged());

    // A second lock on top of the one still held, so the flush has two to drop, not one.
    ASSERT_TRUE(data.Lock(LOCK_WRITE));
    data.Flush();
    EXPECT_TRUE(data.IsFlushed());
    EXPECT_FALSE(data.IsLocked()) << "a flush drops the locks";
    data.Restore();
    EXPECT_FALSE(data.IsFlushed());
}

TEST(ImageData, PixelBuffersOfEverySizeAreZeroedAndWritableToTheirEnd)
{
    // 16x16 comes from the allocator, the others are mapped from the system
    // (outside the address sanitizer).
    for (unsigned side : {16u, 128u, 1024u})
    {
        // The picture is smaller than the texture, so the checks below also cover the padding
        // around it.
        ImageDataOpenGL data(nullptr, "x", side - 3, side - 5, side, side, true, false);
        ASSERT_TRUE(data.Lock(LOCK_WRITE)) << side;
        uint32_t* pixels = data.GetPixelData();
        const size_t count = static_cast<size_t>(side) * side;
        size_t nonZero = 0;
        for (size_t i = 0; i < count; ++i)
            nonZero += pixels[i] != 0;
        EXPECT_EQ(nonZero, 0u) << side;
        pixels[0] = pixels[count - 1] = SENTINEL;
        data.Unlock();
        EXPECT_EQ(data.GetPixelData()[count - 1], SENTINEL) << side;
    }
    // Refusal shows as a null result, which callers have to check for.
    EXPECT_EQ(NewPixelBuffer(SIZE_MAX / 2, false), nullptr) << "a size past the address space is refused";
}

TEST(ImageData, ManagedCopyOwnsItsPixels)
{
    auto source = std::make_shared<ImageDataOpenGL>(nullptr, "src", 3, 2, 4, 4, false, false);
    source->SetUsesAlpha(false);
    // Index 5 is column 1 of row 1 in a texture 4 pixels wide, so it lies inside the 3 x 2
    // picture.
    source->GetPixelData()[5] = 0x11223344;
    ImageDataOpenGL copy(nullptr, "copy", source, false);
    EXPECT_TRUE(copy.IsManaged());
    EXPECT_FALSE(copy.UsesAlpha());
    EXPECT_EQ(copy.GetImageWidth(), 3);
    EXPECT_EQ(copy.GetTextureHeight(), 4);
    ASSERT_NE(copy.GetPixelData(), source->GetPixelData());
    EXPECT_EQ(copy.GetPixelData()[5], 0x11223344u);

    // A null source gives an empty object without pixels.
    ImageDataOpenGL fromNothing(nullptr, "none", nullptr, false);
    EXPECT_EQ(fromNothing.GetImageWidth(), 0);
    EXPECT_FALSE(fromNothing.HasPixelData());
}

namespace
{
// Pictures of a texture of 200 x 90 (mapped from the system) and 10 x 6 (from
// the allocator), each pixel from its place.
struct PackedPicture
{
    const char* what;
    int width, height;
    // Depends on the position alone, so the expected pixel can be computed again after unpacking
    // and no copy need be kept.
    uint32_t (*pixel)(int x, int y, int width);
    bool packs;
};

// Multiplying by an odd number and xoring with a right shift can both be undone, so different
// positions give different values and noise holds no accidental runs.
uint32_t Noise(int x, int y, int width)
{
    uint32_t v = static_cast<uint32_t>(y * width + x) * 2654435761u;
    return v ^ (v >> 13);
}

const PackedPicture PACKED_PICTURES[] = {
    {"one colour", 200, 90, [](int, int, int) { return 0xFF336699u; }, true},
    {"transparent margins around noise", 200, 90,
     [](int x, int y, int w) { return x < 30 || x >= 170 || y < 20 || y >= 70 ? 0x00FFFFFFu : Noise(x, y, w); }, true},
    {"runs of one, two, three and eight pixels in turn", 200, 90,
     [](int x, int y, int w) {
         // Within each 14 columns, offset 0 is run 0, 1 to 2 run 1, 3 to 5 run 2 and 6 to 13 run
         // 3. Column 20 has offset 6, so columns 20 to 27 share the noise of column 14 + 3 = 17.
         const int at = x % 14;
         return Noise(x - at + (at < 1 ? 0 : at < 3 ? 1 : at < 6 ? 2 : 3), y, w);
     },
     true},
    {"runs of one to four pixels in turn", 200, 90,
     [](int x, int y, int w) {
         // As above, but the last run covers offsets 6 to 9, four pixels, and the pattern repeats
         // after 10 columns.
         const int at = x % 10;
         return Noise(x - at + (at < 1 ? 0 : at < 3 ? 1 : at < 6 ? 2 : 3), y, w);
     },
     true},
    {"runs of one and three pixels in turn save too little", 200, 90,
     [](int x, int y, int w) { return Noise(x - x % 4 + (x % 4 < 1 ? 0 : 1), y, w); }, false},
    {"runs across the rows' ends, one odd pixel last", 200, 90,
     [](int x, int y, int w) {
         if (x == w - 1 && y == 89)
             return 0x12345678u;
         // Runs of 333 pixels outlast a row of 200: the first ends in row 1 at column 132. The
         // last starts at pixel 17982 and is cut short by the odd pixel 17999, which must not be
         // lost.
         return (y * w + x) / 333 % 2 ? 0xFF000000u : 0u;
     },
     true},
    {"a small picture with a run", 10, 6, [](int x, int, int) { return x < 8 ? 0xFFFFFFFFu : 0x80FF0000u; }, true},
    {"noise", 200, 90, Noise, false},
};
} // namespace

TEST(ImageData, PackedPixelsComeBackExactlyThroughEveryWayToThem)
{
    struct Way
    {
        const char* what;
        bool (*reach)(ImageDataOpenGL& data);
    };
    // Reading needs plain pixels as much as writing does, so each of these has to unpack by
    // itself.
    const Way ways[] = {
        {"read lock", [](ImageDataOpenGL& d) { return d.Lock(LOCK_READ) && d.Unlock(); }},
        {"write lock", [](ImageDataOpenGL& d) { return d.Lock(LOCK_WRITE) && d.Unlock(); }},
        {"pixel address", [](ImageDataOpenGL& d) { return d.GetPixelData() != nullptr; }},
    };
    for (const PackedPicture& picture : PACKED_PICTURES)
    {
        for (const Way& way : ways)
        {
            SCOPED_TRACE(std::string(picture.what) + ", " + way.what);
            const int w = picture.width, h = picture.height;
            // Built anew for each pairing, because reaching the pixels unpacks them.
            ImageDataOpenGL data(nullptr, "packed", static_cast<unsigned>(w - 3), static_cast<unsigned>(h - 2),
                                 static_cast<unsigned>(w), static_cast<unsigned>(h), true, false);
            ASSERT_TRUE(data.Lock(LOCK_WRITE));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    data.GetPixelData()[y * w + x] = picture.pixel(x, y, w);
            // Has to come before packing, as locked data is not packed.
            data.Unlock();
            data.PackUntilUsed();
            // For 200 x 90 pixels of four bytes, 72000 bytes, an eighth is 9000. This check must
            // precede GetPixelData, which would unpack.
            EXPECT_EQ(data.ArePixelsPacked(), picture.packs) << "packed only where it saves an eighth";
            EXPECT_TRUE(data.HasPixelData());

            ASSERT_TRUE(way.reach(data));
            EXPECT_FALSE(data.ArePixelsPacked());
            const uint32_t* pixels = data.GetPixelData();
            ASSERT_NE(pixels, nullptr);
            // Counted rather than asserted per pixel, so a broken picture gives one failure
            // instead of thousands.
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    wrong += pixels[y * w + x] != picture.pixel(x, y, w);
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(ImageData, DataThatIsLockedKeptSharedWithAWriterOrWithoutPixelsIsNotPacked)
{
    struct Case
    {
        const char* what;
        void (*prepare)(ImageDataOpenGL& data);
    };
    // The first case keeps its lock held while packing is asked for.
    const Case cases[] = {
        {"locked", [](ImageDataOpenGL& d) { d.Lock(LOCK_READ); }},
        {"kept in memory", [](ImageDataOpenGL& d) { d.KeepPixelsInMemory(); }},
        {"written by another thread",
         [](ImageDataOpenGL& d) { d.SetUploadLock(std::shared_ptr<Mutex>(Mutex::Create("writer"))); }},
    };
    for (const Case& c : cases)
    {
        // Zeroed: it would pack to almost nothing.
        ImageDataOpenGL data(nullptr, c.what, 64, 64, 64, 64, true, false);
        c.prepare(data);
        data.PackUntilUsed();
        EXPECT_FALSE(data.ArePixelsPacked()) << c.what;
    }
    // Made without a buffer, or refused one (as without memory).
    ImageDataOpenGL bare(nullptr, "bare", 8, 8, 8, 8, true, true);
    // Only the next buffer is refused, so the constructor below gets none. The count is then set
    // back to 0 to keep later tests unaffected.
    PixelBufferTestHooks::RefuseNextBuffers(1);
    ImageDataOpenGL refused(nullptr, "refused", 8, 8, 8, 8, true, false);
    PixelBufferTestHooks::RefuseNextBuffers(0);
    for (ImageDataOpenGL* data : {&bare, &refused})
    {
        data->PackUntilUsed();
        EXPECT_FALSE(data->ArePixelsPacked()) << data->GetName();
        EXPECT_FALSE(data->HasPixelData()) << data->GetName();
        EXPECT_EQ(data->GetPixelData(), nullptr) << data->GetName();
    }
}

TEST(ImageFrame, TextureRectangleAndSpans)
{
    // Made without pixels, as frames need only the sizes.
    auto data = std::make_shared<ImageDataOpenGL>(nullptr, "x", 64, 32, 64, 64, true, true);
    ImageFrame whole(data);
    EXPECT_EQ(whole.GetWidth(), 64);
    EXPECT_EQ(whole.GetHeight(), 32);
    EXPECT_TRUE(whole.SpansWholeBufferWidth());
    EXPECT_FALSE(whole.SpansWholeBufferHeight());

    ImageFrame part(data, Rectangle_t<int>(16, 8, 16, 8), Point_t<float>(2, 3));
    // Shares of the 64 x 64 texture: 16 / 64 = 0.25 and 8 / 64 = 0.125, which floats hold exactly.
    EXPECT_EQ(part.GetTextureRect(), Rectangle_t<float>(0.25f, 0.125f, 0.25f, 0.125f));
    EXPECT_EQ(part.GetDrawOffsetX(), 2);
    EXPECT_FALSE(part.SpansWholeBufferWidth());

    auto square = std::make_shared<ImageDataOpenGL>(nullptr, "x", 64, 64, 64, 64, true, true);
    EXPECT_TRUE(ImageFrame(square).SpansWholeBufferHeight());

    ImageFrame none(nullptr);
    EXPECT_EQ(none.GetWidth(), 0);
    EXPECT_FALSE(none.SpansWholeBufferWidth());
}

TEST(ImageManager, FlushesRegisteredDataUnusedForHalfASecond)
{
    TestSupport::ScopedManualClock clock(10000);
    auto tasks = std::make_shared<TaskManager>();
    ImageManager manager(tasks);

    auto make = [&](uint64_t lastUse) {
        auto data = std::make_shared<ImageDataOpenGL>(&manager, "d", 4, 4, 4, 4, true, false);
        EXPECT_EQ(data->GetLastUseTime(), 10000u) << "new data takes the frame clock";
        data->SetLastUseTime(lastUse);
        return data;
    };
    // At clock 10000 this one has been idle for 501 ms and the next for exactly 500, which is not
    // yet enough to flush.
    auto old = make(9499);
    auto recent = make(9500);
    auto kept = make(0);
    auto unregistered = make(0);
    manager.AddImageData(old, false);
    manager.AddImageData(recent, false);
    manager.AddImageData(kept, true);
    {
        // The test's only reference ends with this block, so the update also meets an entry whose
        // owner has let go.
        auto released = make(0);
        manager.AddImageData(released, false);
    }

    // The 20 must not count towards idle time, or the 500 ms of the recent data would become 520
    // and flush it.
    manager.OnUpdate(20);
    EXPECT_TRUE(old->IsFlushed());
    EXPECT_FALSE(recent->IsFlushed());
    EXPECT_FALSE(kept->IsFlushed()) << "never-flushed list";
    EXPECT_FALSE(unregistered->IsFlushed());

    manager.RestoreAllImageDatas();
    EXPECT_FALSE(old->IsFlushed());
    // Ignores age, so the recent data goes too, but still spares the never-flushed list.
    manager.FlushAllImageDatas();
    EXPECT_TRUE(old->IsFlushed());
    EXPECT_TRUE(recent->IsFlushed());
    EXPECT_FALSE(kept->IsFlushed());
}

TEST(ImageManager, ClockNearZeroAndWithoutTaskManager)
{
    // Below 500 on purpose: an unsigned 100 - 500 would wrap to a huge limit and make everything
    // look old.
    TestSupport::ScopedManualClock clock(100);
    auto tasks = std::make_shared<TaskManager>();
    ImageManager manager(tasks);
    auto data = std::make_shared<ImageDataOpenGL>(&manager, "d", 4, 4, 4, 4, true, false);
    data->SetLastUseTime(0);
    manager.AddImageData(data, false);
    manager.OnUpdate(0);
    EXPECT_FALSE(data->IsFlushed()) << "100 ms is not half a second";

    // The manager's time comes through the task manager, so without one it reads 0 although the
    // clock stands at 100, and nothing is flushed.
    tasks.reset();
    EXPECT_EQ(manager.GetCurrentTime(), 0u);
    manager.OnUpdate(0);
    EXPECT_FALSE(data->IsFlushed());
    data->UpdateLastUseTime();
    EXPECT_EQ(data->GetLastUseTime(), 0u);
}
