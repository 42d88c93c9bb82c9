/*
 * Builds one property tree that mixes typed values, a child node, a vector and a comment, converts
 * it to a Lua variable and checks the outcome from inside Lua. The result is first stored as the
 * global "t", because the checks are Lua expressions held as text and can reach it only by that
 * name. After that a single value and then a null pointer are converted into one and the same
 * variable.
 */
#include <memory>

#include <gtest/gtest.h>

#include "foundation/LuaFixture.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "script/LuaTableRef.h"

using namespace TZ2;

using PropToLuaTest = LuaFixture;

TEST_F(PropToLuaTest, TypedValuesNodesAndVectorsBecomeLuaValuesAndTables)
{
    auto root = std::make_shared<PropertyNode>("scene", "Sprite");
    root->InsertValue(new PropertyValue("count", "Integer", "42"));
    root->InsertValue(new PropertyValue("ratio", "Double", "0.25"));
    root->InsertValue(new PropertyValue("scale", "Float", "1.5"));
    root->InsertValue(new PropertyValue("on", "Boolean", "true"));
    // The text "0" in a Boolean still arrives as true; the check on t.off pins this.
    root->InsertValue(new PropertyValue("off", "Boolean", "0"));
    root->InsertValue(new PropertyValue("label", "String", "12"));
    // Without a type the text stays a Lua string, '7' and not the number 7.
    root->InsertValue(new PropertyValue("plain", std::string("7"), true));
    auto child = root->InsertNode("child", "");
    child->InsertValue(new PropertyValue("x", "Integer", "3"));
    auto list = root->InsertVector("list");
    list->InsertValue(new PropertyValue("", "Integer", "1"));
    // The flag must arrive as false and not be left out: in Lua nil == false does not hold, so the
    // check tells the two apart.
    list->InsertNode("", "Node")->InsertBoolean("flag", false);
    list->InsertValue(new PropertyValue("", "", "text"));
    root->InsertProperty(std::make_shared<PropertyValue>("a comment"));

    LuaVar table(m_Lua);
    Neutral([&] { PropToLua(table, root); });
    (*m_Lua)["t"] = table;

    const char* checks[] = {
        "t.id == 'scene' and t.type == 'Sprite'",
        "t.count == 42 and t.ratio == 0.25 and t.scale == 1.5",
        "t.on == true and t.off == true",
        "t.label == '12' and t.plain == '7'",
        "type(t.child) == 'table' and t.child.id == 'child' and t.child.type == nil and t.child.x == 3",
        "t.list.id == 'list' and t.list.type == 'Vector' and #t.list == 3",
        "t.list[1] == 1 and t.list[2].type == 'Node' and t.list[2].id == nil and t.list[2].flag == false",
        "t.list[3] == 'text'",
        "t['a comment'] == nil",
    };
    for (const char* check : checks)
        EXPECT_TRUE(Eval(check).AsBoolean()) << check;

    // A lone value converts in place; an empty pointer leaves the target alone.
    LuaVar single(m_Lua);
    PropToLua(single, std::make_shared<PropertyValue>("n", "Float", "2.5"));
    EXPECT_EQ(single.AsNumber(), 2.5);
    PropToLua(single, nullptr);
    EXPECT_EQ(single.AsNumber(), 2.5);
}
