/*
 * Plays small particle effects in simulated time and checks how many particles live, where they
 * are and what gets drawn. A test usually builds a Kit, has it parse XML into an emitter instance,
 * advances the instance with Step or RunFrames, and reads the result either from the particle
 * count or from the calls and vertices a recording device kept. Times, steps and seeds are fixed
 * by the tests, so expected values can be worked out by hand. Stepping must come before rendering,
 * since rendering only shows the state reached so far.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ParticleKitFakes.h"
#include "math/Random.h"
#include "support/TestSupport.h"

using namespace ParticleKitTest;

namespace
{
// Holds the chain an instance needs: device, library and parsed file. The member order matters,
// because destruction runs backwards: file first, then library, then the device whose address the
// library was given.
struct Kit
{
    Kit()
    {
        EXPECT_TRUE(library.Init(&device));
        // A fixed seed makes every run draw the same random values, so checks on random shapes
        // cannot pass one day and fail the next.
        library.SetSeed(1);
    }

    // Parses the XML and creates an instance of its first emitter. A parse failure is reported
    // with the parser's message and returns null, which callers catch with ASSERT_TRUE. Each call
    // replaces file, so the file behind an earlier instance is let go.
    std::unique_ptr<EmitterInstance> Make(const std::string& xml)
    {
        std::string error;
        file = LoadText(library, xml, &error);
        EXPECT_TRUE(file) << error;
        if (!file)
            return nullptr;
        file->CreateTextures();
        return file->CreateEmitter(file->GetEmitter(0)->GetName());
    }

    // The centre of every quad drawn by the last Render.
    std::vector<std::pair<float, float>> Centres()
    {
        std::vector<std::pair<float, float>> centres;
        for (const auto& batch : device.batches)
        {
            // Vertices come in fours, one group per quad. Corners q and q + 2 lie opposite each
            // other, so their midpoint is the centre however far the quad is turned: (90,90) and
            // (110,110) give (100,100), and so do (110,90) and (90,110).
            for (size_t q = 0; q < batch.vertices.size(); q += 4)
                centres.emplace_back((batch.vertices[q].x + batch.vertices[q + 2].x) / 2,
                                     (batch.vertices[q].y + batch.vertices[q + 2].y) / 2);
        }
        return centres;
    }

    // Clears the recording first, so batches and log hold this one call only. References into the
    // previous batches must not be used after it.
    void Render(EmitterInstance& instance)
    {
        device.Clear();
        instance.Render();
    }

    RecordingDevice device;
    Library library;
    std::unique_ptr<ParticleFile> file;
};
} // namespace

TEST(ParticleKitSimulation, ABurstDiesWithItsLife)
{
    Kit kit;
    auto instance = kit.Make(OneLayer("", "<emission burst=\"10\"/><life min=\"0.5\"/>"));
    ASSERT_TRUE(instance);
    EXPECT_FALSE(instance->HasParticles());
    for (int i = 1; i <= 30; ++i)
    {
        const float t = static_cast<float>(i) * 0.02f;
        // Step 25 is the edge case: 25 * 0.02f rounds to exactly 0.5f, so the else branch applies
        // and the burst born at 0 must already be gone when its age equals its life.
        Step(*instance, t, 0.02f);
        if (t < 0.5f)
        {
            ASSERT_EQ(instance->GetNumParticles(), 10) << "t " << t;
            ASSERT_TRUE(instance->HasParticles());
        }
        else
        {
            ASSERT_EQ(instance->GetNumParticles(), 0) << "t " << t;
            ASSERT_FALSE(instance->HasParticles());
        }
    }
}

TEST(ParticleKitSimulation, WithoutEmitNewNothingIsBorn)
{
    Kit kit;
    auto instance = kit.Make(OneLayer("", "<emission burst=\"5\" rate=\"50\" loop=\"true\" duration=\"1\"/><life min=\"10\"/>"));
    ASSERT_TRUE(instance);
    // The last argument turns emission off. The 20 steps end at 1.0 s, which is a whole cycle of
    // the looping emission, so both the burst and the rate births of that cycle have to be passed
    // over.
    for (int i = 1; i <= 20; ++i)
        Step(*instance, static_cast<float>(i) * 0.05f, 0.05f, 0.0f, 0.0f, false);
    EXPECT_FALSE(instance->HasParticles());
    kit.Render(*instance);
    EXPECT_TRUE(kit.device.log.empty());

    // Emitting again starts from now: the skipped second stays empty.
    Step(*instance, 1.09f, 0.09f);
    EXPECT_EQ(instance->GetNumParticles(), 5 + 5); // the cycle's burst at 1.0 and rate births 1.0 to 1.08
    const int before = instance->GetNumParticles();
    // With emission on, 50 a second would add births at 1.10, 1.12, 1.14, 1.16 and 1.18. With it
    // off, the count must stay, and the life of 10 s keeps the ten existing particles from dying
    // meanwhile.
    Step(*instance, 1.19f, 0.1f, 0.0f, 0.0f, false);
    EXPECT_EQ(instance->GetNumParticles(), before);
}

TEST(ParticleKitSimulation, RateBirthsDoNotDependOnTheFrameLength)
{
    // 10 a second for 1 second: births at 0, 0.1 ... 0.9, whatever the steps.
    for (float dt : {0.01f, 0.02f, 0.1f, 0.3f, 2.0f})
    {
        Kit kit;
        auto instance = kit.Make(OneLayer("", "<emission rate=\"10\" duration=\"1\"/><life min=\"5\"/>"));
        ASSERT_TRUE(instance);
        // Rounding keeps the run past the end of the emission for each step length: 2.0 / 0.3 is
        // 6.67, so 7 frames reach 2.1 s. The step of 2.0 s covers the whole emission in one frame.
        // A life of 5 s means that no birth is lost to a death before the count.
        RunFrames(*instance, static_cast<int>(std::lround(2.0f / dt)), dt);
        EXPECT_EQ(instance->GetNumParticles(), 10) << "dt " << dt;
    }
}

// Each row plays one layer up to a time and compares the live count. Where life is 9 s nothing
// dies before the check, so the count equals the births.
TEST(ParticleKitSimulation, EmissionSettingsCount)
{
    struct Case
    {
        const char* what;
        std::string settings;
        std::string layer;
        float until;
        int expected;
    };
    // Births include the start of a span but not its end. Burst 3 with rate 4 for 0.5 s gives 3
    // plus births at 0 and 0.25, so 5. The looping burst fires at 0, 1 and 2 s, so 15 by 2.5 s.
    // With life 0.105 at 1.0 s, only births from 0.90 to 0.99 still live, so 10, well under the
    // maximum of 50.
    const Case cases[] = {
        {"burst only", "<emission burst=\"7\" duration=\"0\"/><life min=\"9\"/>", "", 3.0f, 7},
        {"burst and rate", "<emission burst=\"3\" rate=\"4\" duration=\"0.5\"/><life min=\"9\"/>", "", 3.0f, 5},
        {"looping burst every cycle", "<emission burst=\"5\" duration=\"1\" loop=\"true\"/><life min=\"9\"/>", "", 2.5f, 15},
        {"looping rate never stops", "<emission rate=\"2\" duration=\"1\" loop=\"true\"/><life min=\"9\"/>", "", 3.0f, 6},
        {"full layer emits nothing more", "<emission burst=\"50\" rate=\"100\"/><life min=\"9\"/>", "max=\"20\"", 1.0f, 20},
        {"dead particles make room", "<emission rate=\"100\" duration=\"5\"/><life min=\"0.105\"/>", "max=\"50\"", 1.0f, 10},
        {"nothing to emit", "<life min=\"9\"/>", "", 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        Kit kit;
        auto instance = kit.Make(OneLayer(c.layer, c.settings));
        ASSERT_TRUE(instance) << c.what;
        RunFrames(*instance, static_cast<int>(std::lround(c.until / 0.02f)), 0.02f);
        EXPECT_EQ(instance->GetNumParticles(), c.expected) << c.what;
    }
}

TEST(ParticleKitSimulation, ALongJumpInTimeEmitsOnlyWhatCanStillLive)
{
    Kit kit;
    auto instance = kit.Make(OneLayer("max=\"1000\"", "<emission rate=\"1000000\" loop=\"true\" duration=\"1\"/><life min=\"0.5\"/>"));
    ASSERT_TRUE(instance);
    // One step spans 100000 s at a million births a second, or 10^11 births. Only the last 0.5 s
    // can still be alive, which is 500000 births, and the layer's maximum cuts that to 1000.
    // Visiting every birth in turn would make this test practically endless.
    Step(*instance, 100000.0f, 100000.0f);
    EXPECT_EQ(instance->GetNumParticles(), 1000);
}

TEST(ParticleKitSimulation, TheSameSeedGivesTheSameParticles)
{
    // Builds a device and a library of its own on each call, so nothing but the seed and the order
    // of creation can link two runs.
    auto play = [](uint64_t seed, int instances) {
        RecordingDevice device;
        Library library;
        EXPECT_TRUE(library.Init(&device));
        library.SetSeed(seed);
        auto file = library.LoadFile(TestSupport::SourceDir() + "/data/particles/bubbles.xml");
        EXPECT_TRUE(file);
        file->CreateTextures();
        std::vector<std::vector<Vertex>> drawn;
        for (int n = 0; n < instances; ++n)
        {
            auto instance = file->CreateEmitter("bubbles");
            RunFrames(*instance, 50, 0.02f, 200.0f, 300.0f);
            device.Clear();
            instance->Render();
            drawn.push_back(device.AllVertices());
        }
        return drawn;
    };
    auto first = play(7, 2);
    auto again = play(7, 2);
    auto other = play(8, 1);
    // Guards the comparisons below: two empty vertex lists would count as the same and prove
    // nothing.
    ASSERT_FALSE(first[0].empty());
    EXPECT_TRUE(SameVertices(first[0], again[0]));
    EXPECT_TRUE(SameVertices(first[1], again[1]));
    // Each instance draws its own seed, and another library seed gives other particles.
    EXPECT_FALSE(SameVertices(first[0], first[1]));
    EXPECT_FALSE(SameVertices(first[0], other[0]));
}

TEST(ParticleKitSimulation, DirectionsTurnClockwiseFromRight)
{
    struct Case
    {
        float direction, dx, dy;
    };
    // With y down, 90 degrees is straight down the screen.
    const Case cases[] = {{0, 100, 0}, {90, 0, 100}, {180, -100, 0}, {270, 0, -100}, {-90, 0, -100}};
    for (const Case& c : cases)
    {
        Kit kit;
        auto instance = kit.Make(OneLayer("", "<emission burst=\"1\"/><life min=\"5\"/><motion speed=\"100\" direction=\"" +
                                                  std::to_string(c.direction) + "\"/>"));
        ASSERT_TRUE(instance);
        // 50 frames of 0.02 s make 1 s, so a speed of 100 moves the particle exactly 100 units
        // from the emitter at (10, 20). The offsets in the table are therefore also the expected
        // displacements.
        RunFrames(*instance, 50, 0.02f, 10.0f, 20.0f);
        kit.Render(*instance);
        auto centres = kit.Centres();
        ASSERT_EQ(centres.size(), 1u);
        EXPECT_NEAR(centres[0].first, 10 + c.dx, 0.01) << c.direction;
        EXPECT_NEAR(centres[0].second, 20 + c.dy, 0.01) << c.direction;
    }
}

TEST(ParticleKitSimulation, GravityAndDragShapeTheFlight)
{
    Kit kit;
    auto falling = kit.Make(OneLayer("", "<emission burst=\"1\"/><life min=\"5\"/><motion gravityy=\"100\"/>"));
    // 100 steps of 0.01 s. Adding gravity to the speed before each move gives 100 * 0.0001 * 5050
    // = 50.5, and adding it after gives 49.5. The tolerance of 1 below accepts both orders.
    RunFrames(*falling, 100, 0.01f);
    kit.Render(*falling);
    // Stepped integration of y = g t^2 / 2 = 50 over 1 s lands close to it.
    EXPECT_NEAR(kit.Centres()[0].second, 50.0f, 1.0f);
    EXPECT_NEAR(kit.Centres()[0].first, 0.0f, 1e-4f);

    // Make replaces kit.file here, so falling is neither stepped nor drawn from this point on.
    auto dragged = kit.Make(OneLayer("", "<emission burst=\"1\"/><life min=\"5\"/><motion speed=\"100\" drag=\"1\"/>"));
    RunFrames(*dragged, 100, 0.01f);
    kit.Render(*dragged);
    // Distance under drag d: v0 (1 - e^-d) / d = 63.2 after 1 s.
    EXPECT_NEAR(kit.Centres()[0].first, 63.2f, 1.0f);
}

TEST(ParticleKitSimulation, SpawnShapesPlaceParticlesWithinThem)
{
    struct Case
    {
        const char* spawn;
        float minX, maxX, minY, maxY, minRadius, maxRadius;
    };
    // Columns are the box limits and then the allowed distance from the centre. The rectangle's
    // corner lies at hypot(20, 5) = 20.6, hence 21. The ring has 10 as both least and greatest
    // distance, so a particle inside it fails where the circle would accept it.
    const Case cases[] = {
        {"<spawn/>", 0, 0, 0, 0, 0, 0},
        {"<spawn shape=\"line\" width=\"40\"/>", -20, 20, 0, 0, 0, 20},
        {"<spawn shape=\"line\" width=\"40\" angle=\"90\"/>", 0, 0, -20, 20, 0, 20},
        {"<spawn shape=\"rectangle\" width=\"40\" height=\"10\"/>", -20, 20, -5, 5, 0, 21},
        {"<spawn shape=\"circle\" radius=\"10\"/>", -10, 10, -10, 10, 0, 10},
        {"<spawn shape=\"ring\" radius=\"10\"/>", -10, 10, -10, 10, 10, 10},
    };
    for (const Case& c : cases)
    {
        Kit kit;
        auto instance = kit.Make(OneLayer("max=\"500\"", std::string("<emission burst=\"500\"/>") + c.spawn));
        ASSERT_TRUE(instance) << c.spawn;
        // A tiny step is enough to release the burst, and the particles are checked practically
        // where they were born.
        Step(*instance, 0.001f, 0.001f);
        kit.Render(*instance);
        auto centres = kit.Centres();
        ASSERT_EQ(centres.size(), 500u);
        float lowX = 1e9f, highX = -1e9f;
        for (auto [x, y] : centres)
        {
            const float r = std::hypot(x, y);
            // The margin of 0.001 absorbs float rounding, which matters where both limits are
            // equal, as for the point, the flat side of a line and the ring.
            ASSERT_TRUE(x >= c.minX - 1e-3f && x <= c.maxX + 1e-3f && y >= c.minY - 1e-3f && y <= c.maxY + 1e-3f &&
                        r >= c.minRadius - 1e-3f && r <= c.maxRadius + 1e-3f)
                << c.spawn << " at " << x << "," << y;
            lowX = std::min(lowX, x);
            highX = std::max(highX, x);
        }
        // The particles fill the shape, not just one spot in it.
        EXPECT_NEAR(highX - lowX, c.maxX - c.minX, (c.maxX - c.minX) * 0.1f + 1e-3f) << c.spawn;
    }
}

TEST(ParticleKitSimulation, AMovingEmitterLeavesParticlesAlongItsPath)
{
    Kit kit;
    auto instance = kit.Make(OneLayer("", "<emission rate=\"100\" duration=\"2\"/><life min=\"5\"/>"));
    // Fixes the emitter at the origin at time 0. Without a known start, the single step below
    // would have no path from x = 0 to x = 100 to spread its births along.
    instance->Prepare(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true);
    Step(*instance, 1.0f, 1.0f, 100.0f, 0.0f);
    kit.Render(*instance);
    auto centres = kit.Centres();
    // Checked before the loop because the loop ties index to birth time: particle i is born at i /
    // 100 s, when the emitter has covered i of its 100 units.
    ASSERT_EQ(centres.size(), 100u);
    for (size_t i = 0; i < centres.size(); ++i)
        EXPECT_NEAR(centres[i].first, static_cast<float>(i), 1e-3f); // born at i / 100 s, oldest first
}

TEST(ParticleKitSimulation, SizeSpinAndColourFollowTheLife)
{
    Kit kit;
    auto instance = kit.Make(OneLayer("", "<emission burst=\"1\"/><life min=\"2\"/><size start=\"10\" end=\"30\"/>"
                                          "<spin angle=\"90\"/>"
                                          "<color><key at=\"0\" value=\"#FF0000\"/><key at=\"1\" value=\"#0000FF\"/></color>"
                                          "<alpha><key at=\"0\" value=\"1\"/><key at=\"1\" value=\"0\"/></alpha>"));
    ASSERT_TRUE(instance);
    RunFrames(*instance, 50, 0.02f, 100.0f, 100.0f); // half of its life
    kit.Render(*instance);
    ASSERT_EQ(kit.device.batches.size(), 1u);
    // Refers into the device's own batch, so it is good only until the next Render.
    const std::vector<Vertex>& v = kit.device.batches[0].vertices;
    // Size 20, turned a quarter clockwise: the top-left corner is now at the top right.
    EXPECT_NEAR(v[0].x, 110.0f, 1e-3f);
    EXPECT_NEAR(v[0].y, 90.0f, 1e-3f);
    EXPECT_NEAR(v[2].x, 90.0f, 1e-3f);
    EXPECT_NEAR(v[2].y, 110.0f, 1e-3f);
    // Halfway from 255 to 0 is 127.5, so the tolerance of 1 accepts rounding either way. Red and
    // blue come out equal, so this does not tell their order apart.
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(v[0].color[c], (std::array<int, 4>{128, 0, 128, 128}[c]), 1) << c;
}

TEST(ParticleKitSimulation, QuadsRunClockwiseWithTheirTextureCorners)
{
    Kit kit;
    // Spread, size variation and spin are all wide, so the corner order is tried at many angles
    // and sizes. The shortest life is 1 s and the run lasts 0.6 s, so all 300 particles are still
    // there.
    auto instance = kit.Make(OneLayer("max=\"300\"", "<emission burst=\"300\"/><life min=\"1\" max=\"3\"/>"
                                                     "<motion speed=\"80\" spread=\"360\"/><size start=\"0\" end=\"40\" variation=\"1\"/>"
                                                     "<spin anglevar=\"180\" speed=\"100\" speedvar=\"400\"/>"));
    ASSERT_TRUE(instance);
    RunFrames(*instance, 30, 0.02f, 500.0f, 400.0f);
    kit.Render(*instance);
    const std::vector<Vertex> all = kit.device.AllVertices();
    ASSERT_EQ(all.size(), 300u * 4);
    for (size_t q = 0; q < all.size(); q += 4)
    {
        ASSERT_TRUE(IsClockwiseQuad(&all[q])) << "quad " << q / 4;
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k)
        {
            ASSERT_EQ(all[q + k].u, uv[k][0]);
            ASSERT_EQ(all[q + k].v, uv[k][1]);
            ASSERT_EQ(all[q + k].w, 1.0f);
        }
    }

    // The check itself: counter-clockwise corners fail it.
    Vertex backwards[4] = {};
    const float corners[4][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    for (int k = 0; k < 4; ++k)
    {
        backwards[k].x = corners[k][0];
        backwards[k].y = corners[k][1];
    }
    EXPECT_FALSE(IsClockwiseQuad(backwards));
    // Swapping corners 1 and 3 keeps the same square but reverses the way round it, so the check
    // must now pass.
    std::swap(backwards[1], backwards[3]);
    EXPECT_TRUE(IsClockwiseQuad(backwards));
}

TEST(ParticleKitSimulation, LargeLayersAreDrawnInCallsOfAtMost2000Quads)
{
    Kit kit;
    auto instance = kit.Make(OneLayer("max=\"4500\"", "<emission burst=\"4500\"/><life min=\"9\"/><spawn shape=\"rectangle\" width=\"500\" height=\"500\"/>"));
    ASSERT_TRUE(instance);
    Step(*instance, 0.02f, 0.02f);
    kit.Render(*instance);
    ASSERT_EQ(kit.device.batches.size(), 3u);
    EXPECT_EQ(kit.device.batches[0].vertices.size(), 2000u * 4);
    EXPECT_EQ(kit.device.batches[1].vertices.size(), 2000u * 4);
    EXPECT_EQ(kit.device.batches[2].vertices.size(), 500u * 4);
    // Every particle appears once: no batch repeats another's quads.
    auto centres = kit.Centres();
    // std::unique finds equal neighbours only, so the list has to be sorted first. The wide
    // rectangle spreads the particles, which lets a repeated centre stand for a repeated quad.
    std::sort(centres.begin(), centres.end());
    EXPECT_EQ(std::unique(centres.begin(), centres.end()), centres.end());
}

TEST(ParticleKitSimulation, EachLayerSetsItsStateBeforeDrawing)
{
    Kit kit;
    auto instance = kit.Make("<particles version=\"1\"><texture name=\"t\" shape=\"disc\"/><emitter name=\"e\">"
                             "<layer texture=\"t\" blend=\"add\"><emission burst=\"2\"/></layer>"
                             "<layer blend=\"copy\"><emission burst=\"1\"/></layer>"
                             "<layer blend=\"multiply\"><emission rate=\"1\" duration=\"0\"/></layer>"
                             "</emitter></particles>");
    ASSERT_TRUE(instance);
    Step(*instance, 0.1f, 0.1f);
    kit.Render(*instance);
    // The world matrix is set once, then each drawn layer adds a block of four calls. The second
    // layer has no texture but still sets its texture and state, so nothing carries over from the
    // first. The third layer has a rate but a duration of 0, so it bears nothing and adds no
    // entry.
    const std::vector<std::string> expected = {
        "SetWorldMatrix",
        "SetRenderState 0 1", "SetBlendFunc 4 1", "SetTexture 0 1", "RenderQuads2 2",
        "SetRenderState 0 0", "SetBlendFunc 1 0", "SetTexture 0 0", "RenderQuads2 1",
    };
    EXPECT_EQ(kit.device.log, expected);
}

TEST(ParticleKitSimulation, WithoutASetSeedTheLibraryDrawsOneFromTheGameGenerator)
{
    // Does without Kit, whose constructor sets a seed. The game generator is replaced first, so
    // that the library's draw comes from a known state.
    auto play = [](int64_t gameSeed) {
        TZ2::Random::CreateInstance(gameSeed);
        RecordingDevice device;
        Library library;
        EXPECT_TRUE(library.Init(&device));
        auto file = LoadText(library, OneLayer("", "<emission burst=\"20\"/><motion speed=\"50\" spread=\"360\"/>"));
        std::vector<std::vector<Vertex>> drawn;
        for (int n = 0; n < 2; ++n)
        {
            auto instance = file->CreateEmitter("e");
            RunFrames(*instance, 10, 0.02f);
            device.Clear();
            instance->Render();
            drawn.push_back(device.AllVertices());
        }
        return drawn;
    };
    auto first = play(5);
    // Two instances took one draw from the game's generator between them.
    TZ2::Rand reference(5);
    reference.NextLong();
    EXPECT_EQ(TZ2::Random::g_Random->NextLong(), reference.NextLong());

    auto again = play(5);
    auto other = play(6);
    EXPECT_TRUE(SameVertices(first[0], again[0]));
    EXPECT_TRUE(SameVertices(first[1], again[1]));
    EXPECT_FALSE(SameVertices(first[0], other[0]));
}
