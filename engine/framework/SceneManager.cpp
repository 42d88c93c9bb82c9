#include "framework/SceneManager.h"

#include "framework/Scene.h"

namespace TZ2
{
SceneManager::SceneManager() = default;

SceneManager::~SceneManager() = default;

void SceneManager::SetCurrentScene(Scene* scene)
{
    m_CurrentScene = scene;
}

Scene* SceneManager::GetCurrentScene() const
{
    return m_CurrentScene.get();
}
} // namespace TZ2
