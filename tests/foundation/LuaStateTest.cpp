/*
 * Checks the Lua interpreter wrapper from running scripts to closing the state. Scripts come from
 * strings, files and archives, and the tests look at the value returned, the diagnostics sent to a
 * callback and the list of scripts to reload. Others cover stack balance, dumping functions to
 * bytes and loading them elsewhere, and who may close a shared interpreter. The fixture leaves a
 * sentinel at the bottom of the stack, so a test that clears the stack has to push it again, and
 * one that closes the interpreter has to set L to null. The diagnostic recorder is global and must
 * be cleared before use and unhooked afterwards.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LuaFixture.h"
#include "io/Cipher.h"
#include "io/FileArchive.h"
#include "math/Random.h"
#include "platform/Platform.h"
#include "script/LuaTableRef.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
std::string ScriptPath(const std::string& name)
{
    return TestSupport::SourceDir() + "/tests/foundation/scripts/" + name;
}

// Binary mode keeps line ends and chunk bytes exactly as given on every platform. The temporary
// stream closes at the end of the statement, so the file is complete when a script run opens it.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

void WriteBytes(const std::string& path, const unsigned char* data, size_t size)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
} // namespace

using LuaStateTest = LuaFixture;

TEST_F(LuaStateTest, ScriptRunsGiveTheirFirstResultOrNil)
{
    // A run gives back only its first result. Every kind of failure gives nil, the same as a
    // script that returns nothing, so the caller cannot tell them apart by the value.
    struct Case
    {
        const char* what;
        bool fromFile;
        std::string script;
        bool isNil;
        double number;
    };
    const Case cases[] = {
        {"three results", false, "return 1, 2, 3", false, 1},
        {"no result", false, "local x = 1", true, 0},
        {"runtime error", false, "error('boom')", true, 0},
        {"syntax error", false, "return = 1", true, 0},
        {"file with three results", true, ScriptPath("returns_three.lua"), false, 1},
        {"file without result", true, ScriptPath("returns_nothing.lua"), true, 0},
        {"file raising an error", true, ScriptPath("raises_error.lua"), true, 0},
        {"file that does not compile", true, ScriptPath("syntax_error.lua"), true, 0},
        {"missing file", true, ScriptPath("missing.lua"), true, 0},
    };
    for (const Case& c : cases)
    {
        // Output is captured only to keep it out of the test log. GoogleTest allows one stdout
        // capture at a time, so each pass must end its own before the next begins.
        testing::internal::CaptureStdout();
        LuaVar result = Neutral([&] {
            return c.fromFile ? m_Lua->RunFile(c.script, LuaState::NOT_RELOADABLE)
                              : m_Lua->RunFromString(c.script, LuaState::NOT_RELOADABLE);
        });
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(result.IsNil(), c.isNil) << c.what;
        if (!c.isNil)
        {
            EXPECT_EQ(result.LuaToNumber(), c.number) << c.what;
        }
    }
    // Nil is also what a failed run gives, so this global is what proves that the file without a
    // result really ran.
    EXPECT_TRUE((*m_Lua)["ran_returns_nothing"].AsBoolean());
    // None of the runs above asked to be reloadable, so none was registered.
    EXPECT_TRUE(m_Lua->GetReloadList().empty());
}

// The callback is a plain function without a context argument, so the recorded texts have to live
// in a global that the tests share.
std::vector<std::string> g_Diagnostics;
void RecordDiagnostic(const std::string& text) { g_Diagnostics.push_back(text); }

TEST_F(LuaStateTest, RuntimeErrorsSayTheirMessageAndPlaceOnceAndLoadErrorsTheirPlace)
{
    // A run that raises says so once on the diagnostic output: the message
    // with the file and line where it was raised, then the traceback.
    g_Diagnostics.clear();
    Platform::SetOutputDebugStringCallback(&RecordDiagnostic);
    testing::internal::CaptureStdout();
    m_Lua->RunFile(ScriptPath("raises_error.lua"), LuaState::NOT_RELOADABLE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Unhooked before the ASSERT below, which leaves the test on failure and would otherwise keep
    // the recorder installed for later tests.
    Platform::SetOutputDebugStringCallback(nullptr);
    // One call carries both message and traceback, which is why the checks below search the same
    // string.
    ASSERT_EQ(g_Diagnostics.size(), 1u);
    EXPECT_NE(g_Diagnostics[0].find("raises_error.lua:2: boom"), std::string::npos) << g_Diagnostics[0];
    EXPECT_NE(g_Diagnostics[0].find("stack traceback:"), std::string::npos) << g_Diagnostics[0];

    // A script that does not compile says so once, with its file and line; a
    // missing one is left to its caller.
    g_Diagnostics.clear();
    Platform::SetOutputDebugStringCallback(&RecordDiagnostic);
    testing::internal::CaptureStdout();
    m_Lua->RunFile(ScriptPath("syntax_error.lua"), LuaState::NOT_RELOADABLE);
    m_Lua->RunFile(ScriptPath("missing.lua"), LuaState::NOT_RELOADABLE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Platform::SetOutputDebugStringCallback(nullptr);
    // Two runs failed, but only the syntax error is reported; RunFile says nothing about the
    // missing file.
    ASSERT_EQ(g_Diagnostics.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The line number after the colon is left open.
    EXPECT_EQ(g_Diagnostics[0].rfind("Script not loaded: " + ScriptPath("syntax_error.lua") + ":", 0), 0u)
        << g_Diagnostics[0];

    // The state stays usable after a failed run.
    EXPECT_EQ(Eval("40 + 2").LuaToNumber(), 42);
}

TEST_F(LuaStateTest, ReloadListKeepsOneEntryPerTextAndSource)
{
    const std::string path = ScriptPath("counter.lua");
    // The script counts its runs in a global that survives between runs of one interpreter. The
    // second run therefore returns 2, while the list still holds a single entry for the path.
    EXPECT_EQ(m_Lua->RunFile(path, LuaState::RELOADABLE).LuaToNumber(), 1);
    EXPECT_EQ(m_Lua->RunFile(path, LuaState::RELOADABLE).LuaToNumber(), 2);
    ASSERT_EQ(m_Lua->GetReloadList().size(), 1);

    // Same text, other source: a second entry (it does not compile as code, which does not matter).
    m_Lua->RunFromString(path, LuaState::RELOADABLE);
    // Not reloadable, so it leaves the list at two entries.
    m_Lua->RunFile(ScriptPath("missing.lua"), LuaState::NOT_RELOADABLE);
    ASSERT_EQ(m_Lua->GetReloadList().size(), 2);
    EXPECT_EQ(m_Lua->GetReloadList()[0], LuaState::ReloadEntry(path, LuaState::LOADSOURCE_FILE));
    EXPECT_EQ(m_Lua->GetReloadList()[1], LuaState::ReloadEntry(path, LuaState::LOADSOURCE_STRING));

    // A failed script is registered all the same.
    m_Lua->RunFile(ScriptPath("missing.lua"), LuaState::RELOADABLE);
    EXPECT_EQ(m_Lua->GetReloadList().size(), 3);

    // Three entries are reloaded, but only counter.lua can run: the path used as code does not
    // compile and the last file is missing. The count goes from 2 to 3, and the two failures
    // neither stop the reload nor leave anything on the stack.
    Neutral([&] { m_Lua->ReloadScripts(); });
    EXPECT_EQ((*m_Lua)["runs"].AsNumber(), 3);
}

// Only source text runs: a precompiled chunk is refused from every source, also
// as the ".luac" twin a missing script falls back to.
// A script the game cannot do without says so when it is missing or empty,
// once; one that runs says nothing.
TEST_F(LuaStateTest, ARequiredScriptThatIsMissingOrEmptySaysSo)
{
    const std::string dir = TestSupport::MakeScratchDir("LuaStateTest.Required");
    WriteFile(dir + "/empty.lua", "");
    WriteFile(dir + "/runs.lua", "required_runs = (required_runs or 0) + 1");
    struct Case
    {
        const char* file;
        std::string said;
    } cases[] = {
        {"missing.lua", "Script not loaded: " + dir + "/missing.lua is missing\n"},
        {"empty.lua", "Script not loaded: " + dir + "/empty.lua is empty\n"},
        {"runs.lua", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        g_Diagnostics.clear();
        Platform::SetOutputDebugStringCallback(&RecordDiagnostic);
        m_Lua->RunRequiredFile(dir + "/" + c.file, LuaState::NOT_RELOADABLE);
        Platform::SetOutputDebugStringCallback(nullptr);
        std::string said;
        // Joining every recorded text makes a repeated or additional message fail the comparison,
        // not just a missing one.
        for (const std::string& line : g_Diagnostics)
            said += line;
        EXPECT_EQ(said, c.said);
    }
    // Of the three files only runs.lua executes, and exactly once.
    EXPECT_EQ((*m_Lua)["required_runs"].AsNumber(), 1);
}

TEST_F(LuaStateTest, PrecompiledChunksAreRefusedFromEverySource)
{
    const std::string dir = TestSupport::MakeScratchDir("LuaStateTest.Luac");
    LuaFunctionBuffer buffer;
    // Loading compiles the chunk without running it, so luac_runs stays unset until something
    // executes the dumped bytes.
    LuaVar chunk = buffer.LoadFromString(m_Lua, "luac_runs = (luac_runs or 0) + 1 return 'compiled'", "=x");
    ASSERT_TRUE(chunk.IsLuaFunction());
    ASSERT_EQ(Neutral([&] { return buffer.Read(chunk); }), 0);
    // The same bytes are laid out three ways: as a twin beside a missing x.lua, under a plain .lua
    // name, and behind a '#' line. The last shows that skipping the first line does not hide the
    // binary chunk after it.
    WriteBytes(dir + "/x.luac", buffer.GetData(), buffer.GetSize());
    WriteBytes(dir + "/y.lua", buffer.GetData(), buffer.GetSize());
    // The length is passed explicitly because compiled chunks contain zero bytes, which would cut
    // off a string built from a pointer alone.
    const std::string binary(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
    WriteFile(dir + "/shebang.lua", "#!/usr/bin/lua\n" + binary);

    g_Diagnostics.clear();
    Platform::SetOutputDebugStringCallback(&RecordDiagnostic);
    EXPECT_TRUE(Neutral([&] { return m_Lua->RunFile(dir + "/x.lua", LuaState::NOT_RELOADABLE); }).IsNil());
    EXPECT_TRUE(Neutral([&] { return m_Lua->RunFile(dir + "/y.lua", LuaState::NOT_RELOADABLE); }).IsNil());
    EXPECT_TRUE(Neutral([&] { return m_Lua->RunFile(dir + "/shebang.lua", LuaState::NOT_RELOADABLE); }).IsNil());
    EXPECT_TRUE(Neutral([&] { return m_Lua->RunFromString(binary, LuaState::NOT_RELOADABLE); }).IsNil());
    Platform::SetOutputDebugStringCallback(nullptr);
    // A nil result alone could come from any failure; the unset counter shows that no chunk was
    // executed.
    EXPECT_TRUE((*m_Lua)["luac_runs"].IsNil());
    ASSERT_EQ(g_Diagnostics.size(), 4u);
    for (const std::string& line : g_Diagnostics)
        EXPECT_NE(line.find("a precompiled chunk is refused"), std::string::npos) << line;
    // The message names the file actually read, the .luac twin, not the x.lua that was asked for.
    EXPECT_NE(g_Diagnostics[0].find(dir + "/x.luac"), std::string::npos) << g_Diagnostics[0];

    // A twin that is source text runs; only a ".lua" path has a twin.
    WriteFile(dir + "/x.luac", "luac_runs = (luac_runs or 0) + 1 return 'text'");
    EXPECT_EQ(static_cast<std::string>(Neutral([&] { return m_Lua->RunFile(dir + "/x.lua", LuaState::NOT_RELOADABLE); })),
              "text");
    EXPECT_EQ((*m_Lua)["luac_runs"].AsNumber(), 1);
    // x.luac exists at this point, but the path lacks the .lua ending, so no fallback takes place.
    EXPECT_TRUE(m_Lua->RunFile(dir + "/x", LuaState::NOT_RELOADABLE).IsNil());

    // A source that does not compile is final: the twin is not tried.
    WriteFile(dir + "/x.lua", "return = 1");
    EXPECT_TRUE(m_Lua->RunFile(dir + "/x.lua", LuaState::NOT_RELOADABLE).IsNil());
    // Running the text twin again would have raised this to 2.
    EXPECT_EQ((*m_Lua)["luac_runs"].AsNumber(), 1);

    // A first line starting with '#' is skipped and the lines keep their numbers.
    WriteFile(dir + "/script.lua", "#!/usr/bin/lua\nreturn 7");
    EXPECT_EQ(m_Lua->RunFile(dir + "/script.lua", LuaState::NOT_RELOADABLE).LuaToNumber(), 7);
}

TEST_F(LuaStateTest, ArchiveScriptsAreReadThroughTheCurrentArchiveType)
{
    const std::string dir = TestSupport::MakeScratchDir("LuaStateTest.Archive");
    WriteFile(dir + "/plain.lua", "return 'plain'");
    std::string scrambled = "return 'scrambled'";
    // Scrambles the text in place over its whole length. The file gets the extra ".!" ending,
    // while the script is later asked for without it.
    Cipher(reinterpret_cast<unsigned char*>(&scrambled[0]), 0, static_cast<int64_t>(scrambled.size()));
    WriteFile(dir + "/secret.lua.!", scrambled);

    EXPECT_EQ(static_cast<std::string>(Neutral([&] {
                  return m_Lua->RunFromArchive(dir + "/plain.lua", LuaState::RELOADABLE);
              })),
              "plain");
    EXPECT_EQ(m_Lua->GetReloadList()[0], LuaState::ReloadEntry(dir + "/plain.lua", LuaState::LOADSOURCE_ARCHIVE));
    // A file that cannot be read runs as an empty chunk.
    EXPECT_TRUE(Neutral([&] { return m_Lua->RunFromArchive(dir + "/missing.lua", LuaState::NOT_RELOADABLE); }).IsNil());

    // The archive type is a static shared by the whole process, so it is put back right after the
    // run; otherwise later archive reads would go on expecting encrypted files.
    const ArchiveFlags previous = FileArchive::g_CurrentArchiveType;
    FileArchive::g_CurrentArchiveType = ArchiveFlags(ARCHIVETYPE_ENCRYPTED);
    const LuaVar result = m_Lua->RunFromArchive(dir + "/secret.lua", LuaState::NOT_RELOADABLE);
    FileArchive::g_CurrentArchiveType = previous;
    // No plain secret.lua was written, so this result can only come from finding the ".!" file and
    // unscrambling it.
    EXPECT_EQ(static_cast<std::string>(result), "scrambled");
}

TEST_F(LuaStateTest, PrintConvertsItsArgumentsButWritesNothing)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    LuaVar result = m_Lua->RunFromString("print('x', 1, nil, {}) return 'done'", LuaState::NOT_RELOADABLE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(static_cast<std::string>(result), "done");

    // Although print writes nothing, it still calls tostring on its arguments. A __tostring that
    // returns a table must therefore raise the usual Lua error, which pcall catches and select
    // picks out as the second result.
    LuaVar message = Eval("select(2, pcall(print, setmetatable({}, {__tostring = function() return {} end})))");
    EXPECT_EQ(static_cast<std::string>(message), "'tostring' must return a string to 'print'");
}

TEST_F(LuaStateTest, StandardLibrariesAndEngineGlobalsAreInstalled)
{
    for (const char* library : {"string", "table", "math", "io", "os", "package", "debug", "coroutine"})
        EXPECT_TRUE((*m_Lua)[library].IsTable()) << library;
    EXPECT_TRUE((*m_Lua)["_ALERT"].IsFunction());
    // A null pointer held as light user data is a real value, unlike nil: it can be stored in a
    // table field without removing the field.
    LuaVar null = (*m_Lua)["null"];
    EXPECT_TRUE(null.IsLightUserData());
    EXPECT_EQ(static_cast<int*>(null), nullptr);
}

// A seed given to the game's generator repeats what scripts draw: the land
// maps' ambients time themselves with math.random.
TEST_F(LuaStateTest, MathRandomRepeatsAfterTheGameGeneratorIsSeededAgain)
{
    // Four draws are joined into one string, so a single comparison covers their values and their
    // order.
    const std::string draws = "string.format('%d %d %d %d', math.random(1, 1000000), math.random(1, 1000000), "
                              "math.random(1, 1000000), math.random(1, 1000000))";
    Random::CreateInstance(20261218);
    const std::string first = static_cast<std::string>(Eval(draws));
    // Only the game's generator is replaced and the interpreter stays the same, so math.random has
    // to follow the current generator for the sequence to start over.
    Random::CreateInstance(20261218);
    EXPECT_EQ(static_cast<std::string>(Eval(draws)), first);
    Random::CreateInstance(7);
    EXPECT_NE(static_cast<std::string>(Eval(draws)), first);
}

TEST_F(LuaStateTest, StackGuardRestoresTheHeight)
{
    const int start = lua_gettop(L);
    {
        // The guard notes the height when it is built and returns the stack to it when it goes out
        // of scope, here dropping three numbers.
        LuaStackGuard guard(m_Lua);
        lua_pushnumber(L, 1);
        lua_pushnumber(L, 2);
        lua_pushnumber(L, 3);
        EXPECT_EQ(guard.GetStackDelta(), 3);
    }
    EXPECT_EQ(lua_gettop(L), start);

    lua_pushliteral(L, "below");
    {
        LuaStackGuard guard(m_Lua);
        // The guard also works upwards. It started at height 2, the sentinel and "below"; popping
        // both leaves 0, and its end refills the stack to 2 with nils. The old values are not
        // brought back.
        lua_pop(L, 2);
        EXPECT_EQ(guard.GetStackDelta(), -2);
    }
    ASSERT_EQ(lua_gettop(L), start + 1);
    EXPECT_TRUE(lua_isnil(L, -1));
    EXPECT_TRUE(lua_isnil(L, -2));
    // The sentinel was popped above, and the fixture's TearDown expects it as the only value on
    // the stack.
    lua_settop(L, 0);
    lua_pushliteral(L, "sentinel");
}

TEST_F(LuaStateTest, FunctionBufferGrowsTo1024ThenDoubles)
{
    LuaFunctionBuffer buffer;
    const unsigned char bytes[1500] = {};
    // Called directly in the form lua_dump uses for its writer, with the buffer as the user
    // pointer; returning 0 tells Lua to go on. A write of no bytes allocates nothing.
    EXPECT_EQ(LuaFunctionBuffer::ReadFunc(L, bytes, 0, &buffer), 0);
    EXPECT_EQ(buffer.GetCapacity(), 0u);
    EXPECT_EQ(LuaFunctionBuffer::ReadFunc(L, bytes, 10, &buffer), 0);
    EXPECT_EQ(buffer.GetCapacity(), 1024u);
    // 10 + 1014 fills the 1024 bytes exactly and must not grow the buffer; the single byte after
    // it makes 1025 and doubles it to 2048.
    EXPECT_EQ(LuaFunctionBuffer::ReadFunc(L, bytes, 1014, &buffer), 0);
    EXPECT_EQ(buffer.GetCapacity(), 1024u);
    EXPECT_EQ(LuaFunctionBuffer::ReadFunc(L, bytes, 1, &buffer), 0);
    EXPECT_EQ(buffer.GetCapacity(), 2048u);
    // 1025 + 1500 gives 2525 bytes, too many for 2048, so the capacity doubles once more to 4096.
    EXPECT_EQ(LuaFunctionBuffer::ReadFunc(L, bytes, 1500, &buffer), 0);
    EXPECT_EQ(buffer.GetCapacity(), 4096u);
    EXPECT_EQ(buffer.GetSize(), 2525u);

    // Reset forgets the contents but keeps the memory for the next dump.
    buffer.Reset();
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 4096u);
}

TEST_F(LuaStateTest, FunctionBufferCopiesLuaFunctionsBetweenInterpreters)
{
    LuaVar add = Eval("function(a, b) return a + b end");
    LuaFunctionBuffer buffer;
    // The function goes through bytes because a Lua value belongs to its own interpreter and
    // cannot be handed to another directly.
    ASSERT_EQ(Neutral([&] { return buffer.Read(add); }), 0);

    std::shared_ptr<LuaState> other = LuaState::Create();
    LuaVar copy = buffer.Load(other, "copy");
    ASSERT_TRUE(copy.IsLuaFunction());
    EXPECT_EQ(copy(2, 3).LuaToNumber(), 5);
    // A state made directly has no sentinel, so a balanced stack there has height 0.
    EXPECT_EQ(lua_gettop(other->GetHandle()), 0);

    // An empty buffer loads as an empty chunk.
    LuaFunctionBuffer empty;
    LuaVar nothing = empty.Load(m_Lua, "empty");
    ASSERT_TRUE(nothing.IsFunction());
    EXPECT_TRUE(nothing().IsNil());

    // Text that does not compile gives nil.
    EXPECT_TRUE(Neutral([&] { return empty.LoadFromString(m_Lua, "return = 1", "bad"); }).IsNil());
}

TEST_F(LuaStateTest, FunctionBufferCannotDumpANativeFunction)
{
    LuaVar native = (*m_Lua)["print"];
    LuaFunctionBuffer buffer;
    {
        // lua_dump cannot write a C function, so Read fails and leaves the pushed function behind.
        // Without this guard that leftover would fail the height check in TearDown.
        LuaStackGuard guard(m_Lua);
        EXPECT_NE(buffer.Read(native), 0);
        // The function stays on the stack for the caller's guard.
        EXPECT_EQ(guard.GetStackDelta(), 1);
    }
    EXPECT_EQ(buffer.GetSize(), 0u);
}

TEST_F(LuaStateTest, GlobalsTablesTypesAndDiagnostics)
{
    Neutral([&] { (*m_Lua)["answer"] = 42; });
    EXPECT_EQ(Eval("answer").LuaToNumber(), 42);
    EXPECT_EQ(Neutral([&] { return m_Lua->GetGlobals()["answer"].AsNumber(); }), 42);
    EXPECT_TRUE(Neutral([&] { return m_Lua->CreateTable(); }).IsTable());

    // The last pair is a value outside the enum, which must still give a name.
    const std::pair<eLuaType, const char*> names[] = {
        {LUATYPE_NONE, "no variable"}, {LUATYPE_NIL, "nil"},       {LUATYPE_BOOLEAN, "boolean"},
        {LUATYPE_LIGHTUSERDATA, "light user data"},                {LUATYPE_NUMBER, "number"},
        {LUATYPE_STRING, "string"},    {LUATYPE_TABLE, "table"},   {LUATYPE_FUNCTION, "function"},
        {LUATYPE_USERDATA, "user data"}, {LUATYPE_THREAD, "thread"}, {static_cast<eLuaType>(42), "unknown"},
    };
    for (const auto& name : names)
        EXPECT_EQ(LuaState::GetTypeString(name.first), name.second);

    // The listing starts at the bottom of the stack, so the sentinel has to go first or it would
    // appear as entry 1.
    lua_settop(L, 0);
    EXPECT_EQ(m_Lua->StackToString(), "");
    lua_pushnumber(L, 1.5);
    lua_pushliteral(L, "two");
    EXPECT_EQ(Neutral([&] { return m_Lua->StackToString(); }), "\t1: 1.5\n\t2: \"two\"");
    lua_settop(L, 0);
    lua_pushliteral(L, "sentinel");

    testing::internal::CaptureStdout();
    // Traceback both returns the text and prints it, with a line break added only to the printed
    // copy.
    const std::string traceback = m_Lua->Traceback();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), traceback + "\n");
    EXPECT_NE(traceback.find("stack traceback:"), std::string::npos);
}

TEST_F(LuaStateTest, CollectGarbageReportsFreedKilobytes)
{
    // The table is local to the chunk, so its 20000 inner tables are unreachable once the run ends
    // and the first collection has something to free. The second may find nothing, hence the
    // weaker check.
    m_Lua->RunFromString("local t = {} for i = 1, 20000 do t[i] = {i} end", LuaState::NOT_RELOADABLE);
    EXPECT_GT(m_Lua->CollectGarbage(), 0);
    EXPECT_GE(m_Lua->CollectGarbage(), 0);
}

TEST_F(LuaStateTest, ReportErrorShowsTheMessageInABox)
{
    lua_pushliteral(L, "bad thing");
    // ReportError reads the message from the top of the stack and leaves it there, which is why
    // two values are popped at the end. A nil message gives a blank text after the caption rather
    // than an error.
    ReportError("", L);
    EXPECT_EQ(TestSupport::Headless().GetLastMessageBox(), "Script Error: bad thing");
    lua_pushnil(L);
    ReportError("Caption", L);
    EXPECT_EQ(TestSupport::Headless().GetLastMessageBox(), "Caption: ");
    lua_pop(L, 2);
}

TEST_F(LuaStateTest, WrappingAnInterpreterNeverClosesIt)
{
    {
        // A state built around an existing handle does not own it, so even an explicit
        // DestroyState leaves the interpreter open for the fixture.
        std::shared_ptr<LuaState> wrap = LuaState::Create(L);
        EXPECT_FALSE(wrap->IsOwner());
        LuaVar value(L);
        value = 7;
        EXPECT_EQ(value.LuaToNumber(), 7);
        wrap->DestroyState();
    }
    EXPECT_EQ(Eval("1 + 1").LuaToNumber(), 2);
}

TEST_F(LuaStateTest, CopiesShareOneInterpreterThatTheLastHolderCloses)
{
    {
        LuaState copy(*m_Lua);
        EXPECT_EQ(copy.GetHandle(), L);
        LuaState assigned;
        assigned = copy;
        EXPECT_EQ(assigned.GetHandle(), L);
        EXPECT_TRUE(assigned.GetReloadList().empty());
    }
    // The copies are gone; the interpreter is still open for the original.
    EXPECT_EQ(Eval("1 + 2").LuaToNumber(), 3);

    // Closing it now leaves the copies without it, so none closes it again.
    auto copy = std::make_unique<LuaState>(*m_Lua);
    // Closing through one holder closes the interpreter for all of them: the copy's handle turns
    // null, so its later destruction has nothing to close.
    m_Lua->DestroyState();
    // The handle now points to a closed interpreter; null tells TearDown to skip its stack checks.
    L = nullptr;
    EXPECT_EQ(copy->GetHandle(), nullptr);
    copy.reset();
}

TEST_F(LuaStateTest, ValuesOutlivingTheInterpreterAreDeadAndReleaseNothing)
{
    // The values are taken while the interpreter is open and go out of scope after it is closed.
    // They cover a table, a string, a reference to a table slot and an empty variable to assign to
    // later.
    LuaVar table = Eval("{1, 2, 3}");
    LuaVar text = Eval("'text'");
    LuaTableRef slot = table[1];
    LuaVar copy;
    m_Lua->DestroyState();
    L = nullptr;

    for (const LuaVar* value : {&table, &text})
    {
        EXPECT_TRUE(value->IsDead());
        EXPECT_TRUE(value->IsNil());
        EXPECT_FALSE(value->IsTable());
        EXPECT_FALSE(value->IsString());
        // The table had three elements and the text four characters, but a dead value reports 0
        // instead of asking the closed interpreter.
        EXPECT_EQ(value->GetLength(), 0);
    }
    EXPECT_TRUE(slot.IsNil());
    // Dead values can still be copied and assigned; the copies are nil too.
    copy = table;
    LuaVar another(table);
    EXPECT_TRUE(another.IsNil());
    // The wrapper outlives its interpreter: running a script now gives nil, and a second
    // DestroyState does nothing.
    EXPECT_EQ(m_Lua->RunFromString("return 1", LuaState::NOT_RELOADABLE).IsNil(), true);
    m_Lua->DestroyState();
    // Destroying the values afterwards must not touch the closed interpreter (ASan checks).
}

// Uses no fixture, since the state is created inside the statement that GoogleTest runs in a child
// process. The process must end through a normal exit with the failure code; being killed by a
// signal would not match.
TEST(LuaStatePanic, AnErrorOutsideAnyProtectedCallEndsTheProcess)
{
    EXPECT_EXIT(
        {
            std::shared_ptr<LuaState> lua = LuaState::Create();
            lua_pushliteral(lua->GetHandle(), "unprotected");
            lua_error(lua->GetHandle());
        },
        testing::ExitedWithCode(EXIT_FAILURE), "");
}
