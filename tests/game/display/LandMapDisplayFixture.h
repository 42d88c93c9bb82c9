#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/SceneManager.h"
#include "game/display/GameDataBoardFixture.h"
#include "game/LandSections.h"
#include "game/display/KeptShot.h"
#include "io/DataManager.h"
#include "math/Color.h"
#include "scenes/SceneLandMap.h"
#include "utils/GameConstants.h"

// The land maps on the game's own data and art: the land map's description
// and the files a suite adds, read; the land sections named as the game's
// application names them, and the names before the test given back after it.
class LandDataFixture : public GameDataBoardFixture
{
protected:
    explicit LandDataFixture(std::vector<const char*> moreFiles = {}) : m_MoreFiles(std::move(moreFiles)) {}

    void SetUpResources() override
    {
        UseGameClassesAndResources();
        TZ2::g_App->m_DataManager->AddFile("properties/scenelandmap.xml");
        for (const char* file : m_MoreFiles)
            TZ2::g_App->m_DataManager->AddFile(file);
        TZ2::g_App->m_DataManager->Reload();
    }

    void SetUp() override
    {
        GameDataBoardFixture::SetUp();
        m_SavedLandSections = g_vLandMapResourceSectionNames;
        g_vLandMapResourceSectionNames.clear();
        for (const char* name : LAND_SECTIONS)
            g_vLandMapResourceSectionNames.push_back(TZ2::UTF8String(name));
    }

    void TearDown() override
    {
        g_vLandMapResourceSectionNames = m_SavedLandSections;
        GameDataBoardFixture::TearDown();
    }

    // Loads the section here; no loader thread runs.
    void Load(const char* section)
    {
        m_Resources->WaitingFor(section, true);
        m_Resources->WaitForLoadingComplete(10);
    }

private:
    std::vector<const char*> m_MoreFiles;
    TZ2::TZVector<TZ2::UTF8String> m_SavedLandSections;
};

// A land map suite in its window, drawing a 20 ms frame at a time.
template <class Fixture = LandDataFixture>
class LandMapDisplayFixture : public DisplayFixture<Fixture>
{
protected:
    void Frame()
    {
        this->m_Driver.Frame(20);
        this->m_Manager->OnUpdate(20);
        this->DrawTree(this->m_Driver, TZ2::Color(0xFF000000u));
    }

    // The land made as its opener makes it and shown for the frames; null,
    // the failure said, when it is not the scene in front.
    SceneLandMap* EnterLand(int land, int frames)
    {
        auto* map =
            dynamic_cast<SceneLandMap*>(this->m_Manager->CreateScene("SCENE_LAND_" + std::to_string(land)));
        EXPECT_TRUE(map) << "land " << land;
        if (!map)
            return nullptr;
        map->SetMapNumber(land);
        this->m_Manager->GotoScene(map);
        for (int i = 0; i < frames; ++i)
            Frame();
        EXPECT_EQ(this->m_Manager->GetCurrentScene(), map);
        return this->m_Manager->GetCurrentScene() == map ? map : nullptr;
    }
};
