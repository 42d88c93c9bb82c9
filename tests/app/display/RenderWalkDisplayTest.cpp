/*
 * Draws a small node tree into the back buffer of a real SDL and OpenGL window and reads the
 * pixels back to check how a parent's colour reaches its child. The buffer is cleared to black,
 * TaskRender walks the tree, and one pixel is sampled in the child, in a sibling and in the bare
 * background. The tree lives in an inner scope, so it is released before the renderer and then the
 * window are shut down; the headless backend is put back last.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/display/FilledSprite.h"
#include "node/GameTree.h"
#include "window/GameWindow.h"
#include "message/MessageSender.h"
#include "framework/TaskRender.h"
#include "graphics/Graphics.h"
#include "graphics/OpenGL.h"
#include "graphics/RendererOpenGL.h"
#include "platform/PlatformBackend.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
const int WIDTH = 320;
const int HEIGHT = 240;

TEST(RenderWalkDisplay, AParentWithColorChildrenTintsItsWhiteChild)
{
    auto backend = std::make_unique<Platform::SdlPlatform>();
    ASSERT_TRUE(backend->IsVideoAvailable()) << "this test needs a display (xvfb-run)";
    Platform::InstallBackend(std::move(backend));
    auto bus = std::make_shared<MessageSender>();
    std::shared_ptr<GameWindow> window = GameWindow::Create(bus, "Quarrix render walk", WIDTH, HEIGHT, false, nullptr);
    ASSERT_TRUE(window);
    auto renderer = std::make_shared<RendererOpenGL>(nullptr, window);
    ASSERT_EQ(renderer->Initialize(), 0);
    ASSERT_TRUE(window->GLMakeCurrent());

    {
        SmartPtr<GameTree> root(new GameTree(nullptr));
        // The parent draws nothing of its own: only its colour reaches the child.
        Sprite* parent = new Sprite();
        parent->SetGraphicsSettingsFlag(GS_COLOR_CHILDREN, true);
        parent->SetGraphicsSettingsFlag(GS_ALPHA_CHILDREN, false);
        parent->SetColor(Color(1, 0, 0));
        GameTree::LinkNodeUnder(root.get(), parent);
        GameTree::LinkNodeUnder(parent, new FilledSprite(40, 40, 100, 80));
        // A white sibling outside the parent stays white.
        GameTree::LinkNodeUnder(root.get(), new FilledSprite(200, 40, 60, 60));

        Graphics& graphics = *renderer->GetBackBufferGraphics();
        ASSERT_TRUE(graphics.BeginBatch());
        graphics.ResetSettings();
        graphics.SetColorAndAlpha(Color::Black);
        graphics.Clear();
        TaskRender::Render(nullptr, root.get(), graphics);
        ASSERT_TRUE(graphics.EndBatch());

        std::vector<unsigned char> pixels(static_cast<size_t>(WIDTH) * HEIGHT * 4);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        auto at = [&](int x, int y) {
            // glReadPixels gives rows from the bottom, so y is turned over: (90, 80) is in row 240
            // - 1 - 80 = 159, which makes it pixel 159 * 320 + 90 = 50970.
            const unsigned char* p = &pixels[(static_cast<size_t>(HEIGHT - 1 - y) * WIDTH + x) * 4];
            return std::vector<int>{p[0], p[1], p[2]};
        };
        // The first two points are the middles of the boxes, (40 + 100 / 2, 40 + 80 / 2) and (200
        // + 60 / 2, 40 + 60 / 2), well away from their edges.
        EXPECT_EQ(at(90, 80), (std::vector<int>{255, 0, 0})) << "the child is drawn red";
        EXPECT_EQ(at(230, 70), (std::vector<int>{255, 255, 255})) << "the sibling stays white";
        EXPECT_EQ(at(10, 10), (std::vector<int>{0, 0, 0}));
    }

    renderer->Cleanup();
    renderer.reset();
    window->RemoveWindow();
    window.reset();
    Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
}
} // namespace
