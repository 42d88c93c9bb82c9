#pragma once

#include <memory>
#include <string>

#include "core/WeakPtr.h"
#include "framework/SceneTransition.h"
#include "sprite/Label.h"

namespace TZ2
{
class Image;

// Where a background transition is.
enum eBackgroundPhase
{
    BACKGROUND_FADING_IN = SceneTransition::COVER_COVERING,    // the picture covers the previous scene
    BACKGROUND_WAITING = SceneTransition::COVER_WAITING,       // covered: waiting for loading and for the label's time
    BACKGROUND_FADING_OUT = SceneTransition::COVER_UNCOVERING, // uncovering the next scene; ends with OnLoaded
};

// A screen change behind a full-screen picture, which the caller may choose:
// the picture fades in over the screen being left, a loading label shows only
// when loading takes longer than the show delay and then stays at least the
// show time, and the picture fades out over the new screen once loading is done.
class TransitionBackground : public SceneTransition
{
public:
    static const char* const BACKGROUND;
    static const char* const LOADING;
    static constexpr int DEFAULT_FADE_TIME = 1000;
    static constexpr int DEFAULT_SHOW_DELAY = 1000;
    static constexpr int DEFAULT_SHOW_TIME = 1500;
    static constexpr int LABEL_FADE_IN_TIME = 300;
    static constexpr int DOTS_PERIOD = 300;
    static constexpr int DOTS = 3;
    // How long a waiting frame sleeps, so that the loader thread gets the machine.
    static constexpr int WAIT_SLEEP_MS = 10;

    static std::shared_ptr<TZ2::Factory> Factory();

    // Transparent, sized to the game window.
    TransitionBackground();
    ~TransitionBackground() override;

    // Null is ignored; otherwise the base's keys, then "time", "showdelay"
    // and "showtime" (ms) when present.
    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    void Tick(int ms) override;
    // The picture, the fade-in and the label.
    void OnActivate() override;

    // The picture "BACKGROUND" shows instead of its described one; a name the
    // resource manager does not know leaves the described one. Its texture
    // is made at once, before the transition's first frame.
    void SetBackground(const std::string& image, const std::string& section);
    void OnFadedIn();
    // The previous scene goes; the next one comes in beneath once what it
    // fetches is loaded, in a later frame; then everything fades out.
    void OnFadedInAndLoaded();

    int GetPhase() const { return m_Phase; }
    int GetFadeTime() const { return m_FadeTime; }
    int GetShowDelay() const { return m_ShowDelay; }
    int GetShowTime() const { return m_ShowTime; }
    const std::shared_ptr<Image>& GetBackground() const { return m_Background; }
    // Null without one, or once it has gone.
    Label* GetLoadingLabel() const { return m_LoadingLabel.lock().get(); }

private:
    WeakPtr<Label> m_LoadingLabel;
    std::shared_ptr<Image> m_Background;
    int m_ShowDelay;
    int m_ShowTime;
    int m_FadeTime;
    int m_Phase;
    // The previous scene hidden, the next one waits for the loader.
    bool m_NextToShow = false;
};
} // namespace TZ2
