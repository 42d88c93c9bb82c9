// The mode boards drawn with the game's own block art: a countdown row pushed
// in under a stack shows the stack one row higher and the new row in the field;
// the relapse layout enters from both sides and ends as two stacks.
#include <string>

#include <gtest/gtest.h>

#include "game/display/GameDataBoardFixture.h"
#include "math/Color.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardCountdown.h"
#include "main/GameBoardRelapse.h"

using namespace TZ2;

namespace
{
class ModeBoardDisplay : public DisplayFixture<GameDataBoardFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix modes"); }
};
} // namespace

TEST_F(ModeBoardDisplay, ACountdownPushRaisesTheStackByOneRow)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    GameBoardCountdown* board = MakeBoard<GameBoardCountdown>(0, 200, 100);
    board->InitializeNewGame();
    board->ResetGrid(false);
    board->ChangeGameState(eGameState::PLAYING);
    // The player has cleared rows 6 to 15, so the feed may run.
    for (int row = 6; row < board->GetRows(); ++row)
        for (int column = 0; column < board->GetColumns(); ++column)
        {
            board->SetGridValue(row, column, BLOCK_EMPTY);
            board->GetBlockSprite(row, column)->SetType(BLOCK_EMPTY);
            board->GetBlockSprite(row, column)->SetVisible(false);
        }
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot before;
    before.Save("game-countdown-before-push");
    EXPECT_GT(CellLit(before, board, 5, 4), 300);
    EXPECT_EQ(CellLit(before, board, 6, 4), 0);

    // Twelve blocks and the push, a feed tick of 4 beats each.
    Run(13 * 4 * 36, 4);
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot after;
    after.Save("game-countdown-after-push");
    for (int column : {0, 4, 11})
    {
        SCOPED_TRACE(column);
        EXPECT_GT(CellLit(after, board, 6, column), 300) << "the stack's top is one row higher";
        EXPECT_GT(CellLit(after, board, 1, column), 300) << "the fed row is in the field";
        EXPECT_EQ(CellLit(after, board, 7, column), 0);
        EXPECT_EQ(board->GetGridValue(0, column), BLOCK_EMPTY);
    }
    EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
}

TEST_F(ModeBoardDisplay, TheRelapseLayoutEntersFromBothSides)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    m_Scene->SetMode(eGameMode::RELAPSE);
    GameBoardRelapse* board = MakeBoard<GameBoardRelapse>(0, 200, 100);
    board->InitializeNewGame();
    // Level 1: five start rows, rows 1 and 2 from the bottom, 14 and 13 from the top.
    board->ResetGrid(true);
    // Halfway the blocks are still on their way in: the top stack above its
    // rows, the bottom one below its rows, the middle clear.
    Run(5 * 220 / 2, 10);
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot entering;
    entering.Save("game-relapse-entering");
    EXPECT_GT(CellLit(entering, board, 15, 4), 300) << "falling-up blocks come from above";
    EXPECT_EQ(CellLit(entering, board, 13, 4), 0);
    EXPECT_EQ(CellLit(entering, board, 2, 4), 0);
    EXPECT_EQ(CellLit(entering, board, 7, 4), 0);

    Run(5 * 220, 10);
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot entered;
    entered.Save("game-relapse-entered");
    for (int column : {0, 5, 11})
    {
        SCOPED_TRACE(column);
        for (int row : {1, 2, 13, 14})
            EXPECT_GT(CellLit(entered, board, row, column), 300) << "row " << row;
        for (int row : {0, 3, 8, 12, 15})
            EXPECT_EQ(CellLit(entered, board, row, column), 0) << "row " << row;
    }
    EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
}
