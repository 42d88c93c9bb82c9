#pragma once

#include <memory>

#include "core/SmartPtr.h"
#include "core/WeakPtr.h"
#include "framework/Scene.h"

namespace TZ2
{
class GameNode;
class Label;

// A scene that the scene manager puts between the scene being left and the
// scene being entered. It is never registered; the manager starts it with the
// two scenes, and it asks the manager for the next scene when it is done.
// Subclasses decide when the previous scene goes and the next one comes, wait
// until ResourcesComplete, and end their animation with OnLoaded.
//
// The two scenes are held weakly: while the switch runs, the manager's
// previous-scene reference and the registry keep them alive. Where one has
// gone (or there was none, in a first switch made through a transition), the
// steps that concern it are skipped.
class SceneTransition : public Scene
{
public:
    static const char* const Name;
    // Name of the snapshot images.
    static const char* const SnapshotImageName;
    // Largest side of a snapshot tile.
    static constexpr int SnapshotTileSize = 512;

    explicit SceneTransition(std::shared_ptr<SceneManager> sceneManager = std::shared_ptr<SceneManager>());
    ~SceneTransition() override;

    // Null is ignored; "wait" when present.
    void SetProperties(PropertyNode* node) override;
    // "wait" when present.
    void Setup(const LuaVar& table) override;
    // The previous scene's own input goes off: it stays visible but inert.
    void OnShow() override;

    // Given the scene being left and the one being entered, before showing.
    virtual void InitWithScenes(SmartPtr<Scene> previous, SmartPtr<Scene> next);
    // Hides the previous scene, then shows the next (initialising a new one).
    virtual void ActivateNextScene();
    // Asks the scene manager to complete the switch at its next update.
    virtual void GotoNextScene();

    // Null once the scene has gone.
    Scene* GetPrevScene() const;
    Scene* GetNextScene() const;

    // True without waiting, or once the resource manager has loaded every
    // queued section. Nothing can be loading without a resource manager.
    bool ResourcesComplete() const;
    // The last step of a transition's animation: goes on to the next scene.
    void OnLoaded();

    // Draws the scene into tiles of at most SnapshotTileSize pixels covering
    // the game window and links a sprite per tile under parent, at the tile's
    // place. The scene's visible flag is as before afterwards.
    void AddBufferedSceneSprites(Scene* scene, GameNode* parent);

    void SetWait(bool wait) { m_Wait = wait; }
    bool GetWait() const { return m_Wait; }

protected:
    // One frame of the wait behind a covered screen. The loading label (may be
    // null) fades in over fadeInTime once showDelay has run out, then counts
    // its showTime down. While loading goes on the frame sleeps sleepMs, so
    // that the loader gets the machine. True once loading is done and the
    // label either never showed or has stayed its time.
    bool TickLoadingWait(int ms, Label* label, int& showDelay, int& showTime, int fadeInTime, int sleepMs);

    WeakPtr<Scene> m_PrevScene;
    WeakPtr<Scene> m_NextScene;
    bool m_Wait;
};
} // namespace TZ2
