#pragma once

#include <array>

// The wardrobe's geometry as plain arithmetic, so that the pickers' travel,
// timing, icon hit test and re-stacking can be checked without a screen.
// Positions are in the picker's own coordinates; a panel's y is the top of
// the icon panel, which hides behind the bar while it is closed.
namespace ClosetLayout
{
constexpr float OPEN_Y = 6.0f;
// A closed panel's bottom edge sits this far below the open y.
constexpr float CLOSED_BOTTOM = 57.0f;
// Pixels per second.
constexpr float OPEN_SPEED = 650.0f;
constexpr float CLOSE_SPEED = 2000.0f;
constexpr int GRID_COLUMNS = 5;
constexpr int GRID_PITCH = 80;
constexpr int GRID_LEFT = 19;
constexpr int GRID_TOP = 65;
constexpr float HILITE_OFFSET = -8.0f;
constexpr int PICKER_COUNT = 3;

// The y of a closed panel of that height.
inline float ClosedY(float height) { return OPEN_Y - height + CLOSED_BOTTOM; }
// Whole milliseconds, truncated, for a travel in pixels (either sign).
int OpenDurationMs(float travel);
int CloseDurationMs(float travel);

// The icon index under a point given relative to the panel's position; -1
// for the margins left of and above the grid and for points right of the
// last column. Rows below the last icon give indexes past the icon count.
int IconAt(float x, float y);

struct Move
{
    float offset = 0.0f;
    int durationMs = 0;
    // The picker that asked: its arrow shows "open" again.
    bool resetArrow = false;
};

// How the pickers slide when one of them (caller) opens or closes by the
// travel over the duration. closed is the picker the opening closed (-1 for
// none) and closedTravel its (negative) travel. Pickers below a moving panel
// shift by its travel; those below the closed one finish in half the time.
// An offset of exactly 0 means no move.
std::array<Move, PICKER_COUNT> Restack(int caller, int durationMs, float travel, int closed, float closedTravel);
} // namespace ClosetLayout
