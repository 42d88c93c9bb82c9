#pragma once

#include "main/BoardModel.h"
#include "main/GameBoardClassic.h"
#include "math/Point.h"

// Where a freeze attack falls, without sprites: the board calls these with
// itself as the grid and cell states, tests with a model.
namespace IceCubeRules
{
// Draws per freeze before the last drawn cell is taken as it is.
constexpr int DRAWS_PER_FREEZE = 101;

// How many freezes one attack makes: the base plus 0 up to the delta, both
// ends included. A negative base or delta counts as 0.
int CountFreezes(int base, int delta, iRandomSource& random);
// The cell of one freeze as (column, row): drawn over the rows bottom..top
// and the columns but the rightmost, again while it is empty, a power-up or
// already frozen, at most DRAWS_PER_FREEZE draws; the last drawn cell is
// the answer whatever it holds. (-1, -1) when the field has no room to draw in.
TZ2::Point_t<int> DrawFreezeCell(iGridAccess& grid, const iCellStates& cells, int top, int bottom, int columns,
                                 iRandomSource& random);
} // namespace IceCubeRules

// A classic board whose boss freezes blocks: a frozen block's first removal
// only breaks its ice, so the player needs a second one to clear it. The
// board of the ice cube battle and the player's board against the snowman.
class GameBoardIceCube : public GameBoardClassic
{
public:
    // Tuning keys of one attack.
    static const char* const KEY_NUM_BLOCKS;
    static const char* const KEY_NUM_BLOCKS_DELTA;

    GameBoardIceCube();
    ~GameBoardIceCube() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void Initialize(int palette) override;

    // The attack: freezes blocks, each with the boss's burst at its centre,
    // and returns the number of freezes made.
    int FreezeSomeBlocks();
};
