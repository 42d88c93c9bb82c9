#pragma once

// The rules of the strategy board that need no sprites, clock or scene.
namespace StrategyRules
{
// A push that follows a request, or a repeated push, leaves this many beats
// before the next repeated push.
constexpr int PUSH_COUNTDOWN = 8;

// Whether a row asked for through the covers stands, with the pending count
// after the request: fewer than rows - 2 pending, and room in the top row.
inline bool RequestStands(int pendingAfter, int rows, bool topRowEmpty)
{
    return pendingAfter < rows - 2 && topRowEmpty;
}
} // namespace StrategyRules
