#pragma once

#include <cstdint>

#include "main/GameBoardBase.h"

// The board of the countdown game: a race against a 120-second clock on a
// field that starts full. The scene's lines display shows the seconds left,
// rows are pushed in only while the top row is empty, so the game cannot be
// lost, and big plain groups earn colour bombs for the power-up tray. The
// lines count holds the rows pushed since the game began.
class GameBoardCountdown : public GameBoardBase
{
public:
    GameBoardCountdown();
    ~GameBoardCountdown() override;

    void Setup(const TZ2::LuaVar& table) override;
    void SetupBlockCovers() override;
    // A new game's first switch to playing starts the clock.
    void ChangeGameState(eGameState state) override;
    int UpdateGameInResponseToClick(const TZ2::Point_t<float>& point, int type, bool powerup) override;
    int CheckForPowerup() override;
    // A plain group of the type bigger than the colours allow puts that
    // colour's bomb into the tray.
    void CheckForPowerupBonus(int type, int count) override;
    int CalculateAllClearBonusScore() override;
    bool FillingLastRow() override;
    // A big chunk is reported but earns nothing extra.
    int CalculateBigChunkBonus(int base) override;
    void SetLevelParameters() override;
    // The heartbeat counts its own rows; this says only that a line is done.
    bool NextLine() override;
    void HeartBeat() override;
    std::string GetHeartBeatName() const override;

    uint32_t GetStartTime() const { return m_StartTime; }

protected:
    // Pushes the full feed row in, counts it, and brings the fourth colour
    // when the seconds left are few.
    void PushRow(int remaining);
    bool TopRowEmpty();

    // The millisecond clock when the game started to play; time paused counts.
    uint32_t m_StartTime = 0;
};
