#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/UTF8String.h"
#include "math/Point.h"

namespace TZ2
{
class GameNode;
} // namespace TZ2

class BlockSprite;
class GameBoardBase;

// What a board reports to and asks of the scene it is played in: the only
// party it reaches for anything that spans boards. The play scene implements
// it; a board test can stand in a plain fake. The groups follow the scene's
// own parts.
class iBoardHost
{
public:
    virtual ~iBoardHost() = default;

    // ---- Core ----
    // The node the board's scene-wide effects are added to, and whose life
    // ends the board's calls back; null for none.
    virtual TZ2::GameNode* GetHostNode() = 0;
    virtual void IncreaseScore(int points) = 0;
    // A board begins its level-end or game-over rows; HideLevelComplete or
    // HideGameOver ends them.
    virtual void AddBoardFinishing() = 0;
    virtual void CommunicateBigChunkBonus() = 0;
    // Counts one line on the board's count and on the lines label.
    virtual void DecrementLinesLeft(int& lines, GameBoardBase* board) = 0;
    // The number the lines label shows; 0 without one.
    virtual int GetLinesLeft() = 0;
    // 2 for the small-block board; 0 by default.
    virtual int GetAestheticMode() = 0;
    // True for the games of two boards side by side.
    virtual bool IsDoubleGame() = 0;
    // Whether the computer opponent is playing at the moment, and where its
    // cursor points on screen ((-1, -1) without one).
    virtual bool IsComputerOpponentActive() = 0;
    virtual TZ2::Point_t<float> GetOpponentCursorPosition() = 0;
    // The blocks of the level's start are in.
    virtual void BlocksDoneEntering() = 0;
    virtual void SetPaletteNumber(int palette) = 0;
    virtual void EnableUndoButton(bool enabled) = 0;
    // A boss battle's own resource section, which holds its attack effects
    // (empty for a land without one); no value outside a boss battle.
    virtual std::optional<std::string> GetBossEffectSection() = 0;

    // ---- Bonus goals ----
    virtual int GetSecondaryObjective() = 0;
    virtual int GetSecondaryObjectiveGoal() = 0;
    virtual void SetSecondaryObjectiveFailed() = 0;
    virtual void CheckSecondaryObjectiveAllClear() = 0;
    virtual void CheckSecondaryBigGroup(int size) = 0;
    virtual void CheckSecondaryNoPowerups() = 0;
    // A click on the board, and one that removed nothing.
    virtual void CountClick() = 0;
    virtual void CountBadClick() = 0;

    // ---- HUD ----
    virtual void SetScoreSprite(int score) = 0;
    virtual void SetLevelSprite(int level) = 0;
    virtual void SetLinesLeftSprite(int lines) = 0;
    // A points pop-up at that place on screen.
    virtual void ShowBonusScore(int points, float x, float y) = 0;

    // ---- Level end ----
    virtual void CommunicateLevelComplete(bool flag) = 0;
    virtual void CommunicateGameOver() = 0;
    virtual void HideLevelComplete() = 0;
    virtual void HideGameOver() = 0;
    virtual void GiveCoins(int coins, bool fromToughBlocks) = 0;

    // ---- Multi-board ----
    // A strategy board's click raises the other board's strategy counter.
    virtual void CheckForPushingUpOtherBoard(GameBoardBase* board) = 0;
    // Pulses the board's frame and covers until called with false.
    virtual void FlashBoard(bool on, GameBoardBase* board) = 0;
    // Copies of the blocks fly from the board to empty cells of the other board.
    virtual void WarpBlocks(GameBoardBase* from, const std::vector<BlockSprite*>& blocks) = 0;
    // Whether warped blocks are still flying to the board.
    virtual bool IsWarpingTo(const GameBoardBase* board) const = 0;

    // ---- Sound ----
    virtual void PlaySoundNode(TZ2::UTF8String name, bool restart) = 0;
    virtual void StopSoundNode(TZ2::UTF8String name, bool flag) = 0;
    virtual void PlayHourglassSoundLoop() = 0;

    // ---- Tray ----
    // The tray power-up waiting to be placed, -1 for none.
    virtual int GetPowerupTrayClickedType() = 0;
    virtual void ResetPowerupTrayClickedType() = 0;
    virtual void AddTraySprite(int type) = 0;
    // A tray slot or editor button of that type was pressed.
    virtual void CommunicateTrayPowerupClick(int type) = 0;
};
