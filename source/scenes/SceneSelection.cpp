/*
 * Runs the main menu: OnInitialize binds the buttons to static handlers, which get the menu back
 * as their target and either open a dialog through OpenDialog or leave through SceneLaunch. OnShow
 * and OnActivate share g_IsFirstTime: OnShow reads it, OnActivate reads and then clears it, so the
 * logo calls belong to the first menu of a run. Two switches from the game settings, ShowMoreGames
 * and ShowPromos, decide whether credits or extras is visible and which dialog the extras command
 * opens. Without a player the first activation disables both play buttons, and the intro's closing
 * command enables them again.
 */
#include "scenes/SceneMap.h"
#include "scenes/SceneQuickPlay.h"
#include "scenes/SceneSelection.h"

#include "io/AbstractPlayer.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "framework/SceneManager.h"
#include "io/GameSettings.h"
#include "io/PlayerManager.h"
#include "io/PropertyStore.h"
#include "io/PropertyVector.h"
#include "main/QuarrixApp.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "script/LuaTableRef.h"
#include "sound/SoundManager.h"
#include "sprite/Button.h"
#include "sprite/ButtonURL.h"
#include "sprite/Label.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/DeveloperBuild.h"
#include "utils/GameData.h"
#include "utils/SceneLaunch.h"
#include "utils/ScreenSections.h"
#include "utils/Services.h"
#include "scenes/SceneWorldMap.h"

using namespace TZ2;

namespace
{
const char* const MORE_GAMES_COMPONENTS = "components";
const char* const DIALOG_PLAYERSELECT = "DIALOG_PLAYERSELECT";
const char* const DIALOG_HELP = "DIALOG_HELP";
const char* const DIALOG_SETTINGS = "DIALOG_SETTINGS";
const char* const DIALOG_HIGHSCORES = "DIALOG_HIGHSCORES";
const char* const DIALOG_CREDITS = "DIALOG_CREDITS";
const char* const DIALOG_EXTRAS = "DIALOG_EXTRAS";
const char* const DIALOG_EXTRAS_NOLINK = "DIALOG_EXTRAS_NOLINK";
const char* const DIALOG_EXTRAS_NO_PROMO = "DIALOG_EXTRAS_NO_PROMO";
const char* const DIALOG_NEWPLAYER = "DIALOG_NEWPLAYER";
// The value begins with CTEXT_, unlike its neighbours; OnDeactivate finds and removes the dialog
// by exactly this string.
const char* const DIALOG_START_SAVEGAME = "CTEXT_START_SAVEGAME";

// False while the application or its settings do not exist, so a menu built without them acts as
// if the switch were off.
bool ShowMoreGames() { return g_App && g_App->m_GameSettings && g_App->m_GameSettings->ShowMoreGamesButton(); }
bool ShowPromos() { return g_App && g_App->m_GameSettings && g_App->m_GameSettings->ShowPromos(); }

bool HasPlayer() { return g_App && g_App->m_PlayerManager && !g_App->m_PlayerManager->GetPlayers().empty(); }

// The click handlers are static and receive their menu as a plain BaseObject. A null result means
// the target was something else; it has been logged by then, and the handler does nothing.
SceneSelection* Menu(BaseObject* target)
{
    SceneSelection* menu = dynamic_cast<SceneSelection*>(target);
    if (!menu)
        Platform::OutputDebugString("Main menu: a click handler was given no menu\n");
    return menu;
}

// Wraps the one section the scene needs into the list that SceneLaunch::Goto takes, with the tip
// transition shared by the quest and quick play.
void Launch(const char* scene, const SceneClass& wanted, const char* section)
{
    SceneLaunch::Goto(scene, wanted, {section}, TRANSITION_TIP);
}
} // namespace

const char* const SceneSelection::BUTTON_PLAY_QUEST = "BUTTON_PLAY_QUEST";
const char* const SceneSelection::BUTTON_PLAY_QUICKPLAY = "BUTTON_PLAY_QUICKPLAY";
const char* const SceneSelection::BUTTON_CREDITS = "BUTTON_CREDITS";
const char* const SceneSelection::BUTTON_EXTRAS = "BUTTON_EXTRAS";
const char* const SceneSelection::LABEL_PLAYERNAME = "LABEL_PLAYERNAME";
const char* const SceneSelection::BUTTON_MORE_GAMES = "BUTTON_MORE_GAMES";
const char* const SceneSelection::BUTTON_CHANGENAME = "BUTTON_CHANGENAME";
const char* const SceneSelection::BUTTON_HOWTOPLAY = "BUTTON_HOWTOPLAY";
const char* const SceneSelection::BUTTON_SETTINGS = "BUTTON_SETTINGS";
const char* const SceneSelection::BUTTON_HIGHSCORES = "BUTTON_HIGHSCORES";
const char* const SceneSelection::BUTTON_QUIT = "BUTTON_QUIT";
const char* const SceneSelection::BUTTON_DEBUGMENU = "BUTTON_DEBUGMENU";
const char* const SceneSelection::MORE_GAMES_FILE = "properties/moregames.xml";
const char* const SceneSelection::COMMAND_INTRO_COMPLETE = "IntroSequenceComplete";
const char* const SceneSelection::LUA_PREPARE_LOGO = "SCENESELECTION_prepareLogo";
const char* const SceneSelection::LUA_DROP_LOGO = "SCENESELECTION_dropLogo";
const char* const SceneSelection::LUA_START_AMBIENTS = "SCENESELECTION_startAmbients";

// Static, so it outlives the menu object: a menu built again later in the same run finds it false
// and skips the logo.
bool SceneSelection::g_IsFirstTime = true;

std::shared_ptr<Factory> SceneSelection::Factory() { return std::make_shared<NodeFactory<SceneSelection>>(); }

SceneSelection::SceneSelection() : m_ShowExtrasOnInitialize(false) {}

SceneSelection::~SceneSelection() = default;

void SceneSelection::SetProperties(PropertyNode* node) { SceneQuarrix::SetProperties(node); }

void SceneSelection::Setup(const LuaVar&) {}

// Returns null after logging the missing name, so a caller that uses the node must test it.
GameNode* SceneSelection::Required(const char* name) const
{
    GameNode* node = GetChild(name, true);
    if (!node)
        Platform::OutputDebugStringFormat("Main menu '%s': no child \"%s\"; its step is skipped\n", GetName().c_str(),
                                          name);
    return node;
}

void SceneSelection::OnInitialize()
{
    SceneQuarrix::OnInitialize();
    GameNode* moreGames = GetChild(BUTTON_MORE_GAMES, true);
    // The switch also decides whether the button survives: when it is off, the button is marked
    // obsolete and the components file is not even read.
    if (ShowMoreGames())
    {
        PropertyStore store;
        // The file may be absent and may lack the property; both cases pass without a message
        // here. Only a property of the wrong type is logged below.
        if (LoadOptionalStore(store, MORE_GAMES_FILE) && store.HasProperty(MORE_GAMES_COMPONENTS))
        {
            if (std::shared_ptr<PropertyVector> components = store.GetVector(MORE_GAMES_COMPONENTS))
                AddComponents(components, true);
            else
                Platform::OutputDebugStringFormat("%s: \"%s\" is no vector\n", MORE_GAMES_FILE, MORE_GAMES_COMPONENTS);
        }
        // An empty URL leaves whatever the button already has, and a child that is not a ButtonURL
        // is passed over.
        const std::string url = g_App->m_GameSettings->GetMoreGamesURL();
        if (ButtonURL* button = dynamic_cast<ButtonURL*>(moreGames); button && !url.empty())
            button->SetURL(url);
    }
    else if (moreGames)
        moreGames->SetObsolete(true);

    BindComponent(BUTTON_CHANGENAME, this, &SceneSelection::OnNameChangeClick);
    // Required comes first so that a missing play button is logged and left unbound.
    if (Required(BUTTON_PLAY_QUEST))
        BindComponent(BUTTON_PLAY_QUEST, this, &SceneSelection::OnPlayQuestClick);
    if (Required(BUTTON_PLAY_QUICKPLAY))
        BindComponent(BUTTON_PLAY_QUICKPLAY, this, &SceneSelection::OnPlayQuickplayClick);
    // Only a developer build keeps the way to the developer launch screen.
    if (GameNode* debug = GetChild(BUTTON_DEBUGMENU, true))
    {
        if (DeveloperBuild::IsOn())
            BindComponent(debug, this, &SceneSelection::OnDebugMenuClick);
        else
            debug->SetObsolete(true);
    }
    BindComponent(BUTTON_HOWTOPLAY, this, &SceneSelection::OnHowtoplayClick);
    BindComponent(BUTTON_SETTINGS, this, &SceneSelection::OnSettingsClick);
    BindComponent(BUTTON_HIGHSCORES, this, &SceneSelection::OnHighScoresClick);
    // ShowQuitMessage is reached through QuarrixApp, hence the cast; if the application is of
    // another type or gone, the click has no effect.
    BindButton(BUTTON_QUIT, [] {
        if (auto* app = dynamic_cast<QuarrixApp*>(g_App.get()))
            app->ShowQuitMessage();
    });

    // Credits and extras exclude each other: with both switches off credits shows, and with either
    // one on extras takes its place.
    const bool anySwitch = ShowMoreGames() || ShowPromos();
    if (GameNode* credits = Required(BUTTON_CREDITS))
        credits->SetVisible(!anySwitch);
    if (GameNode* extras = Required(BUTTON_EXTRAS))
        extras->SetVisible(anySwitch);
    // The result is dropped on purpose: the call is there for its log message, since
    // UpdatePlayerInfo returns silently when the label is missing.
    Required(LABEL_PLAYERNAME);

    if (m_ShowExtrasOnInitialize)
    {
        // Cleared before the dialog opens, so the request counts once. It is used up even when
        // promos are off and nothing opens.
        m_ShowExtrasOnInitialize = false;
        if (ShowPromos())
            OpenDialog(ShowMoreGames() ? DIALOG_EXTRAS : DIALOG_EXTRAS_NOLINK);
    }
}

void SceneSelection::OnShow()
{
    SceneQuarrix::OnShow();
    // Reads the flag without clearing it: OnActivate still needs it to be true to drop the logo
    // prepared here.
    if (g_IsFirstTime)
        CallScriptFunction("Main menu", LUA_PREPARE_LOGO);
    UpdatePlayerInfo();
}

void SceneSelection::OnActivate()
{
    SceneQuarrix::OnActivate();
    SceneManager* manager = Scenes();
    ResourceManager* resources = Resources();
    // What quick play, the quest and the casino left loaded.
    ScreenSections::LetGoOfAllBut({SECTION_SCENE_SELECTION});
    // The first activation only removes the load scene from the manager. A later one is a return
    // to the menu, so it fades the menu's music back in and drops the preloading section.
    if (g_IsFirstTime)
    {
        if (manager)
            manager->RemoveScene(SCENE_LOAD);
    }
    else
    {
        std::shared_ptr<SoundStream> music = resources ? resources->GetStream(MUSIC_SELECTION, SECTION_MUSIC) : nullptr;
        if (!music)
            Platform::OutputDebugStringFormat("Main menu: no music \"%s\" in section \"%s\"\n", MUSIC_SELECTION,
                                              SECTION_MUSIC);
        else if (SoundManager* sounds = Sounds())
            sounds->CrossFadeStream(MUSIC_FADE_OUT_MS, 1.0f, MUSIC_FADE_IN_MS, music, MUSIC_DELAY_MS, MUSIC_MODE);
        if (resources)
            resources->RemoveSection(SECTION_PRELOADING, true);
    }

    if (g_IsFirstTime)
    {
        // This is the only place that disables the play buttons. They stay so until HandleCommand
        // receives COMMAND_INTRO_COMPLETE, so a script that never sends it would leave a player
        // without a profile unable to start.
        if (!HasPlayer())
            SetPlayButtonsEnabled(false);
        // The script gets true only when both switches are off, the same case in which
        // OnInitialize shows credits instead of extras.
        CallScriptFunction("Main menu", LUA_DROP_LOGO, !ShowMoreGames() && !ShowPromos());
        // Must stay behind both tests above; cleared earlier, the logo would be prepared but never
        // dropped.
        g_IsFirstTime = false;
    }
    CallScriptFunction("Main menu", LUA_START_AMBIENTS);
}

void SceneSelection::OnDeactivate()
{
    SceneQuarrix::OnDeactivate();
    // The dialog need not have been opened, so its presence is checked before it is removed.
    if (GetDialog(DIALOG_START_SAVEGAME))
        RemoveDialog(DIALOG_START_SAVEGAME);
}

void SceneSelection::OnHide()
{
    if (ResourceManager* resources = Resources())
        resources->UnloadSection(SECTION_SCENE_SELECTION);
    SceneQuarrix::OnHide();
}

void SceneSelection::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == COMMAND_INTRO_COMPLETE)
    {
        // The player list is asked again here, not remembered from OnActivate, so a player created
        // in the meantime prevents the question.
        if (!HasPlayer())
            OpenDialog(DIALOG_NEWPLAYER);
        // Enabled whether or not a player existed; for a run that had one, this changes nothing.
        SetPlayButtonsEnabled(true);
    }
    else if (command == BUTTON_CREDITS)
        OpenDialog(DIALOG_CREDITS);
    else if (command == BUTTON_EXTRAS)
    {
        // Four cases, four dialogs. For example, more games off and promos on gives
        // DIALOG_EXTRAS_NOLINK, while more games on and promos off gives DIALOG_EXTRAS_NO_PROMO.
        // With both off the command falls back to the credits.
        const bool moreGames = ShowMoreGames();
        const bool promos = ShowPromos();
        if (!moreGames && !promos)
            OpenDialog(DIALOG_CREDITS);
        else if (!moreGames)
            OpenDialog(DIALOG_EXTRAS_NOLINK);
        else if (!promos)
            OpenDialog(DIALOG_EXTRAS_NO_PROMO);
        else
            OpenDialog(DIALOG_EXTRAS);
    }
}

// Without a manager or a current player the text is set to empty instead of being left, so an
// earlier name cannot linger.
void SceneSelection::UpdatePlayerInfo()
{
    Label* label = ChildAs<Label>(this, LABEL_PLAYERNAME);
    if (!label)
        return;
    PlayerManager* players = Players();
    std::shared_ptr<AbstractPlayer> player = players ? players->GetCurrentPlayer() : nullptr;
    label->SetText(player ? player->GetName() : UTF8String());
}

void SceneSelection::OpenDialog(const std::string& name)
{
    // A null dialog means the name is not in the data; it must not reach ActivateDialog.
    Dialog* dialog = ConstructDialog(name);
    if (!dialog)
    {
        Platform::OutputDebugStringFormat("Main menu: the data has no dialog \"%s\"; nothing opens\n", name.c_str());
        return;
    }
    ActivateDialog(dialog);
}

void SceneSelection::SetPlayButtonsEnabled(bool enabled)
{
    // Each button is looked up by name at every call, and a child that is missing or no Button is
    // skipped, so one can be absent without affecting the other.
    for (const char* name : {BUTTON_PLAY_QUEST, BUTTON_PLAY_QUICKPLAY})
        if (Button* button = ChildAs<Button>(this, name))
            button->SetEnabled(enabled);
}

void SceneSelection::OnPlayQuestClick(BaseObject* target, BaseObject*)
{
    if (Menu(target))
        Launch(SCENE_WORLD_MAP, SceneClass::Of<SceneWorldMap>(), SECTION_SCENE_WORLD_MAP);
}

void SceneSelection::OnPlayQuickplayClick(BaseObject* target, BaseObject*)
{
    if (Menu(target))
        Launch(SCENE_QUICKPLAY, SceneClass::Of<SceneQuickPlay>(), SECTION_SCENE_QUICKPLAY);
}

void SceneSelection::OnDebugMenuClick(BaseObject* target, BaseObject*)
{
    // Goes to SceneLaunch directly instead of through Launch, because it wants the transition
    // without delay.
    if (Menu(target))
        SceneLaunch::Goto(SCENE_MAP, SceneClass::Of<SceneMap>(), {SECTION_SCENE_MAP}, TRANSITION_TIP_NODELAY);
}

void SceneSelection::OnNameChangeClick(BaseObject* target, BaseObject*)
{
    if (SceneSelection* menu = Menu(target))
        menu->OpenDialog(DIALOG_PLAYERSELECT);
}

void SceneSelection::OnHowtoplayClick(BaseObject* target, BaseObject*)
{
    if (SceneSelection* menu = Menu(target))
        menu->OpenDialog(DIALOG_HELP);
}

void SceneSelection::OnSettingsClick(BaseObject* target, BaseObject*)
{
    if (SceneSelection* menu = Menu(target))
        menu->OpenDialog(DIALOG_SETTINGS);
}

void SceneSelection::OnHighScoresClick(BaseObject* target, BaseObject*)
{
    if (SceneSelection* menu = Menu(target))
        menu->OpenDialog(DIALOG_HIGHSCORES);
}
