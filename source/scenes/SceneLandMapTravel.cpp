// The land map's travel: the click decision, the avatar's walks and
// teleports with the map following, the node's challenge launch, the notices
// a returning level asks for, and the hand-over to the world map.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/TestEvents.h"
#include "dialogs/DialogBossDefeat.h"
#include "dialogs/DialogQuickPlayUnlock.h"
#include "dialogs/DialogWinRedeemedCostume.h"
#include "framework/Application.h"
#include "framework/SceneManager.h"
#include "main/AvatarSprite.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "platform/Platform.h"
#include "main/MapFile.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneCasino.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneLandMap.h"
#include "scenes/SceneShop.h"
#include "scenes/SceneWorldMap.h"
#include "scenes/TransitionBackground.h"
#include "sound/SoundNode.h"
#include "utils/SceneLaunch.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
// Walks and teleports both chain the map's motions in this group, so stopping it by name ends
// whichever of the two is still moving the map.
const char* const GROUP_FOLLOW_AVATAR = "MoveSceneInResponseToAvatarMoving";
const char* const GROUP_SCROLL = "SceneLandMap::ScrollMap";
const char* const GROUP_DESTINATION_MARK = "FadeOutCompletedMarkerOfDestination";
const char* const SOUND_TELEPORT = "SOUND_AVATAR_TELEPORT";
// A teleport's glide, per waypoint.
const int GLIDE_MS = 1000;

// ShowChallengeBackground expects this name to yield a TransitionBackground; with another kind of
// transition the challenge still starts, but without its picture.
const char* const TRANSITION_INTO_CHALLENGE = "TRANSITION_BACKGROUND";
const char* const TRANSITION_TO_WORLD_MAP = "TRANSITION_TIP_NODELAY";
const char* const LAND_BACKGROUND = "GAMEPLAY_BACKGROUND";
const char* const SHOP_BACKGROUND = "LOAD_BG_2";
const char* const SECTION_PLAY_SCENES = "scenegamebase";
const char* const SECTION_FIREWORKS = "fireworks";
const char* const SCENE_WORLD_MAP = "SCENE_WORLD_MAP";
const char* const SECTION_WORLD_MAP = "sceneworldmap";

const char* const DIALOG_COSTUME = "DIALOG_WIN_REDEEMED_COSTUME";
const char* const DIALOG_BOSS_DEFEAT = "DIALOG_BOSS_DEFEAT";
const char* const DIALOG_QUICK_PLAY_UNLOCK = "DIALOG_QP_UNLOCK";

// Only the first land completes its shop and casino on the first visit.
const int LAND_COMPLETING_VISITS = 1;

// The map follows a walk 30 percent slower than the walk, per waypoint.
int FollowDuration(int walk) { return static_cast<int>(static_cast<long long>(walk) * 13 / 10); }

// A play scene or boss battle, not the shop or casino.
bool IsGame(const LandTravel::Launch& launch)
{
    return launch.kind == LandTravel::LAUNCH_PLAY || launch.kind == LandTravel::LAUNCH_BOSS;
}

// The class the node's challenge is played in.
SceneClass ChallengeClass(const LandTravel::Launch& launch)
{
    // Play scenes and boss battles share one class, so SetUpChallengeScene can prepare both
    // through the same SceneGameBase branch.
    if (IsGame(launch))
        return SceneClass::Of<SceneGameBase>();
    if (launch.kind == LandTravel::LAUNCH_SHOP)
        return SceneClass::Of<SceneShop>();
    // LAUNCH_NONE would also end here, but LaunchCurrentChallenge returns on it before asking for
    // a class.
    return SceneClass::Of<SceneCasino>();
}

// What a challenge waits for, in order.
std::vector<std::string> ChallengeSections(const LandTravel::Launch& launch)
{
    // A boss battle gives "fireworks", "scenegamebase" and then its own section; a play scene
    // gives the last two, and a shop or casino its own section alone.
    std::vector<std::string> sections;
    if (launch.kind == LandTravel::LAUNCH_BOSS)
        sections.push_back(SECTION_FIREWORKS);
    // The land map queued the play scenes' common section when it came up;
    // the launch clears the queue, which would drop it were it still loading.
    if (IsGame(launch))
        sections.push_back(SECTION_PLAY_SCENES);
    sections.push_back(launch.section);
    return sections;
}

// The picture the background transition shows into a node's challenge.
std::pair<std::string, std::string> ChallengeBackground(bool game, const std::string& landSection)
{
    // A game shows the land's own picture out of the land's section, while the shop and the casino
    // share one picture that comes from the play scenes' section.
    if (game)
        return {LAND_BACKGROUND, landSection};
    return {SHOP_BACKGROUND, SECTION_PLAY_SCENES};
}

// The two reward dialogs take their land from the profile and use the scene's own map number only
// when there is no current player. Where the two numbers differ, the profile wins.
int ProfileLand(int fallback)
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    return player ? player->m_CurrentLand : fallback;
}
} // namespace

// ---- Paths ----

const LandTravel::Graph& SceneLandMap::TravelGraph()
{
    // The links are built once and kept, while the node states are copied again on each call. The
    // reference returned is to the member, so a later call changes what an earlier caller still
    // holds.
    const int count = static_cast<int>(m_MapNodeSprites.size());
    // The cached links count as valid as long as there is one entry per node. Code that changes
    // the adjacency lines but not the number of nodes has to clear the links, or the old ones stay
    // in use.
    if (static_cast<int>(m_TravelGraph.links.size()) != count)
    {
        // Every number of the line, the node's own first one included.
        std::vector<std::vector<int>> numbers;
        for (int k = 0; k < count; ++k)
        {
            std::vector<int> line;
            // A node without an adjacency line still adds an empty entry; skipping it would shift
            // the lines of the nodes after it onto the wrong indices.
            if (k < static_cast<int>(m_AdjacencyLines.size()))
                for (const UTF8String& token : m_AdjacencyLines[k])
                    line.push_back(MapFile::ReadNumber(token));
            numbers.push_back(line);
        }
        m_TravelGraph.links = LandTravel::LinksOf(numbers, count);
    }
    // States change during play, for instance when a launch completes a shop, so they are read
    // from the sprites each time and never cached with the links.
    m_TravelGraph.states.resize(count);
    for (int k = 0; k < count; ++k)
        m_TravelGraph.states[k] = m_MapNodeSprites[k]->m_NodeState;
    return m_TravelGraph;
}

// Leaves the search to LandTravel::ShortestPath and only merges its result. `path` grows by
// `from`, `best` is replaced when the new way is shorter, and `found` comes back unchanged when no
// way exists, so a caller can carry it through several calls.
bool SceneLandMap::FindPath(int from, int to, std::vector<int>& path, std::vector<int>& best, bool found)
{
    // The way so far is never passed again; the search leaves `from` on it.
    const std::vector<int> before = path;
    // Added after the copy was taken, so `before` lacks `from`: the search is told to avoid the
    // nodes already passed, and its own starting point must not be among them.
    path.push_back(from);
    std::vector<int> way;
    if (!LandTravel::ShortestPath(TravelGraph(), from, to, way, before))
        return found;
    // With a `before` of {0, 1} and a way of {2, 3} the candidate is {0, 1, 2, 3}, four nodes. It
    // replaces a best of five nodes but not another of four, since only a strictly shorter one
    // wins.
    std::vector<int> candidate = before;
    candidate.insert(candidate.end(), way.begin(), way.end());
    if (best.empty() || candidate.size() < best.size())
        best = candidate;
    // True says that a way exists, even if it was too long to replace `best`.
    return true;
}

// ---- Clicks and moves ----

void SceneLandMap::OnNodeClicked(MapNodeSprite* node)
{
    // A completed land takes no more clicks, and without an avatar there is no current node to
    // decide from.
    if (m_IsLandComplete || !m_Avatar)
        return;
    const int target = GetMapNodeSpriteIndex(node);
    if (target < 0)
    {
        Platform::OutputDebugStringFormat("land map %s: a click on a node that is not one of this land's; ignored\n",
                                          GetName().c_str());
        return;
    }
    // The whole decision is made here, from the graph and the avatar as they are before anything
    // moves; the switch below only carries it out.
    const LandTravel::eClick decision =
        LandTravel::DecideClick(TravelGraph(), m_Avatar->GetCurrentNode(), target, m_Avatar->IsMoving(), false);
    if (TestEventsOn())
    {
        static const char* const NAMES[] = {"nothing", "launch", "walk", "teleport", "teleport from walk"};
        // The names are indexed by the enum's value, so their order must follow
        // LandTravel::eClick. A value without a name is reported as its number instead of reading
        // past the array, and the 5 has to grow with the list.
        const int kind = static_cast<int>(decision);
        TestEvent("node " + std::to_string(target) + " " +
                  (kind >= 0 && kind < 5 ? NAMES[kind] : std::to_string(kind)));
    }
    switch (decision)
    {
    case LandTravel::CLICK_TELEPORT_FROM_WALK:
        // The walk's destination gets back the check mark the walk was fading.
        Animate::Stop(GROUP_DESTINATION_MARK);
        // The target must be read before PlaceAvatarAtNode, which ends the walk and puts the
        // avatar on another node.
        if (MapNodeSprite* destination = NodeAt(m_Avatar->GetTargetNode()))
        {
            // The fade-out is stopped first, since two fades running on the same check mark would
            // work against each other.
            Animate::Stop(destination->FadeOutCheckMarkGroup());
            destination->FadeInCompletedCheckMark();
        }
        PlaceAvatarAtNode(node, true, true);
        break;
    case LandTravel::CLICK_LAUNCH:
        LaunchCurrentChallenge(node);
        break;
    case LandTravel::CLICK_WALK:
        MoveAvatarToNode(node);
        break;
    case LandTravel::CLICK_TELEPORT:
        PlaceAvatarAtNode(node, true, true);
        break;
    case LandTravel::CLICK_NOTHING:
        break;
    }
}

// Starts two animations side by side: the avatar's walk, which Move runs and times, and a chain of
// motions that shifts the map's container. Unlike PlaceAvatarAtNode, this method does not itself
// write the new node to the profile.
void SceneLandMap::MoveAvatarToNode(MapNodeSprite* node)
{
    const int index = GetMapNodeSpriteIndex(node);
    if (index < 0 || !m_Avatar)
        return;
    // Stopped before any early return, so the map never goes on following an earlier move while
    // the avatar takes a new one.
    Animate::Stop(GROUP_FOLLOW_AVATAR);
    const int walk = m_Avatar->Move(m_Avatar->GetCurrentNode(), index);
    const std::vector<Point_t<float>> way = GetNewSceneLocation(node->GetLocation(), index);
    // With no container or no location to go to, the avatar still walks and the map simply stays
    // where it is.
    if (!m_MapItemsContainer || way.empty())
        return;
    std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_FOLLOW_AVATAR);
    if (!group)
    {
        Platform::OutputDebugStringFormat(
            "land map %s: no animation group \"%s\"; the map does not follow the avatar\n", GetName().c_str(),
            GROUP_FOLLOW_AVATAR);
        return;
    }
    // Set only after the early returns, when a chain ending in OnScrollingDone is certain to be
    // queued. Set earlier, the flag would stay up with no such call to follow.
    m_IsMapBusy = true;
    if (TestEventsOn())
        TestEvent("follows " + GetName());
    // A walk of 500 ms per waypoint gives the map 500 * 13 / 10 = 650 ms for each of its own
    // steps.
    const int step = FollowDuration(walk);
    // Then returns the modifier just added, so moving `last` along makes the motions run one after
    // another. Adding each to the group itself would not put them in sequence.
    std::shared_ptr<Modifier> last = group;
    for (const Point_t<float>& at : way)
        last =
            last->Then(Animate::Motion(m_MapItemsContainer.get(), at.x, at.y, step, false, DISTRIBUTION_EASE_IN_OUT));
    // Hung on the last motion, so it runs once the map has reached the final location and not
    // after each waypoint.
    last->Then(Animate::Call(this, &SceneLandMap::OnScrollingDone));
}

// Puts the avatar on the node at once; `animate` only decides whether the map glides there or
// jumps, and `teleport` adds the sound and is passed on to the avatar. The profile's current node
// is updated in both cases.
void SceneLandMap::PlaceAvatarAtNode(MapNodeSprite* node, bool animate, bool teleport)
{
    const int index = GetMapNodeSpriteIndex(node);
    if (index < 0 || !m_Avatar)
    {
        Platform::OutputDebugStringFormat("land map %s: the avatar is placed on a node that is not one of this "
                                          "land's; it stays where it is\n",
                                          GetName().c_str());
        // The coordinate is refreshed even though nothing was placed, as it is at the end of a
        // placement without animation.
        UpdateCurrentMapMatrixCoordinate();
        return;
    }
    // Has to come before PlaceAtNode, or the steps left over from a walk would carry the avatar
    // off its new node.
    m_Avatar->StopMoveModifiers();
    m_Avatar->PlaceAtNode(index, teleport);
    if (teleport)
    {
        // The sound is optional: a missing entry, an empty pointer or a node without a sound
        // leaves the teleport silent. Using find also avoids adding an empty entry to the map, as
        // the index operator would.
        auto sound = m_SoundNodeMap.find(SOUND_TELEPORT);
        if (sound != m_SoundNodeMap.end() && sound->second && sound->second->GetSound())
        {
            // Stopping first lets quick teleports in a row each start the sound from its
            // beginning.
            sound->second->StopSample(true);
            sound->second->PlaySample(false);
        }
    }
    // Written now and not when the glide ends, so leaving the land in the middle of a glide still
    // keeps the new node.
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
        player->SetCurrentNode(index);

    const std::vector<Point_t<float>> way = GetNewSceneLocation(node->GetLocation(), index);
    // Both groups are stopped, even if no new location follows; a motion left running in either
    // would overwrite the location set further down.
    Animate::Stop(GROUP_FOLLOW_AVATAR);
    Animate::Stop(GROUP_SCROLL);
    if (!m_MapItemsContainer || way.empty())
        return;
    // A null group stands for both cases, no animation wanted and no group available, so both fall
    // through to the jump at the end.
    std::shared_ptr<ModifierGroup> group = animate ? SceneGroup(GROUP_FOLLOW_AVATAR) : nullptr;
    if (group)
    {
        m_IsMapBusy = true;
        if (TestEventsOn())
            TestEvent("follows " + GetName());
        std::shared_ptr<Modifier> last = group;
        // Each location takes the full glide time, so a way of three locations lasts 3 * 1000 =
        // 3000 ms.
        for (const Point_t<float>& at : way)
            last = last->Then(
                Animate::Motion(m_MapItemsContainer.get(), at.x, at.y, GLIDE_MS, false, DISTRIBUTION_EASE_IN_OUT));
        last->Then(Animate::Call(this, &SceneLandMap::OnScrollingDone));
        return;
    }
    // Without animation, or without a group to glide in: there at once.
    m_MapItemsContainer->SetLocation(way.back().x, way.back().y);
    // No motion chain runs on this path, so OnScrollingDone will not be called and the coordinate
    // has to be refreshed directly.
    UpdateCurrentMapMatrixCoordinate();
}

void SceneLandMap::PlaceAvatarAtStart(bool animate)
{
    MapNodeSprite* start = GetStartNode();
    if (!start)
    {
        // A land without nodes has said why.
        if (!m_MapNodeSprites.empty())
            Platform::OutputDebugStringFormat("land map %s: land %d has no start node; the avatar is not placed\n",
                                              GetName().c_str(), m_MapNumber);
        // Without a start node the map stays where it is, but its coordinate is still brought up
        // to date.
        UpdateCurrentMapMatrixCoordinate();
        return;
    }
    // Passing false for the teleport keeps the sound from playing when the avatar is merely set on
    // its start.
    PlaceAvatarAtNode(start, animate, false);
}

void SceneLandMap::PlaceAvatar()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    // Without a player the node is -1, which leads to the start node below without a message.
    const int current = player ? player->GetCurrentNode() : -1;
    const int count = static_cast<int>(m_MapNodeSprites.size());
    // A land without nodes has said so already, and has no start node either.
    if (current >= count && count > 0)
        Platform::OutputDebugStringFormat("land map %s: the profile's current node %d is not 0 to %d; the avatar "
                                          "starts on the start node\n",
                                          GetName().c_str(), current, count - 1);
    // On a land of 12 nodes, 0 to 11 are restored as they are; 12 is reported and replaced by the
    // start node, and -1 is replaced silently. With no nodes at all, each value takes the first
    // branch.
    if (current < 0 || current >= count)
        PlaceAvatarAtStart(false);
    else
        PlaceAvatarAtNode(NodeAt(current), false, false);
}

// ---- The node's challenge ----

void SceneLandMap::LaunchCurrentChallenge(MapNodeSprite* node)
{
    const int index = GetMapNodeSpriteIndex(node);
    if (index < 0)
        return;
    const int type = node->GetType();
    // What a node starts depends on its type and on the land together, so the same type can lead
    // to different scenes on different lands.
    const LandTravel::Launch launch = LandTravel::LaunchOf(type, m_MapNumber);
    if (launch.kind == LandTravel::LAUNCH_NONE)
    {
        if (type == NODE_BOSS)
            Platform::OutputDebugStringFormat("land map %s: land %d has no boss battle; the boss node starts nothing\n",
                                              GetName().c_str(), m_MapNumber);
        return;
    }
    // A switch the data cannot make changes nothing, not even the current
    // node: the node's state changes once the scene is built.
    const std::string landSection = GetLandSection();
    // Copied before the launch, so the new scene gets the record as it was before the callback
    // changes the node's state.
    const MapNodeData record = node->m_MapNodeData;
    const int land = m_MapNumber;
    // The callback captures these locals by reference, so it has to run before this method
    // returns; a launch that kept it for later would need copies.
    SceneLaunch::Goto(launch.scene, ChallengeClass(launch), ChallengeSections(launch), TRANSITION_INTO_CHALLENGE, true,
                      [&](Scene* next) {
                          // Holds only on land 1, only for a shop or casino, and only once, as a
                          // node already completed is left alone. The sprite and the stored state
                          // are set together so that the two agree.
                          if (m_MapNumber == LAND_COMPLETING_VISITS && node->IsShopOrCasino() &&
                              node->m_NodeState != NODE_COMPLETED)
                          {
                              node->SetNodeState(NODE_COMPLETED);
                              StoreNodeState(index, NODE_COMPLETED);
                          }
                          RememberChallengeNode(node, index);
                          ShowChallengeBackground(IsGame(launch), landSection);
                          SetUpChallengeScene(next, launch, record, land);
                          return true;
                      });
}

// Chooses the node the avatar will stand on when the player returns from the challenge.
void SceneLandMap::RememberChallengeNode(MapNodeSprite* node, int index)
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!player)
        return;
    // The record's number names the node; a number off the land falls back to the node's own place.
    int current = node->m_MapNodeData.m_NodeNumber - 1;
    // Node numbers start at 1 and indices at 0, so on a land of 12 nodes the number 7 gives index
    // 6. The numbers 0 and 13 give -1 and 12, both off the land, and fall back to the clicked
    // node's index.
    if (current < 0 || current >= static_cast<int>(m_MapNodeSprites.size()))
    {
        Platform::OutputDebugStringFormat("land map %s: node %d carries the number %d, not 1 to %d; the avatar "
                                          "comes back to node %d\n",
                                          GetName().c_str(), index + 1, node->m_MapNodeData.m_NodeNumber,
                                          static_cast<int>(m_MapNodeSprites.size()), index + 1);
        current = index;
    }
    player->SetCurrentNode(current);
}

void SceneLandMap::ShowChallengeBackground(bool game, const std::string& landSection)
{
    SceneManager* manager = Scenes();
    // Works only after the launch has created its transition, which is why it is called from the
    // launch's callback. A missing manager gives a null pointer here and ends in the same message
    // as a transition of another class.
    auto* background = dynamic_cast<TransitionBackground*>(manager ? manager->GetSceneTransition() : nullptr);
    if (!background)
    {
        Platform::OutputDebugStringFormat("land map %s: \"%s\" makes no background transition; it shows no "
                                          "picture of the land\n",
                                          GetName().c_str(), TRANSITION_INTO_CHALLENGE);
        return;
    }
    // AskAheadForChallengeBackground uses the same helper, so the picture loaded ahead is the one
    // shown here.
    const auto [image, section] = ChallengeBackground(game, landSection);
    background->SetBackground(image, section);
}

// Requests the land's picture early, but only if some node type on this land starts a game; the
// picture for the shop and the casino is not requested.
void SceneLandMap::AskAheadForChallengeBackground()
{
    ResourceManager* resources = Resources();
    const std::string landSection = GetLandSection();
    if (!resources || landSection.empty())
        return;
    for (int type : NodeTypes())
        if (IsGame(LandTravel::LaunchOf(type, m_MapNumber)))
        {
            // One request is enough, since the picture depends on the land's section and not on
            // which node is played.
            resources->LoadAhead({ChallengeBackground(true, landSection)});
            return;
        }
}

// Decides by the scene's real class, not by the launch kind. A scene that matches none of the
// three, or a null pointer, is left untouched.
void SceneLandMap::SetUpChallengeScene(Scene* next, const LandTravel::Launch& launch, const MapNodeData& record,
                                       int land)
{
    // The launch built the class ChallengeClass names.
    if (auto* play = dynamic_cast<SceneGameBase*>(next))
    {
        // The land number also serves as the palette number, so each land passes its own palette
        // to the game.
        play->SetPaletteNumber(land);
        play->SetQuestMode(true);
        play->SetGameData(record, land);
        play->SetMode(launch.mode);
    }
    // Leaving the shop or the casino comes back to the land.
    else if (auto* shop = dynamic_cast<SceneShop*>(next))
        shop->m_ReturnToDevMap = 0;
    else if (auto* casino = dynamic_cast<SceneCasino*>(next))
        casino->m_FromSceneMap = 0;
}

// ---- Notices on return ----

void SceneLandMap::ShowInformationalDialog()
{
    // The code is translated into a kind, plus a game mode that only the quick-play notice uses.
    const LandTravel::Notice notice = LandTravel::NoticeOf(m_InformationalDialogCode);
    switch (notice.kind)
    {
    case LandTravel::NOTICE_COSTUME:
        DisplayOutfitEarnedDialog();
        break;
    case LandTravel::NOTICE_BOSS_DEFEAT:
        // The map is moved to its start before the dialog is activated over it.
        PlaceMapAtStart();
        DisplayBossDefeatDialog();
        break;
    case LandTravel::NOTICE_QUICK_PLAY:
    {
        Dialog* dialog = ConstructDialog(DIALOG_QUICK_PLAY_UNLOCK);
        if (!dialog)
        {
            Platform::OutputDebugStringFormat("land map %s: the data has no dialog \"%s\"\n", GetName().c_str(),
                                              DIALOG_QUICK_PLAY_UNLOCK);
            return;
        }
        // A dialog of another class is still shown below; it just is not told which mode to name.
        if (auto* unlock = dynamic_cast<DialogQuickPlayUnlock*>(dialog))
            unlock->SetModeToBeUnlocked(notice.mode);
        else
            Platform::OutputDebugStringFormat("land map %s: \"%s\" is no quick-play unlock dialog; it names no mode\n",
                                              GetName().c_str(), DIALOG_QUICK_PLAY_UNLOCK);
        ActivateDialog(dialog);
        break;
    }
    case LandTravel::NOTICE_NONE:
        Platform::OutputDebugStringFormat("land map %s: informational code %d names no notice; nothing shows and no "
                                          "node opens\n",
                                          GetName().c_str(), m_InformationalDialogCode);
        break;
    }
}

void SceneLandMap::DisplayOutfitEarnedDialog()
{
    Dialog* dialog = ConstructDialog(DIALOG_COSTUME);
    if (!dialog)
    {
        Platform::OutputDebugStringFormat("land map %s: the data has no dialog \"%s\"\n", GetName().c_str(),
                                          DIALOG_COSTUME);
        return;
    }
    // The land number is handed over as the costume's index, so it is the land that decides which
    // costume is earned.
    if (auto* costume = dynamic_cast<DialogWinRedeemedCostume*>(dialog))
        costume->SetCostumeIndex(ProfileLand(m_MapNumber));
    else
        Platform::OutputDebugStringFormat("land map %s: \"%s\" is no costume dialog; it grants nothing\n",
                                          GetName().c_str(), DIALOG_COSTUME);
    ActivateDialog(dialog);
}

void SceneLandMap::DisplayBossDefeatDialog()
{
    const int land = ProfileLand(m_MapNumber);
    // Recorded before the dialog is built, so the land counts as seen even where the data has no
    // such dialog.
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
        player->SetSeenBossDefeatDialog(land);
    Dialog* dialog = ConstructDialog(DIALOG_BOSS_DEFEAT);
    if (!dialog)
    {
        Platform::OutputDebugStringFormat("land map %s: the data has no dialog \"%s\"; the land's finale does not "
                                          "start\n",
                                          GetName().c_str(), DIALOG_BOSS_DEFEAT);
        return;
    }
    if (auto* defeat = dynamic_cast<DialogBossDefeat*>(dialog))
        defeat->SetInformation(land);
    else
        Platform::OutputDebugStringFormat("land map %s: \"%s\" is no boss-defeat dialog; it names no land\n",
                                          GetName().c_str(), DIALOG_BOSS_DEFEAT);
    ActivateDialog(dialog);
}

// ---- After the land's finale ----

void SceneLandMap::TransitionBackToWorldMapUnlockingNextLand()
{
    // Copied so that the callback captures a plain number and not this scene, and so does not
    // depend on the land map still existing when it runs.
    const int land = m_MapNumber;
    SceneLaunch::Goto<SceneWorldMap>(SCENE_WORLD_MAP, {SECTION_WORLD_MAP}, TRANSITION_TO_WORLD_MAP, true,
                                     [land](SceneWorldMap& world) {
                                         // The world map is given the land just finished, not the
                                         // next one; the flag tells it that an unlocking is due.
                                         // Both are set before the save that follows.
                                         world.SetCurrentLand(land);
                                         world.m_UnlockingNextLand = true;
                                         if (g_App)
                                             g_App->SaveData();
                                         return true;
                                     });
}
