#pragma once

#include <memory>

#include "core/SmartPtr.h"
#include "framework/MouseCursorCounter.h"
#include "scenes/SceneQuarrix.h"

namespace TZ2
{
class Sprite;
}

// The second screen: starts the game's music, clears the splash screen away,
// shows the partners and fills its progress bar while the resource manager
// loads what is queued. It stays at least its minimum time of ticked time
// (MINIMUM_TIME, or the description's "minimumtime" in ms) and leaves for the
// main menu once loading is complete. While loading it sleeps
// every frame, leaving the machine to the loader thread.
class SceneLoad : public SceneQuarrix
{
public:
    static const char* const PARTNERS_FILE;
    static const char* const PROGRESS_BAR;
    static const char* const SWITCH_GROUP;
    static const int MINIMUM_TIME = 10000;
    static const char* const PROP_MINIMUM_TIME;
    static const int LOADING_SLEEP_MS = 100;
    // The stream mode of the sound manager's looping music.
    static const unsigned MUSIC_MODE = 306;
    static const int BUSY_CURSOR = 4;

    static std::shared_ptr<TZ2::Factory> Factory();

    SceneLoad();
    ~SceneLoad() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The loading loop.
    void Tick(int ms) override;
    // Music, the splash screen away, partners, the empty bar, the busy cursor.
    void OnInitialize() override;

    // To the main menu through the transition for it.
    void GotoSelection();

    int GetElapsed() const { return m_Elapsed; }
    int GetMinimumTime() const { return m_MinimumTime; }
    bool IsDone() const { return m_Done; }
    float GetFirstProgress() const { return m_FirstProgress; }
    TZ2::Sprite* GetProgressBar() const { return m_ProgressBar.get(); }

private:
    void AddPartners();
    // Shows the part of the bar from its left edge up to the fraction.
    void ClipBar(float fraction);

    int m_Elapsed;
    int m_MinimumTime;
    bool m_Done;
    float m_FirstProgress;
    TZ2::SmartPtr<TZ2::Sprite> m_ProgressBar;
    TZ2::MouseCursorCounter m_BusyCursor;
};
