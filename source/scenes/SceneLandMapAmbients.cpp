// The land map's ambients: the one-shot ambient sounds, the land-wide and
// per-node effects the game's scripts draw, the boss figure's idle loop and
// the underwater land's ink clouds.
#include <string>

#include "framework/Application.h"
#include "graphics/Image.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "scenes/LandAmbients.h"
#include "scenes/SceneLandMap.h"
#include "script/LuaState.h"
#include "script/LuaVar.h"
#include "sound/Sound.h"
#include "sound/SoundNode.h"
#include "sprite/Sprite.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const SOUND_AMBIENT_PREFIX = "SOUND_MAP_AMBIENT_";
const char* const GROUP_AMBIENT_SOUND = "PlayAmbientSound";
const char* const GROUP_BOSS_AMBIENT = "MapBossAmbientAnimation";
const int BOSS_FRAME_MS = 50;
// Of draws 0 to 99, those above this show the angry boss.
const int BOSS_ANGRY_ABOVE = 59;
const int AMBIENT_NEXT_MIN_MS = 750;
const int AMBIENT_NEXT_SPREAD_MS = 10000;

const char* const JUNGLE_SECTION = "scenelandjungle";
const char* const JUNGLE_EYES_IMAGE = "IMAGE_JUN_SPOOKY_EYES_";
const int JUNGLE_EYES_IMAGES = 5;
const float JUNGLE_EYES_SHIFT_X = 600.0f;
const char* const ALIEN_FOG_PARTICLE = "PARTICLE_ALIEN_FOG_OF_WAR";
const char* const ALIEN_SECTION = "scenelandalien";
const char* const ALIEN_FOG_NAME = "ParticleFogOfWar";
const int ALIEN_FOG_X = 1784;
const int ALIEN_FOG_Y = 204;
const int ALIEN_FOG_NODE = 2;
const char* const MOTH_PARTICLE = "PARTICLE_MOTH";

// The ink clouds' timings: offsets step by 400 ms within 2225 ms.
const int INK_LAND = 2;
const int INK_OFFSET_STEP_MS = 400;
const int INK_OFFSET_WRAP_MS = 2225;
const int INK_BREATH_MS = 2200;
const int INK_FIRST_SPREAD_MS = 420;
const int INK_CYCLE_SPREAD_MS = 200;
const int INK_HEIGHT_LAG_MS = 1500;
const float INK_WIDTH_LOW = 0.91f;
const float INK_HEIGHT_LOW = 0.92f;
const float INK_DRIFT_PX = 11.0f;
const int INK_DRIFT_MS = 2200;
const char* const GROUP_INK_FIRST_X = "SceneLandMap::AnimateInk ... x";
const char* const GROUP_INK_FIRST_Y = "SceneLandMap::AnimateInk ... y";
const char* const GROUP_INK_X = "SceneLandMap::AnimateInkX";
const char* const GROUP_INK_Y = "SceneLandMap::AnimateInkY";
const char* const GROUP_INK_MOVE = "SceneLandMap::MoveInk";

// The upper bound is exclusive, and callers rely on that: the sound list's size goes in as high
// and the result indexes the list. Without a generator the result is low, so the first sound, eye
// image 1 and the calm boss come up.
int Draw(int low, int high) { return Random::g_Random ? Random::g_Random->GetInt(low, high) : low; }

// Callers test for locked and for open separately, so a node in neither state gets no effect.
bool Open(const MapNodeSprite& node) { return node.m_NodeState == NODE_UNLOCKED || node.m_NodeState == NODE_COMPLETED; }
} // namespace

// ---- Ambient sounds ----

void SceneLandMap::CreateAmbientSoundNodeVector()
{
    // Emptied before any early return, so a land without resources or section ends with an empty
    // list, which PlayAmbientSound takes as silence.
    m_AmbientSoundNodes.clear();
    ResourceManager* resources = Resources();
    const std::string section = GetLandSection();
    if (!resources || section.empty())
        return;
    // The first missing number ends the list.
    for (int n = 1;; ++n)
    {
        const std::string name = SOUND_AMBIENT_PREFIX + std::to_string(n);
        // The check comes before loading so that the normal end of the numbering passes without a
        // message; the text below is for a name that exists but does not load as a sound. With
        // numbers 1, 2 and 4 present, only 1 and 2 are taken.
        if (!resources->HasResource(name, section))
            break;
        std::shared_ptr<Sound> sound = resources->GetSound(name, section);
        if (!sound)
        {
            Platform::OutputDebugStringFormat("land map %s: \"%s\" in section \"%s\" is no sound; the ambient "
                                              "sounds stop before it\n",
                                              GetName().c_str(), name.c_str(), section.c_str());
            break;
        }
        m_AmbientSoundNodes.push_back(new SoundNode(sound));
    }
}

// Keeps itself going: each round waits delayMs, plays one sound and passes the wait drawn here to
// the next call. With delayMs 2000 and a drawn next of 5750, a sound starts after 2 seconds and
// the following one 5.75 seconds later. The chain ends if the list is empty or no group is
// available.
void SceneLandMap::PlayAmbientSound(int delayMs)
{
    // Without ambient sounds nothing is scheduled.
    if (m_AmbientSoundNodes.empty())
        return;
    // Drawn afresh each round with no memory of the last one, so the same sound can play twice
    // running.
    const int k = Draw(0, static_cast<int>(m_AmbientSoundNodes.size()));
    // A wait of 750 to 10749 ms, since the spread's upper bound is never drawn.
    const int next = Draw(0, AMBIENT_NEXT_SPREAD_MS) + AMBIENT_NEXT_MIN_MS;
    std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_AMBIENT_SOUND);
    if (!group)
        return;
    // The next call starts with the sound, so the gaps do not depend on the sounds' lengths.
    group->Then(Animate::Delay(delayMs))
        ->Then(Animate::PlaySound(m_AmbientSoundNodes[k], ModifierSound::PlayStyle(0)))
        ->Also(Animate::Call(this, &SceneLandMap::PlayAmbientSound, next));
}

// ---- Land-wide and per-node ambients ----

void SceneLandMap::StartAmbientAnimations()
{
    // The player's current land takes precedence over the scene's own number, which serves only
    // when there is no player. The ink clouds below go by m_MapNumber instead.
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    const int land = player ? player->m_CurrentLand : m_MapNumber;
    const std::string scene = "land map " + GetName();
    const int count = static_cast<int>(m_MapNodeSprites.size());
    switch (land)
    {
    case 1:
        for (int k = 0; k < count; ++k)
            if (m_MapNodeSprites[k]->m_NodeState == NODE_LOCKED)
                SetupJungleEyes(k);
        break;
    case 2:
        CallScriptFunction(scene, "SCENELANDMAP_UnderwaterStartBubbles");
        break;
    case 3:
        CallScriptFunction(scene, "SCENELANDMAP_CityStartAmbients");
        for (int k = 0; k < count; ++k)
            if (Open(*m_MapNodeSprites[k]))
                SetupCityMoths(k);
        break;
    case 4:
        CallScriptFunction(scene, "SCENELANDMAP_SnowStartSnowing");
        break;
    case 5:
        CallScriptFunction(scene, "SCENELANDMAP_StartGardenAmbients");
        break;
    case 6:
        // The order matters: the count is set to 0 first, the loop then hands over the open nodes'
        // tornados, and the start call follows once they have all been passed on.
        CallScriptFunction(scene, "SCENELANDMAP_SetNumberOfDesertTornados", 0);
        for (int k = 0; k < count; ++k)
            if (Open(*m_MapNodeSprites[k]))
            {
                SetupDesertTornado(k);
                SetupDesertSnakeTails(k);
            }
        CallScriptFunction(scene, "SCENELANDMAP_StartDesertTornados");
        CallScriptFunction(scene, "SCENELANDMAP_DesertStartRockTilt");
        break;
    case 7:
        CallScriptFunction(scene, "SCENELANDMAP_BombWorldStartMineCart");
        for (int k = 0; k < count; ++k)
        {
            // Locked and open exclude each other, so a node gets rain or fuses, never both.
            if (m_MapNodeSprites[k]->m_NodeState == NODE_LOCKED)
                SetupBombWorldRain(k);
            else if (Open(*m_MapNodeSprites[k]))
                SetupBombWorldFuse(k);
        }
        break;
    case 8:
        // The fog hangs on one fixed node, the third, as the index counts from 0. A map with fewer
        // than three nodes gets neither fog nor blinking lights.
        if (ALIEN_FOG_NODE < count)
        {
            const MapNodeSprite& node = *m_MapNodeSprites[ALIEN_FOG_NODE];
            if (node.m_NodeState == NODE_LOCKED)
                CallScriptFunction(scene, "SCENELANDMAP_AlienAddParticle", ALIEN_FOG_PARTICLE, ALIEN_SECTION,
                                   ALIEN_FOG_X, ALIEN_FOG_Y, ALIEN_FOG_NAME);
            else if (Open(node))
                CallScriptFunction(scene, "SCENELANDMAP_AlienBlinkLights");
        }
        break;
    default:
        break;
    }
}

// The pending flag alone decides; the land number is not looked at, so whoever sets the flag must
// do so only where there is a fog to fade.
void SceneLandMap::CheckAlienFogOfWar()
{
    // A fog the ambient start made anew under a boss unlock of this showing fades too.
    if (!m_FogOfWarFadePending)
        return;
    CallScriptFunction("land map " + GetName(), "SCENELANDMAP_AlienFadeOutFogOfWar");
    // Cleared so that later calls do nothing until the flag is set again.
    m_FogOfWarFadePending = false;
}

void SceneLandMap::SetupJungleEyes(int index)
{
    const int eyes = LandAmbients::JungleEyeCount(index);
    if (eyes == 0)
        return;
    Sprite* overlay =
        index < static_cast<int>(m_SpotTransitionOverlays.size()) ? m_SpotTransitionOverlays[index].get() : nullptr;
    // The eyes live and go with the node's cover; a node without one has no eyes.
    if (!overlay)
        return;
    ResourceManager* resources = Resources();
    for (int e = 1; e <= eyes; ++e)
    {
        // Each eye draws its own image from numbers 1 to 5, so two eyes on one node may look
        // alike.
        const std::string image = JUNGLE_EYES_IMAGE + std::to_string(Draw(1, JUNGLE_EYES_IMAGES + 1));
        std::shared_ptr<Image> picture = resources ? resources->GetImage(image, JUNGLE_SECTION) : nullptr;
        if (!picture)
            Platform::OutputDebugStringFormat("land map %s: no image \"%s\" in section \"%s\"; the eyes stay blank\n",
                                              GetName().c_str(), image.c_str(), JUNGLE_SECTION);
        // Built even when the image is missing, so the script still gets a sprite for every eye
        // number.
        SmartPtr<Sprite> eye = new Sprite(0.0f, 0.0f, picture);
        // Starts hidden, and nothing in this function shows it; the script receives the sprite
        // below.
        eye->SetVisible(false);
        // Node indices count from 0 and eyes from 1: the second eye of node index 3 is
        // JUNGLE_EYES_3_2.
        eye->SetName("JUNGLE_EYES_" + std::to_string(index) + "_" + std::to_string(e));
        overlay->AddChild(eye.get());
        // The script gets the cover's position with x moved 600 to the left: a cover at x 1000 is
        // passed as 400, with y unchanged.
        CallScriptFunction("land map " + GetName(), "SCENELANDMAP_JungleSetupEyes", index, e, eye.get(),
                           overlay->GetX() - JUNGLE_EYES_SHIFT_X, overlay->GetY());
    }
}

void SceneLandMap::SetupCityMoths(int index)
{
    for (const LandAmbients::Placement& moth : LandAmbients::CityMoths(index))
        CallScriptFunction("land map " + GetName(), "SCENELANDMAP_CityAddParticle", moth.x, moth.y, MOTH_PARTICLE,
                           moth.name);
}

void SceneLandMap::SetupDesertTornado(int index)
{
    LandAmbients::Placement tornado{0, 0, nullptr};
    // A false return means the node has no tornado, and the zeroed placement is then never sent to
    // the script.
    if (LandAmbients::DesertTornado(index, tornado))
        CallScriptFunction("land map " + GetName(), "SCENELANDMAP_AddDesertTornado", tornado.x, tornado.y);
}

void SceneLandMap::SetupDesertSnakeTails(int index)
{
    // Zero stands for no snake tail at this node; any other value goes to the script as it is.
    if (const int tail = LandAmbients::DesertSnakeTail(index))
        CallScriptFunction("land map " + GetName(), "SCENELANDMAP_StartDesertSnakeTail", tail);
}

void SceneLandMap::SetupBombWorldRain(int index)
{
    LandAmbients::Placement rain{0, 0, nullptr};
    if (LandAmbients::BombWorldRain(index, rain))
        CallScriptFunction("land map " + GetName(), "SCENELANDMAP_AddBombWorldRain", rain.x, rain.y, rain.name);
}

void SceneLandMap::SetupBombWorldFuse(int index)
{
    for (const LandAmbients::Placement& fuse : LandAmbients::BombWorldFuses(index))
        CallScriptFunction("land map " + GetName(), "SCENELANDMAP_AddBombWorldFuse", fuse.x, fuse.y, fuse.name);
}

// ---- The boss figure ----

void SceneLandMap::AnimateBossAmbient()
{
    // A round still running under this name is stopped first, so a call from elsewhere does not
    // leave two loops switching the figures against each other.
    Animate::Stop(GROUP_BOSS_AMBIENT);
    // Draws 60 to 99 give the angry figure, 40 in 100, and 0 to 59 the idle one, as long as the
    // land has both.
    bool angry = Draw(0, 100) > BOSS_ANGRY_ABOVE;
    // A figure the land lacks is left alone: the other one plays instead.
    if (angry && !m_BossAngry)
        angry = false;
    else if (!angry && !m_BossIdle)
        angry = true;
    // Null only when the land has neither figure; the loop then ends below without scheduling
    // another round.
    Sprite* shown = angry ? m_BossAngry.get() : m_BossIdle.get();
    // Both figures are hidden before the chosen one is shown, so the two never stand on the map
    // together.
    if (m_BossIdle)
        m_BossIdle->SetVisible(false);
    if (m_BossAngry)
        m_BossAngry->SetVisible(false);
    if (!shown)
        return;
    // Made visible before the group is asked for, so that without a group the boss still stands
    // there, only unanimated.
    shown->SetVisible(true);
    std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_BOSS_AMBIENT);
    if (!group)
        return;
    // The call after the frames draws again, so the boss can change its mood between rounds but
    // not within one.
    group->Then(Animate::Frame(shown, BOSS_FRAME_MS, angry ? 1 : 2, FRAME_FORWARD, ANIMATION_LOOP))
        ->Then(Animate::Call(this, &SceneLandMap::AnimateBossAmbient));
}

// ---- Ink clouds ----

void SceneLandMap::AnimateAmbientSpotTransitionOverlays()
{
    // The step is added before use, so the first cloud waits 400 ms, not 0. The row runs 400, 800,
    // 1200, 1600, 2000 and then wraps: 2400 becomes 175, then 575. No offset repeats within the
    // first 89 clouds.
    int offset = 0;
    for (const auto& entry : m_AmbientSpotTransitionOverlays)
    {
        // Every cloud uses up an offset, shown or not, so they never pulse in step.
        offset = (offset + INK_OFFSET_STEP_MS) % INK_OFFSET_WRAP_MS;
        Sprite* cloud = entry.second.get();
        if (m_MapNumber != INK_LAND || !cloud)
            continue;
        // Scaling works around the pivot, so a centred one lets the cloud shrink evenly from all
        // sides. Hidden clouds get the pivot too but are not animated by this pass.
        cloud->SetPivotPoint(ANCHOR_CENTER);
        if (cloud->IsVisible())
            AnimateInk(cloud, offset);
    }
}

// Runs a cloud's first breath, then hands width and height over to ScaleInkX and ScaleInkY, which
// repeat on their own. The offset delays only the scaling; the drift starts at once.
void SceneLandMap::AnimateInk(Sprite* cloud, int offsetMs)
{
    // 1780 to 2619 ms for each half of the breath. Width and height share this one draw, so in the
    // first breath the height trails the width by exactly the lag.
    const int d = INK_BREATH_MS + Draw(-INK_FIRST_SPREAD_MS, INK_FIRST_SPREAD_MS);
    if (std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_INK_FIRST_X))
        group->Then(Animate::Delay(offsetMs))
            ->Then(Animate::ScaleX(cloud, INK_WIDTH_LOW, d, false, DISTRIBUTION_EASE_IN_OUT))
            ->Then(Animate::ScaleX(cloud, 1.0f, d, false, DISTRIBUTION_EASE_IN_OUT))
            ->Then(Animate::Call(this, &SceneLandMap::ScaleInkX, cloud));
    // With an offset of 400 the width starts after 400 ms and the height after 1900 ms.
    if (std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_INK_FIRST_Y))
        group->Then(Animate::Delay(offsetMs + INK_HEIGHT_LAG_MS))
            ->Then(Animate::ScaleY(cloud, INK_HEIGHT_LOW, d, false, DISTRIBUTION_EASE_IN_OUT))
            ->Then(Animate::ScaleY(cloud, 1.0f, d, false, DISTRIBUTION_EASE_IN_OUT))
            ->Then(Animate::Call(this, &SceneLandMap::ScaleInkY, cloud));
    MoveInk(cloud);
}

// One narrowing and one widening, then a call to itself with a new duration. It begins and ends at
// full width, so the rounds join without a jump.
void SceneLandMap::ScaleInkX(Sprite* cloud)
{
    // Each half lasts 2000 to 2399 ms, a narrower spread than in the first breath.
    const int d = INK_BREATH_MS + Draw(-INK_CYCLE_SPREAD_MS, INK_CYCLE_SPREAD_MS);
    if (std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_INK_X))
        group->Then(Animate::ScaleX(cloud, INK_WIDTH_LOW, d, false, DISTRIBUTION_EASE_IN_OUT))
            ->Then(Animate::ScaleX(cloud, 1.0f, d, false, DISTRIBUTION_EASE_IN_OUT))
            ->Then(Animate::Call(this, &SceneLandMap::ScaleInkX, cloud));
}

void SceneLandMap::ScaleInkY(Sprite* cloud)
{
    // Drawn separately from the width's duration, so the two slowly slip against each other and
    // the pulse does not look mechanical.
    const int d = INK_BREATH_MS + Draw(-INK_CYCLE_SPREAD_MS, INK_CYCLE_SPREAD_MS);
    if (std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_INK_Y))
        group->Then(Animate::ScaleY(cloud, INK_HEIGHT_LOW, d, false, DISTRIBUTION_EASE_IN_OUT))
            ->Then(Animate::ScaleY(cloud, 1.0f, d, false, DISTRIBUTION_EASE_IN_OUT))
            ->Then(Animate::Call(this, &SceneLandMap::ScaleInkY, cloud));
}

// The moves are relative and add up to nothing: 11 px left, 22 right, 11 left, in 2200 + 4400 +
// 2200 = 8800 ms. Changing one leg alone would make the cloud wander off a little further each
// round. The easing slows the cloud at both ends and carries it through the middle at speed, where
// one round passes into the next.
void SceneLandMap::MoveInk(Sprite* cloud)
{
    if (std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_INK_MOVE))
        group->Then(Animate::MotionX(cloud, -INK_DRIFT_PX, INK_DRIFT_MS, true, DISTRIBUTION_EASE_OUT))
            ->Then(Animate::MotionX(cloud, 2 * INK_DRIFT_PX, 2 * INK_DRIFT_MS, true, DISTRIBUTION_EASE_IN_OUT))
            ->Then(Animate::MotionX(cloud, -INK_DRIFT_PX, INK_DRIFT_MS, true, DISTRIBUTION_EASE_IN))
            ->Then(Animate::Call(this, &SceneLandMap::MoveInk, cloud));
}
