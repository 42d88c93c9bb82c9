#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

#include <SDL.h>

#include "core/UTF8String.h"
#include "platform/Platform.h"
#include "platform/PlatformBackend.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"

using namespace TZ2;

// Runs each test on the SDL back end and returns to the headless one afterwards.
class SdlPlatformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<Platform::SdlPlatform>();
        ASSERT_TRUE(backend->IsVideoAvailable()) << "these tests need an X display (xvfb-run)";
        Platform::InstallBackend(std::move(backend));
    }

    void TearDown() override
    {
        Platform::SetSystemEventHandler(nullptr);
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
    }
};

TEST_F(SdlPlatformTest, DisplayIsTheXvfbScreen)
{
    EXPECT_EQ(Platform::GetDisplayWidth(), 1280);
    EXPECT_EQ(Platform::GetDisplayHeight(), 1024);
    // No panels under a bare X server: only the title bar's allowance.
    EXPECT_EQ(Platform::GetDisplayUnavailableHeight(), 22);
    EXPECT_EQ(Platform::GetBitDepth(), 24);
}

TEST_F(SdlPlatformTest, ClipboardRoundTripsUtf8Text)
{
    const std::string text = "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2 1:2:3";
    Platform::SetTextOnClipboard(nullptr, text);
    UTF8String read = Platform::GetTextFromClipboard(nullptr);
    EXPECT_EQ(read, text);
    EXPECT_EQ(read.Length(), 14);
}

TEST_F(SdlPlatformTest, DispatchOneSystemEventTakesAPushedUserEventThenReportsEmpty)
{
    // Whatever the video start-up queued goes first.
    for (int i = 0; i < 100 && Platform::DispatchOneSystemEvent(); ++i)
    {
    }
    const Uint32 type = SDL_RegisterEvents(1);
    ASSERT_NE(type, static_cast<Uint32>(-1));

    std::vector<SDL_Event> seen;
    Platform::SetSystemEventHandler([&seen](const SDL_Event& event) { seen.push_back(event); });
    SDL_Event event{};
    event.type = type;
    event.user.code = 77;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();

    EXPECT_TRUE(Platform::DispatchOneSystemEvent());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, type);
    EXPECT_EQ(seen[0].user.code, 77);
    EXPECT_FALSE(Platform::DispatchOneSystemEvent());
}

TEST_F(SdlPlatformTest, PostQuitMessageQueuesAQuitEvent)
{
    for (int i = 0; i < 100 && Platform::DispatchOneSystemEvent(); ++i)
    {
    }
    Uint32 type = 0;
    Platform::SetSystemEventHandler([&type](const SDL_Event& event) { type = event.type; });
    Platform::PostQuitMessage(0);
    EXPECT_TRUE(Platform::DispatchOneSystemEvent());
    EXPECT_EQ(type, static_cast<Uint32>(SDL_QUIT));
}

TEST_F(SdlPlatformTest, MessageBoxOffTheMainThreadGoesToStderrWithTheDefaultAnswer)
{
    int result = -1;
    testing::internal::CaptureStderr();
    std::thread worker([&result] { result = Platform::TZMessageBox("Loading failed", "Loader", MSGSTYLE_YES_NO); });
    worker.join();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, MSGRESULT_YES);
    EXPECT_EQ(err, "[message box] Loader: Loading failed\n") << "one line";
}

// A display that refuses the back end's first connection and takes the game
// window's a moment later: from then on the back end serves the window's
// events and display, so the window answers clicks and close requests.
TEST(SdlPlatformLateVideo, VideoStartedAfterTheBackEndFailedServesFromThenOn)
{
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    testing::internal::CaptureStderr();
    auto backend = std::make_unique<Platform::SdlPlatform>();
    const std::string err = testing::internal::GetCapturedStderr();
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    EXPECT_NE(err.find("SDL video could not start"), std::string::npos) << err;
    ASSERT_FALSE(backend->IsVideoAvailable());

    // As the game window starts it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_TRUE(backend->IsVideoAvailable());
    EXPECT_GT(backend->GetDisplayWidth(), 0);
    const Uint32 type = SDL_RegisterEvents(1);
    ASSERT_NE(type, static_cast<Uint32>(-1));
    SDL_Event pushed{};
    pushed.type = type;
    pushed.user.code = 5;
    backend->PushEvent(pushed);
    bool found = false;
    SDL_Event event{};
    for (int i = 0; i < 1000 && !found && backend->PollEvent(event); ++i)
        found = event.type == type && event.user.code == 5;
    EXPECT_TRUE(found) << "the pushed event never came back";

    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_FALSE(backend->IsVideoAvailable()) << "stopped again by whoever started it";
}

// The same display refusal, with the game's own order: the window asks the
// display's size (does it fit, where is its middle) before it starts video
// itself. The question starts the video the first start missed, which the
// back end then holds and stops.
TEST(SdlPlatformLateVideo, ADisplayQueryStartsTheVideoTheFirstStartMissed)
{
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    testing::internal::CaptureStderr();
    auto backend = std::make_unique<Platform::SdlPlatform>();
    EXPECT_EQ(backend->GetDisplayWidth(), 0) << "still refused";
    EXPECT_EQ(backend->GetBitDepth(), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line for one refusal: " << err;
    ASSERT_FALSE(backend->IsVideoAvailable());

    EXPECT_EQ(backend->GetDisplayWidth(), 1280);
    EXPECT_TRUE(backend->IsVideoAvailable());
    EXPECT_EQ(backend->GetDisplayHeight(), 1024);
    EXPECT_EQ(backend->GetDisplayUnavailableHeight(), 22);
    EXPECT_EQ(backend->GetBitDepth(), 24);

    backend.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the back end stops the video it started";
}
