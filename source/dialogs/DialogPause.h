#pragma once

#include <memory>

#include "dialogs/DialogQuarrix.h"

// Shown while a game is paused: it plays the pause sound, fades the music out
// and, once it has faded in, mutes all sound. The resume button, or a release
// of the left button anywhere, brings the sound back, fades the dialog out
// and hands control back to the play scene. It plays no show or hide sound.
class DialogPause : public DialogQuarrix
{
public:
    static const char* const SOUND_PAUSE;
    static const char* const SOUND_UNPAUSE;
    // Between the end of the fade-in and the mute, in ms.
    static const int MUTE_DELAY_MS = 100;
    // The music's fade out and back in, in ms.
    static const int MUSIC_FADE_MS = 200;
    // How the current stream is opened again on resume.
    static const unsigned STREAM_RESUME_MODE = 306;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogPause();
    ~DialogPause() override;

    // The base's, the resume button, and no show or hide sounds.
    void SetProperties(TZ2::PropertyNode* node) override;
    void OnShow() override;
    // Anywhere: the resume.
    bool OnMouseLeftUp(const TZ2::MouseMessageData& data) override;

    // The resume; once only.
    void OnDialogClose();
    bool IsResuming() const { return m_Resuming; }

private:
    // The end of the fade-in's wait: mutes unless the resume has begun.
    void MuteIfStillPaused();

    bool m_Resuming;
};
