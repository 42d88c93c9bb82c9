#pragma once

#include "game/BoardHostRecorder.h"
#include "game/PlainPlayScene.h"
#include "scenes/SceneGameBase.h"

// The play scene as the boards see it: a real play scene whose board-host
// calls are recorded and answered as BoardHostRecorder does, with the choices
// of a launch (game data, mode) and the tray's removal recorded too. The host
// node, the opponent, warps, the boss battle, the mode and the click counts
// stay the scene's own.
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
