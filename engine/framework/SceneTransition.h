#pragma once

#include <functional>
#include <memory>

#include "core/SmartPtr.h"
#include "core/WeakPtr.h"
#include "framework/Scene.h"
#include "framework/TexturesAhead.h"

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

    // The phases of a transition that covers the screen, waits and uncovers it.
    enum eCoverPhase
    {
        COVER_COVERING = 0,   // covering the previous scene
        COVER_WAITING = 1,    // covered: waiting for loading and for the label's time
        COVER_UNCOVERING = 2, // uncovering the next scene; ends with OnLoaded
    };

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

    // ---- A transition that covers the screen, waits and uncovers it ----
    // The keys "time" (the fade), "showdelay" and "showtime" (the loading
    // label's, in ms), each only when present.
    static void ReadCoverTiming(PropertyNode* node, int& fadeTime, int& showDelay, int& showTime);
    static void ReadCoverTiming(const LuaVar& table, int& fadeTime, int& showDelay, int& showTime);
    // This transition's alpha goes to 1 over fadeTime, then covered runs; the
    // previous scene stays visible beneath. The loading label, when there is
    // one, runs its dots, stays transparent while showDelay is above 0 and is
    // drawn over the rest.
    void StartCovering(int fadeTime, const std::function<void()>& covered, Label* label, int showDelay, int dotsPeriod,
                       int dots);
    // One frame in the phase: while covering, the previous scene stays
    // visible; while waiting, TickLoadingWait. True when the wait has just
    // ended, and the phase is then uncovering.
    bool TickCovered(int& phase, int ms, Label* label, int& showDelay, int& showTime, int fadeInTime, int sleepMs);
    // The alpha back to 0 over fadeTime, then OnLoaded; the previous scene goes
    // invisible, the next one visible, and the label fades out alongside.
    void StartUncovering(int fadeTime, Label* label);

    // Behind a cover that hides the screen: shows the next scene, and has
    // the textures its first frame will draw made in the frames after this
    // one (TickNextSceneTextures), at most TEXTURES_AHEAD_MS of them a frame,
    // before StartUncovering(fadeTime, label) uncovers it. Building the scene
    // and making its textures so fall in different frames. When it needs no
    // texture, it is uncovered at once.
    void ShowNextSceneBehindCover(int fadeTime, Label* label);
    // One frame of that: true while it goes on (the frame has nothing else
    // to do), false when there is nothing to make.
    bool TickNextSceneTextures(int fadeTime, Label* label);
    static constexpr int TEXTURES_AHEAD_MS = 8;
    // For a transition that draws the next scene in the frame that builds it:
    // before it is built, while the screen left still shows, the textures of
    // the pictures its first frame surely draws (GetFirstDrawnPictures),
    // under the same budget. How many were left to make before the call; 0
    // when there were none.
    size_t MakeFirstDrawnTexturesAhead();
    bool FirstDrawnTexturesDone() const { return m_FirstDrawnCollected && m_FirstDrawnAhead.IsDone(); }

    WeakPtr<Scene> m_PrevScene;
    WeakPtr<Scene> m_NextScene;
    bool m_Wait;

private:
    TexturesAhead m_TexturesAhead;
    // Shown behind the cover, the next scene's textures are being made.
    bool m_MakingNextTextures = false;
    TexturesAhead m_FirstDrawnAhead;
    bool m_FirstDrawnCollected = false;
};
} // namespace TZ2
