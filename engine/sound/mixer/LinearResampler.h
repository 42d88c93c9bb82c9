#pragma once

#include <cstdint>

namespace TZ2
{
// Reads source frames at a fractional step with linear interpolation and adds
// them, with a gain per side, to a stereo float accumulator.
class LinearResampler
{
public:
    // Positions and steps are in source frames, 32.32 fixed point.
    static const int FRACTION_BITS = 32;

    // The step for playing a source at frequency Hz on an output of rate Hz.
    static uint64_t Step(int frequency, int rate);

    // How many output frames can be made from frames source frames starting at
    // position (every frame read needs the one after it as well).
    static int FramesBefore(uint64_t position, uint64_t step, int64_t frames);

    // Mixes count output frames; every index read (position >> 32, plus one)
    // must lie inside src. Advances position.
    static void Mix(const int16_t* src, int channels, uint64_t& position, uint64_t step, float gainLeft,
                    float gainRight, float* out, int count);
};
} // namespace TZ2
