#pragma once

#include <utility>
#include <vector>

#include "main/BoardModel.h"
#include "main/BoardRules.h"

// The rules of the two-way board that need no sprites, clock or scene: blocks
// fed from below fall down, blocks fed from above fall up, and every cell
// remembers the direction of the block it last held. The board runs them on
// its own cells; tests run them on a Model.
namespace RelapseRules
{
// The block came from the top feed and falls toward the top.
constexpr int FALLS_UP = 1;
// The block came from the bottom feed and falls toward the bottom.
constexpr int FALLS_DOWN = 2;
// What ClearGrid leaves: no direction at all.
constexpr int NO_DIRECTION = -1;

inline bool IsDirection(int direction) { return direction == FALLS_UP || direction == FALLS_DOWN; }
inline int Opposite(int direction) { return 3 - direction; }

// One fall direction per cell, laid out as the board's grid. Cells outside
// read as no direction and writes to them are ignored.
class DirectionGrid
{
public:
    void Allocate(int rows, int columns, int direction);
    void Fill(int direction);
    int Get(int row, int column) const;
    void Set(int row, int column, int direction);
    // Every cell already holds the direction.
    bool AllAre(int direction) const;

private:
    bool Inside(int row, int column) const { return row >= 0 && row < m_Rows && column >= 0 && column < m_Columns; }

    int m_Rows = 0;
    int m_Columns = 0;
    std::vector<int> m_Cells;
};

// The cells as the pushes and falls see and change them.
class iCells
{
public:
    virtual ~iCells() = default;
    virtual int Value(int row, int column) = 0;
    virtual int Direction(int row, int column) = 0;
    // The block of the source cell moves into the (empty) target cell of the
    // same column with its direction; the source empties and keeps its direction.
    virtual void MoveCell(int fromRow, int toRow, int column) = 0;
    // Marks a cell to go.
    virtual void Flag(int row, int column) = 0;
};

// A model of the cells for tests and benchmarks: a BoardModel and its directions.
class Model final : public iCells
{
public:
    Model(int rows, int columns);
    int Value(int row, int column) override { return m_Grid.GetValue(row, column); }
    int Direction(int row, int column) override { return m_Directions.Get(row, column); }
    void MoveCell(int fromRow, int toRow, int column) override;
    void Flag(int row, int column) override { m_Grid.SetRemoveFlag(row, column, 1); }
    // A block (or -1) with its direction.
    void Put(int row, int column, int value, int direction);

    BoardModel m_Grid;
    DirectionGrid m_Directions;
};

// One row of the start layout: the layout step i, the row it visits, the
// direction its blocks get, and whether it is filled (else emptied).
struct LayoutRow
{
    int index = 0;
    int row = 0;
    int direction = FALLS_DOWN;
    bool filled = false;
};

// The rows of the start layout in the order they are visited: step i takes,
// for even i, row rows - 1 - i/2 from the top down (falling up) and, for odd
// i, row i/2 + 1 from row 1 up (falling down); row 0 is never visited. Rows
// from step startRows on are emptied, and so is the top feed row except on a
// bonus level.
std::vector<LayoutRow> LayoutOrder(int rows, int startRows, bool bonus);
// How many rows beyond its cell an entering block starts.
inline int EntryOffsetRows(int startRows) { return startRows / 2 + 1; }

// Pushes the full bottom feed row (row 0) or top feed row (row rows - 1) one
// row into the field, column by column: from the far side toward the feed,
// a block of the feed's direction moves into the next cell when that cell is
// empty, and the first occupied cell that stops such a move is flagged (once
// per column). The feed row itself is left to the caller to empty.
void PushBottomFeed(iCells& cells, int rows, int columns);
void PushTopFeed(iCells& cells, int rows, int columns);

// The columns where two blocks of opposite directions lie one on the other,
// rows 1 to rows - 2 with the row above each; each column once.
std::vector<int> TouchingColumns(iCells& cells, int rows, int columns);

// Every cell of the field's rows gets the direction opposite to the given one.
void TurnAround(DirectionGrid& directions, const BoardRules::Field& field, int direction);

// One block's drop by distance rows toward its side.
struct Fall
{
    int row = 0;
    int column = 0;
    int distance = 0;
    bool downward = true;
    bool operator==(const Fall& other) const
    {
        return row == other.row && column == other.column && distance == other.distance && downward == other.downward;
    }
};

// The falls that close the holes: first every column from the bottom up over
// the cells falling down, then every column from the last to the first, from
// the top down, over the cells falling up. Only cells of the pass's direction
// count holes; a non-falling block starts the count again; icicles never fall.
std::vector<Fall> FallPlan(iCells& cells, const BoardRules::Field& field);

// No block with a direction is left in the field (non-falling blocks and
// icicles do not count).
bool NoBlocksLeft(iCells& cells, const BoardRules::Field& field);

} // namespace RelapseRules
