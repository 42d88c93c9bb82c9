#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/TaskManager.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "io/PlayerManager.h"
#include "main/QuarrixPlayer.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneLandMap.h"

// Screens of the game as a player meets them, each shown on the running
// application by a manual-clock frame at a time, for the pictures and
// benchmarks that compare whole frames.
struct GameScreen
{
    const char* label;
    const char* scene;
    std::vector<const char*> sections;
    // A land map's number, 0 for other screens.
    int land;
};

inline const std::vector<GameScreen>& GameScreens()
{
    static const std::vector<GameScreen> screens = {
        {"menu", "SCENE_SELECTION", {"sceneselection"}, 0},
        {"world-map", "SCENE_WORLD_MAP", {"sceneworldmap"}, 0},
        {"land-map", "SCENE_LAND_1", {"scenelandmap", "scenelandjungle"}, 1},
        {"classic-level", "SCENE_GAME_CLASSIC", {"scenegamebase", "scenegameclassic"}, 0},
    };
    return screens;
}

// A profile that has seen the openings and asked for no mode introductions,
// so that no story or dialog stands in front of the screens (a level starts
// at once); made current.
inline void AddScreenPlayer()
{
    using namespace TZ2;
    if (!g_App->m_PlayerManager || g_App->m_PlayerManager->GetCurrentPlayer())
        return;
    auto player = std::make_shared<QuarrixPlayer>(UTF8String("Ann"));
    player->SetSeenOpeningStory(true);
    player->SetSeenLandIntro(1);
    player->m_Coins = 1250;
    for (int i = 0; i < QuarrixPlayer::MODE_INTRO_COUNT; ++i)
        player->SetHideModeIntroDialog(i, true);
    g_App->m_PlayerManager->AddPlayer(player);
}

// The screen's sections loaded, its scene made and shown, and the given
// 20 ms frames run; the scene, or null when it could not be made.
inline TZ2::Scene* ShowGameScreen(const GameScreen& screen, int frames)
{
    using namespace TZ2;
    if (!g_App->m_SceneManager || !g_App->m_ResourceManager || !g_App->m_TaskManager)
        return nullptr;
    for (const char* section : screen.sections)
        g_App->m_ResourceManager->WaitingFor(section, false);
    g_App->m_ResourceManager->WaitForLoadingComplete(10);
    Scene* scene = g_App->m_SceneManager->CreateScene(screen.scene);
    if (!scene)
        return nullptr;
    if (auto* map = dynamic_cast<SceneLandMap*>(scene))
        map->SetMapNumber(screen.land);
    if (auto* level = dynamic_cast<SceneGameBase*>(scene))
        level->SetMode(eGameMode::CLASSIC);
    g_App->m_SceneManager->GotoScene(scene);
    for (int i = 0; i < frames; ++i)
        g_App->m_TaskManager->UpdateAllTasks(20);
    return g_App->m_SceneManager->GetCurrentScene() == scene ? scene : nullptr;
}
