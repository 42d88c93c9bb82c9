#pragma once

// The sprite fixture with particle effects: a particle manager over a given
// renderer, seeded, and a resource section "effects" whose library "test"
// (tests/sprite/data/particles.xml) has the emitters "burst" (0) and
// "fountain" (1). The factory "ParticleEffect" is registered.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "graphics/Renderer.h"
#include "particles/ParticleLibrary.h"
#include "particles/ParticleManager.h"
#include "particles/kit/Library.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceParticle.h"
#include "resources/ResourceSection.h"
#include "sprite/ParticleEffect.h"
#include "sprite/SpriteFixture.h"
#include "support/TestSupport.h"

class ParticleEffectFixture : public SpriteFixture
{
protected:
    static constexpr uint64_t SEED = 23;

    // With the strip, section "images" also holds the generated test strip as "strip".
    void UseParticleResources(const std::shared_ptr<TZ2::Renderer>& renderer, bool withStrip = false)
    {
        namespace fs = std::filesystem;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string dir =
            TestSupport::MakeScratchDir(std::string("effect-") + test->test_suite_name() + "-" + test->name());
        const std::string data = TestSupport::SourceDir() + "/tests/sprite/data/";
        for (const char* file : {"particles.xml", "effects.xml"})
            fs::copy_file(data + file, dir + "/" + file, fs::copy_options::overwrite_existing);
        // Resources and class scripts are both found from the working directory.
        fs::copy(TestSupport::SourceDir() + "/data/engine", dir + "/engine",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        if (withStrip)
        {
            fs::copy_file(QUARRIX_TEST_STRIP, dir + "/strip.png", fs::copy_options::overwrite_existing);
            std::ofstream(dir + "/strip.xml") << "<root><Vector id='Sections'><Section name='images'>"
                                                 "<Image id='strip' file='strip.png' columncount='4'/>"
                                                 "</Section></Vector></root>";
            TZ2::g_App->m_ObjectFactory->SetSharedFactory("Image", TZ2::ResourceImage::Factory(renderer.get()));
        }
        UseDataDir(dir);

        m_Particles = std::make_shared<TZ2::ParticleManager>();
        ASSERT_TRUE(m_Particles->Initialize(renderer));
        m_Particles->GetLibrary()->SetSeed(SEED);
        TZ2::g_App->m_ParticleManager = m_Particles;

        TZ2::ObjectFactory& factory = *TZ2::g_App->m_ObjectFactory;
        factory.SetSharedFactory("Section", TZ2::ResourceSection::Factory());
        factory.SetSharedFactory("Particle", TZ2::ResourceParticle::Factory());
        factory.SetFactory("ParticleEffect", TZ2::ParticleEffect::Factory());
        m_Resources = std::make_shared<TZ2::ResourceManager>(nullptr);
        TZ2::g_App->m_ResourceManager = m_Resources;
        m_Resources->GetListFiles().push_back("effects.xml");
        if (withStrip)
            m_Resources->GetListFiles().push_back("strip.xml");
        m_Resources->ParseResourceFiles();
        m_Library = m_Resources->GetParticleLibrary("test", "effects");
        ASSERT_TRUE(m_Library);
        ASSERT_EQ(m_Library->GetNumEmitters(), 2);
    }

    void TearDown() override
    {
        // Effects let go of their emitters while the manager still stands.
        if (m_Root)
            TZ2::GameTree::ReleaseChildren(m_Root.get());
        m_Library.reset();
        if (m_Resources)
            m_Resources->Stop();
        if (TZ2::g_App)
        {
            TZ2::g_App->m_ResourceManager.reset();
            TZ2::g_App->m_ParticleManager.reset();
        }
        m_Resources.reset();
        m_Particles.reset();
        SpriteFixture::TearDown();
    }

    // The same seed before every play gives the same particles.
    void Reseed() { m_Particles->GetLibrary()->SetSeed(SEED); }

    std::shared_ptr<TZ2::ParticleManager> m_Particles;
    std::shared_ptr<TZ2::ParticleLibrary> m_Library;
};
