/*
 * Tests what Lua scripts can do with scene nodes: code goes in as Lua text, and its effect is
 * checked on the C++ objects, or the other way round. The first fixture puts a small named tree
 * under the root and keeps each node both as a C++ pointer and as a Lua global. The second one
 * discards the Lua state that the base fixture made, so that a test can write the class script
 * before the first node runs it. Metatables are built once per Lua state, so the script file and
 * data directory must be in place before the node or set-up call that needs them.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "framework/Application.h"
#include "scene/EngineFixture.h"
#include "scene/TestFrameDriver.h"
#include "scene/TestNode.h"
#include "script/LuaTableRef.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// The fixture tree: gameTree > scene (100, 50) > a (10, 20) > a1, and
// scene > b (30, 40), c. The Lua globals s, a, a1, b and c hold their tables.
class GameNodeScriptTest : public EngineFixture
{
protected:
    // The base set-up must run first, as it provides m_Root and the Lua state that the rest relies
    // on.
    void SetUp() override
    {
        EngineFixture::SetUp();
        m_Scene = Add(m_Root.get(), "scene", 100, 50);
        m_A = Add(m_Scene, "a", 10, 20);
        m_A1 = Add(m_A, "a1", 0, 0);
        m_B = Add(m_Scene, "b", 30, 40);
        m_C = Add(m_Scene, "c", 0, 0);
        // Each lookup starts from a global set just before it. The globals are the nodes' own
        // tables, so a script that uses them acts on the nodes held in m_Scene, m_A and the
        // others.
        Run("s = gameTree:child('scene') a = s:child('a') a1 = a:child('a1') b = s:child('b') c = s:child('c')");
    }

    // The parent holds the only reference once the node is linked. The returned pointer is
    // borrowed and is dead as soon as the node is purged or the tree is released.
    TestNode* Add(GameNode* parent, const char* name, float x, float y)
    {
        TestNode* node = new TestNode(name);
        node->SetLocation(x, y);
        parent->AddChild(node);
        return node;
    }

    // Follows the sibling links, so the names come out in drawing order with the front-most node
    // last. Nodes marked obsolete are listed too, until a purge unlinks them.
    std::string Children(const GameNode* parent)
    {
        std::string names;
        for (const GameNode* child = parent->GetFirstChild(); child; child = child->GetSibling())
            names += (names.empty() ? "" : " ") + child->GetName();
        return names;
    }

    // Borrowed pointers to the nodes of the tree. A test that lets a frame purge one of them must
    // not use its pointer afterwards.
    TestNode* m_Scene = nullptr;
    TestNode* m_A = nullptr;
    TestNode* m_A1 = nullptr;
    TestNode* m_B = nullptr;
    TestNode* m_C = nullptr;
    // Outlives the tree, which is released in TearDown.
    std::vector<std::string> m_Log;
};

// One row of a table-driven test: Lua code, and either the text that Show gives for it or a part
// of the error message that it must raise.
struct Case
{
    std::string code;
    std::string expected;
};
} // namespace

TEST_F(GameNodeScriptTest, TheRootIsTheGlobalGameTreeAndEveryNodeHasItsTable)
{
    EXPECT_TRUE(Eval("gameTree") == m_Root->GetLuaTable());
    EXPECT_TRUE(Eval("a") == m_A->GetLuaTable());
    // The conversion also works backwards, from the Lua table to the node it stands for.
    EXPECT_EQ(static_cast<TestNode*>(Eval("a")), m_A);
    // One metatable for all nodes, its "__index" being itself.
    EXPECT_EQ(Show("getmetatable(a) == getmetatable(gameTree)"), "true");
    // Lua retries a failed lookup through "__index", so a method called on a node's table is found
    // in the metatable itself.
    EXPECT_EQ(Show("getmetatable(a).__index == getmetatable(a)"), "true");
    // The class name is the registry key. The same string is given as the base name when a derived
    // class is set up.
    EXPECT_EQ(Show("getmetatable(a) == debug.getregistry()['tzn.GameNode']"), "true");
}

TEST_F(GameNodeScriptTest, ReadingMethods)
{
    // parentX and parentY give the parent's place on the screen: for a1 that is 100 + 10 = 110 and
    // 50 + 20 = 70, and 0 for the root, which has no parent. The second argument of child makes a
    // difference between missing and nil: left out it means a search of the whole subtree, while
    // an explicit nil counts as false and limits the search to direct children.
    const std::vector<Case> cases = {
        {"a:name()", "a"},
        {"gameTree:name()", ""},
        {"a:x()", "10"},
        {"a:y()", "20"},
        {"a1:parentX()", "110"},
        {"a1:parentY()", "70"},
        {"s:parentX()", "0"},
        {"gameTree:parentX()", "0"},
        {"a:visible()", "true"},
        {"a:isVisible()", "true"},
        {"a:suspended()", "false"},
        {"a:parent() == s", "true"},
        {"gameTree:parent()", "nil"},
        {"s:child('a1') == a1", "true"},
        {"s:child('a1', true) == a1", "true"},
        {"s:child('a1', nil)", "nil"},
        {"s:child('a1', false)", "nil"},
        {"s:child('b', false) == b", "true"},
        {"s:child('none')", "nil"},
        {"a:sibling() == b", "true"},
        {"c:sibling()", "nil"},
        {"tostring(a) == '" + m_A->ToStringShort() + "'", "true"},
        {"getmetatable(a).__tostring({})", "GameNode metatable?"},
    };
    // The rows only read the tree, so they do not depend on each other's order.
    for (const Case& c : cases)
        EXPECT_EQ(Show(c.code), c.expected) << c.code;
}

// A method called without further arguments has the node itself as its last argument, which is why
// bringToFront and removeFromParent give back a. A flag setter returns what it was given, so
// 'flip' comes back as 'flip' and not as the new state. doOften(nil) is the exception and returns
// no value at all, hence the count with select.
TEST_F(GameNodeScriptTest, ChangingMethodsReturnTheirLastArgument)
{
    const std::vector<Case> cases = {
        {"a:setName('renamed')", "renamed"},
        {"a:setName(12)", "12"},
        {"a:setX(5)", "5"},
        {"a:setY(-6)", "-6"},
        {"a:setVisible(false)", "false"},
        {"a:setVisible('flip')", "flip"},
        {"a:setSuspended(true)", "true"},
        {"a:moveInFrontOf(b) == b", "true"},
        {"a:moveBehind(b) == b", "true"},
        {"a1:becomeChildOf(b) == b", "true"},
        {"a:bringToFront() == a", "true"},
        {"a:cancelAnimations() == a", "true"},
        {"a:removeFromParent() == a", "true"},
        {"select('#', a:doOften(nil))", "0"},
    };
    // The rows act on the same nodes one after the other, and the checks after the loop depend on
    // that order: a later setName replaces the name set by an earlier one.
    for (const Case& c : cases)
        EXPECT_EQ(Show(c.code), c.expected) << c.code;
    // The number 12 was accepted as a name and is kept as text.
    EXPECT_EQ(m_A->GetName(), "12");
    EXPECT_EQ(m_A->GetLocation(), Point_t<float>(5, -6));
    EXPECT_TRUE(m_A->IsSuspended());
    // removeFromParent only marks the node. No frame has run since, so m_A still points to a live
    // object.
    EXPECT_TRUE(m_A->IsObsolete());
}

// A flag setter reacts to true, false and the exact string 'flip'. Other strings and numbers are
// ignored without an error, whereas nil or a missing argument raises one, as ArgumentErrors shows.
TEST_F(GameNodeScriptTest, FlagsAcceptABooleanOrFlip)
{
    // Two flips cancel out: the flag goes from true to false and back.
    Run("a:setVisible('flip') a:setVisible('flip')");
    EXPECT_TRUE(m_A->IsVisible());
    Run("a:setVisible('flip')");
    EXPECT_FALSE(m_A->IsVisible());
    // The flag is false before this line and has to stay so. 'Flip' with a capital letter does not
    // match, as the comparison is case-sensitive.
    Run("a:setVisible('yes') a:setVisible(1) a:setVisible('Flip')");
    EXPECT_FALSE(m_A->IsVisible());
    Run("a:setVisible(true)");
    EXPECT_TRUE(m_A->IsVisible());

    Run("a:setSuspended('flip')");
    EXPECT_TRUE(m_A->IsSuspended());
    // These values could be mistaken for "off", so they are tried while the flag is true.
    Run("a:setSuspended('no') a:setSuspended(0)");
    EXPECT_TRUE(m_A->IsSuspended());
    Run("a:setSuspended(false)");
    EXPECT_FALSE(m_A->IsSuspended());
}

// The same mistake has two numbers: a.setX(a, 1, 2) complains about argument 3, but a:setX(1, 2)
// about argument 2, because Lua leaves self out of the count when a function is called as a
// method.
TEST_F(GameNodeScriptTest, ArgumentErrors)
{
    // Called as plain functions, so Lua counts the node as argument 1.
    const std::vector<Case> cases = {
        {"a.setX(a, 1, 2)", "bad argument #3 to 'setX' (too many arguments)"},
        {"a.setY(a, 1, 2)", "bad argument #3 to 'setY' (too many arguments)"},
        {"a.parent(a, 1)", "bad argument #2 to 'parent' (too many arguments)"},
        {"a.child(a, 'x', true, 1)", "bad argument #4 to 'child' (too many arguments)"},
        {"a.removeFromParent(a, 1)", "bad argument #2 to 'removeFromParent' (too many arguments)"},
        {"a.moveInFrontOf(a, b, 1)", "bad argument #3 to 'moveInFrontOf' (too many arguments)"},
        {"a.moveBehind(a, b, 1)", "bad argument #3 to 'moveBehind' (too many arguments)"},
        {"a.becomeChildOf(a, b, 1)", "bad argument #3 to 'becomeChildOf' (too many arguments)"},
        {"a.bringToFront(a, 1)", "bad argument #2 to 'bringToFront' (too many arguments)"},
        {"a.doOften(a, print, 1)", "bad argument #3 to 'doOften' (too many arguments)"},
        {"a.setX(a)", "bad argument #2 to 'setX' (number expected, got no value)"},
        {"a.setX(a, 'left')", "bad argument #2 to 'setX' (number expected, got string)"},
        {"a.setName(a)", "bad argument #2 to 'setName' (string expected, got no value)"},
        {"a.setName(a, {})", "bad argument #2 to 'setName' (string expected, got table)"},
        {"a.setVisible(a)", "bad argument #2 to 'setVisible' (boolean expected, got no value)"},
        {"a.setVisible(a, nil)", "bad argument #2 to 'setVisible' (boolean expected, got nil)"},
        {"a.setSuspended(a)", "bad argument #2 to 'setSuspended' (boolean expected, got no value)"},
        {"a.child(a)", "bad argument #2 to 'child' (string expected, got no value)"},
        {"a.moveInFrontOf(a, {})", "bad argument #2 to 'moveInFrontOf' (not a C++ object)"},
        {"a.name(5)", "bad argument #1 to 'name' (table expected, got number)"},
        {"a.name({})", "bad argument #1 to 'name' (not a C++ object)"},
        {"a:setX(1, 2)", "bad argument #2 to 'setX' (too many arguments)"},
        {"tzn.GameNode.x = nil; getmetatable(a).x(tzn.GameNode)", "bad argument #1 to 'x' (not a C++ object)"},
    };
    for (const Case& c : cases)
    {
        // Lua puts the place of the call in front of the message, so the expected text is searched
        // for inside the error instead of being compared with all of it.
        const std::string error = ErrorOf(c.code);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.code << "\n" << error;
    }
    // A refused call must not do half of its work: the rows for setX, setY and setName have left
    // the position and the name as SetUp made them.
    EXPECT_EQ(m_A->GetLocation(), Point_t<float>(10, 20));
    EXPECT_EQ(m_A->GetName(), "a");
}

// The loop goes over the metatable as it is, so a newly added native is covered without naming it
// here, but the expected count of 22 has to grow with it. The extra argument 1 also fixes the
// order of the checks: parent would reject it as one too many, yet the object has to be refused
// first.
TEST_F(GameNodeScriptTest, EveryNativeMethodRefusesAClassTable)
{
    // Every native of the metatable but "__tostring", called on the class
    // table tzn.GameNode, which has no "__cpp". The wrapped member functions
    // "reset", "set" and "sibling" do nothing there instead.
    Run(R"(
        local wrapped = { reset = true, set = true, sibling = true }
        local refused = 0
        for name, f in pairs(getmetatable(a)) do
            if type(f) == 'function' and name ~= '__tostring' and not wrapped[name] then
                local ok, err = pcall(f, tzn.GameNode, 1)
                assert(not ok, name)
                assert(string.find(err, 'not a C++ object', 1, true), name .. ': ' .. err)
                refused = refused + 1
            end
        end
        assert(refused == 22, refused)
        local m = getmetatable(a)
        m.reset(tzn.GameNode)
        m.set(tzn.GameNode, { x = 5 })
        assert(m.sibling(tzn.GameNode) == nil)
    )");
}

TEST_F(GameNodeScriptTest, ChildSearchesTheSubtreeUnlessToldNotTo)
{
    // The path is gameTree, scene, c, deep, so the new node is no direct child of the root and is
    // missed when the second argument is false.
    Add(m_C, "deep", 0, 0);
    EXPECT_EQ(Show("gameTree:child('deep') == c:child('deep')"), "true");
    EXPECT_EQ(Show("gameTree:child('deep', false)"), "nil");
    // A number is looked up by its text: child(12) finds nothing here, and finds the node once one
    // called "12" exists.
    EXPECT_EQ(Show("s:child(12)"), "nil");
    Add(m_C, "12", 0, 0);
    EXPECT_EQ(Show("s:child(12):name()"), "12");
}

TEST_F(GameNodeScriptTest, MovingInTheDrawingOrderKeepsCoordinates)
{
    // In front of b means right after b in the list, since later siblings are drawn over earlier
    // ones.
    Run("a:moveInFrontOf(b)");
    EXPECT_EQ(Children(m_Scene), "b a c");
    Run("a:moveBehind(b)");
    EXPECT_EQ(Children(m_Scene), "a b c");
    Run("c:moveBehind(a)");
    EXPECT_EQ(Children(m_Scene), "c a b");
    EXPECT_EQ(m_A->GetLocation(), Point_t<float>(10, 20));
    EXPECT_EQ(m_C->GetLocation(), Point_t<float>(0, 0));

    // Next to itself or to a node outside any tree: nothing moves.
    SmartPtr<TestNode> loose(new TestNode("loose"));
    // Stores the node in a Lua global: the pointer is passed to a Lua function as the node's
    // table, and the function assigns it.
    LuaVar(Eval("function(n) loose = n end"))(loose.get());
    // The last call names a's own child. Moving a next to a1 would put it under itself, so this is
    // refused as well.
    Run("a:moveInFrontOf(a) a:moveBehind(a) a:moveInFrontOf(loose) a:moveBehind(loose) a:moveInFrontOf(a1)");
    EXPECT_EQ(Children(m_Scene), "c a b");
    // The refused moves must not leave a reference behind: loose is held by the SmartPtr above
    // alone, and a by the tree alone.
    EXPECT_EQ(loose->Count(), 1);
    EXPECT_EQ(m_A->Count(), 1);

    // The front is the end of the list, so a moves behind c and b there.
    Run("a:bringToFront()");
    EXPECT_EQ(Children(m_Scene), "c b a");
    EXPECT_EQ(m_A->GetLocation(), Point_t<float>(10, 20));
}

// A node that changes its parent gets new local coordinates, so that it does not jump on the
// screen.
TEST_F(GameNodeScriptTest, BecomingAChildKeepsTheScreenPosition)
{
    Run("a1:setX(3) a1:setY(4) a1:becomeChildOf(b)");
    EXPECT_EQ(m_A1->GetParent(), m_B);
    EXPECT_EQ(Children(m_B), "a1");
    // a1 was at 100 + 10 + 3, 50 + 20 + 4 on the screen; b is at 130, 90.
    EXPECT_EQ(m_A1->GetScreenLocation(), Point_t<float>(113, 74));
    // The new position is the screen position less that of b: 113 - 130 = -17 and 74 - 90 = -16.
    EXPECT_EQ(m_A1->GetLocation(), Point_t<float>(-17, -16));

    // Under itself or its own descendant: nothing changes.
    Run("b:becomeChildOf(b) b:becomeChildOf(a1)");
    // a1 has been a child of b since the first move, so putting b under it would have closed a
    // loop.
    EXPECT_EQ(m_B->GetParent(), m_Scene);
    EXPECT_EQ(m_B->GetLocation(), Point_t<float>(30, 40));
}

// Removal has two stages. The node is marked at once and no longer found by name, but it stays in
// the sibling list until the next frame purges it.
TEST_F(GameNodeScriptTest, RemovedNodesLeaveAtTheNextPurgeAndTheirTablesRefuseCalls)
{
    Run("a:removeFromParent()");
    EXPECT_TRUE(m_A->IsObsolete());
    EXPECT_EQ(Show("s:child('a')"), "nil");
    EXPECT_EQ(Children(m_Scene), "a b c");

    // The purge destroys two nodes, a and its child a1, because nothing but the tree holds them.
    // From then on m_A and m_A1 are dangling, so the checks after the frame go through the Lua
    // tables.
    const int alive = TestNode::s_Alive;
    TestFrameDriver().Frame(16);
    EXPECT_EQ(Children(m_Scene), "b c");
    EXPECT_EQ(TestNode::s_Alive, alive - 2);
    // The globals keep the tables alive after the nodes are gone. With "__cpp" cleared, a method
    // finds no object behind the table and raises an error. This holds for a1 too, which was never
    // removed by name.
    EXPECT_EQ(Show("a.__cpp"), "nil");
    EXPECT_NE(ErrorOf("a:x()").find("not a C++ object"), std::string::npos);
    EXPECT_NE(ErrorOf("a1:setVisible(true)").find("not a C++ object"), std::string::npos);
}

TEST_F(GameNodeScriptTest, DoOftenRunsAfterTheNativeTickUntilRemoved)
{
    // Both nodes write to one log, which makes the order of ticks across nodes visible: a before
    // b, in list order.
    m_B->m_Log = &m_Log;
    m_A->m_Log = &m_Log;
    Run("record = {}");
    // The hook is called with the node's own table and the milliseconds of the frame. The frames
    // below differ in length, so a wrong value would show in the record.
    Run("b:doOften(function(self, ms) table.insert(record, self:name() .. ' ' .. ms) end)");
    EXPECT_TRUE(m_B->HasDoOften());
    // The function is kept in the node's table under this key, and doOften(nil) clears both the
    // key and the flag on the C++ side.
    EXPECT_EQ(Show("type(b.__doOften)"), "function");

    TestFrameDriver driver;
    driver.Frame(16);
    driver.Frame(17);
    EXPECT_EQ(Show("table.concat(record, ',')"), "b 16,b 17");
    EXPECT_EQ(m_Log, (std::vector<std::string>{"tick a", "tick b", "tick a", "tick b"}));

    Run("b:doOften(nil)");
    EXPECT_FALSE(m_B->HasDoOften());
    EXPECT_EQ(Show("b.__doOften"), "nil");
    driver.Frame(18);
    EXPECT_EQ(Show("#record"), "2");
    // Only the hook was taken away. The native tick has seen all three frames, while the record
    // stopped after two.
    EXPECT_EQ(m_B->m_Ticks, (std::vector<int>{16, 17, 18}));
}

TEST_F(GameNodeScriptTest, TheFrameSkipsSuspendedAndObsoleteSubtrees)
{
    // a1 is not suspended itself. It gets no tick because the walk leaves out everything below a.
    m_A->SetSuspended(true);
    m_B->SetObsolete(true);
    // Tick is used and not Frame, because a frame would purge b, whose ticks are still read below.
    TestFrameDriver driver;
    driver.Tick(5);
    EXPECT_TRUE(m_A->m_Ticks.empty());
    EXPECT_TRUE(m_A1->m_Ticks.empty());
    EXPECT_TRUE(m_B->m_Ticks.empty());
    EXPECT_EQ(m_C->m_Ticks, std::vector<int>{5});
    EXPECT_EQ(m_Scene->m_Ticks, std::vector<int>{5});

    // A suspended root stops the whole tree.
    m_Root->SetSuspended(true);
    driver.Tick(6);
    EXPECT_EQ(m_C->m_Ticks, std::vector<int>{5});
}

// Hooks that relink nodes in the middle of the walk, moving nodes the walk
// has passed ahead of it and nodes ahead of it behind: every node still
// updates exactly once in the frame.
TEST_F(GameNodeScriptTest, RelinkingDuringTheWalkNeitherSkipsNorRepeatsANode)
{
    // A row holds the hook to install and the scene's children expected after one tick. A name
    // missing from the order has moved below another node.
    const struct
    {
        const char* hook;
        const char* expectedOrder;
    } cases[] = {
        {"a:doOften(function(self) self:moveInFrontOf(c) end)", "b c a"},
        {"a:doOften(function(self) self:bringToFront() end)", "b c a"},
        {"b:doOften(function() a:moveInFrontOf(c) end)", "b c a"},
        {"b:doOften(function(self) self:becomeChildOf(a1) end)", "a c"},
        {"b:doOften(function() c:becomeChildOf(a1) end)", "a b"},
        {"b:doOften(function() a1:becomeChildOf(c) end)", "a b c"},
        {"c:doOften(function() a:moveInFrontOf(c) end)", "b c a"},
    };
    TestNode* const nodes[] = {m_Scene, m_A, m_A1, m_B, m_C};
    TestFrameDriver driver;
    for (const auto& c : cases)
    {
        // Undoes the row before. becomeChildOf puts a node at the end of its new parent's list, so
        // moving a, b and c in turn restores that order whatever it was, and a1 returns to a.
        Run("a:becomeChildOf(s) b:becomeChildOf(s) c:becomeChildOf(s) a1:becomeChildOf(a)");
        // A hook left over from an earlier row would relink nodes again during the next tick.
        Run("a:doOften(nil) b:doOften(nil) c:doOften(nil)");
        // The expected orders hold only for this start, so there is no point in going on from
        // another one.
        ASSERT_EQ(Children(m_Scene), "a b c");
        for (TestNode* node : nodes)
            node->m_Ticks.clear();
        Run(c.hook);
        // In the first row a runs its hook and lands behind c, where the walk has yet to come, but
        // must not tick again. In the fifth, b sends c below a1, which the walk has already
        // passed, and c must still get its tick.
        driver.Tick(5);
        EXPECT_EQ(Children(m_Scene), c.expectedOrder) << c.hook;
        // An empty list would mean a skipped node, and two entries a repeated one.
        for (TestNode* node : nodes)
            EXPECT_EQ(node->m_Ticks, std::vector<int>{5}) << c.hook << ": " << node->GetName();
    }
}

TEST_F(GameNodeScriptTest, AFailingDoOftenIsReportedAndTheFrameGoesOn)
{
    // a comes before c in the walk, so the counter rises only if the error in a's hook is caught
    // there and the walk continues.
    Run("a:doOften(function() error('broken hook') end) counter = 0 c:doOften(function() counter = counter + 1 end)");
    TestFrameDriver driver;
    driver.Frame(16);
    driver.Frame(16);
    // One count for each of the two frames: the error does not stop later frames either.
    EXPECT_EQ(Show("counter"), "2");
    EXPECT_EQ(m_C->m_Ticks.size(), 2u);
    const std::string diagnostics = AllDiagnostics();
    EXPECT_NE(diagnostics.find("broken hook"), std::string::npos) << diagnostics;
    EXPECT_NE(diagnostics.find("stack traceback:"), std::string::npos) << diagnostics;
}

TEST_F(GameNodeScriptTest, ResetSetAndSiblingWrappers)
{
    // Each key is applied to the property of that name, so one call changes all six values checked
    // below.
    Run("a:set({name = 'set', x = 1, y = 2, visible = false, suspended = true, tag = 9})");
    EXPECT_EQ(m_A->GetName(), "set");
    EXPECT_EQ(m_A->GetLocation(), Point_t<float>(1, 2));
    EXPECT_FALSE(m_A->IsVisible());
    EXPECT_TRUE(m_A->IsSuspended());
    EXPECT_EQ(m_A->GetTag(), 9);

    // Gives the node's own values their defaults again. It is no removal, so the place in the tree
    // is kept.
    Run("a:reset()");
    EXPECT_EQ(m_A->GetName(), "");
    EXPECT_EQ(m_A->GetLocation(), Point_t<float>(0, 0));
    EXPECT_TRUE(m_A->IsVisible());
    EXPECT_FALSE(m_A->IsSuspended());
    EXPECT_EQ(m_A->GetTag(), 0);
    // Links stay.
    EXPECT_EQ(m_A->GetParent(), m_Scene);
    EXPECT_EQ(Show("a:sibling() == b"), "true");
}

namespace
{
// The stream is a temporary and is closed at the end of the statement, so the file is complete
// before a script loader opens it. An existing file is replaced.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// Sets up the test class straight on the Lua state, without a node, to make the return value
// visible: 0 when the class is already registered, 1 when its script fails. A null script means
// that there is none to run.
int SetupClass(lua_State* L, const char* script, const luaL_Reg* methods)
{
    return SetupMetatableForClass(L, "tzn.TestSprite", "tzn.GameNode", script, "TestSprite", methods);
}

// The base class and the script define a "name" as well, so the text returned tells which of the
// three was called.
int NativeName(lua_State* L)
{
    lua_pushstring(L, "native name");
    // The number of results left on the stack, as Lua expects from a C function.
    return 1;
}

// Found neither in the base nor in the script, so it can be reached only if the method list was
// installed.
int NativeSpin(lua_State* L)
{
    lua_pushstring(L, "spin");
    return 1;
}

// The pair of null pointers ends the list, as usual for luaL_Reg arrays.
const luaL_Reg g_TestSpriteMethods[] = {{"name", NativeName}, {"spin", NativeSpin}, {nullptr, nullptr}};
} // namespace

TEST_F(GameNodeScriptTest, ADerivedClassInheritsTheBaseAndItsNativesWinOverItsScript)
{
    const std::string dir = MakeDataCopy();
    WriteFile(dir + "/engine/TestSprite.lua", R"(
        tzn.TestSprite = {
            name = function() return 'script name' end,
            wave = function() return 'wave' end,
        }
    )");
    // Must come before the set-up, which looks for the script by its path within the data
    // directory.
    UseDataDir(dir);

    m_A->SetupMetatableForObject("tzn.TestSprite", "tzn.GameNode", "engine/TestSprite.lua", "TestSprite",
                                 g_TestSpriteMethods);
    // The order of precedence is native, script, base: "name" is in all three and the native wins,
    // "wave" is in the script alone, and "x" comes from the base.
    EXPECT_EQ(Show("a:name()"), "native name");
    EXPECT_EQ(Show("a:spin()"), "spin");
    EXPECT_EQ(Show("a:wave()"), "wave");
    EXPECT_EQ(Show("a:x()"), "10");
    EXPECT_EQ(Show("a:sibling() == b"), "true");
    EXPECT_EQ(Show("getmetatable(a).__index == getmetatable(a)"), "true");
    EXPECT_EQ(Show("getmetatable(tzn.TestSprite) == getmetatable(a)"), "true");
    // The class table shares the metatable but has no node behind it, so "__tostring" gives its
    // fallback text.
    EXPECT_EQ(Show("tzn.TestSprite"), "GameNode metatable?");
    // Other nodes keep the base class.
    EXPECT_EQ(Show("b:name()"), "b");
    EXPECT_EQ(Show("b.wave"), "nil");

    // Built once: a second set-up leaves the metatable as it is.
    Run("getmetatable(a).marker = true");
    // A metatable built anew would have lost the marker that was just set. b then sees the marker
    // through "__index".
    EXPECT_EQ(SetupClass(L, "engine/TestSprite.lua", g_TestSpriteMethods), 0);
    m_B->SetupMetatableForObject("tzn.TestSprite", "tzn.GameNode", "engine/TestSprite.lua", "TestSprite",
                                 g_TestSpriteMethods);
    EXPECT_EQ(Show("b.marker"), "true");
    EXPECT_EQ(TestSupport::Headless().GetMessageBoxCount(), 0);
}

TEST_F(GameNodeScriptTest, AMissingClassTableFailsWithoutABox)
{
    const int boxes = TestSupport::Headless().GetMessageBoxCount();
    // Without a script nothing creates the table tzn.TestSprite, and so the set-up fails.
    m_A->SetupMetatableForObject("tzn.TestSprite", "tzn.GameNode", nullptr, "TestSprite", g_TestSpriteMethods);
    EXPECT_EQ(TestSupport::Headless().GetMessageBoxCount(), boxes);
    // The node keeps the base metatable.
    EXPECT_EQ(Show("getmetatable(a) == debug.getregistry()['tzn.GameNode']"), "true");

    // The partial metatable stays registered and later nodes get it: the
    // base's fields only, its "__index" still leading to the base.
    EXPECT_EQ(SetupClass(L, nullptr, g_TestSpriteMethods), 0);
    m_B->SetupMetatableForObject("tzn.TestSprite", "tzn.GameNode", nullptr, "TestSprite", g_TestSpriteMethods);
    EXPECT_EQ(Show("getmetatable(b) == debug.getregistry()['tzn.TestSprite']"), "true");
    EXPECT_EQ(Show("getmetatable(b).__index == debug.getregistry()['tzn.GameNode']"), "true");
    EXPECT_EQ(Show("b:name()"), "b");
    // The native methods were not installed before the failure, so there is no "spin", and the
    // "name" above is that of the base.
    EXPECT_EQ(Show("b.spin"), "nil");
}

TEST_F(GameNodeScriptTest, AFailingClassScriptIsShownInABox)
{
    const std::string dir = MakeDataCopy();
    // The class table is created before the error, so the failure comes from the error itself and
    // not from a missing table.
    WriteFile(dir + "/engine/TestSprite.lua", "tzn.TestSprite = {}\nerror('class script broken')\n");
    UseDataDir(dir);
    const int boxes = TestSupport::Headless().GetMessageBoxCount();

    EXPECT_EQ(SetupClass(L, "engine/TestSprite.lua", g_TestSpriteMethods), 1);
    EXPECT_EQ(TestSupport::Headless().GetMessageBoxCount(), boxes + 1);
    const std::string box = TestSupport::Headless().GetLastMessageBox();
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(box.rfind("setupMetatableForClass: ", 0), 0u) << box;
    EXPECT_NE(box.find("class script broken"), std::string::npos) << box;
    // The box has the message without the traceback.
    EXPECT_EQ(box.find("stack traceback"), std::string::npos) << box;
    EXPECT_NE(AllDiagnostics().find("class script broken"), std::string::npos);

    // A file that does not load at all fails the same way.
    EXPECT_EQ(SetupMetatableForClass(L, "tzn.Other", "tzn.GameNode", "engine/Missing.lua", "Other", nullptr), 1);
    EXPECT_NE(TestSupport::Headless().GetLastMessageBox().find("engine/Missing.lua"), std::string::npos);
}

namespace
{
// Fixture whose class script is written by each test before the first node.
class GameNodeClassScriptTest : public EngineFixture
{
protected:
    // Replaces the Lua state made by the base set-up with one in which no node class exists yet.
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The root built by the fixture already made the metatable: start over.
        g_App->m_GameTree.reset();
        // Both references to the tree have to go before the state is destroyed, because its nodes
        // have tables in that state.
        m_Root.reset();
        m_Lua->DestroyState();
        m_Lua = LuaState::Create();
        L = m_Lua->GetHandle();
        (*m_Lua)["tzn"].AssignNewTable();
        // The fixture and the application must refer to the same state, so m_Lua, L and this
        // pointer are replaced together.
        g_App->m_Lua = m_Lua;
        m_Dir = MakeDataCopy();
        UseDataDir(m_Dir);
    }

    // Has to be called before the first node is created, because that node runs the script and
    // later ones only reuse the result.
    void WriteClassScript(const std::string& text)
    {
        WriteFile(m_Dir + "/engine/GameNode.lua", text);
    }

    std::string m_Dir;
};
} // namespace

TEST_F(GameNodeClassScriptTest, AScriptFunctionHidesTheNativeOfTheSameName)
{
    WriteClassScript(R"(
        runs = (runs or 0) + 1
        tzn = tzn or {}
        tzn.GameNode = { x = function(self) return 'script x' end, twice = function(self) return self:y() * 2 end }
    )");
    // Creating this node runs the class script. The second one finds the metatable ready, so
    // "runs" is still 1 at the end.
    SmartPtr<TestNode> first(new TestNode("first"));
    SmartPtr<TestNode> second(new TestNode("second"));
    second->SetY(21);
    LuaVar(Eval("function(n) second = n end"))(second.get());
    // For the node class itself the script wins over the native, unlike in the derived class
    // above, where the native wins.
    EXPECT_EQ(Show("second:x()"), "script x");
    // The script's function calls the native y(), which it did not replace: 21 * 2 = 42.
    EXPECT_EQ(Show("second:twice()"), "42");
    EXPECT_EQ(Show("second:name()"), "second");
    EXPECT_EQ(Show("runs"), "1");
}

TEST_F(GameNodeClassScriptTest, AFailingClassScriptLeavesTheFirstNodeWithoutATable)
{
    WriteClassScript("tzn.GameNode = {}\nerror('node script broken')\n");
    // This node meets the error while the metatable is being built. It is still a usable C++
    // object, only without a Lua table.
    SmartPtr<TestNode> first(new TestNode("first"));
    EXPECT_TRUE(first->GetLuaTable().IsNil());
    EXPECT_NE(AllDiagnostics().find("node script broken"), std::string::npos);

    // The metatable stays with the natives only; later nodes get tables.
    SmartPtr<TestNode> second(new TestNode("second"));
    ASSERT_TRUE(second->GetLuaTable().IsTable());
    LuaVar(Eval("function(n) second = n end"))(second.get());
    EXPECT_EQ(Show("second:name()"), "second");

    // Without the class script at all, the same.
    m_Lua->DestroyState();
    m_Lua = LuaState::Create();
    L = m_Lua->GetHandle();
    g_App->m_Lua = m_Lua;
    std::filesystem::remove(m_Dir + "/engine/GameNode.lua");
    SmartPtr<TestNode> third(new TestNode("third"));
    EXPECT_TRUE(third->GetLuaTable().IsNil());
}

TEST_F(GameNodeClassScriptTest, TheShippedClassScriptDefinesTheClassTablesAndHidesNoNative)
{
    // Turns from the copy to the data in the source tree, so that the shipped script itself is
    // tested.
    UseDataDir(TestSupport::SourceDir() + "/data");
    SmartPtr<TestNode> node(new TestNode("shipped"));
    ASSERT_TRUE(node->GetLuaTable().IsTable());
    LuaVar(Eval("function(n) shipped = n end"))(node.get());
    // A script function named like a native would hide it, as shown two tests above, so
    // tzn.GameNode must not have these keys. The 26 names are the 22 counted in
    // EveryNativeMethodRefusesAClassTable plus "__tostring", "reset", "set" and "sibling".
    // debug.getinfo reports 'C' for a native function.
    Run(R"(
        for _, class in ipairs({ 'GameNode', 'Button', 'Dialog', 'Label', 'ParticleEffect' }) do
            assert(type(tzn[class]) == 'table', class)
        end
        -- No script function takes the place of a native method.
        local natives = { 'name', 'setName', 'x', 'y', 'setX', 'setY', 'parentX', 'parentY', 'visible',
            'isVisible', 'setVisible', 'suspended', 'setSuspended', 'parent', 'child', 'removeFromParent',
            'moveInFrontOf', 'moveBehind', 'becomeChildOf', 'bringToFront', 'cancelAnimations', 'doOften',
            '__tostring', 'reset', 'set', 'sibling' }
        local m = getmetatable(shipped)
        for _, name in ipairs(natives) do
            assert(tzn.GameNode[name] == nil, name)
            assert(debug.getinfo(m[name]).what == 'C', name)
        end
        assert(shipped:name() == 'shipped')
    )");
}
