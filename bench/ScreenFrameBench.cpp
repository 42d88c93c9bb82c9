#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include "BenchGame.h"
#include "core/TaskManager.h"
#include "framework/TaskRender.h"
#include "node/GameTree.h"
#include "game/display/GameScreens.h"
#include "graphics/Graphics.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/IndexBufferOpenGL.h"
#include "graphics/OpenGL.h"
#include "graphics/Renderer.h"
#include "graphics/RendererOpenGL.h"
#include "window/GameWindow.h"

using namespace TZ2;

// Frames of the game's screens as a player has them: the game's own
// application on the build's data folder with a temporary profile that has
// seen the openings, one of the main menu, the world map, land 1's map and a
// classic level (which starts at once and runs) shown and settled, then one
// iteration per frame of the task manager (tick, render walk, drawing,
// present). Arguments: the screen (0 to 3, see GameScreens), the renderer's
// retained frames off (0, every frame drawn and presented whole, as before
// they existed) or on (1), and the frame cap off (0: unpaced frames of 20 ms
// of game time) or on (1: the task manager's own pacing at the manifest's 50
// frames a second, so the figures are per frame of real play). The
// "process_time" lines count every thread of the process (llvmpipe
// rasterises on threads of its own), the others the main thread only.
// "overdraw" is the pixels the frame's triangles and clears covered, divided
// by the window's. Needs a display and SDL_AUDIODRIVER=dummy; LP_NUM_THREADS
// chooses llvmpipe's threads (the game's default is the window's). With
// QUARRIX_PEER_DRAW_LISTS set to a folder, the runs with both switches off
// first write the screen's draw list there for bench/peer/ to replay.
namespace
{
const int SETTLE_FRAMES = 150;

// Love's blend mode and alpha mode for a slice as the renderer draws it.
std::pair<const char*, const char*> PeerBlend(const VertexBufferSlice& slice, const ImageDataOpenGL* texture)
{
    const bool unblended =
        !slice.m_AlphaBlend || (slice.m_BlendOnlyIfTranslucent && texture && texture->HasOnlyOpaqueTexels());
    if (unblended)
        return {"replace", "premultiplied"};
    switch (slice.m_BlendMode)
    {
    case BLEND_ADDITIVE:
        return {"add", "alphamultiply"};
    case BLEND_ADD:
        return {"add", "premultiplied"};
    case BLEND_MULTIPLY:
        return {"multiply", "premultiplied"};
    case BLEND_COPY:
    case BLEND_COPY_COLOR:
        return {"replace", "premultiplied"};
    default:
        return {"alpha", "alphamultiply"};
    }
}

// The window frame's draw list, for the peer's replay (bench/peer/): the
// next frame drawn whole into the back buffer, and before its batch ends
// every slice written to folder/draws.lua with its vertices as triangles
// (pixel centres at +0.5, texture coordinates 0..1, colours 0..1), and each
// texture as GL holds it to folder/texture<n>.png. True when written.
bool WritePeerDrawList(Renderer& renderer, const std::string& folder)
{
    auto* gl = dynamic_cast<RendererOpenGL*>(&renderer);
    Graphics& graphics = *renderer.GetBackBufferGraphics();
    if (!gl || !g_App->m_GameTree || !graphics.BeginBatch())
        return false;
    TaskRender::Render(nullptr, g_App->m_GameTree.get(), graphics);
    std::filesystem::create_directories(folder);
    std::ofstream out(folder + "/draws.lua");
    std::map<const ImageDataOpenGL*, int> textures;
    const VertexOpenGL* vertices = gl->GetVertexArray();
    const uint16_t* indices = nullptr;
    if (auto* buffer = dynamic_cast<IndexBufferOpenGL*>(renderer.GetIndexBuffer().get()))
        indices = buffer->GetIndices();
    out << "return {\n";
    for (unsigned i = 0; i < graphics.GetUsedSlices(); ++i)
    {
        const VertexBufferSlice& slice = graphics.GetSlice(static_cast<int>(i));
        if (slice.m_Kind == VertexBufferSlice::KIND_CLEAR)
        {
            const Color& c = slice.m_ClearColor;
            out << "{clear={" << c.r << "," << c.g << "," << c.b << "," << c.a << "}},\n";
            continue;
        }
        if (slice.m_Kind != VertexBufferSlice::KIND_TRIANGLES || !vertices || !indices)
            continue;
        auto* texture = dynamic_cast<ImageDataOpenGL*>(slice.m_ImageData.get());
        int number = 0;
        if (texture)
        {
            auto found = textures.find(texture);
            if (found == textures.end())
            {
                number = static_cast<int>(textures.size()) + 1;
                textures[texture] = number;
                const int w = texture->GetTextureWidth(), h = texture->GetTextureHeight();
                std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
                texture->BindTexture();
                glGetTexImage(GL_TEXTURE_RECTANGLE_ARB, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
                png_image image{};
                image.version = PNG_IMAGE_VERSION;
                image.width = static_cast<png_uint_32>(w);
                image.height = static_cast<png_uint_32>(h);
                image.format = PNG_FORMAT_BGRA;
                const std::string file = folder + "/texture" + std::to_string(number) + ".png";
                if (!png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr))
                    return false;
            }
            else
                number = found->second;
        }
        std::vector<int> order;
        const int start = slice.m_VertexStart, count = slice.m_VertexCount;
        if (slice.m_Primitive == VertexBufferSlice::PRIMITIVE_LIST)
            for (int k = 0; k < slice.m_IndexCount; ++k)
                order.push_back(indices[slice.m_IndexStart + k]);
        else if (slice.m_Primitive == VertexBufferSlice::PRIMITIVE_STRIP)
            for (int k = start; k + 2 < start + count; ++k)
                order.insert(order.end(), {k, k + 1, k + 2});
        else
            for (int k = start + 1; k + 1 < start + count; ++k)
                order.insert(order.end(), {start, k, k + 1});
        const auto blend = PeerBlend(slice, texture);
        const float tw = texture ? static_cast<float>(texture->GetTextureWidth()) : 1.0f;
        const float th = texture ? static_cast<float>(texture->GetTextureHeight()) : 1.0f;
        out << "{tex=" << number << ",blend=\"" << blend.first << "\",alphamode=\"" << blend.second
            << "\",nearest=" << (slice.m_NearestSampling ? "true" : "false") << ",v={";
        for (int index : order)
        {
            const VertexOpenGL& v = vertices[index];
            out << v.x + 0.5f << "," << v.y + 0.5f << "," << v.u / tw << "," << v.v / th << "," << v.r << "," << v.g
                << "," << v.b << "," << v.a << ",";
        }
        out << "}},\n";
    }
    out << "}\n";
    graphics.EndBatch();
    return static_cast<bool>(out);
}

// One measured frame; a function of its own, so that a profiler can count
// only these (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame(TaskManager& tasks, bool paced)
{
    if (paced)
        tasks.Update();
    else
        tasks.UpdateAllTasks(20);
}

void BM_ScreenFrame(benchmark::State& state)
{
    const GameScreen& screen = GameScreens()[static_cast<size_t>(state.range(0))];
    state.SetLabel(screen.label);
    BenchGame game("screen-bench");
    if (!game.Error().empty())
    {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    Application* app = &game.App();
    AddScreenPlayer();
    if (!ShowGameScreen(screen, SETTLE_FRAMES))
    {
        state.SkipWithError((std::string("the game did not show ") + screen.scene).c_str());
        return;
    }
    Renderer& renderer = *app->m_Renderer;
    TaskManager& tasks = *app->m_TaskManager;
    const char* peer = std::getenv("QUARRIX_PEER_DRAW_LISTS");
    if (peer && state.range(1) == 0 && state.range(2) == 0 &&
        !WritePeerDrawList(renderer, std::string(peer) + "/" + screen.label))
        state.SkipWithError("the draw list for the peer could not be written");
    renderer.SetRetainedFrames(state.range(1) != 0);
    const bool paced = state.range(2) != 0;
    tasks.SetCurrentTime();
    renderer.TakePixelsDrawn();
    double pixels = 0;
    for (auto _ : state)
    {
        MeasuredFrame(tasks, paced);
        pixels += renderer.TakePixelsDrawn();
    }
    const double window = static_cast<double>(app->m_GameWindow->GetWidth()) * app->m_GameWindow->GetHeight();
    state.counters["overdraw"] = pixels / static_cast<double>(state.iterations()) / window;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScreenFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ScreenFrame)->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
