#pragma once

#include "core/SmartPtr.h"
#include "main/BoardModel.h"
#include "main/GameBoardClassic.h"

class BlockSprite;

// Where an electricity spike goes, without sprites: the board calls these
// with itself as the grid, tests with a model. A spike is the unbroken run of
// spike cells from the top row down; its lowest cell is the tip.
namespace CityBossRules
{
// Columns tried per attack before it gives up.
constexpr int COLUMN_TRIES = 100;

// Draws the length (1 or 2) into length and tells whether the column has room
// for it: one empty cell of the field for 1, two empty cells one above the
// other for 2.
bool CanAddSpikeToColumn(iGridAccess& grid, int top, int bottom, int column, iRandomSource& random, int& length);
// Up to COLUMN_TRIES draws of a column; the first that has room, with its
// length, or -1.
int ChooseColumn(iGridAccess& grid, int top, int bottom, int columns, iRandomSource& random, int& length);
// The lowest row of the lengthened spike: below the spike cells already
// hanging from the top, one row more for a length of 2.
int SpikeStartRow(iGridAccess& grid, int top, int column, int length);
} // namespace CityBossRules

// A classic board from whose top the city boss hangs electricity spikes. A
// spike cell takes a column's room, never falls, moves or joins a group; an
// attack lengthens a column's spike by one or two cells, which slide down
// into place.
class GameBoardCityBoss : public GameBoardClassic
{
public:
    // The named group the pieces slide in.
    static const char* const GROUP_SPIKE;
    // How long a spike's slide lasts, in ms.
    static constexpr int SPIKE_SLIDE_MS = 200;

    GameBoardCityBoss();
    ~GameBoardCityBoss() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void Initialize(int palette) override;

    // The attack: a spike on a column with room, or nothing when none has.
    void AddElectricitySpike();
    int ChooseColumnForElectricitySpike(int& length);
    bool CanAddElectricitySpikeToColumn(int column, int& length);
    // The grid takes the spike at once; its pieces slide down by the length.
    void AddElectricitySpikeToColumn(int column, int length);
    // A piece has slid into place: its cell shows it and the piece goes.
    void ElectricitySpikeDoneAnimating(TZ2::SmartPtr<BlockSprite> piece);
};
