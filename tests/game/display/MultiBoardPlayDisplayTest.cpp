// Multi-board play and the puzzle as a player sees them, on the game's own
// data and art in the suite's window, with clicks and keys made by xdotool on
// the window: the developer launch screen starts classic against the computer,
// whose cursor moves and whose board loses a group; quick play starts double
// classic, where a group clicked on each board raises the one score and the
// space bar over the right board pushes only that board; the launch screen
// starts the puzzle, where the hint plays the first stored move and undo
// brings the start back. Screenshots stay in the build's test output.
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/GameView.h"
#include "framework/SceneManager.h"
#include "game/display/KeptShot.h"
#include "game/display/WindowInputFixture.h"
#include "input/InputHandler.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "io/PlayerManager.h"
#include "main/BlockTypes.h"
#include "main/GameBoardPuzzle.h"
#include "main/QuarrixApp.h"
#include "main/QuarrixAI.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "platform/Platform.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceSection.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneGamePuzzle.h"
#include "sprite/Button.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
const char* const TITLE = "Quarrix multi-board play";

// A way into the play scenes that does not wait for sections, which the
// test loads itself.
const char* const STAND_INS = R"(<?xml version="1.0" encoding="utf-8" ?>
<root><Node id="scenes">
  <FadeBlackTransition id="TRANSITION_TIP" wait="false" />
  <FadeBlackTransition id="TRANSITION_TIP_NODELAY" wait="false" />
</Node></root>
)";

// Frames from a launch button's click to play: the transition's fade to black
// and back, and the level's start with its blocks coming in.
const int PLAY_START_FRAMES = 1000;

// The game's classes, stores and resource lists on the suite's window, a
// current profile with every introduction hidden, and the platform's events
// going to the game's view.
class PlayDataFixture : public WindowInputFixture
{
protected:
    void SetUpResources() override
    {
        UseGameClassesAndResources();
        ObjectFactory& factory = *g_App->m_ObjectFactory;

        const std::string scratch = TestSupport::MakeScratchDir("multiboard-display");
        std::ofstream(scratch + "/standins.xml") << STAND_INS;
        // The string table and tuning values, collected as the stores are read.
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        for (const char* type : {"Integer", "Double", "Float", "Boolean", "String", "Node", "Vector"})
            factory.SetFactory(type, g_App->m_BasicProperties);
        for (const char* store : {"properties/strings.xml", "properties/scenes.xml", "properties/scenegame.xml",
                                  "properties/dialogs.xml"})
            g_App->m_DataManager->AddFile(store);
        g_App->m_DataManager->AddFile(scratch + "/standins.xml");
        g_App->m_DataManager->Reload();

        g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        for (int i = 0; i < QuarrixPlayer::MODE_INTRO_COUNT; ++i)
            m_Profile->SetHideModeIntroDialog(i, true);
        g_App->m_PlayerManager->AddPlayer(m_Profile);
    }
};

class MultiBoardPlayDisplay : public DisplayFixture<PlayDataFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open(TITLE); }

    void SetUp() override
    {
        DisplayFixture<PlayDataFixture>::SetUp();
        UseDisplay();
        if (HasFatalFailure())
            return;
        for (const char* section : {"default", "scenemap", "scenequickplay", "scenegamebase", "scenegameclassic",
                                    "scenegamepuzzle", "scenegamedoubleclassic"})
            Load(section);
        ASSERT_TRUE(UseWindowInput());
    }

    // The platform's pending events, then a frame with the scene switch and a drawing.
    void Frame()
    {
        while (Platform::DispatchOneSystemEvent())
        {
        }
        m_Driver.Frame(20);
        m_Manager->OnUpdate(20);
        DrawTree(m_Driver, Color(0xFF000000u));
    }

    // Frames until the condition holds, at most the frames given; true when it held.
    bool FramesUntil(const std::function<bool()>& condition, int frames = 150)
    {
        return TestSupport::WaitFor(condition, [this] { Frame(); }, frames);
    }

    ::testing::AssertionResult ClickAt(float x, float y)
    {
        return m_Input.Click(static_cast<int>(x), static_cast<int>(y));
    }

    ::testing::AssertionResult ClickButton(GameNode* root, const std::string& name)
    {
        GameNode* button = root->GetChild(name, true);
        if (!button)
            return ::testing::AssertionFailure() << "no " << name;
        return ClickOn(button);
    }

    template <class T = SceneGameBase>
    T* Current()
    {
        return dynamic_cast<T*>(m_Manager->GetCurrentScene());
    }

    // Switches straight to a front-end scene.
    void Goto(const char* description)
    {
        Scene* scene = m_Manager->CreateScene(description);
        ASSERT_TRUE(scene) << description;
        m_Manager->GotoScene(scene);
        for (int i = 0; i < 5; ++i)
            Frame();
    }

    static int Blocks(GameBoardBase* board)
    {
        int n = 0;
        for (int row = 1; row < board->GetRows(); ++row)
            for (int column = 0; column < board->GetColumns(); ++column)
                n += board->GetGridValue(row, column) != BLOCK_EMPTY;
        return n;
    }

    // The window's picture, kept with the other end-to-end screenshots.
    static void Keep(const std::string& name) { KeepShot(Shot(), name, false, "multiboard"); }
};

TEST_F(MultiBoardPlayDisplay, TheLaunchScreenStartsClassicAgainstTheComputerWhichPlaysItsBoard)
{
    if (HasFatalFailure())
        return;
    Goto("SCENE_MAP");
    ASSERT_TRUE(ClickButton(m_Manager->GetCurrentScene(), "BUTTON_PLAY_CLASSIC_VS"));
    ASSERT_TRUE(FramesUntil([&] {
        SceneGameBase* game = Current();
        return game && game->GetState() == eGameState::PLAYING;
    }, PLAY_START_FRAMES)) << "the click did not start classic against the computer";
    SceneGameBase* game = Current();
    ASSERT_EQ(game->GetMode(), eGameMode::CLASSIC_VS_COMPUTER);
    QuarrixAI* ai = game->GetComputerOpponent();
    ASSERT_TRUE(ai && ai->GetCursor());
    GameBoardBase* computer = game->GetBoards()[0].get();
    const int before = Blocks(computer);
    Keep("multiboard-versus-start");
    // Within 15 s of play.
    EXPECT_TRUE(FramesUntil([&] { return Blocks(computer) < before; }, 750)) << "the computer took no group";
    EXPECT_FALSE(ai->GetCursor()->GetX() == 700.0f && ai->GetCursor()->GetY() == 300.0f);
    for (int i = 0; i < 10; ++i)
        Frame();
    Keep("multiboard-versus-played");
}

TEST_F(MultiBoardPlayDisplay, QuickPlayDoubleClassicSharesOneScoreAndTheSpaceBarPushesTheBoardUnderThePointer)
{
    if (HasFatalFailure())
        return;
    m_Profile->SetQuickPlayModeUnlockStatus(4, true);
    Goto("SCENE_QUICKPLAY");
    ASSERT_TRUE(ClickButton(m_Manager->GetCurrentScene(), "BUTTON_PLAY_DOUBLECLASSIC"));
    ASSERT_TRUE(FramesUntil([&] {
        SceneGameBase* game = Current();
        return game && game->GetState() == eGameState::PLAYING;
    }, PLAY_START_FRAMES)) << "the click did not start double classic";
    SceneGameBase* game = Current();
    ASSERT_EQ(game->GetMode(), eGameMode::DOUBLE_CLASSIC);
    ASSERT_EQ(game->GetBoards().size(), 2u);
    Keep("multiboard-double-start");

    // A group on each board, clicked by the player: the one score rises each time.
    for (int i = 0; i < 2; ++i)
    {
        GameBoardBase* board = game->GetBoards()[static_cast<size_t>(i)].get();
        ASSERT_TRUE(FramesUntil([&] { return !board->BlocksMoving(); }, 200));
        Point_t<int> cell;
        ASSERT_GT(board->FindBiggestGroup(cell), 2) << "board " << i << " has a group";
        // A block that still moves takes no click.
        ASSERT_TRUE(FramesUntil([&] { return !board->IsMoving(cell.y, cell.x); }, 200));
        const Point_t<float> at = board->GetScreenCoordinatesFromRowColumn(cell.y, cell.x, true);
        const int score = game->GetScore();
        EXPECT_TRUE(ClickAt(at.x, at.y));
        EXPECT_TRUE(FramesUntil([&] { return game->GetScore() > score; })) << "board " << i;
    }
    for (int i = 0; i < 10; ++i)
        Frame();
    Keep("multiboard-double-clicked");

    // The space bar with the pointer over the right board pushes its row only.
    GameBoardBase* left = game->GetBoards()[0].get();
    GameBoardBase* right = game->GetBoards()[1].get();
    ASSERT_TRUE(FramesUntil([&] { return !left->BlocksMoving() && !right->BlocksMoving(); }, 200));
    const Point_t<float> over = right->GetScreenCoordinatesFromRowColumn(12, 6, true);
    const int leftTop = Blocks(left);
    const int rightTop = Blocks(right);
    ASSERT_TRUE(m_Input.MoveTo(static_cast<int>(over.x), static_cast<int>(over.y)));
    ASSERT_TRUE(m_Input.Key("space"));
    const bool pushed = FramesUntil([&] { return Blocks(right) > rightTop; }, 50);
    EXPECT_TRUE(pushed) << "the right board's feed row came up";
    EXPECT_EQ(Blocks(left), leftTop) << "the left board stays";
    Keep("multiboard-double-space");
}

TEST_F(MultiBoardPlayDisplay, TheLaunchScreenStartsThePuzzleWhoseHintPlaysAndWhoseUndoRestores)
{
    if (HasFatalFailure())
        return;
    m_Profile->Stock(BLOCK_HINT) = 3;
    Goto("SCENE_MAP");
    ASSERT_TRUE(ClickButton(m_Manager->GetCurrentScene(), "BUTTON_PLAY_PUZZLE"));
    ASSERT_TRUE(FramesUntil([&] {
        SceneGameBase* game = Current();
        return game && game->GetState() == eGameState::PLAYING;
    }, PLAY_START_FRAMES)) << "the click did not start the puzzle";
    auto* game = Current<SceneGamePuzzle>();
    ASSERT_TRUE(game);
    auto* board = dynamic_cast<GameBoardPuzzle*>(game->GetBoards()[0].get());
    ASSERT_TRUE(board && board->HasSolution());
    ASSERT_TRUE(FramesUntil([&] { return !board->BlocksMoving(); }, 300));
    const int start = Blocks(board);
    Keep("multiboard-puzzle-start");

    // The hint plays the first stored move.
    ASSERT_TRUE(ClickButton(game, "BUTTON_PUZZLE_HINT"));
    ASSERT_TRUE(FramesUntil([&] { return board->GetHintIndex() >= 1; }))
        << "the hint did not start";
    EXPECT_EQ(m_Profile->Stock(BLOCK_HINT), 2);
    EXPECT_TRUE(FramesUntil([&] { return Blocks(board) < start; }, 200));
    Keep("multiboard-puzzle-hint");

    // Once the demonstration is over, a move of the player's own, then undo.
    ASSERT_TRUE(FramesUntil([&] { return !board->IsShowingHint() && !board->IsHintPending() && !board->BlocksMoving(); },
                            3000));
    // A click while blocks move, or on a block that still moves, is ignored
    // (the rules of a click): the undone demonstration's blocks have come
    // back, and the one clicked stands still; it settles a while after the
    // board as a whole.
    const GameBoardPuzzle::Move first = board->GetSolution().front();
    ASSERT_TRUE(FramesUntil(
        [&] {
            return Blocks(board) == start && game->GetState() == eGameState::PLAYING &&
                   !board->BlocksMoving() && !board->IsMoving(first.row, first.column);
        },
        300));
    const Point_t<float> at = board->GetScreenCoordinatesFromRowColumn(first.row, first.column, true);
    ASSERT_TRUE(ClickAt(at.x, at.y));
    ASSERT_TRUE(FramesUntil([&] { return Blocks(board) < start; })) << "the player's move";
    ASSERT_TRUE(FramesUntil([&] { return !board->BlocksMoving(); }, 200));
    auto* undo = dynamic_cast<Button*>(game->GetChild("BUTTON_PUZZLE_UNDO", true));
    ASSERT_TRUE(undo);
    EXPECT_TRUE(undo->IsEnabled());
    Keep("multiboard-puzzle-moved");
    EXPECT_TRUE(ClickButton(game, "BUTTON_PUZZLE_UNDO"));
    EXPECT_TRUE(FramesUntil([&] { return Blocks(board) == start; }))
        << "undo brought the start back";
    for (int i = 0; i < 20; ++i)
        Frame();
    Keep("multiboard-puzzle-undone");
}
} // namespace
