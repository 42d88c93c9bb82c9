// The puzzle editor built from the game's own descriptions on a manual clock:
// how it enters, what each mode shows, its commands and keys sent as a
// player makes them through the input handler, painting and testing a
// puzzle, and the puzzle name dialog typed into.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogPuzzleNameInput.h"
#include "input/KeyboardMessageData.h"
#include "main/BlockTypes.h"
#include "main/EditorBlockTypeButton.h"
#include "main/GameBoardPuzzleEditor.h"
#include "modifier/ModifierGroup.h"
#include "node/GameTree.h"
#include "scenes/SceneGamePuzzleEditor.h"
#include "scenes/SceneMap.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "sprite/LabelInput.h"
#include "game/display/PlaySceneFixture.h"

using namespace TZ2;

namespace
{
const float PI = 3.14159265f;
// The tolerance is absolute, so the one check serves both positions and angles in radians; a
// difference of 0.01 or more counts as different.
bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }

using Grid = std::vector<std::vector<int>>;

// Drives the editor through m_Input, the way a player would, and reads the result back from the
// scene and its board. EnterEditor must have succeeded before the other helpers are used, because
// they dereference m_Editor without checking it.
class PuzzleEditorSceneTest : public PlayTest::PlaySceneFixture
{
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the inherited one, so it has to be called explicitly, and it
        // comes before the steps that build on it.
        PlaySceneFixture::SetUp();
        StartPlay();
        LoadSection("scenegamepuzzle");
        AddProfile();
    }

    // The editor as the developer launch screen makes it, shown.
    SceneGamePuzzleEditor* EnterEditor()
    {
        Scene* built = g_App->m_SceneManager->CreateScene("SCENE_GAME_PUZZLE_EDITOR", "");
        auto* editor = dynamic_cast<SceneGamePuzzleEditor*>(built);
        // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded here and null is returned. Callers stop the test by asserting on the result.
        EXPECT_TRUE(editor);
        if (!editor)
            return nullptr;
        g_App->m_SceneManager->GotoScene(built);
        // Two frames run between asking for the scene and checking that it is active.
        Frame();
        Frame();
        EXPECT_TRUE(editor->IsActive());
        // This is set even if the activity check above failed, since EXPECT does not stop the
        // function.
        m_Editor = editor;
        return editor;
    }

    GameBoardPuzzleEditor& Board() { return *m_Editor->GetEditorBoard(); }

    // Gives null both when no node has the name and when the node is not a T. Callers that use the
    // result directly rely on the name and type being right.
    template <class T = GameNode> T* Child(const char* name)
    {
        return dynamic_cast<T*>(m_Editor->GetChild(name, true));
    }

    // A click in the middle of a node on screen.
    void ClickOn(Sprite* sprite)
    {
        // A fatal failure here leaves this helper alone, not the test that called it; the test
        // carries on without the click.
        ASSERT_TRUE(sprite);
        // The middle is worked out in the sprite's own coordinates, then converted to the global
        // ones that the input takes.
        const Point_t<float> at = sprite->ToGlobal(sprite->GetWidth() / 2, sprite->GetHeight() / 2);
        m_Input->Click(at.x, at.y);
        Frame();
    }
    // A wrong name or a node that is no Sprite arrives as null and is reported by the check in
    // ClickOn.
    void ClickButton(const char* name) { ClickOn(Child<Sprite>(name)); }
    // The index is a place in the list of buttons, not a block type: index 1 selects type 2. It is
    // not range-checked.
    void ClickPalette(int index) { ClickOn(m_Editor->GetBlockTypeButtons()[index].get()); }

    // The middle of a cell of the board on screen.
    Point_t<float> Cell(int row, int column) { return Board().GetScreenCoordinatesFromRowColumn(row, column, true); }

    // A press on one cell, a drag over the others, a release on the last.
    void Paint(const std::vector<std::pair<int, int>>& cells)
    {
        // The list must hold at least one cell, because front() on an empty vector is undefined.
        // Pairs are row first, then column.
        const Point_t<float> first = Cell(cells.front().first, cells.front().second);
        m_Input->MouseMove(first.x, first.y);
        m_Input->LeftDown(first.x, first.y);
        // With a single cell the loop below does not run, so the release lands where the press
        // was.
        Point_t<float> last = first;
        for (size_t i = 1; i < cells.size(); ++i)
        {
            last = Cell(cells[i].first, cells[i].second);
            // The flag reports the left button as held during the move, which makes it a drag and
            // not a plain hover.
            m_Input->MouseMove(last.x, last.y, MOUSE_FLAG_LEFT);
        }
        m_Input->LeftUp(last.x, last.y);
        Frame();
    }

    // A key as the window sends it: down, typed, up.
    void Key(unsigned long character, eSysKey key = KEY_NONE)
    {
        m_Input->KeyDown(character, key);
        // Codes below 32 are control characters and produce no text. Return, sent as 13, therefore
        // gives a down and an up but no typed event.
        if (character >= 32)
            m_Input->KeyTyped(character, key);
        m_Input->KeyUp(character, key);
        Frame();
    }
    void Type(const std::string& text)
    {
        // Sends one key per byte, so the text has to be plain ASCII. The cast to unsigned char
        // keeps a negative char from widening to a huge key code.
        for (char c : text)
            Key(static_cast<unsigned char>(c));
    }

    // An independent copy of the board, indexed by row and then column, with row 0 at the bottom.
    // Since it holds values, a test can keep it and compare every cell with a later one.
    Grid Snapshot()
    {
        Grid grid(static_cast<size_t>(Board().GetRows()), std::vector<int>(static_cast<size_t>(Board().GetColumns())));
        for (int r = 0; r < Board().GetRows(); ++r)
            for (int c = 0; c < Board().GetColumns(); ++c)
                grid[static_cast<size_t>(r)][static_cast<size_t>(c)] = Board().GetGridValue(r, c);
        return grid;
    }
    // Type 0 is a real colour and counts as filled; the comparison is with BLOCK_EMPTY, not with
    // zero. Each comparison adds 0 or 1.
    int Filled()
    {
        int n = 0;
        for (const auto& row : Snapshot())
            for (int value : row)
                n += value != BLOCK_EMPTY;
        return n;
    }

    // Null when no such dialog is open. It is looked up anew on every call, so a test never relies
    // on a pointer to a dialog that has closed.
    DialogPuzzleNameInput* NameDialog()
    {
        return dynamic_cast<DialogPuzzleNameInput*>(m_Editor->GetDialog("DIALOG_PUZZLENAME"));
    }
    // The name dialog once it has faded in.
    DialogPuzzleNameInput* ShownNameDialog()
    {
        DialogPuzzleNameInput* dialog = NameDialog();
        EXPECT_TRUE(dialog);
        if (dialog)
        {
            // Typing has to wait for this: the dialog is open before it listens for input. A
            // timeout is recorded as a failure, but the dialog is still returned.
            EXPECT_TRUE(RunUntil([&] { return dialog->IsInputListenerActive(); }, 1000));
        }
        return dialog;
    }
    bool NameDialogGone()
    {
        return RunUntil([&] { return !NameDialog(); }, 1500);
    }

    // Returns the places of the lit buttons, not their number, so one comparison proves both that
    // the right button is lit and that no other is. An empty result means all are dark.
    std::vector<int> Highlighted()
    {
        std::vector<int> on;
        const auto& buttons = m_Editor->GetBlockTypeButtons();
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->IsHighlighted())
                on.push_back(i);
        return on;
    }

    // Null until EnterEditor fills it in; the fixture only borrows the scene and never deletes it.
    SceneGamePuzzleEditor* m_Editor = nullptr;
};

// ---- Entering ----

TEST_F(PuzzleEditorSceneTest, ItEntersEditingAnEmptyPuzzleWithThePaletteOnItsGrid)
{
    SceneGamePuzzleEditor* editor = EnterEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->GetLevel(), -1) << "no puzzle file is read";
    EXPECT_EQ(editor->GetMode(), eGameMode::CLASSIC);
    EXPECT_EQ(editor->GetEditorMode(), SceneGamePuzzleEditor::MODE_EDIT);
    EXPECT_EQ(editor->GetState(), eGameState::READY);
    EXPECT_TRUE(editor->GetDialogs().empty()) << "no mode introduction";
    // Passes either when there is no animation group at all or when the group has no heartbeat in
    // it.
    EXPECT_FALSE(editor->AnimationGroup() && editor->AnimationGroup()->FindGroup(SceneGameBase::HEARTBEAT_NAME))
        << "no level starts";
    EXPECT_TRUE(editor->GetPuzzleName().empty());

    // One editor board, after the placeholder, at (260, 23), empty.
    ASSERT_EQ(editor->GetBoards().size(), 1u);
    EXPECT_EQ(editor->GetBoards()[0].get(), static_cast<GameBoardBase*>(editor->GetEditorBoard()));
    // GetSibling gives the next node, so this checks the order among the children, not just that
    // the board is present.
    EXPECT_EQ(Child("GAMEBOARD_Z_PLACEHOLDER")->GetSibling(), editor->GetEditorBoard());
    EXPECT_TRUE(Near(Board().GetX(), 260) && Near(Board().GetY(), 23));
    EXPECT_EQ(Board().GetRows(), 16);
    EXPECT_EQ(Filled(), 0);
    EXPECT_FALSE(Board().IsTestMode());
    EXPECT_FALSE(Board().IsInsertMode());
    EXPECT_EQ(Board().GetSelectedBlockType(), 0);

    // The name label: hidden, centred, a quarter turn, after its button.
    Label* name = editor->GetPuzzleNameLabel();
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->IsVisible());
    EXPECT_TRUE(Near(name->GetRotation(), PI / 2));
    EXPECT_EQ(Child("BUTTON_PUZZLE_NAME")->GetSibling(), name);

    // The palette's container at (4, 228) just before the insert icon.
    Sprite* container = editor->GetBlockTypeContainer();
    ASSERT_TRUE(container);
    EXPECT_TRUE(Near(container->GetX(), 4) && Near(container->GetY(), 228));
    EXPECT_EQ(container->GetSibling(), Child("INSERT_ICON"));
    EXPECT_FALSE(Child("INSERT_ICON")->IsVisible());
    EXPECT_FALSE(Child("CONSOLE_POWERUP_HOLDER")->IsVisible());

    // The 46 buttons: a block type each, on its cell of a grid of four columns.
    const auto& buttons = editor->GetBlockTypeButtons();
    // Fatal, because the slots below index the list as far as 45.
    ASSERT_EQ(buttons.size(), 46);
    struct Slot
    {
        int index, type, column, row;
    };
    // Places follow the index: column is index % 4 and row is index / 4, so 19 sits in column 3,
    // row 4. In the entries up to 39 the type is twice the index, as 19 gives 38; from 40 on the
    // types listed leave that pattern.
    const Slot slots[] = {{0, 0, 0, 0},   {1, 2, 1, 0},    {5, 10, 1, 1},  {19, 38, 3, 4},  {20, 40, 0, 5},
                          {39, 78, 3, 9}, {40, 92, 0, 10}, {41, 80, 1, 10}, {42, 94, 2, 10}, {43, 148, 3, 10},
                          {44, 84, 0, 11}, {45, 86, 1, 11}};
    const float w = buttons[0]->GetWidth();
    const float h = buttons[0]->GetHeight();
    // With a width of zero every column would fall on x = 0 and the position checks would prove
    // nothing.
    ASSERT_GT(w, 0);
    for (const Slot& slot : slots)
    {
        SCOPED_TRACE(slot.index);
        EditorBlockTypeButton* button = buttons[slot.index].get();
        EXPECT_EQ(button->GetType(), slot.type);
        EXPECT_EQ(button->GetParent(), container);
        EXPECT_TRUE(button->IsVisible());
        // Positions are relative to the container, in whole button sizes: index 5 is expected at
        // one width across and one height down.
        EXPECT_TRUE(Near(button->GetX(), slot.column * w) && Near(button->GetY(), slot.row * h))
            << button->GetX() << "," << button->GetY();
    }
    EXPECT_EQ(Highlighted(), std::vector<int>{0}) << "type 0 is selected";
}

// ---- The two modes ----

TEST_F(PuzzleEditorSceneTest, EachModeShowsAndEnablesItsOwnChildren)
{
    ASSERT_TRUE(EnterEditor());
    // The editor's tools, shown and usable only while editing.
    const char* const editing[] = {"BUTTON_PUZZLEEDITOR_NEW",  "BUTTON_PUZZLEEDITOR_LOAD", "BUTTON_PUZZLEEDITOR_SAVE",
                                   "BUTTON_PUZZLEEDITOR_UNDO", "BUTTON_PUZZLEEDITOR_REDO", "BUTTON_PUZZLEEDITOR_TEST",
                                   "BUTTON_PUZZLEEDITOR_CLEAR", "BUTTON_PUZZLEEDITOR_FILL"};
    // A test's play, shown only in a test: its buttons usable, its undo not
    // before a move and its hint not without a stored solution.
    const char* const playButtons[] = {"BUTTON_MENU", "BUTTON_PAUSE", "BUTTON_PUZZLEEDITOR_EDIT"};
    // These two are expected to be visible but disabled on entering a test here, since no move has
    // been made and no solution is stored.
    const char* const playIdle[] = {"BUTTON_PUZZLE_UNDO", "BUTTON_PUZZLE_HINT"};
    const char* const playShown[] = {"CONSOLE_LINES_LEFT", "LINES_LEFT_NUM", "CONSOLE_SCORE", "SCORE_NUM"};
    // A puzzle has no level; insert mode is off.
    const char* const never[] = {"CONSOLE_LEVEL", "LEVEL_NUM", "INSERT_ICON"};

    // Checks the whole screen for one mode, so the same expectations can be run again after every
    // switch.
    auto check = [&](bool test) {
        const std::string mode = test ? " in test mode" : " in edit mode";
        // For enabled, 1 expects a usable button, 0 a disabled one, and a negative value skips the
        // question. The last is for nodes that need not be buttons and for buttons hidden in the
        // current mode.
        auto expect = [&](const char* child, bool shown, int enabled) {
            // The trace names the child and the mode in any failure; the fatal checks below end
            // only this lambda, so the remaining children are still checked.
            SCOPED_TRACE(child + mode);
            GameNode* node = Child(child);
            ASSERT_TRUE(node);
            EXPECT_EQ(node->IsVisible(), shown);
            if (enabled < 0)
                return;
            auto* button = dynamic_cast<Button*>(node);
            ASSERT_TRUE(button);
            EXPECT_EQ(button->IsEnabled(), enabled == 1);
        };
        for (const char* child : editing)
            expect(child, !test, test ? -1 : 1);
        for (const char* child : playButtons)
            expect(child, test, test ? 1 : -1);
        for (const char* child : playIdle)
            expect(child, test, test ? 0 : -1);
        for (const char* child : playShown)
            expect(child, test, -1);
        for (const char* child : never)
            expect(child, false, -1);
        for (const auto& button : m_Editor->GetBlockTypeButtons())
            EXPECT_EQ(button->IsVisible(), !test) << "a palette button" << mode;
    };
    check(false);

    ClickButton("BUTTON_PUZZLEEDITOR_TEST");
    EXPECT_EQ(m_Editor->GetEditorMode(), SceneGamePuzzleEditor::MODE_TEST);
    EXPECT_TRUE(Board().IsTestMode());
    EXPECT_EQ(m_Editor->GetState(), eGameState::PLAYING);
    check(true);

    // Going back and repeating the first check catches anything that the test mode would leave
    // shown, hidden or disabled.
    ClickButton("BUTTON_PUZZLEEDITOR_EDIT");
    EXPECT_EQ(m_Editor->GetEditorMode(), SceneGamePuzzleEditor::MODE_EDIT);
    EXPECT_FALSE(Board().IsTestMode());
    EXPECT_EQ(m_Editor->GetState(), eGameState::READY);
    check(false);
}

TEST_F(PuzzleEditorSceneTest, TheHintIsUsableInATestOnlyWhenThePuzzleHasASolution)
{
    ASSERT_TRUE(EnterEditor());
    ClickButton("BUTTON_PUZZLEEDITOR_TEST");
    EXPECT_FALSE(Child<Button>("BUTTON_PUZZLE_HINT")->IsEnabled());
    EXPECT_FALSE(Child("PUZZLE_HINT_NUM")->IsVisible());
    ClickButton("BUTTON_PUZZLEEDITOR_EDIT");

    // One move is enough, even on an empty grid, because the button depends on a solution being
    // stored. It is set while editing, before the test is entered again.
    Board().SetSolution({GameBoardPuzzleEditor::Move{0, 0}});
    ClickButton("BUTTON_PUZZLEEDITOR_TEST");
    EXPECT_TRUE(Child<Button>("BUTTON_PUZZLE_HINT")->IsEnabled());
    EXPECT_FALSE(Child<Button>("BUTTON_PUZZLE_UNDO")->IsEnabled()) << "nothing to undo yet";
}

TEST_F(PuzzleEditorSceneTest, APaintedGridIsTestedAndComesBackExactlyWhenEditingResumes)
{
    ASSERT_TRUE(EnterEditor());
    // Colour 2 from the palette, a press and a drag over three cells of the
    // bottom row, then colour 0 on one cell above them.
    ClickPalette(1);
    EXPECT_EQ(Board().GetSelectedBlockType(), 2);
    EXPECT_EQ(Highlighted(), std::vector<int>{1});
    Paint({{0, 0}, {0, 1}, {0, 2}});
    ClickPalette(0);
    Paint({{1, 0}, {1, 1}, {1, 2}});
    EXPECT_EQ(Filled(), 6);
    const Grid painted = Snapshot();
    // Palette index 1 gives type 2 and index 0 gives type 0, so the two rows hold different
    // colours and the lower three form a group of their own.
    EXPECT_EQ(painted[0][0], 2);
    EXPECT_EQ(painted[0][2], 2);
    EXPECT_EQ(painted[1][0], 0);

    ClickButton("BUTTON_PUZZLEEDITOR_TEST");
    EXPECT_EQ(Board().GetInitialPuzzleGrid()[0][1], 2) << "the test starts from the painted grid";
    // A group of three taken away in the test.
    // The pointer rests on the group before the click, as a player's does.
    const Point_t<float> at = Cell(0, 2);
    // The loop after this move runs ten frames of 20 before the press.
    m_Input->MouseMove(at.x, at.y);
    for (int t = 0; t < 200; t += 20)
        Frame();
    m_Input->LeftDown(at.x, at.y);
    m_Input->LeftUp(at.x, at.y);
    EXPECT_TRUE(RunUntil([&] { return Filled() == 3; }, 2000)) << "the click removed the group";
    // Another 75 frames go by before the undo button is looked at.
    for (int t = 0; t < 1500; t += 20)
        Frame();
    EXPECT_TRUE(Child<Button>("BUTTON_PUZZLE_UNDO")->IsEnabled()) << "a move can be undone";

    ClickButton("BUTTON_PUZZLEEDITOR_EDIT");
    // Compares every cell, not just the count, so a block that came back in the wrong place or
    // colour would fail.
    EXPECT_EQ(Snapshot(), painted);
    // And the painting goes on from there.
    Paint({{2, 5}});
    EXPECT_EQ(Filled(), 7);
}

// ---- Commands ----

TEST_F(PuzzleEditorSceneTest, TheEditButtonsReachTheBoardAndNewStartsAfresh)
{
    ASSERT_TRUE(EnterEditor());
    // Two separate strokes make two steps in the history, which the undo below relies on; one drag
    // over both cells would not show that.
    Paint({{0, 0}});
    Paint({{0, 1}});
    ASSERT_EQ(Filled(), 2);
    // Gives the New command a name to clear; otherwise the empty name checked at the end would
    // prove nothing.
    m_Editor->SetPuzzleName(UTF8String("Old"));

    struct Step
    {
        const char* button;
        int filled;
    };
    // The steps build on each other, so their order matters. Undo takes 2 back to 1, redo restores
    // 2, clear gives 0, and one undo brings both blocks back. Fill covers 16 rows of 16 columns,
    // 256 cells, and load leaves them alone.
    const Step steps[] = {
        {"BUTTON_PUZZLEEDITOR_UNDO", 1}, {"BUTTON_PUZZLEEDITOR_REDO", 2},  {"BUTTON_PUZZLEEDITOR_CLEAR", 0},
        {"BUTTON_PUZZLEEDITOR_UNDO", 2}, {"BUTTON_PUZZLEEDITOR_FILL", 256}, {"BUTTON_PUZZLEEDITOR_LOAD", 256},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.button);
        ClickButton(step.button);
        EXPECT_EQ(Filled(), step.filled);
    }
    EXPECT_TRUE(m_Editor->GetDialogs().empty()) << "load opens nothing";

    // Moves the selection away from type 0 first, so that finding it at 0 afterwards shows a
    // reset.
    ClickPalette(5);
    ClickButton("BUTTON_PUZZLEEDITOR_NEW");
    EXPECT_EQ(Filled(), 0);
    // Allows for either an empty history or one that holds just the starting grid. The undo that
    // follows must not bring the 256 filled cells back.
    EXPECT_TRUE(Board().GetEditGrids().size() <= 1) << "no history to undo";
    ClickButton("BUTTON_PUZZLEEDITOR_UNDO");
    EXPECT_EQ(Filled(), 0);
    EXPECT_EQ(Board().GetSelectedBlockType(), 0);
    EXPECT_EQ(Highlighted(), std::vector<int>{0});
    EXPECT_TRUE(m_Editor->GetPuzzleName().empty());
    EXPECT_FALSE(m_Editor->GetPuzzleNameLabel()->IsVisible());
}

TEST_F(PuzzleEditorSceneTest, SaveOnlyAsksForANameWhenThePuzzleHasNone)
{
    ASSERT_TRUE(EnterEditor());
    Paint({{0, 0}});
    const Grid before = Snapshot();
    // Taken after the stroke, so that naming the puzzle can be shown to add no undo step.
    const size_t history = Board().GetEditGrids().size();

    ClickButton("BUTTON_PUZZLEEDITOR_SAVE");
    // The flag marks that the dialog was opened by a save, and it must be cleared again once the
    // name is accepted.
    EXPECT_TRUE(m_Editor->IsNameBeforeSave());
    DialogPuzzleNameInput* dialog = ShownNameDialog();
    ASSERT_TRUE(dialog);
    Type("Cave");
    Key(13, KEY_RETURN);
    EXPECT_TRUE(NameDialogGone());
    EXPECT_EQ(m_Editor->GetPuzzleName(), UTF8String("Cave"));
    EXPECT_TRUE(m_Editor->GetPuzzleNameLabel()->IsVisible());
    EXPECT_EQ(m_Editor->GetPuzzleNameLabel()->GetText(), UTF8String("Cave"));
    EXPECT_FALSE(m_Editor->IsNameBeforeSave());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Board().GetEditGrids().size(), history) << "the history is untouched";

    // With a name, save does nothing at all.
    ClickButton("BUTTON_PUZZLEEDITOR_SAVE");
    EXPECT_FALSE(NameDialog());
    EXPECT_FALSE(m_Editor->IsNameBeforeSave());
    EXPECT_EQ(m_Editor->GetPuzzleName(), UTF8String("Cave"));
}

TEST_F(PuzzleEditorSceneTest, CancelLeavesTheNameAsItWas)
{
    ASSERT_TRUE(EnterEditor());
    // Without a name, a save cancelled leaves the puzzle without one.
    ClickButton("BUTTON_PUZZLEEDITOR_SAVE");
    ASSERT_TRUE(ShownNameDialog());
    Type("Lost");
    ClickOn(dynamic_cast<Sprite*>(NameDialog()->GetChild("BUTTON_CANCEL", true)));
    EXPECT_TRUE(NameDialogGone());
    EXPECT_TRUE(m_Editor->GetPuzzleName().empty());
    EXPECT_FALSE(m_Editor->GetPuzzleNameLabel()->IsVisible());

    // The second half starts from an existing name and opens the dialog with the name button,
    // because save does nothing once there is a name.
    m_Editor->SetPuzzleName(UTF8String("Kept"));
    ClickButton("BUTTON_PUZZLE_NAME");
    ASSERT_TRUE(ShownNameDialog());
    Type("Other");
    ClickOn(dynamic_cast<Sprite*>(NameDialog()->GetChild("BUTTON_CANCEL", true)));
    EXPECT_TRUE(NameDialogGone());
    EXPECT_EQ(m_Editor->GetPuzzleName(), UTF8String("Kept"));
    EXPECT_EQ(m_Editor->GetPuzzleNameLabel()->GetText(), UTF8String("Kept"));
}

TEST_F(PuzzleEditorSceneTest, ALostTestEndsInNoDialogAndEditingResumes)
{
    ASSERT_TRUE(EnterEditor());
    // Three of a colour and one lone block: taking the three leaves no move.
    ClickPalette(1);
    Paint({{0, 0}, {0, 1}, {0, 2}});
    ClickPalette(0);
    Paint({{1, 0}});
    const Grid painted = Snapshot();
    ClickButton("BUTTON_PUZZLEEDITOR_TEST");
    const Point_t<float> at = Cell(0, 2);
    m_Input->MouseMove(at.x, at.y);
    for (int t = 0; t < 200; t += 20)
        Frame();
    m_Input->LeftDown(at.x, at.y);
    m_Input->LeftUp(at.x, at.y);
    // Removing the three leaves one of the four painted blocks, which has no partner to form a
    // group with.
    EXPECT_TRUE(RunUntil([&] { return m_Editor->IsGameOverFlagSet(); }, 3000)) << "the test is lost";
    // Runs 300 frames, so that a dialog opening late after the loss would be seen.
    for (int t = 0; t < 6000; t += 20)
        Frame();
    EXPECT_TRUE(m_Editor->GetDialogs().empty()) << "no score or retry dialog";
    EXPECT_EQ(m_Editor->GetEditorMode(), SceneGamePuzzleEditor::MODE_TEST);

    ClickButton("BUTTON_PUZZLEEDITOR_EDIT");
    EXPECT_EQ(m_Editor->GetEditorMode(), SceneGamePuzzleEditor::MODE_EDIT);
    EXPECT_EQ(Snapshot(), painted);
    Paint({{3, 3}});
    EXPECT_EQ(Filled(), 5) << "painting works again";
}

TEST_F(PuzzleEditorSceneTest, BackToMenuReturnsToTheLaunchScreen)
{
    ASSERT_TRUE(EnterEditor());
    ClickButton("BUTTON_BACK_TO_MENU");
    // The cast gives null for another scene and also when there is no current scene, so the wait
    // simply goes on during the change.
    EXPECT_TRUE(RunUntil(
        [&] { return dynamic_cast<SceneMap*>(g_App->m_SceneManager->GetCurrentScene()) != nullptr; }, 8000));
}

// ---- Keys ----

TEST_F(PuzzleEditorSceneTest, PStepsThroughTheNinePalettesInEitherMode)
{
    ASSERT_TRUE(EnterEditor());
    Paint({{0, 0}});
    auto* label = Child<Label>("LABEL_PALETTE_NUMBER");
    ASSERT_TRUE(label);
    // Alternates the two cases to show that both are accepted.
    const char* keys = "pPpPpPpPp";
    for (int i = 1; i <= 9; ++i)
    {
        Key(static_cast<unsigned char>(keys[i - 1]));
        SCOPED_TRACE(i);
        // The first eight presses give 1 to 8 and the ninth wraps to 0, as 9 % 9 is 0.
        EXPECT_EQ(m_Editor->GetPalette(), i % 9);
        EXPECT_EQ(label->GetText(), UTF8String(std::to_string(i % 9)));
        EXPECT_EQ(Board().GetPalette(), i % 9);
        EXPECT_EQ(m_Editor->GetBlockTypeButtons()[43]->GetType(), 148) << "the palette is laid out again";
    }
    EXPECT_EQ(Filled(), 1) << "the grid stays";

    // In test mode too; the relayout shows the palette there as well.
    ClickButton("BUTTON_PUZZLEEDITOR_TEST");
    // The nine presses above ended on palette 0, so one more gives 1.
    Key('p');
    EXPECT_EQ(label->GetText(), UTF8String("1"));
    EXPECT_TRUE(m_Editor->GetBlockTypeButtons()[0]->IsVisible());
}

TEST_F(PuzzleEditorSceneTest, ITogglesInsertModeOnlyWhileEditing)
{
    ASSERT_TRUE(EnterEditor());
    GameNode* icon = Child("INSERT_ICON");
    Key('i');
    EXPECT_TRUE(Board().IsInsertMode());
    EXPECT_TRUE(icon->IsVisible());

    // Painting in insert mode pushes the column up from the painted cell.
    Paint({{0, 3}});
    ClickPalette(1);
    Paint({{0, 3}});
    // The second stroke lands on the same cell: its type 2 takes row 0, and the type 0 painted
    // before moves up to row 1.
    EXPECT_EQ(Board().GetGridValue(0, 3), 2);
    EXPECT_EQ(Board().GetGridValue(1, 3), 0);

    ClickButton("BUTTON_PUZZLEEDITOR_TEST");
    EXPECT_FALSE(icon->IsVisible());
    Key('I');
    EXPECT_TRUE(Board().IsInsertMode()) << "I is ignored in a test";
    EXPECT_FALSE(icon->IsVisible());

    ClickButton("BUTTON_PUZZLEEDITOR_EDIT");
    EXPECT_TRUE(icon->IsVisible()) << "insert mode was left on";
    // Lower case switched the mode on and upper case switches it off, so both cases are covered.
    Key('I');
    EXPECT_FALSE(Board().IsInsertMode());
    EXPECT_FALSE(icon->IsVisible());
}

TEST_F(PuzzleEditorSceneTest, TheEraserLeavesEveryPaletteButtonDark)
{
    ASSERT_TRUE(EnterEditor());
    // Each pair is the button to click and the buttons expected to be lit afterwards. Index 43 is
    // the eraser; it comes again after 20 to show that a button already lit goes dark.
    const std::pair<int, std::vector<int>> picks[] = {
        {43, {}}, {41, {41}}, {20, {20}}, {43, {}}, {0, {0}},
    };
    for (const auto& pick : picks)
    {
        SCOPED_TRACE(pick.first);
        ClickPalette(pick.first);
        EXPECT_EQ(Highlighted(), pick.second);
    }
    ClickPalette(43);
    Paint({{0, 0}});
    // The cell was empty beforehand, so this shows that the eraser's own type, 148, is not written
    // into the grid.
    EXPECT_EQ(Board().GetGridValue(0, 0), BLOCK_EMPTY) << "the eraser paints nothing";
}

// ---- The name dialog ----

TEST_F(PuzzleEditorSceneTest, TheNameDialogTrimsTheNameAndRefusesBlanks)
{
    ASSERT_TRUE(EnterEditor());
    ClickButton("BUTTON_PUZZLE_NAME");
    DialogPuzzleNameInput* dialog = ShownNameDialog();
    ASSERT_TRUE(dialog && dialog->GetInput());
    LabelInput* input = dialog->GetInput();
    auto* ok = dynamic_cast<Button*>(dialog->GetChild("BUTTON_OK", true));
    ASSERT_TRUE(ok);
    EXPECT_EQ(input->GetMaxLength(), 24);
    EXPECT_FALSE(ok->IsEnabled()) << "an empty field";
    EXPECT_TRUE(input->HasFocus());

    // Each change ticks once.
    std::shared_ptr<Sound> tick = g_App->m_ResourceManager->GetSound("SOUND_TICK", "default");
    ASSERT_TRUE(tick);
    // Matches the sound by its address and requires full volume, centred panning, normal pitch and
    // no loop. A tick played in any other way is not counted and the total would fall short.
    auto ticks = [&] {
        int n = 0;
        for (const GameTest::Play& play : Plays())
            n += play.sound == tick.get() && play.volume == 1.0f && play.panning == 0.0f && play.pitch == 1.0f &&
                 !play.loop;
        return n;
    };
    // Counting from here leaves out whatever was played while the dialog was being opened.
    const int before = ticks();
    Type("   ");
    EXPECT_EQ(ticks(), before + 3);
    EXPECT_FALSE(ok->IsEnabled()) << "blanks only";
    Key(13, KEY_RETURN);
    EXPECT_TRUE(NameDialog()) << "Return does nothing on blanks";
    EXPECT_TRUE(m_Editor->GetPuzzleName().empty());
    EXPECT_TRUE(input->HasFocus()) << "the typing stays in the field";

    // A click in the dialog, away from the field, keeps the focus there.
    const Point_t<float> corner = dialog->ToGlobal(10, 10);
    m_Input->Click(corner.x, corner.y);
    Frame();
    EXPECT_TRUE(input->HasFocus());

    Type("Cape  ");
    EXPECT_TRUE(ok->IsEnabled());
    // The field keeps the blanks from the earlier typing and those at the end; trimming shows only
    // in the accepted name, which is "Cape".
    EXPECT_EQ(input->GetInputText(), UTF8String("   Cape  "));
    ClickOn(ok);
    EXPECT_TRUE(NameDialogGone());
    EXPECT_EQ(m_Editor->GetPuzzleName(), UTF8String("Cape"));
    EXPECT_EQ(m_Editor->GetPuzzleNameLabel()->GetText(), UTF8String("Cape"));
    // The typed name contains a "p", which would have moved the palette to 1 had the key reached
    // the editor as a command.
    EXPECT_EQ(m_Editor->GetPalette(), 0) << "typing in the field is no palette key";
}
} // namespace
