#pragma once

#include <string>

#include "io/AbstractProperty.h"

namespace TZ2
{
// A value: text with an optional type name ("Integer", "Double", "Float",
// "Boolean", "String", or empty when untyped). Untyped values are written as
// XML attributes, typed ones as elements. Also holds comments (kind 1).
class PropertyValue : public AbstractProperty
{
public:
    // The given type, with the number stored through SetValue.
    PropertyValue(const std::string& name, const std::string& type, const std::string& text);
    PropertyValue(const std::string& name, const std::string& type, const char* text);
    PropertyValue(const std::string& name, const std::string& type, float number);
    PropertyValue(const std::string& name, const std::string& type, double number);
    PropertyValue(const std::string& name, const std::string& type, long long number);
    PropertyValue(const std::string& name, const std::string& type, int number);
    // Type "String", "Float", "Double" or "Integer", or empty when untyped.
    PropertyValue(const std::string& name, const std::string& text, bool untyped);
    PropertyValue(const std::string& name, float number, bool untyped);
    PropertyValue(const std::string& name, double number, bool untyped);
    PropertyValue(const std::string& name, long long number, bool untyped);
    PropertyValue(const std::string& name, int number, bool untyped);
    // A comment: name and value are the text.
    explicit PropertyValue(const std::string& text);

    PropertyPtr Clone() const override;
    void CopyFrom(PropertyPtr other) override;
    void Setup() override {}
    // The value text.
    std::string ToString() const override;

    void SetValue(const std::string& text) { m_Value = text; }
    void SetValue(const char* text) { m_Value = text ? text : ""; }
    void SetValue(double number);
    void SetValue(float number);
    void SetValue(long long number);
    void SetValue(int number);
    void SetBoolValue(bool value);
    const std::string& GetValueText() const { return m_Value; }

    int ToInt() const;
    long long ToLong() const;
    float ToFloat() const;
    double ToDouble() const;
    // False for "" and "false" only: "0", "no" and "FALSE" are true.
    bool ToBoolean() const;

private:
    std::string m_Value;
};
} // namespace TZ2
