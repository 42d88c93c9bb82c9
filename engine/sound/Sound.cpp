/*
 * Loads one sample into the mixer and plays it, scaling each play by the sound's defaults.
 * LoadSample has to succeed first, since PlaySample and GetLength hand m_Sample straight to the
 * mixer. A play is reported to the observer, then goes out unadjusted or is started paused and
 * tuned on its channel.
 */
#include "sound/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/MemoryBuffer.h"
#include "io/FileArchive.h"
#include "sound/SoundManager.h"
#include "sound/mixer/AudioMixer.h"

namespace TZ2
{
namespace
{
const float SMALL_FLOAT = 0.001f;
const double MIN_FREQUENCY = 100.0;
const double MAX_FREQUENCY = 705600.0;

Sound::PlayObserver& PlayObserverSlot()
{
    static Sound::PlayObserver observer;
    return observer;
}
} // namespace

void Sound::SetPlayObserver(PlayObserver observer)
{
    PlayObserverSlot() = std::move(observer);
}

Sound::Sound(float volume, float panning, float pitch)
    : m_DefaultVolume(volume), m_DefaultPanning(panning), m_DefaultPitch(pitch)
{
    // Scripts may hand sounds to sound nodes by address.
    MakeScriptVisible(this);
}

Sound::~Sound()
{
    // SoundManager clears the flag once it has closed the mixer, so a sound that outlives the
    // manager does not reach into it.
    if (m_Sample && SoundManager::g_AudioAvailable)
        GetAudioMixer().FreeSample(m_Sample);
}

int Sound::LoadSample(const std::string& fileName, ArchiveFlags& flags, unsigned mode)
{
    FileArchive::GetCurrentArchiveType(flags);
    if (!SoundManager::g_AudioAvailable)
        return 0;
    AudioMixer& mixer = GetAudioMixer();
    AudioSample* sample = nullptr;
    if (!flags.Any())
        sample = mixer.LoadSample(fileName.c_str(), mode);
    else
    {
        // The buffer dies at the end of this block, so the mixer must be done with the bytes when
        // LoadSample returns.
        MemoryBuffer_t<unsigned char> buffer;
        if (FileArchive::LoadFile(fileName, buffer, flags))
            sample = mixer.LoadSample(reinterpret_cast<const char*>(buffer.GetData()), mode | AudioMixer::MODE_MEMORY,
                                      buffer.GetSize());
    }
    // A failed load leaves the previous sample in place and playable.
    if (!sample)
        return -1;
    // A second load replaces the sample; the first would stay in the mixer until it closes.
    if (m_Sample)
        mixer.FreeSample(m_Sample);
    m_Sample = sample;
    return 0;
}

int Sound::PlaySample(float volume, float panning, float pitch, bool loop)
{
    if (const PlayObserver& observer = PlayObserverSlot())
        observer(*this, volume, panning, pitch, loop);
    if (!SoundManager::g_AudioAvailable)
        return -1;
    AudioMixer& mixer = GetAudioMixer();
    const float v = std::clamp(volume * m_DefaultVolume, 0.0f, 1.0f);
    const float p = std::clamp(panning * m_DefaultPanning, -1.0f, 1.0f);
    const float f = pitch * m_DefaultPitch;

    // The loop mode belongs to the sample and stays for later plays.
    mixer.SetSampleMode(m_Sample, loop ? AudioMixer::MODE_LOOP_NORMAL : AudioMixer::MODE_LOOP_OFF);
    // At full volume, centred and at its own rate, the sample needs no settings of its own on the
    // channel.
    if (std::fabs(v - 1.0f) <= SMALL_FLOAT && std::fabs(p) <= SMALL_FLOAT && std::fabs(f - 1.0f) <= SMALL_FLOAT)
        return mixer.PlaySound(AudioMixer::FREE_CHANNEL, m_Sample);

    int rate = 0;
    mixer.GetSampleDefaults(m_Sample, &rate);
    // A rate of 44100 with pitch 2 gives 88200; pitch 0 would give 0 and is raised to 100.
    const double frequency = std::clamp(std::trunc(double(rate) * double(f)), MIN_FREQUENCY, MAX_FREQUENCY);
    // Started paused, so that nothing is heard before volume, pan and frequency are set.
    const int channel = mixer.PlaySoundEx(AudioMixer::FREE_CHANNEL, m_Sample, true);
    if (channel < 0)
        return channel;
    mixer.SetVolume(channel, static_cast<uint8_t>(v * 255.0f));
    // Panning -1 becomes 1, 0 becomes 128 and 1 becomes 255.
    mixer.SetPan(channel, static_cast<uint8_t>(p * 127.0f + 128.0f));
    mixer.SetFrequency(channel, static_cast<int>(frequency));
    mixer.SetPaused(channel, false);
    return channel;
}

int Sound::GetLength() const
{
    if (!SoundManager::g_AudioAvailable)
        return 0;
    AudioMixer& mixer = GetAudioMixer();
    const int rate = mixer.GetOutputRate();
    if (rate <= 0)
        return 0;
    // The product needs 64 bits: a length of 3000000 times 1000 is past the range of a 32-bit int,
    // yet at rate 44100 the result is only 68027.
    return static_cast<int>(int64_t(mixer.GetSampleLength(m_Sample)) * 1000 / rate);
}
} // namespace TZ2
