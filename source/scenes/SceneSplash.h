#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "framework/Scene.h"

namespace TZ2
{
class Sprite;
}

// The first screen: an optional intro made of the scene's own content, then
// the numbered splash pictures faded in and out one after another over black,
// then, once the section "preloading" has loaded, the loading screen. It is a
// plain engine scene: a close request quits at once, and it takes no input.
class SceneSplash : public TZ2::Scene
{
public:
    static const char* const BRANDING_FILE;
    static const char* const PICTURE_PREFIX;
    static const int DEFAULT_FADE_TIME = 500;
    static const int DEFAULT_DISPLAY_TIME = 1700;
    // The intro lasts the display time and this.
    static const int INTRO_EXTRA_TIME = 400;
    static const int SCREEN_WIDTH = 1024;
    static const int SCREEN_HEIGHT = 768;

    static std::shared_ptr<TZ2::Factory> Factory();

    // Bound to the application's scene manager, which must exist.
    SceneSplash();
    ~SceneSplash() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    // Takes nothing from a table.
    void Setup(const TZ2::LuaVar& table) override;
    // Leaves for the loading screen once the pictures are done and "preloading" has loaded.
    void Tick(int ms) override;
    // The black backdrop, the branding file, then the first step.
    void OnInitialize() override;

    // One step: the intro, or the next picture, chained in the scene's
    // animation group; the last step of a chain starts the next one.
    static void OnNewSplashScreen(TZ2::BaseObject* target, TZ2::BaseObject* sender);

    bool IsDone() const { return m_Done; }
    bool IsLeaving() const { return m_Leaving; }
    int GetFadeTime() const { return m_FadeTime; }
    int GetDisplayTime() const { return m_DisplayTime; }
    bool GetIntro() const { return m_Intro; }
    int GetPictureCount() const { return m_PictureCount; }
    TZ2::Sprite* GetBackdrop() const { return m_Backdrop.get(); }

private:
    void ReadBranding();
    void NextStep();

    bool m_Intro;
    bool m_Done;
    bool m_Leaving;
    int m_DisplayTime;
    int m_FadeTime;
    int m_PictureCount;
    TZ2::SmartPtr<TZ2::Sprite> m_Backdrop;
};
