#pragma once

#include <map>
#include <memory>
#include <string>

#include "Box2D/World.h"
#include "Box2D/WorldObject.h"
#include "core/BaseObject.h"
#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "io/AbstractProperty.h"

namespace TZ2
{
class PropertyNode;
class PropertyStore;
} // namespace TZ2

// The folder of the world description files, relative to the data folder.
extern const char* const LEVEL_ROOT;

// Reads the world description stores, merges them into one description
// ("geometry", "defaults", "templates") and builds the world's objects: one
// per geometry entry on Load, and more from templates at run time.
//
// A placed object combines its geometry entry (position, angle, order and the
// settings nodes), its template, and the template's chain of defaults entries,
// each filling only keys still missing. Objects are made by class name (the
// template's type) through FactoryWorld<T>::Create.
//
// An object that cannot be built whole (no such template, defaults entry or
// class, a key missing or out of range) is left out with a line on stderr;
// missing or broken stores are skipped without a word.
class WorldLoader : public TZ2::BaseObject
{
public:
    typedef TZ2::SmartPtr<WorldObject> (*CreateFunction)(const std::string& name, World* world,
                                                         TZ2::AbstractProperty* description);

    explicit WorldLoader(TZ2::SmartPtr<World> world);
    ~WorldLoader() override;

    WorldLoader(const WorldLoader&) = delete;
    WorldLoader& operator=(const WorldLoader&) = delete;

    // Appends a store to that kind's list, unread. A name without "/" lies in
    // LEVEL_ROOT; others are relative to the data folder, and a name that
    // would leave the data folder is refused with a line on stderr.
    void AddGeometry(const std::string& file);
    void AddDefaults(const std::string& file);
    void AddTemplates(const std::string& file);
    // Recorded only: nothing reads path stores.
    void AddPaths(const std::string& file);

    // A fresh merged description from the lists, then every geometry entry
    // built, smaller "order" first (equal orders in id order).
    void Load();
    void LoadTemplates();
    void LoadDefaults();
    void LoadGeometry();

    // Builds one object from a geometry entry; null when it is not built.
    TZ2::SmartPtr<WorldObject> ConstructWorldObject(const std::string& name, TZ2::AbstractProperty* entry);
    // Applies the defaults chain to a combined description, then makes the class.
    TZ2::SmartPtr<WorldObject> ConstructWorldObject(const std::string& name, const std::string& className,
                                                    TZ2::AbstractProperty* description);
    // Places an object at run time (pixels, radians) and keeps its entry in
    // the merged geometry. Without an order: 10 more than the highest order
    // there (9 when there is none). Null, with a line, before Load.
    TZ2::SmartPtr<WorldObject> ConstructWorldTemplate(const std::string& name, std::string templateId, float x, float y,
                                                      float angle, int order);
    TZ2::SmartPtr<WorldObject> ConstructWorldTemplate(const std::string& name, std::string templateId, float x, float y,
                                                      float angle);
    TZ2::SmartPtr<WorldObject> ConstructWorldTemplate(const std::string& name, std::string templateId, float x,
                                                      float y);
    TZ2::SmartPtr<WorldObject> ConstructWorldTemplate(const std::string& name, std::string templateId);

    // Every body leaves the world.
    void Unload();
    // Unload, then Load from the same lists.
    void Reload();
    // Writes the merged description (not the combined objects) to that path;
    // false, with a line, before Load or when the write fails.
    bool Save(const std::string& path);

    // Whether a's integer "order" is below b's.
    static bool PredicateOrderGeometry(const TZ2::PropertyPtr& a, const TZ2::PropertyPtr& b);

    World* GetWorld() const { return m_World.get(); }
    const std::shared_ptr<TZ2::PropertyStore>& GetRoot() const { return m_Root; }
    const TZ2::TZVector<std::string>& GetGeometryFiles() const { return m_GeometryFiles; }
    const TZ2::TZVector<std::string>& GetDefaultsFiles() const { return m_DefaultsFiles; }
    const TZ2::TZVector<std::string>& GetTemplatesFiles() const { return m_TemplatesFiles; }
    const TZ2::TZVector<std::string>& GetPathsFiles() const { return m_PathsFiles; }

private:
    void AddFile(TZ2::TZVector<std::string>& list, const std::string& file);
    // Merges the named top-level node of every listed store into m_Root's node of that name.
    void Merge(const char* kind, const TZ2::TZVector<std::string>& files);
    // Fills missing body and shape keys from the chain of defaults entries;
    // false, with a line, when an entry of the chain is missing or unusable.
    bool ApplyDefaults(const std::string& name, TZ2::PropertyNode& description);
    std::shared_ptr<TZ2::PropertyNode> RootNode(const char* kind) const;

    TZ2::SmartPtr<World> m_World;
    std::map<std::string, CreateFunction> m_FactoryMap;
    std::shared_ptr<TZ2::PropertyStore> m_Root;
    TZ2::TZVector<std::string> m_GeometryFiles;
    TZ2::TZVector<std::string> m_DefaultsFiles;
    TZ2::TZVector<std::string> m_TemplatesFiles;
    TZ2::TZVector<std::string> m_PathsFiles;
};
