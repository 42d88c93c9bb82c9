// The drop and the column closing after a click, on the real animation tree,
// input handler and manual clock, with the recording play scene.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/BoardFixture.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"

using namespace TZ2;

namespace
{
const int E = BLOCK_EMPTY;

class FallBoard : public GameBoardBase
{
public:
    void Play() { GameBoardBase::ChangeGameState(eGameState::PLAYING); }
};

class BoardFallTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        m_Board = MakeBoard<FallBoard>();
        m_Board->Play();
    }

    void Set(int row, int column, int type)
    {
        m_Board->SetGridValue(row, column, type);
        BlockSprite* block = m_Board->GetBlockSprite(row, column);
        block->SetType(type);
        block->SetVisible(type != E);
    }
    // A bottom row of colours that form no group: 4, 6, 8, 4, 6, 8 ...
    void FillBottom()
    {
        for (int column = 0; column < m_Board->GetColumns(); ++column)
            Set(1, column, 4 + 2 * (column % 3));
    }
    void Click(int row, int column)
    {
        const Point_t<float> p = m_Board->GetScreenCoordinatesFromRowColumn(row, column, true);
        m_Input->LeftDown(p.x, p.y);
        m_Driver.Frame(0);
        m_Input->LeftUp(p.x, p.y);
    }
    // Frames of 1 ms until the call is recorded; the ms that took, or -1.
    int MsUntil(const std::string& call, int limit = 1000)
    {
        for (int ms = 0; ms <= limit; ++ms)
        {
            if (m_Scene->Count(call) > 0)
                return ms;
            m_Driver.Frame(1);
        }
        return -1;
    }
    int Sounds(const char* name) const { return m_Scene->Count(std::string("PlaySoundNode ") + name + " true"); }

    FallBoard* m_Board = nullptr;
};
} // namespace

TEST_F(BoardFallTest, ABlockOverAThreeCellHoleFallsThreeRowsIn210Ms)
{
    FillBottom();
    for (int row = 1; row <= 3; ++row)
        Set(row, 0, 0);
    Set(4, 0, 2);
    BlockSprite* source = m_Board->GetBlockSprite(4, 0);
    BlockSprite* destination = m_Board->GetBlockSprite(1, 0);
    const float startY = source->GetY();

    Click(1, 0);

    // The grid has moved at once; the picture follows on a temporary sprite.
    EXPECT_EQ(m_Board->GetGridValue(1, 0), 2);
    EXPECT_EQ(m_Board->GetGridValue(4, 0), E);
    EXPECT_TRUE(m_Board->IsFalling());
    EXPECT_TRUE(m_Board->BlocksMoving());
    EXPECT_TRUE(destination->IsMoving());
    EXPECT_FALSE(destination->IsVisible());
    EXPECT_FALSE(source->IsVisible());
    ASSERT_EQ(m_Board->GetTempBlocks().size(), 1u);
    BlockSprite* temp = m_Board->GetTempBlocks()[0].get();
    EXPECT_EQ(temp->GetType(), 2);
    EXPECT_EQ(temp->GetRow(), 1);
    EXPECT_EQ(temp->GetY(), startY);

    // Easing in: less than half the way at half the time.
    m_Driver.Frame(105);
    EXPECT_GT(temp->GetY(), startY);
    EXPECT_LT(temp->GetY() - startY, 1.5f * m_Board->GetBlockHeight());
    // A click during the drop is dropped: no count, no bad-click sound.
    m_Scene->ClearCalls();
    Click(5, 5);
    EXPECT_EQ(m_Scene->Count("CountClick"), 0);
    EXPECT_EQ(Sounds("SOUND_BAD_CLICK"), 0);

    EXPECT_EQ(MsUntil("PlaySoundNode SOUND_BLOCK_DROPPED true"), 105);
    EXPECT_EQ(Sounds("SOUND_BLOCK_DROPPED"), 1);
    EXPECT_FALSE(m_Board->IsFalling());
    EXPECT_FALSE(m_Board->BlocksMoving());
    EXPECT_FALSE(destination->IsMoving());
    EXPECT_TRUE(destination->IsVisible());
    EXPECT_EQ(destination->GetType(), 2);
    EXPECT_TRUE(m_Board->GetTempBlocks().empty());
    EXPECT_EQ(Sounds("SOUND_BLOCK_START_SLIDING"), 0) << "no column emptied";
    m_Driver.Frame(100);
    EXPECT_EQ(Sounds("SOUND_BLOCK_DROPPED"), 1);
}

TEST_F(BoardFallTest, RemovingTheCentreLeftColumnSlidesColumnsZeroToFourRightByOne)
{
    FillBottom();
    for (int row = 1; row <= 3; ++row)
        Set(row, 5, 0);
    Set(2, 4, 6);
    Set(2, 7, 6);

    Click(2, 5);

    EXPECT_FALSE(m_Board->IsFalling());
    EXPECT_TRUE(m_Board->IsShifting());
    EXPECT_EQ(Sounds("SOUND_BLOCK_START_SLIDING"), 1);
    // Columns 0 to 4 stand one column to the right in the grid; the right half stays.
    EXPECT_EQ(m_Board->GetGridValue(1, 0), E);
    for (int column = 1; column <= 5; ++column)
        EXPECT_EQ(m_Board->GetGridValue(1, column), 4 + 2 * ((column - 1) % 3)) << column;
    EXPECT_EQ(m_Board->GetGridValue(2, 5), 6);
    EXPECT_EQ(m_Board->GetGridValue(2, 4), E);
    EXPECT_EQ(m_Board->GetGridValue(2, 7), 6);
    ASSERT_EQ(m_Board->GetTempBlocks().size(), 6u);
    EXPECT_TRUE(m_Board->GetBlockSprite(1, 5)->IsMoving());
    EXPECT_FALSE(m_Board->GetBlockSprite(1, 6)->IsMoving());

    EXPECT_EQ(MsUntil("PlaySoundNode SOUND_BLOCK_DONE_SLIDING true"), 70);
    EXPECT_EQ(Sounds("SOUND_BLOCK_DONE_SLIDING"), 6);
    EXPECT_FALSE(m_Board->IsShifting());
    EXPECT_TRUE(m_Board->GetTempBlocks().empty());
    for (int column = 1; column <= 5; ++column)
    {
        BlockSprite* block = m_Board->GetBlockSprite(1, column);
        EXPECT_TRUE(block->IsVisible()) << column;
        EXPECT_FALSE(block->IsMoving()) << column;
        EXPECT_EQ(block->GetType(), m_Board->GetGridValue(1, column)) << column;
    }
    EXPECT_FALSE(m_Board->GetBlockSprite(1, 0)->IsVisible());
}

TEST_F(BoardFallTest, StepFallCarriesItsSpeedFromRowToRowAndThenStepShifts)
{
    FillBottom();
    Set(1, 6, E);
    Set(1, 7, E);
    Set(4, 0, 0);
    Set(1, 0, E);
    for (int row = 1; row <= 3; ++row)
        Set(row, 0, E);

    EXPECT_TRUE(m_Board->RelapseOneRow());
    EXPECT_TRUE(m_Board->IsFalling());
    EXPECT_EQ(m_Board->GetGridValue(3, 0), 0);
    // The first row takes 75 ms, then the arriving block goes on by the fall table.
    m_Driver.Frame(75);
    EXPECT_EQ(m_Board->GetGridValue(2, 0), 0);
    EXPECT_TRUE(m_Board->GetBlockSprite(2, 0)->IsMoving());
    m_Driver.Frame(68);
    EXPECT_EQ(m_Board->GetGridValue(1, 0), 0);
    m_Driver.Frame(62);
    EXPECT_FALSE(m_Board->GetBlockSprite(1, 0)->IsMoving());
    EXPECT_EQ(m_Board->GetBlockSprite(1, 0)->GetDistanceTraveled(), 0.0f) << "reset on arrival";
    EXPECT_TRUE(m_Board->IsFalling()) << "until the heartbeat's movement update";

    // Nothing left to fall: the step shift moves the run from column 8 one step left.
    EXPECT_FALSE(m_Board->RelapseOneRow());
    EXPECT_TRUE(m_Board->IsShifting());
    for (int column = 7; column <= 10; ++column)
        EXPECT_EQ(m_Board->GetGridValue(1, column), 4 + 2 * ((column + 1) % 3)) << column;
    EXPECT_EQ(m_Board->GetGridValue(1, 11), E);
    EXPECT_FALSE(m_Board->UpdateMovement()) << "the stepped blocks are still moving";
    m_Driver.Frame(75);
    // Everything has arrived: the flags end and the last gap closes at once.
    EXPECT_TRUE(m_Board->UpdateMovement());
    EXPECT_FALSE(m_Board->IsFalling());
    EXPECT_TRUE(m_Board->IsShifting());
    EXPECT_EQ(m_Board->GetGridValue(1, 6), 4 + 2 * (8 % 3));
    EXPECT_EQ(m_Board->GetGridValue(1, 10), E);
}

TEST_F(BoardFallTest, ClearingTheGridDropsTheFallsInFlight)
{
    FillBottom();
    for (int row = 1; row <= 3; ++row)
        Set(row, 0, 0);
    Set(4, 0, 2);
    Click(1, 0);
    ASSERT_EQ(m_Board->GetTempBlocks().size(), 1u);
    m_Driver.Frame(100);

    m_Board->ClearGrid();
    EXPECT_TRUE(m_Board->GetTempBlocks().empty());
    EXPECT_FALSE(m_Board->BlocksMoving());
    EXPECT_FALSE(m_Board->GetBlockSprite(1, 0)->IsMoving());
    for (int ms = 0; ms < 300; ms += 10)
        m_Driver.Frame(10);
    EXPECT_EQ(m_Board->GetGridValue(1, 0), E) << "nothing lands on the cleared grid";
    EXPECT_FALSE(m_Board->GetBlockSprite(1, 0)->IsVisible());
    EXPECT_EQ(Sounds("SOUND_BLOCK_DROPPED"), 0);
}
