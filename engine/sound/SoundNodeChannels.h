#pragma once

namespace TZ2
{
class Sound;

// What sound nodes and sound steps ask of the mixer: starting a sound and the
// calls on the channels they started. The mixer answers unless another
// implementation is installed; tests install one that records the calls.
class SoundNodeChannels
{
public:
    virtual ~SoundNodeChannels();

    // Sound::PlaySample: the new channel, or -1.
    virtual int Play(Sound& sound, float volume, float pan, float pitch, bool looped);
    // Sound::GetLength: milliseconds at the mixing rate.
    virtual int GetLength(const Sound& sound);
    virtual bool Stop(int channel);
    virtual bool SetPaused(int channel, bool paused);
    // 0 to 255.
    virtual bool SetVolume(int channel, int volume);
    // 0 (left) to 255 (right); 128 is the centre.
    virtual bool SetPan(int channel, int pan);
    // In Hz.
    virtual bool SetFrequency(int channel, int frequency);
    // The rate the sound's sample plays at by default; 0 when unknown.
    virtual int GetDefaultFrequency(const Sound& sound);

    // The implementation in use.
    static SoundNodeChannels& Get();
    // Null puts the mixer back. The caller keeps the object alive while it is installed.
    static void Install(SoundNodeChannels* channels);
};
} // namespace TZ2
