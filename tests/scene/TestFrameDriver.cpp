/*
 * Drives a node tree and the application's own parts by calling the frame tasks' work directly.
 * Frame is the usual entry and runs Input, Tick and Purge, which a test can also call one by one.
 * Application parts that do not exist are skipped, so a bare tree can be driven alone. The clock
 * is shared by all drivers.
 */
#include "scene/TestFrameDriver.h"

#include <algorithm>

#include "framework/Application.h"
#include "node/GameTree.h"
#include "input/InputHandler.h"
#include "framework/TaskRender.h"
#include "framework/TaskTickUpdate.h"
#include "graphics/Graphics.h"
#include "graphics/Renderer.h"
#include "modifier/AnimTree.h"

using namespace TZ2;

Platform::ManualClock* TestFrameDriver::s_Clock = nullptr;

void TestFrameDriver::SetClock(Platform::ManualClock* clock) { s_Clock = clock; }

TestFrameDriver::TestFrameDriver(GameNode* root) : m_Root(root) {}

GameNode* TestFrameDriver::Root() const
{
    // Looked up on every call, so a driver without a root of its own follows the application's
    // current tree.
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
        TaskTickUpdate::TickUpdateNode(root, ms);
    if (g_App && g_App->m_AnimTree && !g_App->m_AnimTree->IsPaused())
        g_App->m_AnimTree->TickUpdate(ms);
}

void TestFrameDriver::Purge()
{
    // What the purge task does; a task would take a count on a root that may have none.
    if (GameNode* root = Root())
        GameTree::Purge(root);
    if (g_App && g_App->m_AnimTree)
        AnimTree::Purge(g_App->m_AnimTree);
}

void TestFrameDriver::Frame(int ms)
{
    // Moved first, so code that reads the clock during the frame sees its new time.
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
    // Frame loops over this vector, so a task must not attach or detach tasks from its own update.
    m_Tasks.erase(std::remove(m_Tasks.begin(), m_Tasks.end(), task), m_Tasks.end());
    task->m_Attached = false;
}

void TestFrameDriver::Render(Graphics& graphics)
{
    if (GameNode* root = Root())
        TaskRender::Render(nullptr, root, graphics);
}

bool TestFrameDriver::Render()
{
    if (!g_App || !g_App->m_Renderer)
        return false;
    Renderer& renderer = *g_App->m_Renderer;
    // A lost surface has to be rebuilt before its back buffer is asked for.
    if (renderer.IsSurfaceLost())
        renderer.Reinitialize();
    const std::shared_ptr<Graphics> graphics = renderer.GetBackBufferGraphics();
    if (!graphics || !graphics->BeginBatch())
        return false;
    Render(*graphics);
    return graphics->EndBatch();
}
