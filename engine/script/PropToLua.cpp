/*
 * Converts a property tree into a Lua value by walking it recursively. A value leaf becomes a
 * number, boolean or string, a node becomes a table keyed by child name, and a vector becomes a
 * table indexed by position. A null property, a dead target or any other kind of property leaves
 * the target as it was.
 */
#include <memory>

#include "core/Keywords.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "script/LuaTableRef.h"

namespace TZ2
{
namespace
{
void ValueToLua(LuaVar& target, const PropertyValue& value)
{
    const std::string& type = value.GetType();
    if (type == XML_INTEGER)
        target = value.ToInt();
    else if (type == XML_DOUBLE || type == XML_FLOAT)
        target = value.ToDouble();
    else if (type == XML_BOOLEAN)
        target = value.ToBoolean();
    else
        target = value.GetValueText();
}
} // namespace

void PropToLua(LuaVar& target, std::shared_ptr<AbstractProperty> property)
{
    if (!property || target.IsDead())
        return;
    if (property->IsValue())
    {
        if (const PropertyValue* value = dynamic_cast<const PropertyValue*>(property.get()))
            ValueToLua(target, *value);
        return;
    }
    if (!property->IsNode() && !property->IsVector())
        return;

    target.AssignNewTable();
    // Id and type are written before the children, so a child stored under the same key replaces
    // them.
    if (!property->GetName().empty())
        target[PROP_ID] = property->GetName();
    if (!property->GetType().empty())
        target[PROP_TYPE] = property->GetType();

    if (const PropertyNode* node = dynamic_cast<const PropertyNode*>(property.get()))
    {
        for (const auto& child : node->GetPropertyMap())
        {
            LuaVar converted(target.GetLuaState());
            PropToLua(converted, child.second);
            target[child.first] = converted;
        }
    }
    else if (const PropertyVector* vector = dynamic_cast<const PropertyVector*>(property.get()))
    {
        const PropertyVector::Elements& elements = vector->GetElements();
        for (int i = 0; i < elements.size(); ++i)
        {
            LuaVar converted(target.GetLuaState());
            PropToLua(converted, elements[i]);
            // Lua sequences start at 1, so element 0 goes to index 1. A null element still uses up
            // its index, which keeps the later ones in place.
            target[i + 1] = converted;
        }
    }
}
} // namespace TZ2
