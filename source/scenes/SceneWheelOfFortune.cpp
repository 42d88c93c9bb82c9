/*
 * Runs a prize wheel as a state machine driven by commands and by the ends of animations. A SPIN
 * command in the ready state plans the spin through m_Rules, takes a token and turns the wheel;
 * when the turn ends, the prize is presented, granted and celebrated, and either a dialog or a
 * delay leads back to ready. OnInitialize has to run first: it finds the sprites, loads the rules
 * and builds the m_Sections records that tie each prize kind to its wedge, win icon and coin
 * value. Animations run in named groups, so a new run can stop the old one by name.
 */
#include "scenes/SceneWheelOfFortune.h"

#include <string>

#include "core/ObjectFactory.h"
#include "dialogs/DialogPrize.h"
#include "framework/Application.h"
#include "io/BasicProperties.h"
#include "main/HiLoRules.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "modifier/Distributor.h"
#include "modifier/ModifierGroup.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/SoundNode.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"
#include "utils/NumberLabel.h"
#include "utils/Services.h"

using namespace TZ2;
using namespace WheelRules;

namespace
{
const char* const SECTION_DEFAULT = "default";
const char* const SOUND_SPIN = "SOUND_SPINNWIN_SPIN";
const char* const SOUND_PAYOUT = "SOUND_SPINNWIN_PAYOUT";
const char* const SOUND_SWITCH = "SOUND_SPINNWIN_SWITCH_WEDGE";
const char* const PARTICLE_WEDGE = "PARTICLE_WHEEL_WEDGE";
const float PARTICLE_X = 511.0f;
const float PARTICLE_Y = 296.0f;
// Twelve frames of 100 ms make one highlight loop of 1.2 seconds.
const int HIGHLIGHT_FRAMES = 12;
const int HIGHLIGHT_FRAME_MS = 100;
const int PRIZE_FRAME_LOOPS = 3;
const int PRIZE_FRAME_HOLD_MS = 1000;
const int ATTRACT_MS = 200;
// The attract flash draws among the first 17 records only.
const int ATTRACT_RANGE = 17;
const int SHEEN_FRAME_MS = 60;
const int SHEEN_LOOPS = 4;
const int BLING_MS = 200;
const int BLING_STEP_MS = 100;
const int ALERT_STEP_MS = 200;
const float DIMMED_VALUE_ALPHA = 0.2f;
// Wedge frames.
const int FRAME_PLAIN = 0;
const int FRAME_LIT = 1;
// Used during a spin for the wedges that are not under the flapper; their coin values drop to
// DIMMED_VALUE_ALPHA along with it.
const int FRAME_DIMMED = 2;

// The owned art of the outfit sections: the wedge, then the win icon.
struct OwnedArt
{
    int kind;
    const char* wedge;
    const char* icon;
};
// These pictures take the place of the normal ones once the player has the section's costume;
// until then SetWedgePiece keeps them hidden.
const OwnedArt OWNED_ART[] = {{KIND_HEAD, "BonusSpinHat", "WinIconBonusSpinHat"},
                              {KIND_FACE, "BonusSpinFace", "WinIconBonusSpinFace"},
                              {KIND_BODY, "BonusSpinBody", "WinIconBonusSpinBody"}};
// KIND_MODE is listed because its section shows a coin value once the mode is unlocked.
const int COIN_SECTIONS[] = {KIND_COINS, KIND_MODE, KIND_COINS_X10, KIND_COINS_X2, KIND_COINS_X5, KIND_JACKPOT};

// Null when there is no current profile, so each caller checks it before use.
QuarrixPlayer* Player() { return QuarrixPlayer::GetCurrent(); }

// Ignores null, so that a node missing from the scene description can be passed straight from a
// lookup.
void SetShown(GameNode* node, bool visible)
{
    if (node)
        node->SetVisible(visible);
}

float Radians(float degrees) { return degrees * 3.14159265358979f / 180.0f; }
} // namespace

const char* const SceneWheelOfFortune::NAME = "SCENE_WHEEL_OF_FORTUNE";
const char* const SceneWheelOfFortune::SECTION = "scenewheeloffortune";

std::shared_ptr<Factory> SceneWheelOfFortune::Factory() { return std::make_shared<NodeFactory<SceneWheelOfFortune>>(); }

// The state of -1 stands for none entered yet, so the first SetGameState is not dropped as a
// repeat.
SceneWheelOfFortune::SceneWheelOfFortune()
    : m_SpinButton(nullptr), m_GameState(-1), m_AttractIndex(0), m_ShownWinIcon(0), m_FlapperAngle(0.0f)
{
}

SceneWheelOfFortune::~SceneWheelOfFortune()
{
    // The sound nodes are marked obsolete rather than deleted here, and the map then forgets them.
    for (auto& entry : m_SoundNodes)
        if (entry.second)
            entry.second->SetObsolete(true);
    m_SoundNodes.clear();
    RemoveSectionInfo();
    for (SmartPtr<Sprite>& bling : m_BlingElements)
        bling.reset();
    m_SheenHeader.reset();
    m_WinItemName.reset();
    m_TotalCoinsLabel.reset();
    m_SpinsLeftLabel.reset();
    m_CasinoButton.reset();
    m_PrizeFrameAnim.reset();
    m_SpinButtonAnim.reset();
    m_Wheel.reset();
    m_Flapper.reset();
}

CasinoGameFrame& SceneWheelOfFortune::GetCasinoFrame()
{
    return CasinoGameFrame::Held(m_Frame, *this, CasinoGameFrame::WHEEL, &SceneWheelOfFortune::PlaySoundNode);
}

void SceneWheelOfFortune::SetProperties(PropertyNode* node) { SceneQuarrix::SetProperties(node); }

void SceneWheelOfFortune::Setup(const LuaVar&) {}

void SceneWheelOfFortune::OnShow() { GetCasinoFrame().OnShow(); }

void SceneWheelOfFortune::OnHide() { GetCasinoFrame().OnHide(); }

void SceneWheelOfFortune::OnActivate() { GetCasinoFrame().OnActivate(); }

void SceneWheelOfFortune::OnDeactivate() {}

void SceneWheelOfFortune::ReportMissing(const std::string& what)
{
    Platform::OutputDebugStringFormat("Prize wheel: %s\n", what.c_str());
}

// Null when the scene has no animation group, so callers test the result before adding steps. The
// name is what Animate::StopAll takes to end the run later.
std::shared_ptr<ModifierGroup> SceneWheelOfFortune::Group(const std::string& name)
{
    return GetAnimationGroup() ? GetAnimationGroup()->ThenGroup(name) : nullptr;
}

Sprite* SceneWheelOfFortune::FindSprite(const std::string& name) { return ChildAs<Sprite>(this, name); }

// A negative CostumeOf means that the kind has no costume, and such a kind is never owned.
bool SceneWheelOfFortune::Owned(int kind) const
{
    const QuarrixPlayer* player = Player();
    return player && CostumeOf(kind) >= 0 && player->HasCostume(CostumeOf(kind));
}

bool SceneWheelOfFortune::ModeUnlocked() const
{
    const QuarrixPlayer* player = Player();
    return player && player->IsQuickPlayModeUnlocked(PrizeMode());
}

void SceneWheelOfFortune::SetCoinAlpha(SectionInfo* record, float alpha)
{
    if (record && record->m_CoinValue)
        record->m_CoinValue->SetAlpha(alpha);
}

// ---- Initialisation ----

void SceneWheelOfFortune::OnInitialize()
{
    GetCasinoFrame();
    // Back to no state, so that the SetGameState at the end does its entry work even if the scene
    // is initialised again while in that same state.
    m_GameState = -1;
    QuarrixPlayer* player = Player();
    m_TotalCoinsLabel.reset(ChildAs<NumberLabel>(this, "FONT_TTL_COINS"));
    if (m_TotalCoinsLabel)
        m_TotalCoinsLabel->SetNumber(player ? player->m_Coins : 0);
    m_WinItemName.reset(ChildAs<Label>(this, "WIN_ITEM_NAME"));
    if (m_WinItemName)
    {
        m_WinItemName->SetVisible(false);
        m_WinItemName->SetAlpha(0.0f);
    }
    m_Wheel.reset(FindSprite("WHEEL_BACK"));
    m_Flapper.reset(FindSprite("FLAPPER"));
    m_SpinButton = ChildAs<Button>(this, "BUTTON_SPIN");
    m_SpinsLeftLabel.reset(ChildAs<NumberLabel>(this, "SPINS_LEFT"));
    m_PrizeFrameAnim.reset(FindSprite("PRIZE_FRAME_HighlightAnim"));
    // Comes after the lookup because it hides and rewinds the sprite just found.
    StopPrizeFrameAnim();
    m_SheenHeader.reset(FindSprite("SHEEN_HEADER"));
    m_CasinoButton.reset(ChildAs<Button>(this, "BUTTON_CASINO"));
    // The names count from 1 and the array from 0: BLING_ELEMENT_1 goes into slot 0.
    for (int k = 1; k <= BLING_COUNT; ++k)
    {
        m_BlingElements[k - 1].reset(FindSprite("BLING_ELEMENT_" + std::to_string(k)));
        SetShown(m_BlingElements[k - 1].get(), false);
    }
    m_SpinButtonAnim.reset(FindSprite("SPIN_BUTTON_HighlightAnim"));
    StopSpinFrameAnim();
    // The scene description is trusted; a missing piece is named once here.
    const std::pair<const char*, GameNode*> required[] = {{"FONT_TTL_COINS", m_TotalCoinsLabel.get()},
                                                          {"WIN_ITEM_NAME", m_WinItemName.get()},
                                                          {"WHEEL_BACK", m_Wheel.get()},
                                                          {"FLAPPER", m_Flapper.get()},
                                                          {"BUTTON_SPIN", m_SpinButton},
                                                          {"SPINS_LEFT", m_SpinsLeftLabel.get()},
                                                          {"BUTTON_CASINO", m_CasinoButton.get()}};
    for (const auto& named : required)
        if (!named.second)
            ReportMissing(std::string("the scene has no fitting \"") + named.first + "\"");

    m_AttractIndex = 0;
    m_ShownWinIcon = 0;
    // Has to be set before SetFlapper(2) below, which turns the flapper to this angle; with the
    // constructor's 0 it would stand at rest.
    m_FlapperAngle = FLAPPER_ANGLE;
    m_Rules = WheelRules::Model();
    CreateSoundNodeMap();
    SetFlapper(2);
    SetSpinsLeft(player ? player->m_Tokens : 0);

    // The rules are loaded before the records are built, since each record copies its weight from
    // them.
    if (g_App && g_App->m_BasicProperties)
        m_Rules.Load(*g_App->m_BasicProperties);
    // Frees the records of an earlier initialisation; otherwise each section would be listed
    // twice.
    RemoveSectionInfo();
    // Prize kinds run from 1 to SECTIONS, so kind n sits at index n - 1 of m_Sections.
    for (int n = 1; n <= SECTIONS; ++n)
    {
        auto* record = new SectionInfo();
        record->m_Prize = n;
        record->m_Wedge.reset(FindSprite("WHEEL_WEDGE_" + std::to_string(n)));
        record->m_WinIcon.reset(FindSprite("WIN_ICON_" + std::to_string(n)));
        if (record->m_WinIcon)
            record->m_WinIcon->SetAlpha(0.0f);
        record->m_Weight = m_Rules.GetWeight(n);
        m_Sections.push_back(record);
    }
    // Only these four kinds can change their picture with what the player owns, so they alone are
    // adjusted after the records get their default sprites.
    for (int kind : {KIND_HEAD, KIND_FACE, KIND_BODY, KIND_MODE})
        SetWedgePiece(kind, true);
    SetCoinValues();
    // Must follow the SetWedgePiece calls, which make the icons they choose visible. SetWinIcon
    // turns the winner's icon on again.
    for (int n = 1; n <= SECTIONS; ++n)
        ShowWinIcon(n, false);

    if (!IsSpinAvailable())
        SetGameState(STATE_NO_TOKENS);
    else
    {
        // A delay of 1 ms starts the highlight practically at once; after a win it starts with
        // SPIN_HIGHLIGHT_DELAY_MS instead.
        PlaySpinFrameAnim(1);
        SetGameState(STATE_READY);
    }
}

// The scene owns the records through plain pointers. Clearing the list right after the deletes
// keeps GetSectionInfo from finding freed ones.
void SceneWheelOfFortune::RemoveSectionInfo()
{
    for (SectionInfo* record : m_Sections)
        delete record;
    m_Sections.clear();
}

void SceneWheelOfFortune::CreateSoundNodeMap()
{
    // Each sound is paired with the resource section it is looked up in; a problem is passed to
    // ReportMissing.
    CasinoGameFrame::FillSoundNodes(m_SoundNodes,
                                    {{SOUND_SPIN, SECTION},
                                     {SOUND_PAYOUT, SECTION},
                                     {CasinoGameFrame::SOUND_TOTAL, SECTION_DEFAULT},
                                     {CasinoGameFrame::SOUND_SHOWER, SECTION},
                                     {SOUND_SWITCH, SECTION},
                                     {CasinoGameFrame::SOUND_FALLING_COIN, CasinoGameFrame::SECTION_CASINO_GENERIC}},
                                    [this](const std::string& what) { ReportMissing(what); });
}

SoundNode* SceneWheelOfFortune::GetSoundNode(const std::string& name) const
{
    return CasinoGameFrame::FindSoundNode(m_SoundNodes, name);
}

void SceneWheelOfFortune::PlaySoundNode(const UTF8String& name)
{
    CasinoGameFrame::RestartSoundNode(m_SoundNodes, name, true);
}

// ---- Rules ----

bool SceneWheelOfFortune::IsSpinAvailable() const
{
    const QuarrixPlayer* player = Player();
    return player && player->m_Tokens > 0;
}

// Takes the new total, not a change, and writes it to the profile and the label together so that
// the two agree. Without a profile only the label changes.
void SceneWheelOfFortune::SetSpinsLeft(int spins)
{
    if (QuarrixPlayer* player = Player())
        player->m_Tokens = spins;
    if (m_SpinsLeftLabel)
        m_SpinsLeftLabel->SetNumber(spins);
}

// Without a profile the land is worked out as if only land 1 were unlocked.
int SceneWheelOfFortune::GetLand() const
{
    const QuarrixPlayer* player = Player();
    return LandOf(player ? player->m_MaxUnlockedLand : 1);
}

int SceneWheelOfFortune::CalculateCoinValue(int kind) const { return m_Rules.CoinValue(kind, GetLand()); }

// Without a generator the answer is 0, which matches no section because kinds start at 1.
int SceneWheelOfFortune::CalculateWinningSection() { return Random::g_Random ? m_Rules.Draw(*Random::g_Random) : 0; }

// Null for a kind without a record, such as the 0 that m_ShownWinIcon starts with, so callers
// check the result.
SceneWheelOfFortune::SectionInfo* SceneWheelOfFortune::GetSectionInfo(int kind) const
{
    for (SectionInfo* record : m_Sections)
        if (record->m_Prize == kind)
            return record;
    return nullptr;
}

// Matches one section's pictures to what the player owns. With withIcon false an unlocked section
// changes only its wedge: the icon just won is still on show, and SetWinIcons replaces it after it
// has faded at the next spin.
void SceneWheelOfFortune::SetWedgePiece(int kind, bool withIcon)
{
    SectionInfo* record = GetSectionInfo(kind);
    if (!record)
        return;
    for (const OwnedArt& art : OWNED_ART)
    {
        if (art.kind != kind)
            continue;
        Sprite* wedge = FindSprite(art.wedge);
        Sprite* icon = FindSprite(art.icon);
        // Owned art replaces the record's wedge, so later highlighting acts on the new picture.
        // Unowned art is only hidden and the record keeps its normal sprites.
        if (Owned(kind))
        {
            record->m_Wedge.reset(wedge);
            SetShown(wedge, true);
            if (withIcon)
            {
                record->m_WinIcon.reset(icon);
                SetShown(icon, true);
            }
        }
        else
        {
            SetShown(wedge, false);
            SetShown(icon, false);
        }
        return;
    }
    if (kind != KIND_MODE)
        return;
    const std::string value = "ICON_COIN_VALUE_" + std::to_string(KIND_MODE);
    // Once unlocked, the section trades its mode picture for the coin wedge and its value; before
    // that, the coin pieces are hidden and the mode picture is used.
    if (ModeUnlocked())
    {
        SetShown(GetChild("DUAL_CONTINUOUS_MODE", true), false);
        record->m_Wedge.reset(FindSprite("WEDGE_10_COINS"));
        SetShown(GetChild("WEDGE_COIN_VALUE_10", true), true);
        if (withIcon)
        {
            SetShown(GetChild("WIN_ICON_DUAL_CONTINUOUS", true), false);
            record->m_WinIcon.reset(FindSprite(value));
        }
    }
    else
    {
        SetShown(GetChild("WEDGE_10_COINS", true), false);
        SetShown(GetChild(value, true), false);
        SetShown(GetChild("WEDGE_COIN_VALUE_10", true), false);
        record->m_Wedge.reset(FindSprite("DUAL_CONTINUOUS_MODE"));
        record->m_WinIcon.reset(FindSprite("WIN_ICON_DUAL_CONTINUOUS"));
    }
    // Gives the coin value sprites of this section their frames before the chosen wedge and icon
    // are shown.
    SetCoinValues();
    SetShown(record->m_Wedge.get(), true);
    SetShown(record->m_WinIcon.get(), true);
}

void SceneWheelOfFortune::SetCoinValues()
{
    for (int kind : COIN_SECTIONS)
    {
        SectionInfo* record = GetSectionInfo(kind);
        if (!record)
            continue;
        record->m_CoinValue.reset(FindSprite("WEDGE_COIN_VALUE_" + std::to_string(kind)));
        // The wedge and the win icon take the same frame, so the value on the wheel and the one
        // shown on a win cannot differ. The frame follows from the coin value, which depends on
        // the player's land.
        const int frame = CoinValueFrame(CalculateCoinValue(kind));
        if (record->m_CoinValue)
            record->m_CoinValue->SetCurrentFrame(frame);
        if (Sprite* icon = FindSprite("ICON_COIN_VALUE_" + std::to_string(kind)))
            icon->SetCurrentFrame(frame);
    }
}

void SceneWheelOfFortune::SpinWheel()
{
    // The turn and its duration are fixed before anything moves. PresentPrize later asks m_Rules
    // for the winner and does not read it from the wheel's angle.
    const Spin spin = Random::g_Random ? m_Rules.PlanSpin(*Random::g_Random) : Spin();
    Animate::StopAll("SpinWheel");
    StopPrizeFrameAnim();
    std::shared_ptr<ModifierGroup> group = Group("SpinWheel");
    if (group && m_Wheel)
    {
        // The turn is added to the present rotation, so the wheel goes on from where it last
        // stopped. A turnDegrees of 720 adds about 12.57 radians, which is two full turns.
        const float start = m_Wheel->GetRotation();
        group->Then(Animate::Call(this, &SceneWheelOfFortune::FadeOutWinIcon))
            ->Then(Animate::Delay(SPIN_DELAY_MS))
            ->Then(Animate::Rotation(m_Wheel.get(), start, start + Radians(spin.turnDegrees), spin.durationMs,
                                     Distributor(DISTRIBUTION_EASE_OUT)))
            ->Then(Animate::Call(this, &SceneWheelOfFortune::SetGameState, int(STATE_PRESENTING)));
    }
    // Called while SetGameState is still handling STATE_SPIN_REQUESTED. The inner call goes
    // through because m_GameState already holds the requested state, and it sees the token count
    // before this spin's token is taken.
    SetGameState(STATE_SPINNING);
}

// State 2 holds the flapper deflected; any other value puts it at exactly 0, which Tick relies on
// to recognise rest.
void SceneWheelOfFortune::SetFlapper(int state)
{
    if (m_Flapper)
        m_Flapper->SetRotation(state == 2 ? m_FlapperAngle : 0.0f);
}

void SceneWheelOfFortune::Tick(int ms)
{
    SceneQuarrix::Tick(ms);
    // Outside a spin the wedge frames belong to the ready flash or to the winning wedge left lit,
    // so they must not be rewritten here.
    if (m_GameState != STATE_SPIN_REQUESTED && m_GameState != STATE_SPINNING)
        return;
    const int degrees = TruncatedDegrees(m_Wheel ? m_Wheel->GetRotation() : 0.0f);
    int flapper = 1;
    if (FlapperDeflected(degrees))
    {
        // Clicks only on the change from rest to deflected, so several deflected ticks in a row
        // sound once. The test must come before SetFlapper below, which overwrites the rotation it
        // reads.
        if (m_Flapper && m_Flapper->GetRotation() == 0.0f)
            PlaySoundNode(UTF8String(SOUND_SPIN));
        flapper = 2;
    }
    SetFlapper(flapper);
    HilightTopSection();
}

void SceneWheelOfFortune::SetGameState(int state)
{
    if (state == m_GameState)
        return;
    // The rules may answer with another state for the present token count, so the check for a
    // repeat is made again on the result. This is why callers can ask for ready without looking at
    // the tokens themselves.
    state = ResolveState(state, Player() ? Player()->m_Tokens : 0);
    if (state == m_GameState)
        return;
    // Stored before the entry work, which depends on it: FlashRandomSection refuses to run unless
    // the state is ready, and SpinWheel calls SetGameState again.
    m_GameState = state;
    switch (state)
    {
    case STATE_NO_TOKENS:
        if (m_SpinButton)
            m_SpinButton->SetEnabled(false);
        if (m_CasinoButton)
            m_CasinoButton->SetEnabled(true);
        GetCasinoFrame().WarnWhenActive();
        break;
    case STATE_READY:
        // Must come before the flash, which draws only among wedges on the plain frame; after a
        // spin they are dimmed or lit and none would qualify.
        SetSectionFrames(FRAME_PLAIN);
        PlayRandomSectionFrame();
        // Without a section to draw the wheel cannot spin.
        if (m_SpinButton)
            m_SpinButton->SetEnabled(m_Rules.CanDraw());
        if (m_CasinoButton)
            m_CasinoButton->SetEnabled(true);
        break;
    case STATE_SPIN_REQUESTED:
        StopSpinFrameAnim();
        // Enters STATE_SPINNING before it returns, so the steps below run with that state already
        // set.
        SpinWheel();
        SetFlapper(2);
        // Takes the token when the spin starts, not when the prize is paid: 3 tokens show as 2
        // while the wheel turns.
        SetSpinsLeft((Player() ? Player()->m_Tokens : 0) - 1);
        if (m_SpinButton)
            m_SpinButton->SetEnabled(false);
        break;
    case STATE_SPINNING:
        // Stays disabled through the spin and the presentation, until the ready or the no-tokens
        // state enables it again.
        if (m_CasinoButton)
            m_CasinoButton->SetEnabled(false);
        break;
    case STATE_PRESENTING:
        PresentPrize();
        break;
    default:
        break;
    }
}

void SceneWheelOfFortune::SetPrize(int kind)
{
    QuarrixPlayer* player = Player();
    if (!player)
        return;
    // A mystery win is shown as the prize drawn for it, while GrantPrize below still gets the
    // section's own kind.
    const int paid = kind == KIND_MYSTERY ? m_Rules.GetMysteryPrize() : kind;
    // Worked out before the grant, so that a change the grant makes to the profile cannot alter
    // which display is updated.
    const bool coins = IsCoinKind(paid) || (paid == KIND_MODE && ModeUnlocked());
    const Grant grant = m_Rules.GrantPrize(kind, *player);
    if (coins)
    {
        GetCasinoFrame().SetTotalCoins(player->m_Coins);
        AlertWinTotals(m_TotalCoinsLabel);
    }
    else if (grant.tokens > 0)
    {
        // The count is already in the profile after the grant; this call brings the label up to
        // it.
        SetSpinsLeft(player->m_Tokens);
        AlertWinTotals(m_SpinsLeftLabel);
    }
    else if (grant.itemName)
    {
        if (m_WinItemName && g_App && g_App->m_BasicProperties)
            m_WinItemName->SetText(UTF8String(g_App->m_BasicProperties->GetString(grant.itemName)));
        SetWinItemName(paid);
    }
}

void SceneWheelOfFortune::SetPrizeDialog(int kind)
{
    QuarrixPlayer* player = Player();
    // Grants what the player keeps and learns which dialog, if any, announces it. Without a
    // profile it goes on as if no dialog were due.
    const int index = player ? m_Rules.GrantLasting(kind, *player) : DIALOG_NONE;
    if (index != DIALOG_NONE)
    {
        // No return to ready is queued on this path. It follows from SwitchPrizeIcons, which runs
        // when the dialog's closed command arrives.
        if (std::shared_ptr<ModifierGroup> group = Group("ShowPrizeDialog"))
            group->Then(Animate::Delay(DIALOG_DELAY_MS))
                ->Then(Animate::Call(this, &SceneWheelOfFortune::ShowPrizeDialog, index));
        return;
    }
    // Without a dialog nothing else would end the presentation, so the return to ready is put on a
    // timer.
    if (std::shared_ptr<ModifierGroup> group = Group("DelayForStateChange"))
        group->Then(Animate::Delay(STATE_DELAY_MS))
            ->Then(Animate::Call(this, &SceneWheelOfFortune::SetGameState, int(STATE_READY)));
}

// ---- Presentation ----

void SceneWheelOfFortune::PresentPrize()
{
    Animate::StopAll("SpinWheel");
    PlaySoundNode(UTF8String(SOUND_PAYOUT));
    const int winner = m_Rules.GetWinningSection();
    // A mystery prize is drawn before SetWinIcon, which needs it to pick the icon; SetPrize uses
    // the same draw later.
    if (winner == KIND_MYSTERY && Random::g_Random)
        m_Rules.DrawMystery(*Random::g_Random);
    SetWinIcon(winner);
    m_Rules.Settle();
    std::shared_ptr<ModifierGroup> group = Group("PresentPrize");
    if (!group)
        return;
    // The winner is bound into the calls as a value, so these later steps do not ask the rules for
    // it again.
    std::shared_ptr<Modifier> grant = group->Then(Animate::Delay(PRESENT_DELAY_MS))
                                          ->Then(Animate::Call(this, &SceneWheelOfFortune::SetPrize, winner));
    // Runs alongside SetPrize, so the frame lights up at the moment the prize is paid.
    grant->Also(Animate::Call(this, &SceneWheelOfFortune::PlayPrizeFrameAnim));
    // CelebrateWin reads whether the mode is unlocked, so it stays ahead of SetPrizeDialog, whose
    // lasting grant can change the profile.
    grant->Then(Animate::Call(this, &SceneWheelOfFortune::PlaySpinFrameAnim, int(SPIN_HIGHLIGHT_DELAY_MS)))
        ->Then(Animate::Delay(CELEBRATE_DELAY_MS))
        ->Then(Animate::Call(this, &SceneWheelOfFortune::CelebrateWin, winner))
        ->Then(Animate::Call(this, &SceneWheelOfFortune::SetPrizeDialog, winner));
}

void SceneWheelOfFortune::ShowPrizeDialog(int index)
{
    Dialog* built = ConstructDialog(DialogPrize::NAME);
    auto* prize = dynamic_cast<DialogPrize*>(built);
    // Without a usable dialog no closed command would come, so the step it triggers is run
    // directly. A dialog of another type is removed first.
    if (!prize)
    {
        ReportMissing(std::string("no prize dialog \"") + DialogPrize::NAME + "\"; the wheel waits no longer");
        if (built)
            RemoveDialog(built);
        SwitchPrizeIcons();
        return;
    }
    prize->SetPrize(index);
    ActivateDialog(prize);
}

void SceneWheelOfFortune::SetWinIcon(int kind)
{
    if (kind == KIND_MYSTERY)
        kind = m_Rules.GetMysteryPrize();
    SectionInfo* record = GetSectionInfo(kind);
    // Remembers the resolved kind, never the mystery section itself, so that FadeOutWinIcon fades
    // the icon that was really shown.
    m_ShownWinIcon = kind;
    if (!record || !record->m_WinIcon)
        return;
    Sprite* icon = record->m_WinIcon.get();
    icon->SetVisible(true);
    if (std::shared_ptr<ModifierGroup> group = Group("FadeWinIconIn"))
        group->Then(Animate::Alpha(icon, 0.0f, 1.0f, FADE_MS));
}

// Only powerups show a name; for other kinds the label stays as it is. FadeOutWinIcon makes the
// same test when it fades the name out.
void SceneWheelOfFortune::SetWinItemName(int kind)
{
    if (!IsPowerupKind(kind) || !m_WinItemName)
        return;
    m_WinItemName->SetVisible(true);
    m_WinItemName->SetAlpha(0.0f);
    if (std::shared_ptr<ModifierGroup> group = Group("FadeWinIconIn"))
        group->Then(Animate::Alpha(m_WinItemName.get(), 0.0f, 1.0f, FADE_MS));
}

void SceneWheelOfFortune::FadeOutWinIcon()
{
    SectionInfo* record = GetSectionInfo(m_ShownWinIcon);
    if (record && record->m_WinIcon)
    {
        // The icons are changed over only after the fade, when the old one can no longer be seen.
        if (std::shared_ptr<ModifierGroup> group = Group("FadeWinIconOut"))
            group->Then(Animate::Alpha(record->m_WinIcon.get(), 1.0f, 0.0f, FADE_MS))
                ->Then(Animate::Call(this, &SceneWheelOfFortune::SetWinIcons));
    }
    else
        SetWinIcons();
    // Independent of the icon's fade, so the name goes out even where the section has no icon.
    if (IsPowerupKind(m_ShownWinIcon) && m_WinItemName)
        if (std::shared_ptr<ModifierGroup> group = Group("FadeWinItemName"))
            group->Then(Animate::Alpha(m_WinItemName.get(), 1.0f, 0.0f, FADE_MS));
}

// Points the records at the owned icons, which SetWedgePiece left unchanged after a win. They are
// made visible but transparent, ready for SetWinIcon to fade one in.
void SceneWheelOfFortune::SetWinIcons()
{
    auto point = [this](int kind, const std::string& name) {
        SectionInfo* record = GetSectionInfo(kind);
        if (!record)
            return;
        record->m_WinIcon.reset(FindSprite(name));
        if (record->m_WinIcon)
        {
            record->m_WinIcon->SetVisible(true);
            record->m_WinIcon->SetAlpha(0.0f);
        }
    };
    for (const OwnedArt& art : OWNED_ART)
        if (Owned(art.kind))
            point(art.kind, art.icon);
    if (ModeUnlocked())
        point(KIND_MODE, "ICON_COIN_VALUE_" + std::to_string(KIND_MODE));
}

void SceneWheelOfFortune::SwitchPrizeIcons()
{
    const int winner = m_Rules.GetWinningSection();
    // Just these four sections change their picture after a win; for other winners neither the
    // particles nor the new wedge is wanted.
    if (winner != KIND_HEAD && winner != KIND_BODY && winner != KIND_MODE && winner != KIND_FACE)
        return;
    PlayWheelWedgeParticle();
    SetWedgePiece(winner, false);
}

void SceneWheelOfFortune::ShowWinIcon(int kind, bool show)
{
    SectionInfo* record = GetSectionInfo(kind);
    if (record && record->m_WinIcon)
        record->m_WinIcon->SetVisible(show);
}

void SceneWheelOfFortune::HilightTopSection()
{
    if (!m_Flapper)
        return;
    // The probe is the flapper's x and its y plus its height: a flapper at y 100 with a height of
    // 40 tests y 140.
    const float x = m_Flapper->GetX();
    const float y = m_Flapper->GetY() + m_Flapper->GetHeight();
    for (SectionInfo* record : m_Sections)
    {
        Sprite* wedge = record->m_Wedge.get();
        if (!wedge)
            continue;
        // The wedge's picture is a slice of the wheel: only the slice counts, not its frame's corners.
        const Point_t<float> local = wedge->ToLocal(x, y);
        const bool inside = wedge->IsInside(x, y) && InWedge(local.x, local.y, wedge->GetWidth(), wedge->GetHeight());
        // Every wedge is set on each call, so the one that has just left the flapper is dimmed
        // again without being remembered.
        wedge->SetCurrentFrame(inside ? FRAME_LIT : FRAME_DIMMED);
        SetCoinAlpha(record, inside ? 1.0f : DIMMED_VALUE_ALPHA);
    }
}

void SceneWheelOfFortune::SetSectionFrames(int frame)
{
    for (SectionInfo* record : m_Sections)
    {
        if (record->m_Wedge)
            record->m_Wedge->SetCurrentFrame(frame);
        // Brings back the coin values that HilightTopSection dimmed, whether the new frame is
        // plain or lit.
        if (frame != FRAME_DIMMED)
            SetCoinAlpha(record, 1.0f);
    }
}

void SceneWheelOfFortune::PlayRandomSectionFrame()
{
    // The first flash comes at once, and nothing is repeated if it is refused.
    if (!FlashRandomSection())
        return;
    // One step for the whole run: a flash every 200 ms while the wheel is ready.
    if (std::shared_ptr<ModifierGroup> group = Group("RandomSectionFrame"))
        group->Then(Animate::Repeat(this, ATTRACT_MS, [this]() { return FlashRandomSection(); }));
}

bool SceneWheelOfFortune::FlashRandomSection()
{
    // A false answer tells the repeating step that the wheel is no longer ready.
    if (m_GameState != STATE_READY || !Random::g_Random)
        return false;
    // Puts the last flashed wedge back to plain before the draw, so one wedge at most is lit by
    // the flash and the same one may be drawn again.
    if (m_AttractIndex >= 0 && m_AttractIndex < m_Sections.size())
    {
        SectionInfo* record = m_Sections[m_AttractIndex];
        if (record->m_Wedge)
            record->m_Wedge->SetCurrentFrame(FRAME_PLAIN);
        SetCoinAlpha(record, 1.0f);
    }
    const int range = m_Sections.size() < ATTRACT_RANGE ? static_cast<int>(m_Sections.size()) : ATTRACT_RANGE;
    int index = -1;
    // Bounded, should wedges be missing from the description.
    for (int tries = 0; tries < 1000 && index < 0; ++tries)
    {
        // The upper bound is left out: with a range of 17 the index runs from 0 to 16.
        const int drawn = Random::g_Random->GetInt(0, range);
        Sprite* wedge = range > 0 ? m_Sections[drawn]->m_Wedge.get() : nullptr;
        if (wedge && wedge->GetCurrentFrame() == FRAME_PLAIN)
            index = drawn;
    }
    if (index >= 0)
    {
        m_Sections[index]->m_Wedge->SetCurrentFrame(FRAME_LIT);
        SetCoinAlpha(m_Sections[index], 1.0f);
        m_AttractIndex = index;
    }
    // True even when no plain wedge was found, so the run goes on and tries again at the next
    // step.
    return true;
}

void SceneWheelOfFortune::PlaySpinFrameAnim(int delay)
{
    Sprite* sprite = m_SpinButtonAnim.get();
    if (!sprite)
        return;
    sprite->SetVisible(false);
    // Ends a run that is still going, so that two runs do not drive the same sprite. The last step
    // passes -1 where the prize frame passes its loop count, and StopSpinFrameAnim is what ends
    // it.
    Animate::StopAll("SpinFrameAnimation");
    if (std::shared_ptr<ModifierGroup> group = Group("SpinFrameAnimation"))
        group->Then(Animate::Delay(delay))
            ->Then(Animate::Visible(sprite, true))
            ->Then(
                Animate::Frame(sprite, HIGHLIGHT_FRAME_MS, 0, HIGHLIGHT_FRAMES - 1, -1, FRAME_FORWARD, ANIMATION_LOOP));
}

void SceneWheelOfFortune::StopSpinFrameAnim()
{
    // The animation is stopped first, or its next step could change the frame and visibility set
    // below.
    Animate::StopAll("SpinFrameAnimation");
    if (Sprite* sprite = m_SpinButtonAnim.get())
    {
        sprite->SetCurrentFrame(0);
        sprite->SetVisible(false);
    }
}

void SceneWheelOfFortune::PlayPrizeFrameAnim()
{
    Animate::StopAll("IconFrameAnimation");
    Sprite* sprite = m_PrizeFrameAnim.get();
    if (!sprite)
        return;
    // Three loops of 1.2 seconds take 3.6 seconds; the first frame is then held for another second
    // before the sprite is hidden.
    sprite->SetVisible(true);
    if (std::shared_ptr<ModifierGroup> group = Group("IconFrameAnimation"))
        group
            ->Then(Animate::Frame(sprite, HIGHLIGHT_FRAME_MS, 0, HIGHLIGHT_FRAMES - 1, PRIZE_FRAME_LOOPS, FRAME_FORWARD,
                                  ANIMATION_LOOP))
            ->Then(Animate::Frame(sprite, 0))
            ->Then(Animate::Delay(PRIZE_FRAME_HOLD_MS))
            ->Then(Animate::Call(this, &SceneWheelOfFortune::StopPrizeFrameAnim));
}

// Called as the last step of the animation itself, and by SpinWheel to cut it short when a new
// spin begins.
void SceneWheelOfFortune::StopPrizeFrameAnim()
{
    Animate::StopAll("IconFrameAnimation");
    if (Sprite* sprite = m_PrizeFrameAnim.get())
    {
        sprite->SetVisible(false);
        sprite->SetCurrentFrame(0);
    }
}

void SceneWheelOfFortune::PlayWheelWedgeParticle()
{
    PlaySoundNode(UTF8String(SOUND_SWITCH));
    ResourceManager* resources = Resources();
    std::shared_ptr<ParticleLibrary> library =
        resources ? resources->GetParticleLibrary(PARTICLE_WEDGE, SECTION) : nullptr;
    if (library)
    {
        auto* effect = new ParticleEffect(library);
        effect->SetLocation(PARTICLE_X, PARTICLE_Y);
        effect->SetVisible(true);
        GameTree::LinkNodeUnder(this, effect);
        effect->Play();
    }
    else
        ReportMissing(std::string("no particles \"") + PARTICLE_WEDGE + "\" in \"" + SECTION + "\"");
    // Queued whether or not the particles were found, because this is what brings the wheel back
    // to ready after a changed section.
    if (GetAnimationGroup())
        GetAnimationGroup()
            ->Then(Animate::Delay(AFTER_DIALOG_MS))
            ->Then(Animate::Call(this, &SceneWheelOfFortune::SetGameState, int(STATE_READY)));
}

void SceneWheelOfFortune::CelebrateWin(int kind)
{
    Animate::StopAll("SheenHeader");
    if (m_SheenHeader)
        if (std::shared_ptr<ModifierGroup> group = Group("SheenHeader"))
            group->Then(
                Animate::Frame(m_SheenHeader.get(), SHEEN_FRAME_MS, SHEEN_LOOPS, FRAME_FORWARD, ANIMATION_LOOP));
    PlayRandomWinSheens();
    // The mode section showers coins only if the mode was unlocked before this win, since then it
    // pays coins instead.
    if (IsCoinKind(kind) || (kind == KIND_MODE && ModeUnlocked()))
        GetCasinoFrame().ShowerWithCoins();
}

void SceneWheelOfFortune::Shuffle(int* values, int count)
{
    // Without a generator the values keep their order.
    if (!Random::g_Random)
        return;
    HiLoRules::Shuffle(values, count, [](int lo, int hi) { return Random::g_Random->GetInt(lo, hi); });
}

void SceneWheelOfFortune::PlayRandomWinSheens()
{
    Animate::StopAll("RandomWinSheens");
    int order[BLING_COUNT];
    for (int i = 0; i < BLING_COUNT; ++i)
        order[i] = i;
    Shuffle(order, BLING_COUNT);
    std::shared_ptr<ModifierGroup> group = Group("RandomWinSheens");
    if (!group || !Random::g_Random)
        return;
    // The first sparkle in the shuffled order starts after 1 ms, and the others are timed
    // alongside it, not after it.
    std::shared_ptr<Modifier> first = group->Then(Animate::Call(this, &SceneWheelOfFortune::PlaySheen, order[0], 1));
    // Each later sparkle gets its own 100 ms slot with a random start inside it: for k = 3 the
    // delay is 300 to 399 ms. As each shows for 200 ms, neighbours can overlap.
    for (int k = 1; k < BLING_COUNT; ++k)
        first->Also(Animate::Call(this, &SceneWheelOfFortune::PlaySheen, order[k],
                                  Random::g_Random->GetInt(BLING_STEP_MS * k, BLING_STEP_MS * k + BLING_STEP_MS)));
}

void SceneWheelOfFortune::PlaySheen(int index, int delay)
{
    // An index out of range is treated like a missing sprite, and nothing is queued.
    Sprite* bling = index >= 0 && index < BLING_COUNT ? m_BlingElements[index].get() : nullptr;
    if (!bling)
        return;
    if (std::shared_ptr<ModifierGroup> group = Group("PlaySheen"))
        group->Then(Animate::Delay(delay))
            ->Then(Animate::Visible(bling, true))
            ->Then(Animate::Delay(BLING_MS))
            ->Then(Animate::Visible(bling, false));
}

void SceneWheelOfFortune::AlertWinTotals(SmartPtr<NumberLabel> label)
{
    if (!label)
        return;
    PlaySoundNode(UTF8String(CasinoGameFrame::SOUND_TOTAL));
    Animate::StopAll("AnimateWinTotalAlert");
    // A stopped alert may have left the label part way through its scaling, so it is put back to
    // normal first.
    label->SetScale(1.0f);
    label->SetAlpha(1.0f);
    // The label grows from nothing to one and a half times its size and settles back at 1.0, 200
    // ms each way.
    if (std::shared_ptr<ModifierGroup> group = Group("AnimateWinTotalAlert"))
        group->Then(Animate::Visible(label.get(), true))
            ->Then(Animate::Scale(label.get(), 0.0f, 1.5f, ALERT_STEP_MS, DISTRIBUTION_LINEAR))
            ->Then(Animate::Scale(label.get(), 1.5f, 1.0f, ALERT_STEP_MS, DISTRIBUTION_LINEAR));
}

// ---- Input ----

void SceneWheelOfFortune::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == "SPIN")
    {
        // Only the ready wheel spins; without a section to draw it stays still and keeps the token.
        if (m_GameState == STATE_READY && m_Rules.CanDraw())
            SetGameState(STATE_SPIN_REQUESTED);
        // SPIN ends here even when it is refused, so the casino frame never sees it.
        return;
    }
    if (GetCasinoFrame().HandleCommand(command))
        return;
    // Reached only for commands the casino frame did not handle. Closing the prize dialog changes
    // the won section's picture and starts the way back to ready.
    if (command == DialogPrize::CLOSED_COMMAND)
        SwitchPrizeIcons();
}
