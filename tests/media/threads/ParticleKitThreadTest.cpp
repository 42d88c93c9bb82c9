/*
 * Loads particle files on a worker while the main thread steps and renders an emitter of the same
 * library. The two threads share the library and its device, whose creation calls are put under a
 * lock. One file is loaded with its textures before the worker starts, so there is something to
 * draw from the first frame.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "../ParticleKitFakes.h"
#include "support/TestSupport.h"

using namespace ParticleKitTest;

namespace
{
// The recording device, with its texture operations serialised as a real device's are.
class LockingDevice : public RecordingDevice
{
public:
    // Makes the bitmap itself instead of calling the base class, under the same lock as
    // CreateTexture.
    bool CreateBitmap(std::unique_ptr<Bitmap>& out, const uint8_t* data, int width, int height, int bitsPerPixel) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        out = std::make_unique<Bitmap>(data, width, height, bitsPerPixel);
        return true;
    }
    bool CreateTexture(std::unique_ptr<iTexture>& out, const Bitmap* bitmap) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return RecordingDevice::CreateTexture(out, bitmap);
    }

private:
    std::mutex m_Mutex;
};
} // namespace

TEST(ParticleKitThreads, AWorkerLoadsFilesWhileTheMainThreadDraws)
{
    LockingDevice device;
    Library library;
    ASSERT_TRUE(library.Init(&device));
    library.SetSeed(3);
    const std::string folder = TestSupport::SourceDir() + "/data/particles/";
    auto bubbles = library.LoadFile(folder + "bubbles.xml");
    ASSERT_TRUE(bubbles);
    ASSERT_TRUE(bubbles->CreateTextures());
    auto instance = bubbles->CreateEmitter("bubbles");

    // Atomic because the worker counts while the main thread runs; the value is checked after the
    // join.
    std::atomic<int> loaded{0};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i)
        {
            auto sparkle = library.LoadFile(folder + "sparkle.xml");
            if (sparkle && sparkle->CreateTextures())
                ++loaded;
        }
    });
    // 200 steps of 0.02 make 4 seconds of effect time, whatever time the worker takes.
    for (int frame = 1; frame <= 200; ++frame)
    {
        Step(*instance, static_cast<float>(frame) * 0.02f, 0.02f, 100.0f, 100.0f);
        instance->Render();
    }
    worker.join();
    EXPECT_EQ(loaded.load(), 20);
    EXPECT_TRUE(instance->HasParticles());
}
