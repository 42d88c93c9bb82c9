#pragma once

#include <memory>
#include <vector>

#include "core/ObjectFactory.h"
#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "io/AbstractPlayer.h"
#include "io/HighScoreEntry.h"
#include "main/GameModeCounts.h"
#include "main/MapNodeKinds.h"

// The player profile: everything the game remembers about one player between
// runs (quest progress per land and node, avatar, coins, tokens, power-up
// stock, quick-play progress, costumes and many seen-flags). The player manager
// keeps the profiles; the whole record goes into the player list file.
//
// Lands are numbered 1..8 and node indexes start at 0. An index outside its
// range never touches the record: setters do nothing and getters answer
// false, 0 or -1, each with one line on stderr.
class QuarrixPlayer : public TZ2::AbstractPlayer
{
public:
    typedef TZ2::ObjectSharedFactory<QuarrixPlayer> _Factory;
    static std::shared_ptr<TZ2::SharedFactory> Factory();

    static const int LAND_COUNT = 8;
    static const int OUTFIT_COUNT = 19;
    static const int COSTUME_COUNT = 57; // category * 19 + outfit - 1
    static const int BACKPACK_COUNT = 4;
    static const int SHOP_NEW_POWERUP_LANDS = 4;
    static const int FREE_SHOP_ITEM_COUNT = 2;
    static const int QUICKPLAY_MODE_COUNT = GameModes::QUICK_PLAY_COUNT;
    static const int MODE_INTRO_COUNT = GameModes::INTRO_COUNT;
    // The avatar's colours, numbered from 1; the avatar's pictures come in each.
    static const int AVATAR_COLOR_COUNT = 16;
    static const int CASINO_GAME_COUNT = 4;
    static const int PROMO_CODE_COUNT = 2;
    // What a loaded profile may hold; a saved number outside is clamped. The
    // highest level keeps the biggest group bonus of the largest board within
    // an int.
    static const int MAX_LEVEL = 500;       // quick-play levels, from 1
    static const int MAX_COINS = 999999999; // coins and tokens, from 0
    static const int MAX_STOCK = 999;       // each power-up, from 0
    static const int MAX_MAP_NODES = 100;   // nodes of a land; -1 for none

    // Outfit name list entries.
    enum eAvatarSlot
    {
        AVATAR_HEAD = 0,
        AVATAR_FACE = 1,
        AVATAR_BODY = 2,
        AVATAR_SLOT_COUNT = 3,
    };

    // A new player with an empty name; the factory loads it afterwards.
    QuarrixPlayer();
    explicit QuarrixPlayer(const TZ2::UTF8String& name);
    ~QuarrixPlayer() override;

    // The player manager's current player; null while there is none.
    static QuarrixPlayer* GetCurrent();

    // The name when the node has one, then Load.
    void SetProperties(TZ2::PropertyNode* node) override;
    // Only the name comes from a table.
    void Setup(const TZ2::LuaVar& table) override;
    // Writes the whole record, key by key; only adds to the node.
    void Save(TZ2::AbstractProperty* node) override;
    // Reads every saved key; a missing key keeps the field as it was. What
    // cannot be used as written is noted in GetUnusedValues: a number that is
    // none keeps its field, one outside its range is clamped (the current
    // land to the highest unlocked), a flag other than 0 or 1 keeps its flag,
    // a node state that is none reads 0, an unknown key is not used.
    void Load(TZ2::PropertyNode* node);

    // Map progress.

    // With append, an index at or past the end appends at the end; otherwise
    // the entry at the index is written, and a list too short for the index
    // (an older or damaged file) grows with locked nodes up to it.
    void SetMapNodeState(int land, int index, int state, bool append);
    // Appends when the index is at or past the end, else replaces.
    void SetMapNodeSecondaryState(int land, int index, int value);
    bool HasLandData(int land) const;
    // The node the avatar stands on in the current land; -1 for none.
    int GetCurrentNode() const;
    void SetCurrentNode(int index);

    // Avatar outfits per category, 0 for naked.
    void SetAvatarOutfitIndexes(int head, int face, int body);
    void GetAvatarOutfitIndexes(int& head, int& face, int& body) const;
    void SetHasCostume(int costume);
    bool HasCostume(int costume) const;

    // Quick-play levels: the maximum when max is true, else the current one.
    void SetClassicLevel(bool max, int level);
    void SetRelapseLevel(bool max, int level);
    void SetStrategyLevel(bool max, int level);
    void SetDoubleClassicLevel(bool max, int level);
    void SetDoubleRelapseLevel(bool max, int level);
    void SetDoubleStrategyLevel(bool max, int level);

    // Indexed flags. Setters only set, except SetHideModeIntroDialog.
    void SetHasBackpack(int index);
    bool HasBackpack(int index) const;
    // Index land - 1, lands 1..4.
    void SetSeenShopNewPowerups(int index);
    bool GetSeenShopNewPowerups(int index) const;
    // 0 the free scramble bomb, 1 the free rainbow bomb.
    void SetBoughtFreeShopItem(int index);
    bool GetBoughtFreeShopItem(int index) const;
    // Unlocks whatever the flag says; there is no locking again.
    void SetQuickPlayModeUnlockStatus(int mode, bool unlocked);
    bool IsQuickPlayModeUnlocked(int mode) const;
    void SetOfferedCasinoComp(int land);
    bool GetOfferedCasinoComp(int land) const;
    void SetSeenLandIntro(int land);
    bool GetSeenLandIntro(int land) const;
    void SetSeenBossDefeatDialog(int land);
    bool GetSeenBossDefeatDialog(int land) const;
    void SetClaimedShopCostume(int land);
    bool GetClaimedShopCostume(int land) const;
    void SetWonInGamePromoCode(int index);
    bool GetWonInGamePromoCode(int index) const;
    void SetHasPromoCode(int index);
    bool GetHasPromoCode(int index) const;
    // The intro dialog's switch both sets and clears it.
    void SetHideModeIntroDialog(int index, bool hide);
    bool GetHideModeIntroDialog(int index) const;
    void SetSeenCasinoGameIntro(int index);
    bool GetSeenCasinoGameIntro(int index) const;

    // Single flags; every setter sets its flag.
    void SetSeenArcadeOpen() { m_SeenArcadeOpen = true; }
    bool GetSeenArcadeOpen() const { return m_SeenArcadeOpen; }
    void SetSeenShopOpen() { m_SeenShopOpen = true; }
    bool GetSeenShopOpen() const { return m_SeenShopOpen; }
    void SetSeenArcadeIntroLand2() { m_SeenArcadeIntroLand2 = true; }
    bool GetSeenArcadeIntroLand2() const { return m_SeenArcadeIntroLand2; }
    void SetSeenArcadeIntroLand3() { m_SeenArcadeIntroLand3 = true; }
    bool GetSeenArcadeIntroLand3() const { return m_SeenArcadeIntroLand3; }
    void SetSeenOpeningStory(bool) { m_SeenOpeningStory = true; }
    bool GetSeenOpeningStory() const { return m_SeenOpeningStory; }
    void SetBeenToWardrobe(bool) { m_BeenToWardrobe = true; }
    bool GetBeenToWardrobe() const { return m_BeenToWardrobe; }
    // Lasts for one run of the game: never saved.
    void SetHasPlayedSlots() { m_HasPlayedSlots = true; }
    bool GetHasPlayedSlots() const { return m_HasPlayedSlots; }

    // The record's public data, read and written directly by the scenes.

    // Per land 1..8 at [land - 1]: node states by node index.
    TZ2::TZVector<int> m_MapNodeStates[LAND_COUNT];
    // Per node: 1 while its bonus goal is open, else 0.
    TZ2::TZVector<int> m_MapNodeSecondaryStates[LAND_COUNT];
    int m_CurrentLand;
    int m_MaxUnlockedLand;
    // Always three entries: head, face, body.
    TZ2::TZVector<TZ2::UTF8String> m_AvatarNames;
    int m_AvatarColorIndex;
    int m_Coins;
    int m_Tokens;
    int m_CurrentClassicLevel;
    int m_CurrentRelapseLevel;
    int m_CurrentStrategyLevel;
    int m_CurrentDoubleClassicLevel;
    int m_CurrentDoubleRelapseLevel;
    int m_CurrentDoubleStrategyLevel;
    int m_MaxClassicLevel;
    int m_MaxRelapseLevel;
    int m_MaxStrategyLevel;
    int m_MaxDoubleClassicLevel;
    int m_MaxDoubleRelapseLevel;
    int m_MaxDoubleStrategyLevel;

    // The stock of the power-up whose row starts at the type (Powerups.h);
    // a type without a stock reads 0 and keeps no write, with a line on stderr.
    int& Stock(int type);
    int Stock(int type) const;

private:
    struct IntField;
    struct BoolField;
    struct FlagGroup;

    void SetNewPlayerValues();
    // Reads the fields' keys, a bounded field after its bound.
    void ReadFields(const TZ2::PropertyNode& node, const std::vector<IntField>& fields);
    // Notes every key the record does not write, in the node and its child nodes.
    void NoteUnknownKeys(const TZ2::PropertyNode& node);
    // The record's keys with their fields, in saved order.
    std::vector<IntField> IntsBeforeNames();
    std::vector<IntField> IntsAfterNames();
    std::vector<BoolField> SingleFlags();
    std::vector<FlagGroup> FlagGroups();
    static const int GROUPS_BEFORE_SINGLE_FLAGS = 3;

    // Every flag false but quick-play mode 0.
    void ResetFlags();
    // The land's slot 0..7, or -1 with a line naming the operation.
    static int LandSlot(int land, const char* operation);
    static bool SetFlag(bool* flags, int count, int index, bool value, const char* operation);
    static bool GetFlag(const bool* flags, int count, int index, const char* operation);

    // One per row of Powerups::All(), in its order; rows without a stock keep 0.
    std::vector<int> m_Stocks;

    int m_LandCurrentNodes[LAND_COUNT];
    int m_AvatarHeadIndex;
    int m_AvatarFaceIndex;
    int m_AvatarBodyIndex;

    bool m_Costumes[COSTUME_COUNT];
    bool m_Backpacks[BACKPACK_COUNT];
    bool m_SeenShopNewPowerups[SHOP_NEW_POWERUP_LANDS];
    bool m_BoughtFreeShopItems[FREE_SHOP_ITEM_COUNT];
    bool m_UnlockedQuickPlayModes[QUICKPLAY_MODE_COUNT];
    bool m_OfferedCasinoComps[LAND_COUNT];
    bool m_SeenLandIntros[LAND_COUNT];
    bool m_SeenBossDefeatDialogs[LAND_COUNT];
    bool m_SeenArcadeOpen;
    bool m_SeenShopOpen;
    bool m_SeenArcadeIntroLand2;
    bool m_SeenArcadeIntroLand3;
    bool m_SeenOpeningStory;
    bool m_HasPlayedSlots;
    bool m_BeenToWardrobe;
    bool m_SeenHasPromoCodes[PROMO_CODE_COUNT];
    bool m_HideModeIntroDialogs[MODE_INTRO_COUNT];
    bool m_SeenCasinoGameIntros[CASINO_GAME_COUNT];
    bool m_ClaimedShopCostumes[LAND_COUNT];
    bool m_WonInGamePromoCodes[PROMO_CODE_COUNT];
};

// A high score with the level it was reached on; saved in the score tables
// and sent with online submissions as "level".
class QuarrixScoreEntry : public TZ2::HighScoreEntry
{
public:
    typedef TZ2::ObjectSharedFactory<QuarrixScoreEntry> _Factory;
    static std::shared_ptr<TZ2::SharedFactory> Factory();

    QuarrixScoreEntry();
    QuarrixScoreEntry(int uid, const TZ2::UTF8String& name, int score, int level, bool prefilled);
    ~QuarrixScoreEntry() override;

    // "level" when the node has it, then the base's keys.
    void SetProperties(TZ2::PropertyNode* node) override;
    // The base's: the level does not come from Lua.
    void Setup(const TZ2::LuaVar& table) override;
    // The base's keys, the type "QuarrixScore", then "level".
    void Save(TZ2::AbstractProperty* node) override;
    // The base's parameters, then "level".
    void FillOnlineParameters(TZ2::URL& url) override;

    int GetLevel() const { return m_Level; }
    void SetLevel(int level) { m_Level = level; }

protected:
    int m_Level;
};
