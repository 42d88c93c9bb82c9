#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "dialogs/DialogQuarrix.h"
#include "main/GameModes.h"

namespace TZ2
{
class Button;
class GameNode;
class HighScoreEntry;
class HighScoreTable;
class Label;
class Modifier;
class ModifierBlink;
class OnlineHighscoreRange;
class Switch;
} // namespace TZ2

class DialogYesNo;

// The score tables of the eight quick-play modes, ten places at a time, in
// two views: this machine's tables and the online ones. The player pages
// through the modes, scrolls by ten, switches the view and may clear every
// local table. Opened after a game, it shows that game's mode and makes the
// new score pulse.
class DialogHighScore : public DialogQuarrix
{
public:
    static constexpr int ROW_COUNT = 10;
    static constexpr int MODE_COUNT = GameModes::QUICK_PLAY_COUNT;
    // A local table made for a mode that has none keeps this many entries.
    static constexpr int LOCAL_TABLE_SIZE = 50;
    // Both online requests give up after this long (ms).
    static constexpr uint32_t ONLINE_TIMEOUT_MS = 5000;
    static const char* const EMPTY_CELL;
    static const char* const COMMAND_CLOSED;

    // A row's cells.
    enum eColumn
    {
        COLUMN_PLACE,
        COLUMN_NAME,
        COLUMN_SCORE,
        COLUMN_LEVEL,
        COLUMN_COUNT
    };

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogHighScore();
    ~DialogHighScore() override;

    // Builds the ten rows from the "panel" prototype and binds the children.
    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void OnShow() override;
    // Shows a finished online reply.
    void Tick(int ms) override;
    // "GLOBAL_LOCAL", "CLEAR_SCORES", "SCROLL_UP" and "SCROLL_DOWN".
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    static void OnCloseClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPrevClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnNextClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);

    // The tables follow quick play's mode index 0..7: the index to the game
    // mode and back (an unknown mode is index 0), and a mode to its local
    // table's name.
    static eGameMode GetModeFromIndex(int index);
    static int GetIndexFromMode(eGameMode mode);
    static std::string GetTableName(eGameMode mode);
    // The score manager's table of that name, made and registered when missing.
    static std::shared_ptr<TZ2::HighScoreTable> GetHighScoreTable(const std::string& name);

    // Written by the opener before activation.
    bool m_ShowOnline;
    bool m_AfterGame;
    eGameMode m_GameMode;

    // What the dialog shows, for its callers and tests.
    bool IsGlobalView() const { return m_GlobalView; }
    int GetModeIndex() const { return m_ModeIndex; }
    int GetScrollOffset() const { return m_ScrollOffset; }
    int GetOnlineTotal() const { return m_OnlineTotal; }
    bool WasShareOffered() const { return m_ShareOffered; }
    TZ2::Label* GetCell(int row, eColumn column) const;
    TZ2::Label* GetMessageLabel() const { return m_Message.get(); }
    TZ2::Button* GetUpButton() const { return m_ButtonUp.get(); }
    TZ2::Button* GetDownButton() const { return m_ButtonDown.get(); }
    TZ2::ModifierBlink* GetHighlight() const { return m_Highlight.get(); }
    const std::shared_ptr<TZ2::OnlineHighscoreRange>& GetOnlineRequest() const { return m_OnlineRequest; }

private:
    void UpdateMode();
    void UpdateScores();
    void UpdateLocalScores();
    void UpdateOnlineScores();
    void UpdateOnlineInfo();
    void OnOnlineScoresUpdated();
    void SetLocalCurrentPosition();
    void ClearScores();
    void ApplyHighlightAnimation(int row);
    void StopHighlight();
    void OnClearYes();
    // The message label without animations, showing text.
    void ShowMessage(const std::string& text);
    // The shown view's refresh after a scroll.
    void RefreshView();
    void SetScrollButtons(int total);
    void FillRow(int row, int place, const TZ2::HighScoreEntry& entry);

    TZ2::SmartPtr<DialogYesNo> m_ClearQuestion;
    TZ2::SmartPtr<TZ2::Label> m_Rows[ROW_COUNT][COLUMN_COUNT];
    TZ2::SmartPtr<TZ2::Label> m_Message;
    TZ2::SmartPtr<TZ2::Label> m_ModeName;
    TZ2::SmartPtr<TZ2::Label> m_Extras;
    TZ2::SmartPtr<TZ2::Switch> m_ViewSwitch;
    TZ2::SmartPtr<TZ2::Button> m_ButtonClear;
    TZ2::SmartPtr<TZ2::GameNode> m_HeaderLocal;
    TZ2::SmartPtr<TZ2::GameNode> m_HeaderGlobal;
    TZ2::SmartPtr<TZ2::Button> m_ButtonUp;
    TZ2::SmartPtr<TZ2::Button> m_ButtonDown;
    std::shared_ptr<TZ2::ModifierBlink> m_Highlight;
    std::shared_ptr<TZ2::Modifier> m_Dots;
    bool m_HighlightLatest;
    bool m_GlobalView;
    std::shared_ptr<TZ2::OnlineHighscoreRange> m_OnlineRequest;
    // The mode and offset the running range request was made for.
    int m_RequestModeIndex;
    int m_RequestOffset;
    int m_ModeIndex;
    bool m_ShareOffered;
    int m_OnlineTotal;
    int m_LocalCount;
    int m_ScrollOffset;
    bool m_OnlineHandled;
};
