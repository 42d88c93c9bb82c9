/*
 * Carries out the steps the display tests share: one window for a suite, slices built by hand in
 * the renderer's buffers, drawing into a target and reading pixels back. A test calls Lock, builds
 * its slices, calls Unlock, renders, and then reads. Coordinates run downward from the top as in
 * the engine, and are turned over only where GL is asked for pixels.
 */
#include "media/display/RenderFixture.h"

#include <SDL.h>

#include "graphics/OpenGL.h"
#include "graphics/iRenderTarget.h"

using namespace TZ2;

std::ostream& operator<<(std::ostream& out, const Rgba& p)
{
    return out << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance)
{
    // The tolerance is inclusive and applies to each channel alone: with 2, a 253 passes for 255
    // and a 252 does not.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}

bool OnX11()
{
    // SDL returns null while no video driver is initialised, which counts as not being on X11.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string(driver) == "x11";
}

void RenderFixture::SetUpTestSuite()
{
    // A suite that needs a renderer of its own hides this function and calls OpenWindow with a
    // maker.
    OpenWindow(nullptr);
}

void RenderFixture::OpenWindow(const SuiteWindow::MakeRenderer& make)
{
    SuiteWindow::Open("Quarrix test", make);
}

void RenderFixture::TearDownTestSuite()
{
    SuiteWindow::Close();
}

void RenderFixture::SetUp()
{
    // Checked for each test, as a failed assertion here keeps gtest from running the test's body.
    // The window has to be known to exist before its context is made current.
    ASSERT_NE(SuiteWindow::s_Window, nullptr) << "these tests need a display (xvfb-run or SDL_VIDEODRIVER=offscreen)";
    ASSERT_EQ(SuiteWindow::s_InitializeResult, 0);
    ASSERT_TRUE(SuiteWindow::s_Window->GLMakeCurrent());
}

void RenderFixture::Lock()
{
    ASSERT_TRUE(Renderer().LockVertexBuffer(true));
    ASSERT_TRUE(Renderer().LockIndexBuffer(true));
}

void RenderFixture::Unlock()
{
    // EXPECT rather than ASSERT, so that the index buffer is unlocked even if the vertex buffer
    // fails.
    EXPECT_TRUE(Renderer().UnlockVertexBuffer());
    EXPECT_TRUE(Renderer().UnlockIndexBuffer());
}

VertexBufferSlice RenderFixture::Quad(float x, float y, float w, float h, uint32_t color,
                                      std::shared_ptr<ImageData> image, eBlendMode mode, bool alphaBlend, float u0,
                                      float v0, float u1, float v1)
{
    VertexBufferSlice slice;
    EXPECT_TRUE(slice.Reserve(Renderer().GetVertexBuffer().get(), Renderer().GetIndexBuffer().get(), 4, 6));
    slice.m_ImageData = image;
    slice.m_BlendMode = mode;
    slice.m_AlphaBlend = alphaBlend;
    Vertex* v = slice.GetCurrentVertices();
    // With x = 10 and w = 300 the quad runs from 9.5 to 309.5.
    const float left = x - 0.5f;
    const float top = y - 0.5f;
    v[0] = {left, top, 0, color, u0, v0};
    v[1] = {left + w, top, 0, color, u1, v0};
    v[2] = {left + w, top + h, 0, color, u1, v1};
    v[3] = {left, top + h, 0, color, u0, v1};
    Renderer().CacheSlice(slice);
    uint16_t* i = slice.GetCurrentIndices();
    // Indices count from the start of the shared buffer, not of the slice: a slice starting at
    // vertex 8 gets 8, 9, 10 and 8, 10, 11. They are 16 bits wide, so the start can be 65532 at
    // most.
    const uint16_t s = static_cast<uint16_t>(slice.m_VertexStart);
    const uint16_t indices[6] = {s, uint16_t(s + 1), uint16_t(s + 2), s, uint16_t(s + 2), uint16_t(s + 3)};
    std::copy(indices, indices + 6, i);
    return slice;
}

VertexBufferSlice RenderFixture::ClearSlice(const Color& color)
{
    VertexBufferSlice slice;
    // Takes no vertices or indices, but is still tied to the shared buffers like the other slices.
    EXPECT_TRUE(slice.Reserve(Renderer().GetVertexBuffer().get(), Renderer().GetIndexBuffer().get(), 0, 0));
    slice.m_Kind = VertexBufferSlice::KIND_CLEAR;
    slice.m_ClearColor = color;
    return slice;
}

VertexBufferSlice RenderFixture::Vertices(int kind, int primitive, const float* xy, int count, uint32_t color)
{
    VertexBufferSlice slice;
    EXPECT_TRUE(slice.Reserve(Renderer().GetVertexBuffer().get(), Renderer().GetIndexBuffer().get(),
                              static_cast<unsigned>(count), 0));
    slice.m_Kind = kind;
    slice.m_Primitive = primitive;
    slice.m_AlphaBlend = false;
    Vertex* v = slice.GetCurrentVertices();
    // Reads x and y in turn, so xy must hold 2 * count floats. Unlike Quad, this applies no
    // half-pixel shift.
    for (int k = 0; k < count; ++k)
        v[k] = {xy[2 * k], xy[2 * k + 1], 0, color, 0, 0};
    Renderer().CacheSlice(slice);
    return slice;
}

void RenderFixture::Render(const std::shared_ptr<iRenderTarget>& target,
                           std::initializer_list<VertexBufferSlice> slices)
{
    Renderer().SetRenderTarget(target);
    Renderer().BeginScene();
    target->Begin();
    // Drawn in the order given, so a clear has to come first.
    for (const VertexBufferSlice& slice : slices)
        Renderer().RenderVertexBufferSlice(slice);
    if (Renderer().EndScene())
        target->End();
    // Back to the back buffer even after drawing elsewhere, as ReadPixel reads from there.
    Renderer().SetRenderTarget(Renderer().GetBackBuffer());
    glFinish();
    // Reports a GL error with the draw that left it, instead of in some later check.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

Rgba RenderFixture::ReadPixel(int x, int y)
{
    unsigned char p[4] = {0, 0, 0, 0};
    // GL's rows start at the bottom, so y = 0 reads row 767.
    glReadPixels(x, HEIGHT - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Rgba{p[0], p[1], p[2], p[3]};
}
