#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "core/iTask.h"
#include "framework/SceneClass.h"
#include "message/iMessageListener.h"

namespace TZ2
{
class DataManager;
class GameNode;
class LuaState;
class LuaVar;
class ModifierGroup;
class ObjectFactory;
class Scene;
class SceneTransition;
class TexturesGivenBack;

// Owns the scenes and switches between them. Scenes are registered by name
// and linked under "ScenesNode"; a switch asked for with GotoScene happens at
// the start of the next frame (the manager is the frame's first task), through
// the pending transition when there is one. The script globals "scene" and
// "transition" follow the switches, and the scene in front may veto a request
// to quit.
class SceneManager : public iTask, public iMessageListener
{
public:
    SceneManager(const SmartPtr<GameNode>& root, const std::shared_ptr<ModifierGroup>& animTree,
                 const std::shared_ptr<LuaState>& lua, const std::shared_ptr<DataManager>& data,
                 const std::shared_ptr<ObjectFactory>& factory);
    ~SceneManager() override;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // What the owner does when a switch cannot be made, given why (a phrase
    // such as "the description 'X' builds a Sprite, not a Scene").
    typedef std::function<void(const std::string& why)> FailureHandler;

    // Builds the scene described under the description name and registers it
    // under the given name (or the description name when that is empty).
    // Null when the description builds no scene of the class wanted: why goes
    // to the given string, or without one to a line on stderr.
    Scene* CreateScene(const std::string& description, const std::string& name = std::string(),
                       const SceneClass& wanted = SceneClass::Any(), std::string* why = nullptr);
    // Builds the scene a script table describes and registers it under its
    // node name. Null, and a line, when the table builds no scene.
    Scene* CreateScene(const LuaVar& table);
    // Names the scene, registers it and links it under the scenes root. Null: nothing.
    void AddScene(const std::string& name, const SmartPtr<Scene>& scene);
    // The first scene registered under that name, or null.
    Scene* GetScene(const std::string& name) const;
    // Marks the scene obsolete and drops it from the registry; the previous,
    // current and next scene stay as they are. Null: nothing.
    void RemoveScene(Scene* scene);
    void RemoveScene(const std::string& name);
    // Builds the transition described under that name and makes it pending.
    // A description that builds none leaves the pending one as it was, with a
    // line saying so and what the next switch does.
    void CreateSceneTransition(const std::string& description);
    void SetSceneTransition(SceneTransition* transition);
    // The scene to switch to at the next frame; null clears it.
    void GotoScene(Scene* scene);
    // An unknown name clears the next scene, with a line naming it.
    void GotoScene(const std::string& name);
    // The way on from a scene that has nothing more to show: builds the scene
    // described under that name, registers it under it and switches to it at
    // the next frame. Null, and the failure reported, as CreateNextScene.
    Scene* GotoNewScene(const std::string& description, const SceneClass& wanted = SceneClass::Any());
    // Builds the scene a switch leads to and registers it under its
    // description name. A description that builds no scene of the class the
    // switch needs gives null, and the failure goes to the failure handler:
    // the switch would otherwise leave the screen as it is, or show a screen
    // that cannot work. Without a handler it is a line on stderr.
    Scene* CreateNextScene(const std::string& description, const SceneClass& wanted = SceneClass::Any());
    // The owner's answer to a switch that cannot be made; null: a line.
    void SetFailureHandler(const FailureHandler& handler) { m_OnFailure = handler; }

    // The current scene, or while a transition runs, the scene it leads to.
    Scene* GetCurrentMainScene() const;
    Scene* GetCurrentScene() const { return m_CurrentScene.get(); }
    Scene* GetPrevScene() const { return m_PrevScene.get(); }
    Scene* GetNextScene() const { return m_NextScene.get(); }
    SceneTransition* GetSceneTransition() const { return m_Transition.get(); }
    // The current scene's animation group; empty without a current scene.
    const std::shared_ptr<ModifierGroup>& GetCurrentAnimTree() const;
    const std::shared_ptr<ModifierGroup>& GetAnimationGroup() const { return m_AnimationGroup; }
    GameNode* GetScenesRoot() const { return m_ScenesRoot.get(); }
    const TZVector<SmartPtr<Scene>>& GetScenes() const { return m_Scenes; }

    // Drops obsolete inactive scenes, then switches when a next scene waits
    // and the current one is active (or there is none) and has no dialog open
    // that holds it (Dialog::SetHoldsScene).
    void OnUpdate(int ms) override;
    // Lets the scene in front cancel a close request.
    void ProcessMessage(const Message& message) override;

    // Frames after a scene is let go before what it freed goes back to the
    // system: once a scene leaves the registry, and once a change of scene
    // ends and the scene shown before it is released; they count only while
    // no change runs. The textures that
    // nothing shows any more go first, a few a frame (TexturesGivenBack),
    // then the allocator gives back what is free.
    static const int FRAMES_BEFORE_GIVING_BACK_MEMORY = 25;
    // Of a frame, at most this long goes to letting textures go (at least one).
    static const int TEXTURES_GIVEN_BACK_MS = 4;
    // Replaces what gives the freed memory back (the allocator's trim); for tests.
    void SetMemoryGiveBack(std::function<void()> giveBack) { m_GiveBackMemory = std::move(giveBack); }

private:
    // The scene the description builds, unregistered, when it is of the class
    // wanted; otherwise null and why.
    SmartPtr<Scene> BuildScene(const std::string& description, const SceneClass& wanted, std::string& why) const;
    // Why the description built that (null: nothing) and no object of the
    // class wanted: no such description (naming the stores that could not be
    // read, as it may have been in one), nothing built, or another class.
    std::string WhyNot(const std::string& description, const GameNode* built, const std::string& wanted) const;
    // Whether the scene is one the purge took out of the tree (its obsolete
    // mark is gone then), rather than one the game moved.
    bool WasPurged(const Scene* scene) const;
    // Whether a dialog open in the scene keeps it in front.
    static bool IsHeld(const Scene& scene);
    void GotoNextScene();
    // One frame's part of giving memory back: the countdown, the textures, the trim.
    void GiveBackMemoryInTurn();
    void UpdateLuaGlobals();
    void BindScriptFunctions(const std::shared_ptr<LuaState>& lua);

    std::weak_ptr<LuaState> m_Lua;
    std::weak_ptr<DataManager> m_DataManager;
    std::weak_ptr<ObjectFactory> m_ObjectFactory;
    TZVector<SmartPtr<Scene>> m_Scenes;
    SmartPtr<Scene> m_PrevScene;
    SmartPtr<Scene> m_CurrentScene;
    SmartPtr<Scene> m_NextScene;
    SmartPtr<GameNode> m_ScenesRoot;
    std::shared_ptr<ModifierGroup> m_AnimationGroup;
    SmartPtr<SceneTransition> m_Transition;
    FailureHandler m_OnFailure;
    // Frames until the memory freed by scenes that left, and by their
    // sections, goes back to the system; 0 when none is waiting.
    int m_FramesToGiveBackMemory = 0;
    // While textures are let go; null otherwise.
    std::unique_ptr<TexturesGivenBack> m_TexturesGivenBack;
    // Frames until the allocator's trim, once the textures are let go.
    int m_FramesToTrim = 0;
    std::function<void()> m_GiveBackMemory;
    // What the script functions reach the manager through; cleared first on
    // destruction, so a script that outlives the manager calls nothing.
    std::shared_ptr<SceneManager*> m_Self;
};
} // namespace TZ2
