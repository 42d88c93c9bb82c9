/*
 * Checks how a Color is read from Lua values, assigned from them and saved back into a Lua table.
 * Each case evaluates a Lua expression and compares both the float channels and the packed form.
 * Reading and saving share one rule: a channel missing from the table counts as 1 when a Color is
 * constructed.
 */
#include <gtest/gtest.h>

#include "foundation/LuaFixture.h"
#include "math/Color.h"
#include "script/LuaTableRef.h"

using namespace TZ2;

using ColorLuaTest = LuaFixture;

TEST_F(ColorLuaTest, ReadsTablesAndPackedNumbers)
{
    struct Case
    {
        const char* value;
        Color expected;
        uint32_t packed;
    };
    // Positions run a, r, g, b. A named number wins over its position, so a = 0 beats the first
    // 0.5, while the non-number g = 'x' falls back to the third position. Plain numbers are packed
    // values held within 32 bits: -5 gives 0.
    const Case cases[] = {
        {"{0.5, 1, 0, 0}", Color(0.5f, 1, 0, 0), 0x80FF0000},
        {"{r = 0.25}", Color(1, 0.25f, 1, 1), 0xFF40FFFF},
        {"{a = 0, 0.5, 0.5}", Color(0, 0.5f, 1, 1), 0x0080FFFF},
        {"{g = 'x', 1, 1, 0.5}", Color(1, 1, 0.5f, 1), 0xFFFF80FF},
        {"4278190335", Color::Blue, 0xFF0000FF},
        {"-5", Color(0, 0, 0, 0), 0x00000000},
        {"1e12", Color::White, 0xFFFFFFFF},
        {"0/0", Color(0, 0, 0, 0), 0x00000000},
        {"'red'", Color::White, 0xFFFFFFFF},
        {"nil", Color::White, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
    {
        const LuaVar value = Eval(c.value);
        const Color color = Neutral([&] { return Color(value); }, c.value);
        EXPECT_EQ(color, c.expected) << c.value;
        EXPECT_EQ(color.packed, c.packed) << c.value;
    }

    // Assignment keeps the channels that are not given.
    Color tint(0.5f, 0.5f, 0.5f, 0.5f);
    // Only b is given, so the other three stay at 0.5, which packs as 0x80.
    tint = Eval("{b = 1}");
    EXPECT_EQ(tint, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(tint.packed, 0x808080FFu);
}

TEST_F(ColorLuaTest, SavesOnlyTheChannelsThatDifferFromOne)
{
    struct Case
    {
        Color color;
        const char* expected; // Lua expression true of the saved table t
    };
    const Case cases[] = {
        {Color::Red, "t.g == 0 and t.b == 0 and t.a == nil and t.r == nil"},
        {Color(0.5f, 1, 1, 1), "t.a == 0.5 and t.r == nil and t.g == nil and t.b == nil"},
        {Color::White, "next(t) == nil"},
    };
    for (const Case& c : cases)
    {
        LuaVar table = m_Lua->CreateTable();
        Neutral([&] { c.color.Save(table); }, c.expected);
        (*m_Lua)["t"] = table;
        EXPECT_TRUE(Eval(c.expected).AsBoolean()) << c.expected;
        EXPECT_EQ(Color(table), c.color) << c.expected;
    }
}
