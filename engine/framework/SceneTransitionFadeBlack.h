#pragma once

#include <memory>

#include "core/WeakPtr.h"
#include "framework/SceneTransition.h"

namespace TZ2
{
class Factory;
class Label;

// Where a fade to black is: the phases of a covering transition.
enum eFadeBlackPhase
{
    FADE_BLACK_TO_BLACK = SceneTransition::COVER_COVERING,     // covering the previous scene
    FADE_BLACK_WAITING = SceneTransition::COVER_WAITING,       // black: waiting for loading and for the label's time
    FADE_BLACK_FROM_BLACK = SceneTransition::COVER_UNCOVERING, // uncovering the next scene; ends with OnLoaded
};

// Covers the window with black, swaps the scenes behind it, waits for the
// loader and uncovers the next scene. A "LOADING_LABEL" among its components
// fades in with running dots once the screen has been black for the show
// delay, and then stays up at least the show time.
class SceneTransitionFadeBlack : public SceneTransition
{
public:
    static constexpr int DEFAULT_FADE_TIME = 1000;
    static constexpr int DEFAULT_SHOW_DELAY = 1000;
    static constexpr int DEFAULT_SHOW_TIME = 1500;
    // The label's own fade-in and the period of its dots.
    static constexpr int LABEL_FADE_IN_TIME = 300;
    static constexpr int LABEL_DOTS_PERIOD = 300;
    static constexpr int LABEL_DOTS = 3;
    // How long a waiting frame sleeps, so that the loader thread gets the machine.
    static constexpr int WAIT_SLEEP_MS = 10;

    // For the application's scene manager, sized to the game window.
    SceneTransitionFadeBlack();
    ~SceneTransitionFadeBlack() override;

    // Builds fades, then SetProperties or Setup.
    static std::shared_ptr<TZ2::Factory> Factory();

    // Null is ignored; otherwise the base's keys, then "time", "showdelay"
    // and "showtime" when present.
    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    void Tick(int ms) override;
    // Starts the fade to black and the label.
    void OnActivate() override;

    int GetPhase() const { return m_Phase; }
    int GetFadeTime() const { return m_FadeTime; }
    int GetShowDelay() const { return m_ShowDelay; }
    int GetShowTime() const { return m_ShowTime; }
    // Null without one, or once it has gone.
    Label* GetLoadingLabel() const;

private:
    // The screen is black: the previous scene goes.
    void OnBlackened();
    // Black and loaded: the next scene comes behind the black, which fades
    // away once the textures of its first frame are made.
    void OnBlackenedAndLoaded();

    WeakPtr<Label> m_LoadingLabel;
    int m_ShowDelay;
    int m_ShowTime;
    int m_FadeTime;
    int m_Phase;
};
} // namespace TZ2
