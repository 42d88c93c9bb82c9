// The WAV and Ogg Vorbis readers, on the bytes of a file: as a stream that is
// read in pieces and sought about, and as a sample decoded whole.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sound/mixer/AudioSample.h"
#include "sound/mixer/ByteSource.h"
#include "sound/mixer/iAudioDecoder.h"

// libvorbisfile loses 8 bytes inside ov_open_callbacks when it gives up on a
// chained file whose later link is cut short: it clears the file itself, and a
// file that failed to open is not the caller's to clear. Leaks made under that
// one function are let go. The library keeps no frame pointers, so only the
// full unwind reaches the function's name.
extern "C" const char* __lsan_default_suppressions() { return "leak:ov_open_callbacks\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace
{
// Frames read per input at most, so that one input cannot run for long.
const int64_t READ_LIMIT = 1 << 20;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

int64_t ReadSome(TZ2::iAudioDecoder& decoder, std::vector<int16_t>& buffer, int64_t limit)
{
    int64_t total = 0;
    const int frames = static_cast<int>(buffer.size() / 2);
    while (total < limit)
    {
        const int got = decoder.Read(buffer.data(), frames);
        Check(got >= 0 && got <= frames);
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

void ReadAsStream(const uint8_t* data, size_t size)
{
    std::unique_ptr<TZ2::iAudioDecoder> decoder =
        TZ2::iAudioDecoder::Open(std::make_unique<TZ2::MemorySource>(data, size));
    if (!decoder)
        return;
    Check(decoder->GetChannels() == 1 || decoder->GetChannels() == 2);
    Check(decoder->GetRate() > 0);
    const int64_t length = decoder->GetLength();
    Check(length >= 0);

    std::vector<int16_t> buffer(2 * 1000);
    ReadSome(*decoder, buffer, READ_LIMIT);
    for (int64_t frame : {int64_t(0), length / 2, length, length - 1, length + 1, int64_t(-1)})
        if (decoder->Seek(frame))
            ReadSome(*decoder, buffer, 4000);
}

void DecodeAsSample(const uint8_t* data, size_t size)
{
    std::unique_ptr<TZ2::AudioSample> sample = TZ2::AudioSample::Decode(std::make_unique<TZ2::MemorySource>(data, size));
    if (!sample)
        return;
    Check(sample->GetLength() > 0);
    Check(sample->GetChannels() == 1 || sample->GetChannels() == 2);
    // Every frame is there to be mixed.
    int64_t sum = 0;
    const int values = sample->GetLength() * sample->GetChannels();
    for (int i = 0; i < values; ++i)
        sum += sample->GetFrames()[i];
    (void)sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadAsStream(data, size);
    DecodeAsSample(data, size);
    return 0;
}
