/*
 * Hands starts and length queries to the Sound itself and calls on a running channel to the global
 * mixer, which checks the handle. The object holds no state of its own, so switching between
 * implementations carries nothing over. A handle, however, means something only to the
 * implementation that gave it out.
 */
#include "sound/SoundNodeChannels.h"

#include "sound/Sound.h"
#include "sound/mixer/AudioMixer.h"

namespace TZ2
{
namespace
{
// Not owned and not locked: neither Install nor Get deletes it or guards it against other threads.
SoundNodeChannels* g_Installed = nullptr;
} // namespace

SoundNodeChannels::~SoundNodeChannels() = default;

int SoundNodeChannels::Play(Sound& sound, float volume, float pan, float pitch, bool looped)
{
    return sound.PlaySample(volume, pan, pitch, looped);
}

int SoundNodeChannels::GetLength(const Sound& sound) { return sound.GetLength(); }

bool SoundNodeChannels::Stop(int channel) { return GetAudioMixer().StopSound(channel); }

bool SoundNodeChannels::SetPaused(int channel, bool paused) { return GetAudioMixer().SetPaused(channel, paused); }

bool SoundNodeChannels::SetVolume(int channel, int volume) { return GetAudioMixer().SetVolume(channel, volume); }

bool SoundNodeChannels::SetPan(int channel, int pan) { return GetAudioMixer().SetPan(channel, pan); }

bool SoundNodeChannels::SetFrequency(int channel, int frequency)
{
    return GetAudioMixer().SetFrequency(channel, frequency);
}

int SoundNodeChannels::GetDefaultFrequency(const Sound& sound)
{
    int frequency = 0;
    // The mixer looks the sample up in its own table first, so a sample it does not hold gives 0.
    if (!GetAudioMixer().GetSampleDefaults(sound.GetSample(), &frequency))
        return 0;
    return frequency;
}

SoundNodeChannels& SoundNodeChannels::Get()
{
    static SoundNodeChannels mixer;
    return g_Installed ? *g_Installed : mixer;
}

void SoundNodeChannels::Install(SoundNodeChannels* channels) { g_Installed = channels; }
} // namespace TZ2
