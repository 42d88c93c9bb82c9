/*
 * Checks how a node's "setup" value makes it inherit from a named node held by the data manager,
 * and how a rectangle is worked out from a node's values. The fixture puts a new application with
 * its own data manager into the global g_App; tests register setup nodes there, and Setup() on
 * another node finds them by name. Inherited children are shared, not copied, so one object can
 * sit in several nodes at once. The rectangle test stands apart and uses no application.
 */
#include <gtest/gtest.h>

#include "framework/Application.h"
#include "io/DataManager.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "math/Rectangle.h"

using namespace TZ2;

namespace
{
std::shared_ptr<PropertyValue> Untyped(const std::string& name, const std::string& text)
{
    return std::make_shared<PropertyValue>(name, text, true);
}
} // namespace

// Setup inheritance asks the application's data manager for setup nodes.
class PropertySetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application has to exist before its data manager can be set. Both are made anew for
        // each test, so setup nodes do not carry over from one to the next.
        g_App = std::make_shared<Application>("properties/application.xml");
        g_App->m_DataManager = std::make_shared<DataManager>();
    }
    void TearDown() override { g_App.reset(); }

    std::shared_ptr<PropertyNode> AddSetup(const std::string& name)
    {
        // Returns the node after it is registered, so a test can go on filling it through the
        // pointer.
        return g_App->m_DataManager->GetSetups().InsertNode(name, "Node");
    }
};

TEST_F(PropertySetupTest, NodeTakesOverWhatItLacks)
{
    auto s = AddSetup("S");
    s->InsertProperty(Untyped("x", "2"));
    auto y = s->InsertProperty(Untyped("y", "3"));

    PropertyNode node("n", "Sprite");
    node.InsertProperty(Untyped("x", "1"));
    node.InsertProperty(Untyped("setup", "S"));
    node.Setup();
    EXPECT_EQ(node.GetPropString("x"), "1");
    // Compares pointers: the node holds the very object that S holds. Its own "x" stays "1", since
    // only names it lacks are taken over.
    EXPECT_EQ(node.GetProperty("y"), y);
    EXPECT_FALSE(node.HasProperty("setup"));

    // The writer walks the ordered list, so the "setup" entry is still written.
    PropertyStore store;
    store.InsertProperty(node.Clone());
    EXPECT_NE(store.ToXMLText().find("setup=\"S\""), std::string::npos);
}

TEST_F(PropertySetupTest, SetupTakesTheSetupNodeAsItStands)
{
    // Names sort "scenes" before "setups": the scene takes A's children before A inherits from B.
    PropertyStore store;
    auto setups = store.InsertNode("setups", "Node");
    auto a = setups->InsertNode("A", "Node");
    a->InsertProperty(Untyped("setup", "B"));
    a->InsertProperty(Untyped("own", "1"));
    auto b = setups->InsertNode("B", "Node");
    b->InsertProperty(Untyped("z", "1"));
    // A and B sit both in the store's tree and in the data manager, so store.Setup() visits the
    // same objects that the lookup by name finds.
    g_App->m_DataManager->GetSetups().InsertProperty(a);
    g_App->m_DataManager->GetSetups().InsertProperty(b);
    auto scene = store.InsertNode("scenes", "Node")->InsertNode("SCENE", "Scene");
    scene->InsertProperty(Untyped("setup", "A"));

    store.Setup();
    EXPECT_EQ(scene->GetPropString("own"), "1");
    // The scene's own entry "A" is gone, and A's entry "B", still pending at that moment, was
    // taken over like any other child. It is not followed further, so "z" reaches A but not the
    // scene.
    EXPECT_EQ(scene->GetPropString("setup"), "B");
    EXPECT_FALSE(scene->HasProperty("z"));
    EXPECT_TRUE(a->HasProperty("z"));
}

TEST_F(PropertySetupTest, UnknownSetupInheritsNothingAndStops)
{
    PropertyNode node("n", "Node");
    node.InsertProperty(Untyped("setup", "Nowhere"));
    auto child = node.InsertNode("child", "Node");
    child->InsertProperty(Untyped("setup", "Nowhere"));
    node.Setup();
    EXPECT_FALSE(node.HasProperty("setup"));
    // The children are not set up.
    EXPECT_TRUE(child->HasProperty("setup"));

    // With no application there is nowhere to look, yet the call must return normally and still
    // use up the "setup" entry.
    g_App.reset();
    child->Setup();
    EXPECT_FALSE(child->HasProperty("setup"));
}

TEST_F(PropertySetupTest, SetupThatReachesItselfAgainEnds)
{
    // S holds a node that inherits from S: a cycle in the data.
    auto s = AddSetup("S");
    auto inner = s->InsertNode("inner", "Node");
    inner->InsertProperty(Untyped("setup", "S"));
    PropertyNode node("n", "Node");
    node.InsertProperty(Untyped("setup", "S"));
    // The node takes "inner" from S; then "inner" takes S's children, which are just itself, and
    // so ends up as its own child. The call has to return instead of descending without end.
    node.Setup();
    EXPECT_EQ(node.GetNode("inner"), inner);
    EXPECT_EQ(inner->GetNode("inner"), inner);
    // The data made the node hold itself; let go of it.
    inner->Clear();
}

TEST(RectangleFromProperties, ReadsSizesThenEdges)
{
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> keys;
        Rectangle_t<int> expected;
    };
    // An edge combines with the size to give the position: maxx 50 and width 10 give x = 50 - 10 =
    // 40, although the edge was inserted first. With width -10, minx 0 is the far end, so x = 0 +
    // 10 = 10, and y = 8 - 3 = 5. Keys that are absent count as 0.
    const Case cases[] = {
        {{{"x", "1"}, {"y", "2"}, {"width", "3"}, {"height", "4"}}, {1, 2, 3, 4}},
        {{{"maxx", "50"}, {"width", "10"}}, {40, 0, 10, 0}},
        {{{"width", "-10"}, {"minx", "0"}, {"maxy", "8"}, {"height", "3"}}, {10, 5, -10, 3}},
        {{}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        PropertyNode node("r", "Node");
        for (const auto& key : c.keys)
            node.InsertProperty(Untyped(key.first, key.second));
        EXPECT_EQ(Rectangle_t<int>(&node), c.expected) << c.keys.size() << " keys";
    }

    PropertyNode node("r", "Node");
    node.InsertProperty(Untyped("width", "2.5"));
    node.InsertProperty(Untyped("maxx", "10"));
    EXPECT_EQ(Rectangle_t<float>(&node), Rectangle_t<float>(7.5f, 0, 2.5f, 0));
    // A property that is not a node has no values to read and gives the default rectangle.
    PropertyValue notANode("v", "1", true);
    EXPECT_EQ(Rectangle_t<int>(&notANode), Rectangle_t<int>());
}
