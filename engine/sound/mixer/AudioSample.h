#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace TZ2
{
class iByteSource;

// A sound decoded to memory: 16-bit frames, interleaved when stereo. The
// mixer owns samples; callers hold them as handles.
class AudioSample
{
public:
    // Null when the bytes are not a sound file the mixer plays.
    static std::unique_ptr<AudioSample> Decode(std::unique_ptr<iByteSource> source);

    const int16_t* GetFrames() const { return m_Pcm.data(); }
    int GetChannels() const { return m_Channels; }
    int GetRate() const { return m_Rate; }
    int GetLength() const { return m_Length; }

    // Guarded by the mixer's lock: later plays take it when they start.
    bool m_Loop = false;

private:
    std::vector<int16_t> m_Pcm;
    int m_Channels = 0;
    int m_Rate = 0;
    int m_Length = 0;
};
} // namespace TZ2
