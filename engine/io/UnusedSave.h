#pragma once

#include <string>

namespace TZ2
{
// A saved file (players, a profile, the score tables) that loads but cannot
// be used is kept as a copy before it is next replaced; these say so once on
// stderr, naming the file, the reason and the copy.
extern const char* const UNREADABLE_SAVE;

// The reason for a file written by another version of the game.
std::string UnusedSaveVersionReason(const std::string& found, const std::string& wanted);

// The copy an unused file is kept as: the first of "<file>.bak",
// "<file>.bak.2", "<file>.bak.3", ... that is free or already holds the same
// bytes, so that a copy kept earlier is never replaced.
std::string KeptCopyName(const std::string& file);

// "The <what> '<file>' <reason>; it is not used, and it is kept as ...". When
// the file itself says more, that is the reason given: it is empty, it is a
// folder, or the system refuses to open it (with the system's reason). The
// last two cannot be copied: the line says the file is left as it is, and
// the result is false, so that it is never replaced.
bool ReportUnusedSave(const std::string& what, const std::string& file, std::string reason);

// Copies the file to its kept name before it is replaced; false, with a
// line, when the copy fails (the file must then stay).
bool KeepUnusedSave(const std::string& file);
} // namespace TZ2
