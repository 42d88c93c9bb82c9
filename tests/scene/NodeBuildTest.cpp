/*
 * Tests building node trees from XML stores, XML parsed from memory and Lua tables, and saving a
 * node back to a table. Trees are compared as one line of text from Describe, which shows
 * structure, order and properties together. Tests that look up a scene or blueprint by name call
 * LoadStore first. A count of message boxes taken in SetUp tells failures that are reported from
 * those that pass silently.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "core/SmartPtr.h"
#include "core/Utils.h"
#include "framework/Application.h"
#include "node/Blueprint.h"
#include "io/DataManager.h"
#include "io/PropertyStore.h"
#include "scene/EngineFixture.h"
#include "scene/TestNode.h"
#include "script/LuaTableRef.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// Name, position, flags and tag of a node and, in brackets, of its children.
std::string Describe(const GameNode* node)
{
    // Values at their defaults are left out, so a plain node is just its quoted name. Children
    // follow depth first in sibling order, for example "'broken' ['kept']".
    std::string text = "'" + node->GetName() + "'";
    // One coordinate other than 0 is enough to print both: x 0 and y 4 give "at 0,4". %g drops
    // trailing zeros.
    if (node->GetX() != 0 || node->GetY() != 0)
        text += " at " + Utils::Printf("%g,%g", node->GetX(), node->GetY());
    if (!node->IsVisible())
        text += " hidden";
    if (node->IsSuspended())
        text += " suspended";
    if (node->GetTag() != 0)
        text += " tag " + std::to_string(node->GetTag());
    if (node->GetFirstChild())
    {
        text += " [";
        for (const GameNode* child = node->GetFirstChild(); child; child = child->GetSibling())
            text += (child == node->GetFirstChild() ? "" : ", ") + Describe(child);
        text += "]";
    }
    return text;
}

class NodeBuildTest : public EngineFixture
{
protected:
    void LoadStore()
    {
        // Added before the reload, so that the reload takes the file in.
        g_App->m_DataManager->AddFile(TestDataDir() + "/stores/tree.xml");
        g_App->m_DataManager->Reload();
    }

    // Message boxes shown since SetUp, whatever the count was before.
    int NewBoxes() const { return TestSupport::Headless().GetMessageBoxCount() - m_Boxes; }

    void SetUp() override
    {
        EngineFixture::SetUp();
        // Read after the base SetUp, so that a box shown while the engine starts is not blamed on
        // the test.
        m_Boxes = TestSupport::Headless().GetMessageBoxCount();
    }

    int m_Boxes = 0;
};
} // namespace

TEST_F(NodeBuildTest, ATreeFromAnXmlStoreWithABlueprintChild)
{
    LoadStore();
    SmartPtr<GameNode> scene = g_App->m_DataManager->ConstructScene("SCENE_TREE");
    ASSERT_TRUE(scene);
    EXPECT_EQ(Describe(scene.get()), "'scene' at 10.5,-20 suspended ['first' at 1,0, 'badge' at 5,6 tag 3 "
                                     "['badge inner' hidden], 'third' hidden tag 7]");
    // The class named in the store decides the type, although the tree hands out GameNode
    // pointers. The static cast further down relies on this.
    EXPECT_NE(dynamic_cast<TestNode*>(scene->GetFirstChild()), nullptr);
    // The missing blueprint builds nothing, silently.
    EXPECT_EQ(NewBoxes(), 0);

    // Each child is held by the tree alone; every node has its script table.
    for (GameNode* child = scene->GetFirstChild(); child; child = child->GetSibling())
    {
        EXPECT_EQ(child->GetParent(), scene.get());
        EXPECT_EQ(static_cast<GameNode*>(child->GetLuaTable()), child);
    }
    // A count of 1 means that the reference used while building was given up; one left over would
    // keep the node alive after its tree.
    EXPECT_EQ(static_cast<TestNode*>(scene->GetFirstChild())->Count(), 1);

    // Every blueprint use is a new object.
    SmartPtr<GameNode> again = g_App->m_DataManager->ConstructBlueprintObject("BP_BADGE");
    ASSERT_TRUE(again);
    EXPECT_NE(again.get(), scene->GetChild("badge", false));
    EXPECT_EQ(Describe(again.get()), "'badge' at 5,6 tag 3 ['badge inner' hidden]");
}

TEST_F(NodeBuildTest, AChildOfAnUnknownClassIsNotLinked)
{
    LoadStore();
    SmartPtr<GameNode> scene = g_App->m_DataManager->ConstructScene("SCENE_UNKNOWN_CHILD");
    ASSERT_TRUE(scene);
    // The child that failed leaves no gap and does not cost the scene its other child.
    EXPECT_EQ(Describe(scene.get()), "'broken' ['kept']");
    EXPECT_EQ(NewBoxes(), 1);
    // The child has no id: the message names the description it is in and the child's name.
    const std::string said = TestSupport::Headless().GetLastMessageBox();
    // Checked in two pieces, because the directory between them depends on where the test data
    // lies.
    EXPECT_NE(said.find("Type not found: Sprit in "), std::string::npos) << said;
    EXPECT_NE(said.find("tree.xml, description \"SCENE_UNKNOWN_CHILD\", node \"typo\" (Check: Sprit)"),
              std::string::npos)
        << said;
}

TEST_F(NodeBuildTest, PropertyChildrenReplaceAndLuaChildrenAppend)
{
    LoadStore();
    SmartPtr<TestNode> node(new TestNode("holder"));
    SmartPtr<TestNode> old(new TestNode("old"));
    node->AddChild(old.get());
    // One reference is the local pointer's, the other the tree's. After the replacement below only
    // the local one is left.
    ASSERT_EQ(old->Count(), 2);

    PropertyStore store;
    ASSERT_TRUE(store.ParseFromBuffer("<root><GameNode id='n' x='4'><Vector id='children'>"
                                      "<GameNode name='p1'/><GameNode name='p2'/></Vector></GameNode></root>"));
    // A children property replaces the list: "old" is unlinked before the result is compared. The
    // y that is not given stays 0.
    node->SetProperties(store.GetNode("n").get());
    EXPECT_EQ(Describe(node.get()), "'holder' at 4,0 ['p1', 'p2']");
    EXPECT_EQ(old->Count(), 1);
    EXPECT_EQ(old->GetParent(), nullptr);

    // Calls a small Lua function with the node to make it the global "holder" for the script
    // below.
    LuaVar(Eval("function(n) holder = n end"))(node.get());
    // Through Lua the children are added behind those already there. The text and the number in
    // the list are passed over, and "l2" after them is still built.
    Run("holder:set({ children = { { class = 'GameNode', name = 'l1' }, 'not a table', 7, "
        "{ class = 'TestNode', name = 'l2' } } })");
    EXPECT_EQ(Describe(node.get()), "'holder' at 4,0 ['p1', 'p2', 'l1', 'l2']");

    // A null node changes nothing.
    node->SetProperties(nullptr);
    EXPECT_EQ(Describe(node.get()), "'holder' at 4,0 ['p1', 'p2', 'l1', 'l2']");
}

TEST_F(NodeBuildTest, ATreeFromALuaDescription)
{
    // The table's own keys win over those in setup: x is 3 and not 1, and tag is 0 and not 9, even
    // though 0 is the default. y = 2 and the hidden state come from setup, as nothing overrides
    // them.
    const LuaVar description = Eval(R"({
        class = 'GameNode', name = 'menu', x = 3, tag = 0,
        setup = { x = 1, y = 2, visible = false, tag = 9, name = 'default' },
        children = {
            { class = 'GameNode', name = 'one', y = 4, suspended = true },
            { class = 'TestNode', name = 'two', setup = { tag = 5 }, children = { { class = 'GameNode', name = 'deep' } } },
            { class = 'GameNode', name = 'three', visible = true },
        },
    })");
    SmartPtr<GameNode> menu = g_App->m_ObjectFactory->CreateObject(description);
    ASSERT_TRUE(menu);
    EXPECT_EQ(Describe(menu.get()), "'menu' at 3,2 hidden ['one' at 0,4 suspended, 'two' tag 5 ['deep'], 'three']");
    // The script searches from the game's tree, so the menu has to be linked there first. The
    // search goes deeper than direct children: "deep" lies two levels below the menu.
    GameTree::LinkNodeUnder(m_Root.get(), menu.get());
    EXPECT_EQ(Show("gameTree:child('deep'):parent():name()"), "two");

    // A Lua table names no blueprint.
    EXPECT_FALSE(Blueprint::Factory()->CreateObject(Eval("{ class = 'Blueprint', name = 'x' }")));
}

TEST_F(NodeBuildTest, SaveWritesOnlyWhatDiffersFromTheDefaults)
{
    SmartPtr<TestNode> node(new TestNode);
    // Starts as a number, so Save has to replace it with a table itself.
    LuaVar saved = Eval("5");
    node->Save(saved);
    EXPECT_EQ(saved.ToString(""), "{\n}");

    node->SetVisible(false);
    // Clears the last result, so that no key from it can be mistaken for a newly saved one.
    saved.AssignNil();
    node->Save(saved);
    EXPECT_EQ(saved.ToString(""), "{\n\t\"visible\" = false\n}");

    node->SetVisible(true);
    node->SetName("n");
    node->SetLocation(1.5f, -2);
    node->SetSuspended(true);
    node->SetTag(4);
    saved.AssignNil();
    node->Save(saved);
    SmartPtr<TestNode> copy(new TestNode);
    // Reading the table into a fresh node shows that Save and Setup agree on keys and types.
    copy->Setup(saved);
    EXPECT_EQ(Describe(copy.get()), "'n' at 1.5,-2 suspended tag 4");
    // No array entries: the values are stored under names. The loop below counts these: name, x,
    // y, suspended and tag make 5.
    EXPECT_EQ(saved.GetLength(), 0);
    int keys = 0;
    for (LuaIterator<LuaVar> it(saved); !it.IsEnded(); ++it)
        ++keys;
    EXPECT_EQ(keys, 5);
}

TEST_F(NodeBuildTest, WithoutADataManagerABlueprintBuildsNothing)
{
    LoadStore();
    // Removed only after the store was loaded, so the blueprint's absence cannot be the reason for
    // the empty result.
    g_App->m_DataManager.reset();
    PropertyStore store;
    ASSERT_TRUE(store.ParseFromBuffer("<root><Blueprint id='BP_BADGE'/></root>"));
    EXPECT_FALSE(g_App->m_ObjectFactory->CreateObject(store.GetProperty("BP_BADGE").get()));
    // The cast picks the overload for properties; the other one takes a Lua value.
    EXPECT_FALSE(Blueprint::Factory()->CreateObject(static_cast<AbstractProperty*>(nullptr)));
}

TEST_F(NodeBuildTest, SafeDynamicCastKeepsTheCountOfTheSameObject)
{
    SmartPtr<GameNode> node(new TestNode("typed"));
    SmartPtr<TestNode> typed = safe_dynamic_cast<TestNode>(node);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed.get(), node.get());
    // The count lives in the object, so both pointers share it: 2 and not 1 each.
    EXPECT_EQ(typed->Count(), 2);
    // A cast to the wrong type and a cast of an empty pointer both give an empty pointer.
    EXPECT_FALSE(safe_dynamic_cast<GameTree>(node));
    EXPECT_FALSE(safe_dynamic_cast<TestNode>(SmartPtr<GameNode>()));
}
