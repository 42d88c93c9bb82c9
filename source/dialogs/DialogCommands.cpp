/*
 * Carries a dialog's answer to the scene in front. When there is no such scene, the lookup logs
 * who asked and SendThenRemove returns with nothing sent or removed.
 */
#include "dialogs/DialogCommands.h"

#include "core/SmartPtr.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "platform/Platform.h"
#include "utils/Services.h"

using namespace TZ2;

namespace DialogCommands
{
Scene* MainScene(const std::string& asking)
{
    // The leading :: is needed: inside the namespace the plain name finds this one-parameter
    // function, which hides the global one.
    Scene* scene = ::MainScene();
    if (!scene)
        Platform::OutputDebugString(asking + ": no scene in front to report to\n");
    return scene;
}

void SendThenRemove(const std::string& command, BaseObject* sender, const std::string& dialogName)
{
    Scene* scene = MainScene(dialogName);
    if (!scene)
        return;
    // The scene may drop its last reference to the dialog while it reacts.
    SmartPtr<Scene> keep(scene);
    if (!command.empty())
        scene->HandleCommand(command, sender);
    scene->RemoveDialog(dialogName);
}
} // namespace DialogCommands
