#include "utils/SceneLaunch.h"

#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "framework/SceneTransition.h"
#include "io/DataManager.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "utils/Services.h"

using namespace TZ2;

namespace SceneLaunch
{
bool HasDescription(const std::string& scene)
{
    DataManager* data = g_App ? g_App->m_DataManager.get() : nullptr;
    if (data && data->GetScenes().GetProperty(scene))
        return true;
    if (SceneManager* manager = Scenes())
        manager->CreateNextScene(scene); // ends the game, naming the scene
    else
        Platform::OutputDebugStringFormat("The game's data has no scene \"%s\"\n", scene.c_str());
    return false;
}

Scene* Goto(const std::string& scene, const std::vector<std::string>& sections, const std::string& transition,
            bool clearProgress, const Prepare& prepare)
{
    SceneManager* manager = Scenes();
    if (!manager || !HasDescription(scene))
        return nullptr;
    if (ResourceManager* resources = Resources())
    {
        if (clearProgress)
            resources->ClearLoadProgress();
        for (const std::string& section : sections)
            resources->WaitingFor(section, true);
    }
    SceneTransition* before = manager->GetSceneTransition();
    if (!transition.empty())
        manager->CreateSceneTransition(transition);
    Scene* next = manager->CreateNextScene(scene);
    if (next && (!prepare || prepare(next)))
    {
        manager->GotoScene(next);
        return next;
    }

    // A description that builds no scene has ended the game; a refusal is
    // named by the preparation, and the screen stays as it is.
    if (next)
        manager->RemoveScene(next);
    SceneTransition* pending = manager->GetSceneTransition();
    if (pending && pending != before)
    {
        pending->SetObsolete(true);
        manager->SetSceneTransition(nullptr);
    }
    return nullptr;
}
} // namespace SceneLaunch
