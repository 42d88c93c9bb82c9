#include "main/Powerups.h"

#include "main/BlockTypes.h"
#include "main/QuarrixPlayer.h"
#include "main/ShopRules.h"
#include "utils/GameConstants.h"

namespace Powerups
{
namespace
{
// One block type, with its highlighted frame after it.
Powerup Single(int type) { return Powerup{type, type + 1}; }

std::vector<Powerup> MakePowerups()
{
    using P = QuarrixPlayer;
    std::vector<Powerup> rows;

    Powerup colourBomb{BLOCK_COLOR_BOMB, BLOCK_SUPER_BOMB};
    colourBomb.counts = colourBomb.litAlone = true;
    colourBomb.pattern = PATTERN_COLOUR;
    colourBomb.sound = "SOUND_COLOR_BOMB";
    colourBomb.effect = PARTICLE_COLORBOMB;
    rows.push_back(colourBomb);

    Powerup superBomb = Single(BLOCK_SUPER_BOMB);
    superBomb.counts = superBomb.litAlone = true;
    superBomb.pattern = PATTERN_SUPER_BOMB;
    superBomb.sound = "SOUND_SUPER_BOMB";
    superBomb.effect = PARTICLE_SUPER_BOMB;
    superBomb.traySlot = 0;
    superBomb.trayNode = "TRAY_SUPERBOMB";
    superBomb.placed = true;
    superBomb.stock = &P::m_SuperBombs;
    superBomb.shopKind = ShopRules::ITEM_SUPER_BOMB;
    superBomb.shopSlot = 2;
    superBomb.greyFrame = 162;
    rows.push_back(superBomb);

    Powerup hourglass = Single(BLOCK_HOURGLASS);
    hourglass.counts = true;
    hourglass.pattern = PATTERN_SELF;
    hourglass.sound = "SOUND_HOURGLASS_LOOP";
    hourglass.effect = PARTICLE_TIMEWARP;
    hourglass.traySlot = 2;
    hourglass.trayNode = "TRAY_PAUSE";
    hourglass.stock = &P::m_Hourglasses;
    hourglass.shopKind = ShopRules::ITEM_HOURGLASS;
    hourglass.shopSlot = 6;
    hourglass.greyFrame = 174;
    rows.push_back(hourglass);

    Powerup rowBomb = Single(BLOCK_ROW_BOMB);
    rowBomb.counts = rowBomb.litAlone = true;
    rowBomb.pattern = PATTERN_ROW;
    rowBomb.sound = "SOUND_ROW_BOMB";
    rowBomb.traySlot = 4;
    rowBomb.trayNode = "TRAY_ROWBOMB";
    rowBomb.placed = true;
    rowBomb.stock = &P::m_RowBombs;
    rowBomb.shopKind = ShopRules::ITEM_ROW_BOMB;
    rowBomb.shopSlot = 5;
    rowBomb.greyFrame = 170;
    rows.push_back(rowBomb);

    Powerup rowColumnBomb = Single(BLOCK_ROW_COLUMN_BOMB);
    rowColumnBomb.counts = rowColumnBomb.litAlone = true;
    rowColumnBomb.pattern = PATTERN_ROW_COLUMN;
    rowColumnBomb.sound = "SOUND_ROWCOLUMN_BOMB";
    rowColumnBomb.traySlot = 5;
    rowColumnBomb.trayNode = "TRAY_ROWCOLUMNBOMB";
    rowColumnBomb.placed = true;
    rowColumnBomb.stock = &P::m_RowColumnBombs;
    rowColumnBomb.shopKind = ShopRules::ITEM_ROW_COLUMN_BOMB;
    rowColumnBomb.shopSlot = 7;
    rowColumnBomb.greyFrame = 172;
    rows.push_back(rowColumnBomb);

    Powerup scrambler = Single(BLOCK_SCRAMBLE_BOMB);
    scrambler.counts = scrambler.litAlone = true;
    scrambler.pattern = PATTERN_SELF;
    scrambler.sound = "SOUND_SCRAMBLE_BOMB";
    scrambler.effect = PARTICLE_SCRAMBLEBLOCKS;
    scrambler.traySlot = 6;
    scrambler.trayNode = "TRAY_SCRAMBLE";
    scrambler.stock = &P::m_ScrambleBombs;
    scrambler.shopKind = ShopRules::ITEM_SCRAMBLER;
    scrambler.shopSlot = 1;
    scrambler.greyFrame = 168;
    rows.push_back(scrambler);

    // A click on it is no power-up: the relapse board lets the blocks fall.
    Powerup gravityBomb = Single(BLOCK_GRAVITY_BOMB);
    gravityBomb.sound = "SOUND_GRAVITY_BOMB";
    gravityBomb.effect = PARTICLE_ANTIGRAVITY;
    rows.push_back(gravityBomb);

    Powerup nonFalling = Single(BLOCK_NON_FALLING);
    nonFalling.counts = true;
    nonFalling.pattern = PATTERN_NONE;
    rows.push_back(nonFalling);

    // Only patterns reach it; it breaks with its own effect.
    Powerup tough = Single(BLOCK_TOUGH);
    tough.counts = true;
    tough.pattern = PATTERN_NONE;
    tough.effect = PARTICLE_XBLOCKEXPLOSION;
    rows.push_back(tough);

    Powerup rainbowBomb = Single(BLOCK_RAINBOW_BOMB);
    rainbowBomb.counts = rainbowBomb.litAlone = true;
    rainbowBomb.pattern = PATTERN_RAINBOW;
    rainbowBomb.sound = "SOUND_COLOR_BOMB";
    rainbowBomb.effect = PARTICLE_COLORBOMB;
    rainbowBomb.traySlot = 1;
    rainbowBomb.trayNode = "TRAY_RAINBOWBOMB";
    rainbowBomb.placed = true;
    rainbowBomb.stock = &P::m_RainbowBombs;
    rainbowBomb.shopKind = ShopRules::ITEM_RAINBOW_BOMB;
    rainbowBomb.shopSlot = 0;
    rainbowBomb.greyFrame = 164;
    rows.push_back(rainbowBomb);

    Powerup colourSwapper{BLOCK_COLOR_SWAP, BLOCK_WARP_BOMB};
    colourSwapper.counts = colourSwapper.litAlone = true;
    colourSwapper.pattern = PATTERN_SWAP;
    colourSwapper.sound = "SOUND_COLORSWAP_BOMB";
    colourSwapper.effect = PARTICLE_COLORSWAP;
    rows.push_back(colourSwapper);

    Powerup warpBomb = Single(BLOCK_WARP_BOMB);
    warpBomb.counts = warpBomb.litAlone = true;
    warpBomb.pattern = PATTERN_WARP_BOMB;
    warpBomb.sound = "SOUND_WARP_BOMB";
    warpBomb.effect = PARTICLE_THROWBLOCKS;
    warpBomb.traySlot = 3;
    warpBomb.trayNode = "TRAY_WARPBOMB";
    warpBomb.placed = true;
    warpBomb.stock = &P::m_WarpBombs;
    warpBomb.shopKind = ShopRules::ITEM_WARP_BOMB;
    warpBomb.shopSlot = 4;
    warpBomb.greyFrame = 166;
    rows.push_back(warpBomb);

    // The puzzle's hint lives in the tray and the shop only.
    Powerup hint = Single(BLOCK_HINT);
    hint.traySlot = 7;
    hint.trayNode = "TRAY_PUZZLEHINT";
    hint.stock = &P::m_PuzzleHints;
    hint.shopKind = ShopRules::ITEM_PUZZLE_HINT;
    hint.shopSlot = 3;
    hint.greyFrame = 176;
    rows.push_back(hint);

    return rows;
}

template <class Test>
const Powerup* FindRow(Test test)
{
    for (const Powerup& row : All())
        if (test(row))
            return &row;
    return nullptr;
}
} // namespace

const std::vector<Powerup>& All()
{
    static const std::vector<Powerup> rows = MakePowerups();
    return rows;
}

const Powerup* Find(int type)
{
    return FindRow([type](const Powerup& row) { return type >= row.type && type < row.end; });
}

const Powerup* OfTraySlot(int slot)
{
    return slot < 0 ? nullptr : FindRow([slot](const Powerup& row) { return row.traySlot == slot; });
}

const Powerup* OfShopKind(int kind)
{
    return kind <= 0 ? nullptr : FindRow([kind](const Powerup& row) { return row.shopKind == kind; });
}

const Powerup* OfShopSlot(int slot)
{
    return slot < 0 ? nullptr : FindRow([slot](const Powerup& row) { return row.shopSlot == slot; });
}

const char* Sound(int type)
{
    const Powerup* row = Find(type);
    return row ? row->sound : nullptr;
}

const char* Effect(int type)
{
    const Powerup* row = Find(type);
    return row ? row->effect : nullptr;
}
} // namespace Powerups
