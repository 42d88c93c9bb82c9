/*
 * Answers what an item costs, whether it may be bought now and what a purchase changes in the
 * profile. Facts about a kind come from its power-up row or, for the other kinds, from the small
 * table below, and Find joins the two. Purchase goes through CanBuy, which asks IsItemAvailable
 * and IsItemUnlocked, then grants the item and takes the coins. Apart from two table sizes worked
 * out once, the state lives in the QuarrixPlayer passed in.
 */
#include "main/ShopRules.h"

#include <algorithm>

#include "main/GameModes.h"
#include "main/Powerups.h"
#include "main/QuarrixPlayer.h"

namespace ShopRules
{
namespace
{
// The catalogue of the kinds that are no power-up; a power-up's entry is its row's.
struct Item
{
    int kind;
    Powerups::ShopEntry entry;
};
// The backpack's keys end in an underscore because GetNameKey and GetDescriptionKey append a
// picture number. Its price here is just the first step; GetItemPrice works out the real one.
const Item OTHER_ITEMS[] = {
    {ITEM_SPIN_TOKEN, {100, 1, 0, "TEXT_SHOP_SPIN_AND_WIN_TOKEN_NAME", "TEXT_SHOP_SPIN_TO_WIN_PREVIEW"}},
    {ITEM_BACKPACK, {BACKPACK_PRICE_STEP, 1, 0, "TEXT_SHOP_BACKPACK_NAME_", "TEXT_SHOP_BACKPACK_"}},
    {ITEM_CONTINUOUS_MODE, {200, 1, 0, "TEXT_SHOP_SPECIAL_CONTINUOUS_NAME", "TEXT_SHOP_SPECIAL_CONTINUOUS"}},
    {ITEM_DOUBLE_CLASSIC_MODE,
     {200, 1, 0, "TEXT_SHOP_SPECIAL_DOUBLE_CLASSIC_NAME", "TEXT_SHOP_SPECIAL_DOUBLE_CLASSIC"}},
};

// Power-up rows are searched before the table. The result points into those tables, so callers
// must not free it, and it is null for a kind found in neither.
const Powerups::ShopEntry* Find(int kind)
{
    if (const Powerups::Powerup* powerup = Powerups::OfShopKind(kind))
        return &powerup->shop;
    for (const Item& item : OTHER_ITEMS)
        if (item.kind == kind)
            return &item.entry;
    return nullptr;
}

// The free-item flag of a kind; -1 none.
int FreeFlag(int kind)
{
    const Powerups::Powerup* powerup = Powerups::OfShopKind(kind);
    return powerup ? powerup->freeFlag : -1;
}

bool InLandRange(int land) { return land >= 1 && land <= QuarrixPlayer::LAND_COUNT; }
} // namespace

int QuickPlayMode(int kind)
{
    const GameModes::Mode* row = GameModes::FindByShopItem(kind);
    return row ? row->quickPlayIndex : -1;
}

int LastItem()
{
    // Worked out on the first call and kept, so the rows must be complete by then.
    static const int last = [] {
        int kind = FIRST_ITEM;
        for (const Item& item : OTHER_ITEMS)
            kind = std::max(kind, item.kind);
        for (const Powerups::Powerup& row : Powerups::All())
            kind = std::max(kind, row.shopKind);
        return kind;
    }();
    return last;
}

int TraySlotCount()
{
    static const int count = [] {
        int slots = 0;
        // Slots count from 0, hence the + 1: a highest slot of 7 makes 8 slots, and a row with
        // slot -1 adds none.
        for (const Powerups::Powerup& row : Powerups::All())
            slots = std::max(slots, row.shopSlot + 1);
        return slots;
    }();
    return count;
}

bool IsItemKind(int kind) { return kind >= FIRST_ITEM && kind <= LastItem(); }

bool IsPowerup(int kind) { return Powerups::OfShopKind(kind) != nullptr; }

int GetNumBackpacksOwned(const QuarrixPlayer& player)
{
    int owned = 0;
    // Looks at all the flags instead of stopping at the first clear one, because they may be set
    // with gaps.
    for (int i = 0; i < QuarrixPlayer::BACKPACK_COUNT; ++i)
        if (player.HasBackpack(i))
            ++owned;
    return owned;
}

int GetItemPrice(const QuarrixPlayer& player, int kind)
{
    const Powerups::ShopEntry* item = Find(kind);
    if (!item)
        return 0;
    // The next backpack costs one step more than the last: 100 with none owned, 400 with three.
    if (kind == ITEM_BACKPACK)
        return BACKPACK_PRICE_STEP * (GetNumBackpacksOwned(player) + 1);
    return item->price;
}

bool IsItemAvailable(const QuarrixPlayer& player, int kind)
{
    if (kind == ITEM_SPIN_TOKEN)
        return true;
    if (kind == ITEM_BACKPACK)
        return GetNumBackpacksOwned(player) < QuarrixPlayer::BACKPACK_COUNT;
    // The limit is tested before buying, so the stock can end one above the number of backpacks:
    // with none owned a single piece can be bought, with two owned the stock can reach 3.
    if (IsPowerup(kind))
        return GetStock(player, kind) <= GetNumBackpacksOwned(player);
    // A kind that is neither a power-up nor a mode item gets mode -1 here and so is not available.
    const int mode = QuickPlayMode(kind);
    return mode >= 0 && !player.IsQuickPlayModeUnlocked(mode);
}

// Find cannot return null here, since IsPowerup has just found the same row.
int GetUnlockLand(int kind) { return IsPowerup(kind) ? Find(kind)->unlockLand : 1; }

bool IsItemUnlocked(const QuarrixPlayer& player, int kind)
{
    return !IsPowerup(kind) || player.m_CurrentLand >= GetUnlockLand(kind);
}

bool IsItemNew(const QuarrixPlayer& player, int kind)
{
    // Equality, where IsItemUnlocked uses >=: a power-up unlocked in land 3 is new in land 3 and
    // merely unlocked in land 4.
    return !IsPowerup(kind) || player.m_CurrentLand == GetUnlockLand(kind);
}

bool HasFreeItemBeenBought(const QuarrixPlayer& player, int kind)
{
    const int flag = FreeFlag(kind);
    return flag >= 0 && player.GetBoughtFreeShopItem(flag);
}

bool IsFreeOffer(const QuarrixPlayer& player, int kind)
{
    return player.m_CurrentLand == 1 && FreeFlag(kind) >= 0 && IsItemAvailable(player, kind) &&
           !HasFreeItemBeenBought(player, kind);
}

int* Stock(QuarrixPlayer& player, int kind)
{
    const Powerups::Powerup* powerup = Powerups::OfShopKind(kind);
    return powerup ? &player.Stock(powerup->type) : nullptr;
}

int GetStock(const QuarrixPlayer& player, int kind)
{
    // The cast only serves to share the lookup with the writable version; the stock is read here
    // and not changed.
    const int* stock = Stock(const_cast<QuarrixPlayer&>(player), kind);
    return stock ? *stock : 0;
}

int GetTraySlot(int kind)
{
    const Powerups::Powerup* powerup = Powerups::OfShopKind(kind);
    return powerup ? powerup->shopSlot : -1;
}

int GetTrayKind(int slot)
{
    const Powerups::Powerup* powerup = Powerups::OfShopSlot(slot);
    return powerup ? powerup->shopKind : 0;
}

int GetTrayFrame(int slot, bool stocked)
{
    const Powerups::Powerup* powerup = Powerups::OfShopSlot(slot);
    if (!powerup)
        return -1;
    // The frame of a stocked slot is the power-up's type number, so the sprite's frames and the
    // types must keep the same order.
    return stocked ? powerup->type : powerup->greyFrame;
}

int GetBackpackPicture(const QuarrixPlayer& player)
{
    const int owned = GetNumBackpacksOwned(player);
    // With 0 owned this is picture 1, with 3 owned picture 4, and with all 4 owned it stays at 4.
    return owned < QuarrixPlayer::BACKPACK_COUNT ? owned + 1 : QuarrixPlayer::BACKPACK_COUNT;
}

std::string GetNameKey(const QuarrixPlayer& player, int kind)
{
    const Powerups::ShopEntry* item = Find(kind);
    if (!item)
        return std::string();
    // With one backpack owned the key becomes TEXT_SHOP_BACKPACK_NAME_2, the name of the one on
    // sale.
    if (kind == ITEM_BACKPACK)
        return item->nameKey + std::to_string(GetBackpackPicture(player));
    return item->nameKey;
}

std::string GetDescriptionKey(const QuarrixPlayer& player, int kind)
{
    const Powerups::ShopEntry* item = Find(kind);
    if (!item)
        return std::string();
    if (kind == ITEM_BACKPACK)
        return item->descriptionKey + std::to_string(GetBackpackPicture(player));
    return item->descriptionKey;
}

bool UnlockLandCostume(QuarrixPlayer& player)
{
    const int land = player.m_CurrentLand;
    if (!InLandRange(land) || player.GetClaimedShopCostume(land))
        return false;
    player.SetClaimedShopCostume(land);
    // Outfits count from 1 but costume flags from 0, hence the - 1 below. Land 3 gives outfit 5,
    // which is flag 4 of the first slot and flag OUTFIT_COUNT + 4 of the second.
    const int outfit = 2 * land - 1;
    for (int slot = 0; slot < QuarrixPlayer::AVATAR_SLOT_COUNT; ++slot)
        player.SetHasCostume(slot * QuarrixPlayer::OUTFIT_COUNT + outfit - 1);
    return true;
}

bool CanBuy(const QuarrixPlayer& player, int kind, int price, bool freeOffer)
{
    if (!IsItemKind(kind))
        return false;
    // A free offer skips the tests of stock, land and coins, so the caller must have asked
    // IsFreeOffer before.
    if (freeOffer)
        return true;
    return IsItemAvailable(player, kind) && IsItemUnlocked(player, kind) && player.m_Coins >= price;
}

bool Purchase(QuarrixPlayer& player, int kind, int price, bool freeOffer)
{
    // The land is tested again because CanBuy does not look at it for a free offer, and a negative
    // price would add coins when it is subtracted below.
    if (!CanBuy(player, kind, price, freeOffer) || !IsItemUnlocked(player, kind) || price < 0)
        return false;
    if (kind == ITEM_BACKPACK)
    {
        // The first free flag: a record whose flags have gaps still gains one.
        int next = -1;
        for (int i = 0; i < QuarrixPlayer::BACKPACK_COUNT && next < 0; ++i)
            if (!player.HasBackpack(i))
                next = i;
        if (next < 0)
            return false;
        player.SetHasBackpack(next);
    }
    else if (kind == ITEM_SPIN_TOKEN)
        player.m_Tokens += 1;
    else if (int* stock = Stock(player, kind))
        *stock += 1;
    else
        player.SetQuickPlayModeUnlockStatus(QuickPlayMode(kind), true);
    // The charge follows the grant, so the early return for a missing backpack flag leaves the
    // coins alone. The price is taken as passed even for a free offer, which therefore needs a
    // price of 0.
    player.m_Coins -= price;
    if (freeOffer && FreeFlag(kind) >= 0)
        player.SetBoughtFreeShopItem(FreeFlag(kind));
    return true;
}
} // namespace ShopRules
