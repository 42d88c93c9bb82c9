#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/UTF8String.h"
#include "core/iGuiMethod.h"
#include "core/iTask.h"
#include "message/iMessageListener.h"
#include "sound/mixer/AudioStream.h"

namespace TZ2
{
class LuaState;
class SoundStream;

// The audio service: starts and closes the mixer, holds the master volumes,
// mutes while the user or the window asks for it, plays up to two music
// streams (the current one and the next during a cross-fade or while queued
// for a sync point), fades their volumes each frame, and keeps the named
// looping sounds that scripts start and stop. Main thread only, except the
// sync callback, which the mixer calls on a stream's thread.
class SoundManager : public iTask, public iMessageListener
{
public:
    // Whether the mixer started; every operation does nothing without it.
    static std::atomic<bool> g_AudioAvailable;

    SoundManager(const std::shared_ptr<LuaState>& lua, unsigned rate, unsigned channels);
    ~SoundManager() override;

    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    bool Initialize(unsigned rate, unsigned channels);

    // Music. With switchAtSync and a current stream under way, the stream is
    // opened and waits for the current stream's next sync point; otherwise it
    // replaces the current stream at once. An empty stream resumes the current
    // one. True when the stream plays or is already current.
    bool PlayStream(const std::shared_ptr<SoundStream>& stream, bool switchAtSync, unsigned mode);
    bool PlayStream(SoundStream* previous, const std::shared_ptr<SoundStream>& stream, bool unused, unsigned mode);
    void CrossFadeStream(int fadeOutMs, float volume, int fadeInMs, const std::shared_ptr<SoundStream>& next,
                         int delayMs, unsigned mode);
    bool SetupNextStream(const std::shared_ptr<SoundStream>& stream, unsigned mode);
    // Stops and closes the stream; false when it was not open.
    bool StopStream(const std::shared_ptr<SoundStream>& stream);
    bool StopStream();
    void StopStreams();
    // Stops the current stream and makes the next one current.
    void SwapStreams();
    bool IsStreamPlaying(const std::shared_ptr<SoundStream>& stream);
    // Fades the music out over fadeMs, then pauses it with its position saved;
    // true only when the pause happened now (fadeMs 0).
    bool PauseStream(unsigned fadeMs);

    void SetStreamVolume(const std::shared_ptr<SoundStream>& stream, float volume);
    void SetStreamVolumeTimed(const std::shared_ptr<SoundStream>& stream, float from, float to, int ms);
    // The stream fading in while cross-fading, else the current one.
    void SetStreamVolumeTimed(float from, float to, int ms);
    // From the current stream's present volume.
    void SetStreamVolumeTimed(float to, int ms);

    // Kept within 0 to 1; NaN is silence.
    void SetOverallSampleVolume(float volume);
    void SetOverallStreamVolume(float volume);
    virtual float GetOverallSampleVolume() const { return m_OverallSampleVolume; }
    virtual float GetOverallStreamVolume() const { return m_OverallStreamVolume; }

    void SetMuted(bool muted);
    void UpdateMuted();
    // Minimised (517) and focus (518) changes mute and unmute.
    void ProcessMessage(const Message& message) override;

    bool StopSample(int channel);
    bool StopAllSamples();
    bool PauseAllSounds(bool pause);
    float GetCPUUsage() const;
    int GetChannelsPlaying() const;

    // text is "<sound resource>:<section>"; one loop per text.
    void LoopSound(const UTF8String& text);
    void StopLoop(const UTF8String& text);
    void StopAllLoops();

    // Registers function for the stream's sync points (the current stream's
    // when null), with the manager as user data.
    void SetSyncCallback(AudioSyncCallback function, SoundStream* stream = nullptr);
    // Records the crossing only: the next OnUpdate acts on it.
    static bool OnSyncPointCrossed(AudioStream* stream, const void* buffer, int index, void* userData);

    void OnUpdate(int elapsedMs) override;

    // When set, a paused stream continues from its saved position and a
    // delayed next stream starts from the beginning.
    bool m_RestorePosition = true;
    // Run on the main thread for each sync point crossed, with the current stream as sender.
    iGuiMethod m_SyncCallback;

private:
    // Clamps and stores the volume and sets what is heard of it.
    void ApplyVolume(SoundStream& stream, float volume);
    // Moves the stream's volume toward its target by elapsedMs of fading.
    static void StepFade(SoundStream& stream, int elapsedMs);
    static void FadeTo(SoundStream& stream, float target, int ms);
    // Sync point crossings of the current stream since the last call; the
    // crossings of other streams are dropped.
    unsigned TakeSyncCrossings();
    void RunSyncCrossings();

    bool m_Muted = false;
    bool m_WindowMuted = false;
    float m_OverallSampleVolume = 1.0f;
    float m_OverallStreamVolume = 1.0f;
    std::shared_ptr<SoundStream> m_CurrentStream;
    std::shared_ptr<SoundStream> m_NextStream;
    bool m_CrossFading = false;
    int m_CrossFadeDelay = 0;
    bool m_PauseFading = false;
    bool m_Paused = false;
    bool m_SwitchAtSyncPoint = false;
    std::map<UTF8String, int> m_Loops;
    // The script functions reach the manager through this; they do nothing once it is gone.
    std::shared_ptr<SoundManager*> m_ScriptTarget;

    // Crossings recorded by the stream threads, per mixer stream.
    std::mutex m_SyncMutex;
    std::unordered_map<AudioStream*, unsigned> m_SyncCrossings;
};
} // namespace TZ2
