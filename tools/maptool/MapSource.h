#pragma once

#include <array>
#include <string>
#include <vector>

#include "main/Powerups.h"

// One land as its source file describes it: the screens its picture covers,
// its look, its nodes with their settings, the links between nodes and the
// bends of the drawn paths. See README.md for the format.
namespace maptool
{
struct Node
{
    int number = 0;
    int type = 0;
    int x = 0;
    int y = 0;
    int lines = -1;
    int speed = -1;
    int colours = -1;
    int rows = -1;
    int hidden = 0;
    int secret = 0;
    int coins = -1;
    int goalType = -1;
    int goal = -1;
    std::string title;
    // From the settings line in force: the aesthetic mode, the power-up
    // weights in the game's order of weighted types, three colour-increase
    // and four speed-up line counts.
    int aesthetic = 0;
    std::array<int, Powerups::WEIGHT_COUNT> powerups{};
    std::array<int, 3> colourLines{};
    std::array<int, 4> speedLines{};
    int sourceLine = 0;
};

struct Bend
{
    int from = 0;
    int to = 0;
    std::vector<std::array<int, 2>> points;
};

struct Land
{
    // The file it was read from, which the checks name.
    std::string source;
    int number = 0;
    std::string theme;
    // [row][column]: 1 where the land has a screen of 1024 by 768.
    int screens[3][3] = {};
    int width = 0;  // 0: as wide as its screens
    unsigned seed = 1;
    // Sky top and bottom, ground, path, path edge, spot, accent (RRGGBB).
    std::array<unsigned, 7> colours{};
    std::vector<Node> nodes;
    // Both ways; a node's neighbours in link order.
    std::vector<std::vector<int>> neighbours;
    std::vector<std::array<int, 2>> links;
    std::vector<Bend> bends;
    // Ambient covers over a node's area besides its own cover: node number
    // and count (1 a single plain cover, 2 or more lettered ones).
    std::vector<std::array<int, 2>> ambients;
    // Nodes whose area shows a pocket once they open.
    std::vector<int> pockets;
};

// Reads a source; on a fault, false with "file:line: what" in error.
bool ReadLand(const std::string& path, Land& land, std::string& error);

// The rules every land keeps (node numbers, types, one start and one boss,
// a boss with no fewer lines than the land's longest level, reachability
// through playable nodes, neighbours in range); the first broken one in
// error, naming the source file.
bool CheckLand(const Land& land, std::string& error);

// The two files' text, LF ends and single spaces.
std::string MapDataText(const Land& land);
std::string ConnectionText(const Land& land);

// Where the avatar stands on a node, as the control-point files give it: on
// the node's lower half, so that the figure stands on the node's spot.
constexpr int STAND_BELOW_CENTRE = 30;
// The avatar's paths: one line per pair of joined nodes, the lower number
// first, "a b" and then the points from a's standing point through the
// bends of the drawn path to b's, integers, LF ends.
std::string ControlPointsText(const Land& land);

// ---- The world map ----

// The world map's picture: two screens of 1024 by 768 side by side.
constexpr int WORLD_WIDTH = 2048;
constexpr int WORLD_HEIGHT = 768;
// A land's button on the world map is this many pixels square, centred on its island.
constexpr int WORLD_BUTTON_SIZE = 150;
// Where the avatar stands on a land's button, below its centre: in front of
// the emblem, clear of the ribbon with the land's name.
constexpr int STAND_BELOW_BUTTON_CENTRE = 56;

// One land as an island: its button's centre, its look and its decorations.
struct Island
{
    int land = 0;
    std::string theme;
    int x = 0;
    int y = 0;
    // Ground, shore and accent (RRGGBB).
    std::array<unsigned, 3> colours{};
    int sourceLine = 0;
};

struct World
{
    unsigned seed = 1;
    // Sea top and bottom, waves, route, route edge (RRGGBB).
    std::array<unsigned, 5> sea{};
    // By land, 1 to 8.
    std::vector<Island> islands;
    // The route between two consecutive lands passes these points.
    std::vector<Bend> bends;
};

// Reads a world source (README.md); on a fault, false with "file:line: what" in error.
bool ReadWorld(const std::string& path, World& world, std::string& error);
// Eight islands, lands 1 to 8 in order, each button on the picture, bends
// only between consecutive lands; the first broken rule in error.
bool CheckWorld(const World& world, std::string& error);
// The avatar's paths on the world map: one line per pair of consecutive
// lands, "n n+1" and then the points from n's standing point through the
// bends to n+1's, integers, LF ends.
std::string WorldControlPointsText(const World& world);
} // namespace maptool
