/*
 * Runs two users of one particle atlas side by side: a worker that loads and drops a particle file
 * a hundred times, and the main thread that ticks and draws another effect. Afterwards the frames
 * in the atlas are counted, and its uploaded copy is compared with its pixels.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "media/ParticleEffectDriver.h"
#include "media/ParticleTestSupport.h"
#include "particles/ParticleDevice.h"
#include "particles/ParticleLibrary.h"
#include "particles/ParticleManager.h"
#include "particles/kit/Library.h"
#include "support/TestSupport.h"

using namespace TZ2;

// The loader thread places textures in the atlas (and releases them) while
// the main thread draws an effect from that atlas, uploading it as it changes.
TEST(ParticleDeviceThreads, AWorkerFillsTheAtlasWhileTheMainThreadDrawsFromIt)
{
    const std::string folder = TestSupport::SourceDir() + "/data/particles/";
    auto renderer = RecordingRenderer::Create<ParticleRenderer>();
    std::shared_ptr<Graphics> g = renderer->GetBackBufferGraphics();
    auto manager = std::make_shared<ParticleManager>();
    ASSERT_TRUE(manager->Initialize(renderer));
    manager->GetLibrary()->SetSeed(5);

    ParticleLibrary bubbles(manager.get());
    ArchiveFlags flags;
    ASSERT_EQ(bubbles.LoadLibrary(folder + "bubbles.xml", flags), 0);
    ASSERT_EQ(manager->GetDevice()->GetAtlases().size(), 1);
    // The cast relies on the recording renderer making its image data as TestAtlasData. The
    // reference is used until the end, so the manager has to keep this atlas.
    auto& atlas =
        static_cast<TestAtlasData&>(*manager->GetDevice()->GetAtlases()[0]->GetFrame(0)->GetImageData());
    ParticleEffectDriver driver(*manager, bubbles.CreateEmitter("bubbles"));
    driver.x = 200;
    driver.y = 300;
    // One frame of the main thread; the drawing has to stand between BeginBatch and EndBatch.
    auto frame = [&] {
        driver.Tick(20);
        renderer->Reset();
        g->BeginBatch();
        driver.Render(g);
        g->EndBatch();
    };

    const int loads = 100;
    std::atomic<int> loaded{0};
    std::atomic<bool> done{false};
    std::unique_ptr<ParticleLibrary> kept;
    std::thread worker([&] {
        for (int i = 0; i < loads; ++i)
        {
            // Destroyed at the end of its pass unless moved to "kept", so textures are released as
            // well as placed during the drawing.
            auto sparkle = std::make_unique<ParticleLibrary>(manager.get());
            ArchiveFlags plain;
            if (sparkle->LoadLibrary(folder + "sparkle.xml", plain) == 0)
                ++loaded;
            // The last one keeps its textures in the atlas.
            if (i == loads - 1)
                kept = std::move(sparkle);
        }
        done = true;
    });
    int frames = 0;
    // At least 20 frames are drawn even if the worker finishes first.
    while (!done || frames < 20)
    {
        frame();
        ++frames;
    }
    worker.join();

    EXPECT_EQ(loaded.load(), loads);
    EXPECT_TRUE(driver.Emitter().HasParticles());
    EXPECT_GT(atlas.uploads, 0);
    EXPECT_EQ(renderer->imageDataMade, 1) << "every texture fitted the one atlas";
    const auto atlases = manager->GetDevice()->GetAtlases();
    ASSERT_EQ(atlases.size(), 1);
    // Two frames from bubbles and two from the kept sparkle make 4; the 99 dropped libraries must
    // leave none behind.
    EXPECT_EQ(atlases[0]->GetFrameCount(), 4) << "two textures of each file";

    // Whatever the worker wrote last reaches the texture with the next upload.
    frame();
    // Read only after the join, when no worker can be writing to the pixels.
    const uint32_t* pixels = atlas.GetPixelData();
    EXPECT_TRUE(atlas.uploaded == std::vector<uint32_t>(pixels, pixels + 1024 * 1024));

    // The kept library was built on a plain pointer to the manager, so it goes first.
    kept.reset();
    manager.reset();
    g.reset();
    renderer->Cleanup();
}
