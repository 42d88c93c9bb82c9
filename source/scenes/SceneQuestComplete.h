#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/SmartPtr.h"
#include "scenes/SceneQuarrix.h"

namespace TZ2
{
class Label;
}
class AvatarSprite;

// The end of the quest: congratulates the player by name, lets the game's
// sequence script drop the player's large avatar into the picture, rolls the
// credits upward and returns to the main menu. What the script animates, and
// when it asks for the squish and the roll, is data.
class SceneQuestComplete : public SceneQuarrix
{
public:
    static const char* const SCENE_QUEST_COMPLETE;
    static const char* const SECTION_SCENE_QUEST_COMPLETE;
    static const char* const SECTION_FIREWORKS;
    static const char* const CREDITS_INFO;
    static const char* const LUA_START_SEQUENCE;
    static const char* const GROUP_MOVE_TO_MAIN_MENU;
    // How far the avatar starts above its guide, and left of it.
    static constexpr float AVATAR_START_ABOVE = 375.0f + 1000.0f;
    static constexpr float AVATAR_START_LEFT = 100.0f;
    // How far above the top the last credit line comes to rest.
    static constexpr float CREDITS_END_MARGIN = 140.0f;
    // The roll: each line waits, then moves for this long; the scene leaves just after.
    static constexpr int CREDITS_LINE_DELAY_MS = 10;
    static constexpr int CREDITS_ROLL_MS = 85000;
    static constexpr int CREDITS_LEAVE_MS = 85010;

    static std::shared_ptr<TZ2::Factory> Factory();

    SceneQuestComplete();
    // Releases the credit lines, then the avatar.
    ~SceneQuestComplete() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // "BUTTON_MENU", "ROLL_CREDITS" and "SQUISH_AVATAR"; others are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    // Starts the sequence script.
    void OnShow() override;
    void OnHide() override;
    // Hides the titles, names the player, builds the credit lines and the avatar.
    void OnInitialize() override;
    // The avatar looks about.
    void OnActivate() override;

    void StartSequence();
    void StartCredits();
    void MoveToMainMenu();
    void SquishAvatar();
    void LoadAvatarOutfit();

    AvatarSprite* GetAvatar() const { return m_Avatar.get(); }
    const std::vector<TZ2::SmartPtr<TZ2::Label>>& GetCreditLabels() const { return m_CreditLabels; }

private:
    void CreateCreditLabels();
    void CreateAvatar();
    // The child of that name anywhere below the scene, or null with a line.
    TZ2::GameNode* Child(const char* name);

    TZ2::SmartPtr<AvatarSprite> m_Avatar;
    std::vector<TZ2::SmartPtr<TZ2::Label>> m_CreditLabels;
};
