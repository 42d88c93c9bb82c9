/*
 * Overrides three start-up steps of the engine's application to add the demo's scene class, its
 * single scene and a windowed default; two of them run the base version first.
 */
#include "DemoApp.h"

#include "DemoScene.h"
#include "core/ObjectFactory.h"
#include "framework/SceneManager.h"
#include "io/GameSettings.h"

using namespace TZ2;

DemoApp::DemoApp(const std::string& manifestPath) : Application(manifestPath) {}

void DemoApp::RegisterObjectFactories()
{
    Application::RegisterObjectFactories();
    m_ObjectFactory->SetFactory("DemoScene", DemoScene::Factory());
}

void DemoApp::CreateScenes()
{
    // Without a scene manager no scene is created and nothing is reported.
    if (m_SceneManager)
        m_SceneManager->CreateScene("SCENE_DEMO", "");
}

void DemoApp::CreateGameSettings()
{
    Application::CreateGameSettings();
    // A default only: the stored settings are read over it.
    if (m_GameSettings)
        m_GameSettings->SetFullscreen(false);
}
