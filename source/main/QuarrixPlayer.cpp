/*
 * Holds a player's progress, counters and flags, and moves them to and from a saved property node;
 * a score entry with a level follows at the end. Tables of key, field pointer and range drive the
 * work: Save writes from them, Load reads through them, and NoteUnknownKeys derives from them the
 * names a record may hold. Loaded numbers are clamped or refused, and each such case is added to
 * m_UnusedValues as text. The setters and getters work on the same fields; those that take a land
 * or a flag index check it and report a bad one, while levels, outfit indexes and node states are
 * stored as given.
 */
#include "main/QuarrixPlayer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/Application.h"
#include "io/PlayerManager.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "io/URL.h"
#include "main/Powerups.h"
#include "platform/Platform.h"
#include "script/LuaVar.h"

using namespace TZ2;

namespace
{
const char* const TYPE_PLAYER = "QuarrixPlayer";
const char* const TYPE_SCORE = "QuarrixScore";
const char* const KEY_LEVEL = "level";
// Save, Load and NoteUnknownKeys build their keys from these same constants. If one changes,
// values in existing records are no longer found under it and are noted as unknown keys.
const char* const VECTOR_MAPNODESTATES = "MapNodeStates";
const char* const VECTOR_MAPNODESECONDARYSTATES = "MapNodeSecondaryStates";
const char* const VALUE_NODESTATE = "int";
const char* const NODE_LANDCURRENTNODES = "LandCurrentNodes";
const char* const CHILD_LANDCURRENTNODE = "LandCurrentNode";

// The slot number indexes this list, NAKED_OUTFITS and m_AvatarNames alike, so all three must keep
// the order head, face, body.
const char* const AVATAR_NAME_KEYS[QuarrixPlayer::AVATAR_SLOT_COUNT] = {"AvatarHeadName", "AvatarFaceName",
                                                                        "AvatarBodyName"};
const char* const NAKED_OUTFITS[QuarrixPlayer::AVATAR_SLOT_COUNT] = {"OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_FACE",
                                                                     "OUTFIT_NAKED_BODY"};

// Only writes a debug line. The caller must itself drop the request or return a fallback.
void Report(const char* operation, const char* what, int value)
{
    Platform::OutputDebugStringFormat("QuarrixPlayer::%s: %s %d is out of range; ignored\n", operation, what, value);
}

void InsertInt(PropertyNode& node, const std::string& key, int value)
{
    node.InsertProperty(std::make_shared<PropertyValue>(key, value, true));
}

// A value of the node, or null when it has none of that name.
const AbstractProperty* FindValue(const PropertyNode& node, const std::string& key)
{
    // Asks for the property only once the node is known to have it. A node or vector stored under
    // a value's key counts as absent, so the field keeps what it had.
    PropertyPtr property = node.HasProperty(key) ? node.GetProperty(key) : PropertyPtr();
    return property && property->IsValue() ? property.get() : nullptr;
}

// A whole number as the record writes one: an optional minus and decimal
// digits without a leading zero, within an int.
bool ParseSavedInt(const std::string& text, int& number)
{
    // The longest int, -2147483648, has 11 characters. Longer text is refused here, so strtoll
    // cannot overflow.
    if (text.empty() || text.size() > 11)
        return false;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // Writing the number back and comparing refuses what strtoll would let through: "007" comes
    // back as "7", "+5" as "5" and "-0" as "0". The test of the end pointer refuses trailing text
    // such as "12a".
    if (*end || parsed < INT_MIN || parsed > INT_MAX || std::to_string(parsed) != text)
        return false;
    // Written only on success, so a caller's variable keeps its value when the text is refused.
    number = static_cast<int>(parsed);
    return true;
}

// One value the record could not use as written: its key, its text, why, and the number used instead.
void Note(std::vector<std::string>& unused, const std::string& key, const std::string& text, const std::string& why,
          int used)
{
    // For example, Coins saved as abc on a player with no coins gives: Coins="abc" is not a number
    // (0 is used).
    unused.push_back(key + "=\"" + text + "\" " + why + " (" + std::to_string(used) + " is used)");
}

// A saved number kept within low..high. One that is no number keeps the
// field as it was, one outside is clamped; either is noted. The bound's key,
// when given, says what keeps the number below high.
void ReadInt(const PropertyNode& node, const std::string& key, int& field, int low, int high,
             std::vector<std::string>& unused, const char* boundKey = nullptr)
{
    // A missing key is no error: the field keeps its value and nothing is noted. This lets records
    // that lack a key still load.
    const AbstractProperty* value = FindValue(node, key);
    if (!value)
        return;
    const std::string text = AbstractProperty::AsString(value);
    int number = 0;
    if (!ParseSavedInt(text, number))
    {
        Note(unused, key, text, "is not a number", field);
        return;
    }
    // With a range of 0..10, -4 becomes 0 and 25 becomes 10. The upper bound is applied last, so
    // it would win if a caller passed a high below low.
    field = std::min(std::max(number, low), high);
    if (field == number)
        return;
    // With MaxUnlockedLand at 2, a CurrentLand of 3 is noted as "is beyond MaxUnlockedLand 2", but
    // a CurrentLand of 0 as "is outside 1..2", since the other field is not what it broke.
    Note(unused, key, text,
         boundKey && number > high ? "is beyond " + std::string(boundKey) + " " + std::to_string(high)
                                   : "is outside " + std::to_string(low) + ".." + std::to_string(high),
         field);
}

// A saved flag, "0" or "1"; any other text keeps the flag as it was and is noted.
void ReadFlag(const PropertyNode& node, const std::string& key, bool& flag, std::vector<std::string>& unused)
{
    const AbstractProperty* value = FindValue(node, key);
    if (!value)
        return;
    // The text is compared exactly, so "01" or "true" is noted and changes nothing.
    const std::string text = AbstractProperty::AsString(value);
    if (text == "0" || text == "1")
        flag = text == "1";
    else
        Note(unused, key, text, "is neither 0 nor 1", flag ? 1 : 0);
}
} // namespace

// Scalar keys, in the order they are saved.
struct QuarrixPlayer::IntField
{
    // This and the next pointer lead into static text and into the player itself. The lists are
    // built anew at each use and must not outlive the player, nor be kept across a change in the
    // size of m_Stocks, to whose elements some of them point.
    const char* m_Key;
    int* m_Field;
    // The range a loaded value is clamped to.
    int m_Low;
    // Inclusive, like m_Low.
    int m_High;
    // Another field, read first, whose value lowers m_High, and its key.
    const int* m_Ceiling = nullptr;
    // Used only in the note about a value above the ceiling. It should be set together with
    // m_Ceiling, or the note falls back to the plain range.
    const char* m_CeilingKey = nullptr;
};

struct QuarrixPlayer::BoolField
{
    // The key of a value directly in the player's node, unlike the flags of a FlagGroup, which sit
    // in a child node.
    const char* m_Key;
    bool* m_Field;
};

// A numbered group of flags kept in a child node.
struct QuarrixPlayer::FlagGroup
{
    const char* m_Node;
    const char* m_Child;
    // The number in the key of the flag at index 0. The costume at index 0 is saved as Costume1,
    // while the quick play mode at index 0 is saved as UnlockedQuickPlayMode0.
    int m_FirstNumber;
    bool* m_Flags;
    int m_Count;
};

std::shared_ptr<SharedFactory> QuarrixPlayer::Factory() { return std::make_shared<_Factory>(); }

// Both constructors set every field that Load may leave alone, so a record with missing keys
// yields a new player's values for them.
QuarrixPlayer::QuarrixPlayer()
{
    SetNewPlayerValues();
    ResetFlags();
}

QuarrixPlayer::QuarrixPlayer(const UTF8String& name)
{
    m_Name = name;
    SetNewPlayerValues();
    ResetFlags();
}

QuarrixPlayer::~QuarrixPlayer() = default;

// Covers the numbers, names and node lists; the flags are left to ResetFlags, so a full reset
// needs both.
void QuarrixPlayer::SetNewPlayerValues()
{
    for (int i = 0; i < LAND_COUNT; ++i)
    {
        m_MapNodeStates[i].clear();
        m_MapNodeSecondaryStates[i].clear();
        // -1 means no current node, as it lies below every list index. It is also the lowest value
        // Load accepts.
        m_LandCurrentNodes[i] = -1;
    }
    m_CurrentLand = 1;
    m_MaxUnlockedLand = 1;
    m_AvatarHeadIndex = 0;
    m_AvatarFaceIndex = 0;
    m_AvatarBodyIndex = 0;
    m_AvatarNames.clear();
    for (const char* naked : NAKED_OUTFITS)
        m_AvatarNames.push_back(UTF8String(naked));
    m_AvatarColorIndex = 1;
    m_Coins = 0;
    m_Tokens = 0;
    // One counter for each row of the power-up table, at the row's own position. This must run
    // before Stock or IntsAfterNames, which take references to the elements.
    m_Stocks.assign(Powerups::All().size(), 0);
    m_CurrentClassicLevel = 1;
    m_CurrentRelapseLevel = 1;
    m_CurrentStrategyLevel = 1;
    m_CurrentDoubleClassicLevel = 1;
    m_CurrentDoubleRelapseLevel = 1;
    m_CurrentDoubleStrategyLevel = 1;
    // The highest levels start at 5 while the current ones start at 1.
    m_MaxClassicLevel = 5;
    m_MaxRelapseLevel = 5;
    m_MaxStrategyLevel = 5;
    m_MaxDoubleClassicLevel = 5;
    m_MaxDoubleRelapseLevel = 5;
    m_MaxDoubleStrategyLevel = 5;
}

// Clears the groups through the same table that saves them, so a new group needs no line here.
// Flags outside the groups are cleared one by one.
void QuarrixPlayer::ResetFlags()
{
    for (const FlagGroup& group : FlagGroups())
        std::fill(group.m_Flags, group.m_Flags + group.m_Count, false);
    m_SeenArcadeOpen = false;
    m_SeenShopOpen = false;
    m_SeenArcadeIntroLand2 = false;
    m_SeenArcadeIntroLand3 = false;
    m_SeenOpeningStory = false;
    m_HasPlayedSlots = false;
    m_BeenToWardrobe = false;
    // Must come after the loop, which has just cleared this flag with its group: the first quick
    // play mode is open from the start.
    m_UnlockedQuickPlayModes[0] = true;
}

// Returns a reference to the counter itself, so a caller can add to it in place. The row's
// distance from the start of the table is the index: the third row uses m_Stocks[2]. The row found
// must carry exactly the type asked for and be one that keeps stock; otherwise the request is
// reported.
int& QuarrixPlayer::Stock(int type)
{
    const Powerups::Powerup* row = Powerups::Find(type);
    if (row && row->type == type && row->stock)
        return m_Stocks[static_cast<size_t>(row - Powerups::All().data())];
    Report("Stock", "block type", type);
    // A stand-by counter for a bad type, since a reference must lead somewhere. It is set back to
    // 0 on each such call, so an amount written to it is not seen by the next caller, and it is
    // never saved.
    static int none;
    none = 0;
    return none;
}

// Shares the lookup with the version above. Returning a copy keeps a const player's counters from
// being changed through it.
int QuarrixPlayer::Stock(int type) const { return const_cast<QuarrixPlayer*>(this)->Stock(type); }

// The order is the order of saving. CurrentLand may stand ahead of the field that limits it
// because ReadFields, not this list, settles the order of reading.
std::vector<QuarrixPlayer::IntField> QuarrixPlayer::IntsBeforeNames()
{
    // CurrentLand indexes the per-land data and the outfit indexes the outfit
    // lists; the profile never stands on a land it has not unlocked.
    return {
        {"CurrentLand", &m_CurrentLand, 1, LAND_COUNT, &m_MaxUnlockedLand, "MaxUnlockedLand"},
        {"MaxUnlockedLand", &m_MaxUnlockedLand, 1, LAND_COUNT},
        {"AvatarHeadIndex", &m_AvatarHeadIndex, 0, OUTFIT_COUNT},
        {"AvatarFaceIndex", &m_AvatarFaceIndex, 0, OUTFIT_COUNT},
        {"AvatarBodyIndex", &m_AvatarBodyIndex, 0, OUTFIT_COUNT},
    };
}

// Calls Stock, so m_Stocks must already have its full size.
std::vector<QuarrixPlayer::IntField> QuarrixPlayer::IntsAfterNames()
{
    // The colour names the avatar's pictures; counts and levels feed sums,
    // products and labels. The power-ups' stocks are their rows'.
    std::vector<IntField> fields = {
        {"AvatarColorIndex", &m_AvatarColorIndex, 1, AVATAR_COLOR_COUNT},
        {"Coins", &m_Coins, 0, MAX_COINS},
        {"Tokens", &m_Tokens, 0, MAX_COINS},
    };
    // Only rows with a save key are stored. Such a row must also keep stock, because Stock has a
    // counter of its own only for those.
    for (const Powerups::Powerup& powerup : Powerups::All())
        if (powerup.saveKey)
            fields.push_back({powerup.saveKey, &Stock(powerup.type), 0, MAX_STOCK});
    const std::vector<IntField> levels = {
        {"CurrentClassicLevel", &m_CurrentClassicLevel, 1, MAX_LEVEL},
        {"CurrentRelapseLevel", &m_CurrentRelapseLevel, 1, MAX_LEVEL},
        {"CurrentStrategyLevel", &m_CurrentStrategyLevel, 1, MAX_LEVEL},
        {"CurrentDoubleClassicLevel", &m_CurrentDoubleClassicLevel, 1, MAX_LEVEL},
        {"CurrentDoubleRelapseLevel", &m_CurrentDoubleRelapseLevel, 1, MAX_LEVEL},
        {"CurrentDoubleStrategyLevel", &m_CurrentDoubleStrategyLevel, 1, MAX_LEVEL},
        {"MaxClassicLevel", &m_MaxClassicLevel, 1, MAX_LEVEL},
        {"MaxRelapseLevel", &m_MaxRelapseLevel, 1, MAX_LEVEL},
        {"MaxStrategyLevel", &m_MaxStrategyLevel, 1, MAX_LEVEL},
        {"MaxDoubleClassicLevel", &m_MaxDoubleClassicLevel, 1, MAX_LEVEL},
        {"MaxDoubleRelapseLevel", &m_MaxDoubleRelapseLevel, 1, MAX_LEVEL},
        {"MaxDoubleStrategyLevel", &m_MaxDoubleStrategyLevel, 1, MAX_LEVEL},
    };
    // The levels come after the power-ups, and Save writes them in that order.
    fields.insert(fields.end(), levels.begin(), levels.end());
    return fields;
}

std::vector<QuarrixPlayer::BoolField> QuarrixPlayer::SingleFlags()
{
    // HasPlayedSlots lasts for one run and is not among them.
    return {
        {"SeenShopOpen", &m_SeenShopOpen},
        {"SeenArcadeOpen", &m_SeenArcadeOpen},
        {"SeenOpeningStory", &m_SeenOpeningStory},
        {"BeenToWardrobe", &m_BeenToWardrobe},
        {"SeenArcadeIntroLand2", &m_SeenArcadeIntroLand2},
        {"SeenArcadeIntroLand3", &m_SeenArcadeIntroLand3},
    };
}

// The position in this list matters: Save writes the single flags when it reaches the index
// GROUPS_BEFORE_SINGLE_FLAGS, so a group put in ahead of that point calls for a change of the
// constant. The number given for each group must be the size of its array, as it bounds all loops
// over the flags.
std::vector<QuarrixPlayer::FlagGroup> QuarrixPlayer::FlagGroups()
{
    // Saved in this order; the single flags go between the first three and the rest.
    return {
        {"Costumes", "Costume", 1, m_Costumes, COSTUME_COUNT},
        {"Backpacks", "Backpack", 1, m_Backpacks, BACKPACK_COUNT},
        {"SeenShopNewPowerups", "SeenShopNewPowerup", 1, m_SeenShopNewPowerups, SHOP_NEW_POWERUP_LANDS},
        {"UnlockedQuickPlayModes", "UnlockedQuickPlayMode", 0, m_UnlockedQuickPlayModes, QUICKPLAY_MODE_COUNT},
        {"BoughtFreeShopItems", "BoughtFreeShopItem", 1, m_BoughtFreeShopItems, FREE_SHOP_ITEM_COUNT},
        {"OfferedCasinoComps", "OfferedCasinoComp", 1, m_OfferedCasinoComps, LAND_COUNT},
        {"SeenLandIntros", "SeenLandIntro", 1, m_SeenLandIntros, LAND_COUNT},
        {"SeenBossDefeatDialogs", "SeenBossDefeatDialog", 1, m_SeenBossDefeatDialogs, LAND_COUNT},
        {"SeenHasPromoCodes", "SeenHasPromoCode", 1, m_SeenHasPromoCodes, PROMO_CODE_COUNT},
        {"HideModeIntroDialogs", "HideModeIntroDialog", 1, m_HideModeIntroDialogs, MODE_INTRO_COUNT},
        {"SeenCasinoGameIntros", "SeenCasinoGameIntro", 1, m_SeenCasinoGameIntros, CASINO_GAME_COUNT},
        {"ClaimedShopCostumes", "ClaimedShopCostume", 1, m_ClaimedShopCostumes, LAND_COUNT},
        {"WonInGamePromoCodes", "WonInGamePromoCode", 1, m_WonInGamePromoCodes, PROMO_CODE_COUNT},
    };
}

// Gives null when there is no application, no player manager, no current player, or one of another
// class. The pointer does not own the player, so it should be used at once rather than kept across
// a change of player.
QuarrixPlayer* QuarrixPlayer::GetCurrent()
{
    std::shared_ptr<Application> app = g_App;
    if (!app || !app->m_PlayerManager)
        return nullptr;
    return dynamic_cast<QuarrixPlayer*>(app->m_PlayerManager->GetCurrentPlayer().get());
}

// The base takes its own properties first, then Load fills this class's fields from the same node.
void QuarrixPlayer::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    AbstractPlayer::SetProperties(node);
    Load(node);
}

void QuarrixPlayer::Setup(const LuaVar& table) { AbstractPlayer::Setup(table); }

// Does nothing for a property that is not a node. The order of the calls below is the order in
// which the keys are inserted.
void QuarrixPlayer::Save(AbstractProperty* property)
{
    PropertyNode* node = dynamic_cast<PropertyNode*>(property);
    if (!node)
        return;
    AbstractPlayer::Save(node);
    // Set after the base's Save, so this class's type name is the one that stays.
    node->SetType(TYPE_PLAYER);
    for (const IntField& field : IntsBeforeNames())
        InsertInt(*node, field.m_Key, *field.m_Field);
    // Indexes m_AvatarNames without a check; SetNewPlayerValues and Load both leave it with one
    // entry for each slot.
    for (int slot = 0; slot < AVATAR_SLOT_COUNT; ++slot)
        node->InsertProperty(std::make_shared<PropertyValue>(AVATAR_NAME_KEYS[slot], m_AvatarNames[slot], true));
    for (const IntField& field : IntsAfterNames())
        InsertInt(*node, field.m_Key, *field.m_Field);

    for (const char* name : {VECTOR_MAPNODESTATES, VECTOR_MAPNODESECONDARYSTATES})
    {
        // Compares pointers, not text. This works because the loop runs over the very same
        // constants.
        const bool primary = name == VECTOR_MAPNODESTATES;
        for (int k = 0; k < LAND_COUNT; ++k)
        {
            // These keys count lands from 0: the first land is MapNodeStates0. A land without
            // nodes still gets an empty vector.
            std::shared_ptr<PropertyVector> vector = node->InsertVector(name + std::to_string(k));
            for (int state : primary ? m_MapNodeStates[k] : m_MapNodeSecondaryStates[k])
                vector->InsertProperty(std::make_shared<PropertyValue>(VALUE_NODESTATE, state, true));
        }
    }

    // Here the lands count from 1, so the first land's node is LandCurrentNode1 although its
    // states are in MapNodeStates0. Load and NoteUnknownKeys follow the same two countings.
    std::shared_ptr<PropertyNode> current = node->InsertNode(NODE_LANDCURRENTNODES, NODE_LANDCURRENTNODES);
    for (int k = 0; k < LAND_COUNT; ++k)
        InsertInt(*current, CHILD_LANDCURRENTNODE + std::to_string(k + 1), m_LandCurrentNodes[k]);

    std::vector<FlagGroup> groups = FlagGroups();
    for (size_t g = 0; g < groups.size(); ++g)
    {
        // The single flags are written once, just before the group with this index, so the table
        // must have more groups than the constant says.
        if (g == GROUPS_BEFORE_SINGLE_FLAGS)
            for (const BoolField& flag : SingleFlags())
                InsertInt(*node, flag.m_Key, *flag.m_Field ? 1 : 0);
        const FlagGroup& group = groups[g];
        std::shared_ptr<PropertyNode> child = node->InsertNode(group.m_Node, group.m_Node);
        for (int i = 0; i < group.m_Count; ++i)
            InsertInt(*child, group.m_Child + std::to_string(group.m_FirstNumber + i), group.m_Flags[i] ? 1 : 0);
    }
}

// Goes over the list twice: first the fields without a ceiling, then those with one.
// MaxUnlockedLand is thus read before CurrentLand, which would otherwise be clamped to the value
// from before the load. If the record has no MaxUnlockedLand, the player's present one is the
// ceiling. A ceiling field must not have a ceiling itself, as there is no third pass.
void QuarrixPlayer::ReadFields(const PropertyNode& node, const std::vector<IntField>& fields)
{
    // A field bounded by another is read after it.
    for (bool bounded : {false, true})
        for (const IntField& field : fields)
            if ((field.m_Ceiling != nullptr) == bounded)
                ReadInt(node, field.m_Key, *field.m_Field, field.m_Low,
                        bounded ? std::min(field.m_High, *field.m_Ceiling) : field.m_High, m_UnusedValues,
                        field.m_CeilingKey);
}

// Changes no field; it only adds notes. The expected names come from the tables that Save uses, so
// a new table row is known here at once, while a key handled outside the tables has to be added by
// hand.
void QuarrixPlayer::NoteUnknownKeys(const PropertyNode& node)
{
    // No table here lists "name", so it is added to keep it from being noted as unknown.
    std::set<std::string> values = {"name"};
    std::set<std::string> vectors;
    // Each child node with the names of its values.
    std::map<std::string, std::set<std::string>> nodes;
    for (const std::vector<IntField>& fields : {IntsBeforeNames(), IntsAfterNames()})
        for (const IntField& field : fields)
            values.insert(field.m_Key);
    values.insert(std::begin(AVATAR_NAME_KEYS), std::end(AVATAR_NAME_KEYS));
    for (const BoolField& flag : SingleFlags())
        values.insert(flag.m_Key);
    for (int k = 0; k < LAND_COUNT; ++k)
    {
        vectors.insert(VECTOR_MAPNODESTATES + std::to_string(k));
        vectors.insert(VECTOR_MAPNODESECONDARYSTATES + std::to_string(k));
        nodes[NODE_LANDCURRENTNODES].insert(CHILD_LANDCURRENTNODE + std::to_string(k + 1));
    }
    for (const FlagGroup& group : FlagGroups())
        for (int i = 0; i < group.m_Count; ++i)
            nodes[group.m_Node].insert(group.m_Child + std::to_string(group.m_FirstNumber + i));

    auto note = [this](const std::string& key) { m_UnusedValues.push_back("the unknown key " + key + " (not used)"); };
    for (const PropertyPtr& property : node.GetOrderedProperties())
    {
        if (!property)
            continue;
        const std::string& name = property->GetName();
        // The kind of property picks the set it is looked up in, so a known name of the wrong kind
        // is noted too, such as Coins stored as a node.
        if (property->IsVector() ? vectors.count(name) == 0
            : property->IsNode() ? nodes.count(name) == 0
                                 : values.count(name) == 0)
        {
            // An unknown node is noted once by its own name, and its children are not looked at.
            note("\"" + name + "\"");
            continue;
        }
        if (!property->IsNode())
            continue;
        const std::set<std::string>& children = nodes[name];
        // Children of a known node must be plain values with one of the expected numbered names.
        // Costume0, for instance, is noted because costumes are numbered from 1.
        for (const PropertyPtr& child : static_cast<const PropertyNode&>(*property).GetOrderedProperties())
            if (child && (!child->IsValue() || children.count(child->GetName()) == 0))
                note("\"" + child->GetName() + "\" in " + name);
    }
}

// Fills the fields from a record, whatever they held before. Numbers and flags missing from the
// record keep their values, while avatar names and node lists are replaced in any case.
void QuarrixPlayer::Load(PropertyNode* node)
{
    if (!node)
        return;
    // The notes describe the latest load only. Clearing must come first, as every step below may
    // add to them.
    m_UnusedValues.clear();
    // A key whose name was damaged leaves its field as it was; the name it has now is noted.
    NoteUnknownKeys(*node);
    ReadFields(*node, IntsBeforeNames());
    // A name the record lacks is that category's naked outfit, so the list keeps three entries.
    m_AvatarNames.clear();
    for (int slot = 0; slot < AVATAR_SLOT_COUNT; ++slot)
    {
        // The text is taken as written, without a check against the known outfits.
        const AbstractProperty* value = FindValue(*node, AVATAR_NAME_KEYS[slot]);
        m_AvatarNames.push_back(UTF8String(value ? AbstractProperty::AsString(value) : NAKED_OUTFITS[slot]));
    }
    ReadFields(*node, IntsAfterNames());

    for (int k = 0; k < LAND_COUNT; ++k)
    {
        // Emptied ahead of reading, so a land whose vector is missing ends up without nodes
        // instead of keeping those of the previous state. HasLandData is then false for it.
        m_MapNodeStates[k].clear();
        m_MapNodeSecondaryStates[k].clear();
    }
    for (const char* name : {VECTOR_MAPNODESTATES, VECTOR_MAPNODESECONDARYSTATES})
    {
        const bool primary = name == VECTOR_MAPNODESTATES;
        for (int k = 0; k < LAND_COUNT; ++k)
        {
            const std::string key = name + std::to_string(k);
            std::shared_ptr<PropertyVector> vector = node->GetVector(key);
            if (!vector)
                continue;
            TZVector<int>& list = primary ? m_MapNodeStates[k] : m_MapNodeSecondaryStates[k];
            for (const PropertyPtr& element : vector->GetElements())
            {
                // An empty element or one that is not a plain value counts as unreadable and is
                // noted with empty text.
                const bool value = element && element->IsValue();
                const std::string text = value ? AbstractProperty::AsString(element.get()) : "";
                int state = 0;
                // The completed state is accepted only in the primary list; a secondary entry is a
                // yes or no.
                const bool known =
                    value && ParseSavedInt(text, state) &&
                    (state == NODE_LOCKED || state == NODE_UNLOCKED || (primary && state == NODE_COMPLETED));
                // An entry that cannot be read still holds its node's place, locked or without a bonus goal.
                if (!known)
                {
                    // Needed because the parse may have succeeded with a number that is no valid
                    // state: a 7 would otherwise be stored.
                    state = 0;
                    // The list's size before the insertion is the entry's index. An x as the first
                    // land's third entry is noted as: MapNodeStates0[2]="x" is no node state (0 is
                    // used).
                    Note(m_UnusedValues, key + "[" + std::to_string(list.size()) + "]", text,
                         primary ? "is no node state" : "is neither 0 nor 1", state);
                }
                list.push_back(state);
            }
        }
    }

    // The current node indexes the land's node list, which grows to reach it.
    if (std::shared_ptr<PropertyNode> current = node->GetNode(NODE_LANDCURRENTNODES))
        for (int k = 0; k < LAND_COUNT; ++k)
            ReadInt(*current, CHILD_LANDCURRENTNODE + std::to_string(k + 1), m_LandCurrentNodes[k], -1,
                    MAX_MAP_NODES - 1, m_UnusedValues);
    for (const FlagGroup& group : FlagGroups())
    {
        // A missing group leaves its flags as they were, and a group with some children missing
        // changes only those present.
        std::shared_ptr<PropertyNode> child = node->GetNode(group.m_Node);
        if (!child)
            continue;
        for (int i = 0; i < group.m_Count; ++i)
            ReadFlag(*child, group.m_Child + std::to_string(group.m_FirstNumber + i), group.m_Flags[i], m_UnusedValues);
    }
    for (const BoolField& flag : SingleFlags())
        ReadFlag(*node, flag.m_Key, *flag.m_Field, m_UnusedValues);

    // Set after the groups are read, so the first mode stays open even if the record says 0.
    m_UnlockedQuickPlayModes[0] = true;
    // Not part of the record, so it starts again with every load.
    m_HasPlayedSlots = false;
}

// Turns a land number, counted from 1, into an array index: land 1 gives 0. Anything outside
// 1..LAND_COUNT is reported under the caller's name and gives -1, which callers must test before
// indexing.
int QuarrixPlayer::LandSlot(int land, const char* operation)
{
    if (land >= 1 && land <= LAND_COUNT)
        return land - 1;
    Report(operation, "land", land);
    return -1;
}

// The index counts from 0, and count itself is already out of range. A bad index changes nothing.
bool QuarrixPlayer::SetFlag(bool* flags, int count, int index, bool value, const char* operation)
{
    if (index < 0 || index >= count)
    {
        Report(operation, "index", index);
        return false;
    }
    flags[index] = value;
    return true;
}

// A bad index reads as false, so the caller cannot tell it from a flag that is not set except by
// the debug line.
bool QuarrixPlayer::GetFlag(const bool* flags, int count, int index, const char* operation)
{
    if (index < 0 || index >= count)
    {
        Report(operation, "index", index);
        return false;
    }
    return flags[index];
}

// An index inside the list is overwritten whatever append says. Past the end, append decides: with
// three entries and index 7, true adds the state as entry 3, while false grows the list to eight
// entries and writes entry 7. The state itself is not checked.
void QuarrixPlayer::SetMapNodeState(int land, int index, int state, bool append)
{
    int slot = LandSlot(land, "SetMapNodeState");
    if (slot < 0)
        return;
    if (index < 0)
    {
        Report("SetMapNodeState", "index", index);
        return;
    }
    TZVector<int>& list = m_MapNodeStates[slot];
    if (append && index >= list.size())
    {
        list.push_back(state);
        return;
    }
    if (index >= list.size())
        list.resize(index + 1);
    list[index] = state;
}

// Past the end the value goes to the next free place, not to the index: with two entries and index
// 7 it becomes entry 2. Entries therefore have to be added in order for the index to match the
// node.
void QuarrixPlayer::SetMapNodeSecondaryState(int land, int index, int value)
{
    int slot = LandSlot(land, "SetMapNodeSecondaryState");
    if (slot < 0)
        return;
    if (index < 0)
    {
        Report("SetMapNodeSecondaryState", "index", index);
        return;
    }
    TZVector<int>& list = m_MapNodeSecondaryStates[slot];
    if (index >= list.size())
        list.push_back(value);
    else
        list[index] = value;
}

// A land has data once its primary list has an entry. An invalid land is reported and has none.
bool QuarrixPlayer::HasLandData(int land) const
{
    int slot = LandSlot(land, "HasLandData");
    return slot >= 0 && !m_MapNodeStates[slot].empty();
}

// Answers for the current land only. -1 means either that no node is set or that the land is out
// of range.
int QuarrixPlayer::GetCurrentNode() const
{
    int slot = LandSlot(m_CurrentLand, "GetCurrentNode");
    return slot >= 0 ? m_LandCurrentNodes[slot] : -1;
}

// The index is stored as given; it is Load that holds it within -1..MAX_MAP_NODES - 1.
void QuarrixPlayer::SetCurrentNode(int index)
{
    int slot = LandSlot(m_CurrentLand, "SetCurrentNode");
    if (slot >= 0)
        m_LandCurrentNodes[slot] = index;
}

// Stored unchecked; the range 0..OUTFIT_COUNT is applied when a record is loaded. The outfit names
// are kept apart in m_AvatarNames and do not change here.
void QuarrixPlayer::SetAvatarOutfitIndexes(int head, int face, int body)
{
    m_AvatarHeadIndex = head;
    m_AvatarFaceIndex = face;
    m_AvatarBodyIndex = body;
}

void QuarrixPlayer::GetAvatarOutfitIndexes(int& head, int& face, int& body) const
{
    head = m_AvatarHeadIndex;
    face = m_AvatarFaceIndex;
    body = m_AvatarBodyIndex;
}

// Takes an index from 0, one less than the number in the saved key. The setter can only switch the
// flag on.
void QuarrixPlayer::SetHasCostume(int costume) { SetFlag(m_Costumes, COSTUME_COUNT, costume, true, "SetHasCostume"); }

bool QuarrixPlayer::HasCostume(int costume) const { return GetFlag(m_Costumes, COSTUME_COUNT, costume, "HasCostume"); }

// The choice yields the field itself, so one assignment serves both. The two are independent:
// raising the current level does not raise the highest one, nor is the level checked here against
// MAX_LEVEL. The five setters for the other modes work the same way.
void QuarrixPlayer::SetClassicLevel(bool max, int level) { (max ? m_MaxClassicLevel : m_CurrentClassicLevel) = level; }

void QuarrixPlayer::SetRelapseLevel(bool max, int level) { (max ? m_MaxRelapseLevel : m_CurrentRelapseLevel) = level; }

void QuarrixPlayer::SetStrategyLevel(bool max, int level)
{
    (max ? m_MaxStrategyLevel : m_CurrentStrategyLevel) = level;
}

void QuarrixPlayer::SetDoubleClassicLevel(bool max, int level)
{
    (max ? m_MaxDoubleClassicLevel : m_CurrentDoubleClassicLevel) = level;
}

void QuarrixPlayer::SetDoubleRelapseLevel(bool max, int level)
{
    (max ? m_MaxDoubleRelapseLevel : m_CurrentDoubleRelapseLevel) = level;
}

void QuarrixPlayer::SetDoubleStrategyLevel(bool max, int level)
{
    (max ? m_MaxDoubleStrategyLevel : m_CurrentDoubleStrategyLevel) = level;
}

void QuarrixPlayer::SetHasBackpack(int index) { SetFlag(m_Backpacks, BACKPACK_COUNT, index, true, "SetHasBackpack"); }

bool QuarrixPlayer::HasBackpack(int index) const { return GetFlag(m_Backpacks, BACKPACK_COUNT, index, "HasBackpack"); }

// Expects an index from 0, not a land number: index 0 is saved as SeenShopNewPowerup1.
void QuarrixPlayer::SetSeenShopNewPowerups(int index)
{
    SetFlag(m_SeenShopNewPowerups, SHOP_NEW_POWERUP_LANDS, index, true, "SetSeenShopNewPowerups");
}

bool QuarrixPlayer::GetSeenShopNewPowerups(int index) const
{
    return GetFlag(m_SeenShopNewPowerups, SHOP_NEW_POWERUP_LANDS, index, "GetSeenShopNewPowerups");
}

void QuarrixPlayer::SetBoughtFreeShopItem(int index)
{
    SetFlag(m_BoughtFreeShopItems, FREE_SHOP_ITEM_COUNT, index, true, "SetBoughtFreeShopItem");
}

bool QuarrixPlayer::GetBoughtFreeShopItem(int index) const
{
    return GetFlag(m_BoughtFreeShopItems, FREE_SHOP_ITEM_COUNT, index, "GetBoughtFreeShopItem");
}

void QuarrixPlayer::SetQuickPlayModeUnlockStatus(int mode, bool)
{
    SetFlag(m_UnlockedQuickPlayModes, QUICKPLAY_MODE_COUNT, mode, true, "SetQuickPlayModeUnlockStatus");
}

// Mode 0 reads as true after construction and after every Load.
bool QuarrixPlayer::IsQuickPlayModeUnlocked(int mode) const
{
    return GetFlag(m_UnlockedQuickPlayModes, QUICKPLAY_MODE_COUNT, mode, "IsQuickPlayModeUnlocked");
}

// Takes a land counted from 1, unlike the setters that take an index. Land 0 becomes index -1 and
// is refused, and the debug line then shows -1, not 0. The other flags kept for each land are
// shifted in the same way.
void QuarrixPlayer::SetOfferedCasinoComp(int land)
{
    SetFlag(m_OfferedCasinoComps, LAND_COUNT, land - 1, true, "SetOfferedCasinoComp");
}

bool QuarrixPlayer::GetOfferedCasinoComp(int land) const
{
    return GetFlag(m_OfferedCasinoComps, LAND_COUNT, land - 1, "GetOfferedCasinoComp");
}

void QuarrixPlayer::SetSeenLandIntro(int land)
{
    SetFlag(m_SeenLandIntros, LAND_COUNT, land - 1, true, "SetSeenLandIntro");
}

bool QuarrixPlayer::GetSeenLandIntro(int land) const
{
    return GetFlag(m_SeenLandIntros, LAND_COUNT, land - 1, "GetSeenLandIntro");
}

void QuarrixPlayer::SetSeenBossDefeatDialog(int land)
{
    SetFlag(m_SeenBossDefeatDialogs, LAND_COUNT, land - 1, true, "SetSeenBossDefeatDialog");
}

bool QuarrixPlayer::GetSeenBossDefeatDialog(int land) const
{
    return GetFlag(m_SeenBossDefeatDialogs, LAND_COUNT, land - 1, "GetSeenBossDefeatDialog");
}

void QuarrixPlayer::SetClaimedShopCostume(int land)
{
    SetFlag(m_ClaimedShopCostumes, LAND_COUNT, land - 1, true, "SetClaimedShopCostume");
}

bool QuarrixPlayer::GetClaimedShopCostume(int land) const
{
    return GetFlag(m_ClaimedShopCostumes, LAND_COUNT, land - 1, "GetClaimedShopCostume");
}

// Kept apart from the flags of SetHasPromoCode, though both arrays have PROMO_CODE_COUNT entries;
// setting one does not touch the other.
void QuarrixPlayer::SetWonInGamePromoCode(int index)
{
    SetFlag(m_WonInGamePromoCodes, PROMO_CODE_COUNT, index, true, "SetWonInGamePromoCode");
}

bool QuarrixPlayer::GetWonInGamePromoCode(int index) const
{
    return GetFlag(m_WonInGamePromoCodes, PROMO_CODE_COUNT, index, "GetWonInGamePromoCode");
}

void QuarrixPlayer::SetHasPromoCode(int index)
{
    SetFlag(m_SeenHasPromoCodes, PROMO_CODE_COUNT, index, true, "SetHasPromoCode");
}

bool QuarrixPlayer::GetHasPromoCode(int index) const
{
    return GetFlag(m_SeenHasPromoCodes, PROMO_CODE_COUNT, index, "GetHasPromoCode");
}

// Passes the caller's value on, so the flag can be cleared again as well as set.
void QuarrixPlayer::SetHideModeIntroDialog(int index, bool hide)
{
    SetFlag(m_HideModeIntroDialogs, MODE_INTRO_COUNT, index, hide, "SetHideModeIntroDialog");
}

bool QuarrixPlayer::GetHideModeIntroDialog(int index) const
{
    return GetFlag(m_HideModeIntroDialogs, MODE_INTRO_COUNT, index, "GetHideModeIntroDialog");
}

void QuarrixPlayer::SetSeenCasinoGameIntro(int index)
{
    SetFlag(m_SeenCasinoGameIntros, CASINO_GAME_COUNT, index, true, "SetSeenCasinoGameIntro");
}

bool QuarrixPlayer::GetSeenCasinoGameIntro(int index) const
{
    return GetFlag(m_SeenCasinoGameIntros, CASINO_GAME_COUNT, index, "GetSeenCasinoGameIntro");
}

std::shared_ptr<SharedFactory> QuarrixScoreEntry::Factory() { return std::make_shared<_Factory>(); }

QuarrixScoreEntry::QuarrixScoreEntry() : m_Level(0) {}

QuarrixScoreEntry::QuarrixScoreEntry(int uid, const UTF8String& name, int score, int level, bool prefilled)
    : HighScoreEntry(uid, name, score, prefilled), m_Level(level)
{
}

QuarrixScoreEntry::~QuarrixScoreEntry() = default;

// The level is converted without the range check and notes that the player's numbers get. A record
// without one leaves m_Level as it was, which is 0 for an entry made by the default constructor.
void QuarrixScoreEntry::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    if (const AbstractProperty* level = FindValue(*node, KEY_LEVEL))
        m_Level = AbstractProperty::AsInt(level);
    HighScoreEntry::SetProperties(node);
}

void QuarrixScoreEntry::Setup(const LuaVar& table) { HighScoreEntry::Setup(table); }

void QuarrixScoreEntry::Save(AbstractProperty* property)
{
    // The base gets the property whatever its kind; the type and level are added only if it is a
    // node. The type is set after the base's Save, so this class's name is the one that stays.
    HighScoreEntry::Save(property);
    PropertyNode* node = dynamic_cast<PropertyNode*>(property);
    if (!node)
        return;
    node->SetType(TYPE_SCORE);
    InsertInt(*node, KEY_LEVEL, m_Level);
}

void QuarrixScoreEntry::FillOnlineParameters(URL& url)
{
    HighScoreEntry::FillOnlineParameters(url);
    // Sent under the same key as in the saved record, so a change of KEY_LEVEL affects both.
    url.SetParameter(KEY_LEVEL, m_Level);
}
