/*
 * Works out how the view scrolls over a land map made of screens. A location is the map's offset
 * in the view, so it is zero or negative and falls as the view goes right or down. ForLand tells
 * which screens exist, CoordinateOf turns a location into a column and row, and the CanMove tests
 * combine both. The target functions then give the next screen edge without looking at the matrix,
 * so the matching CanMove test has to come first. NewSceneLocation is separate: it gives the way
 * to a chosen node, with a corner where a straight line would cross a missing screen.
 */
#include "scenes/LandMapScreens.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

using TZ2::Point_t;

namespace LandScreens
{
namespace
{
// The view's centre: a node further in than this scrolls the one-row and
// one-column lands.
const float HALF_WIDTH = 512.0f;
const float HALF_HEIGHT = 384.0f;

// Per-node container locations of the lands whose shape a straight scroll
// cannot follow.
const float LAND_3_X[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -498, -498, -1024, -1024, -1024, -1024, 0};
// Pairs with LAND_3_X by node index: node 13 has (-498, 0), a view across the two upper screens.
const float LAND_3_Y[] = {-768, -768, -768, -768, -768, -768, -768, -360, -360, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -360};
const float LAND_6_X[] = {-1024, -1024, -1024, -1024, -1024, -1024, -1024, -1024, -1024, -1024, -1024,
                          -1024, -1024, -1024, -1024, -1024, -1024, -1024, -1024, -1024, -810,  -461,
                          -461,  -461,  0,     0,     0,     0,     0,     0,     0};
const float LAND_6_Y[] = {0,    0,    0,    0,    0,    -454, -454, 0,    0,    0,    -454,
                          -454, 0,    0,    -454, -454, -768, -768, -768, -768, -768, -768,
                          -768, -768, -768, -768, -768, -768, -768, -768, -768};
const float LAND_8_X[] = {-1024, -1024, -1024, -1024, -1024, -1024, -1024, -1024, -1024, -1024, -1024, -1024, -719,
                          -317,  -317,  0,     -468,  0,     0,     0,     0,     0,     0,     0,     0,     -276,
                          0,     -276,  -585,  -585,  -1024, -1024, -1024, -1024, -585,  -1024, -1024};
const float LAND_8_Y[] = {0,     0,     0,     0,     0,     -321,  -493,  -493,  -771,  -771,  -771,  -771,  -771,
                          -1050, -1050, -1050, -771,  -771,  -771,  -771,  -771,  -1050, -1312, -1536, -1536, -1536,
                          -1536, -1536, -1536, -1536, -1536, -1536, -1536, -1536, -1536, -1536, -1536};

// Both arrays of a land need the same length, and the number here is the one TableOf repeats by
// hand. Adding a node means changing both arrays, this check and TableOf.
static_assert(sizeof(LAND_3_X) == sizeof(LAND_3_Y) && sizeof(LAND_3_X) / sizeof(float) == 20, "land 3");
static_assert(sizeof(LAND_6_X) == sizeof(LAND_6_Y) && sizeof(LAND_6_X) / sizeof(float) == 31, "land 6");
static_assert(sizeof(LAND_8_X) == sizeof(LAND_8_Y) && sizeof(LAND_8_X) / sizeof(float) == 37, "land 8");

struct Table
{
    const float* x;
    const float* y;
    int count;
};

// A land without stored views gets count 0, so StoredView refuses each index before it could read
// the null pointers.
Table TableOf(int land)
{
    switch (land)
    {
    case 3:
        return {LAND_3_X, LAND_3_Y, 20};
    case 6:
        return {LAND_6_X, LAND_6_Y, 31};
    case 8:
        return {LAND_8_X, LAND_8_Y, 37};
    default:
        return {nullptr, nullptr, 0};
    }
}

// Drops the fraction toward zero, so -1024.6 counts as -1024 and a view that is off by less than a
// pixel still passes as aligned.
int Whole(float value) { return static_cast<int>(value); }
bool AlignedX(float x) { return Whole(x) % SCREEN_WIDTH == 0; }
bool AlignedY(float y) { return Whole(y) % SCREEN_HEIGHT == 0; }

// Floor and ceiling of an integer division by a positive size.
int FloorDiv(int value, int size) { return value >= 0 ? value / size : -((-value + size - 1) / size); }
// Plain division rounds toward zero and would make -1 / 1024 zero. FloorDiv gives -1 there, and
// CeilDiv, its mirror, gives 0 for -1023 / 1024.
int CeilDiv(int value, int size) { return -FloorDiv(-value, size); }
} // namespace

// Positions outside the grid are simply absent, so the CanMove tests may ask for row r - 1 or
// column c + 1 at an edge.
bool Matrix::Has(int row, int column) const
{
    return row >= 0 && row < GRID && column >= 0 && column < GRID && cells[row][column] == 1;
}

Matrix ForLand(int land)
{
    Matrix m;
    // The pairs are row first, then column, the reverse of the x, y order in Point_t.
    auto set = [&m](std::initializer_list<std::pair<int, int>> screens) {
        for (const auto& screen : screens)
            m.cells[screen.first][screen.second] = 1;
    };
    switch (land)
    {
    case 1:
    case 7:
        set({{0, 0}, {0, 1}, {0, 2}});
        break;
    case 2:
        set({{0, 0}, {0, 1}});
        break;
    case 3:
        set({{0, 0}, {0, 1}, {1, 0}});
        break;
    case 4:
        set({{0, 0}, {1, 0}, {2, 0}});
        break;
    case 5:
        set({{0, 0}, {0, 1}, {1, 0}, {1, 1}});
        break;
    case 6:
        set({{0, 1}, {1, 0}, {1, 1}});
        break;
    case 8:
        set({{0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}});
        break;
    default:
        break;
    }
    return m;
}

// Gives the screen under the view's upper left corner, x being the column and y the row. With
// screens 1024 wide, x = -1500 gives column 1, and the view then also shows part of column 2.
Point_t<int> CoordinateOf(float x, float y)
{
    return Point_t<int>(Whole(-x) / SCREEN_WIDTH, Whole(-y) / SCREEN_HEIGHT);
}

bool CanMoveUp(const View& v)
{
    const int c = v.current.x, r = v.current.y;
    if (r == 0 && Whole(v.y) == 0)
        return false;
    if (AlignedX(v.x) && AlignedY(v.y))
        return v.screens.Has(r - 1, c);
    // Between two columns the view covers c and c + 1, so both screens above must exist.
    if (!AlignedX(v.x))
        return v.screens.Has(r - 1, c) && v.screens.Has(r - 1, c + 1);
    // Here x is aligned and y is not, so the rest of row r still lies above the view.
    return true;
}

bool CanMoveDown(const View& v)
{
    const int c = v.current.x, r = v.current.y;
    if (r == 2)
        return false;
    // Row r + 1 is the next row when y is aligned, and the one already partly in view when it is
    // not; one test serves both.
    if (AlignedX(v.x))
        return v.screens.Has(r + 1, c);
    return v.screens.Has(r + 1, c) && v.screens.Has(r + 1, c + 1);
}

bool CanMoveLeft(const View& v)
{
    const int c = v.current.x, r = v.current.y;
    if (c == 0 && Whole(v.x) == 0)
        return false;
    if (AlignedX(v.x) && AlignedY(v.y))
        return v.screens.Has(r, c - 1);
    // Between two rows the view covers r and r + 1, so the column to the left needs both screens.
    if (!AlignedY(v.y))
        return v.screens.Has(r, c - 1) && v.screens.Has(r + 1, c - 1);
    return true;
}

bool CanMoveRight(const View& v)
{
    const int c = v.current.x, r = v.current.y;
    if (c == 2)
        return false;
    if (AlignedX(v.x) && AlignedY(v.y))
        return v.screens.Has(r, c + 1);
    if (!AlignedY(v.y))
        return v.screens.Has(r, c + 1) && v.screens.Has(r + 1, c + 1);
    // Land 1 ends at a fixed x that the matrix, which knows whole screens only, cannot express.
    if (v.land == 1 && Whole(v.x) == LAND_1_LEFTMOST_X)
        return false;
    return v.screens.Has(r, c + 1);
}

int RightTarget(int land, float x)
{
    // The 1 taken off makes an aligned view go on to the next screen. With a width of 1024, x = 0
    // gives -1024, x = -500 also gives -1024, and x = -1024 gives -2048.
    const int target = FloorDiv(Whole(x) - 1, SCREEN_WIDTH) * SCREEN_WIDTH;
    return land == 1 ? std::max(target, LAND_1_LEFTMOST_X) : target;
}

int LeftTarget(int land, float x)
{
    if (land == 1 && Whole(x) < -SCREEN_WIDTH)
        return -SCREEN_WIDTH;
    // The 1 added makes an aligned view leave its screen: -1024 gives 0 and -1500 gives -1024. At
    // x = 0 the result would be +1024, off the map, which CanMoveLeft rules out.
    return CeilDiv(Whole(x) + 1, SCREEN_WIDTH) * SCREEN_WIDTH;
}

int DownTarget(float y) { return FloorDiv(Whole(y) - 1, SCREEN_HEIGHT) * SCREEN_HEIGHT; }

// Rounds up as LeftTarget does: with a height of 768, y = -1000 gives -768, and y = -768 gives 0.
int UpTarget(float y) { return CeilDiv(Whole(y) + 1, SCREEN_HEIGHT) * SCREEN_HEIGHT; }

// The edge zones are strips 25 deep that count only along the middle 250 pixels of their side, so
// corners give ZONE_NONE. So does the band between an edge strip and the inner zone: (10, 384) is
// ZONE_LEFT, (30, 384) is nothing. The zones do not overlap, so the order of the tests is free.
eZone ZoneOf(float mx, float my)
{
    const bool middleHeight = my >= 259.0f && my <= 509.0f;
    const bool middleWidth = mx >= 387.0f && mx <= 637.0f;
    if (mx < 25.0f && middleHeight)
        return ZONE_LEFT;
    if (mx > 999.0f && middleHeight)
        return ZONE_RIGHT;
    if (my < 25.0f && middleWidth)
        return ZONE_UP;
    if (my > 743.0f && middleWidth)
        return ZONE_DOWN;
    if (mx > 45.0f && mx < 979.0f && my > 45.0f && my < 723.0f)
        return ZONE_INNER;
    return ZONE_NONE;
}

int StoredViewCount(int land) { return TableOf(land).count; }

bool StoredView(int land, int index, Point_t<float>& location)
{
    const Table table = TableOf(land);
    if (index < 0 || index >= table.count)
        return false;
    location = Point_t<float>(table.x[index], table.y[index]);
    return true;
}

// Returns the points to scroll through in order, the last being the destination; the list is never
// empty. The index matters only for lands 3, 6 and 8, and node only for the others.
std::vector<Point_t<float>> NewSceneLocation(int land, Point_t<float> node, int index, Point_t<float> current)
{
    Point_t<float> target(0.0f, 0.0f);
    // The view scrolls along x until the node is at the middle, no further than the land's last screen.
    auto alongX = [&target, &node](float leftmost) {
        if (node.x > HALF_WIDTH)
            target.x = HALF_WIDTH - node.x;
        // Locations are negative, so max is what stops the scroll at the far end. In land 2 a node
        // at x = 900 gives -388, and one at 3000 would give -2488 but is held at -1024.
        target.x = std::max(target.x, leftmost);
    };
    auto alongY = [&target, &node](float topmost) {
        if (node.y > HALF_HEIGHT)
            target.y = HALF_HEIGHT - node.y;
        target.y = std::max(target.y, topmost);
    };
    std::vector<Point_t<float>> way;
    switch (land)
    {
    case 1:
        alongX(static_cast<float>(LAND_1_LEFTMOST_X));
        break;
    case 2:
        alongX(-1024.0f);
        break;
    case 7:
        alongX(-2048.0f);
        break;
    case 4:
        alongY(-1536.0f);
        break;
    case 5:
        // Both axes may move at once, because land 5 has the full block of four screens and a
        // diagonal crosses no gap.
        alongX(-1024.0f);
        alongY(-768.0f);
        break;
    case 3:
    case 6:
    case 8:
    {
        // An index without a stored view leaves the view where it is.
        if (!StoredView(land, index, target))
            return {current};
        const float cx = current.x, cy = current.y;
        bool verticalFirst = false, horizontalFirst = false;
        if (land == 3)
        {
            // Land 3 lacks its lower right screen, so the way bends at the upper left. From (0,
            // -768) to node 13 the view first goes up to (0, 0), then right to (-498, 0).
            verticalFirst = cy < 0.0f && target.x < 0.0f;
            horizontalFirst = !verticalFirst && cx < 0.0f && target.y < 0.0f;
        }
        else if (land == 6)
        {
            // Land 6 lacks its upper left screen, so the way bends at the lower right: from
            // (-1024, 0) to node 24 it passes (-1024, -768) before reaching (0, -768).
            verticalFirst = cy > -768.0f && target.x > -1024.0f;
            horizontalFirst = !verticalFirst && cx > -1024.0f && target.y > -768.0f;
        }
        else
        {
            // Land 8 has the same gap at the upper left, with one more row below. From (-276,
            // -1536) to node 5 the view goes right to (-1024, -1536) first, then up to (-1024,
            // -321).
            verticalFirst = cy > -768.0f && cy <= 0.0f && target.x > -1024.0f;
            horizontalFirst = !verticalFirst && cx > -1024.0f && target.y > -768.0f;
        }
        // The corner keeps the moving axis on screens the land has.
        if (verticalFirst)
            way.push_back(Point_t<float>(cx, target.y));
        else if (horizontalFirst)
            way.push_back(Point_t<float>(target.x, cy));
        break;
    }
    default:
        break;
    }
    // Added even when it equals the current location, so a caller may get a step of no length. An
    // unknown land ends here with (0, 0).
    way.push_back(target);
    return way;
}
} // namespace LandScreens
