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
    EXPECT_NE(err.find("Loader\nLoading failed"), std::string::npos) << err;
}
