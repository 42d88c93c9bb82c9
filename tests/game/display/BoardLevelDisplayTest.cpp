// A classic level's start and end drawn with the game's own block art: the
// stack rising into the field, the bonus blocks that fill it at level
// complete, and the rows that vanish at game over.
#include <string>

#include <gtest/gtest.h>

#include "game/display/GameDataBoardFixture.h"
#include "math/Color.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardClassic.h"

using namespace TZ2;

namespace
{
class BoardLevelDisplay : public DisplayFixture<GameDataBoardFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix level"); }
};
} // namespace

TEST_F(BoardLevelDisplay, TheStackRisesIntoTheFieldAndTheFillCoversItAtTheEnd)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    GameBoardClassic* board = MakeBoard<GameBoardClassic>(0, 200, 100);
    board->SetLevel(1);
    board->InitializeNewGame();
    board->StartGame();

    // Half way in: the stack has risen 2.5 of its 5 rows, the rest still
    // below the field and clipped away.
    Run(550, 10);
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot rising;
    rising.Save("game-level-entry-half");
    EXPECT_EQ(CellLit(rising, board, 4, 0), 0) << "row 4's block has not reached its cell";
    EXPECT_GT(CellLit(rising, board, 1, 0), 300) << "the rising blocks cover row 1";
    EXPECT_EQ(rising.Lit(200, 613, 600, 760), 0) << "nothing shows below the field";

    Run(560, 10);
    EXPECT_EQ(m_Scene->Count("BlocksDoneEntering"), 48);
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot entered;
    entered.Save("game-level-entered");
    for (int row = 1; row <= 4; ++row)
        EXPECT_GT(CellLit(entered, board, row, 5), 300) << row;
    EXPECT_EQ(CellLit(entered, board, 5, 5), 0);

    // Level complete: every empty field cell shows the bonus block.
    board->ChangeGameState(eGameState::PLAYING);
    board->LevelComplete(false);
    Run(16 * 12 * 25 + 200, 20);
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot filled;
    filled.Save("game-level-filled");
    for (int row = 1; row <= 15; row += 2)
        for (int column : {0, 6, 11})
        {
            SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
            EXPECT_GT(CellLit(filled, board, row, column), 300);
        }
    EXPECT_EQ(board->GetBlockSprite(10, 3)->GetType(), BLOCK_BONUS);
    EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
}

TEST_F(BoardLevelDisplay, GameOverTakesTheRowsAwayFromTheTop)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    GameBoardClassic* board = MakeBoard<GameBoardClassic>(0, 200, 100);
    for (int row = 1; row < 16; ++row)
        for (int column = 0; column < 12; ++column)
        {
            const int type = 2 * ((row + column) % 4);
            board->SetGridValue(row, column, type);
            board->GetBlockSprite(row, column)->SetType(type);
        }
    board->ChangeGameState(eGameState::PLAYING);
    board->GameOver();
    // Rows 15 down to 8 have gone by 1,850 ms; row 7 is fading.
    Run(1850, 10);
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot collapsing;
    collapsing.Save("game-level-game-over");
    EXPECT_EQ(CellLit(collapsing, board, 15, 4), 0);
    EXPECT_EQ(CellLit(collapsing, board, 9, 4), 0);
    EXPECT_GT(CellLit(collapsing, board, 2, 4), 300);
    EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
}
