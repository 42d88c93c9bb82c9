/*
 * Translates between SDL scancodes and engine key ids, and tells whether a modifier is held.
 * GetTZKey and GetSystemKeyId search the same constant table in opposite directions, so one row
 * serves both. IsKeyDown does not use the table; it tests the back end's current modifier state
 * against an SDL mask.
 */
#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include "platform/Platform.h"
#include "platform/PlatformBackend.h"

namespace TZ2
{
namespace Platform
{
namespace
{
// One pairing, read in either direction. Searches stop at the first match, so a second row with
// the same scancode or the same key would be ignored in that direction.
struct KeyMapping
{
    int scancode;
    int key;
};

// Physical keys with an engine id. Only the left modifier keys stand for
// "either" shift, control, alt and command; the right control, alt and GUI
// keys, keypad Enter and keypad = have no id.
const KeyMapping g_KeyTable[] = {
    {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE},
    {SDL_SCANCODE_TAB, KEY_TAB},
    {SDL_SCANCODE_DELETE, KEY_DELETE},
    {SDL_SCANCODE_RETURN, KEY_RETURN},
    {SDL_SCANCODE_LSHIFT, KEY_SHIFT},
    {SDL_SCANCODE_RSHIFT, KEY_RIGHT_SHIFT},
    {SDL_SCANCODE_LCTRL, KEY_CONTROL},
    {SDL_SCANCODE_LALT, KEY_ALT},
    {SDL_SCANCODE_ESCAPE, KEY_ESCAPE},
    {SDL_SCANCODE_SPACE, KEY_SPACE},
    {SDL_SCANCODE_END, KEY_END},
    {SDL_SCANCODE_HOME, KEY_HOME},
    {SDL_SCANCODE_LEFT, KEY_LEFT},
    {SDL_SCANCODE_UP, KEY_UP},
    {SDL_SCANCODE_RIGHT, KEY_RIGHT},
    {SDL_SCANCODE_DOWN, KEY_DOWN},
    {SDL_SCANCODE_LGUI, KEY_COMMAND},
    {SDL_SCANCODE_CAPSLOCK, KEY_CAPS_LOCK},
    {SDL_SCANCODE_KP_0, KEY_NUMPAD_0},
    {SDL_SCANCODE_KP_1, KEY_NUMPAD_1},
    {SDL_SCANCODE_KP_2, KEY_NUMPAD_2},
    {SDL_SCANCODE_KP_3, KEY_NUMPAD_3},
    {SDL_SCANCODE_KP_4, KEY_NUMPAD_4},
    {SDL_SCANCODE_KP_5, KEY_NUMPAD_5},
    {SDL_SCANCODE_KP_6, KEY_NUMPAD_6},
    {SDL_SCANCODE_KP_7, KEY_NUMPAD_7},
    {SDL_SCANCODE_KP_8, KEY_NUMPAD_8},
    {SDL_SCANCODE_KP_9, KEY_NUMPAD_9},
    {SDL_SCANCODE_KP_MULTIPLY, KEY_NUMPAD_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, KEY_NUMPAD_ADD},
    {SDL_SCANCODE_KP_MINUS, KEY_NUMPAD_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, KEY_NUMPAD_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, KEY_NUMPAD_DIVIDE},
    {SDL_SCANCODE_F1, KEY_F1},
    {SDL_SCANCODE_F2, KEY_F2},
    {SDL_SCANCODE_F3, KEY_F3},
    {SDL_SCANCODE_F4, KEY_F4},
    {SDL_SCANCODE_F5, KEY_F5},
    {SDL_SCANCODE_F6, KEY_F6},
    {SDL_SCANCODE_F7, KEY_F7},
    {SDL_SCANCODE_F8, KEY_F8},
    {SDL_SCANCODE_F9, KEY_F9},
    {SDL_SCANCODE_F10, KEY_F10},
    {SDL_SCANCODE_F11, KEY_F11},
    {SDL_SCANCODE_F12, KEY_F12},
    {SDL_SCANCODE_F13, KEY_F13},
    {SDL_SCANCODE_F14, KEY_F14},
    {SDL_SCANCODE_F15, KEY_F15},
    {SDL_SCANCODE_F16, KEY_F16},
    {SDL_SCANCODE_F17, KEY_F17},
    {SDL_SCANCODE_F18, KEY_F18},
    {SDL_SCANCODE_F19, KEY_F19},
    {SDL_SCANCODE_F20, KEY_F20},
};
} // namespace

// A scancode without a row, such as that of right control, gives KEY_NONE.
int GetTZKey(int scancode)
{
    for (const KeyMapping& mapping : g_KeyTable)
    {
        if (mapping.scancode == scancode)
            return mapping.key;
    }
    return KEY_NONE;
}

// The inverse of GetTZKey for keys in the table: KEY_SHIFT gives the left shift scancode. Ids
// without a row, such as KEY_LEFT_SHIFT or KEY_RIGHT_CONTROL, give 0, which is SDL's unknown
// scancode.
int GetSystemKeyId(int key)
{
    // Settled before the search, so "no key" gives 0 whatever the table holds.
    if (key == KEY_NONE)
        return 0;
    for (const KeyMapping& mapping : g_KeyTable)
    {
        if (mapping.key == key)
            return mapping.scancode;
    }
    return 0;
}

// Answers for modifier keys only. Unlike the table, which ties KEY_SHIFT, KEY_CONTROL and KEY_ALT
// to the left key, these ids are true here when either side is held.
bool IsKeyDown(int key)
{
    unsigned mask = 0;
    switch (key)
    {
    case KEY_SHIFT: mask = KMOD_SHIFT; break;
    case KEY_LEFT_SHIFT: mask = KMOD_LSHIFT; break;
    case KEY_RIGHT_SHIFT: mask = KMOD_RSHIFT; break;
    case KEY_CONTROL: mask = KMOD_CTRL; break;
    case KEY_LEFT_CONTROL: mask = KMOD_LCTRL; break;
    case KEY_RIGHT_CONTROL: mask = KMOD_RCTRL; break;
    case KEY_ALT: mask = KMOD_ALT; break;
    case KEY_LEFT_ALT: mask = KMOD_LALT; break;
    case KEY_RIGHT_ALT: mask = KMOD_RALT; break;
    // Other ids return here without asking the back end.
    default: return false;
    }
    // The combined masks hold a left and a right bit, so the test is for a nonzero overlap, not
    // equality with the mask. With only right shift held, KMOD_SHIFT overlaps but KMOD_LSHIFT does
    // not.
    return (GetBackend().GetModifierState() & mask) != 0;
}
} // namespace Platform
} // namespace TZ2
