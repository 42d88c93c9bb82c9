#include "main/GameBoardClassic.h"

#include "main/LevelRules.h"
#include "utils/GameData.h"

GameBoardClassic::GameBoardClassic() = default;

GameBoardClassic::~GameBoardClassic() = default;

void GameBoardClassic::Setup(const TZ2::LuaVar&) {}

void GameBoardClassic::SetupBlockCovers() { SetupSingleBoardCovers(); }

int GameBoardClassic::CheckForPowerup()
{
    // Read at every draw, so that tuning takes effect at once.
    LevelRules::ClassicLevels levels;
    levels.toughBlock = TuningInt("CLASSIC_LEVEL_TOUGHBLOCK");
    levels.hourglass = TuningInt("CLASSIC_LEVEL_HOURGLASS");
    levels.rowBomb = TuningInt("CLASSIC_LEVEL_ROWBOMB");
    levels.rowColumnBomb = TuningInt("CLASSIC_LEVEL_ROWCOLUMNBOMB");
    levels.warpBomb = TuningInt("CLASSIC_LEVEL_WARPBOMB");
    levels.colourSwap = TuningInt("CLASSIC_LEVEL_COLORSWAP");
    return LevelRules::ClassicPowerup(*m_Random, m_Level, m_Speed, IsTwoBoardGame(), levels, m_BlocksSincePowerup,
                                      [this](int type) { return CountBlock(type); });
}
