// Renderer benchmarks. The GL one needs a display: run under
// xvfb-run -a -s "-screen 0 1280x1024x24" or with SDL_VIDEODRIVER=offscreen.
#include <benchmark/benchmark.h>

#include "window/GameWindow.h"
#include "message/MessageSender.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/IndexBuffer.h"
#include "graphics/OpenGL.h"
#include "graphics/RendererOpenGL.h"
#include "graphics/VertexBuffer.h"
#include "graphics/VertexBufferSlice.h"

using namespace TZ2;

namespace
{
// The shared buffers without a GL context.
class BufferOnlyRenderer : public RendererOpenGL
{
public:
    // Passes no window and never calls Initialize; the shared buffers are all that FillQuads and
    // CacheSlice work on here.
    BufferOnlyRenderer() : RendererOpenGL(nullptr, std::shared_ptr<GameWindow>()) { CreateSharedBuffers(); }
};

// Takes a slice of quads on a 32x32 grid, textured with the whole image, and converts it.
VertexBufferSlice FillQuads(Renderer& renderer, int quads, const std::shared_ptr<ImageData>& image)
{
    // Both buffers stay locked from the reservation until the slice is converted, because the loop
    // writes through raw pointers into the reserved ranges.
    renderer.LockVertexBuffer(true);
    renderer.LockIndexBuffer(true);
    VertexBufferSlice slice;
    slice.Reserve(renderer.GetVertexBuffer().get(), renderer.GetIndexBuffer().get(), quads * 4, quads * 6);
    slice.m_ImageData = image;
    Vertex* v = slice.GetCurrentVertices();
    uint16_t* index = slice.GetCurrentIndices();
    for (int q = 0; q < quads; ++q)
    {
        // The steps of 37 and 53 scatter the quads, which overlap at larger counts: q = 1 lands at
        // 36.5, 52.5 and q = 27 wraps to x = 6.5. The moduli keep the far edges at 1022.5 and
        // 766.5 at most, inside 1024 x 768.
        const float x = static_cast<float>((q * 37) % 992) - 0.5f;
        const float y = static_cast<float>((q * 53) % 736) - 0.5f;
        // The product wraps at 32 bits and the shift leaves 24, so alpha stays 0xFF: q = 1 gives
        // 0xFF9E3779.
        const uint32_t color = 0xFF000000u | static_cast<uint32_t>(q * 2654435761u >> 8);
        v[4 * q + 0] = {x, y, 0, color, 0, 0};
        v[4 * q + 1] = {x + 32, y, 0, color, 1, 0};
        v[4 * q + 2] = {x + 32, y + 32, 0, color, 1, 1};
        v[4 * q + 3] = {x, y + 32, 0, color, 0, 1};
        // Indices are absolute and 16 bits wide. From start 0, 9,000 quads end at 35,999; the
        // limit is 16,384 quads.
        const uint16_t s = static_cast<uint16_t>(slice.m_VertexStart + 4 * q);
        const uint16_t quad[6] = {s, uint16_t(s + 1), uint16_t(s + 2), s, uint16_t(s + 2), uint16_t(s + 3)};
        std::copy(quad, quad + 6, index + 6 * q);
    }
    renderer.CacheSlice(slice);
    renderer.UnlockVertexBuffer();
    renderer.UnlockIndexBuffer();
    return slice;
}

// CacheSlice runs for every vertex of every frame.
void BM_CacheSlice(benchmark::State& state)
{
    BufferOnlyRenderer renderer;
    auto image = std::make_shared<ImageDataOpenGL>(nullptr, "sprites", 32, 32, 32, 32, true, true);
    const int quads = static_cast<int>(state.range(0));
    VertexBufferSlice slice = FillQuads(renderer, quads, image);
    for (auto _ : state)
    {
        renderer.CacheSlice(slice);
        // Makes the compiler assume the converted vertices are read, so the stores cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * slice.m_VertexCount);
    // The value is the count for one iteration, which the library multiplies by the iterations and
    // divides by the time: 200 quads count as 800 vertices.
    state.counters["vertices/s"] =
        benchmark::Counter(static_cast<double>(slice.m_VertexCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CacheSlice)->Arg(200)->Arg(9000);

struct WindowAndRenderer
{
    std::shared_ptr<GameWindow> window;
    std::shared_ptr<RendererOpenGL> renderer;
};

WindowAndRenderer* OpenWindow()
{
    // The lambda runs on the first call only, and later calls share its window. The result is
    // never deleted, so neither destructor runs at program exit.
    static WindowAndRenderer* opened = [] {
        auto* result = new WindowAndRenderer;
        result->window =
            GameWindow::Create(std::make_shared<MessageSender>(), "Quarrix bench", 1024, 768, false, nullptr);
        result->renderer = std::make_shared<RendererOpenGL>(nullptr, result->window);
        // A failed start is remembered as a null renderer, which callers must test; it is not
        // tried again.
        if (result->renderer->Initialize() != 0)
            result->renderer.reset();
        return result;
    }();
    return opened;
}

// One merged slice of 9,000 textured quads drawn into the window: bound by the GL driver.
void BM_DrawMergedSlice(benchmark::State& state)
{
    WindowAndRenderer* gl = OpenWindow();
    if (!gl->renderer)
    {
        state.SkipWithError("no GL window (run under xvfb-run or SDL_VIDEODRIVER=offscreen)");
        return;
    }
    RendererOpenGL& renderer = *gl->renderer;
    auto image = renderer.CreateImageDataManaged("sprite", 32, 32, false, false);
    image->Lock(LOCK_WRITE);
    // The XOR touches only the low 24 bits, so each texel keeps alpha 0x80 and the image is
    // translucent throughout: i = 1 gives 0x8061C886.
    for (int i = 0; i < 32 * 32; ++i)
        image->GetPixelData()[i] = 0x80FFFFFFu ^ static_cast<uint32_t>(i * 2654435761u >> 8 & 0xFFFFFF);
    image->Unlock();
    const int quads = static_cast<int>(state.range(0));
    VertexBufferSlice slice = FillQuads(renderer, quads, image);
    renderer.SetRenderTarget(renderer.GetBackBuffer());
    for (auto _ : state)
    {
        renderer.BeginScene();
        renderer.RenderVertexBufferSlice(slice);
        renderer.EndScene();
        // Waits until GL has carried out the drawing; otherwise an iteration could end with
        // commands still queued.
        glFinish();
    }
    // The renderer outlives this function, so the local image is deselected before it goes.
    renderer.SetImage(nullptr);
    state.counters["quads/s"] =
        benchmark::Counter(static_cast<double>(quads), benchmark::Counter::kIsIterationInvariantRate);
}
// Wall time, since CPU time of the main thread would miss the wait in glFinish and work done on
// the driver's threads.
BENCHMARK(BM_DrawMergedSlice)->Arg(9000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
