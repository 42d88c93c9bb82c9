/*
 * Builds the engine services for one test and takes them down again in a fixed order. SetUp
 * redirects diagnostics and enters the data folder, then creates the Lua state on which the
 * application, trees and script helpers work. TearDown releases the nodes while the animation tree
 * and Lua state still exist, checks the Lua stack, and closes the state last. Run reports script
 * errors, and ErrorOf builds on it; Show builds on Eval in the same way.
 */
#include "scene/EngineFixture.h"

#include <filesystem>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "node/Blueprint.h"
#include "io/DataManager.h"
#include "platform/Platform.h"
#include "scene/TestFrameDriver.h"
#include "scene/TestNode.h"
#include "script/LuaErrorReport.h"
#include "script/LuaTableRef.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
void CaptureDiagnostic(const std::string& text)
{
    EngineFixture::Diagnostics().push_back(text);
}
} // namespace

// The list is static because the diagnostic callback has no fixture to write to. It therefore
// lasts from test to test, and SetUp has to clear it.
std::vector<std::string>& EngineFixture::Diagnostics()
{
    static std::vector<std::string> lines;
    return lines;
}

std::string EngineFixture::AllDiagnostics()
{
    std::string all;
    for (const std::string& line : Diagnostics())
        all += line + "\n";
    return all;
}

void EngineFixture::SetUp()
{
    // Must be read before UseDataDir changes the working directory, as TearDown returns to it.
    m_PreviousDir = std::filesystem::current_path().string();
    Diagnostics().clear();
    Platform::SetOutputDebugStringCallback(CaptureDiagnostic);
    UseDataDir(TestDataDir());

    m_Lua = LuaState::Create();
    L = m_Lua->GetHandle();
    (*m_Lua)["tzn"].AssignNewTable();

    g_App = std::make_shared<Application>(std::string());
    g_App->m_Lua = m_Lua;
    g_App->m_ObjectFactory = std::make_shared<ObjectFactory>();
    g_App->m_ObjectFactory->SetFactory("GameNode", GameNode::Factory());
    g_App->m_ObjectFactory->SetFactory("Blueprint", Blueprint::Factory());
    g_App->m_ObjectFactory->SetFactory("TestNode", std::make_shared<NodeFactory<TestNode>>());
    // Stores are added by the tests that need them (AddFile, then Reload).
    g_App->m_DataManager = std::make_shared<DataManager>(g_App->m_ObjectFactory);

    // The fixture and the application both hold the tree, so TearDown has to release both
    // references before it can go.
    m_Root = new GameTree(m_Lua);
    g_App->m_GameTree = m_Root;

    // As the "animtree" command: made with the Lua state, then its own tree,
    // so that linking into it stamps its frame keys.
    m_AnimTree = std::make_shared<AnimTree>(m_Lua);
    m_AnimTree->SetAnimTree(m_AnimTree);
    g_App->m_AnimTree = m_AnimTree;

    m_Clock = std::make_unique<TestSupport::ScopedManualClock>();
    // The driver gets a bare pointer to the clock inside the scoped object, so TearDown clears it
    // before destroying the clock.
    TestFrameDriver::SetClock(&**m_Clock);
}

void EngineFixture::TearDown()
{
    TestFrameDriver::SetClock(nullptr);
    m_Clock.reset();
    // Nodes first: their removal still finds the animation tree.
    if (g_App)
    {
        g_App->m_GameTree.reset();
        // The state is the fixture's: the application's teardown must not close it before the checks below.
        g_App->m_Lua.reset();
    }
    m_Root.reset();
    if (g_App)
        g_App->m_AnimTree.reset();
    m_AnimTree.reset();
    g_App.reset();
    // A test may close the interpreter itself and set L to null; there is then no stack to check.
    if (L && m_Lua->GetHandle())
    {
        EXPECT_EQ(lua_gettop(L), 0) << "the test left values on the Lua stack";
    }
    m_Lua->DestroyState();
    m_Lua.reset();
    std::filesystem::current_path(m_PreviousDir);
    Platform::SetOutputDebugStringCallback(nullptr);
}

std::string EngineFixture::TestDataDir()
{
    return TestSupport::SourceDir() + "/tests/scene/data";
}

std::string EngineFixture::MakeDataCopy()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name are part of the folder name, which keeps the copies of different tests
    // apart.
    const std::string dir =
        TestSupport::MakeScratchDir(std::string("scene-") + test->test_suite_name() + "-" + test->name());
    std::filesystem::copy(TestDataDir(), dir, std::filesystem::copy_options::recursive);
    return dir;
}

void EngineFixture::UseDataDir(const std::string& dir)
{
    std::filesystem::current_path(dir);
}

// The message handler lies at top + 1, below the chunk: on an empty stack it is at 1 and the chunk
// at 2. Load errors and runtime errors end in the same branch, and the final settop removes
// whatever is left, the handler included. Without an error pointer, a failing chunk fails the
// test.
bool EngineFixture::Run(const std::string& code, std::string* error)
{
    const int top = lua_gettop(L);
    lua_pushcfunction(L, LuaErrorReport::MessageHandler);
    bool ok = luaL_loadstring(L, code.c_str()) == 0 && lua_pcall(L, 0, 0, top + 1) == 0;
    if (!ok)
    {
        // The first line: the message without the traceback.
        std::string text = LuaErrorReport::PopError(L);
        text = text.substr(0, text.find("\nstack traceback:"));
        if (error)
            *error = text;
        else
            ADD_FAILURE() << code << "\n" << text;
    }
    lua_settop(L, top);
    return ok;
}

std::string EngineFixture::ErrorOf(const std::string& code)
{
    std::string error;
    // Passing a pointer makes the error a result to inspect, not a test failure.
    Run(code, &error);
    return error;
}

LuaVar EngineFixture::Eval(const std::string& expression)
{
    return m_Lua->RunFromString("return " + expression, LuaState::NOT_RELOADABLE);
}

std::string EngineFixture::Show(const std::string& expression)
{
    // The conversion happens inside Lua, so nil comes back as the text "nil".
    return static_cast<std::string>(Eval("tostring(" + expression + ")"));
}
