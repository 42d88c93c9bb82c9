/*
 * Packs 32-bit pixels into runs and literal spans, and unpacks them again. One walk, ForEachSpan,
 * chooses the spans for both the counting and the writing pass, so Pack fills exactly the words
 * PackedWords counted for the same pixels. Unpack reads the words by itself and checks each length
 * before it copies.
 */
#include "graphics/PixelRuns.h"

#include <algorithm>

namespace TZ2
{
namespace PixelRuns
{
namespace
{
const uint32_t RUN_SPAN = 0x80000000u;
// The top bit marks a run, which leaves 31 bits for a length; longer stretches are split into
// several spans.
const size_t LONGEST_SPAN = 0x7FFFFFFFu;
// Shorter runs cost more as runs than inside a span of pixels.
const size_t SHORTEST_RUN = 3;

// The pixels as spans in order: run(value, length) for runs of equal
// pixels, pixels(first, length) for what lies between them.
template <class Run, class Pixels>
void ForEachSpan(const uint32_t* from, size_t count, Run run, Pixels pixels)
{
    auto literal = [&](size_t start, size_t end) {
        for (; start < end; start += std::min(end - start, LONGEST_SPAN))
            pixels(from + start, std::min(end - start, LONGEST_SPAN));
    };
    size_t literalStart = 0;
    for (size_t i = 0; i < count;)
    {
        size_t end = i + 1;
        while (end < count && from[end] == from[i] && end - i < LONGEST_SPAN)
            ++end;
        if (end - i >= SHORTEST_RUN)
        {
            literal(literalStart, i);
            run(from[i], end - i);
            // A run of two leaves literalStart alone and so joins the pending literal: 5 5 7 7 7
            // packs as 2, 5, 5, then RUN_SPAN | 3, 7, five words in all.
            literalStart = end;
        }
        i = end;
    }
    // Pixels after the last long run; nothing is emitted when that run ended at count.
    literal(literalStart, count);
}
} // namespace

size_t PackedWords(const uint32_t* pixels, size_t count)
{
    size_t words = 0;
    ForEachSpan(
        pixels, count, [&](uint32_t, size_t) { words += 2; },
        [&](const uint32_t*, size_t length) { words += 1 + length; });
    return words;
}

PixelBuffer Pack(const uint32_t* pixels, size_t count, size_t words)
{
    PixelBuffer packed = NewPixelBuffer(words, false);
    if (!packed)
        return packed;
    uint32_t* to = packed.get();
    ForEachSpan(
        pixels, count,
        [&](uint32_t value, size_t length) {
            *to++ = RUN_SPAN | static_cast<uint32_t>(length);
            *to++ = value;
        },
        [&](const uint32_t* first, size_t length) {
            *to++ = static_cast<uint32_t>(length);
            to = std::copy(first, first + length, to);
        });
    return packed;
}

bool Unpack(const uint32_t* packed, size_t words, uint32_t* to, size_t count)
{
    size_t read = 0;
    for (size_t done = 0; done < count;)
    {
        if (read == words)
            return false;
        const uint32_t span = packed[read++];
        const size_t length = span & ~RUN_SPAN;
        // A zero length would never advance done. Comparing with count - done, which cannot wrap,
        // keeps the write inside the buffer.
        if (length == 0 || length > count - done)
            return false;
        const size_t body = (span & RUN_SPAN) ? 1 : length;
        if (body > words - read)
            return false;
        if (span & RUN_SPAN)
            std::fill_n(to + done, length, packed[read]);
        else
            std::copy(packed + read, packed + read + length, to + done);
        read += body;
        done += length;
    }
    // Words left over after the last pixel also make the result false.
    return read == words;
}
} // namespace PixelRuns
} // namespace TZ2
