/*
 * Draws score tables ten rows at a time from either the local HighScoreManager or the online
 * service. m_ModeIndex, m_ScrollOffset and m_GlobalView together decide which page is on screen;
 * the click handlers and HandleCommand change them and then redraw. Local pages are filled at once
 * by UpdateLocalScores, while UpdateOnlineScores only starts a request whose reply Tick picks up
 * and hands to OnOnlineScoresUpdated. SetProperties has to run before OnShow, since it makes the
 * rows and finds the labels that OnShow fills.
 */
#include "dialogs/DialogHighScore.h"

#include <functional>

#include "core/ObjectFactory.h"
#include "core/Utils.h"
#include "dialogs/DialogSettings.h"
#include "dialogs/DialogShareOnlineScore.h"
#include "dialogs/DialogYesNo.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "io/AbstractProperty.h"
#include "io/BasicProperties.h"
#include "io/HighScoreEntry.h"
#include "io/HighScoreManager.h"
#include "io/HighScoreTable.h"
#include "io/OnlineHighscoreInfo.h"
#include "io/OnlineHighscoreRange.h"
#include "io/PropertyNode.h"
#include "main/QuarrixPlayer.h"
#include "modifier/AnimTree.h"
#include "modifier/Animate.h"
#include "modifier/ModifierBlink.h"
#include "platform/Platform.h"
#include "script/LuaVar.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "sprite/Switch.h"
#include "utils/Children.h"
#include "utils/OnlineScores.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
// The score tables are quick play's modes, in its order; the last column
// counts the level, or the lines where they count up.
const GameModes::Mode& ModeOfIndex(int index)
{
    // An index quick play does not know falls back to the mode at 0, which must exist because its
    // pointer is dereferenced unchecked.
    const GameModes::Mode* mode = GameModes::FindQuickPlay(index);
    return mode ? *mode : *GameModes::FindQuickPlay(0);
}

const char* ColumnKey(const GameModes::Mode& mode)
{
    return mode.linesCountUp ? "TEXT_LINES_PLAYED_TITLE" : "TEXT_HIGH_SCORE_LEVEL";
}

const char* const COLUMN_NAMES[DialogHighScore::COLUMN_COUNT] = {"LABEL_PLACE", "LABEL_NAME", "LABEL_SCORE",
                                                                 "LABEL_LEVEL"};
const char* const PROTOTYPE_PANEL = "panel";
const char* const PROP_Y = "y";
const char* const TEXT_UPDATING = "CTEXT_HIGHSCORES_UPDATING";
const char* const TEXT_ERROR = "CTEXT_HIGHSCORES_ERROR";
const char* const TEXT_CLEAR_SCORES = "TEXT_HIGH_SCORE_CLEAR_SCORES";
const char* const TEXT_CLEAR_SCORES_HEADER = "TEXT_CLEAR_SCORES_HEADER";
const char* const KEY_REQUEST_URL = "HIGHSCORE_REQUEST_URL";
const char* const KEY_INFO_URL = "HIGHSCORE_INFO_URL";
const char* const KEY_GROUPING_SYMBOL = "CTEXT_DIGIT_GROUPING_SYMBOL";
const int DOTS_PERIOD_MS = 1000;
const int DOTS_MAXIMUM = 3;
// The pulse of a new score: between these alphas, rising and falling in 300 ms, 200 ms at the top.
const float PULSE_LOW = 0.5f;
const float PULSE_HIGH = 1.0f;
const int PULSE_FADE_MS = 300;
const int PULSE_HOLD_HIGH_MS = 200;

std::string String(const std::string& key)
{
    return g_App && g_App->m_BasicProperties ? g_App->m_BasicProperties->GetString(key) : std::string();
}

HighScoreManager* Scores() { return g_App ? g_App->m_HighScoreManager.get() : nullptr; }

std::string ScoreText(int score)
{
    const std::string symbol = Utils::GetDigitGroupingSymbol(KEY_GROUPING_SYMBOL);
    // Negating as unsigned avoids the overflow that -score would have for the smallest int; -1500
    // becomes 1500u and is printed with a minus in front.
    if (score < 0)
        return "-" + Utils::ToNumberString(0u - static_cast<unsigned>(score), symbol);
    return Utils::ToNumberString(static_cast<unsigned>(score), symbol);
}
} // namespace

const char* const DialogHighScore::EMPTY_CELL = "-";
const char* const DialogHighScore::COMMAND_CLOSED = "ON_HIGHSCORES_CLOSE";

std::shared_ptr<Factory> DialogHighScore::Factory() { return std::make_shared<NodeFactory<DialogHighScore>>(); }

DialogHighScore::DialogHighScore()
    : m_ShowOnline(false), m_AfterGame(false), m_GameMode(eGameMode::CLASSIC), m_HighlightLatest(false),
      m_GlobalView(false), m_RequestModeIndex(-1), m_RequestOffset(-1), m_ModeIndex(0), m_ShareOffered(false),
      m_OnlineTotal(0), m_LocalCount(0), m_ScrollOffset(0), m_OnlineHandled(false)
{
}

DialogHighScore::~DialogHighScore()
{
    // The animation tree was given these modifiers too, so releasing the pointers alone would
    // leave them working on the labels; marking them obsolete is what ends them.
    StopHighlight();
    if (m_Dots)
        m_Dots->SetObsolete(true);
}

eGameMode DialogHighScore::GetModeFromIndex(int index) { return ModeOfIndex(index).mode; }

int DialogHighScore::GetIndexFromMode(eGameMode mode)
{
    const GameModes::Mode* row = GameModes::Find(mode);
    return row && row->quickPlayIndex >= 0 ? row->quickPlayIndex : 0;
}

std::string DialogHighScore::GetTableName(eGameMode mode) { return ModeOfIndex(GetIndexFromMode(mode)).scoreTable; }

std::shared_ptr<HighScoreTable> DialogHighScore::GetHighScoreTable(const std::string& name)
{
    HighScoreManager* scores = Scores();
    if (!scores)
        return std::shared_ptr<HighScoreTable>();
    std::shared_ptr<HighScoreTable> table = scores->GetHighScoreTable(name);
    if (!table)
    {
        table = std::make_shared<HighScoreTable>(scores->GetUid(), LOCAL_TABLE_SIZE);
        scores->AddHighScoreTable(name, table);
    }
    return table;
}

void DialogHighScore::SetProperties(PropertyNode* node)
{
    DialogQuarrix::SetProperties(node);
    std::shared_ptr<PropertyNode> panel = node ? node->GetNode(PROTOTYPE_PANEL) : nullptr;
    ObjectFactory* factory = g_App ? g_App->m_ObjectFactory.get() : nullptr;
    // Without a prototype the cells stay null; FillRow, ClearScores and ApplyHighlightAnimation
    // test each cell, so the dialog still works with no rows.
    if (!panel || !factory)
        Platform::OutputDebugStringFormat("DialogHighScore '%s': no row prototype \"%s\"; no rows\n", GetName().c_str(),
                                          PROTOTYPE_PANEL);
    else
    {
        // Rows are stacked from the prototype's own y, each one lower by the height of the row
        // before: y 100 and height 30 put the ten rows at 100, 130 and so on to 370.
        float y = panel->HasProperty(PROP_Y) ? AbstractProperty::AsFloat(panel->GetProp(PROP_Y)) : 0.0f;
        for (int row = 0; row < ROW_COUNT; ++row)
        {
            // The object returned by CreateObject is a temporary; made takes hold of the sprite
            // before that temporary goes away at the end of the statement.
            SmartPtr<Sprite> made(dynamic_cast<Sprite*>(factory->CreateObject(panel.get()).get()));
            if (!made)
            {
                Platform::OutputDebugStringFormat("DialogHighScore '%s': the prototype \"%s\" builds no sprite\n",
                                                  GetName().c_str(), PROTOTYPE_PANEL);
                break;
            }
            made->SetY(y);
            // Cells are looked up inside the new row, because their names repeat in each row and a
            // search from the dialog could not tell the rows apart.
            for (int column = 0; column < COLUMN_COUNT; ++column)
                m_Rows[row][column] = RequireChild<Label>(made.get(), COLUMN_NAMES[column], "DialogHighScore");
            y += made->GetHeight();
            AddComponent(made.get(), false);
        }
    }
    m_ModeIndex = 0;
    m_Extras = RequireChild<Label>(this, "EXTRAS", "DialogHighScore");
    m_Message = RequireChild<Label>(this, "LABEL_MESSAGE", "DialogHighScore");
    m_ModeName = RequireChild<Label>(this, "MODE_NAME", "DialogHighScore");
    m_HeaderLocal = RequireChild<GameNode>(this, "HEADER_LOCAL", "DialogHighScore");
    m_HeaderGlobal = RequireChild<GameNode>(this, "HEADER_GLOBAL", "DialogHighScore");
    if (m_HeaderGlobal)
        m_HeaderGlobal->SetVisible(false);
    m_ButtonClear = RequireChild<Button>(this, "BUTTON_CLEAR", "DialogHighScore");
    m_ButtonUp = RequireChild<Button>(this, "BUTTON_UP", "DialogHighScore");
    m_ButtonDown = RequireChild<Button>(this, "BUTTON_DOWN", "DialogHighScore");
    const std::pair<const char*, iGuiMethod::Function> buttons[] = {{"BUTTON_OK", &DialogHighScore::OnCloseClick},
                                                                    {"BUTTON_PREV", &DialogHighScore::OnPrevClick},
                                                                    {"BUTTON_NEXT", &DialogHighScore::OnNextClick}};
    for (const auto& button : buttons)
        if (!dynamic_cast<Button*>(BindComponent(button.first, this, button.second)))
            Platform::OutputDebugStringFormat("DialogHighScore '%s': no button \"%s\"\n", GetName().c_str(),
                                              button.first);
}

void DialogHighScore::Setup(const LuaVar&) {}

void DialogHighScore::OnShow()
{
    DialogQuarrix::OnShow();
    m_ShareOffered = false;
    if (m_AfterGame)
    {
        m_ModeIndex = GetIndexFromMode(m_GameMode);
        m_HighlightLatest = true;
    }
    const bool online = OnlineScoresInUse();
    // Without online scores only the local view is reachable.
    m_GlobalView = m_AfterGame && m_ShowOnline && online;
    if (online)
    {
        m_ViewSwitch = RequireChild<Switch>(this, "GLOBAL_LOCAL", "DialogHighScore");
        // HandleCommand flips m_GlobalView rather than reading the switch, so the two have to
        // start out equal or the switch would show the opposite view from then on.
        if (m_ViewSwitch)
            m_ViewSwitch->SetChecked(m_GlobalView);
    }
    else if (GameNode* frame = GetChild("GLOBAL_BUTTONHOME", true))
        frame->SetVisible(false);
    else
        Platform::OutputDebugStringFormat("DialogHighScore '%s': no child \"GLOBAL_BUTTONHOME\"\n", GetName().c_str());
    // The order matters: UpdateOnlineInfo asks for the count of the current mode, and the local
    // position sets the scroll offset before UpdateScores draws that page. The count request
    // blocks, so opening the dialog can stall for up to ONLINE_TIMEOUT_MS, 5 seconds.
    UpdateMode();
    UpdateOnlineInfo();
    if (m_AfterGame && !m_GlobalView)
        SetLocalCurrentPosition();
    UpdateScores();
    CreateStandardShowAnimation();
}

Label* DialogHighScore::GetCell(int row, eColumn column) const
{
    return row >= 0 && row < ROW_COUNT && column >= 0 && column < COLUMN_COUNT ? m_Rows[row][column].get() : nullptr;
}

void DialogHighScore::UpdateMode()
{
    if (m_ModeName)
        m_ModeName->SetText(String(ModeOfIndex(m_ModeIndex).nameKey));
    if (m_Extras)
        m_Extras->SetText(String(ColumnKey(ModeOfIndex(m_ModeIndex))));
}

void DialogHighScore::UpdateOnlineInfo()
{
    // Nothing is asked of a service the player has not allowed.
    HighScoreManager* scores = Scores();
    if (!scores || !OnlineScoresInUse())
        return;
    // The name goes out only while the player shares scores.
    UTF8String name;
    auto* settings = dynamic_cast<QuarrixGameSettings*>(g_App->m_GameSettings.get());
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (player && settings && settings->ShareOnline())
        name = player->GetName();
    // The service is sent the number of the eGameMode value, not the quick-play index, so
    // renumbering that enum would ask for other tables.
    const int mode = static_cast<int>(GetModeFromIndex(m_ModeIndex));
    std::shared_ptr<OnlineHighscoreInfo> info =
        scores->UpdateInfo(String(KEY_INFO_URL), mode, name, scores->GetUid(), ONLINE_TIMEOUT_MS);
    if (!info)
        return;
    // If the wait gives no answer the total becomes -1, so OnOnlineScoresUpdated fills no row even
    // when a page arrives; an answer that failed leaves the former total in place.
    if (!info->WaitBlocking())
        m_OnlineTotal = -1;
    else if (!info->IsFailed())
        m_OnlineTotal = info->GetCount();
}

void DialogHighScore::UpdateScores()
{
    if (!m_GlobalView)
    {
        UpdateLocalScores();
        return;
    }
    auto* settings = g_App ? dynamic_cast<QuarrixGameSettings*>(g_App->m_GameSettings.get()) : nullptr;
    const bool shares = settings && settings->ShareOnline();
    // The share question comes up only in the online view, outside the after-game showing, and
    // while the player does not share.
    if (!m_AfterGame && !m_ShareOffered && !shares && OnlineScoresInUse())
    {
        // Set before the dialog is built, so a missing dialog is not looked for again on the next
        // mode or view change.
        m_ShareOffered = true;
        if (Scene* scene = MainScene())
        {
            if (Dialog* question = scene->ConstructDialog(DialogShareOnlineScore::NAME))
                scene->ActivateDialog(question);
            else
                Platform::OutputDebugStringFormat("DialogHighScore: the data has no dialog \"%s\"\n",
                                                  DialogShareOnlineScore::NAME);
        }
    }
    UpdateOnlineScores();
}

void DialogHighScore::ShowMessage(const std::string& text)
{
    if (!m_Message)
        return;
    // Running dots would write their own text over the new one, so they end before the label is
    // set.
    if (m_Dots)
    {
        m_Dots->SetObsolete(true);
        m_Dots.reset();
    }
    m_Message->RemoveAllModifiers();
    m_Message->SetVisible(true);
    m_Message->SetText(text);
}

void DialogHighScore::SetScrollButtons(int total)
{
    // With 25 entries, offset 10 enables both buttons (20 < 25) and offset 20 enables only up (30
    // is past the end). Totals of ten or less change nothing here; UpdateLocalScores disables the
    // buttons itself.
    if (total > ROW_COUNT)
    {
        for (Button* button : {m_ButtonUp.get(), m_ButtonDown.get()})
            if (button)
                button->SetVisible(true);
        if (m_ButtonUp)
            m_ButtonUp->SetEnabled(m_ScrollOffset > 0);
        if (m_ButtonDown)
            m_ButtonDown->SetEnabled(m_ScrollOffset + ROW_COUNT < total);
    }
}

void DialogHighScore::FillRow(int row, int place, const HighScoreEntry& entry)
{
    auto set = [this, row](eColumn column, const std::string& text) {
        if (m_Rows[row][column])
            m_Rows[row][column]->SetText(text);
    };
    set(COLUMN_PLACE, std::to_string(place));
    // Names from the service are plain text: the label draws no mark-up.
    set(COLUMN_NAME, entry.GetName());
    set(COLUMN_SCORE, ScoreText(entry.GetScore()));
    const auto* withLevel = dynamic_cast<const QuarrixScoreEntry*>(&entry);
    set(COLUMN_LEVEL, withLevel ? std::to_string(withLevel->GetLevel()) : std::string(EMPTY_CELL));
}

void DialogHighScore::UpdateLocalScores()
{
    ClearScores();
    ShowMessage(std::string());
    if (m_HeaderGlobal)
        m_HeaderGlobal->SetVisible(false);
    if (m_HeaderLocal)
        m_HeaderLocal->SetVisible(true);
    std::shared_ptr<HighScoreTable> table = GetHighScoreTable(GetTableName(GetModeFromIndex(m_ModeIndex)));
    // Kept for SCROLL_DOWN's limit. Without a table it is 0, so the loop below does not run and
    // table is not dereferenced.
    m_LocalCount = table ? table->GetEntries().size() : 0;
    // With 25 entries and offset 20, rows 0 to 4 show places 21 to 25 and the other rows keep the
    // dashes from ClearScores.
    for (int row = 0; row < ROW_COUNT && m_ScrollOffset + row < m_LocalCount; ++row)
    {
        const int index = m_ScrollOffset + row;
        const std::shared_ptr<HighScoreEntry>& entry = table->GetEntries()[index];
        if (!entry)
            continue;
        FillRow(row, index + 1, *entry);
        // GetLastPlace counts from 0 over the whole table like index, not over the visible rows,
        // so the pulse appears only when the page holds that entry.
        if (m_HighlightLatest && index == table->GetLastPlace())
            ApplyHighlightAnimation(row);
    }
    if (m_LocalCount > ROW_COUNT)
        SetScrollButtons(m_LocalCount);
    else
        for (Button* button : {m_ButtonUp.get(), m_ButtonDown.get()})
            if (button)
                button->SetEnabled(false);
}

void DialogHighScore::SetLocalCurrentPosition()
{
    ClearScores();
    ShowMessage(std::string());
    if (m_HeaderLocal)
        m_HeaderLocal->SetVisible(true);
    std::shared_ptr<HighScoreTable> table = GetHighScoreTable(GetTableName(GetModeFromIndex(m_ModeIndex)));
    // The new score becomes the top row, so offsets need not be multiples of ten: last place 12
    // shows places 13 to 22. A negative last place leaves the offset alone.
    if (m_HighlightLatest && table && table->GetLastPlace() >= 0)
        m_ScrollOffset = table->GetLastPlace();
}

void DialogHighScore::UpdateOnlineScores()
{
    if (m_HeaderGlobal)
        m_HeaderGlobal->SetVisible(true);
    if (m_HeaderLocal)
        m_HeaderLocal->SetVisible(false);
    HighScoreManager* scores = Scores();
    if (!scores)
        return;
    const int mode = static_cast<int>(GetModeFromIndex(m_ModeIndex));
    m_OnlineRequest = scores->UpdateRange(String(KEY_REQUEST_URL), mode, m_ScrollOffset, ROW_COUNT,
                                          QuarrixScoreEntry::Factory(), ONLINE_TIMEOUT_MS);
    m_RequestModeIndex = m_ModeIndex;
    m_RequestOffset = m_ScrollOffset;
    if (m_OnlineRequest)
        m_OnlineRequest->Start();
    const std::string text = String(TEXT_UPDATING);
    // ShowMessage ends the former dots, so it has to come before the new ones are made. g_App
    // needs no test below because Scores() has already returned a manager from it.
    ShowMessage(text);
    if (m_Message && g_App->m_AnimTree)
    {
        m_Dots = Animate::TextDots(m_Message.get(), text, DOTS_PERIOD_MS, DOTS_MAXIMUM);
        g_App->m_AnimTree->Then(m_Dots);
    }
    m_OnlineHandled = false;
}

void DialogHighScore::Tick(int ms)
{
    DialogQuarrix::Tick(ms);
    if (!m_OnlineRequest || !m_OnlineRequest->IsDone() || m_OnlineHandled)
        return;
    // A reply to a page no longer shown would fill rows under the wrong header.
    const bool current = m_GlobalView && m_RequestModeIndex == m_ModeIndex && m_RequestOffset == m_ScrollOffset;
    if (current && m_OnlineRequest->IsFailed())
    {
        ClearScores();
        ShowMessage(String(TEXT_ERROR));
        m_OnlineHandled = true;
    }
    else if (current)
        OnOnlineScoresUpdated();
    // Released last, since OnOnlineScoresUpdated reads the entries from it. A stale reply, such as
    // one arriving after a switch to the local view, is dropped here without touching the rows.
    m_OnlineRequest.reset();
}

void DialogHighScore::OnOnlineScoresUpdated()
{
    ClearScores();
    ShowMessage(std::string());
    const int start = m_OnlineRequest->GetStartPlace();
    // The limit is the count fetched by UpdateOnlineInfo, not the size of the reply; a place the
    // reply lacks keeps its dashes.
    for (int row = 0; row < ROW_COUNT && m_ScrollOffset + row < m_OnlineTotal; ++row)
    {
        std::shared_ptr<HighScoreEntry> entry = m_OnlineRequest->GetEntry<HighScoreEntry>(start + row);
        if (!entry)
            continue;
        // The service's places count from 0, hence the + 1.
        FillRow(row, entry->GetPlace() + 1, *entry);
        if (entry->IsCurrentPlayerScore())
            ApplyHighlightAnimation(row);
    }
    SetScrollButtons(m_OnlineTotal);
    m_OnlineHandled = true;
}

void DialogHighScore::StopHighlight()
{
    if (m_Highlight)
        m_Highlight->SetObsolete(true);
    m_Highlight.reset();
}

void DialogHighScore::ClearScores()
{
    // The pulse is stopped first, as it could otherwise change the alpha again after the reset
    // below; it may have left a row at anything from 0.5 to 1.
    StopHighlight();
    for (auto& row : m_Rows)
        for (SmartPtr<Label>& cell : row)
            if (cell)
            {
                cell->SetText(EMPTY_CELL);
                cell->SetAlpha(1.0f);
            }
}

void DialogHighScore::ApplyHighlightAnimation(int row)
{
    StopHighlight();
    if (!g_App || !g_App->m_AnimTree || row < 0 || row >= ROW_COUNT)
        return;
    m_Highlight =
        std::make_shared<ModifierBlink>(PULSE_LOW, PULSE_HIGH, PULSE_FADE_MS, PULSE_FADE_MS, PULSE_HOLD_HIGH_MS, 0, 0);
    for (SmartPtr<Label>& cell : m_Rows[row])
        if (cell)
            m_Highlight->AddClient(SmartPtr<Sprite>(cell.get()));
    g_App->m_AnimTree->Then(m_Highlight);
}

// Goes past UpdateScores, so scrolling does not bring up the share question.
void DialogHighScore::RefreshView()
{
    if (m_GlobalView)
        UpdateOnlineScores();
    else
        UpdateLocalScores();
}

void DialogHighScore::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == "GLOBAL_LOCAL")
    {
        m_GlobalView = !m_GlobalView;
        if (m_ButtonClear)
            m_ButtonClear->SetEnabled(!m_GlobalView);
        UpdateScores();
    }
    else if (command == "SCROLL_UP")
    {
        // The clamp matters after SetLocalCurrentPosition: offset 12 goes to 2 and then to 0, not
        // to -8.
        m_ScrollOffset = std::max(m_ScrollOffset - ROW_COUNT, 0);
        RefreshView();
    }
    else if (command == "SCROLL_DOWN")
    {
        // Moves on only when a further entry exists: offset 10 with 20 entries stays, as 10 + 10
        // is not below 20.
        if (m_ScrollOffset + ROW_COUNT < (m_GlobalView ? m_OnlineTotal : m_LocalCount))
            m_ScrollOffset += ROW_COUNT;
        RefreshView();
    }
    else if (command == "CLEAR_SCORES")
    {
        Scene* scene = CurrentScene();
        m_ClearQuestion = DialogYesNo::CreateYesNoDialog(TEXT_CLEAR_SCORES, TEXT_CLEAR_SCORES_HEADER, scene);
        if (!m_ClearQuestion)
            return;
        // The callback lives in the question's button and may outlast this dialog, so it holds a
        // weak pointer and does nothing once the dialog is gone.
        WeakPtr<DialogHighScore> self(this);
        if (Button* yes = m_ClearQuestion->GetButtonYes())
            yes->GetLuaTable()["onClick"] = std::function<void()>([self] {
                if (SmartPtr<DialogHighScore> dialog = self.lock())
                    dialog->OnClearYes();
            });
        scene->ActivateDialog(m_ClearQuestion.get());
    }
}

void DialogHighScore::OnClearYes()
{
    if (HighScoreManager* scores = Scores())
        scores->ClearAllTables();
    StopHighlight();
    UpdateScores();
    if (m_ClearQuestion)
    {
        // The local pointer keeps the question alive through CloseDialog, while the member is
        // already empty should closing lead back here.
        SmartPtr<DialogYesNo> question = m_ClearQuestion;
        m_ClearQuestion.reset();
        question->CloseDialog();
    }
}

void DialogHighScore::OnCloseClick(BaseObject* target, BaseObject*)
{
    auto* dialog = dynamic_cast<DialogHighScore*>(target);
    if (!dialog)
        return;
    // The scene may release the dialog while handling the command, so it is kept alive until the
    // hide animation has been started.
    SmartPtr<DialogHighScore> keep(dialog);
    if (Scene* scene = MainScene())
        scene->HandleCommand(COMMAND_CLOSED, nullptr);
    dialog->CreateStandardHideAnimation();
}

void DialogHighScore::OnPrevClick(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogHighScore*>(target))
    {
        // Adding MODE_COUNT - 1 steps back without a negative operand, whose remainder would be
        // negative in C++: with 8 modes, 0 goes to 7 % 8 = 7.
        dialog->m_ModeIndex = (dialog->m_ModeIndex + MODE_COUNT - 1) % MODE_COUNT;
        dialog->UpdateMode();
        dialog->UpdateScores();
    }
}

void DialogHighScore::OnNextClick(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogHighScore*>(target))
    {
        dialog->m_ModeIndex = (dialog->m_ModeIndex + 1) % MODE_COUNT;
        dialog->UpdateMode();
        dialog->UpdateScores();
    }
}
