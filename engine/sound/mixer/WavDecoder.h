#pragma once

#include "sound/mixer/iAudioDecoder.h"

namespace TZ2
{
// RIFF WAVE with 8-bit unsigned or 16-bit signed PCM, mono or stereo.
class WavDecoder : public iAudioDecoder
{
public:
    // Null when the header is not such a file.
    static std::unique_ptr<WavDecoder> Open(std::unique_ptr<iByteSource> source);
    ~WavDecoder() override;

    int GetChannels() const override { return m_Channels; }
    int GetRate() const override { return m_Rate; }
    int64_t GetLength() const override { return m_Frames; }

    int Read(int16_t* dst, int frames) override;
    bool Seek(int64_t frame) override;

private:
    explicit WavDecoder(std::unique_ptr<iByteSource> source);

    std::unique_ptr<iByteSource> m_Source;
    int m_Channels = 0;
    int m_Rate = 0;
    int m_BytesPerSample = 0;
    int64_t m_DataOffset = 0;
    int64_t m_Frames = 0;
    int64_t m_Position = 0;
};
} // namespace TZ2
