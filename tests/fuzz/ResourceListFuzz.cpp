// Resource lists of every kind (images with masks, atlases and grids, fonts,
// sounds, streams with sync points, particles, scripts), read from a list file
// by the resource manager and every section loaded as the game queues it. The
// files the lists name are small real ones in a data folder of the target's
// own: the seed lists name these, so what is fuzzed is the numbers and options
// of each entry and the lists' own shape. Whatever loads must be consistent: a
// finished resource either failed or produced something.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/RendererOpenGL.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "io/PropertyVector.h"
#include "particles/ParticleManager.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceObject.h"
#include "resources/ResourceScript.h"
#include "resources/ResourceSection.h"
#include "script/LuaState.h"
#include "sound/mixer/AudioMixer.h"
#include "sound/mixer/offline/OfflineAudioDevice.h"

#include "FuzzSamples.h"
#include "FuzzSupport.h"

namespace
{
struct Setup
{
    Setup() : folder(FuzzSupport::MakeScratchFolder("resourcelistfuzz"))
    {
        FuzzSupport::InstallQuietPlatform();
        TZ2::GetAudioMixer().SetDevice(std::make_unique<TZ2::OfflineAudioDevice>());
        FuzzSamples::WriteMediaFiles(folder);

        // The services resources reach through the application.
        app = std::make_shared<TZ2::Application>("unused");
        TZ2::g_App = app;
        app->m_ObjectFactory = std::make_shared<TZ2::ObjectFactory>();
        app->RegisterObjectFactories();
        renderer = std::make_shared<TZ2::RendererOpenGL>(nullptr, nullptr);
        app->m_ObjectFactory->SetSharedFactory("Image", TZ2::ResourceImage::Factory(renderer.get()));
        app->m_ObjectFactory->SetSharedFactory("Font", TZ2::ResourceFont::Factory(renderer.get()));
        app->m_ObjectFactory->SetSharedFactory("Script", TZ2::ResourceScript::Factory(TZ2::LuaState::Create()));
        // Particle textures go into the renderer's atlases, which stay in memory until a frame uploads them.
        app->m_ParticleManager = std::make_shared<TZ2::ParticleManager>();
        app->m_ParticleManager->Initialize(renderer);
        // Without its thread the manager loads queued sections on the caller's.
        manager = std::make_shared<TZ2::ResourceManager>(nullptr);
        manager->Stop();
        manager->GetListFiles().push_back("list.xml");
    }

    std::string folder;
    std::shared_ptr<TZ2::Application> app;
    std::shared_ptr<TZ2::RendererOpenGL> renderer;
    std::shared_ptr<TZ2::ResourceManager> manager;
};

// The names of the sections the list gives, as the manager reads them.
std::vector<std::string> SectionNames()
{
    std::vector<std::string> names;
    TZ2::PropertyStore store("list.xml");
    store.SetCondenseWhiteSpace(false);
    store.Load();
    std::shared_ptr<TZ2::PropertyVector> sections = store.GetVector(TZ2::PROP_SECTIONS);
    if (!sections)
        return names;
    for (int i = 0; i < sections->GetCount(); ++i)
        if (std::shared_ptr<TZ2::PropertyNode> node = sections->GetNode(i))
            names.push_back(node->HasProperty(TZ2::PROP_NAME) ? node->GetPropString(TZ2::PROP_NAME) : std::string());
    return names;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    FuzzSupport::InFolder inData(setup.folder);
    FuzzSupport::WriteFile("list.xml", std::string(reinterpret_cast<const char*>(data), size));
    TZ2::ResourceManager& manager = *setup.manager;
    manager.ParseResourceFiles();

    const std::vector<std::string> names = SectionNames();
    for (const std::string& name : names)
        manager.WaitingFor(name, true);
    manager.WaitForLoadingComplete(1);
    for (const std::string& name : names)
    {
        std::shared_ptr<TZ2::ResourceSection> section = manager.GetSection(name);
        if (!section)
            continue;
        section->GetUnitsLoaded();
        section->ToString();
        for (const auto& entry : section->GetObjects())
        {
            const std::shared_ptr<TZ2::ResourceObject>& resource = entry.second;
            if (!resource)
                continue;
            // An on-demand section loads on the first fetch.
            manager.GetResource(entry.first, name);
            if (!resource->IsFinished())
                std::abort();
            if (resource->GetError() == TZ2::RESOURCE_ERROR_NONE && !resource->GetResource())
                std::abort();
            resource->ToString();
        }
        manager.RemoveSection(name, true);
    }
    manager.ClearLoadProgress();
    // Dead decoders leave the shared list now, not at some later load: an input
    // that ends holding more blocks than it began with makes the fuzzer search
    // the whole heap for a leak.
    manager.PurgeLoaderList();
    return 0;
}
