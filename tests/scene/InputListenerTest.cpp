/*
 * Checks the input flags that a listener carries: whether it takes input itself, whether its
 * children do, and whether it is modal. CountingListener counts state resets, so a test can tell a
 * real switch-off from a repeated one. The flags are also read from Lua tables by Setup and
 * written back by Save, and the last test feeds a saved table to a fresh listener to show that the
 * two agree.
 */
#include <string>

#include <gtest/gtest.h>

#include "foundation/LuaFixture.h"
#include "input/iInputListener.h"
#include "script/LuaTableRef.h"

using namespace TZ2;

namespace
{
class CountingListener : public iInputListener
{
public:
    void ResetInputState() override { ++resets; }
    int resets = 0;
};

class InputListenerTest : public LuaFixture
{
protected:
    // The table's entries as "key=value", sorted and joined by commas.
    std::string Entries(const LuaVar& table)
    {
        // The order of pairs is not defined, so the entries are sorted to give one comparable
        // string, such as inputActive=false,modal=true; an empty table gives an empty string.
        LuaVar list = Eval("function(t) local r = {} for k, v in pairs(t) do r[#r + 1] = k .. '=' .. tostring(v) end "
                           "table.sort(r) return table.concat(r, ',') end");
        return Neutral([&] { return std::string(list(table)); });
    }
};
} // namespace

TEST(InputListener, SwitchingItselfOffResetsItsStateOnce)
{
    CountingListener listener;
    EXPECT_TRUE(listener.IsInputListenerActive());
    EXPECT_TRUE(listener.IsChildrenInputActive());
    EXPECT_FALSE(listener.IsModal());

    listener.SetInputListenerActive(true);
    EXPECT_EQ(listener.resets, 0);
    listener.SetInputListenerActive(false);
    // Already off, so there is no second reset; only the change from on to off counts.
    listener.SetInputListenerActive(false);
    EXPECT_EQ(listener.resets, 1);
    listener.SetInputListenerActive(true);
    EXPECT_EQ(listener.resets, 1);

    listener.SetInputListenerActive(false);
    listener.SetChildrenInputActive(false);
    listener.SetModal(true);
    listener.Reset();
    EXPECT_TRUE(listener.IsInputListenerActive());
    EXPECT_TRUE(listener.IsChildrenInputActive());
    EXPECT_FALSE(listener.IsModal());
}

TEST_F(InputListenerTest, SetupReadsBooleanKeysInOrder)
{
    struct Case
    {
        const char* table;
        bool self;
        bool children;
        bool modal;
        int resets;
    };
    // The general key is applied before the specific ones. In the third row inputactive turns both
    // flags off, with one reset, and selfInputActive turns the listener back on, which adds none.
    // Strings and numbers are ignored, so 0 and 1 in the last row leave the defaults.
    const Case cases[] = {
        {"{}", true, true, false, 0},
        {"{inputActive = false}", false, false, false, 1},
        {"{inputactive = false, selfInputActive = true}", true, false, false, 1},
        {"{selfinputactive = false}", false, true, false, 1},
        {"{childrenInputActive = false}", true, false, false, 0},
        {"{inputActive = false, childreninputactive = true}", false, true, false, 1},
        {"{modal = true}", true, true, true, 0},
        {"{inputActive = 'no', selfInputActive = 0, modal = 1}", true, true, false, 0},
    };
    for (const Case& c : cases)
    {
        CountingListener listener;
        const LuaVar table = Eval(c.table);
        Neutral([&] { listener.Setup(table); });
        EXPECT_EQ(listener.IsInputListenerActive(), c.self) << c.table;
        EXPECT_EQ(listener.IsChildrenInputActive(), c.children) << c.table;
        EXPECT_EQ(listener.IsModal(), c.modal) << c.table;
        EXPECT_EQ(listener.resets, c.resets) << c.table;
    }
}

TEST_F(InputListenerTest, SaveWritesOnlyWhatDiffersFromTheDefaults)
{
    struct Case
    {
        bool self;
        bool children;
        bool modal;
        const char* entries;
    };
    // When both flags are off, the single key inputActive stands for the pair; a specific key is
    // written only when one of them is off alone.
    const Case cases[] = {
        {true, true, false, ""},
        {false, false, false, "inputActive=false"},
        {false, true, false, "selfInputActive=false"},
        {true, false, false, "childrenInputActive=false"},
        {false, false, true, "inputActive=false,modal=true"},
        {true, true, true, "modal=true"},
    };
    for (const Case& c : cases)
    {
        CountingListener listener;
        listener.SetInputListenerActive(c.self);
        listener.SetChildrenInputActive(c.children);
        listener.SetModal(c.modal);
        LuaVar table = m_Lua->CreateTable();
        Neutral([&] { listener.Save(table); });
        EXPECT_EQ(Entries(table), c.entries);

        // What was saved sets a fresh listener up the same way.
        CountingListener copy;
        Neutral([&] { copy.Setup(table); });
        EXPECT_EQ(copy.IsInputListenerActive(), c.self);
        EXPECT_EQ(copy.IsChildrenInputActive(), c.children);
        EXPECT_EQ(copy.IsModal(), c.modal);
    }
}
