/*
 * Changes the pitch and rate of 16-bit sound while adding it to a stereo float buffer. Step turns
 * the two rates into a fixed-point increment, FramesBefore tells how far that increment may run
 * within a block, and Mix does the interpolation for that many frames. No state is kept here: the
 * caller holds the position between calls.
 */
#include "sound/mixer/LinearResampler.h"

namespace TZ2
{
namespace
{
// The fraction as a float through a signed 31-bit integer: converting an
// unsigned 64-bit value is several times slower on x86.
inline float Fraction(uint64_t position)
{
    // Dropping the lowest bit keeps the signed value non-negative: a fraction of 0x80000000
    // becomes 0x40000000, which scales to 0.5.
    return static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(position) >> 1)) * (1.0f / 2147483648.0f);
}
} // namespace

uint64_t LinearResampler::Step(int frequency, int rate)
{
    if (frequency <= 0 || rate <= 0)
        return 0;
    // 22050 Hz on a 44100 Hz output gives 0x80000000, half a source frame per output frame.
    return (static_cast<uint64_t>(frequency) << FRACTION_BITS) / static_cast<uint64_t>(rate);
}

int LinearResampler::FramesBefore(uint64_t position, uint64_t step, int64_t frames)
{
    if (frames < 2 || step == 0)
        return 0;
    const uint64_t limit = static_cast<uint64_t>(frames - 1) << FRACTION_BITS;
    if (position >= limit)
        return 0;
    // Rounds up, as position itself counts: 3 frames from position 0 at half a frame per step give
    // 4 outputs, at 0, 0.5, 1 and 1.5; position 2 would need a fourth frame.
    const uint64_t count = (limit - position + step - 1) / step;
    return count > 0x7fffffff ? 0x7fffffff : static_cast<int>(count);
}

void LinearResampler::Mix(const int16_t* src, int channels, uint64_t& position, uint64_t step, float gainLeft,
                          float gainRight, float* out, int count)
{
    uint64_t pos = position;
    if (channels == 1)
    {
        for (int i = 0; i < count; ++i)
        {
            const uint64_t index = pos >> FRACTION_BITS;
            const float t = Fraction(pos);
            const float a = src[index];
            const float s = a + (src[index + 1] - a) * t;
            out[2 * i] += s * gainLeft;
            out[2 * i + 1] += s * gainRight;
            pos += step;
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            const uint64_t index = pos >> FRACTION_BITS;
            const float t = Fraction(pos);
            // f[0] and f[1] are left and right of this frame, f[2] and f[3] those of the next.
            const int16_t* f = src + 2 * index;
            const float l = f[0] + (f[2] - f[0]) * t;
            const float r = f[1] + (f[3] - f[1]) * t;
            out[2 * i] += l * gainLeft;
            out[2 * i + 1] += r * gainRight;
            pos += step;
        }
    }
    position = pos;
}
} // namespace TZ2
