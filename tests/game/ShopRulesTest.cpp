// The shop's catalogue and purchase rules over a bare profile: prices, the
// backpack limit, locks and new badges by land, land 1's free offer, the land
// costume's claim, and the purchase that charges and grants together.
#include <string>

#include <gtest/gtest.h>

#include "main/BlockTypes.h"
#include "main/QuarrixPlayer.h"
#include "main/ShopRules.h"

using namespace ShopRules;

namespace
{
// Sets just the land and the coins; stock, backpacks, modes and claims stay as a new profile has
// them.
QuarrixPlayer Player(int land, int coins)
{
    QuarrixPlayer player;
    player.m_CurrentLand = land;
    player.m_Coins = coins;
    return player;
}

// Sets the flags from 0 up without gaps, so the number owned equals count.
void GiveBackpacks(QuarrixPlayer& player, int count)
{
    for (int i = 0; i < count; ++i)
        player.SetHasBackpack(i);
}
} // namespace

TEST(ShopRules, CatalogueAnswersForEveryKindAndNothingOutsideIt)
{
    // Land 8 lies past the highest unlock land in the table, 4. With no backpack owned, the
    // backpack row shows its first price and name.
    const QuarrixPlayer player = Player(8, 0);
    struct Row
    {
        int kind;
        int price;
        int unlockLand;
        const char* name;
    };
    const Row rows[] = {
        {1, 100, 1, "TEXT_SHOP_SPIN_AND_WIN_TOKEN_NAME"},
        {2, 100, 1, "TEXT_SHOP_BACKPACK_NAME_1"},
        {3, 45, 2, "TEXT_SHOP_POWERUP_SUPERBOMB_NAME"},
        {4, 45, 1, "TEXT_SHOP_POWERUP_RAINBOW_NAME"},
        {5, 30, 3, "TEXT_SHOP_POWERUP_ROW_NAME"},
        {6, 25, 3, "TEXT_SHOP_POWERUP_WARP_NAME"},
        {7, 45, 4, "TEXT_SHOP_POWERUP_ROW_COLUMN_NAME"},
        {8, 15, 1, "TEXT_SHOP_POWERUP_SCRAMBLER_NAME"},
        {9, 15, 4, "TEXT_SHOP_POWERUP_HOURGLASS_NAME"},
        {10, 25, 2, "TEXT_SHOP_POWERUP_PUZZLEHINT_NAME"},
        {11, 200, 1, "TEXT_SHOP_SPECIAL_CONTINUOUS_NAME"},
        {12, 200, 1, "TEXT_SHOP_SPECIAL_DOUBLE_CLASSIC_NAME"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(GetItemPrice(player, row.kind), row.price);
        EXPECT_EQ(GetUnlockLand(row.kind), row.unlockLand);
        EXPECT_EQ(GetNameKey(player, row.kind), row.name);
        EXPECT_TRUE(IsItemAvailable(player, row.kind));
    }
    // Unknown kinds count as unlocked and new, so neither answer tells whether a kind exists.
    // Availability does, and it is what has to stop a purchase.
    for (int kind : {0, -1, 13, 1000})
    {
        SCOPED_TRACE(kind);
        EXPECT_EQ(GetItemPrice(player, kind), 0);
        EXPECT_FALSE(IsItemAvailable(player, kind));
        EXPECT_TRUE(IsItemUnlocked(player, kind));
        EXPECT_TRUE(IsItemNew(player, kind));
        EXPECT_FALSE(HasFreeItemBeenBought(player, kind));
        EXPECT_EQ(GetNameKey(player, kind), "");
        // Price 0 and the free flag rule out a lack of coins as the reason for the refusal.
        EXPECT_FALSE(CanBuy(player, kind, 0, true));
    }
}

TEST(ShopRules, PowerupStockIsLimitedByBackpacks)
{
    struct Row
    {
        int stock;
        int backpacks;
        bool available;
    };
    // A power-up can be bought while its stock is below the number of backpacks plus one. With 4
    // backpacks a stock of 4 still leaves room for a fifth, and 5 is full.
    const Row rows[] = {{0, 0, true}, {1, 0, false}, {1, 1, true}, {2, 1, false}, {4, 4, true}, {5, 4, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.stock) + " with " + std::to_string(row.backpacks));
        // Relies on the power-up kinds being consecutive numbers between these two.
        for (int kind = ITEM_SUPER_BOMB; kind <= ITEM_PUZZLE_HINT; ++kind)
        {
            // A new profile for each kind, so that stock set for one kind cannot affect the next.
            QuarrixPlayer player = Player(4, 0);
            GiveBackpacks(player, row.backpacks);
            *Stock(player, kind) = row.stock;
            EXPECT_EQ(IsItemAvailable(player, kind), row.available) << kind;
        }
    }
}

TEST(ShopRules, BackpacksCostMoreEachTimeAndStopAtFour)
{
    // The four prices add up to 100 + 200 + 300 + 400 = 1000, so the last purchase leaves exactly
    // 0 coins.
    QuarrixPlayer player = Player(1, 1000);
    for (int price : {100, 200, 300, 400})
    {
        ASSERT_TRUE(IsItemAvailable(player, ITEM_BACKPACK));
        const int coins = player.m_Coins;
        // The price depends on how many are owned, so it has to be read before the purchase raises
        // that number.
        EXPECT_EQ(GetItemPrice(player, ITEM_BACKPACK), price);
        ASSERT_TRUE(Purchase(player, ITEM_BACKPACK, price, false));
        EXPECT_EQ(player.m_Coins, coins - price);
    }
    EXPECT_EQ(GetNumBackpacksOwned(player), 4);
    EXPECT_EQ(GetBackpackPicture(player), 4);
    // With all four owned the name stays at the fourth and does not run on to a fifth.
    EXPECT_EQ(GetNameKey(player, ITEM_BACKPACK), "TEXT_SHOP_BACKPACK_NAME_4");
    EXPECT_FALSE(IsItemAvailable(player, ITEM_BACKPACK));
    // A fifth is neither offered nor charged for.
    EXPECT_FALSE(Purchase(player, ITEM_BACKPACK, 500, false));
    EXPECT_EQ(player.m_Coins, 0);
}

TEST(ShopRules, BackpackFlagsWithAGapStillGainOne)
{
    // Flags 0 and 2 are set and 1 is free. The price goes by the count, so the third costs 300 and
    // leaves 200 of 500. A grant that used the count 2 as its index would hit a flag already set
    // and charge for nothing.
    QuarrixPlayer player = Player(1, 500);
    player.SetHasBackpack(0);
    player.SetHasBackpack(2);
    ASSERT_EQ(GetNumBackpacksOwned(player), 2);
    ASSERT_TRUE(Purchase(player, ITEM_BACKPACK, GetItemPrice(player, ITEM_BACKPACK), false));
    EXPECT_EQ(GetNumBackpacksOwned(player), 3);
    EXPECT_EQ(player.m_Coins, 200);
}

TEST(ShopRules, LocksAndNewBadgesFollowTheLand)
{
    struct Row
    {
        int land;
        int kind;
        bool unlocked;
        bool isNew;
    };
    // An item is new in the very land that unlocks it. The super bomb unlocks in land 2: locked in
    // land 1, new in 2, and plain in 3.
    const Row rows[] = {
        {1, ITEM_SUPER_BOMB, false, false}, {2, ITEM_SUPER_BOMB, true, true},   {3, ITEM_SUPER_BOMB, true, false},
        {2, ITEM_PUZZLE_HINT, true, true},  {2, ITEM_ROW_BOMB, false, false},   {3, ITEM_WARP_BOMB, true, true},
        {4, ITEM_HOURGLASS, true, true},    {4, ITEM_ROW_COLUMN_BOMB, true, true}, {5, ITEM_HOURGLASS, true, false},
        {1, ITEM_RAINBOW_BOMB, true, true}, {1, ITEM_SCRAMBLER, true, true},    {8, ITEM_SCRAMBLER, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE("land " + std::to_string(row.land) + " kind " + std::to_string(row.kind));
        const QuarrixPlayer player = Player(row.land, 0);
        EXPECT_EQ(IsItemUnlocked(player, row.kind), row.unlocked);
        EXPECT_EQ(IsItemNew(player, row.kind), row.isNew);
    }
}

TEST(ShopRules, ModeUnlocksAreSoldOnlyWhileLocked)
{
    // Quick play's continuous mode is index 3, double classic 4.
    EXPECT_EQ(QuickPlayMode(ITEM_CONTINUOUS_MODE), 3);
    EXPECT_EQ(QuickPlayMode(ITEM_DOUBLE_CLASSIC_MODE), 4);
    // The casts give the list one element type; plain numbers and enumerators mixed in a braced
    // list would not compile here.
    for (int kind : {0, int(ITEM_SPIN_TOKEN), int(ITEM_BACKPACK), int(ITEM_SUPER_BOMB), int(ITEM_PUZZLE_HINT), 13})
        EXPECT_EQ(QuickPlayMode(kind), -1) << kind;

    QuarrixPlayer player = Player(1, 400);
    // Double classic is owned from the start, so its purchase below must fail although 400 coins
    // would cover the 200.
    player.SetQuickPlayModeUnlockStatus(4, true);
    EXPECT_TRUE(IsItemAvailable(player, ITEM_CONTINUOUS_MODE));
    EXPECT_FALSE(IsItemAvailable(player, ITEM_DOUBLE_CLASSIC_MODE));
    EXPECT_FALSE(Purchase(player, ITEM_DOUBLE_CLASSIC_MODE, 200, false));
    ASSERT_TRUE(Purchase(player, ITEM_CONTINUOUS_MODE, 200, false));
    EXPECT_TRUE(player.IsQuickPlayModeUnlocked(3));
    EXPECT_FALSE(IsItemAvailable(player, ITEM_CONTINUOUS_MODE));
    EXPECT_EQ(player.m_Coins, 200);
}

TEST(ShopRules, FreeOfferInLandOneOnlyWhileAvailableAndNotTaken)
{
    // With no coins at all, the offers must stand on the land, the stock and the taken flag alone.
    QuarrixPlayer player = Player(1, 0);
    EXPECT_TRUE(IsFreeOffer(player, ITEM_SCRAMBLER));
    EXPECT_TRUE(IsFreeOffer(player, ITEM_RAINBOW_BOMB));
    for (int kind : {ITEM_SPIN_TOKEN, ITEM_BACKPACK, ITEM_SUPER_BOMB, ITEM_HOURGLASS, ITEM_CONTINUOUS_MODE})
        EXPECT_FALSE(IsFreeOffer(player, kind)) << kind;

    // Taking it grants the power-up at no charge and ends the offer.
    ASSERT_TRUE(Purchase(player, ITEM_SCRAMBLER, 0, true));
    EXPECT_EQ(player.Stock(BLOCK_SCRAMBLE_BOMB), 1);
    EXPECT_EQ(player.m_Coins, 0);
    // Index 0 records the scrambler's offer and index 1 the rainbow bomb's, so taking one leaves
    // the other open.
    EXPECT_TRUE(player.GetBoughtFreeShopItem(0));
    EXPECT_TRUE(HasFreeItemBeenBought(player, ITEM_SCRAMBLER));
    EXPECT_FALSE(IsFreeOffer(player, ITEM_SCRAMBLER));
    EXPECT_FALSE(player.GetBoughtFreeShopItem(1));

    // A rainbow bomb already stocked past the limit gets no offer.
    player.Stock(BLOCK_RAINBOW_BOMB) = 1;
    // The taken flag for this offer is still clear. Without a backpack the limit is one, so the
    // stock of 1 alone ends the offer.
    EXPECT_FALSE(IsFreeOffer(player, ITEM_RAINBOW_BOMB));

    // Land 2: no offer, taken or not.
    const QuarrixPlayer later = Player(2, 0);
    EXPECT_FALSE(IsFreeOffer(later, ITEM_SCRAMBLER));
    EXPECT_FALSE(IsFreeOffer(later, ITEM_RAINBOW_BOMB));

    // Paying for one there is no taking of the offer: it is still untaken.
    QuarrixPlayer paying = Player(2, 100);
    const int price = GetItemPrice(paying, ITEM_SCRAMBLER);
    ASSERT_TRUE(Purchase(paying, ITEM_SCRAMBLER, price, false));
    EXPECT_EQ(paying.m_Coins, 100 - price);
    EXPECT_FALSE(paying.GetBoughtFreeShopItem(0));
    EXPECT_FALSE(HasFreeItemBeenBought(paying, ITEM_SCRAMBLER));
}

TEST(ShopRules, PurchaseChargesAndGrantsTogetherOrNotAtAll)
{
    struct Row
    {
        const char* name;
        int coins;
        int stock;
        int land;
        bool bought;
    };
    // Each refused row breaks a single condition: 44 coins against a price of 45, a stock of 1
    // without a backpack, or land 1 for an item that unlocks in land 2.
    const Row rows[] = {
        {"affordable", 45, 0, 2, true},
        {"one coin short", 44, 0, 2, false},
        {"stock at the limit", 100, 1, 2, false},
        {"locked in land 1", 100, 0, 1, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        QuarrixPlayer player = Player(row.land, row.coins);
        player.Stock(BLOCK_SUPER_BOMB) = row.stock;
        // Asked before the purchase, which changes the coins and stock that the answer depends on.
        // Both must agree for each row.
        EXPECT_EQ(CanBuy(player, ITEM_SUPER_BOMB, 45, false), row.bought);
        EXPECT_EQ(Purchase(player, ITEM_SUPER_BOMB, 45, false), row.bought);
        EXPECT_EQ(player.m_Coins, row.bought ? row.coins - 45 : row.coins);
        // A refusal has to leave coins and stock both untouched, so the two are checked in bought
        // and refused rows alike.
        EXPECT_EQ(player.Stock(BLOCK_SUPER_BOMB), row.bought ? row.stock + 1 : row.stock);
    }

    QuarrixPlayer player = Player(1, 100);
    ASSERT_TRUE(Purchase(player, ITEM_SPIN_TOKEN, 100, false));
    // A token goes to its own counter and not to the power-up stock.
    EXPECT_EQ(player.m_Tokens, 1);
    EXPECT_EQ(player.m_Coins, 0);
    // With 0 coins a priced item is refused, but a free offer still stands.
    EXPECT_FALSE(CanBuy(player, ITEM_RAINBOW_BOMB, 45, false));
    EXPECT_TRUE(CanBuy(player, ITEM_RAINBOW_BOMB, 0, true));
}

TEST(ShopRules, PowerupsSitInTheirTraySlots)
{
    struct Row
    {
        int slot;
        int kind;
        int stocked;
        int empty;
    };
    // Slots do not follow the order of the kinds: the rainbow bomb is in slot 0 and the super bomb
    // in slot 2. The two lookups must stay each other's inverse, and a slot has one frame for
    // stocked and another for empty.
    const Row rows[] = {{0, ITEM_RAINBOW_BOMB, 96, 164}, {1, ITEM_SCRAMBLER, 88, 168},  {2, ITEM_SUPER_BOMB, 80, 162},
                        {3, ITEM_PUZZLE_HINT, 160, 176}, {4, ITEM_WARP_BOMB, 138, 166}, {5, ITEM_ROW_BOMB, 84, 170},
                        {6, ITEM_HOURGLASS, 82, 174},    {7, ITEM_ROW_COLUMN_BOMB, 86, 172}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(GetTraySlot(row.kind), row.slot);
        EXPECT_EQ(GetTrayKind(row.slot), row.kind);
        EXPECT_EQ(GetTrayFrame(row.slot, true), row.stocked);
        EXPECT_EQ(GetTrayFrame(row.slot, false), row.empty);
    }
    // A kind without a slot gives -1, because 0 is a real slot. The reverse lookup can use 0 for
    // no kind, since kinds start at 1.
    EXPECT_EQ(GetTraySlot(ITEM_BACKPACK), -1);
    EXPECT_EQ(GetTrayFrame(8, true), -1);
    EXPECT_EQ(GetTrayKind(-1), 0);
}

TEST(ShopRules, TheLandCostumeIsClaimedOnce)
{
    QuarrixPlayer player = Player(3, 0);
    ASSERT_TRUE(UnlockLandCostume(player));
    EXPECT_TRUE(player.GetClaimedShopCostume(3));
    // One claim grants three costumes spaced 19 apart: 4, 23 and 42 for land 3, and 0, 19 and 38
    // for land 1 below. The loop also proves that no other costume came along.
    for (int costume = 0; costume < QuarrixPlayer::COSTUME_COUNT; ++costume)
        EXPECT_EQ(player.HasCostume(costume), costume == 4 || costume == 23 || costume == 42) << costume;
    // The claim is recorded for the land, so a second one reports false.
    EXPECT_FALSE(UnlockLandCostume(player));

    QuarrixPlayer first = Player(1, 0);
    ASSERT_TRUE(UnlockLandCostume(first));
    EXPECT_TRUE(first.HasCostume(0) && first.HasCostume(19) && first.HasCostume(38));

    // A land outside 1..8 claims nothing.
    QuarrixPlayer outside = Player(9, 0);
    EXPECT_FALSE(UnlockLandCostume(outside));
    for (int costume = 0; costume < QuarrixPlayer::COSTUME_COUNT; ++costume)
        EXPECT_FALSE(outside.HasCostume(costume));
}
