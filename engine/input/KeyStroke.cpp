#include "input/KeyStroke.h"

#include "core/CaseMapping.h"

namespace TZ2
{
KeyStroke::KeyStroke(unsigned long character) : KeyStroke(character, KEY_NONE) {}

KeyStroke::KeyStroke(unsigned long character, eSysKey key)
    : m_Character(character), m_Text(ToLowercase(character)), m_Key(key)
{
}

bool KeyStroke::operator==(const KeyStroke& other) const
{
    // The raw character is left out on purpose: a shifted key is the same key.
    return m_Key == other.m_Key && static_cast<const std::string&>(m_Text) == static_cast<const std::string&>(other.m_Text);
}
} // namespace TZ2
