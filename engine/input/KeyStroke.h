#pragma once

#include "core/UTF8String.h"
#include "platform/Platform.h"

namespace TZ2
{
// The identity of a key: its character, that character lower-cased and the id
// of a special key (KEY_NONE for a plain character). Two strokes are the same
// key when the ids and the lower-cased texts match, so "A" and "a" are equal.
class KeyStroke
{
public:
    explicit KeyStroke(unsigned long character);
    KeyStroke(unsigned long character, eSysKey key);
    virtual ~KeyStroke() = default;
    KeyStroke(const KeyStroke&) = default;
    KeyStroke& operator=(const KeyStroke&) = default;

    unsigned long GetCharacter() const { return m_Character; }
    // The character in lower case, as UTF-8.
    const UTF8String& GetText() const { return m_Text; }
    eSysKey GetKey() const { return m_Key; }

    bool operator==(const KeyStroke& other) const;
    bool operator!=(const KeyStroke& other) const { return !(*this == other); }

    // For TZVector searches.
    static bool Equals(const KeyStroke& a, const KeyStroke& b) { return a == b; }

protected:
    unsigned long m_Character;
    UTF8String m_Text;
    eSysKey m_Key;
};
} // namespace TZ2
