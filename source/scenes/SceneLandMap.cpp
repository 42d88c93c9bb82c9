#include "scenes/SceneLandMap.h"

#include <cassert>
#include <cstdio>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "input/MouseMessageData.h"
#include "main/AvatarSprite.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "node/GameTree.h"
#include "resources/ResourceManager.h"
#include "sound/SoundManager.h"
#include "sound/SoundNode.h"
#include "sprite/Button.h"
#include "sprite/Sprite.h"
#include "utils/GameConstants.h"
#include "utils/NumberLabel.h"

using namespace TZ2;

namespace
{
const char* const MAP_ITEMS_CONTAINER = "mapitemscontainer";
const char* const BOSS_IDLE = "Boss_Idle";
const char* const BOSS_ANGRY = "Boss_Angry";
const char* const AVATAR_ZORDER_PLACEHOLDER = "AVATAR_ZORDER_PLACEHOLDER";
const char* const COIN_NUM = "COIN_NUM";
const char* const SCROLL_BUTTONS[] = {"MAP_SCROLL_UP", "MAP_SCROLL_DOWN", "MAP_SCROLL_RIGHT", "MAP_SCROLL_LEFT"};
const char* const DIALOG_MENU = "DIALOG_MENU";
const char* const DIALOG_LAND_INTRO = "DIALOG_LAND_INTRO";
const int MENU_FROM_LAND_MAP = 2;

const char* const SECTION_AVATAR_SMALL = "avatarsmall";
const char* const AVATAR_SHADOW = "AVATAR_BASE_SMALL_SHADOW";
const char* const SECTION_LAND_MAP = "scenelandmap";
const char* const SOUND_TELEPORT = "SOUND_AVATAR_TELEPORT";
const char* const SOUND_STINGER = "SOUND_MAP_STINGER";
const char* const STREAM_AMBIENT_LOOP = "SOUND_MAP_AMBIENT_LOOP";
const char* const SECTION_PLAY_SCENES = "scenegamebase";

// The music's change when a land shows.
const int MUSIC_FADE_OUT_MS = 1000;
const float MUSIC_VOLUME = 1.0f;
const int MUSIC_FADE_IN_MS = 100;
const int MUSIC_DELAY_MS = 600;
const unsigned MUSIC_MODE = 306;

// Off the map until the land's intro brings the avatar in.
const float AVATAR_OUT_OF_SIGHT = -1000.0f;

ResourceManager* Resources() { return g_App ? g_App->m_ResourceManager.get() : nullptr; }
} // namespace

std::shared_ptr<Factory> SceneLandMap::Factory() { return std::make_shared<NodeFactory<SceneLandMap>>(); }

SceneLandMap::SceneLandMap()
    : m_OpenedFromWorldMap(false), m_MapNumber(-1), m_IsMapBusy(false), m_IsLandComplete(false),
      m_InformationalDialogCode(0), m_ScreenMatrix(), m_CurrentMapMatrixCoordinate(0, 0),
      m_FogOfWarFadePending(false)
{
}

SceneLandMap::~SceneLandMap()
{
    // Released in this order, before the scene's own nodes go.
    m_BossMapNode = nullptr;
    m_BossAngry = nullptr;
    m_BossIdle = nullptr;
    m_MapItemsContainer = nullptr;
    m_AmbientSpotTransitionOverlays.clear();
    m_SpotTransitionOverlays.clear();
    m_MapNodeSprites.clear();
    m_AdjacencyLines.clear();
    m_MapNodeLines.clear();
    m_BossClickRegion = nullptr;
    m_AvatarShadow = nullptr;
    m_Avatar = nullptr;
    m_AmbientSoundNodes.clear();
    m_SoundNodeMap.clear();
}

void SceneLandMap::SetProperties(PropertyNode* node) { SceneQuarrix::SetProperties(node); }

void SceneLandMap::Setup(const LuaVar&) {}

std::string SceneLandMap::GetLandSection() const
{
    if (m_MapNumber < 1 || m_MapNumber > static_cast<int>(g_vLandMapResourceSectionNames.size()))
        return std::string();
    return g_vLandMapResourceSectionNames[m_MapNumber - 1];
}

// ---- Life cycle ----

void SceneLandMap::OnInitialize()
{
    m_MapItemsContainer = dynamic_cast<Sprite*>(GetChild(MAP_ITEMS_CONTAINER, true));
    m_BossIdle = dynamic_cast<Sprite*>(GetChild(BOSS_IDLE, true));
    m_BossAngry = dynamic_cast<Sprite*>(GetChild(BOSS_ANGRY, true));
    if (!m_MapItemsContainer)
        Platform::OutputDebugStringFormat("land map %s: no sprite \"%s\"; nothing scrolls and no avatar shows\n",
                     GetName().c_str(), MAP_ITEMS_CONTAINER);

    if (ReadMapDataFile() && ReadAdjacencyData())
    {
        StoreSpotTransitionOverlays();
        StoreAmbientSpotTransitionOverlays();
        CreateMapNodeSprites();
    }

    // The avatar stands right after its placeholder, its shadow right under it.
    m_Avatar = new AvatarSprite(false, false, false);
    m_Avatar->SetParentScene(this);
    GameNode* placeholder = GetChild(AVATAR_ZORDER_PLACEHOLDER, true);
    if (m_MapItemsContainer)
    {
        m_MapItemsContainer->AddChild(m_Avatar.get());
        if (placeholder && placeholder->GetParent() == m_MapItemsContainer.get())
            GameTree::LinkNodeAfter(placeholder, m_Avatar.get());
    }
    ResourceManager* resources = Resources();
    std::shared_ptr<Image> shadow = resources ? resources->GetImage(AVATAR_SHADOW, SECTION_AVATAR_SMALL) : nullptr;
    if (!shadow)
        Platform::OutputDebugStringFormat("land map %s: no image \"%s\" in section \"%s\"; the avatar has no shadow picture\n",
                     GetName().c_str(), AVATAR_SHADOW, SECTION_AVATAR_SMALL);
    m_AvatarShadow = new Sprite(0.0f, 0.0f, shadow);
    if (m_MapItemsContainer)
    {
        m_MapItemsContainer->AddChild(m_AvatarShadow.get());
        GameTree::LinkNodeBefore(m_Avatar.get(), m_AvatarShadow.get());
    }
    m_AvatarShadow->SetAnchorPoint(ANCHOR_CENTER);

    CreateSoundNodeMap();
    CreateAmbientSoundNodeVector();
    InitializeScreenMatrix();
    PlaceAvatar();
    LoadAvatarOutfit();
    HideAllScrollButtons();
    CreateBossClickRegion();

    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (auto* coins = dynamic_cast<NumberLabel*>(GetChild(COIN_NUM, true)))
        coins->SetNumber(player ? player->m_Coins : 0);
    else
        Platform::OutputDebugStringFormat("land map %s: no number label \"%s\"; the coins do not show\n", GetName().c_str(),
                     COIN_NUM);
}

void SceneLandMap::LoadAvatarOutfit()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!m_Avatar || !player)
        return;
    m_Avatar->ChangeColor(player->m_AvatarColorIndex);
    std::vector<UTF8String> outfit(player->m_AvatarNames.begin(), player->m_AvatarNames.end());
    outfit.resize(QuarrixPlayer::AVATAR_SLOT_COUNT);
    m_Avatar->SetOutfit(outfit);
}

void SceneLandMap::OnShow()
{
    SceneQuarrix::OnShow();
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    // Every opener records the land it opens as the profile's current land.
    assert(!player || player->m_CurrentLand == m_MapNumber);

    AnimateAmbientSpotTransitionOverlays();
    if (m_OpenedFromWorldMap)
    {
        auto stinger = m_SoundNodeMap.find(SOUND_STINGER);
        if (stinger != m_SoundNodeMap.end() && stinger->second && stinger->second->GetSound())
            stinger->second->PlaySample(false);
    }
    ResourceManager* resources = Resources();
    const std::string section = GetLandSection();
    std::shared_ptr<SoundStream> loop =
        resources && !section.empty() ? resources->GetStream(STREAM_AMBIENT_LOOP, section) : nullptr;
    if (!loop)
        Platform::OutputDebugStringFormat("land map %s: no stream \"%s\" in section \"%s\"; the music stays\n", GetName().c_str(),
                     STREAM_AMBIENT_LOOP, section.c_str());
    else if (g_App->m_SoundManager)
        g_App->m_SoundManager->CrossFadeStream(MUSIC_FADE_OUT_MS, MUSIC_VOLUME, MUSIC_FADE_IN_MS, loop,
                                               MUSIC_DELAY_MS, MUSIC_MODE);

    if (!player || player->GetSeenLandIntro(player->m_CurrentLand))
    {
        if (m_InformationalDialogCode != 0)
            ShowInformationalDialog();
        else
            UnlockAllAppropriateNodesOnShow();
    }
    else
    {
        if (m_Avatar)
            m_Avatar->SetLocation(AVATAR_OUT_OF_SIGHT, AVATAR_OUT_OF_SIGHT);
        if (m_AvatarShadow)
            m_AvatarShadow->SetAlpha(0.0f);
        DisplayLandIntroDialog();
    }
    StartAmbientAnimations();
    CheckToShowBossStars();
    CheckAlienFogOfWar();
}

void SceneLandMap::OnActivate()
{
    if (m_Avatar)
        m_Avatar->ChangeEyes(-1);
    AnimateBossAmbient();
    PlayAmbientSound(Random::g_Random ? Random::g_Random->GetInt(1000, 3000) : 1000);
    // A level started from the map finds its section loading or loaded.
    if (ResourceManager* resources = Resources())
        resources->WaitingFor(SECTION_PLAY_SCENES, true);
}

void SceneLandMap::OnDeactivate()
{
    Animate::Finish("SceneLandMap::HideSpotTransitionOverlays");
    Animate::Finish("ShowUnlockAnimationNoImage");
    Animate::Finish("ShowUnlockAnimation");
    Animate::Stop("FadeInCompletedCheckMarkAfterMoving");
    Animate::Stop("FadeOutCompletedMarkerOfDestination");
}

void SceneLandMap::OnHide()
{
    SceneQuarrix::OnHide();
    const std::string section = GetLandSection();
    if (ResourceManager* resources = Resources(); resources && !section.empty())
        resources->UnloadSection(section);
}

// ---- Input and commands ----

bool SceneLandMap::OnMouseLeftDown(const MouseMessageData&) { return false; }

bool SceneLandMap::OnMouseMoved(const MouseMessageData& data)
{
    if (m_IsLandComplete)
        return false;
    if (m_BossMapNode)
    {
        const bool over =
            (m_BossClickRegion && m_BossClickRegion->IsInside(data.x, data.y)) || m_BossMapNode->IsInside(data.x, data.y);
        if (m_BossMapNode->ShowingTitle() && !over)
            m_BossMapNode->ShowMapNodeTitle(false);
        else if (!m_BossMapNode->ShowingTitle() && over)
            m_BossMapNode->ShowMapNodeTitle(true);
    }
    HandleScrollButtonHover(data.x, data.y);
    return false;
}

void SceneLandMap::HandleCommand(const std::string& command, BaseObject*)
{
    const bool scrolls = !m_IsLandComplete && !m_IsMapBusy;
    if (command == "SCROLL_UP")
    {
        if (scrolls && CheckMoveUp())
            MoveUp();
    }
    else if (command == "SCROLL_DOWN")
    {
        if (scrolls && CheckMoveDown())
            MoveDown();
    }
    else if (command == "SCROLL_LEFT")
    {
        if (scrolls && CheckMoveLeft())
            MoveLeft();
    }
    else if (command == "SCROLL_RIGHT")
    {
        if (scrolls && CheckMoveRight())
            MoveRight();
    }
    else if (command == "MAIN_MENU")
    {
        Dialog* menu = ConstructDialog(DIALOG_MENU);
        if (!menu)
        {
            Platform::OutputDebugStringFormat("land map %s: the data has no dialog \"%s\"\n", GetName().c_str(), DIALOG_MENU);
            return;
        }
        if (auto* context = dynamic_cast<iMenuContext*>(menu))
            context->SetType(MENU_FROM_LAND_MAP);
        ActivateDialog(menu);
    }
    else if (command == "LAND_INTRO_DIALOG_CLOSE")
        ShowLandIntroFlyBy();
    else if (command == "OUTFIT_EARNED_DIALOG_CLOSE" || command == "QUICKPLAY_UNLOCK_DIALOG_CLOSE")
        UnlockAllAppropriateNodesOnShow();
    else if (command == "ARCADE_INTRO_DIALOG_CLOSED")
        UnlockCasinoNode();
    else if (command == "ARCADE_INTRO_NEW_GAME_DIALOG_CLOSED")
        CompleteCasinoNodeAndUnlockNeighbours();
    else if (command == "SHOP_INTRO_DIALOG_CLOSED")
        UnlockShopNode();
    else if (command == "BOSS_DEFEAT_DIALOG_CLOSE")
        RunMapCompleteSequence();
    else if (command == "BOSS_REGION_CLICKED")
    {
        if (!m_IsLandComplete && m_BossMapNode)
            OnNodeClicked(m_BossMapNode.get());
    }
    else if (command == "EXIT_CONFIRMED")
    {
        // The menu carries out the destination it was asked for.
        if (Dialog* menu = GetDialog(DIALOG_MENU))
        {
            SmartPtr<Dialog> keep(menu);
            menu->HandleCommand(command, nullptr);
        }
    }
}

// ---- The map files ----

bool SceneLandMap::ReadMapDataFile()
{
    m_MapNodeLines.clear();
    if (GetLandSection().empty())
    {
        Platform::OutputDebugStringFormat("land map %s: land %d is not 1 to %d; the land has no nodes\n", GetName().c_str(),
                     m_MapNumber, static_cast<int>(g_vLandMapResourceSectionNames.size()));
        return false;
    }
    const std::string name = MapFile::DataFileName(m_MapNumber);
    std::string bytes;
    if (!MapFile::Load(name, bytes))
    {
        Platform::OutputDebugStringFormat("land map %s: no map data file %s; the land has no nodes\n", GetName().c_str(),
                     name.c_str());
        return false;
    }
    m_MapNodeLines = MapFile::ParseMapData(bytes.data(), bytes.size(), name);
    return true;
}

bool SceneLandMap::ReadAdjacencyData()
{
    const std::string name = MapFile::ConnectionFileName(m_MapNumber);
    std::string bytes;
    if (!MapFile::Load(name, bytes))
    {
        Platform::OutputDebugStringFormat("land map %s: no connection file %s; the land has no nodes\n", GetName().c_str(),
                     name.c_str());
        return false;
    }
    for (MapFile::Tokens& line : MapFile::ParseConnections(bytes.data(), bytes.size(), name))
        m_AdjacencyLines.push_back(line);
    return true;
}

// ---- Nodes ----

int SceneLandMap::GetMapNodeSpriteIndex(MapNodeSprite* node) const
{
    for (size_t i = 0; i < m_MapNodeSprites.size(); ++i)
        if (node && m_MapNodeSprites[i].get() == node)
            return static_cast<int>(i);
    return -1;
}

// The steps below belong to the nodes, the screens, travel, the boss, the
// sequences and the ambients, which come with their own work.
MapNodeSprite* SceneLandMap::GetStartNode() { return nullptr; }
int SceneLandMap::GetShopMapNodeSpriteIndex() { return -1; }
int SceneLandMap::GetCasinoMapNodeSpriteIndex() { return -1; }
void SceneLandMap::OnNodeClicked(MapNodeSprite*) {}
void SceneLandMap::CheckToShowPocket(MapNodeSprite*) {}
void SceneLandMap::ShowSecretUnlocked(MapNodeSprite*) {}
void SceneLandMap::StoreSpotTransitionOverlays() {}
void SceneLandMap::StoreAmbientSpotTransitionOverlays() {}
void SceneLandMap::AnimateAmbientSpotTransitionOverlays() {}
void SceneLandMap::CreateMapNodeSprites() {}
void SceneLandMap::UnlockAllAppropriateNodesOnShow() {}
void SceneLandMap::UnlockShopNode() {}
void SceneLandMap::UnlockCasinoNode() {}
void SceneLandMap::CompleteCasinoNodeAndUnlockNeighbours() {}
void SceneLandMap::CreateAmbientSoundNodeVector() { m_AmbientSoundNodes.clear(); }
void SceneLandMap::StartAmbientAnimations() {}
void SceneLandMap::CheckAlienFogOfWar() {}
void SceneLandMap::AnimateBossAmbient() {}
void SceneLandMap::PlayAmbientSound(int) {}
void SceneLandMap::InitializeScreenMatrix() {}
void SceneLandMap::HandleScrollButtonHover(float, float) {}
bool SceneLandMap::CheckMoveUp() { return false; }
bool SceneLandMap::CheckMoveDown() { return false; }
bool SceneLandMap::CheckMoveLeft() { return false; }
bool SceneLandMap::CheckMoveRight() { return false; }
void SceneLandMap::MoveUp() {}
void SceneLandMap::MoveDown() {}
void SceneLandMap::MoveLeft() {}
void SceneLandMap::MoveRight() {}
void SceneLandMap::PlaceAvatar() {}
void SceneLandMap::ShowInformationalDialog() {}
void SceneLandMap::CheckToShowBossStars() {}
void SceneLandMap::CreateBossClickRegion() {}
void SceneLandMap::ShowLandIntroFlyBy() {}
void SceneLandMap::RunMapCompleteSequence() {}

// ---- Sounds ----

void SceneLandMap::CreateSoundNodeMap()
{
    m_SoundNodeMap.clear();
    ResourceManager* resources = Resources();
    const std::pair<const char*, std::string> sounds[] = {{SOUND_TELEPORT, SECTION_LAND_MAP},
                                                          {SOUND_STINGER, GetLandSection()}};
    for (const auto& sound : sounds)
    {
        std::shared_ptr<Sound> found =
            resources && !sound.second.empty() ? resources->GetSound(sound.first, sound.second) : nullptr;
        if (!found)
            Platform::OutputDebugStringFormat("land map %s: no sound \"%s\" in section \"%s\"; it stays silent\n",
                         GetName().c_str(), sound.first, sound.second.c_str());
        m_SoundNodeMap[sound.first] = new SoundNode(found);
    }
}

// ---- Dialogs ----

void SceneLandMap::DisplayLandIntroDialog()
{
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
        player->SetSeenLandIntro(player->m_CurrentLand);
    Dialog* intro = ConstructDialog(DIALOG_LAND_INTRO);
    if (!intro)
    {
        Platform::OutputDebugStringFormat("land map %s: the data has no dialog \"%s\"; the land starts without its intro\n",
                     GetName().c_str(), DIALOG_LAND_INTRO);
        return;
    }
    ActivateDialog(intro);
}

// ---- Scroll buttons ----

void SceneLandMap::HideAllScrollButtons()
{
    for (const char* name : SCROLL_BUTTONS)
        if (GameNode* button = GetChild(name, true))
            button->SetVisible(false);
}
