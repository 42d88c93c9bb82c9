#pragma once

#include <string>
#include <vector>

// The resource sections a player's way through the screens leaves loaded.
// A screen gives back its own section when it is left; the sections shared
// by several screens (the play scenes' common one, quick play's, the land
// maps', a land's, the casino's) stay for the screens that come back to them.
// The main menu and the world map are where a way starts over: nothing of
// play shows there, and every way on from them asks again for the sections
// it needs, so there they are let go.
namespace ScreenSections
{
// Unloads every section with a loaded resource but those the game loads at
// start-up and those named.
void LetGoOfAllBut(const std::vector<std::string>& kept);
} // namespace ScreenSections
