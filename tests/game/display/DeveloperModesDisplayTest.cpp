// The developer modes reached from the developer launch screen on the game's
// own data and art, in the suite's window, driven as a player drives them:
// xdotool clicks, drags and types on the window and the platform's events
// carry them to the scenes. The tiny board must stand whole on the screen;
// the puzzle editor paints, tests and edits a puzzle, names it and steps its
// palette, and goes back. Screenshots stay in the artefacts folder.
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "dialogs/DialogPuzzleNameInput.h"
#include "framework/GameView.h"
#include "framework/SceneManager.h"
#include "game/display/KeptShot.h"
#include "game/display/WindowInputFixture.h"
#include "input/InputHandler.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "main/BlockTypes.h"
#include "main/EditorBlockTypeButton.h"
#include "main/GameBoardPuzzleEditor.h"
#include "main/GameBoardTiny.h"
#include "main/QuarrixApp.h"
#include "math/Color.h"
#include "message/iMessageListener.h"
#include "platform/Platform.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceSection.h"
#include "resources/ResourceSound.h"
#include "scenes/SceneGamePuzzleEditor.h"
#include "scenes/SceneMap.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
const char* const TITLE = "Quarrix developer modes";

// A screen change that does not wait: the test loads every section first.
const char* const STAND_INS = R"(<?xml version="1.0" encoding="utf-8" ?>
<root><Node id="scenes">
  <FadeBlackTransition id="TRANSITION_TIP" wait="false" />
</Node></root>
)";

const char* const SECTIONS[] = {"default",         "scenemap",      "scenegamebase",
                                "scenegamepuzzle", "scenegametiny", "scenegamepuzzleeditor"};

// The game's classes, stores and resource lists on the suite's window,
// renderer and message bus; the platform's events go to the game's view.
class DeveloperModesFixture : public WindowInputFixture
{
protected:
    void SetUpResources() override
    {
        UseGameClassesAndResources();

        const std::string scratch = TestSupport::MakeScratchDir("developer-modes-display");
        std::ofstream(scratch + "/standins.xml") << STAND_INS;
        for (const char* file : {"properties/scenes.xml", "properties/scenegame.xml", "properties/dialogs.xml"})
            g_App->m_DataManager->AddFile(file);
        g_App->m_DataManager->AddFile(scratch + "/standins.xml");
        g_App->m_DataManager->Reload();

        // The captions the editor and the name dialog read from the string table.
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        const std::pair<const char*, const char*> strings[] = {
            {"CTEXT_OK", "OK"},           {"CTEXT_CANCEL", "Cancel"},        {"CTEXT_GAME_SCORE", "Score"},
            {"CTEXT_GAME_LEVEL", "Level"}, {"CTEXT_GAME_LINES_LEFT", "Lines"}, {"CTEXT_GAME_PAUSE", "Pause"},
            {"CTEXT_GAME_MENU", "Menu"},   {"CTEXT_DIGIT_GROUPING_SYMBOL", ","}};
        for (const auto& text : strings)
            g_App->m_BasicProperties->m_StringProperties[text.first] = text.second;
    }

    void TearDown() override
    {
        if (g_App)
            g_App->m_BasicProperties.reset();
        WindowInputFixture::TearDown();
    }
};

class DeveloperModesDisplay : public DisplayFixture<DeveloperModesFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open(TITLE); }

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

    // Frames until the condition holds, at most the frames given; true when it did.
    bool Until(const std::function<bool()>& condition, int frames = 150)
    {
        return TestSupport::WaitFor(condition, [this] { Frame(); }, frames);
    }

    // The launch screen, shown, with xdotool's handle on the window.
    SceneMap* StartAtLaunchScreen()
    {
        for (const char* section : SECTIONS)
            Load(section);
        auto* map = dynamic_cast<SceneMap*>(m_Manager->CreateScene("SCENE_MAP"));
        EXPECT_TRUE(map);
        if (!map)
            return nullptr;
        m_Manager->GotoScene(map);
        EXPECT_TRUE(Until([&] { return map->IsActive(); }));
        EXPECT_TRUE(UseWindowInput());
        return map;
    }

    // Frames for the input's effects to show.
    void Settle()
    {
        for (int i = 0; i < 10; ++i)
            Frame();
    }

    // The shot in the test output and among the kept artefacts.
    static void Keep(const Shot& shot, const std::string& name) { KeepShot(shot, name, false, "developer-modes"); }
};

// ---- Tiny board ----

TEST_F(DeveloperModesDisplay, TheTinyBoardStandsWholeOnTheScreen)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    SceneMap* map = StartAtLaunchScreen();
    ASSERT_TRUE(map);
    SceneGameBase* game = nullptr;
    ASSERT_TRUE(ClickOn(map->GetChild("BUTTON_PLAY_TINY", true)));
    ASSERT_TRUE(Until([&] {
        game = dynamic_cast<SceneGameBase*>(m_Manager->GetCurrentScene());
        return game != nullptr;
    })) << "the click did not start the tiny mode";
    EXPECT_EQ(game->GetMode(), eGameMode::TINY);
    EXPECT_EQ(game->GetLevel(), 15);
    ASSERT_EQ(game->GetBoards().size(), 1u);
    auto* board = dynamic_cast<GameBoardTiny*>(game->GetBoards()[0].get());
    ASSERT_TRUE(board);
    // The blocks come in, then the shot.
    for (int i = 0; i < 150; ++i)
        Frame();
    const Shot shot;
    Keep(shot, "developer-tiny-board");

    EXPECT_EQ(board->GetRows(), 24);
    EXPECT_EQ(board->GetColumns(), 18);
    const Rectangle_t<float> rect = board->GetGameBoardRect();
    EXPECT_LT(rect.y + rect.height, 768.0f) << "the bottom row stands above line 768";
    // The bottom row's blocks are drawn: most of its band is lit.
    const int top = static_cast<int>(rect.y + rect.height) - 18;
    const int bottom = static_cast<int>(rect.y + rect.height) - 3;
    const int left = static_cast<int>(rect.x) + 2;
    const int right = static_cast<int>(rect.x + rect.width) - 2;
    EXPECT_GT(shot.Lit(left, top, right, bottom), (right - left) * (bottom - top) / 2);
    // Each block is a small one.
    BlockSprite* block = board->GetBlockSprite(0, 0);
    ASSERT_TRUE(block);
    EXPECT_LT(block->GetWidth(), 24.0f);
}

// ---- Puzzle editor ----

TEST_F(DeveloperModesDisplay, ThePuzzleEditorPaintsTestsNamesAndGoesBack)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    SceneMap* map = StartAtLaunchScreen();
    ASSERT_TRUE(map);
    SceneGamePuzzleEditor* editor = nullptr;
    ASSERT_TRUE(ClickOn(map->GetChild("BUTTON_PLAY_PUZZLE_EDITOR", true)));
    ASSERT_TRUE(Until([&] {
        editor = dynamic_cast<SceneGamePuzzleEditor*>(m_Manager->GetCurrentScene());
        return editor != nullptr;
    })) << "the click did not start the editor";
    for (int i = 0; i < 10; ++i)
        Frame();
    GameBoardPuzzleEditor* board = editor->GetEditorBoard();
    ASSERT_TRUE(board);
    Keep(Shot(), "developer-puzzle-editor-start");
    auto cell = [&](int row, int column) { return board->GetScreenCoordinatesFromRowColumn(row, column, true); };
    auto paintDrag = [&](const std::vector<std::pair<int, int>>& cells) {
        Point_t<float> at = cell(cells.front().first, cells.front().second);
        ASSERT_TRUE(m_Input.Press(static_cast<int>(at.x), static_cast<int>(at.y)));
        for (size_t i = 1; i < cells.size(); ++i)
        {
            at = cell(cells[i].first, cells[i].second);
            ASSERT_TRUE(m_Input.MoveTo(static_cast<int>(at.x), static_cast<int>(at.y)));
        }
        ASSERT_TRUE(m_Input.Release());
        Settle();
    };
    const auto& palette = editor->GetBlockTypeButtons();

    // Colour 2 from the palette: one cell clicked, then a drag over three.
    ASSERT_TRUE(ClickOn(palette[1].get()));
    ASSERT_TRUE(Until([&] { return board->GetSelectedBlockType() == 2; }));
    EXPECT_TRUE(palette[1]->IsHighlighted());
    EXPECT_FALSE(palette[0]->IsHighlighted());
    paintDrag({{0, 0}});
    paintDrag({{0, 1}, {0, 2}, {0, 3}});
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(board->GetGridValue(0, column), 2) << column;
    // Colour 0 over them, dragged.
    ASSERT_TRUE(ClickOn(palette[0].get()));
    ASSERT_TRUE(Until([&] { return board->GetSelectedBlockType() == 0; }));
    paintDrag({{1, 0}, {1, 1}, {1, 2}});
    EXPECT_EQ(board->GetGridValue(1, 2), 0);

    // I, then colour 4 painted twice on one cell in insert mode: the column
    // is pushed up from it.
    ASSERT_TRUE(m_Input.Key("i"));
    ASSERT_TRUE(Until([&] { return board->IsInsertMode(); }, 20)) << "I turns insert mode on";
    EXPECT_TRUE(editor->GetChild("INSERT_ICON", true)->IsVisible());
    ASSERT_TRUE(ClickOn(palette[2].get()));
    ASSERT_TRUE(Until([&] { return board->GetSelectedBlockType() == 4; }));
    paintDrag({{0, 6}});
    paintDrag({{0, 6}});
    EXPECT_EQ(board->GetGridValue(0, 6), 4);
    EXPECT_EQ(board->GetGridValue(1, 6), 4);
    std::vector<int> painted;
    for (int r = 0; r < board->GetRows(); ++r)
        for (int c = 0; c < board->GetColumns(); ++c)
            painted.push_back(board->GetGridValue(r, c));
    Keep(Shot(), "developer-puzzle-editor-painted");

    // The test: the row of four colour 2 blocks is taken away.
    ASSERT_TRUE(ClickOn(editor->GetChild("BUTTON_PUZZLEEDITOR_TEST", true)));
    ASSERT_TRUE(Until([&] { return editor->GetEditorMode() == SceneGamePuzzleEditor::MODE_TEST; }));
    EXPECT_FALSE(palette[0]->IsVisible());
    const Point_t<float> group = cell(0, 3);
    ASSERT_TRUE(m_Input.MoveTo(static_cast<int>(group.x), static_cast<int>(group.y)));
    Settle();
    ASSERT_TRUE(m_Input.Click(static_cast<int>(group.x), static_cast<int>(group.y)));
    ASSERT_TRUE(Until([&] { return board->GetGridValue(0, 3) == BLOCK_EMPTY; }, 100)) << "the group went";
    for (int i = 0; i < 60; ++i)
        Frame();
    Keep(Shot(), "developer-puzzle-editor-test");

    // Editing again: the painted grid is back as it was.
    ASSERT_TRUE(ClickOn(editor->GetChild("BUTTON_PUZZLEEDITOR_EDIT", true)));
    ASSERT_TRUE(Until([&] { return editor->GetEditorMode() == SceneGamePuzzleEditor::MODE_EDIT; }));
    std::vector<int> back;
    for (int r = 0; r < board->GetRows(); ++r)
        for (int c = 0; c < board->GetColumns(); ++c)
            back.push_back(board->GetGridValue(r, c));
    EXPECT_EQ(back, painted);
    EXPECT_TRUE(editor->GetChild("INSERT_ICON", true)->IsVisible()) << "insert mode was left on";

    // The name, typed with blanks around it and confirmed with Return.
    ASSERT_TRUE(ClickOn(editor->GetChild("BUTTON_PUZZLE_NAME", true)));
    ASSERT_TRUE(Until([&] { return editor->GetDialog("DIALOG_PUZZLENAME") != nullptr; }));
    auto* dialog = dynamic_cast<DialogPuzzleNameInput*>(editor->GetDialog("DIALOG_PUZZLENAME"));
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(Until([&] { return dialog->IsInputListenerActive(); }, 100)) << "the dialog faded in";
    ASSERT_TRUE(m_Input.Type("  Cave  "));
    Settle();
    Keep(Shot(), "developer-puzzle-editor-name-dialog");
    ASSERT_TRUE(m_Input.Key("Return"));
    ASSERT_TRUE(Until([&] { return editor->GetDialog("DIALOG_PUZZLENAME") == nullptr; }, 100))
        << "Return closed the dialog";
    EXPECT_EQ(editor->GetPuzzleName(), UTF8String("Cave"));
    ASSERT_TRUE(editor->GetPuzzleNameLabel());
    EXPECT_TRUE(editor->GetPuzzleNameLabel()->IsVisible());
    EXPECT_EQ(editor->GetPuzzleNameLabel()->GetText(), UTF8String("Cave"));

    // P: the next palette.
    auto* number = dynamic_cast<Label*>(editor->GetChild("LABEL_PALETTE_NUMBER", true));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->GetText(), UTF8String("0"));
    ASSERT_TRUE(m_Input.Key("p"));
    EXPECT_TRUE(Until([&] { return number->GetText() == UTF8String("1"); }, 20));
    for (int i = 0; i < 5; ++i)
        Frame();
    Keep(Shot(), "developer-puzzle-editor-named");

    // Back to the launch screen.
    ASSERT_TRUE(ClickOn(editor->GetChild("BUTTON_BACK_TO_MENU", true)));
    ASSERT_TRUE(Until([&] { return dynamic_cast<SceneMap*>(m_Manager->GetCurrentScene()) != nullptr; }))
        << "the launch screen is back";
}
} // namespace
