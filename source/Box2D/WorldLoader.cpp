/*
 * Builds the objects of a level from property stores. The Add calls collect paths; Load merges the
 * stores into the templates, defaults and geometry nodes under m_Root, sorts the geometry by order
 * and builds each entry. An entry passes through both forms of ConstructWorldObject: the first
 * lays its placement over a clone of its template, the second fills in defaults and calls the
 * factory of the template's class. ConstructWorldTemplate sends objects placed at run time down
 * the same path, so it needs Load to have run. Save writes m_Root, which building leaves unchanged
 * except for those added entries.
 */
#include "Box2D/WorldLoader.h"

#include <algorithm>
#include <set>
#include <vector>

#include "Box2D/BallNormal.h"
#include "Box2D/BorderNormal.h"
#include "Box2D/Bucket.h"
#include "Box2D/Ground.h"
#include "Box2D/Latch.h"
#include "Box2D/Peg.h"
#include "Box2D/RevolvingPeg.h"
#include "Box2D/SpinBar.h"
#include "Box2D/WorldDefaults.h"
#include "core/Utils.h"
#include "io/FileUtils.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "platform/Platform.h"

using TZ2::Platform::OutputDebugString;

const char* const LEVEL_ROOT = "properties/Pachinko/";

namespace
{
// An entry that is null or no node counts as order 0, so sorting can handle it before Load reports
// it.
int OrderOf(const TZ2::PropertyPtr& entry)
{
    const auto* node = dynamic_cast<const TZ2::PropertyNode*>(entry.get());
    return node ? TZ2::AbstractProperty::AsInt(node->GetProperty("order").get()) : 0;
}

void SetUntyped(TZ2::PropertyNode& node, const std::string& key, const std::string& text)
{
    node.InsertProperty(std::make_shared<TZ2::PropertyValue>(key, text, true));
}

void SetUntyped(TZ2::PropertyNode& node, const std::string& key, float number)
{
    node.InsertProperty(std::make_shared<TZ2::PropertyValue>(key, number, true));
}

template <class T>
void Register(std::map<std::string, WorldLoader::CreateFunction>& map, const char* name)
{
    map[name] = &FactoryWorld<T>::Create;
}
} // namespace

// The keys are matched against the type of a template, so a class that is missing here cannot be
// built from data.
WorldLoader::WorldLoader(TZ2::SmartPtr<World> world) : m_World(world)
{
    Register<BorderNormal>(m_FactoryMap, "BorderNormal");
    Register<SpinBar>(m_FactoryMap, "SpinBar");
    Register<RevolvingPeg>(m_FactoryMap, "RevolvingPeg");
    Register<Ground>(m_FactoryMap, "Ground");
    Register<BallNormal>(m_FactoryMap, "BallNormal");
    Register<Peg>(m_FactoryMap, "Peg");
    Register<Bucket>(m_FactoryMap, "Bucket");
    Register<Latch>(m_FactoryMap, "Latch");
}

// Releases the loader's own references without calling Unload, so objects already built stay in a
// world that something else still holds.
WorldLoader::~WorldLoader()
{
    m_GeometryFiles.clear();
    m_DefaultsFiles.clear();
    m_TemplatesFiles.clear();
    m_PathsFiles.clear();
    m_Root.reset();
    m_FactoryMap.clear();
    m_World.reset();
}

// A bare name gets the level folder: "a.xml" becomes "properties/Pachinko/a.xml", while
// "maps/a.xml" is taken as it stands. The folder check runs on the finished path. Nothing is read
// until Load.
void WorldLoader::AddFile(TZ2::TZVector<std::string>& list, const std::string& file)
{
    const std::string path = file.find('/') == std::string::npos ? LEVEL_ROOT + file : file;
    if (!TZ2::StaysInsideFolder(path))
    {
        OutputDebugString("WorldLoader: the store '" + file + "' lies outside the data folder; it is not read\n");
        return;
    }
    list.push_back(path);
}

void WorldLoader::AddGeometry(const std::string& file) { AddFile(m_GeometryFiles, file); }

void WorldLoader::AddDefaults(const std::string& file) { AddFile(m_DefaultsFiles, file); }

void WorldLoader::AddTemplates(const std::string& file) { AddFile(m_TemplatesFiles, file); }

void WorldLoader::AddPaths(const std::string& file) { AddFile(m_PathsFiles, file); }

std::shared_ptr<TZ2::PropertyNode> WorldLoader::RootNode(const char* kind) const
{
    return m_Root ? m_Root->GetNode(kind) : nullptr;
}

void WorldLoader::Load()
{
    // A new root each time, so entries from an earlier Load or from ConstructWorldTemplate are
    // dropped. The three nodes must exist before merging, since Merge does nothing without its
    // target and the geometry node is used below without a check.
    m_Root = std::make_shared<TZ2::PropertyStore>();
    m_Root->InsertNode("geometry", "Node");
    m_Root->InsertNode("defaults", "Node");
    m_Root->InsertNode("templates", "Node");
    LoadTemplates();
    LoadDefaults();
    LoadGeometry();

    // The map gives the entries in id order; the stable sort keeps that order
    // among equal orders, so every load builds in the same order.
    std::vector<TZ2::PropertyPtr> entries;
    for (const auto& entry : RootNode("geometry")->GetPropertyMap())
        entries.push_back(entry.second);
    std::stable_sort(entries.begin(), entries.end(), &WorldLoader::PredicateOrderGeometry);

    for (const TZ2::PropertyPtr& entry : entries)
    {
        if (!entry || !entry->IsNode())
        {
            OutputDebugString("WorldLoader: the geometry entry '" + (entry ? entry->GetName() : std::string()) +
                              "' is no node; it is not built\n");
            continue;
        }
        // The merged entry stays as it was read.
        const TZ2::PropertyPtr copy = entry->Clone();
        auto* node = static_cast<TZ2::PropertyNode*>(copy.get());
        // ConstructWorldObject copies all three keys into the template, so a key the entry leaves
        // out is given as 0 here.
        for (const char* key : {"x", "y", "angle"})
            if (!node->HasProperty(key))
                SetUntyped(*node, key, 0.0f);
        ConstructWorldObject(entry->GetName(), node);
    }
}

void WorldLoader::LoadTemplates() { Merge("templates", m_TemplatesFiles); }

void WorldLoader::LoadDefaults() { Merge("defaults", m_DefaultsFiles); }

void WorldLoader::LoadGeometry() { Merge("geometry", m_GeometryFiles); }

void WorldLoader::Merge(const char* kind, const TZ2::TZVector<std::string>& files)
{
    const std::shared_ptr<TZ2::PropertyNode> target = RootNode(kind);
    if (!target)
        return;
    for (const std::string& file : files)
    {
        TZ2::PropertyStore store;
        // A store that is invalid or does not load is passed over, and the remaining files are
        // still merged.
        if (!store.IsValidXMLFile(file) || !store.Load(file))
            continue;
        const std::shared_ptr<TZ2::PropertyNode> source = store.GetNode(kind);
        if (!source)
            continue;
        // A later store's entry replaces an earlier one whole.
        for (const auto& entry : source->GetPropertyMap())
            if (entry.second)
                target->InsertProperty(entry.second);
    }
}

// Turns a placed entry into a full description. The template supplies the class and the contents;
// the entry supplies the order, the position and a few replacements. An empty pointer comes back,
// with a message, when something needed is missing.
TZ2::SmartPtr<WorldObject> WorldLoader::ConstructWorldObject(const std::string& name, TZ2::AbstractProperty* entry)
{
    auto* placed = dynamic_cast<TZ2::PropertyNode*>(entry);
    const std::shared_ptr<TZ2::PropertyNode> templates = RootNode("templates");
    std::string fault;
    std::shared_ptr<TZ2::PropertyNode> found;
    const std::shared_ptr<TZ2::PropertyValue> templateId = placed ? placed->GetValue("templateid") : nullptr;
    const std::shared_ptr<TZ2::PropertyValue> order = placed ? placed->GetValue("order") : nullptr;
    // The first failed check gives the message. Their order matters: the last one uses templates
    // and templateId, which the earlier ones have shown to be present, and also sets found.
    if (!placed)
        fault = "the geometry entry is no node";
    else if (!templates)
        fault = "the world description is not loaded";
    else if (!templateId)
        fault = "the entry has no \"templateid\"";
    else if (!order)
        fault = "the entry has no \"order\"";
    else if (!(found = templates->GetNode(templateId->GetValueText())))
        fault = "no template \"" + templateId->GetValueText() + "\"";
    if (!fault.empty())
    {
        OutputDebugString("WorldLoader: object '" + name + "': " + fault + "; it is not built\n");
        return TZ2::SmartPtr<WorldObject>();
    }

    // Work goes on in a clone, so one placement does not alter the template for the next.
    const TZ2::PropertyPtr copyPtr = found->Clone();
    auto& copy = static_cast<TZ2::PropertyNode&>(*copyPtr);
    SetUntyped(copy, "order", TZ2::Utils::ToString(order->ToInt()));
    // Beside the order and the placement, these are the keys an entry can override, each replaced
    // whole; other keys of the entry do not reach the description.
    for (const char* key : {"settings_type", "settings_global", "joint", "joints"})
        if (const TZ2::PropertyPtr replacement = placed->GetProperty(key))
            copy.InsertProperty(replacement->Clone());

    // The placement goes into the part that carries the geometry: the body when there are shapes
    // too, else the path, else the asset. A description with none of these gets no placement.
    std::shared_ptr<TZ2::PropertyNode> place;
    if (copy.HasProperty("body") && copy.HasProperty("shapes"))
        place = copy.GetNode("body");
    else if (copy.HasProperty("path"))
        place = copy.GetNode("path");
    else if (copy.HasProperty("asset"))
        place = copy.GetNode("asset");
    if (place)
        for (const char* key : {"x", "y", "angle"})
            SetUntyped(*place, key, TZ2::AbstractProperty::AsFloat(placed->GetProperty(key).get()));

    return ConstructWorldObject(name, copy.GetType(), &copy);
}

// Follows the chain of "default" names and adds keys that are still missing, so the nearest value
// wins: if the first entry gives density 1 and the next density 2 and friction 0.3, a shape with
// neither gets 1 and 0.3. The caller must have checked that "body" is a node. False means the
// object must not be built.
bool WorldLoader::ApplyDefaults(const std::string& name, TZ2::PropertyNode& description)
{
    const std::shared_ptr<TZ2::PropertyNode> body = description.GetNode("body");
    const std::shared_ptr<TZ2::PropertyVector> shapes = description.GetVector("shapes");
    const std::shared_ptr<TZ2::PropertyNode> defaults = RootNode("defaults");
    std::set<std::string> visited;
    const TZ2::PropertyNode* inHand = &description;
    std::shared_ptr<TZ2::PropertyNode> entry;
    while (inHand->HasProperty("default"))
    {
        const std::string next = TZ2::AbstractProperty::AsString(inHand->GetProperty("default").get());
        // A chain A, B, A ends at the second A. What was merged so far stays and the object is
        // still built.
        if (!visited.insert(next).second)
        {
            OutputDebugString("WorldLoader: object '" + name + "': the defaults chain comes back to \"" + next +
                              "\"; it stops there\n");
            break;
        }
        entry = defaults ? defaults->GetNode(next) : nullptr;
        const std::shared_ptr<TZ2::PropertyNode> entryBody = entry ? entry->GetNode("body") : nullptr;
        const std::shared_ptr<TZ2::PropertyNode> entryShape = entry ? entry->GetNode("shape") : nullptr;
        // Both parts are required of each entry in the chain, even when the description has no
        // shapes to fill.
        if (!entryBody || !entryShape)
        {
            OutputDebugString("WorldLoader: object '" + name + "': " +
                              (entry ? "the defaults entry \"" + next + "\" lacks \"body\" or \"shape\""
                                     : "no defaults entry \"" + next + "\"") +
                              "; it is not built\n");
            return false;
        }
        for (const TZ2::PropertyPtr& key : entryBody->GetOrderedProperties())
            if (key && !body->HasProperty(key->GetName()))
                body->InsertProperty(key->Clone());
        // These entries stand for the machine and the ball: their bounce is a world setting.
        const bool geo = next == "BORDER_NORMAL" || next == "PEG_NORMAL";
        const bool ball = next == "BALL";
        if (shapes)
            for (const TZ2::PropertyPtr& element : shapes->GetElements())
            {
                auto* shape = dynamic_cast<TZ2::PropertyNode*>(element.get());
                if (!shape)
                    continue;
                // A restitution the shape already has is kept. Only one that would come from the
                // defaults is replaced by the world setting: with 0.5 in PEG_NORMAL and
                // g_GeoRestitution at 0.8, the shape gets 0.8.
                for (const TZ2::PropertyPtr& key : entryShape->GetOrderedProperties())
                {
                    if (!key || shape->HasProperty(key->GetName()))
                        continue;
                    if (key->GetName() == "restitution" && (geo || ball))
                        SetUntyped(*shape, "restitution", geo ? g_GeoRestitution : g_BallRestitution);
                    else
                        shape->InsertProperty(key->Clone());
                }
            }
        // The next name is read from the entry just merged, not from the description, whose own
        // "default" key never changes the walk again.
        inHand = entry.get();
    }
    return true;
}

// Defaults have to be merged before the factory reads the description. One without a "body" node
// goes to the factory as it is.
TZ2::SmartPtr<WorldObject> WorldLoader::ConstructWorldObject(const std::string& name, const std::string& className,
                                                             TZ2::AbstractProperty* description)
{
    auto* node = dynamic_cast<TZ2::PropertyNode*>(description);
    if (node && node->GetNode("body") && !ApplyDefaults(name, *node))
        return TZ2::SmartPtr<WorldObject>();
    const auto factory = m_FactoryMap.find(className);
    if (factory == m_FactoryMap.end())
    {
        OutputDebugString("WorldLoader: object '" + name + "': no class \"" + className + "\"; it is not built\n");
        return TZ2::SmartPtr<WorldObject>();
    }
    TZ2::SmartPtr<WorldObject> object = factory->second(name, m_World.get(), description);
    // A body whose description could not be read stays out of the world and is dropped.
    if (auto* body = dynamic_cast<Body*>(object.get()); body && body->HasLoadFailed())
        return TZ2::SmartPtr<WorldObject>();
    return object;
}

// Records the object as a geometry entry before building it, so Save includes it. The entry stays
// in the geometry even when the build fails.
TZ2::SmartPtr<WorldObject> WorldLoader::ConstructWorldTemplate(const std::string& name, std::string templateId, float x,
                                                               float y, float angle, int order)
{
    const std::shared_ptr<TZ2::PropertyNode> geometry = RootNode("geometry");
    if (!geometry)
    {
        OutputDebugString("WorldLoader: object '" + name +
                          "' is placed before the world description is loaded; it is not built\n");
        return TZ2::SmartPtr<WorldObject>();
    }
    auto entry = std::make_shared<TZ2::PropertyNode>(name, "Instance");
    SetUntyped(*entry, "x", x);
    SetUntyped(*entry, "y", y);
    SetUntyped(*entry, "angle", angle);
    SetUntyped(*entry, "order", TZ2::Utils::ToString(order));
    SetUntyped(*entry, "templateid", templateId);
    geometry->InsertProperty(entry);

    TZ2::SmartPtr<WorldObject> object = ConstructWorldObject(name, entry.get());
    // Load makes no such call after building; a body placed at run time gets it here, with the
    // placement entry and not the merged description.
    if (auto* body = dynamic_cast<Body*>(object.get()))
        body->InitBox2D(entry.get());
    return object;
}

TZ2::SmartPtr<WorldObject> WorldLoader::ConstructWorldTemplate(const std::string& name, std::string templateId, float x,
                                                               float y, float angle)
{
    // Starting at -1 makes the first order 9 when there are no entries; a highest order of 30
    // gives 40. Near the top of the range the order stays at INT32_MAX, because adding 10 would
    // overflow.
    int highest = -1;
    if (const std::shared_ptr<TZ2::PropertyNode> geometry = RootNode("geometry"))
        for (const auto& entry : geometry->GetPropertyMap())
            highest = std::max(highest, OrderOf(entry.second));
    // Past the top, so that a sort keeps run-time objects after the stored ones.
    const int order = highest > INT32_MAX - 10 ? INT32_MAX : highest + 10;
    return ConstructWorldTemplate(name, std::move(templateId), x, y, angle, order);
}

TZ2::SmartPtr<WorldObject> WorldLoader::ConstructWorldTemplate(const std::string& name, std::string templateId, float x,
                                                               float y)
{
    return ConstructWorldTemplate(name, std::move(templateId), x, y, 0.0f);
}

TZ2::SmartPtr<WorldObject> WorldLoader::ConstructWorldTemplate(const std::string& name, std::string templateId)
{
    return ConstructWorldTemplate(name, std::move(templateId), 0.0f, 0.0f);
}

// Only the world is emptied. The merged description stays, so Save and ConstructWorldTemplate
// still work afterwards.
void WorldLoader::Unload()
{
    if (m_World)
        m_World->Clear();
}

// Reads the stores again from the collected paths; objects placed at run time do not come back, as
// Load starts a new root.
void WorldLoader::Reload()
{
    Unload();
    Load();
}

// Writes templates, defaults and geometry together into one store, whichever files they came from.
// The path becomes the root's file name and stays so after the call.
bool WorldLoader::Save(const std::string& path)
{
    if (!m_Root)
    {
        OutputDebugString("WorldLoader: nothing to save to '" + path + "' before the world description is loaded\n");
        return false;
    }
    m_Root->SetType("root");
    m_Root->SetFileName(path);
    return m_Root->Save();
}

// Strictly less, as the sort requires: two entries of equal order must not each come before the
// other.
bool WorldLoader::PredicateOrderGeometry(const TZ2::PropertyPtr& a, const TZ2::PropertyPtr& b)
{
    return OrderOf(a) < OrderOf(b);
}
