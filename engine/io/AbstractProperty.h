#pragma once

#include <memory>
#include <string>

#include "core/BaseObject.h"
#include "core/ToStringable.h"

namespace TZ2
{
// The kind field of every property.
enum ePropertyKind
{
    PROPERTYKIND_COMMENT = 1,
    PROPERTYKIND_VALUE = 2,
    PROPERTYKIND_VECTOR = 3,
    PROPERTYKIND_NODE = 4,
};

class AbstractProperty;
typedef std::shared_ptr<AbstractProperty> PropertyPtr;

// One entry of the property tree: a value, a vector, a node or a comment.
// Always owned by shared pointers; a property may sit in several containers at once.
class AbstractProperty : public BaseObject, public ToStringable
{
public:
    AbstractProperty(int kind, const std::string& type, const std::string& name);
    ~AbstractProperty() override;

    // An independent deep copy.
    virtual PropertyPtr Clone() const = 0;
    // Copies kind, type and name; containers share the other's children.
    virtual void CopyFrom(PropertyPtr other);
    // Resolves "setup" inheritance below this property.
    virtual void Setup() = 0;

    int GetKind() const { return m_Kind; }
    const std::string& GetType() const { return m_Type; }
    const std::string& GetName() const { return m_Name; }
    void SetType(const std::string& type) { m_Type = type; }
    void SetName(const std::string& name) { m_Name = name; }

    bool IsComment() const { return m_Kind == PROPERTYKIND_COMMENT; }
    bool IsValue() const { return m_Kind == PROPERTYKIND_VALUE; }
    bool IsVector() const { return m_Kind == PROPERTYKIND_VECTOR; }
    bool IsNode() const { return m_Kind == PROPERTYKIND_NODE; }

    // The value's conversions; anything that is not a value gives 0, false or "".
    explicit operator int() const;
    explicit operator float() const;
    explicit operator double() const;
    explicit operator bool() const;
    explicit operator std::string() const;

    // The same for a property that may be missing (null).
    static int AsInt(const AbstractProperty* property);
    static float AsFloat(const AbstractProperty* property);
    static double AsDouble(const AbstractProperty* property);
    static bool AsBool(const AbstractProperty* property);
    static std::string AsString(const AbstractProperty* property);

protected:
    int m_Kind;
    std::string m_Type;
    std::string m_Name;
};
} // namespace TZ2
