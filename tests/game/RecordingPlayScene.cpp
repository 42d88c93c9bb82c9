#include "game/RecordingPlayScene.h"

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

RecordingPlayScene::RecordingPlayScene() = default;

RecordingPlayScene::~RecordingPlayScene() = default;

std::vector<std::string> RecordingPlayScene::CallsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& call : m_Calls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            found.push_back(call);
    return found;
}

int RecordingPlayScene::Count(const std::string& call) const
{
    return static_cast<int>(std::count(m_Calls.begin(), m_Calls.end(), call));
}

int RecordingPlayScene::BoardIndex(GameBoardBase* board) const
{
    const auto found = std::find(m_Boards.begin(), m_Boards.end(), board);
    return found == m_Boards.end() ? -1 : static_cast<int>(found - m_Boards.begin());
}

void RecordingPlayScene::AddBoardFinishing()
{
    Record("AddBoardFinishing");
    ++m_BoardsFinishing;
}

void RecordingPlayScene::BlocksDoneEntering()
{
    Record("BlocksDoneEntering");
    if (m_State == eGameState::PLAYING)
        return;
    if (m_State == eGameState::PAUSED)
        m_ResumeState = eGameState::PLAYING;
    else
        m_State = eGameState::PLAYING;
}

void RecordingPlayScene::CheckForPushingUpOtherBoard(GameBoardBase* board)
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

void RecordingPlayScene::CheckSecondaryBigGroup(int size) { Record("CheckSecondaryBigGroup " + std::to_string(size)); }
void RecordingPlayScene::CheckSecondaryNoPowerups() { Record("CheckSecondaryNoPowerups"); }
void RecordingPlayScene::CheckSecondaryObjectiveAllClear() { Record("CheckSecondaryObjectiveAllClear"); }
void RecordingPlayScene::CommunicateBigChunkBonus() { Record("CommunicateBigChunkBonus"); }

void RecordingPlayScene::CommunicateGameOver()
{
    Record("CommunicateGameOver");
    m_State = eGameState::GAME_OVER;
}

void RecordingPlayScene::CommunicateLevelComplete(bool flag)
{
    Record("CommunicateLevelComplete " + Flag(flag));
    if (m_State == eGameState::LEVEL_COMPLETE)
        return;
    m_State = eGameState::LEVEL_COMPLETE;
    for (GameBoardBase* board : m_Boards)
        board->FillInEmptySpacesOnLevelComplete(flag);
}

void RecordingPlayScene::CountClick()
{
    Record("CountClick");
    SceneGameBase::CountClick();
}

void RecordingPlayScene::CountBadClick()
{
    Record("CountBadClick");
    SceneGameBase::CountBadClick();
}

void RecordingPlayScene::DecrementLinesLeft(int& lines, GameBoardBase* board)
{
    Record("DecrementLinesLeft " + std::to_string(lines) + " " + std::to_string(BoardIndex(board)));
    // The continuous modes count lines up.
    if (m_GameMode == eGameMode::CONTINUOUS || m_GameMode == eGameMode::DOUBLE_CONTINUOUS)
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

void RecordingPlayScene::EnableUndoButton(bool enabled) { Record("EnableUndoButton " + Flag(enabled)); }

void RecordingPlayScene::FlashBoard(bool on, GameBoardBase* board)
{
    Record("FlashBoard " + Flag(on) + " " + std::to_string(BoardIndex(board)));
}

void RecordingPlayScene::GiveCoins(int coins, bool fromToughBlocks)
{
    Record("GiveCoins " + std::to_string(coins) + " " + Flag(fromToughBlocks));
}

void RecordingPlayScene::HideGameOver()
{
    Record("HideGameOver");
    --m_BoardsFinishing;
}

void RecordingPlayScene::HideLevelComplete()
{
    Record("HideLevelComplete");
    --m_BoardsFinishing;
}

void RecordingPlayScene::IncreaseScore(int points)
{
    Record("IncreaseScore " + std::to_string(points));
    m_Score += points;
}

void RecordingPlayScene::PlaySoundNode(TZ2::UTF8String name, bool restart)
{
    Record("PlaySoundNode " + std::string(name) + " " + Flag(restart));
}

void RecordingPlayScene::StopSoundNode(TZ2::UTF8String name, bool flag)
{
    Record("StopSoundNode " + std::string(name) + " " + Flag(flag));
}

void RecordingPlayScene::PlayHourglassSoundLoop() { Record("PlayHourglassSoundLoop"); }
void RecordingPlayScene::SetLevelSprite(int level) { Record("SetLevelSprite " + std::to_string(level)); }

void RecordingPlayScene::SetLinesLeftSprite(int lines)
{
    Record("SetLinesLeftSprite " + std::to_string(lines));
    m_LinesShown = lines;
}

void RecordingPlayScene::SetScoreSprite(int score)
{
    Record("SetScoreSprite " + std::to_string(score));
    m_Score = score;
}

void RecordingPlayScene::ShowBonusScore(int points, float x, float y)
{
    Record("ShowBonusScore " + std::to_string(points) + " " + Number(x) + " " + Number(y));
}

void RecordingPlayScene::WarpBlocks(GameBoardBase* from, const std::vector<BlockSprite*>& blocks)
{
    Record("WarpBlocks " + std::to_string(BoardIndex(from)) + " " + std::to_string(blocks.size()));
}

void RecordingPlayScene::SetSecondaryObjectiveFailed() { Record("SetSecondaryObjectiveFailed"); }

int RecordingPlayScene::GetAestheticMode() { return m_Script.aestheticMode; }
int RecordingPlayScene::GetLinesLeft() { return m_LinesShown; }
int RecordingPlayScene::GetPowerupTrayClickedType() { return m_Script.trayType; }

void RecordingPlayScene::ResetPowerupTrayClickedType()
{
    Record("ResetPowerupTrayClickedType");
    m_Script.trayType = -1;
}

int RecordingPlayScene::GetSecondaryObjective() { return m_Script.secondaryObjective; }
int RecordingPlayScene::GetSecondaryObjectiveGoal() { return m_Script.secondaryObjectiveGoal; }
bool RecordingPlayScene::IsDoubleGame() { return m_Script.doubleGame; }
bool RecordingPlayScene::IsComputerOpponentActive() { return m_Script.computerOpponentActive; }
void RecordingPlayScene::AddTraySprite(int type) { Record("AddTraySprite " + std::to_string(type)); }

void RecordingPlayScene::CommunicateTrayPowerupClick(int type)
{
    Record("CommunicateTrayPowerupClick " + std::to_string(type));
}

void RecordingPlayScene::RemovePowerupTraySprite() { Record("RemovePowerupTraySprite"); }

void RecordingPlayScene::SetGameData(const MapNodeData& data, int land)
{
    Record("SetGameData " + std::to_string(data.m_NodeNumber) + " " + std::to_string(land));
}

void RecordingPlayScene::SetPaletteNumber(int palette)
{
    Record("SetPaletteNumber " + std::to_string(palette));
    m_Palette = palette;
    for (GameBoardBase* board : m_Boards)
        board->UpdatePalette(palette);
}

void RecordingPlayScene::SetMode(eGameMode mode)
{
    Record("SetMode " + std::to_string(static_cast<int>(mode)));
    SceneGameBase::SetMode(mode);
}
