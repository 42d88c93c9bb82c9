#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/BaseObject.h"
#include "core/TZVector.h"
#include "math/Point.h"
#include "math/Rectangle.h"

namespace TZ2
{
class CustomCursor;
class Image;
class MessageSender;

// The platform-neutral half of the game's one window: position and client
// size, the mapping of window mouse positions to the game's coordinates, the
// full-screen, focus and minimised flags, cursor users per cursor type and the
// custom cursors. A platform window derives from it and supplies the native
// window, its GL context and the system cursors. Main thread only.
//
// Cursor types 0 to 999 are system cursors (0 the arrow); 1000 and above are
// custom cursors with a CustomCursor registered under the same number.
class GameWindow : public BaseObject
{
public:
    explicit GameWindow(std::shared_ptr<MessageSender> bus);
    ~GameWindow() override;

    // Opens the platform window windowed at the display's centre, then switches
    // it to full screen when asked, titles and shows it; with an icon file, the
    // window shows that picture as its icon from the start.
    static std::shared_ptr<GameWindow> Create(std::shared_ptr<MessageSender> bus, const std::string& title, int width,
                                              int height, bool fullscreen, void* parent,
                                              const std::string& iconFile = std::string());

    // Creates the native window; a full-screen attempt that fails falls back to windowed.
    bool Create();
    std::string GetTitleBuildPostfix() const { return std::string(); }
    // Releases the custom cursors; the entries stay.
    void Destroy();

    virtual void RemoveWindow() = 0;
    virtual void Show() = 0;
    // Sends MSG_MINIMIZED_CHANGED when the value changes.
    virtual void SetMinimizedTo(bool minimised);
    virtual void SetFullscreenTo(bool fullscreen) = 0;
    virtual void SetTitle(const std::string& title);
    // Shows the picture of the file as the native window's icon. A picture
    // that cannot be read is said on the diagnostic output, and the window
    // keeps the icon it has; false then, and where there is no native window.
    virtual bool SetIcon(const std::string& file);
    // Only a window smaller than the display in both directions may be windowed.
    virtual bool IsWindowedModeAllowed() const;
    virtual bool IsFullscreenModeAllowed() const { return true; }
    virtual bool IsIdling() { return false; }
    // Replaces the custom cursor of a type and sends MSG_CUSTOM_CURSOR_CHANGED.
    virtual void SetCustomCursor(int type, std::shared_ptr<Image> image, const Point_t<int>& hotSpot,
                                 int frameTimeMs);
    virtual void SetUseCustomCursors(bool use) { m_UseCustomCursors = use; }
    virtual bool ShouldShowCustomCursor() const;
    // Sends MSG_CUSTOM_CURSOR_CHANGED when the shown custom cursor moves to another frame.
    virtual void UpdateCustomCursor(int elapsedMs);
    // The custom cursor of the current type, or null.
    virtual CustomCursor* GetCustomCursor() const;
    virtual void ResetCursorToSelectedType() = 0;
    virtual void RestoreCustomCursor() {}
    virtual Rectangle_t<int> GetCurrentClientBounds() = 0;
    virtual void SetDragAcceptFiles(bool accept) = 0;
    virtual void FixWin32FullscreenProblem(bool) {}
    // Swaps the buffers of the window's GL context.
    virtual void GLFlush() {}
    // How many swaps ago the back buffer's pixels were presented: 1 when it
    // still holds the frame presented last, 0 when unknown or undefined.
    virtual int GetBackBufferAge() { return 0; }
    // False while the window may not show the frame presented last (its
    // drawable has just changed size): frames are then drawn and presented
    // whole, equal or not.
    virtual bool HoldsShownFrame() const { return true; }
    // Makes the window's GL context current; false when there is none.
    virtual bool GLMakeCurrent() { return false; }
    // The rectangle of the drawable the game's picture fills, in GL's terms
    // (x from the left, y from the bottom); the whole client area by default.
    virtual Rectangle_t<int> GetViewport() const { return Rectangle_t<int>(0, 0, m_Width, m_Height); }
    // The whole drawable in pixels; outside the viewport lie the bars.
    virtual Rectangle_t<int> GetDrawableBox() const { return Rectangle_t<int>(0, 0, m_Width, m_Height); }
    // Stores the flag only; SetFullscreenTo performs the switch.
    virtual void SetFullscreen(bool fullscreen) { m_Fullscreen = fullscreen; }
    virtual bool CreateGameWindow() = 0;
    // Moves and sizes the native window to the stored rectangle.
    virtual void UpdateWindowBounds() = 0;
    // The outer rectangle, frame included, of the window at the stored rectangle.
    virtual Rectangle_t<int> CalcOuterWindowBounds() = 0;

    void SetSize(int width, int height);
    void SetLocation(int left, int top);
    // Centres the outer rectangle on the display (on its usable height while windowed).
    void Center();

    void MouseCoordsToLocal(float& x, float& y) const;
    // In float arithmetic, truncated toward zero.
    void MouseCoordsToLocal(int& x, int& y) const;
    void MouseCoordsToWindow(int& x, int& y) const;
    // MouseCoordsToLocal, then per axis: above 60000 or below 0 gives -1, at or
    // beyond the client size gives the size itself; NaN stays NaN.
    void ConvertMousePosToInternalCoordinates(float& x, float& y) const;
    bool IsCursorInside() const;

    void AddCursorUser(int type, void* user);
    // Removes the first entry of that user; one entry per call.
    void RemoveCursorUser(int type, void* user);
    // The highest type with a user, custom types counting only when custom
    // cursors are on and allowCustom is set; 0 when none.
    int GetSelectedCursorType(bool allowCustom) const;

    int GetLeft() const { return m_Left; }
    int GetTop() const { return m_Top; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetDisplayWidth() const { return m_DisplayWidth; }
    int GetDisplayHeight() const { return m_DisplayHeight; }
    const std::string& GetTitle() const { return m_Title; }
    bool IsFullscreen() const { return m_Fullscreen; }
    bool IsFocused() const { return m_Focused; }
    void SetFocused(bool focused) { m_Focused = focused; }
    bool IsMinimized() const { return m_Minimized; }
    bool GetUseCustomCursors() const { return m_UseCustomCursors; }
    int GetCurrentCursorType() const { return m_CurrentCursorType; }
    void SetMouseScale(float x, float y);
    void SetMouseOffset(float x, float y);
    const std::shared_ptr<MessageSender>& GetMessageBus() const { return m_MessageBus; }

    static const int FIRST_CUSTOM_CURSOR = 1000;

protected:
    // Stores the selected type as the current one; true when it changed, after
    // sending MSG_CUSTOM_CURSOR_CHANGED and rewinding a custom cursor.
    bool SelectCursorType();
    void Send(int messageId, bool value);
    void Send(int messageId);

    int m_Left;
    int m_Top;
    int m_Width;
    int m_Height;
    float m_MouseOffsetX;
    float m_MouseOffsetY;
    float m_MouseScaleX;
    float m_MouseScaleY;
    int m_DisplayWidth;
    int m_DisplayHeight;
    std::string m_Title;
    bool m_Fullscreen;
    bool m_Focused;
    bool m_Minimized;
    bool m_UseCustomCursors;
    std::shared_ptr<MessageSender> m_MessageBus;
    int m_CurrentCursorType;
    std::map<int, std::shared_ptr<CustomCursor>> m_CustomCursors;
    std::map<int, TZVector<void*>> m_CursorUsers;
};
} // namespace TZ2
