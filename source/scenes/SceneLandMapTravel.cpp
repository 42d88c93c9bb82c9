// The land map's travel: the click decision, the avatar's walks and
// teleports with the map following, the node's challenge launch, the notices
// a returning level asks for, and the hand-over to the world map.
#include "main/MapNodeSprite.h"
#include "scenes/SceneLandMap.h"

using namespace TZ2;

bool SceneLandMap::FindPath(int, int, std::vector<int>&, std::vector<int>&, bool) { return false; }
void SceneLandMap::OnNodeClicked(MapNodeSprite*) {}
void SceneLandMap::MoveAvatarToNode(MapNodeSprite*) {}
void SceneLandMap::PlaceAvatarAtNode(MapNodeSprite*, bool, bool) {}
void SceneLandMap::PlaceAvatarAtStart(bool) {}
void SceneLandMap::PlaceAvatar() {}
void SceneLandMap::LaunchCurrentChallenge(MapNodeSprite*) {}
void SceneLandMap::ShowInformationalDialog() {}
void SceneLandMap::DisplayOutfitEarnedDialog() {}
void SceneLandMap::DisplayBossDefeatDialog() {}
void SceneLandMap::TransitionBackToWorldMapUnlockingNextLand() {}
