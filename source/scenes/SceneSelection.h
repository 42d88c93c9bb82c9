#pragma once

#include <memory>
#include <string>

#include "scenes/SceneQuarrix.h"

namespace TZ2
{
class BaseObject;
}

// The main menu: the player's name and the buttons to the quest, quick play,
// the player's choice, how to play, settings, scores, credits or extras, more
// games and quit. The first menu of a run plays the logo intro of the game's
// scripts; while no profile exists the two play buttons wait for the intro's
// end, which asks for a new player.
class SceneSelection : public SceneQuarrix
{
public:
    // Children and the game's script functions.
    static const char* const BUTTON_PLAY_QUEST;
    static const char* const BUTTON_PLAY_QUICKPLAY;
    static const char* const BUTTON_CREDITS;
    static const char* const BUTTON_EXTRAS;
    static const char* const LABEL_PLAYERNAME;
    static const char* const BUTTON_MORE_GAMES;
    static const char* const BUTTON_CHANGENAME;
    static const char* const BUTTON_HOWTOPLAY;
    static const char* const BUTTON_SETTINGS;
    static const char* const BUTTON_HIGHSCORES;
    static const char* const BUTTON_QUIT;
    static const char* const BUTTON_DEBUGMENU;
    static const char* const MORE_GAMES_FILE;
    static const char* const COMMAND_INTRO_COMPLETE;
    static const char* const LUA_PREPARE_LOGO;
    static const char* const LUA_DROP_LOGO;
    static const char* const LUA_START_AMBIENTS;
    // The music's change when the menu comes back.
    static constexpr int MUSIC_FADE_OUT_MS = 1000;
    static constexpr int MUSIC_FADE_IN_MS = 100;
    static constexpr int MUSIC_DELAY_MS = 600;
    static constexpr unsigned MUSIC_MODE = 306;

    // True until the first menu of the run has been activated.
    static bool g_IsFirstTime;

    static std::shared_ptr<TZ2::Factory> Factory();

    SceneSelection();
    ~SceneSelection() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // "IntroSequenceComplete", "BUTTON_CREDITS" and "BUTTON_EXTRAS"; nothing else.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    // The logo's start on the first menu of the run, and the player's name.
    void OnShow() override;
    // Leaves the scene manager with its section unloaded.
    void OnHide() override;
    // Wires the buttons and chooses which of them show.
    void OnInitialize() override;
    void OnActivate() override;
    // The save-game question goes with the menu.
    void OnDeactivate() override;

    // The current player's name, or an empty text without a player.
    void UpdatePlayerInfo();

    static void OnPlayQuestClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayQuickplayClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnNameChangeClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnHowtoplayClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnSettingsClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnHighScoresClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    // Developer builds only: the developer launch screen.
    static void OnDebugMenuClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);

    // Set by whoever builds the menu; the menu opens the extras again when initialised.
    bool m_ShowExtrasOnInitialize;

private:
    // Constructs and shows the dialog; a name the data lacks is said once.
    void OpenDialog(const std::string& name);
    // The child that the menu needs; its absence is said once.
    TZ2::GameNode* Required(const char* name) const;
    void SetPlayButtonsEnabled(bool enabled);
    // Calls the game's script function when the scripts define it.
};
