/*
 * Runs a slot machine played with the profile's coins. A SPIN command takes the bet, settles the
 * board and starts the reels. The reels report back through CommunicateWheelDone, whose last
 * report credits the whole win to the profile and starts a presentation that only counts labels
 * up. EndPresentation then brings labels, bet and buttons back in line with the profile. The
 * chosen lines and bet belong to the buttons, so a spin keeps its own copies for working out the
 * win. OnInitialize must run first, since it creates the outcome object and the reels that a spin
 * uses.
 */
#include "scenes/SceneSlots.h"

#include <functional>
#include <string>

#include "core/ObjectFactory.h"
#include "core/TestEvents.h"
#include "framework/Application.h"
#include "framework/SceneManager.h"
#include "graphics/Image.h"
#include "io/BasicProperties.h"
#include "main/QuarrixPlayer.h"
#include "main/SlotWheelSprite.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/SoundNode.h"
#include "sprite/Button.h"
#include "sprite/Sprite.h"
#include "sprite/Switch.h"
#include "utils/Children.h"
#include "utils/NumberLabel.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const SOUND_LOOP = "SOUND_SLOTS_WHEEL_SPINNING_LOOP";
const char* const SOUND_PAYOUT = "SOUND_SLOTS_PAYOUT";
const char* const SOUND_LINE_WIN = "SOUND_SLOTS_LINE_WIN";
const char* const SOUND_JACKPOT = "SOUND_SLOTS_LINE_WIN_JACKPOT";
const char* const SOUND_LOSE = "SOUND_SLOTS_LOSE";
// The number appended runs from 1, while the reel's icon frames run from 0: frame 5 is animated by
// the image ending in 6.
const char* const ICON_ANIMATION = "IMAGE_SLOT_ICON_ANIM_";
const char* const BTN_CASINO = "BTN_CASINO";
const char* const PLACEHOLDER = "WIN_ANIMATIONS_ZORDER_PLACEHOLDER";
// Position is meaning here: index k is the button for k + 1 lines, in the checks for coins and in
// the LINES_ commands alike.
const char* const LINE_BUTTON_NAMES[SceneSlots::LINES] = {"BTN_LINE_1", "BTN_LINE_2", "BTN_LINE_3", "BTN_LINE_4",
                                                          "BTN_LINE_5"};
// Runs parallel to BET_COMMANDS and BET_VALUES, so a new bet has to go into the same place in all
// three.
const char* const BET_BUTTON_NAMES[SceneSlots::BETS] = {"BTN_BPL_01", "BTN_BPL_05", "BTN_BPL_10", "BTN_BPL_20"};
const char* const BET_COMMANDS[SceneSlots::BETS] = {"BET_01", "BET_05", "BET_10", "BET_20"};

const int ICON_FRAME_MS = 40;
const int LINE_WIN_LEAD_MS = 500;
const int SCATTER_WAIT_MS = 300;
const int SCATTER_HOLD_MS = 1000;
const int SHEEN_SHOW_MS = 600;
// Shorter than SHEEN_SHOW_MS, so a new sheen starts while the step that hides the previous one is
// still pending; PlayOneRandomSheen allows for that.
const int RANDOM_SHEEN_MS = 400;
const int OVERLAY_MS = 1200;
const int HEADER_FRAME_MS = 60;
const int SHOW_LINE_MS = 1000;
const int BLING_MS = 1000;
const float BLING_SCALE = 3.3f;
const float BLING_ALPHA = 0.85f;

void SetShown(GameNode* node, bool visible)
{
    // A widget that was not found stays a null pointer and the scene carries on without it, so the
    // helpers accept null.
    if (node)
        node->SetVisible(visible);
}
// What KeepOneAffordableChecked tells besides the index it checked.
const int STILL_CHECKED = -1;
// Both special results are negative, so callers can take anything from 0 up as the index of a
// newly checked button.
const int NONE_AFFORDABLE = -2;

// Enables the switches that can be paid and unchecks the others. When none
// is checked then, the highest enabled one is: its index, NONE_AFFORDABLE
// when there is none, STILL_CHECKED when one stayed checked.
int KeepOneAffordableChecked(const TZVector<SmartPtr<Switch>>& buttons, const std::function<bool(int)>& affordable)
{
    bool checked = false;
    for (int k = 0; k < buttons.size(); ++k)
    {
        Switch* button = buttons[k].get();
        if (!button)
            continue;
        if (affordable(k))
            button->SetEnabled(true);
        else
        {
            // The check has to go as well as the enabling. Otherwise the test below would count a
            // choice the player can't pay as the one that stayed checked.
            button->SetChecked(false);
            button->SetEnabled(false);
        }
        checked = checked || button->IsChecked();
    }
    if (checked)
        return STILL_CHECKED;
    // Searching from the end yields the dearest choice that can still be paid. With buttons 0 to 2
    // enabled and 3 unchecked just now, index 2 is checked and returned.
    for (int k = buttons.size() - 1; k >= 0; --k)
        if (buttons[k] && buttons[k]->IsEnabled())
        {
            buttons[k]->SetChecked(true);
            return k;
        }
    return NONE_AFFORDABLE;
}
} // namespace

const char* const SceneSlots::NAME = "SCENE_SLOTS";
const char* const SceneSlots::SECTION = "sceneslots";
// Must stay in ascending order: KeepOneAffordableChecked takes the highest enabled index to be the
// highest bet.
const int SceneSlots::BET_VALUES[SceneSlots::BETS] = {1, 5, 10, 20};

std::shared_ptr<Factory> SceneSlots::Factory() { return std::make_shared<NodeFactory<SceneSlots>>(); }

SceneSlots::SceneSlots()
    : m_SpinLoopPlaying(false), m_NumWheelsSpinning(0), m_FinalSlotResult{}, m_BetPerLine(0), m_NumLines(0),
      m_TotalBet(0), m_LastSheen(0), m_SpinBetPerLine(0), m_SpinLines(0), m_ShownCoins(0), m_Winnings(0),
      m_Presenting(false), m_HasNextBoard(false), m_NextBoard{}, m_IconsUsable(false)
{
}

SceneSlots::~SceneSlots()
{
    m_SpinButton.reset();
    m_CoinsLabel.reset();
    m_BetLabel.reset();
    m_BetBlingLabel.reset();
    m_WinningsLabel.reset();
    m_Reels.clear();
    m_SoundNodes.clear();
    m_WinLines.clear();
    m_LineButtons.clear();
    m_BetButtons.clear();
    m_SheenHeader.reset();
    for (SmartPtr<Sprite>& highlight : m_Highlights)
        highlight.reset();
    m_SheenOverlay.reset();
}

// The scene reaches the shared casino frame through here, so each use passes the same holder,
// owner, game kind and sound callback.
CasinoGameFrame& SceneSlots::GetCasinoFrame()
{
    return CasinoGameFrame::Held(m_Frame, *this, CasinoGameFrame::SLOTS, &SceneSlots::PlaySoundNode);
}

void SceneSlots::SetProperties(PropertyNode* node) { SceneQuarrix::SetProperties(node); }

void SceneSlots::Setup(const LuaVar&) {}

bool SceneSlots::OnMouseLeftDown(const MouseMessageData&) { return false; }

void SceneSlots::OnShow() { GetCasinoFrame().OnShow(); }

void SceneSlots::OnDeactivate() {}

void SceneSlots::OnHide()
{
    // A win still being counted up is already the profile's.
    if (m_CoinsLabel)
        m_CoinsLabel->SetNumber(Coins());
    // The scene can be hidden while reels still turn, before CheckForStoppingSpinLoop has ended
    // the loop. Clearing the flag afterwards lets StartSpinLoop play it again.
    if (m_SpinLoopPlaying)
        if (SoundNode* loop = GetSoundNode(SOUND_LOOP))
            loop->StopSample(true);
    m_SpinLoopPlaying = false;
    GetCasinoFrame().OnHide();
}

void SceneSlots::OnActivate()
{
    // Both sheens test the spin button themselves, so nothing starts on a machine that can't be
    // played.
    GetCasinoFrame().OnActivate();
    PlayRandomSheen();
    PlayOverlaySheen();
}

int SceneSlots::Coins() const { return CasinoGameFrame::Coins(); }

// The order matters: reels come before the icon count, which is read from the first one, and the
// buttons are stored and enabled before the first line and bet are chosen. The lists are emptied
// before they are filled, so a second run doesn't append to the first one's entries.
void SceneSlots::OnInitialize()
{
    GetCasinoFrame();
    // Dereferences the global generator, which therefore has to exist before the scene is
    // initialized.
    m_Outcome = std::make_unique<SlotMachineOutcome>(*Random::g_Random);

    m_WinLines.clear();
    for (int line = 1; line <= LINES; ++line)
        m_WinLines.push_back(
            SmartPtr<Sprite>(RequireChild<Sprite>(this, "LINE" + std::to_string(line) + "_WINLINE", "Slot machine")));
    m_SheenHeader.reset(RequireChild<Sprite>(this, "SHEEN_HEADER", "Slot machine"));
    m_SheenOverlay.reset(RequireChild<Sprite>(this, "SHEEN_OVERLAY", "Slot machine"));
    SetShown(m_SheenOverlay.get(), false);
    m_LastSheen = 0;
    for (int i = 0; i < HIGHLIGHTS; ++i)
        m_Highlights[i].reset(
            RequireChild<Sprite>(this, "HIGHLIGHT_COLOR_BLOCK_" + std::to_string(i + 1), "Slot machine"));
    HideAllWinLines();

    GameNode* frameLeft = RequireChild<GameNode>(this, "BACKGROUND_FRAME_LEFT", "Slot machine");
    m_Reels.clear();
    for (int j = 0; j < REELS; ++j)
    {
        SmartPtr<SlotWheelSprite> reel(new SlotWheelSprite(ROWS));
        GameNode* content = GetContentNode();
        // Linking the reels before the left frame fixes their place among its siblings. Without
        // that frame they go under the content node, or under the scene itself if there is none.
        if (frameLeft)
            GameTree::LinkNodeBefore(frameLeft, reel.get());
        else
            GameTree::LinkNodeUnder(content ? content : this, reel.get());
        reel->SetLocation(REEL_X + REEL_STEP * j, REEL_Y);
        reel->Clip();
        m_Reels.push_back(reel);
    }

    StoreIconAnimationImages();
    StoreWinFrameImages();
    if (BasicProperties* properties = g_App ? g_App->m_BasicProperties.get() : nullptr)
        m_Outcome->StoreProbabilityRanges(*properties);
    // Boards need five kinds of icon; with fewer the machine cannot spin.
    SmartPtr<Sprite> icon = m_Reels[0]->GetIconSprite(0);
    // A reel without an icon sprite counts as zero kinds, which also leaves the machine unable to
    // spin.
    const int kinds = icon ? icon->GetFrameCount() : 0;
    m_IconsUsable = kinds >= SlotMachineOutcome::MIN_ICON_KINDS;
    if (m_IconsUsable)
        m_Outcome->SetNumIconKinds(kinds);
    else
        Platform::OutputDebugStringFormat("Slot machine: \"%s\" has %d icons of the %d a board needs; the machine "
                                          "cannot spin\n",
                                          SlotWheelSprite::ICON_IMAGE, kinds, SlotMachineOutcome::MIN_ICON_KINDS);

    m_SpinButton.reset(RequireChild<Button>(this, "BTN_SLOTS_SPIN", "Slot machine"));
    m_CoinsLabel.reset(RequireChild<NumberLabel>(this, "FONT_TTL_COINS", "Slot machine"));
    m_ShownCoins = Coins();
    if (m_CoinsLabel)
        m_CoinsLabel->SetNumber(m_ShownCoins);
    m_BetLabel.reset(RequireChild<NumberLabel>(this, "FONT_TTL_BET", "Slot machine"));
    m_BetBlingLabel.reset(RequireChild<NumberLabel>(this, "FONT_TTL_BET_BLING", "Slot machine"));
    SetShown(m_BetBlingLabel.get(), false);
    m_WinningsLabel.reset(RequireChild<NumberLabel>(this, "FONT_WINNINGS", "Slot machine"));
    SetShown(m_WinningsLabel.get(), false);

    StoreLinesAndBetButtons();
    InitializeLinesAndBetButtons();
    // The first buttons stand for one line and a bet of 1. If either is missing or disabled, not
    // even the cheapest spin can be made; with no coins InitializeLinesAndBetButtons returns early
    // and leaves both disabled.
    const bool noLine = m_LineButtons.empty() || !m_LineButtons[0] || !m_LineButtons[0]->IsEnabled();
    const bool noBet = m_BetButtons.empty() || !m_BetButtons[0] || !m_BetButtons[0]->IsEnabled();
    if (noLine || noBet)
    {
        m_NumLines = 0;
        m_BetPerLine = 0;
        EnableSpinButton(false);
        // Without a player (a description built on its own) there is nobody to warn.
        if (QuarrixPlayer::GetCurrent())
            GetCasinoFrame().DisplayCasinoWarningDialog();
    }
    else
    {
        // The cheapest spin is the starting choice: 1 line times 1 coin, a total bet of 1.
        m_NumLines = 1;
        m_BetPerLine = 1;
        m_LineButtons[0]->SetChecked(true);
        m_BetButtons[0]->SetChecked(true);
        // The sheens start on activation.
        if (m_SpinButton && !m_IconsUsable)
            m_SpinButton->SetEnabled(false);
    }
    CalculateTotalBet();
    CreateSoundNodeMap();
}

// ---- Controls ----

void SceneSlots::StoreLinesAndBetButtons()
{
    m_LineButtons.clear();
    m_BetButtons.clear();
    for (const char* name : LINE_BUTTON_NAMES)
        m_LineButtons.push_back(SmartPtr<Switch>(RequireChild<Switch>(this, name, "Slot machine")));
    for (const char* name : BET_BUTTON_NAMES)
        m_BetButtons.push_back(SmartPtr<Switch>(RequireChild<Switch>(this, name, "Slot machine")));
    // All start disabled, and InitializeLinesAndBetButtons then enables only what the coins allow.
    DisableAllBetAndLineButtons();
}

// Tests lines and bets each on its own, which is right only for the starting choice of one line at
// 1 coin. With 7 coins all five line buttons are enabled, and of the bets 1 and 5. Once lines are
// chosen, UpdateBetButtons tests the product instead.
void SceneSlots::InitializeLinesAndBetButtons()
{
    const int coins = Coins();
    if (coins < 1)
        return;
    for (int k = 0; k < m_LineButtons.size(); ++k)
        if (m_LineButtons[k])
            m_LineButtons[k]->SetEnabled(coins >= k + 1);
    for (int b = 0; b < m_BetButtons.size(); ++b)
        if (m_BetButtons[b])
            m_BetButtons[b]->SetEnabled(coins >= BET_VALUES[b]);
}

// Asks for one coin per line, the cost at the lowest bet, and leaves it to UpdateBetButtons to
// lower the bet. With 3 coins and five lines checked, buttons 4 and 5 go out, index 2 is checked
// and m_NumLines becomes 3. With no coins it drops to 0, the spin button is disabled and the
// warning dialog opens.
void SceneSlots::UpdateLineButtons()
{
    const int coins = Coins();
    const int chosen = KeepOneAffordableChecked(m_LineButtons, [coins](int k) { return coins >= k + 1; });
    if (chosen >= 0)
        m_NumLines = chosen + 1;
    if (chosen != NONE_AFFORDABLE)
        return;
    m_NumLines = 0;
    EnableSpinButton(false);
    GetCasinoFrame().DisplayCasinoWarningDialog();
}

// Depends on m_NumLines, so it must run after the line count is settled. With 60 coins and five
// lines a bet of 20 would cost 100; it is unchecked and 10 is taken, for a total of 50. With no
// lines nothing is affordable and m_BetPerLine keeps its value, but the total is still 0.
void SceneSlots::UpdateBetButtons()
{
    const int coins = Coins();
    const int chosen = KeepOneAffordableChecked(
        m_BetButtons, [this, coins](int b) { return m_NumLines > 0 && coins >= m_NumLines * BET_VALUES[b]; });
    if (chosen >= 0)
        m_BetPerLine = BET_VALUES[chosen];
}

void SceneSlots::CalculateTotalBet()
{
    // The old total decides whether the growing copy of the number plays: three lines at 5 give
    // 15, and working out 15 again only refreshes the labels.
    const int previous = m_TotalBet;
    m_TotalBet = m_BetPerLine * m_NumLines;
    if (m_BetLabel)
        m_BetLabel->SetNumber(m_TotalBet);
    NumberLabel* bling = m_BetBlingLabel.get();
    if (!bling)
        return;
    bling->SetNumber(m_TotalBet);
    bling->SetScale(1.0f);
    bling->SetAlpha(1.0f);
    if (m_TotalBet == previous || !GetAnimationGroup())
        return;
    // A quick second change would otherwise leave two runs scaling and fading the same label.
    Animate::StopAll("AlertTotalBet");
    std::shared_ptr<ModifierGroup> group = GetAnimationGroup()->ThenGroup("AlertTotalBet");
    std::shared_ptr<Modifier> shown = group->Then(Animate::Visible(bling, true));
    std::shared_ptr<Modifier> grow =
        shown->Then(Animate::Scale(bling, 1.0f, BLING_SCALE, BLING_MS, DISTRIBUTION_EASE_OUT));
    // Growing and fading run side by side for BLING_MS, and the label is hidden only after that.
    grow->Also(Animate::Alpha(bling, BLING_ALPHA, 0.0f, BLING_MS));
    grow->Then(Animate::Visible(bling, false));
}

// Previews the first lines of the new choice: each is shown for a second and then fades for
// another, while the rest are hidden at once. A choice of 2 shows indexes 0 and 1.
void SceneSlots::ShowLines(int lines)
{
    for (int i = 0; i < m_WinLines.size(); ++i)
    {
        Sprite* line = m_WinLines[i].get();
        const std::string name = "ShowLine" + std::to_string(i);
        // Each line has its own group name, so a new choice can stop the earlier run of exactly
        // this line before starting over.
        Animate::StopAll(name);
        if (!line)
            continue;
        // A stopped or finished fade leaves the line partly or fully transparent, so its alpha is
        // restored before it is shown again.
        line->SetAlpha(1.0f);
        if (i >= lines || !GetAnimationGroup())
        {
            line->SetVisible(false);
            continue;
        }
        GetAnimationGroup()
            ->ThenGroup(name)
            ->Then(Animate::Visible(line, true))
            ->Then(Animate::Delay(SHOW_LINE_MS))
            ->Then(Animate::Alpha(line, 1.0f, 0.0f, SHOW_LINE_MS))
            ->Then(Animate::Visible(line, false));
    }
}

// The button's state has to be set first, because PlayRandomSheen reads it and does nothing while
// the button is disabled.
void SceneSlots::EnableSpinButton(bool enable)
{
    if (m_SpinButton)
        m_SpinButton->SetEnabled(enable);
    if (enable)
        PlayRandomSheen();
    else
        StopRandomSheen();
}

// Leaves the checks alone, so after a spin KeepOneAffordableChecked can find the player's choice
// and keep it if it can still be paid.
void SceneSlots::DisableAllBetAndLineButtons()
{
    for (auto* list : {&m_LineButtons, &m_BetButtons})
        for (SmartPtr<Switch>& button : *list)
            if (button)
                button->SetEnabled(false);
}

void SceneSlots::UnSelectAllLineButtons()
{
    for (SmartPtr<Switch>& button : m_LineButtons)
        if (button && button->IsEnabled())
            button->SetChecked(false);
}

void SceneSlots::UnSelectAllBetButtons()
{
    for (SmartPtr<Switch>& button : m_BetButtons)
        if (button)
            button->SetChecked(false);
}

void SceneSlots::HideAllWinLines()
{
    for (SmartPtr<Sprite>& line : m_WinLines)
        SetShown(line.get(), false);
}

// ---- Commands ----

void SceneSlots::HandleCommand(const std::string& command, BaseObject*)
{
    // The shared frame sees each command first; what it reports as handled never reaches the
    // machine's own commands.
    if (GetCasinoFrame().HandleCommand(command))
        return;
    if (command == "SPIN")
    {
        if (CanSpin())
            Spin();
        return;
    }
    for (int k = 1; k <= LINES; ++k)
        if (command == "LINES_" + std::to_string(k))
        {
            // A switch that is disabled (during a spin and its presentation) changes nothing.
            Switch* button = k <= m_LineButtons.size() ? m_LineButtons[k - 1].get() : nullptr;
            if (!button || !button->IsEnabled())
                return;
            m_NumLines = k;
            UnSelectAllLineButtons();
            button->SetChecked(true);
            ShowLines(k);
            // More lines can make the checked bet too dear, so the bets are tested again, and the
            // total is worked out only after that, from the bet that remains.
            UpdateBetButtons();
            CalculateTotalBet();
            return;
        }
    for (int b = 0; b < BETS; ++b)
        if (command == BET_COMMANDS[b])
        {
            Switch* button = b < m_BetButtons.size() ? m_BetButtons[b].get() : nullptr;
            if (!button || !button->IsEnabled())
                return;
            // The lines need no new test here: a bet button is enabled only if the coins cover it
            // on the lines chosen at the time.
            m_BetPerLine = BET_VALUES[b];
            UnSelectAllBetButtons();
            button->SetChecked(true);
            CalculateTotalBet();
            return;
        }
}

// The reel count and m_Presenting together cover the time from Spin to EndPresentation, so a
// second SPIN command can't take another bet meanwhile. The check on the number of reels protects
// the indexing in Spin.
bool SceneSlots::CanSpin() const
{
    return m_SpinButton && m_SpinButton->IsEnabled() && m_NumLines >= 1 && m_TotalBet > 0 && Coins() >= m_TotalBet &&
           m_Outcome && m_IconsUsable && m_Reels.size() == REELS && m_NumWheelsSpinning == 0 && !m_Presenting;
}

// Fixes the board of the next spin only. Spin copies it instead of drawing a result and clears the
// flag, so the spin after that is drawn again. A second call before the spin replaces the first.
void SceneSlots::SetNextBoard(const SlotMachineOutcome::Board board)
{
    for (int reel = 0; reel < REELS; ++reel)
        for (int row = 0; row < ROWS; ++row)
            m_NextBoard[reel][row] = board[reel][row];
    m_HasNextBoard = true;
}

// Assumes that CanSpin has just returned true: the coins, the outcome object and the reels are
// used without another test. The result is settled here, before any reel has stopped; the reels
// only show it.
void SceneSlots::Spin()
{
    EnableSpinButton(false);
    if (Button* casino = RequireChild<Button>(this, BTN_CASINO, "Slot machine"))
        casino->SetEnabled(false);
    // The win is worked out from these copies when the last reel stops, so it follows the bet that
    // was paid.
    m_SpinBetPerLine = m_BetPerLine;
    m_SpinLines = m_NumLines;
    // The bet leaves the profile at once. With 100 coins and a total bet of 10, both the profile
    // and m_ShownCoins stand at 90 while the reels turn.
    GetCasinoFrame().SetTotalCoins(Coins() - m_TotalBet);
    m_ShownCoins = Coins();
    DisableAllBetAndLineButtons();
    HideAllWinLines();
    m_NumWheelsSpinning = 0;

    SlotMachineOutcome::Board board;
    for (auto& column : board)
        for (int& cell : column)
            cell = -1;
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    // Has to be read before SetHasPlayedSlots below, or no spin would count as the first.
    const bool firstSpin = player && !player->GetHasPlayedSlots();
    if (player)
        player->SetHasPlayedSlots();
    m_Outcome->SetNumLines(m_SpinLines);
    m_Outcome->SetBetPerLine(m_SpinBetPerLine);
    if (m_HasNextBoard)
    {
        m_HasNextBoard = false;
        for (int reel = 0; reel < REELS; ++reel)
            for (int row = 0; row < ROWS; ++row)
                board[reel][row] = m_NextBoard[reel][row];
    }
    else
        m_Outcome->DetermineSlotResult(board, firstSpin);

    int steps = 0;
    for (int i = 0; i < REELS; ++i)
    {
        ++m_NumWheelsSpinning;
        // The steps add up across the reels and are not reset: draws of 3, 5 and 2 send the first
        // three reels 3, 8 and 10 steps, so the later reels go further.
        steps += Random::g_Random->GetInt(2, 8);
        m_Reels[i]->Spin(105 * i, steps, board[i]);
    }
    m_Outcome->AssignFinalSlotResultArray(board);
    // The board is a local array, while CommunicateWheelDone needs it after this method has
    // returned; hence the copy in the member.
    for (int reel = 0; reel < REELS; ++reel)
        for (int row = 0; row < ROWS; ++row)
            m_FinalSlotResult[reel][row] = board[reel][row];
    m_Winnings = 0;
    if (m_WinningsLabel)
    {
        m_WinningsLabel->SetNumber(0);
        m_WinningsLabel->SetVisible(false);
    }
}

// ---- The reels' callbacks ----

void SceneSlots::StartSpinLoop()
{
    // Several reels may ask for the loop, but only the first request starts it. The flag is set
    // even if the sound node is missing.
    if (m_SpinLoopPlaying)
        return;
    if (SoundNode* loop = GetSoundNode(SOUND_LOOP))
        loop->PlaySample(true);
    m_SpinLoopPlaying = true;
}

// The count is lowered only by CommunicateWheelDone. It is still 1 until the last reel has
// reported there, and that already lets the loop stop.
void SceneSlots::CheckForStoppingSpinLoop()
{
    if (m_NumWheelsSpinning > 1)
        return;
    if (SoundNode* loop = GetSoundNode(SOUND_LOOP))
        loop->StopSample(true);
    m_SpinLoopPlaying = false;
}

// Counts the reels down, and only the last report goes past the second test: five reels give four
// early returns and one evaluation. A report with no reel counted is ignored, so a win can't be
// credited twice.
void SceneSlots::CommunicateWheelDone()
{
    if (m_NumWheelsSpinning <= 0)
        return;
    if (--m_NumWheelsSpinning != 0)
        return;
    int results[LINES];
    m_Outcome->AnalyzeBoard(m_FinalSlotResult, results);
    // The whole win is the profile's now, at the bet it was won with; the
    // presentation only counts the label up to it.
    const int win = WinOf(results);
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
        player->m_Coins += win;
    // Set before the presentation starts, because a loss, or a win with nothing to animate, calls
    // EndPresentation within this call and clears it again.
    m_Presenting = true;
    if (!CommunicateWins(results))
    {
        if (SoundNode* lose = GetSoundNode(SOUND_LOSE))
        {
            lose->StopSample(false);
            lose->PlaySample(false);
        }
        EndPresentation();
    }
    // The way back to the casino opens while a win may still be counting up. Nothing is lost by
    // leaving then, since the profile already has the coins.
    if (Button* casino = RequireChild<Button>(this, BTN_CASINO, "Slot machine"))
        casino->SetEnabled(true);
}

// Sets the bet on the outcome object each time, so the payout follows the bet of the spin and not
// the button's present state. Without properties the payout is 0.
int SceneSlots::PayoutOf(int code) const
{
    BasicProperties* properties = g_App ? g_App->m_BasicProperties.get() : nullptr;
    if (!properties || !m_Outcome)
        return 0;
    m_Outcome->SetBetPerLine(m_SpinBetPerLine);
    return m_Outcome->PayOutCoins(code, *properties);
}

// Adds up the codes of the lines played; a negative code means the line won nothing. A scatter win
// is paid alone, without the lines. CommunicateWins has to choose the same way, or the winnings
// label would end on another sum than the one credited.
int SceneSlots::WinOf(const int* results) const
{
    m_Outcome->SetNumLines(m_SpinLines);
    if (!m_Outcome->QuickCheckForWin(results))
        return 0;
    if (SlotMachineOutcome::QuickCheckForScatterWin(results))
        return PayoutOf(SlotMachineOutcome::RESULT_SCATTER);
    int win = 0;
    for (int i = 0; i < m_SpinLines && i < LINES; ++i)
        if (results[i] >= 0)
            win += PayoutOf(results[i]);
    return win;
}

// The order matters: the line update may lower m_NumLines, the bet update reads it, the total
// needs both, and the spin button is enabled only if a line is left. It also ends a losing spin,
// with no presentation in between.
void SceneSlots::EndPresentation()
{
    m_Presenting = false;
    m_ShownCoins = Coins();
    if (m_CoinsLabel)
        m_CoinsLabel->SetNumber(m_ShownCoins);
    UpdateLineButtons();
    UpdateBetButtons();
    CalculateTotalBet();
    EnableSpinButton(m_NumLines > 0 && m_IconsUsable);
}

// ---- Presentation ----

bool SceneSlots::CommunicateWins(const int* results)
{
    m_Outcome->SetNumLines(m_SpinLines);
    if (!m_Outcome->QuickCheckForWin(results))
        return false;
    if (SlotMachineOutcome::QuickCheckForScatterWin(results))
    {
        CommunicateScatterWin();
        return true;
    }
    std::shared_ptr<ModifierGroup> previous;
    for (int i = 0; i < m_SpinLines && i < LINES; ++i)
    {
        if (results[i] < 0)
            continue;
        std::shared_ptr<ModifierGroup> group = CommunicateLineWin(i, results[i], 0);
        if (previous)
            previous->AtEnd(group);
        else if (GetAnimationGroup())
            GetAnimationGroup()->ThenGroup("CommunicateWins")->Then(group);
        previous = group;
    }
    if (previous)
        previous->AtEnd(Animate::Call(this, &SceneSlots::EndPresentation));
    else
        EndPresentation();
    return true;
}

// Builds one line's group without starting it. The coins are set falling first; after the lead
// time d, here 500 ms, the sound, the line, the payout and the icons begin together. The line is
// hidden when the whole group has ended.
std::shared_ptr<ModifierGroup> SceneSlots::CommunicateLineWin(int lineIndex, int code, int delay)
{
    StartWinSheens();
    const char* soundKey = (code == 4 || code == 5) ? SOUND_JACKPOT : SOUND_LINE_WIN;
    const int d = delay + LINE_WIN_LEAD_MS;
    Sprite* line = lineIndex < m_WinLines.size() ? m_WinLines[lineIndex].get() : nullptr;
    // ShowLines fades the line to alpha 0, so without this it would be made visible but stay
    // transparent.
    if (line)
        line->SetAlpha(1.0f);
    std::shared_ptr<ModifierGroup> icons = AnimateWinningLineIcons(lineIndex, code, 0);

    std::shared_ptr<ModifierGroup> group = Animate::Group("CommunicateLineWin");
    std::shared_ptr<Modifier> coins = group->Then(
        Animate::Call(this, std::function<void()>([this, d]() { GetCasinoFrame().AnimateABunchOfCoinsFalling(d); })));
    std::shared_ptr<Modifier> wait = coins->Also(Animate::Delay(d));
    std::shared_ptr<Modifier> first =
        wait->Then(Animate::Call(this, std::function<void()>([this, soundKey]() { PlaySoundNode(soundKey); })));
    if (line)
        first->Also(Animate::Visible(line, true));
    if (TestEventsOn())
        first->Also(Animate::Call(this, std::function<void()>([lineIndex, code]() {
                                      TestEvent("wins line " + std::to_string(lineIndex + 1) + " code " +
                                                std::to_string(code));
                                  })));
    first->Also(Animate::Call(this, &SceneSlots::PayOutCoins, code));
    first->Also(icons);
    if (line)
        group->AtEnd(Animate::Visible(line, false));
    return group;
}

// Adds a hidden sprite over one cell of a reel; the caller shows it and later has it removed. The
// reel index must be valid, as it isn't tested. Without the placeholder the sprite goes under the
// content node and the before flag has no effect.
SmartPtr<Sprite> SceneSlots::AddWinSprite(const std::shared_ptr<Image>& image, int reel, int row, bool before)
{
    SmartPtr<Sprite> sprite(new Sprite(0.0f, 0.0f, image));
    sprite->SetVisible(false);
    GameNode* placeholder = GetChild(PLACEHOLDER, true);
    if (!placeholder)
    {
        GameNode* content = GetContentNode();
        GameTree::LinkNodeUnder(content ? content : this, sprite.get());
    }
    else if (before)
        GameTree::LinkNodeBefore(placeholder, sprite.get());
    else
        GameTree::LinkNodeAfter(placeholder, sprite.get());
    SlotWheelSprite* wheel = m_Reels[reel].get();
    // The reel's icon sprites are counted one ahead of the board's rows: row 0 is sprite 1.
    SmartPtr<Sprite> icon = wheel->GetIconSprite(row + 1);
    sprite->SetLocation(wheel->GetX(), wheel->GetY() + (icon ? icon->GetY() : 0.0f));
    return sprite;
}

// Covers the first reels of the line, as many as the code's win uses: a run of 3 touches reels 0,
// 1 and 2. A cell without a row, an icon or one of its two images is skipped and the others still
// play. The sprites are created here, hidden, and wait for the group to run.
std::shared_ptr<ModifierGroup> SceneSlots::AnimateWinningLineIcons(int lineIndex, int code, int)
{
    std::shared_ptr<ModifierGroup> group = Animate::Group("AllLineIconsAnimation");
    const int run = SlotMachineOutcome::GetNumberOfIconsToUseInWin(code);
    for (int i = 0; i < run && i < m_Reels.size(); ++i)
    {
        const int row = SlotMachineOutcome::GetRowFromLine(lineIndex + 1, i);
        SmartPtr<Sprite> reelIcon = m_Reels[i]->GetIconSprite(row + 1);
        if (row < 0 || !reelIcon)
            continue;
        const int icon = reelIcon->GetCurrentFrame();
        if (icon < 0 || icon >= m_IconAnimationImages.size() || !m_IconAnimationImages[icon] ||
            lineIndex >= m_WinFrameImages.size() || !m_WinFrameImages[lineIndex])
            continue;
        // The animated icon and the line's frame go on opposite sides of the placeholder, which
        // keeps their order fixed.
        SmartPtr<Sprite> animation = AddWinSprite(m_IconAnimationImages[icon], i, row, true);
        SmartPtr<Sprite> frame = AddWinSprite(m_WinFrameImages[lineIndex], i, row, false);
        const bool pingPong = icon == 5 || icon == 7;
        std::shared_ptr<Modifier> shown = group->Then(Animate::Visible(animation.get(), true));
        shown->Also(Animate::Visible(frame.get(), true));
        std::shared_ptr<Modifier> frames = shown->Also(Animate::Frame(animation.get(), ICON_FRAME_MS, 2, FRAME_FORWARD,
                                                                      pingPong ? ANIMATION_PINGPONG : ANIMATION_LOOP));
        std::shared_ptr<Modifier> last = frames;
        if (pingPong)
            last = frames->Then(Animate::Delay(ICON_FRAME_MS));
        // The call carries the sprite itself, so the finished animation and its frame are both
        // hidden and marked obsolete when the icon has played.
        last = last->Then(Animate::Call(this, &SceneSlots::OnWinningIconAnimationDone, animation));
        last->Also(Animate::Call(this, &SceneSlots::OnWinningIconAnimationDone, frame));
    }
    return group;
}

void SceneSlots::CommunicateScatterWin()
{
    std::shared_ptr<ModifierGroup> own = GetAnimationGroup();
    if (!own)
    {
        // With nothing to animate on, the presentation ends at once; EndPresentation sets the coin
        // label to the full amount.
        EndPresentation();
        return;
    }
    std::shared_ptr<ModifierGroup> icons = own->ThenGroup("AnimateScatterIcon");
    // A missing image costs only the icons. The payout runs in a group of its own below and still
    // ends the presentation.
    const bool haveImage = !m_IconAnimationImages.empty() && m_IconAnimationImages[0];
    for (int reel = 0; reel < REELS && haveImage; ++reel)
        for (int row = 0; row < ROWS; ++row)
        {
            SmartPtr<Sprite> reelIcon = m_Reels[reel]->GetIconSprite(row + 1);
            if (!reelIcon || reelIcon->GetCurrentFrame() != SlotMachineOutcome::SCATTER)
                continue;
            SmartPtr<Sprite> scatter = AddWinSprite(m_IconAnimationImages[0], reel, row, true);
            icons->Then(Animate::Delay(SCATTER_WAIT_MS))
                ->Then(Animate::Visible(scatter.get(), true))
                ->Then(Animate::Frame(scatter.get(), ICON_FRAME_MS, 3, FRAME_FORWARD, ANIMATION_LOOP))
                ->Then(Animate::Call(this, &SceneSlots::OnWinningIconAnimationDone, scatter));
        }
    // The end is timed by this group and not by the icons: the payout comes after 300 ms, and
    // EndPresentation 1000 ms after that.
    own->ThenGroup("ShowCoinsOnScatterWin")
        ->Then(Animate::Delay(SCATTER_WAIT_MS))
        ->Then(Animate::Call(this, &SceneSlots::PlayScatterWinAudio))
        ->Then(
            Animate::Call(this, std::function<void()>([this]() { GetCasinoFrame().AnimateABunchOfCoinsFalling(0); })))
        ->Then(Animate::Call(this, &SceneSlots::PayOutCoins, int(SlotMachineOutcome::RESULT_SCATTER)))
        ->Then(Animate::Delay(SCATTER_HOLD_MS))
        ->Then(Animate::Call(this, &SceneSlots::EndPresentation));
}

void SceneSlots::PlayScatterWinAudio()
{
    if (SoundNode* jackpot = GetSoundNode(SOUND_JACKPOT))
    {
        jackpot->StopSample(false);
        jackpot->PlaySample(false);
    }
}

void SceneSlots::OnWinningIconAnimationDone(SmartPtr<Sprite> sprite)
{
    if (!sprite)
        return;
    sprite->SetVisible(false);
    sprite->SetObsolete(true);
}

// Moves only the labels; the profile was credited when the last reel stopped. With 90 coins after
// the bet and line wins of 50 and 20, the profile already holds 160, the coin label goes from 90
// to 140 to 160, and the winnings label shows 50 and then 70.
void SceneSlots::PayOutCoins(int code)
{
    if (SoundNode* payout = GetSoundNode(SOUND_PAYOUT))
        payout->PlaySample(false);
    const int share = PayoutOf(code);
    m_Winnings += share;
    if (m_WinningsLabel)
    {
        m_WinningsLabel->SetVisible(true);
        m_WinningsLabel->SetNumber(m_Winnings);
    }
    // Never beyond the profile, which already holds the whole win.
    m_ShownCoins = std::min(m_ShownCoins + share, Coins());
    if (m_CoinsLabel)
        m_CoinsLabel->SetNumber(m_ShownCoins);
}

// ---- Decoration ----

void SceneSlots::PlayRandomSheen()
{
    // The first sheen plays right away. If it can't, because the button is disabled or there is no
    // animation group, no repetition is started.
    if (!PlayOneRandomSheen())
        return;
    // One step for the whole run: a sheen every 400 ms while the button is enabled.
    GetAnimationGroup()->ThenGroup("RandomSheen")->Then(Animate::Repeat(this, RANDOM_SHEEN_MS, [this]() {
        return PlayOneRandomSheen();
    }));
}

// The result tells the repetition whether to go on: false once the spin button is disabled or
// something needed is missing.
bool SceneSlots::PlayOneRandomSheen()
{
    if (!m_SpinButton || !m_SpinButton->IsEnabled() || !GetAnimationGroup() || !Random::g_Random)
        return false;
    SetSheensVisible(false);
    int h = Random::g_Random->GetInt(0, HIGHLIGHTS);
    // A different highlight is needed because the previous one's group still has to hide it: shown
    // at 10 ms, it is hidden at about 610, while the next appears at about 410. The same highlight
    // twice would go dark early. The loop needs at least two highlights to end.
    while (h == m_LastSheen)
        h = Random::g_Random->GetInt(0, HIGHLIGHTS);
    PlaySheen(h, 10);
    m_LastSheen = h;
    return true;
}

void SceneSlots::StopRandomSheen()
{
    // Stopping the repetition isn't enough: a sheen already begun has its own group, which could
    // still show a highlight after they are all hidden.
    Animate::StopAll("RandomSheen");
    Animate::StopAll("PlaySheen");
    SetSheensVisible(false);
}

void SceneSlots::PlaySheen(int highlight, int delay)
{
    Sprite* sheen = highlight >= 0 && highlight < HIGHLIGHTS ? m_Highlights[highlight].get() : nullptr;
    if (!sheen || !GetAnimationGroup())
        return;
    GetAnimationGroup()
        ->ThenGroup("PlaySheen")
        ->Then(Animate::Delay(delay))
        ->Then(Animate::Visible(sheen, true))
        ->Then(Animate::Delay(SHEEN_SHOW_MS))
        ->Then(Animate::Visible(sheen, false));
}

// Keeps itself going: each round ends by calling this method again, after the sweep of 1200 ms and
// a pause drawn from 3000 to 10000 ms. The chain ends when a round comes up while the spin button
// is disabled.
void SceneSlots::PlayOverlaySheen()
{
    if (!m_SpinButton || !m_SpinButton->IsEnabled() || !m_SheenOverlay || !GetAnimationGroup())
        return;
    Sprite* overlay = m_SheenOverlay.get();
    overlay->SetVisible(true);
    overlay->SetY(OVERLAY_TOP);
    GetAnimationGroup()
        ->ThenGroup("OverlaySheen")
        ->Then(Animate::MotionY(overlay, OVERLAY_TOP, OVERLAY_BOTTOM, OVERLAY_MS, DISTRIBUTION_LINEAR))
        ->Then(Animate::Delay(Random::g_Random->GetInt(3000, 10000)))
        ->Then(Animate::Visible(overlay, false))
        ->Then(Animate::Call(this, &SceneSlots::PlayOverlaySheen));
}

void SceneSlots::StopOverlaySheen() { Animate::StopAll("OverlaySheen"); }

void SceneSlots::StartWinSheens()
{
    // CommunicateWins gets here once for each winning line while it builds the groups, so the
    // header's earlier animation is stopped first and the runs don't pile up.
    Animate::StopAll("AnimateSheenHeader");
    std::shared_ptr<ModifierGroup> group = Animate::Animation("AnimateSheenHeader");
    if (group && m_SheenHeader)
        group->Then(Animate::Frame(m_SheenHeader.get(), HEADER_FRAME_MS, 4, FRAME_FORWARD, ANIMATION_LOOP));
    // All highlights stay lit during the line wins. They go out through EnableSpinButton at the
    // end: a new random sheen hides them first, and so does StopRandomSheen.
    SetSheensVisible(true);
}

void SceneSlots::StopWinSheens()
{
    Animate::StopAll("AnimateSheenHeader");
    Animate::StopAll("PlayWinSheen");
    SetSheensVisible(false);
}

void SceneSlots::SetSheensVisible(bool visible)
{
    for (SmartPtr<Sprite>& highlight : m_Highlights)
        SetShown(highlight.get(), visible);
}

// ---- Resources ----

void SceneSlots::StoreIconAnimationImages()
{
    m_IconAnimationImages.clear();
    ResourceManager* resources = Resources();
    for (int i = 1; i <= 8; ++i)
    {
        const std::string key = ICON_ANIMATION + std::to_string(i);
        std::shared_ptr<Image> image = resources ? resources->GetImage(key, SECTION) : nullptr;
        if (!image)
            Platform::OutputDebugStringFormat("Slot machine: no image \"%s\" in \"%s\"\n", key.c_str(), SECTION);
        // A missing image is stored as null, because the list is indexed by the reel's icon frame
        // and leaving one out would shift all that follow. Users test the entry before drawing.
        m_IconAnimationImages.push_back(image);
    }
}

void SceneSlots::StoreWinFrameImages()
{
    m_WinFrameImages.clear();
    ResourceManager* resources = Resources();
    for (int line = 1; line <= LINES; ++line)
    {
        const std::string key = "IMAGE_LINE" + std::to_string(line) + "_WIN_FRAME";
        std::shared_ptr<Image> image = resources ? resources->GetImage(key, SECTION) : nullptr;
        if (!image)
            Platform::OutputDebugStringFormat("Slot machine: no image \"%s\" in \"%s\"\n", key.c_str(), SECTION);
        m_WinFrameImages.push_back(image);
    }
}

void SceneSlots::CreateSoundNodeMap()
{
    // Children of the scene, so that they tick with it.
    CasinoGameFrame::FillSoundNodes(
        m_SoundNodes,
        {{SOUND_LOOP, SECTION},
         {SOUND_PAYOUT, SECTION},
         {SOUND_LINE_WIN, SECTION},
         {SOUND_JACKPOT, CasinoGameFrame::SECTION_CASINO_GENERIC},
         {SOUND_LOSE, SECTION}},
        [](const std::string& what) { Platform::OutputDebugString("Slot machine: " + what + "\n"); }, this);
}

SoundNode* SceneSlots::GetSoundNode(const std::string& key) const
{
    // Callers test the result, so a sound that couldn't be set up is simply not played.
    return CasinoGameFrame::FindSoundNode(m_SoundNodes, key);
}

void SceneSlots::PlaySoundNode(const std::string& key)
{
    if (SoundNode* node = GetSoundNode(key))
        node->PlaySample(false);
}
