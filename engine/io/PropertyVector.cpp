/*
 * Holds an ordered list of shared property pointers, so an element can also belong to other
 * holders and lives until the last one lets go. The insert helpers build an element and hand it to
 * the virtual InsertProperty, while the typed getters fetch by index and cast. The list may
 * contain empty pointers, so code that follows an element tests it first.
 */
#include "io/PropertyVector.h"

#include <algorithm>

#include "core/Keywords.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"

namespace TZ2
{
PropertyVector::PropertyVector(const std::string& name) : AbstractProperty(PROPERTYKIND_VECTOR, XML_VECTOR, name) {}

PropertyVector::~PropertyVector() = default;

// Deep copy: each element is cloned in turn. Empty entries are dropped, so indexes can shift: in
// A, empty, B the clone of B sits at index 1 instead of 2.
PropertyPtr PropertyVector::Clone() const
{
    auto copy = std::make_shared<PropertyVector>(m_Name);
    for (const PropertyPtr& element : m_Elements)
        if (element)
            copy->InsertProperty(element->Clone());
    return copy;
}

void PropertyVector::CopyFrom(PropertyPtr other)
{
    auto vector = std::dynamic_pointer_cast<PropertyVector>(other);
    // With another class, or with itself, nothing changes, not even the base part.
    if (!vector || vector.get() == this)
        return;
    AbstractProperty::CopyFrom(other);
    // Copies the pointers, not the elements: unlike after Clone, a change to an element shows in
    // both vectors.
    m_Elements = vector->m_Elements;
}

void PropertyVector::Setup()
{
    // Setup may change a shared element's containers, never this list: walk a copy all the same.
    Elements elements = m_Elements;
    for (const PropertyPtr& element : elements)
        if (element)
            element->Setup();
}

PropertyPtr PropertyVector::InsertProperty(PropertyPtr property)
{
    m_Elements.push_back(property);
    return property;
}

std::shared_ptr<PropertyVector> PropertyVector::InsertVector(const std::string& name)
{
    auto vector = std::make_shared<PropertyVector>(name);
    InsertProperty(vector);
    return vector;
}

std::shared_ptr<PropertyNode> PropertyVector::InsertNode(const std::string& name, const std::string& type)
{
    auto node = std::make_shared<PropertyNode>(name, type);
    InsertProperty(node);
    return node;
}

std::shared_ptr<PropertyValue> PropertyVector::InsertValue(PropertyValue* value)
{
    // From here the shared pointer deletes the object. The caller must not delete it or insert the
    // same raw pointer again, as a second owner would delete it twice.
    std::shared_ptr<PropertyValue> owned(value);
    InsertProperty(owned);
    return owned;
}

std::shared_ptr<PropertyValue> PropertyVector::InsertBoolean(bool value)
{
    return InsertValue(new PropertyValue("", XML_BOOLEAN, value ? XML_TRUE : XML_FALSE));
}

void PropertyVector::Clear() { m_Elements.clear(); }

PropertyPtr PropertyVector::InsertPropertyBefore(const AbstractProperty* before, PropertyPtr property)
{
    // A null before inserts nothing rather than appending. The property is returned either way, so
    // the result does not tell whether it went in.
    if (!property || !before)
        return property;
    // Without a match this is the end position, so the insert below appends.
    PropertyPtr* at = std::find_if(m_Elements.begin(), m_Elements.end(),
                                   [before](const PropertyPtr& element) { return element.get() == before; });
    PropertyPtr* first = &property;
    PropertyPtr* last = first + 1;
    // The range is the single local pointer: inserting X before B turns A, B into A, X, B.
    m_Elements.insert(at, first, last);
    return property;
}

void PropertyVector::RemoveProperty(const PropertyPtr& property)
{
    PropertyPtr* at = std::find(m_Elements.begin(), m_Elements.end(), property);
    if (at == m_Elements.end())
        return;
    PropertyPtr* next = at + 1;
    m_Elements.erase(at, next);
}

PropertyPtr PropertyVector::GetProperty(int index) const
{
    if (index < 0 || index >= GetCount())
        return PropertyPtr();
    return m_Elements[index];
}

std::shared_ptr<PropertyNode> PropertyVector::GetNode(int index) const
{
    return std::dynamic_pointer_cast<PropertyNode>(GetProperty(index));
}

std::shared_ptr<PropertyVector> PropertyVector::GetVector(int index) const
{
    return std::dynamic_pointer_cast<PropertyVector>(GetProperty(index));
}

std::shared_ptr<PropertyValue> PropertyVector::GetValue(int index) const
{
    return std::dynamic_pointer_cast<PropertyValue>(GetProperty(index));
}

// The caller gets no share in ownership, so the pointer is good only while the vector or another
// holder keeps the element.
AbstractProperty* PropertyVector::GetProp(int index) const { return GetProperty(index).get(); }

bool PropertyVector::HasProperty(const std::string& id) const { return GetProperty(id) != nullptr; }

PropertyPtr PropertyVector::GetProperty(const std::string& id) const
{
    for (const PropertyPtr& element : m_Elements)
        if (element && element->GetName() == id)
            return element;
    return PropertyPtr();
}
} // namespace TZ2
