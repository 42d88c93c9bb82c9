#pragma once

#include <memory>
#include <vector>

#include "framework/Application.h"
#include "framework/GameView.h"
#include "framework/SceneManager.h"
#include "game/display/GameDataBoardFixture.h"
#include "input/InputHandler.h"
#include "io/PlayerManager.h"
#include "main/QuarrixPlayer.h"
#include "message/iMessageListener.h"
#include "platform/Platform.h"
#include "sprite/Sprite.h"
#include "support/WindowInput.h"

// The game's data on the suite's window as the game's own: its bus and an
// input handler over the test's tree, so that xdotool's clicks and moves
// (m_Input) reach the scenes as a player's would. A suite with a player keeps
// it in m_Profile.
class WindowInputFixture : public GameDataBoardFixture
{
protected:
    void SetUp() override
    {
        GameDataBoardFixture::SetUp();
        if (!SuiteWindow::s_Bus)
            return;
        TZ2::g_App->m_MessageBus = SuiteWindow::s_Bus;
        TZ2::g_App->m_GameWindow = SuiteWindow::s_Window;
        m_Handler = std::make_shared<TZ2::InputHandler>(SuiteWindow::s_Window, m_Root.get());
        TZ2::g_App->m_InputHandler = m_Handler;
        SuiteWindow::s_Bus->AddMessageListener(m_Handler);
        TZ2::Platform::SetSystemEventHandler(&TZ2::GameView::HandleEvent);
    }

    void TearDown() override
    {
        TZ2::Platform::SetSystemEventHandler(nullptr);
        // The suite's bus outlives the test: the scenes that joined it go
        // with the tree without being deactivated, and the next test's events
        // must not reach them.
        if (SuiteWindow::s_Bus)
        {
            for (TZ2::iMessageListener* listener : ListenersOnTheBus())
                SuiteWindow::s_Bus->RemoveMessageListener(listener);
            if (m_Handler)
                SuiteWindow::s_Bus->RemoveMessageListener(m_Handler.get());
        }
        if (TZ2::g_App)
        {
            TZ2::g_App->m_InputHandler.reset();
            TZ2::g_App->m_GameWindow.reset();
            TZ2::g_App->m_MessageBus.reset();
            TZ2::g_App->m_PlayerManager.reset();
        }
        m_Handler.reset();
        GameDataBoardFixture::TearDown();
        // After the tree: its scenes may point at the player.
        m_Profile.reset();
    }

    // The scene in front, when it listens; a suite whose scenes join the bus
    // otherwise names them.
    virtual std::vector<TZ2::iMessageListener*> ListenersOnTheBus()
    {
        std::vector<TZ2::iMessageListener*> listeners;
        if (m_Manager)
            if (auto* listener = dynamic_cast<TZ2::iMessageListener*>(m_Manager->GetCurrentScene()))
                listeners.push_back(listener);
        return listeners;
    }

    // The suite's window for m_Input; a test failure without one.
    ::testing::AssertionResult UseWindowInput()
    {
        if (!SuiteWindow::s_Window)
            return ::testing::AssertionFailure() << "no suite window";
        return m_Input.Find(SuiteWindow::s_Window->GetTitle());
    }

    // The middle of the node (a sprite) on the window.
    static TZ2::Point_t<int> Centre(TZ2::GameNode* node)
    {
        auto* sprite = dynamic_cast<TZ2::Sprite*>(node);
        if (!sprite)
            return TZ2::Point_t<int>(-1, -1);
        const TZ2::Point_t<float> at = sprite->ToGlobal(sprite->GetWidth() / 2, sprite->GetHeight() / 2);
        return TZ2::Point_t<int>(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    // A player's click in the middle of the node.
    ::testing::AssertionResult ClickOn(TZ2::GameNode* node)
    {
        if (!dynamic_cast<TZ2::Sprite*>(node))
            return ::testing::AssertionFailure() << "no sprite to click on";
        const TZ2::Point_t<int> at = Centre(node);
        return m_Input.Click(at.x, at.y);
    }

    // Loads the section here; no loader thread runs.
    void Load(const char* section)
    {
        m_Resources->WaitingFor(section, true);
        m_Resources->WaitForLoadingComplete(10);
    }

    std::shared_ptr<TZ2::InputHandler> m_Handler;
    std::shared_ptr<QuarrixPlayer> m_Profile;
    TestSupport::WindowInput m_Input;
};
