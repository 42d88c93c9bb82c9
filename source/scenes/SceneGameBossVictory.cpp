// The boss victory: backdrop, stars, the avatar's and the boss's drop-in,
// the victory music and the rain of spinning blocks.
#include "scenes/SceneGameBossBase.h"

void SceneGameBossBase::StartOdeToJoy() {}

void SceneGameBossBase::OTJ_BlockSpinRain() {}

void SceneGameBossBase::OTJ_RespawnBlockSpinRain(TZ2::Sprite*) {}

void SceneGameBossBase::ScaleDownAvatar() {}
