#include "scene/TestFrameDriver.h"

#include "framework/Application.h"
#include "framework/GameTree.h"
#include "framework/InputHandler.h"

using namespace TZ2;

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
    if (!root || root->IsSuspended())
        return;
    root->TickUpdate(ms);
    TickChildren(root, ms);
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
    GameTree::Purge(Root());
}

void TestFrameDriver::Frame(int ms)
{
    Input(ms);
    Tick(ms);
    Purge();
}
