// The power-up tray of a quest classic level on the game's own data and art,
// in the suite's window, clicked by xdotool as a player would: a super bomb
// picked up from the tray, carried under the pointer, fired on the board, and
// a second one put back by a click on another slot.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/GameView.h"
#include "framework/SceneManager.h"
#include "game/display/WindowInputFixture.h"
#include "input/InputHandler.h"
#include "io/DataManager.h"
#include "io/PlayerManager.h"
#include "main/BlockSprite.h"
#include "main/GameBoardBase.h"
#include "main/PowerupTraySprite.h"
#include "main/QuarrixApp.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "platform/Platform.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceSection.h"
#include "scenes/SceneGameBase.h"
#include "utils/NumberLabel.h"

using namespace TZ2;

namespace
{
const char* const TITLE = "Quarrix power-up tray";

// The game's classes, its play scenes and its resource lists on the suite's
// window, renderer and message bus; the platform's events go to the game's
// view, and the current player is a profile with two super bombs.
class TrayDataFixture : public WindowInputFixture
{
protected:
    void SetUpResources() override
    {
        UseGameClassesAndResources();
        g_App->m_DataManager->AddFile("properties/dialogs.xml");
        g_App->m_DataManager->AddFile("properties/scenegame.xml");
        g_App->m_DataManager->Reload();

        g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        for (int i = 0; i < QuarrixPlayer::MODE_INTRO_COUNT; ++i)
            m_Profile->SetHideModeIntroDialog(i, true);
        m_Profile->m_SuperBombs = 2;
        m_Profile->m_RainbowBombs = 1;
        m_Profile->m_CurrentLand = 1;
        g_App->m_PlayerManager->AddPlayer(m_Profile);
    }
};

class PlaySceneTrayDisplay : public DisplayFixture<TrayDataFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open(TITLE); }

    void Frame()
    {
        while (Platform::DispatchOneSystemEvent())
        {
        }
        m_Driver.Frame(20);
        m_Manager->OnUpdate(20);
        // Other suites' windows on the same display may take the focus, which
        // pauses the level; the player here would simply resume.
        if (m_Scene && m_Scene->GetDialog("DIALOG_PAUSE"))
        {
            m_Scene->RemoveDialog("DIALOG_PAUSE");
            SceneGameBase::OnDialogMenuOrPauseClosed(m_Scene, nullptr);
        }
        DrawTree(m_Driver, Color(0xFF000000u));
    }

    // Frames of about 20 ms each until the condition holds; true when it did.
    bool FramesUntil(const std::function<bool()>& condition, int frames = 250)
    {
        for (int i = 0; i < frames; ++i)
        {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Frame();
        }
        return condition();
    }

    // xdotool on the suite's window: the pointer to the point, and a click there when asked.
    // Other suites open windows on the same screen meanwhile, so ours is raised
    // first, and focused: the game takes pointer moves only in a focused window.
    void Pointer(int x, int y, bool click)
    {
        ASSERT_FALSE(m_Window.empty());
        const std::string command = "xdotool windowraise " + m_Window + " windowfocus " + m_Window +
                                    " mousemove --window " + m_Window + " " +
                                    std::to_string(x) + " " +
                                    std::to_string(y) + (click ? " sleep 0.1 click 1" : "");
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // A click that a pause (another window took the focus) or a busy X
    // server swallowed is made again.
    bool ClickUntil(int x, int y, const std::function<bool()>& condition)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            Pointer(x, y, true);
            if (FramesUntil(condition, 100))
                return true;
        }
        return false;
    }

    static Point_t<int> Centre(Sprite* sprite)
    {
        const Point_t<float> at = sprite->ToGlobal(sprite->GetWidth() / 2, sprite->GetHeight() / 2);
        return Point_t<int>(static_cast<int>(at.x), static_cast<int>(at.y));
    }

    // The scene's held block: its own block child, not on any board.
    static BlockSprite* Held(SceneGameBase* scene)
    {
        for (GameNode* child = scene->GetFirstChild(); child; child = child->GetSibling())
            if (auto* block = dynamic_cast<BlockSprite*>(child); block && !dynamic_cast<PowerupTraySprite*>(child))
                return block;
        return nullptr;
    }

    std::string m_Window;
    SceneGameBase* m_Scene = nullptr;
};
} // namespace

TEST_F(PlaySceneTrayDisplay, ASuperBombIsPickedUpCarriedFiredAndPutBackByClicks)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    Load("default");
    Load("scenegamebase");
    auto* scene = dynamic_cast<SceneGameBase*>(m_Manager->CreateScene("SCENE_GAME_CLASSIC"));
    ASSERT_TRUE(scene);
    scene->SetPaletteNumber(1);
    scene->SetQuestMode(true);
    scene->SetGameData(MapNodeData(), 1);
    scene->SetMode(eGameMode::CLASSIC);
    const std::string window = Capture(std::string("xdotool search --name '^") + TITLE + "$' | head -n 1");
    ASSERT_FALSE(window.empty()) << "xdotool finds the suite's window";
    m_Window = window.substr(0, window.find('\n'));
    std::system(("xdotool windowraise " + m_Window + " windowfocus " + m_Window).c_str());
    m_Scene = scene;
    m_Manager->GotoScene(scene);
    ASSERT_TRUE(FramesUntil([&] { return m_Manager->GetCurrentScene() == scene; }));
    if (!FramesUntil([&] { return scene->GetState() == eGameState::PLAYING; }, 100))
        scene->StartGame(1);
    ASSERT_TRUE(FramesUntil([&] { return scene->GetState() == eGameState::PLAYING; }, 500));

    ASSERT_EQ(std::system(("xdotool windowraise " + m_Window).c_str()), 0);

    auto* superBomb = dynamic_cast<PowerupTraySprite*>(scene->GetChild("TRAY_SUPERBOMB", true));
    auto* rainbow = dynamic_cast<PowerupTraySprite*>(scene->GetChild("TRAY_RAINBOWBOMB", true));
    ASSERT_TRUE(superBomb && rainbow);
    ASSERT_EQ(superBomb->GetCountLabel()->GetNumber(), 2);

    // Picked up: the count drops to 1 and the block rides under the pointer.
    const Point_t<int> slot = Centre(superBomb);
    ASSERT_TRUE(ClickUntil(slot.x, slot.y, [&] { return scene->GetPowerupTrayClickedType() == 80; })) << "the pick-up";
    EXPECT_EQ(superBomb->GetCountLabel()->GetNumber(), 1);
    EXPECT_EQ(m_Profile->m_SuperBombs, 1);
    BlockSprite* held = Held(scene);
    ASSERT_TRUE(held);
    // A move another window took is made again; the X server may bring it
    // late on a busy machine, so each try waits in wall time.
    bool followed = false;
    for (int attempt = 0; attempt < 3 && !followed; ++attempt)
    {
        Pointer(560, 260, false);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
        while (!(followed = held->GetX() == 537.0f && held->GetY() == 237.0f) &&
               std::chrono::steady_clock::now() < until)
        {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(followed) << held->GetX() << "," << held->GetY();
    EXPECT_TRUE(held->IsVisible());
    for (int i = 0; i < 3; ++i)
        Frame();
    const Shot shot;
    shot.Save("game-powerup-tray-held");
    // Something of the held block is drawn a little below and right of its corner.
    int bright = 0;
    for (int y = 242; y < 270; ++y)
        for (int x = 542; x < 570; ++x)
        {
            const Rgb c = shot.At(x, y);
            bright += c.r + c.g + c.b > 150;
        }
    EXPECT_GT(bright, 50) << "the held block under the pointer";

    // Fired on a block of the board.
    GameBoardBase* board = scene->GetBoards()[0].get();
    Point_t<float> cell(-1, -1);
    for (int row = 1; row < board->GetRows() && cell.x < 0; ++row)
        for (int column = 0; column < board->GetColumns() && cell.x < 0; ++column)
            if (board->GetGridValue(row, column) >= 0)
                cell = board->GetScreenCoordinatesFromRowColumn(row, column, true);
    ASSERT_GE(cell.x, 0.0f) << "a block on the board";
    ASSERT_TRUE(ClickUntil(static_cast<int>(cell.x), static_cast<int>(cell.y),
                           [&] { return scene->GetPowerupTrayClickedType() == -1; }))
        << "fired";
    EXPECT_FALSE(held->IsVisible());
    EXPECT_EQ(m_Profile->m_SuperBombs, 1) << "used";

    // Picked up again, and put back by a click on the next slot.
    ASSERT_TRUE(FramesUntil([&] { return scene->GetState() == eGameState::PLAYING; }, 500));
    ASSERT_TRUE(ClickUntil(slot.x, slot.y, [&] { return scene->GetPowerupTrayClickedType() == 80; }))
        << "the second pick-up";
    EXPECT_EQ(superBomb->GetCountLabel()->GetNumber(), 0);
    const Point_t<int> next = Centre(rainbow);
    ASSERT_TRUE(ClickUntil(next.x, next.y, [&] { return scene->GetPowerupTrayClickedType() == -1; })) << "put back";
    EXPECT_EQ(m_Profile->m_SuperBombs, 1);
    EXPECT_EQ(superBomb->GetCountLabel()->GetNumber(), 1);
    EXPECT_EQ(m_Profile->m_RainbowBombs, 1) << "the second slot took no click";
}
