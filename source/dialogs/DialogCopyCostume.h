#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "core/UTF8String.h"
#include "dialogs/DialogQuarrix.h"

class AvatarSprite;

// Shows the player's avatar as the profile stores it with its avatar code, a
// short text naming the three outfits and the colour, and copies that code to
// the system clipboard so that the player can share the look elsewhere. The
// game never reads a code back.
class DialogCopyCostume : public DialogQuarrix
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    // The code of an avatar: head, face and body outfit codes and the colour
    // (1..16), joined by colons, e.g. "0_0_1:0_0_2:0_0_3:1". The names are the
    // profile's outfit names in slot order.
    static std::string AvatarCode(const TZ2::UTF8String& head, const TZ2::UTF8String& face, const TZ2::UTF8String& body,
                                  int color);

    DialogCopyCostume();
    // Releases the preview before the base.
    ~DialogCopyCostume() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    // Takes nothing from a table, not even the base's.
    void Setup(const TZ2::LuaVar& table) override;
    // "BUTTON_OK" fades the dialog out; "BUTTON_COPY_COSTUME" copies the shown code.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    // Fades in and builds the preview and the code from the profile as it is now.
    void OnShow() override;

    AvatarSprite* GetAvatar() const { return m_Avatar.get(); }

private:
    void PlaceAvatar();
    void LoadAvatarOutfitInfo();

    TZ2::SmartPtr<AvatarSprite> m_Avatar;
};
