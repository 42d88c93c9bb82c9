#pragma once

#include <string>

class QuarrixPlayer;

// What the shop sells and when: the item kinds with their prices, the
// backpack limit on power-ups, the lands that unlock and announce power-ups,
// land 1's free offer, the claim of each land's shop costume and the purchase
// itself. Everything is read from and written to the profile; nothing is kept
// here, so the scene and the tests ask the same questions.
//
// Item kinds are 1..LastItem() (the number of the bucket that shows the
// item); any other value stands for nothing: price 0, never available. A
// power-up's kind is on its row (Powerups.cpp); a new one takes the number
// after the last.
namespace ShopRules
{
enum eItemKind
{
    ITEM_SPIN_TOKEN = 1,
    ITEM_BACKPACK = 2,
    ITEM_SUPER_BOMB = 3,
    ITEM_RAINBOW_BOMB = 4,
    ITEM_ROW_BOMB = 5,
    ITEM_WARP_BOMB = 6,
    ITEM_ROW_COLUMN_BOMB = 7,
    ITEM_SCRAMBLER = 8,
    ITEM_HOURGLASS = 9,
    ITEM_PUZZLE_HINT = 10,
    ITEM_CONTINUOUS_MODE = 11,
    ITEM_DOUBLE_CLASSIC_MODE = 12,
};
const int FIRST_ITEM = 1;
// The highest kind of the power-up rows and the other items.
int LastItem();
const int BACKPACK_PRICE_STEP = 100;
// Quick-play mode indexes of the two mode unlocks.
const int QUICKPLAY_CONTINUOUS = 3;
const int QUICKPLAY_DOUBLE_CLASSIC = 4;
// The shop's tray slots: one for each slot a power-up row holds.
int TraySlotCount();

bool IsItemKind(int kind);
// The kinds of the power-up rows.
bool IsPowerup(int kind);

// The catalogue price; the backpack's rises with each one owned.
int GetItemPrice(const QuarrixPlayer& player, int kind);
// How many of the four backpack flags are set, in any order.
int GetNumBackpacksOwned(const QuarrixPlayer& player);
// A power-up while its stock is within the backpacks owned; a backpack while
// fewer than four are owned; a mode while it is locked; a token always.
bool IsItemAvailable(const QuarrixPlayer& player, int kind);
// Power-ups open land by land; every other kind (and any other value) is open.
int GetUnlockLand(int kind);
bool IsItemUnlocked(const QuarrixPlayer& player, int kind);
// Power-ups in the land that unlocks them; true for every other value.
bool IsItemNew(const QuarrixPlayer& player, int kind);
// Scrambler and rainbow bomb only.
bool HasFreeItemBeenBought(const QuarrixPlayer& player, int kind);
// Land 1's one free scrambler and rainbow bomb, while available and not taken.
bool IsFreeOffer(const QuarrixPlayer& player, int kind);

// The profile's stock of a power-up kind; null for other kinds.
int* Stock(QuarrixPlayer& player, int kind);
int GetStock(const QuarrixPlayer& player, int kind);

// The tray slot (0..7) of a power-up kind, -1 for other kinds; and back.
int GetTraySlot(int kind);
int GetTrayKind(int slot);
// The tray sprite's frame for a stocked and an empty slot; -1 outside 0..7.
int GetTrayFrame(int slot, bool stocked);

// String-table keys of an item's name and description; empty for other values.
std::string GetNameKey(const QuarrixPlayer& player, int kind);
std::string GetDescriptionKey(const QuarrixPlayer& player, int kind);
// The backpack picture (1..4) on sale: the next one, or the fourth when all are owned.
int GetBackpackPicture(const QuarrixPlayer& player);

// The current land's costume: the claimed flag and its head, face and body
// pieces (outfit 2L - 1 of each slot). False, and nothing changes, when it was
// claimed already or the current land is outside 1..8.
bool UnlockLandCostume(QuarrixPlayer& player);

// Whether the item may be bought now at the price asked: a standing free
// offer always; otherwise while available, unlocked and affordable.
bool CanBuy(const QuarrixPlayer& player, int kind, int price, bool freeOffer);

// The purchase: tested again as CanBuy, then the charge and the grant
// together, and a taken free offer's flag. False, and nothing changes, when
// the item may not be bought or there is nothing to grant.
bool Purchase(QuarrixPlayer& player, int kind, int price, bool freeOffer);
} // namespace ShopRules
