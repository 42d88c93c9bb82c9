/*
 * Keeps a value as text, whatever its type, and converts only at the edges: the number setters
 * format into the text, and the readers parse it again on each call. That text is the state the
 * setters and readers share. The type name is fixed by the constructor; setters and readers
 * neither change nor consult it.
 */
#include "io/PropertyValue.h"

#include "core/Keywords.h"
#include "core/Utils.h"

namespace TZ2
{
PropertyValue::PropertyValue(const std::string& name, const std::string& type, const std::string& text)
    : AbstractProperty(PROPERTYKIND_VALUE, type, name), m_Value(text)
{
}

PropertyValue::PropertyValue(const std::string& name, const std::string& type, const char* text)
    : AbstractProperty(PROPERTYKIND_VALUE, type, name), m_Value(text ? text : "")
{
}

PropertyValue::PropertyValue(const std::string& name, const std::string& type, float number)
    : AbstractProperty(PROPERTYKIND_VALUE, type, name)
{
    SetValue(number);
}

PropertyValue::PropertyValue(const std::string& name, const std::string& type, double number)
    : AbstractProperty(PROPERTYKIND_VALUE, type, name)
{
    SetValue(number);
}

PropertyValue::PropertyValue(const std::string& name, const std::string& type, long long number)
    : AbstractProperty(PROPERTYKIND_VALUE, type, name)
{
    SetValue(number);
}

// The third argument's type picks between this and the untyped-flag overloads: ("a", "b", 1) is
// the number 1 of type "b", while ("a", "b", true) is the untyped text "b".
PropertyValue::PropertyValue(const std::string& name, const std::string& type, int number)
    : AbstractProperty(PROPERTYKIND_VALUE, type, name)
{
    SetValue(number);
}

PropertyValue::PropertyValue(const std::string& name, const std::string& text, bool untyped)
    : AbstractProperty(PROPERTYKIND_VALUE, untyped ? "" : XML_STRING, name), m_Value(text)
{
}

PropertyValue::PropertyValue(const std::string& name, float number, bool untyped)
    : AbstractProperty(PROPERTYKIND_VALUE, untyped ? "" : XML_FLOAT, name)
{
    SetValue(number);
}

PropertyValue::PropertyValue(const std::string& name, double number, bool untyped)
    : AbstractProperty(PROPERTYKIND_VALUE, untyped ? "" : XML_DOUBLE, name)
{
    SetValue(number);
}

PropertyValue::PropertyValue(const std::string& name, long long number, bool untyped)
    : AbstractProperty(PROPERTYKIND_VALUE, untyped ? "" : XML_INTEGER, name)
{
    SetValue(number);
}

PropertyValue::PropertyValue(const std::string& name, int number, bool untyped)
    : AbstractProperty(PROPERTYKIND_VALUE, untyped ? "" : XML_INTEGER, name)
{
    SetValue(number);
}

PropertyValue::PropertyValue(const std::string& text) : AbstractProperty(PROPERTYKIND_COMMENT, "", text), m_Value(text)
{
}

PropertyPtr PropertyValue::Clone() const
{
    auto copy = std::make_shared<PropertyValue>(m_Name, m_Type, m_Value);
    // The constructor used above makes a plain value, so the kind must be carried over or the
    // clone of a comment would become a value.
    copy->m_Kind = m_Kind;
    return copy;
}

void PropertyValue::CopyFrom(PropertyPtr other)
{
    AbstractProperty::CopyFrom(other);
    // When other is of another class, the text stays as it was.
    if (auto value = std::dynamic_pointer_cast<PropertyValue>(other))
        m_Value = value->m_Value;
}

std::string PropertyValue::ToString() const { return m_Value; }

void PropertyValue::SetValue(double number) { m_Value = Utils::ToString(number, -1, true); }

void PropertyValue::SetValue(float number) { m_Value = Utils::ToString(static_cast<double>(number), -1, true); }

void PropertyValue::SetValue(long long number) { m_Value = Utils::ToString(number); }

void PropertyValue::SetValue(int number) { m_Value = Utils::ToString(number); }

// Needs its own name: a bool given to SetValue would promote to int and store a number's text, and
// such a false would then read as true in ToBoolean.
void PropertyValue::SetBoolValue(bool value) { m_Value = value ? XML_TRUE : XML_FALSE; }

int PropertyValue::ToInt() const { return Utils::ParseInt(m_Value); }

long long PropertyValue::ToLong() const { return Utils::ParseInt64(m_Value); }

float PropertyValue::ToFloat() const { return Utils::ParseFloat(m_Value); }

double PropertyValue::ToDouble() const { return Utils::ParseDouble(m_Value); }

bool PropertyValue::ToBoolean() const { return !m_Value.empty() && m_Value != XML_FALSE; }
} // namespace TZ2
