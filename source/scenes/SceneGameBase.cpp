/*
 * Runs one level of the board game as a scene: it builds the boards its game mode describes and
 * keeps the score, line total and state that span them. OnInitialize finds the display nodes,
 * OnShow builds the boards and loads the level, and OnActivate begins the introduction, after
 * which StartGame sets the boards going and BlocksDoneEntering moves the scene to PLAYING.
 * SetState passes a state on to the boards, starts or stops the computer opponent and remembers
 * what a pause interrupted. The pause button, pause key, menu command and focus loss raise request
 * flags, which the next Tick turns into one pause. Quest flag and game mode must be set before
 * these steps, because they decide which nodes, boards and introductions are used.
 */
#include "scenes/SceneGameBase.h"

#include <string>
#include <utility>

#include "core/ObjectFactory.h"
#include "core/TestEvents.h"
#include "framework/Application.h"
#include "framework/SceneManager.h"
#include "input/KeyboardMessageData.h"
#include "input/MouseMessageData.h"
#include "io/BasicProperties.h"
#include "main/AvatarSprite.h"
#include "main/BlockCover.h"
#include "main/BlockSprite.h"
#include "main/GameBoardBase.h"
#include "main/GameBoardKinds.h"
#include "main/GameBoardStrategy.h"
#include "main/PowerupTraySprite.h"
#include "main/QuarrixAI.h"
#include "main/QuarrixPlayer.h"
#include "message/Message.h"
#include "message/MessageData.h"
#include "message/MessageSender.h"
#include "modifier/Animate.h"
#include "modifier/ModifierDelay.h"
#include "modifier/ModifierGroup.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/SoundNode.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "sprite/ParticleEffect.h"
#include "utils/Children.h"
#include "utils/NumberLabel.h"
#include "utils/SceneLaunch.h"
#include "utils/Services.h"
#include "window/GameWindow.h"
#include "scenes/SceneQuickPlay.h"

using namespace TZ2;

namespace
{
const char* const DIALOG_PAUSE = "DIALOG_PAUSE";
const char* const DIALOG_MENU = "DIALOG_MENU";
const char* const DIALOG_MODE_INTRO = "DIALOG_MODE_INTRO";
const char* const GAMEBOARD_Z_PLACEHOLDER = "GAMEBOARD_Z_PLACEHOLDER";
const char* const MENU_POPUP_Z_ORDER_PLACEHOLDER = "MENU_POPUP_Z_ORDER_PLACEHOLDER";
const char* const AVATAR_ZORDER_PLACEHOLDER = "AVATAR_ZORDER_PLACEHOLDER";
const char* const SECTION_SCENEGAMEBASE = "scenegamebase";
const unsigned long SPACE_KEY = 32;
// The wait between the start of the boards' fade-out and ReplayLevel, used when the scene has more
// than one board.
const int REPLAY_DELAY_MS = 501;
} // namespace

// SceneHeartBeat chains its group under this name and StartGame looks the group up by it to stop
// it, so both must use the same constant.
const char* const SceneGameBase::HEARTBEAT_NAME = "SceneGameBase::SceneHeartBeat";
const char* const SceneGameBase::DIALOG_GOTO_MAP = "CTEXT_MENU_STOP";

std::shared_ptr<TZ2::Factory> SceneGameBase::Factory() { return std::make_shared<TZ2::NodeFactory<SceneGameBase>>(); }

SceneGameBase::SceneGameBase() = default;

// The listener's own destructor takes the scene off the message bus.
SceneGameBase::~SceneGameBase() = default;

std::optional<std::string> SceneGameBase::GetBossEffectSection() { return std::nullopt; }

// ---- Engine entry points ----

void SceneGameBase::SetProperties(PropertyNode* node) { SceneQuarrix::SetProperties(node); }

void SceneGameBase::Setup(const LuaVar&) {}

GameNode* SceneGameBase::FindChild(const std::string& name) const { return GetChild(name, true); }

// FindHudNodes comes first because later steps use what it finds: SetUpLevelAndLinesTitles shows
// or hides m_LevelLabel, and CreateLinesSiren places the siren by m_LinesLabel. The quest flag is
// read here, so a launcher has to set it before initialization.
void SceneGameBase::OnInitialize()
{
    SceneQuarrix::OnInitialize();
    FindHudNodes();
    // The test for an existing avatar keeps a repeated initialization from adding a second figure.
    if (m_QuestMode && !m_Avatar)
        CreateAvatar();
    if (GameNode* coins = FindChild("COINS"))
    {
        coins->SetVisible(m_QuestMode);
        if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
            SetUICoinCount(player->m_Coins);
    }
    CreatePowerupTray();
    SetGameplayBackgroundImage();
    SetUpLevelAndLinesTitles();
    CreateSoundNodeMap();
    m_HighScoreDialogOpen = false;
    m_ShareQuestionAsked = false;
    CreateLinesSiren();
}

// Nodes fetched through the lambda are reported when they are missing, the others are optional and
// stay silent. Either way the member is simply left null, so code that uses one of these members
// has to test it first.
void SceneGameBase::FindHudNodes()
{
    // The children every play scene has; a description without one says so.
    auto required = [this](const char* name) {
        GameNode* node = FindChild(name);
        if (!node)
            Platform::OutputDebugStringFormat("Play scene \"%s\": the description has no child \"%s\"\n",
                                              GetName().c_str(), name);
        return node;
    };
    m_PauseButton = dynamic_cast<Button*>(required("BUTTON_PAUSE"));
    m_LevelCompleteSprite = dynamic_cast<Sprite*>(required("LEVEL_COMPLETE"));
    if (m_LevelCompleteSprite)
        m_LevelCompleteSprite->SetVisible(false);
    m_GameOverSprite = dynamic_cast<Sprite*>(required("GAME_OVER"));
    if (m_GameOverSprite)
        m_GameOverSprite->SetVisible(false);
    m_LinesLabel = ChildAs<NumberLabel>(this, "LINES_LEFT_NUM");
    if (m_LinesLabel)
        m_LinesLabel->SetVisible(true);
    // In a quest m_LevelLabel is not looked up and stays null.
    if (!m_QuestMode)
    {
        m_LevelLabel = ChildAs<NumberLabel>(this, "LEVEL_NUM");
        if (m_LevelLabel)
            m_LevelLabel->SetVisible(true);
    }
    m_ScoreLabel = dynamic_cast<NumberLabel*>(required("SCORE_NUM"));
    if (m_ScoreLabel)
        m_ScoreLabel->SetVisible(true);
    m_OpponentCursor = ChildAs<Sprite>(this, "AI_CURSOR");
    if (m_OpponentCursor)
        m_OpponentCursor->SetVisible(false);
    if (GameNode* title = FindChild("CHALLENGE_INTRO"))
        title->SetVisible(false);
    // The goal's text and its three state pictures are searched for below this area, so without
    // the area all four members stay null.
    if (GameNode* area = FindChild("SECONDARY_OBJECTIVE_AREA"))
    {
        m_SecondaryText = ChildAs<Label>(area, "SECONDARY_TEXT");
        m_SecondaryInProgress = ChildAs<Sprite>(area, "SECONDARY_OBJECTIVE_INPROGRESS");
        m_SecondaryFailed = ChildAs<Sprite>(area, "SECONDARY_OBJECTIVE_FAILED");
        m_SecondaryCompleted = ChildAs<Sprite>(area, "SECONDARY_OBJECTIVE_COMPLETED");
    }
}

void SceneGameBase::CreateAvatar()
{
    m_Avatar = new AvatarSprite(true, false, false);
    m_Avatar->SetParentScene(this);
    m_Avatar->SetPivotPoint(ANCHOR_BOTTOM);
    if (auto* guide = ChildAs<Sprite>(this, "AVATAR_GUIDE"))
    {
        m_Avatar->SetScale(guide->GetScaleX());
        // The feet's centre lands on the guide's point. The figure keeps its
        // top-left anchor, which its pieces are placed from, and scales
        // about its feet.
        const float feetX = guide->GetX() - 0.5f * guide->GetWidth() * guide->GetScaleX();
        // Worked example for x: a guide at 200, 100 wide with scale 0.5, gives feetX = 200 - 25 =
        // 175, and an avatar 60 wide is then placed at 175 - 30 = 145. The avatar's own width and
        // height enter unscaled, because its scaling leaves the feet where they are.
        const float feetY = guide->GetY() - guide->GetHeight() * guide->GetScaleY();
        m_Avatar->SetLocation(feetX - 0.5f * m_Avatar->GetWidth(), feetY - m_Avatar->GetHeight());
    }
    // The placeholder marks the avatar's place in the drawing order; without it the avatar is
    // added as an ordinary child.
    if (GameNode* placeholder = FindChild(AVATAR_ZORDER_PLACEHOLDER))
        GameTree::LinkNodeAfter(placeholder, m_Avatar.get());
    else
        AddChild(m_Avatar.get());
}

void SceneGameBase::SetUpLevelAndLinesTitles()
{
    // Lines counted up have no level to show; their label says lines played.
    if (!m_QuestMode)
        if (GameNode* console = FindChild("CONSOLE_LEVEL"))
        {
            const bool shown = !LinesCountUp();
            console->SetVisible(shown);
            if (m_LevelLabel)
                m_LevelLabel->SetVisible(shown);
        }
    if (LinesCountUp())
        if (auto* title = ChildAs<Label>(this, "LINES_LABEL"))
            if (g_App && g_App->m_BasicProperties)
                title->SetText(g_App->m_BasicProperties->GetString("TEXT_LINES_PLAYED_TITLE"));
}

void SceneGameBase::CreateLinesSiren()
{
    // The siren that warns of the last lines stands behind the lines label.
    std::shared_ptr<ParticleLibrary> siren;
    if (ResourceManager* resources = Resources())
        siren = resources->GetParticleLibrary("PARTICLE_LINESLEFTSIREN", SECTION_SCENEGAMEBASE);
    // Without the particle data or the label m_LinesSiren stays null, and GetLinesSiren hands that
    // null on to its callers.
    if (!siren || !m_LinesLabel)
        return;
    m_LinesSiren = new ParticleEffect(siren);
    m_LinesSiren->SetLocation(m_LinesLabel->GetX(), m_LinesLabel->GetY());
    AddChild(m_LinesSiren.get());
    // The siren has to be a child already before it is moved in front of the label in the node
    // order, which is what makes it draw behind the label.
    GameTree::LinkNodeBefore(m_LinesLabel.get(), m_LinesSiren.get());
    m_LinesSiren->SetVisible(false);
    // The scene holds on to this one effect for later warnings, so it must not be taken out of the
    // tree when a run ends.
    m_LinesSiren->m_RemoveWhenFinished = false;
}

// The order matters: BuildUpScene creates the boards and may replace m_Level with the level of the
// mode's row, and only then can InitializeLevel read m_Level and add up the boards' lines.
void SceneGameBase::OnShow()
{
    SceneQuarrix::OnShow();
    LoadAvatarOutfitInfo();
    BuildUpScene();
    SetupSecondaryObjectives();
    InitializeLevel(m_Level);
    PlayBackgroundLoop();
    SetupWatermarks();
    CreateSceneAmbients();
}

void SceneGameBase::OnHide() { SceneQuarrix::OnHide(); }

bool SceneGameBase::HandleCloseMessage()
{
    // A bought power-up in hand goes back before the player may leave.
    PutPlaceablePowerupBack();
    return SceneQuarrix::HandleCloseMessage();
}

void SceneGameBase::OnActivate()
{
    SceneQuarrix::OnActivate();
    // Paired with the removal in OnDeactivate, so pause key, focus and minimise messages reach the
    // scene just while it is active.
    if (g_App && g_App->m_MessageBus)
        g_App->m_MessageBus->AddMessageListener(this);
    SetAllGameBoardBlockOverlaysAnimating();
    StartNewLevelSequence(m_Level);
    // READY holds until the boards report through BlocksDoneEntering that their blocks are in; the
    // introduction or the entering blocks run during this time.
    SetState(eGameState::READY);
    if (m_QuestMode && m_Avatar)
        m_Avatar->ChangeEyes(-1);
}

void SceneGameBase::OnDeactivate()
{
    SceneQuarrix::OnDeactivate();
    CleanUpScene();
    // Besides the boards this also halts the computer opponent, through the PAUSED case of
    // SetState.
    SetState(eGameState::PAUSED);
    if (g_App && g_App->m_MessageBus)
        g_App->m_MessageBus->RemoveMessageListener(this);
}

void SceneGameBase::Tick(int ms)
{
    SceneQuarrix::Tick(ms);
    // Requests gathered since the last tick are handled together, so a pause key and a focus loss
    // in the same frame lead to one pause dialog rather than two.
    if (m_PauseRequest || m_MenuRequest || m_FocusLostRequest)
        HandlePauseRequests();
    UpdateSecondaryObjectiveTimer(ms);
}

void SceneGameBase::ProcessMessage(const Message& message)
{
    switch (message.GetId())
    {
    case MSG_PAUSE_KEY:
        // A disabled pause button blocks the key as well; a layout without the button leaves the
        // key working.
        if ((!m_PauseButton || m_PauseButton->IsEnabled()) && !HasGameEnded())
            m_PauseRequest = true;
        break;
    case MSG_FOCUS_CHANGED:
    {
        auto* focused = dynamic_cast<TemplateMessageData<bool>*>(message.GetData().get());
        if (!focused)
            break;
        if (focused->GetValue())
        {
            // Focus back before the tick turned the loss into a pause dialog:
            // nothing would ever resume the level, so it goes on at once.
            if (m_FocusLostRequest && !m_DialogOpen && m_GameState == eGameState::PAUSED)
                SetState(m_SavedState);
            m_FocusLostRequest = false;
        }
        else if (!IsDialogOpen(DIALOG_PAUSE) && m_GameState != eGameState::READY && !HasGameEnded())
        {
            // The boards stop at once, while the dialog waits for the next tick. That gap is what
            // lets a quick return of the focus cancel the pause without a dialog. A loss during
            // READY is not recorded here; PlayOnceBlocksAreIn looks at the focus itself when the
            // level is about to run.
            m_FocusLostRequest = true;
            SetState(eGameState::PAUSED);
        }
        break;
    }
    case MSG_MINIMIZED_CHANGED:
    {
        auto* minimised = dynamic_cast<TemplateMessageData<bool>*>(message.GetData().get());
        if (!minimised || !minimised->GetValue() || IsDialogOpen(DIALOG_PAUSE) || HasGameEnded())
            break;
        // Unlike a focus loss this also pauses a level in READY, which makes READY the saved
        // state. If the dialog is still open when the blocks are in, PlayOnceBlocksAreIn changes
        // the saved state to PLAYING.
        SetState(eGameState::PAUSED);
        OpenDialog(DIALOG_PAUSE);
        // Marked open as the tick's pause does, so that a later pause key
        // finds it and opens no second one.
        m_DialogOpen = true;
        break;
    }
    default:
        break;
    }
}

bool SceneGameBase::OnKeyDown(const KeyboardMessageData& data)
{
    if (data.GetCharacter() != SPACE_KEY || m_GameState != eGameState::PLAYING)
        return false;
    const uint32_t now = Platform::GetMilliseconds();
    // Modulo 2^32, so the clock's wrap changes nothing.
    if (now - m_LastSpaceBarTime > SPACE_BAR_REPEAT_MS)
    {
        OnSpaceBarPressed();
        m_LastSpaceBarTime = now;
    }
    return false;
}

bool SceneGameBase::OnMouseMoved(const MouseMessageData& data)
{
    if (m_HeldBlock)
        m_HeldBlock->SetLocation(data.x - 23.0f, data.y - 23.0f);
    return false;
}

bool SceneGameBase::OnMouseLeftDown(const MouseMessageData&)
{
    // -1 means that no tray power-up is waiting to be placed, so there is nothing to give back.
    if (m_HeldTrayType != -1)
        PutPlaceablePowerupBack();
    return false;
}

// Commands arrive here from buttons, dialogs and finished animations. The pause button is
// recognised by its sender pointer before any command text is compared, so its command string does
// not matter. Pause and menu just raise a flag for the next tick; most other branches act
// immediately.
void SceneGameBase::HandleCommand(const std::string& command, BaseObject* sender)
{
    if (sender && m_PauseButton && sender == static_cast<BaseObject*>(m_PauseButton.get()))
        m_PauseRequest = true;
    else if (command == "MENU")
        m_MenuRequest = true;
    else if (command == "OnLevelCompleteSequenceDone")
        OnLevelCompleteSequenceDone();
    else if (command == "EXIT_LEVEL")
    {
        if (m_QuestMode)
            TransitionBackToLandMap(false, false, 0);
        else
            SceneLaunch::Goto("SCENE_QUICKPLAY", SceneClass::Of<SceneQuickPlay>(), {"scenequickplay"},
                              "TRANSITION_TIP_NODELAY");
    }
    else if (command == "RETRY_LEVEL")
    {
        // A lone board, or none, is replayed at once; several boards fade out first and the replay
        // follows after the delay.
        if (m_Boards.size() <= 1)
            ReplayLevel();
        else
        {
            for (const SmartPtr<GameBoardBase>& board : m_Boards)
                board->FadeOutBlocks();
            // Dropping a replay that is still waiting under this name keeps a second retry during
            // the delay from running ReplayLevel twice.
            Animate::Stop("StartReplayLevelSequence");
            if (std::shared_ptr<ModifierGroup> group = Animate::Animation("StartReplayLevelSequence"))
                group->Then(Animate::Delay(REPLAY_DELAY_MS))->Then(Animate::Call(this, &SceneGameBase::ReplayLevel));
        }
    }
    else if (command == "UNLOCK_LEVEL")
        UnlockLevel();
    else if (command == "LEVEL_COMPLETE_DIALOG_CLOSED")
        OnLevelCompleteDialogClosed();
    else if (command == "SECONDARY_OBJECTIVE_INTRO_DIALOG_CLOSED")
        DisplayChallengeTitle();
    else if (command == "PUZZLE_UNDO")
        SendGameBoardCommand(command);
    else if (command == "PUZZLE_HINT")
    {
        SendGameBoardCommand(command);
        EnableUndoButton(false);
        EnableHintButton(false);
    }
    else if (command == "MODE_INTRO_DIALOG_CLOSED")
    {
        // Continues where StartNewLevelSequence left off when it returned true for the mode
        // introduction. The three branches are the same as there, so a change to one place has to
        // be made in the other.
        if (!m_QuestMode)
            StartGame(m_Level);
        else if (m_SecondaryObjective > 0)
            DisplaySecondaryObjectiveIntroDialog();
        else
            DisplayChallengeTitle();
    }
    else if (command == "SET_HIGHSCORES")
        SetHighScores(false);
    else if (command == "EXIT_CONFIRMED")
    {
        Dialog* menu = GetDialog(DIALOG_MENU);
        if (!menu)
            return;
        // The menu decides first; only when it has left does the level stop,
        // so a menu that stays keeps the game alive behind it.
        menu->HandleCommand(command, nullptr);
        // The dialog is looked up again instead of using the menu pointer, since the command may
        // have closed it. Marking the scene's animation group obsolete also ends what runs in it,
        // such as the score heartbeat.
        if (!GetDialog(DIALOG_MENU) && AnimationGroup())
            AnimationGroup()->SetObsolete(true);
    }
    else if (command == "ON_HIGHSCORES_CLOSE")
    {
        // The flag ties the retry dialog to a high-score dialog this scene is waiting for. It is
        // cleared first, so a repeated close command does not open a second retry dialog.
        if (m_HighScoreDialogOpen)
        {
            m_HighScoreDialogOpen = false;
            ShowRetryDialog();
        }
    }
}

// ---- Building the scene ----

void SceneGameBase::BuildUpScene()
{
    m_DialogOpen = false;
    // A level built while the window is in the background begins with a pause: the next Tick
    // handles this request.
    if (!WindowHasFocus())
        m_FocusLostRequest = true;
    // CreateGameBoards fills m_Boards, which SetUpGameBoards then walks, so the two cannot be
    // swapped.
    CreateGameBoards();
    SetUpGameBoards();
    SetPowerupTrayInventory();
}

void SceneGameBase::CleanUpScene()
{
    // Leaving the level must not cost the player a bought power-up in hand.
    PutPlaceablePowerupBack();
    RemoveDialog(DIALOG_GOTO_MAP);
    RemoveDialog(DIALOG_MENU);
}

// The board must not be null. The scene's list keeps a reference to it; the returned pointer is
// the same board, handed back so that the caller can go on configuring it.
GameBoardBase* SceneGameBase::AddBoard(GameBoardBase* board, float scale, float x, float y, bool covers)
{
    SmartPtr<GameBoardBase> held(board);
    board->SetParentScene(this);
    m_Boards.push_back(held);
    if (GameNode* placeholder = FindChild(GAMEBOARD_Z_PLACEHOLDER))
        GameTree::LinkNodeAfter(placeholder, board);
    else
    {
        Platform::OutputDebugStringFormat("Play scene \"%s\": the description has no child \"%s\"\n", GetName().c_str(),
                                          GAMEBOARD_Z_PLACEHOLDER);
        AddChild(board);
    }
    board->SetScale(scale);
    board->SetLocation(x, y);
    if (covers)
        board->AssignBlockCovers(ChildAs<BlockCover>(this, "CONSOLE_BLOCK_COVER_BOTTOM_1"),
                                 ChildAs<BlockCover>(this, "CONSOLE_BLOCK_COVER_TOP_1"));
    return board;
}

void SceneGameBase::CreateGameBoards()
{
    // The double classic and double continuous scenes build their own.
    const GameModes::Mode* mode = ModeRow();
    // A mode without a row or without a board kind leaves the board list as it is, and derived
    // scenes override this method to place their own boards.
    if (!mode || mode->boardKind == GameModes::eBoardKind::NONE)
        return;
    // A negative palette in the row leaves both palette and level as the launcher set them;
    // otherwise the row replaces the two together. Boards created below receive the number later,
    // when SetUpGameBoards calls Initialize.
    if (mode->palette >= 0)
    {
        SetPaletteNumber(mode->palette);
        m_Level = mode->level;
    }
    std::vector<SmartPtr<GameBoardBase>> computerBoards;
    for (const GameModes::BoardPlace& place : mode->boards)
    {
        GameBoardBase* board =
            AddBoard(GameBoardKinds::New(mode->boardKind), mode->boardScale, place.x, place.y, mode->covers);
        // A board can belong to the computer in addition to being in m_Boards: it then still
        // counts for lines and state changes, while OnSpaceBarPressed and
        // SetAllPlayerBoardsToLevelCompleteState pass over it.
        if (place.computer)
        {
            board->SetAI(true);
            computerBoards.push_back(SmartPtr<GameBoardBase>(board));
        }
    }
    // With no board for the computer m_ComputerOpponent stays null, which StartAI, StopAI and the
    // opponent queries take to mean that there is no opponent.
    if (computerBoards.empty())
        return;
    // The computer plays its boards with its default parameters.
    m_ComputerOpponent = new QuarrixAI();
    if (m_OpponentCursor)
    {
        m_OpponentCursor->SetLocation(700.0f, 300.0f);
        m_OpponentCursor->SetVisible(true);
    }
    m_ComputerOpponent->SetCursor(m_OpponentCursor.get());
    m_ComputerOpponent->AssignGameBoards(computerBoards);
}

void SceneGameBase::SetUpGameBoards()
{
    for (const SmartPtr<GameBoardBase>& board : m_Boards)
    {
        board->Initialize(m_PaletteNumber);
        board->SetQuestLevel(m_QuestMode);
        // The record comes from SetGameData, so in a quest the launcher has to call that before
        // the scene is shown.
        if (m_QuestMode)
            board->SetGameData(m_LevelRecord);
    }
}

void SceneGameBase::LoadAvatarOutfitInfo()
{
    if (!m_QuestMode || !m_Avatar)
        return;
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!player)
        return;
    std::vector<UTF8String> outfit(player->m_AvatarNames.begin(), player->m_AvatarNames.end());
    // Brings the list to exactly one entry per slot: a shorter profile list is filled up with
    // default strings, a longer one is cut.
    outfit.resize(QuarrixPlayer::AVATAR_SLOT_COUNT);
    m_Avatar->SetOutfit(outfit);
    m_Avatar->ChangeColor(player->m_AvatarColorIndex);
    if (player->m_CurrentLand == 2)
        m_Avatar->CreateGameBreathingBubbles();
}

// ---- Launchers set up ----

void SceneGameBase::SetGameData(const MapNodeData& data, int land)
{
    m_LandNumber = land;
    m_LevelRecord = data;
    m_AestheticMode = data.m_AestheticMode;
    // The goal counts only while the player has not achieved it on this node.
    int state = 0;
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
    {
        // The goal's state is looked up under the player's own current land; this variable hides
        // the parameter of the same name, which is stored in m_LandNumber.
        const int land = player->m_CurrentLand;
        const int node = player->GetCurrentNode();
        // Lands count from 1 and the state table from 0, so land 1 reads row 0. The land is tested
        // before it is used as an index, and the node is compared with the size of that same row.
        // Without a player, or with either number out of range, state stays 0 and no goal is taken
        // from the record.
        if (land >= 1 && land <= QuarrixPlayer::LAND_COUNT && node >= 0 &&
            node < static_cast<int>(player->m_MapNodeSecondaryStates[land - 1].size()))
            state = player->m_MapNodeSecondaryStates[land - 1][node];
    }
    if (state > 0)
    {
        m_SecondaryObjective = data.m_SecondaryObjectiveType;
        if (m_SecondaryObjective != 0)
            m_SecondaryObjectiveGoal = data.m_SecondaryObjectiveGoal;
    }
}

// Works before and after the boards exist: with an empty list the number is just stored, otherwise
// the boards are recoloured right away.
void SceneGameBase::SetPaletteNumber(int palette)
{
    m_PaletteNumber = palette;
    for (const SmartPtr<GameBoardBase>& board : m_Boards)
        board->UpdatePalette(palette);
}

void SceneGameBase::SetMode(eGameMode mode) { m_GameMode = mode; }

int SceneGameBase::GetAestheticMode() { return m_AestheticMode; }

// ---- Level flow ----

void SceneGameBase::InitializeLevel(int level)
{
    // Prepares boards, labels and per-level counters without starting play; StartGame does that
    // later.
    m_Level = level;
    int lines = 0;
    for (const SmartPtr<GameBoardBase>& board : m_Boards)
    {
        board->SetLevel(level);
        board->InitializeNewGame();
        // Read after InitializeNewGame, which follows the new level. The label gets the sum: two
        // boards with 20 lines each show 40, and DecrementLinesLeft works on that shared total.
        lines += board->GetLinesLeft();
    }
    SetLinesLeftSprite(lines);
    // The running score is not reset between levels. Its value at this point is kept apart, so
    // that the part earned in this level can be told from the rest.
    m_ScoreAtLevelStart = m_Score;
    SetScoreSprite(m_Score);
    SetupUILabels();
    m_AllClearCount = 0;
    m_SecondaryObjectiveCompleted = false;
    m_SecondaryObjectiveFailed = false;
    m_HighScoreDialogOpen = false;
    m_PausePowerupCount = 0;
    m_ToughBlockCoins = 0;
    m_LevelCoins = 0;
    // A percent: a level won without a counted click meets every accuracy goal.
    m_Accuracy = 100.0f;
}

bool SceneGameBase::StartNewLevelSequence(int level)
{
    // AddBoardFinishing counts upwards from here, so the count has to begin at zero for each level
    // sequence.
    m_FinishingBoards = 0;
    if (DisplayModeIntroDialog())
        return true;
    if (!m_QuestMode)
        StartGame(level);
    else if (m_SecondaryObjective > 0)
        DisplaySecondaryObjectiveIntroDialog();
    else
        DisplayChallengeTitle();
    return false;
}

bool SceneGameBase::DisplayModeIntroDialog()
{
    const GameModes::Mode* mode = ModeRow();
    const int index = mode ? mode->introIndex : -1;
    // A false result tells the caller to go straight on: the mode has no introduction, the player
    // chose to hide it, or the dialog could not be built. Without a player profile the
    // introduction is shown.
    if (index < 0)
        return false;
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
        if (player->GetHideModeIntroDialog(index))
            return false;
    Dialog* dialog = ConstructDialog(DIALOG_MODE_INTRO);
    if (!dialog)
    {
        Platform::OutputDebugStringFormat("Play scene: no dialog \"%s\"; the level starts without it\n",
                                          DIALOG_MODE_INTRO);
        return false;
    }
    // A dialog that takes no index is still shown; the level goes on when its close command
    // arrives.
    if (auto* intro = dynamic_cast<iModeIntroIndex*>(dialog))
        intro->SetIndex(index);
    else
        Platform::OutputDebugStringFormat("Play scene: dialog \"%s\" takes no mode-intro index\n", DIALOG_MODE_INTRO);
    ActivateDialog(dialog);
    return true;
}

void SceneGameBase::StartGame(int)
{
    m_ClickCount = 0;
    m_BadClickCount = 0;
    // Has to be cleared before SceneHeartBeat, which returns without starting a beat while the
    // flag is set.
    m_GameOver = false;
    // One heartbeat chain: the next level's start replaces the running one.
    if (AnimationGroup())
        Animate::Stop(AnimationGroup()->FindGroup(HEARTBEAT_NAME));
    SceneHeartBeat();
    for (const SmartPtr<GameBoardBase>& board : m_Boards)
        board->StartGame();
}

void SceneGameBase::SceneHeartBeat()
{
    if (m_GameOver)
        return;
    // In the scene's own animations, so that the beat lives and pauses with
    // the scene; one step beats every 36 ms until the game is over.
    if (AnimationGroup())
        AnimationGroup()->ThenGroup(HEARTBEAT_NAME)->Then(Animate::Repeat(this, HEARTBEAT_MS, [this]() {
            // Returning false ends the repetition, so the chain dies out by itself after a lost
            // game; StartGame clears the flag and begins a new chain.
            if (m_GameOver)
                return false;
            UpdateScoreSprite(false);
            return true;
        }));
    // One update right away, which also reaches the label when the scene has no animation group.
    UpdateScoreSprite(false);
}

void SceneGameBase::BlocksDoneEntering()
{
    // Protects against repeated reports: with two boards the first report starts play and the
    // second one stops here. While a dialog holds the pause the state is still PAUSED, so a
    // further report runs through again.
    if (m_GameState == eGameState::PLAYING)
        return;
    StartNextBossAttackTimer(true);
    // True means that an open dialog still holds the game, so the attack timer started just above
    // has to wait as well.
    if (PlayOnceBlocksAreIn())
        Animate::SetPaused("BossAttack", true);
}

bool SceneGameBase::PlayOnceBlocksAreIn()
{
    if (m_GameState == eGameState::PAUSED && !GetDialogs().empty())
    {
        // The game starts when the pause ends.
        m_SavedState = eGameState::PLAYING;
        return true;
    }
    // A pause with no dialog left (its dialog was closed while an intro
    // still held the level, or none opened because the intro did) has
    // nothing that would ever end it: the level runs, and a window still
    // without the focus asks for the pause dialog again.
    if (m_GameState == eGameState::PAUSED && !WindowHasFocus())
        m_FocusLostRequest = true;
    m_DialogOpen = false;
    SetState(eGameState::PLAYING);
    return false;
}

// The boards and the opponent are told first and m_GameState is written last, because the PAUSED
// case and the test event both compare the new state with the old one.
void SceneGameBase::SetState(eGameState state)
{
    switch (state)
    {
    case eGameState::READY:
    case eGameState::GAME_OVER:
    case eGameState::LEVEL_COMPLETE:
        SetGameBoardState(state);
        break;
    case eGameState::PLAYING:
        // HasGameEnded reads this flag, so pausing would stay blocked in a resumed game if it were
        // left set.
        m_GameOver = false;
        SetGameBoardState(state);
        StartAI();
        break;
    case eGameState::PAUSED:
        // A second pause must not overwrite the saved state. In the sequence PLAYING, PAUSED,
        // PAUSED it would otherwise become PAUSED, and closing the dialog would leave the game
        // paused.
        if (m_GameState != eGameState::PAUSED)
            m_SavedState = m_GameState;
        SetGameBoardState(state);
        StopAI();
        break;
    default:
        break;
    }
    if (TestEventsOn() && state != m_GameState)
    {
        static const std::pair<eGameState, const char*> NAMES[] = {{eGameState::READY, "ready"},
                                                                   {eGameState::PLAYING, "playing"},
                                                                   {eGameState::GAME_OVER, "game over"},
                                                                   {eGameState::LEVEL_COMPLETE, "level complete"},
                                                                   {eGameState::PAUSED, "paused"}};
        // A state missing from the table is reported by its number.
        std::string name = std::to_string(static_cast<int>(state));
        for (const auto& entry : NAMES)
            if (entry.first == state)
                name = entry.second;
        TestEvent("state " + GetName() + " " + name);
    }
    m_GameState = state;
}

void SceneGameBase::SetGameBoardState(eGameState state)
{
    for (const SmartPtr<GameBoardBase>& board : m_Boards)
        board->ChangeGameState(state);
}

void SceneGameBase::CleanUpPreviousLevel()
{
    if (m_LevelCompleteSprite)
        m_LevelCompleteSprite->SetVisible(false);
}

// The reference is the reporting board's own count, which is changed here, while the label holds
// the total over the boards. Modes that count lines played raise both and skip the balancing
// between boards.
void SceneGameBase::DecrementLinesLeft(int& lines, GameBoardBase* board)
{
    const int shown = GetLinesLeft();
    if (LinesCountUp())
    {
        ++lines;
        SetLinesLeftSprite(shown + 1);
        return;
    }
    // Example with two boards at 2 and 5, label 7: the first board clears a line, keeps its 2, and
    // the other drops to 4, label 6. At 2 and 2, label 4, no board has lines to spare, so the
    // reporting board goes to 1 and the label to 3.
    const int boards = static_cast<int>(m_Boards.size());
    if (boards <= 1)
        --lines;
    else if (lines == 2)
    {
        // A board about to finish waits while another has lines to spare,
        // so that the boards end together.
        if (shown > boards)
        {
            bool taken = false;
            for (const SmartPtr<GameBoardBase>& other : m_Boards)
                if (other.get() != board && other->GetLinesLeft() > 2)
                {
                    other->SetLinesLeft(other->GetLinesLeft() - 1);
                    taken = true;
                }
            if (!taken)
                --lines;
        }
        else
            lines = 1;
    }
    else if (lines > 0)
        --lines;
    // The total falls by one whichever branch was taken, starting from the value read before the
    // boards' counts changed.
    SetLinesLeftSprite(shown - 1);
}

void SceneGameBase::OnSpaceBarPressed()
{
    std::vector<GameBoardBase*> players;
    for (const SmartPtr<GameBoardBase>& board : m_Boards)
        if (!board->IsAI())
            players.push_back(board.get());
    // A single player board is pushed wherever the cursor is, which covers a game against the
    // computer. With several player boards the one under the cursor is pushed, and with the cursor
    // over none nothing happens.
    if (players.size() == 1)
    {
        players.front()->PushUpRowFromSpaceBar();
        return;
    }
    for (GameBoardBase* board : players)
        if (board->IsCursorOverBoard())
        {
            board->PushUpRowFromSpaceBar();
            return;
        }
}

void SceneGameBase::HandlePauseRequests()
{
    // A request from the last frame of play finds the game ended.
    if (HasGameEnded())
    {
        m_PauseRequest = false;
        m_MenuRequest = false;
        m_FocusLostRequest = false;
        return;
    }
    // The cases run by priority: an open pause dialog is enough, the menu opens only if it was the
    // sole request, a focus already regained under another dialog adds nothing, and whatever
    // remains opens the pause dialog. A menu request together with a pause request therefore gives
    // the pause dialog.
    if (m_DialogOpen && IsDialogOpen(DIALOG_PAUSE))
    {
        // The pause dialog is up already; the requests only renew the pause.
    }
    else if (m_MenuRequest && !m_PauseRequest && !m_FocusLostRequest)
    {
        Dialog* menu = ConstructDialog(DIALOG_MENU);
        if (!menu)
            Platform::OutputDebugStringFormat("Play scene: the data has no dialog \"%s\"\n", DIALOG_MENU);
        else if (auto* context = dynamic_cast<iMenuContext*>(menu))
            context->SetType(m_QuestMode ? 1 : 0);
        else
            Platform::OutputDebugStringFormat("Play scene: dialog \"%s\" takes no menu context\n", DIALOG_MENU);
        ActivateDialog(menu);
        if (menu)
            if (GameNode* placeholder = FindChild(MENU_POPUP_Z_ORDER_PLACEHOLDER))
                GameTree::LinkNodeAfter(placeholder, menu);
    }
    else if (m_FocusLostRequest && !m_PauseRequest && !GetDialogs().empty() && WindowHasFocus())
    {
        // Another dialog already holds the game; no pause dialog over it.
    }
    else
        OpenDialog(DIALOG_PAUSE);
    // Reached by the branches that open nothing too, so the game is paused and the requests are
    // used up in those cases as well.
    SetState(eGameState::PAUSED);
    m_DialogOpen = true;
    m_PauseRequest = false;
    m_MenuRequest = false;
    m_FocusLostRequest = false;
}

void SceneGameBase::OnDialogMenuOrPauseClosed(BaseObject* scene, BaseObject*)
{
    auto* game = dynamic_cast<SceneGameBase*>(scene);
    // With another dialog still open the pause goes on, and the one closed last resumes the game.
    // The saved state may be READY, in which case the level continues waiting for its blocks
    // instead of jumping into play.
    if (!game || !game->GetDialogs().empty())
        return;
    game->m_DialogOpen = false;
    game->SetState(game->m_SavedState);
}

void SceneGameBase::SetUsingPausePowerup(bool using_)
{
    // A count instead of a flag lets uses overlap: after two starts and one end it is 1, so the
    // power-up still counts as in use. Calls have to come in pairs.
    if (using_)
        ++m_PausePowerupCount;
    else
        --m_PausePowerupCount;
}

void SceneGameBase::EnableHintButton(bool enabled)
{
    auto* hint = ChildAs<Button>(this, "BUTTON_PUZZLE_HINT");
    if (!hint)
        return;
    hint->SetEnabled(enabled);
    // The number of hints left is shown and hidden together with the button; a layout without the
    // button leaves it alone.
    if (GameNode* count = FindChild("PUZZLE_HINT_NUM"))
        count->SetVisible(enabled);
}

void SceneGameBase::EnableUndoButton(bool enabled)
{
    if (auto* undo = ChildAs<Button>(this, "BUTTON_PUZZLE_UNDO"))
        undo->SetEnabled(enabled);
}

bool SceneGameBase::IsDialogOpen(const std::string& name) const { return GetDialog(name) != nullptr; }

// The flag stays set until StartGame or a change to PLAYING clears it, so pauses remain blocked
// through the whole ending.
bool SceneGameBase::HasGameEnded() const { return m_GameOver || m_GameState == eGameState::LEVEL_COMPLETE; }

Dialog* SceneGameBase::OpenDialog(const std::string& name)
{
    Dialog* dialog = ConstructDialog(name);
    if (!dialog)
        Platform::OutputDebugStringFormat("Play scene: the data has no dialog \"%s\"\n", name.c_str());
    ActivateDialog(dialog);
    return dialog;
}

// A missing application or window counts as having no focus, which makes BuildUpScene ask for a
// pause.
bool SceneGameBase::WindowHasFocus() const { return g_App && g_App->m_GameWindow && g_App->m_GameWindow->IsFocused(); }

// ---- Boards and board-wide operations ----

bool SceneGameBase::IsDoubleGame()
{
    const GameModes::Mode* mode = ModeRow();
    return mode && mode->doubleGame;
}

bool SceneGameBase::LinesCountUp() const
{
    const GameModes::Mode* mode = ModeRow();
    return mode && mode->linesCountUp;
}

// The label doubles as the store of the line total: DecrementLinesLeft reads the number back from
// it before writing the new one.
int SceneGameBase::GetLinesLeft() { return m_LinesLabel ? m_LinesLabel->GetNumber() : 0; }

void SceneGameBase::StartAI()
{
    // SetState calls this on every change to PLAYING, also in modes without an opponent, hence the
    // test.
    if (m_ComputerOpponent)
        m_ComputerOpponent->Start();
}

void SceneGameBase::StopAI()
{
    if (m_ComputerOpponent)
        m_ComputerOpponent->Stop();
}

bool SceneGameBase::IsComputerOpponentActive() { return m_ComputerOpponent && m_ComputerOpponent->IsRunning(); }

TZ2::Point_t<float> SceneGameBase::GetOpponentCursorPosition()
{
    if (!m_ComputerOpponent || !m_ComputerOpponent->GetCursor())
        return TZ2::Point_t<float>(-1.0f, -1.0f);
    Sprite* cursor = m_ComputerOpponent->GetCursor();
    return TZ2::Point_t<float>(cursor->GetScreenX(), cursor->GetScreenY());
}

void SceneGameBase::SendGameBoardCommand(const std::string& command)
{
    for (const SmartPtr<GameBoardBase>& board : m_Boards)
        board->HandleCommand(command, this);
}

void SceneGameBase::SetAllGameBoardBlockOverlaysAnimating()
{
    for (const SmartPtr<GameBoardBase>& board : m_Boards)
        board->SetAllBlockOverlaysAnimating();
}

void SceneGameBase::SetAllPlayerBoardsToLevelCompleteState()
{
    for (const SmartPtr<GameBoardBase>& board : m_Boards)
        if (!board->IsAI())
            board->LevelComplete(false);
}

void SceneGameBase::CheckForPushingUpOtherBoard(GameBoardBase* board)
{
    // The last other board; a single board pushes itself.
    GameBoardBase* other = board;
    // With three boards a click on the third raises the second, and a click on the first raises
    // the third. Boards of another kind fail the cast below and are left alone.
    if (m_Boards.size() >= 2)
        for (const SmartPtr<GameBoardBase>& each : m_Boards)
            if (each.get() != board)
                other = each.get();
    if (auto* strategy = dynamic_cast<GameBoardStrategy*>(other))
        strategy->IncrementStrategyInValue();
}

void SceneGameBase::IncreaseScore(int points)
{
    // The label is not touched here; the heartbeat rolls it towards the new score. The goal is
    // checked after the addition, so that these points count for it.
    m_Score += points;
    CheckSecondaryObjectiveScore();
}

void SceneGameBase::AddBoardFinishing() { ++m_FinishingBoards; }

void SceneGameBase::CommunicateBigChunkBonus() {}

// Does nothing in this class; it is the hook BlocksDoneEntering calls when a level's blocks are
// in, for derived scenes to override.
void SceneGameBase::StartNextBossAttackTimer(bool) {}

int SceneGameBase::BoardPosition(const GameBoardBase* board) const
{
    // Positions are given from 1, so the first board returns 1 and 0 is free to mean that the
    // board is not in the list.
    for (size_t i = 0; i < m_Boards.size(); ++i)
        if (m_Boards[i].get() == board)
            return static_cast<int>(i) + 1;
    return 0;
}
