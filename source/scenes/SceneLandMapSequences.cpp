// The boss on the land map (its figure's colour, its stars, its click
// region), the first visit's fall-in and the land-complete finale.
#include "main/MapNodeSprite.h"
#include "scenes/SceneLandMap.h"

using namespace TZ2;

void SceneLandMap::CheckToShowBossStars() {}
void SceneLandMap::DarkenBoss(bool, bool) {}
void SceneLandMap::CreateBossClickRegion() {}
void SceneLandMap::RunMapCompleteSequence() {}
void SceneLandMap::OnMapCompleteScrollingDone() {}
void SceneLandMap::AvatarGrowAndExit() {}
void SceneLandMap::StartFireworks() {}
void SceneLandMap::StopFireworks() {}
void SceneLandMap::ShowLandCompleteCongratulationsImage() {}
void SceneLandMap::HideLandCompleteCongratulationsImage() {}
void SceneLandMap::TransitionToQuestCompleteScene() {}
void SceneLandMap::ShowLandIntroFlyBy() {}
void SceneLandMap::ShowAvatarFallingIn() {}
void SceneLandMap::SquishAvatar() {}
