/*
 * Runs the music streams, the master volumes and the named loops on top of the mixer. Play, fade
 * and pause requests mostly set state on the current and next stream, and OnUpdate carries it
 * forward each frame: it handles recorded sync crossings, steps the fades, then completes a
 * pending pause or cross-fade. The mixer's stream threads share only the crossing counts with the
 * main thread, under m_SyncMutex. A stream's m_Volume is the volume wanted, while muting and the
 * overall volume are applied on the way to the mixer.
 */
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "resources/MediaContext.h"
#include "message/Message.h"
#include "message/MessageData.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "script/LuaState.h"
#include "script/LuaTableRef.h"
#include "script/LuaWrapper.h"
#include "sound/Sound.h"
#include "sound/SoundStream.h"
#include "sound/mixer/AudioMixer.h"

namespace TZ2
{
namespace
{
// The mode a stream started at a sync point plays with, when it is not open yet.
const unsigned LOOPING_STREAM_MODE = 306;

// A volume within 0 to 1; NaN, which std::clamp passes through, is silence.
float UnitVolume(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

// Truncates: 0.5 gives 127, and only a full 1 gives 255.
int ToByte(float value) { return static_cast<int>(UnitVolume(value) * 255.0f); }
} // namespace

std::atomic<bool> SoundManager::g_AudioAvailable{false};

SoundManager::SoundManager(const std::shared_ptr<LuaState>& lua, unsigned rate, unsigned channels)
    : m_ScriptTarget(std::make_shared<SoundManager*>(this))
{
    g_AudioAvailable = Initialize(rate, channels);
    if (!lua)
        return;
    // Captured weakly, because a shared pointer held by the Lua functions would keep the target
    // alive after the destructor has reset its own.
    const std::weak_ptr<SoundManager*> target = m_ScriptTarget;
    LuaTableRef tzn = (*lua)["tzn"];
    tzn["loopSound"] = std::function<void(const UTF8String&)>([target](const UTF8String& text) {
        if (std::shared_ptr<SoundManager*> self = target.lock())
            (*self)->LoopSound(text);
    });
    tzn["stopAllLoops"] = std::function<void()>([target] {
        if (std::shared_ptr<SoundManager*> self = target.lock())
            (*self)->StopAllLoops();
    });
    tzn["stopLoop"] = std::function<void(const UTF8String&)>([target](const UTF8String& text) {
        if (std::shared_ptr<SoundManager*> self = target.lock())
            (*self)->StopLoop(text);
    });
}

SoundManager::~SoundManager()
{
    // The order matters. Scripts are cut off first, and the streams are stopped while
    // g_AudioAvailable is still true, because StopStream does nothing without it. The flag falls
    // before the streams are released, so later sound destructors leave the closed mixer alone.
    m_ScriptTarget.reset();
    StopStreams();
    GetAudioMixer().Close();
    g_AudioAvailable = false;
    m_Loops.clear();
    m_CurrentStream.reset();
    m_NextStream.reset();
}

bool SoundManager::Initialize(unsigned rate, unsigned channels)
{
    // The mixer has no versions to check, no window to attach to and one
    // mixing routine with full pan separation: starting it is all there is.
    return GetAudioMixer().Init(static_cast<int>(rate), static_cast<int>(channels));
}

// ---- Music

bool SoundManager::PlayStream(const std::shared_ptr<SoundStream>& stream, bool switchAtSync, unsigned mode)
{
    if (!g_AudioAvailable)
        return false;
    // Asking for the current stream again changes nothing, even while it is paused; an empty
    // stream is what resumes it.
    if (stream && stream == m_CurrentStream)
        return true;
    if (m_CrossFading)
    {
        // Both streams are stopped here, and the flag is cleared so that the overload below
        // replaces the current stream instead of playing the new one beside it.
        StopStreams();
        m_CrossFading = false;
    }
    // A position of 0 counts as not under way; such a stream is replaced at once, without waiting
    // for a sync point.
    if (switchAtSync && m_CurrentStream && m_CurrentStream->m_Stream &&
        GetAudioMixer().GetStreamPosition(m_CurrentStream->m_Stream) != 0)
    {
        SetSyncCallback(&SoundManager::OnSyncPointCrossed, m_CurrentStream.get());
        // A next stream that does not open is dropped, and nothing waits for the sync point.
        m_SwitchAtSyncPoint = SetupNextStream(stream, mode);
        return m_SwitchAtSyncPoint;
    }
    m_SwitchAtSyncPoint = false;
    if (stream)
        return PlayStream(m_CurrentStream.get(), stream, false, mode);
    // The current stream is passed with no previous one, since the overload returns early when the
    // two are the same.
    return PlayStream(nullptr, m_CurrentStream, false, mode);
}

bool SoundManager::PlayStream(SoundStream* previous, const std::shared_ptr<SoundStream>& stream, bool, unsigned mode)
{
    if (!g_AudioAvailable)
        return false;
    if (stream && stream.get() == previous)
        return true;
    // The pause state is cleared before the null check, so a cross-fade to no stream also ends a
    // pause.
    m_Paused = false;
    m_PauseFading = false;
    if (!stream)
        return false;

    if (stream != m_CurrentStream)
    {
        // During a cross-fade the current stream must go on sounding while it fades out, so only
        // the incoming stream is stopped and m_CurrentStream stays as it is.
        if (m_CrossFading)
            StopStream(stream); // so that it starts afresh
        else
        {
            StopStream(m_CurrentStream);
            m_CurrentStream = stream;
        }
    }
    AudioMixer& mixer = GetAudioMixer();
    if (!stream->m_Stream)
    {
        stream->m_Stream = mixer.OpenStream(stream->m_FileName.c_str(), mode);
        if (!stream->m_Stream)
            return false;
        // Sync points are added to the mixer's handle, not to the SoundStream, so opening the file
        // again means adding them again.
        for (int offset : stream->m_SyncPoints)
            mixer.AddSyncPoint(stream->m_Stream, offset, "");
    }
    // A saved position is used once, and 0 means there is none. It is dropped even when
    // m_RestorePosition is off, so it cannot surface in a later play.
    if (stream->m_SavedPosition != 0)
    {
        if (m_RestorePosition)
            mixer.SetStreamPosition(stream->m_Stream, stream->m_SavedPosition);
        stream->m_SavedPosition = 0;
    }
    // A stream that is already playing keeps playing on its channel.
    stream->m_Channel = mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream->m_Stream);
    // The volume can be set only now, as the channel is not known until the stream plays.
    SetStreamVolume(stream, stream->m_Volume);
    return stream->m_Channel >= 0;
}

void SoundManager::CrossFadeStream(int fadeOutMs, float volume, int fadeInMs, const std::shared_ptr<SoundStream>& next,
                                   int delayMs, unsigned mode)
{
    if (!g_AudioAvailable)
        return;
    if (m_CrossFading)
    {
        // A cross-fade still running is finished at once: the outgoing stream stops and the
        // incoming one becomes the current stream that the new cross-fade starts from.
        SwapStreams();
        m_CrossFading = false;
    }
    // Also right after a cross-fade was cut short: fading to the music that
    // was coming in must not stop it when this cross-fade ends.
    if (m_CurrentStream && next && m_CurrentStream->m_FileName == next->m_FileName)
    {
        FadeTo(*m_CurrentStream, volume, fadeOutMs);
        PlayStream(std::shared_ptr<SoundStream>(), false, LOOPING_STREAM_MODE);
        return;
    }
    // Set before PlayStream is called below, which otherwise would stop the current stream and
    // take the next one as current.
    m_CrossFading = true;
    m_NextStream = next;
    m_CrossFadeDelay = delayMs;
    if (m_CurrentStream)
        FadeTo(*m_CurrentStream, 0.0f, fadeOutMs);
    if (m_NextStream)
    {
        // Must come before FadeTo, which works out the rate from the present volume. Fading from 0
        // to 1 over 2000 ms gives 0.0005 per millisecond.
        m_NextStream->m_Volume = 0.0f;
        FadeTo(*m_NextStream, volume, fadeInMs);
    }
    PlayStream(m_CurrentStream.get(), m_NextStream, false, mode);
}

bool SoundManager::SetupNextStream(const std::shared_ptr<SoundStream>& stream, unsigned mode)
{
    if (!g_AudioAvailable)
        return false;
    // Any stream queued earlier is replaced here, and a failed open leaves no next stream at all.
    m_NextStream = stream;
    if (!m_NextStream)
        return false;
    // Opened once: a second open would leave the first handle open in the mixer.
    if (!m_NextStream->m_Stream)
        m_NextStream->m_Stream = GetAudioMixer().OpenStream(m_NextStream->m_FileName.c_str(), mode);
    if (!m_NextStream->m_Stream)
    {
        m_NextStream.reset();
        return false;
    }
    return true;
}

bool SoundManager::StopStream(const std::shared_ptr<SoundStream>& stream)
{
    if (!g_AudioAvailable || !stream || !stream->m_Stream)
        return false;
    AudioMixer& mixer = GetAudioMixer();
    AudioStream* handle = stream->m_Stream;
    const bool stopped = mixer.StopStream(handle);
    const bool closed = mixer.CloseStream(handle);
    // If the mixer does not close the stream, the handle is kept, so that a later call can try
    // again. The lock is taken only after the mixer calls, so a sync callback waiting for it on
    // the stream's thread is not held up while the stream closes.
    if (closed)
    {
        stream->m_Channel = -1;
        stream->m_Stream = nullptr;
        // The address may come back for another stream: its old crossings must not count.
        std::lock_guard<std::mutex> lock(m_SyncMutex);
        m_SyncCrossings.erase(handle);
    }
    return stopped && closed;
}

bool SoundManager::StopStream() { return StopStream(m_CurrentStream); }

void SoundManager::StopStreams()
{
    StopStream(m_CurrentStream);
    StopStream(m_NextStream);
}

void SoundManager::SwapStreams()
{
    // The outgoing stream is stopped before the swap and then stays in m_NextStream until another
    // stream takes its place. Once it is closed, OnUpdate changes only its stored volume.
    StopStream(m_CurrentStream);
    std::swap(m_CurrentStream, m_NextStream);
}

bool SoundManager::IsStreamPlaying(const std::shared_ptr<SoundStream>& stream)
{
    if (!g_AudioAvailable || !stream || !stream->m_Stream)
        return false;
    // Judged by position alone, so a stream still at 0 counts as not playing.
    return GetAudioMixer().GetStreamPosition(stream->m_Stream) != 0;
}

bool SoundManager::PauseStream(unsigned fadeMs)
{
    if (!g_AudioAvailable || !m_CurrentStream || m_Paused || m_PauseFading)
        return false;
    // With a fade this call only sets the targets and returns false. OnUpdate calls again with 0
    // once the current stream has reached its target, and that second call does the pausing.
    if (fadeMs != 0)
    {
        m_PauseFading = true;
        // Capped before the cast, as a larger unsigned value would turn negative and be taken as a
        // fade of 1 ms.
        const int ms = static_cast<int>(std::min<unsigned>(fadeMs, INT32_MAX));
        FadeTo(*m_CurrentStream, 0.0f, ms);
        if (m_CrossFading)
        {
            if (m_NextStream)
                FadeTo(*m_NextStream, 0.0f, ms);
            // OnUpdate does not step the next stream while a delay is running, so the delay is
            // dropped to let it fade out too.
            m_CrossFadeDelay = 0;
        }
        return false;
    }
    if (!m_CurrentStream->m_Stream)
    {
        m_PauseFading = false;
        return false;
    }
    if (m_CrossFading)
    {
        // Only one stream can be paused, so the cross-fade is cut short in favour of the incoming
        // one.
        SwapStreams();
        m_CrossFading = false;
        // A cross-fade to no stream leaves nothing to pause.
        if (!m_CurrentStream)
        {
            m_PauseFading = false;
            return false;
        }
    }
    AudioMixer& mixer = GetAudioMixer();
    // The position is read before the stop and put back by PlayStream on resuming. Only the
    // mixer's stop is called, not our StopStream, so the handle stays open and the file need not
    // be opened again.
    m_CurrentStream->m_SavedPosition = mixer.GetStreamPosition(m_CurrentStream->m_Stream);
    const bool stopped = mixer.StopStream(m_CurrentStream->m_Stream);
    m_PauseFading = false;
    m_Paused = stopped;
    return stopped;
}

// ---- Volumes

void SoundManager::SetStreamVolume(const std::shared_ptr<SoundStream>& stream, float volume)
{
    if (g_AudioAvailable && stream)
        ApplyVolume(*stream, volume);
}

void SoundManager::ApplyVolume(SoundStream& stream, float volume)
{
    // The wanted volume is stored even when muted or not open, so that it is there to return to.
    // With volume 1, base 0.5 and overall 0.5, what is heard is 0.25, sent as 63.
    stream.m_Volume = std::clamp(volume, 0.0f, 1.0f);
    if (!stream.m_Stream)
        return;
    // Muted, a stream that starts now must be silent too, not at the channel's full default.
    const float heard = m_Muted || m_WindowMuted ? 0.0f : stream.m_Volume * stream.m_BaseVolume * m_OverallStreamVolume;
    GetAudioMixer().SetVolumeAbsolute(stream.m_Channel, ToByte(heard));
}

void SoundManager::SetStreamVolumeTimed(const std::shared_ptr<SoundStream>& stream, float from, float to, int ms)
{
    if (!g_AudioAvailable || !stream)
        return;
    // Set first, since FadeTo measures the distance from m_Volume.
    stream->m_Volume = from;
    FadeTo(*stream, to, ms);
}

void SoundManager::SetStreamVolumeTimed(float from, float to, int ms)
{
    SetStreamVolumeTimed(m_CrossFading ? m_NextStream : m_CurrentStream, from, to, ms);
}

void SoundManager::SetStreamVolumeTimed(float to, int ms)
{
    if (m_CurrentStream)
        SetStreamVolumeTimed(m_CurrentStream->m_Volume, to, ms);
}

void SoundManager::FadeTo(SoundStream& stream, float target, int ms)
{
    // The target must lie within 0 to 1: ApplyVolume clamps the volume to that range, and OnUpdate
    // waits for volume and target to be equal.
    stream.m_TargetVolume = target;
    // The rate is volume per millisecond: 1 to 0 over 500 ms gives 0.002, or 0.032 for a 16 ms
    // frame. At least 1 ms is assumed, which avoids dividing by zero and lets a fade of 0 ms
    // finish on the next step.
    stream.m_FadeRate = std::fabs(target - stream.m_Volume) / static_cast<float>(std::max(ms, 1));
}

void SoundManager::StepFade(SoundStream& stream, int elapsedMs)
{
    // The min and max below stop exactly on the target, never past it. OnUpdate depends on that
    // when it compares the two floats for equality.
    const float step = static_cast<float>(elapsedMs) * stream.m_FadeRate;
    if (stream.m_Volume < stream.m_TargetVolume)
        stream.m_Volume = std::min(stream.m_Volume + step, stream.m_TargetVolume);
    else if (stream.m_Volume > stream.m_TargetVolume)
        stream.m_Volume = std::max(stream.m_Volume - step, stream.m_TargetVolume);
}

void SoundManager::SetOverallSampleVolume(float volume)
{
    if (!g_AudioAvailable)
        return;
    // Stored even when the user has muted the sound, so that UpdateMuted can hand it back to the
    // mixer afterwards.
    m_OverallSampleVolume = UnitVolume(volume);
    if (!m_Muted)
        GetAudioMixer().SetSFXMasterVolume(ToByte(m_OverallSampleVolume));
}

void SoundManager::SetOverallStreamVolume(float volume)
{
    if (!g_AudioAvailable)
        return;
    // Nothing is sent to the mixer here; ApplyVolume multiplies the value in on the next OnUpdate.
    m_OverallStreamVolume = UnitVolume(volume);
}

void SoundManager::SetMuted(bool muted)
{
    if (!g_AudioAvailable)
        return;
    m_Muted = muted;
    UpdateMuted();
}

void SoundManager::UpdateMuted()
{
    if (!g_AudioAvailable)
        return;
    AudioMixer& mixer = GetAudioMixer();
    // Either reason is enough to mute, and sound returns only when both are gone. The streams'
    // stored volumes are not touched, so unmuting below can apply them again.
    if (m_Muted || m_WindowMuted)
    {
        mixer.SetSFXMasterVolume(0);
        for (const std::shared_ptr<SoundStream>& stream : {m_CurrentStream, m_NextStream})
            if (stream && stream->m_Stream)
                mixer.SetVolumeAbsolute(stream->m_Channel, 0);
        return;
    }
    SetOverallSampleVolume(m_OverallSampleVolume);
    for (const std::shared_ptr<SoundStream>& stream : {m_CurrentStream, m_NextStream})
        if (stream)
            SetStreamVolume(stream, stream->m_Volume);
}

void SoundManager::ProcessMessage(const Message& message)
{
    if (!g_AudioAvailable)
        return;
    const int id = message.GetId();
    if (id != MSG_MINIMIZED_CHANGED && id != MSG_FOCUS_CHANGED)
        return;
    const std::shared_ptr<TemplateMessageData<bool>> data = message.GetDataAs<TemplateMessageData<bool>>();
    if (!data)
        return;
    // Being minimised mutes, and so does losing focus, hence the negation for the second. Both
    // messages write the same flag, so the later one decides.
    m_WindowMuted = id == MSG_MINIMIZED_CHANGED ? data->GetValue() : !data->GetValue();
    UpdateMuted();
}

// ---- Samples

bool SoundManager::StopSample(int channel) { return g_AudioAvailable && GetAudioMixer().StopSound(channel); }

bool SoundManager::StopAllSamples()
{
    return g_AudioAvailable && GetAudioMixer().StopSound(AudioMixer::ALL_CHANNELS);
}

bool SoundManager::PauseAllSounds(bool pause)
{
    return g_AudioAvailable && GetAudioMixer().SetPaused(AudioMixer::ALL_CHANNELS, pause);
}

float SoundManager::GetCPUUsage() const { return GetAudioMixer().GetCPUUsage(); }

int SoundManager::GetChannelsPlaying() const { return GetAudioMixer().GetChannelsPlaying(); }

// ---- Named loops

void SoundManager::LoopSound(const UTF8String& text)
{
    // Split at the first colon, so "a:b:c" is sound "a" in section "b:c".
    const std::string::size_type colon = text.find(':');
    if (colon == std::string::npos)
    {
        Platform::OutputDebugString("loopSound: \"" + text + "\" is not <sound>:<section>\n", "SoundManager");
        return;
    }
    const auto loop = m_Loops.find(text);
    // One loop per text: a second would play on where nothing can stop it.
    if (loop != m_Loops.end() && GetAudioMixer().IsPlaying(loop->second))
        return;
    const std::string name = text.substr(0, colon);
    const std::string section = text.substr(colon + 1);
    std::shared_ptr<Sound> sound;
    std::shared_ptr<MediaContext> context = GetMediaContext();
    if (std::shared_ptr<ResourceManager> resources = context ? context->GetResourceManager() : nullptr)
        sound = resources->GetSound(name, section);
    if (!sound)
    {
        Platform::OutputDebugString("loopSound: no sound \"" + name + "\" in section \"" + section + "\"\n",
                                    "SoundManager");
        return;
    }
    // With no audio PlaySample returns -1 and no loop is recorded. A failed play also removes an
    // old entry for the text, whose channel may since have gone to another sound.
    const int channel = sound->PlaySample(1.0f, 0.0f, 1.0f, true);
    if (channel >= 0)
        m_Loops[text] = channel;
    else if (loop != m_Loops.end())
        m_Loops.erase(loop);
}

void SoundManager::StopLoop(const UTF8String& text)
{
    // A text that is not looping is ignored. The entry goes together with the stop, so stopping
    // twice cannot hit a sound that has taken over the channel.
    auto it = m_Loops.find(text);
    if (it == m_Loops.end())
        return;
    GetAudioMixer().StopSound(it->second);
    m_Loops.erase(it);
}

void SoundManager::StopAllLoops()
{
    // Cleared as well: a kept channel could belong to another sound by the time it is stopped again.
    for (const auto& loop : m_Loops)
        GetAudioMixer().StopSound(loop.second);
    m_Loops.clear();
}

// ---- Sync points

void SoundManager::SetSyncCallback(AudioSyncCallback function, SoundStream* stream)
{
    if (!g_AudioAvailable)
        return;
    if (!stream)
        stream = m_CurrentStream.get();
    // The mixer keeps a plain pointer to this manager, so the streams must be stopped before it
    // goes, as the destructor does.
    if (stream && stream->m_Stream)
        GetAudioMixer().SetSyncCallback(stream->m_Stream, function, this);
}

bool SoundManager::OnSyncPointCrossed(AudioStream* stream, const void*, int, void* userData)
{
    SoundManager* manager = static_cast<SoundManager*>(userData);
    if (manager && stream)
    {
        // This runs on a stream's thread, so it only counts under the lock; the current and next
        // streams belong to the main thread and must not be touched here.
        std::lock_guard<std::mutex> lock(manager->m_SyncMutex);
        ++manager->m_SyncCrossings[stream];
    }
    return true;
}

unsigned SoundManager::TakeSyncCrossings()
{
    // A closed stream has a null handle and yields 0.
    AudioStream* current = m_CurrentStream ? m_CurrentStream->m_Stream : nullptr;
    std::lock_guard<std::mutex> lock(m_SyncMutex);
    const auto it = current ? m_SyncCrossings.find(current) : m_SyncCrossings.end();
    const unsigned count = it != m_SyncCrossings.end() ? it->second : 0;
    // Everything is cleared, not just the current stream's entry: with 3 crossings of the current
    // stream and 2 of another, the result is 3 and the 2 are lost. The lock is released on return,
    // before any callback runs, because a callback may end up in StopStream, which takes the same
    // mutex.
    m_SyncCrossings.clear();
    return count;
}

void SoundManager::RunSyncCrossings()
{
    unsigned crossings = TakeSyncCrossings();
    if (crossings == 0)
        return;
    if (m_SwitchAtSyncPoint)
    {
        StopStream();
        // A local copy keeps the stream alive and the argument steady while PlayStream changes the
        // members and m_NextStream is reset below.
        std::shared_ptr<SoundStream> next = m_NextStream;
        PlayStream(next, false, LOOPING_STREAM_MODE);
        // It is the current stream now; nothing waits any more.
        if (m_NextStream == m_CurrentStream)
            m_NextStream.reset();
        // The stream that crossed has stopped: its later crossings did not happen.
        crossings = 1;
    }
    // The callback runs once per crossing, and the current stream is fetched anew each time
    // because the callback may have changed it.
    for (unsigned i = 0; i < crossings; ++i)
        m_SyncCallback.TryExecuteMethod(m_CurrentStream.get());
}

// ---- Per frame

void SoundManager::OnUpdate(int elapsedMs)
{
    if (!g_AudioAvailable)
        return;
    // Crossings come first, so a stream switched in here gets its fade step and volume in this
    // same frame.
    RunSyncCrossings();

    AudioMixer& mixer = GetAudioMixer();
    // The current stream, then the next; a cross-fade may start with no current stream.
    for (SoundStream* stream : {m_CurrentStream.get(), m_NextStream.get()})
    {
        if (!stream)
            continue;
        if (stream == m_NextStream.get() && m_CrossFading && m_CrossFadeDelay != 0)
        {
            // Silent until the delay has run out, then from the start.
            m_CrossFadeDelay -= elapsedMs;
            if (m_CrossFadeDelay <= 0)
            {
                if (m_RestorePosition && stream->m_Stream)
                    mixer.SetStreamPosition(stream->m_Stream, 0);
                m_CrossFadeDelay = 0;
            }
        }
        else
            StepFade(*stream, elapsedMs);
        // Applied every frame, fading or not, which is how a new overall stream volume reaches the
        // mixer.
        ApplyVolume(*stream, stream->m_Volume);
    }

    if (m_CurrentStream && m_CurrentStream->m_Volume == m_CurrentStream->m_TargetVolume && m_PauseFading)
    {
        // Cleared first, because PauseStream refuses to act while a pause fade is pending. If a
        // cross-fade is running, that call ends it, and the check below then finds nothing to do.
        m_PauseFading = false;
        PauseStream(0);
    }
    // A cross-fade ends when both streams are where they were heading; with
    // no next stream the current one is stopped and the music is idle.
    if (m_CrossFading && (!m_CurrentStream || m_CurrentStream->m_Volume == m_CurrentStream->m_TargetVolume) &&
        (!m_NextStream || m_NextStream->m_Volume == m_NextStream->m_TargetVolume))
    {
        // A next stream still in its delay sits below any target above 0, so the swap cannot come
        // before it has faded in.
        SwapStreams();
        m_CrossFading = false;
    }
}
} // namespace TZ2
