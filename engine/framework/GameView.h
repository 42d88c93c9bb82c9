#pragma once

#include <memory>

union SDL_Event;

namespace TZ2
{
class GameWindow;
class MessageSender;
class MouseMessageData;

// Turns the platform's events into the engine's messages on the application's
// bus: mouse, wheel, keys, typed text, focus, minimise and the close request.
// It also leaves full screen on Escape, on focus loss and when the window is
// hidden, and sends the pause shortcut. The main loop's event pump hands it
// every event (Platform::SetSystemEventHandler); main thread only.
class GameView
{
public:
    // Does nothing without an application or its bus.
    static void HandleEvent(const SDL_Event& event);

    // The window's close button and the system's quit request: a cancellable
    // close request; when no listener cancels it, the main loop ends.
    static void RequestClose();

    // The character a key reports: its key code when that is a character, a
    // letter upper-cased while shift is held; 0 for keys without one.
    static unsigned long KeyCharacter(int keycode, unsigned modifiers);

private:
    static void HandleWindowEvent(const SDL_Event& event, GameWindow* window, MessageSender& bus);
    static void HandleMouseMotion(const SDL_Event& event, GameWindow* window, MessageSender& bus);
    static void HandleMouseButton(const SDL_Event& event, GameWindow* window, MessageSender& bus);
    static void HandleKey(const SDL_Event& event, GameWindow* window, MessageSender& bus);
    static void HandleText(const SDL_Event& event, MessageSender& bus);
    static void SendMouse(MessageSender& bus, int id, GameWindow* window, int x, int y, int flags, bool doubleClick);
    static void SendFocus(MessageSender& bus, GameWindow* window, bool focused);
    // Shift and control as mouse flags, from the modifier keys held now.
    static int ModifierFlags();
};
} // namespace TZ2
