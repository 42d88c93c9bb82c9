// The classic play scene from the game's descriptions with the real mixer on
// its offline device: showing the scene starts its tune, and a click on a
// group sounds through the scene's table.
#include <memory>

#include <gtest/gtest.h>

#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardBase.h"
#include "media/AudioTestSupport.h"
#include "resources/ResourceManager.h"
#include "sound/SoundManager.h"
#include "sound/SoundNode.h"
#include "sound/SoundStream.h"
#include "sound/mixer/AudioMixer.h"
#include "sound/mixer/offline/OfflineAudioDevice.h"
#include "game/display/PlaySceneFixture.h"

using namespace TZ2;
using namespace PlayTest;

namespace
{
class PlaySceneMusic : public PlayTest::PlaySceneFixture
{
protected:
    void SetUp() override
    {
        PlaySceneFixture::SetUp();
        GetAudioMixer().SetDevice(std::make_unique<OfflineAudioDevice>());
        StartPlay();
        g_App->m_SoundManager = std::make_shared<SoundManager>(g_App->m_Lua, 44100, 32);
        ASSERT_TRUE(SoundManager::g_AudioAvailable);
        // Sounds loaded without audio hold no sample: the scene's section again, now with it.
        g_App->m_ResourceManager->UnloadSection("scenegamebase");
        LoadSection("scenegamebase");
    }

    void TearDown() override
    {
        PlaySceneFixture::TearDown();
        GetAudioMixer().SetDevice(nullptr);
    }

    // Frames of 20 ms with their mix; the sound manager is stepped here, as
    // the test's application does not run it as a frame task.
    bool Play(const std::function<bool()>& until, int limitMs)
    {
        return TestSupport::WaitFor(until, [this] {
            AudioTest::MixFrames(GetAudioMixer(), 882);
            g_App->m_SoundManager->OnUpdate(20);
            Frame(20);
        }, limitMs / 20 + 1);
    }

    static int PlaysOf(const char* key)
    {
        const Sound* sound = g_App->m_ResourceManager->GetSound(key, "scenegamebase").get();
        int count = 0;
        for (const GameTest::Play& play : Plays())
            count += play.sound == sound && !play.loop ? 1 : 0;
        return count;
    }
};
} // namespace

TEST_F(PlaySceneMusic, ShowingClassicStartsItsLoopAndAClickedGroupPopsThroughTheTable)
{
    TestPlayScene* scene = EnterClassic();
    ASSERT_TRUE(scene);
    std::shared_ptr<SoundStream> tune = g_App->m_ResourceManager->GetStream("SOUND_GAMEPLAY_LOOP", "scenegameclassic");
    ASSERT_TRUE(tune);
    SoundManager& sounds = *g_App->m_SoundManager;
    ASSERT_TRUE(Play([&] { return sounds.IsStreamPlaying(tune) && GetAudioMixer().GetVolume(tune->m_Channel) == 255; },
                     1500));

    ASSERT_TRUE(Play([&] { return scene->GetState() == eGameState::PLAYING; }, 10000));
    GameBoardBase* board = scene->GetBoards().at(0).get();
    Point_t<int> cell;
    ASSERT_GT(board->FindBiggestGroup(cell), 1);
    const int pops = PlaysOf("SOUND_BLOCK_POP") + PlaysOf("SOUND_BIG_GROUP_BLOCK_POP");
    board->SimulateClick(board->GetScreenCoordinatesFromRowColumn(cell.y, cell.x, true));
    EXPECT_EQ(PlaysOf("SOUND_BLOCK_POP") + PlaysOf("SOUND_BIG_GROUP_BLOCK_POP"), pops + 1);
    EXPECT_GT(GetAudioMixer().GetChannelsPlaying(), 1) << "the tune and the pop";
    // The tune plays on, looped, past its 4 s.
    Play([] { return false; }, 5000);
    EXPECT_TRUE(sounds.IsStreamPlaying(tune));
}

TEST_F(PlaySceneMusic, AClickedHourglassDucksTheTuneWithin350MsAndSevenSecondsLaterTuneAndTickReturn)
{
    TestPlayScene* scene = EnterClassic();
    ASSERT_TRUE(scene);
    std::shared_ptr<SoundStream> tune = g_App->m_ResourceManager->GetStream("SOUND_GAMEPLAY_LOOP", "scenegameclassic");
    ASSERT_TRUE(tune);
    ASSERT_TRUE(Play([&] { return scene->GetState() == eGameState::PLAYING; }, 10000));
    ASSERT_TRUE(Play([&] { return GetAudioMixer().GetVolume(tune->m_Channel) == 255; }, 1500));

    // An hourglass in the lowest row, clicked.
    GameBoardBase* board = scene->GetBoards().at(0).get();
    board->SetGridValue(0, 5, BLOCK_HOURGLASS);
    board->GetBlockSprite(0, 5)->SetType(BLOCK_HOURGLASS);
    Plays().clear();
    board->SimulateClick(board->GetScreenCoordinatesFromRowColumn(0, 5, true));
    const Sound* tick = g_App->m_ResourceManager->GetSound("SOUND_HOURGLASS_LOOP", "scenegamebase").get();
    ASSERT_FALSE(Plays().empty());
    EXPECT_EQ(Plays()[0].sound, tick);
    EXPECT_TRUE(Plays()[0].loop);
    const int channel = scene->GetSoundNode("SOUND_HOURGLASS_LOOP")->GetChannel();
    Play([] { return false; }, 340);
    EXPECT_EQ(GetAudioMixer().GetVolume(tune->m_Channel), static_cast<int>(0.35f * 255));
    EXPECT_TRUE(GetAudioMixer().IsPlaying(channel));

    // The board holds its feed for 7000 ms, then ends the hourglass.
    Play([] { return false; }, 6500);
    EXPECT_TRUE(GetAudioMixer().IsPlaying(channel));
    EXPECT_EQ(GetAudioMixer().GetVolume(tune->m_Channel), static_cast<int>(0.35f * 255));
    ASSERT_TRUE(Play([&] { return !GetAudioMixer().IsPlaying(channel); }, 400));
    EXPECT_TRUE(Play([&] { return GetAudioMixer().GetVolume(tune->m_Channel) == 255; }, 360));
}
