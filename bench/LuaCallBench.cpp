/*
 * Measures calls in both directions between Lua and C++ in batches of 1000. MakeState gives each
 * benchmark a fresh state holding two native functions that add one, a wrapped and a bare one, and
 * the script functions that use them. For calls into the engine the loop runs inside the script,
 * so one outer call is spread over the whole batch; for calls into Lua the loop is in C++. PerCall
 * then turns the time of a batch into the time of one call.
 */
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "script/LuaState.h"
#include "script/LuaTableRef.h"
#include "script/LuaVar.h"
#include "script/LuaWrapper.h"

using namespace TZ2;

// The cost of crossing between the script and the engine: a script calling
// an engine function bound through the wrapper (and, as the floor, a bare
// Lua C function), and the engine calling a script function through LuaVar.
// "per_call" is the time of one call.
namespace
{
const int g_CallsPerPass = 1000;

// luaL_checknumber raises a Lua error for an argument that is not a number. The returned 1 is the
// count of results left on the stack.
int BareAddOne(lua_State* L)
{
    lua_pushnumber(L, luaL_checknumber(L, 1) + 1);
    return 1;
}

std::shared_ptr<LuaState> MakeState()
{
    std::shared_ptr<LuaState> lua = LuaState::Create();
    (*lua)["addOne"] = std::function<double(const LuaVar&)>([](const LuaVar& a) { return a.AsNumber() + 1; });
    lua_register(lua->GetHandle(), "bareAddOne", BareAddOne);
    lua->RunFromString("function callAdd(n) local s = 0 for i = 1, n do s = s + addOne(i) end return s end\n"
                       "function callBareAdd(n) local s = 0 for i = 1, n do s = s + bareAddOne(i) end return s end\n"
                       "function increment(x) return x + 1 end\n",
                       LuaState::NOT_RELOADABLE);
    return lua;
}

void PerCall(benchmark::State& state)
{
    // The invariant rate multiplies 1000 by the iterations and divides by the time; inverting it
    // gives seconds per call. A pass of 50 microseconds thus reports 50 nanoseconds.
    state.counters["per_call"] = benchmark::Counter(
        g_CallsPerPass, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ScriptCallsEngine(benchmark::State& state, const char* loop)
{
    std::shared_ptr<LuaState> lua = MakeState();
    const LuaVar function = (*lua)[loop];
    if (!function.IsFunction())
    {
        state.SkipWithError("the script did not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(function(g_CallsPerPass));
    PerCall(state);
}

void BM_LuaCallsNative_Wrapped(benchmark::State& state) { ScriptCallsEngine(state, "callAdd"); }
BENCHMARK(BM_LuaCallsNative_Wrapped)->Unit(benchmark::kMicrosecond);

void BM_LuaCallsNative_BareCFunction(benchmark::State& state) { ScriptCallsEngine(state, "callBareAdd"); }
BENCHMARK(BM_LuaCallsNative_BareCFunction)->Unit(benchmark::kMicrosecond);

void BM_NativeCallsLua(benchmark::State& state)
{
    std::shared_ptr<LuaState> lua = MakeState();
    const LuaVar function = (*lua)["increment"];
    if (!function.IsFunction())
    {
        state.SkipWithError("the script did not load");
        return;
    }
    for (auto _ : state)
    {
        for (int i = 0; i < g_CallsPerPass; ++i)
            benchmark::DoNotOptimize(function(i));
    }
    PerCall(state);
}
BENCHMARK(BM_NativeCallsLua)->Unit(benchmark::kMicrosecond);
} // namespace
