#pragma once

#include "window/GameWindow.h"

namespace TZ2
{
// A game window without a native window or GL context, for tests and tools.
// Everything the platform window would do to a native window is only stored.
class GameWindowHeadless : public GameWindow
{
public:
    explicit GameWindowHeadless(std::shared_ptr<MessageSender> bus) : GameWindow(std::move(bus)), m_Created(false), m_Shown(false) {}

    bool CreateGameWindow() override
    {
        m_Created = true;
        return true;
    }
    void Show() override { m_Shown = true; }
    void RemoveWindow() override
    {
        m_Created = false;
        m_Shown = false;
    }
    // Sends MSG_FULLSCREEN_CHANGED when the value changes.
    void SetFullscreenTo(bool fullscreen) override;
    void UpdateWindowBounds() override {}
    Rectangle_t<int> CalcOuterWindowBounds() override { return Rectangle_t<int>(m_Left, m_Top, m_Width, m_Height); }
    Rectangle_t<int> GetCurrentClientBounds() override { return Rectangle_t<int>(m_Left, m_Top, m_Width, m_Height); }
    void ResetCursorToSelectedType() override { SelectCursorType(); }
    void SetDragAcceptFiles(bool) override {}

    bool IsCreated() const { return m_Created; }
    bool IsShown() const { return m_Shown; }

private:
    bool m_Created;
    bool m_Shown;
};
} // namespace TZ2
