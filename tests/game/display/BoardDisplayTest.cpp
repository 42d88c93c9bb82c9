// A board of the game's own block art drawn in a real window: the cells show
// their colours where the geometry puts them, and empty cells stay empty.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "game/display/GameDataBoardFixture.h"
#include "io/BasicProperties.h"
#include "math/Color.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/PowerupTraySprite.h"
#include "particles/kit/Library.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceParticle.h"

using namespace TZ2;

namespace
{
// Fonts and particles as well, on a fixed particle seed.
class ParticleBoardFixture : public GameDataBoardFixture
{
protected:
    void AddResourceKinds() override
    {
        g_App->m_ObjectFactory->SetSharedFactory("Font", ResourceFont::Factory(SuiteWindow::s_Renderer.get()));
        g_App->m_ObjectFactory->SetSharedFactory("Particle", ResourceParticle::Factory());
        StartParticles();
        if (HasFatalFailure())
            return;
        m_Particles->GetLibrary()->SetSeed(5);
    }
};

class BoardDisplay : public DisplayFixture<ParticleBoardFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix board"); }

    // The mean colour of a cell's inner square, away from its edge and glyph.
    static Rgb CellColour(const Shot& shot, int left, int top)
    {
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = top + 3; y < top + 9; ++y)
            for (int x = left + 3; x < left + 29; ++x)
            {
                const Rgb c = shot.At(x, y);
                r += c.r;
                g += c.g;
                b += c.b;
                ++n;
            }
        return Rgb{static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
    }
};
} // namespace

TEST_F(BoardDisplay, APaletteZeroBoardShowsItsColoursInTheirCells)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    GameBoardBase* board = MakeBoard(0, 200, 100);
    ASSERT_EQ(board->GetBlockWidth(), 32);
    // Every cell but the top row: red (0), green (6) and blue (10) columns in turn.
    const int colours[] = {0, 6, 10};
    for (int row = 0; row < 15; ++row)
        for (int column = 0; column < 12; ++column)
        {
            const int type = colours[column % 3];
            board->SetGridValue(row, column, type);
            board->GetBlockSprite(row, column)->SetType(type);
        }
    // A block below the board's container is clipped away, as entering blocks are.
    BlockSprite* outside = board->GetBlockSprite(15, 0);
    outside->SetType(0);
    outside->SetLocation(0, 16 * 32 + 8);
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot shot;
    shot.Save("game-board-palette-0");

    for (int column : {0, 1, 2, 9, 10, 11})
        for (int row : {0, 7, 14})
        {
            SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
            const Point_t<float> cell = board->GetScreenCoordinatesFromRowColumn(row, column, false);
            const Rgb c = CellColour(shot, static_cast<int>(cell.x), static_cast<int>(cell.y));
            switch (colours[column % 3])
            {
            case 0:
                EXPECT_TRUE(c.r > c.g + 60 && c.r > c.b + 60) << c.r << "," << c.g << "," << c.b;
                break;
            case 6:
                EXPECT_TRUE(c.g > c.r + 30 && c.g > c.b + 30) << c.r << "," << c.g << "," << c.b;
                break;
            default:
                EXPECT_TRUE(c.b > c.r + 60 && c.b > c.g + 30) << c.r << "," << c.g << "," << c.b;
                break;
            }
        }
    // The top row is empty, and so is everything outside the board.
    EXPECT_EQ(shot.Lit(200, 100, 200 + 384, 132), 0);
    EXPECT_EQ(shot.Lit(0, 0, 199, 768), 0);
    EXPECT_EQ(shot.Lit(200, 613, 600, 768), 0);
    EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
}

TEST_F(BoardDisplay, AClickedGroupIsRemovedAndTheBlocksAboveItFallIntoItsCells)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    GameBoardBase* board = MakeBoard(0, 200, 100);
    board->ChangeGameState(eGameState::PLAYING);
    // Rows 1 to 6: a red (0) first column, then green (6) and blue (10)
    // columns in turn; a red block of three by three in the lower left.
    for (int row = 1; row <= 6; ++row)
        for (int column = 0; column < 12; ++column)
        {
            const int type = (row <= 3 && column <= 2) || column == 0 ? 0 : (column % 2 ? 6 : 10);
            board->SetGridValue(row, column, type);
            board->GetBlockSprite(row, column)->SetType(type);
            board->GetBlockSprite(row, column)->SetVisible(true);
        }
    // The red group is 3 x 3 plus column 0 of rows 4 to 6: 12 cells. The
    // blocks above it in columns 1 and 2 fall three rows, 210 ms; the pops
    // are over after a second.
    EXPECT_TRUE(board->RespondToClick(board->GetScreenCoordinatesFromRowColumn(2, 1, true)));
    for (int frame = 0; frame < 60; ++frame)
        m_Driver.Frame(20);
    EXPECT_FALSE(board->BlocksMoving());
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot shot;
    shot.Save("game-board-after-click");

    for (int row = 1; row <= 6; ++row)
        for (int column = 0; column <= 4; ++column)
        {
            SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
            const bool removed = column == 0 || (row >= 4 && column <= 2);
            const Point_t<float> cell = board->GetScreenCoordinatesFromRowColumn(row, column, false);
            const int x = static_cast<int>(cell.x);
            const int y = static_cast<int>(cell.y);
            EXPECT_EQ(board->GetGridValue(row, column) == -1, removed);
            if (removed)
                EXPECT_EQ(shot.Lit(x + 4, y + 4, x + 28, y + 28), 0);
            else
                EXPECT_GT(shot.Lit(x + 4, y + 4, x + 28, y + 28), 24 * 24 / 2);
        }
    EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
}

TEST_F(BoardDisplay, TraySlotsShowTheirPowerupWithTheCountOrGreyedOut)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    g_App->m_BasicProperties = std::make_shared<BasicProperties>();
    g_App->m_BasicProperties->m_StringProperties["CTEXT_DIGIT_GROUPING_SYMBOL"] = ",";
    struct Slot
    {
        int type;
        int count;
        bool active;
    };
    // A usable row bomb with 2, a super bomb with 1,200, none left of the
    // hourglass, and a scrambler that cannot be used with 5.
    const Slot slots[] = {{BLOCK_ROW_BOMB, 2, true}, {BLOCK_SUPER_BOMB, 1200, true},
                          {BLOCK_HOURGLASS, 0, true}, {BLOCK_SCRAMBLE_BOMB, 5, false}};
    int x = 100;
    for (const Slot& slot : slots)
    {
        SmartPtr<PowerupTraySprite> sprite(new PowerupTraySprite(0));
        sprite->SetType(slot.type);
        sprite->SetInventoryCount(slot.count);
        if (!slot.active)
            sprite->SetActive(false);
        sprite->SetLocation(static_cast<float>(x), 100);
        m_Scene->AddChild(sprite.get());
        x += 100;
    }
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot shot;
    shot.Save("game-tray-slots");

    // Each block is drawn; the counts show under and right of the block but
    // not for the hourglass with none left.
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(shot.Lit(100 * (i + 1) + 4, 104, 100 * (i + 1) + 28, 128), 24 * 24 / 2) << i;
    EXPECT_GT(shot.Lit(127, 116, 160, 140), 20) << "2";
    EXPECT_GT(shot.Lit(227, 116, 290, 140), 40) << "1,200";
    EXPECT_EQ(shot.Lit(327, 133, 380, 150), 0) << "no count for none";
    EXPECT_GT(shot.Lit(427, 116, 460, 140), 20) << "5";
    // The usable count is white; the greyed one is grey and dimmed. Beside
    // the block only the digits are drawn.
    const auto brightest = [&shot](int left, int right) {
        int best = 0;
        for (int y = 116; y < 140; ++y)
            for (int xx = left; xx < right; ++xx)
                best = std::max(best, shot.At(xx, y).r);
        return best;
    };
    EXPECT_GT(brightest(133, 160), 230);
    EXPECT_LT(brightest(433, 460), 160);
    EXPECT_GT(brightest(433, 460), 40);
    EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
}

TEST_F(BoardDisplay, EachPowerupEffectBurstsAtItsCell)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    GameBoardBase* board = MakeBoard(0, 200, 100);
    // One effect per cell along row 8, three columns apart, in two rows.
    board->ShowColorSwapperExplosion(10, 1);
    board->ShowHourglassExplosion(10, 5);
    board->ShowScramblerExplosion(10, 9);
    board->ShowWarpBombExplosion(4, 1);
    board->ShowGravityBombExplosion(4, 5);
    board->ShowToughBlockBreaking(board->GetBlockSprite(4, 9));
    for (int frame = 0; frame < 6; ++frame)
        m_Driver.Frame(25);
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot shot;
    shot.Save("game-powerup-effects");
    for (int row : {10, 4})
        for (int column : {1, 5, 9})
        {
            const Point_t<float> c = board->GetScreenCoordinatesFromRowColumn(row, column, true);
            const int x = static_cast<int>(c.x);
            const int y = static_cast<int>(c.y);
            EXPECT_GT(shot.Lit(x - 40, y - 40, x + 40, y + 40), 100) << row << ", " << column;
        }
    // The tough block off a quest level breaks with the super bomb's pop.
    EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
}

TEST_F(BoardDisplay, ABlockTurnedToughOnAnOrdinaryBoardBurstsWithTheAttack)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    GameBoardBase* board = MakeBoard(0, 200, 100);
    // Outside a boss battle the effect comes from the play scene's own section.
    board->ChangeBlockToToughBlock(6, 5);
    for (int frame = 0; frame < 4; ++frame)
        m_Driver.Frame(25);
    DrawTree(m_Driver, Color(0xFF000000u));
    const Shot shot;
    shot.Save("game-attack-on-block");
    EXPECT_EQ(board->GetGridValue(6, 5), BLOCK_TOUGH);
    const Point_t<float> c = board->GetScreenCoordinatesFromRowColumn(6, 5, true);
    const int x = static_cast<int>(c.x);
    const int y = static_cast<int>(c.y);
    EXPECT_GT(shot.Lit(x - 40, y - 40, x + 40, y + 40), 100);
    EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
}
