/*
 * Checks how ObjectFactory turns a type name, a property description or a Lua table into an
 * object. SetUp registers "Sprite" for nodes and "Record" for shared objects, two separate
 * registries, and each test then creates objects and inspects them through a dynamic cast. Failed
 * lookups return an empty pointer and are reported in a message box, which the headless test
 * support counts and remembers. NewBoxes thus tells a reported failure from a silent one.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "foundation/LuaFixture.h"
#include "foundation/ScriptNode.h"
#include "foundation/TestNodes.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
class ObjectFactoryTest : public LuaFixture
{
protected:
    void SetUp() override
    {
        LuaFixture::SetUp();
        m_Factory.SetFactory("Sprite", std::make_shared<NodeFactory<DescribedNode>>());
        m_Factory.SetSharedFactory("Record", std::make_shared<ObjectSharedFactory<DescribedRecord>>());
        m_Boxes = TestSupport::Headless().GetMessageBoxCount();
    }

    // Counts from the baseline taken in SetUp, so boxes shown by earlier tests don't matter.
    int NewBoxes() const { return TestSupport::Headless().GetMessageBoxCount() - m_Boxes; }

    ObjectFactory m_Factory;
    int m_Boxes = 0;
};

std::string g_HookedName;
// Stands in for the lookup: it records the requested name, then builds a "Sprite" whatever that
// name was. It returns an empty pointer if no such factory is registered.
SmartPtr<GameNode> MakeMarker(const std::string& name, AbstractProperty*, ObjectFactory::FactoryMap& factories)
{
    g_HookedName = name;
    auto found = factories.find("Sprite");
    return found == factories.end() ? SmartPtr<GameNode>() : found->second->CreateObject(LuaVar());
}
} // namespace

TEST_F(ObjectFactoryTest, ADescriptionBuildsTheClassItsTypeNames)
{
    auto logo = std::make_shared<PropertyNode>("logo", "Sprite");
    logo->InsertValue(new PropertyValue("x", "12", true));

    SmartPtr<GameNode> built = m_Factory.CreateObject(logo.get());

    auto* node = dynamic_cast<DescribedNode*>(built.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_Description, logo.get());
    // The description holds the text "12"; the node must have read it as a number.
    EXPECT_EQ(node->m_X, 12);
    EXPECT_EQ(NewBoxes(), 0);
}

TEST_F(ObjectFactoryTest, AnUnknownTypeIsReportedAndGivesNothing)
{
    auto logo = std::make_shared<PropertyNode>("logo", "Sprit");
    EXPECT_FALSE(m_Factory.CreateObject(logo.get()));
    EXPECT_EQ(NewBoxes(), 1);
    EXPECT_EQ(TestSupport::Headless().GetLastMessageBox(), ": Type not found: Sprit in logo (Check: Sprit)");

    EXPECT_FALSE(m_Factory.CreateObject("Sprit"));
    EXPECT_EQ(TestSupport::Headless().GetLastMessageBox(), ": Type not found: Sprit");

    // "Sprite" is registered, but only for nodes, so the shared lookup fails. The message names
    // the requested type first and the description's own type after "Check:", which is why the two
    // differ here.
    EXPECT_FALSE(m_Factory.CreateSharedObject("Sprite", logo.get()));
    EXPECT_EQ(TestSupport::Headless().GetLastMessageBox(), ": Type not found: Sprite in logo (Check: Sprit)");

    LuaVar table = Eval("{class = 'Nope'}");
    EXPECT_FALSE(m_Factory.CreateObject(table));
    EXPECT_EQ(TestSupport::Headless().GetLastMessageBox(),
              ": Type not found: Nope in Lua {\n\t\"class\" = \"Nope\"\n}\n");
    EXPECT_FALSE(m_Factory.CreateSharedObject(table));
    // One box for each of the five failed requests so far: three by name or description and two by
    // table.
    EXPECT_EQ(NewBoxes(), 5);

    // A null description is no request at all.
    EXPECT_FALSE(m_Factory.CreateObject(static_cast<AbstractProperty*>(nullptr)));
    EXPECT_FALSE(m_Factory.CreateSharedObject(static_cast<AbstractProperty*>(nullptr)));
    EXPECT_EQ(NewBoxes(), 5);
}

TEST_F(ObjectFactoryTest, TablesNameTheirClassOrBuildASprite)
{
    // A table without a class falls back to "Sprite" when a node is asked for.
    SmartPtr<GameNode> sprite = m_Factory.CreateObject(Eval("{x = 3}"));
    auto* node = dynamic_cast<DescribedNode*>(sprite.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_X, 3);

    std::shared_ptr<BaseObject> record = m_Factory.CreateSharedObject(Eval("{class = 'Record', x = 4}"));
    ASSERT_TRUE(std::dynamic_pointer_cast<DescribedRecord>(record));
    EXPECT_EQ(std::static_pointer_cast<DescribedRecord>(record)->m_X, 4);

    // Shared objects have no default class, and say nothing.
    EXPECT_FALSE(m_Factory.CreateSharedObject(Eval("{x = 3}")));
    // A class that is a number is treated like a missing one: no object and no message.
    EXPECT_FALSE(m_Factory.CreateSharedObject(Eval("{class = 5}")));
    EXPECT_EQ(NewBoxes(), 0);
}

TEST_F(ObjectFactoryTest, DescriptionsThatAreNoNodeGiveTheObjectNone)
{
    // The value's type, "Sprite", still selects the factory. The node gets its properties set, but
    // with a null description, because a PropertyValue is not a PropertyNode.
    PropertyValue value("logo", "Sprite", "text");
    SmartPtr<GameNode> built = m_Factory.CreateObject(&value);
    auto* node = dynamic_cast<DescribedNode*>(built.get());
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->m_PropertiesSet);
    EXPECT_EQ(node->m_Description, nullptr);
}

TEST_F(ObjectFactoryTest, ALaterRegistrationReplacesAndTheListIsSorted)
{
    ObjectFactory factory;
    factory.SetFactory("b", std::make_shared<NodeFactory<DescribedNode>>());
    factory.SetFactory("a", std::make_shared<NodeFactory<DescribedNode>>());
    factory.SetSharedFactory("c", std::make_shared<ObjectSharedFactory<DescribedRecord>>());
    factory.SetSharedFactory("a", std::make_shared<ObjectSharedFactory<DescribedRecord>>());
    auto list = factory.GetListOfObjectTypes();
    // "a" is registered once for nodes and once for shared objects, so it is listed twice.
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), (std::vector<std::string>{"a", "a", "b", "c"}));

    // Replaces the node entry "a" and leaves the shared one alone, so the list still has four
    // names.
    factory.SetFactory("a", std::make_shared<NodeFactory<OtherNode>>());
    EXPECT_TRUE(dynamic_cast<OtherNode*>(factory.CreateObject("a").get()));
    EXPECT_EQ(factory.GetListOfObjectTypes().size(), 4);
}

TEST_F(ObjectFactoryTest, AHookReplacesTheLookup)
{
    // With the hook set, the unregistered name "Anything" yields an object and no message box, so
    // the hook runs instead of the normal lookup and not after it fails.
    m_Factory.m_CreateObjectHook = &MakeMarker;
    SmartPtr<GameNode> built = m_Factory.CreateObject("Anything", static_cast<AbstractProperty*>(nullptr));
    EXPECT_TRUE(dynamic_cast<DescribedNode*>(built.get()));
    EXPECT_EQ(g_HookedName, "Anything");
    EXPECT_EQ(NewBoxes(), 0);
}
