/*
 * Plays a sound file while decoding it: DecodeChunk moves frames from the decoder through m_Chunk
 * into the ring, and Mix peeks them into m_Window, resamples them onto the output and consumes
 * what it passed. m_Written and m_Read number the frames entering and leaving the ring and never
 * go back, so loop restarts and sync points are stamped with a frame number when decoded and
 * resolved when playback gets there. Run decodes ahead and delivers callbacks, woken by Begin,
 * SetPosition and Mix.
 */
#include "sound/mixer/AudioStream.h"

#include <algorithm>

#include "sound/mixer/LinearResampler.h"
#include "sound/mixer/iAudioDecoder.h"

namespace TZ2
{
namespace
{
// About 0.37 s at 44.1 kHz ahead of playback.
const int RING_FRAMES = 16384;
const int CHUNK_FRAMES = 4096;
// The thread waits until at least this much room is free before decoding.
const int MIN_DECODE_FRAMES = 1024;
} // namespace

std::unique_ptr<AudioStream> AudioStream::Open(std::unique_ptr<iAudioDecoder> decoder, bool loop)
{
    // An empty file is refused, which also keeps m_Length - 1 in PositionLocked from going below
    // 0.
    if (!decoder || decoder->GetLength() <= 0)
        return nullptr;
    return std::unique_ptr<AudioStream>(new AudioStream(std::move(decoder), loop));
}

// The format is read through m_Decoder, not the parameter, which has been moved from by then. The
// thread starts in the body, once the members it uses exist.
AudioStream::AudioStream(std::unique_ptr<iAudioDecoder> decoder, bool loop)
    : m_Decoder(std::move(decoder)),
      m_Loop(loop),
      m_Rate(m_Decoder->GetRate()),
      m_Channels(m_Decoder->GetChannels()),
      m_Length(m_Decoder->GetLength()),
      m_Chunk(static_cast<size_t>(CHUNK_FRAMES) * m_Channels),
      m_Ring(m_Channels, RING_FRAMES)
{
    m_Thread = std::thread(&AudioStream::Run, this);
}

AudioStream::~AudioStream()
{
    {
        // The flag is set under the lock so that the thread cannot test it, miss the notification
        // and then sleep forever.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Exit = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void AudioStream::Begin()
{
    // Taken although no decoding happens here, because RestartLocked seeks the decoder.
    std::lock_guard<std::mutex> decodeLock(m_DecodeMutex);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Playing)
            return;
        const int64_t start = m_StartPosition;
        m_StartPosition = 0;
        m_Playing = true;
        RestartLocked(start);
    }
    m_Wake.notify_all();
}

void AudioStream::Halt()
{
    std::lock_guard<std::mutex> decodeLock(m_DecodeMutex);
    std::lock_guard<std::mutex> lock(m_Mutex);
    ClearLocked();
    m_Playing = false;
    m_StartPosition = 0;
}

int64_t AudioStream::GetPosition() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return PositionLocked();
}

bool AudioStream::SetPosition(int64_t frame)
{
    if (frame < 0 || frame >= m_Length)
        return false;
    {
        std::lock_guard<std::mutex> decodeLock(m_DecodeMutex);
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Playing)
        {
            m_StartPosition = frame;
            return true;
        }
        // While playing, the jump takes effect at once: frames already decoded are thrown away.
        RestartLocked(frame);
    }
    m_Wake.notify_all();
    return true;
}

void AudioStream::AddSyncPoint(int64_t offset, const std::string& name)
{
    // Both locks are needed: DecodeChunk reads m_SyncPoints under one, Run reads m_EventNames
    // under the other. The two lists grow together, so one index fits both. Frames already in the
    // ring were matched before and raise no event for the new point.
    std::lock_guard<std::mutex> decodeLock(m_DecodeMutex);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_SyncPoints.push_back({offset, name});
    m_EventNames.push_back(name);
}

void AudioStream::SetSyncCallback(AudioSyncCallback callback, void* userData)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Callback = callback;
    m_UserData = userData;
}

void AudioStream::ClearLocked()
{
    // Events of frames that were decoded but will never be played are dropped.
    while (!m_Events.empty() && m_Events.back().at >= m_Read)
        m_Events.pop_back();
    m_Ring.Clear();
    // The count jumps forward instead of returning to 0, so events already passed still compare as
    // due and Run delivers them after a halt or a jump.
    m_Read = m_Written;
    m_Segments.clear();
    m_EndOfData = false;
}

void AudioStream::RestartLocked(int64_t source)
{
    ClearLocked();
    m_Segments.push_back({m_Written, source});
    // A failed seek leaves an empty ring marked as ended, so the next Mix stops the stream.
    if (m_Decoder->Seek(source))
        m_DecodePosition = source;
    else
        m_EndOfData = true;
}

int64_t AudioStream::PositionLocked() const
{
    if (m_Segments.empty())
        return m_StartPosition;
    const Segment& segment = m_Segments.front();
    // With a segment at frame 10000 holding the file from 500, m_Read at 10300 gives position 800.
    const int64_t position = segment.source + static_cast<int64_t>(m_Read - segment.at);
    // The closing silence after the last frame is not a position in the file.
    return std::min(position, m_Length - 1);
}

bool AudioStream::NeedsDataLocked() const
{
    return m_Playing && !m_EndOfData && m_Ring.GetFree() > MIN_DECODE_FRAMES;
}

bool AudioStream::HasFramesOrEnd() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Mix needs two frames to go on, so a single one counts as none.
    return m_Ring.GetAvailable() >= 2 || m_EndOfData;
}

bool AudioStream::DecodeChunk()
{
    int room;
    {
        // The lock is dropped before decoding so that Mix can keep draining the ring. Free room
        // can only grow meanwhile, as writers hold m_DecodeMutex, so the chunk still fits later.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Playing || m_EndOfData)
            return false;
        // One frame stays free for the silence that closes a stream that ends.
        room = std::min(m_Ring.GetFree() - 1, CHUNK_FRAMES);
    }
    if (room <= 0)
        return false;

    struct Mark
    {
        int offset;
        int64_t value;
    };
    std::vector<Mark> restarts;
    std::vector<Mark> events;
    int done = 0;
    bool end = false;
    while (done < room)
    {
        const int got = m_Decoder->Read(&m_Chunk[static_cast<size_t>(done) * m_Channels], room - done);
        if (got > 0)
        {
            // Must run before m_DecodePosition advances. If 1000 frames were read at position 4000
            // with done at 0, a point at 4500 gives an event at chunk offset 500. Matching per
            // read makes a looped point fire again on each pass.
            for (size_t i = 0; i < m_SyncPoints.size(); ++i)
            {
                const int64_t offset = m_SyncPoints[i].offset;
                if (offset >= m_DecodePosition && offset < m_DecodePosition + got)
                    events.push_back({done + static_cast<int>(offset - m_DecodePosition), static_cast<int>(i)});
            }
            m_DecodePosition += got;
            done += got;
            continue;
        }
        // A file that yields nothing from its start would loop forever.
        if (!m_Loop || m_DecodePosition == 0 || !m_Decoder->Seek(0))
        {
            end = true;
            break;
        }
        m_DecodePosition = 0;
        // A short file may restart several times in one chunk: 1000 frames looped into room for
        // 4096 restart at offsets 1000, 2000, 3000 and 4000.
        restarts.push_back({done, 0});
    }
    // Points are found in the order they were added, but Run and ClearLocked look at just the ends
    // of m_Events and need it ordered by frame. Points on the same frame keep their adding order.
    std::stable_sort(events.begin(), events.end(), [](const Mark& a, const Mark& b) { return a.offset < b.offset; });

    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Playing)
        return false;
    const uint64_t base = m_Written;
    m_Ring.Write(m_Chunk.data(), done);
    m_Written += static_cast<uint64_t>(done);
    for (const Mark& restart : restarts)
        m_Segments.push_back({base + restart.offset, restart.value});
    for (const Mark& event : events)
        m_Events.push_back({base + event.offset, static_cast<int>(event.value)});
    if (end)
    {
        // Gives the last real frame a successor; without it, that frame would be left alone in the
        // ring and never be passed.
        const std::vector<int16_t> silence(static_cast<size_t>(m_Channels), 0);
        m_Ring.Write(silence.data(), 1);
        m_Written += 1;
        m_EndOfData = true;
    }
    return done > 0 || end;
}

void AudioStream::Run()
{
    struct Due
    {
        int index;
        std::string name;
    };
    for (;;)
    {
        std::vector<Due> due;
        AudioSyncCallback callback = nullptr;
        void* userData = nullptr;
        bool decode = false;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Wake.wait(lock, [this] {
                return m_Exit || NeedsDataLocked() || (!m_Events.empty() && m_Events.front().at < m_Read);
            });
            if (m_Exit)
                return;
            while (!m_Events.empty() && m_Events.front().at < m_Read)
            {
                const int index = m_Events.front().index;
                // The name is copied because the callback runs unlocked, when AddSyncPoint may
                // reallocate m_EventNames. Due events are removed even when no callback is set.
                due.push_back({index, m_EventNames[static_cast<size_t>(index)]});
                m_Events.pop_front();
            }
            callback = m_Callback;
            userData = m_UserData;
            decode = NeedsDataLocked();
        }
        if (callback)
            for (const Due& event : due)
                callback(this, event.name.c_str(), event.index, userData);
        if (decode)
        {
            std::lock_guard<std::mutex> decodeLock(m_DecodeMutex);
            // The decode flag may be out of date by now; DecodeChunk checks again whether the
            // stream plays and has data left.
            DecodeChunk();
        }
    }
}

bool AudioStream::Mix(float* out, int frames, uint64_t& position, uint64_t step, float gainLeft, float gainRight,
                      bool refill)
{
    const int shift = LinearResampler::FRACTION_BITS;
    int done = 0;
    bool consumed = false;
    bool ended = false;
    while (done < frames && !ended)
    {
        bool starving = false;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            int available = m_Ring.GetAvailable();
            if (available >= 2)
            {
                // Only the frames this block can reach are copied out.
                const uint64_t last = (position + static_cast<uint64_t>(frames - done - 1) * step) >> shift;
                // The extra two cover the last frame reached and its neighbour: position 0.5, step
                // 1.5 and 4 output frames reach frame 5, so frames 0 to 6 are copied.
                const int window = static_cast<int>(std::min<uint64_t>(last + 2, static_cast<uint64_t>(available)));
                m_Window.resize(static_cast<size_t>(window) * m_Channels);
                m_Ring.Peek(m_Window.data(), window);
                const int count = std::min(LinearResampler::FramesBefore(position, step, window), frames - done);
                LinearResampler::Mix(m_Window.data(), m_Channels, position, step, gainLeft, gainRight,
                                     out + 2 * done, count);
                done += count;

                // Position 4.25 consumes 4 frames and keeps 0.25, staying relative to the oldest
                // frame. A large step can pass the ring's end: 9.5 with 6 available keeps 3.5,
                // skipped once more frames arrive.
                const uint64_t whole = std::min<uint64_t>(position >> shift, static_cast<uint64_t>(available));
                m_Ring.Consume(static_cast<int>(whole));
                m_Read += whole;
                position -= whole << shift;
                available -= static_cast<int>(whole);
                consumed = consumed || whole > 0;
                // Keeps the segment being played in front, where PositionLocked looks; a loop thus
                // shows in the position when it is heard, not when it is decoded.
                while (m_Segments.size() > 1 && m_Segments[1].at <= m_Read)
                    m_Segments.pop_front();
            }
            if (available <= 1)
            {
                if (m_EndOfData)
                {
                    // Played to the end: stopped and rewound, as after Halt.
                    ClearLocked();
                    m_Playing = false;
                    m_StartPosition = 0;
                    ended = true;
                }
                else
                    starving = true;
            }
        }
        if (starving)
        {
            if (!refill)
                break;
            // m_Mutex has been released by here, as the lock order demands.
            std::lock_guard<std::mutex> decodeLock(m_DecodeMutex);
            // The thread may have filled the ring while this one waited for the decoder.
            if (!DecodeChunk() && !HasFramesOrEnd())
                break;
        }
    }
    // Consumed frames may have made events due or room for decoding, and both are the thread's
    // work.
    if (consumed || ended)
        m_Wake.notify_all();
    return !ended;
}
} // namespace TZ2
