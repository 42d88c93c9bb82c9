// The countdown board drawn with the game's own block art: a fed row pushed
// in under a stack shows the stack one row higher and the new row in the field.
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "game/BoardFixture.h"
#include "math/Color.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardCountdown.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceSection.h"
#include "sprite/display/DisplayFixture.h"

using namespace TZ2;

namespace
{
class GameDataModeFixture : public BoardFixture
{
protected:
    bool UsesInput() const override { return false; }
    void SetUpResources() override
    {
        UseDataDir(QUARRIX_DATA_DIR);
        g_App->m_ObjectFactory->SetSharedFactory("Section", ResourceSection::Factory());
        g_App->m_ObjectFactory->SetSharedFactory("Image", ResourceImage::Factory(SuiteWindow::s_Renderer.get()));
        m_Resources = std::make_shared<ResourceManager>(nullptr);
        g_App->m_ResourceManager = m_Resources;
        m_Resources->GetListFiles().push_back("resources/game.xml");
        m_Resources->ParseResourceFiles();
    }
};

class ModeBoardDisplay : public DisplayFixture<GameDataModeFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix modes"); }

    // Lit pixels in a cell's inner square.
    static int CellLit(const Shot& shot, GameBoardBase* board, int row, int column)
    {
        const Point_t<float> cell = board->GetScreenCoordinatesFromRowColumn(row, column, false);
        const int x = static_cast<int>(cell.x);
        const int y = static_cast<int>(cell.y);
        return shot.Lit(x + 4, y + 4, x + 28, y + 28);
    }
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
