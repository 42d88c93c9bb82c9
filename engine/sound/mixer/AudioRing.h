#pragma once

#include <cstdint>
#include <vector>

namespace TZ2
{
// A first-in first-out queue of 16-bit frames with a fixed capacity. Not
// synchronised: its owner guards it.
class AudioRing
{
public:
    AudioRing(int channels, int capacityFrames);

    int GetChannels() const { return m_Channels; }
    int GetAvailable() const { return m_Count; }
    int GetFree() const { return m_Capacity - m_Count; }

    // Appends up to frames frames; returns how many fitted.
    int Write(const int16_t* src, int frames);
    // Copies up to frames of the oldest frames without removing them; returns the count.
    int Peek(int16_t* dst, int frames) const;
    // Drops up to frames of the oldest frames.
    void Consume(int frames);
    void Clear();

private:
    std::vector<int16_t> m_Data;
    int m_Channels;
    int m_Capacity;
    int m_Start = 0;
    int m_Count = 0;
};
} // namespace TZ2
