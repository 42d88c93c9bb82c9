#pragma once

namespace TZ2
{
// How a drawing is combined with what is already in the target.
enum eBlendMode
{
    BLEND_ALPHA = 0,       // by the source alpha
    BLEND_ADDITIVE = 1,    // adds the source weighted by its alpha
    BLEND_ADD = 2,         // adds
    BLEND_MULTIPLY = 3,    // multiplies by the destination colour
    BLEND_COPY = 4,        // copies the source
    BLEND_COPY_COLOR = 5,  // copies the source
    BLEND_BUFFER = 6,      // by the source alpha, keeping the larger alpha
    BLEND_ALPHA_ONLY = 7,  // keeps the destination colour, takes the source alpha
};
} // namespace TZ2
