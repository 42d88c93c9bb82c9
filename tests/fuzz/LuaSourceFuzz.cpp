// Loading Lua source as the engine does: the bytes as a script file (a first
// line starting with '#' skipped, precompiled chunks refused), as an entry read
// through the archive, and as script text (cut at a zero byte). Nothing of a
// chunk that loads runs: a hook stops it at its first instruction, so what is
// fuzzed is the loading, the compiler and the error report of a failed run,
// not whatever a random program would do.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <lua.hpp>

#include "script/LuaState.h"
#include "script/LuaVar.h"

#include "FuzzSupport.h"

namespace
{
void StopAtOnce(lua_State* state, lua_Debug*) { luaL_error(state, "stopped before running"); }

struct Setup
{
    Setup() : folder(FuzzSupport::MakeScratchFolder("luasourcefuzz")), script(folder + "/script.lua")
    {
        FuzzSupport::InstallQuietPlatform();
        // A failed run's traceback goes to stdout.
        if (!std::freopen("/dev/null", "w", stdout))
            std::abort();
        lua = TZ2::LuaState::Create();
        if (!lua || !lua->GetHandle())
            std::abort();
        lua_sethook(lua->GetHandle(), StopAtOnce, LUA_MASKCOUNT, 1);
    }

    std::string folder;
    std::string script;
    std::shared_ptr<TZ2::LuaState> lua;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    const std::string text(reinterpret_cast<const char*>(data), size);
    FuzzSupport::WriteFile(setup.script, text);
    TZ2::LuaState& lua = *setup.lua;
    lua.RunFile(setup.script, TZ2::LuaState::NOT_RELOADABLE);
    lua.RunFromArchive(setup.script, TZ2::LuaState::NOT_RELOADABLE);
    lua.RunFromString(text, TZ2::LuaState::NOT_RELOADABLE);
    // Every run leaves the stack as it found it.
    if (lua_gettop(lua.GetHandle()) != 0)
        std::abort();
    // What the chunks left goes now: an input that ends with more blocks than it
    // began with makes the fuzzer search the whole heap for a leak.
    lua_gc(lua.GetHandle(), LUA_GCCOLLECT, 0);
    return 0;
}
