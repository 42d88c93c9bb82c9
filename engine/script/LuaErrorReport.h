#pragma once

#include <string>

#include <lua.hpp>

namespace TZ2
{
// How the engine's calls into Lua report a failure: the error text with the
// script traceback goes to the diagnostic output, and the caller goes on.
class LuaErrorReport
{
public:
    // Message handler for lua_pcall: turns the error into its text followed by
    // the traceback of where it was raised.
    static int MessageHandler(lua_State* L);
    // Pops the error a failed lua_pcall left on top of the stack and returns its text.
    static std::string PopError(lua_State* L);
    // Writes the error through the platform's diagnostic output; the same
    // error again right after it (a function that fails every frame) is not
    // written again. Main thread only, as every call into Lua.
    static void Report(const std::string& error);
    // Loads and runs a script file in protected mode; on failure returns false
    // with the error and its traceback in error. The stack is left as it was.
    static bool RunFile(lua_State* L, const std::string& path, std::string& error);
};
} // namespace TZ2
