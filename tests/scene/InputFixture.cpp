/*
 * Builds and takes down the message bus, the window and the input handler around the engine
 * fixture, publishing each through g_App. SetUp goes from the bus to what depends on it, and
 * TearDown runs roughly the other way.
 */
#include "scene/InputFixture.h"

#include "framework/Application.h"
#include "support/TestSupport.h"

using namespace TZ2;

void InputFixture::SetUp()
{
    EngineFixture::SetUp();
    // The pointer is zeroed here and again in TearDown, so no test starts from another's position.
    TestSupport::Headless().SetMousePosition(0, 0);
    m_Bus = std::make_shared<MessageSender>();
    g_App->m_MessageBus = m_Bus;
    m_Window = std::make_shared<GameWindowHeadless>(m_Bus);
    m_Window->SetSize(1024, 768);
    g_App->m_GameWindow = m_Window;
    m_InputHandler = std::make_shared<InputHandler>(m_Window, m_Root.get());
    g_App->m_InputHandler = m_InputHandler;
    m_Bus->AddMessageListener(m_InputHandler);
    m_Input = std::make_unique<SyntheticInput>(m_Bus, m_Window);
}

void InputFixture::TearDown()
{
    m_Input.reset();
    // The handler holds the root; it goes first, while the application still exists.
    if (g_App)
        g_App->m_InputHandler.reset();
    m_InputHandler.reset();
    EngineFixture::TearDown();
    m_Window.reset();
    m_Bus.reset();
    TestSupport::Headless().SetMousePosition(0, 0);
}
