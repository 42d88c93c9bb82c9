/*
 * Collect lists the images of finished image resources, and GiveBack goes through that list over
 * several calls, packing away textures that nothing else uses. The list holds weak pointers, so it
 * neither keeps an image alive nor adds to the use counts by which GiveBack decides. An image is
 * judged when its turn comes, not when it was collected.
 */
#include "framework/TexturesGivenBack.h"

#include <chrono>
#include <string>

#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/Renderer.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"

namespace TZ2
{
void TexturesGivenBack::Collect(ResourceManager& resources)
{
    m_Images.clear();
    m_Next = 0;
    for (const std::string& name : resources.GetSectionNames())
    {
        std::shared_ptr<ResourceSection> section = resources.GetSection(name);
        if (!section)
            continue;
        for (const auto& entry : section->GetObjects())
        {
            const auto* resource = dynamic_cast<const ResourceImage*>(entry.second.get());
            if (!resource || !resource->IsFinished())
                continue;
            for (const auto& image : resource->GetImages())
                m_Images.push_back(image.second);
        }
    }
}

bool TexturesGivenBack::GiveBack(Renderer& renderer, int budgetMs)
{
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::milliseconds(budgetMs);
    bool gaveOne = false;
    // The time is looked at between images and only after a texture was let go, so skipped images
    // do not end the call, and an image with several textures is finished even past the budget.
    while (m_Next < m_Images.size() && (!gaveOne || std::chrono::steady_clock::now() - start < budget))
    {
        // Held by its resource and here alone, or shown by something.
        const std::shared_ptr<Image> image = m_Images[m_Next++].lock();
        // The two holders allowed are the resource and the pointer locked above.
        if (!image || image.use_count() > 2)
            continue;
        const Image::Frames& frames = image->GetFrames();
        bool held = false;
        // One frame that is null or held elsewhere rules out the whole image.
        for (const std::shared_ptr<ImageFrame>& frame : frames)
            held = held || !frame || frame.use_count() > 1;
        if (held)
            continue;
        for (size_t i = 0; i < static_cast<size_t>(frames.size()); ++i)
        {
            const std::shared_ptr<ImageData>& data = frames[i]->GetImageData();
            long frameHolders = 0;
            bool seenBefore = false;
            for (size_t j = 0; j < static_cast<size_t>(frames.size()); ++j)
                if (frames[j]->GetImageData() == data)
                {
                    seenBefore = seenBefore || j < i;
                    ++frameHolders;
                }
            // Frames may share their data: if two frames hold the same data and its count is 2, it
            // is packed once, at the first of them; a count of 3 means another holder, and it
            // stays.
            if (data && !seenBefore && data.use_count() == frameHolders)
                gaveOne = renderer.PackTextureAway(*data) || gaveOne;
        }
    }
    if (!IsDone())
        return false;
    m_Images.clear();
    m_Next = 0;
    return true;
}
} // namespace TZ2
