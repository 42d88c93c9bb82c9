/*
 * Drives a developer launch screen from one table, in which each row ties a button to its handler,
 * the sections to load, a transition, the target scene and the values to set on it. OnInitialize
 * binds the buttons. A click runs a static handler that passes its own address to Start, which
 * finds the row by that address and launches the scene, with Prepare as the set-up step. The
 * handler is therefore the row's key, and a new launch needs both a row and a handler of its own.
 */
#include "scenes/SceneMap.h"

#include <vector>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "main/QuarrixPlayer.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneCasino.h"
#include "scenes/SceneCloset.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneShop.h"
#include "sound/SoundManager.h"
#include "utils/GameConstants.h"
#include "utils/SceneLaunch.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
// The class a row's scene must be of.
SceneClass ClassOf(SceneMap::Kind kind)
{
    // Must stay in step with Prepare, which casts the new scene to the class chosen here for the
    // same kind.
    switch (kind)
    {
    case SceneMap::PLAY:
        return SceneClass::Of<SceneGameBase>();
    case SceneMap::LAND:
        // Land maps are requested through an interface's class, so this code needs no knowledge of
        // the concrete land map scene.
        return iLandMapLaunch::Class();
    case SceneMap::CASINO:
        return SceneClass::Of<SceneCasino>();
    case SceneMap::CLOSET:
        return SceneClass::Of<SceneCloset>();
    case SceneMap::SHOP:
        return SceneClass::Of<SceneShop>();
    default:
        // PLAIN rows end here: Prepare sets nothing on their scenes, so their class does not
        // matter.
        return SceneClass::Any();
    }
}

// Every PLAY row lists this section ahead of the one for its own scene.
const char* const BASE = "scenegamebase";
const char* const CLASSIC = "scenegameclassic";
const char* const RELAPSE = "scenegamerelapse";
const char* const PUZZLE = "scenegamepuzzle";
const char* const TIP = "TRANSITION_TIP";
const char* const NODELAY = "TRANSITION_TIP_NODELAY";

// Handlers are static and receive their scene as a plain BaseObject. A null target or one of
// another class yields null after a message, so callers have to check the result.
SceneMap* Map(BaseObject* target)
{
    SceneMap* scene = dynamic_cast<SceneMap*>(target);
    if (!scene)
        Platform::OutputDebugString("Developer launch: a click handler was given no launch scene\n");
    return scene;
}
} // namespace

typedef SceneMap S;
// The table's columns are button, handler, sections, transition, scene, kind, mode, level and, for
// LAND rows only, the land. Mode NONE and level 0 mean that the scene keeps its own value. The
// BUTTON_PLAY_INSANITY row, for example, opens SCENE_GAME_CLASSIC with mode INSANITY at level 3,
// while BUTTON_PLAY_PUZZLE sets a mode but no level.
typedef eGameMode M;
// A table, one row a line as far as it fits: the formatter would put each value on a line of its own.
// clang-format off
const SceneMap::Launch SceneMap::LAUNCHES[LAUNCH_COUNT] = {
    {"BUTTON_BACK", &S::OnBackClick, {"sceneselection"}, NODELAY, "SCENE_SELECTION", PLAIN, M::NONE, 0},
    {"BUTTON_PLAY_CLASSIC", &S::OnPlayClassicClick, {BASE, CLASSIC}, TIP, "SCENE_GAME_CLASSIC", PLAY, M::CLASSIC, 1},
    {"BUTTON_PLAY_RELAPSE", &S::OnPlayRelapseClick, {BASE, RELAPSE}, TIP, "SCENE_GAME_RELAPSE", PLAY, M::RELAPSE, 1},
    {"BUTTON_PLAY_PUZZLE", &S::OnPlayPuzzleClick, {BASE, PUZZLE}, TIP, "SCENE_GAME_PUZZLE", PLAY, M::PUZZLE, 0},
    {"BUTTON_PLAY_STRATEGY", &S::OnPlayStrategyClick, {BASE, "scenegamestrategy"}, TIP, "SCENE_GAME_STRATEGY", PLAY,
     M::STRATEGY, 1},
    {"BUTTON_PLAY_COUNTDOWN", &S::OnPlayCountdownClick, {BASE, "scenegamecountdown"}, TIP, "SCENE_GAME_COUNTDOWN",
     PLAY, M::COUNTDOWN, 0},
    {"BUTTON_PLAY_CONTINUOUS", &S::OnPlayContinuousClick, {BASE, "scenegamecontinuous"}, TIP,
     "SCENE_GAME_CONTINUOUS", PLAY, M::CONTINUOUS, 0},
    {"BUTTON_PLAY_PUZZLE_EDITOR", &S::OnPlayPuzzleEditorClick, {BASE, PUZZLE, "scenegamepuzzleeditor"}, TIP,
     "SCENE_GAME_PUZZLE_EDITOR", PLAIN, M::NONE, 0},
    {"BUTTON_PLAY_FOURWAY", &S::OnPlayFourwayClick, {BASE, CLASSIC}, TIP, "SCENE_GAME_BOSS_FOURWAY", PLAY,
     M::FOUR_BOARDS, 4},
    {"BUTTON_PLAY_CLASSIC_VS", &S::OnPlayClassicVSClick, {BASE, CLASSIC}, TIP, "SCENE_GAME_CLASSIC", PLAY,
     M::CLASSIC_VS_COMPUTER, 8},
    {"BUTTON_PLAY_INSANITY", &S::OnPlayInsanityClick, {BASE, CLASSIC}, TIP, "SCENE_GAME_CLASSIC", PLAY, M::INSANITY,
     3},
    {"BUTTON_PLAY_ORIGINAL_BLOCKS", &S::OnPlayOriginalBlocksClick, {BASE, RELAPSE}, TIP, "SCENE_GAME_RELAPSE", PLAY,
     M::BLOCK_SET_1, 0},
    {"BUTTON_PLAY_NEWISH_BLOCKS", &S::OnPlayNewishBlocksClick, {BASE, RELAPSE}, TIP, "SCENE_GAME_RELAPSE", PLAY,
     M::BLOCK_SET_2, 0},
    {"BUTTON_PLAY_SHINY_1_BLOCKS", &S::OnPlayShiny1BlocksClick, {BASE, RELAPSE}, TIP, "SCENE_GAME_RELAPSE", PLAY,
     M::BLOCK_SET_3, 0},
    {"BUTTON_PLAY_SHINY_2_BLOCKS", &S::OnPlayShiny2BlocksClick, {BASE, RELAPSE}, TIP, "SCENE_GAME_RELAPSE", PLAY,
     M::BLOCK_SET_4, 0},
    // Two land maps.
    {"BUTTON_PLAY_UNDERWATER", &S::OnPlayLandMapUnderwaterClick, {"scenelandunderwater"}, TIP, "SCENE_LAND_2", LAND,
     M::NONE, 0, 2},
    {"BUTTON_PLAY_GARDEN", &S::OnPlayLandMapGardenClick, {"scenelandgarden"}, TIP, "SCENE_LAND_5", LAND, M::NONE, 0,
     5},
    {"BUTTON_PLAY_CLOSET", &S::OnPlayClosetClick, {"scenecloset"}, NODELAY, "SCENE_CLOSET", CLOSET, M::NONE, 0},
    {"BUTTON_PLAY_TINY", &S::OnPlayTinyClick, {BASE, "scenegametiny"}, TIP, "SCENE_GAME_TINY", PLAY, M::TINY, 15},
    {"BUTTON_PLAY_CASINO", &S::OnPlayCasinoClick, {"scenecasino"}, TIP, "SCENE_CASINO", CASINO, M::NONE, 0},
    {"BUTTON_PLAY_SHOP", &S::OnPlayShopClick, {"sceneshop"}, TIP, "SCENE_SHOP", SHOP, M::NONE, 0},
    // The boss scenes keep the mode they are made with.
    {"BUTTON_PLAY_BLOCKTOPUS_BOSS", &S::OnPlayBlocktopusBossClick, {BASE, "scenegameblocktopusboss"}, TIP,
     "SCENE_GAME_BLOCKTOPUS_BOSS", PLAY, M::NONE, 1},
    {"BUTTON_PLAY_BLOCKWIDOW_BOSS", &S::OnPlayBlockWidowBossClick, {BASE, "scenegameblockwidowboss"}, TIP,
     "SCENE_GAME_BLOCKWIDOW_BOSS", PLAY, M::NONE, 5},
    {"BUTTON_PLAY_WATER_BOSS", &S::OnPlayWaterBossClick, {BASE, "scenegamewaterboss"}, TIP, "SCENE_GAME_WATER_BOSS",
     PLAY, M::NONE, 5},
    {"BUTTON_PLAY_ABOMBINABLESNOWMAN_BOSS", &S::OnPlaySnowmanBossClick, {BASE, "scenegameabombinablesnowmanboss"},
     TIP, "SCENE_GAME_ABOMBINABLESNOWMAN_BOSS", PLAY, M::NONE, 5},
    {"BUTTON_PLAY_MOON_BOSS", &S::OnPlayMoonBossClick, {BASE, "scenegamemoonboss"}, TIP, "SCENE_GAME_MOON_BOSS", PLAY,
     M::NONE, 5},
    {"BUTTON_PLAY_BLOCKODILE_BOSS", &S::OnPlayBlockodileBossClick, {BASE, "scenegameblockodileboss"}, TIP,
     "SCENE_GAME_BLOCKODILE_BOSS", PLAY, M::NONE, 5},
    {"BUTTON_PLAY_CITY_BOSS", &S::OnPlayCityBossClick, {BASE, "scenegamecityboss"}, TIP, "SCENE_GAME_CITY_BOSS", PLAY,
     M::NONE, 5},
    {"BUTTON_PLAY_ALIEN_BOSS", &S::OnPlayAlienBossClick, {BASE, "scenegamealienboss"}, TIP, "SCENE_GAME_ALIEN_BOSS",
     PLAY, M::NONE, 5},
    {"BUTTON_PLAY_ICECUBE_BOSS", &S::OnPlayIceCubeBossClick, {BASE, "scenegameicecubeboss"}, TIP,
     "SCENE_GAME_ICECUBE_BOSS", PLAY, M::NONE, 5},
    {"BUTTON_QUEST_COMPLETE", &S::OnQuestCompleteClick, {"scenequestcomplete", "fireworks"}, NODELAY,
     "SCENE_QUEST_COMPLETE", PLAIN, M::NONE, 0},
};
// clang-format on

const char* const SceneMap::BUTTON_COPY_COSTUME = "BUTTON_COPY_COSTUME";
const char* const SceneMap::DIALOG_COPY_COSTUME = "DIALOG_COPY_COSTUME";

std::shared_ptr<Factory> SceneMap::Factory() { return std::make_shared<NodeFactory<SceneMap>>(); }

SceneMap::SceneMap() = default;

SceneMap::~SceneMap() = default;

void SceneMap::SetProperties(PropertyNode* node) { SceneQuarrix::SetProperties(node); }

void SceneMap::Setup(const LuaVar&) {}

// Overrides the inherited tick without calling it, so base class work per frame does not run for
// this screen.
void SceneMap::Tick(int) {}

// Nothing is stopped on leaving, so the music started by OnActivate is not ended from here.
void SceneMap::OnDeactivate() {}

void SceneMap::OnInitialize()
{
    for (const Launch& launch : LAUNCHES)
    {
        // A row may go without a handler; its button is then left alone, and no message is
        // written.
        if (!launch.handler)
            continue;
        // A missing button is only reported, so one gap in the screen's description does not keep
        // the other launches from working.
        if (!BindComponent(launch.button, this, launch.handler))
            Platform::OutputDebugStringFormat("Developer launch '%s': no button \"%s\"; it stays unbound\n",
                                              GetName().c_str(), launch.button);
    }
    // Bound on its own because it opens a dialog on this screen and so has no row in the table.
    if (!BindComponent(BUTTON_COPY_COSTUME, this, &SceneMap::OnCopyCostumeClick))
        Platform::OutputDebugStringFormat("Developer launch '%s': no button \"%s\"; it stays unbound\n",
                                          GetName().c_str(), BUTTON_COPY_COSTUME);
}

// Fades the map music in over whatever is playing. Missing music is reported, while a missing
// sound manager just means silence.
void SceneMap::OnActivate()
{
    ResourceManager* resources = Resources();
    std::shared_ptr<SoundStream> music = resources ? resources->GetStream(MUSIC_MAP, SECTION_MUSIC) : nullptr;
    if (!music)
        Platform::OutputDebugStringFormat("Developer launch: no music \"%s\" in section \"%s\"\n", MUSIC_MAP,
                                          SECTION_MUSIC);
    else if (SoundManager* sounds = Sounds())
        sounds->CrossFadeStream(MUSIC_FADE_OUT_MS, 1.0f, MUSIC_FADE_IN_MS, music, MUSIC_DELAY_MS, MUSIC_MODE);
}

// The one path behind every table button: look up the row, collect its sections, launch, prepare.
// The target serves only as a check that the click came from a launch scene.
void SceneMap::Start(BaseObject* target, iGuiMethod::Function handler)
{
    const Launch* row = nullptr;
    // The loop runs to the end without stopping at a match, so if two rows shared a handler, the
    // later one would be launched for both buttons.
    for (const Launch& launch : LAUNCHES)
        if (launch.handler == handler)
            row = &launch;
    if (!Map(target) || !row)
        return;
    const Launch& launch = *row;
    std::vector<std::string> sections;
    // Rows use between one and three sections, and the slots a row leaves empty are null. They
    // must be skipped, since building a string from a null pointer is undefined.
    for (const char* section : launch.sections)
        if (section)
            sections.push_back(section);
    // The captured reference points into the static table, so it stays valid whenever the callback
    // runs.
    SceneLaunch::Goto(launch.scene, ClassOf(launch.kind), sections, launch.transition, true, [&launch](Scene* next) {
        Prepare(*next, launch);
        return true;
    });
}

// Runs on the finished scene before it is handed over. The casts are to references, so a scene of
// the wrong class throws std::bad_cast instead of being skipped; this is why ClassOf and the
// branches here must agree.
void SceneMap::Prepare(Scene& next, const Launch& launch)
{
    // The launch built the class ClassOf names.
    if (launch.kind == LAND)
    {
        // The land goes to the scene and to the profile alike, so a launch from here also changes
        // the player's current land. Without a player only the scene is told.
        dynamic_cast<iLandMapLaunch&>(next).SetMapNumber(launch.land);
        // The land shown is the profile's current land, as on the quest.
        if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
            player->m_CurrentLand = launch.land;
    }
    else if (launch.kind == CASINO)
        dynamic_cast<SceneCasino&>(next).m_FromSceneMap = 1;
    else if (launch.kind == CLOSET)
        dynamic_cast<SceneCloset&>(next).m_ReturnSceneName = SCENE_MAP;
    else if (launch.kind == SHOP)
        dynamic_cast<SceneShop&>(next).m_ReturnToDevMap = 1;
    else if (launch.kind == PLAY)
    {
        // Mode and level are independent of each other. The city boss row has mode NONE and level
        // 5, so it keeps the mode it was made with and only its level changes; the countdown row
        // does the reverse.
        auto& game = dynamic_cast<SceneGameBase&>(next);
        if (launch.mode != eGameMode::NONE)
            game.SetMode(launch.mode);
        if (launch.level >= 1)
            game.m_Level = launch.level;
    }
}

// Each handler must pass its own address. One copied from a neighbour and left with the old name
// in the call would launch the neighbour's row.
void SceneMap::OnBackClick(BaseObject* target, BaseObject*) { Start(target, &OnBackClick); }
void SceneMap::OnPlayClassicClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayClassicClick); }
void SceneMap::OnPlayRelapseClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayRelapseClick); }
void SceneMap::OnPlayPuzzleClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayPuzzleClick); }
void SceneMap::OnPlayStrategyClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayStrategyClick); }
void SceneMap::OnPlayCountdownClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayCountdownClick); }
void SceneMap::OnPlayContinuousClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayContinuousClick); }
void SceneMap::OnPlayPuzzleEditorClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayPuzzleEditorClick); }
void SceneMap::OnPlayFourwayClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayFourwayClick); }
// Opens the same scene as the classic button with another mode and level, which is why rows are
// found by handler and not by scene name.
void SceneMap::OnPlayClassicVSClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayClassicVSClick); }
void SceneMap::OnPlayInsanityClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayInsanityClick); }
// The four block-set handlers from here on all open SCENE_GAME_RELAPSE and differ only in the mode
// their row sets.
void SceneMap::OnPlayOriginalBlocksClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayOriginalBlocksClick); }
void SceneMap::OnPlayNewishBlocksClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayNewishBlocksClick); }
void SceneMap::OnPlayShiny1BlocksClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayShiny1BlocksClick); }
void SceneMap::OnPlayShiny2BlocksClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayShiny2BlocksClick); }
// Starts at level 15, the highest level in the table.
void SceneMap::OnPlayTinyClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayTinyClick); }
// The boss handlers rely on their rows for the level alone: 1 for this one and 5 for the others.
void SceneMap::OnPlayBlocktopusBossClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayBlocktopusBossClick); }
void SceneMap::OnPlayBlockWidowBossClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayBlockWidowBossClick); }
void SceneMap::OnPlayWaterBossClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayWaterBossClick); }
void SceneMap::OnPlaySnowmanBossClick(BaseObject* target, BaseObject*) { Start(target, &OnPlaySnowmanBossClick); }
void SceneMap::OnPlayMoonBossClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayMoonBossClick); }
void SceneMap::OnPlayBlockodileBossClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayBlockodileBossClick); }
void SceneMap::OnPlayCityBossClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayCityBossClick); }
void SceneMap::OnPlayAlienBossClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayAlienBossClick); }
void SceneMap::OnPlayIceCubeBossClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayIceCubeBossClick); }
// A PLAIN row, so the scene is launched and Prepare leaves it as it was built.
void SceneMap::OnQuestCompleteClick(BaseObject* target, BaseObject*) { Start(target, &OnQuestCompleteClick); }
void SceneMap::OnPlayLandMapUnderwaterClick(BaseObject* target, BaseObject*)
{
    // The row gives land 2, which Prepare also writes to the profile, so the player's quest
    // position moves with this click.
    Start(target, &OnPlayLandMapUnderwaterClick);
}
void SceneMap::OnPlayLandMapGardenClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayLandMapGardenClick); }
// Prepare sets m_FromSceneMap to 1 for this launch, whereas a casino entered from a land map gets
// 0.
void SceneMap::OnPlayCasinoClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayCasinoClick); }
// The closet is given this screen's name as the scene to return to.
void SceneMap::OnPlayClosetClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayClosetClick); }
// Sets m_ReturnToDevMap to 1, which tells this visit apart from one made on a land map, where it
// is 0.
void SceneMap::OnPlayShopClick(BaseObject* target, BaseObject*) { Start(target, &OnPlayShopClick); }

void SceneMap::OnCopyCostumeClick(BaseObject* target, BaseObject*)
{
    // The handler is static, so the scene has to be recovered from the target before its dialog
    // methods can be called.
    SceneMap* map = Map(target);
    if (!map)
        return;
    // The dialog is built from the game's data and can be missing. It is activated only after that
    // check, and this screen stays the current scene throughout.
    Dialog* dialog = map->ConstructDialog(DIALOG_COPY_COSTUME);
    if (!dialog)
    {
        Platform::OutputDebugStringFormat("Developer launch: the game's data has no dialog \"%s\"\n",
                                          DIALOG_COPY_COSTUME);
        return;
    }
    map->ActivateDialog(dialog);
}
