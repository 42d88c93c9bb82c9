#pragma once

#include <string>

#include "main/GameBoardBase.h"
#include "main/RelapseRules.h"

// The board of relapse mode: blocks come in from a feed row below the field
// and from one above it, and each falls toward the side it came from, so two
// stacks grow toward each other. A push that finds a column without a free
// cell ends the game; the gravity bomb turns every block around. Also each
// board of the double relapse game, and the base of the spider boss board.
class GameBoardRelapse : public GameBoardBase
{
public:
    // Fall directions a cell may hold; any other value is none.
    static constexpr int FALLS_UP = RelapseRules::FALLS_UP;
    static constexpr int FALLS_DOWN = RelapseRules::FALLS_DOWN;

    GameBoardRelapse();
    ~GameBoardRelapse() override;

    // ---- Overrides of the base board ----
    void Setup(const TZ2::LuaVar& table) override;
    void InitializeBoardStructures() override;
    void SetupBlockCovers() override;
    bool ProcessClickOnGameBoard(const TZ2::Point_t<float>& point, int type) override;
    void EmptyTheGrid() override;
    void MarkToRemove(int row, int column, int colour) override;
    int CheckForPowerup() override;
    void GetTopAndBottomRow(int& top, int& bottom) override;
    bool AllBlocksGone() override;
    void CheckForBlockFall(int row, int column) override;
    bool SetBlocksFalling(bool powerup) override;
    bool SetBlocksShifting() override;
    bool CanMoveLeft(int row, int column, int margin) override;
    bool CanMoveRight(int row, int column, int margin) override;
    void MoveBlock(int toRow, int toColumn, int fromRow, int fromColumn, ePositionMode mode, int delay) override;
    // Fills the top (true) or bottom (false) feed row at once, so that the
    // next beat pushes it.
    void AdvanceLine(bool top) override;
    bool IsSafeToAddRow() override;
    void HeartBeat() override;
    bool ClearGrid() override;
    void ResetGrid(bool animate) override;
    std::string GetHeartBeatName() const override;
    // The top feed first, then alternately the bottom and the top.
    void PushUpRowFromSpaceBar() override;

    // Turns every block of the playing rows to the other direction than the
    // one given; true.
    bool GravityBombDestroy(int direction);

    // ---- State ----
    int GetFallDirection(int row, int column) const;
    void SetFallDirection(int row, int column, int direction);
    int GetTopFeedCount() const { return m_TopFeedCount; }
    int GetBottomFeedCount() const { return m_BottomFeedCount; }
    int GetFeedPosition() const { return m_FeedPosition; }
    bool IsTopFeedEnabled() const { return m_TopFeedEnabled; }
    bool SpaceBarPushesTop() const { return m_SpaceBarPushesTop; }

protected:
    // One step of the feed when its countdown ran out.
    void FeedStep();
    // The next block into the top (true) or bottom feed row, at the column its count gives.
    void FeedOneBlock(bool top);
    // Pushes the full feed row in and empties it.
    void PushFeedRow(bool top);
    // The step shift of the stacks at one row.
    void ShiftColumnsAtRow(int row);

    // The direction each cell's block falls in; an emptied cell keeps the last one.
    RelapseRules::DirectionGrid m_FallDirections;
    int m_TopFeedCount = 0;
    int m_BottomFeedCount = 0;
    bool m_TopFeedEnabled = false;
    bool m_SpaceBarPushesTop = true;
};
