// Mixing and decoding costs of the sound mixer, per second of 44.1 kHz audio.
// The "x_realtime" counter is how many seconds of audio one second of CPU makes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "sound/mixer/AudioMixer.h"
#include "sound/mixer/ByteSource.h"
#include "sound/mixer/iAudioDecoder.h"
#include "sound/mixer/offline/OfflineAudioDevice.h"

using namespace TZ2;

namespace
{
const int RATE = 44100;

// A 1 s 16-bit mono sine as a WAV file in memory.
std::vector<char> SineWav()
{
    const uint32_t frames = RATE;
    const uint32_t dataBytes = frames * 2;
    std::vector<char> wav(44 + dataBytes);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&wav[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&wav[at], &v, 2); };
    std::memcpy(&wav[0], "RIFF", 4);
    put32(4, 36 + dataBytes);
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, RATE);
    put32(28, RATE * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&wav[36], "data", 4);
    put32(40, dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
        put16(44 + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(12000 * std::sin(i * 2 * M_PI * 440 / RATE))));
    return wav;
}
} // namespace

// N looping sample channels, each at its own frequency and pan, mixed offline for one second.
static void BM_MixSampleChannels(benchmark::State& state)
{
    const int channels = static_cast<int>(state.range(0));
    AudioMixer mixer(std::make_unique<OfflineAudioDevice>());
    mixer.Init(RATE, 32);
    const std::vector<char> wav = SineWav();
    AudioSample* sample = mixer.LoadSample(wav.data(), AudioMixer::MODE_MEMORY | AudioMixer::MODE_LOOP_NORMAL,
                                           static_cast<int>(wav.size()));
    for (int i = 0; i < channels; ++i)
    {
        const int channel = mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample);
        mixer.SetFrequency(channel, 22050 + i * 1500);
        mixer.SetPan(channel, (i * 8) % 256);
        mixer.SetVolume(channel, 200);
    }
    std::vector<int16_t> out(2 * 1024);
    for (auto _ : state)
    {
        for (int done = 0; done < RATE; done += 1024)
            mixer.Mix(out.data(), std::min(1024, RATE - done));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MixSampleChannels)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// Decoding the 4 s music loop with libvorbisfile, as the stream thread does.
static void BM_OggDecode(benchmark::State& state)
{
    const std::string file = std::string(QUARRIX_DATA_DIR) + "/music/loop.ogg";
    std::vector<int16_t> buffer(4096 * 2);
    double seconds = 0;
    for (auto _ : state)
    {
        std::unique_ptr<iAudioDecoder> decoder = iAudioDecoder::Open(FileSource::Open(file));
        if (!decoder)
        {
            state.SkipWithError("music/loop.ogg is missing: build the data folder first");
            return;
        }
        int64_t frames = 0;
        int got;
        while ((got = decoder->Read(buffer.data(), 4096)) > 0)
            frames += got;
        seconds = double(frames) / decoder->GetRate();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["audio_s"] = seconds;
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OggDecode)->Unit(benchmark::kMillisecond);

// The music loop played as a looping stream and mixed offline for one second:
// decoding, the ring and the mix of one channel together.
static void BM_OggStreamMix(benchmark::State& state)
{
    const std::string file = std::string(QUARRIX_DATA_DIR) + "/music/loop.ogg";
    AudioMixer mixer(std::make_unique<OfflineAudioDevice>());
    mixer.Init(RATE, 32);
    AudioStream* stream = mixer.OpenStream(file.c_str(), AudioMixer::MODE_LOOP_NORMAL);
    if (!stream)
    {
        state.SkipWithError("music/loop.ogg is missing: build the data folder first");
        return;
    }
    mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream);
    std::vector<int16_t> out(2 * 1024);
    for (auto _ : state)
    {
        for (int done = 0; done < RATE; done += 1024)
            mixer.Mix(out.data(), std::min(1024, RATE - done));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OggStreamMix)->Unit(benchmark::kMillisecond);
