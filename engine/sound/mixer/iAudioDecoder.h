#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace TZ2
{
class iByteSource;

// Turns a sound file into 16-bit signed frames, interleaved when stereo.
class iAudioDecoder
{
public:
    virtual ~iAudioDecoder() = default;

    // 1 or 2.
    virtual int GetChannels() const = 0;
    // Frames per second of the file.
    virtual int GetRate() const = 0;
    // Length in frames.
    virtual int64_t GetLength() const = 0;

    // Decodes up to frames frames into dst (frames x channels values);
    // returns how many were decoded, 0 at the end.
    virtual int Read(int16_t* dst, int frames) = 0;
    // Moves to a frame in 0..length; false when it cannot.
    virtual bool Seek(int64_t frame) = 0;
    // What is wrong with a file that opened all the same (it plays as far as
    // it goes), or empty.
    virtual std::string GetDamage() const { return std::string(); }

    // A decoder for WAV (8- or 16-bit PCM) or Ogg Vorbis, chosen by the file's
    // signature; null for anything else, or when the file is damaged.
    static std::unique_ptr<iAudioDecoder> Open(std::unique_ptr<iByteSource> source);
};

// Why the last sound this thread opened or decoded failed (the decoding
// library's message where it gives one); loaders set it, resources report it.
std::string& AudioDecodeErrorText();
} // namespace TZ2
