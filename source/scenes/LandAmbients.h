#pragma once

#include <vector>

// Where the lands' per-node ambients go: fixed tables by land and node index
// (the node's line in the land's map data file, from 0). A node index that a
// table does not list, negative ones included, places nothing. Positions are
// land-map pixels.
namespace LandAmbients
{
// One effect at a place; y is 0 for rain, which falls from the top.
struct Placement
{
    int x;
    int y;
    const char* name;
};

// Land 1: spooky eyes under a locked node's cover, 0 to 8.
int JungleEyeCount(int index);
// Land 3: moths at an open node, none, one or two, in drawing order.
std::vector<Placement> CityMoths(int index);
// Land 6: a tornado at an open node (name null); false for none.
bool DesertTornado(int index, Placement& tornado);
// Land 6: the snake tail an open node starts, 1 to 3; 0 for none.
int DesertSnakeTail(int index);
// Land 7: the rain over a locked node's region; false for none.
bool BombWorldRain(int index, Placement& rain);
// Land 7: the fuses at an open node, none, one or two, in drawing order.
std::vector<Placement> BombWorldFuses(int index);

// True when some table of the land places anything at the node index.
bool PlacesAnything(int land, int index);
} // namespace LandAmbients
