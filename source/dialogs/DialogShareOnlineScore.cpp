/*
 * Turns the answer to the sharing question into a setting and a message to the scene. YES sets the
 * flag before the command is sent, so the scene can already read the new value while handling it;
 * NO leaves the flag untouched.
 */
#include "dialogs/DialogShareOnlineScore.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogSettings.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "utils/Services.h"

using namespace TZ2;

const char* const DialogShareOnlineScore::NAME = "DIALOG_SHARE_ONLINE_SCORE";
const char* const DialogShareOnlineScore::COMMAND_SET_HIGHSCORES = "SET_HIGHSCORES";

std::shared_ptr<Factory> DialogShareOnlineScore::Factory()
{
    return std::make_shared<NodeFactory<DialogShareOnlineScore>>();
}

DialogShareOnlineScore::DialogShareOnlineScore() = default;

DialogShareOnlineScore::~DialogShareOnlineScore() = default;

void DialogShareOnlineScore::Setup(const LuaVar&) {}

void DialogShareOnlineScore::HandleCommand(const std::string& command, BaseObject*)
{
    const bool yes = command == "YES";
    if (!yes && command != "NO")
        return;
    if (yes)
        if (auto* settings = g_App ? dynamic_cast<QuarrixGameSettings*>(g_App->m_GameSettings.get()) : nullptr)
            settings->SetShareOnline(true);
    // The scene may drop this dialog while it answers.
    SmartPtr<DialogShareOnlineScore> keep(this);
    // Without a scene there is nobody to tell and nothing to remove the dialog from, but a YES has
    // already been stored.
    Scene* scene = MainScene();
    if (!scene)
        return;
    // Keeps the scene alive through its own command, so RemoveDialog still has a valid object to
    // work on.
    SmartPtr<Scene> keepScene(scene);
    scene->HandleCommand(COMMAND_SET_HIGHSCORES, nullptr);
    scene->RemoveDialog(NAME);
}
