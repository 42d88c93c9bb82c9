// The boss on the land map (its figure's colour, its stars, its click
// region), the first visit's fall-in and the land-complete finale.
#include <iterator>
#include <string>
#include <vector>

#include "core/TestEvents.h"
#include "framework/Application.h"
#include "main/AvatarSprite.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "math/Math.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneLandMap.h"
#include "sound/Sound.h"
#include "sprite/Button.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"
#include "utils/SceneLaunch.h"
#include "utils/Services.h"
#include "scenes/SceneQuestComplete.h"

using namespace TZ2;

namespace
{
const char* const BOSS_STARS = "Boss_Stars";
const char* const BOSS_CLICK_REGION = "BOSS_CLICK_REGION";
const char* const BUTTON_MAP_MAIN_MENU = "BUTTON_MAP_MAIN_MENU";
const char* const LAND_COMPLETE = "LAND_COMPLETE";

const char* const GROUP_STARS = "SceneLandMap::ShowBossStars";
const char* const GROUP_DARKEN_BOSS = "DarkenBoss";
const char* const GROUP_SCROLL_ON_COMPLETE = "ScrollAcrossLandOnComplete";
const char* const GROUP_SCROLLING_DONE = "SceneLandMap::OnMapCompleteScrollingDone";
const char* const GROUP_GROW_AND_EXIT = "SceneLandMap::AvatarGrowAndExit";
const char* const GROUP_FIREWORKS = "PlayFireworks";
const char* const GROUP_SHOW_COMPLETE = "ShowLandCompleteCongratulationsImage";
const char* const GROUP_HIDE_COMPLETE = "HideLandCompleteCongratulationsImage";
const char* const GROUP_INTRO = "ShowLandIntroFlyBy";
const char* const GROUP_FALL = "SceneLandMap::ShowAvatarFallingIn";
const char* const GROUP_FALL_SHADOW = "SceneLandMap::ShowAvatarFallingInScaleShadow";

const char* const SECTION_LAND_MAP = "scenelandmap";
const char* const SECTION_FIREWORKS = "fireworks";
const char* const SECTION_QUEST_COMPLETE = "scenequestcomplete";
const char* const FIREWORKS_PREFIX = "PARTICLE_FIREWORKS_0";
const char* const SOUND_FIREWORK = "SOUND_FIREWORK";
const char* const SOUND_FALL_IN = "SOUND_AVATAR_FALL_IN";
const char* const SOUND_HIT_AFTER_FALL_IN = "SOUND_AVATAR_HIT_AFTER_FALL_IN";
const char* const SCENE_QUEST_COMPLETE = "SCENE_QUEST_COMPLETE";
const char* const TRANSITION_TIP_NODELAY = "TRANSITION_TIP_NODELAY";

// The boss figure: grey while its node is locked, untinted once it is open.
const uint32_t BOSS_GREY = 0xff606060u;
const uint32_t BOSS_WHITE = 0xffffffffu;
const int BOSS_FADE_MS = 1200;
// The snow land's figure keeps its own colour.
const int LAND_WITHOUT_DARKENING = 4;
const int STARS_FRAME_MS = 60;

// Where the click region lies over each land's boss figure, in the map's
// coordinates, lands 1 to 8.
struct Region
{
    float x, y, height, width;
};
const Region BOSS_REGIONS[] = {{2495, 329, 111, 268}, {1758, 136, 211, 265}, {1845, 349, 184, 173},
                               {557, 13, 172, 126},   {752, 846, 179, 264},  {27, 854, 250, 352},
                               {13, 31, 138, 143},    {1686, 7, 249, 167}};

// The intro: the avatar drops from 1000 px above its place in 2000 ms, and
// the sequence ends 3000 ms after it began.
const float FALL_HEIGHT = 1000.0f;
const int FALL_MS = 2000;
const int SQUISH_TO_PLACING_MS = 1000;
const int INTRO_MS = 3000;
const float SHADOW_FALL_SCALE = 0.15f;

// The finale.
const float LARGE_AVATAR_SCALE = 0.25f;
const float GROWN_AVATAR_SCALE = 0.6f;
const int SCROLL_MS_PER_PIXEL = 7;
const int PICTURE_FADE_MS = 500;
const int GROW_DELAY_MS = 1000;
const int GROW_MS = 5000;
// The screen point the avatar grows towards, and how far it then rises.
const float GROWN_SCREEN_X = 430.0f;
const float GROWN_SCREEN_Y = 100.0f;
const float RISE = 800.0f;
const int RISE_MS = 1000;
const int LAST_LAND_BEFORE_THE_END = 7;

// Fireworks burst inside this screen rectangle, every 500 to 1499 ms.
const float BURST_LEFT = 100.0f;
const float BURST_WIDTH = 800.0f;
const float BURST_TOP = 100.0f;
const float BURST_HEIGHT = 450.0f;
const int BURST_LIBRARIES = 3;
const int NEXT_BURST_MIN_MS = 500;
const int NEXT_BURST_END_MS = 1500;

// lo .. hi - 1 from the game's generator; lo without one.
int Draw(int lo, int hi) { return Random::g_Random ? Random::g_Random->GetInt(lo, hi) : lo; }

float DrawFraction() { return Random::g_Random ? Random::g_Random->NextFloat() : 0.0f; }

} // namespace

bool SceneLandMap::BossClickRegion(int land, Rectangle_t<float>& region)
{
    if (land < 1 || land > static_cast<int>(std::size(BOSS_REGIONS)))
        return false;
    const Region& r = BOSS_REGIONS[land - 1];
    region = Rectangle_t<float>(r.x, r.y, r.width, r.height);
    return true;
}

Sprite* SceneLandMap::DescribedSprite(const char* name, const char* use)
{
    auto* sprite = ChildAs<Sprite>(this, name);
    if (!sprite)
        Platform::OutputDebugStringFormat("land map %s: no sprite \"%s\"; %s\n", GetName().c_str(), name, use);
    return sprite;
}

// ---- The boss on the map ----

void SceneLandMap::CheckToShowBossStars()
{
    Sprite* stars = DescribedSprite(BOSS_STARS, "a beaten boss shows no stars");
    const int boss = GetMapNodeSpriteIndex(m_BossMapNode.get());
    // A land without a boss node counts as not completed.
    if (boss >= 0 && StoredNodeState(boss) == 3)
    {
        if (stars)
        {
            stars->SetVisible(true);
            if (std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_STARS))
                group->Then(Animate::Frame(stars, STARS_FRAME_MS, -1, FRAME_FORWARD, ANIMATION_LOOP));
        }
    }
    else if (stars)
        stars->SetVisible(false);
    for (Sprite* figure : {m_BossIdle.get(), m_BossAngry.get()})
        if (figure)
            figure->SetAlpha(1.0f);
}

void SceneLandMap::DarkenBoss(bool darken, bool animate)
{
    if (m_MapNumber == LAND_WITHOUT_DARKENING)
        return;
    const uint32_t colour = darken ? BOSS_GREY : BOSS_WHITE;
    if (!animate)
    {
        for (Sprite* figure : {m_BossIdle.get(), m_BossAngry.get()})
            if (figure)
                figure->SetColor32(colour);
        return;
    }
    std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_DARKEN_BOSS);
    if (!group)
        return;
    std::shared_ptr<Modifier> first;
    for (Sprite* figure : {m_BossIdle.get(), m_BossAngry.get()})
    {
        if (!figure)
            continue;
        std::shared_ptr<Modifier> fade = Animate::Colors(figure, Color(colour), BOSS_FADE_MS, false);
        if (first)
            first->Also(fade);
        else
            first = group->Then(fade);
    }
}

void SceneLandMap::CreateBossClickRegion()
{
    auto* button = ChildAs<Button>(this, BOSS_CLICK_REGION);
    // A region held before goes; taken again, the description's own stays.
    if (m_BossClickRegion && m_BossClickRegion.get() != button)
        m_BossClickRegion->SetObsolete(true);
    m_BossClickRegion = button;
    if (!m_BossClickRegion)
    {
        Platform::OutputDebugStringFormat("land map %s: no button \"%s\"; the boss figure takes no clicks\n",
                                          GetName().c_str(), BOSS_CLICK_REGION);
        return;
    }
    m_BossClickRegion->SetEnabled(true);
    Rectangle_t<float> region;
    if (!BossClickRegion(m_MapNumber, region))
        return;
    m_BossClickRegion->SetLocation(region.x, region.y);
    m_BossClickRegion->SetHeight(region.height);
    m_BossClickRegion->SetWidth(region.width);
}

// ---- The land-complete finale ----

void SceneLandMap::RunMapCompleteSequence()
{
    const int boss = GetMapNodeSpriteIndex(m_BossMapNode.get());
    if (boss < 0)
    {
        Platform::OutputDebugStringFormat("land map %s: land %d has no boss node; the land's finale does not run\n",
                                          GetName().c_str(), m_MapNumber);
        return;
    }
    if (auto* menu = ChildAs<Button>(this, BUTTON_MAP_MAIN_MENU))
        menu->SetEnabled(false);
    else
        Platform::OutputDebugStringFormat("land map %s: no button \"%s\"; the menu stays open during the finale\n",
                                          GetName().c_str(), BUTTON_MAP_MAIN_MENU);

    // The large avatar, a quarter of its size, takes the small one's place at the boss.
    if (m_Avatar)
        m_Avatar->SetObsolete(true);
    m_Avatar = new AvatarSprite(true, false, false);
    m_Avatar->SetParentScene(this);
    m_Avatar->SetScale(LARGE_AVATAR_SCALE);
    if (m_MapItemsContainer)
        m_MapItemsContainer->AddChild(m_Avatar.get());
    m_Avatar->SetShadow(m_AvatarShadow.get());
    m_Avatar->ReadMapControlPoints(m_MapNumber);
    m_Avatar->PlaceAtNode(boss, false);
    LoadAvatarOutfit();
    m_Avatar->ChangeEyes(-1);

    StartFireworks();
    ShowLandCompleteCongratulationsImage();

    const std::vector<Point_t<float>> way = GetNewSceneLocation(m_BossMapNode->GetLocation(), boss);
    Point_t<float> previous = m_MapItemsContainer ? m_MapItemsContainer->GetLocation() : Point_t<float>();
    m_IsMapBusy = true;
    m_IsLandComplete = true;
    if (TestEventsOn())
        TestEvent("finale " + GetName());
    std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_SCROLL_ON_COMPLETE);
    if (!group)
    {
        Platform::OutputDebugStringFormat("land map %s: no animation group \"%s\"; the land's finale stops here\n",
                                          GetName().c_str(), GROUP_SCROLL_ON_COMPLETE);
        return;
    }
    std::shared_ptr<Modifier> chain = group;
    for (const Point_t<float>& next : way)
    {
        if (!m_MapItemsContainer)
            break;
        // 7 ms for every whole pixel of the leg.
        const float distance = Math::CalcDistance(previous.x, previous.y, next.x, next.y);
        const int duration = SCROLL_MS_PER_PIXEL * static_cast<int>(distance);
        chain = chain->Then(Animate::Motion(m_MapItemsContainer.get(), previous.x, previous.y, next.x, next.y, duration,
                                            DISTRIBUTION_EASE_IN_OUT));
        previous = next;
    }
    chain->Then(Animate::Call(this, &SceneLandMap::OnMapCompleteScrollingDone));
}

void SceneLandMap::OnMapCompleteScrollingDone()
{
    // The picture starts to fade right away, so that its fade and the wait
    // count from the same frame (steps that a running step links start only
    // in the next frame).
    HideLandCompleteCongratulationsImage();
    std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_SCROLLING_DONE);
    if (!group)
        return;
    group->Then(Animate::Delay(GROW_DELAY_MS))->Then(Animate::Call(this, &SceneLandMap::AvatarGrowAndExit));
}

void SceneLandMap::AvatarGrowAndExit()
{
    const Point_t<float> c = m_MapItemsContainer ? m_MapItemsContainer->GetLocation() : Point_t<float>();
    // The screen point in the container's coordinates.
    const float x = GROWN_SCREEN_X - c.x, y = GROWN_SCREEN_Y - c.y;
    std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_GROW_AND_EXIT);
    if (!group || !m_Avatar)
        return;
    AvatarSprite* avatar = m_Avatar.get();
    std::shared_ptr<Modifier> grow =
        group->Then(Animate::Scale(avatar, LARGE_AVATAR_SCALE, GROWN_AVATAR_SCALE, GROW_MS, DISTRIBUTION_EASE_IN_OUT));
    grow->Also(Animate::Motion(avatar, x, y, GROW_MS, false, DISTRIBUTION_EASE_IN_OUT))
        ->Then(Animate::MotionY(avatar, y - RISE, RISE_MS, false, DISTRIBUTION_EASE_IN))
        ->Then(Animate::Call(this, &SceneLandMap::StopFireworks))
        ->Then(Animate::Call(this, &SceneLandMap::LeaveCompletedLand));
}

void SceneLandMap::LeaveCompletedLand()
{
    // Only the land number decides: after the last land the quest is over.
    if (m_MapNumber > LAST_LAND_BEFORE_THE_END)
        TransitionToQuestCompleteScene();
    else
        TransitionBackToWorldMapUnlockingNextLand();
}

void SceneLandMap::StartFireworks()
{
    const int library = Draw(0, BURST_LIBRARIES);
    const std::string name = FIREWORKS_PREFIX + std::to_string(library + 1);
    ResourceManager* resources = Resources();
    std::shared_ptr<ParticleLibrary> found =
        resources ? resources->GetParticleLibrary(name, SECTION_FIREWORKS) : nullptr;
    ParticleEffect* effect = nullptr;
    if (found)
    {
        effect = new ParticleEffect(found);
        AddChild(effect);
    }
    else
        ReportMissingOnce(name, "particle library", SECTION_FIREWORKS);
    // The first draw places the burst's height, the second its side.
    const float a = DrawFraction();
    const float b = DrawFraction();
    if (effect)
    {
        effect->SetLocation(BURST_LEFT + BURST_WIDTH * b, BURST_TOP + BURST_HEIGHT * a);
        effect->Play();
    }
    if (!PlaySoundOnce(SOUND_FIREWORK, SECTION_FIREWORKS, ""))
        ReportMissingOnce(SOUND_FIREWORK, "sound", SECTION_FIREWORKS);
    if (std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_FIREWORKS))
        group->Then(Animate::Delay(Draw(NEXT_BURST_MIN_MS, NEXT_BURST_END_MS)))
            ->Then(Animate::Call(this, &SceneLandMap::StartFireworks));
}

void SceneLandMap::ReportMissingOnce(const std::string& name, const char* kind, const char* section)
{
    if (!m_MissingSaid.insert(name).second)
        return;
    Platform::OutputDebugStringFormat("land map %s: no %s \"%s\" in section \"%s\"; the fireworks go on without it\n",
                                      GetName().c_str(), kind, name.c_str(), section);
}

void SceneLandMap::StopFireworks()
{
    // Every live group of the name: a burst that ended in this frame may
    // already have queued the next one beside its own finished group.
    Animate::StopAll(GROUP_FIREWORKS);
}

void SceneLandMap::ShowLandCompleteCongratulationsImage()
{
    Sprite* picture = DescribedSprite(LAND_COMPLETE, "the land's finale shows no congratulations");
    if (!picture)
        return;
    picture->SetAlpha(0.0f);
    picture->SetVisible(true);
    if (std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_SHOW_COMPLETE))
        group->Then(Animate::Alpha(picture, 1.0f, PICTURE_FADE_MS, false));
}

void SceneLandMap::HideLandCompleteCongratulationsImage()
{
    Sprite* picture = DescribedSprite(LAND_COMPLETE, "the land's finale shows no congratulations");
    if (!picture)
        return;
    if (std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_HIDE_COMPLETE))
        group->Then(Animate::Alpha(picture, 0.0f, PICTURE_FADE_MS, false))->Then(Animate::Visible(picture, false));
}

void SceneLandMap::TransitionToQuestCompleteScene()
{
    // The finished quest reaches the disk before the closing scene.
    if (g_App)
        g_App->SaveData();
    SceneLaunch::Goto(SCENE_QUEST_COMPLETE, SceneClass::Of<SceneQuestComplete>(),
                      {SECTION_QUEST_COMPLETE, SECTION_FIREWORKS}, TRANSITION_TIP_NODELAY);
}

// ---- The first visit ----

void SceneLandMap::ShowLandIntroFlyBy()
{
    m_IsMapBusy = true;
    MapNodeSprite* start = GetStartNode();
    const int s = GetMapNodeSpriteIndex(start);
    if (s < 0)
    {
        // A land without nodes has said why.
        if (!m_MapNodeSprites.empty())
            Platform::OutputDebugStringFormat("land map %s: land %d has no start node; the avatar does not fall in\n",
                                              GetName().c_str(), m_MapNumber);
        OnLandIntroFlyByDone();
        return;
    }
    // The start node opens and the avatar starts to fall right away, so
    // that the fall and the wait below count from the same frame (steps
    // that a running step links start only in the next frame).
    UnlockNode(s, true);
    ShowAvatarFallingIn();
    std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_INTRO);
    if (!group)
    {
        OnLandIntroFlyByDone();
        return;
    }
    group->Then(Animate::Delay(INTRO_MS))
        ->Then(Animate::Call(this, &SceneLandMap::SetNodeCompleted, s))
        ->Then(Animate::Call(this, &SceneLandMap::HandleUnlockingOfAdjacentNodes))
        ->Then(Animate::Call(this, &SceneLandMap::OnLandIntroFlyByDone));
}

void SceneLandMap::ShowAvatarFallingIn()
{
    const int s = GetMapNodeSpriteIndex(GetStartNode());
    if (s < 0 || !m_Avatar)
        return;
    AvatarSprite* avatar = m_Avatar.get();
    const Point_t<float> p = avatar->GetNodeAvatarLocation(s);
    avatar->SetLocation(p.x, p.y - FALL_HEIGHT);
    PlaySoundOnce(SOUND_FALL_IN, SECTION_LAND_MAP, "land map " + GetName());
    if (std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_FALL))
    {
        std::shared_ptr<Modifier> fall =
            group->Then(Animate::MotionY(avatar, p.y, FALL_MS, false, DISTRIBUTION_EASE_IN));
        fall->Then(Animate::Call(this, &SceneLandMap::SquishAvatar));
        fall->Then(Animate::Delay(SQUISH_TO_PLACING_MS))
            ->Then(Animate::Call(this, &SceneLandMap::PlaceAvatarAtStart, false));
    }
    if (Sprite* shadow = m_AvatarShadow.get())
    {
        // Under the spot it lands on, the way the avatar's own placing puts it.
        shadow->SetLocation(p.x + avatar->GetWidth() / 2.0f, p.y + avatar->GetHeight() + shadow->GetHeight() / 2.0f);
        shadow->SetScale(SHADOW_FALL_SCALE);
        shadow->SetAlpha(0.0f);
        if (std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_FALL_SHADOW))
            group->Then(Animate::Scale(shadow, SHADOW_FALL_SCALE, 1.0f, FALL_MS, DISTRIBUTION_LINEAR))
                ->Also(Animate::Alpha(shadow, 0.0f, 1.0f, FALL_MS));
    }
}

void SceneLandMap::SquishAvatar()
{
    PlaySoundOnce(SOUND_HIT_AFTER_FALL_IN, SECTION_LAND_MAP, "land map " + GetName());
    if (m_Avatar)
        m_Avatar->AnimateSquish();
}
