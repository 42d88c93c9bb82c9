/*
 * Keeps the board as three flat row-major arrays of types, remove flags and marks, and converts
 * between cells and screen points. Allocate sizes the arrays together, so one index serves them
 * all, and the single-cell writes check the bounds first. Scans limited to the field take their
 * rows from GetTopAndBottomRow, which leaves out row 0 unless the bonus flag is set, while the
 * other counts run over whole arrays.
 */
#include "main/BoardModel.h"

#include <algorithm>
#include <cmath>

#include "main/BlockTypes.h"
#include "math/Random.h"

// The engine's generator has to be set up before the first draw.
int GlobalRandomSource::GetInt(int min, int max) { return TZ2::Random::g_Random->GetInt(min, max); }

float GlobalRandomSource::NextFloat() { return TZ2::Random::g_Random->NextFloat(); }

GlobalRandomSource& GlobalRandomSource::Instance()
{
    static GlobalRandomSource source;
    return source;
}

void BoardModel::Allocate(int rows, int columns)
{
    // Negative sizes become 0 here; converted to size_t they would turn into huge cell counts.
    m_Rows = std::max(rows, 0);
    m_Columns = std::max(columns, 0);
    const size_t cells = static_cast<size_t>(m_Rows) * static_cast<size_t>(m_Columns);
    m_Grid.assign(cells, BLOCK_EMPTY);
    m_RemoveFlags.assign(cells, 0);
    m_CellMarks.assign(cells, 0);
}

void BoardModel::SetValue(int row, int column, int type)
{
    if (IsInGrid(row, column))
        m_Grid[Index(row, column)] = type;
}

int BoardModel::GetCellMark(int row, int column) const
{
    return IsInGrid(row, column) ? m_CellMarks[Index(row, column)] : 0;
}

void BoardModel::SetCellMark(int row, int column, int mark)
{
    if (IsInGrid(row, column))
        m_CellMarks[Index(row, column)] = mark;
}

void BoardModel::GetTopAndBottomRow(int& top, int& bottom) const
{
    top = m_Rows - 1;
    bottom = m_BonusLevel ? 0 : 1;
}

bool BoardModel::IsInField(int row) const
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    return row >= bottom && row <= top;
}

void BoardModel::EmptyTheGrid()
{
    // Remove flags survive this; ResetRemovableBlocks clears them separately.
    std::fill(m_Grid.begin(), m_Grid.end(), BLOCK_EMPTY);
    std::fill(m_CellMarks.begin(), m_CellMarks.end(), 0);
}

void BoardModel::ResetRemovableBlocks() { std::fill(m_RemoveFlags.begin(), m_RemoveFlags.end(), 0); }

int BoardModel::CountBlock(int type) const { return static_cast<int>(std::count(m_Grid.begin(), m_Grid.end(), type)); }

int BoardModel::CountBlock(int type, TZ2::Point_t<int>& point) const
{
    // point keeps the caller's value when nothing matches, so test the count before using it.
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    int count = 0;
    for (int row = bottom; row <= top; ++row)
        for (int column = 0; column < m_Columns; ++column)
            if (GetValue(row, column) == type)
            {
                ++count;
                point = TZ2::Point_t<int>(column, row);
            }
    return count;
}

int BoardModel::CountRemovableBlocks() const
{
    return static_cast<int>(std::count_if(m_RemoveFlags.begin(), m_RemoveFlags.end(), [](int f) { return f > 0; }));
}

std::vector<TZ2::Point_t<int>> BoardModel::GetEmptyGridLocations() const
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    std::vector<TZ2::Point_t<int>> cells;
    for (int row = bottom; row <= top; ++row)
        for (int column = 0; column < m_Columns; ++column)
            if (GetValue(row, column) == BLOCK_EMPTY)
                cells.emplace_back(column, row);
    return cells;
}

bool BoardModel::IsEmpty() const
{
    return std::all_of(m_Grid.begin(), m_Grid.end(), [](int v) { return v == BLOCK_EMPTY; });
}

void BoardGeometry::CellAt(const TZ2::Point_t<float>& point, int& row, int& column) const
{
    const float width = scale * blockWidth;
    const float height = scale * blockHeight;
    // A board without blocks has no cells to find; the clamp below keeps 0.
    column = width > 0.0f ? static_cast<int>((point.x - originX) / width) : 0;
    // Rows count upward but screen y grows downward, hence the flip: with 10 rows, height 20 and
    // originY 100, y 150 gives 10 - 2 - 1 = row 7.
    row = height > 0.0f ? rows - static_cast<int>((point.y - originY) / height) - 1 : 0;
    // The inner max keeps the upper bound at 0 for an empty grid, since std::clamp needs a low
    // bound no greater than its high one.
    column = std::clamp(column, 0, std::max(columns - 1, 0));
    row = std::clamp(row, 0, std::max(rows - 1, 0));
}

TZ2::Point_t<float> BoardGeometry::CellPosition(int row, int column, bool centre) const
{
    const float width = scale * blockWidth;
    const float height = scale * blockHeight;
    // The inverse of CellAt: row 7 of a board with 10 rows, height 20 and originY 100 starts at y
    // 140, with its centre at 150.
    TZ2::Point_t<float> p(originX + column * width, originY + (rows - row - 1) * height);
    if (centre)
    {
        p.x += width / 2.0f;
        p.y += height / 2.0f;
    }
    return p;
}

TZ2::Point_t<float> BoardGeometry::LocalCellPosition(int rows, int row, int column, float blockWidth, float blockHeight)
{
    return TZ2::Point_t<float>(column * blockWidth, (rows - row - 1) * blockHeight);
}
