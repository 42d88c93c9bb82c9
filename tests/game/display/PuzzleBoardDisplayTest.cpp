// The puzzle board on the game's own art: the fixture's layout, and the
// outline the hint draws around the group it is about to click.
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "game/display/GameDataBoardFixture.h"
#include "math/Color.h"
#include "main/BlockSprite.h"
#include "main/GameBoardPuzzle.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceParticle.h"
#include "resources/ResourceSound.h"

using namespace TZ2;

namespace
{
// Fonts, particles and sounds as well, for the hint's outline and effects.
class PuzzleDataFixture : public GameDataBoardFixture
{
protected:
    void AddResourceKinds() override
    {
        g_App->m_ObjectFactory->SetSharedFactory("Font", ResourceFont::Factory(SuiteWindow::s_Renderer.get()));
        g_App->m_ObjectFactory->SetSharedFactory("Particle", ResourceParticle::Factory());
        g_App->m_ObjectFactory->SetSharedFactory("Sound", ResourceSound::Factory());
        StartParticles();
    }
};

class PuzzleBoardDisplay : public DisplayFixture<PuzzleDataFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix puzzle board"); }
};
} // namespace

TEST_F(PuzzleBoardDisplay, TheHintOutlinesTheGroupItWillClick)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    GameBoardPuzzle* board = MakeBoard<GameBoardPuzzle>(0, 200, 100);
    board->SetLevel(1);
    board->LoadPuzzleLevelData();
    board->InitializeNewGame();
    board->ResetGrid(false);
    ASSERT_TRUE(board->HasSolution());
    // The first stored move takes the lower-left band: columns 0 to 7 of rows 0 and 1.
    const PuzzleFile::Move move = board->GetSolution()[0];
    board->DoHintHighlighting(board->GetScreenCoordinatesFromRowColumn(move.row, move.column, true));
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot shot;
    shot.Save("game-puzzle-hint-outline");

    // The outline's light lies on the band's sides: a bright line of pale
    // yellow to white where the cell edges are, and it stops at the band's end.
    const auto yellow = [&](int x, int y) {
        const Rgb c = shot.At(x, y);
        return c.r > 200 && c.g > 180;
    };
    const Point_t<float> lowerLeft = board->GetScreenCoordinatesFromRowColumn(0, 0, false);
    const int left = static_cast<int>(lowerLeft.x);
    const int bottom = static_cast<int>(lowerLeft.y) + 32;
    const int top = bottom - 64;
    const int right = left + 8 * 32;
    for (int x : {left + 16, left + 100, right - 16})
    {
        EXPECT_TRUE(yellow(x, bottom)) << "bottom side at " << x;
        EXPECT_TRUE(yellow(x, top)) << "top side at " << x;
    }
    for (int y : {top + 10, top + 32, bottom - 10})
    {
        EXPECT_TRUE(yellow(left, y)) << "left side at " << y;
        EXPECT_TRUE(yellow(right, y)) << "right side at " << y;
    }
    EXPECT_FALSE(yellow(right + 48, bottom)) << "the orange band beside it";
    const Rgb glow = shot.At(left + 100, bottom + 2);
    EXPECT_GT(glow.r + glow.g + glow.b, 200) << "the glow under the band";
    EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());

    board->TurnOffGlow();
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot off;
    const Rgb below = off.At(left + 100, bottom + 2);
    EXPECT_LT(below.r + below.g + below.b, 60) << "the light under the band is gone";
}
