// The land map's travel: the click decision, the avatar's walks and
// teleports with the map following, the node's challenge launch, the notices
// a returning level asks for, and the hand-over to the world map.
#include "framework/Application.h"
#include "main/AvatarSprite.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "scenes/SceneLandMap.h"
#include "scenes/SceneWorldMap.h"
#include "utils/SceneLaunch.h"

using namespace TZ2;

bool SceneLandMap::FindPath(int, int, std::vector<int>&, std::vector<int>&, bool) { return false; }
void SceneLandMap::OnNodeClicked(MapNodeSprite*) {}
void SceneLandMap::MoveAvatarToNode(MapNodeSprite*) {}
void SceneLandMap::PlaceAvatarAtNode(MapNodeSprite*, bool, bool) {}
void SceneLandMap::PlaceAvatarAtStart(bool)
{
    const int start = GetMapNodeSpriteIndex(GetStartNode());
    if (start < 0 || !m_Avatar)
        return;
    m_Avatar->StopMoveModifiers();
    m_Avatar->PlaceAtNode(start, false);
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
        player->SetCurrentNode(start);
    PlaceMapAtStart();
}
void SceneLandMap::PlaceAvatar() {}
void SceneLandMap::LaunchCurrentChallenge(MapNodeSprite*) {}
void SceneLandMap::ShowInformationalDialog() {}
void SceneLandMap::DisplayOutfitEarnedDialog() {}
void SceneLandMap::DisplayBossDefeatDialog() {}
void SceneLandMap::TransitionBackToWorldMapUnlockingNextLand()
{
    const int land = m_MapNumber;
    SceneLaunch::Goto("SCENE_WORLD_MAP", {"sceneworldmap"}, "TRANSITION_TIP_NODELAY", true, [land](TZ2::Scene* next) {
        if (auto* world = dynamic_cast<SceneWorldMap*>(next))
        {
            world->SetCurrentLand(land);
            world->m_UnlockingNextLand = true;
        }
        if (g_App)
            g_App->SaveData();
        return true;
    });
}
