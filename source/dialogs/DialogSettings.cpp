/*
 * Edits the player's settings and adds the sharing flag to the engine's own. SetProperties copies
 * the current state into the sliders and switches; while the dialog is open the sliders change
 * only the mixer, and the stored settings stay as they were. OK goes through Accept, which stores
 * and saves the controls' values and then calls Close; Cancel calls Close directly. Close sets the
 * mixer from the stored settings, which confirms the new volumes after OK and brings back the old
 * ones after Cancel.
 */
#include "dialogs/DialogSettings.h"

#include <cmath>
#include <string>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "main/QuarrixPlayer.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sprite/Label.h"
#include "sprite/Slider.h"
#include "sprite/Switch.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/OnlineScores.h"
#include "utils/Services.h"
#include "window/GameWindow.h"

using namespace TZ2;

namespace
{
const char* const KEY_SHAREONLINE = "shareonline";

// Null without an application, and also when its settings are not of the game's own class, so
// callers test the result.
QuarrixGameSettings* Settings()
{
    return g_App ? dynamic_cast<QuarrixGameSettings*>(g_App->m_GameSettings.get()) : nullptr;
}
} // namespace

QuarrixGameSettings::QuarrixGameSettings(const std::shared_ptr<TZ2::LuaState>& luaState) : GameSettings(luaState)
{
    // Saved and loaded with the engine's settings, so never listed as volatile.
    m_Settings[KEY_SHAREONLINE] = true;
}

QuarrixGameSettings::~QuarrixGameSettings() = default;

bool QuarrixGameSettings::ShareOnline() const { return m_Settings[KEY_SHAREONLINE].AsBoolean(); }

void QuarrixGameSettings::SetShareOnline(bool share) { m_Settings[KEY_SHAREONLINE] = share; }

const char* const DialogSettings::SLIDER_FXVOL = "SLIDER_FXVOL";
const char* const DialogSettings::SLIDER_MUSICVOL = "SLIDER_MUSICVOL";
const char* const DialogSettings::SWITCH_FULLSCREEN = "SWITCH_FULLSCREEN";
const char* const DialogSettings::LABEL_FULLSCREEN = "LABEL_FULLSCREEN";
const char* const DialogSettings::SWITCH_RESETMODEDIALOGS = "SWITCH_RESETMODEDIALOGS";
const char* const DialogSettings::LABEL_RESET = "LABEL_RESET";
const char* const DialogSettings::SWITCH_SHARE_BEST_TIMES = "SWITCH_SHARE_BEST_TIMES";
const char* const DialogSettings::LABEL_SHARE_SCORES_ONLINE = "LABEL_SHARE_SCORES_ONLINE";
const char* const DialogSettings::BUTTON_OK = "BUTTON_OK";
const char* const DialogSettings::BUTTON_CANCEL = "BUTTON_CANCEL";
const char* const DialogSettings::SOUND_SLIDER_PREFIX = "SOUND_SLIDER_";

std::shared_ptr<Factory> DialogSettings::Factory() { return std::make_shared<NodeFactory<DialogSettings>>(); }

// With m_LastSample at 0, the first press of the effect slider plays a sample at once if the clock
// is already past 500 ms.
DialogSettings::DialogSettings() : m_ShareShown(false), m_Now(0), m_LastSample(0) {}

DialogSettings::~DialogSettings() = default;

void DialogSettings::SetProperties(PropertyNode* node)
{
    DialogQuarrix::SetProperties(node);
    m_SoundSlider = RequireChild<Slider>(this, SLIDER_FXVOL, "DialogSettings");
    m_MusicSlider = RequireChild<Slider>(this, SLIDER_MUSICVOL, "DialogSettings");
    m_FullscreenSwitch = RequireChild<Switch>(this, SWITCH_FULLSCREEN, "DialogSettings");
    m_ModeDialogsSwitch = RequireChild<Switch>(this, SWITCH_RESETMODEDIALOGS, "DialogSettings");
    m_ShareSwitch = RequireChild<Switch>(this, SWITCH_SHARE_BEST_TIMES, "DialogSettings");
    m_ShareLabel = RequireChild<Label>(this, LABEL_SHARE_SCORES_ONLINE, "DialogSettings");
    // A click on a switch's text toggles the switch too.
    const std::pair<Switch*, Label*> captions[] = {
        {m_FullscreenSwitch.get(), RequireChild<Label>(this, LABEL_FULLSCREEN, "DialogSettings")},
        {m_ModeDialogsSwitch.get(), RequireChild<Label>(this, LABEL_RESET, "DialogSettings")},
        {m_ShareSwitch.get(), m_ShareLabel.get()}};
    for (const auto& caption : captions)
        if (caption.first && caption.second)
            caption.first->SetExtraClickArea(caption.second);

    // Before the callbacks: showing the stored volumes previews nothing.
    QuarrixGameSettings* settings = Settings();
    if (settings && m_SoundSlider)
        m_SoundSlider->SetValue(settings->GetSoundVolume());
    if (settings && m_MusicSlider)
        m_MusicSlider->SetValue(settings->GetMusicVolume());

    // The callbacks are static; this dialog is handed over as their target, and each casts it back
    // before using the members.
    BindComponent(m_SoundSlider.get(), this, &DialogSettings::OnSoundVolumeChange);
    BindComponent(m_MusicSlider.get(), this, &DialogSettings::OnMusicVolumeChange);
    BindComponent(RequireChild<Button>(this, BUTTON_OK, "DialogSettings"), this, &DialogSettings::OnOkClick);
    BindComponent(RequireChild<Button>(this, BUTTON_CANCEL, "DialogSettings"), this, &DialogSettings::OnClose);

    GameWindow* window = g_App ? g_App->m_GameWindow.get() : nullptr;
    // Shows the window's present state rather than the stored setting; without a window the switch
    // is unchecked.
    if (m_FullscreenSwitch)
        m_FullscreenSwitch->SetChecked(window && window->IsFullscreen());

    // Checked while every introduction shows; without a profile there are no flags.
    if (m_ModeDialogsSwitch)
    {
        // One hidden introduction is enough to uncheck the switch. Without a profile this stays
        // false and the switch shows checked.
        bool anyHidden = false;
        if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
            for (int i = 0; i < QuarrixPlayer::MODE_INTRO_COUNT; ++i)
                anyHidden = anyHidden || player->GetHideModeIntroDialog(i);
        m_ModeDialogsSwitch->SetChecked(!anyHidden);
    }

    // Decided once and kept, so that Accept judges by what was on screen even if online scores
    // become available or go away while the dialog is open.
    m_ShareShown = OnlineScoresInUse();
    if (m_ShareSwitch)
    {
        m_ShareSwitch->SetVisible(m_ShareShown);
        if (m_ShareShown && settings)
            m_ShareSwitch->SetChecked(settings->ShareOnline());
    }
    if (m_ShareLabel)
        m_ShareLabel->SetVisible(m_ShareShown);
}

void DialogSettings::Setup(const LuaVar&) {}

void DialogSettings::OnShow()
{
    DialogQuarrix::OnShow();
    CreateStandardShowAnimation();
}

void DialogSettings::Tick(int ms)
{
    DialogQuarrix::Tick(ms);
    GameWindow* window = g_App ? g_App->m_GameWindow.get() : nullptr;
    // Only the change away from the current mode matters: in full screen the switch needs windowed
    // mode to be allowed, in a window it needs full screen to be. Asking on each tick keeps it
    // right when the mode changes while the dialog is open.
    if (window && m_FullscreenSwitch)
        m_FullscreenSwitch->SetEnabled(window->IsFullscreen() ? window->IsWindowedModeAllowed()
                                                              : window->IsFullscreenModeAllowed());

    m_Now = Platform::GetMilliseconds();
    // The pressed thumb is polled instead of waiting for a change of value, so samples repeat
    // while it is held still. The interval test is strict: after a sample at 1000 the next comes
    // at 1501 or later. Across the wrap, a last sample at 4294967200 and a clock of 500 give a
    // difference of 596, so one plays.
    Button* knob = m_SoundSlider ? m_SoundSlider->GetThumb() : nullptr;
    // The clock wraps; the difference modulo 2^32 stays right.
    if (knob && knob->HasState(BUTTON_PRESSED) && m_Now - m_LastSample > SLIDER_SAMPLE_INTERVAL_MS)
    {
        m_LastSample = m_Now;
        PlaySliderSample();
    }
}

int DialogSettings::SliderSampleNumber(float value, float maximum)
{
    // The 1 added to the maximum keeps the top of the range from giving a sixth sample. With a
    // maximum of 100, value 0 gives 1, value 50 gives 3 (250 / 101 is 2.47) and value 100 gives 5
    // (500 / 101 is 4.95). A maximum of 4 is the smallest that reaches sample 5, as 20 / 5 is 4.
    return static_cast<int>(std::floor(5.0f * value / (1.0f + maximum))) + 1;
}

void DialogSettings::PlaySliderSample()
{
    // Uses the slider without a test, so it may be called only when the slider exists; Tick makes
    // sure by finding its thumb first. Value 50 of 100 asks for "SOUND_SLIDER_3".
    const std::string name = SOUND_SLIDER_PREFIX + std::to_string(SliderSampleNumber(m_SoundSlider->GetValue(),
                                                                                     m_SoundSlider->GetMaxValue()));
    PlaySoundOnce(name, SECTION_DEFAULT, "DialogSettings", "nothing plays");
}

// The settings are left alone here, because Close needs the old volume from them if the player
// cancels.
void DialogSettings::OnSoundVolumeChange(BaseObject* target, BaseObject*)
{
    auto* dialog = dynamic_cast<DialogSettings*>(target);
    SoundManager* sounds = Sounds();
    if (dialog && dialog->m_SoundSlider && sounds)
        sounds->SetOverallSampleVolume(dialog->m_SoundSlider->GetValue());
}

void DialogSettings::OnMusicVolumeChange(BaseObject* target, BaseObject*)
{
    auto* dialog = dynamic_cast<DialogSettings*>(target);
    SoundManager* sounds = Sounds();
    if (dialog && dialog->m_MusicSlider && sounds)
        sounds->SetOverallStreamVolume(dialog->m_MusicSlider->GetValue());
}

void DialogSettings::OnOkClick(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogSettings*>(target))
        dialog->Accept();
}

void DialogSettings::OnClose(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogSettings*>(target))
        dialog->Close();
}

void DialogSettings::Accept()
{
    // Read once, so the saved setting and the window get the same value; a missing switch counts
    // as unchecked.
    const bool fullscreen = m_FullscreenSwitch && m_FullscreenSwitch->IsChecked();
    if (QuarrixGameSettings* settings = Settings())
    {
        // A switch the player never saw gives no consent either way.
        if (m_ShareShown && m_ShareSwitch)
            settings->SetShareOnline(m_ShareSwitch->IsChecked());
        settings->SetFullscreen(fullscreen);
        if (m_SoundSlider)
            settings->SetSoundVolume(m_SoundSlider->GetValue());
        if (m_MusicSlider)
            settings->SetMusicVolume(m_MusicSlider->GetValue());
        // Comes after the setters, since a value set later would miss this save.
        settings->SaveToRegistry();
    }
    else
        Platform::OutputDebugString("DialogSettings: the application has no game settings; nothing is kept\n");
    if (GameWindow* window = g_App ? g_App->m_GameWindow.get() : nullptr)
        window->SetFullscreenTo(fullscreen);
    // The profile reaches the disk with the game's next save.
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent(); player && m_ModeDialogsSwitch)
    {
        // The switch says whether introductions show while the profile stores whether they are
        // hidden, so the value is inverted, and every mode gets the same one.
        const bool hide = !m_ModeDialogsSwitch->IsChecked();
        for (int i = 0; i < QuarrixPlayer::MODE_INTRO_COUNT; ++i)
            player->SetHideModeIntroDialog(i, hide);
    }
    // Has to follow the storing of the volumes: Close reads them back into the mixer, and if
    // called earlier it would restore the old ones.
    Close();
}

void DialogSettings::Close()
{
    QuarrixGameSettings* settings = Settings();
    SoundManager* sounds = Sounds();
    // If either is missing, the mixer keeps the volumes the sliders last gave it; the dialog still
    // fades out.
    if (settings && sounds)
    {
        sounds->SetOverallSampleVolume(settings->GetSoundVolume());
        sounds->SetOverallStreamVolume(settings->GetMusicVolume());
    }
    CreateStandardHideAnimation();
}
