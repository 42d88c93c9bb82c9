/*
 * Runs the application from its manifest through its main loop to teardown on a real SDL display.
 * The fixture installs the SDL back end for each test and puts the headless one back afterwards.
 * Each test writes a manifest and settings under its own root, then runs the application with a
 * recording task attached. The task's callback copies what it sees into locals and quits the loop,
 * because the window and renderer are no longer there to ask once Run has returned.
 */
#include <memory>

#include <SDL_hints.h>
#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "core/ObjectFactory.h"
#include "window/GameWindow.h"
#include "graphics/Renderer.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"

using namespace TZ2;
using AppTest::AppFixture;
using AppTest::RecordingTask;

namespace
{
// The application as the game runs it, with only the executable's folder moved.
class RealWindowApp : public Application
{
public:
    RealWindowApp(const std::string& executableFolder, std::shared_ptr<iTask> task)
        : Application("properties/application.xml"), m_ExecutableFolder(executableFolder), m_Task(std::move(task))
    {
    }
    // The task manager is used without a check, so a manifest run with this class needs a
    // taskmanager node.
    void InitializeBeforeMainLoop() override { m_TaskManager->Attach(m_Task); }

protected:
    std::string GetExecutableFolder() const override { return m_ExecutableFolder; }

private:
    std::string m_ExecutableFolder;
    std::shared_ptr<iTask> m_Task;
};

class ApplicationDisplay : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        auto backend = std::make_unique<Platform::SdlPlatform>();
        // When this fails, SetUp returns before the back end is replaced and the test body is
        // skipped, but TearDown still runs.
        ASSERT_TRUE(backend->IsVideoAvailable()) << "this test needs a display (xvfb-run)";
        Platform::InstallBackend(std::move(backend));
    }
    void TearDown() override
    {
        // The application goes first, while the SDL back end it ran on is still installed.
        g_App.reset();
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
        AppFixture::TearDown();
    }
};

TEST_F(ApplicationDisplay, OpensAWindowedWindowStartsTheRendererAndTearsDownInOrder)
{
    WriteManifest("data", "<Node name=\"application\" gameid=\"quarrixtest\"/><Node name=\"lua\"/>"
                          "<Node name=\"random\"/><Node name=\"taskmanager\" max_fps=\"50\"/>"
                          "<Node name=\"imagemanager\"/>"
                          "<Node name=\"gamewindow\" width=\"1024\" height=\"768\" fullscreen=\"false\"/>"
                          "<Node name=\"renderer\"/><Node name=\"particlemanager\"/>");
    Write("data/engine/config.lua", "-- nothing to set\n");
    auto frames = std::make_shared<RecordingTask>("frame", m_Log);
    // Each default is the opposite of what is expected or a zero, so the checks fail if the
    // callback never gets as far as filling them in.
    struct Seen
    {
        bool fullscreen = true;
        int width = 0;
        int height = 0;
        bool context = false;
        bool renderer = false;
        bool factories = false;
    } seen;
    // The first two updates return early. The third finds three entries in m_Elapsed, its own
    // included, reads the state and quits. The locals are captured by reference, which holds
    // because Run returns before they go.
    frames->m_OnUpdate = [&](int) {
        if (frames->m_Elapsed.size() < 3)
            return;
        GameWindow& window = *g_App->m_GameWindow;
        seen.fullscreen = window.IsFullscreen() || g_App->m_Fullscreen;
        seen.width = window.GetWidth();
        seen.height = window.GetHeight();
        seen.context = window.GLMakeCurrent();
        seen.renderer = g_App->m_Renderer->IsInitialized();
        seen.factories = g_App->m_ObjectFactory->GetSharedFactories().count("Image") &&
                         g_App->m_ObjectFactory->GetSharedFactories().count("Font");
        g_App->QuitApp();
    };
    auto app = std::make_shared<RealWindowApp>(m_Root + "/bin", frames);
    // Published before Run because the callback reaches the window and renderer through g_App. The
    // local share keeps the object for the checks after Run.
    g_App = app;

    app->Run();

    EXPECT_TRUE(app->StartupCompleted());
    EXPECT_FALSE(seen.fullscreen) << "1024x768 fits inside 1280x1024";
    EXPECT_EQ(seen.width, 1024);
    EXPECT_EQ(seen.height, 768);
    EXPECT_TRUE(seen.context);
    EXPECT_TRUE(seen.renderer);
    EXPECT_TRUE(seen.factories);
    // Exactly three: quitting in the third update must not let a fourth one through.
    EXPECT_EQ(frames->m_Elapsed.size(), 3u);
    EXPECT_FALSE(app->m_GameWindow);
    EXPECT_FALSE(app->m_Renderer);
    EXPECT_FALSE(app->m_ParticleManager);
    EXPECT_FALSE(app->m_ImageManager);
}

// The display refused the back end's first video start (a loaded X server, a
// moment late) and is ready when the manifest opens the window: the window
// is measured against the real display, and a windowed player gets a window.
TEST_F(ApplicationDisplay, AWindowedPreferenceOpensWindowedAfterTheFirstVideoStartFailed)
{
    // Takes the fixture's working back end out before one is made that is meant to fail.
    Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
    // A driver name that SDL does not know makes the video start fail. The override priority puts
    // the hint above an SDL_VIDEODRIVER set in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    auto backend = std::make_unique<Platform::SdlPlatform>();
    // Reset at once, so that the next video start, when the window is opened, chooses a real
    // driver again.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    ASSERT_FALSE(backend->IsVideoAvailable());
    Platform::InstallBackend(std::move(backend));

    // The folder name has to match the manifest's gameid. The gamewindow node below has no
    // fullscreen attribute, unlike the one in the first test, so this preference decides, and
    // settingsmanager stands before the window.
    Write("config/quarrixtest/preferences.xml",
          "<preferences>\n\t<string id=\"fullscreen\" value=\"#bool_false#\" />\n"
          "\t<string id=\"shutdowncorrect\" value=\"#bool_true#\" />\n</preferences>\n");
    WriteManifest("data", "<Node name=\"application\" gameid=\"quarrixtest\"/><Node name=\"lua\"/>"
                          "<Node name=\"random\"/><Node name=\"taskmanager\" max_fps=\"50\"/>"
                          "<Node name=\"imagemanager\"/><Node name=\"settingsmanager\"/>"
                          "<Node name=\"gamewindow\" width=\"1024\" height=\"768\"/>"
                          "<Node name=\"renderer\"/>");
    Write("data/engine/config.lua", "-- nothing to set\n");
    auto frames = std::make_shared<RecordingTask>("frame", m_Log);
    bool fullscreen = true;
    int displayWidth = 0;
    int windowWidth = 0;
    frames->m_OnUpdate = [&](int) {
        GameWindow& window = *g_App->m_GameWindow;
        fullscreen = window.IsFullscreen() || g_App->m_Fullscreen;
        displayWidth = window.GetDisplayWidth();
        windowWidth = window.GetWidth();
        g_App->QuitApp();
    };
    auto app = std::make_shared<RealWindowApp>(m_Root + "/bin", frames);
    g_App = app;

    app->Run();

    EXPECT_TRUE(app->StartupCompleted());
    // The back end that failed its first start now reports the real size, so the test server's
    // screen has to be 1280x1024.
    EXPECT_EQ(Platform::GetDisplayWidth(), 1280);
    EXPECT_EQ(Platform::GetDisplayHeight(), 1024);
    EXPECT_EQ(displayWidth, 1280) << "the window measured the display";
    EXPECT_FALSE(fullscreen) << "the preference is windowed, and 1024x768 fits inside 1280x1024";
    EXPECT_EQ(windowWidth, 1024);
}
} // namespace
