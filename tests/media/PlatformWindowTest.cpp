/*
 * Checks cursor conversion in both directions and the exit from full screen, using a headless
 * window that the fixture also installs in the global application.
 */
#include <gtest/gtest.h>

#include "framework/Application.h"
#include "window/GameWindowHeadless.h"
#include "media/RecordingListener.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// The platform's mouse and browser calls go through the application's game window.
class PlatformWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Window = std::make_shared<GameWindowHeadless>(m_Bus.bus);
        m_Window->SetSize(1024, 768);
        g_App = std::make_shared<Application>("properties/application.xml");
        g_App->m_GameWindow = m_Window;
    }
    void TearDown() override
    {
        // The global application shares ownership of the window, so it is released here, before
        // m_Bus, which the window was built on, is destroyed.
        g_App.reset();
        TestSupport::Headless().SetMousePosition(0, 0);
    }

    // Declared before m_Window so that it is constructed first and destroyed last.
    RecordingBus m_Bus;
    std::shared_ptr<GameWindowHeadless> m_Window;
};
} // namespace

TEST_F(PlatformWindowTest, CursorPositionIsConvertedByTheGameWindow)
{
    m_Window->SetMouseScale(0.5f, 0.5f);
    m_Window->SetMouseOffset(2.0f, 0.0f);
    TestSupport::Headless().SetMousePosition(21, 41);

    int x = 0;
    int y = 0;
    Platform::GetCursorPos(m_Window.get(), x, y);
    EXPECT_EQ(x, 8); // 21 * 0.5 - 2, truncated
    EXPECT_EQ(y, 20);

    // Warping takes internal coordinates back to the window's.
    Platform::SetCursorPos(m_Window.get(), 8, 20);
    TestSupport::Headless().GetMousePosition(x, y);
    // (8 + 2) / 0.5 = 20 and 20 / 0.5 = 40: the halves truncated above are lost, so 21, 41 does
    // not come back.
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 40);
}

TEST_F(PlatformWindowTest, BrowserAndAssertDialogLeaveFullScreenFirst)
{
    m_Window->SetFullscreenTo(true);
    Platform::OpenInBrowser(m_Window.get(), "example.com");
    EXPECT_FALSE(m_Window->IsFullscreen());

    // Set again because the browser call cleared it; otherwise the last check would pass whatever
    // the dialog did.
    m_Window->SetFullscreenTo(true);
    Platform::DisplayAssertDialog(m_Window.get(), "x", "ASSERT", "f.cpp", 1, "f");
    EXPECT_FALSE(m_Window->IsFullscreen());
}
