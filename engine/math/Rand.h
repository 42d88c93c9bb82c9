#pragma once

#include <cstdint>

namespace TZ2
{
// A 48-bit linear congruential generator (the drand48 constants). The same seed
// gives the same sequence on every machine; boards and casino draws rely on it.
class Rand
{
public:
    explicit Rand(int64_t seed);
    Rand(const Rand&) = default;
    Rand& operator=(const Rand&) = default;
    virtual ~Rand();

    void SetSeed(int64_t seed);

    // The top `bits` (1 to 32) bits of the next state, as a signed int.
    int Next(int bits);
    // lo + floored (next draw mod (hi - lo)): in [lo, hi) for hi > lo, in (hi, lo]
    // for hi < lo; lo itself, without a draw, when they are equal.
    int GetInt(int lo, int hi);
    // In [0, 1).
    float NextFloat();
    double NextDouble();
    bool NextBoolean();
    int64_t NextLong();
    // Four bytes per draw, lowest byte first.
    void NextBytes(char* buffer, int length);

private:
    uint64_t m_Seed;
    uint64_t m_Multiplier;
    uint64_t m_Mask;
    uint64_t m_Addend;
};
} // namespace TZ2
