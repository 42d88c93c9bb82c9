/*
 * Mixes the playing samples and streams into 16-bit stereo whenever the device asks for more.
 * Callers work with handles: Allocate makes one for a start, and later calls resolve it through
 * Find, which turns stale ones away. On the device's side Mix cuts the request into blocks,
 * MixBlock adds up the channels, and ToSample converts the sum. One lock, m_Mutex, guards
 * channels, samples and streams for both sides; it is not recursive, so the private helpers expect
 * it to be held already. Init must succeed before anything can be loaded or played, and an empty
 * channel list marks a closed mixer.
 */
#include "sound/mixer/AudioMixer.h"

#include <algorithm>
#include <cstring>

#include "sound/mixer/AudioSample.h"
#include "sound/mixer/ByteSource.h"
#include "sound/mixer/LinearResampler.h"
#include "sound/mixer/iAudioDecoder.h"
#include "sound/mixer/sdl/SdlAudioDevice.h"

namespace TZ2
{
namespace
{
// Handles: the channel index in the low bits, the use count above.
const int INDEX_BITS = 12;
const int INDEX_MASK = (1 << INDEX_BITS) - 1;
// These 19 bits and the 12 index bits fill 31, so a handle never turns negative as an int. Use 3
// of channel 5 gives 3 * 4096 + 5 = 12293, which Find splits back into 5 and 3.
const uint32_t MAX_USES = 0x7ffff;

// The accumulator is allocated for exactly this many stereo frames, so no block may be longer.
const int BLOCK_FRAMES = 1024;
const int MIN_RATE = 1000;
const int MAX_RATE = 768000;
const auto CPU_WINDOW = std::chrono::milliseconds(250);

// Rounds to nearest, halves away from zero: 1.5 gives 2 and -1.5 gives -2. The limits are tested
// first, so a loud sum of channels saturates instead of leaving the range of the cast.
int16_t ToSample(float value)
{
    if (value >= 32767.0f)
        return 32767;
    if (value <= -32768.0f)
        return -32768;
    return static_cast<int16_t>(value >= 0.0f ? value + 0.5f : value - 0.5f);
}
} // namespace

AudioMixer::AudioMixer(std::unique_ptr<iAudioDevice> device)
    : m_Device(device ? std::move(device) : std::make_unique<SdlAudioDevice>()),
      m_Accumulator(2 * BLOCK_FRAMES)
{
}

// The device's callback holds this, so it has to be shut down before the members are destroyed.
AudioMixer::~AudioMixer() { Close(); }

void AudioMixer::SetDevice(std::unique_ptr<iAudioDevice> device)
{
    // Closing drops all samples and streams, and a new Init is needed before the new device plays.
    Close();
    m_Device = device ? std::move(device) : std::make_unique<SdlAudioDevice>();
}

bool AudioMixer::Init(int rate, int channels)
{
    // Comes before the range check, so a call with bad arguments also leaves the mixer closed.
    Close();
    if (rate < MIN_RATE || rate > MAX_RATE || channels < 1 || channels > MAX_CHANNELS)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Channels.assign(static_cast<size_t>(channels), Channel());
        m_Rate = rate;
        m_SfxMaster = 255;
        m_RealTime = m_Device->IsRealTime();
        m_CpuStarted = false;
        m_Available = true;
    }
    // The channels are set up beforehand because the device may call Mix as soon as it opens. The
    // lock is released by now, as Mix takes it too.
    if (m_Device->Open(rate, [this](int16_t* out, int frames) { Mix(out, frames); }))
        return true;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Available = false;
    m_Channels.clear();
    return false;
}

void AudioMixer::Close()
{
    // Cleared first, so that new loads and opens are turned away while the rest is taken down.
    m_Available = false;
    // Without the lock: the device waits for a running Mix to return.
    m_Device->Close();
    std::unordered_map<AudioStream*, std::unique_ptr<AudioStream>> streams;
    std::unordered_map<AudioSample*, std::unique_ptr<AudioSample>> samples;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Release writes to the stream of a channel, so it must run while the streams still exist.
        for (Channel& channel : m_Channels)
            if (channel.active)
                Release(channel);
        m_Channels.clear();
        streams.swap(m_Streams);
        samples.swap(m_Samples);
        m_CpuUsage = 0.0f;
    }
    // Stream threads may be in a callback that waits for the lock: join them without it.
    streams.clear();
}

int AudioMixer::GetOutputRate() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Channels.empty() ? 0 : m_Rate;
}

int AudioMixer::GetChannelsPlaying() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A paused channel is left out here, though IsPlaying still reports it.
    return static_cast<int>(std::count_if(m_Channels.begin(), m_Channels.end(),
                                          [](const Channel& c) { return c.active && !c.paused; }));
}

bool AudioMixer::SetSFXMasterVolume(int volume)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Channels.empty())
        return false;
    // Reaches channels that are already playing too, since Gains reads it anew for each block.
    m_SfxMaster = std::clamp(volume, 0, 255);
    return true;
}

int AudioMixer::GetSFXMasterVolume() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_SfxMaster;
}

// ---- Channels

AudioMixer::Channel* AudioMixer::Find(int handle)
{
    return const_cast<Channel*>(static_cast<const AudioMixer*>(this)->Find(handle));
}

// A handle is good only while its channel is active and still on the same use. Once the channel
// has been given to another sound, the old handle finds nothing and cannot disturb the newcomer.
const AudioMixer::Channel* AudioMixer::Find(int handle) const
{
    if (handle < 0)
        return nullptr;
    const size_t index = static_cast<size_t>(handle & INDEX_MASK);
    if (index >= m_Channels.size())
        return nullptr;
    const Channel& channel = m_Channels[index];
    if (!channel.active || channel.uses != static_cast<uint32_t>(handle) >> INDEX_BITS)
        return nullptr;
    return &channel;
}

AudioMixer::Channel* AudioMixer::Allocate(int& handle)
{
    // Takes the lowest free channel. When all are busy the start fails; no playing sound is cut
    // off to make room.
    for (size_t i = 0; i < m_Channels.size(); ++i)
    {
        Channel& channel = m_Channels[i];
        if (channel.active)
            continue;
        // One count for all channels and across Init, so an old handle stays stale.
        m_Uses = m_Uses % MAX_USES + 1;
        // Wipes the position, volume, pan and flags left by the previous use.
        channel = Channel();
        channel.uses = m_Uses;
        channel.active = true;
        handle = static_cast<int>((m_Uses << INDEX_BITS) | static_cast<uint32_t>(i));
        return &channel;
    }
    return nullptr;
}

void AudioMixer::Release(Channel& channel)
{
    // The stream refers back to its channel, and clearing that lets PlayStream start it anew. The
    // stream itself is not halted here; StopStream does that.
    if (channel.stream)
        channel.stream->m_Channel = -1;
    channel.active = false;
    channel.paused = false;
    channel.sample = nullptr;
    channel.stream = nullptr;
}

// Compares addresses without reading through the pointer, so a sample already freed is refused and
// not touched.
bool AudioMixer::KnowsSample(AudioSample* sample) const { return sample && m_Samples.count(sample) > 0; }

bool AudioMixer::KnowsStream(AudioStream* stream) const { return stream && m_Streams.count(stream) > 0; }

int AudioMixer::PlaySampleLocked(AudioSample* sample, bool paused)
{
    if (!KnowsSample(sample))
        return -1;
    int handle = -1;
    Channel* channel = Allocate(handle);
    if (!channel)
        return -1;
    channel->sample = sample;
    // Copied at the start: a later SetSampleMode changes only plays that begin after it, not this
    // one.
    channel->loop = sample->m_Loop;
    channel->frequency = sample->GetRate();
    channel->paused = paused;
    return handle;
}

int AudioMixer::PlaySound(int channel, AudioSample* sample) { return PlaySoundEx(channel, sample, false); }

int AudioMixer::PlaySoundEx(int channel, AudioSample* sample, bool paused)
{
    // The mixer picks the channel itself; a request for a particular one is refused.
    if (channel != FREE_CHANNEL)
        return -1;
    std::lock_guard<std::mutex> lock(m_Mutex);
    return PlaySampleLocked(sample, paused);
}

bool AudioMixer::StopSound(int channel)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (channel == ALL_CHANNELS)
    {
        // Streams are left alone, here and for a single handle below, because ending one also
        // means halting it, which is StopStream's task.
        for (Channel& c : m_Channels)
            if (c.active && c.sample)
                Release(c);
        return !m_Channels.empty();
    }
    Channel* c = Find(channel);
    if (!c || !c->sample)
        return false;
    Release(*c);
    return true;
}

bool AudioMixer::SetPaused(int channel, bool paused)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (channel == ALL_CHANNELS)
    {
        for (Channel& c : m_Channels)
            if (c.active)
                c.paused = paused;
        return !m_Channels.empty();
    }
    Channel* c = Find(channel);
    if (!c)
        return false;
    c->paused = paused;
    return true;
}

bool AudioMixer::SetVolume(int channel, int volume)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Channel* c = Find(channel);
    if (!c)
        return false;
    c->volume = std::clamp(volume, 0, 255);
    // Puts the channel back under the effects master, also after an earlier SetVolumeAbsolute.
    c->absolute = false;
    return true;
}

bool AudioMixer::SetVolumeAbsolute(int channel, int volume)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Channel* c = Find(channel);
    if (!c)
        return false;
    c->volume = std::clamp(volume, 0, 255);
    c->absolute = true;
    return true;
}

bool AudioMixer::SetPan(int channel, int pan)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Channel* c = Find(channel);
    if (!c)
        return false;
    c->pan = std::clamp(pan, 0, 255);
    return true;
}

bool AudioMixer::SetFrequency(int channel, int frequency)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Channel* c = Find(channel);
    if (!c || frequency <= 0)
        return false;
    // Only the step through the data changes. The position stays, so the pitch shifts without a
    // jump in the sound.
    c->frequency = frequency;
    return true;
}

int AudioMixer::GetVolume(int channel) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Channel* c = Find(channel);
    return c ? c->volume : -1;
}

int AudioMixer::GetPan(int channel) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Channel* c = Find(channel);
    return c ? c->pan : -1;
}

int AudioMixer::GetFrequency(int channel) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Channel* c = Find(channel);
    return c ? c->frequency : -1;
}

bool AudioMixer::GetPaused(int channel) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Channel* c = Find(channel);
    return c && c->paused;
}

bool AudioMixer::IsPlaying(int channel) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A one-shot sample counts as playing until the mix has run past its end and released the
    // channel.
    return Find(channel) != nullptr;
}

// ---- Samples

AudioSample* AudioMixer::LoadSample(const char* nameOrData, unsigned mode, int length)
{
    if (!m_Available || !nameOrData)
        return nullptr;
    // Decoded without the lock, so that a loader thread never holds up the mix.
    std::unique_ptr<iByteSource> source;
    if (mode & MODE_MEMORY)
    {
        // From memory the length is needed, as the data has no end mark; for a file name it is
        // ignored.
        if (length <= 0)
            return nullptr;
        source = std::make_unique<MemorySource>(nameOrData, static_cast<size_t>(length));
    }
    else
        source = FileSource::Open(nameOrData);
    std::unique_ptr<AudioSample> sample = AudioSample::Decode(std::move(source));
    if (!sample)
        return nullptr;
    sample->m_Loop = (mode & MODE_LOOP_NORMAL) != 0;

    // Declared after the sample, so if the function returns early the lock is let go before the
    // unused sample is freed.
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The mixer may have been closed during decoding, so the state is checked again now that the
    // lock is held.
    if (m_Channels.empty())
        return nullptr;
    AudioSample* handle = sample.get();
    m_Samples.emplace(handle, std::move(sample));
    return handle;
}

void AudioMixer::FreeSample(AudioSample* sample)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!KnowsSample(sample))
        return;
    // The channels must let go before the erase, or the next mix would read frames that have been
    // freed.
    for (Channel& channel : m_Channels)
        if (channel.active && channel.sample == sample)
            Release(channel);
    m_Samples.erase(sample);
}

bool AudioMixer::SetSampleMode(AudioSample* sample, unsigned mode)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!KnowsSample(sample))
        return false;
    sample->m_Loop = (mode & MODE_LOOP_NORMAL) != 0;
    return true;
}

bool AudioMixer::GetSampleDefaults(AudioSample* sample, int* frequency)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!KnowsSample(sample))
        return false;
    if (frequency)
        *frequency = sample->GetRate();
    return true;
}

int AudioMixer::GetSampleLength(AudioSample* sample)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return KnowsSample(sample) ? sample->GetLength() : 0;
}

// ---- Streams

AudioStream* AudioMixer::OpenStream(const char* fileName, unsigned mode)
{
    if (!m_Available || !fileName)
        return nullptr;
    std::unique_ptr<AudioStream> stream =
        AudioStream::Open(iAudioDecoder::Open(FileSource::Open(fileName)), (mode & MODE_LOOP_NORMAL) != 0);
    if (!stream)
        return nullptr;
    // As in LoadSample, the state is checked again after the slow part. On an early return the
    // lock goes first, so the stream is destroyed without it.
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Channels.empty())
        return nullptr;
    AudioStream* handle = stream.get();
    m_Streams.emplace(handle, std::move(stream));
    return handle;
}

bool AudioMixer::CloseStream(AudioStream* stream)
{
    std::unique_ptr<AudioStream> closing;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A stream cannot be closed from its own thread, because the join below would have the
        // thread wait for itself.
        if (!KnowsStream(stream) || stream->IsOwnThread())
            return false;
        if (Channel* channel = Find(stream->m_Channel))
            Release(*channel);
        auto it = m_Streams.find(stream);
        // Once out of the map the stream is unknown to other callers, so none can start it again
        // while it is being destroyed.
        closing = std::move(it->second);
        m_Streams.erase(it);
    }
    // Joined without the lock: the thread may be in a callback that calls the mixer.
    closing.reset();
    return true;
}

int AudioMixer::PlayStream(int channel, AudioStream* stream)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!KnowsStream(stream))
        return -1;
    // A stream has at most one channel. Playing it again returns the handle in use, without a
    // restart and without lifting a pause.
    if (Find(stream->m_Channel))
        return stream->m_Channel;
    if (channel != FREE_CHANNEL)
        return -1;
    int handle = -1;
    Channel* c = Allocate(handle);
    if (!c)
        return -1;
    // The whole start happens under the lock, so the mix cannot meet the stream before Begin has
    // run.
    c->stream = stream;
    c->frequency = stream->GetRate();
    stream->m_Channel = handle;
    stream->Begin();
    return handle;
}

bool AudioMixer::StopStream(AudioStream* stream)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!KnowsStream(stream))
        return false;
    if (Channel* c = Find(stream->m_Channel))
        Release(*c);
    // Done even when no channel was playing the stream, and the result is true for any stream the
    // mixer holds.
    stream->Halt();
    return true;
}

int AudioMixer::GetStreamPosition(AudioStream* stream)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return KnowsStream(stream) ? static_cast<int>(stream->GetPosition()) : 0;
}

bool AudioMixer::SetStreamPosition(AudioStream* stream, int position)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return KnowsStream(stream) && stream->SetPosition(position);
}

bool AudioMixer::AddSyncPoint(AudioStream* stream, int offset, const char* name)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!KnowsStream(stream) || offset < 0)
        return false;
    stream->AddSyncPoint(offset, name ? name : "");
    return true;
}

bool AudioMixer::SetSyncCallback(AudioStream* stream, AudioSyncCallback callback, void* userData)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!KnowsStream(stream))
        return false;
    stream->SetSyncCallback(callback, userData);
    return true;
}

// ---- Mixing

void AudioMixer::Mix(int16_t* out, int frames)
{
    // Taken before the lock, so time spent waiting for other threads counts as load as well.
    const auto start = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Channels.empty())
    {
        // A closed mixer still has to fill the buffer, or the device would play whatever was in
        // it. A negative frame count is treated as 0.
        std::memset(out, 0, sizeof(int16_t) * 2 * static_cast<size_t>(std::max(frames, 0)));
        return;
    }
    for (int done = 0; done < frames; done += BLOCK_FRAMES)
    {
        // A request for 2500 frames is mixed as 1024, 1024 and 452.
        const int n = std::min(BLOCK_FRAMES, frames - done);
        float* acc = m_Accumulator.data();
        std::fill(acc, acc + 2 * n, 0.0f);
        MixBlock(acc, n);
        int16_t* dst = out + 2 * static_cast<size_t>(done);
        for (int i = 0; i < 2 * n; ++i)
            dst[i] = ToSample(acc[i]);
    }
    MeasureCpu(start, std::chrono::steady_clock::now());
}

void AudioMixer::MixBlock(float* acc, int frames)
{
    for (Channel& channel : m_Channels)
    {
        // A paused channel is skipped with its position untouched, so it resumes where it stopped.
        if (!channel.active || channel.paused)
            continue;
        if (channel.sample)
            MixSample(channel, acc, frames);
        else if (channel.stream)
        {
            float left, right;
            Gains(channel, left, right);
            const uint64_t step = LinearResampler::Step(channel.frequency, m_Rate);
            // A false result means the stream has nothing more to play, so its channel is freed.
            if (!channel.stream->Mix(acc, frames, channel.position, step, left, right, !m_RealTime))
                Release(channel);
        }
    }
}

void AudioMixer::MixSample(Channel& channel, float* acc, int frames)
{
    const AudioSample& sample = *channel.sample;
    const int16_t* data = sample.GetFrames();
    const int channels = sample.GetChannels();
    const int64_t length = sample.GetLength();
    // Positions are fixed point, with whole frames above the fraction bits, so the end is shifted
    // up to compare with them.
    const uint64_t end = static_cast<uint64_t>(length) << LinearResampler::FRACTION_BITS;
    const uint64_t step = LinearResampler::Step(channel.frequency, m_Rate);
    float left, right;
    Gains(channel, left, right);

    int done = 0;
    while (done < frames)
    {
        if (channel.position >= end)
        {
            if (!channel.loop)
            {
                // The rest of the block needs no filling: channels only add to the accumulator,
                // which started at zero.
                Release(channel);
                return;
            }
            // Keeps the overshoot so that the loop stays in time: in a sample of 10 frames, 10.25
            // becomes 0.25. The remainder also handles a step longer than the sample.
            channel.position %= end;
        }
        const int count = std::min(LinearResampler::FramesBefore(channel.position, step, length), frames - done);
        if (count > 0)
        {
            LinearResampler::Mix(data, channels, channel.position, step, left, right, acc + 2 * done, count);
            done += count;
            continue;
        }
        // The last frame leads back to the first when looping, else it is held.
        const float t = static_cast<float>(channel.position & 0xffffffffu) / 4294967296.0f;
        const int16_t* a = data + (length - 1) * channels;
        const int16_t* b = channel.loop ? data : a;
        // With 10 frames and a position of 9.25, t is 0.25. If the last frame is 100 and the first
        // 20, a loop gives 80, while a one-shot holds 100.
        const float l = a[0] + (b[0] - a[0]) * t;
        const float r = channels == 2 ? a[1] + (b[1] - a[1]) * t : l;
        acc[2 * done] += l * left;
        acc[2 * done + 1] += r * right;
        channel.position += step;
        ++done;
    }
}

void AudioMixer::Gains(const Channel& channel, float& left, float& right) const
{
    float volume = channel.volume / 255.0f;
    // The master leaves streams alone, as well as channels set by SetVolumeAbsolute.
    if (channel.sample && !channel.absolute)
        volume *= m_SfxMaster / 255.0f;
    // Panning only lowers the far side. At 128 both factors are 1, at 0 the right is silent, at
    // 255 the left is, and at 191 the left is about half with the right still full.
    left = volume * std::min(1.0f, (255 - channel.pan) / 127.0f);
    right = volume * std::min(1.0f, channel.pan / 128.0f);
}

void AudioMixer::MeasureCpu(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point end)
{
    if (!m_CpuStarted)
    {
        m_CpuStarted = true;
        m_CpuWindowStart = start;
        m_CpuBusy = {};
    }
    // Busy time adds up over the window and is set against the wall time: 5 ms of mixing in 250 ms
    // gives 2 percent. Until a window is full, the previous figure stands.
    m_CpuBusy += end - start;
    const auto wall = end - m_CpuWindowStart;
    if (wall < CPU_WINDOW)
        return;
    m_CpuUsage = 100.0f * std::chrono::duration<float>(m_CpuBusy).count() / std::chrono::duration<float>(wall).count();
    m_CpuWindowStart = end;
    m_CpuBusy = {};
}

AudioMixer& GetAudioMixer()
{
    // Built on the first call, without opening a device; Init does that. It is destroyed at
    // program exit, which closes it.
    static AudioMixer mixer;
    return mixer;
}
} // namespace TZ2
