/*
 * Runs a board with two stacks that fall in opposite directions, by keeping a fall direction for
 * each cell beside the grid values of the base board. The heartbeat counts down to FeedStep, which
 * either adds one block to a feed row or, once a feed row is full, pushes it into the field and
 * checks for game over and the next line. Falls and slides read the directions, so code that moves
 * a block has to move its direction too; MoveBlock, BoardCells and SetBlocksFalling each do this.
 * The planning of falls, pushes and layout is left to RelapseRules, which reaches the cells
 * through BoardCells.
 */
#include "main/GameBoardRelapse.h"

#include "main/BlockCover.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/Powerups.h"
#include "main/PuzzleRules.h"
#include "main/QuickPlayDraws.h"
#include "utils/GameData.h"
#include "utils/Identity.h"

using namespace TZ2;

namespace
{
const char* const SOUND_NEW_BLOCK = "SOUND_NEW_BLOCK";
const char* const SOUND_NEW_ROW = "SOUND_NEW_ROW";
const char* const SOUND_WARNING_BLOCKS_AT_TOP = "SOUND_WARNING_BLOCKS_AT_TOP";
const char* const SOUND_BLOCK_START_SLIDING = "SOUND_BLOCK_START_SLIDING";

// Decides whether a block may drop at all; blocks that fail this stay where they are even with an
// empty cell next to them.
bool Falls(int value) { return value != BLOCK_EMPTY && !IsANonFallBlock(value) && !IsAnIcicleBlock(value); }

// The board's cells, sprites included, as the two-way rules change them.
class BoardCells final : public RelapseRules::iCells
{
public:
    explicit BoardCells(GameBoardRelapse& board) : m_Board(board) {}
    int Value(int row, int column) override { return m_Board.GetGridValue(row, column); }
    int Direction(int row, int column) override { return m_Board.GetFallDirection(row, column); }
    void MoveCell(int fromRow, int toRow, int column) override
    {
        // Value, direction and sprite attributes are all read from the source cell, so it is
        // emptied only after the three copies. Its direction is left as it was, which is harmless
        // because directions are compared only for cells that hold a block.
        m_Board.SetGridValue(toRow, column, m_Board.GetGridValue(fromRow, column));
        m_Board.SetFallDirection(toRow, column, m_Board.GetFallDirection(fromRow, column));
        BlockSprite* from = m_Board.GetBlockSprite(fromRow, column);
        if (BlockSprite* to = m_Board.GetBlockSprite(toRow, column))
        {
            // The copied attributes come first and visibility second, so the target shows even if
            // the source sprite was hidden.
            to->SetAttributes(from);
            to->SetVisible(true);
        }
        m_Board.SetGridValue(fromRow, column, BLOCK_EMPTY);
        if (from)
            from->SetType(BLOCK_EMPTY);
    }
    void Flag(int row, int column) override { m_Board.SetRemoveFlag(row, column); }

private:
    GameBoardRelapse& m_Board;
};
} // namespace

GameBoardRelapse::GameBoardRelapse() = default;

GameBoardRelapse::~GameBoardRelapse() = default;

void GameBoardRelapse::Setup(const LuaVar&) {}

void GameBoardRelapse::InitializeBoardStructures()
{
    GameBoardBase::InitializeBoardStructures();
    // One direction per grid cell, all falling down until a feed, a layout or a move says
    // otherwise.
    m_FallDirections.Allocate(m_Rows, m_Columns, FALLS_DOWN);
}

void GameBoardRelapse::SetupBlockCovers()
{
    // Both feeds have a cover the player can press.
    for (BlockCover* cover : {m_BlockCover1.get(), m_BlockCover2.get()})
        if (cover)
        {
            // The covers of a computer player's board are shown but do not react to presses.
            cover->SetEnabled(!m_IsAI);
            cover->SetVisible(true);
        }
}

// ---- Cells and directions ----

int GameBoardRelapse::GetFallDirection(int row, int column) const { return m_FallDirections.Get(row, column); }

void GameBoardRelapse::SetFallDirection(int row, int column, int direction)
{
    m_FallDirections.Set(row, column, direction);
}

void GameBoardRelapse::EmptyTheGrid()
{
    GameBoardBase::EmptyTheGrid();
    m_FallDirections.Fill(FALLS_DOWN);
}

void GameBoardRelapse::GetTopAndBottomRow(int& top, int& bottom)
{
    // The last row is the top feed and row 0 the bottom feed, so neither belongs to the field.
    // With 12 rows the field is rows 1 to 10; a bonus level also plays on row 0.
    top = m_Rows - 2;
    bottom = m_IsBonusLevel ? 0 : 1;
}

void GameBoardRelapse::MarkToRemove(int row, int column, int colour)
{
    PuzzleRules::MarkGroup(*this, GetField(), row, column, colour);
}

bool GameBoardRelapse::AllBlocksGone()
{
    // A bonus level uses the base board's test and returns before the all-clear objective below is
    // reported.
    if (m_IsBonusLevel)
        return GameBoardBase::AllBlocksGone();
    BoardCells cells(*this);
    if (!RelapseRules::NoBlocksLeft(cells, GetField()))
        return false;
    // The question has a side effect: each call that finds the field empty reports the all clear
    // to the scene, so it should not be asked just for information.
    if (m_ParentScene)
        m_ParentScene->CheckSecondaryObjectiveAllClear();
    return true;
}

bool GameBoardRelapse::ClearGrid()
{
    m_TopFeedCount = 0;
    m_BottomFeedCount = 0;
    // Read before the Fill on the next line, which would otherwise make the answer always true.
    // The method returns true only when the base reports true and no cell had a direction left.
    const bool hadNoDirections = m_FallDirections.AllAre(RelapseRules::NO_DIRECTION);
    m_FallDirections.Fill(RelapseRules::NO_DIRECTION);
    const bool wasEmpty = GameBoardBase::ClearGrid();
    return wasEmpty && hadNoDirections;
}

bool GameBoardRelapse::GravityBombDestroy(int direction)
{
    RelapseRules::TurnAround(m_FallDirections, GetField(), direction);
    return true;
}

int GameBoardRelapse::CheckForPowerup()
{
    // Read at every draw, so that tuning takes effect at once.
    const Powerups::ByRow levels(&Powerups::Powerup::relapseLevelKey, [](const char* key) { return TuningInt(key); });
    // The draw gets the tuning levels through a lookup and the count of a block type through a
    // callback, so both are evaluated against the board as it is at this draw.
    return QuickPlayDraws::Relapse(*m_Random, m_Level, m_Speed, IsTwoBoardGame(), levels, m_BlocksSincePowerup,
                                   [this](int type) { return CountBlock(type); });
}

// ---- Clicks ----

bool GameBoardRelapse::ProcessClickOnGameBoard(const Point_t<float>& point, int type)
{
    // Only the gravity bomb is handled here; every other type takes the base board's click path.
    if (type != BLOCK_GRAVITY_BOMB)
        return GameBoardBase::ProcessClickOnGameBoard(point, type);
    int row, column;
    GetBlockRowColumn(row, column, point);
    if (m_ParentScene)
        m_ParentScene->CountClick();
    SetGridValue(row, column, BLOCK_EMPTY);
    SetRemoveFlag(row, column);
    if (BlockSprite* block = GetBlockSprite(row, column))
        block->SetVisible(false);
    // The emptied cell still holds the bomb's own direction, and that decides the turn: a bomb
    // that was falling down sends the blocks up, and one from the upper stack sends them down.
    GravityBombDestroy(GetFallDirection(row, column));
    ShowGravityBombExplosion(row, column);
    PlaySoundNode(Powerups::Sound(BLOCK_GRAVITY_BOMB), true);
    // Not a power-up for the click path: the fall that follows is the bomb's effect.
    return false;
}

// ---- Falls and slides ----

void GameBoardRelapse::CheckForBlockFall(int row, int column)
{
    BlockSprite* arriving = GetBlockSprite(row, column);
    if (!arriving)
        return;
    // Called for a block that has reached a cell, to carry its fall on by one more cell. The
    // field's limits keep a falling block out of both feed rows: with a bottom of 1, a block in
    // row 1 that falls down stops there.
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    const int direction = GetFallDirection(row, column);
    int target = row;
    if (Falls(GetGridValue(row, column)))
    {
        if (direction == FALLS_DOWN && row > bottom && GetGridValue(row - 1, column) == BLOCK_EMPTY)
            target = row - 1;
        else if (direction == FALLS_UP && row < top && GetGridValue(row + 1, column) == BLOCK_EMPTY)
            target = row + 1;
    }
    if (target == row)
    {
        // The fall ends here, so the travel is zeroed and the next fall of this sprite starts from
        // rest.
        arriving->SetDistanceTraveled(0.0f);
        arriving->SetTimeTraveled(0.0f);
        return;
    }
    if (BlockSprite* next = GetBlockSprite(target, column))
    {
        // The next cell has its own sprite, which takes over the distance and time so far; without
        // this the motion would start again at every cell.
        next->SetDistanceTraveled(arriving->GetDistanceTraveled());
        next->SetTimeTraveled(arriving->GetTimeTraveled());
        next->SetMoving(true);
    }
    MoveBlock(target, column, row, column, ePositionMode::FALL, 0);
    m_BlocksFalling = true;
}

bool GameBoardRelapse::SetBlocksFalling(bool)
{
    m_BlocksFalling = false;
    BoardCells cells(*this);
    // The plan is worked out once, before the first block is animated, and the loop then goes
    // through it in order.
    for (const RelapseRules::Fall& fall : RelapseRules::FallPlan(cells, GetField()))
    {
        // Read before the animation call, while the block is still in its old cell, and written to
        // the target cell afterwards. For example, a block in row 5 that falls 3 cells downward
        // ends in row 2, and row 2 gets its direction.
        const int direction = GetFallDirection(fall.row, fall.column);
        const int toRow = fall.downward ? fall.row - fall.distance : fall.row + fall.distance;
        AnimateBlockFalling(fall.row, fall.column, fall.distance, fall.downward);
        // The block keeps falling its way in its new cell.
        SetFallDirection(toRow, fall.column, direction);
        m_BlocksFalling = true;
    }
    // Slides are tried only when nothing falls, so a gap closes sideways after the columns have
    // settled. The result covers falls alone: a slide by itself still returns false.
    if (!m_BlocksFalling && SetBlocksShifting())
        PlaySoundNode(SOUND_BLOCK_START_SLIDING, true);
    return m_BlocksFalling;
}

bool GameBoardRelapse::SetBlocksShifting()
{
    // Columns do not close up in a bonus level.
    if (m_IsBonusLevel)
        return false;
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    m_BlocksShifting = false;
    // The stack under the top closes first, then the one on the bottom.
    ShiftColumnsAtRow(top);
    // ShiftColumnsAtRow only sets the flag and never clears it, so the result is true when either
    // row moved something.
    ShiftColumnsAtRow(bottom);
    return m_BlocksShifting;
}

void GameBoardRelapse::ShiftColumnsAtRow(int row)
{
    // Works from the middle outward, so a cell freed by one move can be filled from the next
    // column in the same pass. With 10 columns this half fills columns 5 to 8 from 6 to 9, and the
    // loop below fills 4 to 1 from 3 to 0. Neither half pulls blocks across the middle.
    for (int column = m_Columns / 2; column <= m_Columns - 2; ++column)
        if (GetGridValue(row, column) == BLOCK_EMPTY && GetGridValue(row, column + 1) != BLOCK_EMPTY &&
            CanMoveLeft(row, column + 1, 0))
        {
            m_BlocksShifting = true;
            MoveLeft(row, column + 1, 0);
        }
    for (int column = m_Columns / 2 - 1; column >= 1; --column)
        if (GetGridValue(row, column) == BLOCK_EMPTY && GetGridValue(row, column - 1) != BLOCK_EMPTY &&
            CanMoveRight(row, column - 1, 0))
        {
            m_BlocksShifting = true;
            MoveRight(row, column - 1, 0);
        }
}

bool GameBoardRelapse::CanMoveLeft(int row, int column, int margin)
{
    // A column never slides into a block of the other stack.
    if (GetGridValue(row, column - 1) != BLOCK_EMPTY &&
        GetFallDirection(row, column - 1) != GetFallDirection(row, column))
        return false;
    // An empty neighbour skips the direction test, since the direction kept there belongs to a
    // block that has gone; the base board then applies its own conditions.
    return GameBoardBase::CanMoveLeft(row, column, margin);
}

bool GameBoardRelapse::CanMoveRight(int row, int column, int margin)
{
    if (GetGridValue(row, column + 1) != BLOCK_EMPTY &&
        GetFallDirection(row, column + 1) != GetFallDirection(row, column))
        return false;
    return GameBoardBase::CanMoveRight(row, column, margin);
}

void GameBoardRelapse::MoveBlock(int toRow, int toColumn, int fromRow, int fromColumn, ePositionMode mode, int delay)
{
    GameBoardBase::MoveBlock(toRow, toColumn, fromRow, fromColumn, mode, delay);
    // The source cell keeps its direction after the base board's move, so it can still be copied
    // here. A move onto the same cell has nothing to copy.
    if (toRow != fromRow || toColumn != fromColumn)
        SetFallDirection(toRow, toColumn, GetFallDirection(fromRow, fromColumn));
}

// ---- Feeds and pushes ----

bool GameBoardRelapse::IsSafeToAddRow() { return BoardRules::IsSafeToAddRow(*this, GetField()); }

std::string GameBoardRelapse::GetHeartBeatName() const { return "GameBoardRelapse::HeartBeat" + IdentityOf(this); }

void GameBoardRelapse::HeartBeat()
{
    if (!BeginPlayingBeat())
        return;
    if (FeedCountdownRunsOut())
    {
        FeedStep();
        // Restarted whichever way the step ended. A push put off because blocks were moving
        // therefore waits for another full countdown.
        m_FeedCountdown = m_Speed;
    }
    if (!BlocksMoving())
        RefreshHover();
}

void GameBoardRelapse::FeedStep()
{
    m_CoverHeld = 0;
    // While neither row is full, the parity of m_FeedPosition picks the feed: even turns go to the
    // bottom, odd ones to the top. With 10 columns the bottom gets blocks at 0, 2, 4, 6 and 8, the
    // odd turns pass unused, and at 10 the top feed is enabled and gets its first block at 11.
    if (m_TopFeedCount < m_Columns && m_BottomFeedCount < m_Columns)
    {
        // The top feed joins once the bottom one has had half a row's turns.
        if (m_FeedPosition == m_Columns - m_Columns % 2)
            m_TopFeedEnabled = true;
        if (m_FeedPosition % 2 == 0)
            FeedOneBlock(false);
        else if (m_TopFeedEnabled)
            FeedOneBlock(true);
        else
            ++m_FeedPosition;
        return;
    }
    // A full feed row waits until the field is at rest, because a push shifts whole columns.
    if (BlocksMoving())
        return;
    // Asked before the push, since the push uses up the free cells it looks for. The row still
    // goes in when the answer is no, and the game ends after that.
    const bool safe = IsSafeToAddRow();
    PlaySoundNode(SOUND_NEW_ROW, true);
    // The bottom row goes first when both are full; the top is pushed only while the bottom still
    // has room.
    PushFeedRow(m_BottomFeedCount < m_Columns);
    UpdateAntiBoredomAlgorithm();
    if (!safe)
    {
        GameOver();
        return;
    }
    RefreshHover();
    BoardCells cells(*this);
    for (size_t i = 0, n = RelapseRules::TouchingColumns(cells, m_Rows, m_Columns).size(); i < n; ++i)
    {
        ShakeColumnsTouchingTop();
        if (!m_IsAI)
            PlaySoundNode(SOUND_WARNING_BLOCKS_AT_TOP, true);
    }
    if (NextLine())
        LevelComplete(false);
}

void GameBoardRelapse::FeedOneBlock(bool top)
{
    const int row = top ? m_Rows - 1 : 0;
    // A reference, so the increment below updates the chosen feed's own counter. The count is also
    // the column to fill and must be below m_Columns, which FeedStep has checked.
    int& count = top ? m_TopFeedCount : m_BottomFeedCount;
    const int type = GetNextBlockType(-1, -1);
    SetGridValue(row, count, type);
    SetFallDirection(row, count, top ? FALLS_UP : FALLS_DOWN);
    if (BlockSprite* block = GetBlockSprite(row, count))
    {
        block->SetType(type);
        block->SetVisible(true);
    }
    ++count;
    ++m_FeedPosition;
    PlaySoundNode(SOUND_NEW_BLOCK, true);
}

void GameBoardRelapse::PushFeedRow(bool top)
{
    BoardCells cells(*this);
    const int feedRow = top ? m_Rows - 1 : 0;
    if (top)
        RelapseRules::PushTopFeed(cells, m_Rows, m_Columns);
    else
        RelapseRules::PushBottomFeed(cells, m_Rows, m_Columns);
    for (int column = 0; column < m_Columns; ++column)
    {
        // The push has taken the row into the field; here its cells become empty and hidden, and
        // get this feed's direction ready for the next blocks.
        SetGridValue(feedRow, column, BLOCK_EMPTY);
        SetFallDirection(feedRow, column, top ? FALLS_UP : FALLS_DOWN);
        if (BlockSprite* block = GetBlockSprite(feedRow, column))
            block->SetVisible(false);
    }
    if (top)
    {
        m_TopFeedCount = 0;
    }
    else
    {
        m_BottomFeedCount = 0;
        // An odd position, so the top feed has the next turn. A top push leaves the position alone
        // and the alternation goes on from there.
        m_FeedPosition = 1;
    }
}

void GameBoardRelapse::AdvanceLine(bool top)
{
    // A press counts only during play, outside bonus levels and while lines remain.
    if (!IsPlayingState(m_GameState) || m_IsBonusLevel || m_LinesLeft <= 0)
        return;
    // With no room for a push the press is dropped rather than ending the game, and the cover is
    // released.
    if (!IsSafeToAddRow())
    {
        m_CoverHeld = 0;
        return;
    }
    const int row = top ? m_Rows - 1 : 0;
    int& count = top ? m_TopFeedCount : m_BottomFeedCount;
    for (int column = 0; column < m_Columns; ++column)
    {
        // Blocks already fed stay. With 10 columns and 4 of them fed, columns 4 to 9 are filled,
        // the count reaches 10 and the position moves on by 6.
        if (GetGridValue(row, column) != BLOCK_EMPTY)
            continue;
        const int type = GetNextBlockType(-1, -1);
        SetGridValue(row, column, type);
        SetFallDirection(row, column, top ? FALLS_UP : FALLS_DOWN);
        if (BlockSprite* block = GetBlockSprite(row, column))
        {
            block->SetType(type);
            block->SetVisible(true);
        }
        ++count;
        ++m_FeedPosition;
        // Filling the bottom row by hand brings the top feed in at once, without waiting for the
        // position at which FeedStep would enable it.
        if (!top)
            m_TopFeedEnabled = true;
    }
    m_FeedCountdown = 1;
}

void GameBoardRelapse::PushUpRowFromSpaceBar()
{
    BlockCoverMouseDown(m_SpaceBarPushesTop);
    // The side changes after every press, even if the press itself had no effect.
    m_SpaceBarPushesTop = !m_SpaceBarPushesTop;
}

// ---- Layout ----

void GameBoardRelapse::ResetGrid(bool animate)
{
    m_SpaceBarPushesTop = true;
    m_TopFeedCount = 0;
    m_BottomFeedCount = 0;
    for (const SmartPtr<BlockSprite>& block : m_BlockSprites)
        block->SetType(BLOCK_EMPTY);
    // One offset for the whole layout, so all blocks travel the same number of rows and the stacks
    // enter in formation.
    const int offset = RelapseRules::EntryOffsetRows(m_StartRows);
    for (const RelapseRules::LayoutRow& step : RelapseRules::LayoutOrder(m_Rows, m_StartRows, m_IsBonusLevel))
    {
        const int row = step.row;
        for (int column = 0; column < m_Columns; ++column)
        {
            BlockSprite* block = GetBlockSprite(row, column);
            if (!step.filled)
            {
                // Rows left empty also go back to falling down, so no direction from the previous
                // level survives.
                SetGridValue(row, column, BLOCK_EMPTY);
                SetFallDirection(row, column, FALLS_DOWN);
                if (block)
                {
                    block->SetVisible(false);
                    PositionBlock(block, row, column, ePositionMode::PLACE, 0, 0);
                }
                continue;
            }
            const int type = GetNextBlockType(row, column);
            SetGridValue(row, column, type);
            SetFallDirection(row, column, step.direction);
            if (!block)
                continue;
            block->SetType(type);
            if (animate)
            {
                // Each block enters from the side its stack grows from.
                const int from = step.direction == FALLS_UP ? row + offset : row - offset;
                const Point_t<float> start =
                    BoardGeometry::LocalCellPosition(m_Rows, from, column, GetBlockWidth(), GetBlockHeight());
                block->SetLocation(start.x, start.y);
                PositionBlock(block, row, column, ePositionMode::ENTER, 0, -1);
            }
            else
            {
                PositionBlock(block, row, column, ePositionMode::PLACE, 0, 0);
                // No entry motion runs in this case, so the scene is told at once, one call for
                // each block placed.
                if (m_ParentScene)
                    m_ParentScene->BlocksDoneEntering();
            }
        }
    }
}
