#include <memory>

#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "core/WeakPtr.h"
#include "foundation/LuaFixture.h"
#include "framework/GameNode.h"
#include "script/LuaTableRef.h"

using namespace TZ2;

namespace
{
// Gives itself a script table the way the node's Lua set-up does: "__cpp"
// holds the node's address, methods come through the class metatable.
class TestNode : public GameNode
{
public:
    void MakeTable(const std::shared_ptr<LuaState>& lua)
    {
        m_LuaTable = lua->CreateTable();
        m_LuaTable[LuaVar::CppField] = static_cast<void*>(static_cast<GameNode*>(this));
        LuaVar metatable = lua->CreateTable();
        metatable["__index"] = metatable;
        metatable["kind"] = "test";
        m_LuaTable.SetMetatable(metatable);
    }
};

class DerivedNode : public TestNode
{
};

class OtherNode : public GameNode
{
};

int g_Destroyed = 0;

class CountedNode : public TestNode
{
public:
    ~CountedNode() override { ++g_Destroyed; }
};
} // namespace

using GameNodeLuaTest = LuaFixture;

TEST_F(GameNodeLuaTest, ANewNodeHasCountZeroAndAnEmptyTable)
{
    SmartPtr<GameNode> owner;
    GameNode* node = new TestNode;
    EXPECT_TRUE(node->HasExpired());
    WeakPtr<GameNode> weak;
    weak.reset(node);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(node->GetLuaTable().IsNil());
    owner.reset(node);
    EXPECT_FALSE(weak.expired());
}

TEST_F(GameNodeLuaTest, ATableConvertsToItsNodeOnlyAsAClassTheNodeHas)
{
    SmartPtr<DerivedNode> node(new DerivedNode);
    node->MakeTable(m_Lua);
    const LuaVar table = node->GetLuaTable();

    Neutral([&] {
        EXPECT_EQ(static_cast<DerivedNode*>(table), node.get());
        EXPECT_EQ(static_cast<TestNode*>(table), node.get());
        EXPECT_EQ(static_cast<GameNode*>(table), node.get());
        EXPECT_EQ(static_cast<BaseObject*>(table), static_cast<BaseObject*>(node.get()));
        EXPECT_EQ(static_cast<const TestNode*>(table), node.get());
        EXPECT_EQ(static_cast<OtherNode*>(table), nullptr);
        EXPECT_EQ(static_cast<void*>(static_cast<int*>(table)), static_cast<void*>(static_cast<GameNode*>(node.get())));

        TestNode* found = nullptr;
        EXPECT_TRUE(table.Query(found));
        EXPECT_EQ(found, node.get());
        OtherNode* other = nullptr;
        EXPECT_FALSE(table.Query(other));
        EXPECT_EQ(other, nullptr);
    });

    // A plain table without "__cpp" is no object.
    TestNode* none = node.get();
    EXPECT_FALSE(Eval("{}").Query(none));
    EXPECT_EQ(static_cast<TestNode*>(Eval("{}")), nullptr);
}

TEST_F(GameNodeLuaTest, NodesArePushedAsTheirTables)
{
    SmartPtr<TestNode> node(new TestNode);
    node->MakeTable(m_Lua);
    const LuaVar identity = Eval("function(x) return x end");
    EXPECT_TRUE(Neutral([&] { return identity(node.get()); }) == node->GetLuaTable());
    EXPECT_TRUE(identity(static_cast<TestNode*>(nullptr)).IsNil());
    EXPECT_EQ(static_cast<std::string>(Eval("function(n) return n.kind end")(node.get())), "test");

    LuaVar holder = Eval("{}");
    holder["node"] = node.get();
    EXPECT_EQ(static_cast<TestNode*>(LuaVar(holder["node"])), node.get());
}

TEST_F(GameNodeLuaTest, ATableHeldByAScriptOutlivingItsNodeConvertsToNull)
{
    g_Destroyed = 0;
    {
        SmartPtr<CountedNode> node(new CountedNode);
        node->MakeTable(m_Lua);
        (*m_Lua)["held"] = node->GetLuaTable();
    }
    EXPECT_EQ(g_Destroyed, 1);

    const LuaVar held = (*m_Lua)["held"];
    ASSERT_TRUE(held.IsTable());
    Neutral([&] {
        EXPECT_EQ(static_cast<GameNode*>(held), nullptr);
        EXPECT_EQ(static_cast<TestNode*>(held), nullptr);
        GameNode* found = nullptr;
        EXPECT_FALSE(held.Query(found));
    });
    EXPECT_TRUE(held.QueryVar(LuaVar::CppField).IsNil());
    // The script's own use of the table goes on.
    EXPECT_EQ(static_cast<std::string>(Eval("held.kind")), "test");
}

TEST_F(GameNodeLuaTest, ANodeOutlivingTheInterpreterReleasesNothing)
{
    SmartPtr<TestNode> node(new TestNode);
    node->MakeTable(m_Lua);
    m_Lua->DestroyState();
    L = nullptr;
    EXPECT_TRUE(node->GetLuaTable().IsDead());
    node.reset(nullptr);
}
