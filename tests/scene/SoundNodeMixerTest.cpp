// Sound nodes on the real mixer, heard through its offline mix, and built from data.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <lua.hpp>

#include "io/PropertyStore.h"
#include "modifier/Animate.h"
#include "scene/SoundNodeFixture.h"
#include "script/LuaTableRef.h"

using namespace TZ2;

namespace
{
// Half of the generated sounds' RMS: clearly a signal, far above silence.
const double SIGNAL = AudioTest::HALF_SCALE_RMS / 2;
// Upper bound for a mix that counts as silent; quiet checks compare with this and audible ones
// with SIGNAL, so a value between the two passes neither.
const double SILENCE = 1.0;

class SoundNodeMixerTest : public SoundNodeMixerFixture
{
protected:
    // The node hangs in the fixture's tree, so the returned pointer is good only until a frame
    // purges the node.
    SoundNode* AddNode(const std::string& sound)
    {
        auto* node = new SoundNode(NamedSound(sound));
        m_Root->AddChild(node);
        return node;
    }
};
} // namespace

// Loudness pulls the given milliseconds out of the mix and so moves the sounds on, while the node
// itself only moves on with Frame. The calls whose result is dropped are there just to let sound
// time pass.
TEST_F(SoundNodeMixerTest, PlayedNodesAreHeardUntilStoppedAndLoopsGoOn)
{
    SoundNode* node = AddNode("blip");
    ASSERT_TRUE(node->GetSound());
    EXPECT_EQ(node->GetSampleLength(), 500);

    EXPECT_GE(node->PlaySample(false), 0);
    EXPECT_GT(Loudness(100), SIGNAL) << "played";
    EXPECT_TRUE(node->StopSample(true));
    EXPECT_LT(Loudness(100), SILENCE) << "stopped";

    node->PlaySample(false);
    // Mixes the 500 ms that the sound lasts, so the next window starts where a one-shot has ended.
    Loudness(500);
    EXPECT_LT(Loudness(100), SILENCE) << "a one-shot after its end";

    // No frame has run since the one-shot was played, so this forced stop clears the node's state
    // before the loop starts.
    node->StopSample(true);
    node->PlaySample(true);
    Loudness(500);
    EXPECT_GT(Loudness(100), SIGNAL) << "a loop after the sound's length";
    Loudness(800);
    // By now 500, 100 and 800 ms of the loop are mixed, so this window covers 1400 to 1500 ms,
    // where only a repeating 500 ms sound is still heard.
    EXPECT_GT(Loudness(100), SIGNAL) << "a loop after three times its length";

    // A forced second loop replaces the first: one stop silences the node.
    node->PlaySample(1.0f, 0.0f, 1.0f, true, true);
    // The count shows that the first loop was really stopped; the node tracks one channel, so a
    // loop left running could not be reached by the stop below.
    EXPECT_EQ(GetAudioMixer().GetChannelsPlaying(), 1);
    EXPECT_TRUE(node->StopSample(true));
    EXPECT_LT(Loudness(100), SILENCE) << "no loop left behind";

    node->PlaySample(true);
    node->SetObsolete(true);
    // The frame purges the obsolete node, whose destruction has to stop the loop. The pointer must
    // not be used after this.
    Frame(16);
    EXPECT_LT(Loudness(100), SILENCE) << "a destroyed node's loop";
}

TEST_F(SoundNodeMixerTest, ChannelSettingsReachTheMixer)
{
    SoundNode* node = AddNode("tone");
    const int channel = node->PlaySample(false);
    ASSERT_GE(channel, 0);
    AudioMixer& mixer = GetAudioMixer();

    // Pan is limited to -1 to 1 and mapped to 128 + 127 * pan: -2 becomes -1 and gives 1, while 1
    // gives 255.
    node->SetPan(-2);
    EXPECT_EQ(mixer.GetPan(channel), 1);
    node->SetPan(1);
    EXPECT_EQ(mixer.GetPan(channel), 255);
    node->SetVolume(0.5f);
    EXPECT_EQ(mixer.GetVolume(channel), 127);
    // The mixer frequency has a floor of 100, so pitch 0 slows the channel down without stopping
    // it. The 0.5 below gives 44100 / 2 = 22050, and the channel is audible again for the loudness
    // checks.
    node->SetPitch(0);
    EXPECT_EQ(mixer.GetFrequency(channel), 100);
    node->SetPitch(0.5f);
    EXPECT_EQ(mixer.GetFrequency(channel), 22050);
    EXPECT_TRUE(node->PauseSample(true));
    EXPECT_TRUE(mixer.GetPaused(channel));
    EXPECT_LT(Loudness(50), SILENCE);
    // Centres the sound again before it is measured, as the pan was left at 255, fully to one
    // side.
    node->SetPan(0);
    EXPECT_TRUE(node->PauseSample(false));
    // Volume 127 of 255 brings the RMS to about the value of SIGNAL itself, so the threshold is
    // halved as well to keep its margin.
    EXPECT_GT(Loudness(50), SIGNAL / 2) << "at half volume";
}

TEST_F(SoundNodeMixerTest, PropertyAndLuaKeysSetUpTheNode)
{
    PropertyStore store;
    ASSERT_TRUE(store.ParseFromBuffer(
        "<root><SoundNode id='n' name='pops' x='3' sound='tone' section='sounds' looped='true' volume='0.5'"
        " panning='-0.25' pitch='1.5' screenpospanning='true' panminx='10' panmaxx='900' panminvalue='-0.5'"
        " panmaxvalue='0.75' forcedrestart='true' forcedstop='true' maxusers='3' minstartinterval='50'/></root>"));
    (*m_Lua)["blip"] = static_cast<void*>(NamedSound("blip").get());
    // The table reads the global blip while it is evaluated, so the global has to be set before
    // this line.
    const LuaVar table = Eval(
        "{ sound = blip, looped = true, volume = 0.5, panning = -0.25, pitch = 1.5, screenPosPanning = true,"
        "  panMinX = 10, panMaxX = 900, panMinValue = -0.5, panMaxValue = 0.75, forcedRestart = true,"
        "  forcedStop = true, maxUsers = 3, minStartInterval = 50 }");
    struct Built
    {
        const char* what;
        SmartPtr<GameNode> node;
        std::shared_ptr<TZ2::Sound> sound;
    };
    // The two forms name different sounds, so each result can be traced to its own source.
    const Built built[] = {
        {"property node", g_App->m_ObjectFactory->CreateObject(store.GetNode("n").get()), NamedSound("tone")},
        {"Lua table", g_App->m_ObjectFactory->CreateObject("SoundNode", table), NamedSound("blip")},
    };
    for (const Built& b : built)
    {
        SCOPED_TRACE(b.what);
        auto* node = dynamic_cast<SoundNode*>(b.node.get());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetSound(), b.sound);
        EXPECT_TRUE(node->m_Looped);
        EXPECT_FLOAT_EQ(node->GetVolume(), 0.5f);
        EXPECT_FLOAT_EQ(node->GetPan(), -0.25f);
        EXPECT_FLOAT_EQ(node->GetPitch(), 1.5f);
        EXPECT_TRUE(node->m_ScreenPosPanning);
        EXPECT_EQ(node->GetPanMinX(), 10);
        EXPECT_EQ(node->GetPanMaxX(), 900);
        EXPECT_FLOAT_EQ(node->GetPanMinValue(), -0.5f);
        EXPECT_FLOAT_EQ(node->GetPanMaxValue(), 0.75f);
        EXPECT_TRUE(node->m_ForcedRestart);
        EXPECT_TRUE(node->m_ForcedStop);
        EXPECT_EQ(node->m_MaxUsers, 3);
        EXPECT_EQ(node->m_MinStartInterval, 50);
    }
    // The node's own keys come with the property form only.
    EXPECT_EQ(built[0].node->GetName(), "pops");
    EXPECT_FLOAT_EQ(built[0].node->GetX(), 3);
    EXPECT_EQ(Diagnostics().size(), 0u) << AllDiagnostics();
    // Takes the raw sound pointer out of the Lua state again.
    Run("blip = nil");
}

TEST_F(SoundNodeMixerTest, AMissingSoundLeavesTheNodeSilentWithOneDiagnostic)
{
    PropertyStore store;
    ASSERT_TRUE(store.ParseFromBuffer("<root><SoundNode id='n' sound='nothing' section='sounds'/></root>"));
    struct Case
    {
        const char* what;
        // A function rather than a finished node, so that building happens inside the loop, after
        // the diagnostics are cleared, and the count belongs to this case alone.
        std::function<SmartPtr<GameNode>()> build;
        size_t diagnostics;
    };
    const Case cases[] = {
        {"property node", [&] { return g_App->m_ObjectFactory->CreateObject(store.GetNode("n").get()); }, 1},
        {"Lua table, unknown section",
         [&] {
             return g_App->m_ObjectFactory->CreateObject("SoundNode", Eval("{ sound = 'tone', section = 'none' }"));
         },
         1},
        {"Lua text without a section",
         [&] { return g_App->m_ObjectFactory->CreateObject("SoundNode", Eval("{ sound = 'tone' }")); }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Diagnostics().clear();
        SmartPtr<GameNode> made = c.build();
        auto* node = dynamic_cast<SoundNode*>(made.get());
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(node->GetSound());
        EXPECT_EQ(Diagnostics().size(), c.diagnostics) << AllDiagnostics();
        EXPECT_EQ(node->PlaySample(false), -1);
        EXPECT_EQ(node->GetSampleLength(), 0);
        // Settings are stored even though there is no sound to apply them to.
        node->SetVolume(0.5f);
        EXPECT_FLOAT_EQ(node->GetVolume(), 0.5f);
        EXPECT_LT(Loudness(50), SILENCE);
    }
}

TEST_F(SoundNodeMixerTest, AWaitingStepOnANamedSoundLastsItsLength)
{
    Container()
        ->Then(Animate::PlaySound("tone", "sounds", ModifierSound::PLAYSTYLE_WAIT))
        ->Then(Probe("after the tone"));
    Frame(16);
    EXPECT_GT(Loudness(100), SIGNAL);
    // With the first frame this makes 62 frames or 992 ms, still short of the tone's 1000 ms. The
    // mixing above does not count, as the step's time comes from frames.
    Frames(61, 16);
    EXPECT_EQ(m_Trace.Text(), "");
    // 63 frames are 1008 ms: 8 ms go on.
    Frame(16);
    EXPECT_EQ(m_Trace.Text(), "63 after the tone 8 8\n");
}
