/*
 * Loads particle resources through the resource factory and checks the library they give or the
 * error code they end with. Each test works in a scratch folder with a copy of the sample file, a
 * recording renderer and a global application that holds the particle manager. Loading depends on
 * the manager in g_App, so the fixture sets it up beforehand, and a test can provoke a failure by
 * taking it away.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ImageFiles.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "io/PropertyStore.h"
#include "media/ParticleTestSupport.h"
#include "particles/ParticleLibrary.h"
#include "particles/ParticleManager.h"
#include "particles/kit/EmitterInstance.h"
#include "resources/ResourceParticle.h"

using namespace TZ2;

namespace
{
class ResourceParticleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because the paths below are relative and must resolve inside the scratch
        // folder.
        m_WorkPath = std::make_unique<ImageFiles::ScopedWorkPath>(ImageFiles::ScratchDirOfThisTest("ResourceParticle"));
        std::filesystem::create_directories("particles");
        std::filesystem::copy_file(TestSupport::SourceDir() + "/data/particles/sparkle.xml", "particles/sparkle.xml");
        m_Renderer = RecordingRenderer::Create<ParticleRenderer>();
        g_App = std::make_shared<Application>("properties/application.xml");
        g_App->m_ParticleManager = std::make_shared<ParticleManager>();
        ASSERT_TRUE(g_App->m_ParticleManager->Initialize(m_Renderer));
    }

    void TearDown() override
    {
        // The application holds the manager that was initialised with the renderer, so it is
        // released before the renderer is cleaned up.
        g_App.reset();
        m_Renderer->Cleanup();
        m_WorkPath.reset();
    }

    std::shared_ptr<ResourceParticle> Load(const std::string& file)
    {
        auto store = std::make_shared<PropertyStore>();
        // The name is pasted into the XML unescaped, so it must not contain quotes, & or <.
        EXPECT_TRUE(store->ParseFromBuffer(("<root><Particle id=\"p\" file=\"" + file + "\"/></root>").c_str()));
        std::shared_ptr<BaseObject> made = ResourceParticle::Factory()->CreateObject(store->GetNode("p").get());
        auto resource = std::dynamic_pointer_cast<ResourceParticle>(made);
        EXPECT_TRUE(resource);
        resource->Load(nullptr);
        EXPECT_TRUE(resource->IsFinished()) << file;
        return resource;
    }

    std::unique_ptr<ImageFiles::ScopedWorkPath> m_WorkPath;
    std::shared_ptr<ParticleRenderer> m_Renderer;
};
} // namespace

TEST_F(ResourceParticleTest, TheSampleFileGivesALibraryWithItsEmitter)
{
    auto resource = Load("particles/sparkle.xml");
    ASSERT_EQ(resource->GetError(), RESOURCE_ERROR_NONE);
    std::shared_ptr<ParticleLibrary> library = std::dynamic_pointer_cast<ParticleLibrary>(resource->GetResource());
    ASSERT_TRUE(library);
    EXPECT_EQ(library->GetManager(), g_App->m_ParticleManager.get());
    EXPECT_TRUE(library->CreateEmitter("sparkle"));
    EXPECT_EQ(resource->ToString().substr(resource->ToString().find('"')), "\"particles/sparkle.xml\" Loaded.");

    resource->FreeResource();
    EXPECT_FALSE(resource->IsFinished());
    EXPECT_EQ(resource->GetResource(), nullptr);
    EXPECT_TRUE(library->CreateEmitter("sparkle")) << "a holder keeps its library";
    resource->Load(nullptr);
    // The old library is still held here, so a new one cannot reuse its address. The comparison
    // therefore proves that a second load builds a new object.
    EXPECT_NE(resource->GetLibrary(), library);
    EXPECT_TRUE(resource->GetLibrary()->HasEmitter("sparkle"));
}

TEST_F(ResourceParticleTest, FailuresLeaveTheirCodes)
{
    std::ofstream("particles/notes.xml") << "These are no particles.\n";
    struct Case
    {
        const char* file;
        bool manager;
        eResourceError error;
    };
    const Case cases[] = {
        {"particles/missing.xml", true, RESOURCE_ERROR_FILE_NOT_FOUND},
        {"particles/notes.xml", true, RESOURCE_ERROR_UNSPECIFIED},
        {"particles/sparkle.xml", false, RESOURCE_ERROR_UNSPECIFIED},
    };
    for (const Case& c : cases)
    {
        // This copy keeps the manager alive while the global one is empty. It is put back before
        // the checks, so an ASSERT that leaves the test early does not leave the application
        // without its manager.
        std::shared_ptr<ParticleManager> manager = g_App->m_ParticleManager;
        if (!c.manager)
            g_App->m_ParticleManager.reset();
        auto resource = Load(c.file);
        g_App->m_ParticleManager = manager;
        EXPECT_EQ(resource->GetError(), c.error) << c.file;
        ASSERT_TRUE(resource->GetLibrary()) << c.file;
        EXPECT_EQ(resource->GetLibrary()->GetNumEmitters(), 0) << c.file;
    }
}
