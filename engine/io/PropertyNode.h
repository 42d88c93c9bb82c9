#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/TZVector.h"
#include "io/AbstractProperty.h"

namespace TZ2
{
class ObjectFactory;
class PropertyValue;
class PropertyVector;

// Properties addressed by name, also kept in the order they were inserted.
// A value "setup" names a shared setup node whose children the node takes
// over where it has none of its own (see Setup).
class PropertyNode : public AbstractProperty
{
public:
    typedef std::map<std::string, PropertyPtr> PropertyMap;
    typedef TZVector<PropertyPtr> OrderedProperties;

    PropertyNode(const std::string& name, const std::string& type);
    ~PropertyNode() override;

    PropertyPtr Clone() const override;
    void CopyFrom(PropertyPtr other) override;
    void Setup() override;

    // Replaces any child of the same name; the new child goes to the end.
    virtual PropertyPtr InsertProperty(PropertyPtr property);
    virtual std::shared_ptr<PropertyVector> InsertVector(const std::string& name);
    virtual std::shared_ptr<PropertyNode> InsertNode(const std::string& name, const std::string& type);
    // Takes ownership of the heap object.
    virtual std::shared_ptr<PropertyValue> InsertValue(PropertyValue* value);
    virtual std::shared_ptr<PropertyValue> InsertBoolean(const std::string& name, bool value, bool untyped = false);
    virtual void RemoveProperty(const std::string& name);
    virtual void Clear();

    PropertyPtr InsertPropertyBefore(const AbstractProperty* before, PropertyPtr property);
    void RemoveProperty(const PropertyPtr& property);

    bool HasProperty(const std::string& name) const;
    PropertyPtr GetProperty(const std::string& name) const;
    // The child when it is of that class (a store counts as a node), else empty.
    std::shared_ptr<PropertyNode> GetNode(const std::string& name) const;
    std::shared_ptr<PropertyVector> GetVector(const std::string& name) const;
    std::shared_ptr<PropertyValue> GetValue(const std::string& name) const;
    // Callers test HasProperty first; a missing child gives null and a diagnostic line.
    AbstractProperty* GetProp(const std::string& name) const;
    // The child's text; "" with a diagnostic line when it is missing or no value.
    std::string GetPropString(const std::string& name) const;
    // False when missing; false with a diagnostic line when it is no value.
    bool GetPropBool(const std::string& name) const;

    // Hands every child, in name order, to the factory (ParseObject).
    void Parse(ObjectFactory& factory) const;
    // Builds an object from the property by its type and lets it go at once;
    // factories that keep what they read (the basic properties) take data in
    // this way. Comments are skipped.
    static void ParseObject(ObjectFactory& factory, const PropertyPtr& property);

    const PropertyMap& GetPropertyMap() const { return m_Map; }
    const OrderedProperties& GetOrderedProperties() const { return m_Ordered; }

private:
    PropertyMap m_Map;
    OrderedProperties m_Ordered;
    bool m_InSetup = false;
};
} // namespace TZ2
