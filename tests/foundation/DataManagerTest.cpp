/*
 * Tests how property stores become typed values and game objects. The fixture builds an
 * application whose object factory knows the value types and three node types, gives its
 * DataManager two store files and reloads it. The tests then look at what reached the
 * BasicProperties and construct scenes, dialogs and blueprint objects by name. The global g_App
 * owns these parts, so every fixture test starts with a new one and drops it at the end. Problems
 * while loading or building show up as message boxes, which the headless platform counts. The last
 * test uses a BasicProperties alone, without application or stores.
 */
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "core/Utils.h"
#include "foundation/LuaFixture.h"
#include "foundation/TestNodes.h"
#include "framework/Application.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "script/LuaTableRef.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// Adds nothing but a type of its own, as do the two classes below, so that a dynamic_cast can tell
// which factory made a node.
class SceneNode : public DescribedNode
{
};
class DialogNode : public DescribedNode
{
};
class SpriteNode : public DescribedNode
{
};

std::string Fixture(const std::string& name)
{
    return TestSupport::SourceDir() + "/tests/foundation/fixtures/data/" + name;
}

// A test application with what the manifest commands "basicproperties" and
// "datamanager" make, over the two fixture stores.
class DataManagerTest : public LuaFixture
{
protected:
    void SetUp() override
    {
        LuaFixture::SetUp();
        g_App = std::make_shared<Application>("properties/application.xml");
        g_App->m_ObjectFactory = std::make_shared<ObjectFactory>();
        ObjectFactory& factory = *g_App->m_ObjectFactory;
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        // One BasicProperties object serves as the factory for all seven value types: "creating"
        // such a value stores it there and returns no object.
        for (const char* type : {"Integer", "Double", "Float", "Boolean", "String", "Node", "Vector"})
            factory.SetFactory(type, g_App->m_BasicProperties);
        // TestWidget is left unregistered, which SCENE_BROKEN needs for its "Type not found"
        // message.
        factory.SetFactory("TestScene", std::make_shared<NodeFactory<SceneNode>>());
        factory.SetFactory("TestDialog", std::make_shared<NodeFactory<DialogNode>>());
        factory.SetFactory("TestSprite", std::make_shared<NodeFactory<SpriteNode>>());
        g_App->m_DataManager = std::make_shared<DataManager>(g_App->m_ObjectFactory);
        m_Data = g_App->m_DataManager.get();
        m_Data->AddFile(Fixture("StoreA.xml"));
        m_Data->AddFile(Fixture("StoreB.xml"));
        // Counted before the load, so that a box raised by Reload itself already counts as new.
        m_Boxes = TestSupport::Headless().GetMessageBoxCount();
        m_Data->Reload();
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the application was made on top of the base fixture, so it is
        // released first.
        g_App.reset();
        LuaFixture::TearDown();
    }

    int NewBoxes() const { return TestSupport::Headless().GetMessageBoxCount() - m_Boxes; }
    BasicProperties& Properties() { return *g_App->m_BasicProperties; }

    template <class T>
    T* Built(const SmartPtr<GameNode>& node)
    {
        // Null for a node of another type, so ASSERT_TRUE on the result checks the type as well.
        // The pointer is borrowed: the caller's SmartPtr must outlive it.
        return dynamic_cast<T*>(node.get());
    }

    // Borrowed from g_App, so it must not be used after TearDown has reset the application.
    DataManager* m_Data = nullptr;
    int m_Boxes = 0;
};
} // namespace

TEST_F(DataManagerTest, ValuesOfTheStoresReachTheBasicProperties)
{
    EXPECT_EQ(Properties().m_IntProperties["LIVES"], 3);
    EXPECT_EQ(Properties().m_IntProperties["START_LEVEL"], 3);
    // "properties" are read after the values at the root.
    EXPECT_EQ(Properties().m_IntProperties["ORDER"], 2);
    // 9.5 and 2.5 have exact binary forms, so they can be compared without a tolerance.
    EXPECT_EQ(Properties().m_DoubleProperties["GRAVITY"], 9.5);
    // A later store's value replaces an earlier one's.
    EXPECT_EQ(Properties().m_FloatProperties["SPEED"], 2.5f);
    EXPECT_TRUE(Properties().m_BoolProperties["ZERO"]);
    EXPECT_FALSE(Properties().m_BoolProperties["OFF"]);
    EXPECT_EQ(Properties().m_StringProperties["TITLE"], "Quarrix");
    // Stores keep their white space.
    EXPECT_EQ(Properties().m_StringProperties["TWO_LINES"], "first\n  second");
    // ASSERT, not EXPECT, because the next line dereferences the pointer.
    ASSERT_TRUE(Properties().m_NodeProperties["BOARD"]);
    EXPECT_EQ(Properties().m_NodeProperties["BOARD"]->GetPropString("rows"), "16");
    ASSERT_TRUE(Properties().m_VectorProperties["LEVELS"]);
    EXPECT_EQ(Properties().m_VectorProperties["LEVELS"]->GetCount(), 2);
    EXPECT_EQ(NewBoxes(), 0);
}

TEST_F(DataManagerTest, DescriptionsAreBuiltByTheirTypeAndInheritSetupsOfAnyStore)
{
    SmartPtr<GameNode> scene = m_Data->ConstructScene("SCENE_A");
    ASSERT_TRUE(Built<SceneNode>(scene));
    EXPECT_EQ(Built<SceneNode>(scene)->Text("title"), "second file");

    // Its setup is defined only in the later store.
    SmartPtr<GameNode> dialog = m_Data->ConstructDialog("DIALOG_MENU");
    ASSERT_TRUE(Built<DialogNode>(dialog));
    EXPECT_EQ(Built<DialogNode>(dialog)->Text("title"), "Menu");
    EXPECT_EQ(Built<DialogNode>(dialog)->Text("font"), "FONT_BIG");
    EXPECT_EQ(Built<DialogNode>(dialog)->m_X, 40);
    // The reference is used up when the setup is merged: the node's description has the inherited
    // font but no "setup" property left.
    EXPECT_FALSE(Built<DialogNode>(dialog)->m_Description->HasProperty("setup"));

    // And the other way round.
    SmartPtr<GameNode> pause = m_Data->ConstructDialog("DIALOG_PAUSE");
    ASSERT_TRUE(Built<DialogNode>(pause));
    EXPECT_EQ(Built<DialogNode>(pause)->Text("font"), "FONT_SMALL");
    SmartPtr<GameNode> local = m_Data->ConstructScene("SCENE_LOCAL");
    ASSERT_TRUE(Built<SceneNode>(local));
    EXPECT_EQ(Built<SceneNode>(local)->Text("font"), "FONT_SMALL");

    SmartPtr<GameNode> star = m_Data->ConstructBlueprintObject("BLUEPRINT_STAR");
    ASSERT_TRUE(Built<SpriteNode>(star));
    EXPECT_EQ(Built<SpriteNode>(star)->m_X, 7);
    // Compares pointers: the node shares the description that the manager keeps and does not get a
    // copy.
    EXPECT_EQ(m_Data->GetBlueprintNode("BLUEPRINT_STAR"), Built<SpriteNode>(star)->m_Description);
    SmartPtr<GameNode> moon = m_Data->ConstructBlueprintObject("BLUEPRINT_MOON");
    ASSERT_TRUE(Built<SpriteNode>(moon));
    EXPECT_EQ(Built<SpriteNode>(moon)->m_X, 9);
    ASSERT_NE(m_Data->GetSetupNode("SETUP_BUTTONS"), nullptr);
    EXPECT_EQ(NewBoxes(), 0);
}

TEST_F(DataManagerTest, MissingNamesGiveNothingAndUnknownTypesSaySo)
{
    // A name that is not found is no error: the result is null and no box appears. Only a
    // description whose type has no factory raises one.
    EXPECT_FALSE(m_Data->ConstructScene("SCENE_NOPE"));
    // SCENE_A exists, but as a scene, so neither the dialog lookup here nor the blueprint lookup
    // below finds it.
    EXPECT_FALSE(m_Data->ConstructDialog("SCENE_A"));
    EXPECT_FALSE(m_Data->ConstructBlueprintObject(""));
    EXPECT_EQ(m_Data->GetBlueprintNode("SCENE_A"), nullptr);
    EXPECT_EQ(NewBoxes(), 0);

    EXPECT_FALSE(m_Data->ConstructScene("SCENE_BROKEN"));
    EXPECT_EQ(NewBoxes(), 1);
    EXPECT_EQ(TestSupport::Headless().GetLastMessageBox(),
              ": Type not found: TestWidget in SCENE_BROKEN (Check: TestWidget)");

    // Without the object factory nothing is built.
    g_App->m_ObjectFactory.reset();
    // SCENE_A is a good description, so the null comes from the factory alone. Having been given
    // the factory in its constructor does not let the manager go on building without the
    // application's pointer.
    EXPECT_FALSE(m_Data->ConstructScene("SCENE_A"));
}

TEST_F(DataManagerTest, AReloadRebuildsTheIndexesAndGoesOnPastAMissingStore)
{
    // Taken before the reload: indexes that were added to instead of rebuilt would give a larger
    // number afterwards.
    const int scenes = m_Data->GetScenes().GetOrderedProperties().size();
    // Spoils the value, so that the 3 expected below proves the store was read again.
    Properties().m_IntProperties["LIVES"] = 0;
    m_Data->AddFile(Fixture("Missing.xml"));

    m_Data->Reload();

    EXPECT_EQ(NewBoxes(), 1);
    EXPECT_EQ(m_Data->GetScenes().GetOrderedProperties().size(), scenes);
    EXPECT_EQ(Properties().m_IntProperties["LIVES"], 3);
    EXPECT_TRUE(m_Data->ConstructDialog("DIALOG_MENU"));
}

TEST_F(DataManagerTest, StringsFallBackToThePlatformKey)
{
    struct Case
    {
        // Null means that the key is not set at all, which is not the same as an empty text.
        const char* title;
        const char* titleMac;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "mac", "mac"},
        {"general", "mac", "general"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases)
    {
        // A fresh object for each case, so that neither the fixture's stores nor the case before
        // can supply a string.
        BasicProperties strings;
        if (c.title)
            strings.m_StringProperties["TITLE"] = c.title;
        if (c.titleMac)
            strings.m_StringProperties["TITLE_MAC"] = c.titleMac;
        EXPECT_EQ(strings.GetString("TITLE"), c.expected);
        // Holds in the last case too, where TITLE_MAC was never set: GetString leaves an entry
        // behind for the platform key it tried, so a lookup can change the map.
        EXPECT_TRUE(strings.m_StringProperties.count("TITLE_MAC"));
        // HasString looks at the plain key only. In the first case it says false although
        // GetString found "mac".
        EXPECT_EQ(strings.HasString("TITLE"), c.title != nullptr);
    }
}

TEST_F(DataManagerTest, TheGroupingSymbolUnderscoreIsAnEnSpace)
{
    // The expected bytes are U+2002 in UTF-8. The comma set next comes back unchanged at the very
    // next call, so the symbol is not cached.
    EXPECT_EQ(Utils::GetDigitGroupingSymbol("CTEXT_DIGIT_GROUPING_SYMBOL"), "\xE2\x80\x82");
    Properties().m_StringProperties["CTEXT_DIGIT_GROUPING_SYMBOL"] = ",";
    EXPECT_EQ(Utils::GetDigitGroupingSymbol("CTEXT_DIGIT_GROUPING_SYMBOL"), ",");
}

// The bound functions hold a plain pointer to the application's BasicProperties, so scripts may
// call them only while g_App keeps it alive.
TEST_F(DataManagerTest, ScriptsReadTheStringTable)
{
    // As the application's set-up binds them.
    BasicProperties* strings = g_App->m_BasicProperties.get();
    (*m_Lua)["tzn"]["getString"] = std::function<const std::string&(const std::string&)>(
        std::bind(&BasicProperties::GetString, strings, std::placeholders::_1));
    (*m_Lua)["tzn"]["hasString"] = std::function<bool(const std::string&)>(
        std::bind(&BasicProperties::HasString, strings, std::placeholders::_1));

    LuaVar result = Neutral([&] {
        return m_Lua->RunFile(TestSupport::SourceDir() + "/tests/foundation/scripts/strings.lua",
                              LuaState::NOT_RELOADABLE);
    });

    ASSERT_TRUE(result.IsTable());
    EXPECT_EQ(static_cast<std::string>(result["title"]), "Quarrix");
    EXPECT_EQ(static_cast<std::string>(result["macOnly"]), "Mac only");
    EXPECT_TRUE(result["missing"] == "");
    EXPECT_TRUE(result["hasTitle"] == true);
    // The fallback serves getString only: the script gets the text "Mac only" and yet hasString
    // denies the key.
    EXPECT_TRUE(result["hasMacOnly"] == false);
    EXPECT_TRUE(result["hasMissing"] == false);
    // Asking for MISSING went on to MISSING_MAC and left an entry there, which HasString finds
    // although its text is empty.
    EXPECT_TRUE(strings->HasString("MISSING_MAC"));
}

TEST(BasicPropertiesTest, TakesValuesByTypeAndBuildsNothing)
{
    BasicProperties properties;
    // The node and the vector are shared because the maps keep these very objects. The values
    // below are only read, and the sprite is not kept, so those can live on the stack.
    auto node = std::make_shared<PropertyNode>("BOARD", "Node");
    auto vector = std::make_shared<PropertyVector>("LEVELS");
    PropertyValue boolean("ZERO", "Boolean", "0");
    PropertyValue empty("EMPTY", "Boolean", "");
    PropertyValue untyped("PLAIN", "", "text");
    PropertyNode sprite("logo", "Sprite");

    AbstractProperty* const inputs[] = {node.get(), vector.get(), &boolean, &empty, &untyped, &sprite, nullptr};
    for (AbstractProperty* property : inputs)
        EXPECT_FALSE(properties.CreateObject(property));

    EXPECT_EQ(properties.m_NodeProperties["BOARD"], node);
    EXPECT_EQ(properties.m_VectorProperties["LEVELS"], vector);
    // Any text counts as true, even "0"; the empty text is false.
    EXPECT_TRUE(properties.m_BoolProperties["ZERO"]);
    EXPECT_FALSE(properties.m_BoolProperties["EMPTY"]);
    // A value without a type is dropped, not taken for a String.
    EXPECT_TRUE(properties.m_StringProperties.empty());
    // The one entry is BOARD: the Sprite node left nothing behind.
    EXPECT_EQ(properties.m_NodeProperties.size(), 1u);
}
