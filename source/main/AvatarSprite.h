#pragma once

#include <string>
#include <vector>

#include "core/UTF8String.h"
#include "sprite/Sprite.h"

namespace TZ2
{
class Scene;
}

// The player's figure in a quest level, in the boss victory and on the
// mannequins of the prize and costume dialogs. For now a plain figure: a
// head on a body in the avatar's colour, with the outfit, eyes and dance it
// is asked for kept but not drawn. It stands on its bottom centre.
class AvatarSprite : public TZ2::Sprite
{
public:
    static constexpr int COLOR_COUNT = 16;

    // A large figure stands about twice as tall as a small one.
    AvatarSprite(bool large, bool mannequin, bool keepOutfits);
    ~AvatarSprite() override;

    void Render(TZ2::Graphics& graphics) override;

    void SetParentScene(TZ2::Scene* scene) { m_ParentScene = scene; }
    TZ2::Scene* GetParentScene() const { return m_ParentScene; }
    // Colour 1..16; -1 the next one, 16 wrapping to 1. Other values change nothing.
    void ChangeColor(int color);
    int GetColorIndex() const { return m_Color; }
    // An eye look; -1 a random blink or look.
    void ChangeEyes(int eyes);
    int GetEyes() const { return m_Eyes; }
    // Head, face and body outfit names; a list without three names changes nothing.
    void SetOutfit(const std::vector<TZ2::UTF8String>& names);
    const std::vector<TZ2::UTF8String>& GetOutfit() const { return m_Outfit; }
    void CreateGameBreathingBubbles() { m_Bubbles = true; }
    bool HasBreathingBubbles() const { return m_Bubbles; }
    void AnimateDance(int dance) { m_Dance = dance; }
    int GetDance() const { return m_Dance; }
    bool IsLarge() const { return m_Large; }
    bool IsMannequin() const { return m_Mannequin; }

private:
    bool m_Large;
    bool m_Mannequin;
    bool m_KeepOutfits;
    TZ2::Scene* m_ParentScene = nullptr;
    int m_Color = 1;
    int m_Eyes = 0;
    int m_Dance = -1;
    bool m_Bubbles = false;
    std::vector<TZ2::UTF8String> m_Outfit;
};
