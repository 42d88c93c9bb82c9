/*
 * Holds the one table that ties a block type to its look, sound, shop entry, wheel prize, stock
 * and draw data, and answers lookups into it. MakePowerups builds the rows through chained
 * setters, then fills in their weights; All keeps the result for the rest of the run. The lookups
 * by type, slot or kind walk that table and return pointers into it. ByRow keeps its own numbers
 * in the same row order.
 */
#include "main/Powerups.h"

#include <algorithm>

#include "main/BlockTypes.h"
#include "main/ShopItems.h"
#include "main/WheelPrizes.h"
#include "utils/GameConstants.h"

namespace Powerups
{
namespace
{
// One block type, with its highlighted frame after it.
Powerup Single(int type) { return Powerup(type, type + 1); }

// Each chain works on a temporary row, which is copied into the list. What a row does not set
// keeps the header's default: the rainbow bomb never calls Fed and so stays FED_NEVER. No slot or
// kind may be given twice, since the lookups stop at the first match.
std::vector<Powerup> MakePowerups()
{
    using S = ShopRules::eItemKind;
    using W = WheelRules::eKind;
    // The power-ups with a stock come first, in the order the profile saves them.
    std::vector<Powerup> rows = {
        Single(BLOCK_SUPER_BOMB)
            .Counts()
            .LitAlone()
            .Marks(PATTERN_SUPER_BOMB)
            .Sounds("SOUND_SUPER_BOMB")
            .Explodes(PARTICLE_SUPER_BOMB)
            .Tray(0, "TRAY_SUPERBOMB")
            .GreyFrame(162)
            .Placed()
            .Stock("SuperBombs")
            .Shop(S::ITEM_SUPER_BOMB, 2)
            .Price(45)
            .SoldFromLand(2)
            .ShopTexts("TEXT_SHOP_POWERUP_SUPERBOMB_NAME", "TEXT_SHOP_POWERUP_SUPERBOMB")
            .WheelPrize(W::KIND_SUPER)
            .QuestTurn(1)
            .Fed(FED_POWERUP)
            .Palette(1),
        Single(BLOCK_RAINBOW_BOMB)
            .Counts()
            .LitAlone()
            .Marks(PATTERN_RAINBOW)
            .Sounds("SOUND_COLOR_BOMB")
            .Explodes(PARTICLE_COLORBOMB)
            .Tray(1, "TRAY_RAINBOWBOMB")
            .GreyFrame(164)
            .Placed()
            .Stock("RainbowBombs")
            .Shop(S::ITEM_RAINBOW_BOMB, 0)
            .Price(45)
            .SoldFromLand(1)
            .ShopTexts("TEXT_SHOP_POWERUP_RAINBOW_NAME", "TEXT_SHOP_POWERUP_RAINBOW")
            .FreeOffer(1)
            .WheelPrize(W::KIND_RAINBOW),
        Single(BLOCK_HOURGLASS)
            .Counts()
            .Marks(PATTERN_SELF)
            .Sounds("SOUND_HOURGLASS_LOOP")
            .Explodes(PARTICLE_TIMEWARP)
            .Tray(2, "TRAY_PAUSE")
            .GreyFrame(174)
            .Stock("Hourglasses")
            .Shop(S::ITEM_HOURGLASS, 6)
            .Price(15)
            .SoldFromLand(4)
            .ShopTexts("TEXT_SHOP_POWERUP_HOURGLASS_NAME", "TEXT_SHOP_POWERUP_HOURGLASS")
            .WheelPrize(W::KIND_HOURGLASS)
            .QuestTurn(3)
            .Fed(FED_UNCOUNTED)
            .QuickPlayKeys("CLASSIC_LEVEL_HOURGLASS", "CLASSIC_LEVEL_HOURGLASS", nullptr, "CONTINUOUS_LINES_HOURGLASS"),
        Single(BLOCK_WARP_BOMB)
            .Counts()
            .LitAlone()
            .Marks(PATTERN_WARP_BOMB)
            .Sounds("SOUND_WARP_BOMB")
            .Explodes(PARTICLE_THROWBLOCKS)
            .Tray(3, "TRAY_WARPBOMB")
            .GreyFrame(166)
            .Placed()
            .Stock("WarpBombs")
            .Shop(S::ITEM_WARP_BOMB, 4)
            .Price(25)
            .SoldFromLand(3)
            .ShopTexts("TEXT_SHOP_POWERUP_WARP_NAME", "TEXT_SHOP_POWERUP_WARP")
            .WheelPrize(W::KIND_WARP)
            .QuestTurn(7)
            .PlayerOnly()
            .Fed(FED_POWERUP)
            .QuickPlayKeys("CLASSIC_LEVEL_WARPBOMB", "RELAPSE_LEVEL_WARPBOMB", "STRATEGY_LEVEL_WARPBOMB",
                           "CONTINUOUS_LINES_WARPBOMB"),
        Single(BLOCK_SCRAMBLE_BOMB)
            .Counts()
            .LitAlone()
            .Marks(PATTERN_SELF)
            .Sounds("SOUND_SCRAMBLE_BOMB")
            .Explodes(PARTICLE_SCRAMBLEBLOCKS)
            .Tray(6, "TRAY_SCRAMBLE")
            .GreyFrame(168)
            .Stock("ScrambleBombs")
            .Shop(S::ITEM_SCRAMBLER, 1)
            .Price(15)
            .SoldFromLand(1)
            .ShopTexts("TEXT_SHOP_POWERUP_SCRAMBLER_NAME", "TEXT_SHOP_POWERUP_SCRAMBLER")
            .FreeOffer(0)
            .WheelPrize(W::KIND_SCRAMBLER)
            .QuestTurn(6)
            .Fed(FED_UNCOUNTED)
            .QuickPlayKeys(nullptr, nullptr, nullptr, "CONTINUOUS_LINES_SCRAMBLE"),
        Single(BLOCK_ROW_BOMB)
            .Counts()
            .LitAlone()
            .Marks(PATTERN_ROW)
            .Sounds("SOUND_ROW_BOMB")
            .Tray(4, "TRAY_ROWBOMB")
            .GreyFrame(170)
            .Placed()
            .Stock("RowBombs")
            .Shop(S::ITEM_ROW_BOMB, 5)
            .Price(30)
            .SoldFromLand(3)
            .ShopTexts("TEXT_SHOP_POWERUP_ROW_NAME", "TEXT_SHOP_POWERUP_ROW")
            .WheelPrize(W::KIND_ROW)
            .QuestTurn(5)
            .Fed(FED_POWERUP)
            .QuickPlayKeys("CLASSIC_LEVEL_ROWBOMB", "CLASSIC_LEVEL_ROWBOMB", nullptr, "CONTINUOUS_LINES_ROWBOMB")
            .Palette(4),
        Single(BLOCK_ROW_COLUMN_BOMB)
            .Counts()
            .LitAlone()
            .Marks(PATTERN_ROW_COLUMN)
            .Sounds("SOUND_ROWCOLUMN_BOMB")
            .Tray(5, "TRAY_ROWCOLUMNBOMB")
            .GreyFrame(172)
            .Placed()
            .Stock("RowColumnBombs")
            .Shop(S::ITEM_ROW_COLUMN_BOMB, 7)
            .Price(45)
            .SoldFromLand(4)
            .ShopTexts("TEXT_SHOP_POWERUP_ROW_COLUMN_NAME", "TEXT_SHOP_POWERUP_ROW_COLUMN")
            .WheelPrize(W::KIND_ROW_COLUMN)
            .QuestTurn(4)
            .Fed(FED_POWERUP)
            .QuickPlayKeys("CLASSIC_LEVEL_ROWCOLUMNBOMB", "CLASSIC_LEVEL_ROWCOLUMNBOMB", "STRATEGY_LEVEL_ROWCOLUMNBOMB",
                           "CONTINUOUS_LINES_ROWCOLUMNBOMB")
            .Palette(5),
        // The puzzle's hint lives in the tray and the shop only.
        Single(BLOCK_HINT)
            .Tray(7, "TRAY_PUZZLEHINT")
            .GreyFrame(176)
            .Stock("PuzzleHints")
            .Shop(S::ITEM_PUZZLE_HINT, 3)
            .Price(25)
            .SoldFromLand(2)
            .ShopTexts("TEXT_SHOP_POWERUP_PUZZLEHINT_NAME", "TEXT_SHOP_POWERUP_PUZZLEHINT"),
        Powerup(BLOCK_COLOR_SWAP, BLOCK_WARP_BOMB)
            .Counts()
            .LitAlone()
            .Marks(PATTERN_SWAP)
            .Sounds("SOUND_COLORSWAP_BOMB")
            .Explodes(PARTICLE_COLORSWAP)
            .QuestTurn(8)
            .PlayerOnly()
            .Fed(FED_POWERUP)
            .QuickPlayKeys("CLASSIC_LEVEL_COLORSWAP", "RELAPSE_LEVEL_COLORSWAP", "STRATEGY_LEVEL_COLORSWAP",
                           "CONTINUOUS_LINES_COLORSWAP")
            .Stock("ColorSwapperBombs"),
        Powerup(BLOCK_COLOR_BOMB, BLOCK_SUPER_BOMB)
            .Counts()
            .LitAlone()
            .Marks(PATTERN_COLOUR)
            .Sounds("SOUND_COLOR_BOMB")
            .Explodes(PARTICLE_COLORBOMB)
            .QuestTurn(2)
            .Fed(FED_POWERUP)
            .QuickPlayKeys(nullptr, nullptr, nullptr, "CONTINUOUS_LINES_COLORBOMB"),
        // A click on it is no power-up: the relapse board lets the blocks fall.
        Single(BLOCK_GRAVITY_BOMB)
            .Sounds("SOUND_GRAVITY_BOMB")
            .Explodes(PARTICLE_ANTIGRAVITY)
            .QuestTurn(0)
            .Fed(FED_UNCOUNTED),
        Single(BLOCK_NON_FALLING).Counts().Marks(PATTERN_NONE).Palette(0),
        // Only patterns reach it; it breaks with its own effect. A quest level
        // feeds it by its weight before any power-up, and not as one.
        Single(BLOCK_TOUGH)
            .Counts()
            .Marks(PATTERN_NONE)
            .Explodes(PARTICLE_XBLOCKEXPLOSION)
            .Palette(2)
            .Fed(FED_PLAIN)
            .QuickPlayKeys("CLASSIC_LEVEL_TOUGHBLOCK", "CLASSIC_LEVEL_TOUGHBLOCK", "STRATEGY_LEVEL_TOUGHBLOCK",
                           "CONTINUOUS_LINES_TOUGHBLOCK"),
    };

    for (Powerup& row : rows)
    {
        // Only a row's first type is compared, so WEIGHTED_TYPES must list first types. The
        // distance from the start of that array is the weight: BLOCK_HOURGLASS is its third entry
        // and gets 2, BLOCK_RAINBOW_BOMB is not in it and gets -1.
        const int* weighted = std::find(std::begin(WEIGHTED_TYPES), std::end(WEIGHTED_TYPES), row.type);
        row.weight = weighted == std::end(WEIGHTED_TYPES) ? -1 : static_cast<int>(weighted - WEIGHTED_TYPES);
    }
    return rows;
}

// A linear search in table order; null if no row passes. It goes through All, so MakePowerups must
// not use it, nor Find, while the table is still being made.
template <class Test>
const Powerup* FindRow(Test test)
{
    for (const Powerup& row : All())
        if (test(row))
            return &row;
    return nullptr;
}
} // namespace

// Built on the first call and constant afterwards, so pointers to rows stay valid and ByRow can
// subtract them to get a row's index.
const std::vector<Powerup>& All()
{
    static const std::vector<Powerup> rows = MakePowerups();
    return rows;
}

Powerup::Powerup(int first, int endType) : type(first), end(endType) {}

// Like the other setters it returns the same row, so that calls can be chained. No two setters
// write the same field, so their order within a row makes no difference.
Powerup& Powerup::Counts()
{
    counts = true;
    return *this;
}

Powerup& Powerup::LitAlone()
{
    litAlone = true;
    return *this;
}

Powerup& Powerup::Marks(ePattern marked)
{
    pattern = marked;
    return *this;
}

// Only the pointer is kept, here and in the other setters that take text, so the text must outlive
// the table; literals do.
Powerup& Powerup::Sounds(const char* soundNode)
{
    sound = soundNode;
    return *this;
}

Powerup& Powerup::Explodes(const char* particleEffect)
{
    effect = particleEffect;
    return *this;
}

Powerup& Powerup::Tray(int slot, const char* node)
{
    traySlot = slot;
    trayNode = node;
    return *this;
}

Powerup& Powerup::GreyFrame(int frame)
{
    greyFrame = frame;
    return *this;
}

Powerup& Powerup::Placed()
{
    placed = true;
    return *this;
}

Powerup& Powerup::Stock(const char* key)
{
    stock = true;
    saveKey = key;
    return *this;
}

Powerup& Powerup::Shop(int kind, int slot)
{
    shopKind = kind;
    shopSlot = slot;
    return *this;
}

Powerup& Powerup::Price(int coins)
{
    shop.price = coins;
    return *this;
}

Powerup& Powerup::SoldFromLand(int land)
{
    shop.unlockLand = land;
    shop.newInLand = land;
    return *this;
}

Powerup& Powerup::ShopTexts(const char* nameKey, const char* descriptionKey)
{
    shop.nameKey = nameKey;
    shop.descriptionKey = descriptionKey;
    return *this;
}

Powerup& Powerup::FreeOffer(int flag)
{
    freeFlag = flag;
    return *this;
}

Powerup& Powerup::WheelPrize(int kind)
{
    wheelKind = kind;
    return *this;
}

Powerup& Powerup::Palette(int slot)
{
    paletteSlot = slot;
    return *this;
}

// Turn 0 is a real turn, the gravity bomb's, so a row that is not drawn has to keep -1.
Powerup& Powerup::QuestTurn(int turn)
{
    questTurn = turn;
    return *this;
}

Powerup& Powerup::PlayerOnly()
{
    questPlayerOnly = true;
    return *this;
}

Powerup& Powerup::Fed(eFed counted)
{
    fed = counted;
    return *this;
}

// One key may serve two draws: the hourglass passes CLASSIC_LEVEL_HOURGLASS for classic and
// relapse alike. The four parameters share a type, so a swapped pair still compiles and tunes the
// wrong draw.
Powerup& Powerup::QuickPlayKeys(const char* classicLevel, const char* relapseLevel, const char* strategyLevel,
                                const char* continuousLines)
{
    classicLevelKey = classicLevel;
    relapseLevelKey = relapseLevel;
    strategyLevelKey = strategyLevel;
    continuousLinesKey = continuousLines;
    return *this;
}

ByRow::ByRow() : m_Values(All().size(), 0) {}

// Starts from the default constructor's zeros and calls read once for each row whose chosen key is
// not null. With &Powerup::classicLevelKey, for example, the rainbow bomb has no key and is passed
// over.
ByRow::ByRow(const char* Powerup::*key, const std::function<int(const char* key)>& read) : ByRow()
{
    for (size_t row = 0; row < All().size(); ++row)
        if (const char* name = All()[row].*key)
            m_Values[row] = read(name);
}

// Find also matches the later types of a row, so the first type is checked again:
// Of(BLOCK_ROW_BOMB) gives that row's number, while its highlighted frame gives 0. The row's
// distance from the table's start is its index in m_Values.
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

// A row covers its type up to but not including end. A Single row thus matches two values, and the
// colour bomb's row matches all from BLOCK_COLOR_BOMB to just below BLOCK_SUPER_BOMB.
const Powerup* Find(int type)
{
    return FindRow([type](const Powerup& row) { return type >= row.type && type < row.end; });
}

// Rows outside the tray hold -1, so without the guard slot -1 would return the colour swapper's
// row, the first one without a tray slot.
const Powerup* OfTraySlot(int slot)
{
    return slot < 0 ? nullptr : FindRow([slot](const Powerup& row) { return row.traySlot == slot; });
}

// Here 0 marks a row outside the shop, so it is turned away along with negative kinds.
const Powerup* OfShopKind(int kind)
{
    return kind <= 0 ? nullptr : FindRow([kind](const Powerup& row) { return row.shopKind == kind; });
}

const Powerup* OfShopSlot(int slot)
{
    return slot < 0 ? nullptr : FindRow([slot](const Powerup& row) { return row.shopSlot == slot; });
}

// A row needs both a turn and a weight: the tough block has a weight but no turn and is left out.
// The list runs from the gravity bomb, turn 0, to the colour swapper, turn 8; equal turns would
// keep table order.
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

// The -1 can mean no row at all or a row without a weight. A highlighted frame gives the same
// place as its block.
int WeightIndex(int type)
{
    const Powerup* row = Find(type);
    return row ? row->weight : -1;
}

const Powerup* OfWheelKind(int kind)
{
    return kind <= 0 ? nullptr : FindRow([kind](const Powerup& row) { return row.wheelKind == kind; });
}

// Null also for a gap in the numbering: no row holds slot 3, the eraser's.
const Powerup* OfPaletteSlot(int slot)
{
    return slot < 0 ? nullptr : FindRow([slot](const Powerup& row) { return row.paletteSlot == slot; });
}

const char* Sound(int type)
{
    const Powerup* row = Find(type);
    return row ? row->sound : nullptr;
}

// The row bomb and the row-column bomb have a row but set no effect, so they give null too.
const char* Effect(int type)
{
    const Powerup* row = Find(type);
    return row ? row->effect : nullptr;
}
} // namespace Powerups

// Having a row is not enough: the hint and the gravity bomb have one but never call Counts, so
// they answer false. A highlighted frame, or any colour of the colour bomb, answers as its row
// does.
bool IsAPowerup(int type)
{
    const Powerups::Powerup* powerup = Powerups::Find(type);
    return powerup && powerup->counts;
}
