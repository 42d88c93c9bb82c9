#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/BaseObject.h"
#include "core/ObjectFactory.h"

namespace TZ2
{
class LuaVar;
class PropertyNode;
class ResourceManager;
class ResourceObject;

// A named group of resources: what the game asks to have loaded before a scene
// shows, and what load progress is counted over. A section is loaded when every
// resource has finished; an on-demand section always counts as loaded and its
// resources load one by one when first fetched.
class ResourceSection : public BaseObject
{
public:
    // By name, bytewise: resources load in alphabetical order of their names.
    typedef std::map<std::string, std::shared_ptr<ResourceObject>> Objects;

    ResourceSection();
    ResourceSection(const std::string& name, bool onDemand);
    ~ResourceSection() override;

    // The resource-list form: "name", "ondemand", and one child node per resource.
    virtual void SetProperties(PropertyNode* node);
    // The Lua form: "name", "ondemand", and "items", a table of item tables.
    virtual void Setup(const LuaVar& table);

    // Under the node's name, its "id".
    void AddResource(PropertyNode* node, const std::shared_ptr<ResourceObject>& resource);
    // Replaces an earlier resource of that name.
    void InsertResource(const std::string& name, const std::shared_ptr<ResourceObject>& resource);
    bool HasResource(const std::string& name) const;
    // Empty when there is none.
    std::shared_ptr<ResourceObject> GetResource(const std::string& name) const;
    // The first unfinished resource in name order; empty when all are finished.
    std::shared_ptr<ResourceObject> GetObjectToLoad() const;
    void Preload(ResourceManager* manager);

    bool IsLoaded() const;
    int GetUnitsLoaded() const;
    int GetUnitsTotal() const;
    std::string ToString() const;

    // Registered under "Section".
    typedef ObjectSharedFactory<ResourceSection> _Factory;
    static std::shared_ptr<SharedFactory> Factory();

    const std::string& GetName() const { return m_Name; }
    bool IsOnDemand() const { return m_OnDemand; }
    const Objects& GetObjects() const { return m_Objects; }

private:
    Objects m_Objects;
    std::string m_Name;
    bool m_OnDemand;
    // Where the last search for an unfinished resource stopped: everything
    // before it had finished. Resources finish in name order while a section
    // loads, so searching on from here keeps a section's load linear. Good
    // while no resource has been freed and no resource inserted since.
    mutable Objects::const_iterator m_SearchFrom;
    mutable uint64_t m_SearchFreeCount = 0;
    mutable bool m_SearchValid = false;
};
} // namespace TZ2
