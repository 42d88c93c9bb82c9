/*
 * Exercises LuaTableRef, the object that indexing a LuaVar yields: reads, writes, nested creation,
 * merging, rebinding and calls, followed by LuaIterator walks. Most tests build a table with Eval,
 * act on it through slots, and check the outcome by reading a slot back or by publishing the table
 * as a global and letting a Lua expression judge it. The second way suits writes, since it leans
 * less on the C++ conversions under test. A global has to be set before the Eval that names it.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "foundation/LuaFixture.h"
#include "script/LuaIterator.h"
#include "script/LuaTableRef.h"

using namespace TZ2;

using LuaTableRefTest = LuaFixture;

// A slot keeps the table and the key, not a value: it is made while "k" is absent, reads nil, and
// then reads the 5 that a script stores later.
TEST_F(LuaTableRefTest, ASlotReadsTheTableAgainEveryTime)
{
    LuaVar table = Eval("{}");
    const LuaTableRef slot = table["k"];
    EXPECT_TRUE(Neutral([&] { return slot.IsNil(); }));
    // The global shares the table with the C++ variable, so the script's write lands in the table
    // that slot names.
    m_Lua->GetGlobals()["t"] = table;
    m_Lua->RunFromString("t.k = 5", LuaState::NOT_RELOADABLE);
    EXPECT_TRUE(slot.IsNumber());
    EXPECT_EQ(static_cast<int>(slot), 5);

    // Reads go through "__index".
    const LuaVar inherited = Eval("setmetatable({}, {__index = function(t, k) return k .. '!' end})");
    // The table is empty, so the text can only come from the "__index" function, called with the
    // key "hi".
    EXPECT_EQ(static_cast<std::string>(inherited["hi"]), "hi!");
}

TEST_F(LuaTableRefTest, ConversionsOfTheCurrentValue)
{
    struct Case
    {
        const char* value;
        // Conversion to int cuts toward zero: 7.9 gives 7 and -7.9 gives -7, where rounding down
        // would give -8.
        int asInt;
        float asFloat;
        bool asBool;
        // Strings and numbers give text; true and nil give an empty string, not a name.
        const char* asString;
    };
    const Case cases[] = {
        {"7.9", 7, 7.9f, true, "7.9"},
        {"-7.9", -7, -7.9f, true, "-7.9"},
        {"'12'", 12, 12.0f, true, "12"},
        {"true", 0, 0.0f, true, ""},
        {"nil", 0, 0.0f, false, ""},
    };
    for (const Case& c : cases)
    {
        LuaVar table = Eval("{}");
        table["v"] = Eval(c.value);
        const LuaTableRef slot = table["v"];
        Neutral(
            [&] {
                EXPECT_EQ(static_cast<int>(slot), c.asInt) << c.value;
                EXPECT_EQ(static_cast<float>(slot), c.asFloat) << c.value;
                EXPECT_EQ(static_cast<bool>(slot), c.asBool) << c.value;
                EXPECT_EQ(static_cast<std::string>(slot), c.asString) << c.value;
            },
            c.value);
    }
    LuaVar table = Eval("{n = 3, s = 'true', f = print}");
    // AsString writes a number with six decimals, unlike the std::string conversion above, which
    // gives "7.9" for 7.9.
    EXPECT_EQ(std::string(table["n"].AsString().c_str()), "3.000000");
    EXPECT_TRUE(table["s"].AsBoolean());
    EXPECT_TRUE(table["s"].IsString());
    EXPECT_TRUE(table["f"].IsFunction());
    EXPECT_TRUE(table["f"].IsCallable());
    EXPECT_FALSE(table["n"].IsTable());
    EXPECT_TRUE(Neutral([&] { return table["s"] == "true"; }));
    // Comparison converts nothing: the number 3 differs from the text "3".
    EXPECT_FALSE(table["n"] == "3");
}

TEST_F(LuaTableRefTest, WritesStoreNativeValuesAndOtherSlots)
{
    LuaVar table = Eval("{}");
    Neutral([&] {
        table["i"] = 4;
        table["f"] = 0.5f;
        table["d"] = 2.25;
        table["b"] = false;
        table["s"] = std::string("text");
        table["u"] = UTF8String("h\xC3\xA9");
        table["c"] = "literal";
        table["p"] = static_cast<void*>(&table);
        // A null pointer of a known type is stored as nil, which the check below sees as t.null ==
        // nil.
        table["null"] = static_cast<int*>(nullptr);
        table["copy"] = table["i"];
        table["t"].AssignNewTable();
    });
    m_Lua->GetGlobals()["t"] = table;
    const LuaVar check = Eval("t.i == 4 and t.f == 0.5 and t.d == 2.25 and t.b == false and t.s == 'text'"
                              " and t.u == 'h\\195\\169' and t.c == 'literal' and type(t.p) == 'userdata'"
                              " and t.null == nil and t.copy == 4 and type(t.t) == 'table'");
    EXPECT_TRUE(check.AsBoolean());

    table["i"].AssignNil();
    EXPECT_TRUE(table["i"].IsNil());
    // The height is taken before the push, so equality afterwards proves that AssignFromStack
    // removed the value.
    const int before = lua_gettop(L);
    lua_pushliteral(L, "from stack");
    table["s"].AssignFromStack();
    EXPECT_EQ(lua_gettop(L), before);
    EXPECT_EQ(static_cast<std::string>(table["s"]), "from stack");
}

TEST_F(LuaTableRefTest, IndexingASlotCreatesTheMissingLevel)
{
    LuaVar table = Eval("{}");
    // Writing b needs a table under "a", which does not exist yet; the second index creates it.
    Neutral([&] { table["a"]["b"] = 1; });
    m_Lua->GetGlobals()["t"] = table;
    EXPECT_TRUE(Eval("t.a.b == 1").AsBoolean());

    // A slot through a const value only names the key.
    const LuaVar& readOnly = table;
    EXPECT_TRUE(LuaVar(readOnly["z"]).IsNil());
    EXPECT_TRUE(Eval("t.z == nil").AsBoolean());

    (*m_Lua)["tzn"]["getString"] = "set";
    EXPECT_TRUE(Eval("tzn.getString == 'set'").AsBoolean());
}

TEST_F(LuaTableRefTest, MergeAndCopyIntoASlot)
{
    LuaVar table = Eval("{n = 5}");
    // The slot holds 5, which cannot take pairs, so a table replaces it even with overwriting off.
    Neutral([&] { table["n"].MergeTable(Eval("{a = 1}"), false, false); });
    EXPECT_EQ(table["n"]["a"].AsNumber(), 1);
    // With overwriting off, a stays 1 and the new key b is added.
    table["n"].MergeTable(Eval("{a = 2, b = 3}"), false, false);
    EXPECT_EQ(table["n"]["a"].AsNumber(), 1);
    EXPECT_EQ(table["n"]["b"].AsNumber(), 3);
    table["copy"].CopyFrom(table["n"]);
    EXPECT_FALSE(LuaVar(table["copy"]) == LuaVar(table["n"]));
    EXPECT_EQ(table["copy"]["b"].AsNumber(), 3);
}

TEST_F(LuaTableRefTest, ResetAndSameSlotTests)
{
    LuaVar one = Eval("{x = 1}");
    LuaVar two = Eval("{y = 2}");
    LuaTableRef slot = one["x"];
    LuaTableRef other = two["y"];
    EXPECT_FALSE(slot.IsSameTableRef(other));
    slot.Reset(other);
    EXPECT_TRUE(slot.IsSameTableRef(other));
    EXPECT_EQ(static_cast<int>(slot), 2);
    EXPECT_EQ(static_cast<int>(one["x"]), 1);
    // Resetting to itself must not drop the table or the key before they are taken over.
    slot.Reset(slot);
    EXPECT_TRUE(slot.IsSameTableRef(two["y"]));

    // Two empty slots are the same whatever they name.
    EXPECT_TRUE(Neutral([&] { return one["missing"].IsSameTableRef(two["absent"]); }));
    EXPECT_FALSE(one["missing"].IsSameTableRef(one["x"]));

    // Copy assignment stores the other slot's value; it does not rename.
    LuaTableRef target = one["x"];
    target = two["y"];
    EXPECT_EQ(static_cast<int>(one["x"]), 2);
    EXPECT_TRUE(target.GetTable() == one);
}

TEST_F(LuaTableRefTest, CallsAndMethodCalls)
{
    LuaVar object = Eval("{name = 'obj', echo = function(...) return ... end, self = function(s) return s end,"
                         " describe = function(s, n, t) return s.name .. n .. type(t) end}");
    EXPECT_EQ(Neutral([&] { return object["echo"](4); }).AsNumber(), 4);
    EXPECT_TRUE(Neutral([&] { return object["self"].Invoke(); }) == object);
    EXPECT_EQ(static_cast<std::string>(object["describe"].Invoke(std::string("#"), static_cast<int*>(nullptr))),
              "obj#nil");
    // Invoke passes the table first, so echo returns the object and 7; several results arrive as
    // one table with 7 at index 2.
    EXPECT_EQ(object["echo"].Invoke(7)[2].AsNumber(), 7);
    EXPECT_TRUE(Neutral([&] { return object["name"](); }).IsNil());
    EXPECT_TRUE(Neutral([&] { return object["missing"].Invoke(1); }).IsNil());
}

TEST_F(LuaTableRefTest, IterationVisitsEveryPair)
{
    const LuaVar list = Eval("{1, 2, 3}");
    int pairs = 0;
    double sum = 0;
    Neutral([&] {
        for (LuaIterator<LuaVar> it(list); it != list.end(); ++it)
        {
            ++pairs;
            // Key and value both count: 11 + 22 + 33 = 66.
            sum += it.m_Key.AsNumber() * 10 + it.m_Value.AsNumber();
        }
    });
    EXPECT_EQ(pairs, 3);
    EXPECT_EQ(sum, 66);

    std::set<std::string> keys;
    const LuaVar map = Eval("{a = 1, b = 2, [true] = 3}");
    for (LuaIterator<LuaVar> it(map); it != map.end(); ++it)
        keys.insert(it.m_Key.IsString() ? static_cast<std::string>(it.m_Key) : "bool");
    EXPECT_EQ(keys, (std::set<std::string>{"a", "b", "bool"}));

    // An empty table and values that are no tables start at the end, and advancing there must stay
    // there.
    for (const char* empty : {"{}", "nil", "5"})
    {
        const LuaVar value = Eval(empty);
        LuaIterator<LuaVar> it(value);
        EXPECT_TRUE(it == value.end()) << empty;
        EXPECT_TRUE(it.m_Key.IsNil() && it.m_Value.IsNil()) << empty;
        ++it;
        EXPECT_TRUE(it.IsEnded()) << empty;
    }

    LuaIterator<LuaVar> a(list);
    LuaIterator<LuaVar> b(list);
    EXPECT_TRUE(a == b);
    ++b;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == list.end());
    ++a;
    EXPECT_TRUE(a == b);

    // Clearing existing keys during a walk is allowed.
    LuaVar table = Eval("{a = 1, b = 2, c = 3}");
    // Lua lets a walk assign nil to fields that exist; adding new keys here would make the walk
    // undefined.
    for (LuaIterator<LuaVar> it(table); it != table.end(); ++it)
        table[it.m_Key].AssignNil();
    EXPECT_TRUE(LuaIterator<LuaVar>(table).IsEnded());
}
