/*
 * Runs a sound manager and the mixer under it through whole scenarios: replacing, fading,
 * cross-fading, pausing, queueing and muting music, and playing samples beside it. A test starts a
 * stream or sample, advances time, usually with Frames, and reads the outcome back from the stream
 * object, the mixer's channels or the loudness of the mix. Volumes exist twice, as the float a
 * stream keeps and as the byte its channel gets, and the two can differ until the next update.
 * Sync callbacks write to a static list, so a test that counts them has to empty it first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "SoundFixture.h"
#include "message/Message.h"
#include "message/MessageData.h"
#include "message/MessageSender.h"

using namespace TZ2;

namespace
{
// What the sync callback was called with, and where.
struct SyncCalls
{
    struct Call
    {
        BaseObject* target;
        BaseObject* sender;
        // Lets a test tell whether the callback ran on its own thread or on the one that feeds the
        // stream.
        std::thread::id thread;
    };
    // Static because the callback is a function without an object to hold its results. The list
    // outlives a test, so calls from an earlier one stay in it until it is cleared.
    static std::vector<Call> s_Calls;

    static void Record(BaseObject* target, BaseObject* sender)
    {
        s_Calls.push_back({target, sender, std::this_thread::get_id()});
    }
};
std::vector<SyncCalls::Call> SyncCalls::s_Calls;

class SoundManagerTest : public SoundFixture
{
protected:
    // Plays a as the current stream and lets it run for a quarter second.
    std::shared_ptr<SoundStream> PlayingStream(const std::string& file)
    {
        auto stream = Stream(file);
        // EXPECT and not ASSERT: gtest's fatal checks return without a value, which does not
        // compile in a function that returns one.
        EXPECT_TRUE(m_Manager->PlayStream(stream, false, 306));
        // Position checks in the tests build on these 12 frames, such as 13 * FRAME after one
        // more.
        Frames(12);
        return stream;
    }

    // Steps the manager until the sync callback has run count times (the
    // crossings arrive from the stream's thread), then a little longer.
    void UpdateUntilSyncCalls(size_t count)
    {
        // The limit turns a crossing that does not arrive into a failed check in the caller
        // instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (SyncCalls::s_Calls.size() < count && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // With 0 ms elapsed the manager can handle crossings while timed fades stay where they
            // are.
            m_Manager->OnUpdate(0);
        }
        // Gives a surplus crossing time to show up, so that the caller's check of the count also
        // catches a callback that runs too often.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_Manager->OnUpdate(0);
    }

    // The meaning of value depends on the id: true is the silent state for a minimise message, but
    // the audible one for a focus message.
    void Send(MessageSender& bus, int id, bool value)
    {
        bus.SendMessage(Message(id, std::make_shared<TemplateMessageData<bool>>(value)));
    }
};
} // namespace

TEST_F(SoundManagerTest, AudioIsAvailableWhileAManagerRuns)
{
    EXPECT_TRUE(SoundManager::g_AudioAvailable);
    EXPECT_TRUE(Mixer().IsAvailable());
    // Both flags fall with the manager's destruction, so this needs m_Manager to be its last
    // owner.
    m_Manager.reset();
    EXPECT_FALSE(SoundManager::g_AudioAvailable);
    EXPECT_FALSE(Mixer().IsAvailable());
}

// With no device every operation keeps working and does nothing.
TEST_F(SoundManagerTest, WithoutADeviceEverythingIsSilentAndSafe)
{
    m_Manager.reset();
    Mixer().SetDevice(nullptr);
    // SDL takes its driver from this variable. No driver has this name, so the manager created
    // below finds no device. The setting has to be in place before that constructor runs.
    AudioTest::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    m_Manager = std::make_shared<SoundManager>(m_Lua, 44100, 32);
    EXPECT_FALSE(SoundManager::g_AudioAvailable);

    Sound sound(1, 1, 1);
    ArchiveFlags flags(ARCHIVETYPE_CURRENT);
    // Loading counts as a success without a device, so a caller does not take silence for a
    // missing file. The null sample and the -1 from PlaySample show that nothing was loaded.
    EXPECT_EQ(sound.LoadSample(m_Wav, flags, 1), 0) << "reported as loaded";
    EXPECT_EQ(sound.GetSample(), nullptr);
    EXPECT_EQ(sound.PlaySample(1, 0, 1, false), -1);
    EXPECT_EQ(sound.PlaySample(0.5f, 0, 2, true), -1);
    EXPECT_EQ(sound.GetLength(), 0);

    auto stream = Stream(m_Ogg);
    EXPECT_FALSE(m_Manager->PlayStream(stream, false, 306));
    EXPECT_FALSE(m_Manager->PlayStream(std::shared_ptr<SoundStream>(), false, 306));
    m_Manager->CrossFadeStream(1000, 1, 100, Stream(m_OtherOgg), 600, 306);
    EXPECT_FALSE(m_Manager->SetupNextStream(stream, 306));
    EXPECT_FALSE(m_Manager->PauseStream(0));
    EXPECT_FALSE(m_Manager->IsStreamPlaying(stream));
    EXPECT_FALSE(m_Manager->StopStream());
    m_Manager->StopStreams();
    m_Manager->SetStreamVolumeTimed(0, 100);
    m_Manager->SetOverallSampleVolume(0.5f);
    m_Manager->SetMuted(true);
    m_Manager->OnUpdate(20);
    // Still null after all the calls above: without a device not even the file is opened.
    EXPECT_EQ(stream->m_Stream, nullptr);
    EXPECT_FALSE(m_Manager->StopAllSamples());
    EXPECT_FALSE(m_Manager->PauseAllSounds(true));
    EXPECT_EQ(m_Manager->GetChannelsPlaying(), 0);
    EXPECT_EQ(m_Manager->GetCPUUsage(), 0.0f);
}

TEST_F(SoundManagerTest, PlayingAStreamReplacesTheCurrentOne)
{
    auto first = PlayingStream(m_Ogg);
    ASSERT_NE(first->m_Stream, nullptr);
    // Kept in a local because m_Channel becomes -1 when the stream is stopped, and the mixer is
    // asked about the old channel after that.
    const int channel = first->m_Channel;
    EXPECT_EQ(Volume(first), 255);
    EXPECT_EQ(Position(first), 12 * FRAME);
    EXPECT_TRUE(m_Manager->IsStreamPlaying(first));

    // Asking again, directly or by resuming, keeps the music going where it is.
    EXPECT_TRUE(m_Manager->PlayStream(first, false, 306));
    // A null pointer stands for the current stream, which is already running here, so the call
    // succeeds and changes nothing.
    EXPECT_TRUE(m_Manager->PlayStream(std::shared_ptr<SoundStream>(), false, 306));
    EXPECT_EQ(first->m_Channel, channel);
    EXPECT_EQ(Position(first), 12 * FRAME);

    auto second = Stream(m_OtherOgg);
    EXPECT_TRUE(m_Manager->PlayStream(second, false, 306));
    EXPECT_EQ(first->m_Stream, nullptr) << "stopped and closed";
    EXPECT_EQ(first->m_Channel, -1);
    EXPECT_FALSE(Mixer().IsPlaying(channel));
    Frames(1);
    // One frame after the change the position is one frame, so the new music began at its own
    // start and did not take over the old position.
    EXPECT_EQ(Position(second), FRAME);

    // A file that does not open: the old music has stopped, nothing plays.
    auto missing = Stream(m_Dir + "/missing.ogg");
    EXPECT_FALSE(m_Manager->PlayStream(missing, false, 306));
    EXPECT_EQ(second->m_Stream, nullptr);
    EXPECT_EQ(m_Manager->GetChannelsPlaying(), 0);
    m_Manager->StopStreams();
}

TEST_F(SoundManagerTest, ResumingWithNoMusicReportsNothingPlayed)
{
    // Null asks for the current stream, and there is none to resume.
    EXPECT_FALSE(m_Manager->PlayStream(std::shared_ptr<SoundStream>(), false, 306));
}

TEST_F(SoundManagerTest, StreamVolumeFollowsBaseAndOverallVolume)
{
    auto stream = PlayingStream(m_Ogg);
    struct Case
    {
        float base, overall, volume;
        int heard;
    };
    // The heard byte is base * overall * volume * 255 with the fraction dropped: 0.5 * 0.5 * 1 *
    // 255 = 63.75 gives 63. Without the clamp, 1.5 * 255 = 382 would wrap to 126 in a byte.
    const Case cases[] = {
        {1, 1, 1, 255}, {0.5f, 1, 1, 127}, {1, 0.5f, 1, 127}, {1, 1, 0.5f, 127}, {0.5f, 0.5f, 1, 63},
        // Clamped: a loud base volume does not wrap around to a quiet byte.
        {1.5f, 1, 1, 255}, {1, 1, 2, 255}, {1, 1, -1, 0},
    };
    for (const Case& c : cases)
    {
        stream->m_BaseVolume = c.base;
        m_Manager->SetOverallStreamVolume(c.overall);
        // Comes last because this call sends the product to the channel at once, while a changed
        // base or overall volume alone waits for an update.
        m_Manager->SetStreamVolume(stream, c.volume);
        EXPECT_EQ(Volume(stream), c.heard) << c.base << " " << c.overall << " " << c.volume;
    }
    // The overall volume reaches a stream at its next update.
    stream->m_BaseVolume = 1;
    m_Manager->SetStreamVolume(stream, 1);
    m_Manager->SetOverallStreamVolume(0.2f);
    EXPECT_EQ(Volume(stream), 255);
    m_Manager->OnUpdate(20);
    // 0.2 * 255 = 51.
    EXPECT_EQ(Volume(stream), 51);
    EXPECT_FLOAT_EQ(m_Manager->GetOverallStreamVolume(), 0.2f);
    // The setter clamps, so the getter below returns 1 and not the 7 passed in.
    m_Manager->SetOverallStreamVolume(7);
    EXPECT_FLOAT_EQ(m_Manager->GetOverallStreamVolume(), 1);
}

TEST_F(SoundManagerTest, SampleMasterSilencesSamplesButNotMusic)
{
    auto sound = LoadedSound();
    m_Manager->SetOverallSampleVolume(0);
    EXPECT_EQ(Mixer().GetSFXMasterVolume(), 0);
    // Looped, so that the sample is still sounding at each later measurement.
    const int channel = sound->PlaySample(1, 0, 1, true);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Loudness(), 0.0);

    auto stream = PlayingStream(m_Ogg);
    // The looping sample is still silenced, so this is the music alone. It would be silent too if
    // the sample master also scaled streams.
    EXPECT_GT(Loudness(), 0.6 * AudioTest::TONE_RMS);

    // The music has to stop before the sample can be measured by itself.
    m_Manager->StopStreams();
    m_Manager->SetOverallSampleVolume(0.5f);
    EXPECT_EQ(Mixer().GetSFXMasterVolume(), 127);
    EXPECT_FLOAT_EQ(m_Manager->GetOverallSampleVolume(), 0.5f);
    // The master works as the byte 127 out of 255, about 0.498, and not as the exact 0.5 that the
    // getter returns.
    EXPECT_NEAR(Loudness(), AudioTest::TONE_RMS * 127 / 255, AudioTest::TONE_RMS * 0.02);
}

// A volume from outside (a script, the preferences) may be anything a float holds.
TEST_F(SoundManagerTest, MasterVolumesStayWithinZeroToOneAndNaNIsSilence)
{
    auto stream = PlayingStream(m_Ogg);
    struct Case
    {
        float given, kept;
        int heard;
    };
    // NaN makes every ordered comparison false, so whether a plain min and max clamp removes it
    // depends on the order of the operands. Here it has to end as 0 with either sign, while
    // positive infinity clamps to 1.
    const Case cases[] = {{0.5f, 0.5f, 127}, {7, 1, 255}, {-1, 0, 0}, {NAN, 0, 0}, {INFINITY, 1, 255}, {-NAN, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.given);
        m_Manager->SetOverallSampleVolume(c.given);
        // Exact equality also catches a NaN that was kept, since NaN is not equal to anything.
        EXPECT_EQ(m_Manager->GetOverallSampleVolume(), c.kept);
        EXPECT_EQ(Mixer().GetSFXMasterVolume(), c.heard);
        m_Manager->SetOverallStreamVolume(c.given);
        EXPECT_EQ(m_Manager->GetOverallStreamVolume(), c.kept);
        // The sample master reached the mixer at once, but the stream's channel gets the new
        // overall volume only in an update.
        m_Manager->OnUpdate(20);
        EXPECT_EQ(Volume(stream), c.heard);
    }
}

TEST_F(SoundManagerTest, WindowAndUserMutesSilenceEverything)
{
    auto bus = std::make_shared<MessageSender>();
    bus->AddMessageListener(m_Manager);
    auto sound = LoadedSound();
    m_Manager->SetOverallSampleVolume(0.8f);
    ASSERT_GE(sound->PlaySample(1, 0, 1, true), 0);
    auto stream = PlayingStream(m_Ogg);
    // The bytes that have to come back after each mute are 0.8 * 255 = 204 for the samples and 0.6
    // * 255 = 153 for this stream.
    m_Manager->SetStreamVolume(stream, 0.6f);
    // Reference for sample and music together, measured before the first mute.
    const double playing = Loudness();
    ASSERT_GT(playing, 0.0);

    struct Step
    {
        const char* what;
        bool user;   // SetMuted
        int message; // 0 for none
        bool value;
        bool silent;
    };
    // The rows build on each other, so their order counts. The user's mute and the window's state
    // are kept apart: regaining the focus or restoring the window ends only the window's part, and
    // the sound returns when the user unmutes too.
    const Step steps[] = {
        {"minimised", false, MSG_MINIMIZED_CHANGED, true, true},
        {"restored", false, MSG_MINIMIZED_CHANGED, false, false},
        {"focus lost", false, MSG_FOCUS_CHANGED, false, true},
        {"focus back", false, MSG_FOCUS_CHANGED, true, false},
        {"user mute", true, 0, false, true},
        {"focus lost while muted", true, MSG_FOCUS_CHANGED, false, true},
        {"focus back keeps the user mute", true, MSG_FOCUS_CHANGED, true, true},
        {"restored keeps the user mute", true, MSG_MINIMIZED_CHANGED, false, true},
        {"unmuted", false, 0, false, false},
        {"another message changes nothing", false, MSG_WINDOW_RESIZED, true, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        // Set before the message goes out, so that the step shows what the message does on top of
        // the user's choice.
        m_Manager->SetMuted(step.user);
        if (step.message)
            Send(*bus, step.message, step.value);
        Frames(1);
        EXPECT_EQ(Mixer().GetSFXMasterVolume(), step.silent ? 0 : 204);
        EXPECT_EQ(Volume(stream), step.silent ? 0 : 153);
        if (step.silent)
            EXPECT_EQ(Loudness(), 0.0);
        else
            EXPECT_NEAR(Loudness(), playing, playing * 0.05);
    }

    // Music that starts while muted stays silent.
    m_Manager->SetMuted(true);
    auto other = Stream(m_OtherOgg);
    ASSERT_TRUE(m_Manager->PlayStream(other, false, 306));
    EXPECT_EQ(Volume(other), 0);
    m_Manager->SetMuted(false);
    // Unmuting reaches the channel without an update in between, unlike a new overall stream
    // volume.
    EXPECT_EQ(Volume(other), 255);
    m_Manager->StopStreams();
}

TEST_F(SoundManagerTest, TimedVolumeMovesEachFrameAndStopsAtTheTarget)
{
    auto stream = PlayingStream(m_Ogg);
    // 0 ms is taken as 1 ms: the next frame is there.
    m_Manager->SetStreamVolumeTimed(stream, 1, 0.2f, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(stream->m_Volume, 0.2f);
    EXPECT_EQ(Volume(stream), 51);

    // From the present volume, over 100 ms in 20 ms frames.
    m_Manager->SetStreamVolumeTimed(1.0f, 100);
    // From 0.2 to 1 in 100 ms is 0.008 per ms, or 0.16 a frame: 0.36, 0.52 and so on. The sixth
    // entry repeats 1 because the fade must stop at its target and not run past it.
    const float expected[] = {0.36f, 0.52f, 0.68f, 0.84f, 1.0f, 1.0f};
    for (float volume : expected)
    {
        Frames(1);
        EXPECT_NEAR(stream->m_Volume, volume, 1e-5);
    }
    // With two volumes the fade starts from the first and not from the present one. From 0.5 to 0
    // in 40 ms is 0.0125 per ms, so 0.25 a frame.
    m_Manager->SetStreamVolumeTimed(0.5f, 0.0f, 40);
    EXPECT_FLOAT_EQ(stream->m_Volume, 0.5f) << "set at once";
    EXPECT_EQ(Volume(stream), 255) << "heard from the next update";
    Frames(1);
    EXPECT_NEAR(stream->m_Volume, 0.25f, 1e-5);
    // By the arithmetic one more frame ends the fade. The others show that the volume then stays
    // at exactly 0.
    Frames(5);
    EXPECT_EQ(stream->m_Volume, 0.0f);
    EXPECT_TRUE(m_Manager->IsStreamPlaying(stream)) << "a fade does not stop the music";
}

TEST_F(SoundManagerTest, CrossFadeWaitsRewindsFadesInAndSwaps)
{
    auto current = PlayingStream(m_Ogg);
    auto next = Stream(m_OtherOgg);
    // The current stream fades out over 1000 ms, while next waits 600 ms and then rises to 1.0
    // within 100 ms. In 20 ms frames the wait ends at frame 30, the rise at frame 35 and the
    // fade-out at frame 50.
    m_Manager->CrossFadeStream(1000, 1.0f, 100, next, 600, 306);
    ASSERT_NE(next->m_Stream, nullptr);
    EXPECT_EQ(Volume(next), 0) << "starts silent";

    // The waiting stream already runs, unheard, so its position grows with each frame until the
    // rewind.
    for (int frame = 1; frame <= 29; ++frame)
    {
        Frames(1);
        ASSERT_EQ(Position(next), frame * FRAME) << "frame " << frame;
        ASSERT_EQ(next->m_Volume, 0.0f);
        ASSERT_EQ(Volume(next), 0);
    }
    // 20 ms of a 1000 ms fade take 0.02 a frame, so 29 frames leave 0.42.
    EXPECT_NEAR(current->m_Volume, 1.0f - 29 * 0.02f, 1e-4);
    Frames(1);
    EXPECT_EQ(Position(next), 0) << "rewound in frame 30";
    EXPECT_EQ(next->m_Volume, 0.0f);
    Frames(1);
    EXPECT_NEAR(next->m_Volume, 0.2f, 1e-5) << "fades in from frame 31";
    // 0.2 * 255 is 51. A float just below 0.2 loses its fraction and gives 50, hence the tolerance
    // of 1.
    EXPECT_NEAR(Volume(next), 51, 1);
    EXPECT_EQ(Position(next), FRAME);

    // The next stream is up by frame 35 (float steps may take a frame more),
    // the current one down by frame 50: then they swap.
    int frame = 31 + FramesUntil([&] { return next->m_Volume == 1.0f; });
    EXPECT_NEAR(frame, 35, 1);
    frame += FramesUntil([&] { return current->m_Stream == nullptr; });
    EXPECT_NEAR(frame, 50, 1) << "stopped and closed when the cross-fade ends";
    EXPECT_EQ(current->m_Volume, 0.0f);
    EXPECT_TRUE(m_Manager->PlayStream(next, false, 306)) << "the new stream is current";
    // Counted from the rewind in frame 30, so neither the swap nor the PlayStream call above moved
    // the music.
    EXPECT_EQ(Position(next), (frame - 30) * FRAME);
    m_Manager->StopStreams();
}

TEST_F(SoundManagerTest, WithoutRestoreTheNextStreamIsNotRewound)
{
    m_Manager->m_RestorePosition = false;
    PlayingStream(m_Ogg);
    auto next = Stream(m_OtherOgg);
    m_Manager->CrossFadeStream(1000, 1.0f, 100, next, 600, 306);
    Frames(31);
    // Only the rewind is left out. The delay still applies, as the volume of 0.2 after frame 31
    // shows, and the position counts all frames since the start.
    EXPECT_EQ(Position(next), 31 * FRAME);
    EXPECT_NEAR(next->m_Volume, 0.2f, 1e-5);
    m_Manager->StopStreams();
}

TEST_F(SoundManagerTest, CrossFadeToTheSameFileOnlyFades)
{
    auto current = PlayingStream(m_Ogg);
    m_Manager->SetStreamVolume(current, 0.4f);
    // A separate object for the file that is playing, so the match cannot rest on the pointer.
    auto same = Stream(m_Ogg);
    m_Manager->CrossFadeStream(1000, 0.9f, 100, same, 600, 306);
    EXPECT_EQ(same->m_Stream, nullptr) << "the second object is not opened";
    Frames(1);
    // The change from 0.4 to 0.9 takes the first duration, 1000 ms: 0.0005 per ms, or 0.01 a
    // frame. The fade-in time of 100 ms and the delay are not used.
    EXPECT_NEAR(current->m_Volume, 0.41f, 1e-5);
    EXPECT_EQ(Position(current), 13 * FRAME);
    Frames(50);
    EXPECT_EQ(current->m_Volume, 0.9f);
    EXPECT_TRUE(m_Manager->PlayStream(current, false, 306)) << "still current";
    // 12 + 1 + 50 frames without a break, modulo 44100 because the music loops there.
    EXPECT_EQ(Position(current), 63 * FRAME % 44100);
    m_Manager->StopStreams();
}

TEST_F(SoundManagerTest, ACrossFadeDuringACrossFadeFinishesTheFirstAtOnce)
{
    auto first = PlayingStream(m_Ogg);
    auto second = Stream(m_OtherOgg);
    m_Manager->CrossFadeStream(1000, 1.0f, 100, second, 0, 306);
    Frames(3);
    // With a delay of 0 the fade-in starts in the first frame, so three steps of 0.2 give 0.6.
    EXPECT_NEAR(second->m_Volume, 0.6f, 1e-5);

    auto third = Stream(m_Wav);
    // A fade has room for one outgoing and one incoming stream. To let a third in, the first is
    // dropped and the second takes the outgoing place.
    m_Manager->CrossFadeStream(200, 0.5f, 100, third, 0, 306);
    EXPECT_EQ(first->m_Stream, nullptr) << "the old stream is stopped";
    EXPECT_EQ(Position(second), 3 * FRAME) << "the incoming one goes on, now current";
    EXPECT_EQ(second->m_TargetVolume, 0.0f);
    // The fade-out starts from the 0.6 that second had reached and not from 1. At 0.003 per ms it
    // loses 0.06 a frame and is gone after the 10 frames below.
    EXPECT_NEAR(second->m_FadeRate, 0.6f / 200, 1e-6);
    Frames(10);
    EXPECT_EQ(second->m_Stream, nullptr);
    EXPECT_FLOAT_EQ(third->m_Volume, 0.5f);
    EXPECT_TRUE(m_Manager->PlayStream(third, false, 306));
    m_Manager->StopStreams();
}

TEST_F(SoundManagerTest, ACrossFadeBackToTheIncomingMusicKeepsItPlaying)
{
    auto first = PlayingStream(m_Ogg);
    auto second = Stream(m_OtherOgg);
    m_Manager->CrossFadeStream(1000, 1.0f, 100, second, 600, 306);
    Frames(5);
    // Again a new object for a file already in use, this time the incoming one. It becomes current
    // and goes from its volume of 0 to 0.8 in 1000 ms, which is 0.016 a frame and takes 50 frames.
    m_Manager->CrossFadeStream(1000, 0.8f, 100, Stream(m_OtherOgg), 600, 306);
    EXPECT_EQ(first->m_Stream, nullptr);
    EXPECT_EQ(second->m_TargetVolume, 0.8f);
    EXPECT_NEAR(second->m_FadeRate, 0.8f / 1000, 1e-6);
    Frames(60);
    EXPECT_EQ(second->m_Volume, 0.8f);
    // 5 + 60 frames without a rewind: the delay of the first cross-fade, and the rewind due at its
    // end, were dropped.
    EXPECT_EQ(Position(second), 65 * FRAME % 44100);
    EXPECT_TRUE(m_Manager->PauseStream(0)) << "the only stream, current";
}

TEST_F(SoundManagerTest, CrossFadeToNothingEndsInSilence)
{
    auto current = PlayingStream(m_Ogg);
    m_Manager->CrossFadeStream(100, 1.0f, 100, std::shared_ptr<SoundStream>(), 600, 306);
    EXPECT_NEAR(FramesUntil([&] { return current->m_Stream == nullptr; }), 5, 1) << "stopped when it reached 0";
    // The stream that faded out is no longer current, so neither the immediate nor the timed pause
    // finds anything to act on.
    EXPECT_FALSE(m_Manager->PauseStream(0));
    EXPECT_FALSE(m_Manager->PauseStream(100));
    EXPECT_EQ(m_Manager->GetChannelsPlaying(), 0);

    // From silence, a cross-fade brings the new music in and makes it current.
    auto next = Stream(m_OtherOgg);
    m_Manager->CrossFadeStream(1000, 1.0f, 100, next, 100, 306);
    // 100 ms of delay and 100 ms of fade-in are 5 + 5 frames.
    EXPECT_NEAR(FramesUntil([&] { return next->m_Volume == 1.0f; }), 10, 1);
    EXPECT_EQ(Volume(next), 255);
    Frames(1);
    EXPECT_TRUE(m_Manager->PauseStream(0));
}

TEST_F(SoundManagerTest, PauseSavesThePositionForTheNextPlay)
{
    for (bool restore : {true, false})
    {
        SCOPED_TRACE(restore ? "restore on" : "restore off");
        m_Manager->m_RestorePosition = restore;
        auto stream = PlayingStream(m_Ogg);
        EXPECT_TRUE(m_Manager->PauseStream(0));
        // Saved in both modes. m_RestorePosition decides only at the next play whether the
        // position is used.
        EXPECT_EQ(stream->m_SavedPosition, 12 * FRAME);
        EXPECT_NE(stream->m_Stream, nullptr) << "stays open";
        // The open stream itself is rewound, so the place to resume from is found only in
        // m_SavedPosition.
        EXPECT_EQ(Position(stream), 0);
        EXPECT_EQ(m_Manager->GetChannelsPlaying(), 0);
        EXPECT_FALSE(m_Manager->PauseStream(0)) << "already paused";

        EXPECT_TRUE(m_Manager->PlayStream(std::shared_ptr<SoundStream>(), false, 306));
        // Cleared even when restoring is off, so that an old position cannot come back at a later
        // play.
        EXPECT_EQ(stream->m_SavedPosition, 0) << "used once";
        EXPECT_EQ(Position(stream), restore ? 12 * FRAME : 0);
        Frames(1);
        EXPECT_EQ(Position(stream), (restore ? 13 : 1) * FRAME);
        EXPECT_EQ(Volume(stream), 255);
        m_Manager->StopStreams();
    }
}

TEST_F(SoundManagerTest, FadedPauseHappensWhenTheMusicReachesZero)
{
    auto stream = PlayingStream(m_Ogg);
    // A timed pause only starts the fade and returns false. True is the answer of a pause that
    // took effect at once.
    EXPECT_FALSE(m_Manager->PauseStream(100));
    EXPECT_FALSE(m_Manager->PauseStream(100)) << "already fading";
    // Rounding may cost a frame more than the 5 expected, so the position checks below use the
    // measured count.
    const int frames = FramesUntil([&] { return m_Manager->GetChannelsPlaying() == 0; });
    EXPECT_NEAR(frames, 5, 1);
    EXPECT_EQ(stream->m_Volume, 0.0f);
    EXPECT_EQ(stream->m_SavedPosition, (12 + frames) * FRAME);
    EXPECT_FALSE(m_Manager->PauseStream(0)) << "already paused";

    // Resumed silent where it stopped; the game fades it back in.
    EXPECT_TRUE(m_Manager->PlayStream(std::shared_ptr<SoundStream>(), false, 306));
    EXPECT_EQ(Position(stream), (12 + frames) * FRAME);
    m_Manager->SetStreamVolumeTimed(1.0f, 100);
    // 0.2 a frame needs five frames. The sixth allows for rounding.
    Frames(6);
    EXPECT_EQ(Volume(stream), 255);
    m_Manager->StopStreams();
}

TEST_F(SoundManagerTest, PauseDuringACrossFadePausesTheIncomingStream)
{
    auto first = PlayingStream(m_Ogg);
    auto second = Stream(m_OtherOgg);
    m_Manager->CrossFadeStream(1000, 1.0f, 100, second, 600, 306);
    Frames(5);
    EXPECT_FALSE(m_Manager->PauseStream(40));
    Frames(2);
    EXPECT_EQ(first->m_Stream, nullptr);
    // Five frames of the cross-fade plus two for the 40 ms pause.
    EXPECT_EQ(second->m_SavedPosition, 7 * FRAME) << "never rewound: the delay was dropped";
    EXPECT_EQ(m_Manager->GetChannelsPlaying(), 0);
    EXPECT_TRUE(m_Manager->PlayStream(std::shared_ptr<SoundStream>(), false, 306));
    EXPECT_EQ(Position(second), 7 * FRAME);
    m_Manager->StopStreams();
}

TEST_F(SoundManagerTest, SyncCallbackRunsInTheUpdateOncePerCrossing)
{
    SyncCalls::s_Calls.clear();
    auto target = std::make_shared<BaseObject>();
    // The callback passes on a raw pointer, so target has to live until the last call.
    m_Manager->m_SyncCallback = iGuiMethod(target.get(), &SyncCalls::Record);
    auto stream = Stream(m_Ogg);
    stream->m_SyncPoints.push_back(100);
    stream->m_SyncPoints.push_back(22050);
    ASSERT_TRUE(m_Manager->PlayStream(stream, false, 306));
    // Set by hand because no switch is queued here. The test below queues one and does without
    // this call.
    m_Manager->SetSyncCallback(&SoundManager::OnSyncPointCrossed);

    // Both points, then the first again after the loop.
    AudioTest::MixFrames(Mixer(), 44100 + 1000);
    EXPECT_TRUE(SyncCalls::s_Calls.empty()) << "nothing runs on the stream's thread";
    UpdateUntilSyncCalls(3);
    ASSERT_EQ(SyncCalls::s_Calls.size(), 3u);
    for (const SyncCalls::Call& call : SyncCalls::s_Calls)
    {
        EXPECT_EQ(call.target, target.get());
        EXPECT_EQ(call.sender, stream.get());
        EXPECT_EQ(call.thread, std::this_thread::get_id());
    }
    EXPECT_TRUE(m_Manager->IsStreamPlaying(stream)) << "no switch was asked for";
    m_Manager->StopStreams();
}

TEST_F(SoundManagerTest, SwitchAtSyncPointWaitsForTheCrossing)
{
    SyncCalls::s_Calls.clear();
    m_Manager->m_SyncCallback = iGuiMethod(nullptr, &SyncCalls::Record);
    auto current = Stream(m_Ogg);
    current->m_SyncPoints.push_back(22050);
    ASSERT_TRUE(m_Manager->PlayStream(current, false, 306));
    Frames(2);
    auto next = Stream(m_OtherOgg);
    // The file is opened when the stream is queued and not at the switch, so a file that fails is
    // reported by this call.
    EXPECT_TRUE(m_Manager->PlayStream(next, true, 306));
    EXPECT_NE(next->m_Stream, nullptr) << "opened, waiting";
    EXPECT_EQ(Mixer().GetChannelsPlaying(), 1);

    Frames(20);
    EXPECT_NE(current->m_Stream, nullptr) << "the point is not reached yet";
    // The 22 frames so far are 440 ms, or 19404 of the 22050 positions at 44100 Hz. Another 5000
    // pass the point without reaching the loop.
    AudioTest::MixFrames(Mixer(), 5000);
    UpdateUntilSyncCalls(1);
    EXPECT_EQ(current->m_Stream, nullptr);
    ASSERT_EQ(SyncCalls::s_Calls.size(), 1u);
    EXPECT_EQ(SyncCalls::s_Calls[0].sender, next.get()) << "after the switch";
    EXPECT_GE(next->m_Channel, 0);
    EXPECT_EQ(Mixer().GetChannelsPlaying(), 1);
    Frames(1);
    // The new stream starts at 0 when the switch happens, and waiting for the callback mixes
    // nothing, so only the last frame counts.
    EXPECT_EQ(Position(next), FRAME);
    EXPECT_EQ(Volume(next), 255);
    m_Manager->StopStreams();
}

TEST_F(SoundManagerTest, QueueingNeedsMusicUnderWayAndAFileThatOpens)
{
    auto next = Stream(m_OtherOgg);
    EXPECT_TRUE(m_Manager->PlayStream(next, true, 306)) << "no current stream: plays at once";
    EXPECT_EQ(m_Manager->GetChannelsPlaying(), 1);

    Frames(1);
    auto missing = Stream(m_Dir + "/missing.ogg");
    // A failure while queueing leaves the current music alone. Played without waiting, a missing
    // file would have stopped it.
    EXPECT_FALSE(m_Manager->PlayStream(missing, true, 306));
    Frames(60);
    EXPECT_EQ(Position(next), 61 * FRAME % 44100) << "the music goes on";
    m_Manager->StopStreams();
}

TEST_F(SoundManagerTest, SamplesStopAndPauseThroughTheManager)
{
    auto sound = LoadedSound();
    const int a = sound->PlaySample(1, 0, 1, true);
    const int b = sound->PlaySample(0.5f, 0, 1, true);
    auto stream = PlayingStream(m_Ogg);
    EXPECT_EQ(m_Manager->GetChannelsPlaying(), 3);

    EXPECT_TRUE(m_Manager->PauseAllSounds(true));
    EXPECT_TRUE(Mixer().GetPaused(a));
    EXPECT_TRUE(Mixer().GetPaused(stream->m_Channel));
    // Paused channels keep their place but do not count as playing.
    EXPECT_EQ(m_Manager->GetChannelsPlaying(), 0);
    EXPECT_TRUE(m_Manager->PauseAllSounds(false));

    EXPECT_TRUE(m_Manager->StopSample(a));
    EXPECT_FALSE(m_Manager->StopSample(a)) << "a stale channel addresses nothing";
    // Sample b is still there to be stopped, which is why this returns true after a is gone.
    EXPECT_TRUE(m_Manager->StopAllSamples());
    EXPECT_FALSE(Mixer().IsPlaying(b));
    EXPECT_EQ(m_Manager->GetChannelsPlaying(), 1) << "the music is not a sample";
    EXPECT_GE(m_Manager->GetCPUUsage(), 0.0f);
    m_Manager->StopStreams();
}
