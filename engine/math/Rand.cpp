/*
 * Steps one masked 48-bit state and cuts the top bits of each new state into ints, floats,
 * doubles, bools, longs and bytes. All draws go through Next, so the number and order of calls
 * decide what later draws return.
 */
#include "math/Rand.h"

#include "math/Math.h"

namespace TZ2
{
Rand::Rand(int64_t seed) : m_Seed(0), m_Multiplier(0x5DEECE66DULL), m_Mask((1ULL << 48) - 1), m_Addend(0xB)
{
    SetSeed(seed);
}

Rand::~Rand() = default;

void Rand::SetSeed(int64_t seed) { m_Seed = (static_cast<uint64_t>(seed) ^ m_Multiplier) & m_Mask; }

int Rand::Next(int bits)
{
    m_Seed = (m_Seed * m_Multiplier + m_Addend) & m_Mask;
    return static_cast<int32_t>(static_cast<uint32_t>(m_Seed >> (48 - bits)));
}

int Rand::GetInt(int lo, int hi)
{
    if (lo == hi)
        return lo;
    // 32-bit wrap-around, so ranges wider than INT_MAX neither overflow nor change results.
    const int range = static_cast<int32_t>(static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo));
    // Equal bounds returned above, so range is not zero. With lo 5 and hi 2 the range is -3, the
    // floored offset is -2 to 0, the result 3 to 5.
    const int offset = Math::Mod(Next(32), range);
    return static_cast<int32_t>(static_cast<uint32_t>(lo) + static_cast<uint32_t>(offset));
}

float Rand::NextFloat() { return Next(24) / static_cast<float>(1 << 24); }

double Rand::NextDouble()
{
    const int64_t high = Next(26);
    const int64_t low = Next(27);
    return static_cast<double>((high << 27) + low) * (1.0 / static_cast<double>(1LL << 53));
}

bool Rand::NextBoolean() { return Next(1) != 0; }

int64_t Rand::NextLong()
{
    const uint64_t high = static_cast<uint64_t>(static_cast<int64_t>(Next(32)));
    // Sign extension lets a negative low half borrow from the high half: draws 1 and -1 give
    // 4294967295.
    const uint64_t low = static_cast<uint64_t>(static_cast<int64_t>(Next(32)));
    return static_cast<int64_t>((high << 32) + low);
}

void Rand::NextBytes(char* buffer, int length)
{
    int i = 0;
    while (i < length)
    {
        uint32_t r = static_cast<uint32_t>(Next(32));
        for (int n = 0; n < 4 && i < length; ++n, r >>= 8)
            buffer[i++] = static_cast<char>(r & 0xFF);
    }
}
} // namespace TZ2
