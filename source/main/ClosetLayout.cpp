#include "main/ClosetLayout.h"

#include <cmath>

namespace ClosetLayout
{
int OpenDurationMs(float travel) { return static_cast<int>(std::fabs(travel) / OPEN_SPEED * 1000.0f); }

int CloseDurationMs(float travel) { return static_cast<int>(std::fabs(travel) / CLOSE_SPEED * 1000.0f); }

int IconAt(float x, float y)
{
    const int px = static_cast<int>(x);
    const int py = static_cast<int>(y);
    // Without these checks the margins would round into row or column 0 and
    // a point right of the grid into the next row: a click there would wear
    // an outfit the player never pointed at.
    if (px < GRID_LEFT || py < GRID_TOP)
        return -1;
    const int column = (px - GRID_LEFT) / GRID_PITCH;
    const int row = (py - GRID_TOP) / GRID_PITCH;
    if (column >= GRID_COLUMNS)
        return -1;
    return row * GRID_COLUMNS + column;
}

std::array<Move, PICKER_COUNT> Restack(int caller, int durationMs, float travel, int closed, float closedTravel)
{
    std::array<Move, PICKER_COUNT> moves{};
    if (caller < 0 || caller >= PICKER_COUNT)
        return moves;
    float offsets[PICKER_COUNT] = {};
    if (closed >= 0)
        for (int j = closed + 1; j < PICKER_COUNT; ++j)
            offsets[j] += closedTravel;
    for (int j = caller + 1; j < PICKER_COUNT; ++j)
        offsets[j] += travel;
    const int half = durationMs / 2;
    for (int j = 0; j < PICKER_COUNT; ++j)
    {
        if (offsets[j] == 0.0f)
            continue;
        moves[j].offset = offsets[j];
        moves[j].durationMs = (closed >= 0 && j > closed) ? half : durationMs;
        moves[j].resetArrow = j == caller;
    }
    return moves;
}
} // namespace ClosetLayout
