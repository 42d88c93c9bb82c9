/*
 * Runs the mixer from several threads at once to bring out races, deadlocks and uses of freed
 * samples. Both tests share Exercise and differ in who pulls the mix: the device's own thread, or
 * a test thread calling Mix on an offline device. There is little to compare at the end; the run
 * must finish, and sync callbacks must have arrived.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "../AudioTestSupport.h"
#include "sound/mixer/AudioMixer.h"
#include "sound/mixer/offline/OfflineAudioDevice.h"

using namespace TZ2;

namespace
{
struct SyncCounter
{
    AudioMixer* mixer = nullptr;
    // Raised on the stream thread and read by the test thread, hence atomic.
    std::atomic<int> crossings{0};

    // Calls back into the mixer from the stream thread, as a sync callback may.
    static bool OnSync(AudioStream* stream, const void*, int, void* userData)
    {
        SyncCounter* self = static_cast<SyncCounter*>(userData);
        // These calls would deadlock if the mixer held a lock they need while it calls back.
        self->mixer->GetChannelsPlaying();
        self->mixer->GetStreamPosition(stream);
        ++self->crossings;
        return true;
    }
};

// Everything a game does to the mixer at once: the main thread changes
// channels and the music, a worker loads and frees samples, the stream thread
// decodes and calls back, and the mix runs on its own thread.
void Exercise(AudioMixer& mixer, const std::function<void()>& mixStep, std::chrono::milliseconds duration)
{
    const std::string dir = AudioTest::ScratchDir();
    const std::string click = AudioTest::Tone(dir, "click", 0.05, 880);
    const std::string music = AudioTest::Ogg(AudioTest::Tone(dir, "music", 1, 440));
    const std::vector<char> clickBytes = AudioTest::ReadFile(click);

    SyncCounter counter;
    counter.mixer = &mixer;
    AudioStream* stream = mixer.OpenStream(music.c_str(), 306);
    ASSERT_NE(stream, nullptr);
    // Twenty points, 0 to 41895, so crossings come often even in a short run.
    for (int offset = 0; offset < 44100; offset += 2205)
        mixer.AddSyncPoint(stream, offset, "");
    mixer.SetSyncCallback(stream, &SyncCounter::OnSync, &counter);
    ASSERT_GE(mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream), 0);
    // Loops, so its channels keep playing until they are stopped.
    AudioSample* shared = mixer.LoadSample(click.c_str(), AudioMixer::MODE_LOOP_NORMAL);
    ASSERT_NE(shared, nullptr);

    std::atomic<bool> stop{false};
    std::thread mixing([&] {
        while (!stop)
            mixStep();
    });
    std::thread loader([&] {
        while (!stop)
        {
            AudioSample* a = mixer.LoadSample(click.c_str(), AudioMixer::MODE_LOOP_OFF);
            AudioSample* b = mixer.LoadSample(clickBytes.data(), AudioMixer::MODE_MEMORY | AudioMixer::MODE_LOOP_NORMAL,
                                              static_cast<int>(clickBytes.size()));
            mixer.SetPan(mixer.PlaySound(AudioMixer::FREE_CHANNEL, a), 30);
            mixer.PlaySound(AudioMixer::FREE_CHANNEL, b);
            mixer.GetSampleLength(b);
            // Both samples are freed right after they start, while the mix may still be reading
            // them.
            mixer.FreeSample(a);
            mixer.FreeSample(b);
        }
    });

    const auto end = std::chrono::steady_clock::now() + duration;
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
    {
        const int channel = mixer.PlaySoundEx(AudioMixer::FREE_CHANNEL, shared, true);
        // The values sweep volume and pan over 0..255, frequency over 22050..71050 and the master
        // volume over 200..255.
        mixer.SetVolume(channel, i % 256);
        mixer.SetPan(channel, (i * 7) % 256);
        mixer.SetFrequency(channel, 22050 + (i % 50) * 1000);
        mixer.SetPaused(channel, false);
        mixer.SetSFXMasterVolume(200 + i % 56);
        mixer.GetCPUUsage();
        mixer.GetStreamPosition(stream);
        if (i % 5 == 0)
            mixer.StopSound(channel);
        // Alternates: resumed at 0, paused at 50, resumed at 100.
        if (i % 50 == 0)
            mixer.SetPaused(AudioMixer::ALL_CHANNELS, (i / 50) % 2 == 1);
        if (i % 40 == 0)
            mixer.SetStreamPosition(stream, (i * 997) % 44100);
        // Stops and restarts the stream while its thread may be decoding.
        if (i % 90 == 0)
        {
            mixer.StopStream(stream);
            mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream);
        }
        if (i % 20 == 0)
            mixer.StopSound(AudioMixer::ALL_CHANNELS);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The loop can end in a paused stretch. Resuming and waiting gives the stream time to cross
    // sync points.
    mixer.SetPaused(AudioMixer::ALL_CHANNELS, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
    // Both threads use the mixer and locals of this function, so they end before Close.
    mixing.join();
    loader.join();
    EXPECT_GT(counter.crossings.load(), 0);
    mixer.Close();
}
} // namespace

TEST(AudioMixerThreads, DeviceCallbackAgainstEveryOtherThread)
{
    AudioMixer mixer; // SDL's dummy driver: its own thread pulls in real time
    ASSERT_TRUE(mixer.Init(44100, 32));
    // The device pulls the mix itself, so this step only sleeps.
    Exercise(mixer, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }, std::chrono::milliseconds(600));
}

TEST(AudioMixerThreads, OfflineMixOnAThreadDecodesBesideTheStreamThread)
{
    AudioMixer mixer(std::make_unique<OfflineAudioDevice>());
    ASSERT_TRUE(mixer.Init(44100, 32));
    // Two channels of 512 frames. Only the mixing thread writes here, and it is joined before the
    // buffer goes.
    std::vector<int16_t> out(2 * 512);
    Exercise(mixer, [&] { mixer.Mix(out.data(), 512); }, std::chrono::milliseconds(400));
}
