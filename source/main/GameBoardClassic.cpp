/*
 * Supplies the classic cover layout and power-up draw on top of the base board, handing the draw
 * this board's random source, level, speed and tuning values.
 */
#include "main/GameBoardClassic.h"

#include "main/Powerups.h"
#include "main/QuickPlayDraws.h"
#include "utils/GameData.h"

GameBoardClassic::GameBoardClassic() = default;

GameBoardClassic::~GameBoardClassic() = default;

void GameBoardClassic::Setup(const TZ2::LuaVar&) {}

void GameBoardClassic::SetupBlockCovers() { SetupSingleBoardCovers(); }

int GameBoardClassic::CheckForPowerup()
{
    // Read at every draw, so that tuning takes effect at once.
    const Powerups::ByRow levels(&Powerups::Powerup::classicLevelKey, [](const char* key) { return TuningInt(key); });
    // The callback lets the draw count blocks of a type on this board.
    return QuickPlayDraws::Classic(*m_Random, m_Level, m_Speed, IsTwoBoardGame(), levels, m_BlocksSincePowerup,
                                   [this](int type) { return CountBlock(type); });
}
