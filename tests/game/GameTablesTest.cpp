// The power-up and game-mode tables that the tray, the shop, quick play and
// the score tables look their rows up in: a new row must not take a slot or
// an index another row holds, nor leave one empty.
#include <set>

#include <gtest/gtest.h>

#include "main/BlockTypes.h"
#include "main/Powerups.h"
#include "scenes/GameModes.h"
#include "main/ShopRules.h"

TEST(PowerupTable, EachTrayAndShopSlotHoldsOnePowerupWithItsStockAndGreyFrame)
{
    std::set<int> traySlots;
    std::set<int> shopSlots;
    std::set<int> kinds;
    for (const Powerups::Powerup& powerup : Powerups::All())
    {
        SCOPED_TRACE(powerup.type);
        EXPECT_LT(powerup.type, powerup.end);
        EXPECT_EQ(Powerups::Find(powerup.type), &powerup) << "rows do not overlap";
        if (powerup.traySlot >= 0)
        {
            EXPECT_TRUE(traySlots.insert(powerup.traySlot).second) << "tray slot " << powerup.traySlot;
            EXPECT_TRUE(powerup.trayNode && powerup.stock && powerup.greyFrame >= 0);
        }
        if (powerup.shopSlot >= 0)
        {
            EXPECT_TRUE(shopSlots.insert(powerup.shopSlot).second) << "shop slot " << powerup.shopSlot;
            EXPECT_TRUE(kinds.insert(powerup.shopKind).second) << "shop kind " << powerup.shopKind;
            EXPECT_TRUE(ShopRules::IsPowerup(powerup.shopKind));
            EXPECT_GE(powerup.traySlot, 0) << "what the shop sells, the tray holds";
        }
        EXPECT_FALSE(powerup.placed && powerup.traySlot < 0);
    }
    EXPECT_EQ(traySlots.size(), static_cast<size_t>(ShopRules::TRAY_SLOT_COUNT));
    EXPECT_EQ(shopSlots.size(), static_cast<size_t>(ShopRules::TRAY_SLOT_COUNT));
    EXPECT_EQ(*traySlots.rbegin(), ShopRules::TRAY_SLOT_COUNT - 1);
    EXPECT_EQ(*shopSlots.rbegin(), ShopRules::TRAY_SLOT_COUNT - 1);
    EXPECT_EQ(Powerups::Find(BLOCK_EMPTY), nullptr);
    EXPECT_EQ(Powerups::Find(2), nullptr) << "a plain colour";
}

TEST(GameModeTable, QuickPlayIntroductionsAndNoticesNameOneModeEach)
{
    std::set<int> quickPlay;
    std::set<int> intros;
    std::set<int> notices;
    for (const GameModes::Mode& mode : GameModes::All())
    {
        SCOPED_TRACE(static_cast<int>(mode.mode));
        EXPECT_EQ(GameModes::Find(mode.mode), &mode) << "one row per mode";
        EXPECT_TRUE(mode.scene && mode.section);
        if (mode.quickPlayIndex >= 0)
        {
            EXPECT_TRUE(quickPlay.insert(mode.quickPlayIndex).second);
            EXPECT_TRUE(mode.nameKey && mode.scoreTable);
        }
        if (mode.introIndex >= 0)
        {
            EXPECT_TRUE(intros.insert(mode.introIndex).second);
        }
        if (mode.questUnlockNotice != 0)
        {
            EXPECT_TRUE(notices.insert(mode.questUnlockNotice).second);
            EXPECT_GE(mode.quickPlayIndex, 0) << "a notice opens a quick-play mode";
        }
        EXPECT_TRUE(mode.boards.empty() || mode.newBoard) << "boards need a kind";
    }
    EXPECT_EQ(quickPlay, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(intros, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(GameModes::Find(eGameMode::NONE), nullptr);
    EXPECT_EQ(GameModes::Find(static_cast<eGameMode>(4)), nullptr) << "4 is no mode";
}
