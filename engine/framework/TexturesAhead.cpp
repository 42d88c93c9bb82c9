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
void TexturesAhead::Collect(GameNode* node)
{
    m_Pictures.clear();
    m_Next = 0;
    std::shared_ptr<Renderer> renderer = g_App ? g_App->m_Renderer : std::shared_ptr<Renderer>();
    if (!node || !renderer || !renderer->GetWindow() || !Graphics::g_GraphicsStack.empty())
        return;
    SmartPtr<GameNode> keep(node);
    const bool wasVisible = node->IsVisible();
    node->SetVisible(true);
    // Without a target the batch ends without drawing; its slices name the
    // pictures as the frame would, clipped to the window as it is.
    Graphics graphics(renderer, nullptr);
    if (graphics.BeginBatch())
    {
        TaskRender::Render(nullptr, node, graphics);
        for (unsigned i = 0; i < graphics.GetUsedSlices(); ++i)
            Keep(graphics.GetSlice(static_cast<int>(i)).m_ImageData);
        graphics.EndBatch();
    }
    node->SetVisible(wasVisible);
}

void TexturesAhead::Add(const Image& image)
{
    for (int i = 0; i < image.GetFrameCount(); ++i)
        if (std::shared_ptr<ImageFrame> frame = image.GetFrame(i))
            Keep(frame->GetImageData());
}

void TexturesAhead::Keep(const std::shared_ptr<ImageData>& data)
{
    Renderer* renderer = g_App ? g_App->m_Renderer.get() : nullptr;
    if (data && renderer && renderer->NeedsTexture(*data) &&
        std::find(m_Pictures.begin() + static_cast<std::ptrdiff_t>(m_Next), m_Pictures.end(), data) == m_Pictures.end())
        m_Pictures.push_back(data);
}

bool TexturesAhead::Make(int budgetMs)
{
    std::shared_ptr<Renderer> renderer = g_App ? g_App->m_Renderer : std::shared_ptr<Renderer>();
    if (!renderer)
    {
        m_Pictures.clear();
        m_Next = 0;
        return true;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::milliseconds(budgetMs);
    bool madeOne = false;
    while (m_Next < m_Pictures.size() && (!madeOne || std::chrono::steady_clock::now() - start < budget))
    {
        // A picture drawn meanwhile, or let go by its last sprite, needs none.
        std::shared_ptr<ImageData> data = std::move(m_Pictures[m_Next++]);
        if (data.use_count() > 1 && renderer->NeedsTexture(*data))
            madeOne = renderer->MakeTexture(*data) || madeOne;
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
