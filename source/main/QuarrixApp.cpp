/*
 * Sets up the game on top of the engine's Application and handles the request to close it. The
 * start-up steps register the object factories, publish the settings to Lua, check the data
 * folder, create the first scene and run the start-up scripts. The settings and the scripts need
 * m_Lua to exist, and the first scene needs m_SceneManager. Closing goes through a yes/no question
 * in the current main scene, with m_QuitDeadline as the shared state between the request and the
 * answers: 0 means that no question is pending. Where no usable question can be built, the game
 * quits at once instead of ignoring the request.
 */
#include "main/QuarrixApp.h"

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "Box2D/RevolvingPegSprite.h"
#include "core/ObjectFactory.h"
#include "io/FileUtils.h"
#include "dialogs/DialogCasinoComp.h"
#include "dialogs/DialogChangeAvatarColor.h"
#include "dialogs/DialogShopConfirm.h"
#include "dialogs/DialogCasinoGameIntro.h"
#include "dialogs/DialogCasinoWarning.h"
#include "dialogs/DialogCredits.h"
#include "dialogs/DialogHelp.h"
#include "dialogs/DialogHighScore.h"
#include "dialogs/DialogMenu.h"
#include "dialogs/DialogExitLevel.h"
#include "dialogs/DialogCopyCostume.h"
#include "dialogs/DialogExtras.h"
#include "dialogs/DialogNameInput.h"
#include "dialogs/DialogPlayerSelect.h"
#include "dialogs/DialogRedeemCodes.h"
#include "dialogs/DialogViewCodes.h"
#include "dialogs/DialogWinCode.h"
#include "dialogs/DialogWinRedeemedCostume.h"
#include "dialogs/DialogGeneric.h"
#include "dialogs/DialogHiddenOutfitDescription.h"
#include "dialogs/DialogModeIntro.h"
#include "dialogs/DialogLevelComplete.h"
#include "dialogs/DialogMoving.h"
#include "dialogs/DialogRetry.h"
#include "dialogs/DialogRules.h"
#include "dialogs/DialogOpeningStory.h"
#include "dialogs/DialogPause.h"
#include "dialogs/DialogPuzzleNameInput.h"
#include "dialogs/DialogQuarrix.h"
#include "dialogs/DialogSecondaryObjectiveDescription.h"
#include "dialogs/DialogSettings.h"
#include "dialogs/DialogShareOnlineScore.h"
#include "dialogs/DialogYesNo.h"
#include "dialogs/DialogBossDefeat.h"
#include "dialogs/DialogBossIntro.h"
#include "dialogs/DialogLandIntro.h"
#include "dialogs/DialogMapItemIntro.h"
#include "dialogs/DialogQuickPlayUnlock.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "framework/SceneTransitionFadeBlack.h"
#include "framework/SceneTransitionSlide.h"
#include "core/TaskManager.h"
#include "io/PropertyNode.h"
#include "main/PowerupTraySprite.h"
#include "main/QuarrixPlayer.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceParticle.h"
#include "main/BlockCover.h"
#include "scenes/SceneCasino.h"
#include "scenes/SceneCloset.h"
#include "scenes/SceneShop.h"
#include "scenes/SceneSlots.h"
#include "scenes/SceneHiLo.h"
#include "scenes/SceneContainer.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneGameDoubleClassic.h"
#include "scenes/SceneGameDoubleContinuous.h"
#include "scenes/SceneGameDoubleRelapse.h"
#include "scenes/SceneGameDoubleStrategy.h"
#include "scenes/SceneGamePuzzle.h"
#include "scenes/SceneGamePuzzleEditor.h"
#include "scenes/SceneGameStrategy.h"
#include "scenes/SceneGameBlocktopusBoss.h"
#include "scenes/SceneLoad.h"
#include "scenes/SceneLandMap.h"
#include "scenes/SceneWorldMap.h"
#include "scenes/SceneMap.h"
#include "scenes/SceneQuarrix.h"
#include "scenes/SceneQuestComplete.h"
#include "scenes/SceneQuickPlay.h"
#include "scenes/SceneSelection.h"
#include "scenes/SceneSplash.h"
#include "scenes/SceneTransitionTip.h"
#include "scenes/TransitionBackground.h"
#include "script/LuaState.h"
#include "script/LuaTableRef.h"
#include "script/LuaVar.h"
#include "sound/SoundManager.h"
#include "sprite/Sprite.h"
#include "utils/GameConstants.h"
#include "utils/NumberLabel.h"
#include "scenes/SceneGameAbombinableSnowmanBoss.h"
#include "scenes/SceneGameIceCubeBoss.h"
#include "scenes/SceneGameCityBoss.h"
#include "scenes/SceneGameBlockodileBoss.h"
#include "scenes/SceneGameBlockWidowBoss.h"
#include "scenes/SceneGameWaterBoss.h"
#include "scenes/SceneGameAlienBoss.h"
#include "scenes/SceneGameMoonBoss.h"
#include "main/ExpandableButtonSprite.h"
#include "main/OutfitSprite.h"
#include "dialogs/DialogPrize.h"
#include "scenes/SceneWheelOfFortune.h"
#include "scenes/ScenePachinko.h"

using namespace TZ2;

namespace
{
const char* const MANIFEST_PATH = "properties/application.xml";
const int MINIMUM_FRAME_MS = 20;

// The constructor copies these names, in this order, into the global list of land map sections.
const char* const LAND_MAP_SECTIONS[] = {
    "scenelandjungle", "scenelandunderwater", "scenelandcity", "scenelandsnow",
    "scenelandgarden", "scenelanddesert",     "scenelandbomb", "scenelandalien",
};

// Run in this order, once, just before the main loop.
const char* const STARTUP_SCRIPTS[] = {
    "script/Quarrix.lua",
    "script/Casino.lua",
    "script/Ambients.lua",
    "script/QuestCompleteSequence.lua",
};

// Stores the function that makes the factory, not a factory, so building the table creates no
// factory objects. They are made in RegisterObjectFactories.
GameFactoryEntry Plain(const char* name, std::shared_ptr<Factory> (*make)())
{
    return GameFactoryEntry{name, false, make, nullptr};
}

// The counterpart for classes whose factory is a SharedFactory. An entry has just one of its two
// function pointers set, and registration relies on that to choose the right call.
GameFactoryEntry Shared(const char* name, std::shared_ptr<SharedFactory> (*make)())
{
    return GameFactoryEntry{name, true, nullptr, make};
}

// The game's names in registration order, after the engine's.
const GameFactoryEntry FACTORY_TABLE[] = {
    Plain("PowerupTraySprite", &PowerupTraySprite::Factory),
    Plain("FadeBlackTransition", &SceneTransitionFadeBlack::Factory),
    Plain("TransitionSlide", &SceneTransitionSlide::Factory),
    Plain("SceneSplash", &SceneSplash::Factory),
    Plain("SceneLoad", &SceneLoad::Factory),
    Plain("SceneSelection", &SceneSelection::Factory),
    Plain("SceneQuickPlay", &SceneQuickPlay::Factory),
    Plain("SceneMap", &SceneMap::Factory),
    Plain("SceneGameBase", &SceneGameBase::Factory),
    Plain("SceneGameCityBoss", &SceneGameCityBoss::Factory),
    Plain("SceneGameAlienBoss", &SceneGameAlienBoss::Factory),
    Plain("SceneGameWaterBoss", &SceneGameWaterBoss::Factory),
    Plain("SceneGameBlockWidowBoss", &SceneGameBlockWidowBoss::Factory),
    Plain("SceneGameDoubleClassic", &SceneGameDoubleClassic::Factory),
    Plain("SceneGameStrategy", &SceneGameStrategy::Factory),
    Plain("SceneGamePuzzle", &SceneGamePuzzle::Factory),
    Plain("SceneGameDoubleRelapse", &SceneGameDoubleRelapse::Factory),
    Plain("SceneGameDoubleStrategy", &SceneGameDoubleStrategy::Factory),
    Plain("SceneGameDoubleContinuous", &SceneGameDoubleContinuous::Factory),
    Plain("SceneGameBlockodileBoss", &SceneGameBlockodileBoss::Factory),
    Plain("SceneGameBlocktopusBoss", &SceneGameBlocktopusBoss::Factory),
    Plain("SceneGameIceCubeBoss", &SceneGameIceCubeBoss::Factory),
    Plain("SceneGameAbombinableSnowmanBoss", &SceneGameAbombinableSnowmanBoss::Factory),
    Plain("SceneGameMoonBoss", &SceneGameMoonBoss::Factory),
    Plain("SceneLandMap", &SceneLandMap::Factory),
    Plain("SceneWorldMap", &SceneWorldMap::Factory),
    Plain("SceneTransitionTip", &SceneTransitionTip::Factory),
    Plain("TransitionBackground", &TransitionBackground::Factory),
    Plain("SceneQuarrix", &SceneQuarrix::Factory),
    Plain("SceneGamePuzzleEditor", &SceneGamePuzzleEditor::Factory),
    Plain("OutfitSprite", &OutfitSprite::Factory),
    Plain("RevolvingPegSprite", &RevolvingPegSprite::Factory),
    Plain("SceneCloset", &SceneCloset::Factory),
    Plain("SceneSlots", &SceneSlots::Factory),
    Plain("SceneCasino", &SceneCasino::Factory),
    Plain("SceneHiLo", &SceneHiLo::Factory),
    Plain("SceneWheelOfFortune", &SceneWheelOfFortune::Factory),
    Plain("ScenePachinko", &ScenePachinko::Factory),
    Plain("SceneShop", &SceneShop::Factory),
    Plain("SceneQuestComplete", &SceneQuestComplete::Factory),
    Plain("SceneContainer", &SceneContainer::Factory),
    Plain("DialogQuarrix", &DialogQuarrix::Factory),
    Plain("DialogCredits", &DialogCredits::Factory),
    Plain("DialogRedeemCodes", &DialogRedeemCodes::Factory),
    Plain("DialogExtras", &DialogExtras::Factory),
    Plain("DialogHelp", &DialogHelp::Factory),
    Plain("DialogHighScore", &DialogHighScore::Factory),
    Plain("DialogMenu", &DialogMenu::Factory),
    Plain("DialogNameInput", &DialogNameInput::Factory),
    Plain("DialogPause", &DialogPause::Factory),
    Plain("DialogPlayerSelect", &DialogPlayerSelect::Factory),
    Plain("DialogSettings", &DialogSettings::Factory),
    Plain("DialogYesNo", &DialogYesNo::Factory),
    Plain("DialogGeneric", &DialogGeneric::Factory),
    Plain("DialogSecondaryObjectiveDescription", &DialogSecondaryObjectiveDescription::Factory),
    Plain("DialogHiddenOutfitDescription", &DialogHiddenOutfitDescription::Factory),
    Plain("DialogLevelComplete", &DialogLevelComplete::Factory),
    Plain("DialogChangeAvatarColor", &DialogChangeAvatarColor::Factory),
    Plain("DialogShopConfirm", &DialogShopConfirm::Factory),
    Plain("DialogPrize", &DialogPrize::Factory),
    Plain("DialogWinRedeemedCostume", &DialogWinRedeemedCostume::Factory),
    Plain("DialogQuickPlayUnlock", &DialogQuickPlayUnlock::Factory),
    Plain("DialogOpeningStory", &DialogOpeningStory::Factory),
    Plain("DialogWinCode", &DialogWinCode::Factory),
    Plain("DialogViewCodes", &DialogViewCodes::Factory),
    Plain("DialogRetry", &DialogRetry::Factory),
    Plain("DialogShareOnlineScore", &DialogShareOnlineScore::Factory),
    Plain("DialogCasinoComp", &DialogCasinoComp::Factory),
    Plain("DialogBossDefeat", &DialogBossDefeat::Factory),
    Plain("DialogLandIntro", &DialogLandIntro::Factory),
    Plain("DialogExitLevel", &DialogExitLevel::Factory),
    Plain("DialogCasinoWarning", &DialogCasinoWarning::Factory),
    Plain("DialogModeIntro", &DialogModeIntro::Factory),
    Plain("DialogBossIntro", &DialogBossIntro::Factory),
    Plain("DialogRules", &DialogRules::Factory),
    Plain("DialogCasinoGameIntro", &DialogCasinoGameIntro::Factory),
    Plain("DialogMapItemIntro", &DialogMapItemIntro::Factory),
    Plain("DialogMoving", &DialogMoving::Factory),
    Shared("QuarrixPlayer", &QuarrixPlayer::Factory),
    Shared("QuarrixScore", &QuarrixScoreEntry::Factory),
    // The engine registers the same class under this name already.
    Shared("Particle", &ResourceParticle::Factory),
    Plain("DialogPuzzleNameInput", &DialogPuzzleNameInput::Factory),
    Plain("DialogCopyCostume", &DialogCopyCostume::Factory),
    Plain("BlockCover", &BlockCover::Factory),
    Plain("NumberLabel", &NumberLabel::Factory),
    Plain("ExpandableButtonSprite", &ExpandableButtonSprite::Factory),
    // The pachinko ball comes from the physics world's own loader; data that
    // names it through the object factory gets a plain sprite.
    Plain("BallNormal", &Sprite::Factory),
};

// True when a is later than b on the wrapping millisecond clock.
bool IsLater(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }
} // namespace

// The list is global and may hold names from an earlier application object, so it is cleared
// before filling; otherwise the sections would be listed twice.
QuarrixApp::QuarrixApp() : Application(MANIFEST_PATH), m_QuitDeadline(0)
{
    g_vLandMapResourceSectionNames.clear();
    for (const char* section : LAND_MAP_SECTIONS)
        g_vLandMapResourceSectionNames.push_back(UTF8String(section));
}

// Names the base version directly. The class's own RemoveInstances only forwards to it, so work
// added there later would not run from here.
QuarrixApp::~QuarrixApp() { Application::RemoveInstances(); }

// Returns pointers to the first entry and one past the last. They point into the static table and
// nothing is copied, so the result stays valid while the program runs.
GameFactoryTable QuarrixApp::GetFactoryTable()
{
    return GameFactoryTable{std::begin(FACTORY_TABLE), std::end(FACTORY_TABLE)};
}

// The base call comes first, so the engine's names are in place before the game's are added. Every
// call makes new factory objects from the table.
void QuarrixApp::RegisterObjectFactories()
{
    Application::RegisterObjectFactories();
    for (const GameFactoryEntry& entry : FACTORY_TABLE)
    {
        // The function pointer that is set decides the kind of registration; the flag in the entry
        // is not read here. An entry with neither pointer would be skipped.
        if (entry.m_MakeSharedFactory)
            m_ObjectFactory->SetSharedFactory(entry.m_Name, entry.m_MakeSharedFactory());
        else if (entry.m_MakeFactory)
            m_ObjectFactory->SetFactory(entry.m_Name, entry.m_MakeFactory());
    }
}

void QuarrixApp::CreateGameSettings()
{
    // The settings object is built on the Lua state. Without one the error is reported and the
    // function leaves m_GameSettings as it was.
    if (!m_Lua)
    {
        Platform::OutputDebugString("Error: the settings need the Lua state; the manifest's \"lua\" comes first\n");
        return;
    }
    m_GameSettings = std::make_shared<QuarrixGameSettings>(m_Lua);
    // Scripts reach the settings as tzn.settings. The table comes from the settings object, so the
    // object has to be created first.
    GetLua("tzn")["settings"] = m_GameSettings->GetTable();
}

// A node marked onlydev="true" is refused before the engine's own conditions are looked at. With
// onlydev false or absent, or with no node at all, the base class decides.
bool QuarrixApp::CheckAllowedBoolean(PropertyNode* node)
{
    if (node && node->HasProperty("onlydev") && node->GetPropBool("onlydev"))
        return false;
    return Application::CheckAllowedBoolean(node);
}

void QuarrixApp::DetermineWorkingDirectory()
{
    Application::DetermineWorkingDirectory();
    // The base step may already have ended the start-up; a second message about folders would then
    // add nothing.
    if (!m_Running)
        return;
    // Without them every label and picture would fail on its own, each with
    // its line, and the game would run blank.
    std::string missing;
    // Both folders are tested before failing, so one message names everything: "images/" when only
    // that one is absent, "fonts/ and images/" when both are.
    for (const char* folder : {"fonts", "images"})
        if (!std::filesystem::is_directory(std::filesystem::path(m_WorkingDirectory) / folder))
            missing += (missing.empty() ? "" : " and ") + std::string(folder) + "/";
    if (!missing.empty())
        FailStartup("Error: the data folder " + PathWithTilde(m_WorkingDirectory) + " has no " + missing +
                    "; the game cannot show its text and pictures and does not start\n");
}

// Two conditions end the start-up here: no scene manager, or a splash scene that cannot be
// created.
void QuarrixApp::CreateScenes()
{
    // Without its first scene the game would open an empty window that no
    // menu ever fills.
    if (!m_SceneManager)
        FailStartup("Error: the start-up command \"createscenes\" comes before any scene manager; the game cannot "
                    "start\n");
    // Receives the scene manager's reason for a failure, which goes into the message. The pointer
    // is tested again on the next line because control can come here after the first failure was
    // reported.
    std::string why;
    if (m_SceneManager && !m_SceneManager->CreateScene(SCENE_SPLASH, "", SceneClass::Any(), &why))
        FailStartup("Error: the first scene cannot be shown: " + why + "; the game cannot start\n");
}

void QuarrixApp::AddCheats() {}

void QuarrixApp::RemoveInstances() { Application::RemoveInstances(); }

// The sound and frame settings come before the Lua test, because that test leaves the function; in
// this order they apply even when no script can run. An absent sound or task manager is tolerated.
void QuarrixApp::InitializeBeforeMainLoop()
{
    // A tune played again starts from its beginning.
    if (m_SoundManager)
        m_SoundManager->m_RestorePosition = false;
    else
        Platform::OutputDebugString("Warning: the start-up manifest created no sound manager\n");
    // At most 50 frames a second, whatever the manifest says.
    if (m_TaskManager)
        m_TaskManager->m_MinimumFrameTime = MINIMUM_FRAME_MS;
    if (!m_Lua)
    {
        Platform::OutputDebugString("Warning: no Lua state; the game's start-up scripts do not run\n");
        return;
    }
    // A failing script says so itself, as does a missing or empty one; the next one still runs.
    for (const char* script : STARTUP_SCRIPTS)
        m_Lua->RunRequiredFile(script, LuaState::RELOADABLE);
}

// Handles one close request. It opens the question, ignores the request while a question is still
// pending, or quits: when the grace time of a pending question has passed, or when no question can
// be asked. The second case keeps the game closable even if the dialog never reacts.
void QuarrixApp::ShowQuitMessage()
{
    Scene* scene = m_SceneManager ? m_SceneManager->GetCurrentMainScene() : nullptr;
    const uint32_t now = Platform::GetMilliseconds();
    // The comparison works on the signed difference, so it holds when the millisecond clock wraps:
    // a time of 5 counts as later than 0xFFFFFFF0, because the difference is 21. It holds as long
    // as the two times are less than about 24.8 days apart.
    if (m_QuitDeadline != 0 && IsLater(now, m_QuitDeadline))
    {
        QuitApp();
        return;
    }
    // Tested after the deadline, so an overdue question ends the game whether or not a scene is
    // left.
    if (!scene)
    {
        QuitWithoutAsking("there is no scene to ask in");
        return;
    }
    // A question on its way out after "No" is asked again.
    if (m_QuitDeadline != 0 && scene->GetDialog(DIALOG_QUIT_GAME))
        return;

    // The question is drawn with the default section. It is part of the game's
    // data, but a section that never loads must not freeze the game. Whether
    // the question can do without it shows once it is built.
    std::string unloaded;
    // Without a resource manager there is nothing to wait for, and the question is tried straight
    // away.
    if (m_ResourceManager)
    {
        // Taken once before the loop, so the limit covers the whole wait and not a single pass.
        const uint32_t start = Platform::GetMilliseconds();
        while (m_ResourceManager->WaitingFor(SECTION_DEFAULT, true))
        {
            // True as soon as the clock reaches start plus the limit. Running out of time is not
            // yet a reason to quit: the text is only kept, and the question is still built and
            // tested below.
            if (!IsLater(start + DEFAULT_SECTION_WAIT_MS, Platform::GetMilliseconds()))
            {
                unloaded = std::string("its resource section \"") + SECTION_DEFAULT + "\" did not load within " +
                           std::to_string(DEFAULT_SECTION_WAIT_MS) + " ms";
                break;
            }
            // Pauses between checks, so the wait does not keep a processor core busy; the limit
            // can be overrun by about one pause.
            Platform::Sleep(10);
        }
    }
    // Joins the two possible causes into one reason. If the section loaded, only the given text is
    // used; otherwise it reads like "its resource section ... did not load within ... ms, and the
    // data builds no quit question".
    auto because = [&unloaded](const char* why) {
        return unloaded.empty() ? std::string(why) : unloaded + ", and " + why;
    };

    // The dialog is built in the scene but activated only at the end, after its buttons have been
    // checked and connected.
    SmartPtr<DialogYesNo> dialog = DialogYesNo::CreateYesNoDialog(DIALOG_QUIT_GAME, CTEXT_QUIT_HEADER, scene);
    if (!dialog)
    {
        QuitWithoutAsking(because("the data builds no quit question"));
        return;
    }
    // A "yes" without a picture has no area to click.
    Button* yes = dialog->GetButtonYes();
    // Tests everything a click needs: the button exists, is enabled and visible, and has a
    // positive width and height. A question that could not be confirmed would leave the player
    // without a way to quit through it.
    if (!yes || !yes->IsEnabled() || !yes->IsVisible() || yes->GetWidth() <= 0 || yes->GetHeight() <= 0)
    {
        // The question is already registered with the scene, so it is taken out before the game
        // ends.
        scene->RemoveDialog(dialog.get());
        QuitWithoutAsking(because("its \"yes\" cannot be clicked"));
        return;
    }
    // Only reported when the question can be used after all. On the failing paths the same cause
    // is already part of the reason given to QuitWithoutAsking.
    if (!unloaded.empty())
        Platform::OutputDebugStringFormat("The resource section \"%s\" did not load within %u ms; the quit question "
                                          "opens without it\n",
                                          SECTION_DEFAULT, DEFAULT_SECTION_WAIT_MS);

    // 0 means no question pending.
    m_QuitDeadline = Platform::GetMilliseconds() + QUIT_GRACE_MS;
    // The sum can wrap to exactly 0, for instance when the clock stands QUIT_GRACE_MS before its
    // wrap. That would read as no question pending, so the deadline moves by one millisecond.
    if (m_QuitDeadline == 0)
        m_QuitDeadline = 1;

    // The "no" handler is stored in a button of this same dialog. A strong pointer in it would
    // make the dialog keep itself alive.
    WeakPtr<DialogQuarrix> weak(dialog.get());
    yes->GetLuaTable()["onClick"] = std::function<void()>([this] { QuitApp(); });
    // A "no" button is optional: without one the question still opens, and "yes" or a close
    // request after the deadline ends the game.
    if (Button* no = dialog->GetButtonNo())
        no->GetLuaTable()["onClick"] = std::function<void()>([this, weak] {
            // If the dialog is already gone the lock gives nothing and the click has no effect.
            if (SmartPtr<DialogQuarrix> question = weak.lock())
                OnQuitNo(question.get());
        });
    // Nothing the scene opens later may hide it: a name question that drops in
    // after the close request, for one.
    dialog->SetStaysOnTop(true);
    // Nor may the scene leave under it and take it along: the loading screen
    // moving on to the menu, for one, would leave the player's "yes" to land
    // on the menu.
    dialog->SetHoldsScene(true);
    // Comes last, so the dialog goes live with its handlers, its place on top and its hold on the
    // scene already set.
    scene->ActivateDialog(dialog.get());
}

// The way out for every case in which the player cannot be asked. The reason is logged first, and
// the deadline is cleared so that no question counts as pending while the game shuts down.
void QuarrixApp::QuitWithoutAsking(const std::string& why)
{
    Platform::OutputDebugString("The quit question cannot be asked: " + why + "; the game ends and saves\n");
    m_QuitDeadline = 0;
    QuitApp();
}

void QuarrixApp::OnQuitNo(DialogQuarrix* dialog)
{
    // Without this reset, a close request made after the old deadline would end the game at once,
    // although the player had answered "no". With 0, the next request asks again, even while this
    // dialog is still hiding.
    m_QuitDeadline = 0;
    // A null dialog still clears the deadline; only the hide animation is left out.
    if (dialog)
        dialog->CreateStandardHideAnimation();
}
