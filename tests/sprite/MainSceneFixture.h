#pragma once

#include <memory>
#include <string>

#include "framework/Application.h"
#include "node/GameTree.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "modifier/AnimTree.h"

// A scene manager over the application's services with one plain scene,
// "test", switched to at once: its animation group is what Animate::Animation()
// and script animations find. Without the application's scene manager there
// is no current main scene.
class MainScene
{
public:
    explicit MainScene(const std::shared_ptr<TZ2::AnimTree>& tree, const std::string& scene = "test")
    {
        TZ2::Application& app = *TZ2::g_App;
        m_Manager = std::make_shared<TZ2::SceneManager>(TZ2::SmartPtr<TZ2::GameNode>(app.m_GameTree.get()), tree,
                                                        app.m_Lua, app.m_DataManager, app.m_ObjectFactory);
        app.m_SceneManager = m_Manager;
        TZ2::SmartPtr<TZ2::Scene> current(new TZ2::Scene(m_Manager));
        m_Manager->AddScene(scene, current);
        m_Manager->GotoScene(current.get());
        m_Manager->OnUpdate(0);
    }

    ~MainScene()
    {
        if (TZ2::g_App)
            TZ2::g_App->m_SceneManager.reset();
    }

    MainScene(const MainScene&) = delete;
    MainScene& operator=(const MainScene&) = delete;

    void SetCurrent(bool current) { TZ2::g_App->m_SceneManager = current ? m_Manager : nullptr; }
    const std::shared_ptr<TZ2::ModifierGroup>& Container() const
    {
        return m_Manager->GetCurrentScene()->GetAnimationGroup();
    }

private:
    std::shared_ptr<TZ2::SceneManager> m_Manager;
};
