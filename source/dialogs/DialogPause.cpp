/*
 * Silences the game while it is paused and restores the sound on resume. OnShow chains the
 * fade-in, a delay and the mute; the button and a mouse release both end in OnDialogClose, which
 * undoes the sound changes and starts the fade-out. m_Resuming links the two paths: once it is
 * set, a mute still waiting in the chain does nothing.
 */
#include "dialogs/DialogPause.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogCommands.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneGameBase.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "utils/GameConstants.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const DIALOG_PAUSE = "DIALOG_PAUSE";

void PlayOnce(const char* name) { PlaySoundOnce(name, SECTION_SCENE_GAME_BASE, DIALOG_PAUSE, "nothing plays"); }
} // namespace

const char* const DialogPause::SOUND_PAUSE = "SOUND_PAUSE";
const char* const DialogPause::SOUND_UNPAUSE = "SOUND_UNPAUSE";

std::shared_ptr<Factory> DialogPause::Factory() { return std::make_shared<NodeFactory<DialogPause>>(); }

DialogPause::DialogPause() : m_Resuming(false) {}

DialogPause::~DialogPause() = default;

void DialogPause::SetProperties(PropertyNode* node)
{
    DialogQuarrix::SetProperties(node);
    // A missing button is only logged, since a mouse release still resumes.
    if (!BindButton("BUTTON_RESUME", &DialogPause::OnDialogClose))
        Platform::OutputDebugStringFormat("%s: no button \"BUTTON_RESUME\"\n", DIALOG_PAUSE);
    SetSoundEnabled(false);
}

void DialogPause::OnShow()
{
    DialogQuarrix::OnShow();
    // The pause sound starts in this method too, so the mute waits for the fade-in and 100 ms
    // more; muting at once would silence it.
    CreateStandardShowAnimation()
        ->Then(Animate::Delay(MUTE_DELAY_MS))
        ->Then(Animate::Call(this, std::function<void()>([this] { MuteIfStillPaused(); })));
    PlayOnce(SOUND_PAUSE);
    if (SoundManager* sounds = Sounds())
        sounds->SetStreamVolumeTimed(0.0f, MUSIC_FADE_MS);
}

void DialogPause::MuteIfStillPaused()
{
    // A resume that began before the mute must not leave the game silent.
    if (m_Resuming)
        return;
    if (SoundManager* sounds = Sounds())
        sounds->SetMuted(true);
}

bool DialogPause::OnMouseLeftUp(const MouseMessageData&)
{
    OnDialogClose();
    return true;
}

void DialogPause::OnDialogClose()
{
    // More clicks can come in during the fade-out; without this check each would restart the
    // stream and the fade.
    if (m_Resuming)
        return;
    m_Resuming = true;
    if (SoundManager* sounds = Sounds())
    {
        sounds->SetStreamVolumeTimed(1.0f, MUSIC_FADE_MS);
        sounds->PlayStream(std::shared_ptr<SoundStream>(), false, STREAM_RESUME_MODE);
    }
    PlayOnce(SOUND_UNPAUSE);
    if (SoundManager* sounds = Sounds())
        sounds->SetMuted(false);
    // Once the dialog has faded out and closed, the play scene resumes.
    SetTargetObject(DialogCommands::MainScene(DIALOG_PAUSE));
    // Target and function have to be set before the hide animation starts, because its end leads
    // to the call.
    SetFunction(&SceneGameBase::OnDialogMenuOrPauseClosed);
    CreateStandardHideAnimation();
}
