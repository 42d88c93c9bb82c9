#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace TZ2
{
class GameNode;
class Image;
class ImageData;

// The textures a node tree's next frame will draw, made before that frame a
// few at a time, so that the frame that first shows a screen finds them
// ready instead of making them all at once. Which pictures those are comes
// from the render walk itself, batched without a target and drawn nowhere;
// each texture is then made as its first draw would make it. Main thread.
class TexturesAhead
{
public:
    // The pictures the tree draws now, shown as if visible; those without a
    // texture are kept for Make. Nothing without a renderer and a window.
    void Collect(GameNode* node);
    // Also the picture's frames, those without a texture.
    void Add(const Image& image);
    // Makes the kept textures until budgetMs have passed, at least one; true
    // once none is left.
    bool Make(int budgetMs);
    bool IsDone() const { return m_Next >= m_Pictures.size(); }
    size_t GetPending() const { return m_Pictures.size() - m_Next; }

private:
    void Keep(const std::shared_ptr<ImageData>& data);

    std::vector<std::shared_ptr<ImageData>> m_Pictures;
    size_t m_Next = 0;
};
} // namespace TZ2
