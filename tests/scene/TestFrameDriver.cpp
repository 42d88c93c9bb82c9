#include "scene/TestFrameDriver.h"

#include <algorithm>
#include <cmath>

#include "framework/Application.h"
#include "framework/GameTree.h"
#include "framework/InputHandler.h"
#include "graphics/Graphics.h"
#include "graphics/Renderer.h"
#include "math/MathConstants.h"
#include "modifier/AnimTree.h"

using namespace TZ2;

Platform::ManualClock* TestFrameDriver::s_Clock = nullptr;

void TestFrameDriver::SetClock(Platform::ManualClock* clock) { s_Clock = clock; }

TestFrameDriver::TestFrameDriver(GameNode* root) : m_Root(root) {}

GameNode* TestFrameDriver::Root() const
{
    if (m_Root)
        return m_Root;
    return g_App ? g_App->m_GameTree.get() : nullptr;
}

void TestFrameDriver::Input(int ms)
{
    if (g_App && g_App->m_InputHandler && g_App->m_InputHandler->m_Active)
        g_App->m_InputHandler->OnUpdate(ms);
}

void TestFrameDriver::Tick(int ms)
{
    GameNode* root = Root();
    if (root && !root->IsSuspended())
    {
        root->TickUpdate(ms);
        TickChildren(root, ms);
    }
    if (g_App && g_App->m_AnimTree && !g_App->m_AnimTree->IsPaused())
        g_App->m_AnimTree->TickUpdate(ms);
}

void TestFrameDriver::TickChildren(GameNode* node, int ms)
{
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetSibling())
    {
        if (child->IsSuspended() || child->IsObsolete())
            continue;
        child->TickUpdate(ms);
        TickChildren(child, ms);
    }
}

void TestFrameDriver::Purge()
{
    if (GameNode* root = Root())
        GameTree::Purge(root);
    if (g_App && g_App->m_AnimTree)
        AnimTree::Purge(g_App->m_AnimTree);
}

void TestFrameDriver::Frame(int ms)
{
    if (s_Clock)
        s_Clock->Advance(static_cast<uint32_t>(ms));
    Input(ms);
    Tick(ms);
    Purge();
    for (iTask* task : m_Tasks)
        if (task->m_Active)
            task->OnUpdate(ms);
}

void TestFrameDriver::AttachTask(iTask* task)
{
    m_Tasks.push_back(task);
    task->m_Attached = true;
    if (!task->m_Initialized)
    {
        task->OnInitialize();
        task->m_Initialized = true;
    }
}

void TestFrameDriver::DetachTask(iTask* task)
{
    m_Tasks.erase(std::remove(m_Tasks.begin(), m_Tasks.end(), task), m_Tasks.end());
    task->m_Attached = false;
}

void TestFrameDriver::Render(Graphics& graphics)
{
    if (GameNode* root = Root())
        RenderNode(root, graphics);
}

bool TestFrameDriver::Render()
{
    if (!g_App || !g_App->m_Renderer)
        return false;
    Renderer& renderer = *g_App->m_Renderer;
    if (renderer.IsSurfaceLost())
        renderer.Reinitialize();
    const std::shared_ptr<Graphics> graphics = renderer.GetBackBufferGraphics();
    if (!graphics || !graphics->BeginBatch())
        return false;
    Render(*graphics);
    return graphics->EndBatch();
}

void TestFrameDriver::RenderNode(GameNode* node, Graphics& graphics)
{
    if (!GameTree::DefaultIsVisibleGameNode(node))
        return;
    const ClipShapePtr& clip = node->GetClipShape();
    if (clip)
        graphics.PushClip(*clip);
    node->Render(graphics);

    bool transformation = false;
    bool color = false;
    if (node->GetFirstChild())
    {
        if (const GraphicsSettings* settings = dynamic_cast<const GraphicsSettings*>(node))
        {
            if (settings->HasGraphicsSettingsFlag(GS_TRANSFORM_CHILDREN) && settings->IsTransformCoordinates())
            {
                graphics.PushTransformation(settings->GetTransformation());
                transformation = true;
            }
            const Color& c = settings->GetColor();
            if (settings->HasGraphicsSettingsFlag(GS_COLOR_CHILDREN))
            {
                if (settings->HasGraphicsSettingsFlag(GS_ALPHA_CHILDREN))
                {
                    if (c != Color::White)
                    {
                        graphics.PushColorAndAlpha(c);
                        color = true;
                    }
                }
                else if (c.r != 1.0f || c.g != 1.0f || c.b != 1.0f)
                {
                    graphics.PushColor(c.r, c.g, c.b);
                    color = true;
                }
            }
            else if (settings->HasGraphicsSettingsFlag(GS_ALPHA_CHILDREN) && c.a != 1.0f)
            {
                graphics.PushAlpha(c.a);
                color = true;
            }
        }
        else if (std::fabs(node->GetX()) > SMALL_FLOAT || std::fabs(node->GetY()) > SMALL_FLOAT)
        {
            graphics.PushTranslation(node->GetX(), node->GetY());
            transformation = true;
        }
        for (GameNode* child = node->GetFirstChild(); child; child = child->GetSibling())
            RenderNode(child, graphics);
    }
    if (color)
        graphics.PopColor();
    if (transformation)
        graphics.PopTransformation();
    if (clip)
        graphics.PopClip();
}
