#pragma once

#include <lua.hpp>

namespace TZ2
{
// Table access and comparison that never raise a Lua error into native code.
// Outside a protected call such an error would reach the panic function and end
// the process, so indexing a value that is no plain table runs under lua_pcall
// and a failure reads as nil (or, for writes, changes nothing).
class LuaProtected
{
public:
    // Stack: ... key  ->  ... value. The indexed value is at `index`.
    static void GetTable(lua_State* state, int index);
    // Stack: ... key value  ->  ... ; returns false when the store failed.
    static bool SetTable(lua_State* state, int index);
    // As GetTable with a string key.
    static void GetField(lua_State* state, int index, const char* key);
    // Lua's equality (with "__eq"); false when the comparison raised an error.
    static bool Equal(lua_State* state, int index1, int index2);

private:
    static bool IsPlainTable(lua_State* state, int index, const char* event);
    static bool HasMetatable(lua_State* state, int index);
};
} // namespace TZ2
