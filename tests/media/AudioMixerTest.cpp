/*
 * Tests AudioMixer with an OfflineAudioDevice, where time advances only as a test pulls frames
 * with MixFrames, so ends, loops and positions can be checked to the frame. A typical test
 * generates a tone, loads it, starts a channel, adjusts it and mixes, then measures frequency or
 * RMS on one side of the output. Settings must be made between the start and the mix to apply from
 * the first frame. Later tests cover the life of handles, samples and streams across stop, free
 * and Close.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "AudioTestSupport.h"
#include "sound/mixer/AudioMixer.h"
#include "sound/mixer/offline/OfflineAudioDevice.h"

using namespace TZ2;
using AudioTest::MixFrames;

namespace
{
// GoogleTest builds a new fixture for each test, so each gets a fresh mixer with no channels,
// samples or streams left from another.
class OfflineMixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 44100 Hz is the base of the frame counts in these tests, such as 4410 for 0.1 s. The 32
        // channels are the number that the test of the handles fills up.
        ASSERT_TRUE(m_Mixer.Init(44100, 32));
        m_Dir = AudioTest::ScratchDir();
    }

    // The check is not fatal, since ASSERT_NE cannot be used in a function that returns a value. A
    // failed load is reported with its path and the null pointer still goes back to the caller.
    AudioSample* Load(const std::string& path, unsigned mode = AudioMixer::MODE_LOOP_OFF)
    {
        AudioSample* sample = m_Mixer.LoadSample(path.c_str(), mode);
        EXPECT_NE(sample, nullptr) << path;
        return sample;
    }

    // The mixer takes ownership of the device it is given.
    AudioMixer m_Mixer{std::make_unique<OfflineAudioDevice>()};
    std::string m_Dir;
};
} // namespace

TEST_F(OfflineMixerTest, ToneKeepsItsPitchAndFollowsTheFrequency)
{
    const std::string wav = AudioTest::Tone(m_Dir, "t", 1, 440);
    const std::string ogg = AudioTest::Ogg(wav);
    struct Case
    {
        std::string file;
        int frequency; // 0: the sample's own
        // A tone of one second has 44100 frames. At 88200 it is over after 22050 frames and sounds
        // at 880 Hz; at 22050 it would last two seconds, of which only the first 44100 frames are
        // mixed.
        size_t frames; // how long the tone lasts in the mix
        double expected;
    };
    const Case cases[] = {
        {wav, 0, 44100, 440}, {ogg, 0, 44100, 440}, {wav, 88200, 22050, 880}, {ogg, 88200, 22050, 880},
        {wav, 22050, 44100, 220},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file + " at " + std::to_string(c.frequency));
        AudioSample* sample = Load(c.file);
        // Started paused, so that the new frequency is in force before the first frame is mixed.
        const int channel = m_Mixer.PlaySoundEx(AudioMixer::FREE_CHANNEL, sample, true);
        ASSERT_GE(channel, 0);
        if (c.frequency)
        {
            EXPECT_TRUE(m_Mixer.SetFrequency(channel, c.frequency));
        }
        EXPECT_TRUE(m_Mixer.SetPaused(channel, false));
        const std::vector<int16_t> out = MixFrames(m_Mixer, 44100);
        // Measured only as far as the tone lasts, since silence behind it would falsify the
        // result.
        EXPECT_NEAR(AudioTest::Frequency(out, 0, 0, c.frames), c.expected, 2.0);
        EXPECT_NEAR(AudioTest::Frequency(out, 1, 0, c.frames), c.expected, 2.0);
        // Freeing the sample also ends its channel. The slowed tone is only half played at this
        // point and would otherwise still occupy one.
        m_Mixer.FreeSample(sample);
    }
}

TEST_F(OfflineMixerTest, DecodesEveryFormatAtItsOwnRate)
{
    struct Case
    {
        int rate;
        int channels;
        int bits;
        bool ogg;
    };
    const Case cases[] = {
        {44100, 1, 16, false}, {22050, 2, 16, false}, {11025, 1, 8, false}, {48000, 2, 8, false},
        {22050, 2, 16, true},  {48000, 1, 16, true},
    };
    for (const Case& c : cases)
    {
        const std::string name = std::to_string(c.rate) + "_" + std::to_string(c.channels) + "_" + std::to_string(c.bits);
        SCOPED_TRACE(name + (c.ogg ? " ogg" : " wav"));
        std::string file = AudioTest::Tone(m_Dir, name, 1, 440, c.rate, c.channels, c.bits, AudioTest::HALF_SCALE);
        // The Ogg file is made from the WAV, so both carry the same tone at the same rate.
        if (c.ogg)
            file = AudioTest::Ogg(file);
        AudioSample* sample = Load(file);
        int frequency = 0;
        EXPECT_TRUE(m_Mixer.GetSampleDefaults(sample, &frequency));
        // The sample keeps the rate of its file; it is not reported as converted to the mixer's
        // 44100.
        EXPECT_EQ(frequency, c.rate);
        // The length is counted in frames at the sample's own rate, so one second at 11025 Hz
        // gives 11025 and not 44100.
        EXPECT_EQ(m_Mixer.GetSampleLength(sample), c.rate);

        ASSERT_GE(m_Mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample), 0);
        const std::vector<int16_t> out = MixFrames(m_Mixer, 44100);
        EXPECT_NEAR(AudioTest::Frequency(out, 0, 0, 44000), 440, 2.0);
        // A mono file must sound on both sides, at the same pitch and level as a stereo one.
        EXPECT_NEAR(AudioTest::Frequency(out, 1, 0, 44000), 440, 2.0);
        // The level has to match whatever the sample width, which catches an 8-bit sound scaled or
        // centred wrongly.
        EXPECT_NEAR(AudioTest::Rms(out, 0, 0, 44000), AudioTest::HALF_SCALE_RMS, 150);
        EXPECT_NEAR(AudioTest::Rms(out, 1, 0, 44000), AudioTest::HALF_SCALE_RMS, 150);
        m_Mixer.FreeSample(sample);
    }
}

TEST_F(OfflineMixerTest, LoadsFromAMemoryBlock)
{
    const std::string wav = AudioTest::Tone(m_Dir, "t", 0.5, 440);
    for (const std::string& file : {wav, AudioTest::Ogg(wav)})
    {
        SCOPED_TRACE(file);
        const std::vector<char> bytes = AudioTest::ReadFile(file);
        // With MODE_MEMORY the first argument is the block itself, and its size has to be passed
        // along.
        AudioSample* sample = m_Mixer.LoadSample(bytes.data(), AudioMixer::MODE_MEMORY | AudioMixer::MODE_LOOP_OFF,
                                                 static_cast<int>(bytes.size()));
        ASSERT_NE(sample, nullptr);
        // Half a second at 44100 Hz.
        EXPECT_EQ(m_Mixer.GetSampleLength(sample), 22050);
        // The mode bit is what tells a block from a file name.
        EXPECT_EQ(m_Mixer.LoadSample(bytes.data(), AudioMixer::MODE_LOOP_OFF, static_cast<int>(bytes.size())), nullptr);
        EXPECT_EQ(m_Mixer.LoadSample(bytes.data(), AudioMixer::MODE_MEMORY, 0), nullptr);
    }
    const char junk[] = "this is not a sound file at all";
    // sizeof counts the terminating zero as well, which makes no difference to junk.
    EXPECT_EQ(m_Mixer.LoadSample(junk, AudioMixer::MODE_MEMORY, sizeof junk), nullptr);
    EXPECT_EQ(m_Mixer.LoadSample((m_Dir + "/missing.wav").c_str(), AudioMixer::MODE_LOOP_OFF), nullptr);
    // A directory exists as a path but is no sound file; it has to fail like the missing one.
    EXPECT_EQ(m_Mixer.LoadSample(m_Dir.c_str(), AudioMixer::MODE_LOOP_OFF), nullptr);
}

TEST_F(OfflineMixerTest, DamagedWavHeadersAreRefusedOrCut)
{
    const std::vector<char> good = AudioTest::ReadFile(AudioTest::Tone(m_Dir, "t", 0.01, 440));
    // The cases patch fields at fixed offsets, which are right only if the data chunk begins at
    // byte 36.
    ASSERT_EQ(std::string(good.data() + 36, 4), "data"); // sox's plain 44-byte header
    // Takes the bytes by value and returns the changed copy, so the cases do not affect each
    // other. The low byte goes first, as WAV requires.
    auto set16 = [](std::vector<char> b, size_t at, int v) {
        b[at] = char(v & 0xff);
        b[at + 1] = char((v >> 8) & 0xff);
        return b;
    };
    // The same for four bytes: 0x7ffffff0 is stored as f0 ff ff 7f.
    auto set32 = [](std::vector<char> b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xff);
        return b;
    };
    struct Case
    {
        const char* what;
        std::vector<char> bytes;
        int length; // -1: refused
    };
    // Only the two chunk names are exchanged; the sizes and contents stay where they are.
    std::vector<char> swapped = good; // "data" before "fmt "
    std::memcpy(&swapped[12], "data", 4);
    std::memcpy(&swapped[36], "fmt ", 4);
    // 0.01 s are 441 frames of two bytes. Cut after 201 bytes of data, 100 whole frames remain and
    // the odd byte is dropped. A data size that exceeds the file is cut to what is there, so it
    // still gives 441. A wrong format, no channels, 24 bits, a rate of 0 or no data at all refuse
    // the sample.
    const Case cases[] = {
        {"intact", good, 441},
        {"cut inside the header", std::vector<char>(good.begin(), good.begin() + 30), -1},
        {"cut inside the data", std::vector<char>(good.begin(), good.begin() + 44 + 201), 100},
        {"data size beyond the file", set32(good, 40, 0x7ffffff0), 441},
        {"format is not PCM", set16(good, 20, 3), -1},
        {"no channels", set16(good, 22, 0), -1},
        {"24-bit", set16(good, 34, 24), -1},
        {"rate 0", set32(good, 24, 0), -1},
        {"huge format chunk", set32(good, 16, 0xfffffff0), -1},
        {"data before format", swapped, -1},
        {"empty data", set32(std::vector<char>(good.begin(), good.begin() + 44), 40, 0), -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AudioSample* sample =
            m_Mixer.LoadSample(c.bytes.data(), AudioMixer::MODE_MEMORY, static_cast<int>(c.bytes.size()));
        if (c.length < 0)
        {
            EXPECT_EQ(sample, nullptr);
        }
        else
        {
            ASSERT_NE(sample, nullptr);
            EXPECT_EQ(m_Mixer.GetSampleLength(sample), c.length);
            // The accepted samples are also played past their end, 1000 frames against at most
            // 441, so a length that does not match the data would show here.
            EXPECT_GE(m_Mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample), 0);
            MixFrames(m_Mixer, 1000);
        }
    }
}

TEST_F(OfflineMixerTest, PanSharesTheToneBetweenTheSides)
{
    AudioSample* sample = Load(AudioTest::Tone(m_Dir, "t", 1, 440));
    // A play with no pan set serves as the measure: both sides must carry the full tone, and the
    // cases below are shares of it.
    const int reference = m_Mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample);
    const std::vector<int16_t> full = MixFrames(m_Mixer, 4410);
    m_Mixer.StopSound(reference);
    const double rms = AudioTest::Rms(full, 0, 0, 4410);
    ASSERT_NEAR(rms, AudioTest::TONE_RMS, 50);
    EXPECT_NEAR(AudioTest::Rms(full, 1, 0, 4410), rms, 1.0);

    struct Case
    {
        int pan;
        double left;
        double right;
    };
    // Up to 128 the left side stays full and the right one is pan / 128; above it the right side
    // stays full and the left one is (255 - pan) / 127. So 64 gives 1 and 0.5, and 192 gives 63 /
    // 127 and 1. The two divisors differ because 128 is the centre of a range that ends at 255.
    const Case cases[] = {
        {0, 1, 0},           {1, 1, 1 / 128.0},        {64, 1, 0.5}, {127, 1, 127 / 128.0}, {128, 1, 1},
        {192, 63 / 127.0, 1}, {254, 1 / 127.0, 1}, {255, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pan);
        const int channel = m_Mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample);
        EXPECT_TRUE(m_Mixer.SetPan(channel, c.pan));
        EXPECT_EQ(m_Mixer.GetPan(channel), c.pan);
        const std::vector<int16_t> out = MixFrames(m_Mixer, 4410);
        EXPECT_NEAR(AudioTest::Rms(out, 0, 0, 4410) / rms, c.left, 0.002);
        EXPECT_NEAR(AudioTest::Rms(out, 1, 0, 4410) / rms, c.right, 0.002);
        // The tone lasts a second and only a tenth of it was mixed; left running, it would add to
        // the next case.
        m_Mixer.StopSound(channel);
    }
}

TEST_F(OfflineMixerTest, MasterVolumeScalesSamplesOnly)
{
    const std::string wav = AudioTest::Tone(m_Dir, "t", 1, 440);
    // Both sounds loop, so the tone cannot run out in the middle of a measurement.
    AudioSample* sample = Load(wav, AudioMixer::MODE_LOOP_NORMAL);
    AudioStream* stream = m_Mixer.OpenStream(AudioTest::Ogg(wav).c_str(), AudioMixer::MODE_LOOP_NORMAL);
    ASSERT_NE(stream, nullptr);
    const double full = AudioTest::TONE_RMS;

    struct Case
    {
        const char* what;
        int master;
        int volume;
        bool absolute;
        bool isStream;
        double expected; // share of full
    };
    // Volumes are shares of 255. For a sample set by SetVolume the master multiplies in: a master
    // of 128 with volume 255 gives 128 / 255. A master of 0 silences such a sample, but neither
    // one set by SetVolumeAbsolute nor a stream.
    const Case cases[] = {
        {"sample, master full", 255, 255, false, false, 1.0},
        {"sample, half volume", 255, 128, false, false, 128 / 255.0},
        {"sample, half master", 128, 255, false, false, 128 / 255.0},
        {"sample, master 0", 0, 255, false, false, 0.0},
        {"sample, absolute volume ignores the master", 0, 200, true, false, 200 / 255.0},
        {"stream ignores the master", 0, 255, false, true, 1.0},
        {"stream at absolute volume", 0, 100, true, true, 100 / 255.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(m_Mixer.SetSFXMasterVolume(c.master));
        const int channel = c.isStream ? m_Mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream)
                                       : m_Mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample);
        ASSERT_GE(channel, 0);
        EXPECT_TRUE(c.absolute ? m_Mixer.SetVolumeAbsolute(channel, c.volume) : m_Mixer.SetVolume(channel, c.volume));
        // The volume is reported as it was set, without the master: it reads 255 even where the
        // master of 0 makes the channel silent.
        EXPECT_EQ(m_Mixer.GetVolume(channel), c.volume);
        const std::vector<int16_t> out = MixFrames(m_Mixer, 8820);
        // Judges the second half of the mix, frames 4410 to 8820.
        EXPECT_NEAR(AudioTest::Rms(out, 0, 4410, 8820) / full, c.expected, 0.01);
        // A stream has to be stopped through itself, since StopSound refuses its channel.
        EXPECT_TRUE(c.isStream ? m_Mixer.StopStream(stream) : m_Mixer.StopSound(channel));
    }
}

TEST_F(OfflineMixerTest, HandlesAddressOnlyTheirOwnPlay)
{
    AudioSample* sample = Load(AudioTest::Tone(m_Dir, "t", 0.2, 440));
    std::set<int> handles;
    // Fills all the channels that the fixture asked for. Nothing is mixed in this test, so none of
    // the plays can end by itself.
    for (int i = 0; i < 32; ++i)
    {
        const int channel = m_Mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample);
        ASSERT_GE(channel, 0);
        handles.insert(channel);
    }
    // A set drops duplicates, so 32 entries mean that no handle was given twice.
    EXPECT_EQ(handles.size(), 32u);
    EXPECT_EQ(m_Mixer.GetChannelsPlaying(), 32);
    EXPECT_EQ(m_Mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample), -1) << "the 33rd play";
    EXPECT_EQ(m_Mixer.PlaySoundEx(AudioMixer::FREE_CHANNEL, sample, true), -1);

    const int stale = *handles.begin();
    EXPECT_TRUE(m_Mixer.StopSound(stale));
    // The channel just stopped is the only free one, so this play must take it, and yet it must
    // get a different handle.
    const int reused = m_Mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample);
    ASSERT_GE(reused, 0);
    EXPECT_NE(reused, stale);
    EXPECT_TRUE(m_Mixer.SetVolume(reused, 77));

    // The old handle addresses nothing, although its channel plays again.
    EXPECT_FALSE(m_Mixer.IsPlaying(stale));
    EXPECT_FALSE(m_Mixer.SetVolume(stale, 10));
    EXPECT_FALSE(m_Mixer.SetVolumeAbsolute(stale, 10));
    EXPECT_FALSE(m_Mixer.SetPan(stale, 0));
    EXPECT_FALSE(m_Mixer.SetFrequency(stale, 1000));
    EXPECT_FALSE(m_Mixer.SetPaused(stale, true));
    EXPECT_FALSE(m_Mixer.StopSound(stale));
    EXPECT_EQ(m_Mixer.GetVolume(stale), -1);
    EXPECT_EQ(m_Mixer.GetFrequency(stale), -1);
    // The refused calls must not have reached the new play on the same channel: its volume is
    // still 77 and not 10, and it is not paused.
    EXPECT_EQ(m_Mixer.GetVolume(reused), 77);
    EXPECT_FALSE(m_Mixer.GetPaused(reused));
    EXPECT_TRUE(m_Mixer.IsPlaying(reused));

    // Small numbers such as 0 or 31 would be valid as plain channel indexes; they must not pass
    // for handles.
    for (int nothing : {0, 1, 31, 4095, -2, -4, 0x7fffffff})
        EXPECT_FALSE(m_Mixer.SetVolume(nothing, 1)) << nothing;
    // Only a free channel can be asked for.
    EXPECT_TRUE(m_Mixer.StopSound(AudioMixer::ALL_CHANNELS));
    // All channels are free at this point, so the refusal is due to the number asked for and not
    // to a lack of room.
    EXPECT_EQ(m_Mixer.PlaySound(3, sample), -1);
    EXPECT_EQ(m_Mixer.GetChannelsPlaying(), 0);
}

TEST_F(OfflineMixerTest, SampleChannelEndsOrLoopsByTheSampleMode)
{
    AudioSample* sample = Load(AudioTest::Tone(m_Dir, "t", 0.1, 440), AudioMixer::MODE_LOOP_NORMAL);
    const int looping = m_Mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample);
    // The mode belongs to the sample: it changes later plays, not this one.
    EXPECT_TRUE(m_Mixer.SetSampleMode(sample, AudioMixer::MODE_LOOP_OFF));
    const int once = m_Mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample);
    // One play goes fully to the left and the other fully to the right, so each can be measured by
    // itself in the same mix.
    EXPECT_TRUE(m_Mixer.SetPan(looping, 0));
    EXPECT_TRUE(m_Mixer.SetPan(once, 255));

    // The tone has 4410 frames: after 4400 the single play has ten left. The next 100 frames
    // therefore begin with ten of tone and continue in silence; frame 10, on the border, is left
    // out of both measurements.
    std::vector<int16_t> out = MixFrames(m_Mixer, 4400);
    EXPECT_TRUE(m_Mixer.IsPlaying(once));
    out = MixFrames(m_Mixer, 100);
    EXPECT_FALSE(m_Mixer.IsPlaying(once)) << "ends after its 4410 frames";
    EXPECT_GT(AudioTest::Rms(out, 1, 0, 10), 1000);
    EXPECT_EQ(AudioTest::Rms(out, 1, 11, 100), 0.0);

    // Three more rounds of the loop, so the measurement runs across the joins.
    out = MixFrames(m_Mixer, 13230);
    EXPECT_TRUE(m_Mixer.IsPlaying(looping));
    // A whole number of periods per loop: the loop is seamless.
    EXPECT_NEAR(AudioTest::Frequency(out, 0, 0, 13230), 440, 2.0);
    EXPECT_EQ(m_Mixer.GetChannelsPlaying(), 1);

    EXPECT_TRUE(m_Mixer.SetSampleMode(sample, AudioMixer::MODE_LOOP_NORMAL));
    // Started after the mode was set back, and never resumed. A paused play still counts as
    // playing for IsPlaying, but not in GetChannelsPlaying.
    const int paused = m_Mixer.PlaySoundEx(AudioMixer::FREE_CHANNEL, sample, true);
    EXPECT_TRUE(m_Mixer.GetPaused(paused));
    EXPECT_TRUE(m_Mixer.IsPlaying(paused));
    EXPECT_EQ(m_Mixer.GetChannelsPlaying(), 1) << "paused channels do not count";

    // Freeing the sample ends its channels; the sample is gone for every call.
    m_Mixer.FreeSample(sample);
    EXPECT_FALSE(m_Mixer.IsPlaying(looping));
    EXPECT_FALSE(m_Mixer.IsPlaying(paused));
    // From here the pointer serves only as a value that the mixer no longer knows, and each call
    // answers with its own failure value.
    EXPECT_EQ(m_Mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample), -1);
    EXPECT_EQ(m_Mixer.GetSampleLength(sample), 0);
    EXPECT_FALSE(m_Mixer.SetSampleMode(sample, AudioMixer::MODE_LOOP_OFF));
}

TEST_F(OfflineMixerTest, StopAndPauseOfAllChannels)
{
    const std::string wav = AudioTest::Tone(m_Dir, "t", 1, 440);
    AudioSample* sample = Load(wav, AudioMixer::MODE_LOOP_NORMAL);
    // The stream is opened from the WAV itself, so streams are not limited to Ogg files.
    AudioStream* stream = m_Mixer.OpenStream(wav.c_str(), AudioMixer::MODE_LOOP_NORMAL);
    const int a = m_Mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample);
    const int b = m_Mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample);
    const int music = m_Mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream);
    // Brings the stream to position 1000, the value it must still have after the pause.
    MixFrames(m_Mixer, 1000);

    EXPECT_TRUE(m_Mixer.SetPaused(AudioMixer::ALL_CHANNELS, true));
    EXPECT_TRUE(m_Mixer.GetPaused(a) && m_Mixer.GetPaused(b) && m_Mixer.GetPaused(music));
    std::vector<int16_t> out = MixFrames(m_Mixer, 1000);
    EXPECT_EQ(AudioTest::Rms(out, 0, 0, 1000), 0.0);
    EXPECT_EQ(m_Mixer.GetStreamPosition(stream), 1000) << "a paused stream stands still";

    EXPECT_TRUE(m_Mixer.SetPaused(AudioMixer::ALL_CHANNELS, false));
    EXPECT_FALSE(m_Mixer.StopSound(music)) << "a stream's channel is stopped through its stream";
    EXPECT_TRUE(m_Mixer.StopSound(AudioMixer::ALL_CHANNELS));
    EXPECT_FALSE(m_Mixer.IsPlaying(a));
    EXPECT_FALSE(m_Mixer.IsPlaying(b));
    EXPECT_TRUE(m_Mixer.IsPlaying(music)) << "stopping all samples leaves the music";
    // The pause added nothing, so these 1000 frames take the stream from 1000 to 2000. With the
    // samples stopped, the level must be that of one tone and no longer the sum of three.
    out = MixFrames(m_Mixer, 1000);
    EXPECT_EQ(m_Mixer.GetStreamPosition(stream), 2000);
    EXPECT_NEAR(AudioTest::Rms(out, 0, 0, 1000), AudioTest::TONE_RMS, 300);
}

TEST_F(OfflineMixerTest, CloseFreesEverythingAndLaterCallsFail)
{
    const std::string wav = AudioTest::Tone(m_Dir, "t", 0.2, 440);
    AudioSample* sample = Load(wav);
    AudioStream* stream = m_Mixer.OpenStream(wav.c_str(), AudioMixer::MODE_LOOP_OFF);
    const int channel = m_Mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample);
    ASSERT_GE(m_Mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream), 0);
    EXPECT_EQ(m_Mixer.GetOutputRate(), 44100);

    // Closes while a sample and a stream are still playing, without freeing either first.
    m_Mixer.Close();
    EXPECT_FALSE(m_Mixer.IsAvailable());
    EXPECT_EQ(m_Mixer.GetOutputRate(), 0);
    EXPECT_FALSE(m_Mixer.IsPlaying(channel));
    EXPECT_EQ(m_Mixer.GetSampleLength(sample), 0);
    EXPECT_EQ(m_Mixer.GetStreamPosition(stream), 0);
    EXPECT_FALSE(m_Mixer.CloseStream(stream)) << "closing the mixer closed the stream";

    // Handles from before do not reach the channels of a new start.
    ASSERT_TRUE(m_Mixer.Init(44100, 32));
    AudioSample* again = Load(wav);
    const int first = m_Mixer.PlaySound(AudioMixer::FREE_CHANNEL, again);
    // Both handles belong to the first play after an Init. If the numbering began anew with each
    // start, they would be equal and the old one would control the new play.
    EXPECT_NE(first, channel);
    EXPECT_FALSE(m_Mixer.SetVolume(channel, 0));

    // The channel count must lie between 1 and MAX_CHANNELS, and the rate must not be 0. The mixer
    // is already running when these are tried.
    EXPECT_FALSE(m_Mixer.Init(44100, 0));
    EXPECT_FALSE(m_Mixer.Init(44100, AudioMixer::MAX_CHANNELS + 1));
    EXPECT_FALSE(m_Mixer.Init(0, 32));
}

TEST_F(OfflineMixerTest, GeneratedSoundsPlay)
{
    const std::string data = TestSupport::BinaryDir() + "/data/";
    for (const char* name : {"sounds/click.wav", "sounds/pop.wav"})
    {
        SCOPED_TRACE(name);
        AudioSample* sample = Load(data + name);
        EXPECT_GT(m_Mixer.GetSampleLength(sample), 0);
        const int channel = m_Mixer.PlaySound(AudioMixer::FREE_CHANNEL, sample);
        // The first 441 frames, 10 ms, have to be loud: the sound begins at once. The whole mix of
        // 4410 frames must be enough to end it.
        EXPECT_GT(AudioTest::Rms(MixFrames(m_Mixer, 4410), 0, 0, 441), 1000);
        EXPECT_FALSE(m_Mixer.IsPlaying(channel)) << "shorter than 0.1 s";
    }

    // The music loops after 4 s at 44.1 kHz.
    AudioStream* music = m_Mixer.OpenStream((data + "music/loop.ogg").c_str(), 306);
    ASSERT_NE(music, nullptr);
    // Four seconds are 176400 frames, so the last valid position is 176399 and the length itself
    // is refused.
    EXPECT_TRUE(m_Mixer.SetStreamPosition(music, 176399));
    EXPECT_FALSE(m_Mixer.SetStreamPosition(music, 176400));
    m_Mixer.PlayStream(AudioMixer::FREE_CHANNEL, music);
    // One frame plays the last position and the loop goes back to 0; the other ten lead to
    // position 10.
    MixFrames(m_Mixer, 11);
    EXPECT_EQ(m_Mixer.GetStreamPosition(music), 10);
}
