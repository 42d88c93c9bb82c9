// Checks the game's assembled data folder with the game's own application: a
// load error there is otherwise silent, or shows only as a missing picture,
// and a missing string or tuning key reads as empty or 0.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "Box2D/BallNormal.h"
#include "main/BlockCover.h"
#include "main/PowerupTraySprite.h"
#include "sprite/LabelInput.h"
#include "sprite/ParticleEffect.h"
#include "Box2D/BorderNormal.h"
#include "Box2D/Bucket.h"
#include "Box2D/Latch.h"
#include "Box2D/Peg.h"
#include "Box2D/RevolvingPeg.h"
#include "Box2D/SceneBox2D.h"
#include "Box2D/SpinBar.h"
#include "core/CaseMapping.h"
#include "dialogs/DialogCasinoComp.h"
#include "dialogs/DialogCasinoGameIntro.h"
#include "dialogs/DialogCasinoWarning.h"
#include "dialogs/DialogShopConfirm.h"
#include "dialogs/DialogRules.h"
#include "dialogs/DialogCopyCostume.h"
#include "dialogs/DialogCredits.h"
#include "dialogs/DialogExtras.h"
#include "dialogs/DialogNameInput.h"
#include "dialogs/DialogPlayerSelect.h"
#include "dialogs/DialogPuzzleNameInput.h"
#include "dialogs/DialogRedeemCodes.h"
#include "dialogs/DialogViewCodes.h"
#include "dialogs/DialogWinCode.h"
#include "dialogs/DialogWinRedeemedCostume.h"
#include "dialogs/DialogChangeAvatarColor.h"
#include "main/ExpandableButtonSprite.h"
#include "scenes/SceneCloset.h"
#include "sprite/Switch.h"
#include "dialogs/DialogPrize.h"
#include "main/ShopRules.h"
#include "main/WheelRules.h"
#include "scenes/SceneWheelOfFortune.h"
#include "dialogs/DialogHelp.h"
#include "dialogs/DialogHighScore.h"
#include "dialogs/DialogMenu.h"
#include "dialogs/DialogSettings.h"
#include "dialogs/DialogShareOnlineScore.h"
#include "dialogs/DialogExitLevel.h"
#include "dialogs/DialogHiddenOutfitDescription.h"
#include "dialogs/DialogLevelComplete.h"
#include "dialogs/DialogModeIntro.h"
#include "dialogs/DialogBossDefeat.h"
#include "dialogs/DialogBossIntro.h"
#include "dialogs/DialogLandIntro.h"
#include "dialogs/DialogMapItemIntro.h"
#include "dialogs/DialogQuickPlayUnlock.h"
#include "dialogs/DialogRetry.h"
#include "scenes/SceneGameBlocktopusBoss.h"
#include "scenes/SceneGameBlockodileBoss.h"
#include "dialogs/DialogOpeningStory.h"
#include "dialogs/DialogPause.h"
#include "dialogs/DialogSecondaryObjectiveDescription.h"
#include "dialogs/DialogYesNo.h"
#include "node/GameTree.h"
#include "sprite/Switch.h"
#include "framework/SceneManager.h"
#include "graphics/BitmapFont.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "io/GameSettings.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "io/PropertyVector.h"
#include "main/QuarrixApp.h"
#include "platform/MessageBoxRequest.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "particles/ParticleLibrary.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceObject.h"
#include "resources/ResourceSection.h"
#include "scenes/SceneCasino.h"
#include "scenes/SceneContainer.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneGameDoubleClassic.h"
#include "scenes/SceneGameDoubleContinuous.h"
#include "scenes/SceneGameDoubleRelapse.h"
#include "scenes/SceneGameDoubleStrategy.h"
#include "scenes/SceneGamePuzzle.h"
#include "scenes/SceneGamePuzzleEditor.h"
#include "scenes/SceneGameStrategy.h"
#include "scenes/SceneHiLo.h"
#include "scenes/SceneLoad.h"
#include "scenes/SceneMap.h"
#include "scenes/ScenePachinko.h"
#include "scenes/SceneQuestComplete.h"
#include "scenes/SceneQuickPlay.h"
#include "scenes/SceneSelection.h"
#include "scenes/SceneShop.h"
#include "scenes/SceneSlots.h"
#include "scenes/SceneTransitionTip.h"
#include "scenes/TransitionBackground.h"
#include "script/LuaTableRef.h"
#include "sprite/Button.h"
#include "sprite/ButtonURL.h"
#include "utils/NumberLabel.h"
#include "scenes/SceneSplash.h"
#include "framework/SceneTransitionFadeBlack.h"
#include "graphics/BitmapFont.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "resources/ResourceImage.h"
#include "io/BasicProperties.h"
#include "sprite/Dialog.h"
#include "sprite/Label.h"
#include "../MapDataCheck.h"
#include "../MapScreensCheck.h"
#include "io/FileUtils.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "main/MapFile.h"
#include "scenes/SceneLandMap.h"
#include "main/SlotMachineOutcome.h"
#include "math/Rand.h"
#include "scenes/SceneGameAbombinableSnowmanBoss.h"
#include "scenes/SceneGameCityBoss.h"
#include "scenes/SceneGameIceCubeBoss.h"
#include "scenes/SceneGameBlockWidowBoss.h"
#include "scenes/SceneGameWaterBoss.h"
#include "graphics/Mask.h"
#include "scenes/SceneGameAlienBoss.h"
#include "scenes/SceneGameMoonBoss.h"
#include "main/OutfitSprite.h"
#include "scenes/LandAmbients.h"
#include "scenes/LandTravelRules.h"
#include "game/BoardFixture.h"
#include "game/LandSections.h"
#include "game/RecordingPuzzleScene.h"
#include "main/GameBoardPuzzle.h"
#include "main/PuzzleFile.h"
#include "main/ControlPoints.h"
#include "scenes/SceneWorldMap.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
// Guards g_Lines. Record takes it for each line, so the platform's debug output may arrive from
// any thread, and the test that reads the list at its end takes it too. SetUp clears the list
// without the lock, which works because the callback is not yet installed at that moment.
std::mutex g_LinesMutex;
// What was reported during one test, in order of arrival. It is global because the callback is a
// plain function and carries no object. The test on the real data demands that it stays empty; the
// tests on a broken copy judge by their Findings alone and do not read it.
std::vector<std::string> g_Lines;

// SetUp installs this as the platform's debug output callback, and the message box override below
// calls it as well, so both kinds of report end up in one list. The text is copied into the list,
// so the caller's string may go away afterwards.
void Record(const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_LinesMutex);
    g_Lines.push_back(text);
}

// The SDL platform, with message boxes recorded instead of shown.
class RecordingSdlPlatform : public Platform::SdlPlatform
{
public:
    // Answers at once with the request's own default, so the run goes on with nobody there to
    // press a button. The box still counts: it becomes a line in g_Lines, marked with its caption,
    // and a single line is enough to fail the test on the real data.
    int ShowMessageBox(const Platform::MessageBoxRequest& request) override
    {
        Record("[message box] " + request.GetCaption() + ": " + request.GetText());
        return request.DefaultResult();
    }
};

// CheckResources reads the lists in this order and appends their section names to
// Findings::sections. Swapping the two files therefore changes the order of the names and breaks
// the comparison with SECTIONS.
const char* const RESOURCE_LISTS[] = {"resources/sections.xml", "resources/game.xml"};
// The exact names, in the exact order, that the two resource lists must yield: the test compares
// this table with Findings::sections as whole vectors. A section added to a list, removed, listed
// twice or moved fails the test until this table follows it.
const char* const SECTIONS[] = {"default",
                                "INSTRUCTIONS",
                                "music",
                                "splash",
                                "preloading",
                                "sceneselection",
                                "scenequickplay",
                                // Developer builds only.
                                "scenemap",
                                "scenegamebase",
                                "scenegamepuzzle",
                                "scenegameclassic",
                                "scenegamerelapse",
                                "scenegamestrategy",
                                "scenegamedoubleclassic",
                                "scenegamedoublerelapse",
                                "scenegamedoublestrategy",
                                "scenegamedoublecontinuous",
                                "scenelandjungle",
                                "scenelandunderwater",
                                "scenelandcity",
                                "scenelandsnow",
                                "scenelandgarden",
                                "scenelanddesert",
                                "scenelandbomb",
                                "scenelandalien",
                                "scenegamecontinuous",
                                "scenegamecountdown",
                                // The slot machine.
                                "sceneslots",
                                // The casino lobby and what its games share.
                                "scenecasino",
                                "casinogeneric",
                                // Hi-lo.
                                "scenehilo",
                                // The land maps.
                                "scenelandmap",
                                "avatarsmall",
                                // Developer builds only: the tiny board and the puzzle editor.
                                "scenegametiny",
                                "scenegamepuzzleeditor",
                                // The blocktopus battle.
                                "scenegameblocktopusboss",
                                // The boss victory's bursts and the map's boss-defeated notice.
                                "fireworks",
                                // The pachinko.
                                "scenepachinko",
                                // The prize wheel.
                                "scenewheeloffortune",
                                // The large avatar, and the shop's mannequin.
                                "avatarlarge",
                                "sceneshop",
                                // The alien and moon battles.
                                "scenegamealienboss",
                                "scenegamemoonboss",
                                // The block widow battle.
                                "scenegameblockwidowboss",
                                // The water boss battle.
                                "scenegamewaterboss",
                                // The blockodile battle.
                                "scenegameblockodileboss",
                                // The snowman, ice cube and city battles.
                                "scenegameabombinablesnowmanboss",
                                "scenegameicecubeboss",
                                "scenegamecityboss",
                                // The wardrobe.
                                "scenecloset",
                                // The quest's end.
                                "scenequestcomplete",
                                // The world map.
                                "sceneworldmap"};

// The play scene's sound table and the sections whose tune it plays.
const char* const PLAY_SCENE_SOUNDS[] = {
    "SOUND_BLOCK_POP",           "SOUND_SUPER_BOMB",
    "SOUND_ROW_BOMB",            "SOUND_ROWCOLUMN_BOMB",
    "SOUND_COLOR_BOMB",          "SOUND_SCRAMBLE_BOMB",
    "SOUND_HOURGLASS_LOOP",      "SOUND_COLORSWAP_BOMB",
    "SOUND_WARP_BOMB",           "SOUND_GRAVITY_BOMB",
    "SOUND_BIG_GROUP_BLOCK_POP", "SOUND_ALL_CLEAR",
    "SOUND_BAD_CLICK",           "SOUND_NEW_BLOCK",
    "SOUND_NEW_ROW",             "SOUND_WARNING_BLOCKS_AT_TOP",
    "SOUND_GAME_OVER",           "SOUND_BLOCK_DROPPED",
    "SOUND_BLOCK_START_SLIDING", "SOUND_BLOCK_DONE_SLIDING",
    "SOUND_LEVEL_ALMOST_COMPLETE", "SOUND_CONTINUOUS_MODE_LEVEL_INCREASE",
    "SOUND_LEVEL_COMPLETE",      "SOUND_SECONDARY_OBJECTIVE_FAILED",
    "SOUND_SECONDARY_OBJECTIVE_COMPLETED", "SOUND_LEVEL_COMPLETE_BONUS_BLOCK",
    "SOUND_SHOW_LEVEL_COMPLETE_DIALOG",
};
// CheckNamedResources asks each of these sections for a stream named SOUND_GAMEPLAY_LOOP. A plain
// sound under that name does not pass, because the lookup goes through GetStream.
const char* const PLAY_SCENE_MUSIC_SECTIONS[] = {
    "scenegameclassic",       "scenegamerelapse",       "scenegamestrategy",       "scenegamepuzzle",
    "scenegamedoubleclassic", "scenegamedoublerelapse", "scenegamedoublestrategy", "scenegamedoublecontinuous",
};

// Pictures the code names, by section, with their frame count and frame size.
struct Picture
{
    // The section and the name form the key for GetImage; the same name may stand in several
    // sections, as GAMEPLAY_BACKGROUND does for the lands, so the name alone would not tell which
    // picture failed. The problem text joins them as "section:name".
    std::string section;
    std::string name;
    // The exact number of frames, not a minimum: a strip with one frame too many is reported as
    // well.
    int frames;
    // The size of one frame, not of the whole sheet. CheckPictures compares it with the first and
    // the last frame of the image.
    int width;
    int height;
};

// Builds the expectations for CheckPictures in plain code rather than in a table, since many names
// run through a palette, a land, a colour or a page number. The order of the entries matters only
// for the order in which problems are listed.
std::vector<Picture> Pictures()
{
    std::vector<Picture> pictures;
    for (int palette = 0; palette <= 8; ++palette)
    {
        // Each palette from 0 to 8 needs two sheets of 192 frames: palette 3 asks for GAME_BLOCK_3
        // at 32 pixels and GAME_BLOCK_3_SMALL at 21. That makes 18 entries for the nine palettes.
        const std::string sheet = "GAME_BLOCK_" + std::to_string(palette);
        pictures.push_back({"scenegamebase", sheet, 192, 32, 32});
        pictures.push_back({"scenegamebase", sheet + "_SMALL", 192, 21, 21});
    }
    pictures.push_back({"scenegamebase", "GAME_BLOCK_SCRAMBLE_OVERLAY_STRIP", 8, 32, 32});
    pictures.push_back({"scenegamebase", "GAME_BLOCK_GRAVITY_OVERLAY_STRIP", 8, 32, 32});
    pictures.push_back({"scenegamebase", "GAME_BLOCK_WARP_OVERLAY_STRIP", 8, 32, 32});
    pictures.push_back({"scenegamebase", "GAME_BLOCK_SLIME_OVERLAY_STRIP", 24, 32, 32});
    pictures.push_back({"scenegamebase", "GAME_BLOCK_ICE_OVERLAY", 1, 32, 32});
    pictures.push_back({"scenegamebase", "IMAGE_FUSE_STR", 8, 16, 16});
    pictures.push_back({"scenegamebase", "GAMEBOARD_LINE", 1, 384, 3});
    // Behind the play scene: the quick-play picture and one per land.
    pictures.push_back({"scenegamebase", "GAMEPLAY_BACKGROUND", 1, 1024, 768});
    for (const char* land : LAND_SECTIONS)
        pictures.push_back({land, "GAMEPLAY_BACKGROUND", 1, 1024, 768});
    // The play scenes' layout.
    pictures.push_back({"scenegamebase", "GAME_CONSOLE_FRAME", 1, 416, 544});
    pictures.push_back({"scenegamebase", "GAME_CONSOLE_FRAME_HALF", 1, 216, 280});
    pictures.push_back({"scenegamebase", "GAME_HUD_PLATE", 1, 268, 96});
    pictures.push_back({"scenegamebase", "GAME_COIN_HOLDER", 3, 150, 44});
    pictures.push_back({"scenegamebase", "GAME_COIN_ICON", 3, 48, 48});
    pictures.push_back({"scenegamebase", "GAME_FEED_COVER", 4, 384, 32});
    pictures.push_back({"scenegamebase", "GAME_BANNER_LEVEL_COMPLETE", 1, 480, 120});
    pictures.push_back({"scenegamebase", "GAME_BANNER_GAME_OVER", 1, 480, 120});
    // The bonus goal's plate, type icons and marks; the power-up tray's plate.
    pictures.push_back({"scenegamebase", "GAME_SECONDARY_PLATE", 1, 268, 112});
    pictures.push_back({"scenegamebase", "GAME_SECONDARY_ICONS", 8, 40, 40});
    pictures.push_back({"scenegamebase", "GAME_SECONDARY_FAILED", 1, 40, 40});
    pictures.push_back({"scenegamebase", "GAME_SECONDARY_COMPLETED", 1, 40, 40});
    pictures.push_back({"scenegamebase", "GAME_POWERUP_TRAY_PLATE", 1, 416, 72});
    pictures.push_back({"scenegamebase", "GAME_CHALLENGE_PLATE", 1, 600, 150});
    pictures.push_back({"scenegamebase", "GAME_BUTTON_PAUSE", 4, 220, 56});
    pictures.push_back({"scenegamebase", "GAME_BUTTON_MENU", 4, 220, 56});
    pictures.push_back({"scenegamebase", "GAME_WATERMARK", 4, 200, 200});
    pictures.push_back({"scenegamebase", "GAME_AI_CURSOR", 1, 40, 40});
    // Buttons: normal, hover, pressed and disabled.
    pictures.push_back({"sceneselection", "selection_button_quest", 4, 280, 60});
    pictures.push_back({"sceneselection", "selection_button_quickplay", 4, 280, 60});
    pictures.push_back({"sceneselection", "selection_button_menu", 4, 220, 48});
    pictures.push_back({"sceneselection", "selection_button_quit", 4, 160, 44});
    pictures.push_back({"sceneselection", "selection_button_debug", 4, 120, 36});
    for (const char* mode : {"classic", "relapse", "strategy", "continuous"})
        pictures.push_back({"scenequickplay", std::string("quickplay_play_") + mode, 4, 216, 52});
    pictures.push_back({"scenequickplay", "quickplay_arrow_down", 4, 40, 40});
    pictures.push_back({"scenequickplay", "quickplay_arrow_up", 4, 40, 40});
    pictures.push_back({"scenequickplay", "quickplay_button_back", 4, 160, 44});
    pictures.push_back({"scenequickplay", "quickplay_console", 1, 200, 52});
    pictures.push_back({"scenequickplay", "quickplay_lock", 1, 200, 52});
    // Developer builds only: the launch screen's buttons.
    for (const char* column : {"mode", "variant", "boss", "place"})
        pictures.push_back({"scenemap", std::string("map_button_") + column, 4, 220, 44});
    pictures.push_back({"scenemap", "map_button_back", 4, 160, 44});
    pictures.push_back({"default", "tip_panel", 1, 680, 200});
    pictures.push_back({"default", "transition_background", 1, 1024, 768});
    // The game dialogs' widgets and the help's pages.
    for (const char* arrow : {"left", "right", "up", "down"})
        pictures.push_back({"default", std::string("dialog_arrow_") + arrow, 4, 40, 40});
    pictures.push_back({"default", "dialog_button_no", 4, 160, 48});
    pictures.push_back({"default", "dialog_menu_button", 4, 240, 40});
    pictures.push_back({"default", "dialog_resume_button", 4, 240, 44});
    pictures.push_back({"default", "dialog_small_button", 4, 140, 40});
    pictures.push_back({"default", "dialog_slider_track", 1, 280, 14});
    pictures.push_back({"default", "dialog_slider_knob", 4, 28, 28});
    pictures.push_back({"default", "dialog_score_row", 1, 600, 32});
    pictures.push_back({"default", "dialog_switch_home", 1, 200, 48});
    // The number of pages comes from the dialog's own constant, so raising PAGE_COUNT asks for the
    // new page's picture here without a change to this list. CheckDialogs, in contrast, names the
    // page nodes one by one and has to be extended by hand.
    for (int page = 1; page <= DialogHelp::PAGE_COUNT; ++page)
        pictures.push_back({"INSTRUCTIONS", "help_page_" + std::to_string(page), 1, 600, 300});
    // The game dialogs: answer buttons, bonus goal and mode icons, the check box.
    for (const char* button : {"BUTTON_YES", "BUTTON_NO", "BUTTON_OK"})
        pictures.push_back({"default", button, 4, 160, 48});
    pictures.push_back({"default", "BONUS_ICONS", 8, 64, 64});
    pictures.push_back({"default", "MODE_ICONS", 8, 72, 72});
    pictures.push_back({"default", "CHECKBOX", 8, 36, 36});
    // Profiles and reward codes: the text field's well, the redeemed mark.
    pictures.push_back({"default", "dialog_text_field", 1, 360, 40});
    pictures.push_back({"default", "CHECK_ICON", 1, 32, 32});
    // The hint outline: corners, and sides a block less the corners long.
    pictures.push_back({"scenegamepuzzle", "hintCornerLL", 1, 12, 12});
    pictures.push_back({"scenegamepuzzle", "hintCornerLR", 1, 12, 12});
    pictures.push_back({"scenegamepuzzle", "hintCornerUL", 1, 12, 12});
    pictures.push_back({"scenegamepuzzle", "hintCornerUR", 1, 12, 12});
    pictures.push_back({"scenegamepuzzle", "hintTopHorizon", 1, 12, 12});
    pictures.push_back({"scenegamepuzzle", "hintBottomHorizon", 1, 12, 12});
    pictures.push_back({"scenegamepuzzle", "hintVerticalLeft", 1, 12, 12});
    pictures.push_back({"scenegamepuzzle", "hintVerticalRight", 1, 12, 12});
    pictures.push_back({"scenegamepuzzle", "hintIntersectUL", 1, 12, 12});
    pictures.push_back({"scenegamepuzzle", "hintIntersectUR", 1, 12, 12});
    pictures.push_back({"scenegamepuzzle", "hintIntersectLL", 1, 12, 12});
    pictures.push_back({"scenegamepuzzle", "hintIntersectLR", 1, 12, 12});
    pictures.push_back({"scenegamepuzzle", "hintLeftEdge", 1, 12, 20});
    pictures.push_back({"scenegamepuzzle", "hintRightEdge", 1, 12, 20});
    pictures.push_back({"scenegamepuzzle", "hintTopEdge", 1, 20, 12});
    pictures.push_back({"scenegamepuzzle", "hintBottomEdge", 1, 20, 12});
    // The land map's notices: the quick-play lock (a frame per mode up to
    // double strategy, 6) and the new casino game's icons; the boss victory.
    pictures.push_back({"default", "NOTICE_LOCK_IMAGES", 8, 96, 96});
    pictures.push_back({"default", "NOTICE_NEW_ARCADE_ICONS", 2, 96, 96});
    pictures.push_back({"scenegamebase", "OTJ_BACKGROUND", 1, 1024, 768});
    pictures.push_back({"scenegamebase", "OTJ_ANIM_SPARKLE", 12, 48, 48});
    pictures.push_back({"scenegamebase", "OTJ_BLOCK_SPIN", 8, 64, 64});
    pictures.push_back({"scenegamebase", "OTJ_BLOCK_SPIN_2", 6, 64, 64});
    // The boss battles: the narrower left column, the stage, the "VS", each
    // land's boss background, and the blocktopus's six strips (its
    // pre-attack winds up from frame 12 on).
    pictures.push_back({"scenegamebase", "GAME_HUD_PLATE_BOSS", 1, 204, 96});
    pictures.push_back({"scenegamebase", "GAME_SECONDARY_PLATE_BOSS", 1, 204, 112});
    pictures.push_back({"scenegamebase", "GAME_BUTTON_PAUSE_BOSS", 4, 200, 56});
    pictures.push_back({"scenegamebase", "GAME_BUTTON_MENU_BOSS", 4, 200, 56});
    pictures.push_back({"scenegamebase", "GAME_BOSS_STAGE", 1, 340, 440});
    pictures.push_back({"scenegamebase", "GAME_BOSS_VS", 1, 88, 56});
    for (const char* land : LAND_SECTIONS)
        pictures.push_back({land, "GAMEPLAY_BACKGROUND_BOSS", 1, 1024, 768});
    pictures.push_back({"scenegameblocktopusboss", "BOSS_PREATTACK", 16, 256, 256});
    pictures.push_back({"scenegameblocktopusboss", "BOSS_ATTACK", 10, 256, 256});
    for (const char* strip : {"BOSS_IDLE", "BOSS_HAPPY", "BOSS_UPSET", "BOSS_OTJ"})
        pictures.push_back({"scenegameblocktopusboss", strip, 8, 256, 256});
    // The two-board and puzzle consoles, the puzzle's buttons.
    pictures.push_back({"scenegamebase", "GAME_CONSOLE_FRAME_DOUBLE", 1, 284, 370});
    pictures.push_back({"scenegamebase", "GAME_CONSOLE_FRAME_PUZZLE", 1, 544, 544});
    pictures.push_back({"scenegamebase", "GAME_BUTTON_PUZZLE_HINT", 4, 160, 56});
    pictures.push_back({"scenegamebase", "GAME_BUTTON_PUZZLE_UNDO", 4, 160, 56});
    // The casino lobby: its games' pictures (normal and lit), buttons, locks,
    // counters; the falling coin; the notices' highlight.
    pictures.push_back({"scenecasino", "casino_backdrop", 1, 1024, 768});
    pictures.push_back({"scenecasino", "casino_card", 1, 232, 372});
    for (const char* game : {"slots", "hilo", "wheel", "pachinko"})
    {
        pictures.push_back({"scenecasino", std::string("casino_icon_") + game, 2, 128, 128});
        pictures.push_back({"scenecasino", std::string("casino_play_") + game, 4, 200, 52});
    }
    pictures.push_back({"scenecasino", "casino_lock", 1, 200, 52});
    pictures.push_back({"scenecasino", "casino_button_exit", 4, 180, 48});
    pictures.push_back({"scenecasino", "casino_button_menu", 4, 180, 48});
    pictures.push_back({"scenecasino", "casino_counter", 1, 280, 64});
    pictures.push_back({"scenecasino", "casino_counter_icons", 3, 48, 48});
    pictures.push_back({"casinogeneric", "IMAGE_COIN_SPIN_01", 6, 48, 48});
    pictures.push_back({"default", "casino_highlight", 1, 32, 32});
    // The slot reels' icons: one frame per icon number.
    pictures.push_back({"sceneslots", "IMAGE_SLOT_ICONS", 8, 128, 128});
    // The slot machine: each icon's win animation, each line's frame, the
    // switches of eight frames and the two sheens.
    for (int i = 1; i <= 8; ++i)
        pictures.push_back({"sceneslots", "IMAGE_SLOT_ICON_ANIM_" + std::to_string(i), 6, 128, 128});
    for (int line = 1; line <= 5; ++line)
        pictures.push_back({"sceneslots", "IMAGE_LINE" + std::to_string(line) + "_WIN_FRAME", 1, 128, 128});
    pictures.push_back({"sceneslots", "slots_line_switch", 8, 84, 44});
    pictures.push_back({"sceneslots", "slots_bet_switch", 8, 84, 44});
    pictures.push_back({"sceneslots", "slots_sheen_header", 9, 420, 64});
    pictures.push_back({"sceneslots", "slots_sheen_overlay", 1, 740, 90});
    pictures.push_back({"sceneslots", "slots_reel_frame", 1, 740, 404});
    // Hi-lo: the 52 faces in id order, the back and each suit's base.
    pictures.push_back({"scenehilo", "CARDFACES", 52, 90, 126});
    pictures.push_back({"scenehilo", "CARDBACK", 1, 90, 126});
    for (const char* suit : {"CLUBS", "SPADES", "HEARTS", "DIAMONDS"})
        pictures.push_back({"scenehilo", std::string("CARDBASE_") + suit, 1, 90, 126});
    // Six strips for each of the snowman, ice cube, city boss, alien and moon.
    for (const char* boss : {"scenegameabombinablesnowmanboss", "scenegameicecubeboss", "scenegamecityboss",
                             "scenegamealienboss", "scenegamemoonboss"})
    {
        pictures.push_back({boss, "BOSS_PREATTACK", 16, 256, 256});
        pictures.push_back({boss, "BOSS_ATTACK", 10, 256, 256});
        for (const char* strip : {"BOSS_IDLE", "BOSS_HAPPY", "BOSS_UPSET", "BOSS_OTJ"})
            pictures.push_back({boss, strip, 8, 256, 256});
    }
    // The blockodile's six strips.
    pictures.push_back({"scenegameblockodileboss", "BOSS_PREATTACK", 16, 256, 256});
    pictures.push_back({"scenegameblockodileboss", "BOSS_ATTACK", 10, 256, 256});
    for (const char* strip : {"BOSS_IDLE", "BOSS_HAPPY", "BOSS_UPSET", "BOSS_OTJ"})
        pictures.push_back({"scenegameblockodileboss", strip, 8, 256, 256});
    // The block widow: her six strips and the web of three cells square.
    pictures.push_back({"scenegameblockwidowboss", "BOSS_PREATTACK", 16, 256, 256});
    pictures.push_back({"scenegameblockwidowboss", "BOSS_ATTACK", 10, 256, 256});
    for (const char* strip : {"BOSS_IDLE", "BOSS_HAPPY", "BOSS_UPSET", "BOSS_OTJ"})
        pictures.push_back({"scenegameblockwidowboss", strip, 8, 256, 256});
    pictures.push_back({"scenegameblockwidowboss", "IMAGE_SPIDER_WEB", 1, 96, 96});
    // The water boss: its six strips, the water's surface and body, as wide as the board.
    pictures.push_back({"scenegamewaterboss", "BOSS_PREATTACK", 16, 256, 256});
    pictures.push_back({"scenegamewaterboss", "BOSS_ATTACK", 10, 256, 256});
    for (const char* strip : {"BOSS_IDLE", "BOSS_HAPPY", "BOSS_UPSET", "BOSS_OTJ"})
        pictures.push_back({"scenegamewaterboss", strip, 8, 256, 256});
    pictures.push_back({"scenegamewaterboss", "IMAGE_WATER_TOP_ANIM", 8, 384, 48});
    pictures.push_back({"scenegamewaterboss", "IMAGE_WATER_DEPTH", 1, 384, 512});
    pictures.push_back({"scenegamemoonboss", "MOON_BOSS_DARK_OVERLAY", 1, 1024, 768});
    // The land maps' nodes: one icon and title frame per node type, the
    // captions, the check mark, the unlock's pieces, the casino's coin; each
    // land's boss title with its two captions; land 6's pinwheel.
    for (const char* strip : {"MAPNODES_DEFAULT_STATE", "MAPNODES_UNLOCKED_STATE", "MAPNODES_COMPLETED_STATE"})
        pictures.push_back({"scenelandmap", strip, 12, 72, 72});
    pictures.push_back({"scenelandmap", "MAPNODE_TITLE", 12, 220, 170});
    for (const char* caption : {"CLICK_TO_PLAY", "CLICK_TO_REPLAY", "CLICK_TO_ENTER"})
        pictures.push_back({"scenelandmap", caption, 1, 200, 190});
    pictures.push_back({"scenelandmap", "MAPNODES_CHECKMARK", 1, 56, 56});
    pictures.push_back({"scenelandmap", "KEYBLOCK_ANIM", 8, 230, 230});
    pictures.push_back({"scenelandmap", "1BIGPOW_ANIM", 6, 182, 182});
    pictures.push_back({"scenelandmap", "2BIGPOW_ANIM", 6, 194, 194});
    pictures.push_back({"scenelandmap", "ARCADE_COIN_SPIN", 6, 48, 48});
    // LAND_SECTIONS counts from 0 and the lands from 1, hence the index land - 1. Land 4 asks the
    // section LAND_SECTIONS[3] for BOSSTITLE4, a strip of three frames: the title and its two
    // captions.
    for (int land = 1; land <= 8; ++land)
        pictures.push_back({LAND_SECTIONS[land - 1], "BOSSTITLE" + std::to_string(land), 3, 280, 56});
    // Each land's boss figure at its map's size, breathing and angry; the
    // beaten boss's stars and the land-complete picture.
    const int figures[] = {280, 280, 200, 190, 280, 360, 160, 264};
    for (int land = 1; land <= 8; ++land)
    {
        // One square size serves both strips of a land. Land 4 takes figures[3], which is 190, so
        // the idle strip must have 12 frames and the angry strip 8 frames of 190 by 190. A figure
        // redrawn at another size needs its entry in figures changed too.
        const int size = figures[land - 1];
        pictures.push_back({LAND_SECTIONS[land - 1], "MAP_BOSS_IDLE", 12, size, size});
        pictures.push_back({LAND_SECTIONS[land - 1], "MAP_BOSS_ANGRY", 8, size, size});
    }
    pictures.push_back({"scenelandmap", "MAP_BOSS_STARS", 4, 96, 96});
    pictures.push_back({"scenelandmap", "MAP_LAND_COMPLETE", 1, 520, 120});
    pictures.push_back({"scenelanddesert", "PINWHEEL", 8, 96, 96});
    // The prize wheel: the wedges and their owned stand-ins (plain, lit,
    // dimmed), the amount strips (one frame per amount), the highlights.
    for (int n = 1; n <= 18; ++n)
        pictures.push_back({"scenewheeloffortune", "wheel_wedge_" + std::to_string(n), 3, 87, 250});
    // These wedges carry a word instead of a number but have the same three looks and the same
    // frame size as the 18 numbered ones, so that either kind fits the same place on the wheel.
    for (const char* wedge : {"bonus_hat", "bonus_face", "bonus_body", "dual_continuous", "10_coins"})
        pictures.push_back({"scenewheeloffortune", std::string("wheel_wedge_") + wedge, 3, 87, 250});
    pictures.push_back({"scenewheeloffortune", "wheel_amounts", 26, 80, 28});
    pictures.push_back({"scenewheeloffortune", "wheel_amounts_large", 26, 128, 40});
    pictures.push_back({"scenewheeloffortune", "wheel_spin_highlight", 12, 184, 184});
    pictures.push_back({"scenewheeloffortune", "wheel_prize_frame", 12, 176, 176});
    // The pachinko's ball and the pictures its board sets on objects; the
    // launcher handle's four looks.
    pictures.push_back({"scenepachinko", "BALL", 1, 18, 18});
    pictures.push_back({"scenepachinko", "IMAGE_TEETER_LOG", 1, 60, 10});
    pictures.push_back({"scenepachinko", "IMAGE_LATCH", 1, 8, 50});
    pictures.push_back({"scenepachinko", "SPINBARSMALL_SUNFLOWER_LEAVES", 1, 50, 8});
    pictures.push_back({"scenepachinko", "SPINBARSMALL_FLOWER_LEAVES", 1, 50, 8});
    pictures.push_back({"scenepachinko", "pachinko_handle", 4, 36, 24});
    // The avatar: body, head and fuse per colour, the figure's frame and the
    // eyes (rest, blink, six glances) in both sizes; the shop's mannequin.
    const struct
    {
        const char* section;
        // Each pair is a width followed by a height. In the large row the body is 150 by 82 and
        // the eyes 70 by 34; in the small row the same parts are 36 by 20 and 17 by 9. The rows
        // below fill the pairs in this order, so a new part needs a pair in both rows.
        int body[2], head[2], fuse[2], empty[2], eyes[2];
    } avatarSizes[] = {{"avatarlarge", {150, 82}, {124, 200}, {24, 40}, {150, 270}, {70, 34}},
                       {"avatarsmall", {36, 20}, {30, 48}, {6, 10}, {36, 65}, {17, 9}}};
    for (const auto& size : avatarSizes)
    {
        for (int color = 1; color <= 16; ++color)
        {
            // The colour number always has two digits in the picture names: colour 7 gives "07"
            // and colour 16 stays "16". Without the added zero the first nine colours would be
            // looked up under names that are not in the data.
            const std::string digits = (color < 10 ? "0" : "") + std::to_string(color);
            pictures.push_back({size.section, "AVATAR_BASE_BODY_" + digits, 1, size.body[0], size.body[1]});
            pictures.push_back({size.section, "AVATAR_BASE_HEAD_" + digits, 1, size.head[0], size.head[1]});
            pictures.push_back({size.section, "AVATAR_BASE_FUSE_" + digits, 1, size.fuse[0], size.fuse[1]});
        }
        pictures.push_back({size.section, "AVATAR_BASE_EMPTY", 1, size.empty[0], size.empty[1]});
        pictures.push_back({size.section, "AVATAR_EYES", 8, size.eyes[0], size.eyes[1]});
    }
    pictures.push_back({"sceneshop", "AVATAR_BASE_MANNEQUIN", 1, 150, 270});
    // The world map: the sea with its islands, a button per land (its four
    // states), the caption over the avatar's land, the way back.
    for (const char* screen : {"WORLDMAP_SCREEN_0_0", "WORLDMAP_SCREEN_0_1"})
        pictures.push_back({"sceneworldmap", screen, 1, 1024, 768});
    for (int land = 1; land <= 8; ++land)
        pictures.push_back({"sceneworldmap", "WORLDMAP_LAND_" + std::to_string(land), 4, 150, 150});
    pictures.push_back({"sceneworldmap", "WORLDMAP_CLICK_TO_PLAY", 1, 200, 280});
    pictures.push_back({"sceneworldmap", "WORLDMAP_BUTTON_BACK", 4, 180, 44});
    return pictures;
}

// Descriptions, by store node, with the class each must build.
struct Description
{
    // The node is looked up in the store under this name, and the problem text starts with it.
    const char* name;
    // Tells whether the built node is of the class the code will cast it to. The checks use
    // dynamic_cast, so a derived class passes too: all the scenes given the lambda "play" need
    // only derive from SceneGameBase.
    std::function<bool(GameNode*)> isClass;
    // Names that must exist somewhere below the node. These are bare pointers that own nothing, so
    // the text must outlive the table: they are string literals, entries of the game's own static
    // tables, or strings held by the static vectors of the functions below.
    std::vector<const char*> children;
};

// What hi-lo looks up: its buttons, switches, labels, deck, piles with their
// outcome sprites, sheens and the pieces the falling coins pass in front of.
std::vector<std::string> HiLoNames()
{
    // The strings are built here and not written as literals because most of them carry a number.
    // With the fixed names, 4 bets, 8 foreground pieces, 10 names for each of 9 piles and 2 more
    // for piles 2 to 9 the list has 17 + 4 + 8 + 90 + 16 = 135 entries.
    std::vector<std::string> names = {"BUTTON_CASINO", "BUTTON_PLAY", "BUTTON_HIGHER", "BUTTON_LOWER",
                                      "BUTTON_RULES", "FONT_TTL_WINNINGS", "COIN_FLY", "DECK", "SHEEN_HEADER",
                                      "SHEEN_CLUB1", "SHEEN_CLUB2", "SHEEN_SPADE1", "SHEEN_SPADE2", "SHEEN_HEART1",
                                      "SHEEN_HEART2", "SHEEN_DIAMOND1", "SHEEN_DIAMOND2"};
    for (int k = 1; k <= 4; ++k)
        names.push_back("BUTTON_BET_" + std::to_string(k));
    // The leading zero is part of the prefix, which works for the numbers 1 to 8 only. A tenth
    // piece would need the padding that the avatar's colours use above.
    for (int k = 1; k <= 8; ++k)
        names.push_back("FOREGROUND_PIECE_0" + std::to_string(k));
    for (int n = 1; n <= 9; ++n)
    {
        for (const char* prefix : {"PLAYER_PILE_", "BASE_PILE_", "LOW_PLAYER_PILE_", "HI_PLAYER_PILE_", "TEXT_WIN_",
                                   "REVEAL_WIN_", "TEXT_LOSE_", "REVEAL_LOSE_", "TEXT_PUSH_", "REVEAL_PUSH_"})
            names.push_back(prefix + std::to_string(n));
        // The first pile is not asked for these two: the names start at FONT_PLAYER_PILE_2 and
        // CARD_SHEEN_2 and end at 9.
        if (n >= 2)
            for (const char* prefix : {"FONT_PLAYER_PILE_", "CARD_SHEEN_"})
                names.push_back(prefix + std::to_string(n));
    }
    return names;
}
// What the prize wheel looks up: its wheel, wedges with their owned
// stand-ins, coin amounts, prize icons, highlights, labels, buttons and lights.
std::vector<std::string> WheelNames()
{
    // Fixed names first, then the numbered ones. The 20 names here, two for each of 18 wedges, two
    // for each of six coin wedges and 35 lights make 103 entries in all.
    std::vector<std::string> names = {
        "WHEEL_BACK", "FLAPPER", "BUTTON_SPIN", "BUTTON_CASINO", "BUTTON_RULES", "SPINS_LEFT", "FONT_TTL_COINS",
        "WIN_ITEM_NAME", "PRIZE_FRAME_HighlightAnim", "SPIN_BUTTON_HighlightAnim", "SHEEN_HEADER", "BonusSpinHat",
        "WinIconBonusSpinHat", "BonusSpinFace", "WinIconBonusSpinFace", "BonusSpinBody", "WinIconBonusSpinBody",
        "DUAL_CONTINUOUS_MODE", "WEDGE_10_COINS", "WIN_ICON_DUAL_CONTINUOUS"};
    for (int n = 1; n <= 18; ++n)
        for (const char* prefix : {"WHEEL_WEDGE_", "WIN_ICON_"})
            names.push_back(prefix + std::to_string(n));
    // Every third wedge of the 18, starting with the first, shows an amount of coins. Each of
    // these six needs a value on the wedge itself and one on its prize icon, for example
    // WEDGE_COIN_VALUE_7 and ICON_COIN_VALUE_7.
    for (int k : {1, 4, 7, 10, 13, 16})
        for (const char* prefix : {"WEDGE_COIN_VALUE_", "ICON_COIN_VALUE_"})
            names.push_back(prefix + std::to_string(k));
    for (int k = 1; k <= 35; ++k)
        names.push_back("BLING_ELEMENT_" + std::to_string(k));
    return names;
}
// Turns the names into the bare pointers that Description holds. The strings sit in a static
// vector, so c_str() stays valid after the return; with a local vector every pointer in the result
// would dangle before CheckScenes used it. The vector must not be changed after it is built, for
// the same reason.
std::vector<const char*> WheelChildren()
{
    static const std::vector<std::string> names = WheelNames();
    std::vector<const char*> children;
    for (const std::string& name : names)
        children.push_back(name.c_str());
    return children;
}

// Same arrangement as WheelChildren: the static vector keeps the strings alive, and the returned
// vector points into them.
std::vector<const char*> HiLoChildren()
{
    static const std::vector<std::string> names = HiLoNames();
    std::vector<const char*> children;
    for (const std::string& name : names)
        children.push_back(name.c_str());
    return children;
}

// What the pachinko uses without which it cannot run: its widgets, the
// launcher and meter, the odd buckets' sorry sprites and every layer it
// brings to the front.
std::vector<std::string> PachinkoNames()
{
    // Fixed names first; the loops below add the numbered ones. The numbers of the loops follow
    // the 19 buckets of the board, split into 1 to 13 and 14 to 19, and have to be kept in step
    // with CheckPachinko, which walks the same buckets.
    std::vector<std::string> names = {"NODE_WORLD", "BUTTON_CASINO", "BUTTON_RULES", "FONT_TTL_WINNINGS", "COIN_FLY",
                                      "POWERMETER_EMPTY", "POWERMETER_FULL", "LAUNCHER_HANDLE", "LAUNCHER_BALL",
                                      "SHEEN_HEADER", "LATCH", "TOP_LAYER_FRAME", "TOTAL_BET_TITLE",
                                      "TOTAL_COINS_TITLE", "TITLE_PACHINKO", "COINS",
                                      "TOP_LAYER_SUNFLOWER_SPINBAR_RIGHT_2", "TOP_LAYER_SUNFLOWER_SPINBAR_1",
                                      "TOP_LAYER_STUD_TEETER_1", "TOP_LAYER_STUD_TEETER_2",
                                      "TOP_LAYER_FLOWER_SPINBAR_5", "TOP_LAYER_FLOWER_SPINBAR_FLOWER_4",
                                      "TOP_LAYER_SUNFLOWER_SPINBAR_RIGHT_3", "TOP_LAYER_SUNFLOWER_SPINBAR_2"};
    for (int k = 1; k <= 4; ++k)
        names.push_back("BUTTON_BET_" + std::to_string(k));
    // Steps by two, so it asks for buckets 1, 3, 5, 7, 9, 11 and 13. CheckPachinko looks at the
    // matter from the other side: it takes the buckets whose payout is 0 and demands a hidden sign
    // at each of them, whatever its number.
    for (int k = 1; k <= 13; k += 2)
        names.push_back("SORRY_BUCKET_" + std::to_string(k));
    for (int k = 1; k <= 4; ++k)
        names.push_back("AMBIENT_CLOUD_" + std::to_string(k));
    for (int b = 14; b <= 19; ++b)
        names.push_back("TOP_LAYER_BUCKET_" + std::to_string(b));
    for (int b = 1; b <= 19; ++b)
        names.push_back("LABEL_BUCKET_" + std::to_string(b));
    for (int i = 1; i <= 10; ++i)
        names.push_back("SPRITE_BUMPER_SUPER_BOUNCE_CORN_" + std::to_string(i));
    for (int i = 1; i <= 5; ++i)
        names.push_back("SPRITE_BUMPER_SUPER_BOUNCE_STAR_" + std::to_string(i));
    for (int i = 1; i <= 4; ++i)
        names.push_back("SPRITE_BUMPER_SUPER_BOUNCE_CACTUS_" + std::to_string(i));
    for (int j = 1; j <= 6; ++j)
        names.push_back("BUCKET_SMALL_COLLISION_BOTTOM_" + std::to_string(j));
    // Buckets 1 to 13 need a highlight, while three of the others, 14 to 16, need a win animation
    // instead, which the next loop asks for. Labels are wanted for all 19.
    for (int b = 1; b <= 13; ++b)
        names.push_back("HIGHLIGHT_BUCKET_" + std::to_string(b));
    for (int b = 14; b <= 16; ++b)
        names.push_back("WIN_ANIM_TIKI_BUCKET_" + std::to_string(b));
    return names;
}
// The strings must outlive the table in CheckScenes, hence the static vector behind the pointers,
// as in WheelChildren.
std::vector<const char*> PachinkoChildren()
{
    static const std::vector<std::string> names = PachinkoNames();
    std::vector<const char*> children;
    for (const std::string& name : names)
        children.push_back(name.c_str());
    return children;
}

// What the shop looks up: its labels, areas, tray, overlays, buckets with
// their pictures, badges and covers, the flying pictures and the buttons.
std::vector<std::string> ShopNames()
{
    // The counts come from ShopRules and not from numbers written here, so a tray slot or an item
    // kind added to the rules is asked of the scene at once, and the check fails until the scene
    // has its node.
    std::vector<std::string> names = {"LABEL_TOTAL_COINS", "LABEL_TOTAL_SPINS", "LABEL_TOOLTIP_PREVIEW",
                                      "SHOP_ITEM_NAME", "LAND_OUTFIT_NAME", "WARDROBE_AREA_BUTTON", "TRAY_1_OVERLAY",
                                      "TRAY_4_OVERLAY", "FORCE_PLAYER_TO_WARDROBE_OVERLAY", "AVATAR_GUIDE",
                                      "NEW_OUTFIT_BANNER", "WARDROBE_TITLE", "UNCLAIMED_TEXT", "CLAIMED_TEXT",
                                      "FLASH_TEXT", "BUTTON_EXIT_SHOP", "BUTTON_WARDROBE", "ITEM_AVAILABILITY",
                                      "FONT_TTL_COINS", "ITEM_NEW", "ITEM_FREE"};
    // Slots count from 0 and stop before TraySlotCount(), whereas the item kinds below run from
    // FIRST_ITEM up to and including LastItem().
    for (int slot = 0; slot < ShopRules::TraySlotCount(); ++slot)
        for (const char* prefix : {"TRAY_", "POWER_UP_TOTAL_"})
            names.push_back(prefix + std::to_string(slot));
    for (int kind = ShopRules::FIRST_ITEM; kind <= ShopRules::LastItem(); ++kind)
        names.push_back("BUCKET_" + std::to_string(kind));
    // A bucket is wanted for each kind, but a buy badge only for the kinds that ShopRules calls
    // power-ups. Asking for ITEM_BUY_ of the other kinds would report nodes that the shop's code
    // does not look up.
    for (int kind = ShopRules::FIRST_ITEM; kind <= ShopRules::LastItem(); ++kind)
        if (ShopRules::IsPowerup(kind))
            names.push_back("ITEM_BUY_" + std::to_string(kind));
    for (int j = 1; j <= 4; ++j)
        for (const char* prefix : {"ITEM_", "PREVIEW_ITEM_"})
            names.push_back(prefix + std::to_string(j));
    return names;
}
// Pointers into a static vector again, so that they are still valid when CheckScenes reads them.
std::vector<const char*> ShopChildren()
{
    static const std::vector<std::string> names = ShopNames();
    std::vector<const char*> children;
    for (const std::string& name : names)
        children.push_back(name.c_str());
    return children;
}

// What the world map looks up.
std::vector<const char*> WorldMapChildren()
{
    // Built once by a lambda that is called on the spot, so that the vector can be filled by a
    // loop and still be const. It is static for the sake of the pointers returned below. The
    // buttons follow SceneWorldMap::LAND_COUNT.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = {"BUTTON_BACK", "mapitemscontainer", "AVATAR_ZORDER_PLACEHOLDER", "COIN_NUM",
                                        "start_worldmap", "MAP_SCROLL_LEFT", "MAP_SCROLL_RIGHT"};
        for (int land = 1; land <= SceneWorldMap::LAND_COUNT; ++land)
            all.push_back("BUTTON_LAND_" + std::to_string(land));
        return all;
    }();
    std::vector<const char*> children;
    for (const std::string& name : names)
        children.push_back(name.c_str());
    return children;
}

// The developer launch screen's buttons.
std::vector<const char*> LaunchButtons()
{
    std::vector<const char*> buttons;
    // Reads the launch screen's own table, so a launch added there is expected in the scene
    // without a change here. The pointers are taken straight from that table, which is why this
    // function needs no static copy of the names.
    for (const SceneMap::Launch& launch : SceneMap::LAUNCHES)
        buttons.push_back(launch.button);
    buttons.push_back(SceneMap::BUTTON_COPY_COSTUME);
    return buttons;
}

// What every play scene's code looks up, and the consoles of its boards.
std::vector<const char*> PlaySceneChildren(std::vector<const char*> consoles)
{
    // The list common to the play scenes; the caller adds what differs, mainly the frames of its
    // boards. The covers and the console of board 1 differ in this: covers for board 1 are in this
    // list, while CONSOLE_FRAME_1 has to be passed in.
    std::vector<const char*> children = {
        "BUTTON_PAUSE", "BUTTON_MENU", "LEVEL_COMPLETE", "GAME_OVER", "SCORE_NUM", "LINES_LEFT_NUM", "LEVEL_NUM",
        "COIN_NUM", "LINES_LABEL", "LEVEL_COMPLETE_TEXT", "SECONDARY_LOSE", "CONSOLE_LEVEL", "COINS", "coinnumberholder", "AI_CURSOR", "AVATAR_GUIDE",
        "AVATAR_ZORDER_PLACEHOLDER", "GAMEBOARD_Z_PLACEHOLDER", "MENU_POPUP_Z_ORDER_PLACEHOLDER", "WATERMARK",
        "WATERMARK2", "CHALLENGE_INTRO", "MODE_NAME", "CHALLENGE_NAME", "CONSOLE_BLOCK_COVER_BOTTOM_1",
        "CONSOLE_BLOCK_COVER_TOP_1",
        // The bonus goal's area and the power-up tray.
        "SECONDARY_OBJECTIVE_AREA", "SECONDARY_TEXT", "SECONDARY_OBJECTIVE_INPROGRESS", "SECONDARY_OBJECTIVE_FAILED",
        "SECONDARY_OBJECTIVE_COMPLETED", "PARTICLE_SECONDARY_OBJECTIVE_BACKGROUND",
        "PARTICLE_SECONDARY_OBJECTIVE_ACCOMPLISHED", "CONSOLE_POWERUP_HOLDER", "TRAY_SUPERBOMB", "TRAY_RAINBOWBOMB",
        "TRAY_PAUSE", "TRAY_WARPBOMB", "TRAY_ROWBOMB", "TRAY_ROWCOLUMNBOMB", "TRAY_SCRAMBLE", "TRAY_PUZZLEHINT"};
    children.insert(children.end(), consoles.begin(), consoles.end());
    return children;
}

// A boss battle's: the play scene's without the mode emblems (a boss shows
// none) and without the opponent's pointer (the two-board frame has it), and
// the boss's own.
std::vector<const char*> BossSceneChildren(std::vector<const char*> consoles)
{
    std::vector<const char*> children;
    // The names are compared as std::string because comparing two const char* with != would
    // compare addresses, and equal literals need not share one address.
    for (const char* child : PlaySceneChildren(consoles))
        if (std::string(child) != "WATERMARK" && std::string(child) != "WATERMARK2" &&
            std::string(child) != "AI_CURSOR")
            children.push_back(child);
    // The six strips named here match the six boss pictures that Pictures() asks of the battle
    // sections. GAME_BOSS_BLUEPRINT and BOSS_ZORDER_DEFINER are nodes common to the battles; the
    // blueprint of the board layout differs and is passed in by each caller.
    for (const char* child : {"GAME_BOSS_BLUEPRINT", "BOSS_ZORDER_DEFINER", "Boss_PreAttack", "Boss_Attack",
                              "Boss_Idle", "Boss_Happy", "Boss_Upset", "Boss_OTJ"})
        children.push_back(child);
    return children;
}

// A double-board scene's children: a console and a pair of covers per board.
std::vector<const char*> DoubleChildren()
{
    // Board 1's covers already come from PlaySceneChildren, so only those of board 2 are added
    // here, together with both frames.
    return PlaySceneChildren({"CONSOLE_FRAME_1", "CONSOLE_FRAME_2", "CONSOLE_BLOCK_COVER_BOTTOM_2",
                              "CONSOLE_BLOCK_COVER_TOP_2"});
}

// The level-complete panel's children, in both descriptions.
const std::vector<const char*> LEVEL_COMPLETE_CHILDREN = {
    "NUM_TOTAL_SCORE", "COINS", "COINS_TOTAL", "ACCURACY", "ACCURACY_NUM", "OBJECTIVE",
    "SECONDARY_OBJECTIVE_INPROGRESS", "SECONDARY_OBJECTIVE_FAILED", "SECONDARY_OBJECTIVE_COMPLETED", "GIFT_BOX",
    "SPIN_TOKEN", "PARTICLE_SECONDARY_OBJECTIVE_BACKGROUND", "PARTICLE_SECONDARY_OBJECTIVE_ACCOMPLISHED", "HINT_TIP",
    "GENIUS_TEXT"};
// A named function, since two descriptions, DIALOG_COMPLETE and DIALOG_COMPLETE_B, must build the
// same class; IsRetry below serves its two dialogs in the same way.
bool IsLevelComplete(GameNode* node) { return dynamic_cast<DialogLevelComplete*>(node) != nullptr; }
bool IsRetry(GameNode* node) { return dynamic_cast<DialogRetry*>(node) != nullptr; }

// Strings of the string table the code reads.
const char* const STRINGS[] = {
    "GAME_TITLE",         "GAME_HIGHSCORE_NAME",   "HIGHSCORES_VERSION", "PLAYERS_VERSION",
    "CTEXT_QUESTION_QUIT", "CTEXT_QUIT_HEADER",    "CTEXT_YES",          "CTEXT_NO",
    "HIGHSCORE_SUBMIT_URL", "HIGHSCORE_REQUEST_URL", "HIGHSCORE_INFO_URL", "CTEXT_LOADING",
    "CTEXT_PARTNERS", "CTEXT_DIGIT_GROUPING_SYMBOL",
    "CTEXT_GAME_SCORE", "CTEXT_GAME_LEVEL", "CTEXT_GAME_LINES_LEFT", "CTEXT_GAME_PAUSE", "CTEXT_GAME_MENU",
    "CTEXT_GAME_LEVEL_COMPLETE", "CTEXT_GAME_OVER",
    "TEXT_HINTS_TIPS_MESSAGE_LAND_1_1", "TEXT_HINTS_TIPS_MESSAGE_LAND_1_2", "TEXT_HINTS_TIPS_MESSAGE_LAND_1_3",
    "TEXT_HINTS_TIPS_MESSAGE_LAND_1_4", "TEXT_HINTS_TIPS_MESSAGE_LAND_1_5",
    "TEXT_HINTS_TIPS_MESSAGE_AFTER_LAND_1_1", "TEXT_HINTS_TIPS_MESSAGE_AFTER_LAND_1_2",
    "TEXT_HINTS_TIPS_MESSAGE_AFTER_LAND_1_3", "TEXT_HINTS_TIPS_MESSAGE_AFTER_LAND_1_4",
    "TEXT_HINTS_TIPS_MESSAGE_AFTER_LAND_1_5",
    // The game dialogs.
    "TEXT_HIGH_SCORE_LEVEL", "TEXT_LINES_PLAYED_TITLE", "TEXT_HIGH_SCORE_CLEAR_SCORES", "TEXT_CLEAR_SCORES_HEADER",
    "CTEXT_HIGHSCORES_UPDATING", "CTEXT_HIGHSCORES_ERROR",
    "CTEXT_OK", "CTEXT_PAUSE_HEADER", "CTEXT_PAUSE_MESSAGE", "CTEXT_PAUSE_RESUME", "CTEXT_EXIT_LEVEL_HEADER",
    "CTEXT_EXIT_LEVEL_MESSAGE", "CTEXT_EXIT_LEVEL_EXIT", "CTEXT_EXIT_LEVEL_CANCEL", "CTEXT_CONTINUE",
    "CTEXT_HIDDEN_OUTFIT_HEADER", "CTEXT_HIDDEN_OUTFIT_MESSAGE", "CTEXT_OPENING_STORY_HEADER",
    "CTEXT_OPENING_STORY_MESSAGE", "CTEXT_MODE_INTRO_HIDE", "TEXT_SECONDARY_DIALOG_HEADER", "TEXT_SECONDARY_SCORE",
    "TEXT_SECONDARY_TIME", "TEXT_SECONDARY_ALLCLEAR", "TEXT_SECONDARY_ACCURACY", "TEXT_SECONDARY_BIGGROUP",
    "TEXT_SECONDARY_BELOWROW", "TEXT_SECONDARY_NOPOWERUPS", "TEXT_SECONDARY_GENIUSSOLUTION",
    "TEXT_QUICKPLAY_MODE_CLASSIC", "TEXT_QUICKPLAY_MODE_RELAPSE", "TEXT_QUICKPLAY_MODE_STRATEGY",
    "TEXT_QUICKPLAY_MODE_CONTINUOUS", "TEXT_QUICKPLAY_MODE_DOUBLE_CLASSIC", "TEXT_QUICKPLAY_MODE_DOUBLE_RELAPSE",
    "TEXT_QUICKPLAY_MODE_DOUBLE_STRATEGY", "TEXT_QUICKPLAY_MODE_DOUBLE_CONTINUOUS", "TEXT_PUZZLE",
    "TEXT_MODE_INTRO_CLASSIC", "TEXT_MODE_INTRO_RELAPSE", "TEXT_MODE_INTRO_STRATEGY", "TEXT_MODE_INTRO_CONTINUOUS",
    "TEXT_MODE_INTRO_DOUBLE_CLASSIC", "TEXT_MODE_INTRO_DOUBLE_RELAPSE", "TEXT_MODE_INTRO_DOUBLE_STRATEGY",
    "TEXT_MODE_INTRO_DOUBLE_CONTINUOUS", "TEXT_MODE_INTRO_PUZZLE",
    // The play scene's HUD.
    "TEXT_LINES_PLAYED_TITLE", "TEXT_CHALLENGE_INTRO_TITLE_MODE_CLASSIC", "TEXT_CHALLENGE_INTRO_TITLE_MODE_RELAPSE",
    "TEXT_CHALLENGE_INTRO_TITLE_MODE_STRATEGY", "TEXT_CHALLENGE_INTRO_TITLE_MODE_PUZZLE",
    "TEXT_CHALLENGE_INTRO_TITLE_MODE_DOUBLE_CLASSIC", "TEXT_CHALLENGE_INTRO_TITLE_MODE_DOUBLE_RELAPSE",
    "TEXT_CHALLENGE_INTRO_TITLE_MODE_DOUBLE_STRATEGY", "TEXT_CHALLENGE_INTRO_TITLE_MODE_BOSS",
    // The bonus goal's HUD text.
    "TEXT_HUD_SECONDARY_SCORE", "TEXT_HUD_SECONDARY_TIME", "TEXT_HUD_SECONDARY_ALLCLEAR", "TEXT_HUD_SECONDARY_ACCURACY",
    "TEXT_HUD_SECONDARY_ACCURACY_INPROGRESS", "TEXT_HUD_SECONDARY_BIGGROUP", "TEXT_HUD_SECONDARY_BELOWROW",
    "TEXT_HUD_SECONDARY_NOPOWERUPS", "TEXT_HUD_SECONDARY_GENIUS",
    // The level end.
    "TEXT_COMPLETE_1", "TEXT_COMPLETE_2", "TEXT_COMPLETE_3", "TEXT_COMPLETE_4", "TEXT_COMPLETE_5", "TEXT_COMPLETE_6",
    "TEXT_COMPLETE_7", "TEXT_COMPLETE_8", "TEXT_COMPLETE_9", "TEXT_COMPLETE_10", "TEXT_COMPLETE_11",
    "TEXT_SECOND_LOSE_2", "TEXT_BONUS_GOAL_ACHIEVED", "TEXT_BONUS_GOAL_FAILED", "TEXT_SPIN_TOKEN_EARNED_DESCRIPTION",
    "TEXT_BONUS_HINTS_SCORE1", "TEXT_BONUS_HINTS_SCORE2", "TEXT_BONUS_HINTS_TIME1", "TEXT_BONUS_HINTS_TIME2",
    "TEXT_BONUS_HINTS_ALLCLEAR1", "TEXT_BONUS_HINTS_ALLCLEAR2", "TEXT_BONUS_HINTS_ACCURACY1",
    "TEXT_BONUS_HINTS_ACCURACY2", "TEXT_BONUS_HINTS_BIGGROUP1", "TEXT_BONUS_HINTS_BIGGROUP2",
    "TEXT_BONUS_HINTS_BELOWLINE1", "TEXT_BONUS_HINTS_BELOWLINE2", "TEXT_BONUS_HINTS_NOPOWERUPS1",
    "TEXT_BONUS_HINTS_NOPOWERUPS2", "TEXT_BONUS_HINTS_GENIUS1", "TEXT_BONUS_HINTS_GENIUS2",
    "TEXT_GENIUS_ACTUAL_PUZZLE_DESCRIPTION_SUCCESS", "TEXT_GENIUS_ACTUAL_PUZZLE_DESCRIPTION",
    "TEXT_NOT_ENOUGH_TO_UNLOCK",
    // Profiles, extras and reward codes; the addresses stay empty.
    "CTEXT_REMOVE_PLAYER", "CTEXT_REMOVE_PLAYER_HEADER", "CTEXT_PLAYER_EXISTS", "CTEXT_PLAYER_EXISTS_HEADER",
    "TEXT_VIEW_CODES_HEADER", "TEXT_WIN_CODE_HEADER", "TEXT_VIEW_CODE_MOBILE_LOCKED_MESSAGE",
    "TEXT_VIEW_CODE_FACEBOOK_LOCKED_MESSAGE", "TEXT_CODE_MOBILE_MESSAGE", "TEXT_CODE_MOBILE_NOLINK_MESSAGE",
    "TEXT_CODE_FACEBOOK_MESSAGE", "TEXT_CODE_FACEBOOK_NOLINK_MESSAGE", "URL_PLAY_PLINX", "URL_FACEBOOK_FAN",
    "URL_GET_MORE_GAMES", "URL_GET_MOBILE", "URL_GET_FACEBOOK", "REWARD_CODE_0", "REWARD_CODE_1",
    // The land map's notices: per land 1 to 8, the casino's new game, the quick-play unlocks.
    "TEXT_LAND_1", "TEXT_LAND_INTRO_LAND_1", "TEXT_BOSS_LAND_1", "TEXT_BOSS_INTRO_LAND_1",
    "TEXT_BOSS_DEFEAT_LAND_1", "TEXT_LAND_2", "TEXT_LAND_INTRO_LAND_2", "TEXT_BOSS_LAND_2",
    "TEXT_BOSS_INTRO_LAND_2", "TEXT_BOSS_DEFEAT_LAND_2", "TEXT_LAND_3", "TEXT_LAND_INTRO_LAND_3",
    "TEXT_BOSS_LAND_3", "TEXT_BOSS_INTRO_LAND_3", "TEXT_BOSS_DEFEAT_LAND_3", "TEXT_LAND_4",
    "TEXT_LAND_INTRO_LAND_4", "TEXT_BOSS_LAND_4", "TEXT_BOSS_INTRO_LAND_4", "TEXT_BOSS_DEFEAT_LAND_4",
    "TEXT_LAND_5", "TEXT_LAND_INTRO_LAND_5", "TEXT_BOSS_LAND_5", "TEXT_BOSS_INTRO_LAND_5",
    "TEXT_BOSS_DEFEAT_LAND_5", "TEXT_LAND_6", "TEXT_LAND_INTRO_LAND_6", "TEXT_BOSS_LAND_6",
    "TEXT_BOSS_INTRO_LAND_6", "TEXT_BOSS_DEFEAT_LAND_6", "TEXT_LAND_7", "TEXT_LAND_INTRO_LAND_7",
    "TEXT_BOSS_LAND_7", "TEXT_BOSS_INTRO_LAND_7", "TEXT_BOSS_DEFEAT_LAND_7", "TEXT_LAND_8",
    "TEXT_LAND_INTRO_LAND_8", "TEXT_BOSS_LAND_8", "TEXT_BOSS_INTRO_LAND_8", "TEXT_BOSS_DEFEAT_LAND_8",
    "TEXT_NEW_ARCADE_MESSAGE_1", "TEXT_NEW_ARCADE_MESSAGE_2", "TEXT_UNLOCK_QP_RELAPSE", "TEXT_UNLOCK_QP_STRATEGY",
    "TEXT_UNLOCK_QP_DOUBLE_RELAPSE", "TEXT_UNLOCK_QP_DOUBLE_STRATEGY",
    // The puzzle play scene's buttons.
    "CTEXT_PUZZLE_PLAY_HINT", "CTEXT_PUZZLE_PLAY_UNDO",
    // The casino: each land's gift, the warnings, the rules and the introductions.
    "TEXT_CASINO_COMP_LAND_1_1", "TEXT_CASINO_COMP_LAND_1_2", "TEXT_CASINO_COMP_LAND_2_1", "TEXT_CASINO_COMP_LAND_2_2",
    "TEXT_CASINO_COMP_LAND_3_1", "TEXT_CASINO_COMP_LAND_3_2", "TEXT_CASINO_COMP_LAND_4_1", "TEXT_CASINO_COMP_LAND_4_2",
    "TEXT_CASINO_COMP_LAND_5_1", "TEXT_CASINO_COMP_LAND_5_2", "TEXT_CASINO_COMP_LAND_6_1", "TEXT_CASINO_COMP_LAND_6_2",
    "TEXT_CASINO_COMP_LAND_7_1", "TEXT_CASINO_COMP_LAND_7_2", "TEXT_CASINO_COMP_LAND_8_1", "TEXT_CASINO_COMP_LAND_8_2",
    "TEXT_CASINO_WARNING_NEED_COINS", "TEXT_CASINO_WARNING_NEED_TOKENS", "TEXT_RULES_HEADER_HILO", "TEXT_RULES_HILO",
    "TEXT_RULES_HEADER_SPIN_N_WIN", "TEXT_RULES_SPIN_N_WIN", "TEXT_RULES_HEADER_PACHINKO", "TEXT_RULES_PACHINKO",
    "TEXT_CASINO_GAME_INTRO_HEADER_HILO", "TEXT_CASINO_GAME_INTRO_HILO", "TEXT_CASINO_GAME_INTRO_HEADER_SLOTS",
    "TEXT_CASINO_GAME_INTRO_SLOTS", "TEXT_CASINO_GAME_INTRO_HEADER_SPIN_N_WIN", "TEXT_CASINO_GAME_INTRO_SPIN_N_WIN",
    "TEXT_CASINO_GAME_INTRO_HEADER_PACHINKO", "TEXT_CASINO_GAME_INTRO_PACHINKO",
    // The shop: the items' names and descriptions, the land outfit's caption and the confirm texts.
    "TEXT_SHOP_SPIN_AND_WIN_TOKEN_NAME", "TEXT_SHOP_SPIN_TO_WIN_PREVIEW", "TEXT_SHOP_BACKPACK_NAME_1",
    "TEXT_SHOP_BACKPACK_1", "TEXT_SHOP_BACKPACK_NAME_2", "TEXT_SHOP_BACKPACK_2", "TEXT_SHOP_BACKPACK_NAME_3",
    "TEXT_SHOP_BACKPACK_3", "TEXT_SHOP_BACKPACK_NAME_4", "TEXT_SHOP_BACKPACK_4", "TEXT_SHOP_POWERUP_SUPERBOMB_NAME",
    "TEXT_SHOP_POWERUP_SUPERBOMB", "TEXT_SHOP_POWERUP_RAINBOW_NAME", "TEXT_SHOP_POWERUP_RAINBOW",
    "TEXT_SHOP_POWERUP_ROW_NAME", "TEXT_SHOP_POWERUP_ROW", "TEXT_SHOP_POWERUP_WARP_NAME", "TEXT_SHOP_POWERUP_WARP",
    "TEXT_SHOP_POWERUP_ROW_COLUMN_NAME", "TEXT_SHOP_POWERUP_ROW_COLUMN", "TEXT_SHOP_POWERUP_SCRAMBLER_NAME",
    "TEXT_SHOP_POWERUP_SCRAMBLER", "TEXT_SHOP_POWERUP_HOURGLASS_NAME", "TEXT_SHOP_POWERUP_HOURGLASS",
    "TEXT_SHOP_POWERUP_PUZZLEHINT_NAME", "TEXT_SHOP_POWERUP_PUZZLEHINT", "TEXT_SHOP_SPECIAL_CONTINUOUS_NAME",
    "TEXT_SHOP_SPECIAL_CONTINUOUS", "TEXT_SHOP_SPECIAL_DOUBLE_CLASSIC_NAME", "TEXT_SHOP_SPECIAL_DOUBLE_CLASSIC",
    "TEXT_OUTFIT", "TEXT_SHOP_PURCHASE_ITEM", "TEXT_SHOP_PURCHASE_FREE_ITEM",
};

// String keys that hold an address: each is empty or an http or https address.
const char* const ADDRESS_KEYS[] = {"HIGHSCORE_SUBMIT_URL", "HIGHSCORE_REQUEST_URL", "HIGHSCORE_INFO_URL",
                                    "URL_PLAY_PLINX",       "URL_FACEBOOK_FAN",      "URL_GET_MORE_GAMES",
                                    "URL_GET_MOBILE",       "URL_GET_FACEBOOK"};

// Tuning values the code reads, by the table they must be in.
const char* const INTEGER_TUNING[] = {
    "DIALOG_FADE_TIME",         "CLASSIC_LEVEL_TOUGHBLOCK",    "CLASSIC_LEVEL_HOURGLASS", "CLASSIC_LEVEL_ROWBOMB",
    "CLASSIC_LEVEL_ROWCOLUMNBOMB", "CLASSIC_LEVEL_WARPBOMB",   "CLASSIC_LEVEL_COLORSWAP",
    "NUMBER_TRANSITION_HINTS_LAND_1", "NUMBER_TRANSITION_HINTS_AFTER_LAND_1",
    "CONTINUOUS_LINES_4_COLORS", "CONTINUOUS_LINES_5_COLORS", "CONTINUOUS_LINES_6_COLORS",
    "CONTINUOUS_LINES_SPEEDINCREASE", "CONTINUOUS_LINES_SCRAMBLE", "CONTINUOUS_LINES_COLORBOMB",
    "CONTINUOUS_LINES_COLORSWAP", "CONTINUOUS_LINES_WARPBOMB", "CONTINUOUS_LINES_ROWBOMB",
    "CONTINUOUS_LINES_ROWCOLUMNBOMB", "CONTINUOUS_LINES_HOURGLASS", "CONTINUOUS_LINES_TOUGHBLOCK",
    "RELAPSE_LEVEL_COLORSWAP", "RELAPSE_LEVEL_WARPBOMB", "STRATEGY_LEVEL_TOUGHBLOCK", "STRATEGY_LEVEL_ROWCOLUMNBOMB",
    "STRATEGY_LEVEL_COLORSWAP", "STRATEGY_LEVEL_WARPBOMB",
    // The blocktopus's attack timer.
    "BLOCKTOPUS_ATTACK_BASE_TIME", "BLOCKTOPUS_ATTACK_ADDITIONAL_DELTA",
    // Each land's casino gift.
    "CASINO_COMP_COINS_1", "CASINO_COMP_COINS_2", "CASINO_COMP_COINS_3", "CASINO_COMP_COINS_4",
    "CASINO_COMP_COINS_5", "CASINO_COMP_COINS_6", "CASINO_COMP_COINS_7", "CASINO_COMP_COINS_8",
    // The slot machine's payouts.
    "3_BLOCK_PAYOUT", "3_BOMB_PAYOUT", "4_BLOCK_PAYOUT", "4_BOMB_PAYOUT", "5_BLOCK_PAYOUT", "5_BOMB_PAYOUT",
    "SCATTER_PAYOUT",
    // Hi-lo's bets and the rounding of each guess step.
    "HILO_BET_1", "HILO_BET_2", "HILO_BET_3", "HILO_BET_4", "HILO_PAYOUT_ROUNDING_INFO_1",
    "HILO_PAYOUT_ROUNDING_INFO_2", "HILO_PAYOUT_ROUNDING_INFO_3", "HILO_PAYOUT_ROUNDING_INFO_4",
    "HILO_PAYOUT_ROUNDING_INFO_5", "HILO_PAYOUT_ROUNDING_INFO_6", "HILO_PAYOUT_ROUNDING_INFO_7",
    "HILO_PAYOUT_ROUNDING_INFO_8",
    // The snowman's, the ice cube's and the city boss's attacks, the snowman's opponent.
    "ABOMBINABLESNOWMAN_ATTACK_BASE_TIME", "ABOMBINABLESNOWMAN_ATTACK_ADDITIONAL_DELTA",
    "ABOMBINABLESNOWMAN_AI_MOVEMENT_TIME", "ABOMBINABLESNOWMAN_AI_MOVEMENT_ADDITIONAL_DELTA",
    "ABOMBINABLESNOWMAN_AI_DECISION_TIME", "ABOMBINABLESNOWMAN_AI_DECISION_ADDITIONAL_DELTA",
    "ABOMBINABLESNOWMAN_AI_STRATEGY_LEVEL", "ICECUBE_ATTACK_BASE_TIME", "ICECUBE_ATTACK_ADDITIONAL_DELTA",
    "ICECUBE_ATTACK_NUM_BLOCKS", "ICECUBE_ATTACK_NUM_BLOCKS_ADDITIONAL_DELTA", "CITY_BOSS_ATTACK_BASE_TIME",
    "CITY_BOSS_ATTACK_ADDITIONAL_DELTA",
    // The blockodile battle: its attack timer, its opponent and its spikes.
    "BLOCKODILE_ATTACK_BASE_TIME", "BLOCKODILE_ATTACK_ADDITIONAL_DELTA", "BLOCKODILE_AI_MOVEMENT_TIME",
    "BLOCKODILE_AI_MOVEMENT_ADDITIONAL_DELTA", "BLOCKODILE_AI_DECISION_TIME", "BLOCKODILE_AI_DECISION_ADDITIONAL_DELTA",
    "BLOCKODILE_AI_STRATEGY_LEVEL", "BLOCKODILE_MIDDLE_SPIKE_HEIGHT", "BLOCKODILE_SIDE_SPIKE_HEIGHT",
    // The block widow battle: attack timer, opponent, web.
    "BLOCKWIDOW_ATTACK_BASE_TIME", "BLOCKWIDOW_ATTACK_ADDITIONAL_DELTA", "BLOCKWIDOW_AI_MOVEMENT_TIME",
    "BLOCKWIDOW_AI_MOVEMENT_ADDITIONAL_DELTA", "BLOCKWIDOW_AI_DECISION_TIME", "BLOCKWIDOW_AI_DECISION_ADDITIONAL_DELTA",
    "BLOCKWIDOW_AI_STRATEGY_LEVEL", "BLOCKWIDOW_WEB_DURATION",
    // The water boss battle: attack timer and the lava blocks' chance.
    "WATER_ATTACK_BASE_TIME", "WATER_ATTACK_ADDITIONAL_DELTA", "LAVA_BLOCK_PROBABILITY",
    // The alien and moon battles.
    "ALIEN_ATTACK_BASE_TIME", "ALIEN_ATTACK_ADDITIONAL_DELTA", "ALIEN_AI_MOVEMENT_TIME",
    "ALIEN_AI_MOVEMENT_ADDITIONAL_DELTA", "ALIEN_AI_DECISION_TIME", "ALIEN_AI_DECISION_ADDITIONAL_DELTA",
    "ALIEN_AI_STRATEGY_LEVEL", "ALIEN_SLIME_MULTIPLY_BASE_TIME", "ALIEN_SLIME_MULTIPLY_ADDITIONAL_DELTA",
    "MOON_ATTACK_BASE_TIME", "MOON_ATTACK_ADDITIONAL_DELTA", "MOON_ATTACK_DURATION",
    // The prize wheel's section weights and base coins per land.
    "WHEELOFFORTUNE_PROBABILITY_1", "WHEELOFFORTUNE_PROBABILITY_2", "WHEELOFFORTUNE_PROBABILITY_3",
    "WHEELOFFORTUNE_PROBABILITY_4", "WHEELOFFORTUNE_PROBABILITY_5", "WHEELOFFORTUNE_PROBABILITY_6",
    "WHEELOFFORTUNE_PROBABILITY_7", "WHEELOFFORTUNE_PROBABILITY_8", "WHEELOFFORTUNE_PROBABILITY_9",
    "WHEELOFFORTUNE_PROBABILITY_10", "WHEELOFFORTUNE_PROBABILITY_11", "WHEELOFFORTUNE_PROBABILITY_12",
    "WHEELOFFORTUNE_PROBABILITY_13", "WHEELOFFORTUNE_PROBABILITY_14", "WHEELOFFORTUNE_PROBABILITY_15",
    "WHEELOFFORTUNE_PROBABILITY_16", "WHEELOFFORTUNE_PROBABILITY_17", "WHEELOFFORTUNE_PROBABILITY_18",
    "WHEELOFFORTUNE_BASE_COINS_1", "WHEELOFFORTUNE_BASE_COINS_2", "WHEELOFFORTUNE_BASE_COINS_3",
    "WHEELOFFORTUNE_BASE_COINS_4", "WHEELOFFORTUNE_BASE_COINS_5", "WHEELOFFORTUNE_BASE_COINS_6",
    "WHEELOFFORTUNE_BASE_COINS_7", "WHEELOFFORTUNE_BASE_COINS_8",
    // The pachinko's bets.
    "PACHINKO_BET_1", "PACHINKO_BET_2", "PACHINKO_BET_3", "PACHINKO_BET_4",
    // What each pachinko bucket pays, in bets.
    "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_1", "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_2", "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_3",
    "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_4", "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_5", "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_6",
    "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_7", "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_8", "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_9",
    "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_10", "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_11",
    "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_12", "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_13",
    "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_14", "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_15",
    "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_16", "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_17",
    "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_18", "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_19",
};
// Kept apart from INTEGER_TUNING because the game stores the two kinds in different maps. A key
// written in the data as an Integer lands in the integer map, and the code that reads it as a
// float finds nothing, so it counts as missing here.
const char* const FLOAT_TUNING[] = {"DIALOG_BACKGROUND_ALPHA",
                                    // The slot machine's chances.
                                    "SCATTER_PROBABILITY", "5_BOMB_PROBABILITY", "4_BOMB_PROBABILITY",
                                    "3_BOMB_PROBABILITY", "5_BLOCK_PROBABILITY", "4_BLOCK_PROBABILITY",
                                    "3_BLOCK_PROBABILITY",
                                    // Hi-lo's multiplier of each guess step.
                                    "HILO_PAYOUT_MULTIPLIER_1", "HILO_PAYOUT_MULTIPLIER_2", "HILO_PAYOUT_MULTIPLIER_3",
                                    "HILO_PAYOUT_MULTIPLIER_4", "HILO_PAYOUT_MULTIPLIER_5", "HILO_PAYOUT_MULTIPLIER_6",
                                    "HILO_PAYOUT_MULTIPLIER_7", "HILO_PAYOUT_MULTIPLIER_8",
                                    // The pachinko's launch power and bumper kick.
                                    "PACHINKO_POWERMETER_MIN_VALUE", "PACHINKO_POWERMETER_MAX_VALUE",
                                    "PACHINKO_SUPERBOUNCE_BUMPER_MIN_VALUE", "PACHINKO_SUPERBOUNCE_BUMPER_MAX_VALUE"};

// Resources the code asks for by name.
struct NamedResource
{
    // The section comes first in this struct, but "exists" below takes the name first and the
    // section second. Both are plain pointers, so the compiler does not notice when they are
    // swapped.
    const char* section;
    const char* name;
    // Returns whether the resource is there and of the kind the code asks for. Usually one of the
    // functions below; the flashlight mask brings a lambda of its own, because its size counts
    // too.
    std::function<bool(ResourceManager&, const char*, const char*)> exists;
};
// The kind is tested by the getter: a stream under this name yields no sound, so the caller's
// message says "missing or of another kind". The conversion to bool is written out because a
// shared pointer does not turn into a return value of type bool by itself.
bool IsSound(ResourceManager& r, const char* name, const char* section) { return bool(r.GetSound(name, section)); }
bool IsStream(ResourceManager& r, const char* name, const char* section) { return bool(r.GetStream(name, section)); }
bool IsImage(ResourceManager& r, const char* name, const char* section) { return bool(r.GetImage(name, section)); }
// A font that loaded and draws the digits.
bool IsFont(ResourceManager& r, const char* name, const char* section)
{
    // Loading is not enough: a font without glyphs for the digits would draw nothing. The width of
    // the ten digits at no extra spacing is above 0 only if at least one of them has an advance.
    std::shared_ptr<BitmapFont> font = r.GetFont(name, section);
    return font && font->GetStringWidth("0123456789", 0.0f, FONT_WIDTH_ADVANCE) > 0.0f;
}
// A particle library that loaded and has an emitter to play.
bool IsParticles(ResourceManager& r, const char* name, const char* section)
{
    // A library can load and still hold nothing to play, so the number of emitters is tested as
    // well as the pointer.
    std::shared_ptr<ParticleLibrary> library = r.GetParticleLibrary(name, section);
    return library && library->GetNumEmitters() > 0;
}

// Files the front end reads outside the resource lists, with the keys and
// types each must hold.
struct FrontEndFile
{
    const char* file;
    // The type is the name that the property's GetType() returns, such as "Integer" or "Vector". A
    // value that is present but of another type is reported like a missing one.
    std::vector<std::pair<const char*, const char*>> keys; // id, type
};

// The pachinko's world templates and the classes the board and the contact
// routing rely on.
struct WorldTemplate
{
    // CheckWorld builds one body from the template of this name and calls the body "CHECK_" plus
    // the name.
    const char* name;
    // Called with a body that was built; CheckWorld tests for null before it asks.
    std::function<bool(Body*)> isClass;
};

// Makes a test that passes when the body is of at least one of the listed classes. The fold
// expands to one dynamic_cast per class joined by ||: OneOf<Bucket, BorderNormal>() accepts a
// Bucket or a BorderNormal. OneOf<Body>() accepts anything that was built as a body, which is all
// the border and wall templates need.
template <class... T>
std::function<bool(Body*)> OneOf()
{
    return [](Body* body) { return ((dynamic_cast<T*>(body) != nullptr) || ...); };
}

// A template the board starts to use belongs in this table, or its loss goes unnoticed. The entry
// BALL_NORMAL does double duty: CheckWorld later looks for the body CHECK_BALL_NORMAL that it
// produces, and without that body the test of the ball's density and gravity is skipped.
const WorldTemplate WORLD_TEMPLATES[] = {
    {"PEG_NORMAL", OneOf<Peg>()},
    {"BUMPER_SUPER_BOUNCE_NORMAL", OneOf<Peg>()},
    {"BUCKET_NORMAL", OneOf<Bucket, BorderNormal>()},
    {"BUCKET_LONG", OneOf<Bucket, BorderNormal>()},
    {"BUCKET_SMALL_COLLISION", OneOf<Bucket, BorderNormal>()},
    {"BUCKET_SMALL_COLLISION_BORDER_BOTTOM", OneOf<Body>()},
    {"BUCKET_SMALL_COLLISION_BORDER_SIDE", OneOf<Body>()},
    {"BOTTOM_BUCKET_WALL", OneOf<Body>()},
    {"SPINBAR_FREE_SMALL", OneOf<SpinBar>()},
    {"TEETER_NORMAL", OneOf<SpinBar>()},
    {"REVOLVING_PEG_NORMAL", OneOf<RevolvingPeg>()},
    {"LATCH_NORMAL", OneOf<Latch>()},
    {"BALL_NORMAL", OneOf<BallNormal>()},
};

// Each key may stand in any group of the vector WORLD_INFO; the check does not care which. A key
// is a problem only when no group has it.
const char* const WORLD_INFO_KEYS[] = {"gravity",           "worldSpeed",         "geoRestitution",
                                       "ballRestitution",   "ballRadius",         "ballAngularDamping",
                                       "ballLinearDamping", "ballFixedRotation",  "ballSpeedMax"};

// The lowest order the pachinko board gives the objects it places.
const int FIRST_BOARD_ORDER = 3000;

// The result of one run. The test creates it, the application fills it through a reference, and
// the test reads it after the application is gone, so it must be declared before the application
// and outlive it.
struct Findings
{
    // Section names in the order the lists give them, with a section recorded even if it fails to
    // load. HasData also uses this list to decide whether a section exists.
    std::vector<std::string> sections;
    // One readable line per fault. The run collects them all instead of stopping at the first, so
    // a single run shows everything that is wrong with the data.
    std::vector<std::string> problems;
    // Set after the last check. Without it an application that failed during start-up would leave
    // an empty list of problems and look like a success.
    bool checked = false;
};

// The game on its real data; the check runs once start-up is done, and the
// loop never starts.
class CheckingQuarrixApp : public QuarrixApp
{
public:
    // Keeps its own copy of the folder's name but only a reference to the findings, which have to
    // live as long as the application does.
    CheckingQuarrixApp(const std::string& dataFolder, Findings& findings)
        : m_DataFolder(dataFolder), m_Findings(findings)
    {
    }

    // The base class goes first, because the checks need the managers, stores and scripts that
    // start-up creates. The order among the checks matters in places: CheckResources fills the
    // list of sections that CheckLaunchedNames consults, and CheckScenes leaves the pachinko scene
    // in the scene manager for CheckPachinko. A check that throws or crashes leaves "checked"
    // false.
    void InitializeBeforeMainLoop() override
    {
        QuarrixApp::InitializeBeforeMainLoop();
        // Runs first, so that the later checks look things up in sections that have been loaded
        // already, and so that a faulty file is reported under its own section and name before
        // anything that uses it.
        CheckResources();
        CheckPictures();
        CheckEveryDescriptionBuilds();
        CheckScenes();
        CheckDialogs();
        CheckStrings();
        CheckTuning();
        CheckNamedResources();
        CheckFrontEndFiles();
        CheckWorld();
        CheckMapFiles();
        CheckLandMaps();
        CheckMapNodes();
        CheckLaunchedNames();
        CheckAddresses();
        CheckChildClasses();
        CheckAvatarOutfits();
        CheckCloset();
        CheckLandAmbients();
        CheckWorldMap();
        // Follows the last check and comes before QuitApp, so it vouches for all the checks above
        // having returned. QuitApp is called while the loop has yet to begin, which ends Run()
        // without a frame being played.
        m_Findings.checked = true;
        QuitApp();
    }

protected:
    // Points the application at the folder under test instead of the folder the test program lies
    // in. This is how the same class checks the real data in one test and an altered copy in the
    // others.
    std::string GetExecutableFolder() const override { return m_DataFolder; }

private:
    // Notes the fault and returns, so the caller decides whether to go on. No gtest assertion is
    // used here, because for the tests on a broken copy a problem is the expected result.
    void Problem(const std::string& text) { m_Findings.problems.push_back(text); }

    // The lands' map files, read as the land map reads them: plain files of the data folder.
    void CheckMapFiles()
    {
        for (int land = 1; land <= QuarrixPlayer::LAND_COUNT; ++land)
        {
            std::string data, links;
            const std::string dataName = MapFile::DataFileName(land), linksName = MapFile::ConnectionFileName(land);
            // Both files must open. If either is missing, the checks below have nothing to compare
            // and would report many faults that follow from the first, so the land is left after
            // one message.
            if (!ReadWhole(dataName, data) || !ReadWhole(linksName, links))
            {
                Problem("land " + std::to_string(land) + ": no map files");
                continue;
            }
            // The file names are passed along with the contents so that a message can name the
            // file and the line, as in "mapdata/mapconnection1-guide.dat:2: ...", which one of the
            // tests below relies on.
            for (const std::string& problem : MapDataCheck::Problems(land, dataName, data, linksName, links))
                Problem(problem);
            for (const std::string& problem : MapScreensCheck::Problems(land, dataName, data))
                Problem(problem);
            // Both are filled in by the calls in the condition below. The places are set in the
            // code and not in the data, so the check can compare the two; it runs only if the code
            // knows a place for this land.
            Rectangle_t<float> region;
            Point_t<float> effect;
            if (!SceneLandMap::BossClickRegion(land, region) || !MapNodeSprite::BossEffectLocation(land, effect))
                Problem("land " + std::to_string(land) + ": no boss click region or effect place in the code");
            else
                for (const std::string& problem : MapDataCheck::BossProblems(dataName, data, region, effect))
                    Problem(problem);
            // The avatar stands and walks on the control points.
            std::string points;
            // The file is named after the land, for example mapdata/controlpoints3-guide.dat for
            // land 3. It is checked against both map files, since the paths have to fit the nodes
            // as well as the links between them.
            const std::string pointsName = "mapdata/controlpoints" + std::to_string(land) + "-guide.dat";
            if (!ReadWhole(pointsName, points))
                Problem("land " + std::to_string(land) + ": no control points " + pointsName);
            else
                for (const std::string& problem : MapDataCheck::PathProblems(data, links, pointsName, points))
                    Problem(problem);
        }
    }

    // The land scenes with what their code looks up, and the resources it asks for.
    void CheckLandMaps()
    {
        // Names the land map's code looks up in each of the eight scenes. One list serves all
        // lands, so a node that only one land has must not be added here.
        const std::vector<const char*> children = {
            "mapitemscontainer", "MAP_NODE_ZORDER_PLACEHOLDER", "AVATAR_ZORDER_PLACEHOLDER", "Boss_Idle",
            "Boss_Angry", "bosstitle", "MAP_SCROLL_UP", "MAP_SCROLL_DOWN", "MAP_SCROLL_LEFT", "MAP_SCROLL_RIGHT",
            "COIN_NUM", "PARTICLE_HIDDEN_UNLOCKED", "BOSS_CLICK_REGION", "BUTTON_MAP_MAIN_MENU", "LAND_COMPLETE",
            "Boss_Stars"};
        // Pairs of a button and the command it has to send. A button with a misspelt command still
        // draws and clicks, but the scene would ignore it, and a test for the child's name alone
        // would not show that.
        const std::pair<const char*, const char*> commands[] = {
            {"MAP_SCROLL_UP", "SCROLL_UP"},       {"MAP_SCROLL_DOWN", "SCROLL_DOWN"},
            {"MAP_SCROLL_LEFT", "SCROLL_LEFT"},   {"MAP_SCROLL_RIGHT", "SCROLL_RIGHT"},
            {"BUTTON_MAP_MAIN_MENU", "MAIN_MENU"}, {"BOSS_CLICK_REGION", "BOSS_REGION_CLICKED"}};
        for (int land = 1; land <= QuarrixPlayer::LAND_COUNT; ++land)
        {
            const std::string name = "SCENE_LAND_" + std::to_string(land);
            // The smart pointer owns the scene for one turn of the loop; the pointer from the cast
            // below is only a view of it. The scene is built directly from the data and is not
            // handed to the scene manager.
            SmartPtr<GameNode> node = m_DataManager->ConstructScene(name);
            auto* scene = dynamic_cast<SceneLandMap*>(node.get());
            if (!scene)
            {
                Problem(name + ": not built as a land map");
                continue;
            }
            // The number has to be set before Initialize(), for the scene is one class for all
            // lands and must know which land it is when it sets itself up.
            scene->SetMapNumber(land);
            scene->Initialize();
            ExpectChildren(scene, children);
            // Below the scene's content node: a component of the description, then the container.
            int levels = -1;
            // Climbs from the container to the scene, counting from -1. The container itself makes
            // 0, its component 1, the content node 2, and the climb stops at the scene. If the
            // container is missing the loop does not run and the count stays at -1, so that case
            // is reported as well.
            for (GameNode* up = scene->GetChild("mapitemscontainer", true); up && up != scene; up = up->GetParent())
                ++levels;
            if (levels != 2)
                Problem(name + ": mapitemscontainer is not two levels below the scene's components");
            if (!dynamic_cast<NumberLabel*>(scene->GetChild("COIN_NUM", true)))
                Problem(name + ": COIN_NUM is no number label");
            for (const auto& command : commands)
            {
                // The cast turns a missing child and a child of another class into null alike, so
                // one message covers both, and GetCommand() is called only on a real button.
                auto* button = dynamic_cast<Button*>(scene->GetChild(command.first, true));
                if (!button || button->GetCommand() != command.second)
                    Problem(name + ": " + command.first + " is no button sending " + command.second);
            }
            // The figure covers the click region, as the code places the region.
            Rectangle_t<float> region;
            auto* figure = dynamic_cast<Sprite*>(scene->GetChild("Boss_Idle", true));
            // The order of the conditions matters: BossClickRegion fills the region that the
            // comparisons after it read. The figure must reach at least as far as the region on
            // all four sides. A region from x 100 to 150 is covered by a figure from 90 to 160,
            // but not by one from 110 to 160. A missing figure is skipped here because
            // ExpectChildren has named it already.
            if (figure && SceneLandMap::BossClickRegion(land, region) &&
                (figure->GetX() > region.x || figure->GetY() > region.y ||
                 figure->GetX() + figure->GetWidth() < region.x + region.width ||
                 figure->GetY() + figure->GetHeight() < region.y + region.height))
                Problem(name + ": Boss_Idle does not cover the boss's click region");
            const std::string section = LAND_SECTIONS[land - 1];
            // The stinger is a sound and the loop below a stream. They are fetched through
            // different getters, so an entry of the wrong kind in the data counts as missing.
            if (!IsSound(*m_ResourceManager, "SOUND_MAP_STINGER", section.c_str()))
                Problem(section + ":SOUND_MAP_STINGER missing");
            if (!IsStream(*m_ResourceManager, "SOUND_MAP_AMBIENT_LOOP", section.c_str()))
                Problem(section + ":SOUND_MAP_AMBIENT_LOOP missing");
        }
        // From here on the resources are shared by all lands, so they are asked for once, after
        // the loop.
        if (!IsSound(*m_ResourceManager, "SOUND_AVATAR_TELEPORT", "scenelandmap"))
            Problem("scenelandmap:SOUND_AVATAR_TELEPORT missing");
        if (!IsParticles(*m_ResourceManager, "PARTICLE_HIDDEN_UNLOCKED", "scenelandmap"))
            Problem("scenelandmap:PARTICLE_HIDDEN_UNLOCKED missing");
        if (!m_ResourceManager->GetImage("AVATAR_BASE_SMALL_SHADOW", "avatarsmall"))
            Problem("avatarsmall:AVATAR_BASE_SMALL_SHADOW missing");
    }

    // What the map nodes draw and play, and the covers and pockets of each
    // land, which must name nodes the land has.
    void CheckMapNodes()
    {
        for (const char* effect :
             {"PARTICLE_KEY_INTRO", "PARTICLE_SECONDARY_OBJECTIVE_SPIN", "PARTICLE_SECONDARY_OBJECTIVE_GIFTBOX",
              "PARTICLE_MAPNODESPRITE_EXPLOSION", "PARTICLE_UNLOCKED_CHALLENGE", "PARTICLE_BOSSUNLOCK",
              "PARTICLE_UNLOCKEDSHOP", "PARTICLE_UNLOCKEDSHOPINTRO", "PARTICLE_UNLOCKEDARCADE",
              "PARTICLE_UNLOCKEDARCADEINTRO"})
            if (!IsParticles(*m_ResourceManager, effect, "scenelandmap"))
                Problem(std::string("scenelandmap:") + effect + " missing");
        if (!IsSound(*m_ResourceManager, "SOUND_BOSS_UNLOCKED_STINGER", "scenelandmap"))
            Problem("scenelandmap:SOUND_BOSS_UNLOCKED_STINGER missing");
        for (int land = 1; land <= QuarrixPlayer::LAND_COUNT; ++land)
        {
            std::string data;
            // Passed over without a message, because CheckMapFiles has already reported a land
            // without its map file.
            if (!ReadWhole(MapFile::DataFileName(land), data))
                continue;
            // The parser gives one entry per node, so the size is the number of nodes. Overlay
            // names count from 0, which makes the valid indices 0 to nodes - 1: with 22 nodes,
            // SPOT_OVERLAY_21 is the last one allowed.
            const int nodes = static_cast<int>(MapFile::ParseMapData(data.data(), data.size(), "").size());
            const std::string name = "SCENE_LAND_" + std::to_string(land);
            SmartPtr<GameNode> built = m_DataManager->ConstructScene(name);
            auto* scene = dynamic_cast<SceneLandMap*>(built.get());
            if (!scene)
                continue;
            scene->SetMapNumber(land);
            scene->Initialize();
            int covers = 0;
            // An explicit stack of nodes still to visit, starting with the scene. Each turn takes
            // one node, puts its children on the stack and then examines the node's name, so the
            // whole tree is covered whatever its depth. The order of the visits does not matter
            // for the result.
            std::vector<GameNode*> open = {scene};
            while (!open.empty())
            {
                GameNode* node = open.back();
                open.pop_back();
                for (GameNode* child = node->GetFirstChild(); child; child = child->GetSibling())
                    open.push_back(child);
                const std::string child = node->GetName();
                // The prefix is compared at the start of the name only. AMB_SPOT_OVERLAY_4
                // therefore matches the second prefix and not the first, although it contains it,
                // and no name is examined twice.
                for (const char* prefix : {"SPOT_OVERLAY_", "AMB_SPOT_OVERLAY_", "SPOT_POCKET_"})
                {
                    const std::string start = prefix;
                    if (child.compare(0, start.size(), start) != 0)
                        continue;
                    const std::string digits = child.substr(start.size());
                    const int index = std::atoi(digits.c_str());
                    // atoi gives 0 for text that is no number, which would pass as the first node.
                    // The first character is therefore tested to be a digit, and an empty rest is
                    // refused before that character is read. The cast to unsigned char is needed
                    // because isdigit is undefined for negative values.
                    if (digits.empty() || !std::isdigit(static_cast<unsigned char>(digits[0])) || index >= nodes)
                        Problem(name + ": " + child + " names no node of the land");
                    // Adds 1 for a plain cover and 0 for the other two prefixes. The total is used
                    // only to notice a land that has no covers at all.
                    covers += start == "SPOT_OVERLAY_";
                }
            }
            if (covers == 0)
                Problem(name + ": no covers over its nodes");
        }
    }

    // Returns false only when the file cannot be opened; an empty file is a success with nothing
    // added. The data is appended to what the string already holds, so callers pass an empty one.
    // The file goes through the engine's FOpen and not through a stream, so the path is resolved
    // as it is for the game.
    static bool ReadWhole(const std::string& path, std::string& bytes)
    {
        FILE* file = FOpen(path, "rb");
        if (!file)
            return false;
        char buffer[8192];
        // Reads blocks until one comes back empty. The last block is usually shorter than the
        // buffer, which is why the number of bytes read is passed to append.
        for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            bytes.append(buffer, read);
        FClose(file);
        return true;
    }

    // Loads everything the lists mention, whether a scene uses it or not. It goes through the
    // lists, then the sections, then the objects of each section, and asks each object for its
    // error afterwards, since a failed load leaves its mark on the object.
    void CheckResources()
    {
        for (const char* file : RESOURCE_LISTS)
        {
            PropertyStore list;
            list.SetArchiveType(ArchiveFlags());
            // A list that does not load and a list without the vector "Sections" are the same
            // fault here: there is nothing to go through. The other list is still checked.
            if (!list.LoadStore(file, ArchiveFlags()) || !list.GetVector("Sections"))
            {
                Problem(std::string(file) + ": no list of sections");
                continue;
            }
            std::shared_ptr<PropertyVector> sections = list.GetVector("Sections");
            for (int i = 0; i < sections->GetCount(); ++i)
            {
                const std::string name = sections->GetNode(i)->GetPropString("name");
                // Recorded before the section is loaded, so the comparison with SECTIONS shows
                // what the list says even when a section fails.
                m_Findings.sections.push_back(name);
                m_ResourceManager->WaitingFor(name, true);
                // Waits until the section asked for in the line above is in, so that the lookup
                // below does not run ahead of the loading.
                m_ResourceManager->WaitForLoadingComplete(10);
                std::shared_ptr<ResourceSection> section = m_ResourceManager->GetSection(name);
                if (!section)
                {
                    Problem("section " + name + " missing");
                    continue;
                }
                for (const auto& entry : section->GetObjects())
                {
                    // Asks for each object by name so that its file is read now and not at its
                    // first use in the game. Only after that does GetError() tell anything about
                    // the file.
                    m_ResourceManager->LoadResource(entry.first, name);
                    if (entry.second->GetError() != RESOURCE_ERROR_NONE)
                        Problem(name + ":" + entry.first + " " + entry.second->GetErrorMessage());
                }
            }
        }
    }

    void CheckPictures()
    {
        for (const Picture& picture : Pictures())
        {
            const std::string id = picture.section + ":" + picture.name;
            std::shared_ptr<Image> image = m_ResourceManager->GetImage(picture.name, picture.section);
            if (!image)
            {
                Problem(id + " missing");
                continue;
            }
            // A wrong count is reported, and the sizes are looked at all the same. The last frame
            // below is therefore taken from the image's own count and not from the expected one.
            if (image->GetFrameCount() != picture.frames)
                Problem(id + ": " + std::to_string(image->GetFrameCount()) + " frames");
            // The first and the last frame are enough to notice a sheet cut with the wrong grid.
            // For a picture of one frame both numbers are 0, so a wrong size is listed twice.
            for (int frame : {0, image->GetFrameCount() - 1})
            {
                std::shared_ptr<ImageFrame> f = image->GetFrame(frame);
                if (!f || f->GetWidth() != picture.width || f->GetHeight() != picture.height)
                    Problem(id + ": frame " + std::to_string(frame) + " is not " + std::to_string(picture.width) +
                            " by " + std::to_string(picture.height));
            }
        }
    }

    // Every scene and dialog of the stores builds something, and a scene its components.
    void CheckEveryDescriptionBuilds()
    {
        for (const auto& entry : m_DataManager->GetScenes().GetPropertyMap())
        {
            // Built without any expectation about the class, just to see that the description
            // yields something. For a land map the number is read from the name behind the 11
            // characters of "SCENE_LAND_", so SCENE_LAND_4 becomes 4.
            SmartPtr<GameNode> node = m_DataManager->ConstructScene(entry.first);
            // A land map is opened with its land, which its name carries.
            if (auto* land = dynamic_cast<SceneLandMap*>(node.get()))
                land->SetMapNumber(std::atoi(entry.first.c_str() + std::string("SCENE_LAND_").size()));
            // Comes after the land number has been set, because Initialize() builds the scene's
            // components and a land map needs its number by then. What goes wrong while building
            // is reported as debug output and caught by g_Lines.
            if (auto* scene = dynamic_cast<Scene*>(node.get()))
                scene->Initialize();
            else
                Problem("scene " + entry.first + " builds no scene");
        }
        // The built dialog is a temporary that lives until the end of the condition, so the raw
        // pointer is valid for the cast and nothing has to be released afterwards.
        for (const auto& entry : m_DataManager->GetDialogs().GetPropertyMap())
            if (!dynamic_cast<Dialog*>(m_DataManager->ConstructDialog(entry.first).get()))
                Problem("dialog " + entry.first + " builds no dialog");
    }

    // Searches the whole tree below the root, not just its direct children, so the data may group
    // nodes freely. It proves that a name exists and no more; CheckChildClasses and the other
    // checks look at the class where the code casts. A name given twice is reported twice.
    void ExpectChildren(GameNode* root, const std::vector<const char*>& children)
    {
        for (const char* child : children)
            if (!root->GetChild(child, true))
                Problem(root->GetName() + ": no child " + child);
    }

    void CheckScenes()
    {
        // Two tests that several rows of the table share. "play" is the loosest one: it accepts
        // any scene derived from SceneGameBase, and rows whose scene has a class of its own bring
        // their own lambda.
        auto fade = [](GameNode* node) { return dynamic_cast<SceneTransitionFadeBlack*>(node) != nullptr; };
        auto play = [](GameNode* node) { return dynamic_cast<SceneGameBase*>(node) != nullptr; };
        // One row per scene: the name in the store, the class it must build and the names its code
        // looks up. A child added to a scene's code should be added to its row, or to the helper
        // that makes the list, or its absence from the data will not be noticed.
        const Description scenes[] = {
            {"SCENE_SPLASH", [](GameNode* node) { return dynamic_cast<SceneSplash*>(node) != nullptr; }, {"TITLE"}},
            {"SCENE_LOAD", [](GameNode* node) { return dynamic_cast<SceneLoad*>(node) != nullptr; },
             {"BACKDROP", "BAR_FRAME", "PROGRESS_BAR", "LABEL", "PARTNER_ENGINE"}},
            {"TRANSITION_SPLASH", fade, {}},
            {"TRANSITION_LOADED", fade, {"LOADING_LABEL"}},
            {"SCENE_SELECTION", [](GameNode* node) { return dynamic_cast<SceneSelection*>(node) != nullptr; },
             {"BUTTON_PLAY_QUEST", "BUTTON_PLAY_QUICKPLAY", "BUTTON_CREDITS", "BUTTON_EXTRAS", "LABEL_PLAYERNAME",
              "BUTTON_CHANGENAME", "BUTTON_HOWTOPLAY", "BUTTON_SETTINGS", "BUTTON_HIGHSCORES", "BUTTON_QUIT", "LOGO"}},
            {"SCENE_QUICKPLAY", [](GameNode* node) { return dynamic_cast<SceneQuickPlay*>(node) != nullptr; },
             {"BUTTON_BACK"}},
            // Developer builds only.
            {"SCENE_MAP", [](GameNode* node) { return dynamic_cast<SceneMap*>(node) != nullptr; }, LaunchButtons()},
            {"TRANSITION_TIP", [](GameNode* node) { return dynamic_cast<SceneTransitionTip*>(node) != nullptr; },
             {"CONTENTS", "TEXT", "LOADING"}},
            {"TRANSITION_TIP_NODELAY",
             [](GameNode* node) { return dynamic_cast<SceneTransitionTip*>(node) != nullptr; },
             {"CONTENTS", "TEXT", "LOADING"}},
            {"TRANSITION_BACKGROUND",
             [](GameNode* node) { return dynamic_cast<TransitionBackground*>(node) != nullptr; },
             {"BACKGROUND", "LOADING"}},
            {"SCENE_GAME_CLASSIC", play, PlaySceneChildren({"CONSOLE_FRAME_1"})},
            {"SCENE_GAME_RELAPSE", play, PlaySceneChildren({"CONSOLE_FRAME_1"})},
            {"SCENE_GAME_CONTINUOUS", play, PlaySceneChildren({"CONSOLE_FRAME_1"})},
            {"SCENE_GAME_COUNTDOWN", play, PlaySceneChildren({"CONSOLE_FRAME_1"})},
            {"SCENE_GAME_STRATEGY",
             [](GameNode* node) { return dynamic_cast<SceneGameStrategy*>(node) != nullptr; },
             PlaySceneChildren({"CONSOLE_FRAME_1"})},
            {"SCENE_GAME_BOSS_FOURWAY", play,
             PlaySceneChildren({"CONSOLE_FRAME_1", "CONSOLE_FRAME_2", "CONSOLE_FRAME_3", "CONSOLE_FRAME_4"})},
            {"SCENE_GAME_BLOCKTOPUS_BOSS",
             [](GameNode* node) { return dynamic_cast<SceneGameBlocktopusBoss*>(node) != nullptr; },
             BossSceneChildren({"CONSOLE_FRAME_1", "GAME_BOARD_SINGLE_BLUEPRINT"})},
            // The double-board and puzzle play scenes.
            {"SCENE_GAME_DOUBLE_CLASSIC",
             [](GameNode* node) { return dynamic_cast<SceneGameDoubleClassic*>(node) != nullptr; }, DoubleChildren()},
            {"SCENE_GAME_DOUBLE_RELAPSE",
             [](GameNode* node) { return dynamic_cast<SceneGameDoubleRelapse*>(node) != nullptr; }, DoubleChildren()},
            {"SCENE_GAME_DOUBLE_STRATEGY",
             [](GameNode* node) { return dynamic_cast<SceneGameDoubleStrategy*>(node) != nullptr; }, DoubleChildren()},
            {"SCENE_GAME_DOUBLE_CONTINUOUS",
             [](GameNode* node) { return dynamic_cast<SceneGameDoubleContinuous*>(node) != nullptr; },
             DoubleChildren()},
            {"SCENE_GAME_PUZZLE", [](GameNode* node) { return dynamic_cast<SceneGamePuzzle*>(node) != nullptr; },
             PlaySceneChildren({"CONSOLE_FRAME_1", "BUTTON_PUZZLE_HINT", "PUZZLE_HINT_NUM", "BUTTON_PUZZLE_UNDO"})},
            // Developer builds only: the tiny board and the puzzle editor.
            {"SCENE_GAME_TINY", play, PlaySceneChildren({"CONSOLE_FRAME_1"})},
            {"SCENE_GAME_PUZZLE_EDITOR",
             [](GameNode* node) { return dynamic_cast<SceneGamePuzzleEditor*>(node) != nullptr; },
             {"LABEL_PUZZLENAME", "BUTTON_PUZZLE_NAME", "INSERT_ICON", "LABEL_PALETTE_NUMBER",
              "CONSOLE_POWERUP_HOLDER", "GAMEBOARD_Z_PLACEHOLDER", "CONSOLE_LINES_LEFT", "CONSOLE_LEVEL",
              "CONSOLE_SCORE", "LINES_LEFT_NUM", "LEVEL_NUM", "SCORE_NUM", "BUTTON_MENU", "BUTTON_PAUSE",
              "BUTTON_PUZZLE_UNDO", "BUTTON_PUZZLE_HINT", "PUZZLE_HINT_NUM", "BUTTON_PUZZLEEDITOR_EDIT",
              "BUTTON_PUZZLEEDITOR_NEW", "BUTTON_PUZZLEEDITOR_LOAD", "BUTTON_PUZZLEEDITOR_SAVE",
              "BUTTON_PUZZLEEDITOR_UNDO", "BUTTON_PUZZLEEDITOR_REDO", "BUTTON_PUZZLEEDITOR_TEST",
              "BUTTON_PUZZLEEDITOR_CLEAR", "BUTTON_PUZZLEEDITOR_FILL", "BUTTON_BACK_TO_MENU", "LEVEL_COMPLETE",
              "GAME_OVER", "LEVEL_COMPLETE_TEXT", "SECONDARY_LOSE", "AVATAR_ZORDER_PLACEHOLDER",
              "MENU_POPUP_Z_ORDER_PLACEHOLDER"}},
            // The quest's end.
            {"SCENE_QUEST_COMPLETE",
             [](GameNode* node) { return dynamic_cast<SceneQuestComplete*>(node) != nullptr; },
             {"BUTTON_MENU", "CONGRATULATIONS_TITLE", "BEAT_GAME_TEXT", "PLAYER_NAME", "MESSAGE_START",
              "CREDITS_TITLE", "CREDITS_NAME", "FOREGROUND_RIGHT", "AVATAR_GUIDE"}},
            // The shop.
            {"SCENE_SHOP", [](GameNode* node) { return dynamic_cast<SceneShop*>(node) != nullptr; }, ShopChildren()},
            // The casino lobby.
            {"SCENE_CASINO", [](GameNode* node) { return dynamic_cast<SceneCasino*>(node) != nullptr; },
             {"BUTTON_PLAY_SLOTS", "BUTTON_PLAY_HILO", "BUTTON_PLAY_WHEEL", "BUTTON_PLAY_PACH", "EXIT_CASINO",
              "BUTTON_MENU", "ICON_SLOTS", "ICON_WHEEL", "ICON_PACH", "ICON_HILO", "SLOTS_LOCK", "PACHINKO_LOCK",
              "HILO_LOCK", "FONT_TTL_COINS", "SPINS_LEFT"}},
            // The slot machine.
            {"SCENE_SLOTS", [](GameNode* node) { return dynamic_cast<SceneSlots*>(node) != nullptr; },
             {"BTN_SLOTS_SPIN", "BTN_LINE_1", "BTN_LINE_2", "BTN_LINE_3", "BTN_LINE_4", "BTN_LINE_5", "BTN_BPL_01",
              "BTN_BPL_05", "BTN_BPL_10", "BTN_BPL_20", "BTN_CASINO", "BUTTON_RULES", "FONT_TTL_COINS", "FONT_TTL_BET",
              "FONT_TTL_BET_BLING", "FONT_WINNINGS", "LINE1_WINLINE", "LINE2_WINLINE", "LINE3_WINLINE",
              "LINE4_WINLINE", "LINE5_WINLINE", "SHEEN_HEADER", "SHEEN_OVERLAY", "HIGHLIGHT_COLOR_BLOCK_1",
              "HIGHLIGHT_COLOR_BLOCK_2", "HIGHLIGHT_COLOR_BLOCK_3", "HIGHLIGHT_COLOR_BLOCK_4",
              "HIGHLIGHT_COLOR_BLOCK_5", "HIGHLIGHT_COLOR_BLOCK_6", "HIGHLIGHT_COLOR_BLOCK_7",
              "HIGHLIGHT_COLOR_BLOCK_8", "HIGHLIGHT_COLOR_BLOCK_9", "HIGHLIGHT_COLOR_BLOCK_10",
              "HIGHLIGHT_COLOR_BLOCK_11", "BACKGROUND_FRAME_LEFT", "WIN_ANIMATIONS_ZORDER_PLACEHOLDER"}},
            // Hi-lo.
            {"SCENE_HILO", [](GameNode* node) { return dynamic_cast<SceneHiLo*>(node) != nullptr; }, HiLoChildren()},
            // The snowman, ice cube and city battles.
            {"SCENE_GAME_ABOMBINABLESNOWMAN_BOSS",
             [](GameNode* node) { return dynamic_cast<SceneGameAbombinableSnowmanBoss*>(node) != nullptr; },
             BossSceneChildren({"CONSOLE_FRAME_1", "CONSOLE_FRAME_2", "CONSOLE_BLOCK_COVER_BOTTOM_2",
                                "CONSOLE_BLOCK_COVER_TOP_2", "GAME_BOARD_DOUBLE_BLUEPRINT", "BOSS_VS", "PLAYER_NAME",
                                "CONSOLE_LINES_LEFT", "AI_CURSOR_Z_PLACEHOLDER"})},
            {"SCENE_GAME_ICECUBE_BOSS",
             [](GameNode* node) { return dynamic_cast<SceneGameIceCubeBoss*>(node) != nullptr; },
             BossSceneChildren({"CONSOLE_FRAME_1", "GAME_BOARD_SINGLE_BLUEPRINT"})},
            {"SCENE_GAME_CITY_BOSS", [](GameNode* node) { return dynamic_cast<SceneGameCityBoss*>(node) != nullptr; },
             BossSceneChildren({"CONSOLE_FRAME_1", "GAME_BOARD_SINGLE_BLUEPRINT"})},
            // The blockodile battle: the two-board frame with the computer's tint and the player's name.
            {"SCENE_GAME_BLOCKODILE_BOSS",
             [](GameNode* node) { return dynamic_cast<SceneGameBlockodileBoss*>(node) != nullptr; },
             BossSceneChildren({"GAME_BOARD_DOUBLE_BLUEPRINT", "CONSOLE_FRAME_2", "CONSOLE_BLOCK_COVER_BOTTOM_2",
                                "CONSOLE_BLOCK_COVER_TOP_2", "BOSS_VS", "PLAYER_NAME", "CONSOLE_LINES_LEFT",
                                "AI_CURSOR_Z_PLACEHOLDER", "AI_CURSOR"})},
            // The block widow battle: the two-board frame with the opponent's pointer.
            {"SCENE_GAME_BLOCKWIDOW_BOSS",
             [](GameNode* node) { return dynamic_cast<SceneGameBlockWidowBoss*>(node) != nullptr; },
             [] {
                 std::vector<const char*> children = BossSceneChildren(
                     {"CONSOLE_FRAME_1", "CONSOLE_FRAME_2", "GAME_BOARD_DOUBLE_BLUEPRINT", "CONSOLE_BLOCK_COVER_TOP_2",
                      "CONSOLE_BLOCK_COVER_BOTTOM_2", "BOSS_VS", "PLAYER_NAME", "CONSOLE_LINES_LEFT",
                      "AI_CURSOR_Z_PLACEHOLDER", "AI_CURSOR"});
                 return children;
             }()},
            // The water boss battle: one full-size board.
            {"SCENE_GAME_WATER_BOSS",
             [](GameNode* node) { return dynamic_cast<SceneGameWaterBoss*>(node) != nullptr; },
             BossSceneChildren({"CONSOLE_FRAME_1", "GAME_BOARD_SINGLE_BLUEPRINT"})},
            // The alien and moon battles.
            {"SCENE_GAME_ALIEN_BOSS",
             [](GameNode* node) { return dynamic_cast<SceneGameAlienBoss*>(node) != nullptr; },
             BossSceneChildren({"CONSOLE_FRAME_1", "CONSOLE_FRAME_2", "GAME_BOARD_DOUBLE_BLUEPRINT", "BOSS_VS",
                                "PLAYER_NAME", "CONSOLE_LINES_LEFT", "AI_CURSOR_Z_PLACEHOLDER",
                                "CONSOLE_BLOCK_COVER_TOP_2", "CONSOLE_BLOCK_COVER_BOTTOM_2"})},
            {"SCENE_GAME_MOON_BOSS",
             [](GameNode* node) { return dynamic_cast<SceneGameMoonBoss*>(node) != nullptr; },
             BossSceneChildren({"CONSOLE_FRAME_1", "CONSOLE_FRAME_2", "CONSOLE_FRAME_3", "CONSOLE_FRAME_4",
                                "GAME_BOARD_4WAY_BLUEPRINT", "CONSOLE_LINES_LEFT", "CONSOLE_BLOCK_COVER_TOP_3",
                                "CONSOLE_BLOCK_COVER_BOTTOM_3", "CONSOLE_BLOCK_COVER_TOP_4",
                                "CONSOLE_BLOCK_COVER_BOTTOM_4"})},
            // The prize wheel.
            {"SCENE_WHEEL_OF_FORTUNE",
             [](GameNode* node) { return dynamic_cast<SceneWheelOfFortune*>(node) != nullptr; }, WheelChildren()},
            // The pachinko.
            {"SCENE_PACHINKO", [](GameNode* node) { return dynamic_cast<ScenePachinko*>(node) != nullptr; },
             PachinkoChildren()},
            // The world map.
            {"SCENE_WORLD_MAP", [](GameNode* node) { return dynamic_cast<SceneWorldMap*>(node) != nullptr; },
             WorldMapChildren()},
        };
        for (const Description& description : scenes)
        {
            // A scene that start-up has already put into the manager is used as it is, and a new
            // one is made only if there is none. Scenes made here stay with the manager, which is
            // what CheckPachinko depends on.
            Scene* scene = m_SceneManager->GetScene(description.name);
            if (!scene)
                scene = m_SceneManager->CreateScene(description.name, "");
            if (!scene || !description.isClass(scene))
            {
                Problem(std::string(description.name) + ": not built as its class");
                continue;
            }
            // The components named in the children list come into being here, so the lookup below
            // would find next to nothing if the two lines were swapped.
            scene->Initialize();
            ExpectChildren(scene, description.children);
        }
        CheckMenus();
        // Has to come after the loop above, since it takes the pachinko scene from the manager and
        // does not build it.
        CheckPachinko();
        // The loading scene shows the loading, so the way into it must not wait for it.
        SmartPtr<GameNode> way = m_DataManager->ConstructScene("TRANSITION_SPLASH");
        // The transition is declared in the if statement itself and tested after the semicolon. A
        // description that builds no transition at all fails in the same way as one that waits.
        if (auto* transition = dynamic_cast<SceneTransition*>(way.get()); !transition || transition->GetWait())
            Problem("TRANSITION_SPLASH waits for loading");
    }

    // The pachinko as described: a hidden sorry sign at every bucket that pays
    // nothing, and the cups' tikis as frame strips.
    void CheckPachinko()
    {
        // The scene built and initialised by the children check above.
        Scene* built = m_SceneManager->GetScene(ScenePachinko::NAME);
        // Leaves without a message, because the loop in CheckScenes has already reported a scene
        // that could not be built.
        if (!built)
            return;
        for (int n = 1; n <= 19; ++n)
        {
            // Only buckets with a payout of 0 go on to the test below; one that pays something
            // needs no sign.
            if (m_BasicProperties->m_IntProperties["PACHINKO_BUCKET_PAYOUT_MULTIPLIER_" + std::to_string(n)] != 0)
                continue;
            const std::string name = "SORRY_BUCKET_" + std::to_string(n);
            GameNode* sorry = built->GetChild(name, true);
            // The sign must be a sprite and must start out hidden, since it is shown when a ball
            // falls into the bucket. A visible sign in the data would stand there from the start.
            if (!dynamic_cast<Sprite*>(sorry) || sorry->IsVisible())
                Problem(std::string("SCENE_PACHINKO: bucket ") + std::to_string(n) +
                        " pays nothing but has no hidden sprite " + name);
        }
        for (int b = 14; b <= 16; ++b)
        {
            const std::string name = "WIN_ANIM_TIKI_BUCKET_" + std::to_string(b);
            auto* tiki = dynamic_cast<Sprite*>(built->GetChild(name, true));
            // A single frame would load and draw without complaint but stand still, so at least
            // two are required.
            if (!tiki || tiki->GetFrameCount() < 2)
                Problem("SCENE_PACHINKO: " + name + " is no sprite with frames");
        }
    }

    // What the menus' code looks up beyond plain children: the more-games
    // button's class, quick play's nodes of every mode with their kinds and
    // commands, the transitions' times and the menu's script functions.
    void CheckMenus()
    {
        // Builds a scene of its own for the test and drops it at the end of the function. A scene
        // that fails to build is skipped here, as CheckScenes has its row for it.
        SmartPtr<GameNode> menu = m_DataManager->ConstructScene("SCENE_SELECTION");
        if (auto* scene = dynamic_cast<Scene*>(menu.get()))
        {
            scene->Initialize();
            // The button's absence is a problem only if the game settings ask for it to be shown.
            // Without settings, or with the button switched off, the data may leave it out.
            if (!dynamic_cast<ButtonURL*>(scene->GetChild("BUTTON_MORE_GAMES", true)) &&
                m_GameSettings && m_GameSettings->ShowMoreGamesButton())
                Problem("SCENE_SELECTION: BUTTON_MORE_GAMES is no URL button");
            if (!dynamic_cast<Label*>(scene->GetChild("LABEL_PLAYERNAME", true)))
                Problem("SCENE_SELECTION: LABEL_PLAYERNAME is no label");
        }
        SmartPtr<GameNode> quickPlay = m_DataManager->ConstructScene("SCENE_QUICKPLAY");
        if (auto* scene = dynamic_cast<Scene*>(quickPlay.get()))
        {
            scene->Initialize();
            for (int index = 0; index < GameModes::QUICK_PLAY_COUNT; ++index)
            {
                // The names of a mode's nodes come from the game's table of modes, so a mode added
                // there is checked here without a change.
                const GameModes::QuickPlayNodes& mode = GameModes::FindQuickPlay(index)->quickPlay;
                // An entry of the table may be null, which means that the mode has no such node;
                // the test of "name" passes over it.
                for (const char* name : {mode.playButton, mode.lock, mode.console, mode.description})
                    if (name && !scene->GetChild(name, true))
                        Problem(std::string("SCENE_QUICKPLAY: no child ") + name);
                if (!dynamic_cast<Button*>(scene->GetChild(mode.playButton, true)))
                    Problem(std::string("SCENE_QUICKPLAY: ") + mode.playButton + " is no button");
                // The label is optional in the same way: a mode without one skips the test, a mode
                // with one needs a NumberLabel under that name.
                if (mode.label && !dynamic_cast<NumberLabel*>(scene->GetChild(mode.label, true)))
                    Problem(std::string("SCENE_QUICKPLAY: ") + mode.label + " is no number label");
                // Puts each arrow next to its command, so that the loop below can treat up and
                // down alike. A mode without arrows has null here and is passed over.
                const std::pair<const char*, const char*> arrows[] = {{mode.up, mode.upCommand},
                                                                      {mode.down, mode.downCommand}};
                for (const auto& arrow : arrows)
                {
                    if (!arrow.first)
                        continue;
                    auto* button = dynamic_cast<Button*>(scene->GetChild(arrow.first, true));
                    if (!button || button->GetCommand() != arrow.second)
                        Problem(std::string("SCENE_QUICKPLAY: ") + arrow.first + " is no button sending " +
                                arrow.second);
                }
            }
        }
        // Developer builds only: every launch is a button.
        SmartPtr<GameNode> map = m_DataManager->ConstructScene("SCENE_MAP");
        if (auto* scene = dynamic_cast<Scene*>(map.get()))
        {
            scene->Initialize();
            for (const char* name : LaunchButtons())
                if (!dynamic_cast<Button*>(scene->GetChild(name, true)))
                    Problem(std::string("SCENE_MAP: ") + name + " is no button");
        }
        // The times in milliseconds that the two transitions must have. They share a class and a
        // list of children, so the time is what tells them apart.
        const std::pair<const char*, int> tips[] = {{"TRANSITION_TIP", 4000}, {"TRANSITION_TIP_NODELAY", 0}};
        for (const auto& tip : tips)
        {
            SmartPtr<GameNode> node = m_DataManager->ConstructScene(tip.first);
            auto* transition = dynamic_cast<SceneTransitionTip*>(node.get());
            // Nothing has updated the transition since it was built, so the time left is still the
            // full time from the data.
            if (!transition || transition->GetTimeLeft() != tip.second)
                Problem(std::string(tip.first) + ": no tip transition of " + std::to_string(tip.second) + " ms");
        }
        // The code calls these by name, and a name the scripts do not define would go unnoticed
        // until the call. Some names come from constants of the scene's class, the others are
        // repeated here as text and have to follow a change in the code.
        for (const char* function :
             {SceneSelection::LUA_PREPARE_LOGO, SceneSelection::LUA_DROP_LOGO, SceneSelection::LUA_START_AMBIENTS,
              "LEVELCOMPLETE_showSequence", "LEVELCOMPLETE_hideSequence", "GAMEOVER_showSequence"})
            if (!GetLua(function).IsFunction())
                Problem(std::string("the scripts define no function ") + function);
        // Hi-lo's card scripts and the quest's end.
        for (const char* function : {"HILO_dealCard", "HILO_foldCards", SceneQuestComplete::LUA_START_SEQUENCE})
            if (!GetLua(function).IsFunction())
                Problem(std::string("the scripts define no function ") + function);
    }

    void CheckDialogs()
    {
        // Set up like the table in CheckScenes, one row per dialog with its class and the children
        // its code looks up. Rows of the same class can differ in their children, as the three
        // versions of the extras do.
        const Description dialogs[] = {
            {"DIALOG_YESNO",
             [](GameNode* node) { return dynamic_cast<DialogYesNo*>(node) != nullptr; },
             {"HEADER", "MESSAGE", "BUTTON_YES", "BUTTON_NO", "BUTTONHOME1", "BUTTONHOME2"}},
            {"DIALOG_MENU", [](GameNode* node) { return dynamic_cast<DialogMenu*>(node) != nullptr; },
             {"BUTTON_RESUME", "BUTTON_HOWTOPLAY", "BUTTON_SETTINGS", "BUTTON_WORLD_MAP", "BUTTON_LAND_MAP",
              "BUTTON_QUICKPLAY", "BUTTON_HIGHSCORES", "BUTTON_MAIN_MENU", "BUTTON_WARDROBE"}},
            {"DIALOG_SETTINGS", [](GameNode* node) { return dynamic_cast<DialogSettings*>(node) != nullptr; },
             {"SLIDER_FXVOL", "SLIDER_MUSICVOL", "SWITCH_FULLSCREEN", "LABEL_FULLSCREEN", "SWITCH_RESETMODEDIALOGS",
              "LABEL_RESET", "SWITCH_SHARE_BEST_TIMES", "LABEL_SHARE_SCORES_ONLINE", "BUTTON_OK", "BUTTON_CANCEL"}},
            {"DIALOG_SHARE_ONLINE_SCORE",
             [](GameNode* node) { return dynamic_cast<DialogShareOnlineScore*>(node) != nullptr; },
             {"BUTTON_YES", "BUTTON_NO"}},
            {"DIALOG_HIGHSCORES", [](GameNode* node) { return dynamic_cast<DialogHighScore*>(node) != nullptr; },
             {"LABEL_PLACE", "LABEL_NAME", "LABEL_SCORE", "LABEL_LEVEL", "LABEL_MESSAGE", "MODE_NAME", "EXTRAS",
              "GLOBAL_BUTTONHOME", "GLOBAL_LOCAL", "BUTTON_CLEAR", "HEADER_LOCAL", "HEADER_GLOBAL", "BUTTON_UP",
              "BUTTON_DOWN", "BUTTON_OK", "BUTTON_PREV", "BUTTON_NEXT"}},
            {"DIALOG_HELP", [](GameNode* node) { return dynamic_cast<DialogHelp*>(node) != nullptr; },
             {"BUTTON_PREV", "BUTTON_NEXT", "BUTTON_OK", "HELP_PAGE_1", "HELP_PAGE_2", "HELP_PAGE_3", "HELP_PAGE_4",
              "HELP_PAGE_5"}},
            {"DIALOG_CREDITS", [](GameNode* node) { return dynamic_cast<DialogCredits*>(node) != nullptr; },
             {"VERSION", "MESSAGE_START", "CREDITS_TITLE", "CREDITS_NAME", "BUTTON_OK"}},
            {"DIALOG_PAUSE", [](GameNode* node) { return dynamic_cast<DialogPause*>(node) != nullptr; },
             {"BUTTON_RESUME"}},
            {"DIALOG_EXIT_LEVEL", [](GameNode* node) { return dynamic_cast<DialogExitLevel*>(node) != nullptr; },
             {"BUTTON_EXIT", "BUTTON_CANCEL"}},
            {"DIALOG_SECONDARY_INTRO",
             [](GameNode* node) { return dynamic_cast<DialogSecondaryObjectiveDescription*>(node) != nullptr; },
             {"HEADER", "MESSAGE1", "BONUS_ICON"}},
            {"DIALOG_HIDDEN_OUTFIT_INTRO",
             [](GameNode* node) { return dynamic_cast<DialogHiddenOutfitDescription*>(node) != nullptr; }, {}},
            {"DIALOG_OPENING_STORY",
             [](GameNode* node) { return dynamic_cast<DialogOpeningStory*>(node) != nullptr; }, {"BUTTON_OK"}},
            {"DIALOG_MODE_INTRO", [](GameNode* node) { return dynamic_cast<DialogModeIntro*>(node) != nullptr; },
             {"MESSAGE", "HEADER", "MODE_ICONS_BG", "SWITCH_HIDE_INTRO", "MESSAGE_HIDE_INTRO", "BUTTON_OK"}},
            // The level end.
            {"DIALOG_COMPLETE", &IsLevelComplete, LEVEL_COMPLETE_CHILDREN},
            {"DIALOG_COMPLETE_B", &IsLevelComplete, LEVEL_COMPLETE_CHILDREN},
            {"DIALOG_RETRY", &IsRetry, {"MESSAGE", "BUTTON_UNLOCK"}},
            {"DIALOG_QUEST_RETRY", &IsRetry, {"MESSAGE", "BUTTON_UNLOCK"}},
            // Profiles, extras and reward codes. Later (with the costume
            // copy): the costume copy button of the extras.
            {"DIALOG_PLAYERSELECT",
             [](GameNode* node) { return dynamic_cast<DialogPlayerSelect*>(node) != nullptr; },
             {"BUTTON_ADD", "BUTTON_REMOVE", "BUTTON_OK", "BORDER", "AVATAR_GUIDE", "AVATAR_PANEL"}},
            {"DIALOG_NEWPLAYER", [](GameNode* node) { return dynamic_cast<DialogNameInput*>(node) != nullptr; },
             {"INPUT_NAME", "BUTTON_OK", "BUTTON_CANCEL"}},
            {"DIALOG_EXTRAS", [](GameNode* node) { return dynamic_cast<DialogExtras*>(node) != nullptr; },
             {"BUTTON_OK", "BUTTON_PLAYPLINX", "BUTTON_FACEBOOKFAN", "BUTTON_MORE_GAMES", "BUTTON_REDEEM_CODES",
              "BUTTON_VIEW_CODES", "BUTTON_CREDITS"}},
            {"DIALOG_EXTRAS_NOLINK", [](GameNode* node) { return dynamic_cast<DialogExtras*>(node) != nullptr; },
             {"BUTTON_OK", "BUTTON_REDEEM_CODES", "BUTTON_VIEW_CODES", "BUTTON_CREDITS"}},
            {"DIALOG_EXTRAS_NO_PROMO", [](GameNode* node) { return dynamic_cast<DialogExtras*>(node) != nullptr; },
             {"BUTTON_OK", "BUTTON_MORE_GAMES", "BUTTON_CREDITS"}},
            {"DIALOG_REDEEM_CODES", [](GameNode* node) { return dynamic_cast<DialogRedeemCodes*>(node) != nullptr; },
             {"INPUT_PROMOCODE", "BUTTON_OK_PROMOCODE", "BUTTON_CLOSE", "CODE_ACCEPTED", "CODE_INCORRECT",
              "CODE_ALREADYENTERED", "MOBILE_CHECK_ICON", "FACEBOOK_CHECK_ICON", "GET_MOBILE", "GET_FACEBOOK"}},
            {"DIALOG_VIEW_CODES", [](GameNode* node) { return dynamic_cast<DialogViewCodes*>(node) != nullptr; },
             {"HEADER", "MESSAGE_MOBILE", "MESSAGE_FACEBOOK", "BUTTON_OK"}},
            {"DIALOG_WIN_CODE", [](GameNode* node) { return dynamic_cast<DialogWinCode*>(node) != nullptr; },
             {"HEADER", "MESSAGE", "MESSAGE_FACEBOOK", "BUTTON_OK"}},
            {"DIALOG_WIN_REDEEMED_COSTUME",
             [](GameNode* node) { return dynamic_cast<DialogWinRedeemedCostume*>(node) != nullptr; },
             {"AVATAR_GUIDE", "AVATAR_PANEL", "BUTTON_OK", "BUTTON_WARDROBE"}},
            {"DIALOG_CHANGE_AVATAR_COLOR",
             [](GameNode* node) { return dynamic_cast<DialogChangeAvatarColor*>(node) != nullptr; },
             {"AVATAR_GUIDE", "AVATAR_PANEL", "BUTTON_OK", "BUTTON_CANCEL"}},
            {"DIALOG_COPY_COSTUME", [](GameNode* node) { return dynamic_cast<DialogCopyCostume*>(node) != nullptr; },
             {"AVATAR_GUIDE", "AVATAR_PANEL", "AVATAR_CODE"}},
            // The land map's notices.
            {"DIALOG_LAND_INTRO", [](GameNode* node) { return dynamic_cast<DialogLandIntro*>(node) != nullptr; },
             {"HEADER", "MESSAGE", "BUTTON_HOME"}},
            {"DIALOG_BOSS_INTRO", [](GameNode* node) { return dynamic_cast<DialogBossIntro*>(node) != nullptr; },
             {"HEADER", "MESSAGE", "BUTTON_OK"}},
            {"DIALOG_BOSS_DEFEAT", [](GameNode* node) { return dynamic_cast<DialogBossDefeat*>(node) != nullptr; },
             {"HEADER", "MESSAGE", "BUTTON_HOME"}},
            {"DIALOG_SHOP_OPEN", [](GameNode* node) { return dynamic_cast<DialogMapItemIntro*>(node) != nullptr; },
             {"HEADER", "MESSAGE", "BUTTON_OK_SHOP"}},
            {"DIALOG_ARCADE_OPEN", [](GameNode* node) { return dynamic_cast<DialogMapItemIntro*>(node) != nullptr; },
             {"HEADER", "MESSAGE", "BUTTON_OK_ARCADE"}},
            {"DIALOG_NEW_ARCADE", [](GameNode* node) { return dynamic_cast<DialogMapItemIntro*>(node) != nullptr; },
             {"HEADER", "MESSAGE", "NEW_ARCADE_DIALOG_ICON", "BUTTON_OK_ARCADE_INTRO"}},
            {"DIALOG_QP_UNLOCK", [](GameNode* node) { return dynamic_cast<DialogQuickPlayUnlock*>(node) != nullptr; },
             {"HEADER", "MESSAGE", "LOCK_IMAGE", "BUTTON_OK"}},
            // Developer builds only: the puzzle editor's name dialog.
            {"DIALOG_PUZZLENAME",
             [](GameNode* node) { return dynamic_cast<DialogPuzzleNameInput*>(node) != nullptr; },
             {"INPUT_NAME", "BUTTON_OK", "BUTTON_CANCEL"}},
            // The shop's confirm dialog.
            {"DIALOG_SHOP_CONFIRM", [](GameNode* node) { return dynamic_cast<DialogShopConfirm*>(node) != nullptr; },
             {"MESSAGE", "BUTTON_OK", "BUTTON_CANCEL"}},
            // The casino's notices.
            {"DIALOG_CASINO_COMP", [](GameNode* node) { return dynamic_cast<DialogCasinoComp*>(node) != nullptr; },
             {"MESSAGE_1", "MESSAGE_2", "BUTTONHOME1", "BOTTOM_LEFT_HIGHLIGHT", "BOTTOM_RIGHT_HIGHLIGHT", "BUTTON_OK"}},
            {"DIALOG_CASINO_WARNING",
             [](GameNode* node) { return dynamic_cast<DialogCasinoWarning*>(node) != nullptr; },
             {"MESSAGE_1", "BUTTON_OK"}},
            {"DIALOG_RULES", [](GameNode* node) { return dynamic_cast<DialogRules*>(node) != nullptr; },
             {"HEADER", "MESSAGE", "BUTTONHOME1", "BUTTON_OK", "BOTTOM_LEFT_HIGHLIGHT", "BOTTOM_RIGHT_HIGHLIGHT"}},
            {"DIALOG_RULES_SLOTS", [](GameNode* node) { return dynamic_cast<DialogRules*>(node) != nullptr; },
             {"HEADER", "MESSAGE", "BUTTONHOME1", "BUTTON_OK", "BOTTOM_LEFT_HIGHLIGHT", "BOTTOM_RIGHT_HIGHLIGHT"}},
            {"DIALOG_CASINO_GAME_INTRO",
             [](GameNode* node) { return dynamic_cast<DialogCasinoGameIntro*>(node) != nullptr; },
             {"MESSAGE_1", "MESSAGE_2", "BUTTONHOME1", "BOTTOM_LEFT_HIGHLIGHT", "BOTTOM_RIGHT_HIGHLIGHT", "BUTTON_OK"}},
            // The prize wheel's prize.
            {"DIALOG_PRIZE", [](GameNode* node) { return dynamic_cast<DialogPrize*>(node) != nullptr; },
             {"UNLOCK_MODE", "DOUBLE_CONTINOUS", "MODE_ICONS_BG", "HEADER_MODE", "MESSAGE_MODE", "AVATAR_PANEL",
              "HEADER", "MESSAGE", "AVATAR_GUIDE", "BUTTON_OK"}},
        };
        for (const Description& description : dialogs)
        {
            SmartPtr<GameNode> node = m_DataManager->ConstructDialog(description.name);
            // The pointer is tested first and the class second. A dialog that fails here is left
            // out of the tests below, so it causes one message and not a message per child.
            if (!node || !description.isClass(node.get()))
            {
                Problem(std::string(description.name) + ": not built as its class");
                continue;
            }
            ExpectChildren(node.get(), description.children);
            // Without a painter the dialog's frame is not drawn, although its children are, so the
            // fault would show only on the screen.
            if (auto* dialog = dynamic_cast<Dialog*>(node.get()); dialog && !dialog->GetPainter())
                Problem(std::string(description.name) + ": no painter");
        }
        CheckGameDialogParts();
    }

    // What the game dialogs' code relies on beyond their children's names:
    // the buttons' commands, the icon strips' frames, the switch, the header's font layers.
    void CheckGameDialogParts()
    {
        struct Command
        {
            // Both are literals; the pair says that somewhere in this dialog there must be a
            // button that sends this command.
            const char* dialog;
            const char* command;
        };
        // A dialog with several commands has a row for each and is built anew for each row. The
        // name of the button does not matter in this test, only what it sends.
        for (const Command& c : {Command{"DIALOG_SECONDARY_INTRO", "CONTINUE"},
                                 Command{"DIALOG_COMPLETE", "CONTINUE"}, Command{"DIALOG_COMPLETE_B", "CONTINUE"},
                                 Command{"DIALOG_RETRY", "RETRY"}, Command{"DIALOG_RETRY", "UNLOCK"},
                                 Command{"DIALOG_RETRY", "EXIT"}, Command{"DIALOG_QUEST_RETRY", "RETRY"},
                                 Command{"DIALOG_QUEST_RETRY", "UNLOCK"}, Command{"DIALOG_QUEST_RETRY", "EXIT"},
                                 Command{"DIALOG_HIDDEN_OUTFIT_INTRO", "CONTINUE"},
                                 Command{"DIALOG_MODE_INTRO", "TOGGLE_HIDE_INTRO"},
                                 Command{"DIALOG_EXTRAS", "BUTTON_REDEEM_CODES"},
                                 Command{"DIALOG_EXTRAS", "BUTTON_VIEW_CODES"},
                                 Command{"DIALOG_EXTRAS", "BUTTON_CREDITS"},
                                 Command{"DIALOG_EXTRAS", "BUTTON_COSTUME_COPY"},
                                 Command{"DIALOG_EXTRAS_NOLINK", "BUTTON_COSTUME_COPY"},
                                 Command{"DIALOG_EXTRAS_NO_PROMO", "BUTTON_COSTUME_COPY"},
                                 Command{"DIALOG_COPY_COSTUME", "BUTTON_OK"},
                                 Command{"DIALOG_COPY_COSTUME", "BUTTON_COPY_COSTUME"},
                                 Command{"DIALOG_REDEEM_CODES", "OnOkPromoCodeClick"},
                                 Command{"DIALOG_VIEW_CODES", "BUTTON_OK"}, Command{"DIALOG_WIN_CODE", "BUTTON_OK"},
                                 Command{"DIALOG_WIN_REDEEMED_COSTUME", "BUTTON_OK"}})
        {
            SmartPtr<GameNode> dialog = m_DataManager->ConstructDialog(c.dialog);
            bool found = false;
            if (dialog)
                GameTree::Traverse(dialog.get(), [&](GameNode* each) {
                    // The callback returns false for each node so that the walk goes on to the end
                    // of the tree; the result is collected in "found". Nodes that are no buttons
                    // cast to null and change nothing.
                    auto* button = dynamic_cast<Button*>(each);
                    found = found || (button && button->GetCommand() == c.command);
                    return false;
                });
            if (!found)
                Problem(std::string(c.dialog) + ": no button with the command " + c.command);
        }
        for (const char* name : {"DIALOG_COMPLETE", "DIALOG_COMPLETE_B"})
        {
            SmartPtr<GameNode> complete = m_DataManager->ConstructDialog(name);
            // The dialog may have failed to build, so the lookup is guarded and yields null in
            // that case, which the test below reports.
            auto* icon = complete ? dynamic_cast<Sprite*>(complete->GetChild("SECONDARY_OBJECTIVE_INPROGRESS", true))
                                  : nullptr;
            // The frame is chosen by the number of the bonus goal. With fewer than 8 frames some
            // goal would have no icon, and with more the strip would not be the one the code
            // expects.
            if (!icon || icon->GetFrameCount() != 8)
                Problem(std::string(name) + ": SECONDARY_OBJECTIVE_INPROGRESS has not one frame per bonus goal");
        }
        SmartPtr<GameNode> intro = m_DataManager->ConstructDialog("DIALOG_MODE_INTRO");
        if (intro && !dynamic_cast<Switch*>(intro->GetChild("SWITCH_HIDE_INTRO", true)))
            Problem("DIALOG_MODE_INTRO: SWITCH_HIDE_INTRO is no switch");
        std::shared_ptr<BitmapFont> title = m_ResourceManager->GetFont("title", "default");
        // Layers count from 0, so layers 1 and 2 exist only if the font has at least three.
        if (!title || title->GetLayerCount() < 3)
            Problem("default:title: no font with layers 1 and 2 for the mode headers");
    }

    void CheckStrings()
    {
        // Tests for the key and not for the text: an empty string is allowed, as it is for the
        // addresses. The few strings that must not be empty have tests of their own below.
        for (const char* key : STRINGS)
            if (!m_BasicProperties->HasString(key))
                Problem(std::string("string ") + key + " missing");
        if (m_BasicProperties->GetString("GAME_TITLE") != "Quarrix")
            Problem("GAME_TITLE is not \"Quarrix\"");
        // Each accepted code word stands in both messages that hand it out.
        const std::pair<const char*, std::vector<const char*>> rewards[] = {
            {"REWARD_CODE_0", {"TEXT_CODE_MOBILE_MESSAGE", "TEXT_CODE_MOBILE_NOLINK_MESSAGE"}},
            {"REWARD_CODE_1", {"TEXT_CODE_FACEBOOK_MESSAGE", "TEXT_CODE_FACEBOOK_NOLINK_MESSAGE"}}};
        for (const auto& reward : rewards)
        {
            // Both the word and the messages are brought to lower case, so a code printed in
            // capitals inside a sentence still counts as handed out.
            const std::string word = ToLowercase(UTF8String(m_BasicProperties->GetString(reward.first)));
            if (word.empty())
                Problem(std::string(reward.first) + " is empty");
            // An empty word has to be tested for separately, because find() reports an empty
            // string at position 0 of any text and the message would seem to contain it. An empty
            // code word therefore gives three problems: one for itself and one for each message.
            for (const char* message : reward.second)
                if (word.empty() ||
                    ToLowercase(UTF8String(m_BasicProperties->GetString(message))).find(word) == std::string::npos)
                    Problem(std::string(message) + " does not hand out " + reward.first);
        }
    }

    void CheckTuning()
    {
        // The credits have at least one line, and each block is a list of texts.
        auto credits = m_BasicProperties->m_VectorProperties.find(DialogCredits::CREDITS_INFO);
        // Each condition protects the next: the entry exists, it holds a vector, the vector has an
        // element, that element is a list, and the list has a line. If all hold, the else branch
        // goes on to check that each further block is a list too.
        if (credits == m_BasicProperties->m_VectorProperties.end() || !credits->second ||
            credits->second->GetCount() == 0 || !credits->second->GetVector(0) ||
            credits->second->GetVector(0)->GetCount() == 0)
            Problem("vector CREDITS_INFO missing or without a line");
        else
            for (int i = 0; i < credits->second->GetCount(); ++i)
                if (!credits->second->GetVector(i))
                    Problem("CREDITS_INFO entry " + std::to_string(i) + " is no vector");
        // Looks for the key in the integer table itself. Reading the value would not do, since a
        // missing key reads as 0 and 0 is a value that some keys may have.
        for (const char* key : INTEGER_TUNING)
            if (!m_BasicProperties->m_IntProperties.count(key))
                Problem(std::string("integer ") + key + " missing");
        for (const char* key : FLOAT_TUNING)
            if (!m_BasicProperties->m_FloatProperties.count(key))
                Problem(std::string("float ") + key + " missing");
        // The slot machine's line chances share one roll of 10,000.
        {
            // The outcome class wants a random source to be built, but nothing is rolled here. The
            // seed is fixed and has no influence on the result.
            Rand random(1);
            SlotMachineOutcome slots(random);
            slots.StoreProbabilityRanges(*m_BasicProperties);
            // The threshold is the highest roll that still wins a line, counted from 0. At 9999
            // all 10,000 rolls win and the chances just fit. A threshold of 10499 stands for
            // 10,500 parts, which is why the message adds 1.
            if (slots.GetLineWinThreshold() > 9999)
                Problem("the slot line chances add up to " + std::to_string(slots.GetLineWinThreshold() + 1) +
                        " parts of 10,000");
        }
        // Hi-lo's selection walks down to a bet the coins cover: the bets ascend from above 0.
        for (int k = 1; k <= 4; ++k)
        {
            const std::string key = "HILO_BET_" + std::to_string(k);
            const std::string before = "HILO_BET_" + std::to_string(k - 1);
            const int bet = m_BasicProperties->m_IntProperties[key];
            // Bet 1 has no bet before it. The test of k > 1 keeps the name HILO_BET_0, which the
            // line above has put together, from being read. Bets of 5, 10, 10 and 50 fail at
            // HILO_BET_3, since an equal bet does not ascend.
            if (bet < 1 || (k > 1 && bet <= m_BasicProperties->m_IntProperties[before]))
                Problem(key + " " + std::to_string(bet) + " does not ascend from above 0");
        }
        // The pachinko's walk down to an affordable bet needs the same; no bucket pays less than 0.
        for (int k = 1; k <= 4; ++k)
        {
            const std::string key = "PACHINKO_BET_" + std::to_string(k);
            const std::string before = "PACHINKO_BET_" + std::to_string(k - 1);
            const int bet = m_BasicProperties->m_IntProperties[key];
            // The same rule as for hi-lo. If a bet were 0 or less, the walk down would always find
            // it affordable, and the player could play without paying.
            if (bet < 1 || (k > 1 && bet <= m_BasicProperties->m_IntProperties[before]))
                Problem(key + " " + std::to_string(bet) + " does not ascend from above 0");
        }
        for (int n = 1; n <= 19; ++n)
        {
            const std::string key = "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_" + std::to_string(n);
            // A multiplier of 0 is fine and marks a bucket that pays nothing; CheckPachinko then
            // expects a sorry sign at it.
            if (m_BasicProperties->m_IntProperties[key] < 0)
                Problem(key + " is below 0");
        }
        // The prize wheel: some section can win, and every base has its amounts' pictures.
        {
            WheelRules::Model wheel;
            // Loads the weights and the base coins with the game's own rules and does not read the
            // keys again here, so the test judges what the wheel would really work with.
            wheel.Load(*m_BasicProperties);
            // A draw needs at least one weight above 0. Single sections may well have a weight of
            // 0 and then never win.
            if (!wheel.CanDraw())
                Problem("no WHEELOFFORTUNE_PROBABILITY_ is above 0");
            for (int land = 1; land <= WheelRules::LANDS; ++land)
            {
                const int base = wheel.GetBaseCoins(land);
                bool listed = false;
                for (int choice : WheelRules::BASE_COIN_CHOICES)
                    listed = listed || choice == base;
                // The amounts are drawn from picture strips and not written as text, so a base
                // that is not among the choices would have no picture. The list in the message
                // repeats BASE_COIN_CHOICES and has to follow it when that changes.
                if (!listed)
                    Problem("WHEELOFFORTUNE_BASE_COINS_" + std::to_string(land) + " " + std::to_string(base) +
                            " is none of 10, 20, 25, 40, 50, 60, 75, 100");
            }
        }
    }

    void CheckNamedResources()
    {
        // The rows give the section first and the name second, followed by the kind.
        // CheckResources has already loaded what the lists contain; this table goes the other way
        // and asks whether what the code wants is there at all and of the right kind.
        const NamedResource resources[] = {
            {"default", "SOUND_DIALOG_SHOW", &IsSound}, {"default", "SOUND_DIALOG_HIDE", &IsSound},
            {"music", "MUSIC_GAME", &IsStream},         {"music", "MUSIC_SELECTION", &IsStream},
            {"music", "MUSIC_MAP", &IsStream},
            {"scenegamebase", "PARTICLE_PLINXBLOCK", &IsParticles},
            // Behind the transitions from a land map into its challenges.
            {"scenegamebase", "LOAD_BG_2", &IsImage},
            {"scenelandjungle", "GAMEPLAY_BACKGROUND", &IsImage},
            {"scenelandunderwater", "GAMEPLAY_BACKGROUND", &IsImage},
            {"scenelandcity", "GAMEPLAY_BACKGROUND", &IsImage},
            {"scenelandsnow", "GAMEPLAY_BACKGROUND", &IsImage},
            {"scenelandgarden", "GAMEPLAY_BACKGROUND", &IsImage},
            {"scenelanddesert", "GAMEPLAY_BACKGROUND", &IsImage},
            {"scenelandbomb", "GAMEPLAY_BACKGROUND", &IsImage},
            {"scenelandalien", "GAMEPLAY_BACKGROUND", &IsImage},
            {"scenegamebase", "PARTICLE_COLORBOMB", &IsParticles},
            {"scenegamebase", "PARTICLE_SUPERBOMBBLOCK", &IsParticles},
            {"scenegamebase", "PARTICLE_SUPER_BOMB", &IsParticles},
            {"scenegamebase", "PARTICLE_COLORSWAP", &IsParticles},
            {"scenegamebase", "PARTICLE_TIMEWARP", &IsParticles},
            {"scenegamebase", "PARTICLE_SCRAMBLEBLOCKS", &IsParticles},
            {"scenegamebase", "PARTICLE_THROWBLOCKS", &IsParticles},
            {"scenegamebase", "PARTICLE_ANTIGRAVITY", &IsParticles},
            {"scenegamebase", "PARTICLE_XBLOCKEXPLOSION", &IsParticles},
            {"scenegamebase", "PARTICLE_ATTACK_BLOCKS", &IsParticles},
            {"scenegamebase", "FONT_TRAY_POWERUP_COUNT", &IsFont},
            {"scenegamebase", "FONT_TRAY_POWERUP_COUNT_GREY", &IsFont},
            {"default", "SOUND_CASINOGENERIC_TOTALBLOSSOM", &IsSound},
            {"scenegamebase", "PARTICLE_GAME_OVER_BLOCK_PLINX", &IsParticles},
            {"scenegamebase", "PARTICLE_CLEANSWEEP", &IsParticles},
            {"scenegamebase", "PARTICLE_CLEANSWEEP_BROOM", &IsParticles},
            {"scenegamepuzzle", "SOUND_PUZZLE_DROP_IN", &IsSound},
            {"default", "SOUND_SLIDER_1", &IsSound}, {"default", "SOUND_SLIDER_2", &IsSound},
            {"default", "SOUND_SLIDER_3", &IsSound}, {"default", "SOUND_SLIDER_4", &IsSound},
            {"default", "SOUND_SLIDER_5", &IsSound},
            // The wardrobe, its pickers and its colour dialog.
            {"scenecloset", "IMAGE_ICON_LOCKED", &IsImage},
            {"scenecloset", "SOUND_CLOSET_MENU_EXPAND", &IsSound},
            {"scenecloset", "SOUND_CLOSET_MENU_RETRACT", &IsSound},
            {"scenecloset", "SOUND_CLOSET_COLOR", &IsSound},
            {"scenecloset", "SOUND_CLOSET_RANDOM", &IsSound},
            {"scenecloset", "SOUND_CLOSET_LOOP", &IsStream},
            // The game dialogs.
            {"default", "SOUND_DIALOG_DROPIN", &IsSound},
            {"default", "SOUND_TICK", &IsSound}, {"default", "SOUND_BUTTON", &IsSound},
            {"scenegamebase", "SOUND_PAUSE", &IsSound}, {"scenegamebase", "SOUND_UNPAUSE", &IsSound},
            // The bonus goal's effects and the power-up tray's sounds.
            {"scenegamebase", "PARTICLE_SECONDARY_OBJECTIVE_BACKGROUND", &IsParticles},
            {"scenegamebase", "PARTICLE_SECONDARY_OBJECTIVE_ACCOMPLISHED", &IsParticles},
            {"scenegamebase", "SOUND_POWERUPTRAY_PICKUP", &IsSound},
            {"scenegamebase", "SOUND_POWERUPTRAY_PUTBACK", &IsSound},
            // The level end.
            {"scenegamebase", "SOUND_LEVEL_COMPLETE_ROLL_POINTS", &IsSound},
            // The boss victory: the trail of a falling block, the bursts (found by name alone) and their sound.
            {"scenegamebase", "OTJ_BLOCK_TRAIL_PARTICLE", &IsParticles},
            {"fireworks", "PARTICLE_FIREWORKS_01", &IsParticles},
            {"fireworks", "PARTICLE_FIREWORKS_02", &IsParticles},
            {"fireworks", "PARTICLE_FIREWORKS_03", &IsParticles},
            {"fireworks", "SOUND_FIREWORK", &IsSound},
            // The blocktopus battle: its emotions, tunes and effects.
            {"scenegameblocktopusboss", "SOUND_BOSS_ATTACK", &IsSound},
            {"scenegameblocktopusboss", "SOUND_BOSS_ANGRY", &IsSound},
            {"scenegameblocktopusboss", "SOUND_BOSS_HAPPY", &IsSound},
            {"scenegameblocktopusboss", "SOUND_BOSS_DROPIN", &IsSound},
            {"scenegameblocktopusboss", "SOUND_BOSS_LOOP", &IsStream},
            {"scenegameblocktopusboss", "SOUND_BOSS_TRIUMPHANT", &IsStream},
            {"scenegameblocktopusboss", "PARTICLE_ATTACK_BLOCKS", &IsParticles},
            {"scenegameblocktopusboss", "PARTICLE_ATTACK_BOSS", &IsParticles},
            // The casino lobby's tune and what its games share.
            {"scenecasino", "MUSIC_CASINO", &IsStream},
            {"casinogeneric", "PARTICLE_COIN_SPARKLER", &IsParticles},
            {"casinogeneric", "SOUND_SLOTS_LINE_WIN_JACKPOT", &IsSound},
            // The slot reels.
            {"sceneslots", "SOUND_SLOTS_WHEEL_STOPPING", &IsSound},
            {"sceneslots", "SOUND_SLOTS_WHEEL_INITIAL_SPIN_UP", &IsSound},
            // The slot machine.
            {"sceneslots", "SOUND_SLOTS_WHEEL_SPINNING_LOOP", &IsSound},
            {"sceneslots", "SOUND_SLOTS_PAYOUT", &IsSound},
            {"sceneslots", "SOUND_SLOTS_LINE_WIN", &IsSound},
            {"sceneslots", "SOUND_SLOTS_LOSE", &IsSound},
            {"sceneslots", "SOUND_SLOTS_STINGER", &IsStream},
            // Hi-lo's sounds and tune.
            {"scenehilo", "SOUND_HILO_CORRECT_GUESS", &IsSound}, {"scenehilo", "SOUND_HILO_INCORRECT_GUESS", &IsSound},
            {"scenehilo", "SOUND_HILO_WIN", &IsSound}, {"scenehilo", "SOUND_HILO_DEAL", &IsSound},
            {"scenehilo", "SOUND_HILO_FLIP", &IsSound}, {"scenehilo", "SOUND_HILO_SHUFFLE", &IsSound},
            {"scenehilo", "SOUND_HILO_CLEAR_CARDS", &IsSound}, {"scenehilo", "SOUND_HILO_TIE", &IsSound},
            {"scenehilo", "SOUND_HILO_STINGER", &IsStream},
            {"default", "SOUND_CASINOGENERIC_TOTALBLOSSOM", &IsSound},
            // The snowman, ice cube and city battles: emotions, tunes and effects; a spike's crackle.
            {"scenegameabombinablesnowmanboss", "SOUND_BOSS_ATTACK", &IsSound},
            {"scenegameabombinablesnowmanboss", "SOUND_BOSS_ANGRY", &IsSound},
            {"scenegameabombinablesnowmanboss", "SOUND_BOSS_HAPPY", &IsSound},
            {"scenegameabombinablesnowmanboss", "SOUND_BOSS_DROPIN", &IsSound},
            {"scenegameabombinablesnowmanboss", "SOUND_BOSS_LOOP", &IsStream},
            {"scenegameabombinablesnowmanboss", "SOUND_BOSS_TRIUMPHANT", &IsStream},
            {"scenegameabombinablesnowmanboss", "PARTICLE_ATTACK_BLOCKS", &IsParticles},
            {"scenegameabombinablesnowmanboss", "PARTICLE_ATTACK_BOSS", &IsParticles},
            {"scenegameicecubeboss", "SOUND_BOSS_ATTACK", &IsSound},
            {"scenegameicecubeboss", "SOUND_BOSS_ANGRY", &IsSound},
            {"scenegameicecubeboss", "SOUND_BOSS_HAPPY", &IsSound},
            {"scenegameicecubeboss", "SOUND_BOSS_DROPIN", &IsSound},
            {"scenegameicecubeboss", "SOUND_BOSS_LOOP", &IsStream},
            {"scenegameicecubeboss", "SOUND_BOSS_TRIUMPHANT", &IsStream},
            {"scenegameicecubeboss", "PARTICLE_ATTACK_BLOCKS", &IsParticles},
            {"scenegameicecubeboss", "PARTICLE_ATTACK_BOSS", &IsParticles},
            {"scenegamecityboss", "SOUND_BOSS_ATTACK", &IsSound},
            {"scenegamecityboss", "SOUND_BOSS_ANGRY", &IsSound},
            {"scenegamecityboss", "SOUND_BOSS_HAPPY", &IsSound},
            {"scenegamecityboss", "SOUND_BOSS_DROPIN", &IsSound},
            {"scenegamecityboss", "SOUND_BOSS_LOOP", &IsStream},
            {"scenegamecityboss", "SOUND_BOSS_TRIUMPHANT", &IsStream},
            {"scenegamecityboss", "PARTICLE_ATTACK_BLOCKS", &IsParticles},
            {"scenegamecityboss", "PARTICLE_ATTACK_BOSS", &IsParticles},
            {"scenegamecityboss", "PARTICLE_ATTACK_LIGHTNING", &IsParticles},
            // The blockodile battle: its emotions, tunes and effects.
            {"scenegameblockodileboss", "SOUND_BOSS_ATTACK", &IsSound},
            {"scenegameblockodileboss", "SOUND_BOSS_ANGRY", &IsSound},
            {"scenegameblockodileboss", "SOUND_BOSS_HAPPY", &IsSound},
            {"scenegameblockodileboss", "SOUND_BOSS_DROPIN", &IsSound},
            {"scenegameblockodileboss", "SOUND_BOSS_LOOP", &IsStream},
            {"scenegameblockodileboss", "SOUND_BOSS_TRIUMPHANT", &IsStream},
            {"scenegameblockodileboss", "PARTICLE_ATTACK_BLOCKS", &IsParticles},
            {"scenegameblockodileboss", "PARTICLE_ATTACK_BOSS", &IsParticles},
            // The block widow battle: her emotions, tunes and attack.
            {"scenegameblockwidowboss", "SOUND_BOSS_ATTACK", &IsSound},
            {"scenegameblockwidowboss", "SOUND_BOSS_ANGRY", &IsSound},
            {"scenegameblockwidowboss", "SOUND_BOSS_HAPPY", &IsSound},
            {"scenegameblockwidowboss", "SOUND_BOSS_DROPIN", &IsSound},
            {"scenegameblockwidowboss", "SOUND_BOSS_LOOP", &IsStream},
            {"scenegameblockwidowboss", "SOUND_BOSS_TRIUMPHANT", &IsStream},
            {"scenegameblockwidowboss", "PARTICLE_ATTACK_BOSS", &IsParticles},
            // The water boss battle: its emotions, tunes, rain, fizzle and steam.
            {"scenegamewaterboss", "SOUND_BOSS_ATTACK", &IsSound},
            {"scenegamewaterboss", "SOUND_BOSS_ANGRY", &IsSound},
            {"scenegamewaterboss", "SOUND_BOSS_HAPPY", &IsSound},
            {"scenegamewaterboss", "SOUND_BOSS_DROPIN", &IsSound},
            {"scenegamewaterboss", "SOUND_BOMB_FIZZLE", &IsSound},
            {"scenegamewaterboss", "SOUND_STEAM", &IsSound},
            {"scenegamewaterboss", "SOUND_BOSS_LOOP", &IsStream},
            {"scenegamewaterboss", "SOUND_BOSS_TRIUMPHANT", &IsStream},
            {"scenegamewaterboss", "PARTICLE_ATTACK_BLOCKS", &IsParticles},
            {"scenegamewaterboss", "PARTICLE_ATTACK_BOSS", &IsParticles},
            {"scenegamewaterboss", "PARTICLE_ATTACK_STEAM", &IsParticles},
            // The alien and moon battles: emotions, tunes, effects; the flashlight.
            {"scenegamealienboss", "SOUND_BOSS_ATTACK", &IsSound},
            {"scenegamealienboss", "SOUND_BOSS_ANGRY", &IsSound},
            {"scenegamealienboss", "SOUND_BOSS_HAPPY", &IsSound},
            {"scenegamealienboss", "SOUND_BOSS_DROPIN", &IsSound},
            {"scenegamealienboss", "SOUND_BOSS_LOOP", &IsStream},
            {"scenegamealienboss", "SOUND_BOSS_TRIUMPHANT", &IsStream},
            {"scenegamealienboss", "PARTICLE_ATTACK_BOSS", &IsParticles},
            {"scenegamemoonboss", "SOUND_BOSS_ATTACK", &IsSound},
            {"scenegamemoonboss", "SOUND_BOSS_ANGRY", &IsSound},
            {"scenegamemoonboss", "SOUND_BOSS_HAPPY", &IsSound},
            {"scenegamemoonboss", "SOUND_BOSS_DROPIN", &IsSound},
            {"scenegamemoonboss", "SOUND_BOSS_LOOP", &IsStream},
            {"scenegamemoonboss", "SOUND_BOSS_TRIUMPHANT", &IsStream},
            {"scenegamemoonboss", "PARTICLE_ATTACK_BOSS", &IsParticles},
            {"scenegamebase", "FLASHLIGHT_MASK",
             [](ResourceManager& r, const char* name, const char* section) {
                 std::shared_ptr<Mask> mask = r.GetMask(name, section);
                 // The size belongs to the test: a mask of another size would load but not fit the
                 // light drawn with it.
                 return mask && mask->GetWidth() == 240 && mask->GetHeight() == 240;
             }},
            // The prize wheel's sounds, wedge effect and tune.
            {"scenewheeloffortune", "SOUND_SPINNWIN_SPIN", &IsSound},
            {"scenewheeloffortune", "SOUND_SPINNWIN_PAYOUT", &IsSound},
            {"scenewheeloffortune", "SOUND_SPINNWIN_WINCOINS", &IsSound},
            {"scenewheeloffortune", "SOUND_SPINNWIN_SWITCH_WEDGE", &IsSound},
            {"scenewheeloffortune", "PARTICLE_WHEEL_WEDGE", &IsParticles},
            {"scenewheeloffortune", "SOUND_SPINNWIN_STINGER", &IsStream},
            // The pachinko's sounds, tune and effects.
            {"scenepachinko", "SOUND_PACHINKO_BALL_LAUNCH", &IsSound},
            {"scenepachinko", "SOUND_PACHINKO_PEG_HIT", &IsSound},
            {"scenepachinko", "SOUND_PACHINKO_BUMPER_HIT", &IsSound},
            {"scenepachinko", "SOUND_PACHINKO_DEFLECTOR_HIT", &IsSound},
            {"scenepachinko", "SOUND_PACHINKO_WIN", &IsSound},
            {"scenepachinko", "SOUND_PACHINKO_LOSE", &IsSound},
            {"scenepachinko", "SOUND_PACHINKO_BALL_ARRIVE", &IsSound},
            {"scenepachinko", "SOUND_PACHINKO_WALL_HIT", &IsSound},
            {"scenepachinko", "SOUND_PACHINKO_GATE_OPEN", &IsSound},
            {"scenepachinko", "SOUND_PACHINKO_GATE_CLOSE", &IsSound},
            {"scenepachinko", "SOUND_PACHINKO_BUBBLES", &IsSound},
            {"scenepachinko", "SOUND_PACHINKO_POPCORN", &IsSound},
            {"scenepachinko", "SOUND_PACHINKO_STINGER", &IsStream},
            {"scenepachinko", "PARTICLE_PEG", &IsParticles},
            {"scenepachinko", "PARTICLE_STARFISH", &IsParticles},
            {"scenepachinko", "PARTICLE_POPCORN", &IsParticles},
            {"scenepachinko", "PARTICLE_CACTUS_THORN", &IsParticles},
            {"scenepachinko", "PARTICLE_BUBBLES", &IsParticles},
            {"scenepachinko", "PARTICLE_FRUIT_BASKET", &IsParticles},
            // The avatar's footsteps on the maps.
            {"scenelandmap", "SOUND_AVATAR_MOVE_LOOP", &IsSound},
            // The avatar's fall onto the start node and its landing.
            {"scenelandmap", "SOUND_AVATAR_FALL_IN", &IsSound},
            {"scenelandmap", "SOUND_AVATAR_HIT_AFTER_FALL_IN", &IsSound},
            // A map node's unlock.
            {"scenelandmap", "SOUND_MAPNODE_UNLOCK", &IsSound},
            {"scenelandmap", "SOUND_HIDDEN_UNLOCK", &IsSound},
            {"scenelandmap", "SOUND_CASINO_SHOP_UNLOCK", &IsSound},
            // The shop.
            {"sceneshop", "PARTICLE_GODRAYS", &IsParticles},
            {"sceneshop", "SOUND_SHOP_SELECT_ITEM", &IsSound},
            {"sceneshop", "SOUND_SHOP_CANT_BUY_ITEM", &IsSound},
            {"sceneshop", "SOUND_SHOP_BUY_ITEM", &IsSound},
            {"sceneshop", "SOUND_SHOP_LOOP", &IsStream},
            // The world map: the open land's glow, the fog, the sea's glints, the stinger and the tune.
            {"sceneworldmap", "PARTICLE_UNLOCKEDNODE", &IsParticles},
            {"sceneworldmap", "PARTICLE_FOGOFWAR", &IsParticles},
            {"sceneworldmap", "PARTICLE_WORLDMAP_GLINT", &IsParticles},
            {"sceneworldmap", "SOUND_MAP_STINGER", &IsSound},
            {"sceneworldmap", "SOUND_MAP_AMBIENT_LOOP", &IsStream},
        };
        // Passes the name before the section, the reverse of the order in the struct.
        for (const NamedResource& resource : resources)
            if (!resource.exists(*m_ResourceManager, resource.name, resource.section))
                Problem(std::string(resource.section) + ":" + resource.name + " missing or of another kind");
        // A vector and not an array like the table above, because the loops below append the
        // sounds and tunes from their own lists.
        std::vector<NamedResource> playScene = {
            {"scenegamebase", "FONT_UI_NUM", &IsFont},
            {"scenegamebase", "PARTICLE_LINESLEFTSIREN", &IsParticles},
            {"scenelandunderwater", "PARTICLE_AMBIENT_BUBBLE_2", &IsParticles},
            {"scenelandunderwater", "PARTICLE_AMBIENT_BUBBLE_3", &IsParticles},
        };
        for (const char* sound : PLAY_SCENE_SOUNDS)
            playScene.push_back({"scenegamebase", sound, &IsSound});
        // One tune per section under one and the same name, so the section alone decides which
        // tune a mode plays.
        for (const char* section : PLAY_SCENE_MUSIC_SECTIONS)
            playScene.push_back({section, "SOUND_GAMEPLAY_LOOP", &IsStream});
        for (const NamedResource& resource : playScene)
            if (!resource.exists(*m_ResourceManager, resource.name, resource.section))
                Problem(std::string(resource.section) + ":" + resource.name + " missing or of another kind");
        // Three layers: the pop-ups colour them one by one.
        if (std::shared_ptr<BitmapFont> font = m_ResourceManager->GetFont("FONT_UI_NUM", "scenegamebase");
            font && font->GetLayerCount() != 3)
            Problem("scenegamebase:FONT_UI_NUM: " + std::to_string(font->GetLayerCount()) + " layers, not 3");
    }

    void CheckFrontEndFiles()
    {
        // The types are compared as text with what the property reports about itself, so they must
        // be spelt as the property classes spell them.
        const FrontEndFile files[] = {
            {"splash/branding.xml",
             {{"SPLASH_FADE_TIME", "Integer"}, {"SPLASH_DISPLAY_TIME", "Integer"},
              {"SHOW_QUILLMOOR_ANIMATION", "Boolean"}}},
            {"properties/partners.xml", {{"partners", "Vector"}}},
        };
        for (const FrontEndFile& file : files)
        {
            PropertyStore store;
            // Opened directly by its path, since these files are in none of the resource lists and
            // CheckResources does not see them.
            if (!store.LoadStore(file.file))
            {
                Problem(std::string(file.file) + " does not load");
                continue;
            }
            // HasProperty is asked first, so that GetType() is not called on a property that does
            // not exist.
            for (const auto& key : file.keys)
                if (!store.HasProperty(key.first) || store.GetProperty(key.first)->GetType() != key.second)
                    Problem(std::string(file.file) + ": no " + key.second + " " + key.first);
        }
        // The picture, full-screen, and only the one: the splash shows every
        // numbered picture it finds.
        if (FileExists("splash/splash2.png") || FileExists("splash/splash2.jpg"))
            Problem("a second splash picture would follow the first");
        for (const char* picture : {"splash/splash1.png"})
        {
            // The picture belongs to no section, so a resource object is made for it by hand, as
            // one row and one column, and loaded on the spot with the test's renderer.
            ResourceImage image(m_Renderer.get(), picture, "", 1, 1, THREEWAY_NOT_SET);
            image.Load(nullptr);
            // A picture that failed to load leaves the list of images empty. The frame is then
            // null, and the test below reports it together with pictures of the wrong size.
            std::shared_ptr<ImageFrame> frame =
                image.GetImages().empty() ? nullptr : image.GetImages().begin()->second->GetFrame(0);
            if (!frame || frame->GetWidth() != 1024 || frame->GetHeight() != 768)
                Problem(std::string(picture) + " is no 1024 by 768 picture");
        }
    }

    // The world settings, the world files as the physics scene loads them,
    // and every template the board places.
    void CheckWorld()
    {
        // If the vector is missing the pointer is null. The loop below then does not run, and each
        // of the keys is reported, so no separate test is needed.
        std::shared_ptr<PropertyVector> info = m_BasicProperties->m_VectorProperties["WORLD_INFO"];
        for (const char* key : WORLD_INFO_KEYS)
        {
            bool found = false;
            // The settings are spread over groups, and the key may be in any of them. An entry
            // that is no vector yields null and is passed over.
            for (int i = 0; info && i < info->GetCount(); ++i)
                if (std::shared_ptr<PropertyVector> group = info->GetVector(i))
                    found = found || group->HasProperty(key);
            if (!found)
                Problem(std::string("WORLD_INFO: no ") + key);
        }

        // A physics scene made only for this check. BuildUpScene() reads the world files and
        // creates the stored bodies, after which the world and the loader can be asked about them.
        // Both belong to the scene and are used only while it lives.
        SmartPtr<SceneBox2D> scene(new SceneBox2D());
        scene->BuildUpScene();
        World* world = scene->GetWorld();
        WorldLoader* loader = scene->GetWorldLoader();
        // Bodies that the code asks for by name. HasBody is used because it answers a question
        // about a body that may not be there.
        for (const char* body : {"ground", "WALL_LEFT", "WALL_RIGHT", "FLOOR", "LANE_WALL"})
            if (!world->HasBody(body))
                Problem(std::string("world: no body ") + body);

        // Every jointed body, stored or placed by the board, comes after "ground".
        std::shared_ptr<PropertyNode> geometry = loader->GetRoot()->GetNode("geometry");
        std::shared_ptr<PropertyNode> templates = loader->GetRoot()->GetNode("templates");
        const int ground = AbstractProperty::AsInt(geometry->GetNode("ground")->GetProp("order"));
        // Bodies are built in ascending order. The board's own pieces start at FIRST_BOARD_ORDER,
        // so the ground they are jointed to needs a lower number to exist before them.
        if (ground >= FIRST_BOARD_ORDER)
            Problem("world: \"ground\" is not built before the board's pieces");
        for (const auto& entry : geometry->GetPropertyMap())
        {
            // The geometry holds other properties besides bodies; the cast gives null for those,
            // and "kind" stays null with it. For a body the template named in it decides the
            // class.
            std::shared_ptr<PropertyNode> placed = std::dynamic_pointer_cast<PropertyNode>(entry.second);
            std::shared_ptr<PropertyNode> kind =
                placed ? templates->GetNode(placed->GetPropString("templateid")) : nullptr;
            // Among the stored bodies the spin bars are the jointed ones, so only they are
            // compared. An order equal to the ground's is a problem too, since nothing would then
            // settle which of the two comes first.
            if (kind && kind->GetType() == "SpinBar" &&
                AbstractProperty::AsInt(placed->GetProp("order")) <= ground)
                Problem("world: " + entry.first + " is built before \"ground\"");
        }

        // Raised before each use, so the first body gets 3001. All of them come after the ground,
        // as the board's own pieces do.
        int order = FIRST_BOARD_ORDER;
        for (const WorldTemplate& wanted : WORLD_TEMPLATES)
        {
            // The prefix keeps the name apart from the names of the stored bodies. All bodies are
            // placed at the same point, which does no harm because the world is not stepped.
            auto* body = dynamic_cast<Body*>(
                scene->CreateObject(std::string("CHECK_") + wanted.name, wanted.name, 500.0f, 400.0f, 0.0f, ++order));
            if (!body || !wanted.isClass(body))
                Problem(std::string("world template ") + wanted.name + ": not built as its class");
        }
        Body* ball = world->HasBody("CHECK_BALL_NORMAL") ? world->GetBody("CHECK_BALL_NORMAL") : nullptr;
        // The launcher holds the ball until it is fired, so it must not fall on its own, but it
        // has to be dynamic or it could not be set moving at all. A ball that was not built is
        // skipped; the loop above has reported it.
        if (ball && (!ball->IsDynamic() || ball->DoGravity()))
            Problem("BALL_NORMAL: it must have density and start without gravity");
    }

    // Looks a name up in the data without building or loading anything. The kind is "scene",
    // "dialog" or "resource"; any other word is taken to mean a section. A resource is given as
    // "section:name".
    bool HasData(const char* kind, const std::string& name) const
    {
        const std::string k = kind;
        if (k == "scene")
            return m_DataManager->GetScenes().GetProperty(name) != nullptr;
        if (k == "dialog")
            return m_DataManager->GetDialogs().GetProperty(name) != nullptr;
        // Filled by CheckResources, so this function gives wrong answers for sections and
        // resources if it is called before that.
        const std::vector<std::string>& sections = m_Findings.sections;
        if (k == "resource")
        {
            // Asked of the section's list: a lookup of a missing resource reports itself.
            const size_t colon = name.find(':');
            // Without a colon this is the whole name, which is harmless, since the test below
            // refuses such a name before it is used any further.
            const std::string section = name.substr(0, colon);
            if (colon == std::string::npos ||
                std::find(sections.begin(), sections.end(), section) == sections.end())
                return false;
            std::shared_ptr<ResourceSection> found = m_ResourceManager->GetSection(section);
            // Takes the part behind the colon and looks it up in the section's own list of
            // objects.
            return found && found->GetObjects().count(name.substr(colon + 1)) != 0;
        }
        return std::find(sections.begin(), sections.end(), name) != sections.end();
    }

    // A name the code switches to is in the data.
    void ExpectLaunched(const char* kind, const std::string& name, const std::string& by)
    {
        // The last argument tells where the name is used, so the message leads to the code that
        // would fail and not just to the missing entry.
        if (!HasData(kind, name))
            Problem(by + ": " + kind + " " + name + " is not in the data");
    }

    void CheckLaunchedNames()
    {
        // Goes through the game's own tables of what a button, a node or a boss starts, and asks
        // for each scene and section in the data. The names that stand in the code outside such a
        // table are repeated below as text and have to follow the code.
        for (int index = 0; index < GameModes::QUICK_PLAY_COUNT; ++index)
        {
            const GameModes::Mode& mode = *GameModes::FindQuickPlay(index);
            const std::string by = std::string("quick play's ") + mode.quickPlay.playButton;
            ExpectLaunched("scene", mode.scene, by);
            for (const char* section : mode.quickPlaySections)
                ExpectLaunched("section", section, by);
        }
        for (const SceneMap::Launch& launch : SceneMap::LAUNCHES)
        {
            const std::string by = std::string("the launch screen's ") + launch.button;
            ExpectLaunched("scene", launch.scene, by);
            for (const char* section : launch.sections)
                if (section)
                    ExpectLaunched("section", section, by);
        }
        // The menus' and the level end's ways to the quest, the wardrobe and the casino.
        for (int land = 1; land <= 8; ++land)
            ExpectLaunched("scene", "SCENE_LAND_" + std::to_string(land), "the options menu");
        for (const char* scene : {"SCENE_WORLD_MAP", "SCENE_CLOSET", "SCENE_CASINO", "SCENE_SELECTION", "SCENE_QUICKPLAY"})
            ExpectLaunched("scene", scene, "the options menu");
        for (const char* section : {"sceneworldmap", "scenecloset", "scenecasino", "casinogeneric", "sceneselection",
                                    "scenequickplay"})
            ExpectLaunched("section", section, "the options menu");
        ExpectLaunched("dialog", "DIALOG_COPY_COSTUME", "the extras");
        // What a land map's node starts, the boss battles and the way to the world map.
        for (int type = 0; type <= 11; ++type)
        {
            // The types 0 to 11 are the 12 node types for which the map has pictures. Land 1
            // stands for all lands here; the launches that depend on the land are those of the
            // bosses, and these have a loop of their own below.
            const LandTravel::Launch launch = LandTravel::LaunchOf(type, 1);
            // Some types start nothing, and the boss type is handled by the next loop with the
            // scene of each land.
            if (launch.kind == LandTravel::LAUNCH_NONE || launch.kind == LandTravel::LAUNCH_BOSS)
                continue;
            ExpectLaunched("scene", launch.scene, "a land map's node of type " + std::to_string(type));
            ExpectLaunched("section", launch.section, "a land map's node of type " + std::to_string(type));
        }
        for (int land = 1; land <= LandTravel::BOSS_LANDS; ++land)
        {
            const LandTravel::Launch boss = LandTravel::BossOf(land);
            ExpectLaunched("scene", boss.scene, "the boss node of land " + std::to_string(land));
            ExpectLaunched("section", boss.section, "the boss node of land " + std::to_string(land));
        }
        ExpectLaunched("section", "fireworks", "a boss node");
        ExpectLaunched("scene", "TRANSITION_BACKGROUND", "a land map's node");
        ExpectLaunched("scene", "SCENE_WORLD_MAP", "a completed land");
        ExpectLaunched("section", "sceneworldmap", "a completed land");
        // Shows the third form a name can take: the section before the colon, the resource behind
        // it.
        ExpectLaunched("resource", "scenegamebase:PARTICLE_ATTACK_BLOCKS", "a block turned tough");
    }

    // Addresses are opened only when they are http or https.
    void CheckAddresses()
    {
        for (const char* key : ADDRESS_KEYS)
        {
            const std::string address = m_BasicProperties->GetString(key);
            if (!address.empty() && address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0)
                Problem(std::string(key) + " is neither empty nor an http or https address: " + address);
        }
    }

    // Children the code casts to a class: of another class, the cast yields
    // null and the feature stays silent.
    void CheckChildClasses()
    {
        struct ChildClass
        {
            // className appears only in the message; isClass makes the decision. The two are
            // written separately and must be kept in agreement.
            const char* child;
            const char* className;
            std::function<bool(GameNode*)> isClass;
        };
        auto numberLabel = [](GameNode* n) { return dynamic_cast<NumberLabel*>(n) != nullptr; };
        auto traySlot = [](GameNode* n) { return dynamic_cast<PowerupTraySprite*>(n) != nullptr; };
        auto cover = [](GameNode* n) { return dynamic_cast<BlockCover*>(n) != nullptr; };
        auto effect = [](GameNode* n) { return dynamic_cast<ParticleEffect*>(n) != nullptr; };
        auto input = [](GameNode* n) { return dynamic_cast<LabelInput*>(n) != nullptr; };
        // The same children for the six play scenes listed below. They are built and initialised
        // here once more, because this check looks at classes and CheckScenes at names.
        std::vector<ChildClass> play = {
            {"SCORE_NUM", "NumberLabel", numberLabel},
            {"LINES_LEFT_NUM", "NumberLabel", numberLabel},
            {"LEVEL_NUM", "NumberLabel", numberLabel},
            {"COIN_NUM", "NumberLabel", numberLabel},
            {"CONSOLE_BLOCK_COVER_BOTTOM_1", "BlockCover", cover},
            {"CONSOLE_BLOCK_COVER_TOP_1", "BlockCover", cover},
            {"PARTICLE_SECONDARY_OBJECTIVE_BACKGROUND", "ParticleEffect", effect},
            {"PARTICLE_SECONDARY_OBJECTIVE_ACCOMPLISHED", "ParticleEffect", effect},
        };
        for (const char* slot : {"TRAY_SUPERBOMB", "TRAY_RAINBOWBOMB", "TRAY_PAUSE", "TRAY_WARPBOMB", "TRAY_ROWBOMB",
                                 "TRAY_ROWCOLUMNBOMB", "TRAY_SCRAMBLE", "TRAY_PUZZLEHINT"})
            play.push_back({slot, "PowerupTraySprite", traySlot});
        const std::vector<ChildClass> complete = {
            {"NUM_TOTAL_SCORE", "NumberLabel", numberLabel},
            {"PARTICLE_SECONDARY_OBJECTIVE_BACKGROUND", "ParticleEffect", effect},
            {"PARTICLE_SECONDARY_OBJECTIVE_ACCOMPLISHED", "ParticleEffect", effect},
        };
        // Reports a child of the wrong class and stays silent about a missing one or a missing
        // root, since CheckScenes and CheckDialogs report those. This keeps one fault from showing
        // up as two.
        auto expect = [this](GameNode* root, const char* owner, const std::vector<ChildClass>& children) {
            if (!root)
                return;
            for (const ChildClass& c : children)
                if (GameNode* child = root->GetChild(c.child, true); child && !c.isClass(child))
                    Problem(std::string(owner) + ": " + c.child + " is no " + c.className);
        };
        for (const char* name : {"SCENE_GAME_CLASSIC", "SCENE_GAME_RELAPSE", "SCENE_GAME_CONTINUOUS",
                                 "SCENE_GAME_COUNTDOWN", "SCENE_GAME_STRATEGY", "SCENE_GAME_BOSS_FOURWAY"})
        {
            // The smart pointer holds the scene until the end of this turn, so the raw pointer
            // given to "expect" is valid for the whole test.
            SmartPtr<GameNode> node = m_DataManager->ConstructScene(name);
            if (auto* scene = dynamic_cast<Scene*>(node.get()))
                scene->Initialize();
            expect(node.get(), name, play);
        }
        for (const char* name : {"DIALOG_COMPLETE", "DIALOG_COMPLETE_B"})
            expect(m_DataManager->ConstructDialog(name).get(), name, complete);
        // The dialog is a temporary that lives until the call is over, so it is not released while
        // its children are examined.
        expect(m_DataManager->ConstructDialog("DIALOG_NEWPLAYER").get(), "DIALOG_NEWPLAYER",
               {{"INPUT_NAME", "LabelInput", input}});
        expect(m_DataManager->ConstructDialog("DIALOG_REDEEM_CODES").get(), "DIALOG_REDEEM_CODES",
               {{"INPUT_PROMOCODE", "LabelInput", input}});
    }

    // The wardrobe: three pickers whose icons are their slot's outfits in
    // the figure's order, the buttons of every command, and the colour
    // dialog's sixteen switches, each sending its own name.
    void CheckCloset()
    {
        const std::string where = "scene SCENE_CLOSET";
        SmartPtr<Scene> root(m_SceneManager->GetScene("SCENE_CLOSET"));
        if (!root)
            root = m_SceneManager->CreateScene("SCENE_CLOSET", "");
        if (!dynamic_cast<SceneCloset*>(root.get()))
        {
            Problem(where + " missing or no SceneCloset");
            return;
        }
        root->Initialize();
        // The ending of an outfit's name says which slot it belongs to: "_1" for slot 0, "_2" for
        // slot 1 and "_3" for slot 2.
        const char* const suffixes[] = {"_1", "_2", "_3"};
        for (int slot = 0; slot < 3; ++slot)
        {
            const std::string name = SceneCloset::PICKER_NAMES[slot];
            auto* picker = dynamic_cast<ExpandableButtonSprite*>(root->GetChild(name, true));
            // The hit test counts from the screen's origin: the picker's parent must sit there.
            auto* column = picker ? dynamic_cast<Sprite*>(picker->GetParent()) : nullptr;
            // A missing picker, a parent that is no sprite and a column away from the origin all
            // end here, as the casts turn the first two into null. Without a proper column the
            // clicks would be counted from the wrong place, so the rest of this picker is not
            // looked at.
            if (!column || column->GetScreenX() != 0.0f || column->GetScreenY() != 0.0f)
            {
                Problem(where + ": no picker " + name + " in a column at the scene's origin");
                continue;
            }
            auto* bar = dynamic_cast<Button*>(picker->GetChild("BAR", true));
            // A button without a command of its own is taken to send its name, so the name is
            // compared in that case. The same rule is used for the commands and colour switches
            // further down.
            if (!bar || (bar->GetCommand().empty() ? bar->GetName() : bar->GetCommand()) != "BUTTON_CLICKED")
                Problem(where + ": " + name + " has no BAR sending BUTTON_CLICKED");
            auto* arrow = dynamic_cast<Sprite*>(picker->GetChild("ARROW_DROPDOWN", true));
            if (!arrow || arrow->GetFrameCount() != 4)
                Problem(where + ": " + name + " has no ARROW_DROPDOWN of 4 frames");
            auto* panel = dynamic_cast<Sprite*>(picker->GetChild("ICON_DROPDOWN", true));
            if (!panel || panel->GetWidth() > 19 + 5 * 80)
            {
                Problem(where + ": " + name + " has no ICON_DROPDOWN at most 419 px wide");
                continue;
            }
            // The names by position, as the picker finds an outfit by its index. First comes the
            // empty choice, then two pieces for each of 8 lands with number 2 before number 1,
            // then three special sets: 20 in all. For slot 0 the list begins "", "1_2_1", "1_1_1",
            // "2_2_1".
            std::vector<std::string> expected = {""};
            for (int land = 1; land <= 8; ++land)
            {
                expected.push_back(std::to_string(land) + "_2" + suffixes[slot]);
                expected.push_back(std::to_string(land) + "_1" + suffixes[slot]);
            }
            for (const char* set : {"SPN", "FBK", "MBL"})
                expected.push_back(std::string(set) + "_1" + suffixes[slot]);
            std::vector<std::string> children;
            // Collects the panel's children in their order, since the order is what is being
            // tested.
            for (GameNode* child = panel->GetFirstChild(); child; child = child->GetSibling())
                children.push_back(child->GetName());
            // Locks the picker adds follow the highlights.
            if (children.size() < expected.size() + 2 || children[expected.size()] != "ICON_HILITE" ||
                children[expected.size() + 1] != "ICON_NEW_HILITE")
            {
                Problem(where + ": " + name + " panel holds " + ::testing::PrintToString(children));
                continue;
            }
            int index = 0;
            // Walks the children and the expected names side by side. The test above has made sure
            // that there are more children than names, so "child" is not null inside the loop.
            for (GameNode* child = panel->GetFirstChild(); index < static_cast<int>(expected.size());
                 child = child->GetSibling(), ++index)
            {
                // The first icon stands for wearing nothing in this slot and has no outfit to
                // compare.
                if (index == 0)
                    continue;
                auto* piece = dynamic_cast<Sprite*>(child->GetChild("PIECE", true));
                const std::string image = "OUTFIT_" + expected[index];
                // Compares the image objects and not their names: the piece must hold the very
                // image that the resource manager gives out for this outfit. The test for null
                // comes first, since otherwise a piece without an image would match an outfit that
                // is missing from the resources.
                if (!piece || !piece->GetImage() || piece->GetImage() != m_ResourceManager->GetImage(image, "avatarlarge"))
                    Problem(where + ": " + name + " icon " + std::to_string(index) + " does not show " + image);
            }
        }
        // Everything the buttons of the scene can send, gathered in one walk. The loop below needs
        // to know only that some button sends a command, not which one.
        std::set<std::string> commands;
        GameTree::Traverse(root.get(), [&](GameNode* node) {
            if (auto* button = dynamic_cast<Button*>(node))
                commands.insert(button->GetCommand().empty() ? button->GetName() : button->GetCommand());
            return false;
        });
        for (const char* command : {"CHANGE_HEAD_DOWN", "CHANGE_HEAD_UP", "CHANGE_FACE_DOWN", "CHANGE_FACE_UP",
                                    "CHANGE_BODY_DOWN", "CHANGE_BODY_UP", "CHOOSE_RANDOM_OUTFIT", "DONE", "MENU",
                                    "SHOW_CHANGE_COLOR_DIALOG"})
            if (!commands.count(command))
                Problem(where + ": no button sends " + command);

        SmartPtr<GameNode> dialog = m_DataManager->ConstructDialog("DIALOG_CHANGE_AVATAR_COLOR");
        // The guard in the loop's condition skips the test when the dialog could not be built,
        // which CheckDialogs reports.
        for (int color = 1; color <= 16 && dialog; ++color)
        {
            const std::string name = "COLOR_SELECTOR_" + std::to_string(color);
            auto* selector = dynamic_cast<Switch*>(dialog->GetChild(name, true));
            if (!selector || (selector->GetCommand().empty() ? selector->GetName() : selector->GetCommand()) != name)
                Problem("dialog DIALOG_CHANGE_AVATAR_COLOR: no switch " + name + " sending its name");
        }
    }


    // The avatar's outfit scenes: per slot twenty pieces in the order the
    // shop, the rewards and the wheel rely on, each marked for its own slot
    // only and showing an image of its size's section; the eyes of eight frames.
    // The lands' ambients: the script functions the land map calls, the
    // nodes the placement tables name, the jungle covers the eyes go under,
    // the ambient sounds numbered without a gap, and what the scripts draw.
    void CheckLandAmbients()
    {
        const char* const functions[] = {
            "SCENELANDMAP_AlienFadeOutFogOfWar",     "SCENELANDMAP_UnderwaterStartBubbles",
            "SCENELANDMAP_CityStartAmbients",        "SCENELANDMAP_SnowStartSnowing",
            "SCENELANDMAP_StartGardenAmbients",      "SCENELANDMAP_SetNumberOfDesertTornados",
            "SCENELANDMAP_StartDesertTornados",      "SCENELANDMAP_DesertStartRockTilt",
            "SCENELANDMAP_BombWorldStartMineCart",   "SCENELANDMAP_AlienAddParticle",
            "SCENELANDMAP_AlienBlinkLights",         "SCENELANDMAP_JungleSetupEyes",
            "SCENELANDMAP_CityAddParticle",          "SCENELANDMAP_AddDesertTornado",
            "SCENELANDMAP_StartDesertSnakeTail",     "SCENELANDMAP_AddBombWorldRain",
            "SCENELANDMAP_AddBombWorldFuse",         "SCENEWORLDMAP_StartAmbientAnimations"};
        // IsCallable also accepts a table that can be called like a function, whereas CheckMenus
        // insists on a function proper. The land map calls these by name, and a name that is
        // missing would show only as an ambient that never starts.
        for (const char* function : functions)
            if (!m_Lua->GetGlobals()[function].IsCallable())
                Problem(std::string("the scripts define no function ") + function);

        for (int land = 1; land <= QuarrixPlayer::LAND_COUNT; ++land)
        {
            std::string data;
            if (!ReadWhole(MapFile::DataFileName(land), data))
                continue;
            const std::vector<MapFile::Tokens> lines = MapFile::ParseMapData(data.data(), data.size(), "");
            const int nodes = static_cast<int>(lines.size());
            // Tries each index from the first one past the end up to 99. A land with 22 nodes is
            // asked about 22 to 99, and any placement found there belongs to a node that does not
            // exist.
            for (int index = nodes; index < 100; ++index)
                if (LandAmbients::PlacesAnything(land, index))
                    Problem("land " + std::to_string(land) + ": the ambients place something at node index " +
                            std::to_string(index) + ", which the land lacks");
            // The eyes are a matter of land 1 alone, so the rest of the loop is skipped for the
            // others.
            if (land != 1)
                continue;
            SmartPtr<GameNode> built = m_DataManager->ConstructScene("SCENE_LAND_1");
            auto* scene = dynamic_cast<SceneLandMap*>(built.get());
            if (!scene)
                continue;
            scene->SetMapNumber(1);
            scene->Initialize();
            // Eyes go under the covers of nodes that show while locked; the
            // start, hidden and secret nodes have none.
            for (int index = 0; index < nodes; ++index)
            {
                MapNodeData node;
                // Turns the raw tokens of the line into a record, so the fields can be read by
                // name. The index in the parsed list is also the index used in the names of the
                // covers.
                MapFile::Fill(lines[index], node);
                const bool shows = node.m_Type != 11 && node.m_Hidden == 0 && node.m_Secret == 0;
                if (shows && LandAmbients::JungleEyeCount(index) > 0 &&
                    !scene->GetChild(SceneLandMap::SpotOverlayName(index), true))
                    Problem("SCENE_LAND_1: node index " + std::to_string(index) + " has eyes but no " +
                            SceneLandMap::SpotOverlayName(index));
            }
        }

        for (const char* section : LAND_SECTIONS)
        {
            int count = 0;
            // Counts how many sounds follow one another from number 1, just as a player of
            // numbered sounds would find them. HasResource is used because it asks without
            // fetching.
            while (m_ResourceManager->HasResource("SOUND_MAP_AMBIENT_" + std::to_string(count + 1), section))
                ++count;
            if (count == 0)
                Problem(std::string(section) + ": no SOUND_MAP_AMBIENT_1");
            // The name alone proves little, so each counted entry is fetched as a sound here.
            for (int n = 1; n <= count; ++n)
                if (!IsSound(*m_ResourceManager, ("SOUND_MAP_AMBIENT_" + std::to_string(n)).c_str(), section))
                    Problem(std::string(section) + ":SOUND_MAP_AMBIENT_" + std::to_string(n) + " is no sound");
            // Looks for numbers stranded behind a gap. With sounds 1, 2 and 4 the count is 2,
            // number 3 is known to be missing, and the search from 4 to 22 finds the 4. It goes 19
            // numbers far, so a larger gap is not noticed.
            for (int n = count + 2; n <= count + 20; ++n)
                if (m_ResourceManager->HasResource("SOUND_MAP_AMBIENT_" + std::to_string(n), section))
                    Problem(std::string(section) + ":SOUND_MAP_AMBIENT_" + std::to_string(n) +
                            " comes after a gap and is never played");
        }
        for (int i = 1; i <= 5; ++i)
        {
            const std::string eyes = "IMAGE_JUN_SPOOKY_EYES_" + std::to_string(i);
            if (!m_ResourceManager->GetImage(eyes, "scenelandjungle"))
                Problem("scenelandjungle:" + eyes + " missing");
        }
        const std::pair<const char*, const char*> effects[] = {
            {"scenelandunderwater", "PARTICLE_AMBIENT_BUBBLE_2"}, {"scenelandcity", "PARTICLE_MOTH"},
            {"scenelandcity", "PARTICLE_MAP_CITY_LIGHTS"},        {"scenelandsnow", "PARTICLE_MAP_SNOW"},
            {"scenelandgarden", "PARTICLE_MAP_POLLEN"},           {"scenelanddesert", "PARTICLE_MAP_TORNADO"},
            {"scenelanddesert", "PARTICLE_MAP_SAND"},             {"scenelandbomb", "PARTICLE_MAP_RAIN"},
            {"scenelandbomb", "PARTICLE_MAP_FUSE"},               {"scenelandalien", "PARTICLE_ALIEN_FOG_OF_WAR"},
            {"scenelandalien", "PARTICLE_MAP_ALIEN_LIGHTS"}};
        // In this table the section comes first, and IsParticles takes the name first, hence
        // second before first.
        for (const auto& effect : effects)
            if (!IsParticles(*m_ResourceManager, effect.second, effect.first))
                Problem(std::string(effect.first) + ":" + effect.second + " missing");
    }

    // The world map beyond its children's names: its widgets' classes and
    // commands, the map's pieces inside the container that scrolls, and each
    // land's button inside the view the map scrolls to for it, clear of what
    // stays fixed on the screen, with the avatar's paths to its neighbours
    // starting on it.
    void CheckWorldMap()
    {
        const std::string where = "SCENE_WORLD_MAP";
        SmartPtr<GameNode> built = m_DataManager->ConstructScene(where);
        auto* map = dynamic_cast<SceneWorldMap*>(built.get());
        if (!map)
        {
            Problem(where + ": not built as a world map");
            return;
        }
        // Has to come before Initialize(), during which the scripts start their ambients and draw
        // into whatever scene is the current one.
        ShowAsCurrent(map);
        map->Initialize();
        auto* container = dynamic_cast<Sprite*>(map->GetChild("mapitemscontainer", true));
        // The remaining tests measure against this container, so without it the function ends
        // here.
        if (!container)
        {
            Problem(where + ": no sprite mapitemscontainer");
            return;
        }
        if (!dynamic_cast<NumberLabel*>(map->GetChild("COIN_NUM", true)))
            Problem(where + ": COIN_NUM is no number label");
        // The scripts' ambients drew into the map (their print says nothing).
        if (!container->GetChild("WorldGlint1", false))
            Problem(where + ": SCENEWORLDMAP_StartAmbientAnimations drew nothing into mapitemscontainer");
        // The land buttons and their commands are numbered alike: BUTTON_LAND_3 must send
        // LAUNCH_LAND_3. If two numbers were crossed, a click would open the wrong land without
        // any error.
        std::vector<std::pair<std::string, std::string>> commands = {{"MAP_SCROLL_LEFT", "SCROLL_LEFT"},
                                                                     {"MAP_SCROLL_RIGHT", "SCROLL_RIGHT"}};
        for (int land = 1; land <= SceneWorldMap::LAND_COUNT; ++land)
            commands.push_back({"BUTTON_LAND_" + std::to_string(land), "LAUNCH_LAND_" + std::to_string(land)});
        for (const auto& command : commands)
        {
            auto* button = dynamic_cast<Button*>(map->GetChild(command.first, true));
            if (!button || button->GetCommand() != command.second)
                Problem(where + ": " + command.first + " is no button sending " + command.second);
        }
        if (!dynamic_cast<Button*>(map->GetChild("BUTTON_BACK", true)))
            Problem(where + ": BUTTON_BACK is no button");
        std::vector<std::string> scrolling = {"AVATAR_ZORDER_PLACEHOLDER", "start_worldmap"};
        for (int land = 1; land <= SceneWorldMap::LAND_COUNT; ++land)
            scrolling.push_back("BUTTON_LAND_" + std::to_string(land));
        // A node outside the container would stay in place while the map moves under it. Missing
        // nodes are passed over, as CheckScenes names them.
        for (const std::string& name : scrolling)
            if (GameNode* node = map->GetChild(name, true); node && !GameTree::IsNodeInTree(container, node))
                Problem(where + ": " + name + " is not inside mapitemscontainer");

        // Rectangles in the map's coordinates (the container at the origin).
        struct Box
        {
            // The edges and not a position with a size, so that shifting a box by the map's x
            // means adding it to the left and the right edge alike.
            float left, top, right, bottom;
            // The comparisons are strict, so two boxes that merely touch do not overlap: 0 to 100
            // and 100 to 200 are apart.
            bool Overlaps(const Box& o) const
            {
                return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
            }
            // The edges count as inside, in contrast to Overlaps, so that a path starting exactly
            // on a button's border is accepted.
            bool Holds(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
        };
        // Takes two opposite corners to global coordinates and sorts them. A sprite that is
        // mirrored or turned by a half turn swaps its corners, and the minimum and maximum put
        // them back in order.
        auto boxOf = [](Sprite* sprite) {
            const Point_t<float> a = sprite->ToGlobal(0.0f, 0.0f);
            const Point_t<float> b = sprite->ToGlobal(sprite->GetWidth(), sprite->GetHeight());
            return Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        };
        // With the container at 0, 0 the global coordinates of what is inside it are the map's own
        // coordinates. This must be done before any button is measured.
        container->SetLocation(0.0f, 0.0f);
        // The widgets that do not move with the map. Their boxes are in screen coordinates, so a
        // button's box has to be shifted by the map's position before the two can be compared.
        std::vector<std::pair<std::string, Box>> fixed;
        for (const char* name : {"COINS", "BUTTON_BACK", "MAP_SCROLL_LEFT", "MAP_SCROLL_RIGHT"})
            if (auto* sprite = dynamic_cast<Sprite*>(map->GetChild(name, true)))
                fixed.push_back({name, boxOf(sprite)});
            else
                Problem(where + ": no sprite " + name + " fixed on the screen");

        std::string bytes;
        // Number 0 stands for the world map; the lands have the files 1 to 8.
        const std::string pointsName = ControlPoints::FileName(0);
        if (!ReadWhole(pointsName, bytes))
        {
            Problem(where + ": no control points " + pointsName);
            return;
        }
        const std::vector<ControlPoints::Segment> paths = ControlPoints::Parse(bytes.data(), bytes.size(), pointsName);
        for (int land = 1; land <= SceneWorldMap::LAND_COUNT; ++land)
        {
            const std::string name = "BUTTON_LAND_" + std::to_string(land);
            auto* button = dynamic_cast<Button*>(map->GetChild(name, true));
            if (!button)
                continue;
            const Box box = boxOf(button);
            // The x at which the map rests when this land is shown, taken from the game's own
            // function. It is added to a place on the map to get a place on the screen: with the
            // map at x -512, a button from 925 to 1075 would be seen from 413 to 563.
            const float viewX = SceneWorldMap::GetNewSceneLocation(land - 1).x;
            const Box onScreen{box.left + viewX, box.top, box.right + viewX, box.bottom};
            // The whole button must lie on the screen of 1024 by 768, since a button partly
            // outside could not be read or reached.
            if (onScreen.left < 0 || onScreen.top < 0 || onScreen.right > 1024 || onScreen.bottom > 768)
                Problem(where + ": " + name + " is not inside its land's view (the map at x " +
                        std::to_string(static_cast<int>(viewX)) + ")");
            for (const auto& widget : fixed)
                if (onScreen.Overlaps(widget.second))
                    Problem(where + ": " + name + " lies under " + widget.first + " in its land's view");
            // Wherever the map rests, a button shows whole or not at all.
            for (int view = 0; view < SceneWorldMap::LAND_COUNT; ++view)
            {
                const float x = SceneWorldMap::GetNewSceneLocation(view).x;
                const Box shown{box.left + x, box.top, box.right + x, box.bottom};
                const bool inside = shown.left >= 0 && shown.right <= 1024;
                // A button is cut when some of it is on the screen but not all of its width. From
                // -50 to 100 it is cut; from -200 to -50 it is out of sight and allowed, and so is
                // one that ends exactly at 0, because touching does not count as overlapping.
                if (!inside && shown.Overlaps(Box{0, 0, 1024, 768}))
                    Problem(where + ": " + name + " is cut by the screen's edge with the map at x " +
                            std::to_string(static_cast<int>(x)));
            }
            // The land's index is its node on the world map.
            const int index = land - 1;
            for (const int other : {index - 1, index + 1})
            {
                // The first and the last land have one neighbour only. Each pair of neighbours is
                // looked at twice, once from either end, so both ends of a path are tested.
                if (other < 0 || other >= SceneWorldMap::LAND_COUNT)
                    continue;
                bool found = false;
                for (const ControlPoints::Segment& path : paths)
                {
                    // A path may be stored in either direction and is walked both ways, so both
                    // are accepted. A segment without points is left out, as it has neither a
                    // first nor a last point.
                    if (path.points.empty() || !((path.from == index && path.to == other) ||
                                                 (path.from == other && path.to == index)))
                        continue;
                    found = true;
                    // The end that lies at this land: the first point if the path is stored as
                    // leaving it, the last point if it is stored as arriving.
                    const Point_t<float> start = path.from == index ? path.points.front() : path.points.back();
                    if (!box.Holds(start.x, start.y))
                        Problem(where + ": the path from land " + std::to_string(land) + " to land " +
                                std::to_string(other + 1) + " does not start on " + name);
                }
                if (!found)
                    Problem(where + ": " + pointsName + " has no path from land " + std::to_string(land) +
                            " to land " + std::to_string(other + 1));
            }
        }
    }

    // The scene the scripts see as the current one, as the scene manager
    // makes it before a scene shows: the world map's ambients draw into it.
    void ShowAsCurrent(Scene* scene) { m_Lua->GetGlobals()["scene"] = scene->GetLuaTable(); }

    void CheckAvatarOutfits()
    {
        const std::pair<const char*, const char*> scenes[] = {
            {"SCENE_AVATAR_OUTFITS_SMALL", "avatarsmall"},
            {"SCENE_AVATAR_OUTFITS_LARGE", "avatarlarge"},
            {"SCENE_AVATAR_OUTFITS_SMALL_TEMPLATE", "avatarsmall"},
            {"SCENE_AVATAR_OUTFITS_LARGE_TEMPLATE", "avatarlarge"},
        };
        // The piece for an empty slot, in the order head, face, body. The same order is used for
        // the flags and the lists below.
        const char* const naked[] = {"OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_FACE", "OUTFIT_NAKED_BODY"};
        for (const auto& scene : scenes)
        {
            const std::string where = std::string("scene ") + scene.first;
            SmartPtr<GameNode> root = m_DataManager->ConstructScene(scene.first);
            if (!root)
            {
                Problem(where + " missing");
                continue;
            }
            // One list of names per slot, filled in the order of the walk, which is the order of
            // the pieces in the scene.
            std::vector<std::string> lists[3];
            GameTree::Traverse(root.get(), [&](GameNode* node) {
                auto* piece = dynamic_cast<OutfitSprite*>(node);
                if (!piece)
                    return false;
                const int flags[3] = {piece->m_Head, piece->m_Face, piece->m_Body};
                const int marked = (flags[0] == 1) + (flags[1] == 1) + (flags[2] == 1);
                // The first slot for which the flag is 1, or -1 if there is none. Only an exact 1
                // counts as a mark, so any other value in the data leaves the piece without a slot
                // and is reported.
                const int slot = flags[0] == 1 ? 0 : flags[1] == 1 ? 1 : flags[2] == 1 ? 2 : -1;
                if (piece->GetName() == "GUIDE")
                    Problem(where + ": a piece named GUIDE");
                else if (marked != 1 || slot < 0)
                    Problem(where + ": " + piece->GetName() + " is marked for " + std::to_string(marked) + " slots");
                else
                    lists[slot].push_back(piece->GetName());
                // A piece without an image is allowed. One with an image has to name the section
                // of this scene's size, since a small figure with a large piece would load and
                // look wrong.
                if (!piece->m_ImageName.empty() &&
                    (piece->m_Section != scene.second || !m_ResourceManager->GetImage(piece->m_ImageName, piece->m_Section)))
                    Problem(where + ": " + piece->GetName() + " shows no image of " + scene.second);
                return false;
            });
            for (int slot = 0; slot < 3; ++slot)
            {
                // The expected names of one slot, 1 + 8 * 2 + 3 = 20. For slot 2 they begin
                // OUTFIT_NAKED_BODY, "1_2_3", "1_1_3", "2_2_3". CheckCloset expects the same
                // sequence of its icons, so a change of the order has to be made in both.
                std::vector<std::string> expected = {naked[slot]};
                const std::string suffix = "_" + std::to_string(slot + 1);
                for (int land = 1; land <= 8; ++land)
                {
                    expected.push_back(std::to_string(land) + "_2" + suffix);
                    expected.push_back(std::to_string(land) + "_1" + suffix);
                }
                for (const char* set : {"SPN", "FBK", "MBL"})
                    expected.push_back(std::string(set) + "_1" + suffix);
                // Comparing the whole lists catches a missing, an extra, a doubled and a misplaced
                // piece at once.
                if (lists[slot] != expected)
                    Problem(where + ": slot " + std::to_string(slot) + " lists " + ::testing::PrintToString(lists[slot]));
            }
            auto* eyes = dynamic_cast<Sprite*>(root->GetChild("AVATAR_EYES", true));
            if (!eyes || eyes->GetFrameCount() < 8)
                Problem(where + ": no sprite AVATAR_EYES of 8 frames or more");
        }
    }

    std::string m_DataFolder;
    // Belongs to the test, which reads it after this object has been destroyed.
    Findings& m_Findings;
};

// Gives each test a real display with recorded message boxes and a debug output that ends in
// g_Lines, and restores the headless platform afterwards, so that other tests in the same program
// are not affected. The application itself is made by the tests.
class GameDataCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list is global, so lines from an earlier test would otherwise be blamed on this one.
        g_Lines.clear();
        auto backend = std::make_unique<RecordingSdlPlatform>();
        // Tested before the backend is handed over, while the pointer is still valid. The failure
        // stops here with a hint, as without a display the application could not open its window.
        ASSERT_TRUE(backend->IsVideoAvailable()) << "this test needs a display (xvfb-run)";
        Platform::InstallBackend(std::move(backend));
        // Installed before the application exists, so that messages from its very first steps are
        // recorded as well.
        Platform::SetOutputDebugStringCallback(&Record);
        // Start-up may change the working directory; it is remembered here and restored in
        // TearDown for the tests that follow.
        m_PreviousFolder = fs::current_path();
    }

    void TearDown() override
    {
        // The application goes first, while the platform it was started on is still installed. The
        // tests usually have dropped it by now; this is for one that ended early.
        g_App.reset();
        Platform::SetOutputDebugStringCallback(nullptr);
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
        fs::current_path(m_PreviousFolder);
    }

    fs::path m_PreviousFolder;
};
} // namespace

TEST_F(GameDataCheck, EveryStoreSectionAndDescriptionLoadsWithoutAWord)
{
    // Declared before the application, which keeps a reference to it.
    Findings findings;
    auto app = std::make_shared<CheckingQuarrixApp>(QUARRIX_DATA_DIR, findings);
    // Set before Run(), because the game's code reaches the application through this global
    // pointer.
    g_App = app;
    app->Run();
    // Both pointers have to be dropped before the object is destroyed. This happens while the
    // callback is still installed, so whatever is reported during shutdown is among the lines
    // tested below.
    g_App.reset();
    app.reset();

    EXPECT_TRUE(findings.checked) << "start-up did not get as far as the loop";
    // Compares names and order with the table, so a section that vanished from a list is noticed
    // even though nothing else misses it.
    EXPECT_EQ(findings.sections, std::vector<std::string>(std::begin(SECTIONS), std::end(SECTIONS)));
    EXPECT_TRUE(findings.problems.empty()) << ::testing::PrintToString(findings.problems);
    // Any line at all is a fault here: unknown types, Lua errors, missing
    // images, sections or strings all report themselves this way.
    std::lock_guard<std::mutex> lock(g_LinesMutex);
    EXPECT_TRUE(g_Lines.empty()) << ::testing::PrintToString(g_Lines);
}

// A script that fails to load is skipped without a word at run time.
TEST(GameDataScripts, EveryLuaFileOfTheDataFolderCompiles)
{
    std::vector<std::string> found;
    // Finds the scripts by walking the folder, so a new script is covered without being listed
    // anywhere.
    for (const auto& entry : fs::recursive_directory_iterator(QUARRIX_DATA_DIR))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".lua")
            continue;
        found.push_back(fs::relative(entry.path(), QUARRIX_DATA_DIR).string());
        // A fresh state for each file, so that an error message left on the stack of one cannot be
        // taken for another's.
        lua_State* L = luaL_newstate();
        // Compiles the file without running it, so the game's functions that a script calls need
        // not exist here. A result of 0 means success; otherwise the message is on top of the
        // stack.
        const int status = luaL_loadfile(L, entry.path().c_str());
        EXPECT_EQ(status, 0) << entry.path() << ": " << (status ? lua_tostring(L, -1) : "");
        lua_close(L);
    }
    // These must be among the files found. Without this the test would also pass on an empty
    // folder, where there is nothing to compile.
    for (const char* script : {"script/Quarrix.lua", "script/Casino.lua", "script/Ambients.lua",
                               "script/QuestCompleteSequence.lua", "engine/config.lua"})
        EXPECT_NE(std::find(found.begin(), found.end(), script), found.end()) << script;
}

namespace
{
// The check on a copy of the data folder with one text of one file replaced.
class BrokenDataCopy : public GameDataCheck
{
protected:
    // The base class goes first, so the application is gone and the working directory is back
    // before the copy is deleted. If a test made no copy the path is empty, and nothing is
    // removed.
    void TearDown() override
    {
        GameDataCheck::TearDown();
        if (!m_Copy.empty())
            fs::remove_all(m_Copy);
    }

    // Replaces the first occurrence only, which is why the texts given by the tests are long
    // enough to mean one place. If the text is not found the test is marked as failed, but the
    // check still runs on the unchanged copy.
    Findings CheckCopy(const std::string& file, const std::string& from, const std::string& to)
    {
        return CheckCopy(file, [&](std::string& text) {
            const size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << file << " has no " << from;
            if (at != std::string::npos)
                text.replace(at, from.size(), to);
        });
    }

    // The check on a copy whose file the edit changed.
    Findings CheckCopy(const std::string& file, const std::function<void(std::string&)>& edit)
    {
        // An array and not a pointer to a literal, because mkdtemp writes the real name over the
        // six X characters.
        char folder[] = "/tmp/quarrix-datacheck-XXXXXX";
        EXPECT_NE(mkdtemp(folder), nullptr);
        m_Copy = fs::path(folder) / "data";
        // The whole folder is copied, so the application finds everything it needs and the edit
        // below is the one difference from the real data.
        fs::copy(QUARRIX_DATA_DIR, m_Copy, fs::copy_options::recursive);
        const fs::path path = m_Copy / file;
        // Read and written as binary, so that line ends and encoding stay as they are and nothing
        // but the edit changes the file.
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Closed before the same file is opened again for writing.
        in.close();
        edit(text);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the application reads it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;

        Findings findings;
        // The same class and the same steps as in the test on the real data, just with another
        // folder.
        auto app = std::make_shared<CheckingQuarrixApp>(m_Copy.string(), findings);
        g_App = app;
        app->Run();
        g_App.reset();
        app.reset();
        return findings;
    }

    // Looks for the text anywhere in any of the problems. Other problems that follow from the same
    // edit are allowed, so a test names the one it is about.
    static bool Names(const Findings& findings, const std::string& text)
    {
        for (const std::string& problem : findings.problems)
            if (problem.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Set by CheckCopy and removed in TearDown. One test can use one copy, as a second call would
    // replace the path of the first.
    fs::path m_Copy;
};
} // namespace

// A missing tuning key reads as 0 at run time; the check names it.
TEST_F(BrokenDataCopy, ATuningKeyRemovedFailsAndIsNamed)
{
    // The element is given with its value, so a change of this number in the data needs a change
    // here too. Otherwise the text is not found, and CheckCopy says so.
    const Findings findings =
        CheckCopy("properties/strings.xml", "<Integer id=\"CLASSIC_LEVEL_ROWBOMB\">7</Integer>", "");
    // A problem must not keep the other checks from running, so "checked" is expected to be true
    // on broken data as well.
    EXPECT_TRUE(findings.checked);
    EXPECT_TRUE(Names(findings, "integer CLASSIC_LEVEL_ROWBOMB missing")) << ::testing::PrintToString(findings.problems);
}

// A child the code looks up under another name; the check names the child.
TEST_F(BrokenDataCopy, AChildRenamedFailsAndIsNamed)
{
    // The closing quote belongs to the text, so a longer name that merely begins with SCORE_NUM
    // does not match. The first such label in the file is the one that is renamed.
    const Findings findings = CheckCopy("properties/scenegame.xml", "<NumberLabel name=\"SCORE_NUM\"",
                                        "<NumberLabel name=\"SCORE_NUMBERS\"");
    EXPECT_TRUE(findings.checked);
    EXPECT_TRUE(Names(findings, "SCENE_GAME_CLASSIC: no child SCORE_NUM")) << ::testing::PrintToString(findings.problems);
}

// A pachinko template the board builds from, gone; the check names it.
TEST_F(BrokenDataCopy, AMissingWorldTemplateFailsAndIsNamed)
{
    // Renames the template and leaves its content alone, so the file still loads and the fault
    // shows only when a body is to be built from the old name.
    const Findings findings = CheckCopy("properties/Pachinko/templates.xml", "<Peg id=\"BUMPER_SUPER_BOUNCE_NORMAL\"",
                                        "<Peg id=\"BUMPER_GONE\"");
    EXPECT_TRUE(findings.checked);
    EXPECT_TRUE(Names(findings, "world template BUMPER_SUPER_BOUNCE_NORMAL: not built as its class"))
        << ::testing::PrintToString(findings.problems);
}

// A prize wheel whose every section weighs 0 could never be spun.
TEST_F(BrokenDataCopy, AWheelWithEveryWeightZeroFailsAndIsNamed)
{
    const Findings findings = CheckCopy("properties/strings.xml", [](std::string& text) {
        int changed = 0;
        for (int n = 1; n <= 18; ++n)
        {
            // The quote and the bracket after the number keep WHEELOFFORTUNE_PROBABILITY_1 from
            // matching the keys 10 to 18.
            const std::string key = "<Integer id=\"WHEELOFFORTUNE_PROBABILITY_" + std::to_string(n) + "\">";
            const size_t at = text.find(key);
            if (at == std::string::npos)
                continue;
            const size_t value = at + key.size();
            // Replaces the text from the end of the opening tag up to the next "<", whatever the
            // number is: ">12</Integer>" becomes ">0</Integer>".
            text.replace(value, text.find('<', value) - value, "0");
            ++changed;
        }
        // If a key were not found its weight would stay as it is, the wheel could still be drawn,
        // and the test would fail without telling why.
        EXPECT_EQ(changed, 18) << "the wheel's 18 weights";
    });
    EXPECT_TRUE(findings.checked);
    EXPECT_TRUE(Names(findings, "no WHEELOFFORTUNE_PROBABILITY_ is above 0")) << ::testing::PrintToString(findings.problems);
}

// A connection naming a node the land lacks.
TEST_F(BrokenDataCopy, AMapNodeOutOfRangeFailsAndIsNamed)
{
    // The line breaks on both sides tie the text to a whole line, so the same digits inside a
    // longer line are left alone. Land 1 has 22 nodes, so 99 names none of them.
    const Findings findings = CheckCopy("mapdata/mapconnection1-guide.dat", "\n2 1 3\n", "\n2 1 99\n");
    EXPECT_TRUE(findings.checked);
    EXPECT_TRUE(Names(findings, "mapdata/mapconnection1-guide.dat:2: neighbour 99 is not 1 to 22"))
        << ::testing::PrintToString(findings.problems);
}

// A world map button moved off its land's view; the check names the button.
TEST_F(BrokenDataCopy, ALandButtonOutsideItsViewFailsAndIsNamed)
{
    // Moves the button from x 925 to 1500 and leaves the paths where they are. This gives two
    // faults, tested one after the other: the button is off its view, and the path to land 3 now
    // starts beside it.
    const Findings findings = CheckCopy("properties/sceneworldmap.xml", "<Button name=\"BUTTON_LAND_4\" x=\"925\"",
                                        "<Button name=\"BUTTON_LAND_4\" x=\"1500\"");
    EXPECT_TRUE(findings.checked);
    EXPECT_TRUE(Names(findings, "SCENE_WORLD_MAP: BUTTON_LAND_4 is not inside its land's view"))
        << ::testing::PrintToString(findings.problems);
    EXPECT_TRUE(Names(findings, "the path from land 4 to land 3 does not start on BUTTON_LAND_4"))
        << ::testing::PrintToString(findings.problems);
}

// Every puzzle node of every land has its puzzle under the name the puzzle
// board reads, and the puzzle's stored moves, replayed on the board, clear it.
class GameDataQuestPuzzles : public BoardFixture
{
protected:
    // Reads by the full path with a plain stream, because these tests run on the board fixture and
    // do not start the application on the data folder. The content replaces what the string held
    // before. False means that the file could not be opened.
    static bool ReadDataFile(const std::string& path, std::string& bytes)
    {
        std::ifstream file(std::string(QUARRIX_DATA_DIR) + "/" + path, std::ios::binary);
        if (!file)
            return false;
        std::stringstream text;
        text << file.rdbuf();
        bytes = text.str();
        return true;
    }

    // Frames until nothing falls or slides any more.
    void Settle(GameBoardPuzzle* board)
    {
        // Both conditions are needed to call the board quiet: nothing is moving, and each block is
        // where it should end up. The limit of 400 frames ends the wait if a board does not come
        // to rest; the test then fails at its next expectation and does not hang.
        for (int i = 0; i < 400 && (board->BlocksMoving() || !board->AllBlocksHaveReachedDestination()); ++i)
            m_Driver.Frame(10);
        // One more frame with everything at rest, so the board has had an update in its settled
        // state before the caller asks for the game state or clicks again.
        m_Driver.Frame(10);
    }
};

TEST_F(GameDataQuestPuzzles, EveryPuzzleNodesStoredMovesClearItsBoard)
{
    SmartPtr<RecordingPuzzleScene> scene(new RecordingPuzzleScene());
    m_Manager->AddScene("puzzle", SmartPtr<Scene>(scene.get()));
    m_Manager->GotoScene(scene.get());
    m_Manager->OnUpdate(0);
    int puzzles = 0;
    for (int land = 1; land <= QuarrixPlayer::LAND_COUNT; ++land)
    {
        std::string data;
        ASSERT_TRUE(ReadDataFile(MapFile::DataFileName(land), data)) << land;
        for (const MapFile::Tokens& line : MapFile::ParseMapData(data.data(), data.size(), "land"))
        {
            MapNodeData record;
            MapFile::Fill(line, record);
            // Type 3 is the puzzle node; all other nodes of the land are passed over.
            if (record.m_Type != 3)
                continue;
            ++puzzles;
            // Each puzzle gets a new board, so nothing is carried over from the one before. It is
            // attached to the scene both as a child and as a board before it is initialised.
            SmartPtr<GameBoardPuzzle> board(new GameBoardPuzzle());
            board->SetParentScene(scene.get());
            scene->AddChild(board.get());
            scene->AddBoard(board.get());
            board->Initialize(0);
            // The land, the quest flag and the node's record have to be set before the file name
            // is asked for, since the name is made from them: node 7 of land 4 gives
            // puzzles/Puzzle4_7.TXT.
            board->SetLandNumber(land);
            board->SetQuestLevel(true);
            board->SetGameData(record);
            const std::string name = board->GetPuzzleFileName();
            // Adds the puzzle's name to the failures that follow, which otherwise would not tell
            // which of the many puzzles is at fault.
            SCOPED_TRACE(name);
            EXPECT_EQ(name, "puzzles/Puzzle" + std::to_string(land) + "_" + std::to_string(record.m_NodeNumber) + ".TXT");
            std::string bytes;
            ASSERT_TRUE(ReadDataFile(name, bytes)) << "no puzzle for node " << record.m_NodeNumber << " of land " << land;
            ASSERT_TRUE(board->ParsePuzzleDataBuffer(bytes.data(), bytes.size(), name));
            // A puzzle without stored moves would skip the loop below and say nothing about
            // whether it can be solved.
            ASSERT_FALSE(board->GetSolution().empty());
            // The puzzle's data is parsed first; then the new game and the grid are set up from
            // it, and at last the state is changed to PLAYING, in which the board takes clicks.
            board->InitializeNewGame();
            board->ResetGrid(false);
            board->ChangeGameState(eGameState::PLAYING);
            for (const PuzzleFile::Move& move : board->GetSolution())
            {
                // Fails if the level has ended before all moves are made, which means that the
                // stored solution has moves to spare.
                ASSERT_EQ(board->GetGameState(), eGameState::PLAYING) << "the level ended before move " << move.row << " " << move.column;
                board->SimulateClick(board->GetScreenCoordinatesFromRowColumn(move.row, move.column, true));
                // The next move is given as a row and a column of the board after everything has
                // fallen, so a click made too early would hit another block.
                Settle(board.get());
            }
            EXPECT_EQ(board->GetGameState(), eGameState::LEVEL_COMPLETE) << "the stored moves clear the board";
            // Each stored move must have counted as one move. A click on an empty cell or on a
            // block that cannot be removed would leave the number behind.
            EXPECT_EQ(board->GetNumberOfMoves(), static_cast<int>(board->GetSolution().size()));
            // The scene keeps the board, so it is hidden to stay out of the way of the next one.
            board->SetVisible(false);
        }
    }
    // Guards against a test that passes because no node was recognised as a puzzle.
    EXPECT_GT(puzzles, 0) << "the lands have puzzle nodes";
}
