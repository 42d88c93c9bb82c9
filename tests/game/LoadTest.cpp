// The loading scene on the real scene and resource managers, frames on a
// manual clock whose sleeps advance it; what is still loading is a section of
// latch resources, so "loading takes N ms" is exact.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "dialogs/DialogYesNo.h"
#include "window/GameWindow.h"
#include "framework/Scene.h"
#include "framework/SceneTransition.h"
#include "game/FrontEndFixture.h"
#include "math/Fans.h"
#include "resources/ResourceStream.h"
#include "scenes/SceneLoad.h"
#include "sound/SoundManager.h"
#include "sprite/Button.h"
#include "sprite/Sprite.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
const char* const STORE = R"(
<Node id="scenes">
  <SceneContainer id="SCENE_SPLASH" width="1024" height="768" />
  <SceneLoad id="SCENE_LOAD" width="1024" height="768">
    <Vector id="scenecomponents">
      <Sprite name="FRAME" x="90" y="40" width="220" height="40">
        <Vector id="children"><Sprite name="PROGRESS_BAR" x="10" y="10" width="200" height="20" /></Vector>
      </Sprite>
    </Vector>
  </SceneLoad>
  <SceneLoad id="SCENE_LOAD_NOBAR" width="1024" height="768" />
  <SceneLoad id="SCENE_LOAD_SHORT" width="1024" height="768" minimumtime="1500" />
  <SceneLoad id="SCENE_LOAD_NEGATIVE" width="1024" height="768" minimumtime="-5" />
  <StandInSelection id="SCENE_SELECTION" width="1024" height="768" />
  <FadeBlackTransition id="TRANSITION_LOADED" wait="false" time="100" />
  <FadeBlackTransition id="TRANSITION_SPLASH" wait="false" time="100" />
</Node>)";

class LoadTest : public FrontEndFixture
{
protected:
    // The splash registered, and latches sections of "menu" queued before the
    // loading scene comes; it is current after its first frame. The dialogs'
    // pictures are loaded first when asked, as the game preloads them.
    SceneLoad* Start(int latches, const std::string& description = "SCENE_LOAD", bool queue = true,
                     bool dialogPictures = false)
    {
        StartFrontEnd(STORE);
        if (dialogPictures)
        {
            AddDialogSounds();
            LoadSection("default");
        }
        Manager().CreateScene("SCENE_SPLASH");
        if (latches)
        {
            AddLatchSection("menu", latches);
            if (queue)
                g_App->m_ResourceManager->WaitingFor("menu", true);
        }
        m_Load = dynamic_cast<SceneLoad*>(Enter(description));
        EXPECT_TRUE(m_Load);
        return m_Load;
    }

    // The width of the bar that shows; -1 when it is not clipped at all.
    float BarWidth() const
    {
        const ClipShapePtr& clip = m_Load->GetProgressBar()->GetClipShape();
        if (!clip)
            return -1.0f;
        return clip->box ? clip->box->width : 0.0f;
    }

    bool Switching() { return Manager().GetNextScene() || Manager().GetCurrentScene() != m_Load; }

    int BusyCursor() const { return g_App->m_GameWindow->GetSelectedCursorType(false); }

    // A click by the synthetic input in the middle of the button, taken in the next frame.
    void ClickMiddle(Sprite* button)
    {
        ASSERT_TRUE(button);
        const Point_t<float> at = button->ToGlobal(button->GetWidth() / 2, button->GetHeight() / 2);
        m_Input->Click(at.x, at.y);
        Frame(20);
    }

    SceneLoad* m_Load = nullptr;
};
} // namespace

TEST_F(LoadTest, ItsFirstStepsClearTheSplashAwayAndShowAnEmptyBarAndTheBusyCursor)
{
    auto splash = std::make_shared<ResourceSection>("splash", false);
    StartFrontEnd(STORE);
    g_App->m_ResourceManager->AddSection(splash);
    Manager().CreateScene("SCENE_SPLASH");
    AddLatchSection("menu", 1);
    g_App->m_ResourceManager->WaitingFor("menu", true);
    m_Load = dynamic_cast<SceneLoad*>(Enter("SCENE_LOAD"));
    ASSERT_TRUE(m_Load);
    EXPECT_FALSE(Manager().GetScene("SCENE_SPLASH"));
    EXPECT_FALSE(g_App->m_ResourceManager->HasSection("splash"));
    ASSERT_TRUE(m_Load->GetProgressBar());
    const ClipShapePtr& clip = m_Load->GetProgressBar()->GetClipShape();
    ASSERT_TRUE(clip && clip->box);
    EXPECT_EQ(clip->box->x, 10.0f) << "the bar's own left edge, in its parent";
    EXPECT_EQ(clip->box->y, 10.0f);
    EXPECT_EQ(clip->box->width, 0.0f);
    EXPECT_EQ(clip->box->height, 20.0f);
    EXPECT_EQ(BusyCursor(), 4);
}

TEST_F(LoadTest, PartnersComeFromTheirFileWhenItHasThem)
{
    struct Case
    {
        const char* what;
        const char* file; // null: none
        bool partner;
    } cases[] = {
        {"no file", nullptr, false},
        {"no partners in it", "<root><Vector id=\"others\"><Sprite name=\"PARTNER\"/></Vector></root>", false},
        {"a partner", "<root><Vector id=\"partners\"><Sprite name=\"PARTNER\" x=\"5\"/></Vector></root>", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(m_Root + "/data/properties/partners.xml");
        if (c.file)
            Write("data/properties/partners.xml", c.file);
        Start(0);
        GameNode* partner = m_Load->GetChild("PARTNER", true);
        EXPECT_EQ(partner != nullptr, c.partner);
        if (partner)
        {
            EXPECT_EQ(partner->GetX(), 5.0f);
        }
        EndApp();
    }
}

TEST_F(LoadTest, TheGamesMusicStartsAtOnceWhateverPlayedBefore)
{
    StartFrontEnd(STORE, "<Node name=\"soundmanager\"/>");
    // The test main selects SDL's dummy audio driver, so audio is always there.
    ASSERT_TRUE(SoundManager::g_AudioAvailable) << "no audio device, not even the dummy one";
    auto music = std::make_shared<ResourceSection>("music", false);
    for (const char* name : {"game", "map"})
    {
        const std::string file = std::string("music/") + name + ".ogg";
        std::filesystem::create_directories(m_Root + "/data/music");
        std::filesystem::copy_file(std::string(QUARRIX_DATA_DIR) + "/" + file, m_Root + "/data/" + file);
        music->InsertResource(std::string("MUSIC_") + (name[0] == 'g' ? "GAME" : "MAP"),
                              std::make_shared<ResourceStream>(file, ""));
    }
    g_App->m_ResourceManager->AddSection(music);
    std::shared_ptr<SoundStream> game = g_App->m_ResourceManager->GetStream("MUSIC_GAME", "music");
    std::shared_ptr<SoundStream> map = g_App->m_ResourceManager->GetStream("MUSIC_MAP", "music");
    ASSERT_TRUE(game && map);
    ASSERT_TRUE(g_App->m_SoundManager->PlayStream(map, false, SceneLoad::MUSIC_MODE));
    m_Load = dynamic_cast<SceneLoad*>(Enter("SCENE_LOAD"));
    ASSERT_TRUE(m_Load);
    // The mixer moves on in real time; a playing stream shows as a position.
    for (int i = 0; i < 2000 && !g_App->m_SoundManager->IsStreamPlaying(game); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(g_App->m_SoundManager->IsStreamPlaying(game));
    EXPECT_FALSE(g_App->m_SoundManager->IsStreamPlaying(map)) << "replaced at once, not queued";
}

TEST_F(LoadTest, EverythingLoadedShowsTheWholeBarAndTheMenuComesAfterTenSecondsOfTickedTime)
{
    Start(0);
    EXPECT_EQ(BarWidth(), -1.0f) << "whole from the first frame";
    EXPECT_EQ(m_Load->GetElapsed(), 20);
    // Longer frames count 100 ms each.
    for (int i = 0; i < 99; ++i)
        Frame(250);
    EXPECT_EQ(m_Load->GetElapsed(), 9920);
    EXPECT_FALSE(m_Load->IsDone());
    EXPECT_FALSE(Switching());
    EXPECT_EQ(BusyCursor(), 4);
    Frame(250);
    EXPECT_TRUE(m_Load->IsDone());
    EXPECT_EQ(BusyCursor(), 0);
    EXPECT_TRUE(Manager().GetScene("SCENE_SELECTION")) << "asked for in the same frame's animation";
    EXPECT_EQ(Manager().GetNextScene(), Manager().GetScene("SCENE_SELECTION"));
    EXPECT_TRUE(Manager().GetSceneTransition());
    for (int i = 0; i < 20 && Manager().GetCurrentScene() != Manager().GetScene("SCENE_SELECTION"); ++i)
        Frame(20);
    EXPECT_EQ(Manager().GetCurrentScene(), Manager().GetScene("SCENE_SELECTION"));
    EXPECT_FALSE(Manager().GetScene("SCENE_LOAD")) << "a game scene leaves when hidden";
}

// A description may set its own minimum; one below 0 keeps the 10 s.
TEST_F(LoadTest, TheDescriptionsMinimumTimeHoldsWithEverythingLoaded)
{
    const struct
    {
        const char* description;
        int minimum;
    } cases[] = {{"SCENE_LOAD_SHORT", 1500}, {"SCENE_LOAD_NEGATIVE", SceneLoad::MINIMUM_TIME}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        Start(0, c.description);
        EXPECT_EQ(m_Load->GetMinimumTime(), c.minimum);
        while (m_Load->GetElapsed() + 20 < c.minimum)
            Frame(20);
        EXPECT_FALSE(m_Load->IsDone());
        Frame(20);
        EXPECT_TRUE(m_Load->IsDone()) << "after " << m_Load->GetElapsed() << " ms";
        EndApp();
    }
}

TEST_F(LoadTest, TheBarGrowsFromWhatWasLoadedAtTheStartAndTheMenuFollowsCompletion)
{
    StartFrontEnd(STORE);
    Manager().CreateScene("SCENE_SPLASH");
    AddLatchSection("menu", 4);
    g_App->m_ResourceManager->WaitingFor("menu", true);
    OpenLatch(0);
    const size_t sleepsBefore = m_Clock->GetSleeps().size();
    m_Load = dynamic_cast<SceneLoad*>(Enter("SCENE_LOAD"));
    ASSERT_TRUE(m_Load);
    EXPECT_FLOAT_EQ(m_Load->GetFirstProgress(), 0.25f);
    EXPECT_EQ(BarWidth(), 0.0f) << "empty, though a quarter was loaded";
    OpenLatch(1);
    Frame(20);
    EXPECT_NEAR(BarWidth(), 200.0f / 3, 0.01f);
    OpenLatch(2);
    Frame(20);
    EXPECT_NEAR(BarWidth(), 400.0f / 3, 0.01f);
    // Every loading frame sleeps 100 ms, so each counts 100 ms.
    while (m_Load->GetElapsed() < 12020)
        Frame(20);
    EXPECT_EQ(m_Load->GetElapsed(), 12020) << "20 ms of the first frame, then 100 ms a frame";
    const std::vector<unsigned long> sleeps = m_Clock->GetSleeps();
    EXPECT_EQ(std::count(sleeps.begin() + sleepsBefore, sleeps.end(), 100ul), 121);
    EXPECT_FALSE(m_Load->IsDone()) << "still loading after 12 s";
    EXPECT_EQ(BusyCursor(), 4);

    OpenLatch(3);
    // The first frame that finds the loading complete shows the whole bar
    // and asks for the menu.
    int frames = 0;
    while (BarWidth() != -1.0f && frames < 10)
    {
        Frame(20);
        ++frames;
    }
    ASSERT_LT(frames, 10);
    EXPECT_TRUE(m_Load->IsDone());
    EXPECT_EQ(Manager().GetNextScene(), Manager().GetScene("SCENE_SELECTION"));
    EXPECT_EQ(BusyCursor(), 0);
}

TEST_F(LoadTest, ACloseRequestWhileLoadingAsksAndLoadingGoesOn)
{
    Start(2, "SCENE_LOAD", true, true);
    EXPECT_TRUE(RequestClose());
    EXPECT_TRUE(g_App->IsRunning());
    EXPECT_TRUE(m_Load->GetDialog("CTEXT_QUESTION_QUIT"));
    OpenLatch(0);
    Frame(20);
    EXPECT_NEAR(BarWidth(), 100.0f, 0.01f);
    OpenLatch(1);
    for (int i = 0; i < 200 && !m_Load->IsDone(); ++i)
        Frame(100);
    EXPECT_TRUE(m_Load->IsDone());
}

// Renamed in the data, the main menu is no way on: the game ends after its
// saves with a line naming it, instead of staying on the loading screen.
TEST_F(LoadTest, WithoutTheMainMenuTheGameEndsOnceLoaded)
{
    std::string store = STORE;
    store.replace(store.find("\"SCENE_SELECTION\""), 17, "\"SCENE_SELECTION_RENAMED\"");
    StartFrontEnd(store);
    m_Load = dynamic_cast<SceneLoad*>(Enter("SCENE_LOAD_SHORT"));
    ASSERT_TRUE(m_Load);
    const std::string before = Output();
    for (int i = 0; i < 200 && g_App->IsRunning(); ++i)
        Frame(20);
    EXPECT_TRUE(m_Load->IsDone());
    EXPECT_FALSE(g_App->IsRunning()) << "still on the loading screen after " << m_Load->GetElapsed() << " ms";
    EXPECT_EQ(Output().substr(before.size()), "Error: the next scene cannot be shown: the game's data has no "
                                              "description 'SCENE_SELECTION'; the game saves and ends\n");
}

// A close request in the loading scene, or in the transition into it, opens
// the quit question, and the way on to the menu waits for the answer: "yes"
// ends the game, "no" lets the menu come. A question that left with the
// loading scene would leave the player's "yes" to land on the menu.
TEST_F(LoadTest, TheMenuWaitsForTheAnswerToACloseRequestMadeWhileLoading)
{
    struct Case
    {
        const char* what;
        bool inTransition;
        bool yes;
    } cases[] = {
        {"in the loading scene, then no", false, false},
        {"in the transition into it, then yes", true, true},
        {"in the transition into it, then no", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StartFrontEnd(STORE);
        AddDialogSounds();
        LoadSection("default");
        Enter("SCENE_SPLASH");
        Manager().CreateSceneTransition("TRANSITION_SPLASH");
        m_Load = dynamic_cast<SceneLoad*>(Manager().CreateScene("SCENE_LOAD_SHORT"));
        ASSERT_TRUE(m_Load);
        Manager().GotoScene(m_Load);
        Frame(20);
        for (int i = 0; i < 50 && !c.inTransition && Manager().GetCurrentScene() != m_Load; ++i)
            Frame(20);
        ASSERT_EQ(Manager().GetCurrentScene() == Manager().GetSceneTransition(), c.inTransition);
        ASSERT_EQ(Manager().GetCurrentMainScene(), m_Load);
        EXPECT_TRUE(RequestClose());

        // Well past the loading scene's minimum time and the transition to the menu.
        for (int i = 0; i < 200; ++i)
            Frame(20);
        EXPECT_TRUE(m_Load->IsDone());
        ASSERT_EQ(Manager().GetCurrentScene(), m_Load) << "the loading scene left with the question open";
        auto* question = dynamic_cast<DialogYesNo*>(m_Load->GetDialog("CTEXT_QUESTION_QUIT"));
        ASSERT_TRUE(question && question->IsVisible() && question->GetParent() == m_Load);
        ClickMiddle(c.yes ? question->GetButtonYes() : question->GetButtonNo());
        EXPECT_EQ(g_App->IsRunning(), !c.yes);
        if (!c.yes)
        {
            for (int i = 0; i < 100 && Manager().GetCurrentScene() != Manager().GetScene("SCENE_SELECTION"); ++i)
                Frame(20);
            EXPECT_TRUE(Manager().GetScene("SCENE_SELECTION"));
            EXPECT_EQ(Manager().GetCurrentScene(), Manager().GetScene("SCENE_SELECTION"))
                << "the menu comes once the question has gone";
        }
        EndApp();
    }
}

TEST_F(LoadTest, WithoutABarItSaysSoAndStillMovesOn)
{
    Start(0, "SCENE_LOAD_NOBAR");
    EXPECT_FALSE(m_Load->GetProgressBar());
    const std::string said = Output();
    EXPECT_NE(said.find("no sprite \"PROGRESS_BAR\""), std::string::npos) << said;
    for (int i = 0; i < 100; ++i)
        Frame(100);
    EXPECT_TRUE(m_Load->IsDone());
}

TEST_F(LoadTest, NothingToMeasureAtTheFirstLoadingFrameDrawsTheWholeBar)
{
    // With the loader stopped nothing completes, and nothing queued is all done.
    StartFrontEnd(STORE);
    g_App->m_ResourceManager->Stop();
    m_Load = dynamic_cast<SceneLoad*>(Enter("SCENE_LOAD"));
    ASSERT_TRUE(m_Load);
    EXPECT_EQ(m_Load->GetFirstProgress(), 1.0f);
    EXPECT_EQ(BarWidth(), 200.0f);
    EXPECT_FALSE(m_Load->IsDone());
}
