#pragma once

#include <memory>
#include <string>

#include "core/UTF8String.h"
#include "window/GameWindow.h"
#include "input/KeyboardMessageData.h"
#include "message/Message.h"
#include "message/MessageSender.h"
#include "input/MouseMessageData.h"
#include "input/ScrollMessageData.h"
#include "platform/Platform.h"

// Sends input through the message bus the way the platform view does, so tests
// drive widgets through the real input handler. Mouse positions are in game
// coordinates. Each call sends at once; the input handler queues what it takes
// and dispatches it in the next input step of the frame. Header-only, so that
// the test suites of the layers above can use it as well.
class SyntheticInput
{
public:
    // The window, when given, gets its focus flag set before a focus change is
    // sent, as the view does.
    explicit SyntheticInput(std::shared_ptr<TZ2::MessageSender> bus,
                            std::shared_ptr<TZ2::GameWindow> window = std::shared_ptr<TZ2::GameWindow>())
        : m_Bus(std::move(bus)), m_Window(window)
    {
    }

    void MouseMove(float x, float y, int flags = 0) { Mouse(TZ2::MSG_MOUSE_MOVED, x, y, flags, false); }
    // Flags are added to the button's own bit; a double click is sent with the
    // second click's down and up.
    void LeftDown(float x, float y, int flags = 0, bool doubleClick = false)
    {
        Mouse(TZ2::MSG_MOUSE_LEFT_DOWN, x, y, flags | TZ2::MOUSE_FLAG_LEFT, doubleClick);
    }
    void LeftUp(float x, float y, int flags = 0, bool doubleClick = false)
    {
        Mouse(TZ2::MSG_MOUSE_LEFT_UP, x, y, flags | TZ2::MOUSE_FLAG_LEFT, doubleClick);
    }
    void RightDown(float x, float y, int flags = 0, bool doubleClick = false)
    {
        Mouse(TZ2::MSG_MOUSE_RIGHT_DOWN, x, y, flags | TZ2::MOUSE_FLAG_RIGHT, doubleClick);
    }
    void RightUp(float x, float y, int flags = 0, bool doubleClick = false)
    {
        Mouse(TZ2::MSG_MOUSE_RIGHT_UP, x, y, flags | TZ2::MOUSE_FLAG_RIGHT, doubleClick);
    }
    // A move to the point, then a left press and release there.
    void Click(float x, float y, int flags = 0)
    {
        MouseMove(x, y, flags);
        LeftDown(x, y, flags);
        LeftUp(x, y, flags);
    }

    void KeyDown(unsigned long character, TZ2::eSysKey key = TZ2::KEY_NONE) { Key(TZ2::MSG_KEY_DOWN, character, key); }
    void KeyUp(unsigned long character, TZ2::eSysKey key = TZ2::KEY_NONE) { Key(TZ2::MSG_KEY_UP, character, key); }
    void KeyTyped(unsigned long character, TZ2::eSysKey key = TZ2::KEY_NONE) { Key(TZ2::MSG_KEY_TYPED, character, key); }
    // One typed message per code point of the UTF-8 text.
    void Type(const std::string& text)
    {
        const TZ2::UTF8String utf8(text);
        const int length = utf8.Length();
        for (int i = 0; i < length; ++i)
            KeyTyped(utf8.GetCharacter(i));
    }
    // Down, typed and up, as one press of a key gives them.
    void PressKey(unsigned long character, TZ2::eSysKey key = TZ2::KEY_NONE)
    {
        KeyDown(character, key);
        KeyTyped(character, key);
        KeyUp(character, key);
    }

    void Focus(bool focused)
    {
        if (std::shared_ptr<TZ2::GameWindow> window = m_Window.lock())
            window->SetFocused(focused);
        m_Bus->SendMessage(
            TZ2::Message(TZ2::MSG_FOCUS_CHANGED, std::make_shared<TZ2::TemplateMessageData<bool>>(focused)));
    }
    // One step of the wheel: up (or left) is toward the start.
    void Wheel(bool up)
    {
        m_Bus->SendMessage(TZ2::Message(TZ2::MSG_MOUSE_SCROLL, std::make_shared<TZ2::ScrollMessageData>(up)));
    }

private:
    void Mouse(int id, float x, float y, int flags, bool doubleClick)
    {
        m_Bus->SendMessage(TZ2::Message(id, std::make_shared<TZ2::MouseMessageData>(x, y, flags, doubleClick)));
    }
    void Key(int id, unsigned long character, TZ2::eSysKey key)
    {
        m_Bus->SendMessage(TZ2::Message(id, std::make_shared<TZ2::KeyboardMessageData>(character, key)));
    }

    std::shared_ptr<TZ2::MessageSender> m_Bus;
    std::weak_ptr<TZ2::GameWindow> m_Window;
};
