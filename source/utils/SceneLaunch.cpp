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
Scene* Goto(const std::string& scene, const SceneClass& wanted, const std::vector<std::string>& sections,
            const std::string& transition, bool clearProgress, const Prepare& prepare)
{
    SceneManager* manager = Scenes();
    if (!manager)
        return nullptr;
    DataManager* data = g_App ? g_App->m_DataManager.get() : nullptr;
    // Without a description nothing is queued or made pending: the manager
    // reports it (the game ends) and the screen stays as it is till then.
    if (!data || !data->GetScenes().GetProperty(scene))
        return manager->CreateNextScene(scene, wanted);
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
    Scene* next = manager->CreateNextScene(scene, wanted);
    if (next && (!prepare || prepare(next)))
    {
        manager->GotoScene(next);
        return next;
    }

    // A description that builds no scene of the class has been reported (the
    // game ends); a refusal is named by the preparation, and the screen stays
    // as it is.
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
