/*
 * Reads, writes and compares Lua values from native code without letting a metamethod's error
 * escape. Plain tables take the quick raw route; other values that have a metatable go through a
 * small C function run by lua_pcall, because their metamethods may raise errors. A value that is
 * no table and has no metatable is answered directly. Reads leave one value in place of the key,
 * and writes remove both key and value, whether they succeed or not.
 */
#include "script/LuaProtected.h"

#include <cmath>

namespace TZ2
{
namespace
{
int ProtectedGet(lua_State* state)
{
    lua_gettable(state, 1);
    return 1;
}

int ProtectedSet(lua_State* state)
{
    lua_settable(state, 1);
    return 0;
}

int ProtectedEqual(lua_State* state)
{
    lua_pushboolean(state, lua_equal(state, 1, 2));
    return 1;
}

// Turns a relative index into one that stays valid while more values are pushed: with 5 values on
// the stack, -2 becomes 5 - 2 + 1 = 4. Pseudo-indices such as LUA_GLOBALSINDEX are kept.
int Absolute(lua_State* state, int index)
{
    return (index > 0 || index <= LUA_REGISTRYINDEX) ? index : lua_gettop(state) + index + 1;
}
} // namespace

bool LuaProtected::HasMetatable(lua_State* state, int index)
{
    if (!lua_getmetatable(state, index))
        return false;
    lua_pop(state, 1);
    return true;
}

bool LuaProtected::IsPlainTable(lua_State* state, int index, const char* event)
{
    if (lua_type(state, index) != LUA_TTABLE)
        return false;
    if (!lua_getmetatable(state, index))
        return true;
    lua_pushstring(state, event);
    // Raw, so that looking for the event cannot itself run a metamethod.
    lua_rawget(state, -2);
    const bool plain = lua_isnil(state, -1);
    lua_pop(state, 2);
    return plain;
}

void LuaProtected::GetTable(lua_State* state, int index)
{
    index = Absolute(state, index);
    if (IsPlainTable(state, index, "__index"))
    {
        lua_rawget(state, index);
        return;
    }
    if (!HasMetatable(state, index))
    {
        // Nothing that could answer: nil instead of an error.
        lua_pop(state, 1);
        lua_pushnil(state);
        return;
    }
    lua_pushcfunction(state, ProtectedGet);
    lua_pushvalue(state, index);
    // Above the key now lie the function and the table, hence -3.
    lua_pushvalue(state, -3);
    if (lua_pcall(state, 2, 1, 0) != 0)
    {
        lua_pop(state, 1);
        lua_pushnil(state);
    }
    lua_remove(state, -2); // the key
}

bool LuaProtected::SetTable(lua_State* state, int index)
{
    index = Absolute(state, index);
    if (IsPlainTable(state, index, "__newindex"))
    {
        const int keyType = lua_type(state, -2);
        // lua_rawset raises an error on a nil or NaN key, and here nothing would catch it.
        if (keyType == LUA_TNIL || (keyType == LUA_TNUMBER && std::isnan(lua_tonumber(state, -2))))
        {
            lua_pop(state, 2);
            return false;
        }
        lua_rawset(state, index);
        return true;
    }
    if (!HasMetatable(state, index))
    {
        lua_pop(state, 2);
        return false;
    }
    lua_pushcfunction(state, ProtectedSet);
    lua_pushvalue(state, index);
    lua_pushvalue(state, -4);
    // The same -4 now finds the value, since pushing the key moved everything down by one.
    lua_pushvalue(state, -4);
    const bool ok = lua_pcall(state, 3, 0, 0) == 0;
    if (!ok)
        lua_pop(state, 1);
    lua_pop(state, 2);
    return ok;
}

void LuaProtected::GetField(lua_State* state, int index, const char* key)
{
    index = Absolute(state, index);
    lua_pushstring(state, key);
    GetTable(state, index);
}

bool LuaProtected::Equal(lua_State* state, int index1, int index2)
{
    index1 = Absolute(state, index1);
    index2 = Absolute(state, index2);
    if (lua_rawequal(state, index1, index2))
        return true;
    const int type1 = lua_type(state, index1);
    const int type2 = lua_type(state, index2);
    // Only two tables or two full userdata can have "__eq" called on them.
    if (type1 != type2 || (type1 != LUA_TTABLE && type1 != LUA_TUSERDATA))
        return false;
    lua_pushcfunction(state, ProtectedEqual);
    lua_pushvalue(state, index1);
    lua_pushvalue(state, index2);
    if (lua_pcall(state, 2, 1, 0) != 0)
    {
        lua_pop(state, 1);
        return false;
    }
    const bool equal = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return equal;
}
} // namespace TZ2
