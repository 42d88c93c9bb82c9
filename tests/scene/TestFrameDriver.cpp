#include "scene/TestFrameDriver.h"

#include "framework/Application.h"
#include "framework/GameTree.h"
#include "framework/InputHandler.h"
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
}
