#pragma once

struct lua_State;

namespace TZ2
{
class GameNode;

// Pushes the node's table, or nil when it has none in this interpreter. The
// caller may run in a coroutine of the table's interpreter.
void PushNodeTable(lua_State* L, const GameNode* node);
} // namespace TZ2
