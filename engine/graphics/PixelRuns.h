#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/PixelBuffer.h"

namespace TZ2
{
// Run-length packing of 32-bit pixels, exact. The packed form is spans in
// order, each a word of its length (the top bit set for a run of one value)
// followed by the run's value or the span's pixels.
namespace PixelRuns
{
// The words the packed form of count pixels takes.
size_t PackedWords(const uint32_t* pixels, size_t count);
// The packed form of count pixels, in the words PackedWords gave for them;
// null without the memory for it.
PixelBuffer Pack(const uint32_t* pixels, size_t count, size_t words);
// Writes exactly count pixels from words of packed form. False, with `to`
// left partly written, when the packed form is damaged: it ends early, has
// an empty span, or says more pixels than count; nothing past either
// buffer is read or written.
bool Unpack(const uint32_t* packed, size_t words, uint32_t* to, size_t count);
} // namespace PixelRuns
} // namespace TZ2
