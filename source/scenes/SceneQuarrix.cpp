/*
 * Supplies what screens inherit by default: attachment to the application's scene manager, removal
 * from it on hiding, and the answer to a close request.
 */
#include "scenes/SceneQuarrix.h"

#include "core/ObjectFactory.h"
#include "framework/SceneManager.h"
#include "main/QuarrixApp.h"
#include "utils/Services.h"

using namespace TZ2;

std::shared_ptr<Factory> SceneQuarrix::Factory() { return std::make_shared<NodeFactory<SceneQuarrix>>(); }

SceneQuarrix::SceneQuarrix() : Scene(g_App->m_SceneManager) {}

SceneQuarrix::~SceneQuarrix() = default;

void SceneQuarrix::SetProperties(PropertyNode* node) { Scene::SetProperties(node); }

void SceneQuarrix::Setup(const LuaVar&) {}

void SceneQuarrix::OnHide()
{
    if (SceneManager* scenes = Scenes())
        scenes->RemoveScene(this);
}

bool SceneQuarrix::HandleCloseMessage()
{
    if (auto* app = dynamic_cast<QuarrixApp*>(g_App.get()))
        app->ShowQuitMessage();
    // True holds the close back even when the application is no QuarrixApp and no question
    // appears.
    return true;
}
