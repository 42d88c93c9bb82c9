/*
 * Runs AudioMixer on a real SDL device under three drivers: the dummy one, the disk one and a name
 * that does not exist. The playing tests generate a tone, start it and poll the channel until it
 * ends, then judge the time taken or the bytes the driver wrote. The driver is chosen through the
 * environment, so a ScopedEnv has to stand before Init. With the unknown driver the mixer stays
 * off, and its calls are checked for their failure values.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "AudioTestSupport.h"
#include "sound/mixer/AudioMixer.h"

using namespace TZ2;

namespace
{
// Waits until the channel has ended; false after the limit.
bool WaitUntilEnded(AudioMixer& mixer, int channel, std::chrono::milliseconds limit)
{
    // The steady clock only moves forward, so a change of the system time can neither cut the wait
    // short nor stretch it.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (mixer.IsPlaying(channel))
    {
        // The limit is tested only while the channel still plays, so one that ended during the
        // last sleep counts as ended.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
} // namespace

// The test main selects SDL's dummy driver: a device that takes the sound in real time and drops it.
TEST(AudioDevice, DummyDriverPlaysASampleForItsLength)
{
    const std::string wav = AudioTest::Tone(AudioTest::ScratchDir(), "t", 0.3, 440);
    AudioMixer mixer;
    ASSERT_TRUE(mixer.Init(44100, 32));
    EXPECT_TRUE(mixer.IsAvailable());
    EXPECT_EQ(mixer.GetOutputRate(), 44100);
    AudioSample* sample = mixer.LoadSample(wav.c_str(), AudioMixer::MODE_LOOP_OFF);
    ASSERT_NE(sample, nullptr);

    // Taken before the play starts, so the measured time includes all of it. The tone lasts 300
    // ms; the 250 asked for below leaves room for two buffers of 23 ms.
    const auto start = std::chrono::steady_clock::now();
    const int channel = mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(mixer.IsPlaying(channel));
    ASSERT_TRUE(WaitUntilEnded(mixer, channel, std::chrono::seconds(10)));
    // The device pulls in buffers of about 23 ms: the end cannot come much earlier than the length.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(mixer.GetChannelsPlaying(), 0);
    EXPECT_GE(mixer.GetCPUUsage(), 0.0f);
    mixer.Close();
}

TEST(AudioDevice, DiskDriverReceivesTheTone)
{
    const std::string dir = AudioTest::ScratchDir();
    const std::string wav = AudioTest::Tone(dir, "t", 0.2, 440);
    const std::string output = dir + "/out.raw";
    // The disk driver writes the sound to the named file instead of playing it. Both variables are
    // declared before the mixer and so outlive it.
    AudioTest::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    AudioTest::ScopedEnv file("SDL_DISKAUDIOFILE", output);

    AudioMixer mixer;
    ASSERT_TRUE(mixer.Init(44100, 32));
    AudioSample* sample = mixer.LoadSample(wav.c_str(), AudioMixer::MODE_LOOP_OFF);
    ASSERT_NE(sample, nullptr);
    const int channel = mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample);
    ASSERT_TRUE(WaitUntilEnded(mixer, channel, std::chrono::seconds(10)));
    // The channel can end while its last frames are still on their way to the file; the pause
    // gives the device time to write them before Close.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    mixer.Close();

    // Signed 16-bit stereo as asked for; silence around the tone adds nothing to the sum.
    const std::vector<char> bytes = AudioTest::ReadFile(output);
    // 0.2 s at 44100 Hz are 8820 frames, each of two sides with two bytes.
    ASSERT_GE(bytes.size(), 4u * 8820);
    std::vector<int16_t> frames(bytes.size() / 2);
    std::memcpy(frames.data(), bytes.data(), frames.size() * 2);
    const size_t count = frames.size() / 2;
    for (int side : {0, 1})
    {
        // The RMS over the whole file is lowered by the silence around the tone. Multiplying by
        // the root of count / 8820 relates it to the tone's frames again: with a file four times
        // as long as the tone the RMS is halved, and the factor is 2.
        const double energy = AudioTest::Rms(frames, side, 0, count) * std::sqrt(double(count) / 8820);
        EXPECT_NEAR(energy, AudioTest::TONE_RMS, AudioTest::TONE_RMS * 0.03) << "side " << side;
    }
}

TEST(AudioDevice, UnknownDriverLeavesAudioOffAndEveryCallWorking)
{
    const std::string dir = AudioTest::ScratchDir();
    const std::string wav = AudioTest::Tone(dir, "t", 0.1, 440);
    // A valid sound is offered both as a file and as a block, so the null results below come from
    // the missing device and not from the data.
    const std::vector<char> bytes = AudioTest::ReadFile(wav);
    AudioTest::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");

    AudioMixer mixer;
    EXPECT_FALSE(mixer.Init(44100, 32));
    EXPECT_FALSE(mixer.IsAvailable());

    EXPECT_EQ(mixer.LoadSample(wav.c_str(), AudioMixer::MODE_LOOP_OFF), nullptr);
    EXPECT_EQ(mixer.LoadSample(bytes.data(), AudioMixer::MODE_MEMORY, static_cast<int>(bytes.size())), nullptr);
    EXPECT_EQ(mixer.PlaySound(AudioMixer::FREE_CHANNEL, nullptr), -1);
    EXPECT_EQ(mixer.PlaySoundEx(AudioMixer::FREE_CHANNEL, nullptr, true), -1);
    EXPECT_FALSE(mixer.SetSampleMode(nullptr, AudioMixer::MODE_LOOP_NORMAL));
    EXPECT_FALSE(mixer.GetSampleDefaults(nullptr, nullptr));
    EXPECT_EQ(mixer.GetSampleLength(nullptr), 0);
    mixer.FreeSample(nullptr);

    // No play was ever started, so neither a number nor the value for all channels finds anything
    // to act on.
    for (int channel : {0, 4096, AudioMixer::ALL_CHANNELS})
    {
        EXPECT_FALSE(mixer.StopSound(channel));
        EXPECT_FALSE(mixer.SetPaused(channel, true));
        EXPECT_FALSE(mixer.SetVolume(channel, 255));
        EXPECT_FALSE(mixer.SetVolumeAbsolute(channel, 255));
        EXPECT_FALSE(mixer.SetPan(channel, 0));
        EXPECT_FALSE(mixer.SetFrequency(channel, 44100));
        EXPECT_EQ(mixer.GetVolume(channel), -1);
        EXPECT_FALSE(mixer.IsPlaying(channel));
    }
    EXPECT_FALSE(mixer.SetSFXMasterVolume(128));
    EXPECT_EQ(mixer.GetChannelsPlaying(), 0);
    EXPECT_EQ(mixer.GetCPUUsage(), 0.0f);
    // The rate asked for in Init is not kept when the device fails to open.
    EXPECT_EQ(mixer.GetOutputRate(), 0);

    EXPECT_EQ(mixer.OpenStream(AudioTest::Ogg(wav).c_str(), 306), nullptr);
    EXPECT_EQ(mixer.PlayStream(AudioMixer::FREE_CHANNEL, nullptr), -1);
    EXPECT_FALSE(mixer.StopStream(nullptr));
    EXPECT_FALSE(mixer.CloseStream(nullptr));
    EXPECT_EQ(mixer.GetStreamPosition(nullptr), 0);
    EXPECT_FALSE(mixer.SetStreamPosition(nullptr, 0));
    EXPECT_FALSE(mixer.AddSyncPoint(nullptr, 0, ""));
    EXPECT_FALSE(mixer.SetSyncCallback(nullptr, nullptr, nullptr));

    // Filled with a value other than zero, so that the silence checked below must have been
    // written by Mix and not merely left there. 2048 values are 1024 stereo frames.
    std::vector<int16_t> out(2048, 123);
    mixer.Mix(out.data(), 1024);
    EXPECT_EQ(AudioTest::Rms(out, 0, 0, 1024), 0.0);
    // Closing after a failed Init has to work too.
    mixer.Close();
}
