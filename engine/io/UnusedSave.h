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

// How many copies of one file are kept at most: "<file>.bak", the first,
// which most likely holds the progress, and the newest of "<file>.bak.<n>".
constexpr int KEPT_COPIES = 5;

// The copy an unused file is to be kept as: a kept copy that already holds
// the same bytes, else "<file>.bak" when that is free, else the next number
// after the newest "<file>.bak.<n>". Only the copies that stay are compared.
std::string KeptCopyName(const std::string& file);

// "The <what> '<file>' <reason>; it is not used, and it is kept as ...". When
// the file itself says more, that is the reason given: it is empty, it is a
// folder, or the system refuses to open it (with the system's reason). The
// last two cannot be copied: the line says the file is left as it is. A file
// that is used but for a part says what is left out instead ("that entry is
// not used, and the file is kept as ..."). Returns the copy's name, to be
// handed to KeepUnusedSave; empty when the file cannot be copied and must
// never be replaced.
std::string ReportUnusedSave(const std::string& what, const std::string& file, std::string reason,
                             const std::string& leftOut = std::string());

// Copies the file to the copy ReportUnusedSave named, unless that copy is
// already there, then removes the numbered copies older than the newest
// KEPT_COPIES - 1; false, with a line, when the copy fails (the file must
// then stay). Given failure, the line goes there instead of to stderr.
bool KeepUnusedSave(const std::string& file, const std::string& copy, std::string* failure = nullptr);
} // namespace TZ2
