#include "framework/SceneTransition.h"

#include "framework/SceneManager.h"
#include "modifier/ModifierGroup.h"

namespace TZ2
{
const char* const SceneTransition::Name = "TransitionScene";

SceneTransition::SceneTransition(std::shared_ptr<SceneManager> sceneManager) : Scene(std::move(sceneManager))
{
    SetName(Name);
    if (GetAnimationGroup())
        GetAnimationGroup()->SetName(Name);
}

SceneTransition::~SceneTransition()
{
    m_PrevScene.reset();
    m_NextScene.reset();
}

void SceneTransition::InitWithScenes(SmartPtr<Scene> previous, SmartPtr<Scene> next)
{
    m_PrevScene = previous;
    m_NextScene = next;
}

void SceneTransition::GotoNextScene()
{
    if (std::shared_ptr<SceneManager> manager = m_SceneManager.lock())
        manager->GotoScene(GetNextScene());
}

Scene* SceneTransition::GetPrevScene() const { return m_PrevScene.lock().get(); }

Scene* SceneTransition::GetNextScene() const { return m_NextScene.lock().get(); }
} // namespace TZ2
