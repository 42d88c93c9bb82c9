#include "game/RecordingBoardHost.h"

#include <algorithm>

#include "main/GameBoardBase.h"

namespace
{
std::string Flag(bool value) { return value ? "true" : "false"; }
std::string Number(float value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}
} // namespace

std::vector<std::string> RecordingBoardHost::CallsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& call : m_Calls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            found.push_back(call);
    return found;
}

int RecordingBoardHost::Count(const std::string& call) const
{
    return static_cast<int>(std::count(m_Calls.begin(), m_Calls.end(), call));
}

int RecordingBoardHost::BoardIndex(GameBoardBase* board) const
{
    const auto found = std::find(m_Boards.begin(), m_Boards.end(), board);
    return found == m_Boards.end() ? -1 : static_cast<int>(found - m_Boards.begin());
}

void RecordingBoardHost::AddBoardFinishing()
{
    Record("AddBoardFinishing");
    ++m_BoardsFinishing;
}

void RecordingBoardHost::BlocksDoneEntering()
{
    Record("BlocksDoneEntering");
    if (m_State == eGameState::PLAYING)
        return;
    if (m_State == eGameState::PAUSED)
        m_ResumeState = eGameState::PLAYING;
    else
        m_State = eGameState::PLAYING;
}

void RecordingBoardHost::CheckForPushingUpOtherBoard(GameBoardBase* board)
{
    Record("CheckForPushingUpOtherBoard " + std::to_string(BoardIndex(board)));
    GameBoardBase* pushed = board;
    if (m_Boards.size() >= 2)
        for (auto it = m_Boards.rbegin(); it != m_Boards.rend(); ++it)
            if (*it != board)
            {
                pushed = *it;
                break;
            }
    Record("push board " + std::to_string(BoardIndex(pushed)));
    if (m_OnPushOtherBoard)
        m_OnPushOtherBoard(pushed);
}

void RecordingBoardHost::CheckSecondaryBigGroup(int size) { Record("CheckSecondaryBigGroup " + std::to_string(size)); }
void RecordingBoardHost::CheckSecondaryNoPowerups() { Record("CheckSecondaryNoPowerups"); }
void RecordingBoardHost::CheckSecondaryObjectiveAllClear() { Record("CheckSecondaryObjectiveAllClear"); }
void RecordingBoardHost::CommunicateBigChunkBonus() { Record("CommunicateBigChunkBonus"); }

void RecordingBoardHost::CommunicateGameOver()
{
    Record("CommunicateGameOver");
    m_State = eGameState::GAME_OVER;
}

void RecordingBoardHost::CommunicateLevelComplete(bool flag)
{
    Record("CommunicateLevelComplete " + Flag(flag));
    if (m_State == eGameState::LEVEL_COMPLETE)
        return;
    m_State = eGameState::LEVEL_COMPLETE;
    for (GameBoardBase* board : m_Boards)
        board->FillInEmptySpacesOnLevelComplete(flag);
}

void RecordingBoardHost::CountClick()
{
    Record("CountClick");
    ++m_ClickCount;
}

void RecordingBoardHost::CountBadClick()
{
    Record("CountBadClick");
    ++m_BadClickCount;
}

void RecordingBoardHost::DecrementLinesLeft(int& lines, GameBoardBase* board)
{
    Record("DecrementLinesLeft " + std::to_string(lines) + " " + std::to_string(BoardIndex(board)));
    // The continuous modes count lines up.
    if (m_Mode == eGameMode::CONTINUOUS || m_Mode == eGameMode::DOUBLE_CONTINUOUS)
    {
        ++lines;
        ++m_LinesShown;
    }
    else
    {
        --lines;
        --m_LinesShown;
    }
}

void RecordingBoardHost::EnableUndoButton(bool enabled) { Record("EnableUndoButton " + Flag(enabled)); }

void RecordingBoardHost::FlashBoard(bool on, GameBoardBase* board)
{
    Record("FlashBoard " + Flag(on) + " " + std::to_string(BoardIndex(board)));
}

void RecordingBoardHost::GiveCoins(int coins, bool fromToughBlocks)
{
    Record("GiveCoins " + std::to_string(coins) + " " + Flag(fromToughBlocks));
}

void RecordingBoardHost::HideGameOver()
{
    Record("HideGameOver");
    --m_BoardsFinishing;
}

void RecordingBoardHost::HideLevelComplete()
{
    Record("HideLevelComplete");
    --m_BoardsFinishing;
}

void RecordingBoardHost::IncreaseScore(int points)
{
    Record("IncreaseScore " + std::to_string(points));
    m_Score += points;
}

void RecordingBoardHost::PlaySoundNode(TZ2::UTF8String name, bool restart)
{
    Record("PlaySoundNode " + std::string(name) + " " + Flag(restart));
}

void RecordingBoardHost::StopSoundNode(TZ2::UTF8String name, bool flag)
{
    Record("StopSoundNode " + std::string(name) + " " + Flag(flag));
}

void RecordingBoardHost::PlayHourglassSoundLoop() { Record("PlayHourglassSoundLoop"); }
void RecordingBoardHost::SetLevelSprite(int level) { Record("SetLevelSprite " + std::to_string(level)); }

void RecordingBoardHost::SetLinesLeftSprite(int lines)
{
    Record("SetLinesLeftSprite " + std::to_string(lines));
    m_LinesShown = lines;
}

void RecordingBoardHost::SetScoreSprite(int score)
{
    Record("SetScoreSprite " + std::to_string(score));
    m_Score = score;
}

void RecordingBoardHost::ShowBonusScore(int points, float x, float y)
{
    Record("ShowBonusScore " + std::to_string(points) + " " + Number(x) + " " + Number(y));
}

void RecordingBoardHost::WarpBlocks(GameBoardBase* from, const std::vector<BlockSprite*>& blocks)
{
    Record("WarpBlocks " + std::to_string(BoardIndex(from)) + " " + std::to_string(blocks.size()));
}

void RecordingBoardHost::SetSecondaryObjectiveFailed() { Record("SetSecondaryObjectiveFailed"); }

int RecordingBoardHost::GetAestheticMode() { return m_Script.aestheticMode; }
int RecordingBoardHost::GetLinesLeft() { return m_LinesShown; }
int RecordingBoardHost::GetPowerupTrayClickedType() { return m_Script.trayType; }

void RecordingBoardHost::ResetPowerupTrayClickedType()
{
    Record("ResetPowerupTrayClickedType");
    m_Script.trayType = -1;
}

int RecordingBoardHost::GetSecondaryObjective() { return m_Script.secondaryObjective; }
int RecordingBoardHost::GetSecondaryObjectiveGoal() { return m_Script.secondaryObjectiveGoal; }
bool RecordingBoardHost::IsDoubleGame() { return m_Script.doubleGame; }
bool RecordingBoardHost::IsComputerOpponentActive() { return m_Script.computerOpponentActive; }
void RecordingBoardHost::AddTraySprite(int type) { Record("AddTraySprite " + std::to_string(type)); }

void RecordingBoardHost::CommunicateTrayPowerupClick(int type)
{
    Record("CommunicateTrayPowerupClick " + std::to_string(type));
}


void RecordingBoardHost::SetPaletteNumber(int palette)
{
    Record("SetPaletteNumber " + std::to_string(palette));
    m_Palette = palette;
    for (GameBoardBase* board : m_Boards)
        board->UpdatePalette(palette);
}

void RecordingBoardHost::SetMode(eGameMode mode)
{
    Record("SetMode " + std::to_string(static_cast<int>(mode)));
    m_Mode = mode;
}

// A host without an opponent, warps or a boss battle, as the play scene of one board.
TZ2::Point_t<float> RecordingBoardHost::GetOpponentCursorPosition() { return TZ2::Point_t<float>(-1.0f, -1.0f); }
bool RecordingBoardHost::IsWarpingTo(const GameBoardBase*) const { return false; }
std::optional<std::string> RecordingBoardHost::GetBossEffectSection() { return std::nullopt; }
