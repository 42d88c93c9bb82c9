/*
 * Runs the life of a physics world inside a scene. Building reads the global settings first, then
 * makes the world, links it under the world node or the scene itself, and feeds the loader the
 * files that the top world file names. Objects placed later go through the same loader, so they
 * can be made only between building and clean-up. Hiding and destruction share one tear-down,
 * which searches the holder's children as well as m_World, since that pointer may already have
 * been dropped.
 */
#include "Box2D/SceneBox2D.h"

#include <cmath>
#include <vector>

#include "Box2D/Body.h"
#include "Box2D/WorldDefaults.h"
#include "core/Utils.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "io/BasicProperties.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "math/Random.h"
#include "platform/Platform.h"

using TZ2::Platform::OutputDebugString;

namespace
{
const char* const WORLD_NODE = "NODE_WORLD";
const char* const WORLD_FILE = "Pachinko1.xml";
const char* const WORLD_INFO = "WORLD_INFO";

// A setting of "WORLD_INFO": where it goes and what it may be.
struct WorldSetting
{
    const char* key;
    // Each setting fills either value or flag and leaves the other null; lowest counts only for
    // value.
    float* value;
    bool* flag;
    float lowest;
};

// Checked in this order; the first key that matches takes the value.
std::vector<WorldSetting> WorldSettings()
{
    // Minus infinity as the lower bound lets every finite number through, so gravity and world
    // speed may be negative.
    const float any = -INFINITY;
    return {
        {"geoRestitution", &g_GeoRestitution, nullptr, 0.0f},
        {"ballRestitution", &g_BallRestitution, nullptr, 0.0f},
        {"ballRadius", &g_BallRadius, nullptr, 0.0f},
        {"ballAngularDamping", &g_BallAngularDamping, nullptr, 0.0f},
        {"ballLinearDamping", &g_BallLinearDamping, nullptr, 0.0f},
        {"ballFixedRotation", nullptr, &g_BallFixedRotation, 0.0f},
        {"ballSpeedMax", &g_BallSpeedMax, nullptr, 0.0f},
        {"gravity", &g_Gravity, nullptr, any},
        {"worldSpeed", &g_WorldSpeed, nullptr, any},
    };
}

// Hands each file of one kind to the loader: the listed ones, then the top
// file itself when it holds that kind's own content.
void AddFiles(const TZ2::PropertyStore& store, const char* list, const char* own, const std::string& path,
              WorldLoader& loader, void (WorldLoader::*add)(const std::string&))
{
    // A missing list gives a null vector and adds nothing; elements that are not plain values are
    // passed over.
    if (const std::shared_ptr<TZ2::PropertyVector> files = store.GetVector(list))
        for (const TZ2::PropertyPtr& file : files->GetElements())
            if (file && file->IsValue())
                (loader.*add)(TZ2::AbstractProperty::AsString(file.get()));
    if (store.HasProperty(own))
        (loader.*add)(path);
}
} // namespace

SceneBox2D::SceneBox2D() = default;

SceneBox2D::~SceneBox2D()
{
    // A scene released without being hidden would otherwise leave its world
    // and bodies holding each other.
    TakeDownWorld();
    m_WorldLoader.reset();
    m_WorldNode.reset();
    m_World.reset();
}

void SceneBox2D::SetProperties(TZ2::PropertyNode* node) { SceneQuarrix::SetProperties(node); }

void SceneBox2D::Setup(const TZ2::LuaVar&) {}

void SceneBox2D::OnShow() {}

void SceneBox2D::OnHide()
{
    CleanUpScene();
    SceneQuarrix::OnHide();
}

void SceneBox2D::OnInitialize()
{
    m_WorldNode = GetChild(WORLD_NODE, true);
    if (!m_WorldNode)
        OutputDebugString("SceneBox2D '" + GetName() + "': no child \"" + WORLD_NODE +
                          "\"; the world is linked under the scene itself\n");
}

void SceneBox2D::OnDeactivate() { m_World.reset(); }

void SceneBox2D::Step(float) {}

void SceneBox2D::LoadWorldDefaults()
{
    std::shared_ptr<TZ2::PropertyVector> info;
    if (TZ2::g_App && TZ2::g_App->m_BasicProperties)
    {
        // The map is searched with find, so a missing entry is not created by looking for it.
        const auto& vectors = TZ2::g_App->m_BasicProperties->m_VectorProperties;
        const auto found = vectors.find(WORLD_INFO);
        if (found != vectors.end())
            info = found->second;
    }
    if (!info)
    {
        OutputDebugString(std::string("SceneBox2D: the basic properties have no vector \"") + WORLD_INFO +
                          "\"; the world settings keep their values\n");
        return;
    }
    const std::vector<WorldSetting> settings = WorldSettings();
    for (int i = 0; i < info->GetCount(); ++i)
    {
        const std::shared_ptr<TZ2::PropertyVector> group = info->GetVector(i);
        if (!group)
        {
            OutputDebugString(std::string("SceneBox2D: element ") + std::to_string(i + 1) + " of \"" + WORLD_INFO +
                              "\" is no vector; it is skipped\n");
            continue;
        }
        for (const TZ2::PropertyPtr& value : group->GetElements())
        {
            if (!value || !value->IsValue())
                continue;
            for (const WorldSetting& setting : settings)
            {
                if (value->GetName() != setting.key)
                    continue;
                // Flags are converted and stored without a range check.
                if (setting.flag)
                {
                    *setting.flag = TZ2::AbstractProperty::AsBool(value.get());
                    break;
                }
                const float number = TZ2::AbstractProperty::AsFloat(value.get());
                // NaN compares false with any bound, so finiteness needs its own test. A
                // "ballRadius" of -1 is below 0 and refused, while a "gravity" of -10 passes.
                if (!std::isfinite(number) || number < setting.lowest)
                    OutputDebugString(std::string("SceneBox2D: \"") + WORLD_INFO + "\" sets \"" + setting.key +
                                      "\" to " + TZ2::AbstractProperty::AsString(value.get()) +
                                      ", out of range; it keeps its value\n");
                else
                    *setting.value = number;
                break;
            }
        }
    }
}

void SceneBox2D::BuildUpScene()
{
    // Must come before the world is made, because g_Gravity is handed to its constructor.
    LoadWorldDefaults();

    m_World = new World(this, TZ2::Point_t<float>(0.0f, g_Gravity));
    TZ2::GameTree::LinkNodeUnder(m_WorldNode ? m_WorldNode.get() : this, m_World.get());
    m_WorldLoader = std::make_shared<WorldLoader>(m_World);

    const std::string path = std::string(LEVEL_ROOT) + WORLD_FILE;
    TZ2::PropertyStore store("");
    store.AddFile(path);
    store.Load();
    // The four calls only differ in the kind: each hands over the files of its list, then the top
    // file if it has that kind's own section. All of them come before Load, which builds from what
    // was added.
    AddFiles(store, "filesGeometry", "geometry", path, *m_WorldLoader, &WorldLoader::AddGeometry);
    AddFiles(store, "filesDefaults", "defaults", path, *m_WorldLoader, &WorldLoader::AddDefaults);
    AddFiles(store, "filesTemplates", "templates", path, *m_WorldLoader, &WorldLoader::AddTemplates);
    AddFiles(store, "filesPaths", "paths", path, *m_WorldLoader, &WorldLoader::AddPaths);
    m_WorldLoader->Load();
}

void SceneBox2D::TakeDownWorld()
{
    // The bodies hold the world and the world's node holds the bodies: the
    // world only goes once its bodies have left it and are released.
    TZ2::GameNode* holder = m_WorldNode ? m_WorldNode.get() : this;
    // The worlds are gathered before any is taken down, because purging one changes the child list
    // being walked. The smart pointers also keep each world alive until its own turn is finished.
    std::vector<TZ2::SmartPtr<World>> worlds;
    for (TZ2::GameNode* child = holder->GetFirstChild(); child; child = child->GetSibling())
        if (World* world = dynamic_cast<World*>(child))
            worlds.emplace_back(world);
    // A world linked somewhere else, or nowhere, is missed by the walk above but still has to be
    // emptied. One under the holder is already in the list and is not added twice.
    if (m_World && m_World->GetParent() != holder)
        worlds.push_back(m_World);
    for (const TZ2::SmartPtr<World>& world : worlds)
    {
        world->Clear();
        TZ2::GameTree::ReleaseChildren(world.get());
        // Under a world node the emptied world stays linked at this point; CleanUpScene releases
        // that node's children afterwards.
        if (!m_WorldNode && world->GetParent() == this)
        {
            // Only the world leaves the scene; the scene's other children stay.
            world->SetObsolete(true);
            TZ2::GameTree::Purge(world.get());
        }
    }
}

// m_World is not reset here, so GetWorld still gives the emptied world until OnDeactivate or the
// next build. With the loader gone, CreateObject returns null from now on.
void SceneBox2D::CleanUpScene()
{
    TakeDownWorld();
    m_WorldLoader.reset();
    if (m_WorldNode)
        TZ2::GameTree::ReleaseChildren(m_WorldNode.get());
}

WorldObject* SceneBox2D::CreateObject(std::string templateId, float x, float y)
{
    // Without a loader, Held gets an empty object and so both writes the message and returns null.
    if (!m_WorldLoader)
        return Held(TZ2::SmartPtr<WorldObject>(), templateId);
    World* world = m_WorldLoader->GetWorld();
    // Draws again until the name is free. The id "PEG" and the number 42 give "PEG42"; if a body
    // already has that name, another number is drawn.
    std::string name;
    // A name the world already holds would leave the new object out of it.
    do
        name = templateId + TZ2::Utils::ToString(TZ2::Random::g_Random->GetInt(0, 2147483647));
    while (world && world->HasBody(name));
    return Held(m_WorldLoader->ConstructWorldTemplate(name, std::move(templateId), x, y), name);
}

WorldObject* SceneBox2D::CreateObject(const std::string& name, std::string templateId, float x, float y, float angle,
                                      int order)
{
    if (!m_WorldLoader)
        return Held(TZ2::SmartPtr<WorldObject>(), name);
    return Held(m_WorldLoader->ConstructWorldTemplate(name, std::move(templateId), x, y, angle, order), name);
}

// The result is a raw pointer, while the caller's smart pointer is a temporary that ends with the
// call. An object without a parent would have no node to keep it alive, so null is returned
// instead of a pointer that could dangle.
WorldObject* SceneBox2D::Held(const TZ2::SmartPtr<WorldObject>& object, const std::string& name) const
{
    if (!m_WorldLoader)
        OutputDebugString("SceneBox2D: object '" + name + "' is placed without a loaded world; it is not built\n");
    // Only what the world's node holds outlives the call; the loader has said
    // why anything else was not built.
    if (!object || !object->GetParent())
        return nullptr;
    return object.get();
}
