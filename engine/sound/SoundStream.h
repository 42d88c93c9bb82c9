#pragma once

#include <cstdint>

#include <string>

#include "core/BaseObject.h"
#include "core/TZVector.h"

namespace TZ2
{
class AudioStream;

// One piece of music, played as a stream from its file. The sound manager
// opens, plays, fades and closes it; the fields are its working state.
class SoundStream : public BaseObject
{
public:
    explicit SoundStream(AudioStream* stream = nullptr);
    // Closes the mixer's stream, when open.
    ~SoundStream() override;

    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Appends the "SyncPoints" values of m_SyncPointsFileName (a file that
    // does not load gives no sync points). A point that is no number, below
    // 0 or past the length (when one is given, in frames) fails them all,
    // with the reason in *error.
    bool ParseSyncPoints(std::string* error = nullptr, int64_t length = -1);

    // Null while the stream is not open.
    AudioStream* m_Stream;
    // Where it last started; -1 after a stop.
    int m_Channel = 0;
    float m_BaseVolume = 1.0f;
    // Kept for the resource, not applied to playback.
    float m_Panning = 0.0f;
    // The fade volume (0 to 1), where it heads and how fast (per millisecond).
    float m_Volume = 1.0f;
    float m_TargetVolume = 1.0f;
    float m_FadeRate = 0.0f;
    // Set by a pause, used once by the next play.
    int m_SavedPosition = 0;
    std::string m_FileName;
    std::string m_SyncPointsFileName;
    // Frames at the file's rate, added each time the stream is opened for playing.
    TZVector<int> m_SyncPoints;
};
} // namespace TZ2
