/*
 * Holds the kind, type and name of a property and gives conversions one path: the operators
 * forward to the static As functions, these narrow the property through AsValue, and PropertyValue
 * does the converting. A null or a property of another kind ends as zero, false or an empty
 * string.
 */
#include "io/AbstractProperty.h"

#include "io/PropertyValue.h"

namespace TZ2
{
AbstractProperty::AbstractProperty(int kind, const std::string& type, const std::string& name)
    : m_Kind(kind), m_Type(type), m_Name(name)
{
}

AbstractProperty::~AbstractProperty() = default;

void AbstractProperty::CopyFrom(PropertyPtr other)
{
    // A null source leaves this property as it was.
    if (!other)
        return;
    m_Kind = other->m_Kind;
    m_Type = other->m_Type;
    m_Name = other->m_Name;
}

AbstractProperty::operator int() const { return AsInt(this); }
AbstractProperty::operator float() const { return AsFloat(this); }
AbstractProperty::operator double() const { return AsDouble(this); }
AbstractProperty::operator bool() const { return AsBool(this); }
AbstractProperty::operator std::string() const { return AsString(this); }

namespace
{
const PropertyValue* AsValue(const AbstractProperty* property)
{
    // The kind is tested first, but the cast still decides: m_Kind is a plain field that CopyFrom
    // overwrites, so it does not prove the class of the object.
    return property && property->IsValue() ? dynamic_cast<const PropertyValue*>(property) : nullptr;
}
} // namespace

int AbstractProperty::AsInt(const AbstractProperty* property)
{
    const PropertyValue* value = AsValue(property);
    return value ? value->ToInt() : 0;
}

float AbstractProperty::AsFloat(const AbstractProperty* property)
{
    const PropertyValue* value = AsValue(property);
    return value ? value->ToFloat() : 0.0f;
}

double AbstractProperty::AsDouble(const AbstractProperty* property)
{
    const PropertyValue* value = AsValue(property);
    return value ? value->ToDouble() : 0.0;
}

bool AbstractProperty::AsBool(const AbstractProperty* property)
{
    const PropertyValue* value = AsValue(property);
    return value ? value->ToBoolean() : false;
}

std::string AbstractProperty::AsString(const AbstractProperty* property)
{
    const PropertyValue* value = AsValue(property);
    return value ? value->ToString() : std::string();
}
} // namespace TZ2
