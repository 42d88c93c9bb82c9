// Particles simulated and drawn through the particle device into a drawing
// context, for N particles over several emitters: Move, Prepare and Render of
// each effect, its quads turned into slices of the shared buffers and batched.
// The renderer makes no GL calls, so no window is needed and nothing is flushed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BusyEffect.h"
#include "window/GameWindowHeadless.h"
#include "message/MessageSender.h"
#include "graphics/BufferOpenGL.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsSettings.h"
#include "graphics/RendererOpenGL.h"
#include "particles/ParticleManager.h"
#include "particles/kit/Library.h"

using namespace TZ2;

namespace
{
// The OpenGL renderer's buffers, batching and vertex conversion without a
// context: scenes and draw calls are left out.
class BatchingRenderer : public RendererOpenGL
{
public:
    // Building goes through this function because the back buffer needs a shared pointer to the
    // renderer, which does not exist yet inside the constructor. The window gets its size first,
    // matching the 1024x768 back buffer.
    static std::shared_ptr<BatchingRenderer> Create()
    {
        auto window = std::make_shared<GameWindowHeadless>(std::make_shared<MessageSender>());
        window->SetSize(1024, 768);
        auto renderer = std::shared_ptr<BatchingRenderer>(new BatchingRenderer(window));
        renderer->SetVertexCapacity(MAX_VERTEX_CAPACITY);
        renderer->CreateSharedBuffers();
        renderer->SetBackBuffer(std::make_shared<BufferOpenGL>(renderer, 1024, 768));
        return renderer;
    }

    void BeginScene() override {}
    bool EndScene() override { return true; }
    // Counts the slice where the real renderer would draw it; the benchmark reports this count as
    // "draws".
    void RenderVertexBufferSlice(const VertexBufferSlice&) override { ++slices; }

    std::shared_ptr<GameWindow> window;
    long long slices = 0;

private:
    explicit BatchingRenderer(const std::shared_ptr<GameWindow>& w) : RendererOpenGL(nullptr, w), window(w) {}
};

// An effect sprite's settings: placed, a little transparent.
class EffectSettings : public GraphicsSettings
{
public:
    float GetDestX() const override { return x; }
    float GetDestY() const override { return 300; }
    float x = 0;
};

// Builds four emitters from one generated effect, lets them run in, then times whole frames of
// simulation and batching.
void BM_ParticlesThroughTheDevice(benchmark::State& state)
{
    const int total = static_cast<int>(state.range(0));
    const int emitters = 4;
    std::shared_ptr<BatchingRenderer> renderer = BatchingRenderer::Create();
    std::shared_ptr<Graphics> g = renderer->GetBackBufferGraphics();
    auto manager = std::make_shared<ParticleManager>();
    manager->Initialize(renderer);
    // A fixed seed makes the random choices repeat from run to run, so results can be compared.
    manager->GetLibrary()->SetSeed(1);

    // The total is shared out evenly: 1000 particles give 250 for each emitter, 8000 give 2000.
    const std::string text = BusyEffect(total / emitters);
    auto buffer = std::make_shared<MemoryBuffer_t<unsigned char>>();
    buffer->CreateBuffer(static_cast<int>(text.size()));
    std::memcpy(buffer->GetData(), text.data(), text.size());
    std::shared_ptr<ParticleKit::ParticleFile> file = manager->LoadFile(buffer);
    file->CreateTextures();
    std::vector<std::unique_ptr<ParticleKit::EmitterInstance>> instances;
    std::vector<EffectSettings> settings(emitters);
    for (int i = 0; i < emitters; ++i)
    {
        instances.push_back(file->CreateEmitter("busy"));
        // Places the emitters side by side at x 150, 350, 550 and 750, all inside the 1024 pixel
        // width.
        settings[static_cast<size_t>(i)].x = 150.0f + 200.0f * static_cast<float>(i);
        settings[static_cast<size_t>(i)].SetAlpha(0.9f);
    }

    const float dt = 0.02f;
    float t = 0.0f;
    // One frame advances the clock by 0.02 and handles all emitters inside a single batch, so
    // quads of different emitters can be joined. The manager holds the graphics just around Render
    // and is cleared again afterwards.
    auto frame = [&] {
        t += dt;
        g->BeginBatch();
        for (size_t i = 0; i < instances.size(); ++i)
        {
            instances[i]->Move(t, dt);
            instances[i]->Prepare(t, dt, 0.0f, 0.0f, 0.0f, true);
            g->SetSettings(settings[i]);
            manager->SetGraphics(g);
            instances[i]->Render();
            manager->SetGraphics(nullptr);
        }
        g->EndBatch();
    };
    // Runs 150 frames untimed, 3 units of effect time, so that measuring does not start with
    // emitters that have only just been created.
    for (int i = 0; i < 150; ++i)
        frame();

    int64_t particles = 0;
    // Drops the slices counted during the run-in, which would otherwise raise the draws per frame.
    renderer->slices = 0;
    for (auto _ : state)
    {
        frame();
        // Adds up the live particles after the frame, since their number may change from one frame
        // to the next; the item rate and the average below come from this sum.
        for (const auto& instance : instances)
            particles += instance->GetNumParticles();
    }
    state.SetItemsProcessed(particles);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["particles"] = benchmark::Counter(static_cast<double>(particles) / iterations);
    state.counters["draws"] = benchmark::Counter(static_cast<double>(renderer->slices) / iterations);

    // Released from the users down to what they use: emitters, their file, the manager, the
    // graphics, and the renderer's own cleanup last.
    instances.clear();
    file.reset();
    manager.reset();
    g.reset();
    renderer->Cleanup();
}
BENCHMARK(BM_ParticlesThroughTheDevice)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);
} // namespace
