/*
 * Draws a node tree by one recursive walk and, for the frame's own tree, wraps that walk in a
 * batch on the back buffer. On the way down the walk leaves clip, transformation and colour on the
 * stacks of the Graphics it was given, where nested nodes find them. What a node pushed is popped
 * before its next sibling is visited, so siblings start from the same state.
 */
#include "framework/TaskRender.h"

#include <cmath>

#include "node/GameTree.h"
#include "graphics/Graphics.h"
#include "graphics/Renderer.h"
#include "math/MathConstants.h"

namespace TZ2
{
namespace
{
// What a node hands on to its children; which stacks got an entry.
struct ChildState
{
    bool transformation = false;
    bool color = false;
};

// Returns what was pushed so that the caller pops exactly that, even if the node's settings change
// while its children draw.
ChildState PushForChildren(GameNode* node, Graphics& graphics)
{
    ChildState pushed;
    if (const GraphicsSettings* settings = dynamic_cast<const GraphicsSettings*>(node))
    {
        if (settings->HasGraphicsSettingsFlag(GS_TRANSFORM_CHILDREN) && settings->IsTransformCoordinates())
        {
            graphics.PushTransformation(settings->GetTransformation());
            pushed.transformation = true;
        }
        const Color& c = settings->GetColor();
        if (settings->HasGraphicsSettingsFlag(GS_COLOR_CHILDREN))
        {
            // With both flags one entry carries colour and alpha. For a colour of (1, 0.5, 0.5)
            // and alpha 0.5, the colour flag alone pushes the three channels and the alpha flag
            // alone pushes 0.5.
            if (settings->HasGraphicsSettingsFlag(GS_ALPHA_CHILDREN))
            {
                if (c != Color::White)
                {
                    graphics.PushColorAndAlpha(c);
                    pushed.color = true;
                }
            }
            else if (c.r != 1.0f || c.g != 1.0f || c.b != 1.0f)
            {
                graphics.PushColor(c.r, c.g, c.b);
                pushed.color = true;
            }
        }
        else if (settings->HasGraphicsSettingsFlag(GS_ALPHA_CHILDREN) && c.a != 1.0f)
        {
            graphics.PushAlpha(c.a);
            pushed.color = true;
        }
    }
    else if (std::fabs(node->GetX()) > SMALL_FLOAT || std::fabs(node->GetY()) > SMALL_FLOAT)
    {
        // Plain nodes pass on their position only, no colour.
        graphics.PushTranslation(node->GetX(), node->GetY());
        pushed.transformation = true;
    }
    return pushed;
}
} // namespace

TaskRender::TaskRender(GameTree* root, const std::shared_ptr<Renderer>& renderer)
    : m_Root(root), m_Renderer(renderer)
{
}

TaskRender::~TaskRender() = default;

void TaskRender::OnUpdate(int)
{
    // The lock holds the renderer until the flip is done; once the renderer is gone the task does
    // nothing.
    std::shared_ptr<Renderer> renderer = m_Renderer.lock();
    if (!renderer)
        return;
    // This comes before the back buffer is asked for, so the frame's graphics are taken from the
    // renderer after it was set up again.
    if (renderer->IsSurfaceLost())
        renderer->Reinitialize();
    const std::shared_ptr<Graphics> graphics = renderer->GetBackBufferGraphics();
    if (!graphics)
        return;
    graphics->BeginBatch();
    graphics->SetWindowFrame(true);
    if (m_Root)
        VisitAllChildren(this, m_Root.get(), *graphics, DefaultValidGameNodeFunc, DefaultRenderFunc);
    if (graphics->EndBatch())
        renderer->Flip();
}

void TaskRender::VisitAllChildren(BaseObject* owner, GameNode* node, Graphics& graphics, const ValidFunc& valid,
                                  const RenderFunc& render)
{
    if (!valid(node))
        return;
    const ClipShapePtr& clip = node->GetClipShape();
    // The node may change its clip while it draws; the pop matches this push.
    const bool clipped = static_cast<bool>(clip);
    if (clipped)
        graphics.PushClip(*clip);
    render(owner, node, graphics);

    if (node->GetFirstChild())
    {
        // Read after the node has drawn, so a position or colour it changes in its own Render
        // already applies to its children in this frame.
        const ChildState pushed = PushForChildren(node, graphics);
        for (GameNode* child = node->GetFirstChild(); child; child = child->GetSibling())
            VisitAllChildren(owner, child, graphics, valid, render);
        // One PopColor answers whichever of the three colour pushes was made, since at most one of
        // them runs for a node.
        if (pushed.color)
            graphics.PopColor();
        if (pushed.transformation)
            graphics.PopTransformation();
    }
    if (clipped)
        graphics.PopClip();
}

void TaskRender::Render(BaseObject* owner, GameNode* node, Graphics& graphics)
{
    VisitAllChildren(owner, node, graphics, DefaultValidGameNodeFunc, DefaultRenderFunc);
}

bool TaskRender::DefaultValidGameNodeFunc(GameNode* node) { return node->IsVisible() && !node->IsObsolete(); }

void TaskRender::DefaultRenderFunc(BaseObject*, GameNode* node, Graphics& graphics) { node->Render(graphics); }
} // namespace TZ2
