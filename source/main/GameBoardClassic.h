#pragma once

#include "main/GameBoardBase.h"

// The board of the classic game: the base board's rules with one bottom
// feed cover and a quick-play power-up draw whose first levels are tuning
// values. Also the board of classic against the computer, insanity and the
// four-board battle, and the base of the small-block and boss boards.
class GameBoardClassic : public GameBoardBase
{
public:
    GameBoardClassic();
    ~GameBoardClassic() override;

    void Setup(const TZ2::LuaVar& table) override;
    void SetupBlockCovers() override;
    int CheckForPowerup() override;
};
