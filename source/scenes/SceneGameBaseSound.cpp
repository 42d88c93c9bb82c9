// The play scene's sounds, music, background, watermarks and ambients.
#include "scenes/SceneGameBase.h"

void SceneGameBase::CreateSoundNodeMap() { m_SoundNodes.clear(); }

void SceneGameBase::PlaySoundNode(TZ2::UTF8String, bool) {}

void SceneGameBase::StopSoundNode(TZ2::UTF8String, bool) {}

void SceneGameBase::PlayHourglassSoundLoop() {}

void SceneGameBase::PlayBackgroundLoop() {}

void SceneGameBase::SetGameplayBackgroundImage() {}

void SceneGameBase::SetupWatermarks() {}

void SceneGameBase::CreateSceneAmbients() {}
