// The board's falls and slides: the drop and column closing after a removal,
// and the step fall and step shift of the relapse board.
#include <algorithm>

#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/BoardMotion.h"
#include "main/GameBoardBase.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"

using namespace TZ2;

namespace
{
// A drop of 3 rows takes 210 ms; the time grows with the distance, so long and short drops have
// the same average speed.
const int MOVE_TIME_PER_CELL = 70; // ms per row or column of a drop or a slide
const char* const FALL_ANIMATION = "AnimateBlockFalling";
const char* const SHIFT_ANIMATION = "AnimateBlockShifting";
const char* const SOUND_BLOCK_DROPPED = "SOUND_BLOCK_DROPPED";
const char* const SOUND_BLOCK_START_SLIDING = "SOUND_BLOCK_START_SLIDING";
const char* const SOUND_BLOCK_DONE_SLIDING = "SOUND_BLOCK_DONE_SLIDING";

bool Slides(int value) { return value != BLOCK_EMPTY && !BoardMotion::StaysPut(value); }
} // namespace

// A scan of the cells' moving marks, which the fall and slide methods set on the target cell and
// clear at the landing. While the scene warps blocks to this board the answer is no, whatever the
// marks say.
bool GameBoardBase::AllBlocksHaveReachedDestination()
{
    if (m_ParentScene && m_ParentScene->IsWarpingTo(this))
        return false;
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    for (int row = bottom; row <= top; ++row)
        for (int column = 0; column < m_Columns; ++column)
            if (IsMoving(row, column))
                return false;
    return true;
}

// True tells the caller that a movement has just ended, not that the board is at rest:
// SetBlocksShifting may have started new slides in the same call.
bool GameBoardBase::UpdateMovement()
{
    if (!BlocksMoving() || !AllBlocksHaveReachedDestination())
        return false;
    m_BlocksFalling = false;
    m_BlocksShifting = false;
    SetBlocksShifting();
    return true;
}

// The result speaks of falls only. When nothing falls but columns begin to slide, it is still
// false, and m_BlocksShifting holds the difference. The argument is not read.
bool GameBoardBase::SetBlocksFalling(bool)
{
    m_BlocksFalling = false;
    // The plan is asked for once, before the first drop; the loop body then rewrites the grid as
    // it goes.
    for (const BoardMotion::Move& move : BoardMotion::FallPlan(*this, GetField()))
    {
        AnimateBlockFalling(move.fromRow, move.fromColumn, move.distance, true);
        m_BlocksFalling = true;
    }
    // Slides start here only if nothing has to fall. Otherwise they wait for the last landing, in
    // OnTempBlockDoneFalling, so that gaps are judged on settled columns.
    if (!m_BlocksFalling && SetBlocksShifting())
        PlaySoundNode(SOUND_BLOCK_START_SLIDING, true);
    return m_BlocksFalling;
}

namespace
{
// A temporary sprite that shows a cell's block on its way to another cell.
SmartPtr<BlockSprite> MakeTempBlock(int palette, GameBoardBase* board, BlockSprite* cell, int row, int column)
{
    SmartPtr<BlockSprite> temp(new BlockSprite(palette, board));
    temp->SetAnchorPoint(ANCHOR_TOP_LEFT);
    temp->SetLocation(cell->GetX(), cell->GetY());
    temp->SetAttributes(cell);
    // The sprite stands where the block comes from but carries the row and column it goes to;
    // RestoreFromTempBlock and DiscardTempBlocks find the target cell by them.
    temp->SetRowColumn(row, column);
    temp->SetVisible(true);
    return temp;
}
} // namespace

// The block changes cells in the grid at once, and only the picture travels: the source cell is
// hidden, a temporary sprite makes the journey, and the target cell shows the block when that
// sprite lands.
void GameBoardBase::AnimateBlockFalling(int row, int column, int rows, bool downward)
{
    const int direction = downward ? 1 : -1;
    // Row numbers grow upward: a block at row 5 that falls 3 rows lands in row 2, and with
    // downward false it would go to row 8.
    const int toRow = row - rows * direction;
    BlockSprite* cell = GetBlockSprite(row, column);
    BlockSprite* destination = GetBlockSprite(toRow, column);
    // Checked before anything is changed, so a missing sprite or container leaves the grid and the
    // cell as they were.
    if (!cell || !destination || !m_GameBoardContainer)
        return;
    cell->SetVisible(false);
    SmartPtr<BlockSprite> temp = MakeTempBlock(m_Palette, this, cell, toRow, column);
    m_GameBoardContainer->AddChild(temp.get());
    // The list counts the blocks under way, falls and slides together; when it runs empty, the
    // movement is over.
    m_TempBlocks.push_back(temp);

    // The value is copied before the source is emptied; the other way round, BLOCK_EMPTY would be
    // copied. The moving mark on the target keeps AllBlocksHaveReachedDestination false during the
    // flight.
    SetGridValue(toRow, column, GetGridValue(row, column));
    destination->SetMoving(true);
    SetGridValue(row, column, BLOCK_EMPTY);

    std::shared_ptr<ModifierGroup> group = Animate::Animation(FALL_ANIMATION);
    if (!group)
    {
        Platform::OutputDebugString(
            "GameBoardBase: no current main scene to animate a fall in; the block lands at once");
        // The same landing as after an animation, but without the sound and without the check for
        // slides.
        temp->SetLocation(destination->GetX(), destination->GetY());
        RestoreFromTempBlock(temp.get());
        return;
    }
    // Positive is down the screen, against the row numbers: 3 rows of 32 pixels give 96 downward
    // and -96 upward.
    const float distance = static_cast<float>(rows * direction) * GetBlockHeight();
    // Motion first, then the landing call. The call holds a plain pointer, while m_TempBlocks
    // keeps a reference to the sprite until it lands or is discarded.
    group->Then(Animate::MotionY(temp.get(), distance, rows * MOVE_TIME_PER_CELL, true, DISTRIBUTION_EASE_IN))
        ->Then(Animate::Call(temp.get(), [this, block = temp.get()]() { OnTempBlockDoneFalling(block); }));
}

// Ends all flights without a landing. The grid already holds the values in their target cells, so
// none is lost, but the cells are not given the sprites' attributes or made visible as in
// RestoreFromTempBlock, and no sound or slide follows.
void GameBoardBase::DiscardTempBlocks()
{
    // Their landings are bound to them and go with them.
    for (const SmartPtr<BlockSprite>& temp : m_TempBlocks)
    {
        if (BlockSprite* cell = GetBlockSprite(temp->GetRow(), temp->GetColumn()))
            cell->SetMoving(false);
        temp->SetVisible(false);
        temp->SetObsolete(true);
    }
    m_TempBlocks.clear();
    m_BlocksFalling = false;
    m_BlocksShifting = false;
}

// The landing itself, shared by falls, slides and the cases without an animation. It changes
// neither m_BlocksFalling nor m_BlocksShifting; those are left to the callers.
void GameBoardBase::RestoreFromTempBlock(BlockSprite* temp)
{
    const int row = temp->GetRow();
    const int column = temp->GetColumn();
    // The value was written at the start of the move, so this acts only if the cell was changed
    // during the flight; the travelling block then wins.
    if (GetGridValue(row, column) != temp->GetType())
        SetGridValue(row, column, temp->GetType());
    if (BlockSprite* cell = GetBlockSprite(row, column))
    {
        cell->SetMoving(false);
        cell->SetAttributes(temp);
        cell->SetVisible(true);
    }
    temp->SetVisible(false);
    temp->SetObsolete(true);
    // The list's reference goes last, after the final use of temp, since it may be the one that
    // keeps the sprite alive. Callers should not use the pointer after this either.
    const auto found = std::find_if(m_TempBlocks.begin(), m_TempBlocks.end(),
                                    [temp](const SmartPtr<BlockSprite>& block) { return block.get() == temp; });
    if (found != m_TempBlocks.end())
        m_TempBlocks.erase(found);
}

void GameBoardBase::OnTempBlockDoneFalling(BlockSprite* temp)
{
    if (!temp)
        return;
    RestoreFromTempBlock(temp);
    PlaySoundNode(SOUND_BLOCK_DROPPED, true);
    // With three blocks falling, the first two landings end here and the third goes on to the
    // slides.
    if (!m_TempBlocks.empty())
        return;
    m_BlocksFalling = false;
    if (SetBlocksShifting())
        PlaySoundNode(SOUND_BLOCK_START_SLIDING, true);
}

// Closes gaps between columns by starting the slides and reports whether there are any. It plays
// no sound; the callers that want one play it on true.
bool GameBoardBase::SetBlocksShifting()
{
    m_BlocksShifting = false;
    const BoardRules::Field field = GetField();
    // The shifts are complete in a vector before the first column moves, so moving one column does
    // not alter the distances planned for the others. The limits are asked through the board's own
    // methods.
    const std::vector<BoardMotion::ColumnShift> shifts = BoardMotion::ShiftPlan(
        *this, field, [this](int column, int count) { return CheckMaxShiftLeft(column, count); },
        [this](int column, int count) { return CheckMaxShiftRight(column, count); });
    for (const BoardMotion::ColumnShift& shift : shifts)
    {
        m_BlocksShifting = true;
        AnimateColumnShifting(shift.column, shift.distance, shift.leftward);
    }
    return m_BlocksShifting;
}

int GameBoardBase::CheckMaxShiftLeft(int column, int distance)
{
    return BoardMotion::MaxShiftLeft(*this, GetField(), column, distance);
}

int GameBoardBase::CheckMaxShiftRight(int column, int distance)
{
    return BoardMotion::MaxShiftRight(*this, GetField(), column, distance);
}

void GameBoardBase::AnimateColumnShifting(int column, int distance, bool leftward)
{
    const BoardMotion::ColumnShift shift{column, distance, leftward};
    // Negative is leftward: 2 columns of 40 pixels give -80. All blocks of the column share this
    // offset and the duration, 140 ms here, and so travel as one.
    const float offset = static_cast<float>(leftward ? -distance : distance) * GetBlockWidth();
    for (const BoardMotion::Move& move : BoardMotion::ColumnMoves(*this, GetField(), shift))
    {
        BlockSprite* cell = GetBlockSprite(move.fromRow, move.fromColumn);
        BlockSprite* destination = GetBlockSprite(move.toRow, move.toColumn);
        // Skips this block only; the rest of the column still moves.
        if (!cell || !destination || !m_GameBoardContainer)
            continue;
        cell->SetVisible(false);
        SmartPtr<BlockSprite> temp = MakeTempBlock(m_Palette, this, cell, move.toRow, move.toColumn);
        m_GameBoardContainer->AddChild(temp.get());
        m_TempBlocks.push_back(temp);

        // The same order as in a fall: copy the value, mark the target, then empty the source.
        SetGridValue(move.toRow, move.toColumn, GetGridValue(move.fromRow, move.fromColumn));
        destination->SetMoving(true);
        SetGridValue(move.fromRow, move.fromColumn, BLOCK_EMPTY);

        std::shared_ptr<ModifierGroup> group = Animate::Animation(SHIFT_ANIMATION);
        if (!group)
        {
            Platform::OutputDebugString(
                "GameBoardBase: no current main scene to animate a slide in; the block lands at once");
            RestoreFromTempBlock(temp.get());
            continue;
        }
        group->Then(Animate::MotionX(temp.get(), offset, distance * MOVE_TIME_PER_CELL, true, DISTRIBUTION_EASE_IN))
            ->Then(Animate::Call(temp.get(), [this, block = temp.get()]() { OnTempBlockDoneShifting(block); }));
    }
}

void GameBoardBase::OnTempBlockDoneShifting(BlockSprite* temp)
{
    if (!temp)
        return;
    RestoreFromTempBlock(temp);
    PlaySoundNode(SOUND_BLOCK_DONE_SLIDING, true);
    if (!m_TempBlocks.empty())
        return;
    m_BlocksShifting = false;
    // Waits for the last slide, as only then do the columns have their final places.
    ShakeColumnsTouchingTop();
}

// ---- Step fall and step shift ----

bool GameBoardBase::RelapseOneRow()
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    bool fell = false;
    // From the bottom up, a hole in row 3 takes the block of row 4 before row 4 is compared with
    // row 5, so a whole stack can step down in one pass. The scan ends below the top row because
    // it reads the row above.
    for (int column = 0; column < m_Columns; ++column)
        for (int row = bottom; row < top; ++row)
            if (GetGridValue(row, column) == BLOCK_EMPTY && Slides(GetGridValue(row + 1, column)))
            {
                // MoveBlock takes the target cell first and the source second.
                MoveBlock(row, column, row + 1, column, ePositionMode::FALL, 0);
                m_BlocksFalling = true;
                fell = true;
            }
    // Columns close only in a call in which nothing fell. The result stays false even if a column
    // shifted; m_BlocksShifting tells that.
    if (!fell)
        ShiftOneColumn();
    return fell;
}

// Called for a cell a block has arrived in: the block either goes on falling by one more row or
// comes to rest.
void GameBoardBase::CheckForBlockFall(int row, int column)
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    BlockSprite* arriving = GetBlockSprite(row, column);
    if (!arriving)
        return;
    // The test against bottom comes first, so that the row below the board is not read.
    if (row > bottom && Slides(GetGridValue(row, column)) && GetGridValue(row - 1, column) == BLOCK_EMPTY)
    {
        if (BlockSprite* below = GetBlockSprite(row - 1, column))
        {
            // The cell below takes over the distance and time so far, which lets the fall continue
            // as one movement instead of starting again at each row.
            below->SetDistanceTraveled(arriving->GetDistanceTraveled());
            below->SetTimeTraveled(arriving->GetTimeTraveled());
            below->SetMoving(true);
        }
        MoveBlock(row - 1, column, row, column, ePositionMode::FALL, 0);
        m_BlocksFalling = true;
        return;
    }
    // At rest the counts return to zero, or the next fall from this cell would begin with the old
    // ones.
    arriving->SetDistanceTraveled(0.0f);
    arriving->SetTimeTraveled(0.0f);
}

// Closes gaps towards the middle by one column. Only the bottom row is looked at: a column counts
// as a gap when its bottom cell is empty.
bool GameBoardBase::ShiftOneColumn()
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    m_BlocksShifting = false;
    // Goes outward from the middle: with 12 columns, gaps at 6 to 10 are filled from the right
    // here, and gaps at 5 down to 1 from the left in the next loop.
    for (int column = m_Columns / 2; column <= m_Columns - 2; ++column)
        if (GetGridValue(bottom, column) == BLOCK_EMPTY && GetGridValue(bottom, column + 1) != BLOCK_EMPTY &&
            CanMoveLeft(bottom, column + 1, 0))
        {
            m_BlocksShifting = true;
            MoveLeft(bottom, column + 1, 0);
        }
    for (int column = m_Columns / 2 - 1; column >= 1; --column)
        if (GetGridValue(bottom, column) == BLOCK_EMPTY && GetGridValue(bottom, column - 1) != BLOCK_EMPTY &&
            CanMoveRight(bottom, column - 1, 0))
        {
            m_BlocksShifting = true;
            MoveRight(bottom, column - 1, 0);
        }
    return m_BlocksShifting;
}

bool GameBoardBase::CanMoveLeft(int row, int column, int margin)
{
    return BoardMotion::CanMoveLeft(*this, GetField(), row, column, margin);
}

bool GameBoardBase::CanMoveRight(int row, int column, int margin)
{
    return BoardMotion::CanMoveRight(*this, GetField(), row, column, margin);
}

// Moves a vertical run of blocks one column sideways, cell by cell from the given row. It stops at
// the first cell that cannot slide or whose neighbour is taken, so blocks beyond such a cell stay.
void GameBoardBase::StepStack(int row, int column, int direction)
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    // From row 0 or 1 the walk goes up to the top row, from a higher row it goes down to row 1.
    const bool downward = row > 1;
    const int end = downward ? 1 : top;
    for (int r = row;; r += downward ? -1 : 1)
    {
        if (!Slides(GetGridValue(r, column)) || GetGridValue(r, column + direction) != BLOCK_EMPTY)
            break;
        MoveBlock(r, column + direction, r, column, ePositionMode::SHIFT, 0);
        // Tested after the move, so the end row is moved too.
        if (r == end)
            break;
    }
}

// Takes the stack at the column and those to its right, nearest first, because each step clears
// the place the next stack needs.
void GameBoardBase::MoveLeft(int row, int column, int margin)
{
    for (int c = column;; ++c)
    {
        StepStack(row, c, -1);
        // The edge is tested before the next column is read: with 12 columns and no margin, the
        // loop ends at column 11 without asking for column 12.
        if (c >= m_Columns - margin - 1 || !Slides(GetGridValue(row, c + 1)))
            break;
    }
}

// The mirror of MoveLeft: it works towards column 0 and ends at the margin or at the first stack
// that cannot slide.
void GameBoardBase::MoveRight(int row, int column, int margin)
{
    for (int c = column;; --c)
    {
        StepStack(row, c, 1);
        if (c <= margin || !Slides(GetGridValue(row, c - 1)))
            break;
    }
}
