/*
 * Runs one land's map: it reads the land's node and connection data, builds a sprite for each
 * node, scrolls the map container between screens and opens nodes as the profile progresses.
 * OnInitialize builds the nodes, the avatar, the sounds and the screen matrix; OnShow then changes
 * the music and leads into the intro, a pending dialog or the unlocks. MapUnlock decides on
 * unlocks from a snapshot, and CarryOut applies the steps it returns. Node indices count from 0
 * and are shared by node lines, connection lines, sprites, overlays and the profile's states, so
 * these must keep one order.
 */
#include "scenes/SceneLandMap.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ObjectFactory.h"
#include "core/TestEvents.h"
#include "framework/Application.h"
#include "input/MouseMessageData.h"
#include "main/AvatarSprite.h"
#include "main/MapNodeData.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "dialogs/DialogLandIntro.h"
#include "dialogs/DialogMapItemIntro.h"
#include "scenes/LandMapScreens.h"
#include "scenes/MapUnlockRules.h"
#include "sprite/ParticleEffect.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "node/GameTree.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sound/SoundNode.h"
#include "sprite/Button.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/NumberLabel.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const MAP_ITEMS_CONTAINER = "mapitemscontainer";
// The nodes' overlays, followed by the node's index.
const char* const SPOT_OVERLAY_PREFIX = "SPOT_OVERLAY_";
// Because of the leading AMB_, such a name does not begin with SPOT_OVERLAY_, so a test for a
// prefix at position 0 can tell the two kinds of overlay apart.
const char* const AMBIENT_SPOT_OVERLAY_PREFIX = "AMB_SPOT_OVERLAY_";
const char* const BOSS_IDLE = "Boss_Idle";
const char* const BOSS_ANGRY = "Boss_Angry";
const char* const AVATAR_ZORDER_PLACEHOLDER = "AVATAR_ZORDER_PLACEHOLDER";
const char* const COIN_NUM = "COIN_NUM";
// A button that HandleScrollButtonHover can show has to be listed here too, or
// HideAllScrollButtons would leave it on the screen.
const char* const SCROLL_BUTTONS[] = {"MAP_SCROLL_UP", "MAP_SCROLL_DOWN", "MAP_SCROLL_RIGHT", "MAP_SCROLL_LEFT"};
const char* const DIALOG_MENU = "DIALOG_MENU";
const char* const DIALOG_LAND_INTRO = "DIALOG_LAND_INTRO";
const int UNDERWATER_LAND = 2;
// A menu type, not a land; that it has the same value as UNDERWATER_LAND means nothing, and either
// may change alone.
const int MENU_FROM_LAND_MAP = 2;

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

} // namespace

std::shared_ptr<Factory> SceneLandMap::Factory() { return std::make_shared<NodeFactory<SceneLandMap>>(); }

// The land number starts at -1, for which GetLandSection gives an empty name, so a scene that is
// not given a land reads no map files and gets no nodes.
SceneLandMap::SceneLandMap()
    : m_OpenedFromWorldMap(false), m_MapNumber(-1), m_IsMapBusy(false), m_IsLandComplete(false),
      m_InformationalDialogCode(0), m_ScreenMatrix(), m_CurrentMapMatrixCoordinate(0, 0), m_FogOfWarFadePending(false)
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

// Land numbers count from 1 and the table from 0, so land 1 reads entry 0. A number outside the
// table gives an empty string, which the loading and unloading code here takes as having no
// section to work with.
std::string SceneLandMap::GetLandSection() const
{
    if (m_MapNumber < 1 || m_MapNumber > static_cast<int>(g_vLandMapResourceSectionNames.size()))
        return std::string();
    return g_vLandMapResourceSectionNames[m_MapNumber - 1];
}

// ---- Life cycle ----

void SceneLandMap::OnInitialize()
{
    // Nodes and avatar are joined to this sprite, so moving it alone scrolls the whole map with
    // everything on it.
    m_MapItemsContainer = ChildAs<Sprite>(this, MAP_ITEMS_CONTAINER);
    m_BossIdle = ChildAs<Sprite>(this, BOSS_IDLE);
    m_BossAngry = ChildAs<Sprite>(this, BOSS_ANGRY);
    if (!m_MapItemsContainer)
        Platform::OutputDebugStringFormat("land map %s: no sprite \"%s\"; nothing scrolls and no avatar shows\n",
                                          GetName().c_str(), MAP_ITEMS_CONTAINER);

    // The node file comes first, and if it fails the connection file is not tried. A failure of
    // either leaves the land without nodes, but the scene still goes on with its avatar, sounds
    // and screens.
    if (ReadMapDataFile() && ReadAdjacencyData())
    {
        // The overlays must be stored before the node sprites are made: CreateMapNodeSprites opens
        // the nodes the profile has open, and UnlockNode hides their overlays through these lists.
        // In the other order those overlays would stay visible.
        StoreSpotTransitionOverlays();
        StoreAmbientSpotTransitionOverlays();
        CreateMapNodeSprites();
    }

    // The avatar stands right after its placeholder, its shadow right under it.
    m_Avatar = new AvatarSprite(false, false, false);
    m_Avatar->SetParentScene(this);
    m_Avatar->ReadMapControlPoints(m_MapNumber);
    m_AvatarShadow = m_Avatar->JoinMap(m_MapItemsContainer.get(), GetChild(AVATAR_ZORDER_PLACEHOLDER, true),
                                       "land map " + GetName());

    CreateSoundNodeMap();
    CreateAmbientSoundNodeVector();
    // This resets the current screen to (-1, -1), so it has to run before anything that places the
    // map and records the screen it is on.
    InitializeScreenMatrix();
    PlaceAvatar();
    LoadAvatarOutfit();
    // Under water the avatar breathes bubbles.
    if (m_MapNumber == UNDERWATER_LAND && m_Avatar)
        m_Avatar->CreateMapBreathingBubbles();
    HideAllScrollButtons();
    CreateBossClickRegion();

    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (auto* coins = ChildAs<NumberLabel>(this, COIN_NUM))
        coins->SetNumber(player ? player->m_Coins : 0);
    else
        Platform::OutputDebugStringFormat("land map %s: no number label \"%s\"; the coins do not show\n",
                                          GetName().c_str(), COIN_NUM);
}

// While the scene is new, this adds what the node sprites will fetch to the base class's list,
// since CreateMapNodeSprites makes those sprites in code later on. In the other states the base
// list is returned alone.
std::vector<std::pair<std::string, std::string>> SceneLandMap::GetDescribedResources() const
{
    std::vector<std::pair<std::string, std::string>> found = SceneQuarrix::GetDescribedResources();
    if (GetState() == SCENE_STATE_NEW)
    {
        const std::vector<std::pair<std::string, std::string>> nodes =
            MapNodeSprite::FetchedResources(m_MapNumber, GetLandSection());
        found.insert(found.end(), nodes.begin(), nodes.end());
    }
    return found;
}

// Tells whether a component belongs to the map's first picture and, for the items container, how
// far it will be shifted. False comes back only for the overlays of nodes the profile has unlocked
// or completed. The other paths return true, and offset keeps the caller's value unless a view is
// found for the avatar's node.
bool SceneLandMap::FirstDrawPlace(const std::string& component, Point_t<float>& offset) const
{
    // A node's overlays go as the map is built when the profile has the node open.
    for (const char* prefix : {SPOT_OVERLAY_PREFIX, AMBIENT_SPOT_OVERLAY_PREFIX})
        if (component.rfind(prefix, 0) == 0)
        {
            // std::atoi stops at the first character that is not a digit, so SPOT_OVERLAY_07 and
            // the lettered AMB_SPOT_OVERLAY_07B both ask for node 7. It reads decimal despite the
            // leading zero, so 08 is 8.
            const int state = StoredNodeState(std::atoi(component.c_str() + std::strlen(prefix)));
            return state != NODE_UNLOCKED && state != NODE_COMPLETED;
        }
    if (component != MAP_ITEMS_CONTAINER || GetState() != SCENE_STATE_NEW || GetLandSection().empty())
        return true;
    // Read now as building the map would read it, and kept for it: a fault
    // of the file is said once, when the map is built.
    if (!m_MapLinesAhead || m_MapLinesAheadLand != m_MapNumber)
    {
        std::string bytes;
        const std::string name = MapFile::DataFileName(m_MapNumber);
        if (!MapFile::Load(name, bytes))
            return true;
        m_MapLinesAhead = MapFile::ParseMapData(bytes.data(), bytes.size(), name);
        // The land is kept beside the lines because ReadMapDataFile takes them over only if its
        // own land number matches; otherwise it reads the file itself.
        m_MapLinesAheadLand = m_MapNumber;
    }
    // Plain records are enough here: only the position and type of a node are needed to work out
    // the map's place, so no sprites are made.
    std::vector<MapNodeData> nodes(m_MapLinesAhead->size());
    std::vector<int> types;
    for (size_t k = 0; k < nodes.size(); ++k)
    {
        MapFile::Fill((*m_MapLinesAhead)[k], nodes[k]);
        types.push_back(nodes[k].m_Type);
    }
    // Where PlaceAvatar puts the avatar: the profile's node, else the start node.
    const QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    // -1 stands for having no profile and fails the range test below in the same way as a stored
    // node that this land does not have.
    int index = player ? player->GetCurrentNode() : -1;
    if (index < 0 || index >= static_cast<int>(nodes.size()))
        index = MapUnlock::LastOfType(types, NODE_START);
    // The search for a start node can come up empty as well; the offset then stays as the caller
    // gave it.
    if (index < 0 || index >= static_cast<int>(nodes.size()))
        return true;
    const Point_t<float> node(static_cast<float>(nodes[index].m_X), static_cast<float>(nodes[index].m_Y));
    const std::vector<Point_t<float>> way =
        LandScreens::NewSceneLocation(m_MapNumber, node, index, Point_t<float>(0.0f, 0.0f));
    // The way may have several points, and the last is where the map comes to rest.
    // PlaceMapAtStart uses the same point, so the first picture and a map placed at its start
    // agree.
    if (!way.empty())
        offset = way.back();
    return true;
}

void SceneLandMap::LoadAvatarOutfit()
{
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent(); player && m_Avatar)
        m_Avatar->DressAs(*player);
}

// Decides what the player meets on arrival. With an unseen intro the avatar is put out of sight
// and the intro dialog opens; its closing command goes on to ShowLandIntroFlyBy. Otherwise a
// pending informational dialog is shown or, with none pending, the unlocks run at once. After an
// outfit or quick play dialog, HandleCommand runs the unlocks when it closes. Without a profile
// the intro is skipped.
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
    // The stream has one name for all lands, so the section alone selects the land's music.
    std::shared_ptr<SoundStream> loop =
        resources && !section.empty() ? resources->GetStream(STREAM_AMBIENT_LOOP, section) : nullptr;
    if (!loop)
        Platform::OutputDebugStringFormat("land map %s: no stream \"%s\" in section \"%s\"; the music stays\n",
                                          GetName().c_str(), STREAM_AMBIENT_LOOP, section.c_str());
    else if (SoundManager* sounds = Sounds())
        sounds->CrossFadeStream(MUSIC_FADE_OUT_MS, MUSIC_VOLUME, MUSIC_FADE_IN_MS, loop, MUSIC_DELAY_MS, MUSIC_MODE);

    // The question is put for the profile's current land rather than m_MapNumber, which is why the
    // two have to be equal, as asserted above.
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
        // The shadow is hidden by its alpha while the avatar is hidden by its position, so
        // bringing the avatar back takes both a new location and a new alpha for the shadow.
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
    {
        m_Avatar->AnimateIdle();
        m_Avatar->ChangeEyes(-1);
    }
    AnimateBossAmbient();
    PlayAmbientSound(Random::g_Random ? Random::g_Random->GetInt(1000, 3000) : 1000);
    // A level started from the map finds its section loading or loaded, and
    // its picture decoded.
    if (ResourceManager* resources = Resources())
        resources->WaitingFor(SECTION_PLAY_SCENES, true);
    AskAheadForChallengeBackground();
}

void SceneLandMap::OnDeactivate()
{
    // Must be spelled like GROUP_HIDE_OVERLAYS, which is defined further down. That group carries
    // the overlay fade and the delayed AnimateUnlock call, so with a different spelling here a
    // running unlock would not be reached when the scene is deactivated.
    Animate::Finish("SceneLandMap::HideSpotTransitionOverlays");
    Animate::Finish("ShowUnlockAnimationNoImage");
    Animate::Finish("ShowUnlockAnimation");
    Animate::Stop("FadeInCompletedCheckMarkAfterMoving");
    Animate::Stop("FadeOutCompletedMarkerOfDestination");
}

// Unloads the land's own section only. The section shared by the land maps and the one asked for
// in OnActivate are not unloaded here.
void SceneLandMap::OnHide()
{
    SceneQuarrix::OnHide();
    const std::string section = GetLandSection();
    if (ResourceManager* resources = Resources(); resources && !section.empty())
        resources->UnloadSection(section);
}

// ---- Input and commands ----

bool SceneLandMap::OnMouseLeftDown(const MouseMessageData&) { return false; }

// The boss's title shows while the mouse is over either the click region or the boss node itself.
// It is switched only when the wanted state differs from the shown one, so moving about inside the
// region does not start it again. Once the land is complete, neither the title nor the scroll
// buttons react.
bool SceneLandMap::OnMouseMoved(const MouseMessageData& data)
{
    if (m_IsLandComplete)
        return false;
    if (m_BossMapNode)
    {
        const bool over = (m_BossClickRegion && m_BossClickRegion->IsInside(data.x, data.y)) ||
                          m_BossMapNode->IsInside(data.x, data.y);
        if (m_BossMapNode->ShowingTitle() && !over)
            m_BossMapNode->ShowMapNodeTitle(false);
        else if (!m_BossMapNode->ShowingTitle() && over)
            m_BossMapNode->ShowMapNodeTitle(true);
    }
    HandleScrollButtonHover(data.x, data.y);
    return false;
}

// Takes the commands of buttons and dialogs. A scroll command that arrives while the map is busy
// is dropped, not kept for later. The closing commands of dialogs continue the sequence the dialog
// interrupted: the land intro leads to the fly-by, the arcade and shop intros to their nodes, the
// boss dialog to the end of the land.
void SceneLandMap::HandleCommand(const std::string& command, BaseObject*)
{
    // The direction checks are made separately below, because a free map may still have no screen
    // on the side asked for.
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
            Platform::OutputDebugStringFormat("land map %s: the data has no dialog \"%s\"\n", GetName().c_str(),
                                              DIALOG_MENU);
            return;
        }
        // Set before the dialog is activated, so the menu already knows where it was opened from.
        // A menu that does not offer iMenuContext opens without being told.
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
            // Holds the menu for the length of the call: if handling the command releases the last
            // other reference, the dialog must not be destroyed while its own method is still
            // running.
            SmartPtr<Dialog> keep(menu);
            menu->HandleCommand(command, nullptr);
        }
    }
}

// ---- The map files ----

bool SceneLandMap::LoadMapFile(const std::string& name, const char* what, std::string& bytes) const
{
    int error = 0;
    if (MapFile::Load(name, bytes, &error))
        return true;
    // The errno value tells a missing file from one that exists but cannot be read; only the
    // second message adds the system's reason.
    if (error == ENOENT)
        Platform::OutputDebugStringFormat("land map %s: no %s %s; the land has no nodes\n", GetName().c_str(), what,
                                          name.c_str());
    else
        Platform::OutputDebugStringFormat("land map %s: the %s %s cannot be read: %s; the land has no nodes\n",
                                          GetName().c_str(), what, name.c_str(), std::strerror(error));
    return false;
}

// Fills m_MapNodeLines with one entry per node, either from the lines FirstDrawPlace has already
// parsed for this land or from the file. The land number is checked first because the file's name
// is built from it.
bool SceneLandMap::ReadMapDataFile()
{
    m_MapNodeLines.clear();
    if (GetLandSection().empty())
    {
        Platform::OutputDebugStringFormat("land map %s: land %d is not 1 to %d; the land has no nodes\n",
                                          GetName().c_str(), m_MapNumber,
                                          static_cast<int>(g_vLandMapResourceSectionNames.size()));
        return false;
    }
    if (m_MapLinesAhead && m_MapLinesAheadLand == m_MapNumber)
    {
        // Moving the lines out leaves the holder set with nothing reliable in it, so it is reset
        // at once. Without the reset, a later call for the same land would take the leftovers for
        // map data.
        m_MapNodeLines = std::move(*m_MapLinesAhead);
        m_MapLinesAhead.reset();
        return true;
    }
    const std::string name = MapFile::DataFileName(m_MapNumber);
    std::string bytes;
    if (!LoadMapFile(name, "map data file", bytes))
        return false;
    m_MapNodeLines = MapFile::ParseMapData(bytes.data(), bytes.size(), name);
    if (m_MapNodeLines.empty())
    {
        Platform::OutputDebugStringFormat("land map %s: the map data file %s %s; the land has no nodes\n",
                                          GetName().c_str(), name.c_str(),
                                          bytes.empty() ? "is empty" : "has no node lines");
        return false;
    }
    return true;
}

// A missing or unreadable file returns false, and the land then gets no nodes. An empty file is
// accepted: the nodes are still made, only without neighbours. Entry k of m_AdjacencyLines belongs
// to node k of the map data.
bool SceneLandMap::ReadAdjacencyData()
{
    const std::string name = MapFile::ConnectionFileName(m_MapNumber);
    std::string bytes;
    if (!LoadMapFile(name, "connection file", bytes))
        return false;
    if (bytes.empty())
        Platform::OutputDebugStringFormat("land map %s: the connection file %s is empty; no node has a neighbour\n",
                                          GetName().c_str(), name.c_str());
    for (MapFile::Tokens& line : MapFile::ParseConnections(bytes.data(), bytes.size(), name))
        m_AdjacencyLines.push_back(line);
    return true;
}

// ---- Nodes ----

int SceneLandMap::GetMapNodeSpriteIndex(MapNodeSprite* node) const
{
    // Compares pointers, so it finds this very sprite and not one with equal data. A null node or
    // one of another map gives -1.
    for (size_t i = 0; i < m_MapNodeSprites.size(); ++i)
        if (node && m_MapNodeSprites[i].get() == node)
            return static_cast<int>(i);
    return -1;
}

// ---- Sounds ----

void SceneLandMap::CreateSoundNodeMap()
{
    m_SoundNodeMap.clear();
    ResourceManager* resources = Resources();
    // The teleport sound comes from the section the land maps share, while the stinger has one
    // name and is looked up in the section of the land being built.
    const std::pair<const char*, std::string> sounds[] = {{SOUND_TELEPORT, SECTION_LAND_MAP},
                                                          {SOUND_STINGER, GetLandSection()}};
    for (const auto& sound : sounds)
    {
        std::shared_ptr<Sound> found =
            resources && !sound.second.empty() ? resources->GetSound(sound.first, sound.second) : nullptr;
        if (!found)
            Platform::OutputDebugStringFormat("land map %s: no sound \"%s\" in section \"%s\"; it stays silent\n",
                                              GetName().c_str(), sound.first, sound.second.c_str());
        // An entry is stored even if the sound was not found; it then wraps a null sound, which is
        // why OnShow tests GetSound before it plays the stinger.
        m_SoundNodeMap[sound.first] = new SoundNode(found);
    }
}

// ---- Dialogs ----

void SceneLandMap::DisplayLandIntroDialog()
{
    // The intro is marked as seen before the dialog is looked up, so if the data has no such
    // dialog, the next OnShow still goes on to the unlocks instead of trying the intro again.
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (player)
        player->SetSeenLandIntro(player->m_CurrentLand);
    Dialog* intro = ConstructDialog(DIALOG_LAND_INTRO);
    if (!intro)
    {
        Platform::OutputDebugStringFormat(
            "land map %s: the data has no dialog \"%s\"; the land starts without its intro\n", GetName().c_str(),
            DIALOG_LAND_INTRO);
        return;
    }
    // The dialog tells the story of the land it is given.
    if (auto* story = dynamic_cast<DialogLandIntro*>(intro))
        story->SetInformation(player ? player->m_CurrentLand : m_MapNumber);
    ActivateDialog(intro);
}

// ---- Scroll buttons ----

void SceneLandMap::HideAllScrollButtons()
{
    for (const char* name : SCROLL_BUTTONS)
        if (GameNode* button = GetChild(name, true))
            button->SetVisible(false);
}

// Shows at most one scroll button: the one of the zone under the mouse, provided the map can move
// that way. The others are hidden first, so sliding from the left edge to the top edge does not
// leave two buttons up. Over an edge with no screen beyond it nothing changes, and while the map
// is busy no button is brought up, though one may still be hidden.
void SceneLandMap::HandleScrollButtonHover(float x, float y)
{
    const LandScreens::eZone zone = LandScreens::ZoneOf(x, y);
    if (!m_IsMapBusy)
    {
        const char* show = nullptr;
        if (zone == LandScreens::ZONE_LEFT && CheckMoveLeft())
            show = "MAP_SCROLL_LEFT";
        else if (zone == LandScreens::ZONE_RIGHT && CheckMoveRight())
            show = "MAP_SCROLL_RIGHT";
        else if (zone == LandScreens::ZONE_UP && CheckMoveUp())
            show = "MAP_SCROLL_UP";
        else if (zone == LandScreens::ZONE_DOWN && CheckMoveDown())
            show = "MAP_SCROLL_DOWN";
        if (show)
        {
            HideAllScrollButtons();
            if (GameNode* button = GetChild(show, true))
                button->SetVisible(true);
            return;
        }
    }
    // A shown button stays until the mouse is well inside.
    if (zone == LandScreens::ZONE_INNER)
        HideAllScrollButtons();
}

// ---- Screens and scrolling ----

namespace
{
const char* const GROUP_SCROLL = "SceneLandMap::ScrollMap";
const char* const GROUP_FOLLOW_AVATAR = "MoveSceneInResponseToAvatarMoving";
const int SCROLL_MS = 1500;
const float NUDGE = 50.0f;
} // namespace

void SceneLandMap::InitializeScreenMatrix()
{
    const LandScreens::Matrix screens = LandScreens::ForLand(m_MapNumber);
    for (int row = 0; row < LandScreens::GRID; ++row)
        for (int column = 0; column < LandScreens::GRID; ++column)
            m_ScreenMatrix[row][column] = screens.cells[row][column];
    // A position outside the grid, meaning that no screen has been recorded yet.
    // UpdateCurrentMapMatrixCoordinate replaces it once the map has been placed or a scroll has
    // ended.
    m_CurrentMapMatrixCoordinate = Point_t<int>(-1, -1);
}

// The bounds are tested before the cell is read, so a position off the grid, such as row -1,
// simply counts as having no screen. Within the grid only the value 1 marks a screen.
bool SceneLandMap::HasScreen(int row, int column) const
{
    return row >= 0 && row < LandScreens::GRID && column >= 0 && column < LandScreens::GRID &&
           m_ScreenMatrix[row][column] == 1;
}

Point_t<int> SceneLandMap::GetMapMatrixCoordinateFromLocation(const Point_t<float>& location)
{
    return LandScreens::CoordinateOf(location.x, location.y);
}

// Works from the container's live location, so it should be called when the map is at rest; in the
// middle of a scroll it would record a place the map is only passing through.
void SceneLandMap::UpdateCurrentMapMatrixCoordinate()
{
    if (m_MapItemsContainer)
        m_CurrentMapMatrixCoordinate = GetMapMatrixCoordinateFromLocation(m_MapItemsContainer->GetLocation());
}

namespace
{
// What the checks read: the live location and the screen recorded when the last move settled.
LandScreens::View ViewOf(const SceneLandMap& map)
{
    LandScreens::View view;
    view.land = map.GetMapNumber();
    for (int row = 0; row < LandScreens::GRID; ++row)
        for (int column = 0; column < LandScreens::GRID; ++column)
            view.screens.cells[row][column] = map.HasScreen(row, column) ? 1 : 0;
    // With no container, x and y keep the defaults of the view. The four checks below test for the
    // container before they ask for a view, so they do not judge from those defaults.
    if (const Sprite* container = map.GetMapItemsContainer())
    {
        view.x = container->GetX();
        view.y = container->GetY();
    }
    view.current = map.GetCurrentMapMatrixCoordinate();
    return view;
}
} // namespace

// All four direction checks have this form. They decide both whether hovering shows a button and
// whether the scroll command is obeyed, so a button and its command follow the same rule.
bool SceneLandMap::CheckMoveUp() { return m_MapItemsContainer && LandScreens::CanMoveUp(ViewOf(*this)); }

bool SceneLandMap::CheckMoveDown() { return m_MapItemsContainer && LandScreens::CanMoveDown(ViewOf(*this)); }

bool SceneLandMap::CheckMoveLeft() { return m_MapItemsContainer && LandScreens::CanMoveLeft(ViewOf(*this)); }

bool SceneLandMap::CheckMoveRight() { return m_MapItemsContainer && LandScreens::CanMoveRight(ViewOf(*this)); }

// Moves the container along one axis to an absolute coordinate, not by a distance. m_IsMapBusy is
// raised for the length of the move, so each way out of this method must either leave it unset,
// clear it or have OnScrollingDone queued; otherwise the map would refuse to scroll from then on.
void SceneLandMap::ScrollTo(bool alongX, int target)
{
    HideAllScrollButtons();
    if (!m_MapItemsContainer)
        return;
    m_IsMapBusy = true;
    std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_SCROLL);
    if (!group)
    {
        // Nothing would ever settle the move: stay where we are, not busy.
        Platform::OutputDebugStringFormat("land map %s: no animation group \"%s\"; the map does not scroll\n",
                                          GetName().c_str(), GROUP_SCROLL);
        m_IsMapBusy = false;
        return;
    }
    Sprite* container = m_MapItemsContainer.get();
    const float to = static_cast<float>(target);
    std::shared_ptr<Modifier> motion;
    if (alongX)
        motion = Animate::MotionX(container, to, SCROLL_MS, false, DISTRIBUTION_EASE_IN_OUT);
    else
        motion = Animate::MotionY(container, to, SCROLL_MS, false, DISTRIBUTION_EASE_IN_OUT);
    // The call is chained behind the motion rather than started with it, so OnScrollingDone
    // records the screen from the container's final location.
    group->Then(motion)->Then(Animate::Call(this, &SceneLandMap::OnScrollingDone));
}

// The horizontal targets depend on the land as well as on the present x; the vertical ones are
// worked out from y alone. Passing 0 when there is no container does no harm, because ScrollTo
// then returns before it moves anything.
void SceneLandMap::MoveRight()
{
    ScrollTo(true, LandScreens::RightTarget(m_MapNumber, m_MapItemsContainer ? m_MapItemsContainer->GetX() : 0.0f));
}

void SceneLandMap::MoveLeft()
{
    ScrollTo(true, LandScreens::LeftTarget(m_MapNumber, m_MapItemsContainer ? m_MapItemsContainer->GetX() : 0.0f));
}

void SceneLandMap::MoveDown()
{
    ScrollTo(false, LandScreens::DownTarget(m_MapItemsContainer ? m_MapItemsContainer->GetY() : 0.0f));
}

void SceneLandMap::MoveUp()
{
    ScrollTo(false, LandScreens::UpTarget(m_MapItemsContainer ? m_MapItemsContainer->GetY() : 0.0f));
}

void SceneLandMap::OnScrollingDone()
{
    m_IsMapBusy = false;
    if (TestEventsOn())
        TestEvent("settles " + GetName());
    UpdateCurrentMapMatrixCoordinate();
}

// Ends the busy time of the intro's flight, after which hovering and scroll commands count again.
void SceneLandMap::OnLandIntroFlyByDone() { m_IsMapBusy = false; }

// Gives the points the map passes through to bring a node into view, starting from where the
// container is now. An empty result means that there is nowhere to move to, and callers have to
// test for it before they take the last point.
std::vector<Point_t<float>> SceneLandMap::GetNewSceneLocation(const Point_t<float>& nodeLocation, int nodeIndex)
{
    const Point_t<float> current = m_MapItemsContainer ? m_MapItemsContainer->GetLocation() : Point_t<float>();
    Point_t<float> stored;
    const int count = LandScreens::StoredViewCount(m_MapNumber);
    // This lookup only decides whether to report a missing view; the location it fills is not used
    // further, and the answer comes from LandScreens::NewSceneLocation either way. Indices count
    // from 0, so a land with 20 stored views accepts 0 to 19, hence count - 1 in the message.
    if (count > 0 && !LandScreens::StoredView(m_MapNumber, nodeIndex, stored))
        Platform::OutputDebugStringFormat("land map %s: node index %d has no stored view in land %d (0 to %d); the map "
                                          "stays where it is\n",
                                          GetName().c_str(), nodeIndex, m_MapNumber, count - 1);
    return LandScreens::NewSceneLocation(m_MapNumber, nodeLocation, nodeIndex, current);
}

void SceneLandMap::PlaceMapAtStart()
{
    MapNodeSprite* start = GetStartNode();
    if (!start)
    {
        // A land without nodes has said why.
        if (!m_MapNodeSprites.empty())
            Platform::OutputDebugStringFormat("land map %s: land %d has no start node; the map stays where it is\n",
                                              GetName().c_str(), m_MapNumber);
        return;
    }
    const std::vector<Point_t<float>> way = GetNewSceneLocation(start->GetLocation(), GetMapNodeSpriteIndex(start));
    // Both groups are stopped before the location is set, since a step still running on the
    // container would move it away again.
    Animate::Stop(GROUP_FOLLOW_AVATAR);
    Animate::Stop(GROUP_SCROLL);
    if (!m_MapItemsContainer || way.empty())
        return;
    // A jump needs only the end of the way. The screen is recorded straight afterwards, because no
    // scroll runs here whose end would do it, and the direction checks would go on judging from
    // the old screen.
    m_MapItemsContainer->SetLocation(way.back().x, way.back().y);
    UpdateCurrentMapMatrixCoordinate();
}

// The container moves against the view: to show more of the left side its x grows, for instance
// from -200 to -150. Like its three siblings, it shifts the map at once by NUDGE, without asking
// whether a screen lies that way and without recording a new current screen.
void SceneLandMap::ScrollMapLeft()
{
    if (m_MapItemsContainer)
        m_MapItemsContainer->SetLocation(m_MapItemsContainer->GetX() + NUDGE, m_MapItemsContainer->GetY());
}

void SceneLandMap::ScrollMapRight()
{
    if (m_MapItemsContainer)
        m_MapItemsContainer->SetLocation(m_MapItemsContainer->GetX() - NUDGE, m_MapItemsContainer->GetY());
}

// The vertical pair follows the same rule: going up adds NUDGE to y, so -300 becomes -250, and
// going down subtracts it.
void SceneLandMap::ScrollMapUp()
{
    if (m_MapItemsContainer)
        m_MapItemsContainer->SetLocation(m_MapItemsContainer->GetX(), m_MapItemsContainer->GetY() + NUDGE);
}

void SceneLandMap::ScrollMapDown()
{
    if (m_MapItemsContainer)
        m_MapItemsContainer->SetLocation(m_MapItemsContainer->GetX(), m_MapItemsContainer->GetY() - NUDGE);
}

// ---- Nodes and their states ----

namespace
{
const char* const MAP_NODE_ZORDER_PLACEHOLDER = "MAP_NODE_ZORDER_PLACEHOLDER";
const char* const PARTICLE_HIDDEN_UNLOCKED = "PARTICLE_HIDDEN_UNLOCKED";
const char* const SOUND_BOSS_STINGER = "SOUND_BOSS_UNLOCKED_STINGER";
const char* const FOG_FUNCTION = "SCENELANDMAP_AlienFadeOutFogOfWar";
const char* const GROUP_HIDE_OVERLAYS = "SceneLandMap::HideSpotTransitionOverlays";
const char* const GROUP_HIDE_AMBIENT = "SceneLandMap::HideAmbientSpotTransitionOverlays";
const char* const GROUP_PINWHEEL = "SceneLandMap::AnimateGardenPinwheel";
const char* const PINWHEEL = "PINWHEEL";
// Together with PINWHEEL_NODE this picks out a single node. The node number is an index from 0, so
// 16 is the seventeenth node of land 6.
const int PINWHEEL_LAND = 6;
const int PINWHEEL_NODE = 16;
const int PINWHEEL_FRAME_MS = 48;
const int PINWHEEL_FADE_MS = 1200;
const int UNLOCK_DELAY_MS = 500;
const int OVERLAY_DELAY_MS = 100;
const int OVERLAY_FADE_MS = 1000;
const int AMBIENT_DELAY_MS = 50;
const int AMBIENT_FADE_MS = 700;

// Pads the index to at least two digits, as the names in the scene data need: 3 gives
// SPOT_OVERLAY_03 and 12 gives SPOT_OVERLAY_12, while 100 simply takes three digits. snprintf
// would cut a name at 47 characters; the longest prefix used here has 17.
std::string Indexed(const char* prefix, int index)
{
    char name[48];
    std::snprintf(name, sizeof(name), "%s%02d", prefix, index);
    return name;
}
} // namespace

std::string SceneLandMap::SpotOverlayName(int index) { return Indexed(SPOT_OVERLAY_PREFIX, index); }

std::string SceneLandMap::AmbientSpotOverlayName(int index) { return Indexed(AMBIENT_SPOT_OVERLAY_PREFIX, index); }

// Prefers a named group under the scene's own animation group and falls back to a free-standing
// one when the scene has none. The result can be null, so callers test it before they chain steps.
std::shared_ptr<ModifierGroup> SceneLandMap::SceneGroup(const std::string& name)
{
    if (AnimationGroup())
        return AnimationGroup()->ThenGroup(name);
    return Animate::Animation(name);
}

// Reads the profile, not the sprite, so it can be asked before any sprite exists, as
// FirstDrawPlace does. Having no profile, a land outside 1 to LAND_COUNT and a negative index all
// read as locked.
int SceneLandMap::StoredNodeState(int index) const
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!player || m_MapNumber < 1 || m_MapNumber > QuarrixPlayer::LAND_COUNT || index < 0)
        return NODE_LOCKED;
    // A list shorter than the land (the map grew) reads the rest as locked.
    const TZVector<int>& states = player->m_MapNodeStates[m_MapNumber - 1];
    return index < static_cast<int>(states.size()) ? states[index] : NODE_LOCKED;
}

// Without a profile nothing is kept; the sprites still change, but only for as long as this scene
// lives.
void SceneLandMap::StoreNodeState(int index, int state)
{
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
        player->SetMapNodeState(m_MapNumber, index, state, false);
}

// Gives null for an index outside the list. That covers the -1 of a failed search, so a search
// result can be passed in directly.
MapNodeSprite* SceneLandMap::NodeAt(int index) const
{
    return index >= 0 && index < static_cast<int>(m_MapNodeSprites.size()) ? m_MapNodeSprites[index].get() : nullptr;
}

// Entry k is the type of node k, which is why an index found in this list can be used as a node
// index.
std::vector<int> SceneLandMap::NodeTypes() const
{
    std::vector<int> types;
    for (const SmartPtr<MapNodeSprite>& node : m_MapNodeSprites)
        types.push_back(node->GetType());
    return types;
}

// If a land has several start nodes, the last one counts, whereas for shop and casino it is the
// first. FirstDrawPlace picks the start node by the same rule; if the two differed, the first
// picture would show another part of the map.
MapNodeSprite* SceneLandMap::GetStartNode() { return NodeAt(MapUnlock::LastOfType(NodeTypes(), NODE_START)); }

int SceneLandMap::GetShopMapNodeSpriteIndex() { return MapUnlock::FirstOfType(NodeTypes(), NODE_SHOP); }

int SceneLandMap::GetCasinoMapNodeSpriteIndex() { return MapUnlock::FirstOfType(NodeTypes(), NODE_CASINO); }

// Makes one sprite per node line, in the order of the lines, so that an index means the same node
// in every list. Each sprite gets its data and neighbours, joins the container and the sprite
// list, and last takes on the state the profile holds for it.
void SceneLandMap::CreateMapNodeSprites()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    // Asked once before the loop, because the loop itself writes states for this land. Asked again
    // for each node, the answer could change after the first one and leave the rest without their
    // starting state.
    const bool hadStates = player && player->HasLandData(m_MapNumber);
    GameNode* placeholder = GetChild(MAP_NODE_ZORDER_PLACEHOLDER, true);
    for (size_t k = 0; k < m_MapNodeLines.size(); ++k)
    {
        SmartPtr<MapNodeSprite> node = new MapNodeSprite();
        node->m_ParentScene = this;
        node->SetMapNodeData(m_MapNodeLines[k]);
        TZVector<UTF8String> connections;
        if (k < m_AdjacencyLines.size())
            for (const UTF8String& token : m_AdjacencyLines[k])
                connections.push_back(token);
        node->SetAdjacencyList(connections);
        // The first token of a line is not a neighbour, so a line of 4 tokens should yield 3
        // neighbours. Any other count means that a token was rejected, and that is reported; a
        // line with a single token has no neighbours and passes quietly.
        if (k < m_AdjacencyLines.size() && m_AdjacencyLines[k].size() > 1 &&
            MapFile::Neighbours(m_AdjacencyLines[k], static_cast<int>(m_MapNodeLines.size())).size() !=
                m_AdjacencyLines[k].size() - 1)
            Platform::OutputDebugStringFormat(
                "land map %s: connection line %d names a node outside 1 to %d; that neighbour is skipped\n",
                GetName().c_str(), static_cast<int>(k) + 1, static_cast<int>(m_MapNodeLines.size()));
        node->SetAnchorPoint(ANCHOR_CENTER);
        if (m_MapItemsContainer)
            m_MapItemsContainer->AddChild(node.get());
        // The node is put in front of the placeholder only if both have the same parent, which is
        // why AddChild comes first. Otherwise the node stays where AddChild has put it.
        if (placeholder && m_MapItemsContainer && placeholder->GetParent() == m_MapItemsContainer.get())
            GameTree::LinkNodeBefore(placeholder, node.get());
        m_MapNodeSprites.push_back(node);

        const int index = static_cast<int>(k);
        // For a land the profile has no data on, each node is written as locked, with a secondary
        // state of 1 if it has a secondary objective and 0 if not. The code below then reads these
        // values back just as it does for a returning player.
        if (player && !hadStates)
        {
            player->SetMapNodeState(m_MapNumber, index, NODE_LOCKED, true);
            player->SetMapNodeSecondaryState(m_MapNumber, index, node->HasSecondaryObjective() ? 1 : 0);
        }
        int secondary = 0;
        if (player && m_MapNumber >= 1 && m_MapNumber <= QuarrixPlayer::LAND_COUNT)
        {
            const TZVector<int>& stored = player->m_MapNodeSecondaryStates[m_MapNumber - 1];
            secondary = index < static_cast<int>(stored.size()) ? stored[index] : 0;
        }
        node->SetNodeSecondaryState(secondary);
        // The sprite must already be in m_MapNodeSprites here: UnlockNode and SetNodeCompleted
        // look it up by index and would do nothing if it were missing.
        const int state = StoredNodeState(index);
        if (state == NODE_UNLOCKED)
            UnlockNode(index, false);
        else if (state == NODE_COMPLETED)
            SetNodeCompleted(index);
        if (node->IsBoss())
            m_BossMapNode = node;
    }
}

// The profile is written before any animation starts, so an unlock is not lost if its animation is
// cut short. With animate set, the sprite shows its old state until AnimateUnlock runs; profile
// and sprite can therefore differ for a while, and UnlockLand hands both states to the rules.
void SceneLandMap::UnlockNode(int index, bool animate)
{
    MapNodeSprite* node = NodeAt(index);
    if (!node)
        return;
    StoreNodeState(index, NODE_UNLOCKED);
    if (animate)
    {
        // The node takes its state from its unlock animation.
        ShowNodeUnlockAnimations(index);
        return;
    }
    node->SetNodeState(NODE_UNLOCKED);
    HideSpotTransitionOverlays(index);
}

void SceneLandMap::SetNodeCompleted(int index)
{
    MapNodeSprite* node = NodeAt(index);
    if (!node)
        return;
    // A locked node is opened first, because that step hides its overlays; completing it directly
    // would leave them covering the node. UnlockNode also writes the unlocked state to the
    // profile, so the completed state has to be stored after it.
    if (node->m_NodeState == NODE_LOCKED)
        UnlockNode(index, false);
    node->SetNodeState(NODE_COMPLETED);
    StoreNodeState(index, NODE_COMPLETED);
}

void SceneLandMap::ShowNodeUnlockAnimations(int index)
{
    MapNodeSprite* node = NodeAt(index);
    if (!node)
        return;
    if (node->IsBoss())
    {
        PlaySoundOnce(SOUND_BOSS_STINGER, SECTION_LAND_MAP, "land map " + GetName(), "the boss opens silently");
        if (m_MapNumber == 8)
        {
            // Raised before the script function is called, so that anything the script sets off
            // already finds the fade marked as pending.
            m_FogOfWarFadePending = true;
            CallScriptFunction("land map " + GetName(), FOG_FUNCTION);
        }
    }
    FadeOutSpotTransitionOverlays(index);
    // The start node only loses its overlays; no unlock animation is queued for it.
    if (node->IsStart())
        return;
    if (std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_HIDE_OVERLAYS))
        group->Then(Animate::Delay(UNLOCK_DELAY_MS))->Then(Animate::Call(node, &MapNodeSprite::AnimateUnlock));
}

// Gathers what the unlock rules look at, so that MapUnlock can decide without touching the scene
// or the profile. The lists run in step, with one entry per node. Without a profile the seen flags
// keep the defaults of MapUnlock::Land.
MapUnlock::Land SceneLandMap::UnlockLand() const
{
    MapUnlock::Land land;
    land.land = m_MapNumber;
    const int count = static_cast<int>(m_MapNodeSprites.size());
    for (int k = 0; k < count; ++k)
    {
        std::vector<int> neighbours;
        if (k < static_cast<int>(m_AdjacencyLines.size()))
        {
            const MapFile::Tokens& line = m_AdjacencyLines[k];
            // The connection data counts nodes from 1 and the lists here from 0, so neighbour 5
            // becomes index 4.
            for (int number : MapFile::Neighbours(line, count))
                neighbours.push_back(number - 1);
        }
        // Added even when the node has no connection line, since leaving out an empty entry would
        // shift the neighbours of all later nodes.
        land.neighbours.push_back(neighbours);
        land.types.push_back(m_MapNodeSprites[k]->GetType());
        land.stored.push_back(StoredNodeState(k));
        land.shown.push_back(m_MapNodeSprites[k]->m_NodeState);
    }
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
    {
        land.seen[MapUnlock::SEEN_SHOP_OPEN] = player->GetSeenShopOpen();
        land.seen[MapUnlock::SEEN_ARCADE_OPEN] = player->GetSeenArcadeOpen();
        land.seen[MapUnlock::SEEN_ARCADE_LAND2] = player->GetSeenArcadeIntroLand2();
        land.seen[MapUnlock::SEEN_ARCADE_LAND3] = player->GetSeenArcadeIntroLand3();
    }
    return land;
}

// Applies the steps in the order given. They were all decided from one snapshot, so what an early
// step changes is not weighed again for a later one; that takes a new call with a new snapshot.
void SceneLandMap::CarryOut(const std::vector<MapUnlock::Step>& steps)
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    for (const MapUnlock::Step& step : steps)
    {
        switch (step.kind)
        {
        case MapUnlock::STEP_UNLOCK:
            UnlockNode(step.node, false);
            break;
        case MapUnlock::STEP_UNLOCK_ANIMATED:
            UnlockNode(step.node, true);
            break;
        case MapUnlock::STEP_COMPLETE:
            SetNodeCompleted(step.node);
            break;
        case MapUnlock::STEP_OPEN_DIALOG:
            if (Dialog* dialog = ConstructDialog(step.dialog))
            {
                // A land above 0 marks a dialog that has to be told which land it is about, and it
                // is told before it is activated. Dialogs of another class open without it.
                if (step.land > 0)
                    if (auto* intro = dynamic_cast<DialogMapItemIntro*>(dialog))
                        intro->SetArcadeOpenLandNumber(step.land);
                ActivateDialog(dialog);
            }
            else
                Platform::OutputDebugStringFormat("land map %s: the data has no dialog \"%s\"\n", GetName().c_str(),
                                                  step.dialog.c_str());
            break;
        case MapUnlock::STEP_SET_FLAG:
            // Without a profile there is nowhere to keep a flag. This break leaves only the
            // switch, so the remaining steps are still carried out.
            if (!player)
                break;
            if (step.flag == MapUnlock::SEEN_SHOP_OPEN)
                player->SetSeenShopOpen();
            else if (step.flag == MapUnlock::SEEN_ARCADE_OPEN)
                player->SetSeenArcadeOpen();
            else if (step.flag == MapUnlock::SEEN_ARCADE_LAND2)
                player->SetSeenArcadeIntroLand2();
            else if (step.flag == MapUnlock::SEEN_ARCADE_LAND3)
                player->SetSeenArcadeIntroLand3();
            break;
        }
    }
}

void SceneLandMap::UnlockAdjacentNodes(MapNodeSprite* node)
{
    const int index = GetMapNodeSpriteIndex(node);
    if (index >= 0)
        CarryOut(MapUnlock::UnlockAdjacent(UnlockLand(), index));
}

// Only a current node that is the start or is completed opens its neighbours. The test uses the
// state the sprite shows, not the stored one, so a node still waiting for its animation does not
// count by its stored state.
void SceneLandMap::HandleUnlockingOfAdjacentNodes()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    MapNodeSprite* node = player ? NodeAt(player->GetCurrentNode()) : nullptr;
    if (node && (node->IsStart() || node->m_NodeState == NODE_COMPLETED))
        UnlockAdjacentNodes(node);
}

// Passes -1 as the current node when there is no profile.
void SceneLandMap::UnlockAllAppropriateNodesOnShow()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    CarryOut(MapUnlock::OnShow(UnlockLand(), player ? player->GetCurrentNode() : -1));
}

void SceneLandMap::UnlockShopNode()
{
    const int shop = GetShopMapNodeSpriteIndex();
    // The stored state is read while the arguments are evaluated, before UnlockNode overwrites it.
    // So the animation plays when the stored state is 0, and a shop stored as anything else is
    // opened without it. UnlockCasinoNode works the same way.
    if (shop >= 0)
        UnlockNode(shop, StoredNodeState(shop) == 0);
}

void SceneLandMap::UnlockCasinoNode()
{
    const int casino = GetCasinoMapNodeSpriteIndex();
    if (casino >= 0)
        UnlockNode(casino, StoredNodeState(casino) == 0);
}

void SceneLandMap::CompleteCasinoNodeAndUnlockNeighbours()
{
    const int casino = GetCasinoMapNodeSpriteIndex();
    if (casino < 0)
        return;
    // The casino has to be completed first: UnlockAdjacentNodes takes a new snapshot, and the
    // rules must find the node completed in it.
    SetNodeCompleted(casino);
    UnlockAdjacentNodes(NodeAt(casino));
}

// Pockets are named after the node's index, so node 7 shows SPOT_POCKET_07. A node without such a
// child is passed over.
void SceneLandMap::CheckToShowPocket(MapNodeSprite* node)
{
    const int index = GetMapNodeSpriteIndex(node);
    if (index < 0)
        return;
    if (GameNode* pocket = GetChild(Indexed("SPOT_POCKET_", index), true))
        pocket->SetVisible(true);
}

void SceneLandMap::ShowSecretUnlocked(bool show)
{
    auto* effect = ChildAs<ParticleEffect>(this, PARTICLE_HIDDEN_UNLOCKED);
    if (!effect)
        return;
    if (show)
    {
        // Keeps the effect in the scene after it has played, so that a later call can find it by
        // name and show it again.
        effect->m_RemoveWhenFinished = false;
        effect->SetVisible(true);
        effect->Play();
    }
    else
    {
        effect->SetVisible(false);
        effect->Stop();
    }
}

// ---- Spot overlays ----

void SceneLandMap::StoreSpotTransitionOverlays()
{
    // An entry is added for each node, null where the scene has no such overlay, so that the
    // position in the list stays the node's index. Users of the list have to test the entry.
    for (size_t i = 0; i < m_MapNodeLines.size(); ++i)
        m_SpotTransitionOverlays.push_back(ChildAs<Sprite>(this, SpotOverlayName(static_cast<int>(i))));
}

void SceneLandMap::StoreAmbientSpotTransitionOverlays()
{
    // A node has either one plain overlay or a run of lettered ones, such as AMB_SPOT_OVERLAY_04A
    // and AMB_SPOT_OVERLAY_04B. If the plain one exists, the letters are not looked for.
    for (size_t i = 0; i < m_MapNodeLines.size(); ++i)
    {
        const std::string name = AmbientSpotOverlayName(static_cast<int>(i));
        if (auto* plain = ChildAs<Sprite>(this, name))
        {
            m_AmbientSpotTransitionOverlays[name] = plain;
            continue;
        }
        // The run ends at the first letter that is missing: with A, B and D in the scene, only A
        // and B are stored, so the letters must follow on without a gap.
        for (char letter = 'A'; letter <= 'Z'; ++letter)
        {
            auto* lettered = ChildAs<Sprite>(this, name + letter);
            if (!lettered)
                break;
            m_AmbientSpotTransitionOverlays[name + letter] = lettered;
        }
    }
}

// Reads the stored overlays back by the naming rule used to store them. When plain is set to true,
// the list holds exactly one entry, and FadeOutSpotTransitionOverlays counts on that when it takes
// the front. A node without ambient overlays gives an empty list and plain false.
std::vector<Sprite*> SceneLandMap::AmbientOverlaysOf(int index, bool& plain) const
{
    std::vector<Sprite*> found;
    const std::string name = AmbientSpotOverlayName(index);
    auto entry = m_AmbientSpotTransitionOverlays.find(name);
    plain = entry != m_AmbientSpotTransitionOverlays.end();
    if (plain)
    {
        found.push_back(entry->second.get());
        return found;
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter)
    {
        entry = m_AmbientSpotTransitionOverlays.find(name + letter);
        if (entry == m_AmbientSpotTransitionOverlays.end())
            break;
        found.push_back(entry->second.get());
    }
    return found;
}

// Gives null for all but the one node that has the pinwheel, so callers need no land or node test
// of their own.
Sprite* SceneLandMap::Pinwheel(int index) const
{
    if (m_MapNumber != PINWHEEL_LAND || index != PINWHEEL_NODE)
        return nullptr;
    return ChildAs<Sprite>(this, PINWHEEL);
}

// The immediate form, for nodes that open without animation, for example while the map is being
// built. The overlays vanish at once, and the pinwheel goes straight to full colour and turns.
void SceneLandMap::HideSpotTransitionOverlays(int index)
{
    if (index >= 0 && index < static_cast<int>(m_SpotTransitionOverlays.size()) && m_SpotTransitionOverlays[index])
        m_SpotTransitionOverlays[index]->SetVisible(false);
    bool plain = false;
    for (Sprite* overlay : AmbientOverlaysOf(index, plain))
        overlay->SetVisible(false);
    if (Sprite* pinwheel = Pinwheel(index))
    {
        pinwheel->SetColor32(0xffffffffu);
        if (std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_PINWHEEL))
            group->Then(Animate::Frame(pinwheel, PINWHEEL_FRAME_MS, -1, FRAME_FORWARD, ANIMATION_LOOP));
    }
}

// The animated form, used when the player sees a node open. Overlays fade from full to zero alpha
// and are made invisible only after that, since hiding them sooner would cut the fade off. The
// main overlay and the ambient ones run in separate groups with their own delays and lengths.
void SceneLandMap::FadeOutSpotTransitionOverlays(int index)
{
    MapNodeSprite* node = NodeAt(index);
    Sprite* overlay = index >= 0 && index < static_cast<int>(m_SpotTransitionOverlays.size())
                          ? m_SpotTransitionOverlays[index].get()
                          : nullptr;
    if (std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_HIDE_OVERLAYS))
    {
        std::shared_ptr<Modifier> lighten = group->Then(Animate::Delay(OVERLAY_DELAY_MS));
        // The node is captured by pointer and tested when the step runs, because NodeAt gives null
        // for an index without a sprite; the overlay's own fade does not depend on it.
        std::shared_ptr<Modifier> step = lighten->Then(Animate::Call(this, [node]() {
            if (node)
                node->DarkenNode(false, true);
        }));
        if (overlay)
            step->Also(Animate::Alpha(overlay, 1.0f, 0.0f, OVERLAY_FADE_MS))->Then(Animate::Visible(overlay, false));
    }
    bool plain = false;
    std::vector<Sprite*> ambient = AmbientOverlaysOf(index, plain);
    if (std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_HIDE_AMBIENT))
    {
        std::shared_ptr<Modifier> wait = group->Then(Animate::Delay(AMBIENT_DELAY_MS));
        if (plain)
            wait->Then(Animate::Alpha(ambient.front(), 1.0f, 0.0f, AMBIENT_FADE_MS))
                ->Then(Animate::Visible(ambient.front(), false));
        else
            for (Sprite* lettered : ambient)
                wait->Also(Animate::Alpha(lettered, 1.0f, 0.0f, AMBIENT_FADE_MS))
                    ->Then(Animate::Visible(lettered, false));
    }
    if (Sprite* pinwheel = Pinwheel(index))
    {
        // Only the colour channels; the alpha stays.
        Color grey = pinwheel->GetColor();
        // The wheel drops to a nearly even grey at once, as 132 / 255 is about 0.52 and 130 / 255
        // about 0.51, and then brightens to white over PINWHEEL_FADE_MS.
        grey.r = 132.0f / 255.0f;
        grey.g = 130.0f / 255.0f;
        grey.b = 132.0f / 255.0f;
        pinwheel->SetColor(grey);
        // Copied from the grey so that it has the same alpha; the animation then changes the
        // colour channels only.
        Color white = grey;
        white.r = white.g = white.b = 1.0f;
        if (std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_PINWHEEL))
        {
            group->Then(Animate::Colors(pinwheel, white, PINWHEEL_FADE_MS, false));
            group->Then(Animate::Frame(pinwheel, PINWHEEL_FRAME_MS, -1, FRAME_FORWARD, ANIMATION_LOOP));
        }
    }
}
