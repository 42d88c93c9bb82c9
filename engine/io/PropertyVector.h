#pragma once

#include <memory>
#include <string>

#include "core/TZVector.h"
#include "io/AbstractProperty.h"

namespace TZ2
{
class PropertyNode;
class PropertyValue;

// An ordered list of properties; names may repeat.
class PropertyVector : public AbstractProperty
{
public:
    typedef TZVector<PropertyPtr> Elements;

    explicit PropertyVector(const std::string& name);
    ~PropertyVector() override;

    PropertyPtr Clone() const override;
    void CopyFrom(PropertyPtr other) override;
    void Setup() override;

    // Appends, also an empty pointer.
    virtual PropertyPtr InsertProperty(PropertyPtr property);
    virtual std::shared_ptr<PropertyVector> InsertVector(const std::string& name);
    virtual std::shared_ptr<PropertyNode> InsertNode(const std::string& name, const std::string& type);
    // Takes ownership of the heap object.
    virtual std::shared_ptr<PropertyValue> InsertValue(PropertyValue* value);
    virtual std::shared_ptr<PropertyValue> InsertBoolean(bool value);
    virtual void Clear();

    // Inserts before the element before, or appends when it is not an element.
    PropertyPtr InsertPropertyBefore(const AbstractProperty* before, PropertyPtr property);
    // Removes the first element that is the same object.
    void RemoveProperty(const PropertyPtr& property);

    // Elements by index; empty when out of range or of another class.
    PropertyPtr GetProperty(int index) const;
    std::shared_ptr<PropertyNode> GetNode(int index) const;
    std::shared_ptr<PropertyVector> GetVector(int index) const;
    std::shared_ptr<PropertyValue> GetValue(int index) const;
    // The element as a plain pointer; null when out of range.
    AbstractProperty* GetProp(int index) const;
    // The first element with that name.
    bool HasProperty(const std::string& id) const;
    PropertyPtr GetProperty(const std::string& id) const;

    int GetCount() const { return m_Elements.size(); }
    const Elements& GetElements() const { return m_Elements; }

private:
    Elements m_Elements;
};
} // namespace TZ2
