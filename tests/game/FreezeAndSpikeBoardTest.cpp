// The ice cube board's freeze and the city board's electricity spikes: where
// they fall as pure rules on literal grids with a scripted random source
// that records the bounds asked, and the board side on the real animation
// tree and the manual clock (the spike's 200 ms slide, the hand-over to the
// board's own sprites).
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "game/BoardFixture.h"
#include "game/ScriptedRandomSource.h"
#include "io/BasicProperties.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/BoardModel.h"
#include "main/BoardRules.h"
#include "main/GameBoardCityBoss.h"
#include "main/GameBoardIceCube.h"

using namespace TZ2;

namespace
{
// One-letter names keep the literal grids aligned: E is a free cell, S the body of a spike and T
// its lowest piece.
const int E = BLOCK_EMPTY;
const int S = BLOCK_ICICLE;
const int T = BLOCK_ICICLE_TIP;
// The (low, high) pairs asked of the random source, in the order of the draws. The high bound is
// not included: {0, 3} can give 0, 1 or 2.
typedef std::vector<std::pair<int, int>> Bounds;

// A model of the given rows, top row first and lowest row last; row 0 (the
// feed) stays empty below them.
BoardModel Grid(const std::vector<std::vector<int>>& rowsTopFirst)
{
    BoardModel model;
    // One row more than given, for the feed. Three rows make a model of four: the first listed
    // becomes row 3, the last row 1. At least one row is needed, and none may be shorter than the
    // first, which sets the columns.
    const int rows = static_cast<int>(rowsTopFirst.size()) + 1;
    model.Allocate(rows, static_cast<int>(rowsTopFirst[0].size()));
    for (int i = 0; i < static_cast<int>(rowsTopFirst.size()); ++i)
        for (int column = 0; column < model.Columns(); ++column)
            model.SetValue(rows - 1 - i, column, rowsTopFirst[i][column]);
    return model;
}

// A model as the grid, with the cells listed as frozen.
class FrozenCells : public iGridAccess, public iCellStates
{
public:
    // Keeps a reference, so the model must outlive this object; later changes to the model show
    // through.
    explicit FrozenCells(BoardModel& model) : m_Model(model) {}
    int GetGridValue(int row, int column) override { return m_Model.GetValue(row, column); }
    // Remove flags, slime and movement are fixed at "none", which leaves the cell's value and the
    // frozen list as the two things a rule can react to.
    int GetRemoveFlag(int, int) override { return 0; }
    void SetRemoveFlag(int, int) override {}
    void ClearRemoveFlag(int, int) override {}
    bool IsSlimed(int, int) const override { return false; }
    bool IsMoving(int, int) const override { return false; }
    bool IsFrozen(int row, int column) const override
    {
        for (const auto& cell : m_Frozen)
            if (cell.first == row && cell.second == column)
                return true;
        return false;
    }
    // Cells as (row, column), filled in by the test.
    std::vector<std::pair<int, int>> m_Frozen;

private:
    BoardModel& m_Model;
};

void SetTuning(const char* key, int value)
{
    // A store that exists is kept, so several keys can be set one after the other.
    if (!g_App->m_BasicProperties)
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
    g_App->m_BasicProperties->m_IntProperties[key] = value;
}
} // namespace

// ---- The freeze ----

TEST(IceCubeRules, AnAttackFreezesTheBasePlusZeroUpToTheDeltaBothEndsIncluded)
{
    struct Case
    {
        int base, delta, draw;
        std::pair<int, int> bounds;
        int freezes;
    };
    // The draw is asked from 0 to delta + 1 with the end left out: delta 2 asks {0, 3}, and a draw
    // of 2 gives 3 + 2 = 5. A delta of 0 still draws once, from {0, 1}.
    const Case cases[] = {
        {3, 2, 0, {0, 3}, 3}, {3, 2, 2, {0, 3}, 5}, {3, 0, 0, {0, 1}, 3},
        // Data out of range counts as 0.
        {-2, -1, 0, {0, 1}, 0},
    };
    for (const Case& c : cases)
    {
        ScriptedRandomSource random;
        random.m_Ints = {c.draw};
        EXPECT_EQ(IceCubeRules::CountFreezes(c.base, c.delta, random), c.freezes) << c.base << " " << c.delta;
        EXPECT_EQ(random.m_IntBounds, Bounds{c.bounds});
    }
}

TEST(IceCubeRules, AFreezeDrawsAgainPastEmptyPowerupAndFrozenCellsAndNeverDrawsTheRightmostColumn)
{
    BoardModel model = Grid({
        {E, E, E, E},
        {E, 2, E, E},
        {4, 80, 6, 8},
    });
    FrozenCells grid(model);
    // Row 1, column 2 holds the block 6, which would be suitable if it were not frozen.
    grid.m_Frozen = {{1, 2}};
    ScriptedRandomSource random;
    // (row, column) pairs: empty, a super bomb, frozen, then a plain block.
    random.m_Ints = {3, 0, 1, 1, 1, 2, 2, 1};
    const Point_t<int> cell = IceCubeRules::DrawFreezeCell(grid, grid, 3, 1, 4, random);
    // The row comes back in y and the column in x. The first three pairs, (3, 0), (1, 1) and (1,
    // 2), are refused; (2, 1) holds a plain 2 and is taken.
    EXPECT_EQ(cell.y, 2);
    EXPECT_EQ(cell.x, 1);
    // Rows bottom to top included; columns 0 to columns - 2.
    EXPECT_EQ(random.m_IntBounds, (Bounds{{1, 4}, {0, 3}, {1, 4}, {0, 3}, {1, 4}, {0, 3}, {1, 4}, {0, 3}}));
}

TEST(IceCubeRules, WithNothingSuitableTheFreezeFallsOnTheLastOf101Draws)
{
    BoardModel model = Grid({
        {E, E, E},
        {80, E, E},
    });
    FrozenCells grid(model);
    ScriptedRandomSource random;
    // A hundred pairs that point at the empty cell in row 2, column 1.
    for (int draw = 0; draw < IceCubeRules::DRAWS_PER_FREEZE - 1; ++draw)
        random.m_Ints.insert(random.m_Ints.end(), {2, 1});
    // The pair (1, 0) is draw 101 and is accepted although it holds a super bomb. The pair (1, 1)
    // behind it must stay unused, which the count of 202 bounds confirms.
    random.m_Ints.insert(random.m_Ints.end(), {1, 0, 1, 1});  // the last: the super bomb
    const Point_t<int> cell = IceCubeRules::DrawFreezeCell(grid, grid, 2, 1, 3, random);
    EXPECT_EQ(random.m_IntBounds.size(), size_t(2 * IceCubeRules::DRAWS_PER_FREEZE));
    EXPECT_EQ(cell.y, 1);
    EXPECT_EQ(cell.x, 0);

    // A single column leaves nothing to draw from.
    BoardModel narrow = Grid({{2}});
    // With one column, leaving out the rightmost would make the range empty. The rule answers x =
    // -1 before it asks the random source at all.
    FrozenCells one(narrow);
    ScriptedRandomSource none;
    EXPECT_EQ(IceCubeRules::DrawFreezeCell(one, one, 1, 1, 1, none).x, -1);
    EXPECT_TRUE(none.m_IntBounds.empty());
}

class IceCubeBoardTest : public BoardFixture
{
};

TEST_F(IceCubeBoardTest, FreezeSomeBlocksFreezesThatManyBlocksOfAFullBoardButNeverTheRightmostColumn)
{
    // With these values an attack freezes 3, 4 or 5 blocks.
    SetTuning(GameBoardIceCube::KEY_NUM_BLOCKS, 3);
    SetTuning(GameBoardIceCube::KEY_NUM_BLOCKS_DELTA, 2);
    GameBoardIceCube* board = MakeBoard<GameBoardIceCube>();
    int top, bottom;
    board->GetTopAndBottomRow(top, bottom);
    for (int row = bottom; row <= top; ++row)
        for (int column = 0; column < board->GetColumns(); ++column)
        {
            // The top row is filled as well, so apart from blocks already frozen in the same
            // attack each draw finds something suitable.
            board->SetGridValue(row, column, 2 * ((row + column) % 3));
            board->GetBlockSprite(row, column)->SetType(2 * ((row + column) % 3));
        }
    std::vector<int> counts;
    // With even draws, one given count stays out of 30 attacks with a chance of (2/3)^30, about 5
    // in a million, so the check that all three were seen is dependable.
    for (int attack = 0; attack < 30; ++attack)
    {
        // Thawing everything first makes the count below belong to this attack alone.
        for (int row = bottom; row <= top; ++row)
            for (int column = 0; column < board->GetColumns(); ++column)
                board->GetBlockSprite(row, column)->SetFrozen(false);
        const int freezes = board->FreezeSomeBlocks();
        int frozen = 0;
        for (int row = bottom; row <= top; ++row)
            for (int column = 0; column < board->GetColumns(); ++column)
                if (board->GetBlockSprite(row, column)->IsFrozen())
                {
                    ++frozen;
                    EXPECT_LT(column, board->GetColumns() - 1) << "the rightmost column is never frozen";
                }
        // Equality also shows that no draw fell on a block frozen earlier in the same attack,
        // which would count once here but twice in the result.
        EXPECT_EQ(frozen, freezes);
        EXPECT_GE(freezes, 3);
        EXPECT_LE(freezes, 5);
        counts.push_back(freezes);
    }
    for (int n : {3, 4, 5})
        EXPECT_NE(std::find(counts.begin(), counts.end(), n), counts.end()) << n << " freezes seen";
}

// ---- The spikes ----

TEST(CityBossRules, AColumnHasRoomForALengthWhenItsFieldHasThatManyEmptyCellsOneAboveTheOther)
{
    // Column 0 empty, 1 one free cell, 2 full, 3 a spike and one free cell.
    BoardModel model = Grid({
        {E, E, 2, S},
        {E, 4, 4, T},
        {E, 6, 6, E},
        {E, 8, 8, 8},
    });
    BoardRules::ModelAccess grid(model);
    struct Case
    {
        int column, length;
        bool room;
    };
    // Column 1 has one free cell above its blocks and column 3 one below its spike, so length 1
    // fits in both and length 2 in neither.
    const Case cases[] = {{0, 1, true}, {0, 2, true}, {1, 1, true}, {1, 2, false},
                          {2, 1, false}, {2, 2, false}, {3, 1, true}, {3, 2, false}};
    for (const Case& c : cases)
    {
        ScriptedRandomSource random;
        // The length is drawn inside the rule, from {1, 3}, so it is 1 or 2. The test chooses it
        // through the script.
        random.m_Ints = {c.length};
        int length = 0;
        EXPECT_EQ(CityBossRules::CanAddSpikeToColumn(grid, 4, 1, c.column, random, length), c.room)
            << "column " << c.column << " length " << c.length;
        // The drawn length is handed back even when there is no room, so the result must be looked
        // at before the length is used.
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(random.m_IntBounds, (Bounds{{1, 3}}));
    }
}

TEST(CityBossRules, AFailedTryDrawsColumnAndLengthAfreshAndAFullBoardGivesUpAfter100)
{
    BoardModel model = Grid({
        {E, E, 2},
        {4, 4, 4},
    });
    BoardRules::ModelAccess grid(model);
    ScriptedRandomSource random;
    random.m_Ints = {0, 2, 1, 1};  // column 0 with length 2 fails; column 1 with length 1 fits
    int length = 0;
    EXPECT_EQ(CityBossRules::ChooseColumn(grid, 2, 1, 3, random, length), 1);
    EXPECT_EQ(length, 1);
    // Column first, then length, and both again after the failure: the second try does not keep
    // the length 2.
    EXPECT_EQ(random.m_IntBounds, (Bounds{{0, 3}, {1, 3}, {0, 3}, {1, 3}}));

    BoardModel full = Grid({
        {2, 4, 2},
        {4, 2, 4},
    });
    BoardRules::ModelAccess fullGrid(full);
    // No draws are scripted, because on a full grid no column or length could fit.
    ScriptedRandomSource tries;
    EXPECT_EQ(CityBossRules::ChooseColumn(fullGrid, 2, 1, 3, tries, length), -1);
    EXPECT_EQ(tries.m_IntBounds.size(), size_t(2 * CityBossRules::COLUMN_TRIES));
}

TEST(CityBossRules, TheSpikeGrowsBelowThePiecesAlreadyHangingFromTheTop)
{
    BoardModel model = Grid({
        {E, S, T, 2},
        {E, T, E, E},
        {E, E, E, E},
        {E, E, E, E},
    });
    BoardRules::ModelAccess grid(model);
    struct Case
    {
        int column, length, start;
    };
    // The start is the row of the new spike's lowest piece: the first row below the hanging
    // pieces, less length - 1. In column 1 they fill rows 4 and 3, so length 1 starts at row 2 and
    // length 2 at row 1. The plain block in column 3 is not stepped over, so room has to be
    // checked beforehand.
    const Case cases[] = {{0, 1, 4}, {0, 2, 3}, {1, 1, 2}, {1, 2, 1}, {2, 2, 2}, {3, 1, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(CityBossRules::SpikeStartRow(grid, 4, c.column, c.length), c.start)
            << "column " << c.column << " length " << c.length;
}

class CityBoardTest : public BoardFixture
{
protected:
    // The board's own sprites and the grid of a column, top row first.
    std::vector<int> Column(GameBoardCityBoss* board, int column, int rows)
    {
        int top, bottom;
        board->GetTopAndBottomRow(top, bottom);
        std::vector<int> cells;
        for (int row = top; row > top - rows; --row)
            cells.push_back(board->GetGridValue(row, column));
        return cells;
    }
    // Counts the temporary sprites that slide: visible spike pieces in the board's container that
    // are not marked obsolete. The last condition leaves out the sprites that belong to the cells
    // themselves.
    int Pieces(GameBoardCityBoss* board)
    {
        int n = 0;
        for (GameNode* child = board->GetGameBoardContainer()->GetFirstChild(); child; child = child->GetSibling())
            if (auto* piece = dynamic_cast<BlockSprite*>(child))
                n += !piece->IsObsolete() && piece->IsVisible() && IsAnIcicleBlock(piece->GetType()) &&
                     piece != board->GetBlockSprite(piece->GetRow(), piece->GetColumn());
        return n;
    }
};

TEST_F(CityBoardTest, ASpikeTakesTheGridAtOnceSlidesDownByItsLengthIn200MsAndHandsOverToTheCells)
{
    GameBoardCityBoss* board = MakeBoard<GameBoardCityBoss>();
    int top, bottom;
    board->GetTopAndBottomRow(top, bottom);
    // Taken before the spike is added, as the resting place the slide is measured against.
    const float cellTop = board->GetBlockSprite(top, 4)->GetY();

    board->AddElectricitySpikeToColumn(4, 2);
    EXPECT_EQ(Column(board, 4, 3), (std::vector<int>{S, T, E})) << "the grid at once";
    ASSERT_EQ(Pieces(board), 2);
    EXPECT_FALSE(board->GetBlockSprite(top, 4)->IsVisible()) << "the body's cell waits for its piece";
    // The top piece starts two cells above the top cell and eases down.
    BlockSprite* topPiece = nullptr;
    // The sliding piece and the cell's own sprite share the row, so the piece is recognised by not
    // being the cell's sprite.
    for (GameNode* child = board->GetGameBoardContainer()->GetFirstChild(); child; child = child->GetSibling())
        if (auto* piece = dynamic_cast<BlockSprite*>(child))
            if (piece->GetRow() == top && piece != board->GetBlockSprite(top, 4) && !piece->IsObsolete())
                topPiece = piece;
    ASSERT_TRUE(topPiece);
    const float height = topPiece->GetHeight();
    EXPECT_FLOAT_EQ(topPiece->GetY(), cellTop - 2 * height);
    // Half of the 200 ms. As the movement is eased, the test asks for a place between start and
    // end, not for the exact middle.
    Run(100);
    EXPECT_GT(topPiece->GetY(), cellTop - 2 * height);
    EXPECT_LT(topPiece->GetY(), cellTop);
    EXPECT_EQ(Pieces(board), 2) << "still sliding";
    // Makes 220 ms in all, past the end of the slide. The pieces are given up by then, so topPiece
    // must not be used from here on.
    Run(120);
    EXPECT_EQ(Pieces(board), 0) << "the pieces are gone";
    EXPECT_EQ(board->GetBlockSprite(top, 4)->GetType(), S);
    EXPECT_EQ(board->GetBlockSprite(top - 1, 4)->GetType(), T);
    EXPECT_TRUE(board->GetBlockSprite(top, 4)->IsVisible());
    EXPECT_TRUE(board->GetBlockSprite(top - 1, 4)->IsVisible());

    // A second spike on the column: the old tip becomes body, the new lowest piece the tip.
    board->AddElectricitySpikeToColumn(4, 1);
    EXPECT_EQ(Column(board, 4, 4), (std::vector<int>{S, S, T, E}));
    // Three, not one: the pieces already hanging slide again together with the new one.
    EXPECT_EQ(Pieces(board), 3);
    Run(220);
    EXPECT_EQ(Pieces(board), 0);
    // This cell held the tip after the first spike, so the change of type has reached the board's
    // own sprite too.
    EXPECT_EQ(board->GetBlockSprite(top - 1, 4)->GetType(), S);
    EXPECT_EQ(board->GetBlockSprite(top - 2, 4)->GetType(), T);
}

TEST_F(CityBoardTest, AFullBoardGetsNoSpike)
{
    GameBoardCityBoss* board = MakeBoard<GameBoardCityBoss>();
    int top, bottom;
    board->GetTopAndBottomRow(top, bottom);
    for (int row = bottom; row <= top; ++row)
        for (int column = 0; column < board->GetColumns(); ++column)
            board->SetGridValue(row, column, 2);
    ScriptedRandomSource random;
    // The board gets a plain pointer to a local object, which is why it is set back to null before
    // the test ends.
    board->SetRandomSource(&random);
    board->AddElectricitySpike();
    // Two draws for each try show that the board went through all its tries before it gave up.
    EXPECT_EQ(random.m_IntBounds.size(), size_t(2 * CityBossRules::COLUMN_TRIES));
    EXPECT_EQ(Pieces(board), 0);
    EXPECT_EQ(board->GetGridValue(top, 0), 2);
    board->SetRandomSource(nullptr);
}
