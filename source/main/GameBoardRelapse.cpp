#include "main/GameBoardRelapse.h"

#include "utils/Identity.h"

GameBoardRelapse::GameBoardRelapse() = default;

GameBoardRelapse::~GameBoardRelapse() = default;

void GameBoardRelapse::Setup(const TZ2::LuaVar&) {}

void GameBoardRelapse::InitializeBoardStructures()
{
    GameBoardBase::InitializeBoardStructures();
    m_FallDirections.assign(static_cast<size_t>(m_Rows) * static_cast<size_t>(m_Columns), FALLS_DOWN);
}

void GameBoardRelapse::SetupBlockCovers() { SetupSingleBoardCovers(); }

bool GameBoardRelapse::ProcessClickOnGameBoard(const TZ2::Point_t<float>& point, int type)
{
    return GameBoardBase::ProcessClickOnGameBoard(point, type);
}

void GameBoardRelapse::EmptyTheGrid() { GameBoardBase::EmptyTheGrid(); }

void GameBoardRelapse::MarkToRemove(int row, int column, int colour) { GameBoardBase::MarkToRemove(row, column, colour); }

int GameBoardRelapse::CheckForPowerup() { return GameBoardBase::CheckForPowerup(); }

void GameBoardRelapse::GetTopAndBottomRow(int& top, int& bottom) { GameBoardBase::GetTopAndBottomRow(top, bottom); }

bool GameBoardRelapse::AllBlocksGone() { return GameBoardBase::AllBlocksGone(); }

void GameBoardRelapse::CheckForBlockFall(int row, int column) { GameBoardBase::CheckForBlockFall(row, column); }

bool GameBoardRelapse::SetBlocksFalling(bool powerup) { return GameBoardBase::SetBlocksFalling(powerup); }

bool GameBoardRelapse::SetBlocksShifting() { return GameBoardBase::SetBlocksShifting(); }

bool GameBoardRelapse::CanMoveLeft(int row, int column, int margin)
{
    return GameBoardBase::CanMoveLeft(row, column, margin);
}

bool GameBoardRelapse::CanMoveRight(int row, int column, int margin)
{
    return GameBoardBase::CanMoveRight(row, column, margin);
}

void GameBoardRelapse::MoveBlock(int toRow, int toColumn, int fromRow, int fromColumn, int mode, int delay)
{
    GameBoardBase::MoveBlock(toRow, toColumn, fromRow, fromColumn, mode, delay);
}

void GameBoardRelapse::AdvanceLine(bool top) { GameBoardBase::AdvanceLine(top); }

bool GameBoardRelapse::IsSafeToAddRow() { return GameBoardBase::IsSafeToAddRow(); }

void GameBoardRelapse::HeartBeat() { GameBoardBase::HeartBeat(); }

void GameBoardRelapse::FeedStep() {}

bool GameBoardRelapse::ClearGrid() { return GameBoardBase::ClearGrid(); }

void GameBoardRelapse::ResetGrid(bool animate) { GameBoardBase::ResetGrid(animate); }

std::string GameBoardRelapse::GetHeartBeatName() const { return "GameBoardRelapse::HeartBeat" + IdentityOf(this); }

void GameBoardRelapse::PushUpRowFromSpaceBar()
{
    BlockCoverMouseDown(m_SpaceBarPushesTop);
    m_SpaceBarPushesTop = !m_SpaceBarPushesTop;
}

bool GameBoardRelapse::GravityBombDestroy(int) { return true; }

int GameBoardRelapse::GetFallDirection(int row, int column) const
{
    if (row < 0 || row >= m_Rows || column < 0 || column >= m_Columns || m_FallDirections.empty())
        return -1;
    return m_FallDirections[static_cast<size_t>(row) * static_cast<size_t>(m_Columns) + static_cast<size_t>(column)];
}

void GameBoardRelapse::SetFallDirection(int row, int column, int direction)
{
    if (row < 0 || row >= m_Rows || column < 0 || column >= m_Columns || m_FallDirections.empty())
        return;
    m_FallDirections[static_cast<size_t>(row) * static_cast<size_t>(m_Columns) + static_cast<size_t>(column)] =
        direction;
}
