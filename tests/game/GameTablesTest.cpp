// The power-up and game-mode tables that the tray, the shop, quick play and
// the score tables look their rows up in: a new row must not take a slot or
// an index another row holds, nor leave one empty.
#include <map>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>

#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "main/BlockTypes.h"
#include "main/GameBoardClassic.h"
#include "main/GameBoardContinuous.h"
#include "main/GameBoardCountdown.h"
#include "main/GameBoardKinds.h"
#include "main/GameBoardPuzzle.h"
#include "main/GameBoardRelapse.h"
#include "main/GameBoardStrategy.h"
#include "main/GameBoardTiny.h"
#include "main/Powerups.h"
#include "main/GameModes.h"
#include "main/ShopRules.h"

// Collects the slots, kinds and flags of all rows in sets and lets a failed insert reveal a
// duplicate. The sizes and largest values at the end then show that the slots run without a gap.
TEST(PowerupTable, EachTrayAndShopSlotHoldsOnePowerupWithItsStockAndGreyFrame)
{
    std::set<int> traySlots;
    std::set<int> shopSlots;
    std::set<int> kinds;
    std::set<int> freeFlags;
    for (const Powerups::Powerup& powerup : Powerups::All())
    {
        SCOPED_TRACE(powerup.type);
        EXPECT_LT(powerup.type, powerup.end);
        // Compared by address: if another row's range also covered this type and were found first,
        // the lookup would return that row and fail here.
        EXPECT_EQ(Powerups::Find(powerup.type), &powerup) << "rows do not overlap";
        // A negative slot means that the power-up is not in the tray; the shop slot and the free
        // flag use the same mark.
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
        // A power-up marked as placed must have a tray slot to be taken from.
        EXPECT_FALSE(powerup.placed && powerup.traySlot < 0);
        // The double negation turns both pointers into bools, so the check holds when both are set
        // or both are null.
        EXPECT_EQ(!!powerup.saveKey, !!powerup.stock) << "a stock is saved under its key";
        EXPECT_EQ(powerup.shopSlot >= 0, !!powerup.shop.nameKey) << "what the shop sells, its catalogue names";
        // Zero stands for no wheel prize. The lookup has to lead back to this very row, so two
        // rows sharing a wheel kind would fail for one of them.
        if (powerup.wheelKind != 0)
        {
            EXPECT_EQ(Powerups::OfWheelKind(powerup.wheelKind), &powerup);
            EXPECT_TRUE(powerup.stock && powerup.shop.nameKey) << "a prize adds to a stock and is named as the shop names it";
        }
        if (powerup.freeFlag >= 0)
        {
            EXPECT_TRUE(freeFlags.insert(powerup.freeFlag).second) << "free flag " << powerup.freeFlag;
        }
    }
    EXPECT_EQ(freeFlags, (std::set<int>{0, 1}));
    // Only values from 0 up were inserted and duplicates were reported, so the right size together
    // with the right largest value means 0 to N - 1 without a gap. With three slots, {0, 1, 3} has
    // the right size but ends at 3 instead of 2.
    EXPECT_EQ(traySlots.size(), static_cast<size_t>(ShopRules::TraySlotCount()));
    EXPECT_EQ(shopSlots.size(), static_cast<size_t>(ShopRules::TraySlotCount()));
    EXPECT_EQ(*traySlots.rbegin(), ShopRules::TraySlotCount() - 1);
    EXPECT_EQ(*shopSlots.rbegin(), ShopRules::TraySlotCount() - 1);
    EXPECT_EQ(Powerups::Find(BLOCK_EMPTY), nullptr);
    EXPECT_EQ(Powerups::Find(2), nullptr) << "a plain colour";
}

// Uses the same duplicate and gap checks for the draw weights and the quest turns. Turns only have
// to be distinct; their values may leave gaps.
TEST(PowerupTable, WeightIndexesAndQuestTurnsAreEachHeldOnce)
{
    // The map line's weights are the indexes 0 .. WEIGHT_COUNT - 1 with none
    // left empty, and a quest draw's turn needs a weight to draw by.
    std::set<int> weights;
    std::set<int> turns;
    for (const Powerups::Powerup& powerup : Powerups::All())
    {
        SCOPED_TRACE(powerup.type);
        if (powerup.weight >= 0)
        {
            EXPECT_TRUE(weights.insert(powerup.weight).second) << "weight " << powerup.weight;
        }
        if (powerup.questTurn >= 0)
        {
            EXPECT_TRUE(turns.insert(powerup.questTurn).second) << "turn " << powerup.questTurn;
            EXPECT_GE(powerup.weight, 0);
        }
    }
    // Taking the last element of an empty set is undefined, so the test stops here if no row has a
    // weight.
    ASSERT_FALSE(weights.empty());
    EXPECT_EQ(static_cast<int>(weights.size()), Powerups::WEIGHT_COUNT);
    EXPECT_EQ(*weights.rbegin(), Powerups::WEIGHT_COUNT - 1);
    // The ordered list for quest draws must hold as many entries as there are rows with a turn, so
    // none is dropped or added.
    EXPECT_EQ(Powerups::InQuestTurn().size(), turns.size());
}

// Checks that each index leads to one mode and that a row's optional parts come together: a
// quick-play mode needs its name, score table and nodes, an intro its texts, and an unlock notice
// a quick-play mode to open.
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
            const GameModes::QuickPlayNodes& nodes = mode.quickPlay;
            EXPECT_TRUE(nodes.playButton && nodes.lock && nodes.description);
            EXPECT_FALSE(mode.quickPlaySections.empty());
            // A level console comes whole: its nodes, commands and the profile's levels.
            const bool console = nodes.console;
            // All eight parts must match the console flag, so a row that fills in only some of
            // them fails just as one that has parts without a console does.
            for (bool part : {!!nodes.down, !!nodes.up, !!nodes.label, !!nodes.upCommand, !!nodes.downCommand,
                              !!nodes.current, !!nodes.max, !!nodes.setLevel})
                EXPECT_EQ(part, console);
        }
        else
        {
            EXPECT_FALSE(mode.quickPlay.playButton || mode.wheelPrize) << "only quick-play modes";
        }
        if (mode.introIndex >= 0)
        {
            EXPECT_TRUE(intros.insert(mode.introIndex).second);
            EXPECT_TRUE(mode.intro.message && mode.intro.header);
        }
        if (mode.questUnlockNotice != 0)
        {
            EXPECT_TRUE(notices.insert(mode.questUnlockNotice).second);
            EXPECT_GE(mode.quickPlayIndex, 0) << "a notice opens a quick-play mode";
            EXPECT_TRUE(mode.questUnlockMessage) << "and the unlock dialog tells of it";
        }
        // Holds in both directions: a mode with boards must name a kind, and a mode that names a
        // kind must list boards.
        EXPECT_EQ(mode.boards.empty(), mode.boardKind == GameModes::eBoardKind::NONE) << "boards need a kind";
    }
    // The indexes are written out, so adding a mode means extending these sets as well as the
    // counts below.
    EXPECT_EQ(quickPlay, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(intros, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(quickPlay.size(), static_cast<size_t>(GameModes::QUICK_PLAY_COUNT));
    EXPECT_EQ(intros.size(), static_cast<size_t>(GameModes::INTRO_COUNT));
    // The count is one past the last valid index, and the lookup must answer null there instead of
    // reading beyond the table.
    EXPECT_EQ(GameModes::FindQuickPlay(GameModes::QUICK_PLAY_COUNT), nullptr);
    EXPECT_EQ(GameModes::FindIntro(GameModes::INTRO_COUNT), nullptr);
    ASSERT_TRUE(GameModes::FindWheelPrize());
    EXPECT_EQ(GameModes::FindWheelPrize()->mode, eGameMode::DOUBLE_CONTINUOUS);
    EXPECT_EQ(GameModes::Find(eGameMode::NONE), nullptr);
    EXPECT_EQ(GameModes::Find(static_cast<eGameMode>(4)), nullptr) << "4 is no mode";
}

TEST(PowerupTable, QuickPlayDrawsReadTheirTuningKeysOnTheRows)
{
    // The keys of the tuning data the classic, relapse, strategy and
    // continuous boards read for each power-up; every other row has none.
    struct Keys
    {
        int type;
        const char* classic;
        const char* relapse;
        const char* strategy;
        const char* continuous;
    };
    // A null marks a board that has no tuning key for the power-up. Relapse shares the classic key
    // for some rows and has its own for others, such as the warp bomb.
    const Keys tuned[] = {
        {BLOCK_TOUGH, "CLASSIC_LEVEL_TOUGHBLOCK", "CLASSIC_LEVEL_TOUGHBLOCK", "STRATEGY_LEVEL_TOUGHBLOCK",
         "CONTINUOUS_LINES_TOUGHBLOCK"},
        {BLOCK_HOURGLASS, "CLASSIC_LEVEL_HOURGLASS", "CLASSIC_LEVEL_HOURGLASS", nullptr, "CONTINUOUS_LINES_HOURGLASS"},
        {BLOCK_ROW_BOMB, "CLASSIC_LEVEL_ROWBOMB", "CLASSIC_LEVEL_ROWBOMB", nullptr, "CONTINUOUS_LINES_ROWBOMB"},
        {BLOCK_ROW_COLUMN_BOMB, "CLASSIC_LEVEL_ROWCOLUMNBOMB", "CLASSIC_LEVEL_ROWCOLUMNBOMB",
         "STRATEGY_LEVEL_ROWCOLUMNBOMB", "CONTINUOUS_LINES_ROWCOLUMNBOMB"},
        {BLOCK_WARP_BOMB, "CLASSIC_LEVEL_WARPBOMB", "RELAPSE_LEVEL_WARPBOMB", "STRATEGY_LEVEL_WARPBOMB",
         "CONTINUOUS_LINES_WARPBOMB"},
        {BLOCK_COLOR_SWAP, "CLASSIC_LEVEL_COLORSWAP", "RELAPSE_LEVEL_COLORSWAP", "STRATEGY_LEVEL_COLORSWAP",
         "CONTINUOUS_LINES_COLORSWAP"},
        {BLOCK_SCRAMBLE_BOMB, nullptr, nullptr, nullptr, "CONTINUOUS_LINES_SCRAMBLE"},
        {BLOCK_COLOR_BOMB, nullptr, nullptr, nullptr, "CONTINUOUS_LINES_COLORBOMB"},
    };
    // Two nulls are equal and a null differs from any text. Building a std::string from a null
    // pointer is undefined, so the contents are compared only when both are set.
    const auto same = [](const char* a, const char* b) { return a && b ? std::string(a) == b : a == b; };
    for (const Powerups::Powerup& row : Powerups::All())
    {
        SCOPED_TRACE(row.type);
        // Starts with no keys at all, so a table row that is not listed above must have none, and
        // a key added to it without a test entry fails.
        Keys want{row.type, nullptr, nullptr, nullptr, nullptr};
        for (const Keys& keys : tuned)
            if (keys.type == row.type)
                want = keys;
        EXPECT_TRUE(same(row.classicLevelKey, want.classic));
        EXPECT_TRUE(same(row.relapseLevelKey, want.relapse));
        EXPECT_TRUE(same(row.strategyLevelKey, want.strategy));
        EXPECT_TRUE(same(row.continuousLinesKey, want.continuous));
    }

    // The numbers read land on their rows; a type that starts no row reads 0.
    const Powerups::ByRow levels(&Powerups::Powerup::relapseLevelKey, [](const char* key) {
        // Stands in for the tuning data: 3 for one key and 7 for every other, so the results show
        // whether each number landed on the row that owns the key.
        return std::string(key) == "RELAPSE_LEVEL_WARPBOMB" ? 3 : 7;
    });
    EXPECT_EQ(levels.Of(BLOCK_WARP_BOMB), 3);
    EXPECT_EQ(levels.Of(BLOCK_HOURGLASS), 7);
    EXPECT_EQ(levels.Of(BLOCK_SUPER_BOMB), 0) << "no key";
    // Only the first type of a row carries the number. The colour swap covers several types, and
    // one further into its range must read 0 so that it is not drawn by the same weight again.
    EXPECT_EQ(levels.Of(BLOCK_COLOR_SWAP + 2), 0) << "a colour of the row, not its first type";
    EXPECT_EQ(levels.Of(2), 0) << "a plain colour";
}

// Builds a board from each mode's kind and compares its exact class with the map. A mode missing
// from the map must build none, so a new mode fails here unless it has no board kind or is entered
// above.
TEST(GameModeTable, EachModeBuildsBoardsOfItsClass)
{
    using M = eGameMode;
    // Uses type_index because a type_info cannot be copied into a map.
    const std::map<M, std::type_index> expected = {
        {M::CLASSIC, typeid(GameBoardClassic)},
        {M::RELAPSE, typeid(GameBoardRelapse)},
        {M::STRATEGY, typeid(GameBoardStrategy)},
        {M::PUZZLE, typeid(GameBoardPuzzle)},
        {M::CONTINUOUS, typeid(GameBoardContinuous)},
        {M::COUNTDOWN, typeid(GameBoardCountdown)},
        {M::CLASSIC_VS_COMPUTER, typeid(GameBoardClassic)},
        {M::INSANITY, typeid(GameBoardClassic)},
        {M::BLOCK_SET_1, typeid(GameBoardRelapse)},
        {M::BLOCK_SET_2, typeid(GameBoardRelapse)},
        {M::BLOCK_SET_3, typeid(GameBoardRelapse)},
        {M::BLOCK_SET_4, typeid(GameBoardRelapse)},
        {M::TINY, typeid(GameBoardTiny)},
        {M::DOUBLE_RELAPSE, typeid(GameBoardRelapse)},
        {M::DOUBLE_STRATEGY, typeid(GameBoardStrategy)},
        {M::FOUR_BOARDS, typeid(GameBoardClassic)},
    };
    for (const GameModes::Mode& mode : GameModes::All())
    {
        SCOPED_TRACE(static_cast<int>(mode.mode));
        TZ2::SmartPtr<GameBoardBase> board(GameBoardKinds::New(mode.boardKind));
        const auto row = expected.find(mode.mode);
        if (row == expected.end())
        {
            EXPECT_FALSE(board) << "the scene class builds this mode's boards";
            continue;
        }
        // Stops before the board is dereferenced by typeid below.
        ASSERT_TRUE(board) << "no board for the mode";
        // On a dereferenced object typeid gives the actual class, so a board of a derived class
        // fails here, where a dynamic_cast would let it through.
        EXPECT_EQ(std::type_index(typeid(*board)), row->second) << typeid(*board).name();
    }
}
