#pragma once

#include <cstdint>
#include <memory>

#include "math/Rand.h"

namespace TZ2
{
// The process-wide generator all game logic draws from, on the main thread only.
class Random : public Rand
{
public:
    explicit Random(int64_t seed);
    ~Random() override;

    // Replaces the global generator by a fresh one with this seed, and seeds
    // the C library's generator (rand) with it too.
    static void CreateInstance(int64_t seed);

    // Seeded from the clock when the process starts, so it is never empty;
    // the manifest's seed replaces it through CreateInstance.
    static std::shared_ptr<Random> g_Random;
};

namespace Math
{
// An index picked from the global generator with probability proportional to its
// weight (weights non-negative); count - 1 when all are 0, -1 when count is 0.
int GetRandomFromDistribution(const int* weights, int count);
} // namespace Math
} // namespace TZ2
