#pragma once

#include "core/TZVector.h"
#include "core/UTF8String.h"

// Names the game's code and its data share.

// Scenes and the transitions between them.
extern const char* const SCENE_SPLASH;
extern const char* const SCENE_LOAD;
extern const char* const SCENE_SELECTION;
extern const char* const TRANSITION_SPLASH;
extern const char* const TRANSITION_LOADED;

// Dialogs.
extern const char* const DIALOG_YESNO;
// The quit question: the dialog's name and the string-table key of its message.
extern const char* const DIALOG_QUIT_GAME;
extern const char* const CTEXT_QUIT_HEADER;

// Resource sections.
extern const char* const SECTION_DEFAULT;
extern const char* const SECTION_SCENE_GAME_BASE;
extern const char* const SECTION_SCENE_GAME_PUZZLE;
extern const char* const SECTION_SCENE_GAME_CITY_BOSS;

// Pictures, effects and sounds of the board and its blocks.
extern const char* const IMAGE_GAME_BLOCK_PREFIX; // + palette number, + "_SMALL" on the small board
extern const char* const IMAGE_GAME_BLOCK_SMALL_SUFFIX;
extern const char* const IMAGE_GAME_BLOCK_ICE_OVERLAY;
extern const char* const IMAGE_GAME_BLOCK_SLIME_OVERLAY_STRIP;
extern const char* const IMAGE_GAME_BLOCK_SCRAMBLE_OVERLAY_STRIP;
extern const char* const IMAGE_GAME_BLOCK_GRAVITY_OVERLAY_STRIP;
extern const char* const IMAGE_GAME_BLOCK_WARP_OVERLAY_STRIP;
extern const char* const IMAGE_FUSE_STR;
extern const char* const PARTICLE_ATTACK_LIGHTNING;
extern const char* const SOUND_PUZZLE_DROP_IN;
extern const char* const SECTION_SCENE_GAME_SNOWMAN_BOSS;
extern const char* const IMAGE_GAMEBOARD_LINE;
extern const char* const PARTICLE_PLINXBLOCK;
extern const char* const PARTICLE_SUPERBOMBBLOCK;
extern const char* const PARTICLE_COLORBOMB;
extern const char* const PARTICLE_SUPER_BOMB;
extern const char* const PARTICLE_ATTACK_BLOCKS;
// The power-ups' effects, the tray's count fonts, and the tough block's chime.
extern const char* const PARTICLE_COLORSWAP;
extern const char* const PARTICLE_TIMEWARP;
extern const char* const PARTICLE_SCRAMBLEBLOCKS;
extern const char* const PARTICLE_THROWBLOCKS;
extern const char* const PARTICLE_ANTIGRAVITY;
extern const char* const PARTICLE_XBLOCKEXPLOSION;
extern const char* const FONT_TRAY_POWERUP_COUNT;
extern const char* const FONT_TRAY_POWERUP_COUNT_GREY;
extern const char* const SOUND_CASINOGENERIC_TOTALBLOSSOM;

extern const char* const SECTION_MUSIC;
extern const char* const SECTION_SPLASH;
extern const char* const SECTION_PRELOADING;

// Music streams of the section "music".
extern const char* const MUSIC_GAME;

// The resource section of each land's map scene, by land number minus one;
// filled by the application.
extern TZ2::TZVector<TZ2::UTF8String> g_vLandMapResourceSectionNames;

// The main menu, quick play and the screen changes between them.
extern const char* const SCENE_QUICKPLAY;
extern const char* const SCENE_WORLD_MAP;
extern const char* const TRANSITION_TIP;
extern const char* const TRANSITION_TIP_NODELAY;
extern const char* const TRANSITION_BACKGROUND;
extern const char* const SECTION_SCENE_SELECTION;
extern const char* const SECTION_SCENE_QUICKPLAY;
extern const char* const SECTION_SCENE_WORLD_MAP;
extern const char* const MUSIC_SELECTION;

// The developer launch scene.
extern const char* const SCENE_MAP;
extern const char* const SECTION_SCENE_MAP;
extern const char* const MUSIC_MAP;
