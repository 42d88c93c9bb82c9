/*
 * Runs the options menu over a play scene, a land map or the casino. The context selects the
 * visible buttons on show and later decides whether a button acts at once or opens the exit-level
 * dialog. HandleCommand keeps the last clicked button in m_PendingButton, and a confirmation
 * arriving as a later command uses it to pick the destination. The moves hold a reference to the
 * menu, take it out of the scene in front, then pass the target scene and its resource sections to
 * SceneLaunch. Resume has its own click handler and ends in the hide animation.
 */
#include "dialogs/DialogMenu.h"

#include <vector>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "main/QuarrixPlayer.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneCloset.h"
#include "scenes/SceneQuickPlay.h"
#include "scenes/SceneSelection.h"
#include "scenes/SceneWorldMap.h"
#include "scenes/SceneGameBase.h"
#include "sprite/Button.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/SceneLaunch.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const SCENE_CLOSET = "SCENE_CLOSET";
const char* const SCENE_CASINO = "SCENE_CASINO";
const char* const SCENE_LAND_PREFIX = "SCENE_LAND_";
const char* const SECTION_SCENE_CLOSET = "scenecloset";
const char* const CASINO_SECTIONS[] = {"scenecasino", "casinogeneric"};
const char* const DIALOG_HELP = "DIALOG_HELP";
const char* const DIALOG_SETTINGS = "DIALOG_SETTINGS";
const char* const DIALOG_HIGHSCORES = "DIALOG_HIGHSCORES";

// Shown buttons per context 0..3, in the order of the eight members.
struct Visibility
{
    const char* button;
    // Indexed directly by m_Context, so the columns must stay in the order of eContext.
    bool shown[4];
};
const Visibility VISIBILITY[] = {
    {"BUTTON_HOWTOPLAY", {true, true, true, true}},    {"BUTTON_SETTINGS", {true, true, true, true}},
    {"BUTTON_MAIN_MENU", {true, true, true, true}},    {"BUTTON_HIGHSCORES", {true, false, false, false}},
    {"BUTTON_QUICKPLAY", {true, false, false, false}}, {"BUTTON_WORLD_MAP", {false, false, true, false}},
    {"BUTTON_LAND_MAP", {false, true, false, true}},   {"BUTTON_WARDROBE", {false, true, true, true}},
};
} // namespace

const char* const DialogMenu::NAME = "DIALOG_MENU";
const char* const DialogMenu::DIALOG_EXIT_LEVEL = "DIALOG_EXIT_LEVEL";
const char* const DialogMenu::COMMAND_EXIT_CONFIRMED = "EXIT_CONFIRMED";
const char* const DialogMenu::COMMAND_EXIT_CONFIRMED_WARDROBE = "EXIT_CONFIRMED_WARDROBE";
const char* const DialogMenu::BUTTON_RESUME = "BUTTON_RESUME";
// This name and the seven below serve twice: SetProperties finds the child button by the name, and
// HandleCommand compares incoming commands with it. Both uses must keep the same text.
const char* const DialogMenu::BUTTON_HOWTOPLAY = "BUTTON_HOWTOPLAY";
const char* const DialogMenu::BUTTON_SETTINGS = "BUTTON_SETTINGS";
const char* const DialogMenu::BUTTON_WORLD_MAP = "BUTTON_WORLD_MAP";
const char* const DialogMenu::BUTTON_LAND_MAP = "BUTTON_LAND_MAP";
const char* const DialogMenu::BUTTON_QUICKPLAY = "BUTTON_QUICKPLAY";
const char* const DialogMenu::BUTTON_HIGHSCORES = "BUTTON_HIGHSCORES";
const char* const DialogMenu::BUTTON_MAIN_MENU = "BUTTON_MAIN_MENU";
const char* const DialogMenu::BUTTON_WARDROBE = "BUTTON_WARDROBE";

std::shared_ptr<Factory> DialogMenu::Factory() { return std::make_shared<NodeFactory<DialogMenu>>(); }

// The menu counts as opened from quick play until SetType says otherwise.
DialogMenu::DialogMenu() : m_Context(CONTEXT_QUICKPLAY) {}

DialogMenu::~DialogMenu() = default;

void DialogMenu::SetProperties(PropertyNode* node)
{
    DialogQuarrix::SetProperties(node);
    // Resume is bound to a handler and not stored in a member, so GetButton does not find it and
    // SetButtons leaves it alone.
    if (!BindComponent(BUTTON_RESUME, this, &DialogMenu::OnResumeClick))
        Platform::OutputDebugStringFormat("DialogMenu '%s': no button \"%s\"\n", GetName().c_str(), BUTTON_RESUME);
    // Pairs a child's name with the address of the member that receives it, so one loop can fill
    // all eight. A button that is missing is logged and its member stays null, which later code
    // has to allow for.
    const std::pair<const char*, SmartPtr<Button>*> buttons[] = {
        {BUTTON_HOWTOPLAY, &m_HowToPlay}, {BUTTON_SETTINGS, &m_Settings},   {BUTTON_WORLD_MAP, &m_WorldMap},
        {BUTTON_LAND_MAP, &m_LandMap},    {BUTTON_QUICKPLAY, &m_QuickPlay}, {BUTTON_HIGHSCORES, &m_HighScores},
        {BUTTON_MAIN_MENU, &m_MainMenu},  {BUTTON_WARDROBE, &m_Wardrobe}};
    for (const auto& button : buttons)
    {
        *button.second = ChildAs<Button>(this, button.first);
        if (!*button.second)
            Platform::OutputDebugStringFormat("DialogMenu '%s': no button \"%s\"\n", GetName().c_str(), button.first);
    }
}

void DialogMenu::Setup(const LuaVar&) {}

// Returns null both for a name outside the eight and for one of the eight that the description
// lacked. HandleCommand relies on the first case to tell button commands from confirmations.
Button* DialogMenu::GetButton(const std::string& name) const
{
    const std::pair<const char*, Button*> buttons[] = {
        {BUTTON_HOWTOPLAY, m_HowToPlay.get()}, {BUTTON_SETTINGS, m_Settings.get()},
        {BUTTON_WORLD_MAP, m_WorldMap.get()},  {BUTTON_LAND_MAP, m_LandMap.get()},
        {BUTTON_QUICKPLAY, m_QuickPlay.get()}, {BUTTON_HIGHSCORES, m_HighScores.get()},
        {BUTTON_MAIN_MENU, m_MainMenu.get()},  {BUTTON_WARDROBE, m_Wardrobe.get()}};
    for (const auto& button : buttons)
        if (name == button.first)
            return button.second;
    return nullptr;
}

void DialogMenu::OnShow()
{
    DialogQuarrix::OnShow();
    // The buttons are chosen before the show animation is created, so the fade-in starts with the
    // right set.
    SetButtons();
    CreateStandardShowAnimation();
}

void DialogMenu::SetButtons()
{
    // SetType stores whatever number it is given, so this check keeps the index into the four
    // columns in range. With an unknown context the buttons stay as they are.
    if (m_Context < CONTEXT_QUICKPLAY || m_Context > CONTEXT_CASINO)
        return;
    for (const Visibility& row : VISIBILITY)
    {
        Button* button = GetButton(row.button);
        if (!button)
            continue;
        // In context 2, for example, the world map and wardrobe buttons are shown while quick
        // play, scores and land map are hidden. Showing does not touch the enabled state; hiding
        // also disables the button.
        if (row.shown[m_Context])
            button->SetVisible(true);
        else
        {
            button->SetVisible(false);
            button->SetEnabled(false);
        }
    }
}

void DialogMenu::HandleCommand(const std::string& command, BaseObject*)
{
    // The confirmation commands are not button names, so they leave the pending button untouched.
    // That is how a click on the main menu button is still known when EXIT_CONFIRMED arrives.
    if (Button* button = GetButton(command))
        m_PendingButton = button;
    // In these two contexts no level is running, so main menu and wardrobe need no question.
    const bool atOnceFromMaps = m_Context == CONTEXT_LAND_MAP || m_Context == CONTEXT_CASINO;
    if (command == BUTTON_HOWTOPLAY)
        OpenDialog(DIALOG_HELP);
    else if (command == BUTTON_SETTINGS)
        OpenDialog(DIALOG_SETTINGS);
    else if (command == BUTTON_HIGHSCORES)
        OpenDialog(DIALOG_HIGHSCORES);
    else if (command == BUTTON_WORLD_MAP)
    {
        if (m_Context == CONTEXT_QUEST || m_Context == CONTEXT_LAND_MAP)
            MoveToWorldMap();
        else
            ConfirmExitDialog();
    }
    else if (command == BUTTON_LAND_MAP)
    {
        // A quest level is left only after the question; from the casino the move starts at once.
        if (m_Context == CONTEXT_QUEST)
            ConfirmExitDialog();
        else
            MoveToLandMap();
    }
    else if (command == BUTTON_QUICKPLAY)
        ConfirmExitDialog();
    else if (command == BUTTON_MAIN_MENU)
    {
        if (atOnceFromMaps)
            MoveToMainMenu();
        else
            ConfirmExitDialog();
    }
    else if (command == BUTTON_WARDROBE)
    {
        if (atOnceFromMaps)
            MoveToWardrobe();
        else
            ConfirmExitDialog();
    }
    else if (command == COMMAND_EXIT_CONFIRMED)
    {
        // A confirmation acts only on a button that leaves; after settings,
        // help or scores the menu stays as it is, so the game behind it does
        // not freeze under a hidden menu.
        SmartPtr<DialogMenu> keep(this);
        const Button* pending = m_PendingButton.get();
        // The null test comes first because a button missing from the description has a null
        // member, and a null pending button would compare equal to it.
        const bool leaves =
            pending && (pending == m_WorldMap.get() || pending == m_LandMap.get() || pending == m_QuickPlay.get() ||
                        pending == m_MainMenu.get() || pending == m_Wardrobe.get());
        if (!leaves)
            return;
        // The menu disappears before the move is made, and the reference taken above keeps the
        // object alive until this branch ends.
        SetVisible(false);
        MoveFor(pending);
    }
    else if (command == COMMAND_EXIT_CONFIRMED_WARDROBE)
    {
        SmartPtr<DialogMenu> keep(this);
        SetVisible(false);
        // This confirmation knows two destinations: the wardrobe if its button was the last one
        // clicked, the main menu for anything else. The null test keeps an absent wardrobe button
        // from matching an absent pending one.
        if (m_PendingButton && m_PendingButton == m_Wardrobe)
            MoveToWardrobe();
        else
            MoveToMainMenu();
    }
}

// The caller must pass a button that is not null, since a null would match the first of the five
// members that is itself null.
bool DialogMenu::MoveFor(const Button* button)
{
    if (button == m_WorldMap.get())
        MoveToWorldMap();
    else if (button == m_LandMap.get())
        MoveToLandMap();
    else if (button == m_QuickPlay.get())
        MoveToQuickPlay();
    else if (button == m_MainMenu.get())
        MoveToMainMenu();
    else if (button == m_Wardrobe.get())
        MoveToWardrobe();
    else
        return false;
    return true;
}

void DialogMenu::OpenDialog(const std::string& name)
{
    Scene* scene = MainScene();
    // One null covers both failures, no main scene and no such dialog. Past the check below, the
    // scene is therefore known to exist too.
    Dialog* dialog = scene ? scene->ConstructDialog(name) : nullptr;
    if (!dialog)
    {
        Platform::OutputDebugStringFormat("DialogMenu: the data has no dialog \"%s\"; nothing opens\n", name.c_str());
        return;
    }
    scene->ActivateDialog(dialog);
}

void DialogMenu::ConfirmExitDialog() { OpenDialog(DIALOG_EXIT_LEVEL); }

// Looks the menu up by NAME in the main scene, and does nothing when there is no scene.
void DialogMenu::RemoveFromScene()
{
    if (Scene* scene = MainScene())
        scene->RemoveDialog(NAME);
}

// The result is at least 1 whatever the profile holds, so callers may subtract 1 from it to get an
// index.
int DialogMenu::GetCurrentLand()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!player)
    {
        Platform::OutputDebugString("DialogMenu: no current profile; land 1 is used\n");
        return 1;
    }
    if (player->m_CurrentLand < 1 || player->m_CurrentLand > QuarrixPlayer::LAND_COUNT)
    {
        Platform::OutputDebugStringFormat("DialogMenu: the profile's land %d is not 1 to %d; land 1 is used\n",
                                          player->m_CurrentLand, QuarrixPlayer::LAND_COUNT);
        return 1;
    }
    return player->m_CurrentLand;
}

std::string DialogMenu::GetWardrobeReturnScene() const
{
    // The casino returns to itself. Any other context returns to the map of the current land, so
    // land 5 gives "SCENE_LAND_5".
    if (m_Context == CONTEXT_CASINO)
        return SCENE_CASINO;
    return SCENE_LAND_PREFIX + std::to_string(GetCurrentLand());
}

void DialogMenu::MoveToMainMenu()
{
    // Removal makes the scene let go of the menu; this reference keeps the object valid until the
    // method returns. The other moves do the same.
    SmartPtr<DialogMenu> keep(this);
    RemoveFromScene();
    SceneLaunch::Goto(SCENE_SELECTION, SceneClass::Of<SceneSelection>(), {SECTION_SCENE_SELECTION},
                      TRANSITION_TIP_NODELAY);
}

void DialogMenu::MoveToQuickPlay()
{
    SmartPtr<DialogMenu> keep(this);
    RemoveFromScene();
    SceneLaunch::Goto(SCENE_QUICKPLAY, SceneClass::Of<SceneQuickPlay>(), {SECTION_SCENE_QUICKPLAY}, TRANSITION_TIP);
}

void DialogMenu::MoveToWorldMap()
{
    SmartPtr<DialogMenu> keep(this);
    RemoveFromScene();
    // The world map starts at the profile's land.
    const int land = GetCurrentLand();
    // The callback receives the new scene and sets its land. It holds its own copy of the number,
    // so it does not depend on the menu still existing.
    SceneLaunch::Goto<SceneWorldMap>(SCENE_WORLD_MAP, {SECTION_SCENE_WORLD_MAP}, TRANSITION_TIP_NODELAY, true,
                                     [land](SceneWorldMap& world) {
                                         world.SetCurrentLand(land);
                                         return true;
                                     });
}

void DialogMenu::MoveToWardrobe()
{
    SmartPtr<DialogMenu> keep(this);
    RemoveFromScene();
    // Worked out here and copied into the callback, which then needs neither the menu nor its
    // context.
    const std::string back = GetWardrobeReturnScene();
    SceneLaunch::Goto<SceneCloset>(SCENE_CLOSET, {SECTION_SCENE_CLOSET}, TRANSITION_TIP_NODELAY, true,
                                   [back](SceneCloset& closet) {
                                       closet.m_ReturnSceneName = back;
                                       return true;
                                   });
}

void DialogMenu::MoveToLandMap()
{
    SmartPtr<DialogMenu> keep(this);
    Scene* scene = MainScene();
    RemoveFromScene();
    ResourceManager* resources = Resources();
    if (m_Context == CONTEXT_CASINO)
    {
        // Leaving the casino unloads its two resource sections before the land map is launched.
        // The other contexts continue only from a play scene in quest mode.
        if (resources)
            for (const char* section : CASINO_SECTIONS)
                resources->UnloadSection(section);
    }
    else if (!IsQuestPlayScene(scene))
        return;
    const int land = GetCurrentLand();
    // The section list counts from 0 and lands from 1: land 3 uses entry 2 and the scene
    // "SCENE_LAND_3". A land beyond the end of the list is logged and nothing is launched.
    if (land > static_cast<int>(g_vLandMapResourceSectionNames.size()))
    {
        Platform::OutputDebugStringFormat("DialogMenu: no resource section for land %d; the screen stays\n", land);
        return;
    }
    const std::string section = static_cast<std::string>(g_vLandMapResourceSectionNames[land - 1]);
    // The scene is prepared through the iLandMapLaunch interface, so this code names no concrete
    // land map class.
    SceneLaunch::Goto<iLandMapLaunch>(
        SCENE_LAND_PREFIX + std::to_string(land), {section}, TRANSITION_TIP_NODELAY, true,
        [land](iLandMapLaunch& map) {
            map.SetMapNumber(land);
            return true;
        },
        iLandMapLaunch::Class());
}

bool DialogMenu::IsQuestPlayScene(Scene* scene) const
{
    // A null scene or one that is not a play scene fails the cast and gives false.
    auto* game = dynamic_cast<SceneGameBase*>(scene);
    return game && game->IsQuestMode();
}

void DialogMenu::OnResumeClick(BaseObject* target, BaseObject*)
{
    // The handler is static, so the menu arrives as the target; anything else is ignored.
    auto* menu = dynamic_cast<DialogMenu*>(target);
    if (!menu)
        return;
    // That leaves quick play and quest, the contexts with a game to resume. The target and
    // function are set before the hide animation is created, so they are in place when it ends.
    if (menu->m_Context != CONTEXT_LAND_MAP && menu->m_Context != CONTEXT_CASINO)
    {
        // The play scene resumes once the menu has faded out and closed.
        menu->SetTargetObject(MainScene());
        menu->SetFunction(&SceneGameBase::OnDialogMenuOrPauseClosed);
    }
    menu->CreateStandardHideAnimation();
}
