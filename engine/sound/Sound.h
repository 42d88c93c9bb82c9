#pragma once

#include <functional>
#include <string>

#include "core/BaseObject.h"
#include "core/ToStringable.h"
#include "io/ArchiveType.h"

namespace TZ2
{
class AudioSample;

// One sound sample, decoded once and played any number of times on free
// channels. Its default volume, panning and pitch are multiplied into every play.
class Sound : public BaseObject, public ToStringable
{
public:
    Sound(float volume, float panning, float pitch);
    ~Sound() override;

    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Loads the file plainly, or through the archive when flags (completed by
    // the current archive type) say so. 0 when loaded, -1 when not; 0 without
    // loading when there is no audio.
    int LoadSample(const std::string& fileName, ArchiveFlags& flags, unsigned mode);
    // volume 0 to 1, panning -1 (left) to 1 (right), pitch 1 for the sample's
    // own rate. The channel, or a negative value when nothing plays.
    int PlaySample(float volume, float panning, float pitch, bool loop);
    // Milliseconds at the mixing rate.
    int GetLength() const;
    AudioSample* GetSample() const { return m_Sample; }

    // Sees every play request as it was made, before anything is played and
    // whether or not audio is available; tests record plays through it. An
    // empty observer removes it. Main thread only, as playing is.
    typedef std::function<void(const Sound& sound, float volume, float panning, float pitch, bool loop)>
        PlayObserver;
    static void SetPlayObserver(PlayObserver observer);

    AudioSample* m_Sample = nullptr;
    float m_DefaultVolume;
    float m_DefaultPanning;
    float m_DefaultPitch;
};
} // namespace TZ2
