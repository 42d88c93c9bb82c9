#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound/mixer/AudioRing.h"

namespace TZ2
{
class iAudioDecoder;
class AudioStream;

// Called on the stream's own thread once each time playback passes a sync
// point: the stream, the point's name (a terminated text), the point's index in
// the order the points were added, and the user data given with the callback.
typedef bool (*AudioSyncCallback)(AudioStream* stream, const void* buffer, int index, void* userData);

// A sound file played while it is decoded. Its own thread decodes ahead into a
// ring of frames that the mixer drains; positions are frames at the file's
// rate. Only the mixer calls it (see AudioMixer for the public operations).
//
// Locks: the mixer's lock, then m_DecodeMutex, then m_Mutex, never the other
// way round. Sync callbacks run with no lock held.
class AudioStream
{
public:
    static std::unique_ptr<AudioStream> Open(std::unique_ptr<iAudioDecoder> decoder, bool loop);
    // Stops the thread and waits for it.
    ~AudioStream();

    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    int GetRate() const { return m_Rate; }
    bool IsOwnThread() const { return std::this_thread::get_id() == m_Thread.get_id(); }

    // Playback from the start position, which becomes 0 again.
    void Begin();
    // Ends playback; the next Begin starts at 0.
    void Halt();
    // The frame being played; while stopped, where the next play starts.
    int64_t GetPosition() const;
    bool SetPosition(int64_t frame);

    void AddSyncPoint(int64_t offset, const std::string& name);
    void SetSyncCallback(AudioSyncCallback callback, void* userData);

    // Adds up to frames output frames to out (stereo), reading at position
    // (32.32, relative to the oldest frame of the ring) with step. With
    // refill, frames missing from the ring are decoded here; without, they are
    // silence. False when the stream has played to its end and stopped.
    bool Mix(float* out, int frames, uint64_t& position, uint64_t step, float gainLeft, float gainRight, bool refill);

    // The mixer's channel handle while playing; guarded by the mixer's lock.
    int m_Channel = -1;

private:
    struct SyncPoint
    {
        int64_t offset;
        std::string name;
    };
    // An event happens when frame number `at` (counting every frame written)
    // has been played.
    struct SyncEvent
    {
        uint64_t at;
        int index;
    };
    // From frame number `at` on, the ring holds the file from `source` on.
    struct Segment
    {
        uint64_t at;
        int64_t source;
    };

    AudioStream(std::unique_ptr<iAudioDecoder> decoder, bool loop);
    void Run();
    // Decodes one chunk into the ring; needs m_DecodeMutex. True when it
    // added frames or reached the end.
    bool DecodeChunk();
    // Empties the ring; needs m_Mutex.
    void ClearLocked();
    // Empties the ring and starts it at source frame `source`; needs both locks.
    void RestartLocked(int64_t source);
    int64_t PositionLocked() const;
    bool NeedsDataLocked() const;
    bool HasFramesOrEnd() const;

    std::unique_ptr<iAudioDecoder> m_Decoder;
    const bool m_Loop;
    const int m_Rate;
    const int m_Channels;
    const int64_t m_Length;

    // Guarded by m_DecodeMutex.
    std::mutex m_DecodeMutex;
    int64_t m_DecodePosition = 0;
    std::vector<SyncPoint> m_SyncPoints;
    std::vector<int16_t> m_Chunk;

    // Guarded by m_Mutex.
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    AudioRing m_Ring;
    uint64_t m_Written = 0;
    uint64_t m_Read = 0;
    std::deque<Segment> m_Segments;
    std::deque<SyncEvent> m_Events;
    std::vector<std::string> m_EventNames;
    AudioSyncCallback m_Callback = nullptr;
    void* m_UserData = nullptr;
    bool m_Playing = false;
    bool m_EndOfData = false;
    bool m_Exit = false;
    int64_t m_StartPosition = 0;

    // Used by Mix only, under the mixer's lock.
    std::vector<int16_t> m_Window;

    std::thread m_Thread;
};
} // namespace TZ2
