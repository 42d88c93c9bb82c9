#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace TZ2
{
class GameNode;
class Image;
class ImageData;
class Renderer;

// The textures a node tree's next frame will draw, made before that frame a
// few at a time, so that the frame that first shows a screen finds them
// ready instead of making them all at once. Which pictures those are comes
// from the render walk itself, batched without a target and drawn nowhere;
// each texture is then made as its first draw would make it. Main thread.
//
// A call makes only what its budget holds: before each texture after the
// first, the time it will take is foreseen from the texels of those made so
// far, and a texture that would not fit in what is left waits for the next
// call, where it comes first.
class TexturesAhead
{
public:
    // Milliseconds on a steady clock.
    using Clock = std::function<double()>;

    // The application's renderer and the steady clock, unless given others.
    explicit TexturesAhead(std::shared_ptr<Renderer> renderer = {}, Clock clock = {});

    // The pictures the tree draws now, shown as if visible; those without a
    // texture are kept for Make. Nothing without a renderer and a window.
    void Collect(GameNode* node);
    // Also the picture's frames, those without a texture.
    void Add(const Image& image);
    void Add(const std::shared_ptr<ImageData>& data);
    // Makes the kept textures that fit in budgetMs, at least one; true once
    // none is left.
    bool Make(int budgetMs);
    bool IsDone() const { return m_Next >= m_Pictures.size(); }
    size_t GetPending() const { return m_Pictures.size() - m_Next; }

private:
    std::shared_ptr<Renderer> GetRenderer() const;
    // Milliseconds the texture of that data is foreseen to take; 0 before any was made.
    double Foresee(const ImageData& data) const;
    void Learn(const ImageData& data, double ms);

    std::shared_ptr<Renderer> m_Renderer;
    Clock m_Clock;
    std::vector<std::shared_ptr<ImageData>> m_Pictures;
    size_t m_Next = 0;
    // Foreseen milliseconds per texel: the slowest rate seen lately, halved
    // toward each faster one, so that a slow texture is not followed by one
    // that overruns.
    double m_MsPerTexel = 0;
};
} // namespace TZ2
