// Simulation and quad generation of the particle library into a device that only
// takes the vertices, for N particles spread over several emitters.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BusyEffect.h"
#include "particles/kit/Library.h"
#include "particles/kit/iDevice.h"
#include "particles/kit/iFileIO.h"

namespace
{
using namespace TZ2::ParticleKit;

// Every call reports success and nothing reaches a screen, so the time measured is the library's
// own work plus the copy of its vertices. The creators hand the new object over through the
// caller's unique_ptr, so the caller owns it and the device keeps no list.
class SinkDevice : public iDevice
{
public:
    struct Buffer : iVertexBuffer2
    {
        explicit Buffer(size_t bytes) : data(bytes) {}
        // Offset and length are in bytes and must lie inside the count * size bytes the buffer was
        // created with.
        int CopyBufferSubData(const void* source, int offset, int length) override
        {
            std::memcpy(data.data() + offset, source, static_cast<size_t>(length));
            return 0;
        }
        std::vector<uint8_t> data;
    };
    struct Indices : iIndexBuffer
    {
        explicit Indices(size_t count) : data(count) {}
        bool Lock() override { return true; }
        bool Unlock() override { return true; }
        void* GetBuffer() override { return data.data(); }
        std::vector<uint16_t> data;
    };
    struct Texture : iTexture
    {
    };

    bool SetRenderState(int, int) override { return true; }
    bool SetBlendFunc(int, int) override { return true; }
    bool CreateVertexBuffer2(std::unique_ptr<iVertexBuffer2>& out, int count, int size) override
    {
        // The cast comes before the product, so the multiplication is done in size_t rather than
        // in int.
        out = std::make_unique<Buffer>(static_cast<size_t>(count) * size);
        return true;
    }
    bool CreateIndexBuffer(std::unique_ptr<iIndexBuffer>& out, int count) override
    {
        out = std::make_unique<Indices>(static_cast<size_t>(count));
        return true;
    }
    bool CreateTexture(std::unique_ptr<iTexture>& out, const Bitmap*) override
    {
        out = std::make_unique<Texture>();
        return true;
    }
    bool CreateBitmap(std::unique_ptr<Bitmap>& out, const uint8_t* data, int w, int h, int bpp) override
    {
        out = std::make_unique<Bitmap>(data, w, h, bpp);
        return true;
    }
    bool SetWorldMatrix(const float*) override { return true; }
    bool SetTexture(int, iTexture*) override { return true; }
    bool RenderQuads2(iVertexBuffer2* vertices, iIndexBuffer*, int, int quadCount) override
    {
        // Makes the compiler treat the vertices as used. The cast relies on the buffer having come
        // from CreateVertexBuffer2 above.
        benchmark::DoNotOptimize(static_cast<Buffer*>(vertices)->data.data());
        quads += quadCount;
        return true;
    }
    bool IsRGBA() override { return true; }

    int64_t quads = 0;
};

// Serves the effect's text from memory, so loading needs no file on disk. Reading and seeking
// share one position.
class TextStream : public iFileIO
{
public:
    explicit TextStream(std::string text) : m_Text(std::move(text)) {}
    int32_t Read(void* destination, int32_t length) override
    {
        // A read past the end is cut short: with 10 characters, position 8 and length 4 it copies
        // 2, and the next read returns 0.
        int32_t count = std::min<int32_t>(length, static_cast<int32_t>(m_Text.size()) - m_Position);
        std::memcpy(destination, m_Text.data() + m_Position, static_cast<size_t>(count));
        m_Position += count;
        return count;
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    int32_t Seek(int32_t offset, int32_t origin) override
    {
        // Hands back the new position, where fseek would hand back 0.
        m_Position = origin == 0 ? offset : origin == 1 ? m_Position + offset : static_cast<int32_t>(m_Text.size()) - offset;
        return m_Position;
    }
    int32_t Tell() override { return m_Position; }

private:
    std::string m_Text;
    int32_t m_Position = 0;
};

// Counts as items the particles alive after each frame, so the rate is particles per second
// whatever number the effect really keeps alive.
void BM_ParticlesMovePrepareRender(benchmark::State& state)
{
    const int total = static_cast<int>(state.range(0));
    const int emitters = 4;
    // Locals are destroyed in reverse order, so the emitters go first, then the file, the library
    // and last the device it was given by pointer. Keep the declarations in this order.
    SinkDevice device;
    Library library;
    library.Init(&device);
    library.SetSeed(1);
    // The total is split by integer division: 1000 gives 250 for each of the four emitters, 8000
    // gives 2000.
    TextStream stream(BusyEffect(total / emitters));
    std::unique_ptr<ParticleFile> file = library.LoadFile(stream);
    file->CreateTextures();
    std::vector<std::unique_ptr<EmitterInstance>> instances;
    for (int i = 0; i < emitters; ++i)
        instances.push_back(file->CreateEmitter("busy"));

    const float dt = 0.02f;
    float t = 0.0f;
    // The clock moves on before the emitters do, and each one is moved, prepared and rendered in
    // turn. They stand 100 apart, at x = 0, 100, 200 and 300.
    auto frame = [&] {
        t += dt;
        for (size_t i = 0; i < instances.size(); ++i)
        {
            instances[i]->Move(t, dt);
            instances[i]->Prepare(t, dt, 100.0f * static_cast<float>(i), 300.0f, 0.0f, true);
            instances[i]->Render();
        }
    };
    // 150 frames of 0.02 are 3 units of simulated time, run untimed so that the emitters have
    // filled up. The timed loop carries on from the same t.
    for (int i = 0; i < 150; ++i)
        frame();

    int64_t particles = 0;
    for (auto _ : state)
    {
        frame();
        for (const auto& instance : instances)
            particles += instance->GetNumParticles();
    }
    state.SetItemsProcessed(particles);
    // The mean number alive per frame, to be compared with the number asked for.
    state.counters["particles"] = benchmark::Counter(static_cast<double>(particles) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ParticlesMovePrepareRender)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);
} // namespace
