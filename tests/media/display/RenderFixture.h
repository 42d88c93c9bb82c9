#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "window/GameWindow.h"
#include "message/MessageSender.h"
#include "graphics/RendererOpenGL.h"
#include "graphics/VertexBufferSlice.h"
#include "media/display/SuiteWindow.h"

// A pixel read back from GL.
struct Rgba
{
    int r, g, b, a;
};

std::ostream& operator<<(std::ostream& out, const Rgba& p);

// Channels equal within the tolerance.
::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance = 2);

// One real window, 1024x768, and an initialised renderer for every test of a
// suite, on the SDL back end. Slices are built by hand into the shared buffers,
// as the drawing context will build them.
class RenderFixture : public ::testing::Test
{
public:
    static const int WIDTH = SuiteWindow::WIDTH;
    static const int HEIGHT = SuiteWindow::HEIGHT;

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Opens the window and initialises the renderer that make returns.
    static void OpenWindow(const SuiteWindow::MakeRenderer& make);
    void SetUp() override;

    TZ2::RendererOpenGL& Renderer() { return *SuiteWindow::s_Renderer; }
    std::shared_ptr<TZ2::RendererOpenGL> RendererPtr() { return SuiteWindow::s_Renderer; }
    TZ2::GameWindow& Window() { return *SuiteWindow::s_Window; }

    // Both shared buffers locked with discard; slices can be taken until Unlock.
    void Lock();
    void Unlock();
    // A quad of engine rectangle (x, y, w, h), shifted by half a pixel as the
    // drawing context shifts quads, with texture coordinates (u0, v0)-(u1, v1).
    TZ2::VertexBufferSlice Quad(float x, float y, float w, float h, uint32_t color,
                                std::shared_ptr<TZ2::ImageData> image = nullptr, TZ2::eBlendMode mode = TZ2::BLEND_ALPHA,
                                bool alphaBlend = true, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
    TZ2::VertexBufferSlice ClearSlice(const TZ2::Color& color);
    // Vertices for a strip, fan or line slice, not indexed.
    TZ2::VertexBufferSlice Vertices(int kind, int primitive, const float* xy, int count, uint32_t color);

    // Draws slices into a target the way a batch does, and waits for GL.
    void Render(const std::shared_ptr<TZ2::iRenderTarget>& target, std::initializer_list<TZ2::VertexBufferSlice> slices);
    void RenderToBackBuffer(std::initializer_list<TZ2::VertexBufferSlice> slices)
    {
        Render(Renderer().GetBackBuffer(), slices);
    }

    // A pixel of the back buffer, by engine coordinates (y downward).
    Rgba ReadPixel(int x, int y);
};

// Whether the tests run on an X server (Xvfb) rather than SDL's offscreen driver.
bool OnX11();
