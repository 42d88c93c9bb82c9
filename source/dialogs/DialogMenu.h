#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "dialogs/DialogQuarrix.h"
#include "scenes/SceneGameBase.h"

namespace TZ2
{
class Button;
class Scene;
} // namespace TZ2

// The options menu of a running game, a land map and the casino lobby: how to
// play, settings and scores open on top of it; the other buttons leave the
// scene, and ask first (with the exit-level dialog) exactly when a running
// game would be left. Which buttons show depends on where it was opened.
class DialogMenu : public DialogQuarrix, public iMenuContext
{
public:
    // Where the menu was opened (SetType).
    enum eContext
    {
        CONTEXT_QUICKPLAY = 0, // a play scene outside the quest
        CONTEXT_QUEST = 1,     // a play scene running a quest level
        CONTEXT_LAND_MAP = 2,
        CONTEXT_CASINO = 3,
    };

    static const char* const NAME;
    static const char* const DIALOG_EXIT_LEVEL;
    static const char* const COMMAND_EXIT_CONFIRMED;
    static const char* const COMMAND_EXIT_CONFIRMED_WARDROBE;
    // The button that is never hidden and leaves nothing.
    static const char* const BUTTON_RESUME;
    static const char* const BUTTON_HOWTOPLAY;
    static const char* const BUTTON_SETTINGS;
    static const char* const BUTTON_WORLD_MAP;
    static const char* const BUTTON_LAND_MAP;
    static const char* const BUTTON_QUICKPLAY;
    static const char* const BUTTON_HIGHSCORES;
    static const char* const BUTTON_MAIN_MENU;
    static const char* const BUTTON_WARDROBE;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogMenu();
    ~DialogMenu() override;

    // Binds resume and the eight buttons, all required.
    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The base's, the buttons of the context, then the fade-in.
    void OnShow() override;
    // The buttons' commands and the confirmations of the exit-level dialog.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    // After construction, before activation.
    void SetType(int context) override { m_Context = context; }
    int GetType() const { return m_Context; }
    TZ2::Button* GetPendingButton() const { return m_PendingButton.get(); }
    TZ2::Button* GetButton(const std::string& name) const;

    // Fades the menu out; over a play scene the scene resumes once it has gone.
    static void OnResumeClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);

    // The moves, each starting with the menu's removal from the scene in front.
    void MoveToMainMenu();
    void MoveToQuickPlay();
    void MoveToWorldMap();
    void MoveToWardrobe();
    void MoveToLandMap();

    // The scene the wardrobe returns to from this menu.
    std::string GetWardrobeReturnScene() const;
    // The current profile's land, 1..8 (1 without a profile).
    static int GetCurrentLand();

private:
    // Shows the buttons of the context, hides (and disables) the others.
    void SetButtons();
    // The exit-level question, over the menu.
    void ConfirmExitDialog();
    void OpenDialog(const std::string& name);
    // Goes where the button leads; false for a button that leads nowhere.
    bool MoveFor(const TZ2::Button* button);
    // Removes the menu from the scene in front; this object lives on until the caller lets go.
    void RemoveFromScene();
    bool IsQuestPlayScene(TZ2::Scene* scene) const;

    int m_Context;
    TZ2::SmartPtr<TZ2::Button> m_PendingButton;
    TZ2::SmartPtr<TZ2::Button> m_HowToPlay;
    TZ2::SmartPtr<TZ2::Button> m_Settings;
    TZ2::SmartPtr<TZ2::Button> m_WorldMap;
    TZ2::SmartPtr<TZ2::Button> m_LandMap;
    TZ2::SmartPtr<TZ2::Button> m_QuickPlay;
    TZ2::SmartPtr<TZ2::Button> m_HighScores;
    TZ2::SmartPtr<TZ2::Button> m_MainMenu;
    TZ2::SmartPtr<TZ2::Button> m_Wardrobe;
};
