#pragma once

#include <memory>

#include "core/SmartPtr.h"
#include "core/WeakPtr.h"
#include "framework/Scene.h"

namespace TZ2
{
// A scene that the scene manager puts between the scene being left and the
// scene being entered. It is never registered; the manager starts it with the
// two scenes, and it asks the manager for the next scene when it is done.
class SceneTransition : public Scene
{
public:
    static const char* const Name;

    explicit SceneTransition(std::shared_ptr<SceneManager> sceneManager = std::shared_ptr<SceneManager>());
    ~SceneTransition() override;

    // Given the scene being left and the one being entered, before showing.
    virtual void InitWithScenes(SmartPtr<Scene> previous, SmartPtr<Scene> next);
    // Asks the scene manager to complete the switch at its next update.
    virtual void GotoNextScene();

    // Null once the scene has gone.
    Scene* GetPrevScene() const;
    Scene* GetNextScene() const;

protected:
    WeakPtr<Scene> m_PrevScene;
    WeakPtr<Scene> m_NextScene;
};
} // namespace TZ2
