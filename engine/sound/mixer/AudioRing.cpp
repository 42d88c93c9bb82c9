/*
 * Stores frames in a circular buffer: m_Start is the oldest frame, m_Count how many are held, and
 * the write place is derived from both, so a full and an empty ring stay distinct. Write and Peek
 * copy in at most two runs, split where the buffer wraps, and Consume makes room by moving m_Start
 * without touching the data.
 */
#include "sound/mixer/AudioRing.h"

#include <algorithm>
#include <cstring>

namespace TZ2
{
AudioRing::AudioRing(int channels, int capacityFrames)
    : m_Data(static_cast<size_t>(channels) * capacityFrames), m_Channels(channels), m_Capacity(capacityFrames)
{
}

int AudioRing::Write(const int16_t* src, int frames)
{
    const int n = std::min(frames, GetFree());
    int end = (m_Start + m_Count) % m_Capacity;
    int done = 0;
    while (done < n)
    {
        // With capacity 8, start 6 and count 1, writing 3 frames copies one to slot 7, then two
        // from slot 0.
        const int run = std::min(n - done, m_Capacity - end);
        std::memcpy(&m_Data[static_cast<size_t>(end) * m_Channels], src + static_cast<size_t>(done) * m_Channels,
                    sizeof(int16_t) * run * m_Channels);
        done += run;
        end = (end + run) % m_Capacity;
    }
    m_Count += n;
    return n;
}

int AudioRing::Peek(int16_t* dst, int frames) const
{
    const int n = std::min(frames, m_Count);
    int at = m_Start;
    int done = 0;
    while (done < n)
    {
        const int run = std::min(n - done, m_Capacity - at);
        std::memcpy(dst + static_cast<size_t>(done) * m_Channels, &m_Data[static_cast<size_t>(at) * m_Channels],
                    sizeof(int16_t) * run * m_Channels);
        done += run;
        at = (at + run) % m_Capacity;
    }
    return n;
}

void AudioRing::Consume(int frames)
{
    const int n = std::min(std::max(frames, 0), m_Count);
    m_Start = (m_Start + n) % m_Capacity;
    m_Count -= n;
}

void AudioRing::Clear()
{
    m_Start = 0;
    m_Count = 0;
}
} // namespace TZ2
