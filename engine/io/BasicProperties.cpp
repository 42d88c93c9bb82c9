/*
 * Sorts incoming properties into one map per type and looks texts up by id, with a fallback for
 * the platform. CreateObject is called for what it stores, since the pointer it returns is empty
 * in every case. The digit grouping lookup reaches the same string table through the foundation
 * context.
 */
#include "io/BasicProperties.h"

#include "core/Keywords.h"
#include "core/Utils.h"
#include "core/FoundationContext.h"
#include "node/GameNode.h"
#include "io/PropertyNode.h"
#include "io/PropertyVector.h"
#include "platform/Platform.h"

namespace TZ2
{
BasicProperties::BasicProperties() = default;

BasicProperties::~BasicProperties() = default;

SmartPtr<GameNode> BasicProperties::CreateObject(AbstractProperty* property)
{
    if (!property)
        return SmartPtr<GameNode>();
    const std::string& type = property->GetType();
    const std::string& id = property->GetName();
    // A later property of the same type and id replaces the earlier one, while the same id may
    // stand in several maps at once. A type not listed here is dropped.
    if (type == XML_INTEGER)
        m_IntProperties[id] = AbstractProperty::AsInt(property);
    else if (type == XML_DOUBLE)
        m_DoubleProperties[id] = AbstractProperty::AsDouble(property);
    else if (type == XML_FLOAT)
        m_FloatProperties[id] = AbstractProperty::AsFloat(property);
    else if (type == XML_BOOLEAN)
        m_BoolProperties[id] = AbstractProperty::AsBool(property);
    else if (type == XML_STRING)
        m_StringProperties[id] = AbstractProperty::AsString(property);
    else if (type == XML_NODE || type == XML_VECTOR)
    {
        // Kept shared, not copied: properties are always owned by shared pointers.
        std::shared_ptr<BaseObject> shared = property->weak_from_this().lock();
        if (type == XML_NODE)
        {
            // A type name that does not match the object's class gives null from the cast, and
            // nothing is stored; the same holds for vectors below.
            if (auto node = std::dynamic_pointer_cast<PropertyNode>(shared))
                m_NodeProperties[id] = node;
        }
        else if (auto vector = std::dynamic_pointer_cast<PropertyVector>(shared))
            m_VectorProperties[id] = vector;
    }
    return SmartPtr<GameNode>();
}

SmartPtr<GameNode> BasicProperties::CreateObject(const LuaVar&)
{
    return SmartPtr<GameNode>();
}

bool BasicProperties::HasString(const std::string& id) const
{
    return m_StringProperties.count(id) != 0;
}

const std::string& BasicProperties::GetString(const std::string& id)
{
    // The plain id wins: "title" is looked up first, and only when it is absent is "title_" plus
    // the platform identifier tried.
    auto found = m_StringProperties.find(id);
    if (found != m_StringProperties.end())
        return found->second;
    // Indexing enters an empty text when the key is missing, so there is a string to refer to;
    // this is why the method is not const.
    return m_StringProperties[id + "_" + Platform::GetPlatformIdentifier()];
}

std::string Utils::GetDigitGroupingSymbol(const std::string& key)
{
    // These shared pointers keep the table alive while the reference into it is in use; the result
    // itself is a copy.
    std::shared_ptr<FoundationContext> context = GetFoundationContext();
    std::shared_ptr<BasicProperties> properties = context ? context->GetBasicProperties() : nullptr;
    if (!properties)
        return std::string();
    const std::string& symbol = properties->GetString(key);
    // An en space cannot be written plainly in the string table.
    if (symbol == "_")
        return "\xE2\x80\x82";
    return symbol;
}
} // namespace TZ2
