/*
 * Keeps enumeration flags in one 32-bit mask, changed in place by Set, Clear and |=, while | and &
 * return new sets.
 */
#pragma once

#include <cstdint>

namespace TZ2
{
// A 32-bit set of the bit-flag values of an enumeration E.
template <class E>
class BitFlags_t
{
public:
    BitFlags_t() = default;
    BitFlags_t(E flag) : m_Mask(static_cast<uint32_t>(flag)) {}
    // A negative mask converts modulo 2^32, so -1 sets all 32 bits.
    BitFlags_t(int mask) : m_Mask(static_cast<uint32_t>(mask)) {}
    BitFlags_t(uint32_t mask) : m_Mask(mask) {}

    // Whether every bit of the flag is set.
    bool Has(E flag) const { return (m_Mask & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag); }
    // False only for an empty mask, whereas Has is true for a zero flag on any mask.
    bool Any() const { return m_Mask != 0; }

    BitFlags_t& Set(E flag)
    {
        m_Mask |= static_cast<uint32_t>(flag);
        return *this;
    }
    // Removes all bits of a multi-bit flag: clearing 3 from the mask 7 leaves 4.
    BitFlags_t& Clear(E flag)
    {
        m_Mask &= ~static_cast<uint32_t>(flag);
        return *this;
    }

    uint32_t GetMask() const { return m_Mask; }
    void SetMask(uint32_t mask) { m_Mask = mask; }

    BitFlags_t operator|(BitFlags_t other) const { return BitFlags_t(m_Mask | other.m_Mask); }
    BitFlags_t operator&(BitFlags_t other) const { return BitFlags_t(m_Mask & other.m_Mask); }
    BitFlags_t& operator|=(BitFlags_t other)
    {
        m_Mask |= other.m_Mask;
        return *this;
    }
    bool operator==(BitFlags_t other) const { return m_Mask == other.m_Mask; }
    bool operator!=(BitFlags_t other) const { return m_Mask != other.m_Mask; }

private:
    uint32_t m_Mask = 0;
};
} // namespace TZ2
