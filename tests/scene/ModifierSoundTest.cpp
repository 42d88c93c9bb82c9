// Sound steps in chains run by the frame driver, against the recording stand-in.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "modifier/Animate.h"
#include "scene/SoundNodeFixture.h"

using namespace TZ2;

namespace
{
class ModifierSoundTest : public SoundNodeFakeFixture
{
};
} // namespace

TEST_F(ModifierSoundTest, EachStyleEndsAsItShould)
{
    struct Case
    {
        // Names the case in a failure message through SCOPED_TRACE, led by the style's number.
        const char* what;
        unsigned style;
        int frames; // of 16 ms, run after linking
        // Expected channel log: channel number, then volume, pan and pitch, as
        // RecordingChannels::Play writes them.
        const char* calls;
        // Expected step trace. A line holds the frame, the step, the ms it received and the ms
        // left over, so "1 next 16 16" means that the sound step used up nothing of frame 1.
        const char* trace;
    };
    const Case cases[] = {
        {"0: plays once and ends at once", 0, 2, "play 1 v1 p0 f1\n", "1 next 16 16\n"},
        {"1: loops and ends at once", ModifierSound::PLAYSTYLE_LOOPED, 2, "play 1 v1 p0 f1 looped\n", "1 next 16 16\n"},
        // 31 frames leave 4 ms of the 500; the 32nd (512 ms) ends it with 12 ms over.
        {"2: lasts as long as the sound", ModifierSound::PLAYSTYLE_WAIT, 33, "play 1 v1 p0 f1\n", "32 next 12 12\n"},
        {"3: loops until cancelled", ModifierSound::PLAYSTYLE_LOOPED | ModifierSound::PLAYSTYLE_WAIT, 100,
         "play 1 v1 p0 f1 looped\n", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new trace and channel count let each case expect frame 1 and channel 1 again.
        m_Trace = StepTrace();
        m_Channels.lastChannel = 0;
        std::shared_ptr<ModifierGroup> container = Container();
        auto step = std::make_shared<ModifierSound>(MakeSound(500), c.style);
        container->Then(step)->Then(Probe("next"));
        Frames(c.frames, 16);
        EXPECT_EQ(m_Channels.Take(), c.calls);
        EXPECT_EQ(m_Trace.Text(), c.trace);
        // The style 3 loop is still running here. The container is cancelled and ticked before the
        // next case resets the trace, and Take drops whatever that logged, so nothing leaks into
        // the next case.
        container->SetObsolete(true);
        Frame(16);
        m_Channels.Take();
    }
}

TEST_F(ModifierSoundTest, ASoundNodeStepPlaysTheNodeWithItsLimits)
{
    SoundNode* node = AddNode(MakeSound(500));
    // Starts channel 1 with one user, so that the step finds the node already playing.
    node->PlaySample(false);
    ASSERT_EQ(node->GetUsers(), 1);
    // The step takes one user off (which stops the running play) and plays anew.
    Container()
        ->Then(Animate::PlaySound(SmartPtr<SoundNode>(node), ModifierSound::PLAYSTYLE_WAIT))
        ->Then(Probe("next"));
    // The node, ticked before the step, ends its user one frame later.
    Frames(33, 16);
    // Channel 2 starts in frame 1 after the node's tick, so the node counts from frame 2: 31 * 16
    // = 496 ms by frame 32, and 512 ms in frame 33, where it stops. The step itself counts frame 1
    // and ends in frame 32.
    EXPECT_EQ(m_Channels.Take(), "play 1 v1 p0 f1\nstop 1\nplay 2 v1 p0 f1\nstop 2\n");
    EXPECT_EQ(m_Trace.Text(), "32 next 12 12\n");
    EXPECT_EQ(node->GetUsers(), 0);
}

TEST_F(ModifierSoundTest, CancellingALoopingStepStopsItsLoopAtOnce)
{
    SoundNode* node = AddNode(MakeSound());
    auto onNode = Animate::PlaySound(SmartPtr<SoundNode>(node),
                                     ModifierSound::PLAYSTYLE_LOOPED | ModifierSound::PLAYSTYLE_WAIT);
    auto onSound = std::make_shared<ModifierSound>(MakeSound(),
                                                   ModifierSound::PLAYSTYLE_LOOPED | ModifierSound::PLAYSTYLE_WAIT);
    // Two containers, because a waiting loop does not end by itself and a step chained behind it
    // would not start.
    Container()->Then(onNode);
    Container()->Then(onSound);
    Frames(3, 16);
    EXPECT_EQ(m_Channels.Take(), "play 1 v1 p0 f1 looped\nplay 2 v1 p0 f1 looped\n");

    // Cancelling the node's animations reaches the step bound to it.
    node->RemoveAllModifiers();
    EXPECT_TRUE(onNode->IsObsolete());
    EXPECT_EQ(m_Channels.Take(), "stop 1\n");
    // A step built on a sound stops the channel it started.
    onSound->SetObsolete(true);
    EXPECT_EQ(m_Channels.Take(), "stop 2\n");
    // Purged and destroyed: nothing is stopped twice.
    onNode.reset();
    onSound.reset();
    Frame(16);
    EXPECT_EQ(m_Channels.Take(), "");
    EXPECT_TRUE(m_Channels.playing.empty());
}

TEST_F(ModifierSoundTest, ALoopingStepOnASoundStopsItsLoopWhenDestroyed)
{
    auto step = std::make_shared<ModifierSound>(MakeSound(), ModifierSound::PLAYSTYLE_LOOPED |
                                                                 ModifierSound::PLAYSTYLE_WAIT);
    // Ticked by hand and linked nowhere, so that the reset below drops the last reference and runs
    // the destructor.
    step->Tick(16);
    step.reset();
    EXPECT_EQ(m_Channels.Take(), "play 1 v1 p0 f1 looped\nstop 1\n");

    // Style 1 leaves its loop playing.
    auto once = std::make_shared<ModifierSound>(MakeSound(), ModifierSound::PLAYSTYLE_LOOPED);
    once->Tick(16);
    once->SetObsolete(true);
    once.reset();
    EXPECT_EQ(m_Channels.Take(), "play 2 v1 p0 f1 looped\n");
}

TEST_F(ModifierSoundTest, AStepEndedBeforeItsFirstTickStillPlays)
{
    auto step = std::make_shared<ModifierSound>(MakeSound(), ModifierSound::PLAYSTYLE_WAIT);
    Container()->Then(step)->Then(Probe("next"));
    // No frame has run yet, so this call itself has to start the sound.
    step->EndModifier();
    EXPECT_EQ(m_Channels.Take(), "play 1 v1 p0 f1\n");
    Frame(16);
    // The 500 or 1000 ms of a sound no longer count once the step is ended: the follower gets the
    // whole first frame.
    EXPECT_EQ(m_Trace.Text(), "1 next 16 16\n");
    EXPECT_EQ(m_Channels.Take(), "") << "played once only";
}

TEST_F(ModifierSoundTest, WithoutSoundOrAudioTheStepEndsInItsFirstTick)
{
    auto empty = std::make_shared<ModifierSound>(ModifierSound::PLAYSTYLE_WAIT);
    Container()->Then(empty)->Then(Probe("after empty"));
    Frame(16);
    EXPECT_TRUE(empty->IsEnded());
    EXPECT_FALSE(empty->HasPlayed());

    // A global switch, turned back on right after the frame that needs it off. The expectations
    // below it do not abort the test, so the order holds even when one fails.
    SoundManager::g_AudioAvailable = false;
    SoundNode* node = AddNode(MakeSound());
    Container()->Then(Animate::PlaySound(SmartPtr<SoundNode>(node), ModifierSound::PLAYSTYLE_WAIT))
        ->Then(Probe("after node"));
    Container()->Then(std::make_shared<ModifierSound>(MakeSound(), ModifierSound::PLAYSTYLE_WAIT))
        ->Then(Probe("after sound"));
    Frame(16);
    SoundManager::g_AudioAvailable = true;
    // The steps without audio were linked after frame 1, hence their followers run in frame 2,
    // again with the full 16 ms.
    EXPECT_EQ(m_Trace.Text(), "1 after empty 16 16\n2 after node 16 16\n2 after sound 16 16\n");
    EXPECT_EQ(m_Channels.Take(), "");
}

TEST_F(ModifierSoundTest, ItsTextNamesTheSound)
{
    auto sound = MakeSound();
    auto step = std::make_shared<ModifierSound>(sound, 0);
    EXPECT_NE(step->ToString().find("Sound: <" + sound->ToStringShort() + ">"), std::string::npos)
        << step->ToString();
    auto none = std::make_shared<ModifierSound>(0);
    EXPECT_NE(none->ToString().find("Sound: <NULL>"), std::string::npos) << none->ToString();
    // Once the step is cancelled, its text leaves out the sound part altogether, even the <NULL>.
    none->SetObsolete(true);
    EXPECT_EQ(none->ToString().find("Sound:"), std::string::npos);
}
