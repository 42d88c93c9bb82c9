/*
 * Tests LuaVar, a C++ handle to one Lua value: key lookup with alternatives, strict and lenient
 * conversions, type tests, calls, merging, copying between interpreters, metatables and stack
 * transfer. Values come from Eval and go through the method under test; tables of cases pin the
 * conversion rules, and other tests follow one topic each. A theme runs through them: wrong types,
 * missing keys and raised errors come back as nil, false or a default and do not escape as Lua
 * errors. Two tests copy into a second interpreter and also require its stack to end up empty.
 */
#include <string>

#include <gtest/gtest.h>

#include "foundation/LuaFixture.h"
#include "script/LuaIterator.h"
#include "script/LuaTableRef.h"

using namespace TZ2;

using LuaVarTest = LuaFixture;

// QueryVar looks up the whole key first and then, for a key with bars, the pieces from left to
// right until one is not nil.
TEST_F(LuaVarTest, QueryVarTriesAlternativeKeys)
{
    struct Case
    {
        const char* table;
        const char* key;
        bool isNil;
        double expected;
    };
    // {['width|w'] = 1, w = 5} gives 1 because the whole key exists. A width of 0 or false counts
    // as found and stops the search before w. The empty pieces of "||w|" are passed over, and the
    // last row finds w = 9 through "__index".
    const Case cases[] = {
        {"{w = 5}", "width|w", false, 5},
        {"{['width|w'] = 1, w = 5}", "width|w", false, 1},
        {"{width = 0, w = 5}", "width|w", false, 0},
        {"{w = 5}", "||w|", false, 5},
        {"{}", "width|w", true, 0},
        {"{width = false, w = 5}", "width|w", false, 0},
        {"setmetatable({}, {__index = {w = 9}})", "width|w", false, 9},
    };
    for (const Case& c : cases)
    {
        const LuaVar table = Eval(c.table);
        const LuaVar value = Neutral([&] { return table.QueryVar(c.key); }, c.table);
        EXPECT_EQ(value.IsNil(), c.isNil) << c.table << " " << c.key;
        EXPECT_EQ(value.AsNumber(), c.expected) << c.table << " " << c.key;
    }
    const LuaVar list = Eval("{10, 20}");
    EXPECT_EQ(Neutral([&] { return list.QueryVar(2); }).AsNumber(), 20);
}

// A value of the wrong type makes Query return false and leaves the out variable with what it
// held, as i and s show.
TEST_F(LuaVarTest, StrictQueriesAcceptOnlyTheirType)
{
    int i = -1;
    unsigned int u = 0;
    float f = 0;
    bool b = false;
    std::string s = "unchanged";
    UTF8String t;
    LuaVar table;

    EXPECT_TRUE(Eval("2.9").Query(i));
    EXPECT_EQ(i, 2);
    EXPECT_TRUE(Eval("-2.9").Query(i));
    EXPECT_EQ(i, -2);
    // The text '3' is not turned into a number here, and i keeps -2 from the query before.
    EXPECT_FALSE(Eval("'3'").Query(i));
    EXPECT_EQ(i, -2);
    EXPECT_TRUE(Eval("7.9").Query(u));
    EXPECT_EQ(u, 7u);
    EXPECT_TRUE(Eval("0.25").Query(f));
    EXPECT_EQ(f, 0.25f);
    EXPECT_FALSE(Eval("1").Query(b));
    EXPECT_TRUE(Eval("true").Query(b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(Eval("3").Query(s));
    EXPECT_EQ(s, "unchanged");
    // The doubled backslashes reach Lua as decimal escapes, which it turns into the bytes 195 and
    // 169, the same two that the C++ literal spells in hex.
    EXPECT_TRUE(Eval("'h\\195\\169'").Query(t));
    EXPECT_EQ(t, UTF8String("h\xC3\xA9"));
    EXPECT_FALSE(Eval("'x'").Query(table));
    EXPECT_TRUE(Eval("{1}").Query(table));
    EXPECT_TRUE(table.IsTable());

    const LuaVar keys = Eval("{n = 4, name = 'a', list = {}}");
    EXPECT_TRUE(keys.QueryKey("n", i));
    EXPECT_EQ(i, 4);
    // QueryKey joins the lookup with the strict type test: the key exists, but 'a' is no number,
    // so the query fails.
    EXPECT_FALSE(keys.QueryKey("name", i));
    EXPECT_TRUE(keys.QueryKey("name", s));
    EXPECT_EQ(s, "a");
    EXPECT_FALSE(keys.QueryKey(1, i));
    EXPECT_TRUE(keys.QueryKey("list", table));
}

TEST_F(LuaVarTest, QueryKeyCallsTheSetterOnlyOnSuccess)
{
    struct Target
    {
        int width = 0;
        std::string name;
        int calls = 0;
        void SetWidth(int w)
        {
            width = w;
            ++calls;
        }
        void SetName(const std::string& n)
        {
            name = n;
            ++calls;
        }
    } target;
    const LuaVar table = Eval("{w = 12, name = 'x', bad = 'text'}");
    // The setter's parameter decides the wanted type: int here, text for SetName. "width" is
    // absent, so 12 comes from w.
    EXPECT_TRUE(table.QueryKey("width|w", &target, &Target::SetWidth));
    EXPECT_TRUE(table.QueryKey("name", &target, &Target::SetName));
    EXPECT_FALSE(table.QueryKey("bad", &target, &Target::SetWidth));
    EXPECT_FALSE(table.QueryKey("missing", &target, &Target::SetName));
    EXPECT_EQ(target.width, 12);
    EXPECT_EQ(target.name, "x");
    EXPECT_EQ(target.calls, 2);
}

TEST_F(LuaVarTest, PlainAndLenientConversions)
{
    struct Case
    {
        // One value with the results of two families: truth, number and text follow the casts and
        // the LuaTo functions, while the last three fields follow AsString, AsNumber and
        // AsBoolean, which treat booleans and number formatting differently.
        const char* value;
        bool truth;
        double number;
        const char* text;
        // Numbers get six decimals and booleans their names, where the cast gives "0.5" and an
        // empty text.
        const char* asString;
        // The value true gives 1 here but 0 through the cast to double.
        double asNumber;
        // Numbers other than 0, the value true and the exact text 'true' give true; 'True' and
        // '12' do not.
        bool asBoolean;
    };
    const Case cases[] = {
        {"3", true, 3, "3", "3.000000", 3, true},
        {"0.5", true, 0.5, "0.5", "0.500000", 0.5, true},
        {"0", true, 0, "0", "0.000000", 0, false},
        {"'12'", true, 12, "12", "12", 12, false},
        {"'True'", true, 0, "True", "True", 0, false},
        {"'true'", true, 0, "true", "true", 0, true},
        {"true", true, 0, "", "true", 1, true},
        {"false", false, 0, "", "false", 0, false},
        {"nil", false, 0, "", "", 0, false},
        {"{}", true, 0, "", "", 0, false},
    };
    for (const Case& c : cases)
    {
        const LuaVar v = Eval(c.value);
        Neutral(
            [&] {
                EXPECT_EQ(static_cast<bool>(v), c.truth) << c.value;
                EXPECT_EQ(v.LuaToBoolean(), c.truth) << c.value;
                EXPECT_EQ(static_cast<double>(v), c.number) << c.value;
                EXPECT_EQ(static_cast<std::string>(v), c.text) << c.value;
                EXPECT_EQ(std::string(v.LuaToString().c_str()), c.text) << c.value;
                EXPECT_EQ(std::string(v.AsString().c_str()), c.asString) << c.value;
                EXPECT_EQ(v.AsNumber(), c.asNumber) << c.value;
                EXPECT_EQ(v.AsBoolean(), c.asBoolean) << c.value;
            },
            c.value);
    }
}

TEST_F(LuaVarTest, TypeTests)
{
    struct Case
    {
        const char* value;
        eLuaType type;
        // True for functions and for tables whose "__call" is a function; a "__call" of 5 does not
        // count.
        bool callable;
        bool cFunction;
        // Values without a length give 0 rather than an error.
        int length;
    };
    const Case cases[] = {
        {"nil", LUATYPE_NIL, false, false, 0},
        {"true", LUATYPE_BOOLEAN, false, false, 0},
        {"'12'", LUATYPE_STRING, false, false, 2},
        {"12", LUATYPE_NUMBER, false, false, 2}, // Lua measures a number as its text
        {"{1, 2, 3}", LUATYPE_TABLE, false, false, 3},
        {"print", LUATYPE_FUNCTION, true, true, 0},
        {"function() end", LUATYPE_FUNCTION, true, false, 0},
        {"null", LUATYPE_LIGHTUSERDATA, false, false, 0},
        {"setmetatable({}, {__call = function() end})", LUATYPE_TABLE, true, false, 0},
        {"setmetatable({}, {__call = 5})", LUATYPE_TABLE, false, false, 0},
        {"coroutine.create(function() end)", LUATYPE_THREAD, false, false, 0},
    };
    for (const Case& c : cases)
    {
        const LuaVar v = Eval(c.value);
        Neutral(
            [&] {
                // Each row runs the whole block, so a test that also accepts a neighbouring type
                // fails, such as IsString for the number 12, which Lua itself readily converts.
                EXPECT_EQ(v.GetLuaType(), c.type) << c.value;
                EXPECT_EQ(v.IsNil(), c.type == LUATYPE_NIL) << c.value;
                EXPECT_EQ(v.IsBoolean(), c.type == LUATYPE_BOOLEAN) << c.value;
                EXPECT_EQ(v.IsNumber(), c.type == LUATYPE_NUMBER) << c.value;
                EXPECT_EQ(v.IsString(), c.type == LUATYPE_STRING) << c.value;
                EXPECT_EQ(v.IsTable(), c.type == LUATYPE_TABLE) << c.value;
                EXPECT_EQ(v.IsFunction(), c.type == LUATYPE_FUNCTION) << c.value;
                EXPECT_EQ(v.IsLightUserData(), c.type == LUATYPE_LIGHTUSERDATA) << c.value;
                EXPECT_EQ(v.IsCFunction(), c.cFunction) << c.value;
                EXPECT_EQ(v.IsLuaFunction(), c.type == LUATYPE_FUNCTION && !c.cFunction) << c.value;
                EXPECT_EQ(v.IsCallable(), c.callable) << c.value;
                EXPECT_EQ(v.GetLength(), c.length) << c.value;
                EXPECT_EQ(v.GetTypeString(), LuaState::GetTypeString(c.type)) << c.value;
            },
            c.value);
    }
    // Here "__call" is the table itself. A check that followed "__call" from table to table would
    // never end; the answer has to be false.
    const LuaVar self = Eval("(function() local t = {} return setmetatable(t, {__call = t}) end)()");
    EXPECT_FALSE(self.IsCallable());
}

TEST_F(LuaVarTest, ObjectPointersFromUserdataAndTablesWithoutANode)
{
    int target = 0;
    lua_pushlightuserdata(L, &target);
    LuaVar light(from_stack(m_Lua, -1));
    void* block = lua_newuserdata(L, 16);
    LuaVar full(from_stack(m_Lua, -1));
    LuaVar plainTable = Eval("{}");
    LuaVar nil = Eval("nil");
    LuaVar number = Eval("5");

    int* out = &target;
    Neutral([&] {
        EXPECT_EQ(static_cast<int*>(light), &target);
        EXPECT_TRUE(light.Query(out));
        EXPECT_EQ(out, &target);

        // Only light userdata counts for a query; the plain conversion takes any userdata.
        out = nullptr;
        EXPECT_FALSE(full.Query(out));
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(static_cast<void*>(static_cast<int*>(full)), block);

        out = &target;
        EXPECT_FALSE(plainTable.Query(out));
        EXPECT_EQ(out, &target);
        EXPECT_EQ(static_cast<int*>(plainTable), nullptr);
        EXPECT_EQ(static_cast<int*>(nil), nullptr);
        EXPECT_EQ(static_cast<int*>(number), nullptr);
        EXPECT_FALSE(number.Query(out));

        // The global "null" reads as a null object.
        EXPECT_TRUE(Eval("null").Query(out));
        // The query returned true, so a stored null differs from a value that holds no pointer.
        EXPECT_EQ(out, nullptr);
    });

    // A table's "__cpp" for a non-class type is taken as it is.
    LuaVar table = Eval("{}");
    table["__cpp"] = static_cast<void*>(&target);
    EXPECT_EQ(static_cast<int*>(table), &target);
}

TEST_F(LuaVarTest, CallsCollectSeveralResultsIntoATable)
{
    const LuaVar three = Eval("function() return 'a', 'b', 'c' end");
    // Three results are packed into a table at 1 to 3, whereas a single result, as from sum below,
    // is returned as it is.
    const LuaVar result = Neutral([&] { return three(); });
    ASSERT_TRUE(result.IsTable());
    EXPECT_EQ(result.GetLength(), 3);
    EXPECT_EQ(static_cast<std::string>(result[1]), "a");
    EXPECT_EQ(static_cast<std::string>(result[3]), "c");

    EXPECT_TRUE(Neutral([&] { return Eval("function() end")(); }).IsNil());
    // The raised error stays inside the call and the caller gets nil, the same answer as for a
    // function without results, so nil does not tell the two apart.
    EXPECT_TRUE(Neutral([&] { return Eval("function() error('x') end")(1); }).IsNil());
    EXPECT_TRUE(Neutral([&] { return Eval("42")(); }).IsNil());

    // The count comes first, so argument n is found at index n + 1: four arguments put "four" at
    // 5.
    const LuaVar echo = Eval("function(...) return select('#', ...), ... end");
    const LuaVar args = Neutral([&] { return echo(1, 2, "three", "four"); });
    EXPECT_EQ(args[1].AsNumber(), 4);
    EXPECT_EQ(static_cast<std::string>(args[5]), "four");
    const LuaVar sum = Eval("function(a, b, c) return a + b + (c and 1 or 0) end");
    // The third argument is missing and reads as nil in Lua, which adds 0: 1.5 + 2 = 3.5.
    EXPECT_EQ(sum(1.5f, 2).AsNumber(), 3.5);
    EXPECT_EQ(sum(Eval("40"), 2, true).AsNumber(), 43);
    EXPECT_EQ(Eval("function(t) return t.x end")(Eval("{x = 'y'}")).AsString(), UTF8String("y"));
}

namespace
{
// A native function that calls failing Lua code and then reports its own arguments.
int CallFailingThenEchoArguments(lua_State* state)
{
    // Create with a state works on that state; without an argument, as in other tests here, it
    // starts a separate interpreter.
    std::shared_ptr<LuaState> wrap = LuaState::Create(state);
    LuaVar fail = (*wrap)["fail"];
    const LuaVar result = fail(1, 2);
    lua_pushboolean(state, result.IsNil());
    // The boolean is already pushed, hence the minus 1: two arguments left untouched give 2.
    lua_pushinteger(state, lua_gettop(state) - 1);
    lua_pushvalue(state, 1);
    lua_pushvalue(state, 2);
    return 4;
}
} // namespace

// The failing call must restore the stack to where it began, not empty it, since the calling
// native function still has its arguments there.
TEST_F(LuaVarTest, AFailingCallLeavesANativeCallersArgumentsAlone)
{
    lua_pushcfunction(L, CallFailingThenEchoArguments);
    lua_setglobal(L, "native");
    m_Lua->RunFromString("function fail(a, b) error('failed with ' .. a .. b) end", LuaState::NOT_RELOADABLE);
    const LuaVar result = Eval("{native('first', 'second')}");
    EXPECT_TRUE(result[1].AsBoolean());
    EXPECT_EQ(result[2].AsNumber(), 2);
    EXPECT_EQ(static_cast<std::string>(result[3]), "first");
    EXPECT_EQ(static_cast<std::string>(result[4]), "second");
}

TEST_F(LuaVarTest, ReadsAndWritesOfValuesThatAreNoTablesYieldNilOutsideAnyScript)
{
    // Each of these used to raise a Lua error with no protected call around it,
    // which ends the process through the panic function.
    const LuaVar number = Eval("5");
    EXPECT_TRUE(Neutral([&] { return number.QueryVar("x"); }).IsNil());
    EXPECT_TRUE(Neutral([&] { return number.QueryVar("width|w"); }).IsNil());
    EXPECT_TRUE(Neutral([&] { return LuaVar(number["x"]); }).IsNil());
    int out = 3;
    EXPECT_FALSE(number.QueryKey("x", out));
    Neutral([&] { number["x"] = 1; });
    // The missing global is nil, not a number, so this write makes a table of it.
    Neutral([&] { (*m_Lua)["missing"]["x"] = 1; });
    EXPECT_TRUE((*m_Lua)["missing"].IsTable());
    Neutral([&] { (*m_Lua)["count"] = 1; });
    EXPECT_TRUE(Neutral([&] { return LuaVar((*m_Lua)["count"]["x"]); }).IsNil());

    // Metamethods that raise errors read as nil and store nothing.
    const LuaVar raising = Eval("setmetatable({}, {__index = function() error('no') end,"
                                " __newindex = function() error('no') end})");
    EXPECT_TRUE(Neutral([&] { return raising.QueryVar("x"); }).IsNil());
    Neutral([&] { raising["x"] = 1; });

    // A nil key cannot be stored.
    LuaVar table = Eval("{}");
    Neutral([&] { table[Eval("nil")] = 1; });
    EXPECT_TRUE(LuaIterator<LuaVar>(table).IsEnded());

    // Strings index their library.
    EXPECT_TRUE(Neutral([&] { return Eval("'abc'").QueryVar("len"); }).IsFunction());
    EXPECT_EQ(Eval("1 + 1").AsNumber(), 2);
}

TEST_F(LuaVarTest, ToStringPrintsValuesForDiagnostics)
{
    EXPECT_EQ(Neutral([&] { return Eval("{x = 1}").ToString(""); }), "{\n\t\"x\" = 1\n}");
    EXPECT_EQ(Eval("{a = {b = true}}").ToString(""), "{\n\t\"a\" = {\n\t\t\"b\" = true\n\t}\n}");
    // The given indent goes before the inner line and the closing brace, not before the first
    // line, and a number key has no quotes.
    EXPECT_EQ(Eval("{[1.5] = 'x'}").ToString("  "), "{\n  \t1.5 = \"x\"\n  }");
    EXPECT_EQ(Eval("print").ToString(""), "<C function>");
    EXPECT_EQ(Eval("nil").ToString(""), "<nil>");
    EXPECT_EQ(Eval("null").ToString(""), "<light user data>");
    EXPECT_EQ(Eval("false").ToString(""), "false");
    const std::string function = Neutral([&] {
        return m_Lua->RunFromString("\nreturn function() end", LuaState::NOT_RELOADABLE).ToString("");
    });
    EXPECT_EQ(function.rfind("<Lua function> ", 0), 0u) << function;
    EXPECT_EQ(function.substr(function.size() - 2), ":2") << function;
}

TEST_F(LuaVarTest, MergeTableCopiesMissingOrAllPairsShallowOrDeep)
{
    struct Case
    {
        bool overwrite;
        bool deep;
        const char* expected;
    };
    // The target is {a = 5, c = 3} and the source {a = {b = 1}, c = 2, d = 4}. Without
    // overwriting, c stays 3; d is added in each row. A deep merge needs a table at a, so it
    // replaces the 5 even with overwriting off, while a shallow one keeps it.
    const Case cases[] = {
        {false, true, "a.b=1 c=3 d=4"},
        {false, false, "a=5 c=3 d=4"},
        {true, false, "a.b=1 c=2 d=4"},
        {true, true, "a.b=1 c=2 d=4"},
    };
    for (const Case& c : cases)
    {
        LuaVar target = Eval("{a = 5, c = 3}");
        const LuaVar source = Eval("{a = {b = 1}, c = 2, d = 4}");
        Neutral([&] { target.MergeTable(source, c.overwrite, c.deep); });
        m_Lua->GetGlobals()["t"] = target;
        const LuaVar text = Eval("(type(t.a) == 'table' and 'a.b=' .. t.a.b or 'a=' .. t.a) .. ' c=' .. t.c .. ' d=' .. t.d");
        EXPECT_EQ(static_cast<std::string>(text), c.expected) << c.overwrite << c.deep;
    }

    // Deep merges copy into the target's own tables; shallow ones share.
    LuaVar target = Eval("{}");
    const LuaVar source = Eval("{a = {b = 1}}");
    target.MergeTable(source, false, true);
    EXPECT_FALSE(LuaVar(target["a"]) == LuaVar(source["a"]));
    LuaVar shared = Eval("{}");
    shared.MergeTable(source, false, false);
    EXPECT_TRUE(LuaVar(shared["a"]) == LuaVar(source["a"]));
}

TEST_F(LuaVarTest, IndexingAFreshValueForWritingMakesATable)
{
    LuaVar fresh(m_Lua);
    // The const reference selects the reading form of indexing, which must leave fresh nil; the
    // same index on fresh itself creates the table when written.
    const LuaVar& readOnly = fresh;
    EXPECT_TRUE(Neutral([&] { return LuaVar(readOnly["x"]); }).IsNil());
    EXPECT_TRUE(fresh.IsNil());
    Neutral([&] { fresh["x"] = 1; });
    ASSERT_TRUE(fresh.IsTable());
    EXPECT_EQ(fresh["x"].AsNumber(), 1);
    fresh[2] = "two";
    fresh[std::string("s")] = std::string("str");
    fresh[Eval("'k'")] = true;
    // A slot used as key stands for its value: fresh["s"] holds "str", so 1.5 is stored under
    // "str". The line that sets "s" has to come first.
    fresh[fresh["s"]] = 1.5;
    EXPECT_EQ(static_cast<std::string>(fresh[2]), "two");
    EXPECT_EQ(static_cast<std::string>(fresh["s"]), "str");
    EXPECT_TRUE(fresh["k"].AsBoolean());
    EXPECT_EQ(fresh["str"].AsNumber(), 1.5);
}

TEST_F(LuaVarTest, AssignmentReferenceAndStackTransfer)
{
    LuaVar live = Eval("{}");
    LuaVar dead;
    // No state was ever given to dead. Assigning it clears live but leaves live its own state, so
    // live is nil and not dead.
    live = dead;
    EXPECT_TRUE(live.IsNil());
    EXPECT_FALSE(live.IsDead());

    LuaVar a = Eval("'a'");
    // Releasing the old value before taking the new one would lose 'a' here.
    a = a;
    EXPECT_EQ(static_cast<std::string>(a), "a");
    LuaVar b(m_Lua);
    b = a;
    a = 5;
    EXPECT_EQ(static_cast<std::string>(b), "a");
    b.AssignNil();
    EXPECT_TRUE(b.IsNil());
    b.AssignNewTable();
    EXPECT_TRUE(b.IsTable());
    EXPECT_TRUE(b.GetNilRef().IsNil());
    EXPECT_EQ(LuaVar::Var(m_Lua, "text").AsString(), UTF8String("text"));
    EXPECT_EQ(LuaVar::Var(m_Lua, 3).AsNumber(), 3);
    // A null text pointer becomes nil, not an empty string.
    const char* nothing = nullptr;
    EXPECT_TRUE(LuaVar::Var(m_Lua, nothing).IsNil());

    // Values in another interpreter: assignment moves to that state.
    std::shared_ptr<LuaState> other = LuaState::Create();
    LuaVar foreign(other);
    foreign = 9;
    // A Lua value belongs to one interpreter, so b leaves m_Lua and joins the other one.
    b = foreign;
    EXPECT_EQ(b.GetLuaState(), other);
    EXPECT_EQ(b.AsNumber(), 9);
    b.ResetState(m_Lua);
    EXPECT_TRUE(b.IsNil());

    // Taking values off the stack.
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    lua_pushnumber(L, 3);
    // Taking a value removes it from the stack. With 1, 2, 3 pushed, the 2 goes from the middle
    // and then the 3 from the top. One entry lay below them, so the 1 is at index 2, and one entry
    // is left at the end.
    LuaVar middle(from_stack(m_Lua, -2));
    EXPECT_EQ(middle.AsNumber(), 2);
    LuaVar beyond(from_stack(m_Lua, 10));
    EXPECT_TRUE(beyond.IsNil());
    LuaVar top(from_stack(m_Lua.get(), -1));
    EXPECT_EQ(top.AsNumber(), 3);
    LuaVar first(m_Lua);
    first.ReferenceFromStack(2);
    EXPECT_EQ(first.AsNumber(), 1);
    EXPECT_EQ(lua_gettop(L), 1);
    lua_pushnumber(L, 4);
    first.ReferenceFromStack();
    EXPECT_EQ(first.AsNumber(), 4);
}

TEST_F(LuaVarTest, EqualityMetatablesAndOptions)
{
    // The tables a and b are different; they compare equal through this shared "__eq", while two
    // plain empty tables do not.
    const LuaVar eq = Eval("{__eq = function() return true end}");
    m_Lua->GetGlobals()["eq"] = eq;
    const LuaVar a = Eval("setmetatable({}, eq)");
    const LuaVar b = Eval("setmetatable({}, eq)");
    EXPECT_TRUE(Neutral([&] { return a == b; }));
    EXPECT_FALSE(Eval("{}") == Eval("{}"));
    EXPECT_TRUE(Eval("'x'") == Eval("'x'"));
    EXPECT_TRUE(a.HasMetatable());
    EXPECT_TRUE(a.GetMetatable() == eq);

    LuaVar plain = Eval("{}");
    EXPECT_FALSE(plain.HasMetatable());
    EXPECT_TRUE(plain.GetMetatable().IsNil());
    const LuaVar made = Neutral([&] { return plain.AddNewMetatable(); });
    EXPECT_TRUE(made.IsTable());
    EXPECT_TRUE(plain.AddNewMetatable() == made);
    plain.MergeMetatable(Eval("{__index = {x = 7}}"));
    EXPECT_EQ(plain["x"].AsNumber(), 7);
    plain.SetMetatable(Eval("nil"));
    EXPECT_FALSE(plain.HasMetatable());

    // The null entry ends the list, so "hidden" is not found when the length is given as -1.
    const char* options[] = {"one", "two", "three", nullptr, "hidden"};
    EXPECT_EQ(Eval("'two'").CheckOption(options, -1), 1);
    EXPECT_EQ(Eval("'hidden'").CheckOption(options, -1), -1);
    // A length of 2 limits the search to indexes 0 and 1, and 'three' sits at 2.
    EXPECT_EQ(Eval("'three'").CheckOption(options, 2), -1);
    EXPECT_EQ(Eval("2").CheckOption(options, -1), -1);
    EXPECT_EQ(Eval("{kind = 'three'}").CheckOption("kind", options, -1), 2);
}

TEST_F(LuaVarTest, CopyFromMakesADeepCopyInAnotherInterpreter)
{
    // Covers many kinds of value, among them a string with a zero byte inside, a C function and a
    // metatable.
    const LuaVar source = Eval("setmetatable({n = 1.5, s = 'a\\0b', flag = true, list = {1, {2}}, light = null,"
                               " f = function(x) return x * 2 end, native = print}, {})");
    std::shared_ptr<LuaState> other = LuaState::Create();
    LuaVar copy(other);
    Neutral([&] { copy.CopyFrom(source); });
    ASSERT_TRUE(copy.IsTable());
    EXPECT_EQ(copy.GetLuaState(), other);
    EXPECT_EQ(copy["n"].AsNumber(), 1.5);
    // Three bytes: a, zero and b. A copy that stopped at the zero would have length 1.
    EXPECT_EQ(LuaVar(copy["s"]).GetLength(), 3);
    EXPECT_TRUE(copy["flag"].AsBoolean());
    EXPECT_EQ(copy["list"][2][1].AsNumber(), 2);
    EXPECT_TRUE(LuaVar(copy["light"]).IsLightUserData());
    EXPECT_EQ(copy["f"](21).AsNumber(), 42);
    // C functions do not cross over and become nil, while the Lua function above still works: 21 *
    // 2 = 42.
    EXPECT_TRUE(copy["native"].IsNil());
    EXPECT_FALSE(copy.HasMetatable());
    EXPECT_EQ(lua_gettop(other->GetHandle()), 0);

    LuaVar slot = other->CreateTable();
    slot["x"].CopyFrom(Eval("{y = 'z'}"));
    EXPECT_EQ(static_cast<std::string>(slot["x"]["y"]), "z");
    copy.CopyFrom(Eval("nil"));
    EXPECT_TRUE(copy.IsNil());
}

// Tables that hold themselves, directly or through another table, end every
// walk: printing marks the cycle, merging and copying keep it.
TEST_F(LuaVarTest, SelfReferencingTablesEndEveryWalk)
{
    m_Lua->RunFromString("cyclic = {name = 'c', inner = {}} cyclic.self = cyclic cyclic.inner.back = cyclic"
                         " shared = {v = 1} twice = {a = shared, b = shared}",
                         LuaState::NOT_RELOADABLE);
    const LuaVar cyclic = Eval("cyclic");

    const std::string printed = Neutral([&] { return cyclic.ToString(""); });
    EXPECT_NE(printed.find("\"self\" = <cycle>"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\"back\" = <cycle>"), std::string::npos) << printed;
    // A table reached twice, but not inside itself, prints in full each time.
    const std::string twice = Eval("twice").ToString("");
    EXPECT_EQ(twice.find("<cycle>"), std::string::npos) << twice;

    LuaVar merged = Eval("{}");
    Neutral([&] { merged.MergeTable(cyclic, false, true); });
    m_Lua->GetGlobals()["m"] = merged;
    // The links in the merged table lead back to that table, not to the source, and inner is a new
    // table.
    EXPECT_TRUE(Eval("m.self == m and m.inner.back == m and m.name == 'c' and m.inner ~= cyclic.inner").AsBoolean());

    std::shared_ptr<LuaState> other = LuaState::Create();
    LuaVar copy(other);
    Neutral([&] { copy.CopyFrom(cyclic); });
    ASSERT_TRUE(copy.IsTable());
    EXPECT_TRUE(LuaVar(copy["self"]) == copy);
    EXPECT_TRUE(LuaVar(copy["inner"]["back"]) == copy);
    EXPECT_EQ(static_cast<std::string>(copy["name"]), "c");
    EXPECT_EQ(lua_gettop(other->GetHandle()), 0);
}

TEST_F(LuaVarTest, RunFromStringPassesTheValueAsSelf)
{
    const LuaVar table = Eval("{x = 20}");
    EXPECT_EQ(Neutral([&] { return table.RunFromString("return self.x + 1"); }).AsNumber(), 21);
    EXPECT_TRUE(m_Lua->GetGlobals()["_this"].IsNil());
    // The error says its message and where, on the diagnostic output.
    testing::internal::CaptureStderr();
    // Capture starts before the failing run and ends with the read below, so the two calls have to
    // stay paired around it.
    EXPECT_TRUE(table.RunFromString("error('inside')").IsNil());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("]:1: inside"), std::string::npos) << said;
    EXPECT_NE(said.find("stack traceback:"), std::string::npos) << said;
}

TEST_F(LuaVarTest, AccessorTables)
{
    // An ordinary write would run "__newindex" and raise, so Getters has to store its table raw.
    LuaVar object = Eval("setmetatable({}, {__newindex = function() error('raw access expected') end})");
    const LuaVar getters = Neutral([&] { return object.Getters(); });
    EXPECT_TRUE(getters.IsTable());
    EXPECT_TRUE(object.Getters() == getters);
    EXPECT_FALSE(object.Setters() == getters);
    EXPECT_TRUE(object.QueryVar(LuaVar::SettersField).IsTable());

    m_Lua->RunFromString("function setupAccessors(t) t.ready = true end", LuaState::NOT_RELOADABLE);
    LuaVar fresh(m_Lua);
    // At this point fresh is nil and has to become a table before the script function can set a
    // field on it.
    Neutral([&] { fresh.SetupAccessors(); });
    ASSERT_TRUE(fresh.IsTable());
    EXPECT_TRUE(fresh["ready"].AsBoolean());
}
