#pragma once

#include "game/BoardHostRecorder.h"
#include "game/PlainPlayScene.h"
#include "scenes/SceneGameBase.h"

// The play scene as the boards see it, until the real one lands: it records
// every call in order as a line ("IncreaseScore 12"), answers the boards'
// questions from its script, and runs the few flows that let a board play a
// level to its end: lines left, the end of the entry, level complete, game
// over, score, boards finishing, and pushing the other board. The host node,
// the opponent, warps, the boss battle, the mode and the click counts are the
// scene's own.
class RecordingPlayScene : public BoardHostRecorder<PlainPlayScene<SceneGameBase>>
{
public:
    RecordingPlayScene();
    ~RecordingPlayScene() override;

    void CountClick() override;
    void CountBadClick() override;
    void RemovePowerupTraySprite() override;
    void SetGameData(const MapNodeData& data, int land) override;
    void SetMode(eGameMode mode) override;

protected:
    eGameMode CountingMode() const override { return GetMode(); }
};
