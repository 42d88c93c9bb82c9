/*
 * Tests the OpenGL renderer where no GL context exists: its error texts, its texture size rules,
 * the image data it makes, its reactions to window messages and its record of the current target
 * and image. The renderers get a null window or a headless one, so Initialize is expected to fail
 * and the rest has to work without it. For messages, window and renderer share one bus, and a
 * counting subclass turns reactions into numbers. The last test moves time by hand to see when an
 * image's last use is refreshed.
 */
#include <gtest/gtest.h>

#include "window/GameWindowHeadless.h"
#include "core/TaskManager.h"
#include "graphics/BufferOpenGL.h"
#include "graphics/ImageDataBufferOpenGL.h"
#include "graphics/ImageManager.h"
#include "graphics/RendererOpenGL.h"
#include "media/RecordingListener.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// Counts what the messages make the renderer do.
class CountingRenderer : public RendererOpenGL
{
public:
    using RendererOpenGL::RendererOpenGL;

    // Returns 0, the code that GetRenderError words as "None.", so whoever calls this takes it for
    // a success.
    int Reinitialize() override
    {
        ++reinitializations;
        return 0;
    }
    void RestoreCustomCursor() override { ++cursorRestores; }

    int reinitializations = 0;
    int cursorRestores = 0;
};

std::shared_ptr<GameWindowHeadless> MakeWindow(std::shared_ptr<MessageSender> bus)
{
    auto window = std::make_shared<GameWindowHeadless>(std::move(bus));
    window->SetSize(1024, 768);
    return window;
}
} // namespace

TEST(Renderer, ErrorTexts)
{
    EXPECT_EQ(Renderer::GetRenderError(0), "None.");
    EXPECT_EQ(Renderer::GetRenderError(1), "Unknown error.");
    // Codes above the table and negative ones fall back to the text of code 1, so the lookup has
    // to guard both ends.
    EXPECT_EQ(Renderer::GetRenderError(99), "Unknown error.");
    EXPECT_EQ(Renderer::GetRenderError(-1), "Unknown error.");
    EXPECT_EQ(Renderer::GetRenderError(3), "No window handle.");
    EXPECT_EQ(Renderer::GetRenderError(10), "No adapter supports the minimum required texture size (1024x1024).");
}

TEST(Renderer, RequiredTextureSizes)
{
    RendererOpenGL renderer(nullptr, nullptr);
    struct Case
    {
        bool square, powerOfTwo;
        int width, height;
        int expectWidth, expectHeight;
    };
    // Square alone raises both sides to the larger one, 300x20 to 300x300. Power of two alone
    // rounds each side up by itself, 300 to 512 and 20 to 32, and both together give 512x512. A
    // side of 0 becomes 1, and 1024 stays while 513 goes up to 1024.
    const Case cases[] = {
        {false, false, 300, 20, 300, 20}, {true, false, 300, 20, 300, 300}, {true, false, 20, 300, 300, 300},
        {true, true, 300, 20, 512, 512},  {false, true, 300, 20, 512, 32},  {false, true, 0, 1, 1, 1},
        {false, true, 1024, 513, 1024, 1024},
    };
    for (const Case& c : cases)
    {
        renderer.SetRequiresSquareTextures(c.square);
        renderer.SetRequiresPowerOfTwoTextures(c.powerOfTwo);
        // Both sides are passed by reference and overwritten, so copies go in and the case keeps
        // its input for the failure text.
        int width = c.width;
        int height = c.height;
        renderer.GetRequiredWidthAndHeight(width, height);
        EXPECT_EQ(width, c.expectWidth) << c.square << c.powerOfTwo << " " << c.width << "x" << c.height;
        EXPECT_EQ(height, c.expectHeight) << c.square << c.powerOfTwo << " " << c.width << "x" << c.height;
    }
}

TEST(Renderer, ImageDataIsMadeOnlyUpTo1024)
{
    auto renderer = std::make_shared<RendererOpenGL>(nullptr, nullptr);
    EXPECT_EQ(renderer->CreateImageDataManaged("x", 1025, 10, false, false), nullptr);
    EXPECT_EQ(renderer->CreateImageDataManaged("x", 10, 1025, false, false), nullptr);
    EXPECT_EQ(renderer->CreateImageDataManaged("x", -1, 10, false, false), nullptr);
    EXPECT_EQ(renderer->CreateImageDataUnmanaged("x", 1025, 10, true, false), nullptr);

    auto managed = renderer->CreateImageDataManaged("big", 1024, 1024, false, false);
    ASSERT_NE(managed, nullptr);
    EXPECT_TRUE(managed->IsManaged());
    EXPECT_TRUE(managed->HasPixelData());
    EXPECT_EQ(managed->GetTextureWidth(), 1024);
    EXPECT_EQ(managed->GetPitch(), 4096);

    // Makes the 300x20 request end up in a 300x300 texture, so that texture and image height can
    // be told apart below.
    renderer->SetRequiresSquareTextures(true);
    auto target = renderer->CreateImageDataUnmanaged("label", 300, 20, false, true);
    ASSERT_NE(target, nullptr);
    auto buffer = std::dynamic_pointer_cast<ImageDataBufferOpenGL>(target);
    ASSERT_NE(buffer, nullptr) << "unmanaged data can be drawn into";
    EXPECT_FALSE(target->IsManaged());
    EXPECT_FALSE(target->UsesAlpha());
    EXPECT_EQ(target->GetTextureHeight(), 300);
    EXPECT_EQ(buffer->GetWidth(), 300) << "the render target has the texture's size";
    EXPECT_EQ(buffer->GetHeight(), 300);
    EXPECT_EQ(buffer->GetImageHeight(), 20);
    // Rows are as wide as the texture, so 19 * 300 + 299 is the last pixel of the 20 image rows.
    EXPECT_EQ(target->GetPixelData()[19 * 300 + 299], 0x00FFFFFFu) << "cleared";
    EXPECT_TRUE(buffer->ArePixelsChangedInMemory());
}

TEST(Renderer, InitializeFailsWithoutAContext)
{
    auto noWindow = std::make_shared<RendererOpenGL>(nullptr, nullptr);
    EXPECT_EQ(noWindow->Initialize(), RENDERERROR_NO_WINDOW);

    RecordingBus bus;
    auto window = MakeWindow(bus.bus);
    auto renderer = std::make_shared<RendererOpenGL>(nullptr, window);
    // Keeps what the failing start prints out of the test log; the captured text is dropped.
    testing::internal::CaptureStderr();
    EXPECT_EQ(renderer->Initialize(), RENDERERROR_UNKNOWN);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(renderer->IsInitialized());
}

TEST(Renderer, WindowMessagesThroughTheBus)
{
    RecordingBus bus;
    auto window = MakeWindow(bus.bus);
    auto renderer = std::make_shared<CountingRenderer>(nullptr, window);
    // Joins after MakeWindow has set the size, so the counters start at 0 with the first message
    // below.
    bus.bus->AddMessageListener(renderer);

    bus.bus->SendMessage(Message(MSG_WINDOW_RESIZED));
    EXPECT_EQ(renderer->reinitializations, 1);
    window->SetMinimizedTo(true);
    EXPECT_EQ(renderer->reinitializations, 1) << "minimising a window does not reinitialise";
    window->SetFullscreenTo(true);
    EXPECT_EQ(renderer->reinitializations, 2);
    window->SetMinimizedTo(false);
    EXPECT_EQ(renderer->reinitializations, 3) << "but it does in full screen";
    bus.bus->SendMessage(Message(MSG_FOCUS_CHANGED, std::make_shared<TemplateMessageData<bool>>(false)));
    EXPECT_EQ(renderer->reinitializations, 3);

    window->SetCustomCursor(1001, nullptr, Point_t<int>(), 0);
    EXPECT_EQ(renderer->cursorRestores, 1);
}

TEST(Renderer, RenderTargetsAndCurrentImage)
{
    TestSupport::ScopedManualClock clock(5000);
    auto tasks = std::make_shared<TaskManager>();
    ImageManager images(tasks);
    auto renderer = std::make_shared<RendererOpenGL>(&images, nullptr);
    auto back = std::make_shared<BufferOpenGL>(renderer, 1024, 768);
    renderer->SetBackBuffer(back);
    EXPECT_EQ(renderer->GetBackBuffer(), back);

    auto target = std::dynamic_pointer_cast<ImageDataBufferOpenGL>(
        renderer->CreateImageDataUnmanaged("t", 100, 50, true, false));
    ASSERT_NE(target, nullptr);
    renderer->SetRenderTarget(target);
    EXPECT_TRUE(renderer->HasCustomMatrices());
    renderer->SetRenderTarget(back);
    EXPECT_FALSE(renderer->HasCustomMatrices());

    EXPECT_EQ(target->GetLastUseTime(), 5000u);
    clock->Set(6000);
    // Carries the clock's step into the task manager before the image is set, so that the new use
    // is stamped 6000.
    tasks->SetCurrentTime();
    renderer->SetImage(target);
    EXPECT_EQ(target->GetLastUseTime(), 6000u);
    clock->Set(7000);
    tasks->SetCurrentTime();
    renderer->SetImage(target);
    EXPECT_EQ(target->GetLastUseTime(), 6000u) << "only a new current image is refreshed";

    renderer->SetBackBuffer(nullptr);
    EXPECT_EQ(renderer->GetBackBuffer(), nullptr);
    // back and target are still held here, so null from the getters means that the renderer let go
    // of them, not that the objects are gone.
    renderer->Cleanup();
    EXPECT_EQ(renderer->GetImage(), nullptr);
    EXPECT_EQ(renderer->GetRenderTarget(), nullptr);
}
