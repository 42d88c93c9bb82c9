#include "sound/mixer/iAudioDecoder.h"

#include <cstring>

#include "sound/mixer/ByteSource.h"
#include "sound/mixer/OggDecoder.h"
#include "sound/mixer/WavDecoder.h"

namespace TZ2
{
std::unique_ptr<iAudioDecoder> iAudioDecoder::Open(std::unique_ptr<iByteSource> source)
{
    if (!source)
        return nullptr;
    char signature[12] = {};
    const size_t n = source->Read(signature, sizeof signature);
    if (!source->Seek(0, SEEK_SET))
        return nullptr;
    if (n >= 12 && std::memcmp(signature, "RIFF", 4) == 0 && std::memcmp(signature + 8, "WAVE", 4) == 0)
        return WavDecoder::Open(std::move(source));
    if (n >= 4 && std::memcmp(signature, "OggS", 4) == 0)
        return OggDecoder::Open(std::move(source));
    return nullptr;
}
} // namespace TZ2
