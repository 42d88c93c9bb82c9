/*
 * Tests how a player's profile starts out, how its setters treat good and bad indexes, and what
 * survives a save and a load. The tests turn a QuarrixPlayer into a map of texts with Fields and
 * compare two such maps, so one comparison covers the saved values together. Saved writes a player
 * into a property node and Loaded builds a second player from such a node through the object
 * factory; other tests go through PlayerManager and the list file on disk instead. Tests that edit
 * a node or the file's text between the two steps show what loading does with missing, foreign or
 * out of range values. The tests that save or load run on SaveFixture, the others need just a
 * player object.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/DamagedSaveCheck.h"
#include "main/BlockTypes.h"
#include "game/SaveFixture.h"
#include "io/FileUtils.h"
#include "io/PlayerManager.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "main/BoardRules.h"
#include "main/QuarrixPlayer.h"

using namespace TZ2;

namespace
{
// Key to value as text. Flags have keys that begin with "flag ", which NewPlayerValues relies on
// to count them and tell them from numbers and lists.
typedef std::map<std::string, std::string> FieldMap;

// Each value is followed by a comma, the last one too: 3, 1, 0 gives "3,1,0," and an empty list
// gives an empty text. Expected texts in the tests must therefore end in a comma.
std::string Join(const TZVector<int>& list)
{
    std::string text;
    for (int value : list)
        text += std::to_string(value) + ",";
    return text;
}

// Every saved field of the record, read through its public face; keys say
// which field, so a failed comparison names it.
FieldMap Fields(QuarrixPlayer& player)
{
    // The player comes by non-const reference because the loop below moves its current land for a
    // while; the land is put back before it is recorded, so the caller sees no change.
    FieldMap fields;
    fields["name"] = player.GetName();
    // GetCurrentNode answers for the current land and takes no land argument, so reading eight
    // nodes means visiting eight lands. The starting land is remembered here for the way back.
    const int land = player.m_CurrentLand;
    for (int l = 1; l <= 8; ++l)
    {
        // Lands count from 1 but the lists from 0, so land 1 is read from element 0 and land 8
        // from element 7.
        fields["MapNodeStates" + std::to_string(l)] = Join(player.m_MapNodeStates[l - 1]);
        fields["MapNodeSecondaryStates" + std::to_string(l)] = Join(player.m_MapNodeSecondaryStates[l - 1]);
        player.m_CurrentLand = l;
        fields["LandCurrentNode" + std::to_string(l)] = std::to_string(player.GetCurrentNode());
        fields["flag OfferedCasinoComp" + std::to_string(l)] = std::to_string(player.GetOfferedCasinoComp(l));
        fields["flag SeenLandIntro" + std::to_string(l)] = std::to_string(player.GetSeenLandIntro(l));
        fields["flag SeenBossDefeatDialog" + std::to_string(l)] = std::to_string(player.GetSeenBossDefeatDialog(l));
        fields["flag ClaimedShopCostume" + std::to_string(l)] = std::to_string(player.GetClaimedShopCostume(l));
    }
    // This must come before the table of ints, which reads m_CurrentLand; otherwise CurrentLand
    // would be recorded as 8 or, once the loop has ended, for no player as it was.
    player.m_CurrentLand = land;
    int head, face, body;
    player.GetAvatarOutfitIndexes(head, face, body);
    const std::pair<const char*, int> ints[] = {
        {"CurrentLand", player.m_CurrentLand},
        {"MaxUnlockedLand", player.m_MaxUnlockedLand},
        {"AvatarHeadIndex", head},
        {"AvatarFaceIndex", face},
        {"AvatarBodyIndex", body},
        {"AvatarColorIndex", player.m_AvatarColorIndex},
        {"Coins", player.m_Coins},
        {"Tokens", player.m_Tokens},
        {"SuperBombs", player.Stock(BLOCK_SUPER_BOMB)},
        {"RainbowBombs", player.Stock(BLOCK_RAINBOW_BOMB)},
        {"Hourglasses", player.Stock(BLOCK_HOURGLASS)},
        {"WarpBombs", player.Stock(BLOCK_WARP_BOMB)},
        {"ScrambleBombs", player.Stock(BLOCK_SCRAMBLE_BOMB)},
        {"RowBombs", player.Stock(BLOCK_ROW_BOMB)},
        {"RowColumnBombs", player.Stock(BLOCK_ROW_COLUMN_BOMB)},
        {"PuzzleHints", player.Stock(BLOCK_HINT)},
        {"ColorSwapperBombs", player.Stock(BLOCK_COLOR_SWAP)},
        {"CurrentClassicLevel", player.m_CurrentClassicLevel},
        {"CurrentRelapseLevel", player.m_CurrentRelapseLevel},
        {"CurrentStrategyLevel", player.m_CurrentStrategyLevel},
        {"CurrentDoubleClassicLevel", player.m_CurrentDoubleClassicLevel},
        {"CurrentDoubleRelapseLevel", player.m_CurrentDoubleRelapseLevel},
        {"CurrentDoubleStrategyLevel", player.m_CurrentDoubleStrategyLevel},
        {"MaxClassicLevel", player.m_MaxClassicLevel},
        {"MaxRelapseLevel", player.m_MaxRelapseLevel},
        {"MaxStrategyLevel", player.m_MaxStrategyLevel},
        {"MaxDoubleClassicLevel", player.m_MaxDoubleClassicLevel},
        {"MaxDoubleRelapseLevel", player.m_MaxDoubleRelapseLevel},
        {"MaxDoubleStrategyLevel", player.m_MaxDoubleStrategyLevel},
    };
    for (const auto& entry : ints)
        fields[entry.first] = std::to_string(entry.second);
    // Starts empty because the loop appends. The bar after each name keeps the borders visible, so
    // the names "a" and "bc" don't compare equal to "ab" and "c".
    fields["AvatarNames"] = "";
    for (const UTF8String& name : player.m_AvatarNames)
        fields["AvatarNames"] += std::string(name) + "|";
    // The bounds of this and the following loops are the group sizes, which NewPlayerValues sums
    // up and OutOfRangeIndexesTouchNothing uses as the first index past each end. A group that
    // grows needs all three places changed.
    for (int i = 0; i < 57; ++i)
        fields["flag Costume" + std::to_string(i)] = std::to_string(player.HasCostume(i));
    for (int i = 0; i < 4; ++i)
    {
        fields["flag Backpack" + std::to_string(i)] = std::to_string(player.HasBackpack(i));
        fields["flag SeenShopNewPowerup" + std::to_string(i)] = std::to_string(player.GetSeenShopNewPowerups(i));
        fields["flag SeenCasinoGameIntro" + std::to_string(i)] = std::to_string(player.GetSeenCasinoGameIntro(i));
    }
    for (int i = 0; i < 2; ++i)
    {
        fields["flag BoughtFreeShopItem" + std::to_string(i)] = std::to_string(player.GetBoughtFreeShopItem(i));
        fields["flag WonInGamePromoCode" + std::to_string(i)] = std::to_string(player.GetWonInGamePromoCode(i));
        fields["flag HasPromoCode" + std::to_string(i)] = std::to_string(player.GetHasPromoCode(i));
    }
    for (int i = 0; i < 8; ++i)
        fields["flag UnlockedQuickPlayMode" + std::to_string(i)] = std::to_string(player.IsQuickPlayModeUnlocked(i));
    for (int i = 0; i < 9; ++i)
        fields["flag HideModeIntroDialog" + std::to_string(i)] = std::to_string(player.GetHideModeIntroDialog(i));
    fields["flag SeenArcadeOpen"] = std::to_string(player.GetSeenArcadeOpen());
    fields["flag SeenShopOpen"] = std::to_string(player.GetSeenShopOpen());
    fields["flag SeenArcadeIntroLand2"] = std::to_string(player.GetSeenArcadeIntroLand2());
    fields["flag SeenArcadeIntroLand3"] = std::to_string(player.GetSeenArcadeIntroLand3());
    fields["flag SeenOpeningStory"] = std::to_string(player.GetSeenOpeningStory());
    fields["flag BeenToWardrobe"] = std::to_string(player.GetBeenToWardrobe());
    // GetHasPlayedSlots is not among the keys, as that flag is not saved; with it in the map, the
    // golden profile, which has it set, would differ from its loaded copy.
    return fields;
}

// Compares key by key and not map with map, so that a failure names the field that differs. Fields
// writes the same kinds of keys for both players, so walking the expected map is enough; a key
// lacking in the other would read as an empty text and fail.
void ExpectSameFields(QuarrixPlayer& expected, QuarrixPlayer& actual, const std::string& what)
{
    FieldMap want = Fields(expected);
    FieldMap got = Fields(actual);
    for (const auto& entry : want)
        EXPECT_EQ(got[entry.first], entry.second) << what << ": " << entry.first;
}

// The profile of the golden file: lists of different lengths per land, an
// empty land, flags of every group, values that differ from a new player's.
std::shared_ptr<QuarrixPlayer> GoldenProfile()
{
    // The name mixes a non-ASCII letter with a space and characters that XML must escape, so the
    // golden file also covers encoding and escaping.
    auto player = std::make_shared<QuarrixPlayer>("Zoë <&>");
    const int lengths[8] = {5, 3, 0, 1, 2, 7, 4, 6};
    for (int land = 1; land <= 8; ++land)
        for (int i = 0; i < lengths[land - 1]; ++i)
        {
            // The index equals the list's length at each step, so the states are appended in
            // order. A remainder of 2 is turned into 0, which leaves just 0, 1 and 3: land 1 with
            // five nodes gets 1, 0, 3, 0, 1.
            player->SetMapNodeState(land, i, (i + land) % 4 == 2 ? 0 : (i + land) % 4, true);
            player->SetMapNodeSecondaryState(land, i, (i + land) % 2);
        }
    for (int land = 1; land <= 8; ++land)
    {
        // SetCurrentNode writes to the current land, so the land has to be set first. Each land
        // stands on its last node, for example node 4 of the five in land 1; land 3 has no nodes
        // and keeps -1.
        player->m_CurrentLand = land;
        if (land != 3)
            player->SetCurrentNode(lengths[land - 1] - 1);
    }
    // The loop left the land at 8. The final land must not lie beyond m_MaxUnlockedLand, here 6
    // against 7, because loading would lower it and the loaded profile would no longer match.
    player->m_CurrentLand = 6;
    player->m_MaxUnlockedLand = 7;
    player->SetAvatarOutfitIndexes(3, 19, 7);
    // Element 1 is left alone, so the file holds a new player's face name between two changed
    // ones.
    player->m_AvatarNames[0] = "OUTFIT_PIRATE_HAT";
    player->m_AvatarNames[2] = "OUTFIT_DIVING_SUIT";
    player->m_AvatarColorIndex = 12;
    player->m_Coins = 123456;
    player->m_Tokens = 9;
    // Stock returns a reference, so it can be assigned to. The stocks and the tokens each have a
    // number of their own, so two keys mixed up while saving or loading would show.
    player->Stock(BLOCK_SUPER_BOMB) = 1;
    player->Stock(BLOCK_RAINBOW_BOMB) = 2;
    player->Stock(BLOCK_HOURGLASS) = 3;
    player->Stock(BLOCK_WARP_BOMB) = 4;
    player->Stock(BLOCK_SCRAMBLE_BOMB) = 5;
    player->Stock(BLOCK_ROW_BOMB) = 6;
    player->Stock(BLOCK_ROW_COLUMN_BOMB) = 7;
    player->Stock(BLOCK_HINT) = 8;
    player->Stock(BLOCK_COLOR_SWAP) = 10;
    // The twelve level calls also use twelve different numbers, 11 to 16 with false and 21 to 26
    // with true, so no level can stand in for another unnoticed.
    player->SetClassicLevel(false, 11);
    player->SetRelapseLevel(false, 12);
    player->SetStrategyLevel(false, 13);
    player->SetDoubleClassicLevel(false, 14);
    player->SetDoubleRelapseLevel(false, 15);
    player->SetDoubleStrategyLevel(false, 16);
    player->SetClassicLevel(true, 21);
    player->SetRelapseLevel(true, 22);
    player->SetStrategyLevel(true, 23);
    player->SetDoubleClassicLevel(true, 24);
    player->SetDoubleRelapseLevel(true, 25);
    player->SetDoubleStrategyLevel(true, 26);
    // Takes in the first and the last costume index, 0 and 56, where an offset error in the saved
    // keys would drop a flag.
    for (int costume : {0, 18, 19, 56})
        player->SetHasCostume(costume);
    player->SetHasBackpack(3);
    player->SetSeenShopNewPowerups(0);
    player->SetBoughtFreeShopItem(1);
    player->SetQuickPlayModeUnlockStatus(7, true);
    player->SetOfferedCasinoComp(8);
    player->SetSeenLandIntro(1);
    player->SetSeenBossDefeatDialog(2);
    player->SetClaimedShopCostume(5);
    player->SetWonInGamePromoCode(0);
    player->SetHasPromoCode(1);
    player->SetHideModeIntroDialog(8, true);
    player->SetSeenCasinoGameIntro(3);
    player->SetSeenShopOpen();
    player->SetSeenOpeningStory(true);
    player->SetSeenArcadeIntroLand3();
    // Set here so that the load in GoldenListFileAndItsLoad can show that it does not come back.
    player->SetHasPlayedSlots();
    return player;
}

// The golden file is stored as plain text, without the scrambling the list on disk has, so it can
// be compared and read directly.
std::string GoldenPath() { return TestSupport::SourceDir() + "/tests/game/fixtures/ProfileList.xml"; }

// A saved record as a node, the way the player manager gives it to Save.
std::shared_ptr<PropertyNode> Saved(QuarrixPlayer& player)
{
    // The node is made as a "Player"; KeyNumbering checks that its type reads "QuarrixPlayer"
    // after Save.
    auto node = std::make_shared<PropertyNode>("", "Player");
    player.Save(node.get());
    return node;
}

// The factory builds the object from the node, and the cast gives null if the result is no
// QuarrixPlayer. Callers therefore assert the pointer before they use it. The node has to live
// just for the call as far as the tests go: they pass temporaries.
std::shared_ptr<QuarrixPlayer> Loaded(PropertyNode* node)
{
    return std::dynamic_pointer_cast<QuarrixPlayer>(g_App->m_ObjectFactory->CreateSharedObject(node));
}
} // namespace

using ProfileTest = SaveFixture;

TEST(Profile, NewPlayerValues)
{
    // Goes through a player made without a name and one made with a name, since both ways of
    // construction must give the same starting values.
    for (auto made : {std::make_shared<QuarrixPlayer>(), std::make_shared<QuarrixPlayer>("Anna")})
    {
        QuarrixPlayer& player = *made;
        for (int mode = 0; mode < 8; ++mode)
            EXPECT_EQ(player.IsQuickPlayModeUnlocked(mode), mode == 0) << mode;
        EXPECT_EQ(player.m_CurrentLand, 1);
        EXPECT_EQ(player.m_MaxUnlockedLand, 1);
        for (int level : {player.m_CurrentClassicLevel, player.m_CurrentRelapseLevel, player.m_CurrentStrategyLevel,
                          player.m_CurrentDoubleClassicLevel, player.m_CurrentDoubleRelapseLevel,
                          player.m_CurrentDoubleStrategyLevel})
            EXPECT_EQ(level, 1);
        for (int level : {player.m_MaxClassicLevel, player.m_MaxRelapseLevel, player.m_MaxStrategyLevel,
                          player.m_MaxDoubleClassicLevel, player.m_MaxDoubleRelapseLevel,
                          player.m_MaxDoubleStrategyLevel})
            EXPECT_EQ(level, 5);
        EXPECT_EQ(player.m_AvatarColorIndex, 1);
        for (int count : {player.m_Coins, player.m_Tokens, player.Stock(BLOCK_SUPER_BOMB), player.Stock(BLOCK_RAINBOW_BOMB),
                          player.Stock(BLOCK_HOURGLASS), player.Stock(BLOCK_WARP_BOMB), player.Stock(BLOCK_SCRAMBLE_BOMB), player.Stock(BLOCK_ROW_BOMB),
                          player.Stock(BLOCK_ROW_COLUMN_BOMB), player.Stock(BLOCK_HINT), player.Stock(BLOCK_COLOR_SWAP)})
            EXPECT_EQ(count, 0);
        ASSERT_EQ(player.m_AvatarNames.size(), 3);
        EXPECT_EQ(std::string(player.m_AvatarNames[0]), "OUTFIT_NAKED_HEAD");
        EXPECT_EQ(std::string(player.m_AvatarNames[1]), "OUTFIT_NAKED_FACE");
        EXPECT_EQ(std::string(player.m_AvatarNames[2]), "OUTFIT_NAKED_BODY");
        // The three start at 9 so that a getter that left them untouched would be caught: the sum
        // would be 27, not 0.
        int head = 9, face = 9, body = 9;
        player.GetAvatarOutfitIndexes(head, face, body);
        EXPECT_EQ(head + face + body, 0);
        for (int land = 1; land <= 8; ++land)
        {
            // The current node is kept per land, so each land has to be made current to see that
            // none has a node yet.
            player.m_CurrentLand = land;
            EXPECT_EQ(player.GetCurrentNode(), -1) << land;
            EXPECT_FALSE(player.HasLandData(land));
            EXPECT_TRUE(player.m_MapNodeSecondaryStates[land - 1].empty());
        }
        // Every flag of every group starts false.
        FieldMap fields = Fields(player);
        // Counts the flags as it checks them, so that a group dropped from Fields can't pass in
        // silence.
        int flags = 0;
        for (const auto& entry : fields)
            if (entry.first.rfind("flag ", 0) == 0)
            {
                ++flags;
                // Mode 0 is the one flag that is set from the start, as it is open to a new
                // player.
                EXPECT_EQ(entry.second, entry.first == "flag UnlockedQuickPlayMode0" ? "1" : "0") << entry.first;
            }
        // One summand for each flag group and 6 for the single flags, 130 in total. It matches the
        // loops in Fields, so a flag added there needs its number added here.
        EXPECT_EQ(flags, 57 + 4 + 4 + 2 + 8 + 8 + 8 + 8 + 6 + 2 + 9 + 4 + 8 + 2);
        EXPECT_FALSE(player.GetHasPlayedSlots());
    }
    EXPECT_EQ(std::string(QuarrixPlayer("Anna").GetName()), "Anna");
    EXPECT_EQ(std::string(QuarrixPlayer().GetName()), "");
}

TEST(Profile, NodeStatesAppendReplaceAndGrow)
{
    // Each case starts from the list "3,1,0," and makes one call. With append, an index past the
    // end adds one entry; without it, the list is filled up to the index, so index 5 puts zeros at
    // 3 and 4 before the new 3.
    struct Case
    {
        const char* what;
        int index;
        int state;
        bool append;
        const char* after;
    } cases[] = {
        {"append past the end goes to the end", 7, 1, true, "3,1,0,1,"},
        {"append inside the list replaces", 1, 0, true, "3,0,0,"},
        {"replace inside", 1, 3, false, "3,3,0,"},
        {"replace at the end grows by one", 3, 3, false, "3,1,0,3,"},
        {"replace past the end grows with locked nodes", 5, 3, false, "3,1,0,0,0,3,"},
        {"negative index changes nothing", -1, 3, false, "3,1,0,"},
        {"negative index with append changes nothing", -1, 3, true, "3,1,0,"},
    };
    for (const Case& c : cases)
    {
        QuarrixPlayer player;
        // Index 99 lies past the end of these short lists, and with append set it simply adds to
        // the end. Other tests use it in the same way.
        for (int state : {3, 1, 0})
            player.SetMapNodeState(4, 99, state, true);
        player.SetMapNodeState(4, c.index, c.state, c.append);
        EXPECT_EQ(Join(player.m_MapNodeStates[3]), c.after) << c.what;
        // Land 4 is element 3. The other seven lists must stay empty, which shows that the land
        // argument picks the right one.
        for (int other = 0; other < 8; ++other)
            EXPECT_EQ(player.m_MapNodeStates[other].empty(), other != 3) << c.what;
    }

    QuarrixPlayer player;
    EXPECT_FALSE(player.HasLandData(2));
    // The state stored is 0, a locked node: HasLandData goes by whether the list has entries, not
    // by what they are.
    player.SetMapNodeState(2, 0, 0, true);
    EXPECT_TRUE(player.HasLandData(2));
    // This setter has no append switch. The first call finds an empty list and appends, the next
    // two replace the entry, so 1, 0, 1 ends as a single 1.
    for (int value : {1, 0, 1})
        player.SetMapNodeSecondaryState(2, 0, value);
    EXPECT_EQ(Join(player.m_MapNodeSecondaryStates[1]), "1,") << "index 0 of a list of one replaces";
    // An index equal to the length appends. An index further out does too, without filling the
    // gap: index 9 on a list of three lands in place 3.
    player.SetMapNodeSecondaryState(2, 1, 0);
    player.SetMapNodeSecondaryState(2, 2, 1);
    player.SetMapNodeSecondaryState(2, 9, 1);
    EXPECT_EQ(Join(player.m_MapNodeSecondaryStates[1]), "1,0,1,1,") << "past the end appends";
    player.SetMapNodeSecondaryState(2, 1, 1);
    EXPECT_EQ(Join(player.m_MapNodeSecondaryStates[1]), "1,1,1,1,");
}

TEST(Profile, OutOfRangeIndexesTouchNothing)
{
    QuarrixPlayer player;
    // A snapshot of the untouched player. Comparing whole maps later catches a setter that writes
    // into some other field, which the getters called beside it would not show.
    const FieldMap before = Fields(player);
    // Lands run from 1 to 8, so these are the neighbours on both sides and a negative one. Setters
    // must ignore them and getters must answer false.
    for (int land : {0, 9, -1})
    {
        player.SetMapNodeState(land, 0, 1, true);
        player.SetMapNodeSecondaryState(land, 0, 1);
        EXPECT_FALSE(player.HasLandData(land));
        player.SetOfferedCasinoComp(land);
        player.SetSeenLandIntro(land);
        player.SetSeenBossDefeatDialog(land);
        player.SetClaimedShopCostume(land);
        EXPECT_FALSE(player.GetOfferedCasinoComp(land));
        EXPECT_FALSE(player.GetSeenLandIntro(land));
        EXPECT_FALSE(player.GetSeenBossDefeatDialog(land));
        EXPECT_FALSE(player.GetClaimedShopCostume(land));
    }
    // Each group's first index past its end, and -1.
    const std::pair<int, int> groups[] = {{57, 0}, {4, 1}, {4, 2}, {2, 3}, {8, 4}, {2, 5}, {2, 6}, {9, 7}, {4, 8}};
    // The first number of a pair is the group's size, thus the first bad index, and the second
    // picks the case below. {57, 0} tries costumes 57 and -1.
    for (const auto& group : groups)
        for (int index : {group.first, -1})
            switch (group.second)
            {
            case 0: player.SetHasCostume(index); EXPECT_FALSE(player.HasCostume(index)); break;
            case 1: player.SetHasBackpack(index); EXPECT_FALSE(player.HasBackpack(index)); break;
            case 2:
                player.SetSeenShopNewPowerups(index);
                EXPECT_FALSE(player.GetSeenShopNewPowerups(index));
                break;
            case 3:
                player.SetBoughtFreeShopItem(index);
                EXPECT_FALSE(player.GetBoughtFreeShopItem(index));
                break;
            case 4:
                // True is passed, so a failure to refuse the index could not hide behind a value
                // that changes nothing.
                player.SetQuickPlayModeUnlockStatus(index, true);
                EXPECT_FALSE(player.IsQuickPlayModeUnlocked(index));
                break;
            case 5:
                player.SetWonInGamePromoCode(index);
                EXPECT_FALSE(player.GetWonInGamePromoCode(index));
                break;
            case 6: player.SetHasPromoCode(index); EXPECT_FALSE(player.GetHasPromoCode(index)); break;
            case 7:
                player.SetHideModeIntroDialog(index, true);
                EXPECT_FALSE(player.GetHideModeIntroDialog(index));
                break;
            case 8:
                player.SetSeenCasinoGameIntro(index);
                EXPECT_FALSE(player.GetSeenCasinoGameIntro(index));
                break;
            }
    // The calls above must have left no trace in the saved fields, in their own group or in
    // another.
    EXPECT_EQ(Fields(player), before);

    // A current land outside 1..8 has no current node.
    for (int land : {0, 9})
    {
        // The field is public and takes any number, so the two current node methods have to check
        // it themselves: the setter writes nothing and the getter gives -1.
        player.m_CurrentLand = land;
        player.SetCurrentNode(4);
        EXPECT_EQ(player.GetCurrentNode(), -1);
    }
    // Puts back the land a new player starts in; without that the comparison would fail on
    // CurrentLand and not on a stray write.
    player.m_CurrentLand = 1;
    EXPECT_EQ(Fields(player), before);
}

TEST(Profile, FlagSettersOnlySetButTheModeIntroSwitchClears)
{
    QuarrixPlayer player;
    // This setter follows its bool both ways, unlike the three below.
    player.SetHideModeIntroDialog(4, true);
    EXPECT_TRUE(player.GetHideModeIntroDialog(4));
    player.SetHideModeIntroDialog(4, false);
    EXPECT_FALSE(player.GetHideModeIntroDialog(4));

    // These setters take a bool but set the flag whatever it is: false unlocks mode 3 here just as
    // true would. Code that wants to clear one of these flags can't do it through them.
    player.SetQuickPlayModeUnlockStatus(3, false);
    EXPECT_TRUE(player.IsQuickPlayModeUnlocked(3)) << "the setter unlocks";
    player.SetSeenOpeningStory(false);
    player.SetBeenToWardrobe(false);
    EXPECT_TRUE(player.GetSeenOpeningStory());
    EXPECT_TRUE(player.GetBeenToWardrobe());
}

TEST(Profile, CurrentNodeFollowsTheCurrentLand)
{
    QuarrixPlayer player;
    // Node 4 is set in land 2, then land 5 is visited and changed. Going back must still find 4,
    // so each land has a node of its own.
    player.m_CurrentLand = 2;
    player.SetCurrentNode(4);
    player.m_CurrentLand = 5;
    EXPECT_EQ(player.GetCurrentNode(), -1);
    player.SetCurrentNode(0);
    EXPECT_EQ(player.GetCurrentNode(), 0);
    player.m_CurrentLand = 2;
    EXPECT_EQ(player.GetCurrentNode(), 4);
}

TEST_F(ProfileTest, GoldenListFileAndItsLoad)
{
    auto golden = GoldenProfile();
    {
        // The inner block ends the saving manager before the file is read, and the load below uses
        // a fresh one, so nothing can pass between them but the file.
        PlayerManager manager(true, "1.0");
        // The order counts twice: it is the order of the records in the golden file, and the
        // player added first is expected to be the current one after the load.
        manager.AddPlayer(golden);
        manager.AddPlayer(std::make_shared<QuarrixPlayer>("Bob"));
        manager.SaveToDisk();
    }
    // Scrambling is its own inverse in these tests: applied to the stored bytes it gives the plain
    // text, and applied to plain text it gives bytes that load.
    const std::string stored = Scrambled(ReadBytes(ListPath()));
    // Compares byte for byte, so a change to the order of keys, their names or the layout fails
    // here even if the profile would still load.
    EXPECT_EQ(stored, ReadBytes(GoldenPath()));
    EXPECT_FALSE(PathExists(SavedPath() + "/players/Zoë <&>.plr.!")) << "the whole record lives in the list";

    PlayerManager manager(true, "1.0");
    manager.LoadFromDisk();
    ASSERT_EQ(manager.GetPlayers().size(), 2);
    auto zoe = std::dynamic_pointer_cast<QuarrixPlayer>(manager.GetPlayers()[0]);
    auto bob = std::dynamic_pointer_cast<QuarrixPlayer>(manager.GetPlayers()[1]);
    // The casts above give null for a record built as another class, and the checks below would
    // then use a null pointer.
    ASSERT_TRUE(zoe && bob) << "built through the factory name";
    EXPECT_EQ(manager.GetCurrentPlayer(), zoe);
    EXPECT_FALSE(zoe->GetHasPlayedSlots()) << "lasts for one run only";
    ExpectSameFields(*golden, *zoe, "golden");
    // Bob was saved without a change, so his loaded copy must equal a player just made with that
    // name.
    QuarrixPlayer fresh("Bob");
    ExpectSameFields(fresh, *bob, "new player");

    // An empty manager takes the application's place, so that GetCurrent first has no player to
    // find. Adding one player is enough to make him the current one.
    g_App->m_PlayerManager = std::make_shared<PlayerManager>(true, "1.0");
    EXPECT_EQ(QuarrixPlayer::GetCurrent(), nullptr);
    g_App->m_PlayerManager->AddPlayer(bob);
    EXPECT_EQ(QuarrixPlayer::GetCurrent(), bob.get());
}

TEST_F(ProfileTest, SeededRandomProfilesSurviveASaveAndLoad)
{
    // The seed is fixed, so a failing round comes up again on the next run with the same standard
    // library. The distribution's results may differ between libraries.
    std::mt19937 random(4711);
    // Both ends are included: pick(0, 1) is a coin toss and pick(1, 8) can give land 8.
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 50; ++round)
    {
        QuarrixPlayer player("Player " + std::to_string(round));
        for (int land = 1; land <= 8; ++land)
        {
            const int states[] = {NODE_LOCKED, NODE_UNLOCKED, NODE_COMPLETED};
            // The loop draws its count once and runs it down to zero, so a list may have 0 to 40
            // entries. Index 99 stays past the end of such a list and each call appends.
            for (int i = pick(0, 40); i > 0; --i)
                player.SetMapNodeState(land, 99, states[pick(0, 2)], true);
            for (int i = pick(0, 40); i > 0; --i)
                player.SetMapNodeSecondaryState(land, 99, pick(0, 1));
            player.m_CurrentLand = land;
            // Drawn without regard to the length of the land's list, so a node may lie past its
            // end. Loading keeps such a number as long as it is within the general range.
            player.SetCurrentNode(pick(-1, 40));
        }
        // The highest land is drawn first because it bounds the current one. A current land beyond
        // it would be lowered on loading and the round would fail.
        player.m_MaxUnlockedLand = pick(1, 8);
        player.m_CurrentLand = pick(1, player.m_MaxUnlockedLand);
        player.SetAvatarOutfitIndexes(pick(0, 19), pick(0, 19), pick(0, 19));
        for (UTF8String& name : player.m_AvatarNames)
            name = "OUTFIT_" + std::to_string(pick(0, 1000));
        // Each within the range a loaded profile may hold.
        player.m_AvatarColorIndex = pick(1, 16);
        // Goes through pointers so that the drawn value is written into the player's own fields; a
        // list of plain ints would hold copies.
        for (int* value : {&player.m_Coins, &player.m_Tokens})
            *value = pick(0, QuarrixPlayer::MAX_COINS);
        for (int* value : {&player.Stock(BLOCK_SUPER_BOMB), &player.Stock(BLOCK_RAINBOW_BOMB), &player.Stock(BLOCK_HOURGLASS), &player.Stock(BLOCK_WARP_BOMB),
                           &player.Stock(BLOCK_SCRAMBLE_BOMB), &player.Stock(BLOCK_ROW_BOMB), &player.Stock(BLOCK_ROW_COLUMN_BOMB),
                           &player.Stock(BLOCK_HINT), &player.Stock(BLOCK_COLOR_SWAP)})
            *value = pick(0, QuarrixPlayer::MAX_STOCK);
        for (int* value : {&player.m_CurrentClassicLevel, &player.m_CurrentRelapseLevel,
                           &player.m_CurrentStrategyLevel, &player.m_CurrentDoubleClassicLevel,
                           &player.m_CurrentDoubleRelapseLevel, &player.m_CurrentDoubleStrategyLevel,
                           &player.m_MaxClassicLevel, &player.m_MaxRelapseLevel, &player.m_MaxStrategyLevel,
                           &player.m_MaxDoubleClassicLevel, &player.m_MaxDoubleRelapseLevel,
                           &player.m_MaxDoubleStrategyLevel})
            *value = pick(1, QuarrixPlayer::MAX_LEVEL);
        for (int i = 0; i < 57; ++i)
            if (pick(0, 1))
                player.SetHasCostume(i);
        for (int i = 0; i < 9; ++i)
        {
            if (pick(0, 1))
                player.SetHideModeIntroDialog(i, true);
            if (pick(0, 1))
            {
                // One call per group, each at an index inside it.
                player.SetHasBackpack(i % 4);
                // The remainders keep each index in its group and the offsets vary the pattern, so
                // that two groups swapped would show. For i = 6 the backpack is 2 and the lands of
                // the four calls from SetOfferedCasinoComp on are 7, 2, 4 and 8.
                player.SetSeenShopNewPowerups(i % 4);
                player.SetBoughtFreeShopItem(i % 2);
                player.SetQuickPlayModeUnlockStatus(i % 8, true);
                player.SetOfferedCasinoComp(i % 8 + 1);
                player.SetSeenLandIntro((i + 3) % 8 + 1);
                player.SetSeenBossDefeatDialog((i + 5) % 8 + 1);
                player.SetClaimedShopCostume((i + 1) % 8 + 1);
                player.SetWonInGamePromoCode((i + 1) % 2);
                player.SetHasPromoCode(i % 2);
                player.SetSeenCasinoGameIntro((i + 2) % 4);
            }
        }
        if (pick(0, 1))
            player.SetSeenArcadeOpen();
        if (pick(0, 1))
            player.SetSeenShopOpen();
        if (pick(0, 1))
            player.SetSeenArcadeIntroLand2();
        if (pick(0, 1))
            player.SetSeenArcadeIntroLand3();
        if (pick(0, 1))
            player.SetSeenOpeningStory(true);
        if (pick(0, 1))
            player.SetBeenToWardrobe(true);

        // The node returned by Saved is a temporary. It lives until the end of this statement,
        // which is long enough for the raw pointer handed to Loaded.
        auto loaded = Loaded(Saved(player).get());
        ASSERT_TRUE(loaded);
        ExpectSameFields(player, *loaded, "round " + std::to_string(round));
        // Values within their ranges must be taken as written, so loading has nothing to note.
        // This also catches a key that Save writes and loading does not know.
        EXPECT_EQ(loaded->GetUnusedValues(), std::vector<std::string>()) << "round " << round;
        // Stops at the first bad round; the remaining ones would mostly bury its message under
        // more of the same.
        if (HasFailure())
            return;
    }
}

TEST_F(ProfileTest, KeyNumbering)
{
    // The saved keys don't all count alike. Node state lists count from 0, so land 8 is
    // MapNodeStates7, and so do quick play modes. LandCurrentNode counts from 1 like the lands,
    // and costumes and mode intro dialogs are shifted by one, so costume 56 is Costume57. Changing
    // any of these would make existing profiles load wrongly.
    QuarrixPlayer player;
    player.SetMapNodeState(1, 0, 3, true);
    player.SetMapNodeState(8, 0, 1, true);
    player.SetMapNodeSecondaryState(8, 0, 1);
    player.m_CurrentLand = 8;
    player.SetCurrentNode(6);
    player.SetHasCostume(0);
    player.SetHasCostume(56);
    player.SetHideModeIntroDialog(8, true);
    player.SetQuickPlayModeUnlockStatus(7, true);
    auto node = Saved(player);

    EXPECT_EQ(node->GetType(), "QuarrixPlayer");
    ASSERT_TRUE(node->GetVector("MapNodeStates0"));
    EXPECT_EQ(node->GetVector("MapNodeStates0")->GetCount(), 1);
    EXPECT_EQ(AbstractProperty::AsInt(node->GetVector("MapNodeStates0")->GetProp(0)), 3);
    // List entries carry the name "int", which appears as the id in the list file; a test below
    // searches the file's text for it.
    EXPECT_EQ(node->GetVector("MapNodeStates0")->GetProp(0)->GetName(), "int");
    EXPECT_EQ(AbstractProperty::AsInt(node->GetVector("MapNodeStates7")->GetProp(0)), 1);
    EXPECT_EQ(AbstractProperty::AsInt(node->GetVector("MapNodeSecondaryStates7")->GetProp(0)), 1);
    EXPECT_EQ(node->GetVector("MapNodeStates3")->GetCount(), 0) << "an empty land keeps its vector";
    // Together with the entry in MapNodeStates7 this pins down the numbering: a count from 1 would
    // have put land 8 here.
    EXPECT_FALSE(node->GetVector("MapNodeStates8"));
    EXPECT_EQ(node->GetNode("LandCurrentNodes")->GetPropString("LandCurrentNode8"), "6");
    EXPECT_EQ(node->GetNode("LandCurrentNodes")->GetPropString("LandCurrentNode1"), "-1");
    EXPECT_FALSE(node->GetNode("LandCurrentNodes")->HasProperty("LandCurrentNode0"));
    EXPECT_EQ(node->GetNode("Costumes")->GetPropString("Costume1"), "1");
    EXPECT_EQ(node->GetNode("Costumes")->GetPropString("Costume57"), "1");
    EXPECT_EQ(node->GetNode("Costumes")->GetPropString("Costume2"), "0");
    EXPECT_FALSE(node->GetNode("Costumes")->HasProperty("Costume0"));
    EXPECT_EQ(node->GetNode("UnlockedQuickPlayModes")->GetPropString("UnlockedQuickPlayMode0"), "1");
    EXPECT_EQ(node->GetNode("UnlockedQuickPlayModes")->GetPropString("UnlockedQuickPlayMode7"), "1");
    // The modes count from 0, so the eighth is the last key. The dialogs below count from 1 and do
    // reach 9.
    EXPECT_FALSE(node->GetNode("UnlockedQuickPlayModes")->HasProperty("UnlockedQuickPlayMode8"));
    EXPECT_EQ(node->GetNode("HideModeIntroDialogs")->GetPropString("HideModeIntroDialog9"), "1");
    EXPECT_FALSE(node->HasProperty("HasPlayedSlots"));
}

TEST_F(ProfileTest, DamagedOrForeignRecordsLoad)
{
    QuarrixPlayer source;
    const int states[] = {NODE_LOCKED, NODE_UNLOCKED, NODE_COMPLETED};
    for (int land = 1; land <= 8; ++land)
    {
        // The remainder gives the lands different first states: land 1 unlocked, land 2 completed,
        // land 3 locked. A list loaded into a neighbouring land would show.
        source.SetMapNodeState(land, 0, states[land % 3], true);
        source.SetMapNodeState(land, 1, 1, true);
        source.SetMapNodeSecondaryState(land, 0, 1);
    }
    source.SetQuickPlayModeUnlockStatus(2, true);
    source.m_Coins = 77;
    auto node = Saved(source);

    // Mode 0 saved as locked still loads unlocked.
    node->GetNode("UnlockedQuickPlayModes")
        ->InsertProperty(std::make_shared<PropertyValue>("UnlockedQuickPlayMode0", "0", true));
    // List number 3 belongs to land 4, and Costume3 further down to costume index 2.
    node->RemoveProperty("MapNodeStates3");
    node->RemoveProperty("AvatarFaceName");
    node->RemoveProperty("Coins");
    node->GetNode("Costumes")->RemoveProperty("Costume3");
    auto loaded = Loaded(node.get());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsQuickPlayModeUnlocked(0));
    EXPECT_TRUE(loaded->IsQuickPlayModeUnlocked(2));
    EXPECT_TRUE(loaded->m_MapNodeStates[3].empty()) << "land 4";
    // The secondary states of land 4 were left in the node and must load, though the land's other
    // list is gone.
    EXPECT_EQ(loaded->m_MapNodeSecondaryStates[3].size(), 1);
    // The other seven lands must be in their own places; a missing list must not move the later
    // ones up.
    for (int land : {1, 2, 3, 5, 6, 7, 8})
        EXPECT_EQ(Join(loaded->m_MapNodeStates[land - 1]), std::to_string(states[land % 3]) + ",1,") << land;
    ASSERT_EQ(loaded->m_AvatarNames.size(), 3);
    EXPECT_EQ(std::string(loaded->m_AvatarNames[1]), "OUTFIT_NAKED_FACE");
    EXPECT_EQ(loaded->m_Coins, 0) << "a missing key keeps the new player's value";
    EXPECT_EQ(loaded->GetUnusedValues(), std::vector<std::string>()) << "a key left out is no damage";

    // Loading the same node again duplicates nothing.
    loaded->Load(node.get());
    // The second load replaces the lists. Appending would have given "1,1,1,1," here and two
    // secondary states below.
    EXPECT_EQ(Join(loaded->m_MapNodeStates[0]), "1,1,");
    EXPECT_EQ(loaded->m_MapNodeSecondaryStates[0].size(), 1);
    EXPECT_EQ(loaded->m_AvatarNames.size(), 3);

    // A null node is nothing to load.
    QuarrixPlayer untouched("Anna");
    untouched.SetProperties(nullptr);
    EXPECT_EQ(std::string(untouched.GetName()), "Anna");
}

TEST_F(ProfileTest, SavedLandsAndOutfitsOutsideTheirRangesAreClamped)
{
    // Lands end up within 1 to 8 and outfit indexes within 0 to 19. The table has values just
    // outside, values on the upper edge that must stay, and a text that is no number, which ends
    // as land 1.
    struct Case
    {
        const char* key;
        const char* stored;
        int loaded;
    } cases[] = {
        {"CurrentLand", "0", 1},      {"CurrentLand", "9", 8},       {"CurrentLand", "x", 1},
        {"MaxUnlockedLand", "-3", 1}, {"MaxUnlockedLand", "12", 8},  {"MaxUnlockedLand", "8", 8},
        {"AvatarHeadIndex", "20", 19}, {"AvatarFaceIndex", "-1", 0}, {"AvatarBodyIndex", "19", 19},
    };
    for (const Case& c : cases)
    {
        // Every land unlocked, so that the current land's own range shows.
        QuarrixPlayer source;
        source.m_MaxUnlockedLand = 8;
        auto node = Saved(source);
        node->InsertProperty(std::make_shared<PropertyValue>(c.key, c.stored, true));
        auto loaded = Loaded(node.get());
        ASSERT_TRUE(loaded);
        int head, face, body;
        loaded->GetAvatarOutfitIndexes(head, face, body);
        // Holds the five loaded values by saved key, so a case can name its key as text. A new
        // case with another key needs an entry here, as at() throws for an unknown one.
        const std::map<std::string, int> values = {{"CurrentLand", loaded->m_CurrentLand},
                                                   {"MaxUnlockedLand", loaded->m_MaxUnlockedLand},
                                                   {"AvatarHeadIndex", head},
                                                   {"AvatarFaceIndex", face},
                                                   {"AvatarBodyIndex", body}};
        EXPECT_EQ(values.at(c.key), c.loaded) << c.key << "=" << c.stored;
    }
}

// Numbers a damaged or edited profile may hold are clamped to what the game
// can count with, each noted once, naming the key, among what the record
// could not use as written.
TEST_F(ProfileTest, SavedCountsLevelsAndNodesOutsideTheirRangesAreClamped)
{
    // Most cases lie outside the range; "12" and "3" lie inside and must come through unchanged
    // and without a note.
    struct Case
    {
        const char* key;
        const char* stored;
        int loaded;
    } cases[] = {
        {"CurrentClassicLevel", "0", 1},
        {"CurrentDoubleRelapseLevel", "2147483647", QuarrixPlayer::MAX_LEVEL},
        {"MaxStrategyLevel", "-5", 1},
        {"MaxDoubleStrategyLevel", "1000000", QuarrixPlayer::MAX_LEVEL},
        {"MaxClassicLevel", "12", 12},
        {"Coins", "-1", 0},
        {"Coins", "2147483647", QuarrixPlayer::MAX_COINS},
        {"Tokens", "-7", 0},
        {"SuperBombs", "-2", 0},
        {"PuzzleHints", "100000", QuarrixPlayer::MAX_STOCK},
        {"ColorSwapperBombs", "3", 3},
        {"AvatarColorIndex", "0", 1},
        {"AvatarColorIndex", "17", 16},
    };
    // Pointers to members let a case choose the field to check by its key. The stocks have a table
    // of their own because they are reached through Stock with a block type.
    const std::map<std::string, int QuarrixPlayer::*> fields = {
        {"CurrentClassicLevel", &QuarrixPlayer::m_CurrentClassicLevel},
        {"CurrentDoubleRelapseLevel", &QuarrixPlayer::m_CurrentDoubleRelapseLevel},
        {"MaxStrategyLevel", &QuarrixPlayer::m_MaxStrategyLevel},
        {"MaxDoubleStrategyLevel", &QuarrixPlayer::m_MaxDoubleStrategyLevel},
        {"MaxClassicLevel", &QuarrixPlayer::m_MaxClassicLevel},
        {"Coins", &QuarrixPlayer::m_Coins},
        {"Tokens", &QuarrixPlayer::m_Tokens},
        {"AvatarColorIndex", &QuarrixPlayer::m_AvatarColorIndex},
    };
    const std::map<std::string, int> stocks = {
        {"SuperBombs", BLOCK_SUPER_BOMB},
        {"PuzzleHints", BLOCK_HINT},
        {"ColorSwapperBombs", BLOCK_COLOR_SWAP},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        QuarrixPlayer source;
        auto node = Saved(source);
        node->InsertProperty(std::make_shared<PropertyValue>(c.key, c.stored, true));
        auto loaded = Loaded(node.get());
        ASSERT_TRUE(loaded);
        const bool stock = stocks.count(c.key) > 0;
        // The key must be in one of the two tables, otherwise at() throws and the test fails
        // there.
        EXPECT_EQ(stock ? loaded->Stock(stocks.at(c.key)) : (*loaded).*fields.at(c.key), c.loaded);
        // Worked out from the texts: "-1" loaded as 0 was clamped, "12" loaded as 12 was not. The
        // stored text of a case has to be written as to_string would write it, since "012" would
        // count as clamped.
        const bool clamped = std::to_string(c.loaded) != c.stored;
        const std::vector<std::string>& unused = loaded->GetUnusedValues();
        ASSERT_EQ(unused.size(), clamped ? 1u : 0u);
        if (clamped)
        {
            // Found at position 0, the note must begin with the key and the text as stored, for
            // example Coins="-1".
            EXPECT_EQ(unused[0].find(std::string(c.key) + "=\"" + c.stored + "\""), 0u) << unused[0];
        }
    }

    // The node a land's avatar stands on indexes the land's node list.
    for (const auto& node : {std::make_pair("5000", QuarrixPlayer::MAX_MAP_NODES - 1), std::make_pair("-9", -1),
                             std::make_pair("7", 7)})
    {
        // The node is bounded by MAX_MAP_NODES and not by the land's own list, which is empty
        // here: 7 stays 7, 5000 becomes the last possible index, and -9 becomes -1, which stands
        // for no node.
        SCOPED_TRACE(node.first);
        QuarrixPlayer source;
        auto saved = Saved(source);
        saved->GetNode("LandCurrentNodes")
            ->InsertProperty(std::make_shared<PropertyValue>("LandCurrentNode3", node.first, true));
        auto loaded = Loaded(saved.get());
        ASSERT_TRUE(loaded);
        // LandCurrentNode3 counts from 1, so it belongs to land 3, and that land must be current
        // for GetCurrentNode to read it.
        loaded->m_CurrentLand = 3;
        EXPECT_EQ(loaded->GetCurrentNode(), node.second);
    }

    // The highest level keeps the biggest bonus of the largest board within an int.
    const int64_t cells = 24 * 18;
    // Kept in 64 bits so that the products below can't overflow while they are being checked
    // against the int limit. The board has 24 * 18 = 432 cells, taken as a single group.
    const int64_t base = BoardRules::GroupScore(static_cast<int>(cells));
    EXPECT_LE(base * (QuarrixPlayer::MAX_LEVEL + 5) * 12, int64_t(INT32_MAX));
    // The game's own function must give the same number as the 64-bit product, so the limit proved
    // above holds for what it really computes. Raising MAX_LEVEL has to keep both checks true.
    EXPECT_EQ(BoardRules::BigChunkBonus(static_cast<int>(base), QuarrixPlayer::MAX_LEVEL, 5),
              base * (QuarrixPlayer::MAX_LEVEL + 5) * 12);
}

// A list that still reads but holds what cannot be used as written is used as
// far as it reads and said once, naming the file, the player and the value;
// the next save keeps it as a copy first. A list without its vector of
// players is damaged as a whole and never saved over as empty.
TEST_F(ProfileTest, ADamagedListIsUsedAsFarAsItReadsSaidOnceAndKept)
{
    {
        // The values chosen here appear as texts in the cases below, such as Coins="250" and
        // CurrentLand="2". If one is changed, its case has to follow, or edited reports that the
        // text isn't found.
        auto anna = std::make_shared<QuarrixPlayer>("Anna");
        anna->m_MaxUnlockedLand = 3;
        anna->m_CurrentLand = 2;
        anna->m_Coins = 250;
        anna->m_Tokens = 4;
        anna->SetMapNodeState(1, 0, NODE_COMPLETED, true);
        anna->SetMapNodeState(1, 1, NODE_UNLOCKED, true);
        anna->SetSeenShopOpen();
        auto bob = std::make_shared<QuarrixPlayer>("Bob");
        bob->m_Coins = 7;
        PlayerManager manager(true, "1.0");
        manager.AddPlayer(anna);
        // Anna is added first, so the first match of a text tends to be hers and the last one
        // Bob's; the cases depend on this order.
        manager.AddPlayer(bob);
        manager.SaveToDisk();
    }
    // The cases edit the unscrambled text of a list that was really saved, and scramble it again
    // before it is written.
    const std::string plain = Scrambled(ReadBytes(ListPath()));
    // The plain list with one text replaced: the first, or the last, of its kind.
    auto edited = [&plain](const std::string& from, const std::string& to, bool last = false) {
        std::string text = plain;
        const size_t at = last ? text.rfind(from) : text.find(from);
        // An EXPECT and a separate test, because an ASSERT returns without a value and can't be
        // used in a lambda that returns a string. A text not found fails the test and leaves the
        // list as it was.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    };
    const std::string bobRecord = "<QuarrixPlayer name=\"Bob\"";
    std::string misspelt = edited(bobRecord, "<QuarrixPlayes name=\"Bob\"");
    // The closing tag, 16 characters long, has to match the changed opening tag, or the XML as a
    // whole would be broken and not just this record. The last closing tag is Bob's.
    misspelt.replace(misspelt.rfind("</QuarrixPlayer>"), 16, "</QuarrixPlayes>");

    typedef std::shared_ptr<QuarrixPlayer> Profile;
    struct Case
    {
        const char* what;
        std::string text;
        // The names expected after the load, in order. An empty list marks the case where the file
        // as a whole is not used, and the loop below treats that case differently.
        std::vector<std::string> players;
        // What the line says beside the file: the player and the value.
        std::vector<std::string> said;
        // Runs on Anna's loaded profile; nullptr means there is nothing more to check and no need
        // for her to exist.
        std::function<void(QuarrixPlayer&)> check;
    };
    // Each case changes one thing in the list. The expected messages show how places are counted:
    // "record 2" is Bob, counted from 1, while MapNodeStates0[0] is the first node of land 1,
    // counted from 0.
    const Case cases[] = {
        {"the vector of players renamed",
         edited("id=\"playernames\"", "id=\"0layernames\""),
         {},
         {"holds no list of players (\"playernames\")", "it is not used"},
         nullptr},
        {"a record whose class is misspelt",
         misspelt,
         {"Anna"},
         {"player \"Bob\" is of the class \"QuarrixPlayes\"", "that player is left out", "the rest is used"},
         nullptr},
        {"a number that is none",
         edited("Coins=\"250\"", "Coins=\"abc\""),
         {"Anna", "Bob"},
         {"player \"Anna\": Coins=\"abc\" is not a number (0 is used)"},
         [](QuarrixPlayer& anna) { EXPECT_EQ(anna.m_Coins, 0); }},
        {"a record without a name",
         edited(bobRecord, "<QuarrixPlayer"),
         {"Anna"},
         {"record 2 has no name (that player is left out)"},
         nullptr},
        {"a map node state that is none",
         edited("<String id=\"int\">3</String>", "<String id=\"int\">x</String>"),
         {"Anna", "Bob"},
         {"player \"Anna\": MapNodeStates0[0]=\"x\" is no node state (0 is used)"},
         [](QuarrixPlayer& anna) { EXPECT_EQ(Join(anna.m_MapNodeStates[0]), "0,1,"); }},
        {"a current land beyond the highest unlocked",
         edited("CurrentLand=\"2\"", "CurrentLand=\"99\""),
         {"Anna", "Bob"},
         {"player \"Anna\": CurrentLand=\"99\" is beyond MaxUnlockedLand 3 (3 is used)"},
         [](QuarrixPlayer& anna) {
             // The stored 99 is brought down to Anna's own highest land, 3, and not to 8, the last
             // land there is. The highest land itself is unchanged.
             EXPECT_EQ(anna.m_CurrentLand, 3);
             EXPECT_EQ(anna.m_MaxUnlockedLand, 3);
         }},
        {"a key renamed",
         edited("Tokens=\"4\"", "Tokend=\"4\""),
         {"Anna", "Bob"},
         {"player \"Anna\": the unknown key \"Tokend\" (not used)"},
         nullptr},
        {"a flag that is neither",
         edited("SeenShopOpen=\"0\"", "SeenShopOpen=\"2\"", true),
         {"Anna", "Bob"},
         {"player \"Bob\": SeenShopOpen=\"2\" is neither 0 nor 1 (0 is used)"},
         [](QuarrixPlayer& anna) { EXPECT_TRUE(anna.GetSeenShopOpen()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one folder. A copy left by the case before would be taken for one made
        // by this case, or would fail the check that none was made.
        for (const char* copy : {".bak", ".bak.2"})
            std::remove((ListPath() + copy).c_str());
        const std::string damaged = Scrambled(c.text);
        WriteBytes(ListPath(), damaged);
        PlayerManager manager(true, "1.0");
        // The capture must start before the load and be fetched right after it, so that the text
        // holds what loading said and nothing of the save.
        testing::internal::CaptureStderr();
        manager.LoadFromDisk();
        const std::string said = testing::internal::GetCapturedStderr();
        // Counting line ends makes sure that the problem is told in one line, however many parts
        // the message has.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line: " << said;
        EXPECT_TRUE(NamesTheDamagedFileOnce(said, ListPath(), c.said[0]));
        for (const std::string& part : c.said)
            EXPECT_NE(said.find(part), std::string::npos) << part << " in: " << said;
        std::vector<std::string> names;
        for (const auto& player : manager.GetPlayers())
            names.push_back(player->GetName());
        EXPECT_EQ(names, c.players);
        if (c.check)
        {
            // Looked up by name. She has to be asserted first because the checks use her without a
            // test for null.
            Profile anna = std::dynamic_pointer_cast<QuarrixPlayer>(manager.GetPlayer("Anna"));
            ASSERT_TRUE(anna);
            c.check(*anna);
        }

        testing::internal::CaptureStderr();
        // For a list that was partly used, this save writes the used values and keeps the damaged
        // file as a copy. For a list that was not used, it must leave the disk alone, as checked
        // next.
        manager.SaveToDisk();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said once, at the load";
        if (c.players.empty())
        {
            EXPECT_EQ(ReadBytes(ListPath()), damaged) << "never saved over as empty";
            EXPECT_FALSE(PathExists(ListPath() + ".bak"));
            // With a player in the manager there is something to save, so this time the file is
            // replaced, and the damaged one must be copied first as in the other cases.
            manager.AddPlayer(std::make_shared<QuarrixPlayer>("New"));
            manager.SaveToDisk();
        }
        EXPECT_EQ(ReadBytes(ListPath() + ".bak"), damaged) << "kept before it is replaced";
        // A new manager reads the file just written. It holds the values that replaced the bad
        // ones, so it loads without a message.
        PlayerManager again(true, "1.0");
        testing::internal::CaptureStderr();
        again.LoadFromDisk();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "what is saved is what was used";
        // The case without players had "New" added before its second save, so one player is
        // expected there and not zero.
        EXPECT_EQ(again.GetPlayers().size(), std::max<size_t>(c.players.size(), 1));
    }
}
