#pragma once

#include "game/BoardHostRecorder.h"
#include "scenes/SceneQuarrix.h"

// A plain fake of the board host: its calls are recorded and answered as
// BoardHostRecorder does; it keeps the mode and the click counts itself, has
// the host node it is given, and stands without an opponent, warps or a boss
// battle.
class RecordingBoardHost : public BoardHostRecorder<iBoardHost>
{
public:
    // The mode the lines count in: the continuous modes count up.
    void SetMode(eGameMode mode);
    void SetHostNode(TZ2::GameNode* node) { m_HostNode = node; }

    TZ2::GameNode* GetHostNode() override { return m_HostNode; }
    void CountClick() override;
    void CountBadClick() override;
    TZ2::Point_t<float> GetOpponentCursorPosition() override;
    bool IsWarpingTo(const GameBoardBase* board) const override;
    std::optional<std::string> GetBossEffectSection() override;

    eGameMode m_Mode = eGameMode::CLASSIC;
    int m_ClickCount = 0;
    int m_BadClickCount = 0;

protected:
    eGameMode CountingMode() const override { return m_Mode; }

private:
    TZ2::GameNode* m_HostNode = nullptr;
};

// A plain scene that is its own recording board host, so that the boards,
// blocks and tray slots under it find it up the tree and its animation group
// runs their named animations.
class RecordingHostScene : public SceneQuarrix, public RecordingBoardHost
{
public:
    RecordingHostScene() { SetHostNode(this); }

    // The play state the tests read is the host's, not the scene's.
    using RecordingBoardHost::m_State;
};
