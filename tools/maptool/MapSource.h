#pragma once

#include <array>
#include <string>
#include <vector>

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
    // From the settings line in force: the aesthetic mode, ten power-up
    // weights, three colour-increase and four speed-up line counts.
    int aesthetic = 0;
    std::array<int, 10> powerups{};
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
// reachability through playable nodes, neighbours in range); the first
// broken one in error.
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
} // namespace maptool
