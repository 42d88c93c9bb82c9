/*
 * Finds the pictures that a node tree would draw and makes their textures over several calls.
 * Collect starts a new list, Add extends it, and Make works through it from m_Next until the list
 * is used up and emptied. Entries before m_Next have given up their pointers, so the list stops
 * holding a picture once its turn has passed. Each texture made also corrects the rate by which
 * Make judges whether the next one fits.
 */
#include "framework/TexturesAhead.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "framework/Application.h"
#include "framework/TaskRender.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/Renderer.h"
#include "node/GameNode.h"

namespace TZ2
{
TexturesAhead::TexturesAhead(std::shared_ptr<Renderer> renderer, Clock clock)
    : m_Renderer(std::move(renderer)), m_Clock(std::move(clock))
{
    if (!m_Clock)
        m_Clock = [] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
}

std::shared_ptr<Renderer> TexturesAhead::GetRenderer() const
{
    if (m_Renderer)
        return m_Renderer;
    return g_App ? g_App->m_Renderer : std::shared_ptr<Renderer>();
}

void TexturesAhead::Collect(GameNode* node)
{
    m_Pictures.clear();
    m_Next = 0;
    std::shared_ptr<Renderer> renderer = GetRenderer();
    // The old list is already dropped here, so a call that returns early leaves nothing pending. A
    // walk is not started while other graphics are on the stack.
    if (!node || !renderer || !renderer->GetWindow() || !Graphics::g_GraphicsStack.empty())
        return;
    SmartPtr<GameNode> keep(node);
    const bool wasVisible = node->IsVisible();
    // Only this node is forced visible; hidden nodes below it are still skipped by the walk.
    node->SetVisible(true);
    // Without a target the batch ends without drawing; its slices name the
    // pictures as the frame would, clipped to the window as it is.
    Graphics graphics(renderer, nullptr);
    if (graphics.BeginBatch())
    {
        TaskRender::Render(nullptr, node, graphics);
        // The slices are read while the batch is still open, before EndBatch finishes it.
        for (unsigned i = 0; i < graphics.GetUsedSlices(); ++i)
            Add(graphics.GetSlice(static_cast<int>(i)).m_ImageData);
        graphics.EndBatch();
    }
    node->SetVisible(wasVisible);
}

void TexturesAhead::Add(const Image& image)
{
    for (int i = 0; i < image.GetFrameCount(); ++i)
        if (std::shared_ptr<ImageFrame> frame = image.GetFrame(i))
            Add(frame->GetImageData());
}

void TexturesAhead::Add(const std::shared_ptr<ImageData>& data)
{
    std::shared_ptr<Renderer> renderer = GetRenderer();
    // The search for duplicates starts at m_Next, as the entries before it are empty.
    if (data && renderer && renderer->NeedsTexture(*data) &&
        std::find(m_Pictures.begin() + static_cast<std::ptrdiff_t>(m_Next), m_Pictures.end(), data) == m_Pictures.end())
        m_Pictures.push_back(data);
}

double TexturesAhead::Foresee(const ImageData& data) const
{
    return m_MsPerTexel * static_cast<double>(data.GetTextureWidth()) * static_cast<double>(data.GetTextureHeight());
}

void TexturesAhead::Learn(const ImageData& data, double ms)
{
    const double texels = static_cast<double>(data.GetTextureWidth()) * static_cast<double>(data.GetTextureHeight());
    if (texels <= 0)
        return;
    const double rate = ms / texels;
    // A slower rate is taken over at once, a faster one only halfway: from 2, a rate of 4 gives 4,
    // and a following rate of 1 gives 2.5.
    m_MsPerTexel = std::max(rate, (m_MsPerTexel + rate) / 2);
}

bool TexturesAhead::Make(int budgetMs)
{
    std::shared_ptr<Renderer> renderer = GetRenderer();
    if (!renderer)
    {
        m_Pictures.clear();
        m_Next = 0;
        return true;
    }
    const double start = m_Clock();
    bool madeOne = false;
    while (m_Next < m_Pictures.size())
    {
        // A picture drawn meanwhile, or let go by its last sprite, needs none.
        const std::shared_ptr<ImageData>& data = m_Pictures[m_Next];
        // A count of 1 means that this list is the last holder.
        if (data.use_count() <= 1 || !renderer->NeedsTexture(*data))
        {
            m_Pictures[m_Next++].reset();
            continue;
        }
        const double before = m_Clock();
        // With a budget of 5 ms, 3 ms spent and 2.5 ms foreseen, the picture stays at m_Next for
        // the next call.
        if (madeOne && before - start + Foresee(*data) > budgetMs)
            break;
        // The entry is used up before the attempt, so a texture that cannot be made is not tried
        // again and cannot stall the list; it does not count as the first one either.
        std::shared_ptr<ImageData> made = std::move(m_Pictures[m_Next++]);
        if (renderer->MakeTexture(*made))
        {
            madeOne = true;
            Learn(*made, m_Clock() - before);
        }
    }
    if (IsDone())
    {
        m_Pictures.clear();
        m_Next = 0;
        return true;
    }
    return false;
}
} // namespace TZ2
