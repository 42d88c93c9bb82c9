#pragma once

// How many quick-play modes and introductions the mode rows (GameModes.h)
// give. The profile saves a flag for each, so the counts stand below both
// the rows and the profile, and neither includes the other for them.
namespace GameModes
{
// Quick play's modes, indexes 0 to 7; the profile keeps an unlock flag for
// each, the score tables a table.
constexpr int QUICK_PLAY_COUNT = 8;
// The introductions, indexes 0 to 8: the quick-play modes and puzzle; the
// profile keeps a hide flag for each.
constexpr int INTRO_COUNT = 9;
} // namespace GameModes
