#include "math/Random.h"

#include "platform/Platform.h"

namespace TZ2
{
// Built ahead of ordinary static objects, so code that draws while the program
// starts never finds it empty.
std::shared_ptr<Random> Random::g_Random __attribute__((init_priority(200))) =
    std::make_shared<Random>(Platform::GetMilliseconds());

Random::Random(int64_t seed) : Rand(seed) {}

Random::~Random() = default;

void Random::CreateInstance(int64_t seed) { g_Random = std::make_shared<Random>(seed); }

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
