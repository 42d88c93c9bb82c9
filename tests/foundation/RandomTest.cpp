/*
 * Fixes the sequences and range rules of the seeded generator, and the global instance used for
 * weighted picks. Many tests run two generators from one seed side by side: one makes the call in
 * question, the other draws the raw bits, so that both the result and the number of draws are
 * checked. Tests that rely on the global generator's values first call CreateInstance with a known
 * seed, since earlier draws have moved it on.
 */
#include <climits>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "math/Random.h"

using namespace TZ2;

namespace
{
// Drawn while the program starts, before main: the global generator must already exist.
const bool g_DrewBeforeMain = [] {
    // The order of static initialisation across source files is not fixed by the language, so the
    // pointer is tested before use. The outcome is kept for a test to check later.
    if (!Random::g_Random)
        return false;
    Random::g_Random->NextFloat();
    return true;
}();
} // namespace

TEST(Rand, ReferenceValuesFixTheArithmetic)
{
    // All 32 bits fill the int, so results can be negative. Read as unsigned this one is
    // 3139482720, and divided by 2^32 it gives the 0.73096776 expected below.
    EXPECT_EQ(Rand(0).Next(32), -1155484576);
    EXPECT_EQ(Rand(42).Next(32), -1170105035);
    EXPECT_FLOAT_EQ(Rand(0).NextFloat(), 0.73096776f);
    EXPECT_NEAR(Rand(0).NextDouble(), 0.730967787376657, 1e-15);

    Rand r(0);
    EXPECT_EQ(r.GetInt(0, 10), 4);
    EXPECT_EQ(r.GetInt(0, 10), 0);
    EXPECT_EQ(r.GetInt(0, 10), 8);
}

TEST(Rand, WideDrawsAreBuiltFromTwoStepsHighPartFirst)
{
    Rand a(7), b(7);
    const int64_t high = b.Next(32);
    const int64_t low = b.Next(32);
    // The low part is signed and is added, so a negative one lowers the high part by one.
    EXPECT_EQ(a.NextLong(), high * 4294967296LL + low);

    Rand c(7), d(7);
    const int64_t h26 = d.Next(26);
    const int64_t l27 = d.Next(27);
    // 26 and 27 bits make 53: the high part is shifted by 2^27 = 134217728 and the sum divided by
    // 2^53, which keeps the result below 1.
    EXPECT_EQ(c.NextDouble(), static_cast<double>(h26 * 134217728LL + l27) / 9007199254740992.0);

    Rand e(7), f(7);
    EXPECT_EQ(e.NextBoolean(), f.Next(1) != 0);
}

TEST(Rand, NextBytesTakesLowBytesFirstAndUsesPartOfTheLastDraw)
{
    Rand a(3), b(3);
    char bytes[7] = {0, 0, 0, 0, 0, 0, 0x55};
    a.NextBytes(bytes, 6);
    const uint32_t first = static_cast<uint32_t>(b.Next(32));
    const uint32_t second = static_cast<uint32_t>(b.Next(32));
    // Four bytes come from the first draw and two from the second, whose upper half is discarded.
    const uint32_t expected[6] = {first, first >> 8, first >> 16, first >> 24, second, second >> 8};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<unsigned char>(bytes[i]), expected[i] & 0xFF) << "byte " << i;
    EXPECT_EQ(bytes[6], 0x55) << "wrote past the length";
    EXPECT_EQ(a.Next(32), b.Next(32)) << "six bytes take exactly two draws";

    Rand c(3), d(3);
    c.NextBytes(bytes, 0);
    c.NextBytes(bytes, -4);
    EXPECT_EQ(c.Next(32), d.Next(32)) << "an empty request draws nothing";
}

TEST(Rand, EmptyRangeReturnsLowWithoutDrawing)
{
    Rand a(11), b(11);
    EXPECT_EQ(a.GetInt(7, 7), 7);
    EXPECT_EQ(a.Next(32), b.Next(32));
}

TEST(Rand, RangesHoldTheirBoundsInBothDirectionsAndAtTheExtremes)
{
    struct Case
    {
        int lo, hi;
    };
    const Case cases[] = {{0, 10}, {10, 0}, {-5, 5}, {3, 4}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {-10, INT_MAX}};
    Rand r(5);
    for (const Case& c : cases)
    {
        // Widened to 64 bits so that the differences below cannot overflow.
        const int64_t lo = c.lo, hi = c.hi;
        for (int i = 0; i < 2000; ++i)
        {
            const int64_t v = r.GetInt(c.lo, c.hi);
            // Wide ranges wrap in 32 bits; only the plain ones have simple bounds.
            if (hi - lo <= INT_MAX && lo - hi <= INT_MAX)
            {
                // The first bound is included and the second excluded in either direction, so {10,
                // 0} gives 1 to 10.
                if (hi > lo)
                    ASSERT_TRUE(v >= lo && v < hi) << lo << ".." << hi << " gave " << v;
                else
                    ASSERT_TRUE(v > hi && v <= lo) << lo << ".." << hi << " gave " << v;
            }
        }
    }

    std::set<int> seen;
    for (int i = 0; i < 500; ++i)
        seen.insert(r.GetInt(10, 0));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(Rand, SameSeedSameSequenceAndCopiesCarryTheState)
{
    Rand a(123456789), b(123456789);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.Next(32), b.Next(32));

    Rand copy(a);
    EXPECT_EQ(copy.NextLong(), a.NextLong());

    a.SetSeed(0);
    EXPECT_EQ(a.Next(32), -1155484576);
}

TEST(Random, GlobalGeneratorExistsFromStartAndCreateInstanceReplacesIt)
{
    EXPECT_TRUE(g_DrewBeforeMain);
    ASSERT_TRUE(Random::g_Random);

    // Holding the old generator keeps its memory in use, so the new one cannot get the same
    // address and spoil the comparison.
    std::shared_ptr<Random> before = Random::g_Random;
    Random::CreateInstance(42);
    EXPECT_NE(Random::g_Random, before);
    EXPECT_EQ(Random::g_Random->Next(32), -1170105035);

    Random::CreateInstance(0);
    EXPECT_EQ(Random::g_Random->GetInt(0, 10), 4);
}

TEST(Random, DistributionPicksByRunningSumOfWeights)
{
    const int count = 2;
    const int weights[count] = {3, 1};
    // Replay each draw on a twin generator to know the r the pick saw.
    int picked[4] = {-1, -1, -1, -1};
    for (int seed = 0; seed < 64; ++seed)
    {
        Random::CreateInstance(seed);
        Rand twin(seed);
        const int r = twin.GetInt(0, 4);
        const int pick = Math::GetRandomFromDistribution(weights, count);
        // The first pick for each r is recorded and later ones must match it. An r that never came
        // up would leave -1 and fail below.
        if (picked[r] == -1)
            picked[r] = pick;
        EXPECT_EQ(pick, picked[r]) << "r " << r;
    }
    EXPECT_EQ(picked[0], 0);
    EXPECT_EQ(picked[1], 0);
    EXPECT_EQ(picked[2], 0);
    EXPECT_EQ(picked[3], 1);
}

TEST(Random, DistributionEdgeCases)
{
    Random::CreateInstance(9);
    // The running sums are 0, 5, 5, so each r from 0 to 4 first falls below the sum at index 1.
    const int middle[3] = {0, 5, 0};
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(Math::GetRandomFromDistribution(middle, 3), 1);

    // All zero: no draw, and the walk falls through to the last index.
    Random::CreateInstance(9);
    const int zeros[3] = {0, 0, 0};
    EXPECT_EQ(Math::GetRandomFromDistribution(zeros, 3), 2);
    // A twin with the same seed gives the same next value only if the pick drew nothing.
    EXPECT_EQ(Random::g_Random->Next(32), Rand(9).Next(32));

    // With no entries the result is -1, which is not a usable index.
    EXPECT_EQ(Math::GetRandomFromDistribution(zeros, 0), -1);
}
