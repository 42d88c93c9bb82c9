#pragma once

#include <cstdint>
#include <memory>

#include "core/SmartPtr.h"
#include "dialogs/DialogQuarrix.h"
#include "io/GameSettings.h"

namespace TZ2
{
class Label;
class Slider;
class Switch;
} // namespace TZ2

// The engine's settings plus the player's consent to share scores online,
// "shareonline", which is saved in the preferences with the other settings.
class QuarrixGameSettings : public TZ2::GameSettings
{
public:
    // "shareonline" starts true; a saved value replaces it when the settings load.
    explicit QuarrixGameSettings(const std::shared_ptr<TZ2::LuaState>& luaState);
    ~QuarrixGameSettings() override;

    virtual bool ShareOnline() const;
    // Reaches the preferences with the next save of the settings.
    virtual void SetShareOnline(bool share);
};

// The player's settings: effect and music volume, full screen, whether the
// game modes introduce themselves, and whether scores are shared online.
// The volume sliders are heard at once while the dialog is open; OK keeps
// everything and writes the preferences, Cancel puts the volumes back and
// keeps nothing.
class DialogSettings : public DialogQuarrix
{
public:
    // Children of the description, all required.
    static const char* const SLIDER_FXVOL;
    static const char* const SLIDER_MUSICVOL;
    static const char* const SWITCH_FULLSCREEN;
    static const char* const LABEL_FULLSCREEN;
    static const char* const SWITCH_RESETMODEDIALOGS;
    static const char* const LABEL_RESET;
    static const char* const SWITCH_SHARE_BEST_TIMES;
    static const char* const LABEL_SHARE_SCORES_ONLINE;
    static const char* const BUTTON_OK;
    static const char* const BUTTON_CANCEL;
    // "SOUND_SLIDER_" + 1..5, in the section "default".
    static const char* const SOUND_SLIDER_PREFIX;
    // Dragging the effect slider plays a sample at most this often.
    static constexpr uint32_t SLIDER_SAMPLE_INTERVAL_MS = 500;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogSettings();
    ~DialogSettings() override;

    // Binds the children and shows the settings as they are now.
    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The base's, then the fade-in.
    void OnShow() override;
    // Whether full screen may be switched, and the effect slider's samples.
    void Tick(int ms) override;

    // Slider callbacks: the mixer's master volumes follow the sliders.
    static void OnSoundVolumeChange(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnMusicVolumeChange(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    // Keeps the settings, writes them, applies full screen and the intro flags, closes.
    static void OnOkClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    // Puts the stored volumes back and fades out.
    static void OnClose(TZ2::BaseObject* target, TZ2::BaseObject* sender);

    // The sample (1..) heard at a value of a slider from 0 to maximum.
    static int SliderSampleNumber(float value, float maximum);

    TZ2::Slider* GetSoundSlider() const { return m_SoundSlider.get(); }
    TZ2::Slider* GetMusicSlider() const { return m_MusicSlider.get(); }
    TZ2::Switch* GetFullscreenSwitch() const { return m_FullscreenSwitch.get(); }
    TZ2::Switch* GetModeDialogsSwitch() const { return m_ModeDialogsSwitch.get(); }
    TZ2::Switch* GetShareSwitch() const { return m_ShareSwitch.get(); }

private:
    void Accept();
    void Close();
    void PlaySliderSample();

    TZ2::SmartPtr<TZ2::Slider> m_SoundSlider;
    TZ2::SmartPtr<TZ2::Slider> m_MusicSlider;
    TZ2::SmartPtr<TZ2::Switch> m_FullscreenSwitch;
    TZ2::SmartPtr<TZ2::Switch> m_ModeDialogsSwitch;
    TZ2::SmartPtr<TZ2::Switch> m_ShareSwitch;
    TZ2::SmartPtr<TZ2::Label> m_ShareLabel;
    // Whether the share switch was offered; consent comes only from a switch seen.
    bool m_ShareShown;
    // Platform clock, ms.
    uint32_t m_Now;
    uint32_t m_LastSample;
};
