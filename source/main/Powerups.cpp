#include "main/Powerups.h"

#include <algorithm>

#include "main/BlockTypes.h"
#include "main/ShopRules.h"
#include "main/WheelRules.h"
#include "utils/GameConstants.h"

namespace Powerups
{
namespace
{
// One block type, with its highlighted frame after it.
Powerup Single(int type) { return Powerup{type, type + 1}; }

std::vector<Powerup> MakePowerups()
{
    // The power-ups with a stock come first, in the order the profile saves them.
    std::vector<Powerup> rows;

    Powerup superBomb = Single(BLOCK_SUPER_BOMB);
    superBomb.counts = superBomb.litAlone = true;
    superBomb.pattern = PATTERN_SUPER_BOMB;
    superBomb.sound = "SOUND_SUPER_BOMB";
    superBomb.effect = PARTICLE_SUPER_BOMB;
    superBomb.traySlot = 0;
    superBomb.trayNode = "TRAY_SUPERBOMB";
    superBomb.placed = true;
    superBomb.stock = true;
    superBomb.shopKind = ShopRules::ITEM_SUPER_BOMB;
    superBomb.shopSlot = 2;
    superBomb.shop = {45, 2, 2, "TEXT_SHOP_POWERUP_SUPERBOMB_NAME", "TEXT_SHOP_POWERUP_SUPERBOMB"};
    superBomb.wheelKind = WheelRules::KIND_SUPER;
    superBomb.greyFrame = 162;
    superBomb.questTurn = 1;
    superBomb.fed = FED_POWERUP;
    superBomb.saveKey = "SuperBombs";
    superBomb.paletteSlot = 1;
    rows.push_back(superBomb);

    Powerup rainbowBomb = Single(BLOCK_RAINBOW_BOMB);
    rainbowBomb.counts = rainbowBomb.litAlone = true;
    rainbowBomb.pattern = PATTERN_RAINBOW;
    rainbowBomb.sound = "SOUND_COLOR_BOMB";
    rainbowBomb.effect = PARTICLE_COLORBOMB;
    rainbowBomb.traySlot = 1;
    rainbowBomb.trayNode = "TRAY_RAINBOWBOMB";
    rainbowBomb.placed = true;
    rainbowBomb.stock = true;
    rainbowBomb.shopKind = ShopRules::ITEM_RAINBOW_BOMB;
    rainbowBomb.shopSlot = 0;
    rainbowBomb.shop = {45, 1, 1, "TEXT_SHOP_POWERUP_RAINBOW_NAME", "TEXT_SHOP_POWERUP_RAINBOW"};
    rainbowBomb.freeFlag = 1;
    rainbowBomb.wheelKind = WheelRules::KIND_RAINBOW;
    rainbowBomb.greyFrame = 164;
    rainbowBomb.saveKey = "RainbowBombs";
    rows.push_back(rainbowBomb);

    Powerup hourglass = Single(BLOCK_HOURGLASS);
    hourglass.counts = true;
    hourglass.pattern = PATTERN_SELF;
    hourglass.sound = "SOUND_HOURGLASS_LOOP";
    hourglass.effect = PARTICLE_TIMEWARP;
    hourglass.traySlot = 2;
    hourglass.trayNode = "TRAY_PAUSE";
    hourglass.stock = true;
    hourglass.shopKind = ShopRules::ITEM_HOURGLASS;
    hourglass.shopSlot = 6;
    hourglass.shop = {15, 4, 4, "TEXT_SHOP_POWERUP_HOURGLASS_NAME", "TEXT_SHOP_POWERUP_HOURGLASS"};
    hourglass.wheelKind = WheelRules::KIND_HOURGLASS;
    hourglass.greyFrame = 174;
    hourglass.questTurn = 3;
    hourglass.fed = FED_UNCOUNTED;
    hourglass.classicLevelKey = hourglass.relapseLevelKey = "CLASSIC_LEVEL_HOURGLASS";
    hourglass.continuousLinesKey = "CONTINUOUS_LINES_HOURGLASS";
    hourglass.saveKey = "Hourglasses";
    rows.push_back(hourglass);

    Powerup warpBomb = Single(BLOCK_WARP_BOMB);
    warpBomb.counts = warpBomb.litAlone = true;
    warpBomb.pattern = PATTERN_WARP_BOMB;
    warpBomb.sound = "SOUND_WARP_BOMB";
    warpBomb.effect = PARTICLE_THROWBLOCKS;
    warpBomb.traySlot = 3;
    warpBomb.trayNode = "TRAY_WARPBOMB";
    warpBomb.placed = true;
    warpBomb.stock = true;
    warpBomb.shopKind = ShopRules::ITEM_WARP_BOMB;
    warpBomb.shopSlot = 4;
    warpBomb.shop = {25, 3, 3, "TEXT_SHOP_POWERUP_WARP_NAME", "TEXT_SHOP_POWERUP_WARP"};
    warpBomb.wheelKind = WheelRules::KIND_WARP;
    warpBomb.greyFrame = 166;
    warpBomb.questTurn = 7;
    warpBomb.questPlayerOnly = true;
    warpBomb.fed = FED_POWERUP;
    warpBomb.classicLevelKey = "CLASSIC_LEVEL_WARPBOMB";
    warpBomb.relapseLevelKey = "RELAPSE_LEVEL_WARPBOMB";
    warpBomb.continuousLinesKey = "CONTINUOUS_LINES_WARPBOMB";
    warpBomb.saveKey = "WarpBombs";
    rows.push_back(warpBomb);

    Powerup scrambler = Single(BLOCK_SCRAMBLE_BOMB);
    scrambler.counts = scrambler.litAlone = true;
    scrambler.pattern = PATTERN_SELF;
    scrambler.sound = "SOUND_SCRAMBLE_BOMB";
    scrambler.effect = PARTICLE_SCRAMBLEBLOCKS;
    scrambler.traySlot = 6;
    scrambler.trayNode = "TRAY_SCRAMBLE";
    scrambler.stock = true;
    scrambler.shopKind = ShopRules::ITEM_SCRAMBLER;
    scrambler.shopSlot = 1;
    scrambler.shop = {15, 1, 1, "TEXT_SHOP_POWERUP_SCRAMBLER_NAME", "TEXT_SHOP_POWERUP_SCRAMBLER"};
    scrambler.freeFlag = 0;
    scrambler.wheelKind = WheelRules::KIND_SCRAMBLER;
    scrambler.greyFrame = 168;
    scrambler.questTurn = 6;
    scrambler.fed = FED_UNCOUNTED;
    scrambler.continuousLinesKey = "CONTINUOUS_LINES_SCRAMBLE";
    scrambler.saveKey = "ScrambleBombs";
    rows.push_back(scrambler);

    Powerup rowBomb = Single(BLOCK_ROW_BOMB);
    rowBomb.counts = rowBomb.litAlone = true;
    rowBomb.pattern = PATTERN_ROW;
    rowBomb.sound = "SOUND_ROW_BOMB";
    rowBomb.traySlot = 4;
    rowBomb.trayNode = "TRAY_ROWBOMB";
    rowBomb.placed = true;
    rowBomb.stock = true;
    rowBomb.shopKind = ShopRules::ITEM_ROW_BOMB;
    rowBomb.shopSlot = 5;
    rowBomb.shop = {30, 3, 3, "TEXT_SHOP_POWERUP_ROW_NAME", "TEXT_SHOP_POWERUP_ROW"};
    rowBomb.wheelKind = WheelRules::KIND_ROW;
    rowBomb.greyFrame = 170;
    rowBomb.questTurn = 5;
    rowBomb.fed = FED_POWERUP;
    rowBomb.classicLevelKey = rowBomb.relapseLevelKey = "CLASSIC_LEVEL_ROWBOMB";
    rowBomb.continuousLinesKey = "CONTINUOUS_LINES_ROWBOMB";
    rowBomb.saveKey = "RowBombs";
    rowBomb.paletteSlot = 4;
    rows.push_back(rowBomb);

    Powerup rowColumnBomb = Single(BLOCK_ROW_COLUMN_BOMB);
    rowColumnBomb.counts = rowColumnBomb.litAlone = true;
    rowColumnBomb.pattern = PATTERN_ROW_COLUMN;
    rowColumnBomb.sound = "SOUND_ROWCOLUMN_BOMB";
    rowColumnBomb.traySlot = 5;
    rowColumnBomb.trayNode = "TRAY_ROWCOLUMNBOMB";
    rowColumnBomb.placed = true;
    rowColumnBomb.stock = true;
    rowColumnBomb.shopKind = ShopRules::ITEM_ROW_COLUMN_BOMB;
    rowColumnBomb.shopSlot = 7;
    rowColumnBomb.shop = {45, 4, 4, "TEXT_SHOP_POWERUP_ROW_COLUMN_NAME", "TEXT_SHOP_POWERUP_ROW_COLUMN"};
    rowColumnBomb.wheelKind = WheelRules::KIND_ROW_COLUMN;
    rowColumnBomb.greyFrame = 172;
    rowColumnBomb.questTurn = 4;
    rowColumnBomb.fed = FED_POWERUP;
    rowColumnBomb.classicLevelKey = rowColumnBomb.relapseLevelKey = "CLASSIC_LEVEL_ROWCOLUMNBOMB";
    rowColumnBomb.continuousLinesKey = "CONTINUOUS_LINES_ROWCOLUMNBOMB";
    rowColumnBomb.saveKey = "RowColumnBombs";
    rowColumnBomb.paletteSlot = 5;
    rows.push_back(rowColumnBomb);

    // The puzzle's hint lives in the tray and the shop only.
    Powerup hint = Single(BLOCK_HINT);
    hint.traySlot = 7;
    hint.trayNode = "TRAY_PUZZLEHINT";
    hint.stock = true;
    hint.shopKind = ShopRules::ITEM_PUZZLE_HINT;
    hint.shopSlot = 3;
    hint.shop = {25, 2, 2, "TEXT_SHOP_POWERUP_PUZZLEHINT_NAME", "TEXT_SHOP_POWERUP_PUZZLEHINT"};
    hint.greyFrame = 176;
    hint.saveKey = "PuzzleHints";
    rows.push_back(hint);

    Powerup colourSwapper{BLOCK_COLOR_SWAP, BLOCK_WARP_BOMB};
    colourSwapper.counts = colourSwapper.litAlone = true;
    colourSwapper.pattern = PATTERN_SWAP;
    colourSwapper.sound = "SOUND_COLORSWAP_BOMB";
    colourSwapper.effect = PARTICLE_COLORSWAP;
    colourSwapper.questTurn = 8;
    colourSwapper.questPlayerOnly = true;
    colourSwapper.fed = FED_POWERUP;
    colourSwapper.classicLevelKey = "CLASSIC_LEVEL_COLORSWAP";
    colourSwapper.relapseLevelKey = "RELAPSE_LEVEL_COLORSWAP";
    colourSwapper.continuousLinesKey = "CONTINUOUS_LINES_COLORSWAP";
    colourSwapper.stock = true;
    colourSwapper.saveKey = "ColorSwapperBombs";
    rows.push_back(colourSwapper);

    Powerup colourBomb{BLOCK_COLOR_BOMB, BLOCK_SUPER_BOMB};
    colourBomb.counts = colourBomb.litAlone = true;
    colourBomb.pattern = PATTERN_COLOUR;
    colourBomb.sound = "SOUND_COLOR_BOMB";
    colourBomb.effect = PARTICLE_COLORBOMB;
    colourBomb.questTurn = 2;
    colourBomb.fed = FED_POWERUP;
    colourBomb.continuousLinesKey = "CONTINUOUS_LINES_COLORBOMB";
    rows.push_back(colourBomb);

    // A click on it is no power-up: the relapse board lets the blocks fall.
    Powerup gravityBomb = Single(BLOCK_GRAVITY_BOMB);
    gravityBomb.sound = "SOUND_GRAVITY_BOMB";
    gravityBomb.effect = PARTICLE_ANTIGRAVITY;
    gravityBomb.questTurn = 0;
    gravityBomb.fed = FED_UNCOUNTED;
    rows.push_back(gravityBomb);

    Powerup nonFalling = Single(BLOCK_NON_FALLING);
    nonFalling.counts = true;
    nonFalling.pattern = PATTERN_NONE;
    nonFalling.paletteSlot = 0;
    rows.push_back(nonFalling);

    // Only patterns reach it; it breaks with its own effect. A quest level
    // feeds it by its weight before any power-up, and not as one.
    Powerup tough = Single(BLOCK_TOUGH);
    tough.counts = true;
    tough.pattern = PATTERN_NONE;
    tough.effect = PARTICLE_XBLOCKEXPLOSION;
    tough.paletteSlot = 2;
    tough.fed = FED_PLAIN;
    tough.classicLevelKey = tough.relapseLevelKey = "CLASSIC_LEVEL_TOUGHBLOCK";
    tough.continuousLinesKey = "CONTINUOUS_LINES_TOUGHBLOCK";
    rows.push_back(tough);

    for (Powerup& row : rows)
    {
        const int* weighted = std::find(std::begin(WEIGHTED_TYPES), std::end(WEIGHTED_TYPES), row.type);
        row.weight = weighted == std::end(WEIGHTED_TYPES) ? -1 : static_cast<int>(weighted - WEIGHTED_TYPES);
    }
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

ByRow::ByRow() : m_Values(All().size(), 0) {}

ByRow::ByRow(const char* Powerup::*key, const std::function<int(const char* key)>& read) : ByRow()
{
    for (size_t row = 0; row < All().size(); ++row)
        if (const char* name = All()[row].*key)
            m_Values[row] = read(name);
}

int ByRow::Of(int type) const
{
    const Powerup* row = Find(type);
    return row && row->type == type ? m_Values[static_cast<size_t>(row - All().data())] : 0;
}

void ByRow::Set(int type, int value)
{
    const Powerup* row = Find(type);
    if (row && row->type == type)
        m_Values[static_cast<size_t>(row - All().data())] = value;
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

const std::vector<const Powerup*>& InQuestTurn()
{
    static const std::vector<const Powerup*> turns = [] {
        std::vector<const Powerup*> drawn;
        for (const Powerup& row : All())
            if (row.questTurn >= 0 && row.weight >= 0)
                drawn.push_back(&row);
        std::stable_sort(drawn.begin(), drawn.end(),
                         [](const Powerup* a, const Powerup* b) { return a->questTurn < b->questTurn; });
        return drawn;
    }();
    return turns;
}

int WeightIndex(int type)
{
    const Powerup* row = Find(type);
    return row ? row->weight : -1;
}

const Powerup* OfWheelKind(int kind)
{
    return kind <= 0 ? nullptr : FindRow([kind](const Powerup& row) { return row.wheelKind == kind; });
}

const Powerup* OfPaletteSlot(int slot)
{
    return slot < 0 ? nullptr : FindRow([slot](const Powerup& row) { return row.paletteSlot == slot; });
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
