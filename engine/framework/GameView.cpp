#include "framework/GameView.h"

#include <SDL_events.h>
#include <SDL_video.h>

#include "core/CaseMapping.h"
#include "core/UTF8Iterator.h"
#include "framework/Application.h"
#include "graphics/Renderer.h"
#include "input/CancelMessage.h"
#include "window/GameWindow.h"
#include "window/GameWindowSDL.h"
#include "input/KeyboardMessageData.h"
#include "message/MessageSender.h"
#include "input/MouseMessageData.h"
#include "input/ScrollMessageData.h"
#include "platform/Platform.h"
#include "platform/PlatformBackend.h"

namespace TZ2
{
namespace
{
const unsigned long CHARACTER_LOWER_P = 'p';

void SendKey(MessageSender& bus, int id, unsigned long character, eSysKey key)
{
    bus.SendMessage(
        Message(id, std::make_shared<KeyboardMessageData>(character, key, false, KEY_LOCATION_STANDARD, key)));
}

// Windows the player cannot see must not keep the display.
void LeaveFullscreen(GameWindow* window)
{
    if (window)
        window->SetFullscreenTo(false);
}
} // namespace

void GameView::HandleEvent(const SDL_Event& event)
{
    if (!g_App || !g_App->m_MessageBus)
        return;
    // The bus and window stay alive through the whole event, whatever a listener does.
    std::shared_ptr<MessageSender> bus = g_App->m_MessageBus;
    std::shared_ptr<GameWindow> window = g_App->m_GameWindow;
    switch (event.type)
    {
    case SDL_QUIT:
        RequestClose();
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event, window.get(), *bus);
        break;
    case SDL_MOUSEMOTION:
        HandleMouseMotion(event, window.get(), *bus);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleMouseButton(event, window.get(), *bus);
        break;
    case SDL_MOUSEWHEEL:
    {
        int steps = event.wheel.y != 0 ? event.wheel.y : -event.wheel.x;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            steps = -steps;
        // Up, or left on a horizontal wheel, is toward the start.
        if (steps != 0)
            bus->SendMessage(Message(MSG_MOUSE_SCROLL, std::make_shared<ScrollMessageData>(steps > 0)));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event, window.get(), *bus);
        break;
    case SDL_TEXTINPUT:
        HandleText(event, *bus);
        break;
    default:
        break;
    }
}

void GameView::RequestClose()
{
    if (!g_App || !g_App->m_MessageBus)
        return;
    std::shared_ptr<Application> app = g_App;
    auto request = std::make_shared<CancelMessage>();
    // The bus delivers before it returns, so the answer is in when the send ends.
    app->m_MessageBus->SendMessage(Message(MSG_CLOSE_REQUEST, request));
    if (!request->IsCancelled())
        app->QuitApp();
}

void GameView::HandleWindowEvent(const SDL_Event& event, GameWindow* window, MessageSender& bus)
{
    // A message box is a window too: its close button or focus is not the game's.
    GameWindowSDL* native = dynamic_cast<GameWindowSDL*>(window);
    if (native && native->GetNativeWindow() && event.window.windowID != SDL_GetWindowID(native->GetNativeWindow()))
        return;
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_CLOSE:
        RequestClose();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SendFocus(bus, window, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        LeaveFullscreen(window);
        SendFocus(bus, window, false);
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        LeaveFullscreen(window);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (window)
            window->SetMinimizedTo(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (window)
            window->SetMinimizedTo(false);
        break;
    // A window manager's resize that SDL had already recorded comes as a move
    // or an exposure only.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_EXPOSED:
        if (native)
            native->UpdateLetterBox();
        // The window system may have lost part of the picture, or the back
        // buffer its last frame: the next frame is drawn and presented whole.
        if (g_App->m_Renderer)
            g_App->m_Renderer->ForgetShownFrame();
        break;
    default:
        break;
    }
}

void GameView::SendFocus(MessageSender& bus, GameWindow* window, bool focused)
{
    if (window)
        window->SetFocused(focused);
    bus.SendMessage(Message(MSG_FOCUS_CHANGED, std::make_shared<TemplateMessageData<bool>>(focused)));
}

int GameView::ModifierFlags()
{
    const unsigned modifiers = Platform::GetBackend().GetModifierState();
    int flags = 0;
    if (modifiers & KMOD_SHIFT)
        flags |= MOUSE_FLAG_SHIFT;
    if (modifiers & KMOD_CTRL)
        flags |= MOUSE_FLAG_CONTROL;
    return flags;
}

void GameView::SendMouse(MessageSender& bus, int id, GameWindow* window, int x, int y, int flags, bool doubleClick)
{
    float gameX = static_cast<float>(x);
    float gameY = static_cast<float>(y);
    if (window)
        window->ConvertMousePosToInternalCoordinates(gameX, gameY);
    bus.SendMessage(Message(id, std::make_shared<MouseMessageData>(gameX, gameY, flags, doubleClick)));
}

void GameView::HandleMouseMotion(const SDL_Event& event, GameWindow* window, MessageSender& bus)
{
    const Uint32 held = event.motion.state;
    int flags = 0;
    if (held & SDL_BUTTON_LMASK)
        flags = MOUSE_FLAG_LEFT;
    else if (held & SDL_BUTTON_RMASK)
        flags = MOUSE_FLAG_RIGHT;
    else if (held != 0)
        return; // a drag with another button has no handler
    SendMouse(bus, MSG_MOUSE_MOVED, window, event.motion.x, event.motion.y, flags | ModifierFlags(), false);
}

void GameView::HandleMouseButton(const SDL_Event& event, GameWindow* window, MessageSender& bus)
{
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    int id = 0;
    int flags = 0;
    if (event.button.button == SDL_BUTTON_LEFT)
    {
        id = down ? MSG_MOUSE_LEFT_DOWN : MSG_MOUSE_LEFT_UP;
        flags = down ? MOUSE_FLAG_LEFT : 0;
    }
    else if (event.button.button == SDL_BUTTON_RIGHT)
    {
        id = down ? MSG_MOUSE_RIGHT_DOWN : MSG_MOUSE_RIGHT_UP;
        flags = down ? MOUSE_FLAG_RIGHT : 0;
    }
    else
    {
        return; // other buttons have no handler
    }
    if (down)
    {
        if (GameWindowSDL* native = dynamic_cast<GameWindowSDL*>(window))
            native->Raise();
    }
    // The third click of a triple click is no double click.
    SendMouse(bus, id, window, event.button.x, event.button.y, flags | ModifierFlags(), event.button.clicks == 2);
}

unsigned long GameView::KeyCharacter(int keycode, unsigned modifiers)
{
    // Keys without a character carry SDL's scancode bit.
    if (keycode <= 0 || (keycode & SDLK_SCANCODE_MASK))
        return 0;
    unsigned long character = static_cast<unsigned long>(keycode);
    if (!(modifiers & KMOD_SHIFT))
        return character;
    if (character < 0x80)
        return (character >= 'a' && character <= 'z') ? character - 'a' + 'A' : character;
    // A letter whose capital is one character; others stay as they are.
    const UTF8String upper(ToUppercase(character));
    UTF8Iterator it(upper);
    const unsigned long first = it.GetCharacter();
    return it.Next() == 0 && first != 0 ? first : character;
}

void GameView::HandleKey(const SDL_Event& event, GameWindow* window, MessageSender& bus)
{
    const SDL_Keysym& key = event.key.keysym;
    const eSysKey id = static_cast<eSysKey>(Platform::GetTZKey(key.scancode));
    const unsigned long character = KeyCharacter(key.sym, key.mod);
    if (event.type == SDL_KEYUP)
    {
        SendKey(bus, MSG_KEY_UP, character, id);
        return;
    }
    // Held keys repeat as further key-downs, as text fields expect.
    SendKey(bus, MSG_KEY_DOWN, character, id);
    if (id == KEY_ESCAPE && window && window->IsFullscreen())
    {
        window->SetFullscreenTo(false);
        return;
    }
    if (character == CHARACTER_LOWER_P && (key.mod & KMOD_CTRL))
        bus.SendMessage(Message(MSG_PAUSE_KEY));
    // Editing keys reach text fields as typed keys; their characters come as text input.
    if (id == KEY_BACKSPACE || id == KEY_DELETE)
        SendKey(bus, MSG_KEY_TYPED, 0, id);
}

void GameView::HandleText(const SDL_Event& event, MessageSender& bus)
{
    const UTF8String text(event.text.text);
    UTF8Iterator it(text);
    // One message per code point, never per UTF-16 unit.
    for (unsigned long c = it.GetCharacter(); it.IsValid(); c = it.Next())
    {
        if (c != 0)
            SendKey(bus, MSG_KEY_TYPED, c, KEY_NONE);
    }
}
} // namespace TZ2
