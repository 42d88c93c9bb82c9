/*
 * Runs the world map: land buttons on a container that scrolls over two screens, and an avatar
 * standing at one of the lands. OnInitialize finds the nodes and places avatar and map, OnShow
 * starts the sound and opens the reached lands, and OnActivate sends the avatar on to a newly
 * reached land or shows the opening story. Button commands arrive in HandleCommand, which jumps to
 * a land, launches it or scrolls. Every scroll sets m_IsScrolling first and ends in
 * OnScrollingDone, which clears it and brings the screen coordinate up to date. Commands and
 * buttons count lands from 1; the avatar's nodes and the arrays count from 0.
 */
#include "scenes/SceneSelection.h"
#include "scenes/SceneWorldMap.h"

#include <algorithm>
#include <cstdlib>

#include "core/ObjectFactory.h"
#include "dialogs/DialogWinCode.h"
#include "framework/Application.h"
#include "input/MouseMessageData.h"
#include "io/GameSettings.h"
#include "main/AvatarSprite.h"
#include "main/QuarrixPlayer.h"
#include "modifier/Animate.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "scenes/LandMapScreens.h"
#include "scenes/SceneLandMap.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sprite/Button.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/NumberLabel.h"
#include "utils/SceneLaunch.h"
#include "utils/ScreenSections.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const BUTTON_BACK = "BUTTON_BACK";
const char* const MAP_ITEMS_CONTAINER = "mapitemscontainer";
const char* const AVATAR_ZORDER_PLACEHOLDER = "AVATAR_ZORDER_PLACEHOLDER";
const char* const COIN_NUM = "COIN_NUM";
// The land number, counted from 1, is appended to this, as in "BUTTON_LAND_3".
const char* const LAND_BUTTON_PREFIX = "BUTTON_LAND_";
const char* const CLICK_TO_PLAY = "start_worldmap";
const char* const SCROLL_LEFT_BUTTON = "MAP_SCROLL_LEFT";
const char* const SCROLL_RIGHT_BUTTON = "MAP_SCROLL_RIGHT";

// HandleCommand looks for this text anywhere in a command, while the commands below must match as
// a whole.
const char* const COMMAND_LAUNCH_LAND = "LAUNCH_LAND_";
const char* const COMMAND_SCROLL_LEFT = "SCROLL_LEFT";
const char* const COMMAND_SCROLL_RIGHT = "SCROLL_RIGHT";
const char* const COMMAND_WIN_CODE_CLOSED = "DIALOG_WIN_CODE_CLOSED";

const char* const DIALOG_WIN_CODE = "DIALOG_WIN_CODE";
const char* const DIALOG_OPENING_STORY = "DIALOG_OPENING_STORY";

const char* const SECTION_LAND_MAP = "scenelandmap";
const char* const PARTICLE_UNLOCKED_LAND = "PARTICLE_UNLOCKEDNODE";
const char* const PARTICLE_FOG_OF_WAR = "PARTICLE_FOGOFWAR";
const char* const SOUND_STINGER = "SOUND_MAP_STINGER";
const char* const STREAM_AMBIENT_LOOP = "SOUND_MAP_AMBIENT_LOOP";
const char* const LUA_START_AMBIENTS = "SCENEWORLDMAP_StartAmbientAnimations";
const char* const SCENE_LAND_PREFIX = "SCENE_LAND_";

// Scrolls by the buttons run under the first name, jumps and walks of the avatar under the second.
// StopMapMotions has to stop both, because both move the same container.
const char* const GROUP_SCROLL = "SceneWorldMap::ScrollMap";
const char* const GROUP_FOLLOW_AVATAR = "MoveWorldMapInResponseToAvatarMoving";

// The small avatar, a little smaller still on the world map.
const float AVATAR_SCALE = 0.83f;
const int WORLD_MAP_CONTROL_POINTS = 0;
const int SCROLL_MS = 1500;
const int JUMP_SCROLL_MS = 1000;
// The map follows a walk a little slower than the walk, so the avatar arrives first.
const double FOLLOW_FACTOR = 1.3;

// Reward codes handed out on the way: the fan page after land 2, the mobile code after land 3.
const int FAN_PAGE_LAND = 3;
const int FAN_PAGE_CODE = 1;
const int FAN_PAGE_NOTICE = 1;
const int MOBILE_LAND = 4;
const int MOBILE_CODE = 0;
const int MOBILE_NOTICE = 0;

// The music's change when the world map shows.
const int MUSIC_FADE_OUT_MS = 1000;
const float MUSIC_VOLUME = 1.0f;
const int MUSIC_FADE_IN_MS = 100;
const int MUSIC_DELAY_MS = 600;
const unsigned MUSIC_MODE = 306;

// The container's x for each land; its y is always 0. Land 4 sits between
// the two screens.
const float LAND_VIEW_X[SceneWorldMap::LAND_COUNT] = {0.0f,     0.0f,     0.0f,     -503.0f,
                                                      -1024.0f, -1024.0f, -1024.0f, -1024.0f};

// Takes the index from 0, so land 8 is index 7. The array lookups by land index rely on this test.
bool IsLandIndex(int index) { return index >= 0 && index < SceneWorldMap::LAND_COUNT; }

// The land number in a command: what is left once every "LAUNCH_LAND_" is
// taken out, when that is a decimal number; -1 otherwise.
int LandOfCommand(std::string command)
{
    const std::string prefix = COMMAND_LAUNCH_LAND;
    // Each search starts again at the front, so a prefix that only forms when another is cut out
    // goes too. "LAUNCH_LAND_3" leaves "3"; the bare prefix leaves nothing and gives -1 below.
    for (size_t at = command.find(prefix); at != std::string::npos; at = command.find(prefix))
        command.erase(at, prefix.size());
    // Nine digits at most keep the value within a 32-bit int, since 999999999 still fits, and atoi
    // has no defined result for a number out of range. A sign or a space also fails the digit
    // test.
    if (command.empty() || command.size() > 9 ||
        !std::all_of(command.begin(), command.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::atoi(command.c_str());
}
} // namespace

// The fog's place in the container's coordinates, not the screen's, as the effect becomes the
// container's child. With the container at -1024 it stands at 1288 - 1024 = 264 across the screen.
const float SceneWorldMap::FOG_X = 1288.0f;
const float SceneWorldMap::FOG_Y = 574.0f;

std::shared_ptr<Factory> SceneWorldMap::Factory() { return std::make_shared<NodeFactory<SceneWorldMap>>(); }

// A current land of -1 means none was chosen, and GetStartLandIndex then falls back on the
// player's highest land.
SceneWorldMap::SceneWorldMap()
    : m_UnlockingNextLand(false), m_IsScrolling(false), m_CurrentLand(-1), m_ScreenMatrix(),
      m_CurrentMapMatrixCoordinate(0, 0)
{
}

SceneWorldMap::~SceneWorldMap()
{
    // Released in this order, before the scene's own nodes go.
    m_UnlockedLandParticle = nullptr;
    m_AvatarShadow = nullptr;
    m_Avatar = nullptr;
    m_MapItemsContainer = nullptr;
}

void SceneWorldMap::SetProperties(PropertyNode* node) { SceneQuarrix::SetProperties(node); }

void SceneWorldMap::Setup(const LuaVar&) {}

// ---- Life cycle ----

void SceneWorldMap::FindChildren()
{
    // A missing child is reported and otherwise tolerated: the pointer stays null, and the code
    // that uses these nodes tests for it.
    auto missing = [this](const std::string& child, const char* what) {
        Platform::OutputDebugStringFormat("world map %s: no child \"%s\"; %s\n", GetName().c_str(), child.c_str(),
                                          what);
    };
    m_MapItemsContainer = ChildAs<Sprite>(this, MAP_ITEMS_CONTAINER);
    if (!m_MapItemsContainer)
        missing(MAP_ITEMS_CONTAINER, "nothing scrolls and no avatar shows");
    for (int land = 1; land <= LAND_COUNT; ++land)
    {
        const std::string name = LAND_BUTTON_PREFIX + std::to_string(land);
        m_LandButtons[land - 1] = ChildAs<Button>(this, name);
        if (!m_LandButtons[land - 1])
            missing(name, "that land cannot be chosen");
    }
    m_ClickToPlay = GetChild(CLICK_TO_PLAY, true);
    if (!m_ClickToPlay)
        missing(CLICK_TO_PLAY, "no land says it can be played");
    m_ScrollLeft = GetChild(SCROLL_LEFT_BUTTON, true);
    m_ScrollRight = GetChild(SCROLL_RIGHT_BUTTON, true);
    if (!m_ScrollLeft)
        missing(SCROLL_LEFT_BUTTON, "the map scrolls only with the avatar");
    if (!m_ScrollRight)
        missing(SCROLL_RIGHT_BUTTON, "the map scrolls only with the avatar");
}

// The order matters: FindChildren must come before the avatar joins the container, and the screen
// matrix must be reset before PlaceAvatar. The reset sets the current coordinate to (-1, -1), and
// PlaceAvatar then works out the real one; the other way round CheckMoveRight would find no screen
// until some scroll had ended.
void SceneWorldMap::OnInitialize()
{
    if (!BindComponent(BUTTON_BACK, this, &SceneWorldMap::OnBackToMainMenuClick))
        Platform::OutputDebugStringFormat("world map %s: no button \"%s\"; there is no way back to the menu\n",
                                          GetName().c_str(), BUTTON_BACK);
    FindChildren();

    // The avatar stands right after its placeholder, its shadow right under it.
    m_Avatar = new AvatarSprite(false, false, false);
    m_Avatar->SetParentScene(this);
    m_Avatar->m_OnWorldMap = true;
    m_Avatar->SetScale(AVATAR_SCALE);
    m_Avatar->ReadMapControlPoints(WORLD_MAP_CONTROL_POINTS);
    m_AvatarShadow = m_Avatar->JoinMap(m_MapItemsContainer.get(), GetChild(AVATAR_ZORDER_PLACEHOLDER, true),
                                       "world map " + GetName());

    InitializeScreenMatrix();
    PlaceAvatar();
    LoadAvatarOutfit();
    HideAllScrollButtons();

    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    // The coins are read once here, and no player counts as none.
    if (auto* coins = ChildAs<NumberLabel>(this, COIN_NUM))
        coins->SetNumber(player ? player->m_Coins : 0);
    else
        Platform::OutputDebugStringFormat("world map %s: no number label \"%s\"; the coins do not show\n",
                                          GetName().c_str(), COIN_NUM);

    StartAmbientAnimations();

    ResourceManager* resources = Resources();
    std::shared_ptr<ParticleLibrary> glow =
        resources ? resources->GetParticleLibrary(PARTICLE_UNLOCKED_LAND, SECTION_SCENE_WORLD_MAP) : nullptr;
    if (!glow)
        Platform::OutputDebugStringFormat(
            "world map %s: no particles \"%s\" in section \"%s\"; the open land does not glow\n", GetName().c_str(),
            PARTICLE_UNLOCKED_LAND, SECTION_SCENE_WORLD_MAP);
    m_UnlockedLandParticle = new ParticleEffect(glow);
    // The effect is kept because each show of the scene places and plays it again. It stays hidden
    // until InitializeLandButtons has found the land it belongs to.
    m_UnlockedLandParticle->m_RemoveWhenFinished = false;
    m_UnlockedLandParticle->SetVisible(false);
    AddChild(m_UnlockedLandParticle.get());
}

void SceneWorldMap::OnShow()
{
    SceneQuarrix::OnShow();
    PlaySoundOnce(SOUND_STINGER, SECTION_SCENE_WORLD_MAP, "world map " + GetName(), "it shows silently");
    ResourceManager* resources = Resources();
    std::shared_ptr<SoundStream> loop =
        resources ? resources->GetStream(STREAM_AMBIENT_LOOP, SECTION_SCENE_WORLD_MAP) : nullptr;
    if (!loop)
        Platform::OutputDebugStringFormat("world map %s: no stream \"%s\" in section \"%s\"; the music stays\n",
                                          GetName().c_str(), STREAM_AMBIENT_LOOP, SECTION_SCENE_WORLD_MAP);
    else if (SoundManager* sounds = Sounds())
        sounds->CrossFadeStream(MUSIC_FADE_OUT_MS, MUSIC_VOLUME, MUSIC_FADE_IN_MS, loop, MUSIC_DELAY_MS, MUSIC_MODE);
    // Done on each show and not just once, so that a land reached since the last time is opened
    // and the glow moves on to it.
    InitializeLandButtons();
}

void SceneWorldMap::OnActivate()
{
    // What levels, quick play and the lands' other screens left loaded.
    ScreenSections::LetGoOfAllBut({SECTION_SCENE_WORLD_MAP, SECTION_LAND_MAP});
    // Whichever land comes next finds the land maps' pictures loading or loaded.
    if (ResourceManager* resources = Resources())
        resources->WaitingFor(SECTION_LAND_MAP, true);

    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (m_UnlockingNextLand)
    {
        // Without the application or its settings there are no promo codes, and the avatar walks
        // on at once.
        const bool promos = g_App && g_App->m_GameSettings && g_App->m_GameSettings->ShowPromos();
        const int reached = player ? player->m_MaxUnlockedLand : 0;
        // The value -1 stands for no code. Zero cannot, because MOBILE_CODE is 0, which is why the
        // test below is for less than zero.
        int code = -1, notice = -1;
        if (promos && reached == FAN_PAGE_LAND)
        {
            code = FAN_PAGE_CODE;
            notice = FAN_PAGE_NOTICE;
        }
        else if (promos && reached == MOBILE_LAND)
        {
            code = MOBILE_CODE;
            notice = MOBILE_NOTICE;
        }
        if (code < 0)
            ShowUnlockingOfNextLand();
        else
        {
            // The player cannot be null here: without one the reached land is 0, which matches
            // neither promo land, so no code would have been picked.
            player->SetWonInGamePromoCode(code);
            // The walk follows when the notice closes.
            if (Dialog* dialog = ConstructDialog(DIALOG_WIN_CODE))
            {
                // A dialog of another class is still activated, only without a notice type.
                if (auto* win = dynamic_cast<DialogWinCode*>(dialog))
                    win->SetType(notice);
                ActivateDialog(dialog);
            }
            else
            {
                Platform::OutputDebugStringFormat(
                    "world map %s: the data has no dialog \"%s\"; the avatar walks on at once\n", GetName().c_str(),
                    DIALOG_WIN_CODE);
                // With no dialog there is no closing command to start the walk, so it has to start
                // here.
                ShowUnlockingOfNextLand();
            }
        }
    }
    else if (player && !player->GetSeenOpeningStory())
    {
        // Marked before the dialog is built, so a story the data lacks is not looked for again on
        // the next activation.
        player->SetSeenOpeningStory(true);
        if (Dialog* story = ConstructDialog(DIALOG_OPENING_STORY))
            ActivateDialog(story);
        else
            Platform::OutputDebugStringFormat(
                "world map %s: the data has no dialog \"%s\"; the quest starts without it\n", GetName().c_str(),
                DIALOG_OPENING_STORY);
    }
    if (m_Avatar)
    {
        m_Avatar->AnimateIdle();
        m_Avatar->ChangeEyes(-1);
    }
}

void SceneWorldMap::OnDeactivate() {}

void SceneWorldMap::OnHide()
{
    SceneQuarrix::OnHide();
    if (ResourceManager* resources = Resources())
        resources->UnloadSection(SECTION_SCENE_WORLD_MAP);
}

// ---- Commands and input ----

void SceneWorldMap::HandleCommand(const std::string& command, BaseObject*)
{
    if (command.find(COMMAND_LAUNCH_LAND) != std::string::npos)
    {
        // The avatar's nodes are one below the land numbers. With the avatar at rest on node 2,
        // "LAUNCH_LAND_3" opens land 3 and "LAUNCH_LAND_5" makes it jump to node 4. A click during
        // a walk always jumps, even when it names the land the avatar is walking to.
        const int land = LandOfCommand(command);
        if (land < 1 || land > LAND_COUNT)
        {
            Platform::OutputDebugStringFormat("world map %s: \"%s\" names no land 1 to %d; nothing happens\n",
                                              GetName().c_str(), command.c_str(), LAND_COUNT);
            return;
        }
        if (!m_Avatar)
            return;
        // The avatar never walks to a clicked land: it jumps there, and a
        // second click on the land it stands at opens it.
        if (m_Avatar->IsMoving() || m_Avatar->GetCurrentNode() != land - 1)
            PlaceAvatarAtNode(land - 1, true, true);
        else
            LaunchLand(land);
    }
    else if (command == COMMAND_SCROLL_RIGHT)
    {
        // Refused during a scroll, because the screen coordinate CheckMoveRight reads is only
        // brought up to date when the motion ends.
        if (!m_IsScrolling && CheckMoveRight())
            MoveRight();
    }
    else if (command == COMMAND_SCROLL_LEFT)
    {
        if (!m_IsScrolling && CheckMoveLeft())
            MoveLeft();
    }
    else if (command == COMMAND_WIN_CODE_CLOSED)
        ShowUnlockingOfNextLand();
}

bool SceneWorldMap::OnMouseMoved(const MouseMessageData& data)
{
    // The left and right zones can each bring up their button, the inner zone hides both, and
    // anywhere else the buttons stay as they are.
    const LandScreens::eZone zone = LandScreens::ZoneOf(data.x, data.y);
    GameNode* show = nullptr;
    if (!m_IsScrolling && zone == LandScreens::ZONE_LEFT && CheckMoveLeft())
        show = m_ScrollLeft.get();
    else if (!m_IsScrolling && zone == LandScreens::ZONE_RIGHT && CheckMoveRight())
        show = m_ScrollRight.get();
    if (show)
    {
        // Both go first, so that moving straight from one edge to the other never leaves two
        // buttons showing.
        HideAllScrollButtons();
        show->SetVisible(true);
    }
    // A shown button stays until the mouse is well inside.
    else if (zone == LandScreens::ZONE_INNER)
        HideAllScrollButtons();
    return false;
}

void SceneWorldMap::OnBackToMainMenuClick(BaseObject* target, BaseObject*)
{
    // The cast gives null for a null target as well as for another class, so both end here.
    if (!dynamic_cast<SceneWorldMap*>(target))
    {
        Platform::OutputDebugString("world map: the back button's handler was given no world map\n");
        return;
    }
    SceneLaunch::Goto(SCENE_SELECTION, SceneClass::Of<SceneSelection>(), {SECTION_SCENE_SELECTION},
                      TRANSITION_TIP_NODELAY);
}

// ---- Lands ----

Button* SceneWorldMap::GetLandButton(int land) const
{
    // Takes the land number from 1 and gives null for a number out of range or a button the scene
    // lacks, so callers must test the result.
    return land >= 1 && land <= LAND_COUNT ? m_LandButtons[land - 1].get() : nullptr;
}

void SceneWorldMap::InitializeLandButtons()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    // Without a player only land 1 is open.
    const int reached = player ? player->m_MaxUnlockedLand : 1;
    for (int land = 1; land <= LAND_COUNT; ++land)
    {
        Button* button = GetLandButton(land);
        if (!button)
            continue;
        // With land 3 reached, lands 1 to 3 can be clicked and 4 to 8 cannot. This is where the
        // player's progress closes a land; HandleCommand checks only that the number is in range.
        button->SetEnabled(land <= reached);
        // Only the highest reached land glows. When the reached number is beyond the last land,
        // none does.
        if (land != reached || !m_UnlockedLandParticle)
            continue;
        // Under the button, so the effect glows round its edge.
        m_UnlockedLandParticle->SetLocation(button->GetX(), button->GetY());
        GameTree::LinkNodeBefore(button, m_UnlockedLandParticle.get());
        m_UnlockedLandParticle->SetVisible(true);
        m_UnlockedLandParticle->Play();
    }
}

void SceneWorldMap::LaunchLand(int land)
{
    // The list of section names is indexed by land - 1, so it sets a limit of its own besides
    // LAND_COUNT.
    if (land < 1 || land > LAND_COUNT || land > static_cast<int>(g_vLandMapResourceSectionNames.size()))
        return;
    const std::string section = static_cast<std::string>(g_vLandMapResourceSectionNames[land - 1]);
    // The function that sets up the land map holds its own copy of the number, so it needs neither
    // this call's variables nor this scene when it runs.
    SceneLaunch::Goto<SceneLandMap>(SCENE_LAND_PREFIX + std::to_string(land), {section}, TRANSITION_TIP, true,
                                    [land](SceneLandMap& map) {
                                        map.SetMapNumber(land);
                                        map.SetOpenedFromWorldMap(true);
                                        if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
                                            player->m_CurrentLand = land;
                                        return true;
                                    });
}

void SceneWorldMap::ShowClickToPlay(int landIndex, bool show)
{
    Button* button = IsLandIndex(landIndex) ? m_LandButtons[landIndex].get() : nullptr;
    if (!m_ClickToPlay || !button)
        return;
    // One sign serves all the lands, so showing it at a land takes it away from the one before.
    // Hiding it moves it too, which does no harm as the next show places it again.
    m_ClickToPlay->SetVisible(show);
    m_ClickToPlay->SetLocation(button->GetX(), button->GetY());
}

// ---- The avatar ----

void SceneWorldMap::LoadAvatarOutfit()
{
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent(); player && m_Avatar)
        m_Avatar->DressAs(*player);
}

int SceneWorldMap::GetStartLandIndex() const
{
    const QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    // A current land above 0 wins over the player's highest land, and without a player it is land
    // 1. With no current land and a highest land of 9, the index would be 8 and is held at 7.
    const int land = m_CurrentLand > 0 ? m_CurrentLand : player ? player->m_MaxUnlockedLand : 1;
    // Never beyond land 8; a profile keeps its highest land at 1 or more.
    return std::clamp(land - 1, 0, LAND_COUNT - 1);
}

void SceneWorldMap::PlaceAvatar() { PlaceAvatarAtNode(GetStartLandIndex(), false, false); }

// Gives the container the place PlaceAvatar gives it, as both start from GetStartLandIndex. A
// change to one must be made to the other. For other components the offset is left as it came in.
bool SceneWorldMap::FirstDrawPlace(const std::string& component, Point_t<float>& offset) const
{
    if (component == MAP_ITEMS_CONTAINER)
        offset = GetNewSceneLocation(GetStartLandIndex());
    return true;
}

void SceneWorldMap::PlaceAvatarAtNode(int landIndex, bool scroll, bool boing)
{
    if (!m_Avatar || !IsLandIndex(landIndex))
        return;
    // A walk still under way has to end first, or it would go on moving the avatar away from the
    // node it is put at.
    m_Avatar->StopMoveModifiers();
    m_Avatar->PlaceAtNode(landIndex, boing);
    const Point_t<float> target = GetNewSceneLocation(landIndex);
    if (scroll)
    {
        // Must be set before ScrollContainer, which may call OnScrollingDone at once when it has
        // nothing to animate. Set afterwards, the flag would never be cleared and the scroll
        // buttons would stay dead. The same order holds in the other methods that start a scroll.
        m_IsScrolling = true;
        StopMapMotions();
        ScrollContainer(GROUP_FOLLOW_AVATAR, target, JUMP_SCROLL_MS);
    }
    else if (m_MapItemsContainer)
    {
        m_MapItemsContainer->SetLocation(target.x, target.y);
        // No motion runs in this case, so OnScrollingDone will not do this.
        UpdateCurrentMapMatrixCoordinate();
    }
    ShowClickToPlay(landIndex, true);
}

void SceneWorldMap::ShowUnlockingOfNextLand()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    const int index = (player ? player->m_MaxUnlockedLand : 1) - 1;
    // A highest land beyond the last one leaves the avatar where it is.
    if (index <= LAND_COUNT - 1)
        MoveAvatarToLand(index);
}

void SceneWorldMap::MoveAvatarToLand(int landIndex)
{
    if (!m_Avatar || !IsLandIndex(landIndex))
        return;
    // The sign goes from the land being left, and OnScrollingDone shows it again where the avatar
    // then stands.
    ShowClickToPlay(m_Avatar->GetCurrentNode(), false);
    StopMapMotions();
    // The length of the walk sets the length of the scroll: a walk of 2000 gives the map 2600. A
    // new value for the factor must stay above 1 for the avatar to arrive first.
    const int walk = m_Avatar->Move(m_Avatar->GetCurrentNode(), landIndex);
    m_IsScrolling = true;
    ScrollContainer(GROUP_FOLLOW_AVATAR, GetNewSceneLocation(landIndex), static_cast<int>(walk * FOLLOW_FACTOR));
}

// ---- Screens and scrolling ----

Point_t<float> SceneWorldMap::GetNewSceneLocation(int landIndex)
{
    // The container moves left to show lands further right, so its x is 0 or negative. Index 3,
    // land 4, gives -503; an index out of range gives the first screen.
    return Point_t<float>(IsLandIndex(landIndex) ? LAND_VIEW_X[landIndex] : 0.0f, 0.0f);
}

void SceneWorldMap::InitializeScreenMatrix()
{
    for (auto& row : m_ScreenMatrix)
        for (int& cell : row)
            cell = -1;
    // Two screens wide, one high.
    m_ScreenMatrix[0][0] = 1;
    m_ScreenMatrix[0][1] = 1;
    // This is no screen at all, until the container is placed and its coordinate is worked out.
    m_CurrentMapMatrixCoordinate = Point_t<int>(-1, -1);
}

// The matrix is indexed by row and then column, while a coordinate holds the column in x and the
// row in y. Anything outside the grid counts as no screen, so callers may ask for a column of -1.
bool SceneWorldMap::HasScreen(int row, int column) const
{
    return row >= 0 && row < LandScreens::GRID && column >= 0 && column < LandScreens::GRID &&
           m_ScreenMatrix[row][column] == 1;
}

Point_t<int> SceneWorldMap::GetMapMatrixCoordinateFromLocation(const Point_t<float>& location)
{
    return LandScreens::CoordinateOf(location.x, location.y);
}

void SceneWorldMap::UpdateCurrentMapMatrixCoordinate()
{
    // Follows the container's settled place. During a scroll the coordinate still tells where the
    // motion began, so callers of CheckMoveLeft and CheckMoveRight test m_IsScrolling first.
    if (m_MapItemsContainer)
        m_CurrentMapMatrixCoordinate = GetMapMatrixCoordinateFromLocation(m_MapItemsContainer->GetLocation());
}

bool SceneWorldMap::CheckMoveRight()
{
    const int column = m_CurrentMapMatrixCoordinate.x, row = m_CurrentMapMatrixCoordinate.y;
    return m_MapItemsContainer && column != LandScreens::GRID - 1 && HasScreen(row, column + 1);
}

bool SceneWorldMap::CheckMoveLeft()
{
    if (!m_MapItemsContainer)
        return false;
    // The remainder keeps the sign of x in C++, so comparing it with 0 works for these negative
    // positions. With screens 1024 wide, -503 leaves -503 and there is room to the left, while
    // -1024 leaves 0 and the matrix decides.
    const int column = m_CurrentMapMatrixCoordinate.x, row = m_CurrentMapMatrixCoordinate.y;
    const float x = m_MapItemsContainer->GetX();
    if (column == 0 && x == 0.0f)
        return false;
    // Between two screens (land 4's view) there is always a screen to the left.
    if (static_cast<int>(x) % LandScreens::SCREEN_WIDTH != 0)
        return true;
    return HasScreen(row, column - 1);
}

void SceneWorldMap::MoveRight()
{
    HideAllScrollButtons();
    if (!m_MapItemsContainer)
        return;
    m_IsScrolling = true;
    // Whole numbers are needed here, since the division below snaps to a screen's edge by dropping
    // the fraction.
    const int x = static_cast<int>(m_MapItemsContainer->GetX());
    // The division rounds towards zero. With screens 1024 wide, 0 goes to -1024, and land 4's -503
    // gives -1527 / 1024 = -1, so it goes to -1024 as well. The caller's CheckMoveRight keeps the
    // map from going past the last screen.
    const float target =
        static_cast<float>((x - LandScreens::SCREEN_WIDTH) / LandScreens::SCREEN_WIDTH * LandScreens::SCREEN_WIDTH);
    ScrollContainer(GROUP_SCROLL, Point_t<float>(target, m_MapItemsContainer->GetY()), SCROLL_MS);
}

void SceneWorldMap::MoveLeft()
{
    HideAllScrollButtons();
    if (!m_MapItemsContainer)
        return;
    m_IsScrolling = true;
    const int x = static_cast<int>(m_MapItemsContainer->GetX());
    // With screens 1024 wide, -1024 gives 0, and -503 gives 521 / 1024 = 0, so both go to the
    // first screen. From 0 it would give 1024, off the map, which CheckMoveLeft rules out
    // beforehand.
    const float target =
        static_cast<float>((x + LandScreens::SCREEN_WIDTH) / LandScreens::SCREEN_WIDTH * LandScreens::SCREEN_WIDTH);
    ScrollContainer(GROUP_SCROLL, Point_t<float>(target, m_MapItemsContainer->GetY()), SCROLL_MS);
}

// Each scroll ends here, whether by button, jump or walk. After a scroll by button the avatar has
// not moved, so the sign simply shows at the same land again.
void SceneWorldMap::OnScrollingDone()
{
    m_IsScrolling = false;
    UpdateCurrentMapMatrixCoordinate();
    if (m_Avatar)
        ShowClickToPlay(m_Avatar->GetCurrentNode(), true);
}

void SceneWorldMap::HideAllScrollButtons()
{
    for (GameNode* button : {m_ScrollRight.get(), m_ScrollLeft.get()})
        if (button)
            button->SetVisible(false);
}

void SceneWorldMap::StopMapMotions()
{
    Animate::Stop(GROUP_FOLLOW_AVATAR);
    // A scroll by the buttons would otherwise go on moving the container and,
    // ending later, leave the map away from the avatar.
    Animate::Stop(GROUP_SCROLL);
}

std::shared_ptr<ModifierGroup> SceneWorldMap::SceneGroup(const std::string& name)
{
    // The group follows on from the scene's own animation group when there is one, and otherwise
    // is started by name alone.
    if (AnimationGroup())
        return AnimationGroup()->ThenGroup(name);
    return Animate::Animation(name);
}

void SceneWorldMap::ScrollContainer(const std::string& name, Point_t<float> target, int duration)
{
    std::shared_ptr<ModifierGroup> group = m_MapItemsContainer ? SceneGroup(name) : nullptr;
    if (!group)
    {
        // Nothing would ever settle the move: the map goes there at once.
        if (m_MapItemsContainer)
            m_MapItemsContainer->SetLocation(target.x, target.y);
        // Called even without a container, because the caller has already set m_IsScrolling and
        // nothing else would clear it.
        OnScrollingDone();
        return;
    }
    // The call has to come after the motion in the chain: it reads the container's location to
    // work out the current screen, and that is only final once the motion is over.
    group
        ->Then(
            Animate::Motion(m_MapItemsContainer.get(), target.x, target.y, duration, false, DISTRIBUTION_EASE_IN_OUT))
        ->Then(Animate::Call(this, &SceneWorldMap::OnScrollingDone));
}

// ---- Ambients ----

void SceneWorldMap::StartAmbientAnimations()
{
    if (g_App && g_App->m_Lua)
    {
        LuaTableRef start = g_App->GetLua(LUA_START_AMBIENTS);
        if (start.IsFunction())
            start();
        else
            Platform::OutputDebugStringFormat("world map %s: the scripts define no function \"%s\"\n",
                                              GetName().c_str(), LUA_START_AMBIENTS);
    }
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    // The fog covers the far lands only while some are still closed, so it is left out once the
    // last land is reached. Without a player it shows.
    if (!m_MapItemsContainer || (player && player->m_MaxUnlockedLand >= LAND_COUNT))
        return;
    ResourceManager* resources = Resources();
    std::shared_ptr<ParticleLibrary> fog =
        resources ? resources->GetParticleLibrary(PARTICLE_FOG_OF_WAR, SECTION_SCENE_WORLD_MAP) : nullptr;
    if (!fog)
    {
        Platform::OutputDebugStringFormat("world map %s: no particles \"%s\" in section \"%s\"; the far lands show\n",
                                          GetName().c_str(), PARTICLE_FOG_OF_WAR, SECTION_SCENE_WORLD_MAP);
        return;
    }
    auto* effect = new ParticleEffect(fog);
    effect->m_RemoveWhenFinished = false;
    // As a child of the container the fog scrolls along with the lands, which is why its location
    // is given on the map and stays fixed.
    m_MapItemsContainer->AddChild(effect);
    effect->SetLocation(FOG_X, FOG_Y);
    effect->Play();
}
