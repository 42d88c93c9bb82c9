#include "main/GameBoardStrategy.h"

#include "utils/Identity.h"

GameBoardStrategy::GameBoardStrategy() = default;

GameBoardStrategy::~GameBoardStrategy() = default;

void GameBoardStrategy::Setup(const TZ2::LuaVar&) {}

void GameBoardStrategy::InitializeNewGame()
{
    GameBoardBase::InitializeNewGame();
    m_StrategyInValue = 0;
}

void GameBoardStrategy::SetupBlockCovers() { SetupSingleBoardCovers(); }

int GameBoardStrategy::UpdateGameInResponseToClick(const TZ2::Point_t<float>& point, int type, bool powerup)
{
    return GameBoardBase::UpdateGameInResponseToClick(point, type, powerup);
}

int GameBoardStrategy::CheckForPowerup() { return GameBoardBase::CheckForPowerup(); }

void GameBoardStrategy::CheckForBonusLevel() { SetBonusLevel(false); }

void GameBoardStrategy::AdvanceLine(bool) {}

bool GameBoardStrategy::IsSafeToAddRow() { return GameBoardBase::IsSafeToAddRow(); }

void GameBoardStrategy::HeartBeat() {}

void GameBoardStrategy::ResetGrid(bool animate) { GameBoardBase::ResetGrid(animate); }

std::string GameBoardStrategy::GetHeartBeatName() const { return "GameBoardStrategy::HeartBeat" + IdentityOf(this); }

void GameBoardStrategy::IncrementStrategyInValue() { ++m_StrategyInValue; }

void GameBoardStrategy::FillFeedRow() {}

void GameBoardStrategy::PushRow() {}
