// The boss victory: backdrop, stars, the avatar's and the boss's drop-in,
// the victory music and the rain of spinning blocks.
#include "scenes/SceneGameBossBase.h"

#include <memory>
#include <string>

#include "core/Utils.h"
#include "framework/Application.h"
#include "graphics/Image.h"
#include "io/GameSettings.h"
#include "main/AvatarSprite.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const BACKDROP = "OTJ_BACKGROUND";
const char* const SPARKLE = "OTJ_ANIM_SPARKLE";
const char* const BLOCK_SPIN[2] = {"OTJ_BLOCK_SPIN", "OTJ_BLOCK_SPIN_2"};
const char* const BLOCK_TRAIL = "OTJ_BLOCK_TRAIL_PARTICLE";
// Container i is named with this prefix and its number, and BlockNumber reads the number back on
// every fall, so both sides must keep using the same prefix.
const char* const BLOCK_PREFIX = "OTJ_BLOCK_SPIN_";
// Looked up by name among the scene's children rather than created here; without it the sequence
// still runs and only the drop-in is left out.
const char* const BOSS_OTJ = "Boss_OTJ";

const char* const GROUP_STARS = "SceneGameBossBase::OdeToJoySparkleStars";
const char* const GROUP_SEQUENCE = "SceneGameBossBase::StartOdeToJoy";
// This group name and the next get the block's number appended, so each of the blocks spins and
// falls in groups of its own.
const char* const GROUP_BLOCK_SPIN = "SceneGameBossBase::OTJ_BlockSpinRain_";
const char* const GROUP_RESPAWN = "SceneGameBossBase::OTJ_RespawnBlockSpinRain";

const char* const SECTION_LAND_MAP = "scenelandmap";
const char* const SECTION_FIREWORKS = "fireworks";
const char* const SOUND_AVATAR_LANDS = "SOUND_AVATAR_HIT_AFTER_FALL_IN";
const char* const SOUND_BOSS_DROPIN = "SOUND_BOSS_DROPIN";
const char* const SOUND_FIREWORK = "SOUND_FIREWORK";
const char* const MUSIC_TRIUMPHANT = "SOUND_BOSS_TRIUMPHANT";
// OTJ_RespawnBlockSpinRain appends a digit from 1 to 3, which gives names such as
// "PARTICLE_FIREWORKS_02".
const char* const FIREWORKS_PREFIX = "PARTICLE_FIREWORKS_0";

// The victory tune plays once: the stream flags of the boss loop without the
// loop bit (AudioMixer::MODE_LOOP_NORMAL).
const unsigned MUSIC_ONCE_MODE = 304;

// The size formula in OTJ_BlockSpinRain divides by 23, this count less one, and BlockNumber
// accepts at most two digits; both have to follow if the count changes.
const int BLOCK_COUNT = 24;
// Blocks from this one on fall in front of the avatar.
const int FIRST_FRONT_BLOCK = 18;
// A block that does not burst falls from here to BLOCK_BOTTOM_Y, 1500 pixels in all.
const float BLOCK_TOP_Y = -200.0f;
const float BLOCK_BOTTOM_Y = 1300.0f;
const float TRAIL_OFFSET_Y = 15.0f;
const int RAIN_TO_DIALOG_MS = 10000;

// One star of the backdrop. The backdrop sits at (0, 0), so x and y are also scene coordinates;
// frameMs sets both the frame rate and the speed of the turn.
struct Star
{
    float x, y, scale, alpha;
    int frameMs;
};

const Star STARS[] = {
    {45, 36, 0.8f, 0.75f, 140},  {68, 179, 0.7f, 0.25f, 250},  {143, 149, 0.6f, 0.5f, 150},
    {176, 72, 0.7f, 0.8f, 170},  {311, 286, 0.8f, 0.5f, 100},  {412, 73, 0.5f, 1.0f, 160},
    {381, 315, 0.5f, 0.25f, 80}, {726, 202, 0.7f, 0.75f, 150}, {761, 240, 0.75f, 0.25f, 100},
    {762, 90, 0.8f, 1.0f, 170},  {904, 55, 0.5f, 0.5f, 100},   {933, 29, 0.7f, 0.8f, 150},
    {887, 299, 1.0f, 0.5f, 170}, {962, 158, 0.6f, 0.5f, 170},  {1012, 137, 0.8f, 0.5f, 150},
};
const int STAR_FIRST_FRAME = 9;
// A star turns once in this many of its frame times.
const int STAR_TURN_FRAMES = 50;

// Block tints, alpha in the top byte, then red, green, blue.
const uint32_t kBlockColors[] = {
    0xFF133CF7, 0xFFF90D0D, 0xFF0BEA0B, 0xFFFBE706, 0xFF8802FC, 0xFF04B7FF, 0xFFFF8700, 0xFFFF0084,
    0xFFD72288, 0xFF08B42A, 0xFF0D27C8, 0xFFC6F60B, 0xFF76ABFF, 0xFFFF5100, 0xFFD2000A,
};
const int BLOCK_COLOR_COUNT = sizeof(kBlockColors) / sizeof(kBlockColors[0]);

// The upper bound is taken as exclusive: Draw(0, BLOCK_COLOR_COUNT) indexes the tint table
// directly. Without a global generator every draw gives lo, so blocks start without a wait and
// none bursts.
int Draw(int lo, int hi) { return Random::g_Random ? Random::g_Random->GetInt(lo, hi) : lo; }
float DrawFraction() { return Random::g_Random ? Random::g_Random->NextFloat() : 0.0f; }

// A missing image is logged and returned as null, and the callers still build their sprites with
// it, so the sequence keeps its steps and its timing.
std::shared_ptr<Image> VictoryImage(const char* name)
{
    ResourceManager* resources = Resources();
    std::shared_ptr<Image> image = resources ? resources->GetImage(name, SECTION_SCENE_GAME_BASE) : nullptr;
    if (!image)
        Platform::OutputDebugStringFormat("Boss victory: no image \"%s\" in section \"%s\"; nothing is drawn\n", name,
                                          SECTION_SCENE_GAME_BASE);
    return image;
}

void PlaySample(const char* name, const std::string& section) { PlaySoundOnce(name, section, "Boss victory"); }

// The number after the prefix of a block container's name; -1 for another name.
int BlockNumber(const std::string& name)
{
    const std::string prefix = BLOCK_PREFIX;
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size() || name.size() > prefix.size() + 2)
        return -1;
    const std::string digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int n = Utils::ParseInt(digits);
    return n < BLOCK_COUNT ? n : -1;
}
// A block's fireworks at (x, y) of the scene, drawn where the block is drawn:
// among the rain, under what opens over it (the level complete dialog, ten
// seconds in, with the rain going on beneath it). The block's parent, the
// backdrop or the scene, lies at the scene's origin.
void BurstBeside(Sprite* block, const std::shared_ptr<ParticleLibrary>& library, float x, float y)
{
    GameNode* parent = block->GetParent();
    if (!parent)
        return;
    SmartPtr<ParticleEffect> effect(new ParticleEffect(library, 0));
    effect->SetLocation(x, y);
    effect->Play();
    // The effect has to be a child of the same parent before it can be moved to the place right
    // after the block. The local pointer ends with this function, so the parent is what keeps the
    // effect.
    parent->AddChild(effect.get());
    GameTree::LinkNodeAfter(block, effect.get());
}
} // namespace

// Builds the whole sequence up front and returns at once; everything after the backdrop, stars and
// boss are set up happens as timed steps. Up to the rain the steps add up to about 3 seconds: 1500
// for the backdrop, 801 for the avatar, 100 for its jolt, 400 for the boss, 120 for its jolt and a
// pause of 100.
void SceneGameBossBase::StartOdeToJoy()
{
    // The fade takes 2 seconds and the rain starts after about 3, so the old music is silent
    // before the victory tune begins.
    if (SoundManager* sounds = Sounds())
        sounds->SetStreamVolumeTimed(0.0f, 2000);

    SmartPtr<Sprite> backdrop(new Sprite(0.0f, 0.0f, VictoryImage(BACKDROP)));
    // OTJ_BlockSpinRain finds the backdrop again by this name.
    backdrop->SetName(BACKDROP);
    backdrop->SetAlpha(0.0f);
    AddChild(backdrop.get());

    std::shared_ptr<Image> sparkle = VictoryImage(SPARKLE);
    std::shared_ptr<ModifierGroup> stars = Animate::Animation(GROUP_STARS);
    for (const Star& star : STARS)
    {
        SmartPtr<Sprite> sprite(new Sprite(0.0f, 0.0f, sparkle));
        sprite->SetAnchorPoint(ANCHOR_CENTER);
        sprite->SetPivotPoint(ANCHOR_CENTER);
        sprite->SetCurrentFrame(STAR_FIRST_FRAME);
        sprite->SetScale(star.scale);
        sprite->SetLocation(star.x, star.y);
        sprite->SetAlpha(star.alpha);
        backdrop->AddChild(sprite.get());
        stars->Then(Animate::Frame(sprite.get(), star.frameMs, 0, FRAME_FORWARD, ANIMATION_LOOP));
        const bool clockwise = Draw(0, 2) == 1;
        // A full turn takes 50 frame times: the first star, at 140 ms a frame, turns once in 7
        // seconds. The direction is drawn for each star.
        stars->Then(Animate::Rotation(sprite.get(), STAR_TURN_FRAMES * star.frameMs, clockwise, 0.0f,
                                      Distributor(DISTRIBUTION_LINEAR)));
    }

    Sprite* boss = ChildAs<Sprite>(this, BOSS_OTJ);
    float bossY = 0.0f;
    if (boss)
    {
        // The resting height is read before the boss is parked above the scene, because the
        // drop-in later brings it back to exactly this y.
        bossY = boss->GetY();
        boss->SetY(-600.0f);
        boss->SetVisible(true);
    }
    else
        Platform::OutputDebugStringFormat("Boss victory: no sprite \"%s\" in the scene; the boss does not drop in\n",
                                          BOSS_OTJ);

    // Without an avatar (a launch outside the quest) its steps keep their time.
    AvatarSprite* avatar = m_Avatar.get();
    // Puts a plain delay of the same length in place of a step whose node is missing, so later
    // steps start at the same time either way. The callers test the pointer themselves as well,
    // since the argument is built before this runs and must not be made from a null node.
    auto step = [](GameNode* node, std::shared_ptr<Modifier> action, int ms) -> std::shared_ptr<Modifier> {
        return node ? action : std::shared_ptr<Modifier>(Animate::Delay(ms));
    };
    std::shared_ptr<ModifierGroup> sequence = Animate::Animation(GROUP_SEQUENCE);
    // The backdrop covers the scene completely before the avatar is moved and scaled, so its jump
    // from the play position to (250, -300) is not seen.
    std::shared_ptr<Modifier> last = sequence->Then(Animate::Alpha(backdrop.get(), 0.0f, 1.0f, 1500));
    last = last->Then(
        step(avatar, avatar ? Animate::Motion(avatar, 250, -300, 1, false, DISTRIBUTION_LINEAR) : nullptr, 1));
    last = last->Then(Animate::Call(this, &SceneGameBossBase::ScaleDownAvatar));
    // The avatar and the boss move to just after the backdrop in the child order; otherwise the
    // backdrop, added last, would be drawn over them and hide their drop-in.
    std::shared_ptr<Modifier> relinks =
        last->Then(step(avatar, avatar ? Animate::Relink(avatar, LINK_AFTER, backdrop.get(), true) : nullptr, 0));
    if (boss)
        relinks->Also(Animate::Relink(boss, LINK_AFTER, backdrop.get(), true));
    last = relinks->Then(
        step(avatar,
             avatar ? Animate::Motion(avatar, 250, 450, 800, false, DISTRIBUTION_BOUNCE_BACK_EASE_OUT) : nullptr, 800));
    last = last->Then(Animate::Call(this, [] { PlaySample(SOUND_AVATAR_LANDS, SECTION_LAND_MAP); }));
    // The landing jolts the whole scene 8 pixels down and back in 100 ms; the boss's landing below
    // does the same with 15 pixels in 120 ms. Both end at 0, the origin that the placing of the
    // fireworks relies on.
    last = last->Then(Animate::MotionY(this, 8.0f, 50, false, DISTRIBUTION_LINEAR));
    last = last->Then(Animate::MotionY(this, 0.0f, 50, false, DISTRIBUTION_LINEAR));
    last = last->Then(
        step(boss, boss ? Animate::MotionY(boss, bossY, 400, false, DISTRIBUTION_BOUNCE_BACK) : nullptr, 400));
    last = last->Then(Animate::Call(
        this, [this] { PlaySample(SOUND_BOSS_DROPIN, static_cast<std::string>(GetResourceSectionName())); }));
    last = last->Then(Animate::MotionY(this, 15.0f, 60, false, DISTRIBUTION_LINEAR));
    last = last->Then(Animate::MotionY(this, 0.0f, 60, false, DISTRIBUTION_LINEAR));
    last = last->Then(Animate::Delay(100));
    std::shared_ptr<Modifier> rain = last->Then(Animate::Call(this, &SceneGameBossBase::OTJ_BlockSpinRain));
    if (boss)
        rain->Also(Animate::Frame(boss, 42, 0, FRAME_FORWARD, ANIMATION_LOOP));
    // The ten seconds run beside the rain call, not after anything in it, so the dialog opens even
    // when the rain could not be built.
    rain->Also(Animate::Delay(RAIN_TO_DIALOG_MS))
        ->Then(Animate::Call(this, &SceneGameBossBase::ShowQuestLevelCompleteDialog));
}

// Runs once, as a step of StartOdeToJoy. Music and dance come before the backdrop is looked up, so
// they still happen when there is nothing to rain on. Each block is a container holding a trail
// and a tinted sprite: the container falls and is scaled, while the sprite inside only spins.
void SceneGameBossBase::OTJ_BlockSpinRain()
{
    if (SoundManager* sounds = Sounds())
    {
        sounds->StopAllSamples();
        // StartOdeToJoy faded the stream to 0, so the player's music volume is put back before the
        // tune starts.
        if (g_App->m_GameSettings)
            sounds->SetOverallStreamVolume(g_App->m_GameSettings->GetMusicVolume());
        ResourceManager* resources = Resources();
        const std::string section = static_cast<std::string>(GetResourceSectionName());
        std::shared_ptr<SoundStream> tune = resources ? resources->GetStream(MUSIC_TRIUMPHANT, section) : nullptr;
        if (tune)
            sounds->PlayStream(tune, false, MUSIC_ONCE_MODE);
        else
            Platform::OutputDebugStringFormat("Boss victory: no stream \"%s\" in section \"%s\"; no victory tune\n",
                                              MUSIC_TRIUMPHANT, section.c_str());
    }
    if (m_Avatar)
        m_Avatar->AnimateDance(0);

    GameNode* backdrop = GetChild(BACKDROP, true);
    if (!backdrop)
    {
        Platform::OutputDebugStringFormat("Boss victory: no \"%s\" to rain on\n", BACKDROP);
        return;
    }
    ResourceManager* resources = Resources();
    std::shared_ptr<ParticleLibrary> trailLibrary =
        resources ? resources->GetParticleLibrary(BLOCK_TRAIL, SECTION_SCENE_GAME_BASE) : nullptr;
    if (!trailLibrary)
        Platform::OutputDebugStringFormat(
            "Boss victory: no particles \"%s\" in section \"%s\"; blocks leave no trail\n", BLOCK_TRAIL,
            SECTION_SCENE_GAME_BASE);
    std::shared_ptr<Image> blockImages[2] = {VictoryImage(BLOCK_SPIN[0]), VictoryImage(BLOCK_SPIN[1])};

    for (int i = 0; i < BLOCK_COUNT; ++i)
    {
        const int tint = Draw(0, BLOCK_COLOR_COUNT);
        SmartPtr<Sprite> container(new Sprite(0.0f, BLOCK_TOP_Y));
        container->SetAnchorPoint(ANCHOR_CENTER);
        container->SetName(BLOCK_PREFIX + std::to_string(i));

        SmartPtr<ParticleEffect> trail(new ParticleEffect(trailLibrary));
        trail->SetAnchorPoint(ANCHOR_CENTER);
        SmartPtr<Sprite> block(new Sprite(0.0f, 0.0f, blockImages[i % 2]));
        block->SetAnchorPoint(ANCHOR_CENTER);
        block->SetColor32(kBlockColors[tint]);

        // The trail is added before the block so that it is drawn behind it.
        container->AddChild(trail.get());
        trail->SetLocation(0.0f, TRAIL_OFFSET_Y);
        container->AddChild(block.get());

        // Every container starts under the backdrop; those from FIRST_FRONT_BLOCK on are then
        // moved next to the avatar, which makes the scene their parent. Without an avatar all of
        // them stay on the backdrop.
        backdrop->AddChild(container.get());
        if (i >= FIRST_FRONT_BLOCK && m_Avatar)
            GameTree::LinkNodeAfter(m_Avatar.get(), container.get());

        // The trail's particles stay where they were emitted, in the scene.
        trail->m_RelativeNode = this;
        trail->Play();

        // Size grows evenly with the number, from 0.2 for block 0 to 1.0 for block 23. Speed grows
        // with it too, so large blocks fall fast and small ones slowly, which gives the rain
        // depth.
        container->SetScale(0.2f + static_cast<float>(i) * 0.8f / 23.0f);

        // A block without an image counts as one frame, which keeps the draw below in a valid
        // range and gives start frame 0.
        const int frames = block->GetImage() ? block->GetImage()->GetFrameCount() : 1;
        const int startFrame = Draw(0, frames);
        // Between 40 and 79 ms a frame; together with the drawn start frame this keeps blocks that
        // share an image from spinning in step.
        const int frameMs = 40 + Draw(0, 40);
        std::shared_ptr<ModifierGroup> spin = Animate::Animation(GROUP_BLOCK_SPIN + std::to_string(i));
        spin->Then(Animate::Frame(block.get(), frameMs, 0, FRAME_FORWARD, ANIMATION_LOOP));
        spin->Then(Animate::Frame(block.get(), startFrame));

        OTJ_RespawnBlockSpinRain(container.get());
    }
}

// Sets up one complete fall and ends it with a call to itself through the animation, so the rain
// goes on without a loop or a growing stack. The block's number, read from its name, decides its
// speed and its animation group.
void SceneGameBossBase::OTJ_RespawnBlockSpinRain(Sprite* block)
{
    const int n = block ? BlockNumber(block->GetName()) : -1;
    if (n < 0)
    {
        Platform::OutputDebugStringFormat("Boss victory: \"%s\" is no falling block\n",
                                          block ? block->GetName().c_str() : "(none)");
        return;
    }
    const float x = 25.0f + 1000.0f * DrawFraction();
    // Speed in pixels per millisecond: (100 + 23 n) / 1000.
    const int speed = 100 + 23 * n;
    // About one fall in six ends in a burst, at a height between 100 and 500; the others leave
    // through the bottom.
    const bool bursts = Draw(0, 6) == 3;
    float stopY = BLOCK_BOTTOM_Y;
    if (bursts)
        stopY = 100.0f + 400.0f * DrawFraction();
    // Distance over speed, in milliseconds: block 0 needs 1500 * 1000 / 100 = 15000 for a full
    // fall, block 23 at 629 pixels a second needs 2384.
    const int fallMs = static_cast<int>((stopY - BLOCK_TOP_Y) * 1000.0f / static_cast<float>(speed));

    block->SetLocation(x, BLOCK_TOP_Y);
    // A fall that burst has left the block faded to 0.
    block->SetAlpha(1.0f);

    std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_RESPAWN + std::to_string(n));
    // Up to 3 seconds of waiting above the scene before each fall, so that the blocks do not come
    // down together.
    std::shared_ptr<Modifier> wait = group->Then(Animate::Delay(Draw(0, 3000)));
    std::shared_ptr<Modifier> fall =
        wait->Then(Animate::MotionY(block, BLOCK_TOP_Y, stopY, fallMs, DISTRIBUTION_LINEAR));
    // The queued calls hold the block weakly: they do not keep it alive, and if it is gone when
    // they run, its rain simply stops.
    WeakPtr<Sprite> weak(block);
    auto again = Animate::Call(this, [this, weak] {
        if (SmartPtr<Sprite> alive = weak.lock())
            OTJ_RespawnBlockSpinRain(alive.get());
    });
    if (!bursts)
    {
        fall->Then(again);
        return;
    }
    const int k = 1 + Draw(0, 3);
    ResourceManager* resources = Resources();
    const std::string library = FIREWORKS_PREFIX + std::to_string(k);
    std::shared_ptr<ParticleLibrary> fireworks = resources ? resources->GetParticleLibrary(library) : nullptr;
    // Runs beside the fall and ends 300 ms before it. The shortest bursting fall, block 23
    // stopping at 100, takes 300 * 1000 / 629 = 476 ms, so the delay stays positive.
    std::shared_ptr<Modifier> beforeBurst = fall->Also(Animate::Delay(fallMs - 300));
    std::shared_ptr<Modifier> burst;
    if (fireworks)
        burst = beforeBurst->Then(Animate::Call(this, [weak, fireworks, x, stopY] {
            if (SmartPtr<Sprite> alive = weak.lock())
                BurstBeside(alive.get(), fireworks, x, stopY);
        }));
    else
    {
        Platform::OutputDebugStringFormat("Boss victory: no particles \"%s\"; the block bursts unseen\n",
                                          library.c_str());
        // An empty step stands in for the fireworks, so the sound, the fade and the next fall
        // still have something to follow.
        burst = beforeBurst->Then(Animate::Delay(0));
    }
    burst->Also(Animate::Call(this, [] { PlaySample(SOUND_FIREWORK, SECTION_FIREWORKS); }));
    // The burst comes 300 ms before the stop, so the fade begins 100 ms before the block stops and
    // ends 200 ms after it; only then does the next fall move the block back to the top.
    burst->Then(Animate::Delay(200))->Then(Animate::Alpha(block, 1.0f, 0.0f, 300))->Then(again);
}

// A separate step of StartOdeToJoy, run while the avatar waits above the scene, so the change of
// size is not seen. Does nothing without an avatar.
void SceneGameBossBase::ScaleDownAvatar()
{
    if (m_Avatar)
        m_Avatar->SetScale(0.35f);
}
