#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "sound/mixer/AudioStream.h"
#include "sound/mixer/iAudioDevice.h"

namespace TZ2
{
class AudioSample;

// The engine's software mixer: a fixed set of channels that play samples
// (sounds decoded to memory) and streams (files decoded while they play), each
// with its own volume, pan, frequency and pause, mixed to signed 16-bit stereo.
//
// It stands in for the audio kit the sound classes were written against. Each
// kit call they make maps to one operation here:
//
//   FSOUND_GetVersion              no counterpart: there is one mixer, its version check always passes
//   FSOUND_SetHWND                 no counterpart: no window is needed
//   FSOUND_SetMixer                no counterpart: there is one mixing routine
//   FSOUND_Init(rate, n, flags)    Init(rate, n)
//   FSOUND_SetPanSeperation(1.0)   no counterpart: pan separation is always full
//   FSOUND_Close                   Close
//   FSOUND_GetOutputRate           GetOutputRate
//   FSOUND_GetCPUUsage             GetCPUUsage
//   FSOUND_GetChannelsPlaying      GetChannelsPlaying
//   FSOUND_SetSFXMasterVolume      SetSFXMasterVolume
//   FSOUND_Sample_Load(-1, name or block, mode, 0, 0 or size)
//                                  LoadSample(name or block, mode, size)
//   FSOUND_Sample_Free             FreeSample
//   FSOUND_Sample_SetMode          SetSampleMode (MODE_LOOP_OFF or MODE_LOOP_NORMAL)
//   FSOUND_Sample_GetDefaults      GetSampleDefaults (the frequency only)
//   FSOUND_Sample_GetLength        GetSampleLength
//   FSOUND_PlaySound(-1, sample)   PlaySound(FREE_CHANNEL, sample)
//   FSOUND_PlaySoundEx(-1, sample, no effects, paused)
//                                  PlaySoundEx(FREE_CHANNEL, sample, paused)
//   FSOUND_StopSound               StopSound (a channel, or ALL_CHANNELS)
//   FSOUND_SetPaused               SetPaused (a channel, or ALL_CHANNELS)
//   FSOUND_SetVolume               SetVolume
//   FSOUND_SetVolumeAbsolute       SetVolumeAbsolute
//   FSOUND_SetPan                  SetPan
//   FSOUND_SetFrequency            SetFrequency
//   FSOUND_Stream_Open(name, mode, 0, 0)
//                                  OpenStream(name, mode)
//   FSOUND_Stream_Close            CloseStream
//   FSOUND_Stream_Play(-1, stream) PlayStream(FREE_CHANNEL, stream)
//   FSOUND_Stream_Stop             StopStream
//   FSOUND_Stream_GetPosition      GetStreamPosition
//   FSOUND_Stream_SetPosition      SetStreamPosition
//   FSOUND_Stream_AddSyncPoint     AddSyncPoint
//   FSOUND_Stream_SetSyncCallback  SetSyncCallback
//
// Channel handles are non-negative: the channel's index in the low bits and a
// use count above, so a handle kept after its channel was reused addresses
// nothing and every call on it fails. Calls on an unknown or freed sample or
// stream fail the same way. Before Init succeeds, and after Close, every call
// works and fails: plays return -1, loads return null, Mix writes silence.
//
// Every operation may be called from any thread. Samples may be loaded on a
// worker while the device mixes. Sync callbacks run on the stream's thread and
// may call the mixer, but must not close the mixer; closing their own stream
// is refused.
class AudioMixer
{
public:
    // Channel arguments.
    static const int FREE_CHANNEL = -1;
    static const int ALL_CHANNELS = -3;

    // Mode bits of LoadSample, SetSampleMode and OpenStream. Other bits are accepted and ignored.
    enum eMode : unsigned
    {
        MODE_LOOP_OFF = 1,
        MODE_LOOP_NORMAL = 2,
        // LoadSample: the name is a memory block of the given length.
        MODE_MEMORY = 0x8000,
    };

    static const int MAX_CHANNELS = 4096;

    // Without a device the mixer plays on SDL's.
    explicit AudioMixer(std::unique_ptr<iAudioDevice> device = nullptr);
    ~AudioMixer();

    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Replaces the device used by the next Init; closes the mixer first.
    void SetDevice(std::unique_ptr<iAudioDevice> device);

    // Opens the device at rate with channels channels (1 to MAX_CHANNELS);
    // false when it does not open. A second Init closes the first.
    bool Init(int rate, int channels);
    // Stops every channel, closes every stream, frees every sample, closes the device.
    void Close();
    bool IsAvailable() const { return m_Available.load(); }

    int GetOutputRate() const;
    // Percent of wall time spent mixing, over the last fraction of a second.
    float GetCPUUsage() const { return m_CpuUsage.load(); }
    // Channels that are playing and not paused.
    int GetChannelsPlaying() const;

    // Writes frames stereo frames. The device calls it; with the offline
    // device the owner does.
    void Mix(int16_t* out, int frames);

    // 0 to 255; scales every channel playing a sample, unless its volume was
    // set with SetVolumeAbsolute. Stream channels are never scaled.
    bool SetSFXMasterVolume(int volume);
    int GetSFXMasterVolume() const;

    // Samples. The mode's loop bit (MODE_LOOP_NORMAL) sets the loop mode.
    AudioSample* LoadSample(const char* nameOrData, unsigned mode, int length = 0);
    void FreeSample(AudioSample* sample);
    // MODE_LOOP_OFF or MODE_LOOP_NORMAL, for plays that start later.
    bool SetSampleMode(AudioSample* sample, unsigned mode);
    // The sample's own rate, its frequency on a new channel.
    bool GetSampleDefaults(AudioSample* sample, int* frequency);
    // In frames; 0 for no sample.
    int GetSampleLength(AudioSample* sample);

    // Channels. channel is FREE_CHANNEL; the result is the new channel's
    // handle, or -1 when every channel is busy or nothing can play.
    int PlaySound(int channel, AudioSample* sample);
    int PlaySoundEx(int channel, AudioSample* sample, bool paused);
    // Ends a sample's channel; ALL_CHANNELS ends every channel playing a
    // sample. A stream's channel belongs to its stream (StopStream).
    bool StopSound(int channel);
    // ALL_CHANNELS pauses or resumes every channel, streams included.
    bool SetPaused(int channel, bool paused);
    // 0 to 255, scaled by the SFX master volume for samples.
    bool SetVolume(int channel, int volume);
    // 0 to 255, not scaled.
    bool SetVolumeAbsolute(int channel, int volume);
    // 0 (left) to 255 (right); 128 plays both sides at full volume.
    bool SetPan(int channel, int pan);
    // The rate the channel's source is read at, in Hz (above 0).
    bool SetFrequency(int channel, int frequency);

    // What a channel was set to; -1 (false for the flags) for a handle that addresses nothing.
    int GetVolume(int channel) const;
    int GetPan(int channel) const;
    int GetFrequency(int channel) const;
    bool GetPaused(int channel) const;
    bool IsPlaying(int channel) const;

    // Streams. Only the mode's loop bit (MODE_LOOP_NORMAL) is used.
    AudioStream* OpenStream(const char* fileName, unsigned mode);
    // Stops the stream and waits for its thread; false from its own sync callback.
    bool CloseStream(AudioStream* stream);
    // Starts the stream on a free channel at its position; a stream that is
    // already playing keeps playing and its channel is returned.
    int PlayStream(int channel, AudioStream* stream);
    // Ends playback and rewinds to 0; the stream stays open.
    bool StopStream(AudioStream* stream);
    // In frames at the file's rate; 0 before the first play and after a stop.
    int GetStreamPosition(AudioStream* stream);
    bool SetStreamPosition(AudioStream* stream, int position);
    // offset in frames at the file's rate; the callback gets the point's name.
    bool AddSyncPoint(AudioStream* stream, int offset, const char* name);
    bool SetSyncCallback(AudioStream* stream, AudioSyncCallback callback, void* userData);

private:
    struct Channel
    {
        uint32_t uses = 0;
        bool active = false;
        bool paused = false;
        AudioSample* sample = nullptr;
        AudioStream* stream = nullptr;
        bool loop = false;
        int volume = 255;
        bool absolute = false;
        int pan = 128;
        int frequency = 0;
        uint64_t position = 0;
    };

    // The channel a handle addresses, or null; needs m_Mutex.
    Channel* Find(int handle);
    const Channel* Find(int handle) const;
    // A free channel marked busy, with its handle; needs m_Mutex.
    Channel* Allocate(int& handle);
    void Release(Channel& channel);
    int PlaySampleLocked(AudioSample* sample, bool paused);
    bool KnowsSample(AudioSample* sample) const;
    bool KnowsStream(AudioStream* stream) const;

    void MixBlock(float* acc, int frames);
    void MixSample(Channel& channel, float* acc, int frames);
    void Gains(const Channel& channel, float& left, float& right) const;
    void MeasureCpu(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point end);

    std::unique_ptr<iAudioDevice> m_Device;
    std::atomic<bool> m_Available{false};

    mutable std::mutex m_Mutex;
    std::vector<Channel> m_Channels;
    uint32_t m_Uses = 0;
    int m_Rate = 0;
    int m_SfxMaster = 255;
    bool m_RealTime = true;
    std::unordered_map<AudioSample*, std::unique_ptr<AudioSample>> m_Samples;
    std::unordered_map<AudioStream*, std::unique_ptr<AudioStream>> m_Streams;
    std::vector<float> m_Accumulator;

    // Touched by Mix only.
    std::chrono::steady_clock::time_point m_CpuWindowStart;
    std::chrono::steady_clock::duration m_CpuBusy{};
    bool m_CpuStarted = false;
    std::atomic<float> m_CpuUsage{0.0f};
};

// The mixer the engine's sound classes play on.
AudioMixer& GetAudioMixer();
} // namespace TZ2
