/*
 * Tests the tree operations in C++ alone: linking, purging, releasing, lookup, hit testing and
 * conversion of coordinates. The fixture's nodes start with two owners, the tree and m_Nodes, so a
 * test can read reference counts, or clear m_Nodes to make the tree the last owner. Destroyed
 * nodes write their names to m_Log, which shows the order of release. The transformation tests at
 * the end build trees of their own and work out positions by hand.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "node/GameTree.h"
#include "scene/TestNode.h"

using namespace TZ2;

namespace
{
// The names of a node's children in list (drawing) order.
std::string Children(const GameNode* parent)
{
    std::string names;
    for (const GameNode* child = parent->GetFirstChild(); child; child = child->GetSibling())
        names += (names.empty() ? "" : " ") + child->GetName();
    return names;
}

// A tree without any Lua state: root with children a, b, c; a has a1 and a2.
class GameTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = new GameTree(nullptr);
        // Each node ends up with a count of 2, one reference from m_Nodes and one from its parent.
        for (const char* name : {"a", "b", "c"})
            m_Root->AddChild(Make(name));
        Node("a")->AddChild(Make("a1"));
        Node("a")->AddChild(Make("a2"));
    }

    // Drops both owners and then expects no TestNode to be left, so a reference leaked by a test
    // of this fixture shows up here. The root is a GameTree and is not part of that count.
    void TearDown() override
    {
        m_Nodes.clear();
        m_Root.reset();
        EXPECT_EQ(TestNode::s_Alive, 0);
    }

    // A new node, also held by the test.
    TestNode* Make(const std::string& name)
    {
        // The reference in m_Nodes frees the node even if a test never links it.
        TestNode* node = new TestNode(name, &m_Log);
        m_Nodes.push_back(SmartPtr<TestNode>(node));
        return node;
    }

    // Returns the first match in order of creation, so where a test makes a second "x" or "a1" the
    // older one is found. It searches m_Nodes and not the tree: after m_Nodes.clear() it gives
    // null, so pointers needed later must be fetched before that.
    TestNode* Node(const std::string& name)
    {
        for (const SmartPtr<TestNode>& node : m_Nodes)
        {
            if (node->GetName() == name)
                return node.get();
        }
        return nullptr;
    }

    SmartPtr<GameTree> m_Root;
    std::vector<SmartPtr<TestNode>> m_Nodes;
    // Nodes write to it when they are destroyed. As the last member it would be destroyed first,
    // so TearDown has to release the nodes while it still exists.
    std::vector<std::string> m_Log;
};
} // namespace

TEST_F(GameTreeTest, LinkingANewNodeCountsItOnceAndMovesCarryTheCount)
{
    TestNode* d = Make("d");
    ASSERT_EQ(d->Count(), 1);
    // The tree takes its own reference, which brings the count from 1 to 2.
    GameTree::LinkNodeUnder(m_Root.get(), d);
    EXPECT_EQ(d->Count(), 2);
    EXPECT_EQ(d->GetParent(), m_Root.get());

    // One step in a chain of moves: what it does, and the children of the root and of a expected
    // afterwards. Each step starts from where the one before left d.
    struct Move
    {
        const char* what;
        std::function<void()> link;
        const char* rootChildren;
        const char* aChildren;
    };
    TestNode* a = Node("a");
    TestNode* b = Node("b");
    // The steps cover both ends and the middle of a list, within one parent and across two. The
    // last two ask for the place that d already has, where a careless relinking would make d its
    // own neighbour.
    const std::vector<Move> moves = {
        {"under a", [&] { GameTree::LinkNodeUnder(a, d); }, "a b c", "a1 a2 d"},
        {"under a at front", [&] { GameTree::LinkNodeUnderAtFront(a, d); }, "a b c", "d a1 a2"},
        {"after b", [&] { GameTree::LinkNodeAfter(b, d); }, "a b d c", "a1 a2"},
        {"before b", [&] { GameTree::LinkNodeBefore(b, d); }, "a d b c", "a1 a2"},
        {"after a1", [&] { GameTree::LinkNodeAfter(Node("a1"), d); }, "a b c", "a1 d a2"},
        {"before a1", [&] { GameTree::LinkNodeBefore(Node("a1"), d); }, "a b c", "d a1 a2"},
        {"root at front", [&] { GameTree::LinkNodeUnderAtFront(m_Root.get(), d); }, "d a b c", "a1 a2"},
        {"under root, again last", [&] { GameTree::LinkNodeUnder(m_Root.get(), d); }, "a b c d", "a1 a2"},
        {"last child under its parent", [&] { GameTree::LinkNodeUnder(m_Root.get(), d); }, "a b c d", "a1 a2"},
        {"after its predecessor", [&] { GameTree::LinkNodeAfter(Node("c"), d); }, "a b c d", "a1 a2"},
    };
    for (const Move& move : moves)
    {
        move.link();
        EXPECT_EQ(Children(m_Root.get()), move.rootChildren) << move.what;
        EXPECT_EQ(Children(a), move.aChildren) << move.what;
        // Still one reference from m_Nodes and one from the tree. A move neither adds one nor
        // drops one.
        EXPECT_EQ(d->Count(), 2) << move.what;
    }
}

TEST_F(GameTreeTest, LinkingClearsTheObsoleteFlag)
{
    TestNode* b = Node("b");
    b->SetObsolete(true);
    // Linking a marked node takes it back into use, so the next purge will not remove it.
    GameTree::LinkNodeAfter(Node("c"), b);
    EXPECT_FALSE(b->IsObsolete());
    EXPECT_EQ(Children(m_Root.get()), "a c b");
}

TEST_F(GameTreeTest, LinksThatWouldBreakTheTreeChangeNothing)
{
    TestNode* a = Node("a");
    // Without a parent it belongs to no sibling list, so nothing can be put before or after it.
    TestNode* loose = Make("loose");
    struct Case
    {
        const char* what;
        std::function<void()> link;
    };
    // Most of these would close a loop. "next to its child" does so as well: a sibling of a1 has a
    // as its parent, so a would become its own parent.
    const std::vector<Case> cases = {
        {"after itself", [&] { GameTree::LinkNodeAfter(a, a); }},
        {"before itself", [&] { GameTree::LinkNodeBefore(a, a); }},
        {"after a node without parent", [&] { GameTree::LinkNodeAfter(loose, a); }},
        {"before a node without parent", [&] { GameTree::LinkNodeBefore(loose, a); }},
        {"under itself", [&] { GameTree::LinkNodeUnder(a, a); }},
        {"under its child", [&] { GameTree::LinkNodeUnder(Node("a1"), a); }},
        {"at front under its child", [&] { GameTree::LinkNodeUnderAtFront(Node("a2"), a); }},
        {"next to its child", [&] { GameTree::LinkNodeAfter(Node("a1"), a); }},
        {"relocated under its child", [&] { GameTree::RelocateGameNode(Node("a2"), a, false); }},
        {"the root under its grandchild", [&] { GameTree::LinkNodeUnder(Node("a1"), m_Root.get()); }},
        {"a null node", [&] { GameTree::LinkNodeUnder(a, nullptr); }},
    };
    // The rows share one tree. As no row may change it, each is compared with the same starting
    // order and counts.
    for (const Case& c : cases)
    {
        c.link();
        EXPECT_EQ(Children(m_Root.get()), "a b c") << c.what;
        EXPECT_EQ(Children(a), "a1 a2") << c.what;
        EXPECT_EQ(a->Count(), 2) << c.what;
        EXPECT_EQ(loose->Count(), 1) << c.what;
        EXPECT_EQ(loose->GetParent(), nullptr) << c.what;
    }
}

TEST_F(GameTreeTest, PurgeReleasesDescendantsBeforeAncestors)
{
    // Fetched now, because Node() finds nothing once m_Nodes has been cleared.
    TestNode* a = Node("a");
    TestNode* a1 = Node("a1");
    // g is not marked itself and goes only because its parent a1 does.
    a1->AddChild(Make("g"));
    a->SetObsolete(true);
    a1->SetObsolete(true);
    Node("c")->SetObsolete(true);
    // Only the tree holds them from now on.
    m_Nodes.clear();
    m_Log.clear();

    GameTree::Purge(m_Root.get());

    // a1 goes first and takes g along; then a with its remaining child a2; then c.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"~a1", "~g", "~a", "~a2", "~c"}));
    EXPECT_EQ(Children(m_Root.get()), "b");
    // b is the one node that was neither marked nor below a marked one.
    EXPECT_EQ(TestNode::s_Alive, 1);
}

TEST_F(GameTreeTest, APurgedNodeHeldElsewhereSurvivesAndCanBeLinkedAgain)
{
    TestNode* b = Node("b");
    b->SetObsolete(true);
    GameTree::Purge(m_Root.get());

    // No destructor has run, since m_Nodes still holds b.
    EXPECT_TRUE(m_Log.empty());
    EXPECT_EQ(Children(m_Root.get()), "a c");
    // The tree has given up its reference, and the flag and both links are reset, so b is like a
    // node that was never linked.
    EXPECT_EQ(b->Count(), 1);
    EXPECT_FALSE(b->IsObsolete());
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(b->GetSibling(), nullptr);

    GameTree::LinkNodeUnder(Node("c"), b);
    EXPECT_EQ(b->Count(), 2);
    EXPECT_EQ(Children(Node("c")), "b");
}

TEST_F(GameTreeTest, PurgeOfAnObsoleteStartNodeUnlinksItFromItsParent)
{
    TestNode* b = Node("b");
    b->SetObsolete(true);
    // The purge starts at b and not at the root, yet it has to repair the list that b is part of
    // by joining a to c.
    GameTree::Purge(b);
    EXPECT_EQ(Children(m_Root.get()), "a c");
    EXPECT_EQ(b->Count(), 1);
}

TEST_F(GameTreeTest, ReleasingChildrenGoesFromTheLastToTheFirst)
{
    // Keeps b alive after m_Nodes is cleared, which is why the log below has no "~b".
    SmartPtr<TestNode> kept(Node("b"));
    m_Nodes.clear();
    m_Log.clear();

    GameTree::ReleaseChildren(m_Root.get());

    // c goes first, b is let go without being destroyed, then a follows. The entry "~a" comes
    // before those of its children, which are again released from last to first.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"~c", "~a", "~a2", "~a1"}));
    EXPECT_EQ(m_Root->GetFirstChild(), nullptr);
    EXPECT_EQ(kept->Count(), 1);
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_EQ(kept->GetSibling(), nullptr);
}

TEST_F(GameTreeTest, ReleasingAManyThousandSiblingListNeedsNoDeepStack)
{
    GameNode* parent = Node("b");
    // Linked at the front: appending walks the list each time.
    for (int i = 0; i < 200000; ++i)
        GameTree::LinkNodeUnderAtFront(parent, new TestNode);
    GameTree::ReleaseChildren(parent);
    EXPECT_EQ(parent->GetFirstChild(), nullptr);
    // Only the nodes held by the test are left, so the whole long list has been freed.
    EXPECT_EQ(TestNode::s_Alive, static_cast<int>(m_Nodes.size()));
}

TEST_F(GameTreeTest, ChildLookupByName)
{
    TestNode* a = Node("a");
    // The names are repeated on purpose: x is now below a2 and b, and a1 below a and c.
    Node("a2")->AddChild(Make("x"));
    Node("b")->AddChild(Make("x"));
    Node("c")->AddChild(Make("a1"));

    EXPECT_EQ(m_Root->GetChild("b", false), Node("b"));
    EXPECT_EQ(m_Root->GetChild("a1", false), nullptr);
    EXPECT_EQ(m_Root->GetChild("a1", true), Node("a1"));
    // Depth first: a's subtree is searched before b.
    EXPECT_EQ(m_Root->GetChild("x", true), Node("a2")->GetFirstChild());
    EXPECT_EQ(m_Root->GetChild("", true), nullptr);
    EXPECT_EQ(m_Root->GetChild("a", true), a);

    // An obsolete child hides itself and its subtree.
    a->SetObsolete(true);
    EXPECT_EQ(m_Root->GetChild("a", true), nullptr);
    // With a hidden, the search goes on to the second nodes of those names, below b and c.
    EXPECT_EQ(m_Root->GetChild("x", true), Node("b")->GetFirstChild());
    EXPECT_EQ(m_Root->GetChild("a1", true), Node("c")->GetFirstChild());
}

TEST_F(GameTreeTest, TraversalVisitsASubtreeInPreOrder)
{
    std::vector<std::string> visited;
    // Returning false lets the traversal go on. Returning true ends it and becomes its result.
    auto record = [&](GameNode* node) {
        visited.push_back(node->GetName());
        return false;
    };
    EXPECT_FALSE(GameTree::Traverse(m_Root.get(), record));
    EXPECT_EQ(visited, (std::vector<std::string>{"", "a", "a1", "a2", "b", "c"}));

    // A scene with later sibling scenes: only its own subtree.
    visited.clear();
    EXPECT_FALSE(GameTree::Traverse(Node("a"), record));
    EXPECT_EQ(visited, (std::vector<std::string>{"a", "a1", "a2"}));

    visited.clear();
    EXPECT_TRUE(GameTree::Traverse(m_Root.get(), [&](GameNode* node) {
        visited.push_back(node->GetName());
        return node->GetName() == "a1";
    }));
    // The traversal ended at a1, so a2, b and c were not visited.
    EXPECT_EQ(visited, (std::vector<std::string>{"", "a", "a1"}));
}

TEST_F(GameTreeTest, TreeRelations)
{
    TestNode* a = Node("a");
    TestNode* a1 = Node("a1");
    TestNode* a2 = Node("a2");
    TestNode* c = Node("c");
    // A second tree with no link to the first, for the cases without a common ancestor.
    TestNode* loose = Make("loose");
    loose->AddChild(Make("loose child"));

    // Null has two causes here: a is the first child, and loose has no parent at all.
    EXPECT_EQ(GameTree::GetSiblingBefore(a), nullptr);
    EXPECT_EQ(GameTree::GetSiblingBefore(c), Node("b"));
    EXPECT_EQ(GameTree::GetSiblingBefore(loose), nullptr);

    // A node counts among its own ancestors: for a and its child a2 the result is a itself, and
    // for a1 with a1 it is a1.
    EXPECT_EQ(GameTree::GetCommonParent(a, a2), a);
    EXPECT_EQ(GameTree::GetCommonParent(a1, a2), a);
    EXPECT_EQ(GameTree::GetCommonParent(a1, c), m_Root.get());
    EXPECT_EQ(GameTree::GetCommonParent(a1, a1), a1);
    EXPECT_EQ(GameTree::GetCommonParent(a1, loose->GetFirstChild()), nullptr);

    // The question is whether both nodes belong to the same tree, not whether one is below the
    // other: a2 and c have only the root in common.
    EXPECT_TRUE(GameTree::IsNodeInTree(a2, c));
    EXPECT_TRUE(GameTree::IsNodeInTree(c, a1));
    EXPECT_TRUE(GameTree::IsNodeInTree(a1, m_Root.get()));
    EXPECT_FALSE(GameTree::IsNodeInTree(a1, loose));
    EXPECT_TRUE(GameTree::IsNodeInTree(loose->GetFirstChild(), loose));
}

namespace
{
// Nodes are hit where their screen box, set by SetBox, covers the point.
bool HitBox(GameNode* node, float x, float y)
{
    // The point is brought into the node's own coordinates, where the box starts at 0. The left
    // and top edges belong to the box and the right and bottom ones do not: with a width of 100,
    // 99.5 is a hit and 100 is not.
    const Point_t<float> p = node->ToLocal(x, y);
    // The root is a GameTree and no TestNode, so the cast gives null and the root is never hit.
    const TestNode* test = dynamic_cast<TestNode*>(node);
    return test && p.x >= 0 && p.y >= 0 && p.x < test->m_Width && p.y < test->m_Height;
}
} // namespace

TEST_F(GameTreeTest, TheTopmostNodeAtAPointIsTheFrontMostHit)
{
    // a and b overlap, a's child a1 lies over a.
    Node("a")->SetBox(100, 100);
    Node("a1")->SetBox(10, 10);
    Node("a1")->SetLocation(20, 20);
    Node("b")->SetBox(100, 100);
    // b now reaches from x = 50 to 150, so at x = 60 both a and b lie under the point.
    Node("b")->SetLocation(50, 0);
    std::vector<std::string> hitTested;
    // Notes each node that gets as far as the hit test, which shows the order of the search and
    // what was ruled out earlier.
    auto hit = [&](GameNode* node, float x, float y) {
        hitTested.push_back(node->GetName());
        return HitBox(node, x, y);
    };
    auto top = [&](float x, float y) {
        GameNode* found =
            GameTree::GetTopmostNodeAtPoint(m_Root.get(), x, y, GameTree::DefaultIsVisibleGameNode, hit, nullptr);
        return found ? found->GetName() : std::string("none");
    };

    EXPECT_EQ(top(60, 5), "b");    // the later sibling wins
    EXPECT_EQ(top(25, 25), "a1");  // a child beats its parent
    EXPECT_EQ(top(5, 5), "a");
    EXPECT_EQ(top(500, 5), "none");

    // With b out of the way, the same point falls through to a.
    Node("b")->SetVisible(false);
    EXPECT_EQ(top(60, 5), "a");
    Node("a")->SetVisible(false);
    EXPECT_EQ(top(25, 25), "none");  // a hides a1 as well
    Node("a")->SetVisible(true);
    Node("a")->SetObsolete(true);
    EXPECT_EQ(top(25, 25), "none");
    Node("a")->SetObsolete(false);

    // The hit test runs last, only on candidates, front to back.
    hitTested.clear();
    // The last function rules out a1 before the hit test, so a1 is missing from the list although
    // the point lies in its box. b is still invisible, but without a visibility function that does
    // not count, and it is tested.
    GameNode* found = GameTree::GetTopmostNodeAtPoint(
        m_Root.get(), 25, 25, nullptr, hit, [](GameNode* node) { return node->GetName() != "a1"; });
    EXPECT_EQ(found, Node("a"));
    // Later siblings come before earlier ones, and children before their parent. The search ends
    // with the first hit.
    EXPECT_EQ(hitTested, (std::vector<std::string>{"c", "b", "a2", "a"}));

    // Empty functions count as true: the front-most node of all.
    EXPECT_EQ(GameTree::GetTopmostNodeAtPoint(m_Root.get(), 0, 0, nullptr, nullptr, nullptr), Node("c"));
    // From a start node: that node, its later siblings and their descendants.
    EXPECT_EQ(GameTree::GetTopmostNodeAtPoint(Node("a1"), 0, 0, nullptr, nullptr,
                                              [](GameNode* node) { return node->GetName() != "a2"; }),
              Node("a1"));
}

TEST_F(GameTreeTest, TheTopmostSearchHandlesLongSiblingLists)
{
    GameNode* parent = Node("b");
    // Each node is linked at the front, so "0" ends up last in the list and is looked at first.
    // "17" is reached after 17 others.
    for (int i = 0; i < 100000; ++i)
        GameTree::LinkNodeUnderAtFront(parent, new TestNode(std::to_string(i)));
    GameNode* found = GameTree::GetTopmostNodeAtPoint(m_Root.get(), 0, 0, nullptr, nullptr,
                                                      [](GameNode* node) { return node->GetName() == "17"; });
    // The name is read through this pointer next, so a null result has to end the test here.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetName(), "17");
    GameTree::ReleaseChildren(parent);
}

TEST_F(GameTreeTest, RelocatingKeepsTheScreenPosition)
{
    Node("a")->SetLocation(100, 50);
    Node("a1")->SetLocation(10, 20);
    Node("c")->SetLocation(-30, 7);
    TestNode* a1 = Node("a1");

    // On the screen a1 is at 100 + 10 = 110 and 50 + 20 = 70. Under c, which is at (-30, 7), this
    // takes the local position 110 + 30 = 140 and 70 - 7 = 63.
    GameTree::RelocateGameNode(Node("c"), a1, true);
    EXPECT_EQ(a1->GetParent(), Node("c"));
    EXPECT_FLOAT_EQ(a1->GetScreenX(), 110);
    EXPECT_FLOAT_EQ(a1->GetScreenY(), 70);
    EXPECT_FLOAT_EQ(a1->GetX(), 140);
    EXPECT_FLOAT_EQ(a1->GetY(), 63);
    EXPECT_EQ(a1->Count(), 2);
}

TEST(GameNodeTransformTest, ChainedTransformationsOverThreeLevels)
{
    SmartPtr<GameTree> root(new GameTree(nullptr));
    TestNode* scene = new TestNode("scene");
    TestNode* panel = new TestNode("panel");
    TestNode* item = new TestNode("item");
    // AddChild returns the child it has linked, so the chain nests each node in the one before.
    root->AddChild(scene)->AddChild(panel)->AddChild(item);
    scene->SetLocation(100, 50);
    panel->SetLocation(-20, 30);
    item->SetLocation(5, 6);

    // The offsets add up along the path: 100 - 20 + 5 = 85 and 50 + 30 + 6 = 86.
    EXPECT_FLOAT_EQ(item->GetScreenX(), 85);
    EXPECT_FLOAT_EQ(item->GetScreenY(), 86);
    EXPECT_EQ(item->GetScreenLocation(), Point_t<float>(85, 86));
    // The position of the panel on the screen: 100 - 20 = 80 and 50 + 30 = 80.
    EXPECT_FLOAT_EQ(item->GetParentX(), 80);
    EXPECT_FLOAT_EQ(item->GetParentY(), 80);
    EXPECT_FLOAT_EQ(root->GetParentX(), 0);
    EXPECT_EQ(item->ToGlobal(1, 2), Point_t<float>(86, 88));
    EXPECT_EQ(item->ToLocal(86, 88), Point_t<float>(1, 2));
    EXPECT_EQ(panel->ToLocal(0, 0), Point_t<float>(-80, -80));

    // Up to, not including, a stop node; with or without the node itself.
    Matrix3x3 m;
    // The item is left out and the walk stops before the scene, so the panel's offset alone
    // remains.
    EXPECT_TRUE(item->BuildToGlobalTransformation(m, scene, false));
    EXPECT_FLOAT_EQ(m.m02, -20);
    EXPECT_FLOAT_EQ(m.m12, 30);
    Matrix3x3 back;
    // With the item the offset is (-20 + 5, 30 + 6) = (-15, 36), and the way back to local
    // coordinates has the opposite signs.
    EXPECT_TRUE(item->BuildToLocalTransformation(back, scene, true));
    EXPECT_FLOAT_EQ(back.m02, 15);
    EXPECT_FLOAT_EQ(back.m12, -36);
    Matrix3x3 none;
    // Stopping at the node itself leaves nothing to combine, which is reported as false.
    EXPECT_FALSE(item->BuildToGlobalTransformation(none, item, true));

    // Bounding boxes: scene 0..10, panel 0..40 by 0..20, item 0..4; in screen
    // coordinates from the root's identity.
    scene->SetBox(10, 10);
    panel->SetBox(40, 20);
    item->SetBox(4, 4);
    // On the screen the scene covers (100, 50) to (110, 60) and the panel (80, 80) to (120, 100).
    // The item lies within the panel, so these two decide the result. The first flag takes in the
    // children and the second the node itself.
    const Region_t<float> all = scene->CalculateBoundingBox(true, true, Matrix3x3());
    EXPECT_EQ(all, Region_t<float>(80, 50, 120, 100));
    // The children alone, then the node alone.
    EXPECT_EQ(scene->CalculateBoundingBox(true, false, Matrix3x3()), Region_t<float>(80, 80, 120, 100));
    // With neither the children nor the node itself there is nothing to enclose.
    EXPECT_EQ(scene->CalculateBoundingBox(false, false, Matrix3x3()), g_EmptyRegionF);
    // Relative to the scene: the panel in the scene's coordinates.
    EXPECT_EQ(panel->CalculateBoundingBox(true, true, scene), Region_t<float>(-20, 30, 20, 50));
    EXPECT_EQ(item->CalculateBoundingBox(false, true, root.get()), Region_t<float>(85, 86, 89, 90));
}

TEST(GameNodeTransformTest, ATinyOffsetIsNoTransformation)
{
    SmartPtr<GameTree> root(new GameTree(nullptr));
    TestNode* parent = new TestNode("parent");
    TestNode* node = new TestNode("node");
    root->AddChild(parent)->AddChild(node);
    // So small an offset is treated as none: the builders return false and points pass through
    // unchanged.
    node->SetLocation(0.0005f, -0.0008f);

    Matrix3x3 m;
    EXPECT_FALSE(node->BuildToGlobalTransformation(m));
    EXPECT_FALSE(node->BuildToLocalTransformation(m));
    EXPECT_FALSE(node->BuildLocalToScreenTransformation(m));
    EXPECT_EQ(node->ToGlobal(3, 4), Point_t<float>(3, 4));
    EXPECT_EQ(node->ToLocal(3, 4), Point_t<float>(3, 4));
    EXPECT_FLOAT_EQ(node->GetScreenX(), 0);

    // The parent's offset is large enough to count. The child then reports the parent's position
    // of 7, without its own 0.0005 added.
    parent->SetLocation(7, 0);
    EXPECT_FLOAT_EQ(node->GetScreenX(), parent->GetScreenX());
    EXPECT_FLOAT_EQ(node->GetScreenY(), parent->GetScreenY());
}
