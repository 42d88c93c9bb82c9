// The splash scene on the real scene and resource managers, frames of 20 ms
// on a manual clock; "preloading" is a section of latch resources.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/Scene.h"
#include "framework/SceneTransition.h"
#include "game/FrontEndFixture.h"
#include "scenes/SceneSplash.h"
#include "sprite/Sprite.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// INTRO stands for the described content under the pictures. StandInLoad takes the place of the
// loading scene; one test swaps its opening tag, so the text up to the id has to stay as it is.
const char* const STORE = R"(
<Node id="scenes">
  <SceneSplash id="SCENE_SPLASH" width="1024" height="768">
    <Vector id="scenecomponents"><GameNode name="INTRO" /></Vector>
  </SceneSplash>
  <StandInLoad id="SCENE_LOAD" width="1024" height="768" />
  <FadeBlackTransition id="TRANSITION_SPLASH" wait="false" />
</Node>)";

class SplashTest : public FrontEndFixture
{
protected:
    // The splash current after its first frame; "preloading" is one latch,
    // loaded already when asked.
    SceneSplash* Start(bool preloaded = true, bool withPreloading = true, const std::string& store = STORE)
    {
        // Builds a new application each time, so a test that calls Start in a loop ends each round
        // with EndApp.
        StartFrontEnd(store);
        if (withPreloading)
        {
            AddLatchSection("preloading", 1);
            if (preloaded)
            {
                // The section is asked for first and its latch opened after that, so it is loaded
                // before the splash has its first frame. Without this step the latch stays shut
                // until the test opens it.
                g_App->m_ResourceManager->WaitingFor("preloading", true);
                OpenLatch(0);
            }
        }
        m_Splash = dynamic_cast<SceneSplash*>(Enter("SCENE_SPLASH"));
        EXPECT_TRUE(m_Splash);
        // Enter has already run the first frame of 20 ms, so the splash's own time starts at 20.
        m_Time = 20;
        return m_Splash;
    }

    // Frames of 20 ms until t ms of the splash have passed.
    void RunTo(int t)
    {
        // Stops at the first multiple of 20 that is not below t: RunTo(2350) ends at 2360.
        while (m_Time < t)
        {
            Frame(20);
            m_Time += 20;
        }
    }

    // The alpha of the picture, or -1 while it is not in the scene.
    float PictureAlpha(int number) const
    {
        auto* picture = dynamic_cast<Sprite*>(m_Splash->GetChild("SPLASH_PICTURE_" + std::to_string(number), true));
        // -1 lies outside the range of an alpha, so a picture that is absent cannot be taken for
        // one that is fully transparent.
        return picture ? picture->GetColor().a : -1.0f;
    }

    // True as soon as a next scene is set, even while the splash is still the current one during
    // the transition.
    bool Left() { return Manager().GetNextScene() || Manager().GetCurrentScene() != m_Splash; }

    // A plain pointer into the running application; it must not be used after EndApp.
    SceneSplash* m_Splash = nullptr;
    int m_Time = 0;
};
} // namespace

TEST_F(SplashTest, DefaultsWithTheIntroAndTwoPictures)
{
    ASSERT_TRUE(Picture("splash/splash1.png", 64, 48, "#0000ff"));
    ASSERT_TRUE(Picture("splash/splash2.png", 64, 48, "#ff8000"));
    Start();
    struct Sample
    {
        // With fades of 500 ms and a display time of 1700: the intro lasts until 2100, the
        // backdrop is black at 2600, the first picture is full at 3100, starts to fade at 4800 and
        // is gone at 5300. The second takes the same 2700 ms and ends at 8000.
        int t;
        float backdrop, first, second; // -1: not in the scene
    } samples[] = {
        {1000, 0, 0, -1},  {2100, 0, 0, -1},   {2350, 0.5f, 0, -1}, {2600, 1, 0, -1},  {2850, 1, 0.5f, -1},
        {3100, 1, 1, -1},  {4800, 1, 1, -1},   {5050, 1, 0.5f, -1}, {5300, 1, -1, 0},  {5550, 1, -1, 0.5f},
        {5800, 1, -1, 1},  {7500, 1, -1, 1},   {7750, 1, -1, 0.5f}, {8000, 1, -1, -1},
    };
    for (const Sample& s : samples)
    {
        RunTo(s.t);
        SCOPED_TRACE(s.t);
        // The tolerance covers the frame grid: the sample for 2350 is taken at 2360, where the
        // alpha is 260 / 500 = 0.52.
        EXPECT_NEAR(m_Splash->GetBackdrop()->GetColor().a, s.backdrop, 0.03f);
        EXPECT_NEAR(PictureAlpha(1), s.first, 0.03f);
        EXPECT_NEAR(PictureAlpha(2), s.second, 0.03f);
        EXPECT_EQ(m_Splash->IsDone(), s.t >= 8000);
    }
    EXPECT_EQ(m_Splash->GetPictureCount(), 2);
    EXPECT_TRUE(m_Splash->GetChild("INTRO", true)) << "the described content stays below";
    // Done at 8000, it leaves in the next frame, since "preloading" was loaded from the start.
    RunTo(8020);
    EXPECT_TRUE(m_Splash->IsLeaving());
    ASSERT_TRUE(Manager().GetSceneTransition());
    ASSERT_TRUE(Manager().GetScene("SCENE_LOAD"));
    EXPECT_EQ(Manager().GetNextScene(), Manager().GetScene("SCENE_LOAD"));
}

TEST_F(SplashTest, NoBrandingAndNoPicturesShowTheIntroAndNeverCoverIt)
{
    // The section exists but its latch is shut, so being done and leaving can be seen apart.
    Start(false);
    // The last frame before the intro's end at 2100.
    RunTo(2080);
    EXPECT_FALSE(m_Splash->IsDone());
    RunTo(2100);
    EXPECT_TRUE(m_Splash->IsDone());
    EXPECT_EQ(m_Splash->GetBackdrop()->GetColor().a, 0.0f);
    RunTo(3000);
    EXPECT_FALSE(Left()) << "waiting for preloading";
    // The latch opens between two frames, and the very next one, at 3020, starts to leave.
    OpenLatch(0);
    RunTo(3020);
    EXPECT_TRUE(m_Splash->IsLeaving());
    // The backdrop fades in only for pictures; without one the intro stays visible up to the
    // transition.
    EXPECT_EQ(m_Splash->GetBackdrop()->GetColor().a, 0.0f);
}

TEST_F(SplashTest, WithoutIntroOrPicturesItLeavesInTheFirstFrameThatFindsPreloadingLoaded)
{
    // The flag set to false drops the intro, and no picture is written, so the splash has nothing
    // to show.
    Write("data/splash/branding.xml", "<root><Boolean id=\"SHOW_QUILLMOOR_ANIMATION\">false</Boolean></root>");
    struct Case
    {
        bool preloaded;
        // When loaded beforehand, it leaves in the first frame at 20. Otherwise the latch opens
        // after the frame at 180, and the frame at 200 leaves.
        int leavesAt;
    } cases[] = {{true, 20}, {false, 200}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.preloaded);
        Start(c.preloaded);
        EXPECT_TRUE(m_Splash->IsDone()) << "done during initialisation";
        EXPECT_EQ(m_Splash->GetBackdrop()->GetColor().a, 1.0f) << "black";
        if (!c.preloaded)
        {
            RunTo(180);
            EXPECT_FALSE(m_Splash->IsLeaving());
            OpenLatch(0);
        }
        // For the loaded case the time is 20 already and no further frame runs.
        RunTo(c.leavesAt);
        EXPECT_TRUE(m_Splash->IsLeaving());
        EndApp();
    }
}

TEST_F(SplashTest, WithoutASectionPreloadingItMovesOn)
{
    Write("data/splash/branding.xml", "<root><Boolean id=\"SHOW_QUILLMOOR_ANIMATION\">false</Boolean></root>");
    // The second argument leaves the section out altogether, so there is nothing to wait for and
    // the first frame already leaves.
    Start(false, false);
    EXPECT_TRUE(m_Splash->IsLeaving());
    EXPECT_NE(Output().find("preloading"), std::string::npos) << "the missing section is named: " << Output();
}

// Renamed in the data, or described as another splash (which would play
// again and again for ever), the loading scene is no way on: the game ends
// after its saves with a line naming it, instead of showing a black window
// or the splash for ever.
TEST_F(SplashTest, WithoutTheLoadingSceneTheGameEndsAsItLeaves)
{
    struct Case
    {
        const char* what;
        const char* replacement;
        // The reason expected inside the error line; the text around it is the same in both cases.
        const char* said;
    } cases[] = {
        {"renamed", "<StandInLoad id=\"SCENE_LOAD_RENAMED\"", "the game's data has no description 'SCENE_LOAD'"},
        {"a splash", "<SceneSplash id=\"SCENE_LOAD\"",
         "the description 'SCENE_LOAD' builds a SceneSplash, not a SceneLoad"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Write("data/splash/branding.xml", "<root><Boolean id=\"SHOW_QUILLMOOR_ANIMATION\">false</Boolean></root>");
        std::string store = STORE;
        const std::string load = "<StandInLoad id=\"SCENE_LOAD\"";
        // Only the opening of the tag is replaced, so the size attributes and the closing of the
        // element remain valid for either replacement.
        store.replace(store.find(load), load.size(), c.replacement);
        // The output grows over both cases; what was there before is cut off, so the first case's
        // line cannot satisfy the second.
        const std::string before = Output();
        Start(true, true, store);
        RunTo(100);
        EXPECT_TRUE(m_Splash->IsLeaving());
        EXPECT_FALSE(g_App->IsRunning()) << "the splash stays for ever";
        const std::string said = Output().substr(before.size());
        const std::string line =
            std::string("Error: the next scene cannot be shown: ") + c.said + "; the game saves and ends\n";
        EXPECT_NE(said.find(line), std::string::npos) << said;
        // The first mention of the name in the new output has to be the one inside the expected
        // line, so no earlier message may speak of the scene.
        EXPECT_EQ(said.find("SCENE_LOAD'"), said.find(line) + line.find("SCENE_LOAD'")) << "one line: " << said;
        EndApp();
    }
}

TEST_F(SplashTest, WhichPicturesShow)
{
    struct File
    {
        const char* name;
        int width, height; // 0: a file that is no picture
    };
    struct Case
    {
        const char* what;
        std::vector<File> files;
        int count;
        int firstWidth;
        // Pictures are centred on the 1024 by 768 scene: 64 by 48 gives (1024 - 64) / 2 = 480 and
        // (768 - 48) / 2 = 360. For a height of 801 the half is -16.5, expected as -17 and not cut
        // to -16.
        float firstX, firstY;
    } cases[] = {
        {"jpg before png", {{"splash1.jpg", 64, 48}, {"splash1.png", 32, 32}}, 1, 64, 480, 360},
        {"the series stops at a gap", {{"splash1.png", 32, 32}, {"splash2.png", 32, 32}, {"splash4.png", 32, 32}},
         2, 32, 496, 368},
        {"a jpg that does not decode ends it, though a png is there",
         {{"splash1.png", 32, 32}, {"splash2.jpg", 0, 0}, {"splash2.png", 32, 32}}, 1, 32, 496, 368},
        {"a tall picture is cropped equally", {{"splash1.png", 1024, 801}}, 1, 1024, 0, -17},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Files left by the case before would otherwise lengthen or change the series. This also
        // removes the branding file, which is written anew below.
        std::filesystem::remove_all(m_Root + "/data/splash");
        for (const File& file : c.files)
        {
            if (file.width)
                ASSERT_TRUE(Picture(std::string("splash/") + file.name, file.width, file.height, "#00ff00"));
            else
                Write(std::string("data/splash/") + file.name, "not a picture");
        }
        // Short times keep the run small: the backdrop and two pictures need 100 + 2 * 300 = 700
        // ms, well within the 2000 below.
        Write("data/splash/branding.xml", "<root><Boolean id=\"SHOW_QUILLMOOR_ANIMATION\">false</Boolean>"
                                          "<Integer id=\"SPLASH_FADE_TIME\">100</Integer>"
                                          "<Integer id=\"SPLASH_DISPLAY_TIME\">100</Integer></root>");
        Start();
        // Looked up right after the first frame, since a picture leaves the scene once it has
        // faded out.
        auto* first = dynamic_cast<Sprite*>(m_Splash->GetChild("SPLASH_PICTURE_1", true));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->GetWidth(), c.firstWidth);
        EXPECT_EQ(first->GetX(), c.firstX);
        EXPECT_EQ(first->GetY(), c.firstY);
        RunTo(2000);
        EXPECT_TRUE(m_Splash->IsDone());
        EXPECT_EQ(m_Splash->GetPictureCount(), c.count);
        EndApp();
    }
}

TEST_F(SplashTest, TheBrandingFileSetsTheTimes)
{
    struct Case
    {
        const char* what;
        const char* file; // null: none
        // Expected values after reading the file. A key that is absent or negative leaves the
        // default, 500 for the fade and 1700 for the display, without touching the other keys.
        int fade, display;
        bool intro;
    } cases[] = {
        {"no file", nullptr, 500, 1700, true},
        {"every key", "<root><Integer id=\"SPLASH_FADE_TIME\">200</Integer><Integer id=\"SPLASH_DISPLAY_TIME\">900"
                      "</Integer><Boolean id=\"SHOW_QUILLMOOR_ANIMATION\">false</Boolean></root>",
         200, 900, false},
        {"one key", "<root><Integer id=\"SPLASH_DISPLAY_TIME\">300</Integer></root>", 500, 300, true},
        {"a negative time", "<root><Integer id=\"SPLASH_FADE_TIME\">-5</Integer></root>", 500, 1700, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_Root + "/data/splash");
        if (c.file)
            Write("data/splash/branding.xml", c.file);
        StartFrontEnd(STORE);
        // Created and initialised without entering it: no frame runs, so the getters show just
        // what initialisation made of the file.
        auto* splash = dynamic_cast<SceneSplash*>(Manager().CreateScene("SCENE_SPLASH"));
        ASSERT_TRUE(splash);
        splash->Initialize();
        EXPECT_EQ(splash->GetFadeTime(), c.fade);
        EXPECT_EQ(splash->GetDisplayTime(), c.display);
        EXPECT_EQ(splash->IsDone(), !c.intro) << "no pictures: done at once without the intro";
        EndApp();
    }
    // The output outlives EndApp, so the message from the last case can be looked for after the
    // loop.
    EXPECT_NE(Output().find("SPLASH_FADE_TIME is -5"), std::string::npos) << Output();
}

TEST_F(SplashTest, ACloseRequestEndsTheGameAtOnce)
{
    Start();
    // In the middle of the intro, long before the splash would leave by itself.
    RunTo(1000);
    // The request itself is answered with false while the application stops running, and no
    // question is put to the player.
    EXPECT_FALSE(RequestClose());
    EXPECT_FALSE(g_App->IsRunning());
    EXPECT_EQ(m_Splash->GetDialog("CTEXT_QUESTION_QUIT"), nullptr);
}
