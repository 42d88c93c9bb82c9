// World description stores: the input is one store read as templates,
// defaults and geometry at once. Every geometry entry is built, every template
// is placed once more at run time, and the world steps a little. Box2D ends
// the process on a shape or body it cannot take; nothing a world file says
// may get there.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Box2D/Body.h"
#include "Box2D/World.h"
#include "Box2D/WorldDefaults.h"
#include "Box2D/WorldLoader.h"
#include "node/GameTree.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"

#include "FuzzSupport.h"

namespace
{
// A data folder of its own, and the world settings the game reads.
std::string Prepare()
{
    const std::string data = FuzzSupport::MakeScratchFolder("world-fuzz");
    std::filesystem::create_directories(data + "/properties/Pachinko");
    // Every refused object says so; a run would write thousands of lines.
    FuzzSupport::InstallQuietPlatform();
    g_WorldSpeed = 1000.0f;
    g_BallRadius = 9.0f;
    g_GeoRestitution = 0.5f;
    g_BallRestitution = 0.4f;
    g_BallSpeedMax = 10.0f;
    return data;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = Prepare();
    // The world files are read relative to the current folder.
    FuzzSupport::InFolder inData(folder);
    FuzzSupport::WriteFile("properties/Pachinko/fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));

    TZ2::SmartPtr<World> world(new World(nullptr, TZ2::Point_t<float>(0.0f, 10.0f)));
    {
        WorldLoader loader(world);
        loader.AddTemplates("fuzz.xml");
        loader.AddDefaults("fuzz.xml");
        loader.AddGeometry("fuzz.xml");
        loader.Load();
        std::vector<std::string> templates;
        for (const auto& entry : loader.GetRoot()->GetNode("templates")->GetPropertyMap())
            templates.push_back(entry.first);
        int placed = 0;
        for (const std::string& id : templates)
            loader.ConstructWorldTemplate("RUN_" + std::to_string(++placed), id, 300.0f, 200.0f);
        for (const auto& entry : world->GetBodies())
            entry.second->SetDoGravity(true);
        for (int i = 0; i < 5; ++i)
            world->Step(world->GetTimeStep());
    }
    world->Clear();
    TZ2::GameTree::Purge(world.get());
    return 0;
}
