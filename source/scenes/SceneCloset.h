#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "main/ExpandableButtonSprite.h"
#include "scenes/SceneQuarrix.h"

class AvatarSprite;

namespace TZ2
{
class ModifierGroup;
}

// The wardrobe: the large figure, three outfit pickers (head, face, body)
// stacked on the right, step buttons that cycle a slot through the owned
// outfits, a random outfit, the colour dialog, "done" back to where the
// wardrobe was opened from, and the developer launch screen. Leaving it by
// any way stores the outfit and colour in the profile and saves the profiles.
// Whoever opens it sets m_ReturnSceneName before switching to it.
class SceneCloset : public SceneQuarrix, public iOutfitPickerOwner
{
public:
    static const char* const NAME;
    static const char* const SECTION;
    static const char* const MUSIC;
    static const char* const GROUP_MOVING;
    static const char* const PICKER_NAMES[3];
    static constexpr float AVATAR_X = 187.0f;
    static constexpr float AVATAR_Y = 219.0f;
    // The music's change when the wardrobe comes up: looping.
    static constexpr int MUSIC_FADE_OUT_MS = 1000;
    static constexpr int MUSIC_FADE_IN_MS = 100;
    static constexpr int MUSIC_DELAY_MS = 600;
    static constexpr unsigned MUSIC_MODE_LOOP = 306;

    static std::shared_ptr<TZ2::Factory> Factory();

    SceneCloset();
    ~SceneCloset() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    // Nothing from a table.
    void Setup(const TZ2::LuaVar& table) override;
    // The step, random, colour, done and menu buttons and "UPDATE_AVATAR".
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    // Never consumes a click.
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;
    // The music, the figure dressed from the profile, the been-here flag.
    void OnShow() override;
    // Lets the section go and leaves the scene manager.
    void OnHide() override;
    // The figure and the pickers; the head picker drops open.
    void OnInitialize() override;
    void OnActivate() override;
    // Stores the outfit and colour and saves.
    void OnDeactivate() override;

    void ChangeOutfit(int slot, int outfit) override;
    void OnExpandableButtonClicked(bool expanding, int durationMs, float travel,
                                   ExpandableButtonSprite* picker) override;
    void LoadOutfitInfo();
    void SaveOutfitInfo();

    AvatarSprite* GetAvatar() const { return m_Avatar.get(); }
    // Null for a slot without a picker.
    ExpandableButtonSprite* GetPicker(int slot) const;

    std::string m_ReturnSceneName;

private:
    void StepOutfit(int slot, bool forward);
    void ChooseRandomOutfit();
    void Done();

    std::shared_ptr<TZ2::ModifierGroup> m_ExpandGroup;
    TZ2::SmartPtr<AvatarSprite> m_Avatar;
    TZ2::TZVector<ExpandableButtonSprite*> m_ExpandableButtons;
};
