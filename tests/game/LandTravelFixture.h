#pragma once

// A land map on the game's own descriptions, map files, control points and
// resources, on a manual clock, with recording stand-ins under the names of
// the scenes a node starts: the play and boss scenes record how they were
// configured and can come back to the land as a won level, the shop, casino
// and world map record what they were told.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/SceneManager.h"
#include "game/RecordingPlayScene.h"
#include "game/display/LandMapGameFixture.h"
#include "io/PlayerManager.h"
#include "main/AvatarSprite.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "scenes/LandTravelRules.h"
#include "scenes/SceneCasino.h"
#include "scenes/SceneLandMap.h"
#include "scenes/SceneShop.h"
#include "scenes/SceneWorldMap.h"
#include "sprite/Dialog.h"
#include "sprite/Sprite.h"

namespace LandTravelTest
{
// A dialog that stands for the land intro.
class SilentDialog : public TZ2::Dialog
{
};

// A scene class living a plain scene's life when it is shown.
template <class Base>
class PlainScene : public Base
{
public:
    void OnInitialize() override { SceneQuarrix::OnInitialize(); }
    void OnShow() override { SceneQuarrix::OnShow(); }
    void OnActivate() override { SceneQuarrix::OnActivate(); }
    void OnDeactivate() override { SceneQuarrix::OnDeactivate(); }
    void OnHide() override { SceneQuarrix::OnHide(); }
    void HandleCommand(const std::string&, TZ2::BaseObject*) override {}
};

// A play or boss scene: records its configuration, each call with whether
// quest mode was set by then, and comes back as a won level.
class LaunchedPlayScene : public PlainPlayScene<SceneGameBase>
{
public:
    void SetPaletteNumber(int palette) override
    {
        Record("palette " + std::to_string(palette));
        SceneGameBase::SetPaletteNumber(palette);
    }
    void SetGameData(const MapNodeData& data, int land) override
    {
        Record("record " + std::to_string(data.m_NodeNumber) + " land " + std::to_string(land));
        SceneGameBase::SetGameData(data, land);
    }
    void SetMode(eGameMode mode) override
    {
        Record("mode " + std::to_string(static_cast<int>(mode)));
        SceneGameBase::SetMode(mode);
    }

    // The level won: its node completed in the profile, then back to the
    // land with the code, as the play scene does; a beaten boss (code 2)
    // opens the next land as the battle does, the eighth none.
    void Win(int code)
    {
        if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
        {
            player->SetMapNodeState(player->m_CurrentLand, player->GetCurrentNode(), 3, false);
            if (code == 2 && player->m_MaxUnlockedLand <= GetLandNumber() && GetLandNumber() < 8)
                player->m_MaxUnlockedLand = GetLandNumber() + 1;
        }
        TransitionBackToLandMap(false, false, code);
    }

    std::vector<std::string> m_Calls;

private:
    void Record(const std::string& call) { m_Calls.push_back(call + (IsQuestMode() ? " quest" : "")); }
};

// The shop and casino start out returning to the developer map, so that a
// launch from the land is seen to clear it.
class LaunchedShop : public PlainScene<SceneShop>
{
public:
    LaunchedShop() { m_ReturnToDevMap = 1; }
};

class LaunchedCasino : public PlainScene<SceneCasino>
{
public:
    LaunchedCasino() { m_FromSceneMap = 1; }
};

class LaunchedWorldMap : public PlainScene<SceneWorldMap>
{
};

// The stand-ins' descriptions: every scene of the launch and boss tables,
// the shop, the casino and, unless the real one is wanted, the world map.
inline std::string StandIns(bool worldMap = true)
{
    std::string scenes;
    auto add = [&scenes](const char* kind, const char* name) {
        scenes += std::string("<") + kind + " id=\"" + name + "\" width=\"1024\" height=\"768\" />";
    };
    for (int type : {0, 1, 2, 3, 5, 6, 7})
        add("LaunchedPlayScene", LandTravel::LaunchOf(type, 1).scene);
    for (int land = 1; land <= LandTravel::BOSS_LANDS; ++land)
        add("LaunchedPlayScene", LandTravel::BossOf(land).scene);
    add("LaunchedShop", "SCENE_SHOP");
    add("LaunchedCasino", "SCENE_CASINO");
    if (worldMap)
        add("LaunchedWorldMap", "SCENE_WORLD_MAP");
    return "<root><Node id=\"dialogs\">"
           "<DialogLandIntro id=\"DIALOG_LAND_INTRO\" width=\"400\" height=\"200\" />"
           "</Node><Node id=\"scenes\">" +
           scenes + "</Node></root>";
}

class LandTravelFixture : public LandMapGameFixture
{
protected:
    // The game on its land-map data with the stand-ins; a profile on the land
    // whose intro it has seen. The sections the challenges load are empty
    // stand-ins unless kept, so that switching costs no loading; with its
    // section kept, the world map is the game's own.
    void Start(int land, const std::vector<std::string>& realSections = {})
    {
        const bool worldMap =
            std::find(realSections.begin(), realSections.end(), "sceneworldmap") != realSections.end();
        m_StandIns = StandIns(!worldMap);
        std::vector<const char*> files = {"properties/avatar.xml"};
        if (worldMap)
            files.push_back("properties/sceneworldmap.xml");
        GameTest::TestQuarrixApp& app = StartLandGame<SilentDialog>(m_StandIns.c_str(), files);
        app.m_ObjectFactory->SetFactory("LaunchedPlayScene", std::make_shared<TZ2::NodeFactory<LaunchedPlayScene>>());
        app.m_ObjectFactory->SetFactory("LaunchedShop", std::make_shared<TZ2::NodeFactory<LaunchedShop>>());
        app.m_ObjectFactory->SetFactory("LaunchedCasino", std::make_shared<TZ2::NodeFactory<LaunchedCasino>>());
        app.m_ObjectFactory->SetFactory("LaunchedWorldMap", std::make_shared<TZ2::NodeFactory<LaunchedWorldMap>>());
        std::vector<std::string> empty = {"fireworks", "scenegamebase", "sceneworldmap", "sceneshop", "scenecasino"};
        for (int type : {0, 1, 2, 3, 5, 6, 7})
            empty.push_back(LandTravel::LaunchOf(type, 1).section);
        for (int boss = 1; boss <= LandTravel::BOSS_LANDS; ++boss)
            empty.push_back(LandTravel::BossOf(boss).section);
        for (const std::string& name : empty)
            if (std::find(realSections.begin(), realSections.end(), name) == realSections.end())
            {
                // One open latch: loaded as soon as it is asked for, and only then.
                auto section = std::make_shared<TZ2::ResourceSection>(name, false);
                auto latch = std::make_shared<AppTest::LatchResource>();
                latch->m_Open.store(true);
                section->InsertResource("latch", latch);
                app.m_ResourceManager->AddSection(section);
            }
        for (const char* section : {"default", "scenelandmap", "avatarsmall", LAND_SECTIONS[land - 1]})
            LoadSection(section);
        for (const std::string& section : realSections)
            LoadSection(section);
        m_Land = land;
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        m_Profile->m_CurrentLand = land;
        m_Profile->SetSeenLandIntro(land);
        app.m_PlayerManager->AddPlayer(m_Profile);
    }

    // The profile's states for the land and its current node.
    void Seed(const std::vector<int>& states, int current)
    {
        for (int k = 0; k < static_cast<int>(states.size()); ++k)
            m_Profile->SetMapNodeState(m_Land, k, states[k], true);
        m_Profile->SetCurrentNode(current);
    }

    // The land made as an opener makes it, shown and active after the frames.
    SceneLandMap* Enter(int code = 0)
    {
        auto* map = dynamic_cast<SceneLandMap*>(Manager().CreateScene("SCENE_LAND_" + std::to_string(m_Land), ""));
        EXPECT_TRUE(map);
        if (!map)
            return nullptr;
        map->SetMapNumber(m_Land);
        map->SetInformationalDialogCode(code);
        Manager().GotoScene(map);
        Frame();
        Frame();
        EXPECT_TRUE(map->IsActive());
        return map;
    }

    static MapNodeSprite* Node(SceneLandMap* map, int k) { return map->GetMapNodeSprites()[k].get(); }

    int Stored(int k) const
    {
        const TZ2::TZVector<int>& states = m_Profile->m_MapNodeStates[m_Land - 1];
        return k < states.size() ? states[k] : 0;
    }

    void Run(int ms)
    {
        // The application's frames are 20 ms at the least.
        for (int t = 0; t < ms; t += 20)
            Frame(20);
    }

    // Frames until the condition holds, giving the loader thread real time
    // now and then; false past the limit in game time.
    bool RunUntil(const std::function<bool()>& done, int limitMs)
    {
        TZ2::ResourceManager& resources = *TZ2::g_App->m_ResourceManager;
        for (int t = 0; t <= limitMs; t += 20)
        {
            if (done())
                return true;
            Frame(20);
            // The loader runs in real time.
            if (!resources.IsComplete())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // The scene the switch ends on, once it is current.
    template <class T>
    T* RunUntilCurrent(int limitMs = 20000)
    {
        T* found = nullptr;
        RunUntil(
            [&]() {
                found = dynamic_cast<T*>(Manager().GetCurrentScene());
                return found && found->IsActive() && !Manager().GetSceneTransition();
            },
            limitMs);
        return found && found->IsActive() ? found : nullptr;
    }

    // A click by the synthetic input in the middle of the button.
    void ClickMiddle(TZ2::Sprite* button)
    {
        ASSERT_TRUE(button && m_Input);
        const TZ2::Point_t<float> at = button->ToGlobal(button->GetWidth() / 2, button->GetHeight() / 2);
        ASSERT_TRUE(button->IsInside(at.x, at.y)) << button->GetName();
        m_Input->Click(at.x, at.y);
        Frame(20);
    }

    std::string m_StandIns;
    int m_Land = 1;
    std::shared_ptr<QuarrixPlayer> m_Profile;
};
} // namespace LandTravelTest
