#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ObjectFactory.h"
#include "game/FrontEndFixture.h"
#include "game/LandSections.h"
#include "io/PlayerManager.h"
#include "math/Random.h"
#include "resources/ResourceManager.h"

// A land map on the game's own descriptions, map files and resource lists,
// on the real scene and resource managers and a manual clock, in a copy of
// the game's data.
class LandMapGameFixture : public GameTest::FrontEndFixture
{
protected:
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        std::filesystem::copy(QUARRIX_DATA_DIR, m_Root + "/data",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    }

    // The game started on the land map's stores, the suite's own files and
    // its stand-ins (read last), with IntroDialog for the land intro, a fixed
    // seed, an empty player list and the resource lists read; the suite
    // loads the sections it needs.
    template <class IntroDialog>
    GameTest::TestQuarrixApp& StartLandGame(const char* standIns, const std::vector<const char*>& moreFiles = {})
    {
        Write("data/testland.xml", standIns);
        std::string files;
        for (const char* file : moreFiles)
            files += std::string("<Node file=\"") + file + "\"/>";
        GameTest::TestQuarrixApp& app =
            StartGame("<Node name=\"lua\"/><Node name=\"basicproperties\"/><Node name=\"taskmanager\"/>"
                      "<Node name=\"gametree\"/><Node name=\"animtree\"/>"
                      "<Node name=\"gamewindow\" width=\"1024\" height=\"768\" fullscreen=\"false\"/>"
                      "<Node name=\"inputhandler\"/><Node name=\"renderer\"/><Node name=\"soundmanager\"/>"
                      "<Node name=\"datamanager\"><Vector id=\"files\"><Node file=\"properties/strings.xml\"/>"
                      "<Node file=\"properties/dialogs.xml\"/><Node file=\"properties/scenes.xml\"/>"
                      "<Node file=\"properties/scenelandmap.xml\"/>" +
                      files +
                      "<Node file=\"testland.xml\"/></Vector></Node>"
                      "<Node name=\"particlemanager\"/><Node name=\"scenemanager\"/>");
        app.m_ObjectFactory->SetFactory("DialogLandIntro", std::make_shared<TZ2::NodeFactory<IntroDialog>>());
        TZ2::Random::CreateInstance(20261218);
        app.m_PlayerManager = std::make_shared<TZ2::PlayerManager>(false, "1");
        app.m_ResourceManager = std::make_shared<TZ2::ResourceManager>(app.m_Lua);
        app.m_ResourceManager->GetListFiles().push_back("resources/sections.xml");
        app.m_ResourceManager->GetListFiles().push_back("resources/game.xml");
        app.m_ResourceManager->ParseResourceFiles();
        return app;
    }
};
