#pragma once

#include <string>

#include "main/GameBoardBase.h"

// The board of strategy mode: nothing is fed on a beat. Every counted move
// asks for a row, on this board when it is the scene's only one, on the
// other board in a two-board game, so the player sets the pace. Each push
// uses a line of the level; a push with blocks left in the top row ends the
// game. Also each board of the double strategy game.
class GameBoardStrategy : public GameBoardBase
{
public:
    GameBoardStrategy();
    ~GameBoardStrategy() override;

    // ---- Overrides of the base board ----
    void Setup(const TZ2::LuaVar& table) override;
    void InitializeNewGame() override;
    void SetupBlockCovers() override;
    int UpdateGameInResponseToClick(const TZ2::Point_t<float>& point, int type, bool powerup) override;
    int CheckForPowerup() override;
    // No strategy level is a bonus level.
    void CheckForBonusLevel() override;
    // Asks for a row; taken back at once when it could not be granted.
    void AdvanceLine(bool fromCover) override;
    // Safe while the top row is empty.
    bool IsSafeToAddRow() override;
    void HeartBeat() override;
    // The base's layout with an empty feed row.
    void ResetGrid(bool animate) override;
    std::string GetHeartBeatName() const override;

    // One more row asked for; the scene calls it for every counted move.
    void IncrementStrategyInValue();
    int GetStrategyInValue() const { return m_StrategyInValue; }
    int GetFeedCountdown() const { return m_FeedCountdown; }
    int GetCoverHeld() const { return m_CoverHeld; }

protected:
    bool IsTopRowEmpty();
    // Fills the feed row from where the feed stands and starts it again from the left.
    void FillFeedRow();
    // Moves every row up, refills the feed row, and ends the game or the level as the push says.
    void PushRow();

    // Rows asked for and not yet pushed or filled.
    int m_StrategyInValue = 0;
};
