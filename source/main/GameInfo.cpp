/*
 * Builds the displayed title, and the version text from that title.
 */
#include "main/GameInfo.h"

#include "QuarrixVersion.h"

std::string GetGameTitle() { return "Quarrix"; }

std::string GetGameVersionText() { return GetGameTitle() + " " + QUARRIX_VERSION; }
