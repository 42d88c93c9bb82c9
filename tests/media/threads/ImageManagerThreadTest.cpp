#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "core/TaskManager.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageManager.h"

using namespace TZ2;

// The loader thread makes, registers and releases image data while the main
// thread runs the manager's walks: every list change happens under its mutex,
// and data released during a walk removes itself safely.
TEST(ImageManagerThreads, DataComesAndGoesOnAnotherThreadDuringTheWalks)
{
    auto tasks = std::make_shared<TaskManager>();
    ImageManager manager(tasks);
    std::atomic<bool> done{false};

    std::thread loader([&] {
        for (int i = 0; i < 2000; ++i)
        {
            auto data = std::make_shared<ImageDataOpenGL>(&manager, "loaded", 4, 4, 4, 4, true, false);
            data->SetLastUseTime(0);
            manager.AddImageData(data, i % 3 == 0);
        }
        done = true;
    });
    while (!done)
    {
        tasks->SetCurrentTime();
        manager.OnUpdate(16);
        manager.FlushAllImageDatas();
        manager.RestoreAllImageDatas();
        manager.DestroyTextures();
    }
    loader.join();

    // Every entry went away with its data: a walk now finds nothing to flush.
    auto kept = std::make_shared<ImageDataOpenGL>(&manager, "kept", 4, 4, 4, 4, true, false);
    manager.AddImageData(kept, false);
    manager.FlushAllImageDatas();
    EXPECT_TRUE(kept->IsFlushed());
}
