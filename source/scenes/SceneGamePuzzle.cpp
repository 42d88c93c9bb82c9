#include "scenes/SceneGamePuzzle.h"

#include "framework/Application.h"
#include "framework/SceneManager.h"

SceneGamePuzzle::SceneGamePuzzle() = default;

SceneGamePuzzle::~SceneGamePuzzle() = default;

void SceneGamePuzzle::CheckSecondaryGeniusSolution(int) {}

void SceneGamePuzzle::InitializePuzzleHintButton() {}

SceneGamePuzzle* SceneGamePuzzle::GetCurrent()
{
    if (!TZ2::g_App || !TZ2::g_App->m_SceneManager)
        return nullptr;
    return dynamic_cast<SceneGamePuzzle*>(TZ2::g_App->m_SceneManager->GetCurrentMainScene());
}
