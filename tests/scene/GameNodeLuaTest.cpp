/*
 * Checks the tie between a node and its Lua table: converting a table to a C++ pointer, pushing
 * nodes to scripts, and what is left when either side goes first. Most tests own the node through
 * a SmartPtr, get its table with GetLuaTable, and let the fixture's interpreter run script code on
 * it. The first test uses no fixture, so that it runs without an interpreter.
 */
#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "core/WeakPtr.h"
#include "framework/Application.h"
#include "scene/EngineFixture.h"
#include "scene/TestNode.h"
#include "script/LuaTableRef.h"

using namespace TZ2;

namespace
{
class DerivedNode : public TestNode
{
};

// Shares only the GameNode base with TestNode, so a conversion to it has to be refused.
class OtherNode : public GameNode
{
};

// Shared by the whole program, so a test that reads it sets it to 0 first.
int g_Destroyed = 0;

class CountedNode : public TestNode
{
public:
    ~CountedNode() override { ++g_Destroyed; }
};
} // namespace

using GameNodeLuaTest = EngineFixture;

TEST(GameNodeWithoutLuaTest, ANodeBuiltWithoutAnInterpreterHasNoTableAndWorksInTheTree)
{
    // The test depends on no application being left over, since it covers nodes built without an
    // interpreter.
    ASSERT_FALSE(g_App);
    GameNode* node = new TestNode("plain");
    EXPECT_TRUE(node->HasExpired());
    WeakPtr<GameNode> weak;
    weak.reset(node);
    // Nothing owns the node yet, so the weak pointer counts as expired even though the object
    // exists.
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(node->GetLuaTable().IsNil());

    SmartPtr<GameTree> root(new GameTree(nullptr));
    EXPECT_TRUE(root->GetLuaTable().IsNil());
    // The tree becomes the owner of the raw pointer, which brings the same weak pointer to life.
    root->AddChild(node);
    EXPECT_FALSE(weak.expired());
    node->TickUpdate(16);
    EXPECT_EQ(root->GetChild("plain", false), node);
    // The flag only marks the node; Purge releases it. The tree was its sole owner, so the node
    // pointer must not be used after that.
    node->SetObsolete(true);
    GameTree::Purge(root.get());
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(root->GetFirstChild(), nullptr);
}

TEST_F(GameNodeLuaTest, ATableConvertsToItsNodeOnlyAsAClassTheNodeHas)
{
    SmartPtr<DerivedNode> node(new DerivedNode);
    const LuaVar table = node->GetLuaTable();
    ASSERT_TRUE(table.IsTable());

    EXPECT_EQ(static_cast<DerivedNode*>(table), node.get());
    EXPECT_EQ(static_cast<TestNode*>(table), node.get());
    EXPECT_EQ(static_cast<GameNode*>(table), node.get());
    EXPECT_EQ(static_cast<BaseObject*>(table), static_cast<BaseObject*>(node.get()));
    EXPECT_EQ(static_cast<const TestNode*>(table), node.get());
    EXPECT_EQ(static_cast<OtherNode*>(table), nullptr);
    // A type that is no object class gets the stored address without a class check, and that
    // address is the one of the GameNode part.
    EXPECT_EQ(static_cast<void*>(static_cast<int*>(table)), static_cast<void*>(static_cast<GameNode*>(node.get())));

    TestNode* found = nullptr;
    EXPECT_TRUE(table.Query(found));
    EXPECT_EQ(found, node.get());
    OtherNode* other = nullptr;
    EXPECT_FALSE(table.Query(other));
    EXPECT_EQ(other, nullptr);

    // A plain table without "__cpp" is no object.
    TestNode* none = node.get();
    EXPECT_FALSE(Eval("{}").Query(none));
    EXPECT_EQ(static_cast<TestNode*>(Eval("{}")), nullptr);
}

TEST_F(GameNodeLuaTest, NodesArePushedAsTheirTables)
{
    SmartPtr<TestNode> node(new TestNode("pushed"));
    node->GetLuaTable()["kind"] = "test";
    const LuaVar identity = Eval("function(x) return x end");
    // Comparing tables shows that a push hands over the node's own table, not a new wrapper.
    EXPECT_TRUE(identity(node.get()) == node->GetLuaTable());
    EXPECT_TRUE(identity(static_cast<TestNode*>(nullptr)).IsNil());
    // The script joins the field "test", set from C++, with the name "pushed" that the method
    // returns.
    EXPECT_EQ(static_cast<std::string>(Eval("function(n) return n.kind .. n:name() end")(node.get())), "testpushed");

    LuaVar holder = Eval("{}");
    holder["node"] = node.get();
    EXPECT_EQ(static_cast<TestNode*>(LuaVar(holder["node"])), node.get());
}

TEST_F(GameNodeLuaTest, ATableHeldByAScriptOutlivingItsNodeConvertsToNull)
{
    g_Destroyed = 0;
    {
        // The SmartPtr is the only owner, so the node dies at the end of this block while the
        // global "held" keeps its table.
        SmartPtr<CountedNode> node(new CountedNode);
        node->GetLuaTable()["kind"] = "test";
        (*m_Lua)["held"] = node->GetLuaTable();
    }
    EXPECT_EQ(g_Destroyed, 1);

    const LuaVar held = (*m_Lua)["held"];
    ASSERT_TRUE(held.IsTable());
    EXPECT_EQ(static_cast<GameNode*>(held), nullptr);
    EXPECT_EQ(static_cast<TestNode*>(held), nullptr);
    GameNode* found = nullptr;
    EXPECT_FALSE(held.Query(found));
    // The field that links the table to its node is gone, so the table converts like one that
    // never had a node.
    EXPECT_TRUE(held.QueryVar(LuaVar::CppField).IsNil());
    // The script's own use of the table goes on; the node's methods refuse it.
    EXPECT_EQ(static_cast<std::string>(Eval("held.kind")), "test");
    // Called as a method, Lua words the argument error for the first argument so.
    EXPECT_NE(ErrorOf("held:setX(3)").find("calling 'setX' on bad self (not a C++ object)"), std::string::npos);
    // Called as a plain function, the method gets the table as an ordinary argument, so Lua
    // numbers it in the message.
    EXPECT_NE(ErrorOf("getmetatable(held).setX(held, 3)").find("bad argument #1 to 'setX' (not a C++ object)"),
              std::string::npos);
    EXPECT_NE(ErrorOf("held:name()").find("not a C++ object"), std::string::npos);
}

TEST_F(GameNodeLuaTest, ANodeOutlivingTheInterpreterReleasesNothing)
{
    SmartPtr<TestNode> node(new TestNode);
    m_Lua->DestroyState();
    // Tells TearDown that the interpreter is gone, so it skips the stack check.
    L = nullptr;
    EXPECT_TRUE(node->GetLuaTable().IsDead());
    // Drops the last reference with the interpreter already closed, so the node's cleanup has no
    // Lua state to work on.
    node.reset(nullptr);
}

TEST_F(GameNodeLuaTest, ACopyHasItsOwnTableAndNoLinks)
{
    SmartPtr<TestNode> original(new TestNode("original"));
    // The values set from here on, with a child, a parent and a script field, let the checks tell
    // what is copied from what starts fresh.
    original->SetLocation(3, 4);
    original->SetTag(7);
    original->SetVisible(false);
    original->SetSuspended(true);
    original->AddChild(new TestNode("child"));
    m_Root->AddChild(original.get());
    original->SetObsolete(true);
    original->GetLuaTable()["extra"] = 1;

    SmartPtr<TestNode> copy(new TestNode(*original));
    EXPECT_EQ(copy->GetName(), "original");
    EXPECT_EQ(copy->GetLocation(), Point_t<float>(3, 4));
    EXPECT_EQ(copy->GetTag(), 7);
    EXPECT_FALSE(copy->IsVisible());
    EXPECT_TRUE(copy->IsSuspended());
    // Being obsolete belongs to the original alone; a copy made from a doomed node is not purged
    // with it.
    EXPECT_FALSE(copy->IsObsolete());
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetFirstChild(), nullptr);
    // The count includes the node itself, so 1 means that the child was not copied.
    EXPECT_EQ(copy->Count(), 1);
    // The new table must lead back to the copy; sharing the original's would let scripts reach the
    // wrong node.
    EXPECT_EQ(static_cast<TestNode*>(copy->GetLuaTable()), copy.get());
    EXPECT_FALSE(copy->GetLuaTable() == original->GetLuaTable());
    EXPECT_TRUE(copy->GetLuaTable().QueryVar("extra").IsNil());
}
