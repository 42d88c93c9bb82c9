// The pause dialog on the real mixer (offline device) with the game's own
// sounds and a music stream playing: what is heard while the game is paused,
// and how a resume brings it back.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "dialogs/DialogPause.h"
#include "game/DialogFixture.h"
#include "media/AudioTestSupport.h"
#include "resources/ResourceSection.h"
#include "scenes/SceneGameBase.h"
#include "resources/ResourceSound.h"
#include "sound/SoundManager.h"
#include "sound/SoundStream.h"
#include "sound/mixer/AudioMixer.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// The tests start from Pause(), which returns with the dialog just opened, so their Run() times
// add up from that moment. Sound effects and music are checked separately: Muted() reads the
// mixer's effects volume, m_Music its own volume.
class PauseDialogTest : public DialogFixture
{
protected:
    // The game's pause sounds in "scenegamebase", its tune playing, the pause dialog opened.
    DialogPause* Pause()
    {
        Start();
        auto section = std::make_shared<ResourceSection>("scenegamebase", false);
        // The seventh character picks the file: SOUND_PAUSE has 'P' there and loads
        // sounds/pause.wav, SOUND_UNPAUSE has 'U' and loads sounds/unpause.wav.
        for (const char* name : {"SOUND_PAUSE", "SOUND_UNPAUSE"})
            section->InsertResource(name, std::make_shared<ResourceSound>(
                                              std::string("sounds/") + (name[6] == 'P' ? "pause" : "unpause") + ".wav",
                                              1.0f, 0.0f, 1.0f));
        g_App->m_ResourceManager->AddSection(section);
        LoadSection("scenegamebase");
        m_Music = std::make_shared<SoundStream>();
        m_Music->m_FileName = std::string(QUARRIX_DATA_DIR) + "/music/game.ogg";
        EXPECT_TRUE(g_App->m_SoundManager->PlayStream(m_Music, false, DialogPause::STREAM_RESUME_MODE));
        Run(100);
        // The record is emptied after the warm-up and before the dialog opens, because the pause
        // sound plays during the opening and must be the first one counted.
        Plays().clear();
        return Open<DialogPause>("DIALOG_PAUSE");
    }

    static bool Muted() { return GetAudioMixer().GetSFXMasterVolume() == 0; }

    std::shared_ptr<SoundStream> m_Music;
};
} // namespace

TEST_F(PauseDialogTest, PausingPlaysItsSoundFadesTheMusicAndMutesOnceFadedIn)
{
    DialogPause* pause = Pause();
    ASSERT_TRUE(pause);
    EXPECT_EQ(PlaysOf("SOUND_PAUSE", "scenegamebase"), 1) << "at once";
    EXPECT_EQ(PlaysOf("SOUND_DIALOG_SHOW"), 0);
    EXPECT_EQ(pause->GetColor().a, 0.0f) << "it fades in";
    EXPECT_FALSE(pause->IsInputListenerActive());
    EXPECT_GT(pause->GetCoverColor().a, 0.0f) << "the game behind is darkened";
    EXPECT_FALSE(Muted());

    Run(200);
    EXPECT_NEAR(m_Music->m_Volume, 0.0f, 0.01f) << "the music faded out in 200 ms";
    Run(140);
    EXPECT_TRUE(pause->IsInputListenerActive()) << "faded in at 250 ms";
    // The mute is due at 250 + 100 = 350 ms. The checks sit on both sides of it: 200 + 140 = 340
    // ms is still audible, 20 ms more makes 360 ms and is silent.
    EXPECT_FALSE(Muted()) << "the pause sound still rings at 340 ms";
    Run(20);
    EXPECT_TRUE(Muted()) << "muted 100 ms after the fade-in";
    EXPECT_EQ(PlaysOf("SOUND_PAUSE", "scenegamebase"), 1);
}

TEST_F(PauseDialogTest, AReleaseAnywhereOrTheResumeButtonBringsTheSoundBackAndFadesOut)
{
    // Both ways of resuming must end alike, so each pass builds a new application through Pause()
    // and shuts it down with EndApp() at the end.
    for (bool onButton : {false, true})
    {
        SCOPED_TRACE(onButton ? "resume button" : "release far from the dialog");
        DialogPause* pause = Pause();
        ASSERT_TRUE(pause);
        Run(400);
        ASSERT_TRUE(Muted());
        // This reference keeps the dialog alive once the scene has dropped it, so the pointer can
        // still be passed to HasDialog() after the fade-out. It is released before EndApp().
        SmartPtr<DialogPause> keep(pause);
        if (onButton)
            ClickChild(pause, "BUTTON_RESUME");
        else
        {
            m_Input->LeftUp(5, 5);
            Frame(20);
        }
        EXPECT_TRUE(pause->IsResuming());
        EXPECT_EQ(pause->GetTargetObject(), m_Scene) << "the scene in front resumes";
        EXPECT_EQ(pause->GetFunction(), &SceneGameBase::OnDialogMenuOrPauseClosed);
        EXPECT_FALSE(Muted());
        EXPECT_EQ(PlaysOf("SOUND_UNPAUSE", "scenegamebase"), 1);
        // The device is offline, so the test mixes the audio itself; a tune that the resume had
        // ended would show as no longer playing afterwards.
        AudioTest::MixFrames(GetAudioMixer(), 4410);
        EXPECT_TRUE(g_App->m_SoundManager->IsStreamPlaying(m_Music)) << "the tune goes on";
        EXPECT_FALSE(pause->IsInputListenerActive()) << "fading out";
        EXPECT_TRUE(m_Scene->HasDialog(pause));
        Run(300);
        EXPECT_FALSE(m_Scene->HasDialog(pause)) << "closed after the fade-out";
        EXPECT_NEAR(m_Music->m_Volume, 1.0f, 0.01f) << "the music is back up";
        EXPECT_EQ(PlaysOf("SOUND_UNPAUSE", "scenegamebase"), 1) << "one resume only";
        EXPECT_EQ(PlaysOf("SOUND_DIALOG_HIDE"), 0);
        EXPECT_FALSE(Muted());
        keep.reset();
        EndApp();
    }
}

TEST_F(PauseDialogTest, AResumeBeforeTheDelayedMuteLeavesTheSoundOn)
{
    DialogPause* pause = Pause();
    ASSERT_TRUE(pause);
    // 300 ms lies between the end of the fade-in at 250 ms and the mute at 350 ms, the one stretch
    // where a release is taken while the sound is still on.
    Run(300);
    ASSERT_TRUE(pause->IsInputListenerActive());
    ASSERT_FALSE(Muted());
    m_Input->LeftUp(5, 5);
    Frame(20);
    ASSERT_TRUE(pause->IsResuming());
    // This runs to about 520 ms, well past 350 ms, so a mute left pending by the resume would have
    // struck by now.
    Run(200);
    EXPECT_FALSE(Muted()) << "the mute due at 350 ms does not come";
}

TEST_F(PauseDialogTest, NoReleaseIsTakenWhileItFadesIn)
{
    DialogPause* pause = Pause();
    ASSERT_TRUE(pause);
    // 100 ms is inside the 250 ms fade-in, when the dialog does not listen to input yet; the
    // release must neither resume nor play a sound.
    Run(100);
    m_Input->LeftUp(5, 5);
    Frame(20);
    EXPECT_FALSE(pause->IsResuming());
    EXPECT_EQ(PlaysOf("SOUND_UNPAUSE", "scenegamebase"), 0);
}
