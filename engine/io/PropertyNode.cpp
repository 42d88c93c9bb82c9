/*
 * Holds child properties in two containers at once: a map for lookup by name and a list that keeps
 * the order of insertion, which Clone and the XML writer follow. The insert and remove methods
 * change both, so that they agree. Setup is the exception: it takes the setup name out of the map
 * only, then fills gaps from the shared setup node and goes on to the children. Parse walks the
 * map and hands the children to a factory, so what Setup added is seen there.
 */
#include "io/PropertyNode.h"

#include <algorithm>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "node/GameNode.h"
#include "io/DataManager.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "platform/Platform.h"

namespace TZ2
{
namespace
{
// Null both when there is no application data manager and when it gives no node for the name.
PropertyNode* FindSetupNode(const std::string& name)
{
    DataManager* dataManager = DataManager::GetApplicationDataManager();
    return dataManager ? dataManager->GetSetupNode(name) : nullptr;
}

// Takes the result of a search as it is: the end of the list means not found and changes nothing.
void EraseOne(PropertyNode::OrderedProperties& list, PropertyPtr* at)
{
    if (at == list.end())
        return;
    PropertyPtr* next = at + 1;
    list.erase(at, next);
}

void ReportBadLookup(const char* what, const std::string& name, const AbstractProperty* node)
{
    Platform::OutputDebugString(std::string(what) + " '" + name + "' in node '" + node->GetName() + "'",
                                "PropertyNode");
}
} // namespace

PropertyNode::PropertyNode(const std::string& name, const std::string& type)
    : AbstractProperty(PROPERTYKIND_NODE, type, name)
{
}

PropertyNode::~PropertyNode() = default;

// A deep copy, built from the list to keep the order. A setup name that Setup took out of the map
// is still in the list, so the copy has it in its map again and can be set up anew.
PropertyPtr PropertyNode::Clone() const
{
    auto copy = std::make_shared<PropertyNode>(m_Name, m_Type);
    for (const PropertyPtr& child : m_Ordered)
        if (child)
            copy->InsertProperty(child->Clone());
    return copy;
}

// Shallow, unlike Clone: both nodes then hold the same child objects, and a change made to a child
// through one shows in the other. Anything that is not a node, and the node itself, is ignored.
void PropertyNode::CopyFrom(PropertyPtr other)
{
    auto node = std::dynamic_pointer_cast<PropertyNode>(other);
    if (!node || node.get() == this)
        return;
    AbstractProperty::CopyFrom(other);
    m_Map = node->m_Map;
    m_Ordered = node->m_Ordered;
}

void PropertyNode::Setup()
{
    // Data whose setups reach themselves again would recurse for ever; a node
    // already being set up further up the walk is left alone.
    if (m_InSetup)
        return;
    m_InSetup = true;

    auto setup = m_Map.find(PROP_SETUP);
    if (setup != m_Map.end())
    {
        std::string setupName = AbstractProperty::AsString(setup->second.get());
        // Leaves the map only: the writer still finds it in the ordered list.
        m_Map.erase(setup);
        if (!setupName.empty())
        {
            PropertyNode* setupNode = FindSetupNode(setupName);
            // The flag has to be cleared on this way out too, or every later Setup of this node
            // would return at once.
            if (!setupNode)
            {
                m_InSetup = false;
                return;
            }
            PropertyMap inherited = setupNode->m_Map;
            for (const auto& entry : inherited)
                if (!HasProperty(entry.first))
                    InsertProperty(entry.second);
        }
    }

    // The walk runs over a copy, so it stays valid, and the children stay alive, even if m_Map
    // changes while they are set up.
    PropertyMap children = m_Map;
    for (const auto& entry : children)
        if (entry.second)
            entry.second->Setup();
    m_InSetup = false;
}

PropertyPtr PropertyNode::InsertProperty(PropertyPtr property)
{
    if (!property)
        return property;
    // Comes before the insertion so that the list never holds both the old and the new child. The
    // argument is an owning pointer, so a child that is already here survives its removal and just
    // moves to the end.
    RemoveProperty(property->GetName());
    m_Map[property->GetName()] = property;
    m_Ordered.push_back(property);
    return property;
}

std::shared_ptr<PropertyVector> PropertyNode::InsertVector(const std::string& name)
{
    auto vector = std::make_shared<PropertyVector>(name);
    InsertProperty(vector);
    return vector;
}

std::shared_ptr<PropertyNode> PropertyNode::InsertNode(const std::string& name, const std::string& type)
{
    auto node = std::make_shared<PropertyNode>(name, type);
    InsertProperty(node);
    return node;
}

std::shared_ptr<PropertyValue> PropertyNode::InsertValue(PropertyValue* value)
{
    // Owned from the first line on: the caller must not delete the value, and it is freed with its
    // last holder.
    std::shared_ptr<PropertyValue> owned(value);
    InsertProperty(owned);
    return owned;
}

std::shared_ptr<PropertyValue> PropertyNode::InsertBoolean(const std::string& name, bool value, bool untyped)
{
    // An untyped value has an empty type, which PropertyStore can write as an attribute of the
    // node instead of an element.
    return InsertValue(new PropertyValue(name, untyped ? "" : XML_BOOLEAN, value ? XML_TRUE : XML_FALSE));
}

void PropertyNode::RemoveProperty(const std::string& name)
{
    // The map decides: a name that is only in the list, such as a setup name after Setup, is left
    // there.
    auto entry = m_Map.find(name);
    if (entry == m_Map.end())
        return;
    PropertyPtr* first = std::find_if(m_Ordered.begin(), m_Ordered.end(),
                                      [&name](const PropertyPtr& child) { return child && child->GetName() == name; });
    EraseOne(m_Ordered, first);
    m_Map.erase(entry);
}

void PropertyNode::RemoveProperty(const PropertyPtr& property)
{
    // Compares the pointers, not the names, so a different child of the same name stays. The list
    // is searched on its own, whether or not the map held the property.
    for (auto entry = m_Map.begin(); entry != m_Map.end(); ++entry)
        if (entry->second == property)
        {
            m_Map.erase(entry);
            break;
        }
    EraseOne(m_Ordered, std::find(m_Ordered.begin(), m_Ordered.end(), property));
}

void PropertyNode::Clear()
{
    m_Map.clear();
    m_Ordered.clear();
}

PropertyPtr PropertyNode::InsertPropertyBefore(const AbstractProperty* before, PropertyPtr property)
{
    if (!property || !before)
        return property;
    // Removal comes first because it can shift the list, and the position found below would no
    // longer hold.
    RemoveProperty(property->GetName());
    m_Map[property->GetName()] = property;
    // The pointer is only compared, never followed. If it is not in the list, or was just removed
    // for having the same name, the search gives the end and the property is appended.
    PropertyPtr* at = std::find_if(m_Ordered.begin(), m_Ordered.end(),
                                   [before](const PropertyPtr& child) { return child.get() == before; });
    PropertyPtr* first = &property;
    PropertyPtr* last = first + 1;
    m_Ordered.insert(at, first, last);
    return property;
}

bool PropertyNode::HasProperty(const std::string& name) const { return m_Map.count(name) != 0; }

PropertyPtr PropertyNode::GetProperty(const std::string& name) const
{
    auto entry = m_Map.find(name);
    return entry == m_Map.end() ? PropertyPtr() : entry->second;
}

std::shared_ptr<PropertyNode> PropertyNode::GetNode(const std::string& name) const
{
    return std::dynamic_pointer_cast<PropertyNode>(GetProperty(name));
}

std::shared_ptr<PropertyVector> PropertyNode::GetVector(const std::string& name) const
{
    return std::dynamic_pointer_cast<PropertyVector>(GetProperty(name));
}

std::shared_ptr<PropertyValue> PropertyNode::GetValue(const std::string& name) const
{
    return std::dynamic_pointer_cast<PropertyValue>(GetProperty(name));
}

AbstractProperty* PropertyNode::GetProp(const std::string& name) const
{
    // The pointer is not an owning one: the map keeps the child alive, so it is good only while
    // the child stays in the node.
    AbstractProperty* property = GetProperty(name).get();
    if (!property)
        ReportBadLookup("Missing property", name, this);
    return property;
}

std::string PropertyNode::GetPropString(const std::string& name) const
{
    PropertyPtr property = GetProperty(name);
    if (!property || !property->IsValue())
    {
        // One report serves both cases; the pointer tells whether the child is absent or of
        // another class.
        ReportBadLookup(property ? "Not a value" : "Missing property", name, this);
        return std::string();
    }
    return AbstractProperty::AsString(property.get());
}

bool PropertyNode::GetPropBool(const std::string& name) const
{
    PropertyPtr property = GetProperty(name);
    // An absent flag simply means false, so unlike GetPropString this is not reported.
    if (!property)
        return false;
    if (!property->IsValue())
    {
        ReportBadLookup("Not a value", name, this);
        return false;
    }
    return AbstractProperty::AsBool(property.get());
}

void PropertyNode::Parse(ObjectFactory& factory) const
{
    // A copy: what a factory builds must not disturb the walk.
    const PropertyMap children = m_Map;
    for (const auto& entry : children)
        ParseObject(factory, entry.second);
}

void PropertyNode::ParseObject(ObjectFactory& factory, const PropertyPtr& property)
{
    if (!property || property->IsComment())
        return;
    factory.CreateObject(property.get());
}
} // namespace TZ2
