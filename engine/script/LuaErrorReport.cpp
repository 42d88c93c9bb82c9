#include "script/LuaErrorReport.h"

#include "platform/Platform.h"

namespace TZ2
{
namespace
{
// The error value as text, the way the stand-alone interpreter shows it.
void PushErrorText(lua_State* L, int index)
{
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER)
    {
        lua_pushvalue(L, index);
        lua_tostring(L, -1);
    }
    else if (!luaL_callmeta(L, index, "__tostring") || !lua_isstring(L, -1))
    {
        lua_settop(L, index);
        lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, index));
    }
}

int CallTraceback(lua_State* L)
{
    lua_getfield(L, LUA_GLOBALSINDEX, "debug");
    lua_getfield(L, -1, "traceback");
    lua_pushvalue(L, 1);
    lua_pushinteger(L, 3);
    lua_call(L, 2, 1);
    return 1;
}
} // namespace

int LuaErrorReport::MessageHandler(lua_State* L)
{
    PushErrorText(L, 1);
    // debug.traceback may be missing or replaced by a script: then the text alone.
    lua_pushcfunction(L, CallTraceback);
    lua_pushvalue(L, -2);
    if (lua_pcall(L, 1, 1, 0) == 0 && lua_type(L, -1) == LUA_TSTRING)
        return 1;
    lua_pop(L, 1);
    return 1;
}

std::string LuaErrorReport::PopError(lua_State* L)
{
    std::string text;
    size_t length = 0;
    if (const char* error = (lua_type(L, -1) == LUA_TSTRING) ? lua_tolstring(L, -1, &length) : nullptr)
        text.assign(error, length);
    else
        text = std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    lua_pop(L, 1);
    return text;
}

void LuaErrorReport::Report(const std::string& error)
{
    // A handler or per-frame function that fails every time it runs would say
    // the same every frame: the same error right after itself is said once.
    static std::string previous;
    if (error == previous)
        return;
    previous = error;
    Platform::OutputDebugString(error + "\n", "Lua error");
}

bool LuaErrorReport::RunFile(lua_State* L, const std::string& path, std::string& error)
{
    const int top = lua_gettop(L);
    lua_pushcfunction(L, MessageHandler);
    bool ok = luaL_loadfile(L, path.c_str()) == 0 && lua_pcall(L, 0, 0, top + 1) == 0;
    if (!ok)
        error = PopError(L);
    lua_settop(L, top);
    return ok;
}
} // namespace TZ2
