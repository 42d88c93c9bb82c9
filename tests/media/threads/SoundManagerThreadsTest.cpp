/*
 * Plays two short tones in turn through the sound manager while one thread keeps pulling mixed
 * audio and another keeps loading and playing a click. For 600 ms the main loop queues the stream
 * that is not current, changes volumes, toggles the mute and calls OnUpdate. It passes when at
 * least one switch has been seen and all threads have ended.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "../AudioTestSupport.h"
#include "script/LuaState.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sound/SoundStream.h"
#include "sound/mixer/AudioMixer.h"
#include "sound/mixer/offline/OfflineAudioDevice.h"

using namespace TZ2;

// The manager as the game drives it, on a mixer that runs on its own thread:
// music switching at sync points recorded by the stream threads, fades and
// mutes on the main thread, samples loaded by a worker.
TEST(SoundManagerThreads, MusicSwitchesAtSyncPointsWhileEveryThreadWorks)
{
    const std::string dir = AudioTest::ScratchDir();
    const std::string click = AudioTest::Tone(dir, "click", 0.05, 880);
    const std::string a = AudioTest::Ogg(AudioTest::Tone(dir, "a", 0.5, 440));
    const std::string b = AudioTest::Ogg(AudioTest::Tone(dir, "b", 0.5, 660));

    GetAudioMixer().SetDevice(std::make_unique<OfflineAudioDevice>());
    auto manager = std::make_shared<SoundManager>(LuaState::Create(), 44100, 32);
    ASSERT_TRUE(SoundManager::g_AudioAvailable);

    std::vector<std::shared_ptr<SoundStream>> streams;
    for (const std::string& file : {a, b})
    {
        auto stream = std::make_shared<SoundStream>();
        stream->m_FileName = file;
        // Gives ten sync points, from 0 to 19845, so a switch has many chances.
        for (int offset = 0; offset < 22050; offset += 2205)
            stream->m_SyncPoints.push_back(offset);
        streams.push_back(stream);
    }

    std::atomic<bool> stop{false};
    std::thread mixing([&] {
        // Two values per frame, for 512 stereo frames.
        std::vector<int16_t> out(2 * 512);
        while (!stop)
        {
            GetAudioMixer().Mix(out.data(), 512);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    std::thread loader([&] {
        while (!stop)
        {
            Sound sound(1, 1, 1);
            ArchiveFlags flags;
            sound.LoadSample(click, flags, 1);
            sound.PlaySample(0.5f, 0.3f, 1.5f, false);
            sound.GetLength();
        }
    });

    ASSERT_TRUE(manager->PlayStream(streams[0], false, 306));
    int switches = 0;
    size_t playing = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
    {
        // Queue the other stream; the switch comes with a crossing of the current one.
        if (streams[playing]->m_Stream == nullptr)
        {
            // An empty m_Stream means the current stream has been let go, so the other index, 1 -
            // 0 or 1 - 1, becomes current.
            playing = 1 - playing;
            ++switches;
        }
        if (manager->IsStreamPlaying(streams[playing]))
            manager->PlayStream(streams[1 - playing], true, 306);
        manager->SetStreamVolumeTimed(i % 2 ? 1.0f : 0.5f, 40);
        manager->SetOverallSampleVolume((i % 10) / 10.0f);
        // Mutes at 0, unmutes at 25, mutes again at 50.
        if (i % 25 == 0)
            manager->SetMuted(i % 50 == 0);
        manager->OnUpdate(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Both threads use the mixer, so they are joined before the manager and the device go.
    stop = true;
    mixing.join();
    loader.join();
    EXPECT_GT(switches, 0);
    manager.reset();
    GetAudioMixer().SetDevice(nullptr);
}
