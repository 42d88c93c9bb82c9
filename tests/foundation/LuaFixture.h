#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "script/LuaState.h"
#include "script/LuaVar.h"

// A fresh interpreter per test. A sentinel sits at the bottom of the stack, so
// an operation that pops more than it pushed is caught as well as one that
// leaves values behind: Neutral() checks each call, TearDown the whole test.
class LuaFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Lua = TZ2::LuaState::Create();
        L = m_Lua->GetHandle();
        lua_pushliteral(L, "sentinel");
    }

    void TearDown() override
    {
        if (!L || !m_Lua->GetHandle())
            return;
        EXPECT_EQ(lua_gettop(L), 1) << "the test left the Lua stack changed";
        EXPECT_STREQ(lua_tostring(L, 1), "sentinel");
    }

    // Runs f and checks that the stack height did not change.
    template <class F>
    auto Neutral(F f, const char* what = "")
    {
        const int before = lua_gettop(L);
        struct Check
        {
            lua_State* L;
            int before;
            const char* what;
            ~Check() { EXPECT_EQ(lua_gettop(L), before) << "stack changed by " << what; }
        } check{L, before, what};
        return f();
    }

    // The value a chunk returns ("return ..." is prepended).
    TZ2::LuaVar Eval(const std::string& expression)
    {
        return Neutral([&] { return m_Lua->RunFromString("return " + expression, TZ2::LuaState::NOT_RELOADABLE); },
                       expression.c_str());
    }

    std::shared_ptr<TZ2::LuaState> m_Lua;
    lua_State* L = nullptr;
};
