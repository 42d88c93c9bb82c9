/*
 * Runs the shop as a layer between the player's profile and the screen: ShopRules decides prices,
 * locks and purchases, and this code shows the results. SetupBuckets builds one ItemInfo per item
 * kind, owned by m_Items. Mouse movement sets m_SelectedItem, OpenConfirmDialog keeps it in
 * m_ItemToConfirm while the dialog asks, and the confirming command runs PurchaseItem, which
 * charges the profile and refreshes coins, tray and bucket. The player leaves to the land map, the
 * developer map or the wardrobe, and the first exit is turned into a forced visit to the wardrobe.
 */
#include "scenes/SceneMap.h"
#include "scenes/SceneShop.h"

#include <vector>

#include "core/ObjectFactory.h"
#include "core/UTF8String.h"
#include "framework/Application.h"
#include "framework/SceneManager.h"
#include "input/MouseMessageData.h"
#include "io/BasicProperties.h"
#include "main/AvatarSprite.h"
#include "main/QuarrixPlayer.h"
#include "modifier/Animate.h"
#include "node/GameTree.h"
#include "particles/ParticleLibrary.h"
#include "script/LuaVar.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneCloset.h"
#include "scenes/SceneGameBase.h"
#include "main/ShopRules.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sprite/Label.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "sprite/Switch.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/NumberLabel.h"
#include "utils/SceneLaunch.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const MUSIC = "SOUND_SHOP_LOOP";
const char* const SOUND_SELECT = "SOUND_SHOP_SELECT_ITEM";
const char* const SOUND_CANT_BUY = "SOUND_SHOP_CANT_BUY_ITEM";
const char* const SOUND_BUY = "SOUND_SHOP_BUY_ITEM";
const char* const GODRAYS = "PARTICLE_GODRAYS";
const char* const SCENE_CLOSET = "SCENE_CLOSET";
const char* const SECTION_CLOSET = "scenecloset";
// The backpack's bucket holds four pairs of ITEM_n and PREVIEW_ITEM_n pictures, one pair shown at
// a time; the other buckets hold a single pair.
const int BACKPACK_PICTURES = 4;

const char* const NEW_OUTFIT_BANNER = "NEW_OUTFIT_BANNER";

// Asked anew at each use and null without a profile, so callers must test the result.
QuarrixPlayer* Player() { return QuarrixPlayer::GetCurrent(); }

void SetShown(GameNode* node, bool visible)
{
    if (node)
        node->SetVisible(visible);
}

// Gives an empty string when there is no string table or no key. A key the table lacks is logged,
// and whatever GetString returns for it is still passed on.
std::string Text(const std::string& key)
{
    BasicProperties* properties = g_App ? g_App->m_BasicProperties.get() : nullptr;
    if (!properties || key.empty())
        return std::string();
    if (!properties->HasString(key))
        Platform::OutputDebugStringFormat("Shop: the string table has no \"%s\"\n", key.c_str());
    return properties->GetString(key);
}
} // namespace

const char* const SceneShop::NAME = "SCENE_SHOP";
const char* const SceneShop::SECTION = "sceneshop";
const char* const SceneShop::CONFIRM_DIALOG = "DIALOG_SHOP_CONFIRM";
const char* const SceneShop::COMMAND_PURCHASE_CONFIRMED = "PURCHASE_CONFIRMED";

// The visible badge itself is the record of a free offer; no separate flag exists. Hiding or
// showing m_FreeBadge therefore changes what the purchase is told.
bool SceneShop::ItemInfo::IsFreeOfferShown() const { return m_FreeBadge && m_FreeBadge->IsVisible(); }

std::shared_ptr<Factory> SceneShop::Factory() { return std::make_shared<NodeFactory<SceneShop>>(); }

SceneShop::SceneShop()
    : m_ReturnToDevMap(0), m_ForcedToWardrobe(false), m_SelectedItem(nullptr), m_ItemToConfirm(nullptr)
{
    // Both vectors get their full size here and keep it, so the checks against TraySlotCount
    // elsewhere are also bounds checks on them.
    m_TraySprites.resize(static_cast<size_t>(ShopRules::TraySlotCount()));
    m_TrayCountLabels.resize(static_cast<size_t>(ShopRules::TraySlotCount()));
}

SceneShop::~SceneShop()
{
    // The item records are raw pointers owned by m_Items, so they must be deleted explicitly; the
    // members below are released by their own reset.
    RemoveItemInfo();
    m_Mannequin.reset();
    m_ForceToWardrobeOverlay.reset();
    m_WarpTrayOverlay.reset();
    m_ScramblerTrayOverlay.reset();
    for (int slot = ShopRules::TraySlotCount() - 1; slot >= 0; --slot)
        m_TrayCountLabels[slot].reset();
    for (int slot = ShopRules::TraySlotCount() - 1; slot >= 0; --slot)
        m_TraySprites[slot].reset();
    m_WardrobeArea.reset();
    m_ItemNameLabel.reset();
    m_TooltipLabel.reset();
    m_TotalSpinsLabel.reset();
    m_TotalCoinsLabel.reset();
}

void SceneShop::SetProperties(PropertyNode* node) { SceneQuarrix::SetProperties(node); }

void SceneShop::Setup(const LuaVar&) {}

void SceneShop::OnActivate() {}

void SceneShop::OnDeactivate() {}

// ---- Rules ----

int SceneShop::GetItemPrice(int kind) const
{
    const QuarrixPlayer* player = Player();
    return player ? ShopRules::GetItemPrice(*player, kind) : 0;
}

// The price stored with the selected item, not a fresh one from the rules: SetFreeItems may have
// set it to 0.
int SceneShop::GetItemPrice() const { return m_SelectedItem ? m_SelectedItem->m_Price : 0; }

int SceneShop::GetNumBackpacksOwned() const
{
    const QuarrixPlayer* player = Player();
    return player ? ShopRules::GetNumBackpacksOwned(*player) : 0;
}

bool SceneShop::IsItemAvailable(int kind) const
{
    const QuarrixPlayer* player = Player();
    return player && ShopRules::IsItemAvailable(*player, kind);
}

bool SceneShop::IsItemUnlocked(int kind) const
{
    const QuarrixPlayer* player = Player();
    return player && ShopRules::IsItemUnlocked(*player, kind);
}

bool SceneShop::IsItemNew(int kind) const
{
    const QuarrixPlayer* player = Player();
    return player && ShopRules::IsItemNew(*player, kind);
}

bool SceneShop::HasFreeItemBeenBought(int kind) const
{
    const QuarrixPlayer* player = Player();
    return player && ShopRules::HasFreeItemBeenBought(*player, kind);
}

void SceneShop::UnlockLandCostume()
{
    if (QuarrixPlayer* player = Player())
        ShopRules::UnlockLandCostume(*player);
}

// Linear search by kind; null when no record exists. A record that is found may still have a null
// m_Bucket, because SetupBuckets keeps records whose bucket is missing.
SceneShop::ItemInfo* SceneShop::GetItem(int kind) const
{
    for (ItemInfo* info : m_Items)
        if (info && info->m_ItemType == kind)
            return info;
    return nullptr;
}

// Besides hiding the pictures it disables and unchecks the bucket, so the invisible item can
// neither be pressed nor stay pressed. The free badge and the flying picture are not touched.
void SceneShop::HideItem(ItemInfo* info)
{
    if (!info)
        return;
    SetShown(info->m_Item.get(), false);
    SetShown(info->m_Availability.get(), false);
    SetShown(info->m_NewBadge.get(), false);
    SetShown(info->m_Preview.get(), false);
    SetShown(info->m_PriceLabel.get(), false);
    if (info->m_Bucket)
    {
        info->m_Bucket->SetEnabled(false);
        info->m_Bucket->SetChecked(false);
    }
}

void SceneShop::SetLockables()
{
    QuarrixPlayer* player = Player();
    if (!player)
        return;
    const int land = player->m_CurrentLand;
    // Lands count from 1 and the profile's entries from 0, so land 3 reads entry 2. A land outside
    // the range counts as not seen and its badges may show at each visit.
    const bool seen =
        land >= 1 && land <= QuarrixPlayer::SHOP_NEW_POWERUP_LANDS && player->GetSeenShopNewPowerups(land - 1);
    for (ItemInfo* info : m_Items)
    {
        const int kind = info->m_ItemType;
        if (!ShopRules::IsPowerup(kind))
            continue;
        if (!IsItemUnlocked(kind))
        {
            HideItem(info);
            continue;
        }
        // Runs after SetupBuckets has set the bucket by availability, so an unlocked powerup ends
        // up enabled even when it is not available; OpenConfirmDialog then asks ShopRules::CanBuy
        // on the click.
        if (info->m_Bucket)
            info->m_Bucket->SetEnabled(true);
        // The free offer stands in for the badge of the scrambler and rainbow bomb.
        if (kind != ShopRules::ITEM_RAINBOW_BOMB && kind != ShopRules::ITEM_SCRAMBLER && IsItemNew(kind) && !seen)
            SetShown(info->m_NewBadge.get(), true);
    }
    // Marked only after the loop: the badges show for this visit, and the next time the shop is
    // built the land counts as seen.
    if (land >= 1 && land <= QuarrixPlayer::SHOP_NEW_POWERUP_LANDS)
        player->SetSeenShopNewPowerups(land - 1);
}

// An empty text stands for a free item, so its label shows no 0.
void SceneShop::ShowPrice(ItemInfo& info, bool empty)
{
    if (info.m_PriceLabel)
        info.m_PriceLabel->SetText(UTF8String(empty ? std::string() : std::to_string(info.m_Price)));
}

// Applies in land 1 only. It must follow the bucket setup, which stores the normal price and hides
// the free badge; run earlier, both changes would be overwritten.
void SceneShop::SetFreeItems()
{
    const QuarrixPlayer* player = Player();
    if (!player || player->m_CurrentLand != 1)
        return;
    for (ItemInfo* info : m_Items)
    {
        if (!ShopRules::IsFreeOffer(*player, info->m_ItemType))
            continue;
        SetShown(info->m_FreeBadge.get(), true);
        info->m_Price = 0;
        ShowPrice(*info, true);
    }
}

// Only removes the unavailable mark and never sets it, which suits its one use: checking the
// powerups again after a backpack was bought.
void SceneShop::UpdatePowerups()
{
    for (ItemInfo* info : m_Items)
        if (ShopRules::IsPowerup(info->m_ItemType) && IsItemAvailable(info->m_ItemType))
            SetShown(info->m_Availability.get(), false);
}

void SceneShop::PurchaseItem()
{
    QuarrixPlayer* player = Player();
    ItemInfo* info = m_ItemToConfirm;
    // Taken and cleared before anything else, so a second confirming command finds null and buys
    // nothing.
    m_ItemToConfirm = nullptr;
    if (!player || !info)
        return;
    const int kind = info->m_ItemType;
    // Read before the purchase and kept, because the badge it depends on is hidden at the end of
    // this method, where the value is needed again.
    const bool freeOffer = info->IsFreeOfferShown();
    // The dialog may answer after the item stopped being buyable: then
    // nothing is charged and nothing granted.
    if (!ShopRules::Purchase(*player, kind, info->m_Price, freeOffer))
    {
        Platform::OutputDebugStringFormat("Shop: item %d can no longer be bought; nothing is charged\n", kind);
        return;
    }
    PlaySound(SOUND_BUY);
    // Purchase has already changed the profile; this writes the same number back and brings the
    // label up to date.
    SetTotalCoins(player->m_Coins);
    // The question is answered: the bucket its click checked is let go,
    // whether the item can be bought again or not.
    if (info->m_Bucket)
        info->m_Bucket->SetChecked(false);

    if (kind == ShopRules::ITEM_SPIN_TOKEN)
        SetTotalSpins(player->m_Tokens);
    else if (kind == ShopRules::ITEM_BACKPACK)
    {
        // Counted after the purchase, so it includes the new backpack. With 2 owned, the bucket
        // moves on to ITEM_3 and PREVIEW_ITEM_3; once BACKPACK_COUNT is reached, the last pictures
        // stay.
        const int owned = GetNumBackpacksOwned();
        if (owned < QuarrixPlayer::BACKPACK_COUNT && info->m_Bucket)
        {
            const std::string next = std::to_string(owned + 1);
            // The old picture is hidden before the pointer moves to the next one; afterwards
            // nothing would refer to it and both would remain visible.
            SetShown(info->m_Item.get(), false);
            info->m_Item.reset(RequireChild<Sprite>(info->m_Bucket.get(), "ITEM_" + next, "Shop"));
            SetShown(info->m_Item.get(), true);
            // Same order for the preview: OnMouseMoved hides only what m_Preview points to, so an
            // old preview left visible here would stay on screen.
            SetShown(info->m_Preview.get(), false);
            info->m_Preview.reset(RequireChild<Sprite>(info->m_Bucket.get(), "PREVIEW_ITEM_" + next, "Shop"));
            SetShown(info->m_Preview.get(), true);
            // The keys depend on the profile, so they are asked again for the next backpack. The
            // tooltip labels take the new texts at the next mouse move over the bucket.
            info->m_PreviewText = Text(ShopRules::GetDescriptionKey(*player, kind));
            info->m_NameText = Text(ShopRules::GetNameKey(*player, kind));
            info->m_Price = GetItemPrice(kind);
            ShowPrice(*info, false);
        }
        // The extra backpack may have made powerups available again, so their marks are checked
        // once more.
        UpdatePowerups();
    }
    else if (ShopRules::IsPowerup(kind))
        StartBuyAnimation(ShopRules::GetTraySlot(kind), info);

    // An item that can still be bought needs no further change. The rainbow bomb and the scrambler
    // go on regardless, because they may carry a free offer that has just been used.
    if (IsItemAvailable(kind) && kind != ShopRules::ITEM_RAINBOW_BOMB && kind != ShopRules::ITEM_SCRAMBLER)
        return;
    if (!IsItemAvailable(kind))
    {
        if (info->m_Bucket)
            info->m_Bucket->SetChecked(false);
        SetShown(info->m_Availability.get(), true);
    }
    SetShown(info->m_NewBadge.get(), false);
    // The offer is used up: the stored 0 is replaced by the regular price, which also appears on
    // the label again. Without this, the next purchase would be asked for at price 0.
    if (freeOffer)
    {
        SetShown(info->m_FreeBadge.get(), false);
        info->m_Price = GetItemPrice(kind);
        ShowPrice(*info, false);
    }
}

// ---- Screen ----

const std::string& SceneShop::GetPreviewNameText(int kind)
{
    // The returned reference points to this shared buffer, so the next call overwrites the text; a
    // caller that keeps it must copy it.
    static std::string text;
    const QuarrixPlayer* player = Player();
    if (!player || !ShopRules::IsItemKind(kind))
        return m_EmptyText;
    text = Text(ShopRules::GetNameKey(*player, kind));
    return text;
}

const std::string& SceneShop::GetPreviewText(int kind)
{
    // A buffer of its own, separate from the one for names, so a name and a description can be
    // held at the same time.
    static std::string text;
    const QuarrixPlayer* player = Player();
    if (!player || !ShopRules::IsItemKind(kind))
        return m_EmptyText;
    text = Text(ShopRules::GetDescriptionKey(*player, kind));
    return text;
}

// Sets the profile as well as the label. The argument is the new total, not a difference: with 50
// coins, passing 10 leaves 10.
void SceneShop::SetTotalCoins(int coins)
{
    if (QuarrixPlayer* player = Player())
        player->m_Coins = coins;
    if (m_TotalCoinsLabel)
        m_TotalCoinsLabel->SetNumber(coins);
}

void SceneShop::SetTotalSpins(int spins)
{
    if (QuarrixPlayer* player = Player())
        player->m_Tokens = spins;
    if (m_TotalSpinsLabel)
        m_TotalSpinsLabel->SetText(UTF8String(std::to_string(spins)));
}

// An index outside the tray gives null instead of reading past the vector, and null is also the
// answer for a slot whose sprite is missing.
Sprite* SceneShop::GetTraySprite(int slot) const
{
    return slot >= 0 && slot < ShopRules::TraySlotCount() ? m_TraySprites[slot].get() : nullptr;
}

Label* SceneShop::GetTrayCountLabel(int slot) const
{
    return slot >= 0 && slot < ShopRules::TraySlotCount() ? m_TrayCountLabels[slot].get() : nullptr;
}

// Brings one slot in line with the profile's stock: with 3 in stock it shows the stocked frame and
// "3", with 0 the other frame and no number. It reads the stock itself, so it can be called at any
// time after a change.
void SceneShop::SetupTrayPowerup(int slot)
{
    const QuarrixPlayer* player = Player();
    if (!player || slot < 0 || slot >= ShopRules::TraySlotCount())
        return;
    const int stock = ShopRules::GetStock(*player, ShopRules::GetTrayKind(slot));
    const bool stocked = stock > 0;
    if (m_TraySprites[slot])
        m_TraySprites[slot]->SetCurrentFrame(ShopRules::GetTrayFrame(slot, stocked));
    if (m_TrayCountLabels[slot])
        m_TrayCountLabels[slot]->SetText(UTF8String(stocked ? std::to_string(stock) : std::string()));
    // Only these two slots have an overlay, which is visible just while the slot is stocked.
    if (slot == ShopRules::GetTraySlot(ShopRules::ITEM_SCRAMBLER))
        SetShown(m_ScramblerTrayOverlay.get(), stocked);
    else if (slot == ShopRules::GetTraySlot(ShopRules::ITEM_WARP_BOMB))
        SetShown(m_WarpTrayOverlay.get(), stocked);
}

// Null when the scene has no animation group, so callers need a way to finish without the
// animation.
std::shared_ptr<ModifierGroup> SceneShop::Group(const std::string& name)
{
    return GetAnimationGroup() ? GetAnimationGroup()->ThenGroup(name) : nullptr;
}

// The profile already holds the bought item when this runs. The flight only delays the tray's
// update, so each path that gives up on it must call SetupTrayPowerup itself.
void SceneShop::StartBuyAnimation(int slot, ItemInfo* info)
{
    Sprite* tray = GetTraySprite(slot);
    if (!info || !info->m_BuyItem || !tray)
    {
        // Without the flight the tray still shows the new stock.
        SetupTrayPowerup(slot);
        return;
    }
    Sprite* flyer = info->m_BuyItem.get();
    // The item's position is relative to its bucket while the flyer is a child of the scene, so
    // the two are added: a bucket at x 200 with its item at 15 starts the flight at 215.
    const float x0 = (info->m_Bucket ? info->m_Bucket->GetX() : 0.0f) + (info->m_Item ? info->m_Item->GetX() : 0.0f);
    const float y0 = (info->m_Bucket ? info->m_Bucket->GetY() : 0.0f) + (info->m_Item ? info->m_Item->GetY() : 0.0f);
    flyer->SetLocation(x0, y0);
    // Aims at the middle of the tray sprite: a sprite at x 100 with width 40 gives 120.
    const float targetX = tray->GetX() + tray->GetWidth() / 2.0f;
    const float targetY = tray->GetY() + tray->GetHeight() / 2.0f;
    std::shared_ptr<ModifierGroup> group = Group("BuyPowerup");
    if (!group)
    {
        SetupTrayPowerup(slot);
        return;
    }
    // The flyer appears, moves to the tray while shrinking to half size, and is hidden; only then
    // does the tray take the new stock. The pulse goes from 1.0 to 1.5 and back, so the tray ends
    // at scale 1.0 however many purchases are made.
    group->Then(Animate::Visible(flyer, true))
        ->Then(Animate::Motion(flyer, x0, y0, targetX, targetY, BUY_FLIGHT_MS, DISTRIBUTION_LINEAR))
        ->Also(Animate::Scale(flyer, 1.0f, 0.5f, BUY_FLIGHT_MS, DISTRIBUTION_LINEAR))
        ->Then(Animate::Visible(flyer, false))
        ->Then(Animate::Visible(tray, true))
        ->Then(Animate::Call(this, &SceneShop::SetupTrayPowerup, slot))
        ->Also(Animate::Scale(tray, 1.0f, 1.5f, TRAY_PULSE_MS, DISTRIBUTION_LINEAR))
        ->Then(Animate::Scale(tray, 1.5f, 1.0f, TRAY_PULSE_MS, DISTRIBUTION_LINEAR));
}

void SceneShop::SetupBuckets()
{
    QuarrixPlayer* player = Player();
    if (!player)
        return;
    for (int kind = ShopRules::FIRST_ITEM; kind <= ShopRules::LastItem(); ++kind)
    {
        // The record joins m_Items even when its bucket is missing, so each user of m_Items must
        // test m_Bucket. RemoveItemInfo deletes the records.
        auto* info = new ItemInfo;
        info->m_ItemType = kind;
        info->m_Bucket.reset(RequireChild<Switch>(this, "BUCKET_" + std::to_string(kind), "Shop"));
        m_Items.push_back(info);
        Switch* bucket = info->m_Bucket.get();
        if (!bucket)
            continue;
        bucket->SetEnabled(false);
        const int pictures = kind == ShopRules::ITEM_BACKPACK ? BACKPACK_PICTURES : 1;
        // All pictures are hidden first, so that only the one chosen below is visible, whatever
        // the scene data shows.
        for (int j = 1; j <= pictures; ++j)
        {
            SetShown(RequireChild<Sprite>(bucket, "ITEM_" + std::to_string(j), "Shop"), false);
            SetShown(RequireChild<Sprite>(bucket, "PREVIEW_ITEM_" + std::to_string(j), "Shop"), false);
        }
        info->m_Availability.reset(RequireChild<Sprite>(bucket, "ITEM_AVAILABILITY", "Shop"));
        info->m_PriceLabel.reset(RequireChild<Label>(bucket, "FONT_TTL_COINS", "Shop"));
        info->m_Price = GetItemPrice(kind);
        ShowPrice(*info, false);
        info->m_PreviewText = Text(ShopRules::GetDescriptionKey(*player, kind));
        info->m_NameText = Text(ShopRules::GetNameKey(*player, kind));

        // The backpack's picture number depends on the profile; the other items have only picture
        // 1.
        const std::string picture =
            std::to_string(kind == ShopRules::ITEM_BACKPACK ? ShopRules::GetBackpackPicture(*player) : 1);
        info->m_Item.reset(RequireChild<Sprite>(bucket, "ITEM_" + picture, "Shop"));
        SetShown(info->m_Item.get(), true);
        info->m_Preview.reset(RequireChild<Sprite>(bucket, "PREVIEW_ITEM_" + picture, "Shop"));
        SetShown(info->m_Preview.get(), false);

        if (ShopRules::IsPowerup(kind))
        {
            // The flying picture is a child of the scene, not of the bucket, since it has to
            // travel from the bucket to the tray.
            info->m_BuyItem.reset(RequireChild<Sprite>(this, "ITEM_BUY_" + std::to_string(kind), "Shop"));
            info->m_FreeBadge.reset(RequireChild<Sprite>(bucket, "ITEM_FREE", "Shop"));
        }
        // Kinds below ITEM_SUPER_BOMB have no new badge; their pointer stays null, which SetShown
        // accepts.
        if (kind >= ShopRules::ITEM_SUPER_BOMB)
            info->m_NewBadge.reset(RequireChild<Sprite>(bucket, "ITEM_NEW", "Shop"));
        SetShown(info->m_BuyItem.get(), false);
        SetShown(info->m_FreeBadge.get(), false);
        SetShown(info->m_NewBadge.get(), false);

        const bool available = IsItemAvailable(kind);
        SetShown(info->m_Availability.get(), !available);
        bucket->SetEnabled(available);
        if (!available)
            bucket->SetChecked(false);
        // Comes last for the bucket, because it has to undo what the steps above have shown and
        // enabled.
        if (!IsItemUnlocked(kind))
            HideItem(info);
    }
    // Both calls walk m_Items and therefore wait until the loop has filled it.
    SetLockables();
    SetFreeItems();
}

void SceneShop::SetupMannequin()
{
    QuarrixPlayer* player = Player();
    // The AVATAR_GUIDE child only marks where the mannequin goes and how large it is; without it
    // the mannequin keeps its own scale and stands at the wardrobe area's corner.
    m_Mannequin.reset(new AvatarSprite(true, true, false));
    m_Mannequin->SetParentScene(this);
    GameTree::LinkNodeUnder(this, m_Mannequin.get());
    GameNode* guide = GetChild("AVATAR_GUIDE", true);
    if (!guide)
        Platform::OutputDebugStringFormat("Shop: \"%s\" has no \"AVATAR_GUIDE\"; the mannequin stands at the area\n",
                                          GetName().c_str());
    auto* guideSettings = dynamic_cast<GraphicsSettings*>(guide);
    if (guideSettings)
    {
        m_Mannequin->SetScaleX(guideSettings->GetScaleX());
        m_Mannequin->SetScaleY(guideSettings->GetScaleY());
    }
    // The guide's position counts from the wardrobe area, so the area's position is added.
    // OnInitialize must have fetched m_WardrobeArea before this, or 0 is used.
    const float areaX = m_WardrobeArea ? m_WardrobeArea->GetX() : 0.0f;
    const float areaY = m_WardrobeArea ? m_WardrobeArea->GetY() : 0.0f;
    m_Mannequin->SetLocation(areaX + (guide ? guide->GetX() : 0.0f), areaY + (guide ? guide->GetY() : 0.0f));
    // Builds the three outfit part names from the land: land 3 gives "3_2_1", "3_2_2" and "3_2_3".
    // Without a profile land 1 is dressed.
    const std::string land = std::to_string(player ? player->m_CurrentLand : 1);
    std::vector<UTF8String> names = {UTF8String(land + "_2_1"), UTF8String(land + "_2_2"), UTF8String(land + "_2_3")};
    m_Mannequin->SetOutfit(names);
    m_Mannequin->SetPivotPoint(ANCHOR_TOP_LEFT);
    for (const char* name : {NEW_OUTFIT_BANNER, "WARDROBE_TITLE"})
        if (GameNode* node = RequireChild<GameNode>(this, name, "Shop"))
            GameTree::LinkNodeUnder(this, node);
}

// The land is checked before the profile is asked, so an index outside 1..LAND_COUNT never reaches
// GetClaimedShopCostume and counts as unclaimed. The land is passed as it is here, not reduced by
// one as for the powerup flags.
bool SceneShop::IsLandCostumeClaimed()
{
    const QuarrixPlayer* player = Player();
    const int land = player ? player->m_CurrentLand : 0;
    return player && land >= 1 && land <= QuarrixPlayer::LAND_COUNT && player->GetClaimedShopCostume(land);
}

// False only for the outfit banner once the land's costume is claimed, matching the visibility
// that ShowLandCostume sets. The point is left as given.
bool SceneShop::FirstDrawPlace(const std::string& component, Point_t<float>&) const
{
    return component != NEW_OUTFIT_BANNER || !IsLandCostumeClaimed();
}

// The claimed and unclaimed texts are opposites, so one of them shows at a time; the banner and
// the flash text follow the unclaimed side.
void SceneShop::ShowLandCostume()
{
    const bool claimed = IsLandCostumeClaimed();
    GameNode* banner = RequireChild<GameNode>(this, NEW_OUTFIT_BANNER, "Shop");
    SetShown(banner, !claimed);
    SetShown(RequireChild<GameNode>(this, "UNCLAIMED_TEXT", "Shop"), !claimed);
    SetShown(RequireChild<GameNode>(this, "CLAIMED_TEXT", "Shop"), claimed);
    // The rays belong to the banner, so they are created only when it exists and is visible.
    if (banner && banner->IsVisible())
    {
        ResourceManager* resources = Resources();
        std::shared_ptr<ParticleLibrary> library =
            resources ? resources->GetParticleLibrary(GODRAYS, SECTION) : nullptr;
        if (!library)
            Platform::OutputDebugStringFormat("Shop: no particles \"%s\" in section \"%s\"; no god rays\n", GODRAYS,
                                              SECTION);
        else
        {
            SmartPtr<ParticleEffect> rays(new ParticleEffect(library));
            rays->SetLocation(GODRAYS_X, GODRAYS_Y);
            rays->Play();
            rays->AddInitialTime(GODRAYS_ADVANCE_MS);
            GameTree::LinkNodeUnder(this, rays.get());
            GameTree::LinkNodeAfter(banner, rays.get());
        }
    }
    if (GameNode* flash = RequireChild<GameNode>(this, "FLASH_TEXT", "Shop"))
    {
        GameTree::LinkNodeUnder(this, flash);
        flash->SetVisible(!claimed);
    }
}

void SceneShop::OnInitialize()
{
    // Without a profile (a data check builds every scene) the shop stays empty.
    const QuarrixPlayer* player = Player();
    // The label is fetched before SetTotalCoins is called, which would otherwise find no label to
    // fill. With a profile, the call stores the same amount it read.
    m_TotalCoinsLabel.reset(RequireChild<NumberLabel>(this, "LABEL_TOTAL_COINS", "Shop"));
    SetTotalCoins(player ? player->m_Coins : 0);
    m_TotalSpinsLabel.reset(RequireChild<NumberLabel>(this, "LABEL_TOTAL_SPINS", "Shop"));
    SetTotalSpins(player ? player->m_Tokens : 0);

    m_TooltipLabel.reset(RequireChild<Label>(this, "LABEL_TOOLTIP_PREVIEW", "Shop"));
    m_ItemNameLabel.reset(RequireChild<Label>(this, "SHOP_ITEM_NAME", "Shop"));
    for (Label* label : {m_TooltipLabel.get(), m_ItemNameLabel.get()})
        if (label)
            label->SetText(UTF8String());

    // Two lines in one label: the land's name, then the word for the outfit. Without a profile
    // land 1 is named.
    if (Label* outfit = RequireChild<Label>(this, "LAND_OUTFIT_NAME", "Shop"))
        outfit->SetText(UTF8String(Text("TEXT_LAND_" + std::to_string(player ? player->m_CurrentLand : 1)) + "\n" +
                                   Text("TEXT_OUTFIT")));

    // Must be in place before SetupMannequin, which adds this sprite's position to the guide's.
    m_WardrobeArea.reset(RequireChild<Sprite>(this, "WARDROBE_AREA_BUTTON", "Shop"));
    m_SelectedItem = nullptr;
    m_EmptyText.clear();

    // Fetched before the loop, because SetupTrayPowerup sets their visibility along with the
    // slots.
    m_ScramblerTrayOverlay.reset(RequireChild<Sprite>(this, "TRAY_1_OVERLAY", "Shop"));
    m_WarpTrayOverlay.reset(RequireChild<Sprite>(this, "TRAY_4_OVERLAY", "Shop"));
    for (int slot = 0; slot < ShopRules::TraySlotCount(); ++slot)
    {
        m_TraySprites[slot].reset(RequireChild<Sprite>(this, "TRAY_" + std::to_string(slot), "Shop"));
        m_TrayCountLabels[slot].reset(RequireChild<Label>(this, "POWER_UP_TOTAL_" + std::to_string(slot), "Shop"));
        SetupTrayPowerup(slot);
    }

    SetupBuckets();
    SetupMannequin();
    ShowLandCostume();

    m_ForceToWardrobeOverlay.reset(RequireChild<Sprite>(this, "FORCE_PLAYER_TO_WARDROBE_OVERLAY", "Shop"));
    // Stays hidden until ForcePlayerToWardrobe fades it in.
    SetShown(m_ForceToWardrobeOverlay.get(), false);
}

void SceneShop::OnShow()
{
    ResourceManager* resources = Resources();
    std::shared_ptr<SoundStream> music = resources ? resources->GetStream(MUSIC, SECTION) : nullptr;
    if (!music)
        Platform::OutputDebugStringFormat("Shop: no music \"%s\" in section \"%s\"\n", MUSIC, SECTION);
    else if (SoundManager* sounds = Sounds())
        sounds->CrossFadeStream(MUSIC_FADE_OUT_MS, 1.0f, MUSIC_FADE_IN_MS, music, MUSIC_DELAY_MS, MUSIC_MODE_LOOP);
    // Each show starts without the forced visit, so hovering and the confirm command work again.
    m_ForcedToWardrobe = false;
}

void SceneShop::OnHide()
{
    if (ResourceManager* resources = Resources())
        resources->UnloadSection(SECTION);
    SceneQuarrix::OnHide();
}

void SceneShop::RemoveItemInfo()
{
    // Both pointers refer to records deleted below, so they are cleared first and cannot dangle.
    m_SelectedItem = nullptr;
    m_ItemToConfirm = nullptr;
    for (ItemInfo* info : m_Items)
        delete info;
    m_Items.clear();
}

// Sets the exit button and each bucket alike, without regard to locks or availability;
// ForcePlayerToWardrobe uses it to disable them.
void SceneShop::EnableButtons(bool enabled)
{
    if (Button* exit = RequireChild<Button>(this, "BUTTON_EXIT_SHOP", "Shop"))
        exit->SetEnabled(enabled);
    for (ItemInfo* info : m_Items)
        if (info->m_Bucket)
            info->m_Bucket->SetEnabled(enabled);
}

// Leaves the wardrobe as the way on: the flag stops hovering and the confirm command, and the exit
// and the buckets are disabled. OnMouseLeftUp does not test the flag, so a click on the wardrobe
// area still works.
void SceneShop::ForcePlayerToWardrobe()
{
    m_ForcedToWardrobe = true;
    EnableButtons(false);
    if (GameNode* title = RequireChild<GameNode>(this, "WARDROBE_TITLE", "Shop"))
        GameTree::LinkNodeUnder(this, title);
    Sprite* overlay = m_ForceToWardrobeOverlay.get();
    if (!overlay)
        return;
    // Set to transparent before it becomes visible, so the overlay does not appear at full
    // strength ahead of the fade.
    overlay->SetAlpha(0.0f);
    overlay->SetVisible(true);
    if (std::shared_ptr<ModifierGroup> group = Animate::Animation("FadeInSprite"))
        group->Then(Animate::Alpha(overlay, 0.0f, 1.0f, OVERLAY_FADE_MS));
}

void SceneShop::MoveToWardrobe()
{
    // The costume is unlocked before the launch, so the profile already has it when the closet
    // opens. The button's command and the click on the area both come through here.
    UnlockLandCostume();
    SceneLaunch::Goto<SceneCloset>(SCENE_CLOSET, {SECTION_CLOSET}, TRANSITION_TIP_NODELAY, true,
                                   [](SceneCloset& closet) {
                                       // Names the shop as the scene the closet returns to.
                                       closet.m_ReturnSceneName = NAME;
                                       return true;
                                   });
}

void SceneShop::LeaveShop()
{
    // A nonzero value means the shop was entered from the developer map, so it goes back there
    // after saving and needs no profile.
    if (m_ReturnToDevMap != 0)
    {
        if (g_App)
            g_App->SaveData();
        SceneLaunch::Goto(SCENE_MAP, SceneClass::Of<SceneMap>(), {SECTION_SCENE_MAP}, TRANSITION_TIP_NODELAY);
        return;
    }
    const QuarrixPlayer* player = Player();
    if (!player)
    {
        Platform::OutputDebugString("Shop: no profile to find the land map by; the shop stays\n");
        return;
    }
    const int land = player->m_CurrentLand;
    const std::string map = "SCENE_LAND_" + std::to_string(land);
    std::vector<std::string> sections;
    // The section names count from 0 and lands from 1: land 2 opens "SCENE_LAND_2" with entry 1. A
    // land without an entry is logged and launched with an empty section list.
    if (land >= 1 && land <= static_cast<int>(g_vLandMapResourceSectionNames.size()))
        sections.push_back(g_vLandMapResourceSectionNames[land - 1].c_str());
    else
        Platform::OutputDebugStringFormat("Shop: no land section for land %d\n", land);
    SceneLaunch::Goto<iLandMapLaunch>(
        map, sections, TRANSITION_TIP_NODELAY, true,
        [land](iLandMapLaunch& launch) {
            // The map learns its number through the interface iLandMapLaunch, so the shop needs no
            // knowledge of the individual land scenes. The save happens in this same callback.
            launch.SetMapNumber(land);
            if (g_App)
                g_App->SaveData();
            return true;
        },
        iLandMapLaunch::Class());
}

void SceneShop::PlaySound(const char* name) const { PlaySoundOnce(name, SECTION, "Shop"); }

void SceneShop::OpenConfirmDialog()
{
    const QuarrixPlayer* player = Player();
    ItemInfo* info = m_SelectedItem;
    // A first check, so that an item that cannot be bought gets a sound instead of a question.
    // PurchaseItem has the rules decide again when the answer arrives.
    if (!player || !info || !ShopRules::CanBuy(*player, info->m_ItemType, info->m_Price, info->IsFreeOfferShown()))
    {
        // The click checked the bucket; refused, it must not stay pressed.
        if (info && info->m_Bucket)
            info->m_Bucket->SetChecked(false);
        PlaySound(SOUND_CANT_BUY);
        return;
    }
    PlaySound(SOUND_SELECT);
    // Kept apart from m_SelectedItem, which OnMouseMoved clears or changes as soon as the mouse
    // moves; the answer must apply to the item that was asked about.
    m_ItemToConfirm = info;
    Dialog* dialog = ConstructDialog(CONFIRM_DIALOG);
    if (!dialog)
    {
        Platform::OutputDebugStringFormat("Shop: the data has no dialog \"%s\"\n", CONFIRM_DIALOG);
        return;
    }
    ActivateDialog(dialog);
}

void SceneShop::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == "EXIT_SHOP")
    {
        const QuarrixPlayer* player = Player();
        // The first exit leads to the wardrobe until the profile records a visit. Without a
        // profile the test fails and LeaveShop handles the case.
        if (player && !player->GetBeenToWardrobe())
            ForcePlayerToWardrobe();
        else
            LeaveShop();
    }
    else if (command == "BUTTON_WARDROBE")
        MoveToWardrobe();
    else if (command == "SHOW_SHOP_CONFIRM_DIALOG")
    {
        // The command names no item; it acts on whatever the mouse was last over, so with nothing
        // selected it does nothing.
        if (!m_ForcedToWardrobe && m_SelectedItem)
            OpenConfirmDialog();
    }
    else if (command == COMMAND_PURCHASE_CONFIRMED)
        PurchaseItem();
}

// ---- Input ----

bool SceneShop::OnMouseMoved(const MouseMessageData& data)
{
    if (!m_ForcedToWardrobe)
    {
        // The old preview is hidden before the search, so at most one is visible; if the mouse is
        // still over the same bucket, the loop shows it again.
        if (m_SelectedItem)
        {
            SetShown(m_SelectedItem->m_Preview.get(), false);
            m_SelectedItem = nullptr;
        }
        for (ItemInfo* info : m_Items)
        {
            // Locked items give no preview, but unavailable ones do. The loop stops at the first
            // hit, so if buckets overlap the lower kind wins.
            if (!info->m_Bucket || !info->m_Bucket->IsInside(data.x, data.y) || !IsItemUnlocked(info->m_ItemType))
                continue;
            SetShown(info->m_Preview.get(), true);
            if (m_TooltipLabel)
                m_TooltipLabel->SetText(UTF8String(info->m_PreviewText));
            if (m_ItemNameLabel)
                m_ItemNameLabel->SetText(UTF8String(info->m_NameText));
            m_SelectedItem = info;
            break;
        }
        // Off all the items both labels are emptied, so no text of the last item remains.
        if (!m_SelectedItem)
            for (Label* label : {m_TooltipLabel.get(), m_ItemNameLabel.get()})
                if (label)
                    label->SetText(UTF8String());
        // Frame 1 marks the wardrobe area while the mouse is over it, frame 0 otherwise.
        if (m_WardrobeArea)
            m_WardrobeArea->SetCurrentFrame(m_WardrobeArea->IsInside(data.x, data.y) ? 1 : 0);
    }
    return SceneQuarrix::OnMouseMoved(data);
}

bool SceneShop::OnMouseLeftUp(const MouseMessageData& data)
{
    // True tells the caller the click was used. Item clicks are not handled here; they arrive as
    // the confirm command in HandleCommand.
    if (m_WardrobeArea && m_WardrobeArea->IsInside(data.x, data.y))
    {
        MoveToWardrobe();
        return true;
    }
    return false;
}
