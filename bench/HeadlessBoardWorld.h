/*
 * Assembles the global application g_App piece by piece in a constructor and takes it apart again
 * in the destructor, so that a scene can run with no window. The Lua state, object factory, node
 * tree and animation tree come first, then the resources, and last the scene manager with its
 * scene, since the later parts are built from the earlier ones. Because g_App and the working
 * directory belong to the whole process, the lifetimes of two worlds must not overlap.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/ObjectFactory.h"
#include "core/SmartPtr.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "framework/SceneManager.h"
#include "graphics/RendererOpenGL.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "math/Random.h"
#include "modifier/AnimTree.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceParticle.h"
#include "resources/ResourceSection.h"
#include "script/LuaState.h"

// The engine parts a board needs, without window, sound or clock: the build's
// block art from "resources/game.xml" (particle resources only when asked
// for), a seeded random generator and a scene of the given class made the
// current main scene. Tuning values, when given, are the application's.
template <class SceneType>
class HeadlessBoardWorld
{
public:
    HeadlessBoardWorld(unsigned seed, bool particles, std::shared_ptr<TZ2::BasicProperties> tuning = nullptr)
    {
        using namespace TZ2;
        // The working directory is switched so that the relative path of game.xml resolves inside
        // the data folder; the destructor puts the saved directory back.
        m_Previous = std::filesystem::current_path().string();
        std::filesystem::current_path(QUARRIX_DATA_DIR);
        m_Lua = LuaState::Create();
        (*m_Lua)["tzn"].AssignNewTable();
        g_App = std::make_shared<Application>(std::string());
        g_App->m_Lua = m_Lua;
        g_App->m_ObjectFactory = std::make_shared<ObjectFactory>();
        g_App->m_ObjectFactory->SetFactory("GameNode", GameNode::Factory());
        g_App->m_DataManager = std::make_shared<DataManager>(g_App->m_ObjectFactory);
        if (tuning)
            g_App->m_BasicProperties = tuning;
        m_Root = new GameTree(m_Lua);
        g_App->m_GameTree = m_Root;
        m_AnimTree = std::make_shared<AnimTree>(m_Lua);
        m_AnimTree->SetAnimTree(m_AnimTree);
        g_App->m_AnimTree = m_AnimTree;
        Random::CreateInstance(seed);

        m_Renderer = std::make_shared<RendererOpenGL>(nullptr, nullptr);
        g_App->m_ObjectFactory->SetSharedFactory("Section", ResourceSection::Factory());
        // The image factory gets a plain pointer that keeps nothing alive, so m_Renderer has to
        // outlast it. The factories are registered before the resource file is parsed.
        g_App->m_ObjectFactory->SetSharedFactory("Image", ResourceImage::Factory(m_Renderer.get()));
        if (particles)
            g_App->m_ObjectFactory->SetSharedFactory("Particle", ResourceParticle::Factory());
        m_Resources = std::make_shared<ResourceManager>(nullptr);
        g_App->m_ResourceManager = m_Resources;
        m_Resources->GetListFiles().push_back("resources/game.xml");
        m_Resources->ParseResourceFiles();

        m_Manager = std::make_shared<SceneManager>(SmartPtr<GameNode>(m_Root.get()), m_AnimTree, m_Lua,
                                                   g_App->m_DataManager, g_App->m_ObjectFactory);
        g_App->m_SceneManager = m_Manager;
        m_Scene = new SceneType();
        m_Manager->AddScene("play", SmartPtr<Scene>(m_Scene.get()));
        m_Manager->GotoScene(m_Scene.get());
        m_Manager->OnUpdate(0);
    }

    ~HeadlessBoardWorld()
    {
        using namespace TZ2;
        // The order matters: the scene, trees and managers are let go while the Lua state they
        // were given still exists, and the renderer goes after the application whose image factory
        // points at it.
        m_Scene.reset();
        g_App->m_SceneManager.reset();
        g_App->m_ResourceManager.reset();
        m_Manager.reset();
        m_Resources.reset();
        g_App->m_GameTree.reset();
        m_Root.reset();
        g_App->m_AnimTree.reset();
        m_AnimTree.reset();
        g_App.reset();
        m_Lua->DestroyState();
        m_Lua.reset();
        m_Renderer.reset();
        std::filesystem::current_path(m_Previous);
    }

    // A copy's destructor would reset g_App and the Lua state while the first world still used
    // them.
    HeadlessBoardWorld(const HeadlessBoardWorld&) = delete;
    HeadlessBoardWorld& operator=(const HeadlessBoardWorld&) = delete;

    TZ2::SmartPtr<SceneType> m_Scene;
    TZ2::SmartPtr<TZ2::GameTree> m_Root;
    std::shared_ptr<TZ2::AnimTree> m_AnimTree;

private:
    std::string m_Previous;
    std::shared_ptr<TZ2::LuaState> m_Lua;
    std::shared_ptr<TZ2::Renderer> m_Renderer;
    std::shared_ptr<TZ2::ResourceManager> m_Resources;
    std::shared_ptr<TZ2::SceneManager> m_Manager;
};
