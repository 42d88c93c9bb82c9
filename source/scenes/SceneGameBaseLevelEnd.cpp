// The play scene's level end: the end sequences, rewards, scores, retry and
// the way back to the land map.
#include "scenes/SceneGameBase.h"

#include "core/Utils.h"
#include "dialogs/DialogHighScore.h"
#include "dialogs/DialogLevelComplete.h"
#include "dialogs/DialogRetry.h"
#include "dialogs/DialogSettings.h"
#include "framework/Application.h"
#include "framework/SceneManager.h"
#include "io/BasicProperties.h"
#include "io/HighScoreManager.h"
#include "io/HighScoreTable.h"
#include "io/OnlineHighscoreSubmit.h"
#include "main/GameBoardBase.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneQuickPlay.h"
#include "script/LuaTableRef.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sprite/Label.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/NumberLabel.h"
#include "utils/OnlineScores.h"
#include "utils/SceneLaunch.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const PLACEHOLDER = "MENU_POPUP_Z_ORDER_PLACEHOLDER";
const char* const DIALOG_COMPLETE = "DIALOG_COMPLETE";
const char* const DIALOG_COMPLETE_B = "DIALOG_COMPLETE_B";
const char* const DIALOG_RETRY = "DIALOG_RETRY";
const char* const DIALOG_QUEST_RETRY = "DIALOG_QUEST_RETRY";
const char* const DIALOG_SHARE = "DIALOG_SHARE_ONLINE_SCORE";
const char* const DIALOG_HIGHSCORES = "DIALOG_HIGHSCORES";
const char* const SUBMIT_URL_KEY = "HIGHSCORE_SUBMIT_URL";
const char* const TRANSITION_TO_LAND = "TRANSITION_TIP_NODELAY";
const char* const UNLOCK_SOUND = "SOUND_CASINOGENERIC_TOTALBLOSSOM";
const char* const UNLOCK_SOUND_SECTION = "default";
// This goal is kept apart from the other secondary objectives: meeting it earns no token in
// BuildLevelCompleteDialog, but costume pieces in OnLevelCompleteDialogClosed.
const int HIDDEN_GOAL = 9;
// UnlockLevel compares this with the player's furthest land. With land 7 as both the furthest and
// the current land, a bought boss opens land 8; with land 8 as both, the furthest land stays as it
// is.
const int LAST_LAND_UNLOCKED_BY_BOSS = 7;
// A level can be bought for a multiple of its coin reward: a reward of 40 makes a price of 200.
// ShowRetryDialog shows the price and UnlockLevel charges it, so both must use this factor.
const int UNLOCK_PRICE_FACTOR = 5;
const int SCORE_TABLE_LIMIT = 50;
const int SUBMIT_ACTION = 1;
const uint32_t SUBMIT_TIMEOUT_MS = 5000;
const unsigned long SUBMIT_PAUSE_MS = 750;
const int GAME_OVER_FADE_MS = 1000;

// The score table of a mode without one.
const char* const UNKNOWN_SCORE_TABLE = "?unknown";

// Gives an empty text when there is no application or no string table. A key that is missing from
// the table is only logged, and the result is then whatever GetString gives for it.
std::string Text(const std::string& key)
{
    std::shared_ptr<BasicProperties> strings = g_App ? g_App->m_BasicProperties : nullptr;
    if (!strings)
        return std::string();
    if (!strings->HasString(key))
        Platform::OutputDebugStringFormat("Play scene: no string \"%s\"\n", key.c_str());
    return strings->GetString(key);
}

// Without a random generator the draw is always lo, so callers must be able to live with the
// lowest value.
int Draw(int lo, int hi) { return Random::g_Random ? Random::g_Random->GetInt(lo, hi) : lo; }

void CallScript(const char* function, int argument) { CallScriptFunction("Play scene", function, argument); }

// Either node may be null, as callers pass FindChild results straight in. The node then stays
// where it already is in the tree.
void LinkBeforePlaceholder(GameNode* placeholder, GameNode* node)
{
    if (placeholder && node)
        GameTree::LinkNodeBefore(placeholder, node);
}

// Null when there is no application, no settings object, or settings of another type, so the
// result needs a check before use.
QuarrixGameSettings* Settings()
{
    return g_App ? dynamic_cast<QuarrixGameSettings*>(g_App->m_GameSettings.get()) : nullptr;
}
} // namespace

// Ends a won level: input is closed, the mode's bookkeeping is done, the boards are filled and the
// banner sequence starts. From there HideLevelComplete and OnLevelCompleteSequenceDone carry on.
// The check on the state keeps a repeated report from running the bookkeeping twice.
void SceneGameBase::CommunicateLevelComplete(bool flag)
{
    if (m_GameState == eGameState::LEVEL_COMPLETE)
        return;
    if (m_GameMode != eGameMode::PUZZLE && m_LinesLabel)
        m_LinesLabel->SetNumber(0);
    EnableUndoButton(false);
    EnableHintButton(false);
    if (m_QuestMode)
    {
        Animate::Stop("BossAttack");
        StopAI();
        // The secondary objective has to be settled here, since the map node's state, the dialog
        // and the token are all derived from its result later on.
        CheckForLevelEndSecondaryComplete();
    }
    else
        CheckForNewMaxLevel();
    // The state changes before the boards are filled, so a report of completion that arrives
    // during the fill is turned away by the check at the top.
    SetState(eGameState::LEVEL_COMPLETE);
    // A copy: a board's fill may end the level's boards list only through the scene.
    const std::vector<SmartPtr<GameBoardBase>> boards = m_Boards;
    for (const SmartPtr<GameBoardBase>& board : boards)
        if (!board->IsAI())
            board->FillInEmptySpacesOnLevelComplete(flag);
    PutPlaceablePowerupBack();
    ShowLevelCompleteSequence(0);
}

// Ends a lost level. Coins from tough blocks were credited as they were earned, so a quest level
// takes them back first. The way on is through HideGameOver to OnGameOverSequenceDone, which picks
// the retry dialog or the high scores.
void SceneGameBase::CommunicateGameOver()
{
    if (m_QuestMode)
        SubtractToughBlockCoinsOnLoss();
    EnableUndoButton(false);
    EnableHintButton(false);
    PutPlaceablePowerupBack();
    UpdateScoreSprite(true);
    m_GameOver = true;
    ShowGameOverSequence(0);
    StopAI();
    SetState(eGameState::GAME_OVER);
}

void SceneGameBase::ShowLevelCompleteSequence(int n)
{
    PlaySoundNode("SOUND_LEVEL_COMPLETE", true);
    GameNode* banner = FindChild("LEVEL_COMPLETE");
    if (banner)
    {
        // The banner is first made a child of the scene itself, then moved in front of the
        // placeholder if there is one. Without a placeholder it keeps the place the first link
        // gave it.
        GameTree::LinkNodeUnder(this, banner);
        LinkBeforePlaceholder(FindChild(PLACEHOLDER), banner);
    }
    if (auto* text = ChildAs<Label>(this, "LEVEL_COMPLETE_TEXT"))
    {
        // Puzzle levels draw from one text more than the other modes: TEXT_COMPLETE_1 can come up
        // only there. A draw of 5 shows TEXT_COMPLETE_5 in either case.
        const int first = m_GameMode == eGameMode::PUZZLE ? 1 : 2;
        text->SetText(UTF8String(Text("TEXT_COMPLETE_" + Utils::ToString(Draw(first, 12)))));
        if (banner)
            GameTree::LinkNodeUnder(banner, text);
    }
    CallScript("LEVELCOMPLETE_showSequence", n);
}

void SceneGameBase::ShowGameOverSequence(int n)
{
    // The second line of the loss message is swapped only on a draw of 1. Otherwise, and also
    // without a random generator, where the draw is 0, the label keeps its text.
    if (auto* second = ChildAs<Label>(this, "SECONDARY_LOSE"))
        if (Draw(0, 2) == 1)
            second->SetText(UTF8String(Text("TEXT_SECOND_LOSE_2")));
    PlaySoundNode("SOUND_GAME_OVER", true);
    CallScript("GAMEOVER_showSequence", n);
}

// Counts down the boards that are still finishing and hides the banner when the last one reports.
// With two boards the first call goes from 2 to 1 and does nothing more, and the second goes from
// 1 to 0 and runs the script. Calls at 0 change nothing.
void SceneGameBase::HideLevelComplete()
{
    const int before = m_FinishingBoards;
    if (m_FinishingBoards > 0)
        --m_FinishingBoards;
    if (before == 1)
        CallScript("LEVELCOMPLETE_hideSequence", 0);
}

// Uses the same countdown as HideLevelComplete, but the last board starts a fade here in code, and
// its end calls OnGameOverSequenceDone.
void SceneGameBase::HideGameOver()
{
    const int before = m_FinishingBoards;
    if (m_FinishingBoards > 0)
        --m_FinishingBoards;
    if (before != 1)
        return;
    std::shared_ptr<ModifierGroup> group = Animate::Animation("HideLevelComplete");
    // Without an animation to hang the fade on, the callback would never come and the game would
    // stay on the banner, so the next step is taken at once.
    if (!group)
    {
        OnGameOverSequenceDone();
        return;
    }
    // A missing banner is replaced by a delay of the same length, so the next step comes after one
    // second either way.
    auto* banner = ChildAs<Sprite>(this, "GAME_OVER");
    std::shared_ptr<Modifier> fade =
        banner ? std::shared_ptr<Modifier>(Animate::Alpha(banner, 0.0f, GAME_OVER_FADE_MS, false))
               : std::shared_ptr<Modifier>(Animate::Delay(GAME_OVER_FADE_MS));
    group->Then(fade)->Then(Animate::Call(this, &SceneGameBase::OnGameOverSequenceDone));
}

void SceneGameBase::OnLevelCompleteSequenceDone()
{
    if (!m_QuestMode)
    {
        InitializeLevel(m_Level + 1);
        StartGame(m_Level + 1);
        return;
    }
    // 1 marks a bonus objective that is still to be won on this node. 0 stands both for a level
    // without one and for one that was met.
    const int open = (m_SecondaryObjective > 0 && !m_SecondaryObjectiveCompleted) ? 1 : 0;
    // The coins must be paid before the node is marked completed below: in puzzle mode GiveCoins
    // pays nothing for a node that already has that state, so the other order would cost the
    // player the first reward.
    GiveCoins(m_LevelRecord.m_CoinReward, false);
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
    {
        const int node = player->GetCurrentNode();
        player->SetMapNodeState(m_LandNumber, node, NODE_COMPLETED, false);
        player->SetMapNodeSecondaryState(m_LandNumber, node, open);
    }
    ShowQuestLevelCompleteDialog();
}

// Constructs the dialog and fills in the level's results, and also awards the token for a met
// bonus objective. Because of that award it must be called once per completed level. The token is
// given even if the dialog could not be built, and the caller may get null.
Dialog* SceneGameBase::BuildLevelCompleteDialog(const std::string& name, const char* who)
{
    Dialog* built = ConstructDialog(name);
    auto* dialog = dynamic_cast<DialogLevelComplete*>(built);
    if (!dialog)
        Platform::OutputDebugStringFormat("%s: the data has no level-complete dialog \"%s\"\n", who, name.c_str());
    else
    {
        dialog->m_StartScore = m_ScoreAtLevelStart;
        dialog->m_FinalScore = m_Score;
        dialog->m_CoinsEarned = m_LevelCoins;
        dialog->m_Accuracy = m_Accuracy;
        dialog->m_BonusGoalType = m_SecondaryObjective;
        dialog->m_BonusGoalAchieved = m_SecondaryObjectiveCompleted;
    }
    if (m_SecondaryObjectiveCompleted && m_SecondaryObjective != HIDDEN_GOAL)
        if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
            ++player->m_Tokens;
    return built;
}

// Accepts null: the sound still plays and the music still stops, but no dialog opens.
void SceneGameBase::ShowLevelCompleteDialog(Dialog* built)
{
    PlaySoundNode("SOUND_SHOW_LEVEL_COMPLETE_DIALOG", true);
    if (SoundManager* sounds = Sounds())
        sounds->StopStream();
    if (!built)
        return;
    ActivateDialog(built);
    LinkBeforePlaceholder(FindChild(PLACEHOLDER), built);
}

void SceneGameBase::ShowQuestLevelCompleteDialog()
{
    // A level without a secondary objective uses the second dialog layout. The hidden goal is
    // nonzero too, so it gets the first.
    ShowLevelCompleteDialog(
        BuildLevelCompleteDialog(m_SecondaryObjective != 0 ? DIALOG_COMPLETE : DIALOG_COMPLETE_B, "Play scene"));
}

// Leaves for the land map with a code that tells the map which notice to show: 1 for costume
// pieces, 2 for a beaten boss, otherwise the mode's unlock notice, or 0 for none.
void SceneGameBase::OnLevelCompleteDialogClosed()
{
    if (!m_QuestMode)
        return;
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (m_SecondaryObjective == HIDDEN_GOAL && m_SecondaryObjectiveCompleted)
    {
        // Each land has three costume pieces, spaced 19 numbers apart. Land 1 gives 1, 20 and 39,
        // and land 2 gives 3, 22 and 41.
        if (player)
            for (int costume : {2 * m_LandNumber - 1, 2 * m_LandNumber + 18, 2 * m_LandNumber + 37})
                player->SetHasCostume(costume);
        TransitionBackToLandMap(true, false, 1);
        return;
    }
    // CheckForQuickplayUnlock changes the profile as well as giving a code, and it runs only if
    // the boss check says no.
    const int code = CheckForBossDefeatDialog() ? 2 : CheckForQuickplayUnlock();
    TransitionBackToLandMap(true, false, code);
}

void SceneGameBase::OnGameOverSequenceDone()
{
    if (m_QuestMode)
        ShowRetryDialog();
    else
        SetHighScores(true);
}

// Opens the retry dialog that suits the mode. SetHighScores also falls back on it when its own
// dialogs cannot be shown, so the player still gets a way on.
void SceneGameBase::ShowRetryDialog()
{
    const char* name = m_QuestMode ? DIALOG_QUEST_RETRY : DIALOG_RETRY;
    Dialog* built = ConstructDialog(name);
    if (!built)
    {
        Platform::OutputDebugStringFormat("Play scene: the data has no retry dialog \"%s\"\n", name);
        return;
    }
    if (auto* retry = dynamic_cast<DialogRetry*>(built))
    {
        retry->m_DialogName = name;
        if (m_QuestMode)
        {
            const QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
            const int node = player ? player->GetCurrentNode() : -1;
            // Lands count from 1 but the state table from 0, and a node may lie outside its land's
            // list, so each index is checked before the lookup. Without a player the level counts
            // as not completed.
            const bool completed = player && node >= 0 && m_LandNumber >= 1 &&
                                   m_LandNumber <= QuarrixPlayer::LAND_COUNT &&
                                   node < static_cast<int>(player->m_MapNodeStates[m_LandNumber - 1].size()) &&
                                   player->m_MapNodeStates[m_LandNumber - 1][node] == NODE_COMPLETED;
            // The flag is true as long as the node has not been completed before. A reward of 30
            // gives a price of 150.
            retry->SetUnlockCoins(m_LevelRecord.m_CoinReward * UNLOCK_PRICE_FACTOR, !completed);
        }
    }
    ActivateDialog(built);
    LinkBeforePlaceholder(FindChild(PLACEHOLDER), built);
}

void SceneGameBase::ReplayLevel()
{
    // Points from the failed try are dropped by going back to the score the level began with.
    m_Score = m_ScoreAtLevelStart;
    SetupSecondaryObjectives();
    InitializeLevel(m_Level);
    StartNewLevelSequence(m_Level);
    SetState(eGameState::READY);
}

// Buys the current quest level instead of winning it: the price is taken, the node becomes
// completed and the land map opens with the matching notice.
void SceneGameBase::UnlockLevel()
{
    if (!m_QuestMode)
        return;
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    const int price = m_LevelRecord.m_CoinReward * UNLOCK_PRICE_FACTOR;
    PlaySoundOnce(UNLOCK_SOUND, UNLOCK_SOUND_SECTION, "Play scene", "the unlock is silent");
    int code = 0;
    if (player)
    {
        player->m_Coins -= price;
        SetUICoinCount(player->m_Coins);
        // The boss case applies only if no later land is open yet, so buying an old boss again
        // neither shows the notice nor moves the furthest land. It also takes precedence over the
        // hidden goal.
        if (m_LevelRecord.m_Type == NODE_BOSS && player->m_MaxUnlockedLand <= m_LandNumber)
        {
            code = 2;
            if (player->m_MaxUnlockedLand <= LAST_LAND_UNLOCKED_BY_BOSS)
                player->m_MaxUnlockedLand = m_LandNumber + 1;
        }
        else if (m_SecondaryObjective == HIDDEN_GOAL)
        {
            // The land map's costume notice hands out the pieces.
            code = 1;
            player->SetMapNodeSecondaryState(m_LandNumber, player->GetCurrentNode(), 0);
        }
        player->SetMapNodeState(m_LandNumber, player->GetCurrentNode(), NODE_COMPLETED, false);
    }
    TransitionBackToLandMap(true, m_SecondaryObjective == HIDDEN_GOAL, code);
}

// Pays coins to the player and keeps the count for the level. Tough-block coins add up, because
// they come in several payments and may have to be taken back, while the level reward replaces the
// earlier figure. The counts are kept even without a player.
void SceneGameBase::GiveCoins(int coins, bool fromToughBlocks)
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (m_GameMode == eGameMode::PUZZLE && player)
    {
        const int node = player->GetCurrentNode();
        // A puzzle that was already completed pays nothing on a replay. This return also leaves
        // both level counts untouched.
        if (m_LandNumber >= 1 && m_LandNumber <= QuarrixPlayer::LAND_COUNT && node >= 0 &&
            node < static_cast<int>(player->m_MapNodeStates[m_LandNumber - 1].size()) &&
            player->m_MapNodeStates[m_LandNumber - 1][node] == NODE_COMPLETED)
            return;
    }
    if (player)
    {
        player->m_Coins += coins;
        SetUICoinCount(player->m_Coins);
    }
    if (fromToughBlocks)
        m_ToughBlockCoins += coins;
    else
        m_LevelCoins = coins;
}

// Takes back what GiveCoins added up from tough blocks. Call it once per loss, since the count is
// not cleared here.
void SceneGameBase::SubtractToughBlockCoinsOnLoss()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!player)
        return;
    player->m_Coins -= m_ToughBlockCoins;
    SetUICoinCount(player->m_Coins);
}

void SceneGameBase::CheckForNewMaxLevel()
{
    // The quick-play modes with levels keep the profile's current and best level.
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    const GameModes::Mode* mode = ModeRow();
    if (!player || !mode || mode->quickPlayIndex < 0)
        return;
    const GameModes::QuickPlayNodes& levels = mode->quickPlay;
    if (!levels.setLevel || !levels.max)
        return;
    // Completing level 4 makes 5 the current level. The best level is raised only if it was below
    // 5, so replaying low levels does not lower it. The setter's flag chooses between the two:
    // false for current, true for best.
    const int next = m_Level + 1;
    (player->*levels.setLevel)(false, next);
    if (player->*levels.max < next)
        (player->*levels.setLevel)(true, next);
}

// The mode's notice is returned just once, on the completion that unlocks it. Later completions
// find the mode unlocked and get 0.
int SceneGameBase::CheckForQuickplayUnlock()
{
    // A quest level of a mode with a notice unlocks the mode in quick play.
    const GameModes::Mode* mode = ModeRow();
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!player || !mode || mode->questUnlockNotice == 0 || player->IsQuickPlayModeUnlocked(mode->quickPlayIndex))
        return 0;
    player->SetQuickPlayModeUnlockStatus(mode->quickPlayIndex, true);
    return mode->questUnlockNotice;
}

// Records the score of a finished quick-play game and opens the table. It may run twice for one
// game: the first call can stop to ask about sharing, before anything is stored.
void SceneGameBase::SetHighScores(bool askToShare)
{
    if (m_QuestMode)
        return;
    HighScoreManager* scores = g_App ? g_App->m_HighScoreManager.get() : nullptr;
    if (!scores)
    {
        Platform::OutputDebugString("Play scene: no score manager; the score is not recorded\n");
        ShowRetryDialog();
        return;
    }
    const GameModes::Mode* mode = ModeRow();
    const std::string tableName = mode && mode->scoreTable ? mode->scoreTable : UNKNOWN_SCORE_TABLE;
    std::shared_ptr<HighScoreTable> table = scores->GetHighScoreTable(tableName);
    if (!table)
    {
        // The first score of a mode creates its table and hands it to the manager, so the next
        // call finds it there.
        table = std::make_shared<HighScoreTable>(scores->GetUid(), SCORE_TABLE_LIMIT);
        scores->AddHighScoreTable(tableName, table);
    }
    // In modes that count lines upward the line count takes the place of the level. This has to
    // come before the entry is made, as the entry stores m_Level.
    if (LinesCountUp())
        m_Level = GetLinesLeft();
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    auto entry = std::make_shared<QuarrixScoreEntry>(scores->GetUid(), player ? player->GetName() : UTF8String(),
                                                     m_Score, m_Level, false);
    const bool online = OnlineScoresInUse();
    QuarrixGameSettings* settings = Settings();
    const bool shares = settings && settings->ShareOnline();
    if (online)
    {
        // The question is asked only if sharing is off and has not been asked about yet. This path
        // returns without a record, so the score needs a later call, which the flag set here lets
        // through.
        if (askToShare && !m_ShareQuestionAsked && !shares)
        {
            m_ShareQuestionAsked = true;
            if (!OpenDialog(DIALOG_SHARE))
                ShowRetryDialog();
            return;
        }
        if (shares)
        {
            if (std::shared_ptr<OnlineHighscoreSubmit> submit =
                    scores->SubmitScore(Text(SUBMIT_URL_KEY), static_cast<int>(m_GameMode), m_Level, *entry,
                                        SUBMIT_ACTION, false, SUBMIT_TIMEOUT_MS))
                submit->Start();
            // This blocks the calling thread for 750 ms, whether or not a submission could be
            // created.
            Platform::Sleep(SUBMIT_PAUSE_MS);
        }
    }
    // The score is stored on disk before the dialog is built, so a missing dialog does not lose
    // it.
    table->AddScore(entry);
    scores->SaveToDisk();
    // The flag is raised before the dialog is constructed and lowered again below if there is
    // none, so it is not left set without a dialog.
    m_HighScoreDialogOpen = true;
    Dialog* built = ConstructDialog(DIALOG_HIGHSCORES);
    if (auto* dialog = dynamic_cast<DialogHighScore*>(built))
    {
        dialog->m_ShowOnline = online && shares;
        dialog->m_AfterGame = true;
        dialog->m_GameMode = m_GameMode;
    }
    if (!built)
    {
        Platform::OutputDebugStringFormat("Play scene: the data has no dialog \"%s\"\n", DIALOG_HIGHSCORES);
        m_HighScoreDialogOpen = false;
        ShowRetryDialog();
        return;
    }
    ActivateDialog(built);
}

bool SceneGameBase::CheckForBossDefeatDialog() { return false; }

// The player's current land decides where to go, and the scene's own land number is used only
// without a player. A land outside the list of section names is logged, and the change of scene
// goes ahead with no sections.
void SceneGameBase::TransitionBackToLandMap(bool, bool, int code)
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    const int land = player ? player->m_CurrentLand : m_LandNumber;
    std::vector<std::string> sections;
    if (land >= 1 && land <= static_cast<int>(g_vLandMapResourceSectionNames.size()))
        sections.push_back(g_vLandMapResourceSectionNames[land - 1].c_str());
    else
        Platform::OutputDebugStringFormat("Play scene: no land section for land %d\n", land);
    SceneLaunch::Goto<iLandMapLaunch>(
        "SCENE_LAND_" + Utils::ToString(land), sections, TRANSITION_TO_LAND, true,
        [land, code](iLandMapLaunch& map) {
            // Land and code are captured by value, so this step needs neither the scene being left
            // nor its locals. The save puts the coins, node states and unlocks given at the
            // level's end on disk.
            map.SetMapNumber(land);
            map.SetInformationalDialogCode(code);
            if (g_App)
                g_App->SaveData();
            return true;
        },
        iLandMapLaunch::Class());
}
