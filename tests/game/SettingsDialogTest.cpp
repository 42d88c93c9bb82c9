/*
 * Tests the settings dialog and the question about sharing scores against the running application,
 * its sound manager, its window and the preferences file on disk. Most tests start the
 * application, open the dialog, move its widgets directly and close it with OK or Cancel. They
 * then compare three places that can differ: the sound manager, which follows the sliders at once,
 * the settings in memory, which change on OK, and the file. The dialog fades out after a button,
 * so its effects are checked only once it has gone.
 */
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "dialogs/DialogSettings.h"
#include "dialogs/DialogShareOnlineScore.h"
#include "game/OptionsFixture.h"
#include "io/PreferencesFile.h"
#include "sprite/Label.h"
#include "sprite/Slider.h"
#include "sprite/Switch.h"
#include "utils/OnlineScores.h"
#include "window/GameWindow.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// Binary mode keeps line ends as they are, so two results compare byte for byte. A file that
// cannot be opened gives an empty string, which is why the caller first checks that its copy is
// not empty.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Loads the file anew on each call, so it shows what was written and not what the settings hold in
// memory. Text comes first and a number is used when the text is empty: a volume reads "0.5", a
// switch "#bool_true#". The two bracketed words keep a missing file and a missing key apart.
std::string Stored(const std::string& key)
{
    PreferencesFile file(PreferencesFile::GetDefaultPath());
    if (file.Load() != PreferencesFile::PREFLOAD_LOADED)
        return "<no file>";
    const PreferenceValue* value = file.Find(key);
    if (!value)
        return "<missing>";
    return value->GetText().empty() ? value->GetNumberText() : value->GetText();
}

// Adds opening, closing and sound shortcuts to the options fixture. After Press a test has to open
// the dialog again and use the new pointer.
class SettingsDialogTest : public OptionsFixture
{
protected:
    DialogSettings* OpenSettings() { return Open<DialogSettings>("DIALOG_SETTINGS"); }

    // OK or Cancel, then the fade-out until the dialog has gone.
    void Press(DialogSettings* dialog, const char* button)
    {
        Click(dynamic_cast<Button*>(dialog->GetChild(button, true)));
        // Waits for at most 20 frames of 50 ms, one second, and stops as soon as the dialog has
        // left.
        for (int i = 0; i < 20 && HasDialog("DIALOG_SETTINGS"); ++i)
            Frame(50);
        EXPECT_FALSE(HasDialog("DIALOG_SETTINGS")) << "closed after its fade";
    }

    // Returns a reference into the application, so it may be called only after StartDialogs.
    SoundManager& Sounds() { return *g_App->m_SoundManager; }
};
} // namespace

// The sliders change what is heard while the stored settings stay as they were, and that is what
// lets Cancel restore the volumes.
TEST_F(SettingsDialogTest, SlidersAreHeardAtOnceAndCancelPutsTheStoredVolumesBackWithoutWriting)
{
    StartDialogs();
    // Settings, file and sound manager all start from the same two volumes, so any later
    // difference comes from the dialog.
    Settings().SetSoundVolume(0.8f);
    Settings().SetMusicVolume(0.6f);
    Settings().SaveToRegistry();
    Sounds().SetOverallSampleVolume(0.8f);
    Sounds().SetOverallStreamVolume(0.6f);
    // Taken after saving; the comparison at the end must find these very bytes.
    const std::string before = FileBytes(PreferencesFile::GetDefaultPath());
    ASSERT_FALSE(before.empty());

    DialogSettings* dialog = OpenSettings();
    ASSERT_TRUE(dialog && dialog->GetSoundSlider() && dialog->GetMusicSlider());
    EXPECT_FLOAT_EQ(dialog->GetSoundSlider()->GetValue(), 0.8f);
    EXPECT_FLOAT_EQ(dialog->GetMusicSlider()->GetValue(), 0.6f);

    dialog->GetSoundSlider()->SetValue(0.25f);
    dialog->GetMusicSlider()->SetValue(0.2f);
    EXPECT_FLOAT_EQ(Sounds().GetOverallSampleVolume(), 0.25f);
    // 0.25 * 255 is 63.75 and the mixer's volume may be rounded either way, hence the tolerance of
    // 1.
    EXPECT_NEAR(GetAudioMixer().GetSFXMasterVolume(), 0.25 * 255, 1) << "the mixer plays effects at the preview";
    EXPECT_FLOAT_EQ(Sounds().GetOverallStreamVolume(), 0.2f);
    EXPECT_FLOAT_EQ(Settings().GetSoundVolume(), 0.8f) << "the settings change only on OK";

    Press(dialog, "BUTTON_CANCEL");
    EXPECT_FLOAT_EQ(Sounds().GetOverallSampleVolume(), 0.8f);
    EXPECT_NEAR(GetAudioMixer().GetSFXMasterVolume(), 0.8 * 255, 1);
    EXPECT_FLOAT_EQ(Sounds().GetOverallStreamVolume(), 0.6f);
    EXPECT_FLOAT_EQ(Settings().GetMusicVolume(), 0.6f);
    EXPECT_EQ(FileBytes(PreferencesFile::GetDefaultPath()), before) << "Cancel writes nothing";
}

// The introduction switch stands for all the player's flags together: it shows checked only when
// none is hidden, and OK writes its state to every one of them, even if it was not touched.
TEST_F(SettingsDialogTest, OkKeepsTheVolumesAndFullScreenWritesThemAndSetsOrClearsEveryIntroFlag)
{
    StartDialogs();
    // Starts in a window so that full screen at the end is a real change.
    g_App->m_GameWindow->SetFullscreenTo(false);
    QuarrixPlayer& player = AddPlayer("Ann");
    struct Case
    {
        // The introductions hidden before the dialog opens, by number from 0 to 8.
        std::set<int> hiddenBefore;
        // Whether the player flips the introduction switch before pressing OK.
        bool toggle;
        bool switchShownChecked;
        bool allHiddenAfter;
    };
    // In the third case 0 and 8 are hidden, so the switch opens unchecked; the flip checks it, and
    // OK then shows all nine again.
    const Case cases[] = {
        {{}, false, true, false},
        {{3}, false, false, true},     // one hidden: unchecked, and OK hides the other eight too
        {{0, 8}, true, false, false},  // checked by the player: every introduction shows again
        {{}, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.hiddenBefore.size() << " hidden, toggle " << c.toggle);
        // Sets every flag, hidden or not, so that nothing from the round before is left over.
        for (int i = 0; i < QuarrixPlayer::MODE_INTRO_COUNT; ++i)
            player.SetHideModeIntroDialog(i, c.hiddenBefore.count(i) != 0);
        DialogSettings* dialog = OpenSettings();
        ASSERT_TRUE(dialog && dialog->GetModeDialogsSwitch() && dialog->GetFullscreenSwitch());
        EXPECT_EQ(dialog->GetModeDialogsSwitch()->IsChecked(), c.switchShownChecked);
        if (c.toggle)
            dialog->GetModeDialogsSwitch()->SetChecked(!dialog->GetModeDialogsSwitch()->IsChecked());
        dialog->GetSoundSlider()->SetValue(0.5f);
        dialog->GetMusicSlider()->SetValue(0.25f);
        dialog->GetFullscreenSwitch()->SetChecked(true);
        Press(dialog, "BUTTON_OK");
        for (int i = 0; i < QuarrixPlayer::MODE_INTRO_COUNT; ++i)
            EXPECT_EQ(player.GetHideModeIntroDialog(i), c.allHiddenAfter) << "intro " << i;
    }
    EXPECT_FLOAT_EQ(Settings().GetSoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(Settings().GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(Sounds().GetOverallStreamVolume(), 0.25f);
    // Read from the file, so this shows that OK saved the values and did not only apply them.
    EXPECT_EQ(Stored("soundvolume"), "0.5");
    EXPECT_EQ(Stored("musicvolume"), "0.25");
    EXPECT_EQ(Stored("fullscreen"), "#bool_true#");
    EXPECT_TRUE(g_App->m_GameWindow->IsFullscreen()) << "full screen applied at once";
}

// While online scores are off the share switch is hidden, and OK must leave the setting alone.
// Once they are on, the switch shows the setting and OK stores it.
TEST_F(SettingsDialogTest, TheShareSwitchShowsOnlyWithOnlineScoresAndOnlyASeenSwitchGivesConsent)
{
    StartDialogs();
    // Without a profile the intro switch shows checked and OK sets no flags.
    Settings().SetShareOnline(true);
    DialogSettings* dialog = OpenSettings();
    ASSERT_TRUE(dialog && dialog->GetShareSwitch());
    EXPECT_FALSE(dialog->GetShareSwitch()->IsVisible());
    EXPECT_FALSE(dialog->GetChild("LABEL_SHARE_SCORES_ONLINE", true)->IsVisible());
    // Each switch counts its text as its own, so a click on the text toggles it.
    const std::pair<Switch*, const char*> captions[] = {{dialog->GetFullscreenSwitch(), "LABEL_FULLSCREEN"},
                                                        {dialog->GetModeDialogsSwitch(), "LABEL_RESET"},
                                                        {dialog->GetShareSwitch(), "LABEL_SHARE_SCORES_ONLINE"}};
    for (const auto& caption : captions)
        EXPECT_EQ(caption.first->GetExtraClickArea(), dialog->GetChild(caption.second, true)) << caption.second;
    EXPECT_TRUE(dialog->GetModeDialogsSwitch()->IsChecked());
    // Needed for the next check: the setting is on and the hidden switch is off, so copying the
    // switch on OK would be noticed.
    ASSERT_FALSE(dialog->GetShareSwitch()->IsChecked()) << "as its description sets it";
    Press(dialog, "BUTTON_OK");
    EXPECT_TRUE(Settings().ShareOnline()) << "a hidden switch changes nothing";

    UseOnlineScores("http://127.0.0.1:9/scores");
    // Opened again, since the dialog that was closed had been set up without online scores.
    dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->GetShareSwitch()->IsVisible());
    EXPECT_TRUE(dialog->GetShareSwitch()->IsChecked()) << "as the setting is";
    dialog->GetShareSwitch()->SetChecked(false);
    Press(dialog, "BUTTON_OK");
    EXPECT_FALSE(Settings().ShareOnline());
    EXPECT_EQ(Stored("shareonline"), "#bool_false#");
}

// Each address is made empty and then removed while the other two stay in place, so each one alone
// must be enough to turn online scores off.
TEST_F(SettingsDialogTest, OnlineScoresCountAsOnOnlyWithTheSettingAndAllThreeAddresses)
{
    StartDialogs();
    const char* const keys[] = {"HIGHSCORE_SUBMIT_URL", "HIGHSCORE_REQUEST_URL", "HIGHSCORE_INFO_URL"};
    EXPECT_FALSE(OnlineScoresInUse()) << "the game's data names no service";
    UseOnlineScores("http://127.0.0.1:9/scores");
    EXPECT_TRUE(OnlineScoresInUse());
    for (const char* key : keys)
    {
        SCOPED_TRACE(key);
        g_App->m_BasicProperties->m_StringProperties[key] = "";
        EXPECT_FALSE(OnlineScoresInUse());
        g_App->m_BasicProperties->m_StringProperties.erase(key);
        EXPECT_FALSE(OnlineScoresInUse());
        // Put back so that the next round lacks one address and not two.
        g_App->m_BasicProperties->m_StringProperties[key] = "http://127.0.0.1:9/scores";
    }
    // All three addresses are present again here, so only the setting can make the difference.
    Settings().Set("onlinescores", false);
    EXPECT_FALSE(OnlineScoresInUse());
}

// Checks which sample belongs to a slider value, then counts how often it plays while the knob is
// held.
TEST_F(SettingsDialogTest, DraggingTheEffectSliderPlaysItsSampleAtMostEveryHalfSecond)
{
    struct Level
    {
        float value;
        int sample;
    };
    // With a range of 1 the number changes at 0.4 and at 0.8, and each of these values already
    // belongs to the higher sample: 0.39 gives 1, 0.4 gives 2.
    for (const Level& level : {Level{0.0f, 1}, Level{0.39f, 1}, Level{0.4f, 2}, Level{0.79f, 2}, Level{0.8f, 3},
                               Level{1.0f, 3}})
        EXPECT_EQ(DialogSettings::SliderSampleNumber(level.value, 1.0f), level.sample) << level.value;
    EXPECT_EQ(DialogSettings::SliderSampleNumber(4.0f, 4.0f), 5) << "a larger range reaches the fifth";

    StartDialogs();
    std::vector<std::pair<std::string, std::string>> sounds;
    for (int n = 1; n <= 5; ++n)
        sounds.push_back({"SOUND_SLIDER_" + std::to_string(n), "sounds/slider_" + std::to_string(n) + ".wav"});
    AddDefaultSounds(sounds);
    LoadSection("default");
    // From here on only the frames move the clock, not the loader's idle sleeps.
    m_Clock->SetSleepsAdvance(false);
    ResourceManager& resources = *g_App->m_ResourceManager;
    DialogSettings* dialog = OpenSettings();
    ASSERT_TRUE(dialog && dialog->GetSoundSlider()->GetThumb());
    Button* knob = dialog->GetSoundSlider()->GetThumb();
    dialog->GetSoundSlider()->SetValue(0.5f);
    // Past the fade-in, whose end gives the widgets their input back.
    for (int i = 0; i < 20; ++i)
        Frame(20);
    // The value was set to 0.5 above without the knob being pressed, so a change of value alone
    // must stay silent.
    EXPECT_TRUE(Plays().empty()) << "nothing while the knob is not held";

    Plays().clear();
    knob->SetState(BUTTON_PRESSED, true);
    // A new sample needs more than 500 ms since the last, so with frames of 20 ms it comes every
    // 26th frame: 0, 26 and 52 of these 60.
    for (int i = 0; i < 60; ++i) // 1200 ms
        Frame(20);
    ASSERT_EQ(Plays().size(), 3u) << "at 0, 520 and 1040 ms";
    for (const Play& play : Plays())
        EXPECT_EQ(play.sound, resources.GetSound("SOUND_SLIDER_2", "default").get());
    dialog->GetSoundSlider()->SetValue(0.9f);
    // The next sample is due at frame 78, counted from the press. These 26 frames are 60 to 85, so
    // exactly one more is heard, now chosen by the value 0.9.
    for (int i = 0; i < 26; ++i)
        Frame(20);
    ASSERT_EQ(Plays().size(), 4u);
    EXPECT_EQ(Plays().back().sound, resources.GetSound("SOUND_SLIDER_3", "default").get());
    EXPECT_FLOAT_EQ(Plays().back().volume, 1.0f);
    knob->SetState(BUTTON_PRESSED, false);
    // Another 1200 ms would bring two or more samples if letting go of the knob did not stop them.
    for (int i = 0; i < 60; ++i)
        Frame(20);
    EXPECT_EQ(Plays().size(), 4u);
    // The music slider plays no samples.
    dialog->GetMusicSlider()->GetThumb()->SetState(BUTTON_PRESSED, true);
    for (int i = 0; i < 60; ++i)
        Frame(20);
    EXPECT_EQ(Plays().size(), 4u);
}

// The switch is enabled or disabled again in each frame, so the same open dialog must follow
// changes of the window that it did not make itself.
TEST_F(SettingsDialogTest, TheFullScreenSwitchOffersOnlyAnAllowedChangeEveryFrame)
{
    // A display no larger than the window: no windowed mode from full screen.
    TestSupport::Headless().SetDisplay(1024, 768, 22);
    StartDialogs();
    DialogSettings* dialog = OpenSettings();
    ASSERT_TRUE(dialog && dialog->GetFullscreenSwitch());
    g_App->m_GameWindow->SetFullscreenTo(false);
    Frame();
    EXPECT_TRUE(dialog->GetFullscreenSwitch()->IsEnabled()) << "windowed now: full screen is allowed";
    g_App->m_GameWindow->SetFullscreenTo(true);
    Frame();
    // On this display there is no way back to a window, so the switch may not offer one.
    EXPECT_FALSE(dialog->GetFullscreenSwitch()->IsEnabled());
    g_App->m_GameWindow->SetFullscreenTo(false);
    Frame();
    EXPECT_TRUE(dialog->GetFullscreenSwitch()->IsEnabled());
}

// YES and NO are the answers: each sends SET_HIGHSCORES to the scene and removes the question, and
// YES also turns sharing on. Any other command leaves the setting, the scene and the question
// alone.
TEST_F(SettingsDialogTest, TheShareAnswerTellsTheSceneAndRemovesTheQuestion)
{
    StartDialogs();
    struct Case
    {
        const char* command;
        bool shareBefore;
        bool shareAfter;
        // Whether the command counts as an answer, and so whether the scene is told and the
        // question goes.
        bool answered;
    };
    for (const Case& c : {Case{"YES", false, true, true}, Case{"NO", false, false, true},
                          Case{"MAYBE", false, false, false}})
    {
        SCOPED_TRACE(c.command);
        Settings().SetShareOnline(c.shareBefore);
        // The scene collects commands over all rounds, so the list is emptied to see this round's
        // alone.
        m_Scene->m_Commands.clear();
        auto* question = Open<DialogShareOnlineScore>(DialogShareOnlineScore::NAME);
        ASSERT_TRUE(question);
        question->HandleCommand(c.command, nullptr);
        EXPECT_EQ(Settings().ShareOnline(), c.shareAfter);
        EXPECT_EQ(m_Scene->m_Commands, c.answered ? std::vector<std::string>{"SET_HIGHSCORES"}
                                                   : std::vector<std::string>{});
        EXPECT_EQ(HasDialog(DialogShareOnlineScore::NAME), !c.answered) << "removed at once by an answer";
        // After MAYBE the question is still open and would otherwise stay into whatever follows.
        m_Scene->RemoveDialog(DialogShareOnlineScore::NAME);
    }
}
