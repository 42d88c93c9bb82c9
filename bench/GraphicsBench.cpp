// Drawing-context benchmarks. They need a GL window: run under
// xvfb-run -a -s "-screen 0 1280x1024x24" or with SDL_VIDEODRIVER=offscreen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "window/GameWindow.h"
#include "graphics/BitmapFont.h"
#include "message/MessageSender.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/OpenGL.h"
#include "graphics/RendererOpenGL.h"
#include "graphics/iRenderTarget.h"
#include "resources/ResourceFont.h"
#include "sprite/Label.h"

using namespace TZ2;

namespace
{
const float PI_F = 3.14159265358979323846f;

// A renderer that can leave out the draw calls, so that a frame's CPU side
// is measured alone.
class HookedRenderer : public RendererOpenGL
{
public:
    using RendererOpenGL::RendererOpenGL;
    void RenderVertexBufferSlice(const VertexBufferSlice& slice) override
    {
        ++calls;
        if (!skipDrawing)
            RendererOpenGL::RenderVertexBufferSlice(slice);
    }
    bool skipDrawing = false;
    long long calls = 0;
};

struct Gl
{
    std::shared_ptr<GameWindow> window;
    std::shared_ptr<HookedRenderer> renderer;
};

Gl* OpenGl()
{
    static Gl* opened = [] {
        auto* gl = new Gl;
        gl->window = GameWindow::Create(std::make_shared<MessageSender>(), "Quarrix bench", 1024, 768, false, nullptr);
        gl->renderer = std::make_shared<HookedRenderer>(nullptr, gl->window);
        if (gl->renderer->Initialize() != 0)
            gl->renderer.reset();
        return gl;
    }();
    return opened;
}

// A sprite stand-in: settings with a position.
class Sprite : public GraphicsSettings
{
public:
    float GetDestX() const override { return x; }
    float GetDestY() const override { return y; }
    void Render(Graphics& g) const
    {
        g.SetSettings(*this);
        g.SetShape(Rectangle_t<float>(0, 0, static_cast<float>(GetImageFrameWidth()),
                                      static_cast<float>(GetImageFrameHeight())));
        g.Draw();
    }
    float x = 0;
    float y = 0;
};

std::shared_ptr<ImageFrame> Texture(Renderer& renderer, uint32_t argb)
{
    std::shared_ptr<ImageData> data = renderer.CreateImageDataManaged("sprite", 32, 32, false, false);
    data->Lock(LOCK_WRITE);
    uint32_t* pixels = data->GetPixelData();
    for (int i = 0; i < 32 * 32; ++i)
        pixels[i] = (i / 32 + i % 32) % 8 == 0 ? 0x80FFFFFFu : argb;
    data->Unlock();
    return std::make_shared<ImageFrame>(data);
}

// Quads of 32x32 spread over the window, a third of them turned.
std::vector<Sprite> Quads(const std::shared_ptr<ImageFrame>& frame, int count)
{
    std::vector<Sprite> sprites(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        Sprite& s = sprites[static_cast<size_t>(i)];
        s.SetImageFrame(frame);
        s.x = static_cast<float>((i * 37) % 960 + 16);
        s.y = static_cast<float>((i * 53) % 700 + 16);
        if (i % 3 == 0)
        {
            s.SetAnchorPoint(ANCHOR_CENTER);
            s.SetRotation(static_cast<float>(i % 360) * PI_F / 180);
        }
    }
    return sprites;
}

// Batched textured quads into a 1024x1024 off-screen target, GL included.
void BM_BatchedQuadsOffScreen(benchmark::State& state)
{
    Gl* gl = OpenGl();
    if (!gl->renderer)
    {
        state.SkipWithError("no GL window (run under xvfb-run or SDL_VIDEODRIVER=offscreen)");
        return;
    }
    HookedRenderer& renderer = *gl->renderer;
    renderer.skipDrawing = false;
    std::shared_ptr<Image> target = renderer.CreateImageUnmanaged("target", 1024, 1024, true, 1, 1, false);
    auto g = std::make_shared<Graphics>(gl->renderer,
                                        std::dynamic_pointer_cast<iRenderTarget>(target->GetFrame(0)->GetImageData()));
    const int count = static_cast<int>(state.range(0));
    const std::vector<Sprite> sprites = Quads(Texture(renderer, 0xFF3080C0u), count);
    for (auto _ : state)
    {
        g->BeginBatch();
        for (const Sprite& s : sprites)
            s.Render(*g);
        g->EndBatch();
        glFinish();
    }
    state.counters["quads/s"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BatchedQuadsOffScreen)->Arg(9000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The quad path alone: the same quads into the back buffer, draw calls skipped.
void BM_QuadPathCpu(benchmark::State& state)
{
    Gl* gl = OpenGl();
    if (!gl->renderer)
    {
        state.SkipWithError("no GL window (run under xvfb-run or SDL_VIDEODRIVER=offscreen)");
        return;
    }
    HookedRenderer& renderer = *gl->renderer;
    renderer.skipDrawing = true;
    const std::shared_ptr<Graphics>& g = renderer.GetBackBufferGraphics();
    g->ResetSettings();
    const int count = static_cast<int>(state.range(0));
    const std::vector<Sprite> sprites = Quads(Texture(renderer, 0xFF3080C0u), count);
    for (auto _ : state)
    {
        g->BeginBatch();
        for (const Sprite& s : sprites)
            s.Render(*g);
        g->EndBatch();
    }
    renderer.skipDrawing = false;
    state.counters["quads/s"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_QuadPathCpu)->Arg(9000)->Unit(benchmark::kMicrosecond);

// A 1024x768 scene of 200 sprites in ten groups: four textures in runs, a
// third turned, a fifth under a clip, groups passing on a translation and a
// colour or an alpha. Argument 1 draws with GL, 0 skips the draw calls.
void BM_SceneOf200Sprites(benchmark::State& state)
{
    Gl* gl = OpenGl();
    if (!gl->renderer)
    {
        state.SkipWithError("no GL window (run under xvfb-run or SDL_VIDEODRIVER=offscreen)");
        return;
    }
    HookedRenderer& renderer = *gl->renderer;
    const bool withGl = state.range(0) != 0;
    renderer.skipDrawing = !withGl;
    const std::shared_ptr<Graphics>& g = renderer.GetBackBufferGraphics();
    g->ResetSettings();

    const std::shared_ptr<ImageFrame> textures[4] = {Texture(renderer, 0xFFC03030u), Texture(renderer, 0xFF30C030u),
                                                     Texture(renderer, 0xFF3030C0u), Texture(renderer, 0xFFC0C030u)};
    const int groups = 10;
    const int perGroup = 20;
    std::vector<Sprite> sprites(static_cast<size_t>(groups * perGroup));
    for (int i = 0; i < groups * perGroup; ++i)
    {
        Sprite& s = sprites[static_cast<size_t>(i)];
        s.SetImageFrame(textures[(i / 50) % 4]);
        s.x = static_cast<float>((i % perGroup) * 45);
        s.y = static_cast<float>((i * 7) % 60);
        if (i % 3 == 0)
        {
            s.SetAnchorPoint(ANCHOR_CENTER);
            s.SetRotation(static_cast<float>(i) * 0.1f);
            s.SetScale(1.5f);
        }
    }
    for (auto _ : state)
    {
        g->BeginBatch();
        for (int group = 0; group < groups; ++group)
        {
            g->PushTranslation(20, static_cast<float>(group) * 74 + 10);
            if (group % 2 == 0)
                g->PushColor(1, 0.8f, 0.6f);
            else
                g->PushAlpha(0.75f);
            // Two groups of ten (a fifth of the sprites) are clipped to part of their row.
            const bool clipped = group % 5 == 2;
            if (clipped)
                g->PushClip(Rectangle_t<float>(100, 0, 600, 50));
            for (int k = 0; k < perGroup; ++k)
                sprites[static_cast<size_t>(group * perGroup + k)].Render(*g);
            if (clipped)
                g->PopClip();
            g->PopColor();
            g->PopTransformation();
        }
        g->EndBatch();
        if (withGl)
            glFinish();
    }
    renderer.skipDrawing = false;
    state.SetLabel(withGl ? "with GL" : "CPU side");
    state.counters["sprites/s"] =
        benchmark::Counter(static_cast<double>(groups * perGroup), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SceneOf200Sprites)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The generated "ui" font of the build's data folder; empty when it cannot be loaded.
std::shared_ptr<BitmapFont> UiFont(Renderer* renderer)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(QUARRIX_DATA_DIR);
    auto resource = std::make_shared<ResourceFont>("fonts/ui/font.xml", renderer);
    resource->Load(nullptr);
    std::filesystem::current_path(previous);
    return resource->GetFont();
}

// A 16 x 12 board of 192 sprites and one label per row whose text stays the
// same, drawn into the back buffer frame after frame. Argument 1 draws with
// GL, 0 skips the draw calls. "layouts/frame" counts how often the labels'
// lines were laid out in the measured frames.
void BM_BoardWithRowLabels(benchmark::State& state)
{
    Gl* gl = OpenGl();
    if (!gl->renderer)
    {
        state.SkipWithError("no GL window (run under xvfb-run or SDL_VIDEODRIVER=offscreen)");
        return;
    }
    HookedRenderer& renderer = *gl->renderer;
    const std::shared_ptr<BitmapFont> font = UiFont(&renderer);
    if (!font)
    {
        state.SkipWithError("the build's ui font did not load");
        return;
    }
    const bool withGl = state.range(0) != 0;
    renderer.skipDrawing = !withGl;
    const std::shared_ptr<Graphics>& g = renderer.GetBackBufferGraphics();
    g->ResetSettings();

    const std::shared_ptr<ImageFrame> textures[4] = {Texture(renderer, 0xFFC03030u), Texture(renderer, 0xFF30C030u),
                                                     Texture(renderer, 0xFF3030C0u), Texture(renderer, 0xFFC0C030u)};
    const int columns = 16;
    const int rows = 12;
    std::vector<Sprite> board(static_cast<size_t>(columns * rows));
    std::vector<SmartPtr<Label>> labels;
    for (int row = 0; row < rows; ++row)
    {
        for (int column = 0; column < columns; ++column)
        {
            Sprite& s = board[static_cast<size_t>(row * columns + column)];
            s.SetImageFrame(textures[(row * 3 + column) % 4]);
            s.x = static_cast<float>(200 + column * 40);
            s.y = static_cast<float>(20 + row * 60);
        }
        SmartPtr<Label> label(new Label(font, 10, static_cast<float>(20 + row * 60), 180, 40, WRAP_AUTO_WIDTH));
        label->SetText("Row " + std::to_string(row + 1) + ": 12,480");
        labels.push_back(label);
    }
    auto layouts = [&labels] {
        long long passes = 0;
        for (const SmartPtr<Label>& label : labels)
            passes += label->GetDrawSettings().m_Layout.m_Passes;
        return passes;
    };
    // One frame first, as a board shows before its steady frames.
    g->BeginBatch();
    for (const SmartPtr<Label>& label : labels)
        label->Render(*g);
    g->EndBatch();
    const long long before = layouts();
    if (before != rows)
    {
        state.SkipWithError("the labels were not laid out once in the first frame");
        return;
    }
    for (auto _ : state)
    {
        g->BeginBatch();
        for (const Sprite& s : board)
            s.Render(*g);
        for (const SmartPtr<Label>& label : labels)
            label->Render(*g);
        g->EndBatch();
        if (withGl)
            glFinish();
    }
    renderer.skipDrawing = false;
    state.SetLabel(withGl ? "with GL" : "CPU side");
    state.counters["layouts/frame"] =
        benchmark::Counter(static_cast<double>(layouts() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BoardWithRowLabels)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
