/*
 * Stands in for the game scene that boards report to. Each notification is written as one line of
 * text, the name followed by its arguments, and tests search those lines with Count and
 * CallsStartingWith. Some notifications also update a small amount of state, such as the game
 * state, score, lines shown and number of boards finishing, or pass a change on to the boards.
 * Questions from a board are mostly answered from m_Script, which a test fills in beforehand, and
 * leave no line.
 */
#include "game/BoardHostRecorder.h"

#include <algorithm>

#include "game/PlainPlayScene.h"
#include "main/GameBoardBase.h"
#include "scenes/SceneGameBase.h"

namespace
{
std::string Flag(bool value) { return value ? "true" : "false"; }
// Shortens std::to_string's six decimals so that expected lines are easy to write: 12.5 goes from
// "12.500000" to "12.5", and 100 from "100.000000" through "100." to "100". The decimal point
// stops the trimming, so zeros of the whole part survive.
std::string Number(float value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}
} // namespace

// Keeps the order of recording. The prefix need not end at a word: "PlaySoundNode SOUND_BLOCK_D"
// finds both the dropped and the done-sliding sounds, and an empty prefix returns every line.
template <class Base>
std::vector<std::string> BoardHostRecorder<Base>::CallsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& call : m_Calls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            found.push_back(call);
    return found;
}

// Compares whole lines, arguments included: "PlaySoundNode" alone counts nothing, while
// "PlaySoundNode SOUND_BLOCK_DROPPED true" counts that one sound.
template <class Base>
int BoardHostRecorder<Base>::Count(const std::string& call) const
{
    return static_cast<int>(std::count(m_Calls.begin(), m_Calls.end(), call));
}

// Lines name a board by its place in m_Boards, since a pointer would differ between runs. A board
// that is not in the list gives -1.
template <class Base>
int BoardHostRecorder<Base>::BoardIndex(GameBoardBase* board) const
{
    const auto found = std::find(m_Boards.begin(), m_Boards.end(), board);
    return found == m_Boards.end() ? -1 : static_cast<int>(found - m_Boards.begin());
}

// The count goes up here and down in HideGameOver and HideLevelComplete, with no lower limit, so
// an unmatched hide makes it negative.
template <class Base>
void BoardHostRecorder<Base>::AddBoardFinishing()
{
    Record("AddBoardFinishing");
    ++m_BoardsFinishing;
}

template <class Base>
void BoardHostRecorder<Base>::BlocksDoneEntering()
{
    Record("BlocksDoneEntering");
    if (m_State == eGameState::PLAYING)
        return;
    // A paused game stays paused and only remembers to resume as playing. Any other state, game
    // over included, changes to PLAYING at once.
    if (m_State == eGameState::PAUSED)
        m_ResumeState = eGameState::PLAYING;
    else
        m_State = eGameState::PLAYING;
}

// Picks the most recently added board other than the caller: with boards 0, 1 and 2, board 0
// pushes 2 and board 2 pushes 1. With fewer than two boards the caller itself is pushed. Two lines
// are recorded, the request and the choice, before the optional callback runs.
template <class Base>
void BoardHostRecorder<Base>::CheckForPushingUpOtherBoard(GameBoardBase* board)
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

// The secondary checks only leave a line; they neither evaluate the objective nor change any
// state.
template <class Base>
void BoardHostRecorder<Base>::CheckSecondaryBigGroup(int size) { Record("CheckSecondaryBigGroup " + std::to_string(size)); }

template <class Base>
void BoardHostRecorder<Base>::CheckSecondaryNoPowerups() { Record("CheckSecondaryNoPowerups"); }

template <class Base>
void BoardHostRecorder<Base>::CheckSecondaryObjectiveAllClear() { Record("CheckSecondaryObjectiveAllClear"); }

template <class Base>
void BoardHostRecorder<Base>::CommunicateBigChunkBonus() { Record("CommunicateBigChunkBonus"); }

template <class Base>
void BoardHostRecorder<Base>::CommunicateGameOver()
{
    Record("CommunicateGameOver");
    m_State = eGameState::GAME_OVER;
}

template <class Base>
void BoardHostRecorder<Base>::CommunicateLevelComplete(bool flag)
{
    Record("CommunicateLevelComplete " + Flag(flag));
    if (m_State == eGameState::LEVEL_COMPLETE)
        return;
    // Set before the boards are filled, so that if filling makes a board report completion again,
    // the check above ends that call instead of filling once more. The repeated report is still
    // recorded.
    m_State = eGameState::LEVEL_COMPLETE;
    for (GameBoardBase* board : m_Boards)
        board->FillInEmptySpacesOnLevelComplete(flag);
}

template <class Base>
void BoardHostRecorder<Base>::CountClick() { Record("CountClick"); }

template <class Base>
void BoardHostRecorder<Base>::CountBadClick() { Record("CountBadClick"); }

// Changes the caller's own counter through the reference and moves m_LinesShown by the same step.
// The continuous modes count up, the others down. The line holds the value before the change: 5 is
// recorded as 5 and then becomes 6 or 4.
template <class Base>
void BoardHostRecorder<Base>::DecrementLinesLeft(int& lines, GameBoardBase* board)
{
    Record("DecrementLinesLeft " + std::to_string(lines) + " " + std::to_string(BoardIndex(board)));
    const eGameMode mode = CountingMode();
    if (mode == eGameMode::CONTINUOUS || mode == eGameMode::DOUBLE_CONTINUOUS)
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

template <class Base>
void BoardHostRecorder<Base>::EnableUndoButton(bool enabled) { Record("EnableUndoButton " + Flag(enabled)); }

template <class Base>
void BoardHostRecorder<Base>::FlashBoard(bool on, GameBoardBase* board)
{
    Record("FlashBoard " + Flag(on) + " " + std::to_string(BoardIndex(board)));
}

template <class Base>
void BoardHostRecorder<Base>::GiveCoins(int coins, bool fromToughBlocks)
{
    Record("GiveCoins " + std::to_string(coins) + " " + Flag(fromToughBlocks));
}

template <class Base>
void BoardHostRecorder<Base>::HideGameOver()
{
    Record("HideGameOver");
    --m_BoardsFinishing;
}

template <class Base>
void BoardHostRecorder<Base>::HideLevelComplete()
{
    Record("HideLevelComplete");
    --m_BoardsFinishing;
}

// Adds to the running score, whereas SetScoreSprite replaces it.
template <class Base>
void BoardHostRecorder<Base>::IncreaseScore(int points)
{
    Record("IncreaseScore " + std::to_string(points));
    m_Score += points;
}

template <class Base>
void BoardHostRecorder<Base>::PlaySoundNode(TZ2::UTF8String name, bool restart)
{
    Record("PlaySoundNode " + std::string(name) + " " + Flag(restart));
}

template <class Base>
void BoardHostRecorder<Base>::StopSoundNode(TZ2::UTF8String name, bool flag)
{
    Record("StopSoundNode " + std::string(name) + " " + Flag(flag));
}

template <class Base>
void BoardHostRecorder<Base>::PlayHourglassSoundLoop() { Record("PlayHourglassSoundLoop"); }

template <class Base>
void BoardHostRecorder<Base>::SetLevelSprite(int level) { Record("SetLevelSprite " + std::to_string(level)); }

template <class Base>
void BoardHostRecorder<Base>::SetLinesLeftSprite(int lines)
{
    Record("SetLinesLeftSprite " + std::to_string(lines));
    // GetLinesLeft returns this value, so what a board last displayed is also what it reads back.
    m_LinesShown = lines;
}

template <class Base>
void BoardHostRecorder<Base>::SetScoreSprite(int score)
{
    Record("SetScoreSprite " + std::to_string(score));
    m_Score = score;
}

// The position goes through Number, so 150 points at 12.5, 40 reads "ShowBonusScore 150 12.5 40".
template <class Base>
void BoardHostRecorder<Base>::ShowBonusScore(int points, float x, float y)
{
    Record("ShowBonusScore " + std::to_string(points) + " " + Number(x) + " " + Number(y));
}

// Records only the sending board and the number of blocks; the blocks are not handed to another
// board.
template <class Base>
void BoardHostRecorder<Base>::WarpBlocks(GameBoardBase* from, const std::vector<BlockSprite*>& blocks)
{
    Record("WarpBlocks " + std::to_string(BoardIndex(from)) + " " + std::to_string(blocks.size()));
}

template <class Base>
void BoardHostRecorder<Base>::SetSecondaryObjectiveFailed() { Record("SetSecondaryObjectiveFailed"); }

template <class Base>
int BoardHostRecorder<Base>::GetAestheticMode() { return m_Script.aestheticMode; }

template <class Base>
int BoardHostRecorder<Base>::GetLinesLeft() { return m_LinesShown; }

template <class Base>
int BoardHostRecorder<Base>::GetPowerupTrayClickedType() { return m_Script.trayType; }

template <class Base>
void BoardHostRecorder<Base>::ResetPowerupTrayClickedType()
{
    Record("ResetPowerupTrayClickedType");
    // Clears the scripted click, so GetPowerupTrayClickedType returns -1 until a test sets a type
    // again.
    m_Script.trayType = -1;
}

template <class Base>
int BoardHostRecorder<Base>::GetSecondaryObjective() { return m_Script.secondaryObjective; }

template <class Base>
int BoardHostRecorder<Base>::GetSecondaryObjectiveGoal() { return m_Script.secondaryObjectiveGoal; }

template <class Base>
bool BoardHostRecorder<Base>::IsDoubleGame() { return m_Script.doubleGame; }

template <class Base>
bool BoardHostRecorder<Base>::IsComputerOpponentActive() { return m_Script.computerOpponentActive; }

template <class Base>
void BoardHostRecorder<Base>::AddTraySprite(int type) { Record("AddTraySprite " + std::to_string(type)); }

template <class Base>
void BoardHostRecorder<Base>::CommunicateTrayPowerupClick(int type)
{
    Record("CommunicateTrayPowerupClick " + std::to_string(type));
}

template <class Base>
void BoardHostRecorder<Base>::SetPaletteNumber(int palette)
{
    Record("SetPaletteNumber " + std::to_string(palette));
    m_Palette = palette;
    // Passed on to every board in the list, so a palette change made by one board reaches them
    // all, itself included if it was added.
    for (GameBoardBase* board : m_Boards)
        board->UpdatePalette(palette);
}

// The mode is written as its enum number, so reordering eGameMode changes the expected lines.
template <class Base>
void BoardHostRecorder<Base>::RecordSetMode(eGameMode mode)
{
    Record("SetMode " + std::to_string(static_cast<int>(mode)));
}

// The member definitions live in this source file, so other files can link only against the bases
// instantiated here; a further base needs its own line.
template class BoardHostRecorder<iBoardHost>;
template class BoardHostRecorder<PlainPlayScene<SceneGameBase>>;
