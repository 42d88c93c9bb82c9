#pragma once

#include <memory>

#include "core/SmartPtr.h"
#include "dialogs/DialogQuarrix.h"

namespace TZ2
{
class Button;
class Label;
class Sprite;
} // namespace TZ2
class AvatarSprite;

// The list of profiles: five name rows built from the description's
// prototypes, a frame on the current profile, its avatar, and buttons to add,
// remove and close. A click on a filled row switches to that profile, on an
// empty row it adds one. Reports by changing the player manager and the main
// menu's name label.
class DialogPlayerSelect : public DialogQuarrix
{
public:
    static const int ROW_COUNT = 5;
    // Selected row before the first update.
    static const int ROW_UNSET = -100;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogPlayerSelect();
    ~DialogPlayerSelect() override;

    // Builds the rows and binds the buttons, then UpdatePlayers.
    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // Fade-in, then a new avatar of the current profile.
    void OnShow() override;

    void PlaceAvatar();
    void LoadAvatarOutfitInfo();
    // Rows, frame and buttons from the profile list.
    void UpdatePlayers();

    void OnNameClick(TZ2::BaseObject* sender);
    void OnAddClick();
    void OnRemoveClick();
    void OnRemoveYes();
    void OnOkClick();

    TZ2::Button* GetNameButton(int row) const;
    TZ2::Label* GetNameLabel(int row) const;
    int GetSelectedRow() const { return m_SelectedRow; }
    TZ2::Button* GetAddButton() const { return m_AddButton.get(); }
    TZ2::Button* GetRemoveButton() const { return m_RemoveButton.get(); }
    TZ2::Sprite* GetFrame() const { return m_Frame.get(); }
    float GetFrameOffset() const { return m_FrameOffset; }
    AvatarSprite* GetAvatar() const { return m_Avatar.get(); }

private:
    int PlayerCount() const;
    void MoveFrameTo(int row);

    TZ2::SmartPtr<TZ2::Button> m_NameButtons[ROW_COUNT];
    TZ2::SmartPtr<TZ2::Label> m_NameLabels[ROW_COUNT];
    int m_SelectedRow;
    TZ2::SmartPtr<TZ2::Button> m_AddButton;
    TZ2::SmartPtr<TZ2::Button> m_RemoveButton;
    TZ2::SmartPtr<TZ2::Sprite> m_Frame;
    float m_FrameOffset;
    TZ2::SmartPtr<AvatarSprite> m_Avatar;
};
