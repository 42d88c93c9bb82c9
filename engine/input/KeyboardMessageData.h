#pragma once

#include "input/KeyStroke.h"
#include "message/MessageData.h"

namespace TZ2
{
// A key event. Receivers read the key stroke; the platform fills the rest
// with false, KEY_LOCATION_STANDARD and the stroke's own key id.
class KeyboardMessageData : public MessageData, public KeyStroke
{
public:
    KeyboardMessageData(unsigned long character, eSysKey key)
        : KeyStroke(character, key), m_Flag(false), m_Location(KEY_LOCATION_STANDARD), m_SecondKey(key)
    {
    }
    KeyboardMessageData(unsigned long character, eSysKey key, bool flag, eKeyLocation location, eSysKey secondKey)
        : KeyStroke(character, key), m_Flag(flag), m_Location(location), m_SecondKey(secondKey)
    {
    }

    bool m_Flag;
    eKeyLocation m_Location;
    eSysKey m_SecondKey;
};
} // namespace TZ2
