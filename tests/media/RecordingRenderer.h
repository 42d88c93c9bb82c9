#pragma once

#include <memory>
#include <vector>

#include "window/GameWindowHeadless.h"
#include "message/MessageSender.h"
#include "graphics/BufferOpenGL.h"
#include "graphics/RendererOpenGL.h"
#include "graphics/VertexBufferSlice.h"
#include "graphics/iRenderTarget.h"

// A render target that counts what a batch does with it.
class RecordingTarget : public TZ2::iRenderTarget
{
public:
    RecordingTarget(int width, int height) : TZ2::iRenderTarget(width, height) {}
    void Begin() override { ++begins; }
    void End() override { ++ends; }
    void ReleaseResources() override {}
    bool IsRenderTargetValid() const override { return valid; }
    std::shared_ptr<TZ2::Graphics> CreateGraphics() override { return nullptr; }

    int begins = 0;
    int ends = 0;
    bool valid = true;
};

// The OpenGL renderer's shared buffers and vertex conversion on a headless
// window, without GL: scenes and slices are recorded instead of drawn.
class RecordingRenderer : public TZ2::RendererOpenGL
{
public:
    struct Scene
    {
        std::shared_ptr<TZ2::iRenderTarget> target;
        std::vector<TZ2::VertexBufferSlice> slices;
    };

    // R is this class or one derived from it with the same constructor.
    template <class R = RecordingRenderer>
    static std::shared_ptr<R> Create(int width = 1024, int height = 768, int vertices = DEFAULT_VERTEX_CAPACITY)
    {
        auto window = std::make_shared<TZ2::GameWindowHeadless>(std::make_shared<TZ2::MessageSender>());
        window->SetSize(width, height);
        auto renderer = std::shared_ptr<R>(new R(window));
        renderer->SetVertexCapacity(vertices);
        renderer->CreateSharedBuffers();
        renderer->SetBackBuffer(std::make_shared<TZ2::BufferOpenGL>(renderer, width, height));
        return renderer;
    }

    ~RecordingRenderer() override = default;

    void BeginScene() override { scenes.push_back(Scene{GetRenderTarget(), {}}); }
    bool EndScene() override { return sceneEnds; }
    void RenderVertexBufferSlice(const TZ2::VertexBufferSlice& slice) override
    {
        if (!scenes.empty())
            scenes.back().slices.push_back(slice);
    }

    // Every slice drawn since the last Reset, in order.
    std::vector<TZ2::VertexBufferSlice> Drawn() const
    {
        std::vector<TZ2::VertexBufferSlice> all;
        for (const Scene& scene : scenes)
            all.insert(all.end(), scene.slices.begin(), scene.slices.end());
        return all;
    }
    void Reset() { scenes.clear(); }

    std::shared_ptr<TZ2::GameWindow> window;
    std::vector<Scene> scenes;
    bool sceneEnds = true;

protected:
    explicit RecordingRenderer(const std::shared_ptr<TZ2::GameWindow>& w) : TZ2::RendererOpenGL(nullptr, w), window(w)
    {
    }
};
