// The countdown board drawn with the game's own block art: a fed row pushed
// in under a stack shows the stack one row higher and the new row in the field.
#include <string>

#include <gtest/gtest.h>

#include "game/display/GameDataBoardFixture.h"
#include "math/Color.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardCountdown.h"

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
    board->ChangeGameState(6);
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
