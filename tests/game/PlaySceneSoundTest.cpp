// The play scene's sound table, hourglass duck and music, on the game's own
// sounds and tunes, played by the real mixer on its offline device: the test
// mixes by hand and steps the frames, so every run hears the same.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "game/GameFixture.h"
#include "media/AudioTestSupport.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneGameBase.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sound/SoundNode.h"
#include "sound/SoundStream.h"
#include "sound/mixer/AudioMixer.h"
#include "sound/mixer/offline/OfflineAudioDevice.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// Frames of one 20 ms frame at 44.1 kHz.
const int MIX_FRAME = 882;

struct Play
{
    const Sound* sound;
    float volume;
    float panning;
    float pitch;
    bool loop;
};

std::vector<Play>& Plays()
{
    static std::vector<Play> plays;
    return plays;
}

// A play scene, made as a launcher makes it, with its sound node table, in
// the game's application with the sound manager and the resource lists of
// the build's data folder.
class PlaySceneSound : public GameTest::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        namespace fs = std::filesystem;
        for (const char* folder : {"sounds", "music"})
            fs::create_directory_symlink(fs::path(QUARRIX_DATA_DIR) / folder, fs::path(m_Root) / "data" / folder);
        CopyBuilt("resources/game.xml");
        GetAudioMixer().SetDevice(std::make_unique<OfflineAudioDevice>());
        Plays().clear();
        Sound::SetPlayObserver([](const Sound& sound, float volume, float panning, float pitch, bool loop) {
            Plays().push_back(Play{&sound, volume, panning, pitch, loop});
        });
        StartGame("<Node name=\"application\" gameid=\"quarrix\"/><Node name=\"lua\"/>"
                  "<Node name=\"basicproperties\"/><Node name=\"taskmanager\"/>"
                  "<Node name=\"gametree\"/><Node name=\"animtree\"/>"
                  "<Node name=\"datamanager\"><Vector id=\"files\"><Node file=\"properties/strings.xml\"/>"
                  "</Vector></Node><Node name=\"soundmanager\"/>"
                  "<Node name=\"resourcemanager\"><Vector id=\"files\"><Node file=\"resources/game.xml\"/>"
                  "</Vector></Node><Node name=\"scenemanager\"/>");
        ASSERT_TRUE(SoundManager::g_AudioAvailable);
        ASSERT_TRUE(g_App->m_SoundManager && g_App->m_ResourceManager);
        m_Scene = NewScene(0);
    }

    void TearDown() override
    {
        Sound::SetPlayObserver(nullptr);
        m_Scene = nullptr;
        // The resource manager's stop paces itself with sleeps.
        m_Clock->SetSleepsAdvance(false);
        g_App.reset();
        GetAudioMixer().SetDevice(nullptr);
        GameFixture::TearDown();
    }

    void CopyBuilt(const std::string& file)
    {
        std::filesystem::create_directories(std::filesystem::path(m_Root + "/data/" + file).parent_path());
        std::filesystem::copy_file(std::string(QUARRIX_DATA_DIR) + "/" + file, m_Root + "/data/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // A scene of the game mode with its sound node table, as its
    // initialisation builds it.
    static SmartPtr<SceneGameBase> NewScene(int mode)
    {
        SmartPtr<SceneGameBase> scene(new SceneGameBase());
        scene->SetMode(static_cast<eGameMode>(mode));
        scene->CreateSoundNodeMap();
        return scene;
    }

    // Mixes and steps frames of 20 ms.
    void Frames(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            AudioTest::MixFrames(GetAudioMixer(), MIX_FRAME);
            Frame(20);
        }
    }

    static std::shared_ptr<Sound> TableSound(const char* key)
    {
        return g_App->m_ResourceManager->GetSound(key, "scenegamebase");
    }
    static std::shared_ptr<SoundStream> Tune(const char* section)
    {
        return g_App->m_ResourceManager->GetStream("SOUND_GAMEPLAY_LOOP", section);
    }
    // The stream's volume in the mixer, 0 to 255; -1 when it does not play.
    static int Heard(const std::shared_ptr<SoundStream>& stream)
    {
        if (!stream || !g_App->m_SoundManager->IsStreamPlaying(stream))
            return -1;
        return GetAudioMixer().GetVolume(stream->m_Channel);
    }
    static int PlaysOf(const char* key)
    {
        const Sound* sound = TableSound(key).get();
        int count = 0;
        for (const Play& play : Plays())
            count += play.sound == sound ? 1 : 0;
        return count;
    }

    SmartPtr<SceneGameBase> m_Scene;
};
} // namespace

TEST_F(PlaySceneSound, EveryKeyOfTheTablePlaysItsOwnSoundOnceAtFullVolumeCentredAndNotLooped)
{
    // The scene's own 18 and the power-ups' 9 (the rainbow bomb sounds as the colour bomb).
    EXPECT_EQ(SceneGameBase::SoundNodeKeys().size(), 27u);
    for (const char* key : SceneGameBase::SoundNodeKeys())
    {
        SCOPED_TRACE(key);
        Plays().clear();
        std::shared_ptr<Sound> sound = TableSound(key);
        ASSERT_TRUE(sound);
        ASSERT_TRUE(sound->GetSample());
        m_Scene->PlaySoundNode(key, true);
        ASSERT_EQ(Plays().size(), 1u);
        EXPECT_EQ(Plays()[0].sound, sound.get());
        EXPECT_EQ(Plays()[0].volume, 1.0f);
        EXPECT_EQ(Plays()[0].panning, 0.0f);
        EXPECT_EQ(Plays()[0].pitch, 1.0f);
        EXPECT_FALSE(Plays()[0].loop);
        SoundNode* node = m_Scene->GetSoundNode(key);
        ASSERT_TRUE(node);
        EXPECT_TRUE(GetAudioMixer().IsPlaying(node->GetChannel()));
    }
    // No other key is looked up: an unknown one plays nothing.
    Plays().clear();
    m_Scene->PlaySoundNode("SOUND_PAUSE", true);
    EXPECT_TRUE(Plays().empty());
}

TEST_F(PlaySceneSound, ARestartedNodeSoundsEveryTimeWhileANodeWithoutStopSoundsOncePerScene)
{
    // The game-over sound after a retry, played at once after the first one.
    m_Scene->PlaySoundNode("SOUND_GAME_OVER", true);
    Frames(1);
    m_Scene->PlaySoundNode("SOUND_GAME_OVER", true);
    EXPECT_EQ(PlaysOf("SOUND_GAME_OVER"), 2);

    // The bonus goal's completed sound is played straight: the table's nodes
    // are never ticked, so the first play counts as running for good.
    SoundNode* completed = m_Scene->GetSoundNode("SOUND_SECONDARY_OBJECTIVE_COMPLETED");
    ASSERT_TRUE(completed);
    completed->PlaySample(false);
    Frames(100); // two seconds: the chime has long ended
    completed->PlaySample(false);
    EXPECT_EQ(PlaysOf("SOUND_SECONDARY_OBJECTIVE_COMPLETED"), 1);

    // A new scene has a new table.
    SmartPtr<SceneGameBase> next = NewScene(0);
    next->GetSoundNode("SOUND_SECONDARY_OBJECTIVE_COMPLETED")->PlaySample(false);
    EXPECT_EQ(PlaysOf("SOUND_SECONDARY_OBJECTIVE_COMPLETED"), 2);
}

TEST_F(PlaySceneSound, TheHourglassDucksTheMusicWithin350MsLoopsItsTickAndItsStopRestoresBoth)
{
    m_Scene->PlayBackgroundLoop();
    Frames(50);
    std::shared_ptr<SoundStream> tune = Tune("scenegameclassic");
    ASSERT_EQ(Heard(tune), 255);

    Plays().clear();
    m_Scene->PlayHourglassSoundLoop();
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].sound, TableSound("SOUND_HOURGLASS_LOOP").get());
    EXPECT_TRUE(Plays()[0].loop);
    Frames(8);
    EXPECT_GT(Heard(tune), 90) << "160 ms in, the music is still on its way down";
    EXPECT_LT(Heard(tune), 255);
    Frames(10);
    EXPECT_EQ(Heard(tune), static_cast<int>(0.35f * 255));
    // The tick is a 1 s loop: it still plays three seconds on.
    SoundNode* hourglass = m_Scene->GetSoundNode("SOUND_HOURGLASS_LOOP");
    Frames(150);
    EXPECT_TRUE(GetAudioMixer().IsPlaying(hourglass->GetChannel()));
    const int channel = hourglass->GetChannel();

    m_Scene->StopSoundNode("SOUND_HOURGLASS_LOOP", true);
    EXPECT_FALSE(GetAudioMixer().IsPlaying(channel));
    Frames(18);
    EXPECT_EQ(Heard(tune), 255);
}

TEST_F(PlaySceneSound, EachGameFamilyLoopsItsOwnTuneAndTheOtherModesKeepTheMusic)
{
    struct Case
    {
        int mode;
        const char* section; // null: the music that played goes on
    };
    const Case cases[] = {
        {0, "scenegameclassic"},         {1, "scenegamerelapse"},        {2, "scenegamestrategy"},
        {3, "scenegamepuzzle"},          {5, nullptr},                   {21, "scenegamedoubleclassic"},
        {22, "scenegamedoublerelapse"},  {23, "scenegamedoublestrategy"}, {24, "scenegamedoublecontinuous"},
        {6, nullptr},                    {15, nullptr},
    };
    std::shared_ptr<SoundStream> playing;
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        SmartPtr<SceneGameBase> scene = NewScene(c.mode);
        scene->PlayBackgroundLoop();
        std::shared_ptr<SoundStream> expected = c.section ? Tune(c.section) : playing;
        if (!expected)
            continue;
        // The new tune waits 600 ms while the old one fades.
        Frames(29);
        if (c.section && playing)
        {
            EXPECT_LE(Heard(expected), 0);
        }
        Frames(60);
        EXPECT_EQ(Heard(expected), 255);
        if (playing && playing != expected)
        {
            EXPECT_EQ(Heard(playing), -1);
        }
        playing = expected;
    }
    // The loop plays on past its 4 s.
    Frames(250);
    EXPECT_EQ(Heard(playing), 255);
}

TEST_F(PlaySceneSound, StartingTheSameModeAgainKeepsItsTuneRunningAndOnlyBringsItBackToFullVolume)
{
    m_Scene->PlayBackgroundLoop();
    Frames(50);
    std::shared_ptr<SoundStream> tune = Tune("scenegameclassic");
    ASSERT_EQ(Heard(tune), 255);
    m_Scene->PlayHourglassSoundLoop();
    Frames(20);
    ASSERT_LT(Heard(tune), 100);
    const int position = GetAudioMixer().GetStreamPosition(tune->m_Stream);

    SmartPtr<SceneGameBase> again = NewScene(0);
    again->PlayBackgroundLoop();
    Frames(25);
    EXPECT_GT(Heard(tune), 100) << "half way up after 500 ms";
    EXPECT_LT(Heard(tune), 255);
    Frames(26);
    EXPECT_EQ(Heard(tune), 255);
    EXPECT_GT(GetAudioMixer().GetStreamPosition(tune->m_Stream), position) << "the tune went on, not from the start";
}
