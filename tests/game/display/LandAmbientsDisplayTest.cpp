// Each land on the game's own data, art and scripts, with its ambients
// running: the effects the scripts made are in the map, and a picture of
// each land is kept with the test pictures. The view is moved to the part of
// the land where its ambients show.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/SceneManager.h"
#include "game/display/LandMapDisplayFixture.h"
#include "io/DataManager.h"
#include "io/PlayerManager.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "resources/ResourceSection.h"
#include "main/AvatarSprite.h"
#include "scenes/SceneLandMap.h"
#include "script/LuaState.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "support/TestSupport.h"
#include "utils/GameConstants.h"

using namespace TZ2;

namespace
{
class LandAmbientsDisplay : public LandMapDisplayFixture<>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix land ambients"); }
};

// A land: the nodes open before `open` (the rest locked), where the view
// looks, and the effects its ambients must have made.
struct LandCase
{
    int land;
    int open;
    float viewX;
    float viewY;
    std::vector<const char*> effects;
};
} // namespace

TEST_F(LandAmbientsDisplay, EveryLandShowsItsAmbients)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    for (const char* section : {"default", "scenelandmap", "avatarsmall"})
        Load(section);
    std::ifstream script(TestSupport::SourceDir() + "/data/script/Ambients.lua");
    std::stringstream text;
    text << script.rdbuf();
    ASSERT_FALSE(text.str().empty());
    g_App->m_Lua->RunFromString(text.str(), LuaState::NOT_RELOADABLE);
    ASSERT_TRUE(g_App->m_Lua->GetGlobals()["SCENELANDMAP_JungleSetupEyes"].IsCallable());

    const LandCase lands[] = {
        {1, 2, 0, 0, {}},
        {2, 3, 0, 0, {"AmbientBubbles1", "AmbientBubbles3"}},
        {3, 19, 0, -600, {"CityLights1", "ParticleMoth1", "ParticleMoth3", "ParticleMoth16a", "ParticleMoth18b"}},
        {4, 5, 0, 0, {"Snow0", "Snow1", "Snow2"}},
        {5, 5, 0, 0, {"Pollen1", "Pollen4"}},
        {6, 31, -600, -768, {"DesertTornado1", "SnakeTail1", "SnakeTail2", "DesertDust"}},
        {7, 12, 0, 0, {"MineCart", "Rain2", "Rain3", "Rain4", "BombFuse1", "BombFuse10"}},
        {8, 2, -1024, 0, {"ParticleFogOfWar"}},
    };
    auto profile = std::make_shared<QuarrixPlayer>("Ann");
    g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
    g_App->m_PlayerManager->AddPlayer(profile);
    for (const LandCase& c : lands)
    {
        SCOPED_TRACE("land " + std::to_string(c.land));
        Load(LAND_SECTIONS[c.land - 1]);
        profile->m_CurrentLand = c.land;
        profile->SetSeenLandIntro(c.land);
        for (int k = 0; k < 40; ++k)
            profile->SetMapNodeState(c.land, k, k < c.open ? 3 : 0, true);
        profile->SetCurrentNode(-1);
        SceneLandMap* map = EnterLand(c.land, 5);
        ASSERT_TRUE(map);
        Sprite* container = map->GetMapItemsContainer();
        ASSERT_TRUE(container);
        container->SetLocation(c.viewX, c.viewY);
        // Under water the avatar breathes bubbles, and only there.
        ASSERT_TRUE(map->GetAvatar());
        EXPECT_EQ(map->GetAvatar()->HasBreathingBubbles(), c.land == 2);
        for (const char* name : c.effects)
        {
            auto* effect = dynamic_cast<ParticleEffect*>(container->GetChild(name, false));
            EXPECT_TRUE(effect) << name;
            if (effect)
            {
                EXPECT_TRUE(effect->GetLibrary()) << name << " has its particles";
            }
        }
        // Let the effects fill in.
        for (int i = 0; i < 150; ++i)
            Frame();
        const Shot shot;
        KeepShot(shot, "game-land-" + std::to_string(c.land) + "-ambients");

        if (c.land == 1)
        {
            // Every locked node with eyes and a cover has its hidden eyes under it.
            int eyes = 0;
            for (int k = c.open; k < static_cast<int>(map->GetSpotTransitionOverlays().size()); ++k)
                if (Sprite* cover = map->GetSpotTransitionOverlays()[k].get())
                    for (GameNode* child = cover->GetFirstChild(); child; child = child->GetSibling())
                        eyes += child->GetName().rfind("JUNGLE_EYES_" + std::to_string(k) + "_", 0) == 0;
            EXPECT_GT(eyes, 20);
        }
        if (c.land == 8)
        {
            // The fog lies violet over the land's far part, at (1784, 204) of the map.
            int violet = 0;
            for (int y = 150; y < 260; y += 10)
                for (int x = 700; x < 820; x += 10)
                {
                    const Rgb p = shot.At(x, y);
                    violet += p.b > p.g && p.r > p.g;
                }
            EXPECT_GT(violet, 60) << "the fog of war shows";
            // Asked twice, as a boss unlock during the showing does: the fog fades once and goes.
            LuaVar fade = g_App->m_Lua->GetGlobals()["SCENELANDMAP_AlienFadeOutFogOfWar"];
            fade();
            fade();
            EXPECT_FALSE(container->GetChild("ParticleFogOfWar", false));
            for (int i = 0; i < 100; ++i)
                Frame();
            EXPECT_FALSE(container->GetChild("ParticleFogOfWarFading", false)) << "the fog is gone";
            const Shot cleared;
            KeepShot(cleared, "game-land-8-fog-lifted");
        }
        m_Manager->GotoScene(m_Scene.get());
        for (int i = 0; i < 3; ++i)
            Frame();
    }
}
