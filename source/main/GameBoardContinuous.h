#pragma once

#include "main/GameBoardBase.h"
#include "main/ModeRules.h"

// The board of the endless game: the lines pushed count up instead of down,
// colours, speed and power-ups come at line counts of the tuning data, and
// only a push that does not fit ends the game. Also each board of the double
// continuous game.
class GameBoardContinuous : public GameBoardBase
{
public:
    GameBoardContinuous();
    ~GameBoardContinuous() override;

    void Setup(const TZ2::LuaVar& table) override;
    void SetupBlockCovers() override;
    int CheckForPowerup() override;
    bool FillingLastRow() override;
    void SetLevelParameters() override;
    // Has the scene count the line; the count never ends the level.
    bool NextLine() override;
    void HeartBeat() override;
    std::string GetHeartBeatName() const override;

    // The tuning values, read at each use so that tuning takes effect at once.
    static ModeRules::ContinuousKeys ReadKeys();

protected:
    // The feed's block or push when its countdown ran out.
    void FeedStep();
    // Colours, speed and level after a counted line.
    void AdvanceProgression();
};
