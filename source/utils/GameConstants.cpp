/*
 * Defines the strings by which the code and the data refer to the same scenes, dialogs, resources
 * and sounds, plus one list filled at run time. The header must be included here: without its
 * extern declarations, a const pointer at namespace scope would be private to this file and other
 * files' references would not link. Since the strings are shared with the data, changing a value
 * here means changing it there too.
 */
#include "utils/GameConstants.h"

const char* const SCENE_SPLASH = "SCENE_SPLASH";
const char* const SCENE_LOAD = "SCENE_LOAD";
const char* const SCENE_SELECTION = "SCENE_SELECTION";
const char* const TRANSITION_SPLASH = "TRANSITION_SPLASH";
const char* const TRANSITION_LOADED = "TRANSITION_LOADED";

const char* const DIALOG_YESNO = "DIALOG_YESNO";
// The value does not follow the constant's name, so a search of the data has to look for the CTEXT
// spelling.
const char* const DIALOG_QUIT_GAME = "CTEXT_QUESTION_QUIT";
const char* const CTEXT_QUIT_HEADER = "CTEXT_QUIT_HEADER";

// Section names are lower case without underscores and scene names are upper case, so
// SCENE_WORLD_MAP and SECTION_SCENE_WORLD_MAP hold different strings and cannot stand in for each
// other.
const char* const SECTION_DEFAULT = "default";
const char* const SECTION_SCENE_GAME_BASE = "scenegamebase";
const char* const SECTION_SCENE_GAME_PUZZLE = "scenegamepuzzle";
const char* const SECTION_SCENE_GAME_CITY_BOSS = "scenegamecityboss";

// The underscores belong to the prefix and the suffix, so the number goes between them bare: 3
// gives "GAME_BLOCK_3", or "GAME_BLOCK_3_SMALL" for the small board.
const char* const IMAGE_GAME_BLOCK_PREFIX = "GAME_BLOCK_";
const char* const IMAGE_GAME_BLOCK_SMALL_SUFFIX = "_SMALL";
const char* const IMAGE_GAME_BLOCK_ICE_OVERLAY = "GAME_BLOCK_ICE_OVERLAY";
const char* const IMAGE_GAME_BLOCK_SLIME_OVERLAY_STRIP = "GAME_BLOCK_SLIME_OVERLAY_STRIP";
const char* const IMAGE_GAME_BLOCK_SCRAMBLE_OVERLAY_STRIP = "GAME_BLOCK_SCRAMBLE_OVERLAY_STRIP";
const char* const IMAGE_GAME_BLOCK_GRAVITY_OVERLAY_STRIP = "GAME_BLOCK_GRAVITY_OVERLAY_STRIP";
const char* const IMAGE_GAME_BLOCK_WARP_OVERLAY_STRIP = "GAME_BLOCK_WARP_OVERLAY_STRIP";
// This value keeps the IMAGE_ prefix that the neighbouring pictures' values drop.
const char* const IMAGE_FUSE_STR = "IMAGE_FUSE_STR";
const char* const PARTICLE_ATTACK_LIGHTNING = "PARTICLE_ATTACK_LIGHTNING";
const char* const SECTION_SCENE_GAME_SNOWMAN_BOSS = "scenegameabombinablesnowmanboss";
const char* const IMAGE_GAMEBOARD_LINE = "GAMEBOARD_LINE";
const char* const PARTICLE_PLINXBLOCK = "PARTICLE_PLINXBLOCK";
const char* const PARTICLE_SUPERBOMBBLOCK = "PARTICLE_SUPERBOMBBLOCK";
const char* const PARTICLE_COLORBOMB = "PARTICLE_COLORBOMB";
const char* const PARTICLE_SUPER_BOMB = "PARTICLE_SUPER_BOMB";
const char* const PARTICLE_ATTACK_BLOCKS = "PARTICLE_ATTACK_BLOCKS";
const char* const PARTICLE_COLORSWAP = "PARTICLE_COLORSWAP";
const char* const PARTICLE_TIMEWARP = "PARTICLE_TIMEWARP";
const char* const PARTICLE_SCRAMBLEBLOCKS = "PARTICLE_SCRAMBLEBLOCKS";
const char* const PARTICLE_THROWBLOCKS = "PARTICLE_THROWBLOCKS";
const char* const PARTICLE_ANTIGRAVITY = "PARTICLE_ANTIGRAVITY";
const char* const PARTICLE_XBLOCKEXPLOSION = "PARTICLE_XBLOCKEXPLOSION";
const char* const FONT_TRAY_POWERUP_COUNT = "FONT_TRAY_POWERUP_COUNT";
const char* const FONT_TRAY_POWERUP_COUNT_GREY = "FONT_TRAY_POWERUP_COUNT_GREY";
const char* const SOUND_CASINOGENERIC_TOTALBLOSSOM = "SOUND_CASINOGENERIC_TOTALBLOSSOM";
const char* const SOUND_PUZZLE_DROP_IN = "SOUND_PUZZLE_DROP_IN";

const char* const SECTION_MUSIC = "music";
const char* const SECTION_SPLASH = "splash";
const char* const SECTION_PRELOADING = "preloading";

const char* const MUSIC_GAME = "MUSIC_GAME";

// Unlike the constants this is writable and starts out empty, so it must be filled before it is
// indexed; land 1 is at index 0 and land 8 at index 7.
TZ2::TZVector<TZ2::UTF8String> g_vLandMapResourceSectionNames;

const char* const SCENE_QUICKPLAY = "SCENE_QUICKPLAY";
const char* const SCENE_WORLD_MAP = "SCENE_WORLD_MAP";
const char* const TRANSITION_TIP = "TRANSITION_TIP";
const char* const TRANSITION_TIP_NODELAY = "TRANSITION_TIP_NODELAY";
const char* const TRANSITION_BACKGROUND = "TRANSITION_BACKGROUND";
const char* const SECTION_SCENE_SELECTION = "sceneselection";
const char* const SECTION_SCENE_QUICKPLAY = "scenequickplay";
const char* const SECTION_SCENE_WORLD_MAP = "sceneworldmap";
const char* const MUSIC_SELECTION = "MUSIC_SELECTION";

const char* const SCENE_MAP = "SCENE_MAP";
const char* const SECTION_SCENE_MAP = "scenemap";
const char* const MUSIC_MAP = "MUSIC_MAP";
