#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "main/QuarrixApp.h"
#include "game/BoardFixture.h"
#include "main/GameBoardBase.h"
#include "particles/ParticleManager.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "sprite/display/DisplayFixture.h"

// The board fixture on the game's data folder and the suite's renderer:
// sections and images load from "resources/game.xml". A suite that needs more
// kinds of resource (fonts, particles, sounds) registers them in
// AddResourceKinds, which runs before the list is read.
class GameDataBoardFixture : public BoardFixture
{
protected:
    bool UsesInput() const override { return false; }
    void SetUpResources() override
    {
        UseDataDir(QUARRIX_DATA_DIR);
        TZ2::g_App->m_ObjectFactory->SetSharedFactory("Section", TZ2::ResourceSection::Factory());
        TZ2::g_App->m_ObjectFactory->SetSharedFactory("Image",
                                                      TZ2::ResourceImage::Factory(SuiteWindow::s_Renderer.get()));
        AddResourceKinds();
        if (HasFatalFailure())
            return;
        m_Resources = std::make_shared<TZ2::ResourceManager>(nullptr);
        TZ2::g_App->m_ResourceManager = m_Resources;
        m_Resources->GetListFiles().push_back("resources/game.xml");
        m_Resources->ParseResourceFiles();
    }
    void TearDown() override
    {
        if (m_Particles && TZ2::g_App)
            TZ2::g_App->m_ParticleManager.reset();
        BoardFixture::TearDown();
        m_Particles.reset();
    }

    virtual void AddResourceKinds() {}

    // The game's whole factory table, pictures and fonts on the suite's
    // renderer, particles, and both of the game's resource lists read: what a
    // suite that builds the game's real scenes starts from. A suite's own
    // stand-ins are registered after it, over the table's entries.
    void UseGameClassesAndResources()
    {
        UseDataDir(QUARRIX_DATA_DIR);
        TZ2::ObjectFactory& factory = *TZ2::g_App->m_ObjectFactory;
        TZ2::g_App->RegisterObjectFactories();
        for (const GameFactoryEntry& entry : QuarrixApp::GetFactoryTable())
        {
            if (entry.m_MakeSharedFactory)
                factory.SetSharedFactory(entry.m_Name, entry.m_MakeSharedFactory());
            else if (entry.m_MakeFactory)
                factory.SetFactory(entry.m_Name, entry.m_MakeFactory());
        }
        factory.SetSharedFactory("Image", TZ2::ResourceImage::Factory(SuiteWindow::s_Renderer.get()));
        factory.SetSharedFactory("Font", TZ2::ResourceFont::Factory(SuiteWindow::s_Renderer.get()));
        StartParticles();
        m_Resources = std::make_shared<TZ2::ResourceManager>(nullptr);
        TZ2::g_App->m_ResourceManager = m_Resources;
        m_Resources->GetListFiles().push_back("resources/sections.xml");
        m_Resources->GetListFiles().push_back("resources/game.xml");
        m_Resources->ParseResourceFiles();
    }

    // A particle manager on the suite's renderer, made the application's.
    void StartParticles()
    {
        m_Particles = std::make_shared<TZ2::ParticleManager>();
        ASSERT_TRUE(m_Particles->Initialize(SuiteWindow::s_Renderer));
        TZ2::g_App->m_ParticleManager = m_Particles;
    }

    // Lit pixels in a cell's inner square.
    static int CellLit(const Shot& shot, GameBoardBase* board, int row, int column)
    {
        const TZ2::Point_t<float> cell = board->GetScreenCoordinatesFromRowColumn(row, column, false);
        const int x = static_cast<int>(cell.x);
        const int y = static_cast<int>(cell.y);
        return shot.Lit(x + 4, y + 4, x + 28, y + 28);
    }

    std::shared_ptr<TZ2::ParticleManager> m_Particles;
};
