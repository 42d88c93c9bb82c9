#include "game/RecordingBoardHost.h"

void RecordingBoardHost::SetMode(eGameMode mode)
{
    RecordSetMode(mode);
    m_Mode = mode;
}

void RecordingBoardHost::CountClick()
{
    BoardHostRecorder::CountClick();
    ++m_ClickCount;
}

void RecordingBoardHost::CountBadClick()
{
    BoardHostRecorder::CountBadClick();
    ++m_BadClickCount;
}

// A host without an opponent, warps or a boss battle, as the play scene of one board.
TZ2::Point_t<float> RecordingBoardHost::GetOpponentCursorPosition() { return TZ2::Point_t<float>(-1.0f, -1.0f); }
bool RecordingBoardHost::IsWarpingTo(const GameBoardBase*) const { return false; }
std::optional<std::string> RecordingBoardHost::GetBossEffectSection() { return std::nullopt; }
