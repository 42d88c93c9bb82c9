#pragma once

#include <memory>

#include "core/iGuiMethod.h"
#include "sprite/Dialog.h"

namespace TZ2
{
class Modifier;
}

// The base of the game's dialogs: the same fade in and out for all of them,
// without input while they fade; a sound when shown and when hidden; an
// optional darkened window behind the dialog; and a follow-up call once the
// dialog has faded out and closed, through which it reports to whoever opened
// it. The follow-up is the iGuiMethod part: its target (held weakly) and
// function are set before the fade-out starts.
class DialogQuarrix : public TZ2::Dialog, public TZ2::iGuiMethod
{
public:
    // Tuning keys, read at every use.
    static const char* const FADE_TIME_KEY;
    static const char* const BACKGROUND_ALPHA_KEY;
    static const char* const SOUND_SHOW;
    static const char* const SOUND_HIDE;

    static std::shared_ptr<TZ2::Factory> Factory();

    // Bound to the application's scene manager, which must exist.
    DialogQuarrix();
    ~DialogQuarrix() override;

    // The engine dialog's keys, then "dodarkenbackground" when present.
    void SetProperties(TZ2::PropertyNode* node) override;
    // Dialogs of the game take nothing from a table.
    void Setup(const TZ2::LuaVar& table) override;
    // The show sound and the darkening; subclasses then start the fade-in.
    void OnShow() override;
    void OnHide() override;

    // No dragging, and the window behind covered in translucent black.
    void CreateDarkBackground();
    // Fades in without input; returns the last step, after which input is back.
    std::shared_ptr<TZ2::Modifier> CreateStandardShowAnimation();
    // Fades out without input, closes the dialog, then runs the follow-up.
    void CreateStandardHideAnimation();

    // For a close button bound with the dialog as target: the dialog becomes
    // the follow-up's target and fades out.
    static void CreateStandardHideAnimation(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    // The end of the fade-in: input back on.
    static void OnShowAnimationFinished(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    // The end of the fade-out: closes the dialog.
    static void QuarrixAction(TZ2::BaseObject* target, TZ2::BaseObject* sender);

    void SetSoundEnabled(bool enabled) { m_SoundEnabled = enabled; }
    bool IsSoundEnabled() const { return m_SoundEnabled; }
    void SetDarkenBackground(bool darken) { m_DarkenBackground = darken; }
    bool GetDarkenBackground() const { return m_DarkenBackground; }

private:
    void SetInput(bool active);
    void PlaySound(const char* name) const;

    bool m_SoundEnabled;
    bool m_DarkenBackground;
};
