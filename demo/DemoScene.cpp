/*
 * Builds the demo's scene and answers one command and the initialisation step. The file-local
 * factory makes a DemoScene from a property node or a Lua table, giving it the scene manager that
 * g_App holds at that moment. When the command arrives, the scene constructs its dialog if
 * GetDialog finds none, then activates it.
 */
#include "DemoScene.h"

#include "framework/Application.h"
#include "sprite/Dialog.h"
#include "sprite/ParticleEffect.h"

using namespace TZ2;

namespace
{
const char* const COMMAND_OPEN_DIALOG = "OPEN_DIALOG";
const char* const DIALOG_DEMO = "DIALOG_DEMO";
const char* const BUTTON_OK = "BUTTON_OK";
const char* const PARTICLES = "PARTICLES";

std::shared_ptr<SceneManager> CurrentSceneManager()
{
    // Gives an empty pointer while no application exists.
    return g_App ? g_App->m_SceneManager : std::shared_ptr<SceneManager>();
}

class DemoSceneFactory : public Factory
{
public:
    SmartPtr<GameNode> CreateObject(AbstractProperty* property) override
    {
        SmartPtr<DemoScene> scene(new DemoScene(CurrentSceneManager()));
        scene->SetProperties(StaticGetPropertyNode(property));
        return scene;
    }

    SmartPtr<GameNode> CreateObject(const LuaVar& table) override
    {
        SmartPtr<DemoScene> scene(new DemoScene(CurrentSceneManager()));
        scene->Setup(table);
        return scene;
    }
};
} // namespace

DemoScene::DemoScene(std::shared_ptr<SceneManager> sceneManager) : Scene(std::move(sceneManager)) {}

std::shared_ptr<Factory> DemoScene::Factory() { return std::make_shared<DemoSceneFactory>(); }

void DemoScene::HandleCommand(const std::string& command, BaseObject* sender)
{
    if (command != COMMAND_OPEN_DIALOG)
    {
        Scene::HandleCommand(command, sender);
        return;
    }
    Dialog* dialog = GetDialog(DIALOG_DEMO);
    if (!dialog)
    {
        // The OK button is bound only where the dialog is constructed; outside this branch the
        // binding would be repeated at each opening.
        dialog = ConstructDialog(DIALOG_DEMO);
        if (dialog)
            dialog->BindComponent(BUTTON_OK, dialog, &Dialog::CloseDialog_Callback);
    }
    ActivateDialog(dialog);
}

void DemoScene::OnInitialize()
{
    if (auto* effect = dynamic_cast<ParticleEffect*>(GetChild(PARTICLES, true)))
        effect->Play();
}
