// Particle effects without a display: particles are read back as the vertices
// the recording renderer was given.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Graphics.h"
#include "graphics/Vertex.h"
#include "graphics/VertexBufferOpenGL.h"
#include "io/PropertyStore.h"
#include "media/ParticleTestSupport.h"
#include "particles/kit/EmitterInstance.h"
#include "scene/TestFrameDriver.h"
#include "script/LuaTableRef.h"
#include "sprite/ParticleEffectFixture.h"

using namespace TZ2;

namespace
{
// Globals because CountFinished is a free function that cannot reach the test object. SetUp clears
// both, so nothing counted in one test shows up in the next.
int g_Finished = 0;
BaseObject* g_FinishedSender = nullptr;

void CountFinished(BaseObject*, BaseObject* sender)
{
    ++g_Finished;
    g_FinishedSender = sender;
}

class ParticleEffectTest : public ParticleEffectFixture
{
protected:
    void SetUp() override
    {
        ParticleEffectFixture::SetUp();
        g_Finished = 0;
        g_FinishedSender = nullptr;
        // The recorder has to exist before the resources are set up, because the particle manager
        // is initialized with it.
        m_Recorder = RecordingRenderer::Create<ParticleRenderer>();
        UseParticleResources(m_Recorder);
    }

    void TearDown() override
    {
        // The base goes first: it releases the effects and then the particle manager, which was
        // initialized with this renderer. Cleaning up the recorder before that would pull it from
        // under them.
        ParticleEffectFixture::TearDown();
        m_Recorder->Cleanup();
    }

    // An effect of the test library in the tree, with the counting callback.
    ParticleEffect* AddEffect(const std::string& emitter, GameNode* parent = nullptr)
    {
        // The tree keeps the effect alive and the caller gets a bare pointer. Once the effect is
        // marked obsolete, the next driver frame may release it, and the pointer must not be used
        // after that.
        auto* effect = new ParticleEffect(m_Library, emitter);
        effect->SetFunction(CountFinished);
        (parent ? parent : m_Root.get())->AddChild(effect);
        return effect;
    }

    void Frame(int ms = 16) { m_Driver.Frame(ms); }

    // The vertices of one drawing of the tree.
    std::vector<Vertex> Drawn()
    {
        // Forgets earlier drawings, so the slices collected below belong to this one alone.
        m_Recorder->Reset();
        std::shared_ptr<Graphics> g = m_Recorder->GetBackBufferGraphics();
        EXPECT_TRUE(g->BeginBatch());
        m_Driver.Render(*g);
        g->EndBatch();
        const Vertex* vertices = static_cast<VertexBufferOpenGL*>(m_Recorder->GetVertexBuffer().get())->GetVertices();
        std::vector<Vertex> all;
        // Each slice is a range of the one shared vertex buffer. Joined in drawing order they give
        // a flat list, so two runs with the same seed can be compared vertex by vertex.
        for (const VertexBufferSlice& slice : m_Recorder->Drawn())
            all.insert(all.end(), vertices + slice.m_VertexStart, vertices + slice.m_VertexStart + slice.m_VertexCount);
        return all;
    }

    // Compares x and y only, to within 0.001, after moving the expected places by (dx, dy). The
    // size check keeps the loop inside both lists; when it fails it leaves this helper, not the
    // calling test. The loop reports the first difference and stops, since a shifted run would
    // otherwise fail once per vertex.
    static void ExpectSamePlaces(const std::vector<Vertex>& actual, const std::vector<Vertex>& expected, float dx = 0,
                                 float dy = 0)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
        {
            if (std::fabs(actual[i].x - (expected[i].x + dx)) > 1e-3f ||
                std::fabs(actual[i].y - (expected[i].y + dy)) > 1e-3f)
            {
                ADD_FAILURE() << "vertex " << i << " at (" << actual[i].x << ", " << actual[i].y << "), expected ("
                              << expected[i].x + dx << ", " << expected[i].y + dy << ")";
                return;
            }
        }
    }

    std::shared_ptr<ParticleRenderer> m_Recorder;
    TestFrameDriver m_Driver;
};
} // namespace

TEST_F(ParticleEffectTest, TheEmitterIsChosenByNameOrIndexWhenTheLibraryHasIt)
{
    struct Case
    {
        const char* what;
        SmartPtr<ParticleEffect> effect;
        const char* emitter;
    };
    // The library has two emitters, so index 2 is the first one out of range. A choice that is not
    // found leaves the name empty and does not fall back to the first emitter, which is what
    // naming no emitter at all gives.
    const Case cases[] = {
        {"library only: the first emitter", new ParticleEffect(m_Library), "burst"},
        {"by name", new ParticleEffect(m_Library, "fountain"), "fountain"},
        {"by index", new ParticleEffect(m_Library, 1), "fountain"},
        {"unknown name", new ParticleEffect(m_Library, "geyser"), ""},
        {"index out of range", new ParticleEffect(m_Library, 2), ""},
        {"no library", new ParticleEffect(nullptr), ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.effect->GetEmitterName(), c.emitter);
        EXPECT_FALSE(c.effect->m_Playing) << "no constructor plays";
    }

    ParticleEffect& effect = *cases[1].effect;
    EXPECT_EQ(effect.GetEmitterCount(), 2);
    EXPECT_TRUE(effect.HasEmitter(1));
    EXPECT_FALSE(effect.HasEmitter(2));
    EXPECT_TRUE(effect.HasEmitter("burst"));
    EXPECT_FALSE(effect.HasEmitter("geyser"));
    // Started before the choices change, so that the last check can tell the chosen emitter from
    // the running one.
    effect.Play();
    effect.SetEmitter("geyser");
    effect.SetEmitter(-1);
    effect.SetEmitter(7);
    EXPECT_EQ(effect.GetEmitterName(), "fountain") << "unknown choices change nothing";
    // A valid choice changes the name at once, while the instance made by Play goes on with the
    // old emitter.
    effect.SetEmitter(0);
    EXPECT_EQ(effect.GetEmitterName(), "burst");
    EXPECT_EQ(effect.GetEmitterInstance()->GetEmitter().GetName(), "fountain") << "a running emitter keeps running";
}

TEST_F(ParticleEffectTest, AnEmptyLibraryForAnEmitterIsReportedAndNothingPlays)
{
    // Each constructor is asked for an emitter without having a library and reports that once,
    // which makes two diagnostics.
    SmartPtr<ParticleEffect> byName(new ParticleEffect(nullptr, "burst"));
    SmartPtr<ParticleEffect> byIndex(new ParticleEffect(nullptr, 0));
    EXPECT_EQ(Diagnostics().size(), 2u) << AllDiagnostics();
    for (ParticleEffect* effect : {byName.get(), byIndex.get()})
    {
        // With no emitter to run, playing, ticking and adding time must all pass without effect,
        // in this order as a caller would use them.
        effect->Play();
        effect->Tick(16);
        effect->AddInitialTime(50);
        EXPECT_FALSE(effect->m_Playing);
        EXPECT_EQ(effect->GetParticleCount(), 0);
        EXPECT_EQ(effect->GetEmitterCount(), 0);
    }
}

TEST_F(ParticleEffectTest, PlayRestartsFromTimeZeroWithANewInstanceAndStopEndsQuietly)
{
    ParticleEffect* effect = AddEffect("fountain");
    effect->Play();
    ASSERT_TRUE(effect->m_Playing);
    const auto first = effect->GetEmitterInstance();
    Frame();
    // The yardstick for the restart: one frame after the second Play the count must be exactly
    // this again, not the larger one reached after 21 frames. The seed is not set again in
    // between, so counts are compared and not places.
    const int countAfterOneFrame = effect->GetParticleCount();
    EXPECT_GT(countAfterOneFrame, 0);
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_GT(effect->GetParticleCount(), countAfterOneFrame);

    effect->Play();
    EXPECT_NE(effect->GetEmitterInstance(), first);
    EXPECT_FLOAT_EQ(effect->m_ElapsedTime, 0);
    // Play puts the finish time back to -1. The same getter gives 0.05 in the next test, once 50
    // ms have been added.
    EXPECT_FLOAT_EQ(effect->GetFinishTime(), -1);
    EXPECT_EQ(effect->GetParticleCount(), 0);
    Frame();
    EXPECT_EQ(effect->GetParticleCount(), countAfterOneFrame);

    effect->Stop();
    EXPECT_FALSE(effect->m_Playing);
    EXPECT_FALSE(effect->GetEmitterInstance());
    EXPECT_FLOAT_EQ(effect->m_ElapsedTime, 0);
    // Twenty frames of 16 ms are 320 ms, well past the 100 ms linger time, so a callback or
    // removal that merely came late would still be caught.
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(g_Finished, 0);
    EXPECT_FALSE(effect->IsObsolete());
    EXPECT_EQ(effect->GetParent(), m_Root.get());
}

TEST_F(ParticleEffectTest, InitialTimeAdvancesARunningEmitterInStepsOfTwentyMilliseconds)
{
    // The burst falls under gravity, so its particles' places depend on the steps taken.
    const auto stepped = [this](std::initializer_list<int> steps) {
        // Replays the burst by hand with the given steps. The effect stays out of the tree
        // meanwhile, so that no frame advances it as well. For {20, 20, 10} the instance is moved
        // at t = 0.02, 0.04 and 0.05 s.
        Reseed();
        SmartPtr<ParticleEffect> effect(new ParticleEffect(m_Library, "burst"));
        effect->Play();
        float t = 0;
        for (int ms : steps)
        {
            t += ms / 1000.0f;
            effect->GetEmitterInstance()->Move(t, ms / 1000.0f);
            effect->GetEmitterInstance()->Prepare(t, ms / 1000.0f, 0, 0, 0, true);
        }
        m_Root->AddChild(effect.get());
        std::vector<Vertex> drawn = Drawn();
        // Marked obsolete and purged by a frame, so that the next drawing does not hold this burst
        // too. The vertices were copied before that.
        effect->SetObsolete(true);
        Frame();
        return drawn;
    };

    Reseed();
    ParticleEffect* effect = AddEffect("burst");
    effect->Play();
    effect->AddInitialTime(50);
    EXPECT_FLOAT_EQ(effect->m_InitialTime, 0.05f);
    // Added time is kept apart from elapsed time, yet the finish time includes it: nothing has
    // elapsed and it already stands at 0.05 s.
    EXPECT_FLOAT_EQ(effect->m_ElapsedTime, 0);
    EXPECT_FLOAT_EQ(effect->GetFinishTime(), 0.05f);
    const std::vector<Vertex> added = Drawn();
    ASSERT_FALSE(added.empty());
    effect->SetObsolete(true);
    Frame();

    // 50 ms are walked as two full steps of 20 and a rest of 10.
    ExpectSamePlaces(added, stepped({20, 20, 10}));
    const std::vector<Vertex> once = stepped({50});
    ASSERT_EQ(once.size(), added.size());
    // Gives the comparison above its worth: if the step size made no difference, matching places
    // would say nothing about how the time was split.
    EXPECT_GT(std::fabs(once[0].y - added[0].y), 0.01f) << "one step of 50 ms lands elsewhere";

    // Before Play the time is dropped by Play.
    Reseed();
    ParticleEffect* early = AddEffect("burst");
    early->AddInitialTime(50);
    EXPECT_FLOAT_EQ(early->m_InitialTime, 0.05f);
    early->Play();
    EXPECT_FLOAT_EQ(early->m_InitialTime, 0);
    EXPECT_EQ(early->GetParticleCount(), 0);
}

TEST_F(ParticleEffectTest, AnEffectEndsOnceItsParticlesHaveBeenGoneForTheLingerTime)
{
    struct Case
    {
        const char* what;
        int initialMs;
        bool removeWhenFinished;
    };
    const Case cases[] = {
        {"removed when finished", 0, true},
        {"kept when finished", 0, false},
        {"with initial time", 50, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_Finished = 0;
        Reseed();
        ParticleEffect* effect = AddEffect("burst");
        effect->m_RemoveWhenFinished = c.removeWhenFinished;
        effect->Play();
        // Comes after Play because Play sets the initial time back to 0.
        effect->AddInitialTime(c.initialMs);
        int lastWithParticles = 0;
        int ended = 0;
        // At most 40 frames, 640 ms, so an effect that never ends fails the test instead of
        // hanging it. Frames count from 1, which leaves 0 to mean that the end has not come yet.
        for (int frame = 1; frame <= 40 && !ended; ++frame)
        {
            // Ticked directly: the purge of a driver frame would release a removed effect.
            effect->Tick(16);
            if (effect->HasParticles())
                lastWithParticles = frame;
            if (!effect->m_Playing)
                ended = frame;
        }
        // Without a frame that had particles, the difference below would be counted from frame 0
        // and mean nothing.
        ASSERT_GT(lastWithParticles, 0);
        // 96 ms after the last particle is not yet beyond 100 ms; 112 ms is.
        EXPECT_EQ(ended - lastWithParticles, 7);
        EXPECT_EQ(g_Finished, 1);
        EXPECT_EQ(g_FinishedSender, effect);
        EXPECT_EQ(effect->IsObsolete(), c.removeWhenFinished);
        EXPECT_FALSE(effect->GetEmitterInstance());
        EXPECT_FLOAT_EQ(effect->m_InitialTime, 0);

        // This frame purges the effect if it was marked obsolete. From here on the pointer is good
        // only in the case that keeps the effect, so it is used solely inside the branch below.
        Frame();
        if (!c.removeWhenFinished)
        {
            EXPECT_EQ(effect->GetParent(), m_Root.get()) << "stays in the tree, stopped";
            for (int i = 0; i < 20; ++i)
                Frame();
            EXPECT_EQ(g_Finished, 1) << "the callback fires once";
            // No emitter is chosen again: the choice outlives the instance, which was dropped at
            // the end.
            effect->Play();
            Frame();
            EXPECT_TRUE(effect->HasParticles()) << "and plays again";
            effect->SetObsolete(true);
            Frame();
        }
        // Holds for the kept effect as well, which was removed by hand above, so each case starts
        // with an empty tree.
        EXPECT_EQ(m_Root->GetFirstChild(), nullptr);
    }
}

TEST_F(ParticleEffectTest, AnEmitterWithoutParticlesNeverEnds)
{
    ParticleEffect* effect = AddEffect("fountain");
    // Set before Play, so that not even the first frame emits a particle.
    effect->m_EmitNewParticles = false;
    effect->Play();
    // 1600 ms, sixteen times the linger time. The linger time runs from the last particle, and
    // here there has never been one.
    for (int i = 0; i < 100; ++i)
        Frame();
    EXPECT_TRUE(effect->m_Playing);
    EXPECT_EQ(g_Finished, 0);
}

TEST_F(ParticleEffectTest, WithARelativeNodeEmittedParticlesStayPutWhenTheEffectMoves)
{
    // scene (10, 20) > mover (200, 150) > effect (5, 5), emitter at (3, 4).
    const auto run = [this](bool relative, float moveBy) {
        // The same seed for each run, so that any difference in the drawn places comes from the
        // relative node or the move.
        Reseed();
        GameNode* scene = m_Root->AddChild(new GameNode("scene"));
        scene->SetLocation(10, 20);
        GameNode* mover = scene->AddChild(new GameNode("mover"));
        mover->SetLocation(200, 150);
        ParticleEffect* effect = AddEffect("burst", mover);
        effect->SetLocation(5, 5);
        effect->m_EmitterPosX = 3;
        effect->m_EmitterPosY = 4;
        if (relative)
            effect->m_RelativeNode = SmartPtr<GameNode>(scene);
        effect->Play();
        // Three frames before the move and three after it, so the particles drawn at the end have
        // lived through the move.
        for (int i = 0; i < 3; ++i)
            Frame();
        mover->SetX(mover->GetX() + moveBy);
        for (int i = 0; i < 3; ++i)
            Frame();
        std::vector<Vertex> drawn = Drawn();
        // Takes the mover and the effect along with the scene, leaving the root empty for the next
        // run.
        scene->SetObsolete(true);
        Frame();
        return drawn;
    };
    const std::vector<Vertex> still = run(false, 0);
    ASSERT_FALSE(still.empty());
    {
        SCOPED_TRACE("relative, not moved: drawn where the plain effect draws");
        ExpectSamePlaces(run(true, 0), still);
    }
    {
        SCOPED_TRACE("relative, moved: the particles stay");
        // Compared with the run that did not move. All vertices can match only if the particles
        // drawn were emitted before the move, since a later one would start at the shifted place.
        ExpectSamePlaces(run(true, 100), still);
    }
    {
        SCOPED_TRACE("plain, moved: the particles move along");
        // Without a relative node the particles belong to the effect's own space, so the 100 added
        // to the mover's x shows up in full in each vertex and y stays.
        ExpectSamePlaces(run(false, 100), still, 100, 0);
    }
}

TEST_F(ParticleEffectTest, OnlyARunningEmitterIsDrawn)
{
    ParticleEffect* effect = AddEffect("fountain");
    // An image and a color are what a plain sprite would draw with. An empty drawing while stopped
    // therefore shows that the effect does not draw itself as a sprite.
    effect->SetImage(MakeImage(1, 32, 32));
    effect->SetColor(Color(1, 0, 0));
    EXPECT_TRUE(Drawn().empty()) << "stopped";
    effect->Play();
    Frame();
    EXPECT_FALSE(Drawn().empty()) << "playing";
    effect->Stop();
    EXPECT_TRUE(Drawn().empty()) << "stopped again";
}

TEST_F(ParticleEffectTest, PropertyNodesChooseTheLibraryAndEmitterButNeverPlay)
{
    PropertyStore store;
    ASSERT_TRUE(store.ParseFromBuffer(
        "<root>"
        "<ParticleEffect id='named' x='5' library='test' section='effects' default='fountain'/>"
        "<ParticleEffect id='first' library='test' section='effects'/>"
        "<ParticleEffect id='no section' library='test'/>"
        "<ParticleEffect id='unknown' library='nothing' section='effects'/>"
        "</root>"));
    struct Case
    {
        const char* id;
        bool library;
        const char* emitter;
        size_t diagnostics;
    };
    // The emitter is named by the key "default"; without it the first one is taken. A library that
    // is not found, for want of a section or because the name is unknown, is reported once and
    // still yields an effect, only without library and emitter.
    const Case cases[] = {
        {"named", true, "fountain", 0},
        {"first", true, "burst", 0},
        {"no section", false, "", 1},
        {"unknown", false, "", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        // Cleared for each case, so the count below covers this one creation.
        Diagnostics().clear();
        SmartPtr<GameNode> made = g_App->m_ObjectFactory->CreateObject(store.GetNode(c.id).get());
        auto* effect = dynamic_cast<ParticleEffect*>(made.get());
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetLibrary() == m_Library, c.library);
        EXPECT_EQ(effect->GetEmitterName(), c.emitter);
        EXPECT_FALSE(effect->m_Playing);
        EXPECT_EQ(Diagnostics().size(), c.diagnostics) << AllDiagnostics();
        effect->Play();
        // Play works after creation exactly when a library was found, so not playing before was a
        // matter of not being started.
        EXPECT_EQ(effect->m_Playing, c.library);
    }
    SmartPtr<GameNode> named = g_App->m_ObjectFactory->CreateObject(store.GetNode("named").get());
    EXPECT_FLOAT_EQ(named->GetX(), 5) << "the sprite's keys come first";
}

TEST_F(ParticleEffectTest, LuaTablesChooseTheEmitterAndMayPlay)
{
    struct Case
    {
        const char* table;
        bool library;
        const char* emitter;
        bool playing;
        bool removeWhenFinished;
    };
    // "emitter" and "default" both choose, and "play" and "start" both start. The number 1.7 is
    // cut to index 1, the fountain; rounded to 2 it would be out of range. The value true is
    // neither a name nor a number and leaves the first emitter. Effects are removed when finished
    // unless the table says otherwise.
    const Case cases[] = {
        {"{ section = 'effects', library = 'test', emitter = 'fountain', play = true }", true, "fountain", true, true},
        {"{ section = 'effects', library = 'test', default = 'fountain', start = true }", true, "fountain", true, true},
        {"{ section = 'effects', library = 'test', emitter = 1.7 }", true, "fountain", false, true},
        {"{ section = 'effects', library = 'test', emitter = true, removeWhenFinished = false }", true, "burst",
         false, false},
        {"{ section = 'effects', library = 'test', play = false }", true, "burst", false, true},
        {"{ section = 'effects', library = 'nothing', play = true }", false, "", false, true},
        {"{ x = 12, play = true }", false, "", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        Diagnostics().clear();
        SmartPtr<GameNode> made = g_App->m_ObjectFactory->CreateObject("ParticleEffect", Eval(c.table));
        auto* effect = dynamic_cast<ParticleEffect*>(made.get());
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetLibrary() == m_Library, c.library);
        EXPECT_EQ(effect->GetEmitterName(), c.emitter);
        EXPECT_EQ(effect->m_Playing, c.playing);
        EXPECT_EQ(effect->m_RemoveWhenFinished, c.removeWhenFinished);
        // Asking for a library that does not exist is reported. A table that names none, like the
        // last one, is accepted silently even with play = true.
        EXPECT_EQ(Diagnostics().size(), std::string(c.table).find("nothing") != std::string::npos ? 1u : 0u)
            << AllDiagnostics();
    }
}

TEST_F(ParticleEffectTest, ScriptsPlayStopAndAddInitialTime)
{
    ParticleEffect* effect = AddEffect("fountain");
    Expose("fx", effect);
    Run("fx:play()");
    EXPECT_TRUE(effect->m_Playing);
    // Follows play, which would reset the time if it came second. Scripts give milliseconds and
    // the effect keeps seconds, so 50 becomes 0.05.
    Run("fx:addInitialTime(50)");
    EXPECT_FLOAT_EQ(effect->m_InitialTime, 0.05f);
    Run("fx:stop()");
    EXPECT_FALSE(effect->m_Playing);
    // Another name for play: the stopped effect runs again.
    Run("fx:start()");
    EXPECT_TRUE(effect->m_Playing);
    EXPECT_EQ(Show("fx:width()"), "0") << "the sprite's methods stay";

    // Called as a field, so that Lua counts the effect as argument 1.
    for (const char* call : {"fx.addInitialTime(fx)", "fx.addInitialTime(fx, 50, 1)"})
    {
        SCOPED_TRACE(call);
        // The same message is expected whether the time is missing or one argument too many is
        // given.
        EXPECT_NE(ErrorOf(call).find("bad argument #3 to 'addInitialTime' (too many arguments)"), std::string::npos)
            << ErrorOf(call);
    }
    // Called as a field, 5 stands where the effect should be, so the complaint is about argument
    // 1.
    EXPECT_NE(ErrorOf("fx.play(5)").find("bad argument #1"), std::string::npos);
    // Drops the script's global for the effect before the fixture takes the tree and the particle
    // manager down.
    Run("fx = nil");
}
