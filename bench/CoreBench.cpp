/*
 * Times the growth of the project's vector and two ways of reading its UTF-8 string. The vector
 * benchmarks start from an empty container in each iteration, so growth and destruction are part
 * of the figure. The string benchmarks share one mixed text and report bytes per second, which
 * makes counting and walking directly comparable.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "core/TZVector.h"
#include "core/UTF8String.h"

using namespace TZ2;

namespace
{
void BM_TZVectorPushBackInts(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        // No capacity is reserved, since the reallocations are part of what is measured.
        TZVector<int> v;
        for (int i = 0; i < count; ++i)
            v.push_back(i);
        benchmark::DoNotOptimize(v.begin());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TZVectorPushBackInts)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Short strings live inside std::string, so every growth relocates them by move.
void BM_TZVectorPushBackShortStrings(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string word = "block";
    for (auto _ : state)
    {
        TZVector<std::string> v;
        for (int i = 0; i < count; ++i)
            v.push_back(word);
        benchmark::DoNotOptimize(v.begin());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TZVectorPushBackShortStrings)->Arg(100000)->Unit(benchmark::kMillisecond);

// About 10 KB of mixed one-, two- and three-byte characters.
UTF8String MixedText()
{
    // The phrase is 22 bytes but 19 characters, so the loop stops after 466 copies, at 10,252
    // bytes and 8,854 characters.
    UTF8String text;
    while (text.size() < 10 * 1024)
        text.Append(std::string("Quarrix h\xC3\xA9llo \xE2\x82\xAC 12 "));
    return text;
}

void BM_UTF8StringLength(benchmark::State& state)
{
    // Not const, because the timed loop appends to it.
    UTF8String text = MixedText();
    for (auto _ : state)
    {
        text.Append(std::string()); // marks the count stale without changing the text
        benchmark::DoNotOptimize(text.Length());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_UTF8StringLength);

void BM_UTF8IteratorWalk(benchmark::State& state)
{
    const UTF8String text = MixedText();
    for (auto _ : state)
    {
        // Summing the characters gives the decoded values a use, so the compiler cannot drop the
        // walk.
        unsigned long sum = 0;
        for (UTF8Iterator it(text, 0); it.IsValid(); it.Next())
            sum += it.GetCharacter();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_UTF8IteratorWalk);
} // namespace
