/*
 * Picks a decoder by the first bytes of a source and passes ownership of the source to it. The
 * reason for a failure travels separately, through a text kept per thread, so loading on one
 * thread does not overwrite the message of another.
 */
#include "sound/mixer/iAudioDecoder.h"

#include <cstring>

#include "sound/mixer/ByteSource.h"
#include "sound/mixer/OggDecoder.h"
#include "sound/mixer/WavDecoder.h"

namespace TZ2
{
std::string& AudioDecodeErrorText()
{
    thread_local std::string text;
    return text;
}

std::unique_ptr<iAudioDecoder> iAudioDecoder::Open(std::unique_ptr<iByteSource> source)
{
    AudioDecodeErrorText() = "cannot be opened";
    if (!source)
        return nullptr;
    AudioDecodeErrorText().clear();
    char signature[12] = {};
    const size_t n = source->Read(signature, sizeof signature);
    // The decoders parse from the first byte, so the signature bytes must be given back.
    if (!source->Seek(0, SEEK_SET))
        return nullptr;
    if (n >= 12 && std::memcmp(signature, "RIFF", 4) == 0 && std::memcmp(signature + 8, "WAVE", 4) == 0)
    {
        std::unique_ptr<iAudioDecoder> wav = WavDecoder::Open(std::move(source));
        if (!wav)
            AudioDecodeErrorText() = "damaged or unsupported WAV file (8- or 16-bit PCM only)";
        return wav;
    }
    std::unique_ptr<iAudioDecoder> decoder;
    const char* what = "not an Ogg Vorbis or WAV file";
    if (n >= 4 && std::memcmp(signature, "OggS", 4) == 0)
    {
        decoder = OggDecoder::Open(std::move(source));
        what = "damaged Ogg Vorbis file";
    }
    // A message set by the Ogg decoder is more exact and is kept; the general one only fills a
    // gap.
    if (!decoder && AudioDecodeErrorText().empty())
        AudioDecodeErrorText() = what;
    return decoder;
}
} // namespace TZ2
