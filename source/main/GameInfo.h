#pragma once

#include <string>

// The game's name and version as shown to the player.
std::string GetGameTitle();
std::string GetGameVersionText();
