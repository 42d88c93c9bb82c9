#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "dialogs/DialogQuarrix.h"

class AvatarSprite;

namespace TZ2
{
class Switch;
}

// The wardrobe's colour chooser: a preview of the figure in the player's
// outfit and colour and one switch per colour ("COLOR_SELECTOR_1" to
// "COLOR_SELECTOR_16"). A switch recolours the preview only; "BUTTON_OK"
// stores the preview's colour in the profile and has the screen below reload
// its figure ("UPDATE_AVATAR"); "BUTTON_CANCEL" leaves the profile alone.
class DialogChangeAvatarColor : public DialogQuarrix
{
public:
    static const char* const NAME;
    static const char* const SELECTOR_PREFIX;
    static const char* const COMMAND_UPDATE_AVATAR;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogChangeAvatarColor();
    ~DialogChangeAvatarColor() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    // Nothing: the dialog is set up when shown.
    void Setup(const TZ2::LuaVar& table) override;
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    // The dialog never takes a click for itself.
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;
    // The base's, then the preview, dressed and coloured from the profile.
    void OnShow() override;

    void PlaceAvatar();
    void LoadAvatarOutfitInfo();
    void UnSelectAllColorButtons();
    void InitializeColorButtons();

    AvatarSprite* GetAvatar() const { return m_Avatar.get(); }
    // The switch of colour 1..16; null outside or when the data lacks it.
    TZ2::Switch* GetColorSwitch(int color) const;

private:
    TZ2::SmartPtr<AvatarSprite> m_Avatar;
};
