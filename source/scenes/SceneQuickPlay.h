#pragma once

#include <memory>
#include <set>
#include <string>

#include "core/WeakPtr.h"
#include "main/GameModes.h"
#include "scenes/SceneQuarrix.h"

namespace TZ2
{
class BaseObject;
class GameNode;
} // namespace TZ2

class NumberLabel;
class QuarrixPlayer;

// Quick play: the eight game modes, each with its play button, a lock while
// it is locked, and for six of them a level console whose arrows choose the
// level to start at. The levels shown are the profile's current levels, and
// every arrow click writes the new level to the profile at once. A play
// button starts the mode's play scene at the level shown.
class SceneQuickPlay : public SceneQuarrix
{
public:
    static const int MODE_COUNT = GameModes::QUICK_PLAY_COUNT;
    static const char* const BUTTON_BACK;

    static std::shared_ptr<TZ2::Factory> Factory();

    SceneQuickPlay();
    ~SceneQuickPlay() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The twelve arrow commands; nothing else.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    void Tick(int ms) override;
    // The modes from the profile, then the levels.
    void OnShow() override;
    // Binds the back and play buttons.
    void OnInitialize() override;
    // The play scenes' common section starts loading while the player chooses.
    void OnActivate() override;
    void OnDeactivate() override;

    void SetupModes();
    // Shows a mode unlocked or locked; an index outside 0..7 does nothing.
    void SetMode(int index, bool unlocked);
    void InitializeLevelLabels();
    void InitializeLevelArrowButtons();

    static void OnBackClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    // Any mode's play button: the sender says which.
    static void OnPlayClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);

    TZ2::GameNode* GetBackButton() const { return m_BackButton.lock().get(); }
    TZ2::GameNode* GetPlayButton(int index) const;

private:
    // Starts the mode's play scene at the level its label shows.
    static void Play(TZ2::BaseObject* target, int index);
    // The named child, or null; a missing child is named once.
    TZ2::GameNode* Child(const char* name) const;
    void ReportMissing(const char* name, const char* kind) const;
    NumberLabel* Label(int index) const;
    // The quick-play nodes of mode index 0..7.
    static const GameModes::QuickPlayNodes& Nodes(int index);
    void EnableArrow(const char* name, bool enabled) const;
    // An arrow command of the mode: up or down by one, written to the profile.
    void Step(int index, bool up);

    TZ2::WeakPtr<TZ2::GameNode> m_BackButton;
    TZ2::WeakPtr<TZ2::GameNode> m_PlayButtons[MODE_COUNT];
    // Children already reported missing: the scene looks them up again at every show.
    mutable std::set<std::string> m_Missing;
};
