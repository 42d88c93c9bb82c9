// The power-up tray of a quest classic level on the game's own data and art,
// in the suite's window, clicked by xdotool as a player would: a super bomb
// picked up from the tray, carried under the pointer, fired on the board, and
// a second one put back by a click on another slot.
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/GameView.h"
#include "framework/SceneManager.h"
#include "main/BlockTypes.h"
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
        m_Profile->Stock(BLOCK_SUPER_BOMB) = 2;
        m_Profile->Stock(BLOCK_RAINBOW_BOMB) = 1;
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

    // Frames until the condition holds, at most the frames given; true when it did.
    bool FramesUntil(const std::function<bool()>& condition, int frames = 250)
    {
        return TestSupport::WaitFor(condition, [this] { Frame(); }, frames);
    }

    ::testing::AssertionResult ClickAt(int x, int y) { return m_Input.Click(x, y); }

    // The scene's held block: its own block child, not on any board.
    static BlockSprite* Held(SceneGameBase* scene)
    {
        for (GameNode* child = scene->GetFirstChild(); child; child = child->GetSibling())
            if (auto* block = dynamic_cast<BlockSprite*>(child); block && !dynamic_cast<PowerupTraySprite*>(child))
                return block;
        return nullptr;
    }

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
    ASSERT_TRUE(UseWindowInput());
    m_Scene = scene;
    m_Manager->GotoScene(scene);
    ASSERT_TRUE(FramesUntil([&] { return m_Manager->GetCurrentScene() == scene; }));
    if (!FramesUntil([&] { return scene->GetState() == eGameState::PLAYING; }, 100))
        scene->StartGame(1);
    ASSERT_TRUE(FramesUntil([&] { return scene->GetState() == eGameState::PLAYING; }, 500));

    auto* superBomb = dynamic_cast<PowerupTraySprite*>(scene->GetChild("TRAY_SUPERBOMB", true));
    auto* rainbow = dynamic_cast<PowerupTraySprite*>(scene->GetChild("TRAY_RAINBOWBOMB", true));
    ASSERT_TRUE(superBomb && rainbow);
    ASSERT_EQ(superBomb->GetCountLabel()->GetNumber(), 2);

    // Picked up: the count drops to 1 and the block rides under the pointer.
    const Point_t<int> slot = Centre(superBomb);
    ASSERT_TRUE(ClickAt(slot.x, slot.y));
    ASSERT_TRUE(FramesUntil([&] { return scene->GetPowerupTrayClickedType() == 80; })) << "the pick-up";
    EXPECT_EQ(superBomb->GetCountLabel()->GetNumber(), 1);
    EXPECT_EQ(m_Profile->Stock(BLOCK_SUPER_BOMB), 1);
    BlockSprite* held = Held(scene);
    ASSERT_TRUE(held);
    ASSERT_TRUE(m_Input.MoveTo(560, 260));
    const bool followed = FramesUntil([&] { return held->GetX() == 537.0f && held->GetY() == 237.0f; }, 50);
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
    // A click while blocks move is ignored.
    ASSERT_TRUE(FramesUntil([&] { return !board->BlocksMoving(); }));
    ASSERT_TRUE(ClickAt(static_cast<int>(cell.x), static_cast<int>(cell.y)));
    ASSERT_TRUE(FramesUntil([&] { return scene->GetPowerupTrayClickedType() == -1; }))
        << "fired";
    EXPECT_FALSE(held->IsVisible());
    EXPECT_EQ(m_Profile->Stock(BLOCK_SUPER_BOMB), 1) << "used";

    // Picked up again, and put back by a click on the next slot.
    ASSERT_TRUE(FramesUntil([&] { return scene->GetState() == eGameState::PLAYING; }, 500));
    ASSERT_TRUE(ClickAt(slot.x, slot.y));
    ASSERT_TRUE(FramesUntil([&] { return scene->GetPowerupTrayClickedType() == 80; }))
        << "the second pick-up";
    EXPECT_EQ(superBomb->GetCountLabel()->GetNumber(), 0);
    const Point_t<int> next = Centre(rainbow);
    ASSERT_TRUE(ClickAt(next.x, next.y));
    ASSERT_TRUE(FramesUntil([&] { return scene->GetPowerupTrayClickedType() == -1; })) << "put back";
    EXPECT_EQ(m_Profile->Stock(BLOCK_SUPER_BOMB), 1);
    EXPECT_EQ(superBomb->GetCountLabel()->GetNumber(), 1);
    EXPECT_EQ(m_Profile->Stock(BLOCK_RAINBOW_BOMB), 1) << "the second slot took no click";
}
