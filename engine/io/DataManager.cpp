/*
 * Fills name indexes of setups, blueprints, dialogs and scenes from a list of data files and
 * builds game objects from the last three. Reload wraps LoadStores, which reads the files, hands
 * basic values to the object factory, merges the setups, resolves the stores and then indexes the
 * descriptions, in that order. The Construct calls find a description by name and pass it to the
 * factory under a DescriptionContext, so that messages can name its file. The factory is held
 * weakly: once it is gone, loading still fills the indexes but nothing is built.
 */
#include "io/DataManager.h"

#include <map>
#include <utility>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "core/FoundationContext.h"
#include "node/GameNode.h"
#include "io/DescriptionContext.h"
#include "io/PropertyStore.h"

namespace TZ2
{
namespace
{
// Stores in the order of the files.
TZVector<std::shared_ptr<PropertyStore>> StoresOf(const PropertyVector& stores)
{
    // Entries that are not a PropertyStore are skipped. The shared pointers keep the stores alive
    // while the caller works through them.
    TZVector<std::shared_ptr<PropertyStore>> result;
    for (int i = 0; i < stores.GetCount(); ++i)
        if (auto store = std::dynamic_pointer_cast<PropertyStore>(stores.GetProperty(i)))
            result.push_back(store);
    return result;
}

// Every child of the node, in name order, into the index (a name seen before
// is replaced), each with the file it came from.
void AddToIndex(PropertyNode& index, const PropertyNode& node, const std::string& file,
                std::map<const AbstractProperty*, std::pair<std::string, std::string>>& sources)
{
    for (const auto& entry : node.GetPropertyMap())
    {
        index.InsertProperty(entry.second);
        // The address is the key, so FindSource can start from a bare description; the name is
        // kept because the map entry holds it.
        sources[entry.second.get()] = std::make_pair(file, entry.first);
    }
}
} // namespace

// Reads nothing yet: files are named through AddFile and read by the next load.
DataManager::DataManager(const std::shared_ptr<ObjectFactory>& factory)
    : m_Blueprints("", "")
    , m_Dialogs("", "")
    , m_Scenes("", "")
    , m_Setups("", "")
    , m_Stores("")
    , m_KeepComments(false)
    , m_ObjectFactory(factory)
{
}

DataManager::~DataManager() = default;

void DataManager::Reload()
{
    // Emptied first because LoadStores appends to the list, and again afterwards because the
    // indexes share the descriptions they need.
    m_Stores.Clear();
    LoadStores();
    m_Stores.Clear();
}

void DataManager::LoadStores()
{
    // Locked once, so the factory stays alive through the whole load.
    std::shared_ptr<ObjectFactory> factory = m_ObjectFactory.lock();

    // The setups stay: a reload adds to them.
    m_Blueprints.Clear();
    m_Dialogs.Clear();
    m_Scenes.Clear();
    // The keys are addresses of descriptions from the previous load, so they go together with the
    // indexes.
    m_SourceFiles.clear();
    m_UnreadFiles.clear();

    for (const std::string& file : m_Files)
    {
        auto store = std::make_shared<PropertyStore>(file);
        store->SetCondenseWhiteSpace(false);
        store->SetKeepComments(m_KeepComments);
        // A missing or broken store reports itself; the others still load.
        if (!store->Load())
            m_UnreadFiles.push_back(file);
        m_Stores.InsertProperty(store);
    }
    const TZVector<std::shared_ptr<PropertyStore>> stores = StoresOf(m_Stores);

    // Top-level values and nodes reach their factories (the basic properties).
    if (factory)
        for (const auto& store : stores)
        {
            // A copy of the map, so a parse that changes the store cannot upset this loop.
            const PropertyNode::PropertyMap children = store->GetPropertyMap();
            for (const auto& entry : children)
            {
                const PropertyPtr& child = entry.second;
                // Only nodes are held back for the later passes; a plain value that uses one of
                // these names is parsed here.
                if (child && child->IsNode() &&
                    (entry.first == PROP_NODE_SETUPS || entry.first == PROP_NODE_BLUEPRINTS ||
                     entry.first == PROP_NODE_DIALOGS || entry.first == PROP_NODE_SCENES))
                    continue;
                PropertyNode::ParseObject(*factory, child);
            }
        }

    // Setups of every store before any store resolves its "setup" values.
    for (const auto& store : stores)
        if (auto setups = store->GetNode(PROP_NODE_SETUPS))
        {
            if (factory)
                setups->Parse(*factory);
            for (const PropertyPtr& setup : setups->GetOrderedProperties())
                m_Setups.InsertProperty(setup);
        }

    for (const auto& store : stores)
        store->Setup();

    if (factory)
        for (const auto& store : stores)
            if (auto properties = store->GetNode(PROP_NODE_PROPERTIES))
                properties->Parse(*factory);

    // Later stores replace descriptions of earlier ones.
    for (const auto& store : stores)
    {
        const std::string& file = store->GetFileName();
        if (auto blueprints = store->GetNode(PROP_NODE_BLUEPRINTS))
            AddToIndex(m_Blueprints, *blueprints, file, m_SourceFiles);
        if (auto dialogs = store->GetNode(PROP_NODE_DIALOGS))
            AddToIndex(m_Dialogs, *dialogs, file, m_SourceFiles);
        if (auto scenes = store->GetNode(PROP_NODE_SCENES))
            AddToIndex(m_Scenes, *scenes, file, m_SourceFiles);
    }
}

PropertyNode* DataManager::GetSetupNode(const std::string& name) const
{
    // The index keeps ownership, so the caller may not delete the node.
    return m_Setups.GetNode(name).get();
}

PropertyNode* DataManager::GetBlueprintNode(const std::string& name) const
{
    return m_Blueprints.GetNode(name).get();
}

SmartPtr<GameNode> DataManager::Construct(const PropertyNode& index, const std::string& name) const
{
    PropertyPtr description = index.GetProperty(name);
    std::shared_ptr<ObjectFactory> factory = m_ObjectFactory.lock();
    if (!description || !factory)
        return SmartPtr<GameNode>();
    std::string file, described;
    // Without a recorded source the file stays empty, and messages then say "the data" in its
    // place.
    FindSource(description.get(), file, described);
    // Has to last until CreateObject returns, since messages during construction read it.
    DescriptionContext context(file, name);
    return factory->CreateObject(description.get());
}

bool DataManager::FindSource(const AbstractProperty* description, std::string& file, std::string& name) const
{
    // Matches the address and not the name, so a copy of a description is not found. The outputs
    // stay untouched on failure.
    const auto source = m_SourceFiles.find(description);
    if (source == m_SourceFiles.end())
        return false;
    file = source->second.first;
    name = source->second.second;
    return true;
}

SmartPtr<GameNode> DataManager::ConstructScene(const std::string& name) const
{
    return Construct(m_Scenes, name);
}

SmartPtr<GameNode> DataManager::ConstructDialog(const std::string& name) const
{
    return Construct(m_Dialogs, name);
}

SmartPtr<GameNode> DataManager::ConstructBlueprintObject(const std::string& name) const
{
    return Construct(m_Blueprints, name);
}

DataManager* DataManager::GetApplicationDataManager()
{
    std::shared_ptr<FoundationContext> context = GetFoundationContext();
    return context ? context->GetDataManager().get() : nullptr;
}
} // namespace TZ2
