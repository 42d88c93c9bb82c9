// The moon battle's flashlight: one pointer move rewrites the whole
// 1024x768 darkness, cuts the mask's hole and (in the GL case) uploads the
// picture to its texture. Needs a display for the upload: run under
// xvfb-run -a -s "-screen 0 1280x1024x24" or with SDL_VIDEODRIVER=offscreen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "framework/Application.h"
#include "graphics/Image.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageFrame.h"
#include "graphics/ImageUtils.h"
#include "graphics/Mask.h"
#include "graphics/OpenGL.h"
#include "graphics/RendererOpenGL.h"
#include "message/MessageSender.h"
#include "scenes/SceneGameMoonBoss.h"
#include "window/GameWindow.h"

using namespace TZ2;

namespace
{
struct FlashlightWorld
{
    std::shared_ptr<GameWindow> window;
    std::shared_ptr<RendererOpenGL> renderer;
    SmartPtr<SceneGameMoonBoss> moon;
};

// The moon scene with its darkness from the build's mask, in a GL window when one opens.
FlashlightWorld* OpenWorld()
{
    static FlashlightWorld* opened = [] {
        auto* world = new FlashlightWorld;
        if (!g_App)
            g_App = std::make_shared<Application>(std::string());
        world->window =
            GameWindow::Create(std::make_shared<MessageSender>(), "Quarrix flashlight bench", 1024, 768, false, nullptr);
        world->renderer = std::make_shared<RendererOpenGL>(nullptr, world->window);
        if (!world->window || world->renderer->Initialize() != 0)
        {
            world->renderer.reset();
            return world;
        }
        g_App->m_Renderer = world->renderer;
        std::shared_ptr<Image> darkness = world->renderer->CreateImageManaged("dark", 1024, 768, 1, 1, true, false);
        ImageUtils::FillRect(*darkness->GetFrame(0), 0, 0, 1024, 768, 0xEB04040Cu);
        auto mask = std::make_shared<Mask>(std::string(QUARRIX_DATA_DIR) + "/images/game/flashlight_mask.png",
                                           MASK_ALPHA, 0.5f);
        mask->Load(nullptr);
        world->moon = new SceneGameMoonBoss();
        world->moon->CreateDarkness(darkness, mask->GetWidth() > 0 ? mask : nullptr);
        return world;
    }();
    return opened;
}

// Pointer paths: 0 across the middle of the screen, 1 along its edges and
// corners (the mask clipped), 2 wholly off the screen (no hole).
Point_t<float> PointerAt(int path, int step)
{
    switch (path)
    {
    case 0:
        return Point_t<float>(static_cast<float>(120 + (step * 37) % 784), static_cast<float>(120 + (step * 53) % 528));
    case 1:
    {
        const float edges[][2] = {{0, 0}, {1024, 0}, {0, 768}, {1024, 768}, {512, 0}, {0, 384}, {1024, 384}, {512, 768}};
        return Point_t<float>(edges[step % 8][0], edges[step % 8][1]);
    }
    default:
        return Point_t<float>(-500.0f, -500.0f);
    }
}

// One move: the image rewritten in memory and, with upload, its texture.
void BM_MoveFlashlight(benchmark::State& state)
{
    FlashlightWorld* world = OpenWorld();
    if (!world->renderer || !world->moon || !world->moon->GetDarkOverlayDest())
    {
        state.SkipWithError("no GL window (run under xvfb-run or SDL_VIDEODRIVER=offscreen)");
        return;
    }
    const int path = static_cast<int>(state.range(0));
    const bool upload = state.range(1) != 0;
    auto* data = dynamic_cast<ImageDataOpenGL*>(world->moon->GetDarkOverlayDest()->GetFrame(0)->GetImageData().get());
    int step = 0;
    for (auto _ : state)
    {
        const Point_t<float> at = PointerAt(path, step++);
        world->moon->MoveFlashlight(at.x, at.y);
        if (upload && data)
        {
            data->BindTexture();
            glFinish();
        }
        benchmark::ClobberMemory();
    }
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MoveFlashlight)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"path", "upload"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace
