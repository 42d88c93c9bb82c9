/*
 * Plays one-second tones through the mixer on an offline device and checks stream position,
 * looping, pitch and sync callbacks against exact frame counts. The test thread pulls the audio
 * itself with MixFrames, so the expected position follows from the number of frames asked for,
 * wrapped at the file's 44100. Sync callbacks arrive on another thread, so they are gathered in a
 * mutex-guarded log that a test must wait on before reading. The log has to be filled in and
 * registered before the stream plays.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"
#include "sound/mixer/AudioMixer.h"
#include "sound/mixer/offline/OfflineAudioDevice.h"

using namespace TZ2;
using AudioTest::MixFrames;

namespace
{
class OfflineStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs on a mixer that did
        // not start.
        ASSERT_TRUE(m_Mixer.Init(44100, 32));
        m_Dir = AudioTest::ScratchDir();
        // One second at Tone's default rate gives 44100 frames, the length that the positions and
        // loop counts in the tests are worked out from.
        m_Wav = AudioTest::Tone(m_Dir, "t", 1, 440);
        m_Ogg = AudioTest::Ogg(m_Wav);
    }

    AudioStream* Open(const std::string& file, unsigned mode)
    {
        AudioStream* stream = m_Mixer.OpenStream(file.c_str(), mode);
        // A non-fatal check, because gtest's ASSERT macros only work in functions that return
        // void. After a failure the caller goes on with a null stream.
        EXPECT_NE(stream, nullptr) << file;
        return stream;
    }

    AudioMixer m_Mixer{std::make_unique<OfflineAudioDevice>()};
    std::string m_Dir;
    std::string m_Wav;
    std::string m_Ogg;
};

// Sync callbacks seen by a test.
struct SyncLog
{
    // Guards what Record writes on the stream's thread while the test thread reads it. It is not
    // recursive, so Count and WaitFor must not be called with it held.
    std::mutex mutex;
    std::vector<int> indexes;
    std::vector<std::string> names;
    std::vector<std::thread::id> threads;
    AudioStream* stream = nullptr;
    bool closedOwnStream = false;
    // When set, Record tries to close the stream from inside the callback. Record reads it without
    // the lock, so set it before registering the callback.
    AudioMixer* mixer = nullptr;

    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return indexes.size();
    }

    // Waits until count callbacks arrived, then a little longer for any extra one.
    size_t WaitFor(size_t count)
    {
        // Bounds the wait: if callbacks are missing, the count reached so far is returned and the
        // caller's comparison fails instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Count() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return Count();
    }

    static bool Record(AudioStream* stream, const void* buffer, int index, void* userData)
    {
        SyncLog* log = static_cast<SyncLog*>(userData);
        // A stream's thread cannot close its own stream; the mixer says so instead of hanging.
        const bool closed = log->mixer ? log->mixer->CloseStream(stream) : false;
        std::lock_guard<std::mutex> lock(log->mutex);
        log->stream = stream;
        log->indexes.push_back(index);
        log->names.push_back(static_cast<const char*>(buffer));
        log->threads.push_back(std::this_thread::get_id());
        // Stays true once any callback managed to close its stream, so a later refusal cannot hide
        // it.
        log->closedOwnStream = log->closedOwnStream || closed;
        return true;
    }
};
} // namespace

TEST_F(OfflineStreamTest, PositionCountsPlayedFramesAndStopRewinds)
{
    for (const std::string& file : {m_Wav, m_Ogg})
    {
        SCOPED_TRACE(file);
        AudioStream* stream = Open(file, 306);
        EXPECT_EQ(m_Mixer.GetStreamPosition(stream), 0) << "before the first play";

        const int channel = m_Mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream);
        ASSERT_GE(channel, 0);
        EXPECT_EQ(m_Mixer.GetFrequency(channel), 44100);
        MixFrames(m_Mixer, 22050);
        EXPECT_EQ(m_Mixer.GetStreamPosition(stream), 22050);
        EXPECT_EQ(m_Mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream), channel) << "a playing stream keeps playing";
        MixFrames(m_Mixer, 44100);
        // 22050 + 44100 = 66150 frames played, less one pass of 44100, leaves 22050.
        EXPECT_EQ(m_Mixer.GetStreamPosition(stream), 22050) << "looped once";

        EXPECT_TRUE(m_Mixer.StopStream(stream));
        EXPECT_EQ(m_Mixer.GetStreamPosition(stream), 0);
        EXPECT_FALSE(m_Mixer.IsPlaying(channel));
        EXPECT_EQ(AudioTest::Rms(MixFrames(m_Mixer, 1000), 0, 0, 1000), 0.0);

        // Still open: it plays again from the start, or from a position set while stopped.
        EXPECT_TRUE(m_Mixer.SetStreamPosition(stream, 30000));
        EXPECT_EQ(m_Mixer.GetStreamPosition(stream), 30000);
        const int again = m_Mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream);
        ASSERT_GE(again, 0);
        // The replay must get a different channel value, so the one from before the stop does not
        // refer to it.
        EXPECT_NE(again, channel);
        MixFrames(m_Mixer, 1000);
        EXPECT_EQ(m_Mixer.GetStreamPosition(stream), 31000);
        EXPECT_TRUE(m_Mixer.SetStreamPosition(stream, 10000));
        MixFrames(m_Mixer, 500);
        EXPECT_EQ(m_Mixer.GetStreamPosition(stream), 10500);
        // Valid positions run from 0 to 44099; the length itself is already out of range.
        EXPECT_FALSE(m_Mixer.SetStreamPosition(stream, 44100));
        EXPECT_FALSE(m_Mixer.SetStreamPosition(stream, -1));

        EXPECT_TRUE(m_Mixer.CloseStream(stream));
        EXPECT_FALSE(m_Mixer.IsPlaying(again));
        EXPECT_EQ(m_Mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream), -1);
        EXPECT_FALSE(m_Mixer.CloseStream(stream));
    }
}

TEST_F(OfflineStreamTest, LoopBitDecidesBetweenSeamlessLoopAndEnd)
{
    struct Case
    {
        std::string file;
        unsigned mode;
        bool loops;
    };
    // 306 and 304 differ only in the bit of value 2, which mode 2 has and mode 1 lacks, so that
    // bit alone decides the expected result.
    const Case cases[] = {{m_Ogg, 306, true}, {m_Wav, 2, true}, {m_Ogg, 304, false}, {m_Wav, 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file + " mode " + std::to_string(c.mode));
        AudioStream* stream = Open(c.file, c.mode);
        const int channel = m_Mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream);
        const std::vector<int16_t> out = MixFrames(m_Mixer, 66150);
        // Measured just short of the first 44100 frames, so it holds whether or not the stream
        // loops.
        EXPECT_NEAR(AudioTest::Frequency(out, 0, 0, 44000), 440, 2.0);
        if (c.loops)
        {
            // The tone goes on across the loop without a gap or a jump.
            EXPECT_NEAR(AudioTest::Frequency(out, 0, 0, 66150), 440, 2.0);
            EXPECT_NEAR(AudioTest::Rms(out, 0, 44100, 66150), AudioTest::TONE_RMS, 400);
            EXPECT_TRUE(m_Mixer.IsPlaying(channel));
            EXPECT_EQ(m_Mixer.GetStreamPosition(stream), 22050);
        }
        else
        {
            EXPECT_EQ(AudioTest::Rms(out, 0, 44102, 66150), 0.0);
            EXPECT_FALSE(m_Mixer.IsPlaying(channel));
            EXPECT_EQ(m_Mixer.GetStreamPosition(stream), 0) << "a stream that ended is rewound";
            EXPECT_GE(m_Mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream), 0);
        }
        EXPECT_TRUE(m_Mixer.CloseStream(stream));
    }
}

TEST_F(OfflineStreamTest, FrequencyOfAStreamChannelChangesItsPitch)
{
    AudioStream* stream = Open(m_Ogg, 306);
    const int channel = m_Mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream);
    // Twice the file's rate uses up two source frames per output frame: 44100 mixed frames consume
    // 88200, and 440 Hz is heard as 880 Hz.
    EXPECT_TRUE(m_Mixer.SetFrequency(channel, 88200));
    const std::vector<int16_t> out = MixFrames(m_Mixer, 44100);
    EXPECT_NEAR(AudioTest::Frequency(out, 0, 0, 44100), 880, 2.0);
    EXPECT_EQ(m_Mixer.GetStreamPosition(stream), 0) << "two loops of 44100 frames";
}

TEST_F(OfflineStreamTest, SyncPointsFireOncePerCrossingOnTheStreamThread)
{
    SyncLog log;
    AudioStream* stream = Open(m_Ogg, 306);
    EXPECT_TRUE(m_Mixer.AddSyncPoint(stream, 22050, "middle"));
    // Indexes follow the order of adding, not the position: this point is 1 and "middle" is 0, so
    // each pass reports 1 and then 0.
    EXPECT_TRUE(m_Mixer.AddSyncPoint(stream, 100, ""));
    EXPECT_FALSE(m_Mixer.AddSyncPoint(stream, -5, ""));
    EXPECT_TRUE(m_Mixer.SetSyncCallback(stream, &SyncLog::Record, &log));
    ASSERT_GE(m_Mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream), 0);

    // Three passes over two points give the six callbacks expected below; the refused point at -5
    // adds none.
    MixFrames(m_Mixer, 3 * 44100);
    ASSERT_EQ(log.WaitFor(6), 6u);
    // Taken only after WaitFor has returned, since that locks the same mutex.
    std::lock_guard<std::mutex> lock(log.mutex);
    EXPECT_EQ(log.indexes, (std::vector<int>{1, 0, 1, 0, 1, 0})) << "in play order, every loop";
    EXPECT_EQ(log.names[1], "middle");
    EXPECT_EQ(log.names[0], "");
    EXPECT_EQ(log.stream, stream);
    for (std::thread::id id : log.threads)
        EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(OfflineStreamTest, SyncPointsDecodedAheadButNotPlayedDoNotFire)
{
    SyncLog log;
    AudioStream* stream = Open(m_Ogg, 306);
    m_Mixer.AddSyncPoint(stream, 22050, "middle");
    m_Mixer.SetSyncCallback(stream, &SyncLog::Record, &log);

    // Stopped just before the point: the decoder went past it, playback did not.
    m_Mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream);
    // Ends 50 frames short of the point at 22050; the replay below ends 50 frames past it.
    MixFrames(m_Mixer, 22000);
    m_Mixer.StopStream(stream);

    // Played again from the start past the point: one crossing, not two.
    m_Mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream);
    MixFrames(m_Mixer, 22100);
    EXPECT_EQ(log.WaitFor(1), 1u);

    // A jump back before the point crosses it again.
    m_Mixer.SetStreamPosition(stream, 22000);
    // Moves from 22000 to 22100, crossing 22050 again. The log is never cleared, so the expected
    // total is two.
    MixFrames(m_Mixer, 100);
    EXPECT_EQ(log.WaitFor(2), 2u);
}

TEST_F(OfflineStreamTest, CloseFromItsOwnCallbackIsRefused)
{
    SyncLog log;
    log.mixer = &m_Mixer;
    AudioStream* stream = Open(m_Ogg, 306);
    m_Mixer.AddSyncPoint(stream, 10, "");
    m_Mixer.SetSyncCallback(stream, &SyncLog::Record, &log);
    m_Mixer.PlayStream(AudioMixer::FREE_CHANNEL, stream);
    MixFrames(m_Mixer, 1000);
    ASSERT_EQ(log.WaitFor(1), 1u);
    {
        // The inner scope frees the mutex before CloseStream below, as a callback on the stream's
        // thread needs it to finish.
        std::lock_guard<std::mutex> lock(log.mutex);
        EXPECT_FALSE(log.closedOwnStream);
    }
    // The refused close left the stream open, so closing it from the test thread still succeeds.
    EXPECT_TRUE(m_Mixer.CloseStream(stream));
}

TEST_F(OfflineStreamTest, FilesThatAreNoStreamDoNotOpen)
{
    const std::string junk = m_Dir + "/junk.ogg";
    // Starts with the Ogg page marker, so checking those four bytes alone would not be enough to
    // reject it.
    AudioTest::Run("echo 'OggS but nothing else' > '" + junk + "'");
    for (const std::string& file : {junk, m_Dir + "/missing.ogg", m_Dir})
        EXPECT_EQ(m_Mixer.OpenStream(file.c_str(), 306), nullptr) << file;
    EXPECT_EQ(m_Mixer.OpenStream(nullptr, 306), nullptr);
    EXPECT_EQ(m_Mixer.PlayStream(AudioMixer::FREE_CHANNEL, nullptr), -1);
}
