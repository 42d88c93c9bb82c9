/*
 * Draws a picture of known pixels through the real renderer and checks where its pixels live
 * afterwards: in memory, only in the texture, or packed. MakePicture writes the pattern into a new
 * image and remembers it in m_Pattern, Draw uploads and shows it, Shown reads the window back, and
 * Differences compares the memory copy with m_Pattern. The tests then reach for the pixels in
 * several ways, refuse them to another thread, make unpacking fail, or let the texture go. Reading
 * pixels is itself one of the ways that bring them back, so the state has to be checked before the
 * contents.
 */
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "graphics/ImageDataBufferOpenGL.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/OpenGL.h"
#include "graphics/PixelBuffer.h"
#include "media/display/RenderFixture.h"
#include "platform/Mutex.h"

using namespace TZ2;

// Pixels given back after their upload: what reads or writes them again gets
// the picture back, exactly, and what is drawn stays the same.
namespace
{
// The drawn size. The texture may be larger, so code that touches the memory copy uses the
// texture's own width and height instead.
const int W = 300, H = 20;

// A picture with every channel varying, padding included, so that a row or a
// channel out of place shows.
std::vector<uint32_t> Pattern(int textureWidth, int textureHeight)
{
    std::vector<uint32_t> pattern(static_cast<size_t>(textureWidth) * textureHeight);
    // Each pixel is 0xAARRGGBB: x = 1, y = 2 gives alpha 9, red 1, green 24, blue 9, so
    // 0x09011809. Green is not masked: y * 12 fits its byte up to y = 21 (252), and from 22 on it
    // would run into red's bits.
    for (int y = 0; y < textureHeight; ++y)
        for (int x = 0; x < textureWidth; ++x)
            pattern[static_cast<size_t>(y) * textureWidth + x] = uint32_t((x * 7 + y) & 0xFF) << 24 |
                                                                 uint32_t(x & 0xFF) << 16 | uint32_t(y * 12) << 8 |
                                                                 uint32_t((x + y) * 3 & 0xFF);
    return pattern;
}

// Holds the pattern of the picture made last, so a test that makes two pictures can call
// Differences on the second only, unless both carry the same pixels.
class UploadedPixels : public RenderFixture
{
protected:
    std::shared_ptr<ImageDataOpenGL> MakePicture()
    {
        // The cast gives access to the OpenGL class's own queries and yields null for any other
        // kind of image data. The name is not free to change: the test with a second thread looks
        // for "picture" in the error output.
        auto data = std::dynamic_pointer_cast<ImageDataOpenGL>(
            Renderer().CreateImageDataManaged("picture", W, H, false, false));
        EXPECT_NE(data, nullptr);
        // gtest's ASSERT macros need a function returning void, so a failure is handed on as a
        // null pointer, which the caller has to check.
        if (!data || !data->Lock(LOCK_WRITE))
            return nullptr;
        // Covers the whole texture, padding included, and the copy assumes rows that follow each
        // other without a gap, four bytes to a pixel.
        m_Pattern = Pattern(data->GetTextureWidth(), data->GetTextureHeight());
        std::memcpy(data->GetPixelData(), m_Pattern.data(), m_Pattern.size() * 4);
        data->Unlock();
        return data;
    }

    // A picture of the pattern in runs of four, so that packing saves half,
    // packed until its first draw; expected, the pixels it shows unpacked.
    std::shared_ptr<ImageDataOpenGL> PackedPicture(std::vector<uint32_t>& expected)
    {
        // Index i takes the pixel at i rounded down to a multiple of four: 4, 5, 6 and 7 all take
        // pixel 4. Working in place is fine because the source of each run maps to itself and is
        // never changed. The lambda expects m_Pattern to be fresh from MakePicture for this same
        // image.
        auto withRuns = [this](const std::shared_ptr<ImageDataOpenGL>& data) {
            for (size_t i = 0; i < m_Pattern.size(); ++i)
                m_Pattern[i] = m_Pattern[i & ~size_t(3)];
            if (!data->Lock(LOCK_WRITE))
            {
                ADD_FAILURE() << "the picture could not be locked for writing";
                return false;
            }
            std::memcpy(data->GetPixelData(), m_Pattern.data(), m_Pattern.size() * 4);
            data->Unlock();
            return true;
        };
        // Two pictures are needed, since a draw would unpack the only one. Both get the same
        // pixels, so m_Pattern fits the packed one that is returned.
        std::shared_ptr<ImageDataOpenGL> plain = MakePicture();
        if (!plain)
            ADD_FAILURE() << "the unpacked picture could not be made";
        if (!plain || !withRuns(plain))
            return nullptr;
        // Shown has to follow at once, because it reads the window and the next Draw paints over
        // it.
        Draw(plain);
        expected = Shown();
        std::shared_ptr<ImageDataOpenGL> packed = MakePicture();
        if (!packed || !withRuns(packed))
            return nullptr;
        packed->PackUntilUsed();
        EXPECT_TRUE(packed->ArePixelsPacked());
        return packed;
    }

    void Draw(const std::shared_ptr<ImageData>& data)
    {
        // Slices can only be taken between Lock and Unlock, and the buffers have to be unlocked
        // before they are drawn from.
        Lock();
        VertexBufferSlice clear = ClearSlice(Color::Black);
        // Drawn at its own size, in white and without alpha blending, so that the pattern's
        // varying alpha does not mix the picture with the black behind it. Shown relies on the
        // position (10, 30).
        VertexBufferSlice quad =
            Quad(10, 30, static_cast<float>(W), static_cast<float>(H), 0xFFFFFFFFu, data, BLEND_COPY, false);
        Unlock();
        RenderToBackBuffer({clear, quad});
    }

    // The window's pixels where Draw puts the picture, rows from the top.
    std::vector<uint32_t> Shown()
    {
        std::vector<uint32_t> rows(static_cast<size_t>(W) * H), shown(rows.size());
        // GL counts rows from the bottom, so the area starts at 768 - 30 - 20 = 718 and its rows
        // come out upside down; the loop fills row 0 from row 19. This format and type give
        // 0xAARRGGBB values, the layout the pattern uses.
        glReadPixels(10, HEIGHT - 30 - H, W, H, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
        for (int y = 0; y < H; ++y)
            std::memcpy(&shown[static_cast<size_t>(y) * W], &rows[static_cast<size_t>(H - 1 - y) * W], W * 4);
        return shown;
    }

    // How many of the data's pixels differ from the pattern.
    int Differences(ImageData& data)
    {
        // This call brings back pixels that are only in the texture, and they stay in memory
        // afterwards. A null address gives -1, so that missing pixels cannot pass for zero
        // differences.
        const uint32_t* pixels = data.GetPixelData();
        if (!pixels)
            return -1;
        int wrong = 0;
        for (size_t i = 0; i < m_Pattern.size(); ++i)
            wrong += pixels[i] != m_Pattern[i];
        return wrong;
    }

    // Set by MakePicture and changed by PackedPicture's runs. Writes made straight into an image's
    // pixels are not followed here.
    std::vector<uint32_t> m_Pattern;
};
} // namespace

TEST_F(UploadedPixels, EveryWayToThePixelsReadsThemBackExactlyAndKeepsThemFromThenOn)
{
    struct Case
    {
        const char* way;
        // Reaches for the pixels and returns whether that worked.
        std::function<bool(ImageDataOpenGL&)> reach;
    };
    // The write lock changes nothing, so it shows that the old pixels are fetched even when the
    // caller only asks to write.
    const Case cases[] = {
        {"read lock", [](ImageDataOpenGL& d) { return d.Lock(LOCK_READ) && d.Unlock(); }},
        {"write lock", [](ImageDataOpenGL& d) { return d.Lock(LOCK_WRITE) && d.Unlock(); }},
        {"pixel address", [](ImageDataOpenGL& d) { return d.GetPixelData() != nullptr; }},
        {"texture destroyed",
         [](ImageDataOpenGL& d) {
             // Nothing is returned to check here; the comparison below shows that the pixels were
             // saved before the texture went.
             d.DestroyTexture();
             return true;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.way);
        std::shared_ptr<ImageDataOpenGL> data = MakePicture();
        ASSERT_NE(data, nullptr);
        Draw(data);
        const std::vector<uint32_t> before = Shown();
        // Without this the case would prove nothing, as the pixels would still be in memory before
        // the way to them is tried.
        ASSERT_TRUE(data->ArePixelsOnlyInTexture()) << "a picture nothing read again is given back";
        EXPECT_TRUE(data->HasPixelData());

        // Asked for right before and right after the call, so that only the call can account for a
        // difference.
        GLint boundBefore = 0, boundAfter = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE_ARB, &boundBefore);
        ASSERT_TRUE(c.reach(*data));
        glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE_ARB, &boundAfter);
        EXPECT_EQ(boundAfter, boundBefore) << "the renderer's binding is left as it was";
        EXPECT_FALSE(data->ArePixelsOnlyInTexture());
        EXPECT_EQ(Differences(*data), 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // Kept from then on: drawn again, and changed, it keeps its memory copy.
        Draw(data);
        EXPECT_FALSE(data->ArePixelsOnlyInTexture());
        EXPECT_EQ(Shown(), before);
        ASSERT_TRUE(data->Lock(LOCK_WRITE));
        // Opaque green, written under the write lock so that the next draw uploads it. m_Pattern
        // does not know of this, so the checks that follow look at the window instead.
        data->GetPixelData()[0] = 0xFF00FF00u;
        data->Unlock();
        Draw(data);
        // Red, green and blue are taken out of 0xAARRGGBB; alpha is set to 255 on both sides and
        // so left out of the comparison.
        const uint32_t changed = Shown()[0];
        EXPECT_TRUE(Near(Rgba{int(changed >> 16 & 0xFF), int(changed >> 8 & 0xFF), int(changed & 0xFF), 255},
                         Rgba{0, 255, 0, 255}))
            << "a change after the read-back is uploaded";
        // The neighbour is unchanged, so the upload carried the whole picture and not just the new
        // pixel.
        EXPECT_EQ(Shown()[1], before[1]);
    }
}

TEST_F(UploadedPixels, DataThatOthersWriteIntoKeepsItsPixels)
{
    struct Case
    {
        const char* what;
        std::function<std::shared_ptr<ImageDataOpenGL>()> make;
    };
    const Case cases[] = {
        {"kept on request",
         [this] {
             std::shared_ptr<ImageDataOpenGL> data = MakePicture();
             data->KeepPixelsInMemory();
             return data;
         }},
        {"written by another thread",
         [this] {
             std::shared_ptr<ImageDataOpenGL> data = MakePicture();
             data->SetUploadLock(std::shared_ptr<Mutex>(Mutex::Create("picture upload")));
             return data;
         }},
        {"locked while drawn",
         [this] {
             std::shared_ptr<ImageDataOpenGL> data = MakePicture();
             // Left locked on purpose, so that the draw happens while someone holds the address.
             // The loop below unlocks it.
             data->Lock(LOCK_READ);
             return data;
         }},
        {"drawn into by GL",
         [this] {
             // Made without MakePicture, so m_Pattern says nothing about it and only its state is
             // checked.
             return std::dynamic_pointer_cast<ImageDataOpenGL>(
                 Renderer().CreateImageDataUnmanaged("target", W, H, true, true));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::shared_ptr<ImageDataOpenGL> data = c.make();
        ASSERT_NE(data, nullptr);
        Draw(data);
        EXPECT_FALSE(data->ArePixelsOnlyInTexture());
        // Ends the lock that one of the cases leaves open; it runs for the others too, and its
        // result is not looked at.
        data->Unlock();
    }
}

TEST_F(UploadedPixels, AnotherThreadIsRefusedWithOneLineAndTheDrawingThreadStillReadsThem)
{
    std::shared_ptr<ImageDataOpenGL> data = MakePicture();
    ASSERT_NE(data, nullptr);
    Draw(data);
    ASSERT_TRUE(data->ArePixelsOnlyInTexture());

    // Both start as true, so the test fails if the thread never gets to set them.
    bool locked = true, addressed = true;
    testing::internal::CaptureStderr();
    std::thread loader([&] {
        locked = data->Lock(LOCK_READ);
        addressed = data->GetPixelData() != nullptr;
    });
    // Joined before the output and the two flags are read, so that the thread has finished with
    // all of them.
    loader.join();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(locked);
    EXPECT_FALSE(addressed);
    EXPECT_NE(said.find("\"picture\""), std::string::npos) << said;
    EXPECT_NE(said.find("only in its texture"), std::string::npos) << said;
    // The first and the last occurrence are the same one, so two refused attempts, the lock and
    // the address, gave a single message.
    EXPECT_EQ(said.find("only in its texture"), said.rfind("only in its texture")) << "said once: " << said;

    // Back on the drawing thread, the pixels come out whole: the refusals cost nothing.
    EXPECT_EQ(Differences(*data), 0);
}

TEST_F(UploadedPixels, APackedPictureIsDrawnAsItsPixelsAndGivesThemBackAfterItsUpload)
{
    std::vector<uint32_t> expected;
    std::shared_ptr<ImageDataOpenGL> packed = PackedPicture(expected);
    ASSERT_NE(packed, nullptr);
    ASSERT_TRUE(packed->ArePixelsPacked());
    Draw(packed);
    EXPECT_EQ(Shown(), expected);
    EXPECT_FALSE(packed->ArePixelsPacked());
    // Asked before Differences, which would bring the pixels into memory and end this state.
    EXPECT_TRUE(packed->ArePixelsOnlyInTexture()) << "unpacked for the upload, then given back";
    EXPECT_EQ(Differences(*packed), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(UploadedPixels, APackedPictureThatCouldNotBeUnpackedIsUploadedOnceItCanBe)
{
    std::vector<uint32_t> expected;
    std::shared_ptr<ImageDataOpenGL> packed = PackedPicture(expected);
    ASSERT_NE(packed, nullptr);
    ASSERT_TRUE(packed->ArePixelsPacked());
    testing::internal::CaptureStderr();
    // Makes the buffer needed for unpacking fail during this one draw. The count goes back to 0
    // straight after, so that a refusal not used up cannot hit a later buffer.
    PixelBufferTestHooks::RefuseNextBuffers(1);
    Draw(packed);
    PixelBufferTestHooks::RefuseNextBuffers(0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no memory to unpack"), std::string::npos) << said;
    EXPECT_TRUE(packed->ArePixelsPacked()) << "the packed pixels are kept for the next try";

    // The next draw finds the memory: the picture, not what the failed one left.
    Draw(packed);
    const std::vector<uint32_t> shown = Shown();
    // Counted rather than compared as vectors, so that a failure reports one number out of 6000
    // pixels.
    int wrong = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        wrong += shown[i] != expected[i];
    EXPECT_EQ(wrong, 0) << "pixels of the " << shown.size() << " drawn that are not the picture's";
    EXPECT_FALSE(packed->ArePixelsPacked());
    EXPECT_EQ(Differences(*packed), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(UploadedPixels, ATextureLetGoKeepsThePixelsPackedAndIsMadeAgainExactlyAtTheNextDraw)
{
    std::vector<uint32_t> expected;
    std::shared_ptr<ImageDataOpenGL> picture = PackedPicture(expected);
    ASSERT_NE(picture, nullptr);
    Draw(picture);
    ASSERT_TRUE(picture->ArePixelsOnlyInTexture());
    // Taken while the first texture exists, to compare with the one made by the next draw.
    const uint64_t version = picture->GetContentVersion();

    ASSERT_TRUE(picture->PackTextureAway());
    EXPECT_FALSE(picture->GetTextureID());
    EXPECT_TRUE(picture->ArePixelsPacked());
    EXPECT_TRUE(picture->HasPixelData());
    EXPECT_TRUE(Renderer().NeedsTexture(*picture)) << "its next draw makes the texture, as a first draw does";

    Draw(picture);
    EXPECT_EQ(Shown(), expected);
    EXPECT_NE(picture->GetContentVersion(), version) << "a new texture, told apart from the one let go";
    EXPECT_TRUE(picture->ArePixelsOnlyInTexture()) << "given back after the upload, as before";
    EXPECT_TRUE(picture->PackTextureAway()) << "and let go again";
    // The texture has just been let go again, so these pixels come from the packed copy.
    EXPECT_EQ(Differences(*picture), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(UploadedPixels, OnlyATextureThatAloneHoldsItsPixelsAndPacksWellIsLetGo)
{
    struct Case
    {
        const char* what;
        // The picture, drawn or not; expected, whether it then has a texture.
        std::function<std::shared_ptr<ImageDataOpenGL>(bool& textured)> make;
    };
    // PackedPicture needs somewhere to put the pixels shown; this test does not look at them.
    std::vector<uint32_t> expected;
    const Case cases[] = {
        {"never drawn",
         [&](bool& textured) {
             textured = false;
             return PackedPicture(expected);
         }},
        {"read back since its draw",
         [&](bool& textured) {
             std::shared_ptr<ImageDataOpenGL> data = PackedPicture(expected);
             Draw(data);
             // Called for its effect alone: the pixels are in memory again, so the texture is no
             // longer the only holder.
             data->GetPixelData();
             textured = true;
             return data;
         }},
        {"packing would save less than an eighth",
         [&](bool& textured) {
             // The plain pattern changes from each pixel to the next, without the runs that make
             // packing pay.
             std::shared_ptr<ImageDataOpenGL> data = MakePicture();
             Draw(data);
             textured = true;
             return data;
         }},
        {"drawn into by GL",
         [&](bool& textured) {
             auto data = std::dynamic_pointer_cast<ImageDataOpenGL>(
                 Renderer().CreateImageDataUnmanaged("target", W, H, true, true));
             Draw(data);
             textured = true;
             return data;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bool textured = false;
        std::shared_ptr<ImageDataOpenGL> data = c.make(textured);
        ASSERT_NE(data, nullptr);
        // Recorded first, because a refusal must leave the texture and both states as they were.
        const bool packed = data->ArePixelsPacked(), inTexture = data->ArePixelsOnlyInTexture();
        EXPECT_FALSE(data->PackTextureAway());
        EXPECT_EQ(data->GetTextureID() != nullptr, textured);
        EXPECT_EQ(data->ArePixelsPacked(), packed);
        EXPECT_EQ(data->ArePixelsOnlyInTexture(), inTexture);
    }

    // On another thread than the one that drew it.
    std::shared_ptr<ImageDataOpenGL> data = PackedPicture(expected);
    ASSERT_NE(data, nullptr);
    Draw(data);
    // Starts as true, so that only a refusal from the other thread can make it false.
    bool letGo = true;
    std::thread other([&] { letGo = data->PackTextureAway(); });
    other.join();
    EXPECT_FALSE(letGo);
    EXPECT_TRUE(data->GetTextureID());
    EXPECT_TRUE(data->ArePixelsOnlyInTexture());
}
