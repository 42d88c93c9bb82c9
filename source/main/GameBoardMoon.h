#pragma once

#include "main/GameBoardClassic.h"

// The board of the moon battle: a classic board of 14 rows by 12 columns in
// every aesthetic mode, small enough for four on one screen.
class GameBoardMoon : public GameBoardClassic
{
public:
    static constexpr int ROWS = 14;
    static constexpr int COLUMNS = 12;

    GameBoardMoon();
    ~GameBoardMoon() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void AssignBoardConstants() override;
};
