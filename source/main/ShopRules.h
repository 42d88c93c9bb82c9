#pragma once

#include <string>

#include "main/ShopItems.h"

class QuarrixPlayer;

// What the shop sells and when: the item kinds with their prices, the
// backpack limit on power-ups, the lands that unlock and announce power-ups,
// land 1's free offer, the claim of each land's shop costume and the purchase
// itself. Everything is read from and written to the profile; nothing is kept
// here, so the scene and the tests ask the same questions.
//
// Item kinds are 1..LastItem() (the number of the bucket that shows the
// item, ShopItems.h); any other value stands for nothing: price 0, never
// available. A power-up's kind is on its row (Powerups.cpp) and a mode's on
// its mode row (GameModes.cpp); a new one takes the number after the last.
namespace ShopRules
{
// The highest kind of the power-up rows and the other items.
int LastItem();
const int BACKPACK_PRICE_STEP = 100;
// The quick-play mode index a mode item unlocks, as its mode row names the
// item; -1 for other kinds.
int QuickPlayMode(int kind);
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

// The tray slot (0 to TraySlotCount() - 1) of a power-up kind, -1 for other kinds; and back.
int GetTraySlot(int kind);
int GetTrayKind(int slot);
// The tray sprite's frame for a stocked and an empty slot; -1 for a slot no row holds.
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
