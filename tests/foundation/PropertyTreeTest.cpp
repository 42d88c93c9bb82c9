/*
 * Pins the behaviour of the property tree: named children under a node, ordered elements in a
 * vector, and values held as text with their conversions. Trees are built through the Insert calls
 * and read back by name, by index or through the ordered list, so a change in the rules for
 * replacing, finding or copying shows up here. A node keeps one child per name, while a vector
 * keeps duplicates and empty elements. Clones stand apart from their source, whereas CopyFrom
 * leaves both nodes holding the same children.
 */
#include <gtest/gtest.h>

#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"

using namespace TZ2;

namespace
{
// Flattens the children to their names, so that one comparison checks membership and order
// together. An empty pointer becomes "<null>" instead of being dereferenced.
std::vector<std::string> OrderOf(const PropertyNode& node)
{
    std::vector<std::string> names;
    for (const PropertyPtr& child : node.GetOrderedProperties())
        names.push_back(child ? child->GetName() : "<null>");
    return names;
}
} // namespace

TEST(PropertyTree, NewChildOfAnExistingNameReplacesItAtTheEnd)
{
    PropertyNode node("n", "Node");
    node.InsertValue(new PropertyValue("a", "1", true));
    node.InsertValue(new PropertyValue("b", "2", true));
    auto second = node.InsertValue(new PropertyValue("a", "3", true));
    EXPECT_EQ(OrderOf(node), (std::vector<std::string>{"b", "a"}));
    // The lookup by name and the ordered list have to agree, so the replaced "a" must be gone from
    // both.
    EXPECT_EQ(node.GetProp("a"), second.get());
    EXPECT_EQ(node.GetPropString("a"), "3");

    // Among children without a name only the last survives.
    node.InsertValue(new PropertyValue("", "x", true));
    node.InsertValue(new PropertyValue("", "y", true));
    EXPECT_EQ(OrderOf(node), (std::vector<std::string>{"b", "a", ""}));
    EXPECT_EQ(node.GetPropString(""), "y");

    // A node refuses an empty pointer and stays at 3 children; a vector would store it as an
    // element.
    EXPECT_EQ(node.InsertProperty(PropertyPtr()), nullptr);
    EXPECT_EQ(node.GetOrderedProperties().size(), 3u);
}

TEST(PropertyTree, InsertBeforeAndRemove)
{
    PropertyNode node("n", "Node");
    auto a = node.InsertValue(new PropertyValue("a", "1", true));
    auto c = node.InsertValue(new PropertyValue("c", "3", true));
    node.InsertPropertyBefore(c.get(), std::make_shared<PropertyValue>("b", "2", true));
    // Not a child of the node, so there is no position to insert before and "d" goes to the end.
    PropertyValue stranger("z", "0", true);
    node.InsertPropertyBefore(&stranger, std::make_shared<PropertyValue>("d", "4", true));
    EXPECT_EQ(OrderOf(node), (std::vector<std::string>{"a", "b", "c", "d"}));

    // Removal works by name and by pointer, and either way the child must leave the ordered list
    // as well as the lookup by name.
    node.RemoveProperty("b");
    node.RemoveProperty(c);
    EXPECT_EQ(OrderOf(node), (std::vector<std::string>{"a", "d"}));
    EXPECT_FALSE(node.HasProperty("b"));
    EXPECT_FALSE(node.HasProperty("c"));
    node.Clear();
    EXPECT_TRUE(node.GetOrderedProperties().empty());
    EXPECT_TRUE(node.GetPropertyMap().empty());
}

TEST(PropertyTree, ValueConversions)
{
    struct Case
    {
        const char* text;
        bool boolean;
        int integer;
    };
    // Only the empty text and exactly "false" are false, so "0", "no" and "FALSE" count as true.
    // Integers are decimal, or hexadecimal after "#" or "0x": "#ff" is 255. "012" gives 0, neither
    // 12 nor the octal 10, and text that is no number gives 0 too.
    const Case cases[] = {
        {"", false, 0},     {"false", false, 0}, {"0", true, 0},    {"no", true, 0},
        {"FALSE", true, 0}, {"true", true, 0},   {"#ff", true, 255}, {"0x1A", true, 26},
        {"012", true, 0},   {"-7", true, -7},
    };
    for (const Case& c : cases)
    {
        PropertyValue value("v", "", c.text);
        EXPECT_EQ(value.ToBoolean(), c.boolean) << "'" << c.text << "'";
        EXPECT_EQ(value.ToInt(), c.integer) << "'" << c.text << "'";
    }

    // The last argument decides whether the type name is left out: with false 2.5 reports
    // "Double", with true the type stays empty.
    EXPECT_EQ(PropertyValue("f", 2.5, false).GetValueText(), "2.5");
    EXPECT_EQ(PropertyValue("f", 2.5, false).GetType(), "Double");
    EXPECT_EQ(PropertyValue("f", 1.0f, true).GetValueText(), "1");
    EXPECT_EQ(PropertyValue("f", 1.0f, true).GetType(), "");
    EXPECT_EQ(PropertyValue("i", 42, false).GetType(), "Integer");
    EXPECT_EQ(PropertyValue("i", 1234567890123LL, false).ToLong(), 1234567890123LL);
    // With three strings the second is the type and the third the text; with a bool at the end the
    // second string is the text.
    EXPECT_EQ(PropertyValue("s", "Integer", "5").GetValueText(), "5");
    EXPECT_EQ(PropertyValue("s", "Integer", "5").GetType(), "Integer");
    EXPECT_EQ(PropertyValue("s", "text", false).GetType(), "String");
    EXPECT_FLOAT_EQ(PropertyValue("d", "", "0.25").ToFloat(), 0.25f);
    EXPECT_DOUBLE_EQ(PropertyValue("d", "", "0.125").ToDouble(), 0.125);

    // A lone string makes a comment and serves as both its name and its text.
    PropertyValue comment("note");
    EXPECT_TRUE(comment.IsComment());
    EXPECT_EQ(comment.GetName(), "note");
    EXPECT_EQ(comment.ToString(), "note");
}

TEST(PropertyTree, ConversionsOfMissingOrNonValueProperties)
{
    PropertyNode node("n", "Node");
    node.InsertValue(new PropertyValue("w", "Integer", "12"));
    node.InsertNode("sub", "Node");
    EXPECT_EQ(AbstractProperty::AsInt(node.GetProperty("w").get()), 12);
    EXPECT_EQ(static_cast<int>(*node.GetProperty("w")), 12);
    // The static helpers accept null, so a lookup result can be passed on unchecked. A node has no
    // text to convert and gives the empty value of the requested type.
    EXPECT_EQ(AbstractProperty::AsInt(nullptr), 0);
    EXPECT_EQ(AbstractProperty::AsString(node.GetProperty("sub").get()), "");
    EXPECT_FALSE(AbstractProperty::AsBool(node.GetProperty("sub").get()));
    EXPECT_EQ(static_cast<float>(*node.GetProperty("sub")), 0.0f);

    // The getters by name report a failed lookup on stderr, so capturing has to start before the
    // first of them. Both a missing child and a child of the wrong class must be named in the
    // output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(node.GetProp("missing"), nullptr);
    EXPECT_EQ(node.GetPropString("sub"), "");
    EXPECT_FALSE(node.GetPropBool("sub"));
    EXPECT_FALSE(node.GetPropBool("missing"));
    std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_NE(diagnostics.find("'missing'"), std::string::npos);
    EXPECT_NE(diagnostics.find("'sub'"), std::string::npos);
}

TEST(PropertyTree, TypedLookupsGiveEmptyForOtherClassesOrIndexes)
{
    PropertyNode node("n", "Node");
    node.InsertValue(new PropertyValue("x", "1", true));
    auto vector = node.InsertVector("v");
    vector->InsertNode("first", "Node");
    vector->InsertBoolean(true);

    EXPECT_EQ(node.GetNode("x"), nullptr);
    EXPECT_NE(node.GetValue("x"), nullptr);
    EXPECT_EQ(node.GetVector("v"), vector);
    // The vector holds indexes 0 and 1 only, so 5, -1 and 2, the first past the end, all give
    // null.
    EXPECT_EQ(vector->GetVector(5), nullptr);
    EXPECT_EQ(vector->GetProperty(-1), nullptr);
    EXPECT_EQ(vector->GetProp(2), nullptr);
    EXPECT_NE(vector->GetNode(0), nullptr);
    EXPECT_EQ(vector->GetNode(1), nullptr);
    EXPECT_EQ(vector->GetValue(1)->GetType(), "Boolean");
    EXPECT_EQ(vector->GetValue(1)->GetValueText(), "true");
    EXPECT_TRUE(vector->HasProperty("first"));
    EXPECT_FALSE(vector->HasProperty("second"));
}

TEST(PropertyTree, VectorKeepsDuplicatesAndEmptyElements)
{
    PropertyVector vector("v");
    auto a = vector.InsertValue(new PropertyValue("a", "1", true));
    vector.InsertValue(new PropertyValue("a", "2", true));
    vector.InsertProperty(PropertyPtr());
    EXPECT_EQ(vector.GetCount(), 3);
    // Of two elements with the same name the lookup gives the first.
    EXPECT_EQ(vector.GetProperty("a"), a);

    auto b = std::make_shared<PropertyValue>("b", "3", true);
    vector.InsertPropertyBefore(a.get(), b);
    EXPECT_EQ(vector.GetProperty(0), b);
    // The order is b, a, a, empty at this point. Removing by pointer takes out the first "a"
    // alone, so 3 elements remain and index 1 holds the "2".
    vector.RemoveProperty(a);
    EXPECT_EQ(vector.GetCount(), 3);
    EXPECT_EQ(AbstractProperty::AsString(vector.GetProp(1)), "2");

    // Clones skip empty elements.
    auto clone = std::dynamic_pointer_cast<PropertyVector>(vector.Clone());
    EXPECT_EQ(clone->GetCount(), 2);
}

TEST(PropertyTree, CloneIsDeepWhileCopyFromShares)
{
    auto original = std::make_shared<PropertyNode>("n", "Sprite");
    auto x = original->InsertValue(new PropertyValue("x", "Integer", "1"));
    original->InsertVector("v")->InsertNode("inner", "Node");

    auto clone = std::dynamic_pointer_cast<PropertyNode>(original->Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetName(), "n");
    EXPECT_EQ(clone->GetType(), "Sprite");
    EXPECT_EQ(OrderOf(*clone), (std::vector<std::string>{"x", "v"}));
    // Shared pointers compare by address, so this and the check on the inner node show that the
    // clone made new objects at both levels.
    EXPECT_NE(clone->GetValue("x"), x);
    EXPECT_EQ(clone->GetValue("x")->GetType(), "Integer");
    EXPECT_NE(clone->GetVector("v")->GetNode(0), original->GetVector("v")->GetNode(0));
    clone->GetValue("x")->SetValue("5");
    EXPECT_EQ(x->GetValueText(), "1");

    PropertyNode copy("other", "Node");
    // Name and type are taken over too, and the children are shared: writing "7" through the copy
    // shows up in x, where the write to the clone left it at "1".
    copy.CopyFrom(original);
    EXPECT_EQ(copy.GetName(), "n");
    EXPECT_EQ(copy.GetType(), "Sprite");
    copy.GetValue("x")->SetValue("7");
    EXPECT_EQ(x->GetValueText(), "7");
}
