#pragma once

#include <string>

#include "main/GameBoardClassic.h"

// The classic board on a grid of 24 rows by 18 columns, whatever the scene's
// aesthetic mode, drawn with the small block strips so that the whole grid
// stands on the screen. Every play rule is the classic board's.
class GameBoardTiny : public GameBoardClassic
{
public:
    GameBoardTiny();
    ~GameBoardTiny() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void Initialize(int palette) override;
    void AssignBoardConstants() override;
    void SetupBlockCovers() override;
    // Its block sprites draw the small strips, whatever the aesthetic mode.
    std::string GetBlockStripName(int palette) const override { return GetBlockResourceName(palette); }

    // "GAME_BLOCK_<palette>_SMALL": the small block strip of a palette, which
    // the board's block sprites draw.
    virtual std::string GetBlockResourceName(int palette) const;

    static constexpr int ROWS = 24;
    static constexpr int COLUMNS = 18;
};
