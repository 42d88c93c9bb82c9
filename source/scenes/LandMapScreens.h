#pragma once

#include <vector>

#include "math/Point.h"

// The geometry of a land's picture: which 1024 by 768 screens it has, which
// screen a container location shows, where a one-screen scroll may go and
// lands, and where the container stands to bring a node into view. Plain
// arithmetic on numbers; the land map scene feeds it its container's location.
//
// A container location (x, y) is 0 or negative: the screen shows the map
// from (-x, -y). Screens are addressed [row][column]; a cell outside the
// 3 by 3 grid counts as absent.
namespace LandScreens
{
const int SCREEN_WIDTH = 1024;
const int SCREEN_HEIGHT = 768;
const int GRID = 3;
// Land 1's third column is a partial screen: the view stops here.
const int LAND_1_LEFTMOST_X = -1724;

struct Matrix
{
    int cells[GRID][GRID] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    bool Has(int row, int column) const;
};

// The screens of land 1 to 8; none for any other land.
Matrix ForLand(int land);

// (column, row) of the screen that a container location shows: the integer
// parts of -x and -y divided by the screen's size, truncated toward zero.
TZ2::Point_t<int> CoordinateOf(float x, float y);

// The view a check reads: the container's live location and the screen
// recorded when the last move settled.
struct View
{
    int land = 0;
    Matrix screens;
    float x = 0.0f;
    float y = 0.0f;
    TZ2::Point_t<int> current; // (column, row)
};

bool CanMoveUp(const View& view);
bool CanMoveDown(const View& view);
bool CanMoveLeft(const View& view);
bool CanMoveRight(const View& view);

// Where a one-screen scroll from the container's x (left, right) or y (up,
// down) ends: the next multiple of the screen's size, strictly beyond it;
// land 1 keeps inside its partial third column.
int RightTarget(int land, float x);
int LeftTarget(int land, float x);
int DownTarget(float y);
int UpTarget(float y);

// The scroll button the mouse at (mx, my), in screen coordinates, is near.
enum eZone
{
    ZONE_NONE = 0, // between an edge zone and the inner area
    ZONE_LEFT = 1,
    ZONE_RIGHT = 2,
    ZONE_UP = 3,
    ZONE_DOWN = 4,
    ZONE_INNER = 5, // well inside: every scroll button hides
};
eZone ZoneOf(float mx, float my);

// Lands 3, 6 and 8 keep one container location per node. False when the
// land has no table or the index is beyond it.
bool StoredView(int land, int index, TZ2::Point_t<float>& location);
// How many nodes the land's table covers; 0 for lands without one.
int StoredViewCount(int land);

// The container locations, in order, that bring node `index` at `node` into
// view from the container at `current`; the last is where it settles.
// Lands 3, 6 and 8 put a corner first where the straight way would cross a
// missing screen. A node beyond its land's table keeps the container where
// it is (the origin lies on a missing screen in lands 6 and 8).
std::vector<TZ2::Point_t<float>> NewSceneLocation(int land, TZ2::Point_t<float> node, int index,
                                                  TZ2::Point_t<float> current);
} // namespace LandScreens
