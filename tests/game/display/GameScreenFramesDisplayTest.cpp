// The game's screens as the frame loop draws them, frame after frame: the
// frames the renderer shortens (left out when equal to the one shown, drawn
// again only around what changed) show exactly the pixels of the same frame
// drawn whole, and of it drawn without any of the renderer's shortcuts.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "framework/GameView.h"
#include "framework/TaskRender.h"
#include "game/display/GameOnItsData.h"
#include "game/display/GameScreens.h"
#include "graphics/Renderer.h"
#include "platform/headless/HeadlessPlatform.h"
#include "window/GameWindowSDL.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
// Frames each screen is watched for; every one is checked.
const int FRAMES = 40;

class GameScreenFramesDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseScratchHome("game-screen-frames");
        std::shared_ptr<DataFolderApp> app;
        StartGameOnItsData(app, m_PreviousFolder);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(app->m_Renderer && app->m_GameWindow && app->m_TaskRender && app->m_TaskManager);
        AddScreenPlayer();
    }

    void TearDown() override
    {
        if (g_App && g_App->m_ResourceManager)
            g_App->m_ResourceManager->Stop();
        g_App.reset();
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
        fs::current_path(m_PreviousFolder);
    }

    static int Width() { return g_App->m_GameWindow->GetWidth(); }
    static int Height() { return g_App->m_GameWindow->GetHeight(); }

    // The back buffer, which holds what the window was last given.
    static std::vector<uint8_t> Read()
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(Width()) * Height() * 4);
        glFinish();
        glReadPixels(0, 0, Width(), Height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The frame shown drawn again whole, without a tick: the loop's render
    // task alone; the pixels its triangles covered in drawn.
    static std::vector<uint8_t> DrawnWhole(bool shortcuts, double* drawn = nullptr)
    {
        Renderer& renderer = *g_App->m_Renderer;
        renderer.SetPixelExactShortcuts(shortcuts);
        renderer.SetRetainedFrames(shortcuts);
        renderer.ForgetShownFrame();
        renderer.TakePixelsDrawn();
        g_App->m_TaskRender->OnUpdate(0);
        if (drawn)
            *drawn = renderer.TakePixelsDrawn();
        std::vector<uint8_t> pixels = Read();
        renderer.SetPixelExactShortcuts(true);
        renderer.SetRetainedFrames(true);
        return pixels;
    }

    static int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        int count = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3];
        return count;
    }

    fs::path m_PreviousFolder;
};

TEST_F(GameScreenFramesDisplay, ShortenedFramesShowThePixelsOfWholeFramesOnTheMenuTheMapsAndAClassicLevel)
{
    Renderer& renderer = *g_App->m_Renderer;
    for (const GameScreen& shown : GameScreens())
    {
        ASSERT_TRUE(ShowGameScreen(shown, 30)) << shown.label;
        int shortened = 0;
        for (int frame = 1; frame <= FRAMES; ++frame)
        {
            renderer.TakePixelsDrawn();
            g_App->m_TaskManager->UpdateAllTasks(20);
            const double drawn = renderer.TakePixelsDrawn();
            const std::vector<uint8_t> loop = Read();
            double whole = 0;
            EXPECT_EQ(Differing(loop, DrawnWhole(true, &whole)), 0) << shown.label << ", frame " << frame;
            if (drawn < whole)
                ++shortened;
            if (frame % 4 == 0)
            {
                EXPECT_EQ(Differing(loop, DrawnWhole(false)), 0)
                    << shown.label << ", frame " << frame << ": drawn without any shortcut";
            }
        }
        EXPECT_GT(shortened, FRAMES / 2) << shown.label << ": most frames are shortened";
    }
}

// Every frame drawn whole: what a later opaque draw over the whole view
// hides is left out, and the draws that stay the same are composed into one
// opaque backdrop drawn in their place. Each frame shows the pixels of the
// same frame drawn without any shortcut, also on the frames that compose
// the backdrop anew, and most frames cover fewer pixels.
TEST_F(GameScreenFramesDisplay, WholeFramesWithTheirBackdropShowThePixelsOfFramesDrawnDrawByDraw)
{
    Renderer& renderer = *g_App->m_Renderer;
    for (const GameScreen& shown : GameScreens())
    {
        ASSERT_TRUE(ShowGameScreen(shown, 30)) << shown.label;
        renderer.SetRetainedFrames(false);
        int fewer = 0;
        for (int frame = 1; frame <= FRAMES; ++frame)
        {
            renderer.TakePixelsDrawn();
            g_App->m_TaskManager->UpdateAllTasks(20);
            const double drawn = renderer.TakePixelsDrawn();
            const std::vector<uint8_t> loop = Read();
            double plain = 0;
            EXPECT_EQ(Differing(loop, DrawnWhole(false, &plain)), 0) << shown.label << ", frame " << frame;
            renderer.SetRetainedFrames(false);
            if (drawn < plain)
                ++fewer;
        }
        renderer.SetRetainedFrames(true);
        EXPECT_GT(fewer, FRAMES / 2) << shown.label << ": most whole frames cover fewer pixels";
    }
}

TEST_F(GameScreenFramesDisplay, AnExposedWindowGetsItsNextFrameWhole)
{
    Renderer& renderer = *g_App->m_Renderer;
    const double screen = static_cast<double>(Width()) * Height();
    ASSERT_TRUE(ShowGameScreen(GameScreens()[3], 30));
    auto* native = dynamic_cast<GameWindowSDL*>(g_App->m_GameWindow.get());
    ASSERT_TRUE(native && native->GetNativeWindow());
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    event.window.windowID = SDL_GetWindowID(native->GetNativeWindow());
    for (int i = 0; i < 3; ++i)
    {
        g_App->m_TaskManager->UpdateAllTasks(20);
        GameView::HandleEvent(event);
        renderer.TakePixelsDrawn();
        g_App->m_TaskManager->UpdateAllTasks(20);
        EXPECT_GE(renderer.TakePixelsDrawn(), screen) << "exposure " << i;
    }
}
} // namespace
