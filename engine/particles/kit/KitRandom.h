#pragma once

#include <cstdint>

namespace TZ2
{
namespace ParticleKit
{
// A small, fast generator for particle variations (splitmix64). The same seed
// gives the same sequence on every machine.
class KitRandom
{
public:
    explicit KitRandom(uint64_t seed = 0) : m_State(seed) {}

    void SetSeed(uint64_t seed) { m_State = seed; }

    uint64_t NextLong()
    {
        uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // In [0, 1).
    float NextFloat() { return static_cast<float>(NextLong() >> 40) * (1.0f / 16777216.0f); }
    // In [-1, 1).
    float NextSigned() { return NextFloat() * 2.0f - 1.0f; }

private:
    uint64_t m_State;
};
} // namespace ParticleKit
} // namespace TZ2
