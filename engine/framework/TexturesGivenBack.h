#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace TZ2
{
class Image;
class Renderer;
class ResourceManager;

// The textures of section pictures that nothing shows any more, let go a few
// a frame once a change of screen is over. A section kept for the screens
// to come keeps its pictures, and with them the textures that screens since
// let go made of them; a picture that only its resource holds (its image,
// its frames and their data) is drawn by no screen, dialog or transition.
// Each keeps its pixels packed, as a picture loaded ahead does, until it is
// drawn again. Main thread.
class TexturesGivenBack
{
public:
    // The pictures of the loaded sections, to look at in GiveBack.
    void Collect(ResourceManager& resources);
    // Lets go the textures of those that only their resource holds until
    // budgetMs have passed, at least one; true once every picture is seen to.
    bool GiveBack(Renderer& renderer, int budgetMs);
    bool IsDone() const { return m_Next >= m_Images.size(); }

private:
    std::vector<std::weak_ptr<Image>> m_Images;
    size_t m_Next = 0;
};
} // namespace TZ2
