#pragma once

#include "core/BaseObject.h"
#include "core/SmartPtr.h"

namespace TZ2
{
class Scene;

// Knows the scene in front. So far the scene is set by its owner; switching
// between scenes by name is not here yet.
class SceneManager : public BaseObject
{
public:
    SceneManager();
    ~SceneManager() override;

    void SetCurrentScene(Scene* scene);
    // The scene in front, or null.
    Scene* GetCurrentScene() const;

private:
    SmartPtr<Scene> m_CurrentScene;
};
} // namespace TZ2
