#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/SceneClass.h"
#include "core/SmartPtr.h"
#include "core/UTF8String.h"
#include "main/GameState.h"
#include "main/MapNodeData.h"
#include "main/MapNodeKinds.h"
#include "main/iBoardHost.h"
#include "math/Point.h"
#include "message/iMessageListener.h"
#include "main/GameModes.h"
#include "scenes/SceneQuarrix.h"

namespace TZ2
{
class BaseObject;
class Button;
class Dialog;
class KeyboardMessageData;
class Label;
class Message;
class ModifierGroup;
class MouseMessageData;
class ParticleEffect;
class SoundNode;
class Sprite;
} // namespace TZ2

class AvatarSprite;
class BlockSprite;
class GameBoardBase;
class NumberLabel;
class PowerupTraySprite;
class QuarrixAI;

// What the play scene sets on the menu dialog before it shows it: where the
// menu was opened (0 a play scene outside the quest, 1 a quest level).
class iMenuContext
{
public:
    virtual ~iMenuContext() = default;
    virtual void SetType(int context) = 0;
};

// What the play scene sets on the mode introduction before it shows it: the
// mode-intro index, 0..7 the quick-play modes, 8 puzzle.
class iModeIntroIndex
{
public:
    virtual ~iModeIntroIndex() = default;
    virtual void SetIndex(int index) = 0;
};

// What the play scene hands the land map it returns to: the land to show and
// the code of the notice the map opens (0 none, 1 costume won, 2 boss
// defeated, 5 to 8 a quick-play mode unlocked).
class iLandMapLaunch
{
public:
    virtual ~iLandMapLaunch() = default;
    virtual void SetMapNumber(int land) = 0;
    virtual void SetInformationalDialogCode(int code) = 0;
    // What a switch to a land map needs, named as the data's land maps are.
    static TZ2::SceneClass Class() { return TZ2::SceneClass::Of<iLandMapLaunch>("SceneLandMap"); }
};

// The play scene: every board game is played here. It builds the boards of
// its game mode and places them, runs a level from its introduction through
// play and pauses to its end, shows the score, level and lines, and is the
// only party the boards report to for anything that spans boards: score,
// lines, level end, game over, tray, sounds.
//
// A launcher configures the scene after the scene manager has made it and
// before it is shown: SetPaletteNumber, SetQuestMode, SetGameData and SetMode
// from a land map; SetMode and the level field from quick play.
class SceneGameBase : public SceneQuarrix, public TZ2::iMessageListener, public iBoardHost
{
public:
    // The scene heartbeat's period and animation name.
    static constexpr int HEARTBEAT_MS = 36;
    static const char* const HEARTBEAT_NAME;
    // Presses of the space bar closer together than this are one press.
    static constexpr uint32_t SPACE_BAR_REPEAT_MS = 100;
    // The dialog the menu's stop button opens, removed when the scene deactivates.
    static const char* const DIALOG_GOTO_MAP;

    static std::shared_ptr<TZ2::Factory> Factory();

    // Bound to the application's scene manager, which must exist.
    SceneGameBase();
    ~SceneGameBase() override;

    // ---- Engine entry points ----
    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    void Tick(int ms) override;
    // The input handlers never consume the input.
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;
    bool OnMouseMoved(const TZ2::MouseMessageData& data) override;
    void OnShow() override;
    void OnHide() override;
    // Asks the quit question and vetoes the request.
    bool HandleCloseMessage() override;
    void OnInitialize() override;
    // With the background picture, which is fetched by name, not described.
    std::vector<std::pair<std::string, std::string>> GetDescribedResources() const override;
    // The background, drawn over the whole screen from the first frame, then
    // what the description shows.
    std::vector<std::pair<std::string, std::string>> GetFirstDrawnPictures() const override;
    // The power-up tray's plate shows only in the quest (CreatePowerupTray).
    bool FirstDrawPlace(const std::string& component, TZ2::Point_t<float>& offset) const override;
    void OnActivate() override;
    void OnDeactivate() override;
    // Pause key, focus and minimised window.
    void ProcessMessage(const TZ2::Message& message) override;
    // The space bar while playing.
    bool OnKeyDown(const TZ2::KeyboardMessageData& data) override;

    // ---- Building the scene ----
    virtual void BuildUpScene();
    virtual void CleanUpScene();
    virtual void CreateGameBoards();
    virtual void SetUpGameBoards();
    void LoadAvatarOutfitInfo();

    // ---- Launchers set up ----
    virtual void SetGameData(const MapNodeData& data, int land);
    void SetPaletteNumber(int palette) override;
    // The game mode of a scene made but not shown yet; nothing else.
    virtual void SetMode(eGameMode mode);
    eGameMode GetMode() const { return m_GameMode; }
    void SetQuestMode(bool quest) { m_QuestMode = quest; }
    bool IsQuestMode() const { return m_QuestMode; }
    void SetAestheticMode(int mode) { m_AestheticMode = mode; }
    // 2 for the small-block board (24 by 18 cells); 0 by default.
    int GetAestheticMode() override;

    // ---- Level flow ----
    virtual void InitializeLevel(int level);
    // The level's introduction: the mode intro, the bonus goal's or the
    // challenge title; quick play without an intro starts at once. True when
    // it waits for the mode introduction to close.
    bool StartNewLevelSequence(int level);
    // Shows the first-time mode introduction if due; true when it was shown.
    virtual bool DisplayModeIntroDialog();
    // Starts the boards and the scene heartbeat; the level is not used.
    virtual void StartGame(int level);
    // Every 36 ms until the game is over: the score label rolls on.
    void SceneHeartBeat();
    void BlocksDoneEntering() override;
    virtual void SetState(eGameState state);
    eGameState GetState() const { return m_GameState; }
    eGameState GetSavedState() const { return m_SavedState; }
    virtual void SetGameBoardState(eGameState state);
    // Hides the level-complete sprite; no play scene calls it.
    virtual void CleanUpPreviousLevel();
    // Counts one line on the board's count and on the lines label.
    void DecrementLinesLeft(int& lines, GameBoardBase* board) override;
    // Pushes up a row on the player's board.
    virtual void OnSpaceBarPressed();
    // The menu's and the pause dialog's follow-up after they have closed:
    // resumes the game unless the scene still holds a dialog.
    static void OnDialogMenuOrPauseClosed(TZ2::BaseObject* scene, TZ2::BaseObject* dialog);
    void SetUsingPausePowerup(bool using_);
    int GetPausePowerupCount() const { return m_PausePowerupCount; }
    void EnableHintButton(bool enabled);
    void EnableUndoButton(bool enabled) override;

    // ---- Boards and board-wide operations ----
    TZ2::GameNode* GetHostNode() override { return this; }
    // No value: a plain play scene is no boss battle.
    std::optional<std::string> GetBossEffectSection() override;
    // True for the double modes 21 to 24.
    bool IsDoubleGame() override;
    // The number the lines label shows; 0 without one.
    int GetLinesLeft() override;
    void StartAI();
    void StopAI();
    // Whether the computer opponent is playing at the moment.
    bool IsComputerOpponentActive() override;
    // Where the opponent's cursor points on screen; (-1, -1) without one.
    TZ2::Point_t<float> GetOpponentCursorPosition() override;
    // The computer opponent of mode 14; null in every other mode.
    QuarrixAI* GetComputerOpponent() const { return m_ComputerOpponent.get(); }
    virtual void SendGameBoardCommand(const std::string& command);
    void SetAllGameBoardBlockOverlaysAnimating();
    void SetAllPlayerBoardsToLevelCompleteState();
    // A strategy board's click raises the other board's strategy counter.
    void CheckForPushingUpOtherBoard(GameBoardBase* board) override;
    void IncreaseScore(int points) override;
    void AddBoardFinishing() override;
    void CommunicateBigChunkBonus() override;
    virtual void StartNextBossAttackTimer(bool first);
    const std::vector<TZ2::SmartPtr<GameBoardBase>>& GetBoards() const { return m_Boards; }
    int GetScore() const { return m_Score; }
    int GetLevel() const { return m_Level; }
    int GetPalette() const { return m_PaletteNumber; }
    int GetLandNumber() const { return m_LandNumber; }
    const MapNodeData& GetLevelRecord() const { return m_LevelRecord; }
    bool IsGameOverFlagSet() const { return m_GameOver; }

    // ---- Level end, rewards and return (filled with the level end) ----
    void CommunicateLevelComplete(bool flag) override;
    void CommunicateGameOver() override;
    virtual void ShowLevelCompleteSequence(int n);
    virtual void ShowGameOverSequence(int n);
    void HideLevelComplete() override;
    void HideGameOver() override;
    virtual void OnLevelCompleteSequenceDone();
    virtual void ShowQuestLevelCompleteDialog();
    virtual void OnGameOverSequenceDone();
    virtual void ShowRetryDialog();
    virtual void ReplayLevel();
    // "UNLOCK_LEVEL": pays and skips the level.
    virtual void UnlockLevel();
    // "LEVEL_COMPLETE_DIALOG_CLOSED": the quest reward and the way back.
    virtual void OnLevelCompleteDialogClosed();
    void GiveCoins(int coins, bool fromToughBlocks) override;
    void SubtractToughBlockCoinsOnLoss();
    void CheckForNewMaxLevel();
    int CheckForQuickplayUnlock();
    virtual void SetHighScores(bool askToShare);
    virtual bool CheckForBossDefeatDialog();
    virtual void TransitionBackToLandMap(bool first, bool second, int code);

    // ---- Bonus goals (filled with the bonus goals) ----
    void SetSecondaryObjective(int type) { m_SecondaryObjective = type; }
    int GetSecondaryObjective() override;
    void SetSecondaryObjectiveGoal(int goal) { m_SecondaryObjectiveGoal = goal; }
    int GetSecondaryObjectiveGoal() override;
    virtual void SetupSecondaryObjectives();
    void SetSecondaryObjectiveInProgress();
    void SetSecondaryObjectiveCompleted();
    void SetSecondaryObjectiveFailed() override;
    virtual void CommunicateSecondaryObjectiveAchieved();
    void CheckSecondaryObjectiveScore();
    void UpdateSecondaryObjectiveTimer(int ms);
    void CheckSecondaryObjectiveAllClear() override;
    void CountClick() override;
    void CountBadClick() override;
    void UpdateAccuracy();
    void UpdateSecondaryObjectiveAccuracy();
    void CheckSecondaryBigGroup(int size) override;
    void CheckSecondaryNoPowerups() override;
    void CheckForLevelEndSecondaryComplete();
    virtual void DisplaySecondaryObjectiveIntroDialog();
    // The goal's result so far; read at level end after CheckForLevelEndSecondaryComplete.
    bool IsSecondaryObjectiveCompleted() const { return m_SecondaryObjectiveCompleted; }
    bool IsSecondaryObjectiveFailed() const { return m_SecondaryObjectiveFailed; }
    int GetSecondaryTimeLeft() const { return m_SecondaryTimeLeft; }
    int GetAllClearCount() const { return m_AllClearCount; }

    // ---- Power-up tray (filled with the tray) ----
    virtual void CreatePowerupTray();
    virtual void InitializePowerupTray();
    virtual void SetPowerupTrayInventory();
    void CommunicateTrayPowerupClick(int type) override;
    // The tray power-up waiting to be placed, -1 for none.
    int GetPowerupTrayClickedType() override;
    void ResetPowerupTrayClickedType() override;
    void PutPlaceablePowerupBack();
    void AddTraySprite(int type) override;
    virtual void RemovePowerupTraySprite();
    void ReorganizeTrayPowerups();

    // ---- Board flash and block warp (filled with the multi-board games) ----
    // The flash's animation group is this name followed by the board's 1-based position.
    static const char* const FLASH_NAME;
    // The group of one warped block's flight.
    static const char* const WARP_NAME;
    // Pulses the board's frame and covers red and white until called with false.
    void FlashBoard(bool on, GameBoardBase* board) override;
    // Copies of the blocks fly from the board to empty cells of the other board.
    void WarpBlocks(GameBoardBase* from, const std::vector<BlockSprite*>& blocks) override;
    void OnWarpAnimationDone(BlockSprite* block);
    // Whether warped blocks are still flying to the board.
    bool IsWarpingTo(const GameBoardBase* board) const override;
    const std::vector<TZ2::SmartPtr<BlockSprite>>& GetWarpingBlocks() const { return m_WarpingBlocks; }

    // ---- HUD and sound, in SceneGameBaseHud.cpp / SceneGameBaseSound.cpp ----
    // Heads-up display, points pop-ups and the challenge title.
    virtual void SetupUILabels();
    void SetScoreSprite(int score) override;
    void SetLevelSprite(int level) override;
    // Rolls the score label towards the score; at once with the flag.
    void UpdateScoreSprite(bool now);
    void SetLinesLeftSprite(int lines) override;
    void SetUICoinCount(int coins);
    void ShowBonusScore(int points, float x, float y) override;
    void OnBonusScoreDoneAnimating(NumberLabel* label);
    virtual void DisplayChallengeTitle();
    // Sounds, music, backgrounds, watermarks and ambients.
    void CreateSoundNodeMap();
    void PlaySoundNode(TZ2::UTF8String name, bool restart) override;
    void StopSoundNode(TZ2::UTF8String name, bool flag) override;
    void PlayHourglassSoundLoop() override;
    virtual void PlayBackgroundLoop();
    virtual void SetGameplayBackgroundImage();
    // The picture SetGameplayBackgroundImage takes, (name, section); an
    // empty section for none.
    virtual std::pair<std::string, std::string> BackgroundImageResource() const;
    virtual void SetupWatermarks();
    void CreateSceneAmbients();

    // The level number; quick play writes it before the scene is shown.
    int m_Level = 1;
    // Clicks counted by the boards in the game, and those that removed nothing.
    int m_ClickCount = 0;
    int m_BadClickCount = 0;

protected:
    // The steps of OnInitialize: the HUD's nodes found and hidden or shown,
    // the quest's avatar beside the board, the level console and lines title
    // of the mode, and the last lines' siren.
    void FindHudNodes();
    void CreateAvatar();
    void SetUpLevelAndLinesTitles();
    void CreateLinesSiren();
    // The row of the scene's game mode; null for a number no mode uses.
    const GameModes::Mode* ModeRow() const { return GameModes::Find(m_GameMode); }
    // The continuous modes count lines played instead of lines left.
    bool LinesCountUp() const;
    // Nodes of the description, found once.
    TZ2::GameNode* FindChild(const std::string& name) const;
    // The board's 1-based position in the board list; 0 when it is not there.
    int BoardPosition(const GameBoardBase* board) const;
    // Adds a board as the layout says: parent scene, list, drawing order, scale, place.
    GameBoardBase* AddBoard(GameBoardBase* board, float scale, float x, float y, bool covers);
    // Acts on the pause requests gathered since the last tick.
    void HandlePauseRequests();
    // Lost, or won and not yet in the next level: the ending runs on to its
    // own dialog or to the next level, and no menu or pause may open over it.
    bool HasGameEnded() const;
    bool IsDialogOpen(const std::string& name) const;
    // Builds and shows the dialog; a description the data lacks is named on stderr.
    TZ2::Dialog* OpenDialog(const std::string& name);
    // Builds the level-complete dialog of that description and fills it with
    // the level's results; a bonus goal met, but the hidden one, earns a
    // token. Null, with a line on stderr naming who, when the data has no
    // such dialog; one of another class is built but not filled.
    TZ2::Dialog* BuildLevelCompleteDialog(const std::string& name, const char* who);
    // Its sound, the music's end, and the dialog shown below the pop-up menus.
    void ShowLevelCompleteDialog(TZ2::Dialog* built);
    bool WindowHasFocus() const;
    // The level goes to play once its blocks are in; a pause whose dialog is
    // still open makes play the state it returns to instead (true then).
    bool PlayOnceBlocksAreIn();
    // The bonus goal's HUD text; nothing without the label.
    void SetSecondaryText(const TZ2::UTF8String& text);
    // A particle effect of the layout, kept when it finishes; null without it.
    TZ2::ParticleEffect* FindParticle(const char* name) const;
    // The tray slot of a block type; null when the tray has none.
    PowerupTraySprite* FindTraySlot(int type) const;
    // Adds one to the profile's stock of a tray type (delta may be negative) and returns the new count.
    int ChangeTrayStock(int type, int delta);

    TZ2::SmartPtr<TZ2::Button> m_PauseButton;
    bool m_PauseRequest = false;
    bool m_MenuRequest = false;
    bool m_DialogOpen = false;
    bool m_FocusLostRequest = false;
    uint32_t m_LastSpaceBarTime = 0;
    float m_Accuracy = 0.0f; // percent
    bool m_SecondaryObjectiveCompleted = false;
    bool m_SecondaryObjectiveFailed = false;
    bool m_QuestMode = false;
    int m_PausePowerupCount = 0;
    int m_ToughBlockCoins = 0;
    std::vector<TZ2::SmartPtr<GameBoardBase>> m_Boards;
    std::vector<TZ2::SmartPtr<PowerupTraySprite>> m_TraySlots;
    std::vector<TZ2::SmartPtr<BlockSprite>> m_WarpingBlocks;
    // Each flying block's flight, so that a later warp can replace it.
    std::map<const BlockSprite*, std::weak_ptr<TZ2::ModifierGroup>> m_WarpFlights;
    std::map<TZ2::UTF8String, std::shared_ptr<TZ2::SoundNode>> m_SoundNodes;
    TZ2::SmartPtr<BlockSprite> m_HeldBlock;
    MapNodeData m_LevelRecord;
    int m_LandNumber = -1;
    eGameMode m_GameMode = eGameMode::CLASSIC;
    int m_AestheticMode = 0;
    int m_SecondaryObjective = 0;
    int m_SecondaryObjectiveGoal = -1;
    int m_Score = 0;
    int m_ScoreAtLevelStart = 0;
    bool m_HighScoreDialogOpen = false;
    bool m_ShareQuestionAsked = false;
    eGameState m_GameState = eGameState::READY;
    eGameState m_SavedState = eGameState::READY;
    int m_ShownScore = 0;
    // The roll-up's next step, kept between heartbeats.
    int m_ScoreRollUpStep = 0;
    int m_PaletteNumber = 0;
    bool m_GameOver = false;
    int m_AllClearCount = 0;
    int m_SecondaryTimeLeft = 0; // ms
    int m_HeldTrayType = -1;
    int m_FinishingBoards = 0;
    int m_LevelCoins = 0;
    TZ2::SmartPtr<TZ2::Sprite> m_LevelCompleteSprite;
    TZ2::SmartPtr<TZ2::Sprite> m_GameOverSprite;
    TZ2::SmartPtr<NumberLabel> m_LinesLabel;
    TZ2::SmartPtr<NumberLabel> m_LevelLabel;
    TZ2::SmartPtr<NumberLabel> m_ScoreLabel;
    TZ2::SmartPtr<TZ2::Label> m_SecondaryText;
    TZ2::SmartPtr<TZ2::Sprite> m_SecondaryInProgress;
    TZ2::SmartPtr<TZ2::Sprite> m_SecondaryFailed;
    TZ2::SmartPtr<TZ2::Sprite> m_SecondaryCompleted;
    TZ2::SmartPtr<TZ2::Sprite> m_OpponentCursor;
    TZ2::SmartPtr<AvatarSprite> m_Avatar;
    TZ2::SmartPtr<QuarrixAI> m_ComputerOpponent;
    TZ2::SmartPtr<TZ2::ParticleEffect> m_LinesSiren;

    // ---- HUD ----
public:
    // One heartbeat of the score roll-up: moves shown towards score without
    // passing it and returns the step for the next heartbeat, 1 once caught up.
    static int RollUpScore(int& shown, int score, int step);
    // The last-lines warning beside the lines label; null without that label.
    TZ2::ParticleEffect* GetLinesSiren() const { return m_LinesSiren.get(); }

    // ---- Sound ----
public:
    // The sound node table's keys, in the order it is built: the scene's own,
    // then the power-ups' sounds.
    static std::vector<const char*> SoundNodeKeys();
    // The table's node of a key; null, with a diagnostic, for a key it lacks.
    TZ2::SoundNode* GetSoundNode(const TZ2::UTF8String& key) const;
};
