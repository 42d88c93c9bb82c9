// The boss victory on the manual clock with a seeded generator: the backdrop
// and its stars, the avatar's and the boss's drop-in, the level complete
// dialog ten seconds into the rain, and the 24 falling blocks (where they
// start, how long they fall, which ones burst and what they are drawn over).
#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "game/FrontEndFixture.h"
#include "game/RecordingPlayScene.h"
#include "graphics/Image.h"
#include "io/PlayerManager.h"
#include "main/AvatarSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Rand.h"
#include "math/Random.h"
#include "node/GameTree.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneGameBossBase.h"
#include "sprite/ParticleEffect.h"
#include "media/AudioTestSupport.h"
#include "io/GameSettings.h"
#include "sound/SoundManager.h"
#include "sound/SoundStream.h"
#include "sound/mixer/AudioMixer.h"
#include "sound/mixer/offline/OfflineAudioDevice.h"
#include "sprite/Sprite.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// A boss battle without boards or boss: the victory alone. The level
// complete dialog is recorded, with the clock when it was asked for.
class VictoryScene : public PlainPlayScene<SceneGameBossBase>
{
public:
    // The victory starts without a fight here, so attacks and the fading of the boards have
    // nothing to work on.
    void DoBossAttack() override {}
    void AnimateBossAttack(int, Point_t<float>) override {}
    void FadeOutGameElements() override {}
    // Recorded in place of opening a dialog. A call made before the clock is set is noted as 0.
    void ShowQuestLevelCompleteDialog() override { m_DialogCalls.push_back(m_Now ? m_Now() : 0); }

    // A quest level's avatar, standing where the play scene puts it.
    AvatarSprite* GiveAvatar()
    {
        // The scene holds the avatar through its own member and as a child; the caller gets a
        // plain pointer that lives as long as the scene's.
        m_Avatar = new AvatarSprite(true, false, false);
        m_Avatar->SetName("AVATAR");
        m_Avatar->SetLocation(120.0f, 700.0f);
        AddChild(m_Avatar.get());
        return m_Avatar.get();
    }

    std::function<int()> m_Now;
    std::vector<int> m_DialogCalls;
};

// The scene and the sections the victory reads, from the generated data.
const char* const TEST_SCENES = R"(<Node id="scenes">
  <VictoryScene id="SCENE_VICTORY" width="1024" height="768">
    <Vector id="scenecomponents">
      <Sprite name="BOARD" x="242" y="24" width="540" height="700" />
      <Sprite name="BOSS_LAYOUT" x="700" y="0" width="300" height="500">
        <Vector id="children">
          <Sprite name="Boss_OTJ" x="60" y="180" visible="false" image="OTJ_BLOCK_SPIN" section="scenegamebase" />
        </Vector>
      </Sprite>
    </Vector>
  </VictoryScene>
</Node>)";

// The column counts are the frame counts the tests reckon with: 12 for the stars' loop, 8 and 6
// for the two block strips.
const char* const TEST_SECTIONS = R"(<?xml version="1.0" encoding="utf-8" ?>
<root>
  <Vector id="Sections">
    <Section name="scenegamebase">
      <Image id="OTJ_BACKGROUND" file="images/game/victory/otj_background.png" />
      <Image id="OTJ_ANIM_SPARKLE" file="images/game/victory/otj_sparkle.png" columncount="12" />
      <Image id="OTJ_BLOCK_SPIN" file="images/game/victory/otj_block_spin.png" columncount="8" />
      <Image id="OTJ_BLOCK_SPIN_2" file="images/game/victory/otj_block_spin_2.png" columncount="6" />
      <Particle id="OTJ_BLOCK_TRAIL_PARTICLE" file="particles/otj_block_trail.xml" />
    </Section>
    <Section name="fireworks">
      <Particle id="PARTICLE_FIREWORKS_01" file="particles/fireworks_01.xml" />
      <Particle id="PARTICLE_FIREWORKS_02" file="particles/fireworks_02.xml" />
      <Particle id="PARTICLE_FIREWORKS_03" file="particles/fireworks_03.xml" />
      <Sound id="SOUND_FIREWORK" file="sounds/game/firework.wav" />
    </Section>
    <Section name="scenelandmap">
      <Sound id="SOUND_AVATAR_HIT_AFTER_FALL_IN" file="sounds/click.wav" />
    </Section>
    <Section name="scenegameblocktopusboss">
      <Sound id="SOUND_BOSS_DROPIN" file="sounds/pop.wav" />
      <!-- A tune of 4 s stands in for the victory tune. -->
      <Stream id="SOUND_BOSS_TRIUMPHANT" file="music/loop.ogg" />
    </Section>
  </Vector>
</root>)";

const int STAR_COUNT = 15;
const int BLOCK_COUNT = 24;
// From the start of the sequence: the backdrop's fade, the avatar put above
// the screen, its fall, the jolt, the boss's drop, the second jolt, a pause.
const int RAIN_STARTS_MS = 1500 + 1 + 800 + 50 + 50 + 400 + 60 + 60 + 100;
// The parts above add up to 3021 ms, so the dialog is due at 13021.
const int DIALOG_MS = RAIN_STARTS_MS + 10000;

struct StarRow
{
    float x, y, scale, alpha;
    // Sets both the twinkling and the turning: the star shows each frame this long, and takes 50
    // times as long for one turn.
    int frameMs;
};
const StarRow STARS[STAR_COUNT] = {
    {45, 36, 0.8f, 0.75f, 140},   {68, 179, 0.7f, 0.25f, 250},  {143, 149, 0.6f, 0.5f, 150},
    {176, 72, 0.7f, 0.8f, 170},   {311, 286, 0.8f, 0.5f, 100},  {412, 73, 0.5f, 1.0f, 160},
    {381, 315, 0.5f, 0.25f, 80},  {726, 202, 0.7f, 0.75f, 150}, {761, 240, 0.75f, 0.25f, 100},
    {762, 90, 0.8f, 1.0f, 170},   {904, 55, 0.5f, 0.5f, 100},   {933, 29, 0.7f, 0.8f, 150},
    {887, 299, 1.0f, 0.5f, 170},  {962, 158, 0.6f, 0.5f, 170},  {1012, 137, 0.8f, 0.5f, 150},
};
// Red, green and blue packed the way Rgb packs them. The random draw is an index into this list,
// so the order matters.
const uint32_t TINTS[15] = {0x133CF7, 0xF90D0D, 0x0BEA0B, 0xFBE706, 0x8802FC, 0x04B7FF, 0xFF8700, 0xFF0084,
                            0xD72288, 0x08B42A, 0x0D27C8, 0xC6F60B, 0x76ABFF, 0xFF5100, 0xD2000A};

// One block's first fall as a generator of the same seed draws it.
struct Fall
{
    int tint;
    int startFrame;
    int frameMs;
    float x;
    bool bursts;
    // Where the fall ends: 1300, below the 768 pixels of the screen, or for a burst somewhere from
    // 100 up to 500.
    float stopY;
    int fallMs;
    int delayMs;
    int fireworks; // 1 to 3 for a burst
};

// The draws of the whole sequence, in the order it makes them: the stars'
// directions, then per block its tint, start frame, frame time and first fall.
// The bursts' libraries seed themselves later, at their first burst: the
// first falls are all drawn before that.
std::vector<Fall> Oracle(int64_t seed, const int frames[2])
{
    // Repeats the sequence's own draws from the same seed. Each draw has to be made here in the
    // same place and with the same bounds, even if its value is not used, since one too many or
    // too few shifts all that follow.
    Rand rand(seed);
    for (int star = 0; star < STAR_COUNT; ++star)
        rand.GetInt(0, 2);
    std::vector<Fall> falls;
    for (int n = 0; n < BLOCK_COUNT; ++n)
    {
        Fall f{};
        f.tint = rand.GetInt(0, 15);
        // The trail's library seeds its effects from the generator when it
        // starts its first one.
        if (n == 0)
            rand.NextLong();
        // Even blocks use the first strip and odd blocks the second, each with its own number of
        // frames.
        f.startFrame = rand.GetInt(0, frames[n % 2]);
        // From 40 to 79 ms, as the upper bound is exclusive.
        f.frameMs = 40 + rand.GetInt(0, 40);
        f.x = 25.0f + 1000.0f * rand.NextFloat();
        // One value out of six, so about every sixth fall ends in a burst.
        f.bursts = rand.GetInt(0, 6) == 3;
        // The stopping height is drawn for a burst only; an ordinary fall makes no draw at this
        // point.
        f.stopY = f.bursts ? 100.0f + 400.0f * rand.NextFloat() : 1300.0f;
        // Whole milliseconds of the distance at 0.1 + 0.023 n pixels per millisecond.
        f.fallMs = static_cast<int>((f.stopY + 200.0f) * 1000.0f / static_cast<float>(100 + 23 * n));
        f.delayMs = rand.GetInt(0, 3000);
        // Another draw that only a burst makes. It picks one of the three fireworks libraries.
        f.fireworks = f.bursts ? 1 + rand.GetInt(0, 3) : 0;
        falls.push_back(f);
    }
    return falls;
}

// Rounds each part instead of cutting it off, so that a byte turned into a float and back gives
// the same byte.
uint32_t Rgb(const Color& c)
{
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(v * 255.0f)); };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// The direct children from the first to the last, which is also the order they are drawn in. A
// null node gives an empty list.
std::vector<GameNode*> Children(GameNode* node)
{
    std::vector<GameNode*> children;
    for (GameNode* child = node ? node->GetFirstChild() : nullptr; child; child = child->GetSibling())
        children.push_back(child);
    return children;
}

// The nodes below a node in the order they are drawn.
std::vector<GameNode*> DrawOrder(GameNode* node)
{
    std::vector<GameNode*> order;
    // The callback answers false for each node, so the walk takes in the whole tree.
    GameTree::Traverse(node, [&](GameNode* each) {
        order.push_back(each);
        return false;
    });
    return order;
}

// The seed from 1 up whose rain has a bursting block on its first fall, and
// the first such block.
int FirstBurstingBlock(int64_t& seed)
{
    // These have to agree with the two block strips; Start asks the loaded images instead.
    const int frames[2] = {8, 6};
    // Writes over the caller's seed. With 24 blocks at one in six, only about 1.3 seeds in a
    // hundred have no burst, so the search ends soon.
    for (seed = 1;; ++seed)
    {
        const std::vector<Fall> falls = Oracle(seed, frames);
        for (int i = 0; i < BLOCK_COUNT; ++i)
            if (falls[i].bursts)
                return i;
    }
}

class BossVictoryTest : public FrontEndFixture
{
protected:
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        // An offline device lets the mixer run without sound hardware, and only as far as a test
        // mixes.
        GetAudioMixer().SetDevice(std::make_unique<OfflineAudioDevice>());
    }

    void TearDown() override
    {
        // The front end is taken down while the mixer still has its device, which is removed after
        // it.
        FrontEndFixture::TearDown();
        GetAudioMixer().SetDevice(nullptr);
    }

    // Brings up the front end with real data, enters the scene and starts the sequence with a
    // known seed. It returns null when the scene cannot be entered, so the tests assert on the
    // result. A test that calls it twice ends the application in between.
    VictoryScene* Start(bool withAvatar, int64_t seed)
    {
        StartFrontEnd(TEST_SCENES, "<Node name=\"settingsmanager\"/><Node name=\"soundmanager\"/><Node name=\"particlemanager\"/>");
        // Registered before the scene is entered, because the scene's description names this type.
        g_App->m_ObjectFactory->SetFactory("VictoryScene", std::make_shared<NodeFactory<VictoryScene>>());
        // Files that are already there are replaced; without that option the copy would fail on
        // them.
        for (const char* folder : {"images", "sounds", "music", "particles"})
            std::filesystem::copy(std::string(QUARRIX_DATA_DIR) + "/" + folder, m_Root + "/data/" + folder,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        // The list of sections has to be written and added before the resources are parsed, and
        // the sections loaded after that.
        Write("data/resources/victory.xml", TEST_SECTIONS);
        ResourceManager& resources = *g_App->m_ResourceManager;
        resources.GetListFiles().push_back("resources/victory.xml");
        resources.ParseResourceFiles();
        for (const char* section : {"scenegamebase", "fireworks", "scenelandmap", "scenegameblocktopusboss"})
            LoadSection(section);
        g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        m_Player = std::make_shared<QuarrixPlayer>("Ann");
        // Land 2 makes scenegameblocktopusboss the boss section, where the drop-in sound and the
        // tune are looked up.
        m_Player->m_CurrentLand = 2;
        g_App->m_PlayerManager->AddPlayer(m_Player);

        m_Scene = dynamic_cast<VictoryScene*>(Enter("SCENE_VICTORY"));
        EXPECT_TRUE(m_Scene);
        if (!m_Scene)
            return nullptr;
        m_Start = m_Clock->Milliseconds();
        // Reads m_Start at each call, so the later reset of the start time holds for recorded
        // dialogs too.
        m_Scene->m_Now = [this] { return Elapsed(); };
        if (withAvatar)
            m_Avatar = m_Scene->GiveAvatar();
        m_Boss = dynamic_cast<Sprite*>(m_Scene->GetChild("Boss_OTJ", true));
        EXPECT_TRUE(m_Boss);
        // Measured on the loaded images, so the predicted falls use the same frame ranges as the
        // scene.
        const int frames[2] = {FrameCount("OTJ_BLOCK_SPIN"), FrameCount("OTJ_BLOCK_SPIN_2")};
        m_Falls = Oracle(seed, frames);
        // Seeded after all the loading and just before the sequence starts. Any draw in between
        // would put the scene out of step with Oracle.
        Random::CreateInstance(seed);
        // Drops what was played while the scene was entered, so PlaysOf counts the sequence's
        // sounds alone.
        Plays().clear();
        // Frames of exactly the time the test gives them.
        m_Clock->SetSleepsAdvance(false);
        // Taken again, since loading and entering the scene may have moved the clock.
        m_Start = m_Clock->Milliseconds();
        m_Scene->StartOdeToJoy();
        return m_Scene;
    }

    int FrameCount(const char* image)
    {
        std::shared_ptr<Image> picture = g_App->m_ResourceManager->GetImage(image, "scenegamebase");
        // A missing image counts as one frame, which keeps the range of the draw from being empty.
        return picture ? picture->GetFrameCount() : 1;
    }

    int Elapsed() { return static_cast<int>(m_Clock->Milliseconds() - m_Start); }

    // Frames of at most 20 ms until ms after the start of the sequence.
    void RunTo(int ms)
    {
        // The last frame is cut short to land exactly on the time asked for: up to 750 there are
        // 37 frames of 20 ms and one of 10. A time already passed does nothing, so calls have to
        // go forward.
        while (Elapsed() < ms)
            Frame(std::min(20, ms - Elapsed()));
    }

    Sprite* Backdrop() { return dynamic_cast<Sprite*>(m_Scene->GetChild("OTJ_BACKGROUND", false)); }
    Sprite* Block(int n)
    {
        // Searched through the whole tree, because a block may hang on the backdrop or on the
        // scene. Before the rain the result is null.
        return dynamic_cast<Sprite*>(m_Scene->GetChild("OTJ_BLOCK_SPIN_" + std::to_string(n), true));
    }

    int PlaysOf(const std::string& name, const std::string& section) const
    {
        std::shared_ptr<Sound> sound = g_App->m_ResourceManager->GetSound(name, section);
        int count = 0;
        // Compares the sound objects themselves; a sound that is not found counts as never played.
        for (const Play& play : Plays())
            if (sound && play.sound == sound.get())
                ++count;
        return count;
    }

    VictoryScene* m_Scene = nullptr;
    AvatarSprite* m_Avatar = nullptr;
    Sprite* m_Boss = nullptr;
    std::shared_ptr<QuarrixPlayer> m_Player;
    std::vector<Fall> m_Falls;
    uint32_t m_Start = 0;
};
} // namespace

TEST_F(BossVictoryTest, TheBackdropFadesInOverTheSceneWithItsFifteenStars)
{
    ASSERT_TRUE(Start(true, 5));
    Sprite* backdrop = Backdrop();
    ASSERT_TRUE(backdrop);
    // The last child is drawn last, on top of the others.
    EXPECT_EQ(Children(m_Scene).back(), backdrop) << "drawn over everything that was there";
    EXPECT_FLOAT_EQ(backdrop->GetX(), 0.0f);
    EXPECT_FLOAT_EQ(backdrop->GetY(), 0.0f);
    EXPECT_FLOAT_EQ(backdrop->GetColor().a, 0.0f);
    EXPECT_TRUE(backdrop->GetImage());

    const std::vector<GameNode*> stars = Children(backdrop);
    ASSERT_EQ(stars.size(), static_cast<size_t>(STAR_COUNT));
    for (int i = 0; i < STAR_COUNT; ++i)
    {
        SCOPED_TRACE(i + 1);
        auto* star = dynamic_cast<Sprite*>(stars[i]);
        ASSERT_TRUE(star && star->GetImage());
        EXPECT_EQ(star->GetImage(), g_App->m_ResourceManager->GetImage("OTJ_ANIM_SPARKLE", "scenegamebase"));
        EXPECT_FLOAT_EQ(star->GetX(), STARS[i].x);
        EXPECT_FLOAT_EQ(star->GetY(), STARS[i].y);
        EXPECT_FLOAT_EQ(star->GetScaleX(), STARS[i].scale);
        EXPECT_FLOAT_EQ(star->GetColor().a, STARS[i].alpha);
        EXPECT_EQ(star->GetAnchorPoint().type, ANCHOR_CENTER);
        // The frame shown before the animation's first update. The loop itself starts from frame
        // 0, as the frame check at the end shows.
        EXPECT_EQ(star->GetCurrentFrame(), 9);
    }

    RunTo(750);
    EXPECT_NEAR(backdrop->GetColor().a, 0.5f, 0.02f);
    RunTo(1500);
    EXPECT_FLOAT_EQ(backdrop->GetColor().a, 1.0f);
    // The stars twinkle and turn, each its own way as drawn: one turn in 50 frame times.
    Rand rand(5);
    for (int i = 0; i < STAR_COUNT; ++i)
    {
        SCOPED_TRACE(i + 1);
        auto* star = static_cast<Sprite*>(stars[i]);
        // The first star, at 140 ms a frame, needs 7000 ms for a turn and has gone 1.35 radians.
        // Even the fastest, at 80 ms, has done only 0.375 of a turn, so no angle has wrapped
        // round.
        const float turned = 2.0f * 3.14159265f * 1500.0f / (50.0f * STARS[i].frameMs);
        EXPECT_NEAR(std::fabs(star->GetRotation()), turned, 1e-3f);
        const bool clockwise = rand.GetInt(0, 2) == 1;
        EXPECT_EQ(star->GetRotation() > 0.0f, clockwise);
        // At 140 ms the star is at frame 10; at 80 ms it has gone 18 frames, past the end of the
        // 12, and is at frame 6.
        EXPECT_EQ(star->GetCurrentFrame(), 1500 / STARS[i].frameMs % 12) << "the loop runs over all frames";
    }
}

TEST_F(BossVictoryTest, TheAvatarFallsInOverTheBackdropThenTheBossDropsToItsPlaceWithAJoltEach)
{
    ASSERT_TRUE(Start(true, 5));
    const float bossY = 180.0f;
    // The boss is hidden in the description. The start of the sequence shows it and puts it above
    // the screen, where it waits for its turn.
    EXPECT_FLOAT_EQ(m_Boss->GetY(), -600.0f);
    EXPECT_TRUE(m_Boss->IsVisible());
    EXPECT_EQ(PlaysOf("SOUND_AVATAR_HIT_AFTER_FALL_IN", "scenelandmap"), 0);

    // The fade takes 1500 ms, and the avatar is placed 1 ms after it.
    RunTo(1501);
    EXPECT_FLOAT_EQ(m_Avatar->GetX(), 250.0f);
    EXPECT_FLOAT_EQ(m_Avatar->GetY(), -300.0f);
    EXPECT_FLOAT_EQ(m_Avatar->GetScaleX(), 0.35f);
    // Relinked after the backdrop, boss then avatar: both over it, the avatar in front.
    std::vector<GameNode*> top = Children(m_Scene);
    ASSERT_GE(top.size(), 3u);
    EXPECT_EQ(top[top.size() - 3], Backdrop());
    EXPECT_EQ(top[top.size() - 2], m_Boss);
    EXPECT_EQ(top[top.size() - 1], m_Avatar);
    // In its layout at x = 700 the boss stood at 60. Directly under the scene it needs 760 to stay
    // in the same place.
    EXPECT_FLOAT_EQ(m_Boss->GetX(), 760.0f) << "its screen place kept under the scene";
    EXPECT_FLOAT_EQ(m_Boss->GetY(), -600.0f);

    RunTo(1501 + 800);
    EXPECT_FLOAT_EQ(m_Avatar->GetX(), 250.0f);
    EXPECT_FLOAT_EQ(m_Avatar->GetY(), 450.0f);
    // The sound belongs to the step after the fall, so it is looked for 1 ms after the landing.
    RunTo(1501 + 801);
    EXPECT_EQ(PlaysOf("SOUND_AVATAR_HIT_AFTER_FALL_IN", "scenelandmap"), 1);
    // The whole scene is pushed down 8 pixels in 50 ms and comes back in the next 50.
    RunTo(1501 + 800 + 50);
    EXPECT_FLOAT_EQ(m_Scene->GetY(), 8.0f);
    RunTo(1501 + 800 + 100);
    EXPECT_FLOAT_EQ(m_Scene->GetY(), 0.0f);
    EXPECT_EQ(PlaysOf("SOUND_BOSS_DROPIN", "scenegameblocktopusboss"), 0);
    RunTo(1501 + 800 + 100 + 400);
    EXPECT_FLOAT_EQ(m_Boss->GetY(), bossY) << "where it stood";
    RunTo(1501 + 800 + 100 + 401);
    EXPECT_EQ(PlaysOf("SOUND_BOSS_DROPIN", "scenegameblocktopusboss"), 1) << "from the current land's boss section";
    // The boss lands harder: 15 pixels, with 60 ms each way.
    RunTo(1501 + 800 + 100 + 400 + 60);
    EXPECT_FLOAT_EQ(m_Scene->GetY(), 15.0f);
    RunTo(1501 + 800 + 100 + 400 + 120);
    EXPECT_FLOAT_EQ(m_Scene->GetY(), 0.0f);

    // The second jolt ends at 2921 ms, and the rain waits another 100.
    EXPECT_FALSE(Block(0)) << "no rain before the pause";
    // -1 means that no dance is running; the rain starts dance 0.
    EXPECT_EQ(m_Avatar->GetDance(), -1);
    RunTo(RAIN_STARTS_MS);
    EXPECT_TRUE(Block(0));
    EXPECT_EQ(m_Avatar->GetDance(), 0);
    const int bossFrame = m_Boss->GetCurrentFrame();
    // Three frame times are 126 ms. The remainder covers a strip that passes its end in that time.
    RunTo(RAIN_STARTS_MS + 42 * 3);
    EXPECT_EQ(m_Boss->GetCurrentFrame(), (bossFrame + 3) % m_Boss->GetFrameCount()) << "42 ms a frame";
}

TEST_F(BossVictoryTest, TheLevelCompleteDialogOpensTenSecondsIntoTheRainAndOnlyOnce)
{
    for (bool avatar : {true, false})
    {
        SCOPED_TRACE(avatar ? "quest" : "developer launch, no avatar");
        ASSERT_TRUE(Start(avatar, 11));
        // One millisecond early the list must still be empty, which pins the dialog to its exact
        // time.
        RunTo(DIALOG_MS - 1);
        EXPECT_TRUE(m_Scene->m_DialogCalls.empty());
        RunTo(DIALOG_MS);
        // RunTo lands exactly on the due time, so the recorded time can be compared without a
        // tolerance.
        EXPECT_EQ(m_Scene->m_DialogCalls, std::vector<int>{DIALOG_MS});
        RunTo(DIALOG_MS + 20000);
        EXPECT_EQ(m_Scene->m_DialogCalls.size(), 1u);
        EXPECT_TRUE(Block(0)) << "the rain goes on under the dialog";
        // Ends this run's application before the next pass starts another.
        EndApp();
    }
}

TEST_F(BossVictoryTest, TwentyFourBlocksSpinInTheirTintsBiggerOnesInFrontOfTheAvatar)
{
    for (bool avatar : {true, false})
    {
        SCOPED_TRACE(avatar ? "quest" : "no avatar");
        ASSERT_TRUE(Start(avatar, 23));
        RunTo(RAIN_STARTS_MS);
        Sprite* backdrop = Backdrop();
        ResourceManager& resources = *g_App->m_ResourceManager;
        // Both lists are taken at the first moment of the rain, before a burst can add a node
        // between the blocks.
        const std::vector<GameNode*> onBackdrop = Children(backdrop);
        const std::vector<GameNode*> top = Children(m_Scene);
        for (int n = 0; n < BLOCK_COUNT; ++n)
        {
            SCOPED_TRACE(n);
            const Fall& f = m_Falls[n];
            Sprite* container = Block(n);
            ASSERT_TRUE(container);
            // From 0.2 for block 0 up to 1.0 for block 23; block 18, the first in front of the
            // avatar, has about 0.83.
            EXPECT_NEAR(container->GetScaleX(), 0.2f + n * 0.8f / 23.0f, 1e-5f);
            EXPECT_FLOAT_EQ(container->GetX(), f.x);
            EXPECT_FLOAT_EQ(container->GetY(), -200.0f);
            EXPECT_FLOAT_EQ(container->GetColor().a, 1.0f);
            // The trail first, at (0, 15), left behind in the scene; the block over it.
            const std::vector<GameNode*> parts = Children(container);
            ASSERT_EQ(parts.size(), 2u);
            auto* trail = dynamic_cast<ParticleEffect*>(parts[0]);
            ASSERT_TRUE(trail);
            EXPECT_EQ(trail->GetLibrary(), resources.GetParticleLibrary("OTJ_BLOCK_TRAIL_PARTICLE", "scenegamebase"));
            EXPECT_FLOAT_EQ(trail->GetY(), 15.0f);
            // The particles are placed relative to the scene and not to the falling block, so they
            // stay where they were let go.
            EXPECT_EQ(trail->m_RelativeNode.lock().get(), m_Scene);
            EXPECT_TRUE(trail->m_Playing);
            auto* block = dynamic_cast<Sprite*>(parts[1]);
            ASSERT_TRUE(block);
            EXPECT_EQ(block->GetImage(),
                      resources.GetImage(n % 2 == 0 ? "OTJ_BLOCK_SPIN" : "OTJ_BLOCK_SPIN_2", "scenegamebase"));
            EXPECT_EQ(Rgb(block->GetColor()), TINTS[f.tint]);

            // The six biggest go in front, but only if there is an avatar to be in front of;
            // otherwise all of them stay on the backdrop.
            const bool inFront = avatar && n >= 18;
            EXPECT_EQ(container->GetParent(), inFront ? static_cast<GameNode*>(m_Scene) : backdrop);
        }
        // On the backdrop: the stars, then blocks 0 to 17 (all 24 without an avatar).
        const int behind = avatar ? 18 : BLOCK_COUNT;
        ASSERT_EQ(onBackdrop.size(), static_cast<size_t>(STAR_COUNT + behind));
        for (int n = 0; n < behind; ++n)
            EXPECT_EQ(onBackdrop[STAR_COUNT + n], Block(n)) << n;
        if (avatar)
        {
            // Each linked directly after the avatar in turn: 23 ends up next to it.
            auto at = std::find(top.begin(), top.end(), static_cast<GameNode*>(m_Avatar));
            ASSERT_NE(at, top.end());
            // The avatar and the six blocks, with nothing else after them.
            ASSERT_EQ(top.end() - at, 7);
            for (int k = 1; k <= 6; ++k)
                EXPECT_EQ(at[k], Block(24 - k)) << k;
        }
        // Each block spins from its drawn frame at its own frame time.
        RunTo(RAIN_STARTS_MS + 1);
        for (int n = 0; n < BLOCK_COUNT; ++n)
            EXPECT_EQ(static_cast<Sprite*>(Children(Block(n))[1])->GetCurrentFrame(), m_Falls[n].startFrame) << n;
        const Fall& f0 = m_Falls[0];
        auto* block0 = static_cast<Sprite*>(Children(Block(0))[1]);
        RunTo(RAIN_STARTS_MS + f0.frameMs * 2);
        // The drawn start frame can be near the end of the strip, so two frames on may come round
        // to its beginning.
        EXPECT_EQ(block0->GetCurrentFrame(), (f0.startFrame + 2) % block0->GetFrameCount());
        EndApp();
    }
}

TEST_F(BossVictoryTest, BlocksFallAtTheirSpeedFromTheTopAfterTheirDelayAndStartAgain)
{
    // A seed whose first falls of blocks 0 and 23 are ordinary.
    int64_t seed = 1;
    const int frames[2] = {8, 6};
    // Raises the seed until neither block bursts, since a burst would end the fall early and
    // change its time.
    while (Oracle(seed, frames)[0].bursts || Oracle(seed, frames)[23].bursts)
        ++seed;
    ASSERT_TRUE(Start(true, seed));
    // Oracle was called with 8 and 6 above; other strips would make the chosen seed worthless.
    ASSERT_EQ(FrameCount("OTJ_BLOCK_SPIN"), 8);
    ASSERT_EQ(FrameCount("OTJ_BLOCK_SPIN_2"), 6);
    EXPECT_EQ(m_Falls[0].fallMs, 15000) << "0.1 pixels per millisecond";
    // Block 23 falls at 100 + 23 * 23 = 629 pixels a second, so its 1500 pixels take 2384.7 ms,
    // cut to 2384.
    EXPECT_EQ(m_Falls[23].fallMs, 2384) << "0.629 pixels per millisecond";

    RunTo(RAIN_STARTS_MS);
    // The fast block comes first because time only runs forward. It is through after less than
    // 5400 ms, while block 0 needs 15000 after its delay.
    for (int n : {23, 0})
    {
        SCOPED_TRACE(n);
        const Fall& f = m_Falls[n];
        const int start = RAIN_STARTS_MS + f.delayMs;
        Sprite* block = Block(n);
        ASSERT_TRUE(block);
        // The checks on block 23 may have run past the start of block 0, and then its wait can no
        // longer be seen.
        if (Elapsed() < start)
        {
            RunTo(start);
            EXPECT_FLOAT_EQ(block->GetY(), -200.0f) << "waits its delay at the top";
        }
        RunTo(start + f.fallMs / 2);
        // For block 23 half the time is 1192 ms, which puts it at -200 + 750 = 550.
        EXPECT_NEAR(block->GetY(), -200.0f + 1500.0f * (f.fallMs / 2) / f.fallMs, 0.5f) << "linear";
        EXPECT_FLOAT_EQ(block->GetX(), f.x);
        RunTo(start + f.fallMs - 1);
        // One millisecond short of the end block 23 still lacks about 0.63 pixels and block 0
        // lacks 0.1, so both lie between 1299 and 1300.
        EXPECT_LT(block->GetY(), 1300.0f);
        EXPECT_GT(block->GetY(), 1299.0f);
        RunTo(start + f.fallMs);
        EXPECT_FLOAT_EQ(block->GetY(), -200.0f) << "sent from the top again";
        EXPECT_FLOAT_EQ(block->GetColor().a, 1.0f);
        // The new fall draws a new place; only its range is known here, as Oracle predicts first
        // falls alone.
        EXPECT_GE(block->GetX(), 25.0f);
        EXPECT_LT(block->GetX(), 1025.0f);
    }
}

TEST_F(BossVictoryTest, ABurstingBlockGoesOffBeforeItsStopFadesAndFallsAgain)
{
    int64_t seed = 0;
    const int n = FirstBurstingBlock(seed);
    ASSERT_TRUE(Start(true, seed));
    const Fall& f = m_Falls[n];
    ASSERT_TRUE(f.bursts);
    SCOPED_TRACE("block " + std::to_string(n) + ", seed " + std::to_string(seed));
    EXPECT_GE(f.stopY, 100.0f);
    EXPECT_LT(f.stopY, 500.0f);
    ResourceManager& resources = *g_App->m_ResourceManager;
    std::shared_ptr<ParticleLibrary> library =
        resources.GetParticleLibrary("PARTICLE_FIREWORKS_0" + std::to_string(f.fireworks));
    ASSERT_TRUE(library);
    // Collects the effects of this block's library from the whole tree. Other blocks may use the
    // same library, so the test compares the count before and after and not the count itself.
    auto bursts = [&] {
        std::vector<ParticleEffect*> found;
        for (GameNode* child : DrawOrder(m_Scene))
            if (auto* effect = dynamic_cast<ParticleEffect*>(child); effect && effect->GetLibrary() == library)
                found.push_back(effect);
        return found;
    };
    const int start = RAIN_STARTS_MS + f.delayMs;
    RunTo(RAIN_STARTS_MS);
    Sprite* block = Block(n);
    ASSERT_TRUE(block);
    // Still within the fall: even the shortest one that bursts, 300 pixels at block 23's speed,
    // takes 476 ms.
    RunTo(start + f.fallMs - 301);
    const int burstsBefore = static_cast<int>(bursts().size());
    const int soundsBefore = PlaysOf("SOUND_FIREWORK", "fireworks");
    RunTo(start + f.fallMs - 300);
    ASSERT_EQ(static_cast<int>(bursts().size()), burstsBefore + 1) << "300 ms before the stop";
    ParticleEffect* burst = bursts().back();
    EXPECT_NEAR(burst->GetX(), f.x, 0.01f);
    // The burst goes off at the coming stop and not at the block, which is still 300 ms above it.
    EXPECT_NEAR(burst->GetY(), f.stopY, 0.01f);
    EXPECT_EQ(PlaysOf("SOUND_FIREWORK", "fireworks"), soundsBefore + 1);

    // 200 ms after the burst, when the fade is just about to begin.
    RunTo(start + f.fallMs - 100);
    EXPECT_FLOAT_EQ(block->GetColor().a, 1.0f);
    RunTo(start + f.fallMs);
    EXPECT_NEAR(block->GetY(), f.stopY, 0.01f);
    // 150 of the fade's 300 ms have gone by, so half of the colour is left.
    RunTo(start + f.fallMs + 50);
    EXPECT_NEAR(block->GetColor().a, 0.5f, 0.02f) << "fading 200 ms after the burst, over 300 ms";
    RunTo(start + f.fallMs + 199);
    EXPECT_NEAR(block->GetY(), f.stopY, 0.01f) << "it waits at its stop while it fades";
    // The fade ends 200 ms after the stop, and in the same moment the block is back at the top at
    // full strength.
    RunTo(start + f.fallMs + 200);
    EXPECT_FLOAT_EQ(block->GetY(), -200.0f) << "a new fall from the top";
    EXPECT_FLOAT_EQ(block->GetColor().a, 1.0f);
}

// The level complete dialog opens over the rain, which goes on beneath it: a
// burst goes off among the blocks, right after its own block, and so under
// what the scene shows over them.
TEST_F(BossVictoryTest, ABurstIsDrawnWithItsBlockUnderADialogOpenOverTheRain)
{
    int64_t seed = 0;
    const int n = FirstBurstingBlock(seed);
    ASSERT_TRUE(Start(true, seed));
    const Fall& f = m_Falls[n];
    SCOPED_TRACE("block " + std::to_string(n) + ", seed " + std::to_string(seed));
    RunTo(RAIN_STARTS_MS);
    Sprite* block = Block(n);
    ASSERT_TRUE(block);
    // Where an activated dialog goes: the scene's last child.
    SmartPtr<Sprite> dialog(new Sprite(0.0f, 0.0f));
    m_Scene->AddChild(dialog.get());
    // The moment of the burst, 300 ms before the block's stop.
    RunTo(RAIN_STARTS_MS + f.delayMs + f.fallMs - 300);
    auto* burst = dynamic_cast<ParticleEffect*>(block->GetSibling());
    ASSERT_TRUE(burst) << "the burst is linked right after its block";
    EXPECT_EQ(burst->GetLibrary(), g_App->m_ResourceManager->GetParticleLibrary(
                                       "PARTICLE_FIREWORKS_0" + std::to_string(f.fireworks)));
    EXPECT_TRUE(burst->m_Playing);
    // Compared in global coordinates, because the block and its burst may hang on the backdrop or
    // directly on the scene.
    EXPECT_NEAR(burst->ToGlobal(0, 0).x, f.x, 0.01f) << "at the block's place on the scene";
    EXPECT_NEAR(burst->ToGlobal(0, 0).y, f.stopY, 0.01f);
    const std::vector<GameNode*> order = DrawOrder(m_Scene);
    // The position in the drawing order; a node that is not in the tree gives the length of the
    // list.
    const auto at = [&](GameNode* node) { return std::find(order.begin(), order.end(), node) - order.begin(); };
    EXPECT_LT(at(burst), at(dialog.get())) << "drawn before, so under, the dialog";
}

TEST_F(BossVictoryTest, TheVictoryTunePlaysOnceAtTheMusicVolumeOfTheSettings)
{
    ASSERT_TRUE(Start(true, 3));
    SoundManager& sounds = *g_App->m_SoundManager;
    ASSERT_TRUE(g_App->m_GameSettings);
    g_App->m_GameSettings->SetMusicVolume(0.6f);
    // Set apart from the 0.6 of the settings, so the check below shows that the start of the tune
    // brings the volume back.
    sounds.SetOverallStreamVolume(0.2f);
    RunTo(RAIN_STARTS_MS);
    std::shared_ptr<SoundStream> tune =
        g_App->m_ResourceManager->GetStream("SOUND_BOSS_TRIUMPHANT", "scenegameblocktopusboss");
    ASSERT_TRUE(tune);
    EXPECT_FLOAT_EQ(sounds.GetOverallStreamVolume(), 0.6f);
    // Mixed along with the frames: playing after 2 s, over after its 4 s and not started again.
    auto play = [&](int ms) {
        // Sound and picture move on together in slices of 20 ms; at 44.1 kHz that is 882 sample
        // frames.
        for (int left = ms; left > 0; left -= 20)
        {
            AudioTest::MixFrames(GetAudioMixer(), 882);
            Frame(20);
        }
    };
    play(2000);
    EXPECT_TRUE(sounds.IsStreamPlaying(tune));
    // 6 seconds in all, 2 more than the tune lasts, so a looped tune would still be playing.
    play(4000);
    EXPECT_FALSE(sounds.IsStreamPlaying(tune)) << "played once, not looped";
}
