#pragma once

#include <string>

namespace TZ2
{
// A saved file (players, a profile, the score tables) that loads but cannot
// be used is kept as "<file>.bak" before it is next replaced; these say so
// once on stderr, naming the file, the reason and the copy.
extern const char* const UNREADABLE_SAVE;

// The reason for a file written by another version of the game.
std::string UnusedSaveVersionReason(const std::string& found, const std::string& wanted);

// "The <what> '<file>' <reason>; it is not used, and it is kept as ..."; an
// empty file says "is empty" whatever the reason given.
void ReportUnusedSave(const std::string& what, const std::string& file, std::string reason);
} // namespace TZ2
