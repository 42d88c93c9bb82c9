/*
 * Turns a sound file into one block of PCM: the decoder is opened on the byte source, read until
 * it yields nothing, and the buffer is trimmed to what arrived. On failure the result is null,
 * with a reason left in AudioDecodeErrorText by the checks made here.
 */
#include "sound/mixer/AudioSample.h"

#include <limits>

#include "sound/mixer/ByteSource.h"
#include "sound/mixer/iAudioDecoder.h"

namespace TZ2
{
std::unique_ptr<AudioSample> AudioSample::Decode(std::unique_ptr<iByteSource> source)
{
    std::unique_ptr<iAudioDecoder> decoder = iAudioDecoder::Open(std::move(source));
    if (!decoder)
        return nullptr;
    // Channel positions and lengths are ints; longer sounds belong in streams.
    const int64_t expected = decoder->GetLength();
    if (expected > std::numeric_limits<int>::max() / 2)
    {
        AudioDecodeErrorText() = "too big for a sample";
        return nullptr;
    }

    std::unique_ptr<AudioSample> sample(new AudioSample());
    sample->m_Channels = decoder->GetChannels();
    sample->m_Rate = decoder->GetRate();
    const int channels = sample->m_Channels;
    // The announced length just sizes the buffer up front; the count of frames really read becomes
    // m_Length.
    sample->m_Pcm.resize(static_cast<size_t>(expected) * channels);
    int length = 0;
    for (;;)
    {
        // A decoder may yield a little more than it announced.
        if (static_cast<size_t>(length + 4096) * channels > sample->m_Pcm.size())
            sample->m_Pcm.resize(static_cast<size_t>(length + 4096) * channels);
        const int got = decoder->Read(&sample->m_Pcm[static_cast<size_t>(length) * channels], 4096);
        if (got <= 0)
            break;
        length += got;
        // Checked after each read, so length + 4096 at the top of the loop cannot overflow an int
        // even when the announced length was too small.
        if (length > std::numeric_limits<int>::max() / 2)
        {
            AudioDecodeErrorText() = "too big for a sample";
            return nullptr;
        }
    }
    if (length == 0)
    {
        AudioDecodeErrorText() = "no sound in the file";
        return nullptr;
    }
    sample->m_Pcm.resize(static_cast<size_t>(length) * channels);
    sample->m_Pcm.shrink_to_fit();
    sample->m_Length = length;
    return sample;
}
} // namespace TZ2
