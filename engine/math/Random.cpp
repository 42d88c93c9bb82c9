#include "math/Random.h"

#include <chrono>
#include <cstdlib>

namespace TZ2
{
namespace
{
// Read straight from the clock: the platform back end may not be set up this early.
int64_t StartupSeed()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(ms);
}
} // namespace

// Built ahead of ordinary static objects, so code that draws while the program
// starts never finds it empty.
std::shared_ptr<Random> Random::g_Random __attribute__((init_priority(200))) =
    std::make_shared<Random>(StartupSeed());

Random::Random(int64_t seed) : Rand(seed) {}

Random::~Random() = default;

void Random::CreateInstance(int64_t seed)
{
    g_Random = std::make_shared<Random>(seed);
    // Lua's math.random draws from the C library's generator: seeded too, so
    // that one seed repeats the scripts' draws as well.
    std::srand(static_cast<unsigned>(seed));
}

namespace Math
{
int GetRandomFromDistribution(const int* weights, int count)
{
    if (count <= 0)
        return -1;
    int total = 0;
    for (int i = 0; i < count; ++i)
        total += weights[i];
    const int r = Random::g_Random->GetInt(0, total);
    int sum = 0;
    for (int i = 0; i < count; ++i)
    {
        sum += weights[i];
        if (r < sum)
            return i;
    }
    return count - 1;
}
} // namespace Math
} // namespace TZ2
