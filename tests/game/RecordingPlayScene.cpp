/*
 * Records play-scene calls before they take effect: clicks and mode changes then go on to
 * SceneGameBase, while SetGameData and RemovePowerupTraySprite stop at the record, so a launch's
 * data and the tray's removal change nothing here.
 */
#include "game/RecordingPlayScene.h"

RecordingPlayScene::RecordingPlayScene() = default;

RecordingPlayScene::~RecordingPlayScene() = default;

void RecordingPlayScene::CountClick()
{
    BoardHostRecorder::CountClick();
    SceneGameBase::CountClick();
}

void RecordingPlayScene::CountBadClick()
{
    BoardHostRecorder::CountBadClick();
    SceneGameBase::CountBadClick();
}

void RecordingPlayScene::RemovePowerupTraySprite() { Record("RemovePowerupTraySprite"); }

void RecordingPlayScene::SetGameData(const MapNodeData& data, int land)
{
    Record("SetGameData " + std::to_string(data.m_NodeNumber) + " " + std::to_string(land));
}

void RecordingPlayScene::SetMode(eGameMode mode)
{
    RecordSetMode(mode);
    SceneGameBase::SetMode(mode);
}
