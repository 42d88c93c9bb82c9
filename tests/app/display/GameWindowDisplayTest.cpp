#include <memory>
#include <vector>

#include <GL/gl.h>
#include <SDL_video.h>
#include <gtest/gtest.h>

#include "framework/GameWindowSDL.h"
#include "framework/Message.h"
#include "framework/MessageSender.h"
#include "framework/iMessageListener.h"
#include "graphics/RendererOpenGL.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"

using namespace TZ2;

namespace
{
class FullscreenCount : public iMessageListener
{
public:
    void ProcessMessage(const Message& message) override
    {
        if (message.GetId() == MSG_FULLSCREEN_CHANGED)
            ++m_Count;
    }
    int m_Count = 0;
};

// A real window and renderer: the renderer draws where the window's letter box says.
TEST(GameWindowDisplay, TheRendererDrawsIntoTheLetterBoxOfAFullScreenWindow)
{
    auto backend = std::make_unique<Platform::SdlPlatform>();
    ASSERT_TRUE(backend->IsVideoAvailable()) << "this test needs a display (xvfb-run)";
    Platform::InstallBackend(std::move(backend));
    {
        auto bus = std::make_shared<MessageSender>();
        auto count = std::make_shared<FullscreenCount>();
        bus->AddMessageListener(count);
        std::shared_ptr<GameWindow> window = GameWindow::Create(bus, "Quarrix letter box", 1024, 768, false, nullptr);
        auto native = std::dynamic_pointer_cast<GameWindowSDL>(window);
        ASSERT_TRUE(native && native->GetNativeWindow());
        auto renderer = std::make_shared<RendererOpenGL>(nullptr, window);
        ASSERT_EQ(renderer->Initialize(), 0);

        GLint viewport[4] = {};
        renderer->BeginScene();
        glGetIntegerv(GL_VIEWPORT, viewport);
        renderer->EndScene();
        EXPECT_EQ((std::vector<GLint>(viewport, viewport + 4)), (std::vector<GLint>{0, 0, 1024, 768}));

        window->SetFullscreenTo(true);
        window->SetFullscreenTo(true);
        EXPECT_EQ(count->m_Count, 1);
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(native->GetNativeWindow(), &width, &height);
        const GameWindowSDL::LetterBox box = GameWindowSDL::ComputeLetterBox(width, height, 1024, 768);
        renderer->BeginScene();
        glGetIntegerv(GL_VIEWPORT, viewport);
        renderer->EndScene();
        EXPECT_EQ((std::vector<GLint>(viewport, viewport + 4)),
                  (std::vector<GLint>{box.viewport.x, box.viewport.y, box.viewport.width, box.viewport.height}));

        window->SetFullscreenTo(false);
        window->SetFullscreenTo(false);
        EXPECT_EQ(count->m_Count, 2);
        EXPECT_EQ(window->GetViewport(), Rectangle_t<int>(0, 0, 1024, 768));

        renderer->Cleanup();
        window->RemoveWindow();
    }
    Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
}
} // namespace
