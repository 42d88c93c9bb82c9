#pragma once

#include <vector>

#include "math/Point.h"

// The cell states the rules ask about that live in the view (a block sprite
// is slimed, frozen under ice, or still moving to its cell).
class iCellStates
{
public:
    virtual ~iCellStates() = default;
    virtual bool IsSlimed(int row, int column) const = 0;
    virtual bool IsFrozen(int row, int column) const = 0;
    virtual bool IsMoving(int row, int column) const = 0;
};

// The cells as the group walk reaches them. The board forwards these to its
// own virtual accessors, so a derived board's override changes the walk.
class iGridAccess
{
public:
    virtual ~iGridAccess() = default;
    virtual int GetGridValue(int row, int column) = 0;
    virtual int GetRemoveFlag(int row, int column) = 0;
    virtual void SetRemoveFlag(int row, int column) = 0;
    virtual void ClearRemoveFlag(int row, int column) = 0;
};

// Where the rules draw their random numbers.
class iRandomSource
{
public:
    virtual ~iRandomSource() = default;
    // In [min, max) for max > min.
    virtual int GetInt(int min, int max) = 0;
    // In [0, 1).
    virtual float NextFloat() = 0;
};

// The engine's process-wide generator.
class GlobalRandomSource : public iRandomSource
{
public:
    int GetInt(int min, int max) override;
    float NextFloat() override;

    // One shared instance for boards that are given no other source.
    static GlobalRandomSource& Instance();
};

// The grid of a board without nodes, images or clock: block types, remove
// flags and per-cell marks, rows by columns, row 0 the feed row at the bottom.
// Cells outside the grid read as empty and unmarked, and writes to them are
// ignored, so that the rules' neighbour walks may probe past an edge.
class BoardModel
{
public:
    // Allocates the grids; every cell empty, unflagged and unmarked.
    void Allocate(int rows, int columns);

    int Rows() const { return m_Rows; }
    int Columns() const { return m_Columns; }
    bool IsInGrid(int row, int column) const { return row >= 0 && row < m_Rows && column >= 0 && column < m_Columns; }

    int GetValue(int row, int column) const { return IsInGrid(row, column) ? m_Grid[Index(row, column)] : -1; }
    void SetValue(int row, int column, int type);
    int GetRemoveFlag(int row, int column) const
    {
        return IsInGrid(row, column) ? m_RemoveFlags[Index(row, column)] : 0;
    }
    void SetRemoveFlag(int row, int column, int flag = 1)
    {
        if (IsInGrid(row, column))
            m_RemoveFlags[Index(row, column)] = flag;
    }
    // The types and remove flags row by row (index row * Columns() + column),
    // for walks that keep inside the grid themselves.
    const int* CellData() const { return m_Grid.data(); }
    int* RemoveFlagData() { return m_RemoveFlags.data(); }
    int GetCellMark(int row, int column) const;
    void SetCellMark(int row, int column, int mark);

    // On a bonus level the feed row belongs to the field.
    void SetBonusLevel(bool bonus) { m_BonusLevel = bonus; }
    bool IsBonusLevel() const { return m_BonusLevel; }
    // The field's rows: top = rows - 1, bottom = 1 (0 on a bonus level).
    void GetTopAndBottomRow(int& top, int& bottom) const;
    bool IsInField(int row) const;

    // Every cell empty and every cell mark 0.
    void EmptyTheGrid();
    // Every remove flag 0.
    void ResetRemovableBlocks();
    // Cells of the type over all rows.
    int CountBlock(int type) const;
    // Cells of the type over the field; point gets the column (x) and row (y)
    // of the last one found, rows upward, columns left to right.
    int CountBlock(int type, TZ2::Point_t<int>& point) const;
    int CountRemovableBlocks() const;
    // (column, row) of every empty cell of the field, rows upward, columns left to right.
    std::vector<TZ2::Point_t<int>> GetEmptyGridLocations() const;
    // True when every cell is empty.
    bool IsEmpty() const;

    // The index of a cell's sprite in screen order (top row first).
    int SpriteIndex(int row, int column) const { return column + (m_Rows - row - 1) * m_Columns; }
    int RowOfSpriteIndex(int index) const { return m_Rows - index / m_Columns - 1; }
    int ColumnOfSpriteIndex(int index) const { return index % m_Columns; }

private:
    size_t Index(int row, int column) const { return static_cast<size_t>(row * m_Columns + column); }

    int m_Rows = 0;
    int m_Columns = 0;
    bool m_BonusLevel = false;
    std::vector<int> m_Grid;
    std::vector<int> m_RemoveFlags;
    std::vector<int> m_CellMarks;
};

// Where the cells lie on screen: the board container's screen position, the
// block size and the board's scale.
struct BoardGeometry
{
    int rows = 0;
    int columns = 0;
    float originX = 0.0f; // the container's top-left corner on screen
    float originY = 0.0f;
    float blockWidth = 0.0f;
    float blockHeight = 0.0f;
    float scale = 1.0f;

    // The cell under a screen point, each axis clamped into the grid.
    void CellAt(const TZ2::Point_t<float>& point, int& row, int& column) const;
    // The top-left corner of a cell on screen, or its centre.
    TZ2::Point_t<float> CellPosition(int row, int column, bool centre) const;
    // The top-left corner of a cell inside the container, unscaled.
    static TZ2::Point_t<float> LocalCellPosition(int rows, int row, int column, float blockWidth, float blockHeight);
};
