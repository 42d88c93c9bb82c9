#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "input/iInputListener.h"
#include "sprite/Sprite.h"

namespace TZ2
{
class Button;
class ModifierGroup;
} // namespace TZ2

class ExpandableButtonSprite;

// What a picker needs of the screen it sits on (the wardrobe): it dresses
// the figure and moves the other pickers out of the way.
class iOutfitPickerOwner
{
public:
    virtual ~iOutfitPickerOwner() = default;
    virtual void ChangeOutfit(int slot, int outfit) = 0;
    virtual void OnExpandableButtonClicked(bool expanding, int durationMs, float travel,
                                           ExpandableButtonSprite* picker) = 0;
};

// One outfit slot's picker in the wardrobe: a bar with an arrow; a click on
// the bar slides a panel of outfit icons out of it, or back in. A click on an
// owned outfit's icon dresses the figure; outfits the player lacks carry a
// lock. The nearest iOutfitPickerOwner above the picker is the wardrobe.
//
// Children, found by name: "BAR" (a button sending "BUTTON_CLICKED"),
// "ICON_DROPDOWN" (the panel, whose children in order are the icons, icon i
// standing for outfit i of the slot, then the highlights), "ARROW_DROPDOWN"
// (frames: 0 closed, 1 closed and hovered, 2 open, 3 open and hovered),
// "ICON_HILITE" and "ICON_NEW_HILITE".
class ExpandableButtonSprite : public TZ2::Sprite, public TZ2::iInputListener
{
public:
    static const char* const SECTION;
    static const char* const COMMAND_CLICKED;
    static const char* const GROUP_EXPAND;
    static const char* const GROUP_RETRACT;

    static std::shared_ptr<TZ2::Factory> Factory();

    ExpandableButtonSprite();
    ~ExpandableButtonSprite() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    // Nothing: the wardrobe sets the picker up through Initialize.
    void Setup(const TZ2::LuaVar& table) override;
    bool HandlesInput() const override { return true; }
    // "BUTTON_CLICKED" opens or closes the panel unless it is moving.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    // The arrow follows the pointer over the bar; never consumed.
    bool OnMouseMoved(const TZ2::MouseMessageData& data) override;
    // Every click inside the open panel is consumed; one on an owned icon
    // other than the selected one dresses the figure.
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;

    // After the slot is set: finds the children, clips the panel, closes it
    // at once, binds the bar and marks the locked icons.
    void Initialize();
    // The panel's travel in pixels (positive opening, negative closing); 0
    // when nothing moves by animation, and for an animated move to the state
    // the picker is already in (which then changes nothing).
    float Expand(bool expand, bool animate, bool notify, bool playSound);
    // The bar's click.
    static void HandleCommand_Callback(TZ2::BaseObject* target, TZ2::BaseObject* sender);

    // The icon index under a point of the screen; -1 for none.
    int GetBoardGridLocation(float x, float y) const;
    // Past the icons nothing changes; below 0 hides the highlight.
    void SetSelectedIcon(int index);
    void ResetExpandArrow();
    bool CostumeIsUnlocked(int index) const;
    void PopulateOutfitIconVector();
    void InitializeLockedStateOfAllOutfitIcons();
    void OnDoneExpanding();

    int GetSelectedIcon() const { return m_SelectedIcon; }
    bool IsExpanded() const { return m_Expanded; }
    bool IsAnimating() const { return m_Animating; }
    TZ2::Sprite* GetIconDropdown() const { return m_IconDropdown.get(); }
    TZ2::Sprite* GetExpandArrow() const { return m_ExpandArrow.get(); }
    TZ2::Sprite* GetIconHilite() const { return m_IconHilite.get(); }
    TZ2::Button* GetBar() const { return m_Bar.get(); }
    const TZ2::TZVector<TZ2::SmartPtr<TZ2::Sprite>>& GetOutfitIcons() const { return m_OutfitIcons; }

    // 0 head, 1 face, 2 body; set by the wardrobe before Initialize.
    int m_OutfitSlot = -1;

private:
    iOutfitPickerOwner* Owner() const;
    // The frame for that state, with or without the pointer over the bar.
    void ShowArrow(bool open);
    void PlaySound(const char* name) const;

    std::shared_ptr<TZ2::ModifierGroup> m_ExpandGroup;
    bool m_Expanded = false;
    int m_SelectedIcon = -1;
    bool m_MouseOverBar = false;
    bool m_Animating = false;
    TZ2::SmartPtr<TZ2::Button> m_Bar;
    TZ2::SmartPtr<TZ2::Sprite> m_IconDropdown;
    TZ2::SmartPtr<TZ2::Sprite> m_ExpandArrow;
    TZ2::SmartPtr<TZ2::Sprite> m_IconHilite;
    TZ2::SmartPtr<TZ2::Sprite> m_IconNewHilite;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::Sprite>> m_OutfitIcons;
};
