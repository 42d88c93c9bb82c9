// The game's screens as the frame loop draws them, frame after frame: the
// frames the renderer shortens (left out when equal to the one shown, drawn
// again only around what changed) show exactly the pixels of the same frame
// drawn whole, and of it drawn without any of the renderer's shortcuts; at
// the game's own size and scaled up on a larger screen, bars included.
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
#include "game/display/WindowModes.h"
#include "graphics/Renderer.h"
#include "graphics/RendererOpenGL.h"
#include "graphics/VertexBufferSlice.h"
#include "main/GameBoardBase.h"
#include "math/Random.h"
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
        // The game seeds itself from the clock: seeded here, each run deals
        // the same boards and land-map ambients, and shortens the same frames.
        Random::CreateInstance(20261218);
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

    // The back buffer, which holds what the window was last given: all of
    // it, the bars around a scaled picture too.
    static std::vector<uint8_t> Read()
    {
        const Rectangle_t<int> drawable = g_App->m_GameWindow->GetDrawableBox();
        std::vector<uint8_t> pixels(static_cast<size_t>(drawable.width) * drawable.height * 4);
        glFinish();
        glReadPixels(0, 0, drawable.width, drawable.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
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
        if (a.size() != b.size())
            return -1;
        int count = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3];
        return count;
    }

    static SceneGameBase* Level() { return dynamic_cast<SceneGameBase*>(g_App->m_SceneManager->GetCurrentScene()); }

    // A level's frames run until its boards are in play (its start shown).
    static bool WaitForPlay()
    {
        for (int i = 0; i < 250 && Level() && Level()->GetState() != eGameState::PLAYING; ++i)
            g_App->m_TaskManager->UpdateAllTasks(20);
        return Level() && Level()->GetState() == eGameState::PLAYING;
    }

    // The biggest group of each board in play clicked, as a player clicks
    // it; how many clicks the boards took.
    static int PlayTheLevel()
    {
        int clicks = 0;
        for (const SmartPtr<GameBoardBase>& board : Level() ? Level()->GetBoards() : std::vector<SmartPtr<GameBoardBase>>())
        {
            Point_t<int> cell;
            if (board && board->GetGameState() == eGameState::PLAYING && board->FindBiggestGroup(cell) > 0)
                clicks += board->SimulateClick(board->GetScreenCoordinatesFromRowColumn(cell.y, cell.x, true));
        }
        return clicks;
    }

    fs::path m_PreviousFolder;
};

// Each window mode on a game of its own: the screens a test shows before
// stay behind the one it shows, so each mode has the same screens in the
// same order.
class GameScreenFramesInWindowMode : public GameScreenFramesDisplay, public ::testing::WithParamInterface<WindowMode>
{
};

TEST_P(GameScreenFramesInWindowMode, ShortenedFramesShowThePixelsOfWholeFramesOnTheMenuTheMapsAndAClassicLevel)
{
    Renderer& renderer = *g_App->m_Renderer;
    const std::string where = WindowModeLabel(GetParam());
    ASSERT_TRUE(UseWindowMode(GetParam())) << where;
    for (const GameScreen& shown : GameScreens())
    {
        ASSERT_TRUE(ShowGameScreen(shown, 30)) << where << ", " << shown.label;
        const bool level = Level() != nullptr;
        if (level)
        {
            ASSERT_TRUE(WaitForPlay()) << where << ", " << shown.label;
        }
        int shortened = 0;
        int clicks = 0;
        for (int frame = 1; frame <= FRAMES; ++frame)
        {
            // A level is played: a click every few frames.
            if (level && frame % 5 == 0)
                clicks += PlayTheLevel();
            renderer.TakePixelsDrawn();
            g_App->m_TaskManager->UpdateAllTasks(20);
            const double drawn = renderer.TakePixelsDrawn();
            const std::vector<uint8_t> loop = Read();
            double whole = 0;
            EXPECT_EQ(Differing(loop, DrawnWhole(true, &whole)), 0)
                << where << ", " << shown.label << ", frame " << frame;
            if (drawn < whole)
                ++shortened;
            if (frame % 4 == 0)
            {
                EXPECT_EQ(Differing(loop, DrawnWhole(false)), 0)
                    << where << ", " << shown.label << ", frame " << frame << ": drawn without any shortcut";
            }
        }
        if (level)
        {
            // A click clears a group and moves the blocks above it: the
            // frames after one change much of the board, and how many do
            // depends on the board dealt (11 to 25 of 40 over a dozen
            // seeds); a picture that is never shortened gives none.
            EXPECT_GE(clicks, 3) << where << ", " << shown.label << ": played";
            EXPECT_GT(shortened, FRAMES / 4) << where << ", " << shown.label << ": frames are shortened in play";
        }
        else
        {
            EXPECT_GT(shortened, FRAMES / 2) << where << ", " << shown.label << ": most frames are shortened";
        }
    }
}

// Every frame drawn whole: what a later opaque draw over the whole view
// hides is left out, and the draws that stay the same are composed into one
// opaque backdrop drawn in their place. Each frame shows the pixels of the
// same frame drawn without any shortcut, also on the frames that compose
// the backdrop anew, and most frames cover fewer pixels; in a scaled
// picture too, where the driver offers clip control. Without it a scaled
// picture gets no backdrop: only the draws hidden by a later one are left out.
TEST_P(GameScreenFramesInWindowMode, WholeFramesWithTheirBackdropShowThePixelsOfFramesDrawnDrawByDraw)
{
    Renderer& renderer = *g_App->m_Renderer;
    const std::string where = WindowModeLabel(GetParam());
    ASSERT_TRUE(UseWindowMode(GetParam())) << where;
    const Rectangle_t<int> viewport = g_App->m_GameWindow->GetViewport();
    const bool scaled = viewport.width != Width() || viewport.height != Height();
    auto* gl = dynamic_cast<RendererOpenGL*>(&renderer);
    ASSERT_NE(gl, nullptr);
    const bool backdrop = !scaled || gl->ComposesScaledBackdrops();
    for (const GameScreen& shown : GameScreens())
    {
        ASSERT_TRUE(ShowGameScreen(shown, 30)) << where << ", " << shown.label;
        renderer.SetRetainedFrames(false);
        int fewer = 0;
        for (int frame = 1; frame <= FRAMES; ++frame)
        {
            renderer.TakePixelsDrawn();
            g_App->m_TaskManager->UpdateAllTasks(20);
            const double drawn = renderer.TakePixelsDrawn();
            const std::vector<uint8_t> loop = Read();
            double plain = 0;
            EXPECT_EQ(Differing(loop, DrawnWhole(false, &plain)), 0)
                << where << ", " << shown.label << ", frame " << frame;
            renderer.SetRetainedFrames(false);
            if (drawn < plain)
                ++fewer;
            // Without a backdrop nothing is composed: what the cover hides is still left out.
            if (!backdrop)
            {
                EXPECT_LE(drawn, plain) << where << ", " << shown.label << ", frame " << frame;
            }
        }
        renderer.SetRetainedFrames(true);
        if (backdrop)
        {
            EXPECT_GT(fewer, FRAMES / 2) << where << ", " << shown.label << ": most whole frames cover fewer pixels";
        }
    }
}

// The display (1280 x 1024) is larger than the game: full screen and the
// larger window scale the picture, with bars above and below. The windows
// of 900 x 700, 900 x 720 and 700 x 600 scale it down, and their bars share
// an odd number of rows: the picture lies half a row off the window's middle.
// The window of 2560 x 1920, larger than the display, scales it by 2.5.
INSTANTIATE_TEST_SUITE_P(Windows, GameScreenFramesInWindowMode,
                         ::testing::Values(WindowMode::GameSize(), WindowMode::FullScreen(),
                                           WindowMode::Resized(RESIZED_WIDTH, RESIZED_HEIGHT),
                                           WindowMode::Resized(900, 700), WindowMode::Resized(900, 720),
                                           WindowMode::Resized(700, 600), WindowMode::Resized(2560, 1920)),
                         [](const ::testing::TestParamInfo<WindowMode>& info) {
                             const WindowMode& mode = info.param;
                             switch (mode.kind)
                             {
                             case WindowMode::FULL_SCREEN:
                                 return std::string("FullScreen");
                             case WindowMode::RESIZED:
                                 if (mode.width == RESIZED_WIDTH && mode.height == RESIZED_HEIGHT)
                                     return std::string("ResizedWindow");
                                 return "Window" + std::to_string(mode.width) + "x" + std::to_string(mode.height);
                             default:
                                 return std::string("GameSize");
                             }
                         });

// A backdrop holds the pixels of one window's size: once the window takes
// another, the frames show what their draws give there, through a backdrop
// composed anew or none, and back at the first size the kept one serves again.
TEST_F(GameScreenFramesDisplay, ABackdropComposedForOneWindowSizeIsNotDrawnInAnother)
{
    Renderer& renderer = *g_App->m_Renderer;
    ASSERT_TRUE(ShowGameScreen(GameScreens()[0], 30));
    renderer.SetRetainedFrames(false);
    const WindowMode modes[] = {WindowMode::GameSize(), WindowMode::Resized(RESIZED_WIDTH, RESIZED_HEIGHT),
                                WindowMode::FullScreen(), WindowMode::Resized(900, 700), WindowMode::GameSize()};
    for (const WindowMode& mode : modes)
    {
        const std::string where = WindowModeLabel(mode);
        ASSERT_TRUE(UseWindowMode(mode)) << where;
        // The window system's buffers take the new size within a few frames.
        for (int frame = 0; frame < 3; ++frame)
            g_App->m_TaskManager->UpdateAllTasks(20);
        // Long enough for the draws that stay the same to go into a backdrop.
        for (int frame = 1; frame <= 15; ++frame)
        {
            g_App->m_TaskManager->UpdateAllTasks(20);
            const std::vector<uint8_t> loop = Read();
            EXPECT_EQ(Differing(loop, DrawnWhole(false)), 0) << where << ", frame " << frame;
            renderer.SetRetainedFrames(false);
        }
    }
    renderer.SetRetainedFrames(true);
}

// The pixels a frame covers are counted in the view's pixels, whatever the
// scale: the backdrop drawn inside a box counts what a clear of the box
// counts, a quarter of the view for a quarter of the picture.
TEST_F(GameScreenFramesDisplay, TheBackdropInABoxCountsThePixelsAClearThereCounts)
{
    Renderer& renderer = *g_App->m_Renderer;
    ASSERT_TRUE(ShowGameScreen(GameScreens()[0], 30));
    renderer.SetRetainedFrames(false);
    const WindowMode modes[] = {WindowMode::GameSize(), WindowMode::FullScreen(),
                                WindowMode::Resized(RESIZED_WIDTH, RESIZED_HEIGHT), WindowMode::Resized(700, 600)};
    for (const WindowMode& mode : modes)
    {
        const std::string where = WindowModeLabel(mode);
        ASSERT_TRUE(UseWindowMode(mode)) << where;
        // Whole frames long enough for a backdrop to be composed (at the game's size at least).
        for (int frame = 0; frame < 15; ++frame)
            g_App->m_TaskManager->UpdateAllTasks(20);
        const Rectangle_t<int> v = g_App->m_GameWindow->GetViewport();
        const PixelBox box{v.x, v.y, v.x + v.width / 2, v.y + v.height / 2};
        const double quarter = static_cast<double>(box.Area()) * Width() * Height() / (v.width * v.height);
        VertexBufferSlice clear;
        clear.m_Kind = VertexBufferSlice::KIND_CLEAR;
        renderer.SetScissor(&box);
        renderer.TakePixelsDrawn();
        renderer.DrawBackdrop();
        const double backdrop = renderer.TakePixelsDrawn();
        renderer.RenderVertexBufferSlice(clear);
        const double cleared = renderer.TakePixelsDrawn();
        renderer.SetScissor(nullptr);
        renderer.ForgetShownFrame();
        EXPECT_NEAR(cleared, quarter, 1) << where;
        EXPECT_NEAR(backdrop, cleared, 1) << where << ": the backdrop in the clear's unit";
    }
    renderer.SetRetainedFrames(true);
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
