#pragma once

#include <functional>
#include <memory>

#include "core/BaseObject.h"
#include "core/SmartPtr.h"
#include "core/iTask.h"

namespace TZ2
{
class GameNode;
class GameTree;
class Graphics;
class Renderer;

// Draws the game tree once a frame into the renderer's back buffer and
// presents it. The walk is also offered on its own, for drawing a subtree into
// an image. The renderer is not kept alive by the task.
class TaskRender : public iTask, public BaseObject
{
public:
    typedef std::function<bool(GameNode*)> ValidFunc;
    typedef std::function<void(BaseObject*, GameNode*, Graphics&)> RenderFunc;

    TaskRender(GameTree* root, const std::shared_ptr<Renderer>& renderer);
    ~TaskRender() override;

    void OnUpdate(int ms) override;

    // Depth first, a parent before its children, siblings in order. A node
    // that fails the test is skipped with its subtree. What a node passes to
    // its children (its clip, and its transformation and colour, or a plain
    // node's translation) is pushed around them only when it differs from
    // the neutral value.
    static void VisitAllChildren(BaseObject* owner, GameNode* node, Graphics& graphics, const ValidFunc& valid,
                                 const RenderFunc& render);
    // The walk with the two defaults below.
    static void Render(BaseObject* owner, GameNode* node, Graphics& graphics);
    // Visible and not obsolete.
    static bool DefaultValidGameNodeFunc(GameNode* node);
    // The node draws itself.
    static void DefaultRenderFunc(BaseObject* owner, GameNode* node, Graphics& graphics);

private:
    SmartPtr<GameNode> m_Root;
    std::weak_ptr<Renderer> m_Renderer;
};
} // namespace TZ2
