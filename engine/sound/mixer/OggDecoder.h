#pragma once

#include <string>

#include <vorbis/vorbisfile.h>

#include "sound/mixer/iAudioDecoder.h"

namespace TZ2
{
// Ogg Vorbis through libvorbisfile, mono or stereo.
class OggDecoder : public iAudioDecoder
{
public:
    // Null when the source is not a Vorbis file this mixer plays.
    static std::unique_ptr<OggDecoder> Open(std::unique_ptr<iByteSource> source);
    ~OggDecoder() override;

    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    int GetChannels() const override { return m_Channels; }
    int GetRate() const override { return m_Rate; }
    int64_t GetLength() const override { return m_Frames; }

    int Read(int16_t* dst, int frames) override;
    bool Seek(int64_t frame) override;
    // A file cut short: its last page incomplete, or not the stream's end.
    std::string GetDamage() const override { return m_Damage; }

private:
    explicit OggDecoder(std::unique_ptr<iByteSource> source);

    std::unique_ptr<iByteSource> m_Source;
    OggVorbis_File m_File;
    bool m_Opened = false;
    int m_Channels = 0;
    int m_Rate = 0;
    int64_t m_Frames = 0;
    std::string m_Damage;
};
} // namespace TZ2
