// World description stores: the input is one store read as templates,
// defaults and geometry at once. Every geometry entry is built, every template
// is placed once more at run time, and the world steps a little. Box2D ends
// the process on a shape or body it cannot take; nothing a world file says
// may get there.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Box2D/Body.h"
#include "Box2D/World.h"
#include "Box2D/WorldDefaults.h"
#include "Box2D/WorldLoader.h"
#include "node/GameTree.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "platform/Platform.h"
#include "platform/PlatformBackend.h"
#include "platform/headless/HeadlessPlatform.h"

namespace
{
// Every refused object says so; a run would write thousands of lines.
class QuietPlatform : public TZ2::Platform::HeadlessPlatform
{
public:
    void WriteDiagnostic(const std::string&) override {}
};

// A data folder of its own, and the world settings the game reads.
std::string Prepare()
{
    char folder[] = "/tmp/world-fuzz-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    const std::string data = folder;
    mkdir((data + "/properties").c_str(), 0755);
    mkdir((data + "/properties/Pachinko").c_str(), 0755);
    TZ2::Platform::InstallBackend(std::make_unique<QuietPlatform>());
    g_WorldSpeed = 1000.0f;
    g_BallRadius = 9.0f;
    g_GeoRestitution = 0.5f;
    g_BallRestitution = 0.4f;
    g_BallSpeedMax = 10.0f;
    return data;
}

// The world files are read relative to the current folder; the fuzzer reads
// its corpus relative to its own.
class InFolder
{
public:
    explicit InFolder(const std::string& folder)
    {
        if (!getcwd(m_Previous, sizeof(m_Previous)) || chdir(folder.c_str()) != 0)
            std::abort();
    }
    ~InFolder()
    {
        if (chdir(m_Previous) != 0)
            std::abort();
    }

private:
    char m_Previous[4096];
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = Prepare();
    InFolder inData(folder);
    FILE* file = std::fopen("properties/Pachinko/fuzz.xml", "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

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
