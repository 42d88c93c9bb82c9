/*
 * Runs the casino lobby: it shows the profile's coins and spins, locks games by the furthest land
 * unlocked, and carries out the commands of its buttons and dialogs. OnInitialize finds the child
 * nodes, reads the size of the gift and sets the locks, and the other handlers work on what it
 * stored. OnActivate starts the music and offers the land's gift if the profile has not had it;
 * the payment waits until the confirmation arrives in HandleCommand. m_FromSceneMap chooses the
 * map that leaving leads to and is passed on to the game entered.
 */
#include "scenes/SceneCasino.h"

#include <vector>

#include "core/ObjectFactory.h"
#include "core/UTF8String.h"
#include "dialogs/DialogCasinoComp.h"
#include "dialogs/DialogMenu.h"
#include "framework/Application.h"
#include "framework/SceneManager.h"
#include "input/MouseMessageData.h"
#include "io/BasicProperties.h"
#include "io/PlayerManager.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "scenes/CasinoGameFrame.h"
#include "scenes/SceneGameBase.h"
#include "sound/SoundManager.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/GameData.h"
#include "utils/NumberLabel.h"
#include "utils/SceneLaunch.h"
#include "utils/Services.h"
#include "scenes/SceneMap.h"

using namespace TZ2;

namespace
{
const char* const COMP_COINS_KEY = "CASINO_COMP_COINS_";
const char* const DIALOG_MENU = "DIALOG_MENU";
const int UNLOCKED_COLOUR = 0xFFFFFF;

void ShowFrame(Sprite* icon, int frame)
{
    if (icon)
        icon->SetCurrentFrame(frame);
}
} // namespace

const char* const SceneCasino::NAME = "SCENE_CASINO";
const char* const SceneCasino::SECTION = "scenecasino";
const char* const SceneCasino::MUSIC = "MUSIC_CASINO";

std::shared_ptr<Factory> SceneCasino::Factory() { return std::make_shared<NodeFactory<SceneCasino>>(); }

SceneCasino::SceneCasino()
    : m_FromSceneMap(0), m_SlotsButton(nullptr), m_HiLoButton(nullptr), m_WheelButton(nullptr),
      m_PachinkoButton(nullptr), m_SlotsIcon(nullptr), m_WheelIcon(nullptr), m_PachinkoIcon(nullptr),
      m_HiLoIcon(nullptr), m_CompCoins(0), m_SlotsLocked(false), m_WheelLocked(false), m_PachinkoLocked(false),
      m_HiLoLocked(false)
{
}

SceneCasino::~SceneCasino()
{
    m_CoinsLabel.reset();
    m_SpinsLabel.reset();
}

void SceneCasino::SetProperties(PropertyNode* node) { SceneQuarrix::SetProperties(node); }

void SceneCasino::Setup(const LuaVar&) {}

void SceneCasino::OnDeactivate() {}

void SceneCasino::OnHide() { SceneQuarrix::OnHide(); }

void SceneCasino::OnInitialize()
{
    m_SlotsButton = RequireChild<Button>(this, "BUTTON_PLAY_SLOTS", "Casino lobby");
    m_HiLoButton = RequireChild<Button>(this, "BUTTON_PLAY_HILO", "Casino lobby");
    m_WheelButton = RequireChild<Button>(this, "BUTTON_PLAY_WHEEL", "Casino lobby");
    m_PachinkoButton = RequireChild<Button>(this, "BUTTON_PLAY_PACH", "Casino lobby");
    m_SlotsIcon = RequireChild<Sprite>(this, "ICON_SLOTS", "Casino lobby");
    m_WheelIcon = RequireChild<Sprite>(this, "ICON_WHEEL", "Casino lobby");
    m_PachinkoIcon = RequireChild<Sprite>(this, "ICON_PACH", "Casino lobby");
    m_HiLoIcon = RequireChild<Sprite>(this, "ICON_HILO", "Casino lobby");
    m_CoinsLabel.reset(RequireChild<NumberLabel>(this, "FONT_TTL_COINS", "Casino lobby"));
    m_SpinsLabel.reset(RequireChild<Label>(this, "SPINS_LEFT", "Casino lobby"));

    ShowCoinsAndSpins();
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    BasicProperties* properties = g_App ? g_App->m_BasicProperties.get() : nullptr;
    // The gift depends on the land: in land 3 the key is CASINO_COMP_COINS_3. Without a profile or
    // properties m_CompCoins keeps the 0 from the constructor.
    if (player && properties)
        m_CompCoins = TuningIntEntered(*properties, COMP_COINS_KEY + std::to_string(player->m_CurrentLand));

    // LockGames sets locks but does not clear them, so the flags have to start from false here.
    m_SlotsLocked = m_WheelLocked = m_PachinkoLocked = m_HiLoLocked = false;
    for (Sprite* icon : {m_SlotsIcon, m_WheelIcon, m_PachinkoIcon, m_HiLoIcon})
        ShowFrame(icon, 0);
    LockGames();
}

// The profile is read afresh on each call, so this has to be called again after coins or tokens
// change. What the lobby shows as spins is m_Tokens.
void SceneCasino::ShowCoinsAndSpins()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!player)
        return;
    if (m_CoinsLabel)
        m_CoinsLabel->SetNumber(player->m_Coins);
    if (m_SpinsLabel)
        m_SpinsLabel->SetText(UTF8String(std::to_string(player->m_Tokens)));
}

// With land 1 as the furthest, slots and hi-lo are locked and the wheel and pachinko are open;
// with land 2 only hi-lo is locked; from land 3 on nothing is. Without a profile the value is 0,
// which matches neither case, so all four games stay open.
void SceneCasino::LockGames()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    const int furthest = player ? player->m_MaxUnlockedLand : 0;
    if (furthest == 1)
        m_SlotsLocked = m_HiLoLocked = true;
    else if (furthest == 2)
        m_HiLoLocked = true;
    SetLockStates();
}

// Brings button, icon and lock picture to the same state in both directions, so it can be called
// again after a flag changes. A missing button or icon is skipped and the rest is still set. Frame
// 1 is the locked look of the icon here, but also the frame OnMouseMoved gives an open game under
// the mouse; alpha and colour tell the two apart.
void SceneCasino::ShowLock(Button* button, Sprite* icon, const char* lockName, bool locked)
{
    if (button)
    {
        button->SetEnabled(!locked);
        if (!locked)
            button->SetCurrentFrame(0);
    }
    if (icon)
    {
        icon->SetAlpha(locked ? LOCKED_ALPHA : 1.0f);
        icon->SetColor(Color(locked ? LOCKED_COLOUR : UNLOCKED_COLOUR));
        icon->SetCurrentFrame(locked ? 1 : 0);
    }
    if (GameNode* lock = RequireChild<GameNode>(this, lockName, "Casino lobby"))
        lock->SetVisible(locked);
}

void SceneCasino::SetLockStates()
{
    ShowLock(m_SlotsButton, m_SlotsIcon, "SLOTS_LOCK", m_SlotsLocked);
    ShowLock(m_PachinkoButton, m_PachinkoIcon, "PACHINKO_LOCK", m_PachinkoLocked);
    ShowLock(m_HiLoButton, m_HiLoIcon, "HILO_LOCK", m_HiLoLocked);
    // LockGames has no case that locks the wheel, so just its button follows the flag; no lock
    // picture or icon change goes with it.
    if (m_WheelButton)
        m_WheelButton->SetEnabled(!m_WheelLocked);
}

// Lights the icon of the game whose button is under the mouse: frame 1 inside, frame 0 outside.
// Locked games are left out because the first move outside their button would put the icon back to
// frame 0 and undo what ShowLock set. The move is then passed to the base class in every case.
bool SceneCasino::OnMouseMoved(const MouseMessageData& data)
{
    struct Game
    {
        bool locked;
        Button* button;
        Sprite* icon;
    };
    const Game games[] = {{m_SlotsLocked, m_SlotsButton, m_SlotsIcon},
                          {m_HiLoLocked, m_HiLoButton, m_HiLoIcon},
                          {m_PachinkoLocked, m_PachinkoButton, m_PachinkoIcon},
                          {m_WheelLocked, m_WheelButton, m_WheelIcon}};
    for (const Game& game : games)
        if (!game.locked && game.button && game.icon)
            game.icon->SetCurrentFrame(game.button->IsInside(data.x, data.y) ? 1 : 0);
    return SceneQuarrix::OnMouseMoved(data);
}

// The balance may have changed since OnInitialize, so the labels are filled again each time the
// lobby is shown.
void SceneCasino::OnShow() { ShowCoinsAndSpins(); }

void SceneCasino::OnActivate()
{
    ResourceManager* resources = Resources();
    std::shared_ptr<SoundStream> music = resources ? resources->GetStream(MUSIC, SECTION) : nullptr;
    // Missing music costs a debug message and nothing more; the gift and the shared section below
    // are still dealt with.
    if (!music)
        Platform::OutputDebugStringFormat("Casino lobby: no music \"%s\" in section \"%s\"\n", MUSIC, SECTION);
    else if (SoundManager* sounds = Sounds())
        sounds->CrossFadeStream(MUSIC_FADE_OUT_MS, 1.0f, MUSIC_FADE_IN_MS, music, MUSIC_DELAY_MS, MUSIC_MODE_LOOP);

    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    // The mark is kept per land and set on confirmation, not when the dialog opens, so a gift left
    // unconfirmed is offered again at the next activation.
    if (player && !player->GetOfferedCasinoComp(player->m_CurrentLand))
        DisplayCasinoCompDialog();

    if (resources)
        resources->WaitingFor(CasinoGameFrame::SECTION_CASINO_GENERIC, true);
}

void SceneCasino::DisplayCasinoCompDialog()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    Dialog* built = ConstructDialog(DialogCasinoComp::NAME);
    auto* comp = dynamic_cast<DialogCasinoComp*>(built);
    if (!comp || !player)
    {
        Platform::OutputDebugStringFormat("Casino lobby: %s; no gift is offered\n",
                                          player ? "the data has no casino gift dialog" : "no profile");
        // A dialog may have been built although it has the wrong class or there is no profile. It
        // is removed so that it does not stay behind without ever being activated.
        if (built)
            RemoveDialog(built);
        return;
    }
    // The dialog gets the same m_CompCoins that HandleCommand later pays out, so the amount shown
    // and the amount added agree.
    comp->SetCasinoCompInformation(player->m_CurrentLand, m_CompCoins);
    ActivateDialog(comp);
}

void SceneCasino::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == "PLAY_SLOTS")
        EnterGame(CasinoGameFrame::SLOTS.scene, CasinoGameFrame::SLOTS.section);
    else if (command == "PLAY_HILO")
        EnterGame(CasinoGameFrame::HILO.scene, CasinoGameFrame::HILO.section);
    else if (command == "PLAY_WHEEL")
        EnterGame(CasinoGameFrame::WHEEL.scene, CasinoGameFrame::WHEEL.section);
    else if (command == "PLAY_PACH")
        EnterGame(CasinoGameFrame::PACHINKO.scene, CasinoGameFrame::PACHINKO.section);
    else if (command == "EXIT_CASINO")
        ExitCasino();
    else if (command == DialogCasinoComp::COMMAND_CONFIRMED)
    {
        QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
        if (!player)
            return;
        // With 200 coins, 3 tokens and a gift of 50, the profile ends at 250 and 4. The labels are
        // refreshed after both sums, and the land is then marked so that OnActivate does not offer
        // the gift again.
        player->m_Coins += m_CompCoins;
        player->m_Tokens += 1;
        ShowCoinsAndSpins();
        player->SetOfferedCasinoComp(player->m_CurrentLand);
    }
    else if (command == "BUTTON_MENU")
    {
        Dialog* menu = ConstructDialog(DIALOG_MENU);
        if (!menu)
        {
            Platform::OutputDebugStringFormat("Casino lobby: the data has no dialog \"%s\"\n", DIALOG_MENU);
            return;
        }
        // The context is set before the menu is activated. A menu that takes none is still opened,
        // with a message as the only trace.
        if (auto* context = dynamic_cast<iMenuContext*>(menu))
            context->SetType(DialogMenu::CONTEXT_CASINO);
        else
            Platform::OutputDebugStringFormat("Casino lobby: dialog \"%s\" takes no menu context\n", DIALOG_MENU);
        ActivateDialog(menu);
    }
    else if (command == DialogMenu::COMMAND_EXIT_CONFIRMED)
    {
        // The confirmed exit goes back to the menu under another command, so the menu and not this
        // scene carries it on. If the menu is no longer there, nothing happens.
        if (Dialog* menu = GetDialog(DIALOG_MENU))
            menu->HandleCommand(DialogMenu::COMMAND_EXIT_CONFIRMED_WARDROBE, nullptr);
    }
}

void SceneCasino::EnterGame(const char* scene, const char* section)
{
    // Copied to a local so that the lambda holds the number and not this scene, and does not
    // depend on the scene still existing when it runs.
    const int fromSceneMap = m_FromSceneMap;
    // The shared section is queued too: a game entered right after the
    // wheel, which let it go, would otherwise stay silent and coinless.
    SceneLaunch::Goto<iCasinoGame>(
        scene, {section, CasinoGameFrame::SECTION_CASINO_GENERIC}, TRANSITION_TIP, true,
        [fromSceneMap](iCasinoGame& game) {
            game.GetCasinoFrame().m_FromSceneMap = fromSceneMap;
            return true;
        },
        iCasinoGame::Class());
}

// Leaves by one of two ways. A lobby with m_FromSceneMap set returns to SCENE_MAP; otherwise the
// land map is found from the profile's current land, for example SCENE_LAND_4 for land 4.
void SceneCasino::ExitCasino()
{
    if (m_FromSceneMap != 0)
    {
        // Saved before the scene change is asked for, while the land map way below saves inside
        // its launch callback.
        if (g_App)
            g_App->SaveData();
        SceneLaunch::Goto(SCENE_MAP, SceneClass::Of<SceneMap>(), {SECTION_SCENE_MAP}, TRANSITION_TIP_NODELAY);
        return;
    }

    PlayerManager* players = Players();
    auto* player = players ? dynamic_cast<QuarrixPlayer*>(players->GetCurrentPlayer().get()) : nullptr;
    if (!player)
    {
        Platform::OutputDebugString("Casino lobby: no profile to find the land map by; the casino stays\n");
        // The scene name is built from the land number, so without a profile there is nowhere to
        // go and the lobby is left as it is.
        return;
    }
    const int land = player->m_CurrentLand;
    const std::string map = "SCENE_LAND_" + std::to_string(land);
    std::vector<std::string> sections;
    // Land 1 is entry 0 of the table. A land outside it leaves the section list empty, and the
    // launch is still attempted after the message.
    if (land >= 1 && land <= static_cast<int>(g_vLandMapResourceSectionNames.size()))
        sections.push_back(g_vLandMapResourceSectionNames[land - 1].c_str());
    else
        Platform::OutputDebugStringFormat("Casino lobby: no land section for land %d\n", land);
    SceneLaunch::Goto<iLandMapLaunch>(
        map, sections, TRANSITION_TIP_NODELAY, true,
        [land](iLandMapLaunch& launch) {
            // The casino's pictures go once the way out is sure.
            if (ResourceManager* resources = Resources())
            {
                resources->UnloadSection(SECTION);
                resources->UnloadSection(CasinoGameFrame::SECTION_CASINO_GENERIC);
            }
            // The new scene learns its land here, inside the callback, from the captured copy and
            // not from the profile.
            launch.SetMapNumber(land);
            if (g_App)
                g_App->SaveData();
            return true;
        },
        iLandMapLaunch::Class());
}
