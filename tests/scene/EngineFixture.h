#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "node/GameTree.h"
#include "modifier/AnimTree.h"
#include "script/LuaState.h"
#include "script/LuaVar.h"
#include "support/TestSupport.h"

// The engine as far as a test of the scene layer needs it: a fresh Lua state
// with the table "tzn", the application's services set by hand (Lua state,
// object factory with "GameNode", "Blueprint" and "TestNode", data manager
// without stores), a game tree whose root is the script global "gameTree",
// the animation tree made as the "animtree" command makes it, a manual clock
// that the frame driver moves, and the working directory in a test data
// folder that holds the class scripts ("engine/GameNode.lua").
class EngineFixture : public ::testing::Test
{
public:
    // What went to the platform's diagnostic output during the test.
    static std::vector<std::string>& Diagnostics();
    // The diagnostics joined, to search for a text.
    static std::string AllDiagnostics();

protected:
    void SetUp() override;
    void TearDown() override;

    // The data folder of these tests, and a fresh copy of it that a test may change.
    static std::string TestDataDir();
    std::string MakeDataCopy();
    // Makes the folder the working directory (restored by TearDown).
    void UseDataDir(const std::string& dir);

    // Runs a chunk; true when it ran, else false with the error text.
    bool Run(const std::string& code, std::string* error = nullptr);
    // The error text a chunk raises, "" when it raises none.
    std::string ErrorOf(const std::string& code);
    // The value of an expression.
    TZ2::LuaVar Eval(const std::string& expression);
    // The value of an expression as Lua's tostring shows it.
    std::string Show(const std::string& expression);

    std::shared_ptr<TZ2::LuaState> m_Lua;
    lua_State* L = nullptr;
    TZ2::SmartPtr<TZ2::GameTree> m_Root;
    std::shared_ptr<TZ2::AnimTree> m_AnimTree;
    std::unique_ptr<TestSupport::ScopedManualClock> m_Clock;

private:
    std::string m_PreviousDir;
};
