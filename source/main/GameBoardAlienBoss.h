#pragma once

#include "main/GameBoardClassic.h"

// The player's board in the alien battle: a classic board on which the boss
// drops slime. A slimed block takes no clicks and joins no group; from the
// first slime of a game on, the slime creeps to a neighbour on a timer (the
// animation group "MultiplySlime" of the current main scene).
class GameBoardAlienBoss : public GameBoardClassic
{
public:
    static const char* const GROUP_MULTIPLY; // "MultiplySlime"
    static const char* const KEY_MULTIPLY_BASE_TIME;
    static const char* const KEY_MULTIPLY_ADDITIONAL_DELTA;
    // The wait after a step in which no slime could spread.
    static constexpr int RETRY_MS = 1000;

    GameBoardAlienBoss();
    ~GameBoardAlienBoss() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void InitializeNewGame() override;

    // Slimes one random block (never on the top row) and, the first time in
    // a game, starts the multiply timer; false when nothing was slimed.
    bool AddSlimeBlock();
    // Spreads the slime by one block and schedules the next step; with no
    // slime left nothing more is scheduled.
    void MultiplySlime();
    // One spread from the slimed block in one drawn direction.
    bool SlimeNeighbor(BlockSprite* block);

    bool IsSlimeMultiplying() const { return m_bSlimeMultiplying; }

private:
    void Slime(int row, int column, int direction);
    void ScheduleMultiply(int wait);
    int MultiplyInterval();

    bool m_bSlimeMultiplying = false;
};
