/*
 * Fills a name-ordered map of resources from a property node or a Lua table, creating each one
 * through the foundation context's object factory, and tells what is left to load. Both readers
 * end in InsertResource, which gives the resource its id and drops the remembered search position.
 * IsLoaded rests on GetObjectToLoad, while the unit sums walk the whole map. The search position
 * changes inside const methods, so even a query such as IsLoaded must not overlap another call on
 * the same section.
 */
#include "resources/ResourceSection.h"

#include "core/Keywords.h"
#include "core/Utils.h"
#include "core/FoundationContext.h"
#include "io/PropertyNode.h"
#include "resources/ResourceObject.h"
#include "script/LuaIterator.h"
#include "script/LuaVar.h"

namespace TZ2
{
ResourceSection::ResourceSection() : m_OnDemand(false) {}

ResourceSection::ResourceSection(const std::string& name, bool onDemand) : m_Name(name), m_OnDemand(onDemand) {}

ResourceSection::~ResourceSection() = default;

void ResourceSection::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    if (node->HasProperty(PROP_NAME))
        m_Name = node->GetPropString(PROP_NAME);
    if (node->HasProperty(PROP_ON_DEMAND))
        m_OnDemand = node->GetPropBool(PROP_ON_DEMAND);
    std::shared_ptr<FoundationContext> context = GetFoundationContext();
    ObjectFactory* factory = context ? context->GetObjectFactory().get() : nullptr;
    // Name and on-demand flag are already taken; without a factory just the resources are left
    // out.
    if (!factory)
        return;
    // Each child node is one resource: its type names the kind, its "id" the
    // resource. The factory reports types it does not know.
    for (const PropertyPtr& child : node->GetOrderedProperties())
    {
        if (!child || !child->IsNode())
            continue;
        // An object that is not a ResourceObject, or none at all, casts to null and is skipped.
        std::shared_ptr<ResourceObject> resource =
            std::dynamic_pointer_cast<ResourceObject>(factory->CreateSharedObject(child.get()));
        if (resource)
            AddResource(StaticGetPropertyNode(child.get()), resource);
    }
}

void ResourceSection::Setup(const LuaVar& table)
{
    LuaVar name = table.QueryVar(PROP_NAME);
    if (name.IsString())
        m_Name = static_cast<std::string>(name);
    LuaVar onDemand = table.QueryVar(PROP_ON_DEMAND);
    if (onDemand.IsBoolean())
        m_OnDemand = onDemand.LuaToBoolean();
    std::shared_ptr<FoundationContext> context = GetFoundationContext();
    ObjectFactory* factory = context ? context->GetObjectFactory().get() : nullptr;
    LuaVar items = table.QueryVar(PROP_ITEMS);
    if (!factory || !items.IsTable())
        return;
    for (LuaIterator<LuaVar> it(items); !it.IsEnded(); ++it)
    {
        const LuaVar& item = it.m_Value;
        // The id becomes the map key, so an entry that is not a table or has no string id is
        // passed over.
        LuaVar id = item.IsTable() ? item.QueryVar(PROP_ID) : LuaVar();
        if (!id.IsString())
            continue;
        std::shared_ptr<ResourceObject> resource =
            std::dynamic_pointer_cast<ResourceObject>(factory->CreateSharedObject(item));
        if (resource)
            InsertResource(static_cast<std::string>(id), resource);
    }
}

std::shared_ptr<SharedFactory> ResourceSection::Factory() { return std::make_shared<_Factory>(); }

void ResourceSection::AddResource(PropertyNode* node, const std::shared_ptr<ResourceObject>& resource)
{
    if (node)
        InsertResource(node->GetName(), resource);
}

void ResourceSection::InsertResource(const std::string& name, const std::shared_ptr<ResourceObject>& resource)
{
    // A null resource is stored too: HasResource then says true while GetResource gives an empty
    // pointer.
    if (resource)
        resource->SetId(name);
    m_Objects[name] = resource;
    // The new name may sort before the remembered position. With "a" and "c" finished and the
    // search at the end, an unfinished "b" would otherwise never be found.
    m_SearchValid = false;
}

bool ResourceSection::HasResource(const std::string& name) const { return m_Objects.count(name) != 0; }

std::shared_ptr<ResourceObject> ResourceSection::GetResource(const std::string& name) const
{
    Objects::const_iterator it = m_Objects.find(name);
    return it == m_Objects.end() ? std::shared_ptr<ResourceObject>() : it->second;
}

std::shared_ptr<ResourceObject> ResourceSection::GetObjectToLoad() const
{
    // Read before the search, so a free during it shows at the next one.
    const uint64_t freeCount = ResourceObject::GetFreeCount();
    // With the first two of three resources finished, the next search starts at the third. The
    // count covers resources of all sections, so a free elsewhere also restarts this search from
    // the beginning; that costs time but misses nothing.
    Objects::const_iterator it =
        m_SearchValid && m_SearchFreeCount == freeCount ? m_SearchFrom : m_Objects.begin();
    while (it != m_Objects.end() && !(it->second && !it->second->IsFinished()))
        ++it;
    m_SearchFrom = it;
    m_SearchFreeCount = freeCount;
    m_SearchValid = true;
    return it == m_Objects.end() ? std::shared_ptr<ResourceObject>() : it->second;
}

void ResourceSection::Preload(ResourceManager* manager)
{
    for (const auto& entry : m_Objects)
        if (entry.second)
            entry.second->Preload(manager);
}

// An empty section counts as loaded, since the search finds nothing in it.
bool ResourceSection::IsLoaded() const { return m_OnDemand || !GetObjectToLoad(); }

// Counts actual finished resources, also in an on-demand section, so IsLoaded can be true while
// this is still below the total. A resource that failed counts as well. With weights 80 and 10 and
// the first one finished, progress is 80 of 90.
int ResourceSection::GetUnitsLoaded() const
{
    int units = 0;
    for (const auto& entry : m_Objects)
        if (entry.second && entry.second->IsFinished())
            units += entry.second->GetUnits();
    return units;
}

int ResourceSection::GetUnitsTotal() const
{
    int units = 0;
    for (const auto& entry : m_Objects)
        if (entry.second)
            units += entry.second->GetUnits();
    return units;
}

std::string ResourceSection::ToString() const
{
    std::string text = Utils::Printf("Name: %s; On Demand: %s;\n Objects:\n", m_Name.c_str(), m_OnDemand ? "Y" : "N");
    for (const auto& entry : m_Objects)
        if (entry.second)
            text += "\t" + entry.second->ToString() + "\n";
    return text;
}
} // namespace TZ2
