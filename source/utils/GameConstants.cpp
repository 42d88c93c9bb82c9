#include "utils/GameConstants.h"

const char* const SCENE_SPLASH = "SCENE_SPLASH";
const char* const SCENE_LOAD = "SCENE_LOAD";
const char* const SCENE_SELECTION = "SCENE_SELECTION";
const char* const TRANSITION_SPLASH = "TRANSITION_SPLASH";
const char* const TRANSITION_LOADED = "TRANSITION_LOADED";

const char* const DIALOG_YESNO = "DIALOG_YESNO";
const char* const DIALOG_QUIT_GAME = "CTEXT_QUESTION_QUIT";
const char* const CTEXT_QUIT_HEADER = "CTEXT_QUIT_HEADER";

const char* const SECTION_DEFAULT = "default";
const char* const SECTION_MUSIC = "music";
const char* const SECTION_SPLASH = "splash";
const char* const SECTION_PRELOADING = "preloading";

const char* const MUSIC_GAME = "MUSIC_GAME";

TZ2::TZVector<TZ2::UTF8String> g_vLandMapResourceSectionNames;
