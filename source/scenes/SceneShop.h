#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "scenes/SceneQuarrix.h"

namespace TZ2
{
class BaseObject;
class Label;
class ModifierGroup;
class MouseMessageData;
class Sprite;
class Switch;
} // namespace TZ2

class AvatarSprite;
class NumberLabel;

// The shop: twelve buckets, one per item kind, a tray of the eight power-ups
// with the player's stock, the coin and token counters, a preview of the item
// under the pointer, and a mannequin wearing the current land's costume,
// which the player claims by going to the wardrobe. A click on an item the
// player may buy opens the confirm dialog; its OK buys the item and flies a
// power-up to the tray. A player who never visited the wardrobe is steered
// there before leaving. Built anew on every visit; leaving saves the profile.
class SceneShop : public SceneQuarrix
{
public:
    static const char* const NAME;
    static const char* const SECTION;
    static const char* const CONFIRM_DIALOG;
    static const char* const COMMAND_PURCHASE_CONFIRMED;
    static constexpr int MUSIC_FADE_OUT_MS = 1000;
    static constexpr int MUSIC_FADE_IN_MS = 100;
    static constexpr int MUSIC_DELAY_MS = 600;
    static constexpr unsigned MUSIC_MODE_LOOP = 306;
    static constexpr float GODRAYS_X = 92.0f;
    static constexpr float GODRAYS_Y = 572.0f;
    static constexpr int GODRAYS_ADVANCE_MS = 2000;
    static constexpr int BUY_FLIGHT_MS = 300;
    static constexpr int TRAY_PULSE_MS = 200;
    static constexpr int OVERLAY_FADE_MS = 300;

    // One bucket's item: its widgets and what it asks now.
    struct ItemInfo
    {
        TZ2::SmartPtr<TZ2::Switch> m_Bucket;
        TZ2::SmartPtr<TZ2::Sprite> m_Item;
        // Kinds 3..10: the picture that flies to the tray.
        TZ2::SmartPtr<TZ2::Sprite> m_BuyItem;
        TZ2::SmartPtr<TZ2::Sprite> m_Availability;
        // Kinds 3..12.
        TZ2::SmartPtr<TZ2::Sprite> m_NewBadge;
        // Kinds 3..10.
        TZ2::SmartPtr<TZ2::Sprite> m_FreeBadge;
        TZ2::SmartPtr<TZ2::Sprite> m_Preview;
        TZ2::SmartPtr<TZ2::Label> m_PriceLabel;
        // 0 while the free offer stands.
        int m_Price = 0;
        int m_ItemType = -1;
        std::string m_PreviewText;
        std::string m_NameText;

        bool IsFreeOfferShown() const;
    };

    static std::shared_ptr<TZ2::Factory> Factory();

    SceneShop();
    ~SceneShop() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // "EXIT_SHOP", "BUTTON_WARDROBE", "SHOW_SHOP_CONFIRM_DIALOG" and
    // "PURCHASE_CONFIRMED"; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    // The preview of the item under the pointer and the wardrobe area's light.
    bool OnMouseMoved(const TZ2::MouseMessageData& data) override;
    // A release over the mannequin's area goes to the wardrobe.
    bool OnMouseLeftUp(const TZ2::MouseMessageData& data) override;
    // The shop's tune; the steering to the wardrobe ends.
    void OnShow() override;
    // Lets the section go and leaves the registry.
    void OnHide() override;
    // Builds the screen from the profile.
    void OnInitialize() override;
    void OnActivate() override;
    void OnDeactivate() override;

    // ---- Rules over the current profile ----
    int GetItemPrice(int kind) const;
    // The selected item's asking price; 0 without a selection.
    int GetItemPrice() const;
    int GetNumBackpacksOwned() const;
    bool IsItemAvailable(int kind) const;
    bool IsItemUnlocked(int kind) const;
    bool IsItemNew(int kind) const;
    bool HasFreeItemBeenBought(int kind) const;
    void UnlockLandCostume();
    void SetLockables();
    void SetFreeItems();
    void UpdatePowerups();
    void HideItem(ItemInfo* info);
    void PurchaseItem();

    // ---- Screen ----
    const std::string& GetPreviewNameText(int kind);
    const std::string& GetPreviewText(int kind);
    void SetTotalCoins(int coins);
    void SetTotalSpins(int spins);
    void SetupTrayPowerup(int slot);
    void StartBuyAnimation(int slot, ItemInfo* info);
    void SetupBuckets();
    void SetupMannequin();
    void RemoveItemInfo();
    void EnableButtons(bool enabled);
    void MoveToWardrobe();
    void ForcePlayerToWardrobe();

    // Read by tests and the display check.
    const TZ2::TZVector<ItemInfo*>& GetItems() const { return m_Items; }
    ItemInfo* GetItem(int kind) const;
    ItemInfo* GetSelectedItem() const { return m_SelectedItem; }
    void SetSelectedItem(ItemInfo* info) { m_SelectedItem = info; }
    bool IsForcedToWardrobe() const { return m_ForcedToWardrobe; }
    AvatarSprite* GetMannequin() const { return m_Mannequin.get(); }
    TZ2::Sprite* GetTraySprite(int slot) const;
    TZ2::Label* GetTrayCountLabel(int slot) const;

    // 1 when the developer launch screen opened the shop: leaving goes back there.
    int m_ReturnToDevMap;

protected:
    // The new-outfit banner shows only while the land's costume is unclaimed.
    bool FirstDrawPlace(const std::string& component, TZ2::Point_t<float>& offset) const override;

private:
    void OpenConfirmDialog();
    void LeaveShop();
    void PlaySound(const char* name) const;
    // The price label shows the number, or nothing for the free offer.
    void ShowPrice(ItemInfo& info, bool empty);
    void ShowLandCostume();
    static bool IsLandCostumeClaimed();
    std::shared_ptr<TZ2::ModifierGroup> Group(const std::string& name);

    TZ2::TZVector<ItemInfo*> m_Items;
    TZ2::SmartPtr<NumberLabel> m_TotalCoinsLabel;
    TZ2::SmartPtr<NumberLabel> m_TotalSpinsLabel;
    TZ2::SmartPtr<TZ2::Label> m_TooltipLabel;
    TZ2::SmartPtr<TZ2::Label> m_ItemNameLabel;
    TZ2::SmartPtr<TZ2::Sprite> m_WardrobeArea;
    // One per slot of the shop's tray.
    std::vector<TZ2::SmartPtr<TZ2::Sprite>> m_TraySprites;
    std::vector<TZ2::SmartPtr<TZ2::Label>> m_TrayCountLabels;
    TZ2::SmartPtr<TZ2::Sprite> m_ScramblerTrayOverlay;
    TZ2::SmartPtr<TZ2::Sprite> m_WarpTrayOverlay;
    TZ2::SmartPtr<TZ2::Sprite> m_ForceToWardrobeOverlay;
    bool m_ForcedToWardrobe;
    ItemInfo* m_SelectedItem;
    // The record the confirm dialog was opened for, which its OK buys: the
    // pointer may have left the bucket, in the same frame as the click, before
    // the dialog took the input.
    ItemInfo* m_ItemToConfirm;
    std::string m_EmptyText;
    TZ2::SmartPtr<AvatarSprite> m_Mannequin;
};
