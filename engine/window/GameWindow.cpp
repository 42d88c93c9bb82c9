/*
 * Keeps the window state that does not depend on a platform and leaves native work to the derived
 * class. SetSize, SetLocation and SelectCursorType store the new values first and then call a
 * virtual hook or send a message, so whoever is called reads the new state. Mouse positions pass
 * through a scale and offset that GameWindowSDL sets. Cursor choice runs from the registered users
 * through SelectCursorType to the current type, by which GetCustomCursor looks up the custom
 * cursor.
 */
#include "window/GameWindow.h"

#include <cmath>

#include "window/CustomCursor.h"
#include "window/GameWindowSDL.h"
#include "message/Message.h"
#include "message/MessageSender.h"
#include "platform/Platform.h"
#include "platform/PlatformWindow.h"

namespace TZ2
{
namespace
{
// What the platform functions do with a window they are handed.
const Platform::WindowOperations g_WindowOperations = {
    [](const GameWindow* window, int& x, int& y) { window->MouseCoordsToWindow(x, y); },
    [](const GameWindow* window) { return window->IsFullscreen(); },
    [](GameWindow* window, bool fullscreen) { window->SetFullscreenTo(fullscreen); },
};

// Positions beyond this, or negative, come from outside the window.
const float MOUSE_LIMIT = 60000.0f;

void ClampAxis(float& v, int size)
{
    if (std::isnan(v))
        return;
    // The outside test comes first: with size 800, 70000 and -5 become -1, while 900 becomes 800.
    if (v > MOUSE_LIMIT || v < 0)
        v = -1;
    else if (v >= static_cast<float>(size))
        v = static_cast<float>(size);
}
} // namespace

GameWindow::GameWindow(std::shared_ptr<MessageSender> bus)
    : m_Left(0), m_Top(0), m_Width(0), m_Height(0), m_MouseOffsetX(0), m_MouseOffsetY(0), m_MouseScaleX(1),
      m_MouseScaleY(1), m_DisplayWidth(800), m_DisplayHeight(600), m_Title("<untitled>"), m_Fullscreen(false),
      m_Focused(true), m_Minimized(false), m_UseCustomCursors(true), m_MessageBus(std::move(bus)),
      m_CurrentCursorType(0)
{
    m_DisplayWidth = Platform::GetDisplayWidth();
    m_DisplayHeight = Platform::GetDisplayHeight();
    Platform::SetWindowOperations(&g_WindowOperations);
}

GameWindow::~GameWindow() = default;

std::shared_ptr<GameWindow> GameWindow::Create(std::shared_ptr<MessageSender> bus, const std::string& title, int width,
                                               int height, bool fullscreen, void* parent, const std::string& iconFile)
{
    std::shared_ptr<GameWindow> window = std::make_shared<GameWindowSDL>(std::move(bus), parent);
    // No native window exists yet, so size and position are only stored, and CreateGameWindow then
    // opens with them.
    window->SetSize(width, height);
    window->Center();
    // The icon goes on before the window is first shown, so that no desktop
    // shows it with the default one first.
    if (window->Create() && !iconFile.empty())
        window->SetIcon(iconFile);
    // The window was created with the full-screen flag clear, so the switch happens here, and the
    // windowed size stays stored for a later return.
    window->SetFullscreenTo(fullscreen);
    window->SetTitle(title + window->GetTitleBuildPostfix());
    window->Show();
    return window;
}

bool GameWindow::Create()
{
    if (m_Fullscreen)
    {
        if (CreateGameWindow())
            return true;
        // Clears only the flag, without a message; CreateGameWindow reads it and opens windowed on
        // the second try.
        SetFullscreen(false);
    }
    return CreateGameWindow();
}

void GameWindow::Destroy()
{
    // GetCustomCursor still finds the emptied entries and returns null for them.
    for (auto& entry : m_CustomCursors)
        entry.second.reset();
}

void GameWindow::SetMinimizedTo(bool minimised)
{
    if (minimised == m_Minimized)
        return;
    m_Minimized = minimised;
    Send(MSG_MINIMIZED_CHANGED, minimised);
}

void GameWindow::SetTitle(const std::string& title) { m_Title = title; }

bool GameWindow::SetIcon(const std::string&) { return false; }

bool GameWindow::IsWindowedModeAllowed() const { return m_Width < m_DisplayWidth && m_Height < m_DisplayHeight; }

void GameWindow::SetCustomCursor(int type, std::shared_ptr<Image> image, const Point_t<int>& hotSpot,
                                 int frameTimeMs)
{
    // The new cursor starts at frame 0; a raw pointer from an earlier GetCustomCursor call does
    // not keep the replaced one alive.
    m_CustomCursors[type] = std::make_shared<CustomCursor>(std::move(image), hotSpot, frameTimeMs);
    Send(MSG_CUSTOM_CURSOR_CHANGED);
}

CustomCursor* GameWindow::GetCustomCursor() const
{
    if (m_CurrentCursorType < FIRST_CUSTOM_CURSOR)
        return nullptr;
    auto found = m_CustomCursors.find(m_CurrentCursorType);
    return found == m_CustomCursors.end() ? nullptr : found->second.get();
}

bool GameWindow::ShouldShowCustomCursor() const
{
    const CustomCursor* cursor = GetCustomCursor();
    return cursor && cursor->GetFrame() && IsCursorInside();
}

void GameWindow::UpdateCustomCursor(int elapsedMs)
{
    CustomCursor* cursor = GetCustomCursor();
    // Update runs last in the test, so the animation stands still, its elapsed time kept, while
    // the pointer is outside.
    if (cursor && ShouldShowCustomCursor() && cursor->Update(elapsedMs))
        Send(MSG_CUSTOM_CURSOR_CHANGED);
}

void GameWindow::SetSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    UpdateWindowBounds();
}

void GameWindow::SetLocation(int left, int top)
{
    m_Left = left;
    m_Top = top;
    UpdateWindowBounds();
}

void GameWindow::Center()
{
    const Rectangle_t<int> outer = CalcOuterWindowBounds();
    int usableHeight = m_DisplayHeight;
    if (!m_Fullscreen)
        usableHeight -= Platform::GetDisplayUnavailableHeight();
    // The old position cancels out, leaving the outer frame centred: with a display 1920 wide, a
    // client 800 wide and borders of 8, outer is 816 wide, so the frame starts at 552 and the
    // client at 560.
    m_Left = m_Left + (m_DisplayWidth - outer.width) / 2 - outer.x;
    m_Top = m_Top - outer.y + (usableHeight - outer.height) / 2;
    UpdateWindowBounds();
}

void GameWindow::MouseCoordsToLocal(float& x, float& y) const
{
    x = x * m_MouseScaleX - m_MouseOffsetX;
    y = y * m_MouseScaleY - m_MouseOffsetY;
}

void GameWindow::MouseCoordsToLocal(int& x, int& y) const
{
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    MouseCoordsToLocal(fx, fy);
    x = static_cast<int>(fx);
    y = static_cast<int>(fy);
}

void GameWindow::MouseCoordsToWindow(int& x, int& y) const
{
    // Inverse of MouseCoordsToLocal, so the scale must not be zero: with scale 0.5 and offset 100,
    // window 300 is local 50, and 50 goes back to 300.
    x = static_cast<int>((x + m_MouseOffsetX) / m_MouseScaleX);
    y = static_cast<int>((y + m_MouseOffsetY) / m_MouseScaleY);
}

void GameWindow::ConvertMousePosToInternalCoordinates(float& x, float& y) const
{
    MouseCoordsToLocal(x, y);
    ClampAxis(x, m_Width);
    ClampAxis(y, m_Height);
}

bool GameWindow::IsCursorInside() const
{
    int x = 0;
    int y = 0;
    Platform::GetCursorPos(this, x, y);
    return x >= 0 && x < m_Width && y >= 0 && y < m_Height;
}

void GameWindow::AddCursorUser(int type, void* user) { m_CursorUsers[type].push_back(user); }

void GameWindow::RemoveCursorUser(int type, void* user)
{
    auto found = m_CursorUsers.find(type);
    if (found != m_CursorUsers.end())
        found->second.remove(found->second.begin(), found->second.end(), user);
}

int GameWindow::GetSelectedCursorType(bool allowCustom) const
{
    const bool customAllowed = allowCustom && m_UseCustomCursors;
    // Walks the ordered map from its highest key: with users on 2 and 1000 it gives 1000, or 2
    // when custom cursors are not allowed. Types whose last user has left keep an empty list and
    // are skipped.
    for (auto it = m_CursorUsers.rbegin(); it != m_CursorUsers.rend(); ++it)
    {
        if (it->second.empty())
            continue;
        if (it->first >= FIRST_CUSTOM_CURSOR && !customAllowed)
            continue;
        return it->first;
    }
    return 0;
}

void GameWindow::SetMouseScale(float x, float y)
{
    m_MouseScaleX = x;
    m_MouseScaleY = y;
}

void GameWindow::SetMouseOffset(float x, float y)
{
    m_MouseOffsetX = x;
    m_MouseOffsetY = y;
}

bool GameWindow::SelectCursorType()
{
    const int selected = GetSelectedCursorType(true);
    if (selected == m_CurrentCursorType)
        return false;
    // Stored before the lookup, since GetCustomCursor goes by the current type; the rewind makes a
    // custom animation start over each time it is selected.
    m_CurrentCursorType = selected;
    if (CustomCursor* cursor = GetCustomCursor())
        cursor->Rewind();
    Send(MSG_CUSTOM_CURSOR_CHANGED);
    return true;
}

void GameWindow::Send(int messageId, bool value)
{
    // Without a bus the message is dropped.
    if (m_MessageBus)
        m_MessageBus->SendMessage(Message(messageId, std::make_shared<TemplateMessageData<bool>>(value)));
}

void GameWindow::Send(int messageId)
{
    if (m_MessageBus)
        m_MessageBus->SendMessage(Message(messageId));
}
} // namespace TZ2
