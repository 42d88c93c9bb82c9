#include "utils/GameConstants.h"

const char* const SCENE_SPLASH = "SCENE_SPLASH";

const char* const DIALOG_YESNO = "DIALOG_YESNO";
const char* const DIALOG_QUIT_GAME = "CTEXT_QUESTION_QUIT";
const char* const CTEXT_QUIT_HEADER = "CTEXT_QUIT_HEADER";

const char* const SECTION_DEFAULT = "default";

TZ2::TZVector<TZ2::UTF8String> g_vLandMapResourceSectionNames;
