#pragma once

#include <functional>
#include <iterator>
#include <vector>

#include "main/BlockTypes.h"

// The power-ups: the block types a click, the tray or the shop treats as more
// than a block. One row per power-up says where it shows up and what it looks
// and sounds like: the tray, the shop, the wheel's prizes, the profile's stock
// and save key, the play scene's sounds, the puzzle editor's palette and the
// map line's draw weights and the quest draw read it here. What it does is
// the board's (GameBoardPowerups.cpp) and, from the tray, the play scene's
// (SceneGameBaseTray.cpp); where quick play feeds it, the draws'
// (QuickPlayDraws.cpp), which read its first levels under its row's keys. The README's layout walks what a new one touches.
namespace Powerups
{
// A quest level's draw weights by block type, in the map line's order (its
// tokens from 16 on): a type's place here is its row's weight index.
constexpr int WEIGHTED_TYPES[] = {
    BLOCK_COLOR_BOMB,   BLOCK_SUPER_BOMB,    BLOCK_HOURGLASS, BLOCK_ROW_BOMB,   BLOCK_ROW_COLUMN_BOMB,
    BLOCK_GRAVITY_BOMB, BLOCK_SCRAMBLE_BOMB, BLOCK_WARP_BOMB, BLOCK_COLOR_SWAP, BLOCK_TOUGH,
};
constexpr int WEIGHT_COUNT = static_cast<int>(std::size(WEIGHTED_TYPES));

// What a power-up marks on the board from the clicked cell.
enum ePattern
{
    PATTERN_GROUP,      // the group of its own value, as a plain block
    PATTERN_NONE,       // nothing: the click does not act on it
    PATTERN_SELF,       // the clicked cell only
    PATTERN_COLOUR,     // every cell of its colour
    PATTERN_RAINBOW,    // every cell of the clicked cell's colour
    PATTERN_SWAP,       // every cell of its colour, and itself
    PATTERN_SUPER_BOMB, // the super bomb's disc
    PATTERN_WARP_BOMB,  // the warp bomb's disc
    PATTERN_ROW,        // its row
    PATTERN_ROW_COLUMN, // its row and its column
};

// How a fed block of it counts in the draws' counters.
enum eFed
{
    FED_NEVER,     // no draw feeds it: a quick-play answer of it feeds the plain colour
    FED_POWERUP,   // adds to the power-ups fed
    FED_PLAIN,     // adds to the plain blocks since the last power-up
    FED_UNCOUNTED, // changes no counter
};

// What the shop's catalogue says of an item.
struct ShopEntry
{
    int price = 0;      // the backpack's is a step per backpack
    int unlockLand = 1; // the land from which it is sold
    int newInLand = 0;  // 0: never announced
    const char* nameKey = nullptr;
    const char* descriptionKey = nullptr;
};

struct Powerup
{
    // Block types first to end - 1: the colour bombs and swappers take one per colour.
    Powerup(int first, int endType);

    int type;
    int end;
    // A click on it counts as a power-up (the no-power-up goal fails).
    bool counts = false;
    // Hover keeps it lit when it stands alone.
    bool litAlone = false;
    ePattern pattern = PATTERN_GROUP;
    // The sound node that sounds as it is used; null: none of its own.
    const char* sound = nullptr;
    // The particle effect of its explosion (section "scenegamebase"); null: none.
    const char* effect = nullptr;
    // The play scene's tray: the slot, from 0, and its node; -1 outside the tray.
    int traySlot = -1;
    const char* trayNode = nullptr;
    // Placed from the tray on a board; otherwise used at once.
    bool placed = false;
    // The profile keeps a stock of it (QuarrixPlayer::Stock), saved under its
    // key. The shop's item kind (a ShopRules::eItemKind) and the shop's tray
    // slot (0 to ShopRules::TraySlotCount() - 1); none outside the shop.
    bool stock = false;
    // The profile's key of the stock; null without one.
    const char* saveKey = nullptr;
    int shopKind = 0;
    int shopSlot = -1;
    ShopEntry shop{};
    // Land 1's free offer keeps whether it was taken in this flag of the profile; -1 no offer.
    int freeFlag = -1;
    // The wheel of fortune's prize kind (a WheelRules::eKind); 0 none.
    int wheelKind = 0;
    // Its button among the puzzle editor's specials, after the colours: the
    // specials fill rows of four, and 3 is the eraser's; -1 not in the palette.
    int paletteSlot = -1;
    // The grey frame of an empty tray slot; -1 without a slot.
    int greyFrame = -1;
    // Its place among a quest level's draw weights, 0..WEIGHT_COUNT - 1, as
    // WEIGHTED_TYPES holds it; -1 none.
    int weight = -1;
    // Its turn in a quest level's power-up draw, 0 first; -1 not drawn there.
    // A drawn one resets the draw's counts and counts as fed says; one for
    // the player only never comes on the opponent's board. A row of several
    // types draws a colour unlike its last.
    int questTurn = -1;
    bool questPlayerOnly = false;
    // How its fed block counts, in quick play and quests alike.
    eFed fed = FED_NEVER;
    // Quick play's tuning keys: the first level of the classic, the relapse
    // and the strategy draw and the line count of the continuous draw from
    // which each may give it; null: that draw reads no key for it (its
    // number is 0).
    const char* classicLevelKey = nullptr;
    const char* relapseLevelKey = nullptr;
    const char* strategyLevelKey = nullptr;
    const char* continuousLinesKey = nullptr;

    // Row builders, so that each row names what it sets.
    Powerup& Counts();
    Powerup& LitAlone();
    Powerup& Marks(ePattern marked);
    Powerup& Sounds(const char* soundNode);
    Powerup& Explodes(const char* particleEffect);
    Powerup& Tray(int slot, const char* node);
    Powerup& GreyFrame(int frame);
    Powerup& Placed();
    Powerup& Stock(const char* key);
    // The shop's item kind and tray slot.
    Powerup& Shop(int kind, int slot);
    Powerup& Price(int coins);
    // Sold from the land on, and announced in it.
    Powerup& SoldFromLand(int land);
    Powerup& ShopTexts(const char* nameKey, const char* descriptionKey);
    Powerup& FreeOffer(int flag);
    Powerup& WheelPrize(int kind);
    Powerup& Palette(int slot);
    Powerup& QuestTurn(int turn);
    Powerup& PlayerOnly();
    Powerup& Fed(eFed counted);
    // Quick play's keys of the classic, relapse and strategy first levels and
    // the continuous line count; null: none.
    Powerup& QuickPlayKeys(const char* classicLevel, const char* relapseLevel, const char* strategyLevel,
                           const char* continuousLines);
};

// One number per row, looked up by block type: the tuning the quick-play
// draws read on the rows.
class ByRow
{
public:
    ByRow();
    // Each row's number under its key as read gives it; a row without a key keeps 0.
    ByRow(const char* Powerup::*key, const std::function<int(const char* key)>& read);
    // 0 for a type that is no row's first type.
    int Of(int type) const;
    // Ignored for a type that is no row's first type.
    void Set(int type, int value);

private:
    std::vector<int> m_Values;
};

// Every row; those with a stock first, in the order the profile saves them.
const std::vector<Powerup>& All();
// The row of a block type; null for a type that is no power-up.
const Powerup* Find(int type);
// The row of a play-scene tray slot, of a shop item kind and of a shop tray slot; null for none.
const Powerup* OfTraySlot(int slot);
const Powerup* OfShopKind(int kind);
const Powerup* OfShopSlot(int slot);
const Powerup* OfWheelKind(int kind);
const Powerup* OfPaletteSlot(int slot);
// The rows a quest level's power-up draw tries, in their turns; each has a weight.
const std::vector<const Powerup*>& InQuestTurn();
// The place of a type's quest draw weight; -1 for a type without one.
int WeightIndex(int type);
// The sound and effect of a type; null when it has none.
const char* Sound(int type);
const char* Effect(int type);
} // namespace Powerups

// What a click counts as a power-up, as its row says: the bombs, swappers,
// hourglass, scrambler, and also the non-falling and tough blocks; not the
// gravity bomb.
bool IsAPowerup(int type);
