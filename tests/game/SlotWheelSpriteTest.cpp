// One slot reel on a manual clock, reporting to a recording slot scene: the
// spin's timing and row moves, the rows it stops on, the bounce, the clip and
// its two sounds.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "graphics/RendererOpenGL.h"
#include "main/SlotWheelSprite.h"
#include "main/iSlotWheelListener.h"
#include "math/Fans.h"
#include "math/Random.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "resources/ResourceSound.h"
#include "scene/EngineFixture.h"
#include "scene/TestFrameDriver.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sound/SoundNode.h"
#include "sound/SoundNodeChannels.h"
#include "support/TestSupport.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
// The test strip's icons: eight frames of 32 by 32.
const float H = 32.0f;

// Lines of what happened, each with the time it happened at.
class Journal
{
public:
    // A line is the current time, a space and the text, as in "160 StartSpinLoop"; the tests
    // compare these strings whole, so the format matters.
    void Note(const std::string& what) { m_Lines.push_back(std::to_string(m_Now) + " " + what); }
    void SetNow(int now) { m_Now = now; }
    int Now() const { return m_Now; }
    const std::vector<std::string>& Lines() const { return m_Lines; }
    // Finds by substring and keeps the order of the notes, so a sound's name alone matches its
    // plays at whatever time they came.
    std::vector<std::string> Matching(const std::string& part) const
    {
        std::vector<std::string> found;
        for (const std::string& line : m_Lines)
            if (line.find(part) != std::string::npos)
                found.push_back(line);
        return found;
    }

private:
    int m_Now = 0;
    std::vector<std::string> m_Lines;
};

// The slot scene as the reels see it.
class RecordingSlotScene : public Scene, public iSlotWheelListener
{
public:
    // Only a reference to the journal is kept, so the journal must outlive the scene.
    RecordingSlotScene(std::shared_ptr<SceneManager> manager, Journal& journal)
        : Scene(std::move(manager)), m_Journal(journal)
    {
    }
    void StartSpinLoop() override { m_Journal.Note("StartSpinLoop"); }
    void CheckForStoppingSpinLoop() override { m_Journal.Note("CheckForStoppingSpinLoop"); }
    void CommunicateWheelDone() override { m_Journal.Note("CommunicateWheelDone"); }

private:
    Journal& m_Journal;
};

// The mixer's channel calls, noted by sound name.
class RecordingChannels : public SoundNodeChannels
{
public:
    explicit RecordingChannels(Journal& journal) : m_Journal(journal) {}
    int Play(Sound& sound, float, float, float, bool looped) override
    {
        // A sound that SetUp did not register shows up as "?" here instead of failing.
        m_Journal.Note("play " + Name(sound) + (looped ? " looped" : ""));
        // Channels count up from 1 and are not reused, so "stop channel 2" in the journal belongs
        // to the second play.
        return ++m_LastChannel;
    }
    // Every sound is reported as 150 ms long, whatever the file holds. The expected stops follow
    // from it: a play at 1 is stopped at 151, one at 1900 at 2050.
    int GetLength(const Sound&) override { return 150; }
    bool Stop(int channel) override
    {
        m_Journal.Note("stop channel " + std::to_string(channel));
        return true;
    }
    bool SetPaused(int, bool) override { return true; }
    bool SetVolume(int, int) override { return true; }
    bool SetPan(int, int) override { return true; }
    bool SetFrequency(int, int) override { return true; }
    int GetDefaultFrequency(const Sound&) override { return 44100; }

    // Keyed by the address of the loaded sound, which lets two sounds made from the same click.wav
    // be told apart.
    std::map<const Sound*, std::string> m_Names;

private:
    std::string Name(const Sound& sound) const
    {
        auto found = m_Names.find(&sound);
        return found == m_Names.end() ? "?" : found->second;
    }

    Journal& m_Journal;
    int m_LastChannel = 0;
};

class SlotWheelSpriteTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // A fixed seed makes the random icons, and so the counts taken from them, the same in
        // every run.
        Random::CreateInstance(1218);

        // The test writes its own files into a copy, so the real data directory stays as it is.
        const std::string dir = MakeDataCopy();
        fs::create_directories(dir + "/slots");
        // One picture stands in for the icon strip; columncount="8" in the section below cuts it
        // into the eight frames the tests count on.
        fs::copy_file(std::string(QUARRIX_TEST_GAME_PICTURE_DIR) + "/overlay8.png", dir + "/slots/icons.png");
        fs::copy_file(std::string(QUARRIX_DATA_DIR) + "/sounds/click.wav", dir + "/slots/click.wav");
        std::ofstream(dir + "/slots.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root><Vector id=\"Sections\">"
               "<Section name=\"sceneslots\" ondemand=\"true\">"
               "<Image id=\"IMAGE_SLOT_ICONS\" file=\"slots/icons.png\" columncount=\"8\"/>"
               "<Sound id=\"SOUND_SLOTS_WHEEL_STOPPING\" file=\"slots/click.wav\"/>"
               "<Sound id=\"SOUND_SLOTS_WHEEL_INITIAL_SPIN_UP\" file=\"slots/click.wav\"/>"
               "</Section></Vector></root>\n";
        // The sprite's class script as well as the node's.
        fs::copy(TestSupport::SourceDir() + "/data/engine", dir + "/engine",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        UseDataDir(dir);

        m_Renderer = std::make_shared<RendererOpenGL>(nullptr, nullptr);
        // The three factories have to be registered before ParseResourceFiles, which meets the
        // Section, Image and Sound elements of slots.xml.
        g_App->m_ObjectFactory->SetSharedFactory("Section", ResourceSection::Factory());
        g_App->m_ObjectFactory->SetSharedFactory("Image", ResourceImage::Factory(m_Renderer.get()));
        g_App->m_ObjectFactory->SetSharedFactory("Sound", ResourceSound::Factory());
        m_Resources = std::make_shared<ResourceManager>(nullptr);
        g_App->m_ResourceManager = m_Resources;
        m_Resources->GetListFiles().push_back("slots.xml");
        m_Resources->ParseResourceFiles();
        // Loaded without a mixer; from here on plays go to the recording channels.
        for (const char* name : {SlotWheelSprite::SOUND_STOPPING, SlotWheelSprite::SOUND_SPIN_UP})
        {
            std::shared_ptr<Sound> sound = m_Resources->GetSound(name, SlotWheelSprite::SECTION);
            ASSERT_TRUE(sound) << name;
            m_Channels.m_Names[sound.get()] = name;
        }
        // The flag is global to the process, so its old value is kept and put back in TearDown for
        // the tests that follow.
        m_WasAvailable = SoundManager::g_AudioAvailable.load();
        SoundManager::g_AudioAvailable = true;
        SoundNodeChannels::Install(&m_Channels);

        m_Manager = std::make_shared<SceneManager>(SmartPtr<GameNode>(m_Root.get()), m_AnimTree, m_Lua,
                                                   g_App->m_DataManager, g_App->m_ObjectFactory);
        g_App->m_SceneManager = m_Manager;
        m_Scene = new RecordingSlotScene(m_Manager, m_Journal);
        m_Manager->AddScene("slots", SmartPtr<Scene>(m_Scene.get()));
        m_Manager->GotoScene(m_Scene.get());
        // GotoScene alone does not finish the change; after an update of 0 ms the slot scene is
        // the current one and no test time has passed.
        m_Manager->OnUpdate(0);
    }

    // Reel and scene go first, then the application's shared pointers and the managers, while the
    // objects they use still exist. The channels are uninstalled only after the engine is down,
    // and the renderer is released last because the image factory was given its raw pointer.
    void TearDown() override
    {
        m_Reel.reset();
        m_Scene.reset();
        // The application may be absent if SetUp stopped early.
        if (g_App)
        {
            g_App->m_SceneManager.reset();
            g_App->m_ResourceManager.reset();
        }
        m_Manager.reset();
        m_Resources.reset();
        EngineFixture::TearDown();
        SoundNodeChannels::Install(nullptr);
        SoundManager::g_AudioAvailable = m_WasAvailable;
        m_Renderer.reset();
    }

    SlotWheelSprite* AddReel(Scene* scene, float x = 151.0f, float y = 97.0f)
    {
        // Held by the fixture as well as by the scene, so the tests can go on using the returned
        // raw pointer until TearDown.
        m_Reel = new SlotWheelSprite(3);
        scene->AddChild(m_Reel.get());
        m_Reel->SetLocation(x, y);
        // Clipping comes after SetLocation because the box is in scene coordinates: a reel at
        // (299, 97) gets a box that starts there.
        m_Reel->Clip();
        return m_Reel.get();
    }

    // Frames of 1 ms until the time, each observed after it ran.
    void RunTo(int until, const std::function<void()>& observe = nullptr)
    {
        // The time is absolute and runs on from spin to spin, so a second spin has to add its
        // length to Now(). A time already reached runs no frame.
        while (m_Journal.Now() < until)
        {
            // The journal's clock moves before the frame runs, so whatever happens in the first
            // frame is noted at 1, not at 0.
            m_Journal.SetNow(m_Journal.Now() + 1);
            m_Driver.Frame(1);
            if (observe)
                observe();
        }
    }

    std::vector<int> VisibleIcons() const
    {
        std::vector<int> icons;
        // Five sprites make the reel: index 0 is hidden above the window, 1 to 3 are the visible
        // rows from top to bottom and 4 is hidden below. Hence the + 1.
        for (int row = 0; row < 3; ++row)
            icons.push_back(m_Reel->GetIconSprite(row + 1)->GetCurrentFrame());
        return icons;
    }

    // Icon index k stands at (k - 1) rows, plus an offset.
    void ExpectLayout(float offset, const std::string& when) const
    {
        for (int k = 0; k < 5; ++k)
        {
            EXPECT_FLOAT_EQ(m_Reel->GetIconSprite(k)->GetX(), 0.0f) << when << " icon " << k;
            // With an offset of 16 the icons 0 to 4 are expected at y = -16, 16, 48, 80 and 112,
            // relative to the reel.
            EXPECT_NEAR(m_Reel->GetIconSprite(k)->GetY(), (k - 1) * H + offset, 1e-3) << when << " icon " << k;
        }
    }

    // Declared before its users: the channels are built with a reference to it, and as the first
    // member it is also destroyed after the scene and the channels.
    Journal m_Journal;
    RecordingChannels m_Channels{m_Journal};
    bool m_WasAvailable = false;
    TestFrameDriver m_Driver;
    std::shared_ptr<RendererOpenGL> m_Renderer;
    std::shared_ptr<ResourceManager> m_Resources;
    std::shared_ptr<SceneManager> m_Manager;
    SmartPtr<RecordingSlotScene> m_Scene;
    SmartPtr<SlotWheelSprite> m_Reel;
};
} // namespace

TEST_F(SlotWheelSpriteTest, ANewReelShowsThreeRowsOfRandomIconsWithOneHiddenAboveAndBelow)
{
    SlotWheelSprite* reel = AddReel(m_Scene.get());
    // -1 stands for a reel that is not spinning; 0 would still mean a spin whose last row move is
    // under way.
    EXPECT_EQ(reel->GetStepsLeft(), -1);
    EXPECT_FLOAT_EQ(reel->GetIconHeight(), H);
    EXPECT_FLOAT_EQ(reel->GetWidth(), 32.0f);
    EXPECT_FLOAT_EQ(reel->GetHeight(), 3 * H);
    ExpectLayout(0.0f, "at rest");
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ(reel->GetIconSprite(k)->GetParent(), reel);
        EXPECT_EQ(reel->GetIconSprite(k)->GetFrameCount(), 8);
        // Frame 7, the last of the eight, is left out of the random choice; it can come up only
        // through a column handed to Spin.
        EXPECT_LT(reel->GetIconSprite(k)->GetCurrentFrame(), 7);
    }
    // One past either end gives an empty pointer, not an error.
    EXPECT_FALSE(reel->GetIconSprite(5));
    EXPECT_FALSE(reel->GetIconSprite(-1));
    EXPECT_EQ(m_Channels.m_Names[reel->GetStopSound()->GetSound().get()], SlotWheelSprite::SOUND_STOPPING);
    EXPECT_EQ(m_Channels.m_Names[reel->GetSpinUpSound()->GetSound().get()], SlotWheelSprite::SOUND_SPIN_UP);
}

TEST_F(SlotWheelSpriteTest, ASpinLiftsMakesItsRowMovesStopsAndBouncesOnTime)
{
    SlotWheelSprite* reel = AddReel(m_Scene.get());
    const int column[3] = {7, 2, 5};
    // No delay, 2 steps, and the icons to land on from top to bottom. EXTRA_STEPS come on top of
    // the 2, which makes 23 row moves.
    reel->Spin(0, 2, column);
    EXPECT_EQ(reel->GetStepsLeft(), 23);

    // When the count of moves left drops: each row move, then the stop.
    std::vector<int> drops;
    int steps = reel->GetStepsLeft();
    // y grows downwards, so the lowest point of the bounce is the largest y; the start value lies
    // below anything the icon can reach.
    float lowest = -1000.0f;
    RunTo(2100, [&]() {
        if (reel->GetStepsLeft() != steps)
        {
            drops.push_back(m_Journal.Now());
            steps = reel->GetStepsLeft();
        }
        // The reel first pulls up by a fifth of a row, 6.4 pixels, before it runs down.
        if (m_Journal.Now() == 110)
            ExpectLayout(-0.2f * H, "after the lift");
        // Only the time after the stop counts, since the row moves before it also carry the icon
        // downwards.
        if (m_Journal.Now() > 1900)
            lowest = std::max(lowest, reel->GetIconSprite(1)->GetY());
        if (m_Journal.Now() == 1960)
            ExpectLayout(16.0f, "at the bottom of the bounce");
    });

    // The count drops when a move begins: the first at 160, the second 90 ms later at 250, then
    // one every 75 ms up to the 23rd at 250 + 75 * 21 = 1825.
    std::vector<int> expected = {160, 250};
    for (int move = 1; move < 22; ++move)
        expected.push_back(250 + 75 * move);
    // The last drop, from 0 to -1, is the stop itself: 1825 + 75 = 1900.
    expected.push_back(1900);
    EXPECT_EQ(drops, expected); // 23 row moves: 90 ms, then 22 of 75 ms
    EXPECT_EQ(reel->GetStepsLeft(), -1);
    EXPECT_FLOAT_EQ(lowest, 16.0f);

    // The whole journal is compared, so an extra or repeated call fails too. The scene hears of
    // the loop when the first row move starts, of the stop at 1900, and that the wheel is done
    // only 100 ms later, when the bounce is over.
    EXPECT_EQ(m_Journal.Lines(),
              (std::vector<std::string>{"1 play SOUND_SLOTS_WHEEL_INITIAL_SPIN_UP", "151 stop channel 1",
                                        "160 StartSpinLoop", "1900 CheckForStoppingSpinLoop",
                                        "1900 play SOUND_SLOTS_WHEEL_STOPPING", "2000 CommunicateWheelDone",
                                        "2050 stop channel 2"}));
    ExpectLayout(0.0f, "settled");
    EXPECT_EQ(VisibleIcons(), (std::vector<int>{7, 2, 5}));
}

TEST_F(SlotWheelSpriteTest, EveryReelStartsAfterItsDelayAndLandsOnItsColumnSpinAfterSpin)
{
    SlotWheelSprite* reel = AddReel(m_Scene.get());
    // The three arrays are read in parallel, one entry per spin. The second column has the icon 7
    // in every row, which random icons could not produce.
    const int columns[][3] = {{0, 1, 2}, {7, 7, 7}, {3, 3, 6}};
    const int delays[] = {0, 105, 420};
    const int steps[] = {2, 9, 17};
    for (int spin = 0; spin < 3; ++spin)
    {
        // The reel is used again without being rebuilt, so all times are counted from the moment
        // of this spin.
        const int start = m_Journal.Now();
        reel->Spin(delays[spin], steps[spin], columns[spin]);
        const int moves = steps[spin] + SlotWheelSprite::EXTRA_STEPS;
        // Delay, 160 ms until the first move, 90 ms for that move and 75 ms for each further one.
        // The second spin has 9 + 21 = 30 moves and stops at start + 105 + 160 + 90 + 29 * 75 =
        // start + 2530.
        const int stop = start + delays[spin] + 160 + 90 + (moves - 1) * 75;
        RunTo(stop + 100);
        const std::vector<std::string> expected = {std::to_string(start + delays[spin] + 160) + " StartSpinLoop",
                                                   std::to_string(stop) + " CheckForStoppingSpinLoop",
                                                   std::to_string(stop + 100) + " CommunicateWheelDone"};
        std::vector<std::string> calls;
        for (const std::string& line : m_Journal.Lines())
            if (line.find("Spin") != std::string::npos || line.find("Wheel") != std::string::npos)
                if (line.find("play") == std::string::npos)
                    calls.push_back(line);
        // The journal also holds the earlier spins, so only the last three calls belong to this
        // one.
        EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()), expected) << "spin " << spin;
        ExpectLayout(0.0f, "after spin " + std::to_string(spin));
        EXPECT_EQ(VisibleIcons(), std::vector<int>(columns[spin], columns[spin] + 3)) << "spin " << spin;
        EXPECT_EQ(reel->GetStepsLeft(), -1);
        // 50 ms more reach 150 ms after the stop, the length of the stopping sound, before the
        // next spin begins.
        RunTo(m_Journal.Now() + 50);
    }
    // The stopping sound is stopped at once before it plays again.
    EXPECT_EQ(m_Journal.Matching("play SOUND_SLOTS_WHEEL_STOPPING").size(), 3u);
    EXPECT_EQ(m_Journal.Matching("play SOUND_SLOTS_WHEEL_INITIAL_SPIN_UP").size(), 3u);
}

TEST_F(SlotWheelSpriteTest, TheLastIconNeverComesUpAtRandomAndNoSpriteIsMade)
{
    SlotWheelSprite* reel = AddReel(m_Scene.get());
    // Addresses are taken before the spins, to show at the end that the reel moves its sprites
    // around instead of making new ones.
    std::vector<Sprite*> icons;
    for (int k = 0; k < 5; ++k)
        icons.push_back(reel->GetIconSprite(k).get());
    std::vector<int> seen(8, 0);
    for (int spin = 0; spin < 6; ++spin)
    {
        // The remainder by 7 keeps icon 7 out of the requested columns, so a 7 seen below could
        // come only from the random choice.
        const int column[3] = {spin % 7, (spin + 2) % 7, (spin + 4) % 7};
        reel->Spin(0, 8, column);
        // Long enough for a whole spin: 8 + 21 = 29 moves stop after 160 + 90 + 28 * 75 = 2350 ms
        // and the wheel is done at 2450. Every frame is sampled, hidden icons included.
        RunTo(m_Journal.Now() + 2600, [&]() {
            for (int k = 0; k < 5; ++k)
                ++seen[reel->GetIconSprite(k)->GetCurrentFrame()];
        });
    }
    EXPECT_EQ(seen[7], 0);
    for (int icon = 0; icon < 7; ++icon)
        EXPECT_GT(seen[icon], 0) << icon;
    // The same five sprites, only reordered.
    std::vector<Sprite*> now;
    for (int k = 0; k < 5; ++k)
        now.push_back(reel->GetIconSprite(k).get());
    // The row moves change which sprite stands at which index, so both lists are sorted before
    // they are compared.
    std::sort(icons.begin(), icons.end());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, icons);
}

TEST_F(SlotWheelSpriteTest, TheClipCutsTheHiddenIconsAlsoLowInTheBounce)
{
    SlotWheelSprite* reel = AddReel(m_Scene.get(), 299.0f, 97.0f);
    const ClipShapePtr& clip = reel->GetClipShape();
    ASSERT_TRUE(clip && clip->box);
    EXPECT_FLOAT_EQ(clip->box->x, 299.0f);
    EXPECT_FLOAT_EQ(clip->box->y, 97.0f);
    EXPECT_FLOAT_EQ(clip->box->width, 32.0f);
    EXPECT_FLOAT_EQ(clip->box->height, 3 * H);

    // How much of each icon the window lets through, in rows of pixels.
    auto shown = [&](int k) {
        const float top = reel->GetY() + reel->GetIconSprite(k)->GetY();
        const float bottom = top + reel->GetIconSprite(k)->GetHeight();
        return std::max(0.0f, std::min(bottom, clip->box->y + clip->box->height) - std::max(top, clip->box->y));
    };
    // At rest the icons above and below touch the window's edges without overlapping it.
    const float rest[5] = {0, H, H, H, 0};
    for (int k = 0; k < 5; ++k)
        EXPECT_FLOAT_EQ(shown(k), rest[k]) << k;

    const int column[3] = {1, 2, 3};
    reel->Spin(0, 2, column);
    // 60 ms after the stop at 1900, the deepest point of the bounce.
    RunTo(1960);
    // 16 pixels low: the bottom of the icon above shows, the one below stays cut.
    const float low[5] = {16, H, H, H - 16, 0};
    for (int k = 0; k < 5; ++k)
        EXPECT_FLOAT_EQ(shown(k), low[k]) << k;
    // The icon below reaches down to 209, so it is the box that hides it and not its position.
    EXPECT_FLOAT_EQ(reel->GetIconSprite(4)->GetY() + reel->GetY(), 97.0f + 3 * H + 16.0f);
}

TEST_F(SlotWheelSpriteTest, AnotherCurrentSceneHearsNothingAndTheReelStillStops)
{
    // The next scene during a transition, say: not a slot scene.
    SmartPtr<Scene> other(new Scene(m_Manager));
    m_Manager->AddScene("other", other);
    m_Manager->GotoScene(other.get());
    m_Manager->OnUpdate(0);
    ASSERT_EQ(m_Manager->GetCurrentMainScene(), other.get());

    // The reel is a child of the current scene here, a plain Scene without the listener interface.
    SlotWheelSprite* reel = AddReel(other.get());
    const int column[3] = {4, 5, 6};
    reel->Spin(0, 2, column);
    // Past 2050, so the stop, the bounce and the end of the stopping sound all lie within the run.
    RunTo(2100);
    for (const char* call : {"StartSpinLoop", "CheckForStoppingSpinLoop", "CommunicateWheelDone"})
        EXPECT_TRUE(m_Journal.Matching(call).empty()) << ::testing::PrintToString(m_Journal.Lines());
    EXPECT_EQ(VisibleIcons(), (std::vector<int>{4, 5, 6}));
    // The sound does not depend on a listener: it plays although no scene was told of the stop.
    EXPECT_EQ(m_Journal.Matching("play SOUND_SLOTS_WHEEL_STOPPING").size(), 1u);
}
