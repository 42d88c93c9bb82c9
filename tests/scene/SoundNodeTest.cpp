// Sound nodes against a recording stand-in for the mixer's channel calls.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "window/GameWindowHeadless.h"
#include "message/MessageSender.h"
#include "scene/SoundNodeFixture.h"

using namespace TZ2;

namespace
{
// The recorder in m_Channels writes each call as a line of text, a play as channel, volume, pan
// and pitch factor. Take returns the lines so far and empties the record, so each check sees only
// the calls since the last one.
class SoundNodeTest : public SoundNodeFakeFixture
{
protected:
    // Max users 1, min start interval 200, a 1000 ms sound.
    SoundNode* LimitedNode() { return AddNode(MakeSound(1000)); }
};
} // namespace

// With room for one user and an interval of 200 ms, a second play after 6 frames (96 ms) starts
// nothing, while one after 19 frames (304 ms) gets a new channel. Either way it counts as a user,
// because the 1000 ms sound is still running. A running loop is kept whatever the interval, and a
// forced restart ignores the limits.
TEST_F(SoundNodeTest, PlayLimitsCountOverlappingPlaysAsUsers)
{
    struct Case
    {
        const char* what;
        bool forced;
        bool firstLooped;
        bool secondLooped;
        int framesBetween; // of 16 ms
        const char* calls;
        int users;
        // True when the second play started nothing and returned the channel already tracked.
        bool sameChannel;
    };
    const Case cases[] = {
        {"a second play 96 ms after the first", false, false, false, 6, "play 1 v1 p0 f1\n", 2, true},
        {"a second play 304 ms after the first", false, false, false, 19, "play 1 v1 p0 f1\nplay 2 v1 p0 f1\n", 2,
         false},
        {"forced restart at once", true, false, false, 0, "play 1 v1 p0 f1\nplay 2 v1 p0 f1\n", 2, false},
        {"a second loop, late", false, true, true, 19, "play 1 v1 p0 f1 looped\n", 2, true},
        {"a one-shot after a loop is a loop too", false, true, false, 19, "play 1 v1 p0 f1 looped\n", 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Restarts the channel numbering, so that every case can expect its first play on channel
        // 1.
        m_Channels.lastChannel = 0;
        SoundNode* node = LimitedNode();
        node->m_ForcedRestart = c.forced;
        const int first = node->PlaySample(c.firstLooped);
        Frames(c.framesBetween, 16);
        const int second = node->PlaySample(c.secondLooped);
        EXPECT_EQ(m_Channels.Take(), c.calls);
        EXPECT_EQ(node->GetUsers(), c.users);
        EXPECT_EQ(first == second, c.sameChannel);
        EXPECT_EQ(node->GetChannel(), second);
        // The frame purges this node and its destruction may record a stop. Taking the record here
        // keeps that line out of the next case's calls.
        node->SetObsolete(true);
        Frame(16);
        m_Channels.Take();
    }
}

TEST_F(SoundNodeTest, ForcedRestartStartsANewChannelEveryTime)
{
    SoundNode* node = LimitedNode();
    node->m_ForcedRestart = true;
    // The recorder numbers channels upward from 1, so the expected channel is also the count of
    // plays. All four start within 64 ms, so none of the 1000 ms users has ended when they are
    // counted.
    for (int expected = 1; expected <= 4; ++expected)
    {
        EXPECT_EQ(node->PlaySample(false), expected);
        Frame(16);
    }
    EXPECT_EQ(node->GetUsers(), 4);
    // One-shots started before the last play out: none was stopped.
    EXPECT_EQ(m_Channels.Take(), "play 1 v1 p0 f1\nplay 2 v1 p0 f1\nplay 3 v1 p0 f1\nplay 4 v1 p0 f1\n");
}

TEST_F(SoundNodeTest, ANewLoopStopsTheLoopTheNodeTracks)
{
    SoundNode* node = LimitedNode();
    // The arguments are volume, pan, pitch factor, looped and forced restart, as the recorded line
    // shows.
    EXPECT_EQ(node->PlaySample(0.5f, -0.5f, 2.0f, true, false), 1);
    EXPECT_EQ(node->PlaySample(1.0f, 0.0f, 1.0f, true, true), 2);
    // The old loop is stopped before the new one starts. Otherwise channel 1 would go on with no
    // node tracking it.
    EXPECT_EQ(m_Channels.Take(), "play 1 v0.5 p-0.5 f2 looped\nstop 1\nplay 2 v1 p0 f1 looped\n");
    EXPECT_EQ(m_Channels.playing, std::set<int>{2});
}

TEST_F(SoundNodeTest, StoppingWaitsForTheLastUserUnlessForced)
{
    SoundNode* node = LimitedNode();
    node->PlaySample(false);
    // Played at once, so it falls inside the interval: one channel now has two users.
    node->PlaySample(false);
    ASSERT_EQ(node->GetUsers(), 2);
    m_Channels.Take();

    // An unforced stop takes off one user and returns false while another remains; the channel
    // plays on. The second stop takes off the last user, stops the channel and returns true.
    EXPECT_FALSE(node->StopSample(false));
    EXPECT_EQ(m_Channels.Take(), "");
    EXPECT_EQ(node->GetChannel(), 1);
    EXPECT_TRUE(node->StopSample(false));
    EXPECT_EQ(m_Channels.Take(), "stop 1\n");
    EXPECT_EQ(node->GetChannel(), -1);
    EXPECT_EQ(node->GetUsers(), 0);
    EXPECT_FALSE(node->StopSample(false)) << "nothing left to stop";

    node->PlaySample(false);
    node->PlaySample(false);
    EXPECT_TRUE(node->StopSample(true));
    // No time has passed since the very first play, yet channel 2 starts, because the stopped node
    // had no users left. The second play shares that channel, and the forced stop drops both users
    // at once.
    EXPECT_EQ(m_Channels.Take(), "play 2 v1 p0 f1\nstop 2\n");
    EXPECT_EQ(node->GetUsers(), 0);

    // The node's own forced stop makes every stop forced.
    node->m_ForcedStop = true;
    node->PlaySample(false);
    node->PlaySample(false);
    EXPECT_TRUE(node->StopSample(false));
    EXPECT_EQ(node->GetUsers(), 0);
}

TEST_F(SoundNodeTest, AOneShotUserEndsWithTheSound)
{
    SoundNode* node = LimitedNode();
    node->PlaySample(false);
    m_Channels.Take();
    Frames(62, 16); // 992 ms
    EXPECT_EQ(node->GetUsers(), 1);
    EXPECT_EQ(node->GetTimeLeft(), 8);
    // Frame 63 brings the time to 1008 ms, past the sound's 1000, and the node stops the channel
    // itself.
    Frame(16);
    EXPECT_EQ(m_Channels.Take(), "stop 1\n");
    EXPECT_EQ(node->GetUsers(), 0);

    // A loop keeps its user.
    node->PlaySample(true);
    // 70 frames are 1120 ms, longer than the sound, so a user with an end would be gone by now.
    Frames(70, 16);
    EXPECT_EQ(node->GetUsers(), 1);
    EXPECT_EQ(m_Channels.Take(), "play 2 v1 p0 f1 looped\n");
}

// Each case plays first, since a setting reaches the mixer only through a channel, and then checks
// both the one call made and the value stored. The two can differ, because the stored value and
// the mixer value have limits of their own.
TEST_F(SoundNodeTest, ChannelSettingsFollowTheStoredValues)
{
    struct Case
    {
        const char* what;
        // Multiplies the node's volume on the way to the mixer; the product is limited to full
        // volume, so 1 * 2 still gives 255 and the stored volume stays 1.
        float volumeFactor;
        void (*set)(SoundNode&);
        const char* call;
        float stored;
        float (SoundNode::*get)() const;
    };
    // Pan maps to 128 + 127 * pan with the fraction dropped, so 0.5 gives 191.5 and then 191.
    // Volume maps to 255 * volume, so 0.5 gives 127. Pitch multiplies 44100 and the result is kept
    // within 100 and 705600: pitch 2 gives 88200.
    const Case cases[] = {
        {"pan -2 with the default range", 1, [](SoundNode& n) { n.SetPan(-2); }, "pan 1 1", -1, &SoundNode::GetPan},
        {"pan 0", 1, [](SoundNode& n) { n.SetPan(0); }, "pan 1 128", 0, &SoundNode::GetPan},
        {"pan 1", 1, [](SoundNode& n) { n.SetPan(1); }, "pan 1 255", 1, &SoundNode::GetPan},
        {"pan within narrowed limits", 1,
         [](SoundNode& n) {
             // The limits must be set before the pan: 0.9 is then cut to 0.5.
             n.SetPanLimits(-0.5f, 0.5f);
             n.SetPan(0.9f);
         },
         "pan 1 191", 0.5f, &SoundNode::GetPan},
        {"volume 0.5", 1, [](SoundNode& n) { n.SetVolume(0.5f); }, "volume 1 127", 0.5f, &SoundNode::GetVolume},
        {"volume above 1", 1, [](SoundNode& n) { n.SetVolume(3); }, "volume 1 255", 1, &SoundNode::GetVolume},
        {"volume 1 with a sound factor of 2 stays full", 2, [](SoundNode& n) { n.SetVolume(1); }, "volume 1 255", 1,
         &SoundNode::GetVolume},
        {"pitch 2", 1, [](SoundNode& n) { n.SetPitch(2); }, "frequency 1 88200", 2, &SoundNode::GetPitch},
        {"pitch 0", 1, [](SoundNode& n) { n.SetPitch(0); }, "frequency 1 100", 0.0001f, &SoundNode::GetPitch},
        {"pitch far too high", 1, [](SoundNode& n) { n.SetPitch(1e6f); }, "frequency 1 705600", 7056,
         &SoundNode::GetPitch},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Channels.lastChannel = 0;
        SmartPtr<SoundNode> node(new SoundNode(MakeSound(1000, c.volumeFactor)));
        node->PlaySample(false);
        m_Channels.Take();
        c.set(*node);
        EXPECT_EQ(m_Channels.Take(), std::string(c.call) + "\n");
        EXPECT_FLOAT_EQ(((*node).*c.get)(), c.stored);
        // The node is in no tree, so this releases it at once, without a frame; the next line
        // drops what that records.
        node.reset();
        m_Channels.Take();
    }
}

TEST_F(SoundNodeTest, PausingSuspendsTheNodeAndItsTime)
{
    SoundNode* node = LimitedNode();
    node->PlaySample(false);
    Frames(10, 16);
    EXPECT_TRUE(node->PauseSample(true));
    EXPECT_TRUE(node->IsSuspended());
    EXPECT_TRUE(node->IsPaused());
    Frames(100, 16);
    // Only the 10 frames before the pause count: 1000 - 160 = 840. The 100 paused frames would
    // have outlasted the sound.
    EXPECT_EQ(node->GetTimeLeft(), 840);
    EXPECT_TRUE(node->PauseSample(false));
    Frame(16);
    EXPECT_EQ(node->GetTimeLeft(), 824);
    EXPECT_EQ(m_Channels.Take(), "play 1 v1 p0 f1\npause 1 on\npause 1 off\n");
}

TEST_F(SoundNodeTest, ThePanFollowsTheParentsScreenPosition)
{
    auto window = std::make_shared<GameWindowHeadless>(std::make_shared<MessageSender>());
    window->SetSize(1000, 600);
    // The screen position is measured against the application's window, so it must be set before
    // the first frame and is taken away at the end of the test.
    g_App->m_GameWindow = window;
    GameNode* parent = m_Root->AddChild(new GameNode("parent"));
    parent->SetX(250);
    auto* node = new SoundNode(MakeSound());
    parent->AddChild(node);
    node->m_ScreenPosPanning = true;
    node->PlaySample(false);
    m_Channels.Take();

    Frame(16);
    // The parent's x of 250 in a window 1000 wide gives 0.25, and 128 + 127 * 0.25 = 159.75
    // reaches the mixer as 159.
    EXPECT_FLOAT_EQ(node->GetPan(), 0.25f);
    EXPECT_EQ(m_Channels.Take(), "pan 1 159\n");
    parent->SetX(1000);
    Frame(16);
    EXPECT_EQ(m_Channels.Take(), "pan 1 255\n");

    // The area is stored within the window.
    node->SetPanArea(-10, 5000);
    EXPECT_EQ(node->GetPanMinX(), 0);
    EXPECT_EQ(node->GetPanMaxX(), 1000);
    g_App->m_GameWindow.reset();
}

TEST_F(SoundNodeTest, DestructionStopsTheTrackedChannel)
{
    SoundNode* node = LimitedNode();
    // A loop has no end of its own, so the recorded stop can only come from the destruction.
    node->PlaySample(true);
    node->SetObsolete(true);
    Frame(16);
    EXPECT_EQ(m_Channels.Take(), "play 1 v1 p0 f1 looped\nstop 1\n");
}

TEST_F(SoundNodeTest, WithoutAudioOrWithoutASoundNothingPlays)
{
    SoundNode* silent = AddNode(nullptr);
    EXPECT_EQ(silent->PlaySample(false), -1);
    EXPECT_EQ(silent->GetSampleLength(), 0);
    silent->SetVolume(0.25f);
    silent->SetPitch(3);
    EXPECT_FLOAT_EQ(silent->GetVolume(), 0.25f) << "stored without a sound";
    EXPECT_FLOAT_EQ(silent->GetPitch(), 3);
    EXPECT_EQ(silent->GetUsers(), 0);

    SoundNode* node = LimitedNode();
    // This switch is global. The checks after it are all EXPECT, which do not leave the test
    // early, so the last line always sets it back for the tests that follow.
    SoundManager::g_AudioAvailable = false;
    EXPECT_EQ(node->PlaySample(false), -1);
    EXPECT_EQ(node->GetSampleLength(), 0);
    node->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(node->GetVolume(), 1) << "nothing is stored without audio";
    EXPECT_FALSE(node->StopSample(true));
    EXPECT_FALSE(node->PauseSample(true));
    EXPECT_FALSE(node->IsSuspended());
    EXPECT_EQ(m_Channels.Take(), "");
    SoundManager::g_AudioAvailable = true;
}
