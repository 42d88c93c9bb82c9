#include "framework/SceneManager.h"

#include <functional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "input/CancelMessage.h"
#include "node/GameTree.h"
#include "message/Message.h"
#include "framework/SceneTransition.h"
#include "framework/TexturesGivenBack.h"
#include "graphics/Renderer.h"
#include "resources/ResourceManager.h"
#include "io/DataManager.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "platform/Platform.h"
#include "script/LuaState.h"
#include "script/LuaTableRef.h"

namespace TZ2
{
namespace
{
const char* const SCENES_ROOT_NAME = "ScenesNode";
const char* const ANIMATION_GROUP_NAME = "Scene Manager";
const char* const LUA_SCENES = "scenes";
const char* const LUA_SCENE = "scene";
const char* const LUA_TRANSITION = "transition";
const char* const LUA_FRAMEWORK = "tzn";

// "a" or "an" and the class name.
std::string Article(const std::string& name)
{
    const bool vowel = !name.empty() && std::string("AEIOUaeiou").find(name[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + name;
}

// The animation container of the application's current main scene, for the
// animation helpers of the layer below.
std::shared_ptr<ModifierGroup>* MainSceneAnimation()
{
    SceneManager* manager = g_App ? g_App->m_SceneManager.get() : nullptr;
    Scene* scene = manager ? manager->GetCurrentMainScene() : nullptr;
    return scene && scene->GetAnimationGroup() ? &scene->AnimationGroup() : nullptr;
}
} // namespace

SceneManager::SceneManager(const SmartPtr<GameNode>& root, const std::shared_ptr<ModifierGroup>& animTree,
                           const std::shared_ptr<LuaState>& lua, const std::shared_ptr<DataManager>& data,
                           const std::shared_ptr<ObjectFactory>& factory)
    : m_Lua(lua), m_DataManager(data), m_ObjectFactory(factory), m_Self(std::make_shared<SceneManager*>(this))
{
    m_ScenesRoot = new GameNode(SCENES_ROOT_NAME);
    if (lua)
        m_ScenesRoot->InitializeLua(lua);
    if (root)
        GameTree::LinkNodeUnder(root.get(), m_ScenesRoot.get());
    if (animTree)
        m_AnimationGroup = animTree->AddContainer(ANIMATION_GROUP_NAME);
    if (lua)
        BindScriptFunctions(lua);
    Animate::SetMainSceneAnimationLookup(&MainSceneAnimation);
}

SceneManager::~SceneManager()
{
    m_Self.reset();
    if (m_ScenesRoot)
        m_ScenesRoot->SetObsolete(true);
    if (m_AnimationGroup)
        m_AnimationGroup->SetObsolete(true);
    m_Transition.reset();
    m_AnimationGroup.reset();
    m_ScenesRoot.reset();
    m_NextScene.reset();
    m_CurrentScene.reset();
    m_PrevScene.reset();
    m_Scenes.clear();
}

void SceneManager::BindScriptFunctions(const std::shared_ptr<LuaState>& lua)
{
    (*lua)[LUA_SCENES] = m_ScenesRoot->GetLuaTable();
    if (!(*lua)[LUA_FRAMEWORK].IsTable())
        (*lua)[LUA_FRAMEWORK].AssignNewTable();
    // The script may keep these past the manager; they then do nothing.
    std::weak_ptr<SceneManager*> self = m_Self;
    auto with = [self](const std::function<void(SceneManager&)>& call) {
        if (std::shared_ptr<SceneManager*> manager = self.lock())
            call(**manager);
    };
    (*lua)[LUA_FRAMEWORK]["getScene"] = std::function<void(const std::string&)>(
        [with](const std::string& name) { with([&](SceneManager& m) { m.GetScene(name); }); });
    (*lua)[LUA_FRAMEWORK]["createScene"] = std::function<void(const LuaVar&)>(
        [with](const LuaVar& table) { with([&](SceneManager& m) { m.CreateScene(table); }); });
    (*lua)[LUA_FRAMEWORK]["setTransition"] = std::function<void(const std::string&)>(
        [with](const std::string& name) { with([&](SceneManager& m) { m.CreateSceneTransition(name); }); });
    (*lua)[LUA_FRAMEWORK]["gotoScene"] = std::function<void(const std::string&)>(
        [with](const std::string& name) { with([&](SceneManager& m) { m.GotoScene(name); }); });
}

SceneClass SceneClass::Any()
{
    return SceneClass{"Scene", [](Scene&) { return true; }};
}

std::string SceneManager::WhyNot(const std::string& description, const GameNode* built,
                                 const std::string& wanted) const
{
    std::shared_ptr<DataManager> data = m_DataManager.lock();
    if (data && data->GetScenes().GetProperty(description))
        return "the description '" + description + "' builds " +
               (built ? Article(built->ClassName()) + ", not " + Article(wanted) : "nothing");
    // It may have been in a store that could not be read.
    std::string unread;
    if (data)
        for (const std::string& file : data->GetUnreadFiles())
            unread += (unread.empty() ? "" : ", ") + file;
    return "the game's data has no description '" + description + "'" +
           (unread.empty() ? std::string() : " (" + unread + " could not be read)");
}

SmartPtr<Scene> SceneManager::BuildScene(const std::string& description, const SceneClass& wanted,
                                         std::string& why) const
{
    std::shared_ptr<DataManager> data = m_DataManager.lock();
    SmartPtr<GameNode> node = data ? data->ConstructScene(description) : SmartPtr<GameNode>();
    SmartPtr<Scene> scene(dynamic_cast<Scene*>(node.get()));
    if (scene && wanted.matches(*scene))
        return scene;
    why = WhyNot(description, node.get(), wanted.name);
    return SmartPtr<Scene>();
}

Scene* SceneManager::CreateScene(const std::string& description, const std::string& name, const SceneClass& wanted,
                                 std::string* why)
{
    std::string reason;
    SmartPtr<Scene> scene = BuildScene(description, wanted, reason);
    if (!scene)
    {
        if (why)
            *why = reason;
        else
            Platform::OutputDebugString("Scene manager: " + reason + "\n");
        return nullptr;
    }
    AddScene(name.empty() ? description : name, scene);
    return scene.get();
}

Scene* SceneManager::CreateScene(const LuaVar& table)
{
    std::shared_ptr<ObjectFactory> factory = m_ObjectFactory.lock();
    SmartPtr<GameNode> node = factory && table.IsTable() ? factory->CreateObject(table) : SmartPtr<GameNode>();
    SmartPtr<Scene> scene(dynamic_cast<Scene*>(node.get()));
    if (!scene)
    {
        Platform::OutputDebugString("Scene manager: a script table that builds no scene is dropped\n");
        return nullptr;
    }
    AddScene(scene->GetName(), scene);
    return scene.get();
}

namespace
{
// Once the textures are let go: their names are deleted as the next frame starts.
const int FRAMES_BEFORE_TRIM = 2;

// The allocator keeps what a scene and its pictures freed for later use, in
// every thread's arena; the next scene needs other sizes, so without this
// each first visit of a scene adds to the process's memory.
void GiveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
} // namespace

void SceneManager::AddScene(const std::string& name, const SmartPtr<Scene>& scene)
{
    if (!scene)
        return;
    scene->SetName(name);
    m_Scenes.push_back(scene);
    if (m_ScenesRoot)
        GameTree::LinkNodeUnder(m_ScenesRoot.get(), scene.get());
    if (m_AnimationGroup && scene->GetAnimationGroup())
        m_AnimationGroup->Then(scene->GetAnimationGroup());
}

Scene* SceneManager::GetScene(const std::string& name) const
{
    for (const SmartPtr<Scene>& scene : m_Scenes)
        if (scene->GetName() == name)
            return scene.get();
    return nullptr;
}

void SceneManager::RemoveScene(Scene* scene)
{
    if (!scene)
        return;
    // The registry may hold the last count; the scene lives to the end of this call.
    SmartPtr<Scene> keep(scene);
    scene->SetObsolete(true);
    for (int i = static_cast<int>(m_Scenes.size()) - 1; i >= 0; --i)
        if (m_Scenes[i].get() == scene)
            m_Scenes.erase(m_Scenes.begin() + i, m_Scenes.begin() + i + 1);
    if (std::shared_ptr<LuaState> lua = m_Lua.lock())
        lua->CollectGarbage();
    m_FramesToGiveBackMemory = FRAMES_BEFORE_GIVING_BACK_MEMORY;
}

void SceneManager::RemoveScene(const std::string& name) { RemoveScene(GetScene(name)); }

void SceneManager::CreateSceneTransition(const std::string& description)
{
    std::shared_ptr<DataManager> data = m_DataManager.lock();
    SmartPtr<GameNode> node = data ? data->ConstructScene(description) : SmartPtr<GameNode>();
    SmartPtr<SceneTransition> transition(dynamic_cast<SceneTransition*>(node.get()));
    if (transition)
    {
        SetSceneTransition(transition.get());
        return;
    }
    Platform::OutputDebugString("Scene manager: " + WhyNot(description, node.get(), "SceneTransition") +
                                (m_Transition ? "; the pending transition stays\n"
                                              : "; the next switch cuts to its scene without a transition\n"));
}

void SceneManager::SetSceneTransition(SceneTransition* transition)
{
    m_Transition = transition;
    if (!transition)
        return;
    if (m_ScenesRoot)
        GameTree::LinkNodeUnder(m_ScenesRoot.get(), transition);
    if (m_AnimationGroup && transition->GetAnimationGroup())
        m_AnimationGroup->Then(transition->GetAnimationGroup());
}

void SceneManager::GotoScene(Scene* scene) { m_NextScene = scene; }

void SceneManager::GotoScene(const std::string& name)
{
    Scene* scene = GetScene(name);
    if (!scene)
        Platform::OutputDebugString("Scene manager: no scene is registered as '" + name + "'\n");
    GotoScene(scene);
}

Scene* SceneManager::GotoNewScene(const std::string& description, const SceneClass& wanted)
{
    Scene* scene = CreateNextScene(description, wanted);
    if (scene)
        GotoScene(scene);
    return scene;
}

Scene* SceneManager::CreateNextScene(const std::string& description, const SceneClass& wanted)
{
    std::string why;
    SmartPtr<Scene> scene = BuildScene(description, wanted, why);
    if (scene)
    {
        AddScene(description, scene);
        return scene.get();
    }
    if (m_OnFailure)
        m_OnFailure(why);
    else
        Platform::OutputDebugString("Scene manager: the next scene cannot be shown: " + why + "\n");
    return nullptr;
}

Scene* SceneManager::GetCurrentMainScene() const
{
    if (m_CurrentScene && m_CurrentScene.get() == m_Transition.get())
        return m_Transition->GetNextScene();
    return m_CurrentScene.get();
}

const std::shared_ptr<ModifierGroup>& SceneManager::GetCurrentAnimTree() const
{
    static const std::shared_ptr<ModifierGroup> none;
    return m_CurrentScene ? m_CurrentScene->GetAnimationGroup() : none;
}

void SceneManager::OnUpdate(int)
{
    for (int i = static_cast<int>(m_Scenes.size()) - 1; i >= 0; --i)
    {
        Scene* scene = m_Scenes[i].get();
        if ((scene->IsObsolete() || WasPurged(scene)) && !scene->IsActive())
        {
            m_Scenes.erase(m_Scenes.begin() + i, m_Scenes.begin() + i + 1);
            m_FramesToGiveBackMemory = FRAMES_BEFORE_GIVING_BACK_MEMORY;
        }
    }
    GiveBackMemoryInTurn();
    if (m_CurrentScene)
    {
        if (m_CurrentScene->IsActive() && m_NextScene && !IsHeld(*m_CurrentScene))
            GotoNextScene();
        // A running transition stays in front of every scene, also of those
        // registered while it runs.
        if (m_Transition && m_Transition.get() == m_CurrentScene.get())
            if (GameNode* parent = m_Transition->GetParent())
                GameTree::LinkNodeUnder(parent, m_Transition.get());
    }
    else if (m_NextScene)
        GotoNextScene();
}

void SceneManager::GiveBackMemoryInTurn()
{
    // Not while a change runs: its transition makes ahead the textures of
    // what the next screen first draws, which only their resources hold
    // until that screen is built, and the scene left is still held.
    if (m_Transition || m_NextScene)
        return;
    Renderer* renderer = g_App ? g_App->m_Renderer.get() : nullptr;
    ResourceManager* resources = g_App ? g_App->m_ResourceManager.get() : nullptr;
    if (m_FramesToGiveBackMemory > 0 && --m_FramesToGiveBackMemory == 0)
    {
        m_TexturesGivenBack = std::make_unique<TexturesGivenBack>();
        if (resources)
            m_TexturesGivenBack->Collect(*resources);
    }
    if (m_TexturesGivenBack && (!renderer || m_TexturesGivenBack->GiveBack(*renderer, TEXTURES_GIVEN_BACK_MS)))
    {
        m_TexturesGivenBack.reset();
        m_FramesToTrim = FRAMES_BEFORE_TRIM;
    }
    if (m_FramesToTrim > 0 && --m_FramesToTrim == 0)
    {
        if (m_GiveBackMemory)
            m_GiveBackMemory();
        else
            GiveBackFreedMemory();
    }
}

bool SceneManager::IsHeld(const Scene& scene)
{
    for (const SmartPtr<Dialog>& dialog : scene.GetDialogs())
        if (dialog->HoldsScene() && dialog->GetParent() && !dialog->IsObsolete())
            return true;
    return false;
}

bool SceneManager::WasPurged(const Scene* scene) const
{
    // The purge clears the obsolete mark of what it unlinks and lets go of
    // it: what is left is a scene without a parent that only this manager
    // holds. A scene the game takes out of the tree to put it elsewhere is
    // held by the game, or has its new parent, and stays.
    if (scene->GetParent())
        return false;
    int own = 0;
    for (const SmartPtr<Scene>& registered : m_Scenes)
        own += registered.get() == scene;
    const Scene* const held[] = {m_PrevScene.get(), m_CurrentScene.get(), m_NextScene.get(), m_Transition.get()};
    for (const Scene* heldScene : held)
        own += heldScene == scene;
    return scene->GetRefCount() <= own;
}

void SceneManager::GotoNextScene()
{
    SmartPtr<Scene> current;
    bool show = true;
    if (m_Transition && m_Transition.get() != m_CurrentScene.get())
    {
        m_Transition->InitWithScenes(m_CurrentScene, m_NextScene);
        current = m_Transition;
    }
    else if (m_Transition)
    {
        // The running transition has shown the next scene and asked for it.
        m_Transition->SetObsolete(true);
        if (m_Transition->GetAnimationGroup())
            m_Transition->GetAnimationGroup()->SetObsolete(true);
        m_Transition.reset();
        current = m_NextScene;
        show = false;
    }
    else
        current = m_NextScene;

    // The scene held as the one before is let go here, and with it what it
    // held (its pictures, and those of sections it kept alive): at the end
    // of a transition, the scene the change started from, which left the
    // registry when the transition hid it.
    if (m_PrevScene)
        m_FramesToGiveBackMemory = FRAMES_BEFORE_GIVING_BACK_MEMORY;
    m_PrevScene = m_CurrentScene;
    m_CurrentScene = current;
    m_NextScene.reset();
    UpdateLuaGlobals();
    if (show)
        m_CurrentScene->Show();
    // The previous scene stays shown and visible: hiding it is a transition's work.
    if (m_PrevScene)
        m_PrevScene->Deactivate();
    m_CurrentScene->Activate();
}

void SceneManager::UpdateLuaGlobals()
{
    std::shared_ptr<LuaState> lua = m_Lua.lock();
    if (!lua)
        return;
    if (m_CurrentScene && m_CurrentScene.get() == m_Transition.get())
    {
        Scene* next = m_Transition->GetNextScene();
        if (next)
            (*lua)[LUA_SCENE] = next->GetLuaTable();
        else
            (*lua)[LUA_SCENE].AssignNil();
        (*lua)[LUA_TRANSITION] = m_Transition->GetLuaTable();
        return;
    }
    if (m_CurrentScene)
        (*lua)[LUA_SCENE] = m_CurrentScene->GetLuaTable();
    else
        (*lua)[LUA_SCENE].AssignNil();
    (*lua)[LUA_TRANSITION].AssignNil();
}

void SceneManager::ProcessMessage(const Message& message)
{
    if (message.GetId() != MSG_CLOSE_REQUEST)
        return;
    Scene* scene = GetCurrentMainScene();
    if (!scene || !scene->HandleCloseMessage())
        return;
    if (std::shared_ptr<CancelMessage> cancel = message.GetDataAs<CancelMessage>())
        cancel->Cancel();
}
} // namespace TZ2
