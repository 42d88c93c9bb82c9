#pragma once

#include <string>
#include <vector>

#include "main/GameBoardPuzzle.h"

// The board of the puzzle editor. In edit mode presses and drags paint block
// types into the 16 x 16 grid (left button: the selected type; right button:
// the eraser), optionally pushing the column up from the painted cell; every
// change is a whole-grid snapshot in a linear undo and redo history. In test
// mode the board plays as the puzzle board, and a solve keeps its moves as
// the puzzle's solution when they are fewer than the stored ones.
//
// The puzzle board's initial grid is the state the edit started from: empty
// for a new edit, stored when testing starts and shown again when editing
// resumes. The editor scene switches the modes and sets the selected type and
// the insert mode directly.
class GameBoardPuzzleEditor : public GameBoardPuzzle
{
public:
    // The palette's eraser; it paints empty cells.
    static const int ERASER = 148;

    GameBoardPuzzleEditor();
    ~GameBoardPuzzleEditor() override;

    // ---- Overrides of the puzzle board ----
    // The puzzle board's commands first, then "EDITOR_UNDO", "EDITOR_REDO",
    // "EDITOR_CLEAR" and "EDITOR_FILL".
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    // 6 restarts the heartbeat; 8 keeps a better solution and stops, without
    // an end sequence; 0 stops the heartbeat.
    void ChangeGameState(eGameState state) override;
    // Painting in edit mode, the puzzle board's play in test mode.
    bool OnMouseMoved(const TZ2::MouseMessageData& data) override;
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;
    bool OnMouseLeftUp(const TZ2::MouseMessageData& data) override;
    // Erasing while held, in edit mode only.
    bool OnMouseRightDown(const TZ2::MouseMessageData& data) override;
    bool OnMouseRightUp(const TZ2::MouseMessageData& data) override;
    // Always laid out at once: the editor has no entry animation.
    void ResetGrid(bool animate) override;
    // A solve only ends the test; the scene runs no level-complete sequence.
    void LevelComplete(bool flag) override;
    // The editor has no move objective.
    void CheckSecondaryGeniusSolution(int moves) override;

    // ---- Editing ----
    // Paints the cell under the screen point with the selected type.
    void SetBlockValue(const TZ2::Point_t<float>& point);
    // Records the grid as the newest snapshot, dropping any redo entries; an
    // edit also drops the recorded solution.
    void AddUndoGrid();
    void UndoPuzzleEdit();
    void RedoPuzzleEdit();
    // Every empty cell takes the selected type.
    void FillEdit();
    void ClearEdit();
    // An empty grid, history, initial state and solution.
    void InitializeNewEdit();
    // The grid becomes the initial state (testing starts).
    void StoreInitialPuzzleState();
    // The initial state becomes the grid again (editing resumes).
    void ShowInitialPuzzleGrid();
    void ClearUndoRedoStates();
    // The grid and the stored solution as the puzzle file's grid and move lines.
    std::string CreateBufferFromPuzzle();

    // The selected type, with the eraser reported as -1.
    int GetSelectedBlockType() const;
    void SetSelectedBlockType(int type) { m_SelectedBlockType = type; }
    void SetInsertMode(bool on) { m_InsertMode = on; }
    bool IsInsertMode() const { return m_InsertMode; }
    void SetTestMode(bool on) { m_TestMode = on; }
    bool IsTestMode() const { return m_TestMode; }
    bool IsPainting() const { return m_Painting; }
    int GetEditPosition() const { return m_EditPosition; }
    const std::vector<Grid>& GetEditGrids() const { return m_EditGrids; }

private:
    // The value a paint writes: the selected type, or -1 for the eraser.
    int PaintValue() const;
    // The cell's value and its sprite's type and visibility; true when it changed.
    bool SetCell(int row, int column, int value);
    void CopyIntoGrid(const Grid& grid);
    Grid CurrentEditGrid();
    // Every sprite on its cell with its grid value.
    void ShowGrid() { ShowCurrentPuzzleGrid(); }
    bool InsideBoard(const TZ2::Point_t<float>& point);

    std::vector<Grid> m_EditGrids;
    int m_EditPosition = -1;
    bool m_TestMode = false;
    int m_SelectedBlockType = 0;
    int m_SavedBlockType = 0;
    // Whether the eraser stands in for the selected type while the right button is held.
    bool m_ErasingWithRight = false;
    bool m_Painting = false;
    int m_LastPaintedRow = -1;
    int m_LastPaintedColumn = -1;
    int m_LastPaintedValue = -1;
    bool m_InsertMode = false;
};
