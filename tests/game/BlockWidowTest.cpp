// The block widow's board: the web place search on literal grids with a
// scripted random source, the group walk and clicks held back by webs, and
// the webs' fades and removal on the real animation tree and the manual clock.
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
#include "main/GameBoardBlockWidow.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "scenes/SceneGameBlockWidowBoss.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
typedef GameBoardBlockWidow W;
const int E = BLOCK_EMPTY;
const int ROWS = 16;
const int COLUMNS = 12;
// The relapse board's field: top = rows - 2, bottom 1.
const int TOP = ROWS - 2;
const int BOTTOM = 1;

// A grid from rows of text, top row first: '.' empty, a digit a colour (its
// double, as the plain colours are even), 'W' a webbed empty cell, a letter
// a..j a webbed colour.
BoardModel Grid(const std::vector<std::string>& rows)
{
    BoardModel model;
    model.Allocate(ROWS, COLUMNS);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const int row = static_cast<int>(rows.size() - 1 - i);
        for (int c = 0; c < COLUMNS && c < static_cast<int>(rows[i].size()); ++c)
        {
            const char ch = rows[i][static_cast<size_t>(c)];
            if (ch >= '0' && ch <= '9')
                model.SetValue(row, c, (ch - '0') * 2);
            else if (ch >= 'a' && ch <= 'j')
            {
                model.SetValue(row, c, (ch - 'a') * 2);
                model.SetCellMark(row, c, 1);
            }
            else if (ch == 'W')
                model.SetCellMark(row, c, 1);
        }
    }
    return model;
}

int Webbed(const BoardModel& model)
{
    int n = 0;
    for (int r = 0; r < model.Rows(); ++r)
        for (int c = 0; c < model.Columns(); ++c)
            n += model.GetCellMark(r, c);
    return n;
}

// Each draw is a left column, then a top row.
void Script(ScriptedRandomSource& random, const std::vector<std::pair<int, int>>& patches)
{
    for (const auto& patch : patches)
    {
        random.m_Ints.push_back(patch.second);
        random.m_Ints.push_back(patch.first);
    }
}
} // namespace

TEST(BlockWidowPlaceTest, DrawsPatchesWithABlockAndNoWebAndMarksTheirNineCells)
{
    // One block at row 3, column 5; a web already at rows 8..6, columns 0..2.
    std::vector<std::string> rows(ROWS, "............");
    rows[ROWS - 1 - 3] = ".....1......";
    rows[ROWS - 1 - 8] = "WWW.........";
    rows[ROWS - 1 - 7] = "WWW.........";
    rows[ROWS - 1 - 6] = "WWW.........";
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> draws;  // (top row, left column)
        int row, column, drawsUsed;
    };
    const Case cases[] = {
        {"the patch of the block at once", {{5, 4}}, 5, 4, 1},
        {"a patch whose only block is in a corner", {{3, 5}}, 3, 5, 1},
        {"an empty patch is drawn again", {{12, 0}, {4, 3}}, 4, 3, 2},
        {"a patch beside the web may touch it", {{8, 3}, {5, 3}}, 5, 3, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BoardModel model = Grid(rows);
        ScriptedRandomSource random;
        Script(random, c.draws);
        Point_t<int> place(-1, -1);
        ASSERT_TRUE(W::FindWebPlace(model, TOP, BOTTOM, random, place));
        EXPECT_EQ(place.x, c.row);
        EXPECT_EQ(place.y, c.column);
        EXPECT_EQ(static_cast<int>(random.m_IntBounds.size()), 2 * c.drawsUsed);
        // The left column from 0 to columns - 4, the top row from bottom + 2 to top.
        EXPECT_EQ(random.m_IntBounds[0], (std::pair<int, int>(0, COLUMNS - 3)));
        EXPECT_EQ(random.m_IntBounds[1], (std::pair<int, int>(BOTTOM + 2, TOP + 1)));
        EXPECT_EQ(Webbed(model), 9 + 9);
        for (int r = c.row; r > c.row - 3; --r)
            for (int col = c.column; col < c.column + 3; ++col)
                EXPECT_EQ(model.GetCellMark(r, col), 1) << r << "," << col;
    }
}

TEST(BlockWidowPlaceTest, AnOverlapRestartsTheEmptyCountAndTheSearchEndsAtThe101stOverlapOrAnEmptyRun)
{
    std::vector<std::string> rows(ROWS, "............");
    rows[ROWS - 1 - 3] = "a1..........";
    rows[ROWS - 1 - 2] = "WWW.........";
    rows[ROWS - 1 - 1] = "WWW.........";
    const int cells = ROWS * COLUMNS;

    // Every draw overlaps the web: the 101st overlap ends it.
    {
        BoardModel model = Grid(rows);
        ScriptedRandomSource random;
        Script(random, std::vector<std::pair<int, int>>(200, {3, 0}));
        Point_t<int> place;
        EXPECT_FALSE(W::FindWebPlace(model, TOP, BOTTOM, random, place));
        EXPECT_EQ(random.m_IntBounds.size(), 2u * W::WEB_OVERLAP_RETRIES);
        EXPECT_EQ(Webbed(model), 7) << "nothing marked";
    }
    // Empty patches only: rows × columns + 1 draws in a row.
    {
        BoardModel model = Grid(rows);
        ScriptedRandomSource random;
        Script(random, std::vector<std::pair<int, int>>(cells + 10, {12, 6}));
        Point_t<int> place;
        EXPECT_FALSE(W::FindWebPlace(model, TOP, BOTTOM, random, place));
        EXPECT_EQ(random.m_IntBounds.size(), 2u * (cells + 1));
    }
    // rows × columns empty draws, an overlap (which starts the count again),
    // rows × columns empty draws more, then a place.
    {
        BoardModel model = Grid(rows);
        ScriptedRandomSource random;
        std::vector<std::pair<int, int>> draws(cells, {12, 6});
        draws.push_back({3, 0});
        draws.insert(draws.end(), cells, {12, 6});
        draws.push_back({5, 1});
        Script(random, draws);
        Point_t<int> place;
        ASSERT_TRUE(W::FindWebPlace(model, TOP, BOTTOM, random, place));
        EXPECT_EQ(place.x, 5);
        EXPECT_EQ(place.y, 1);
    }
}

namespace
{
class WidowBoardTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        g_App->m_BasicProperties->m_IntProperties[W::KEY_WEB_DURATION] = 1000;
        m_Scene->SetMode(eGameMode::RELAPSE);
        m_Board = MakeBoard<W>();
        m_Board->InitializeNewGame();
        m_Board->SetRandomSource(&m_Random);
        Clear();
    }
    void TearDown() override
    {
        m_Board = nullptr;
        if (g_App)
            g_App->m_BasicProperties.reset();
        BoardFixture::TearDown();
    }

    void Put(int row, int column, int type)
    {
        m_Board->SetGridValue(row, column, type);
        m_Board->GetBlockSprite(row, column)->SetType(type);
        m_Board->GetBlockSprite(row, column)->SetVisible(type != E);
    }
    void Clear()
    {
        for (int r = 0; r < m_Board->GetRows(); ++r)
            for (int c = 0; c < m_Board->GetColumns(); ++c)
                Put(r, c, E);
    }
    // A web placed by the search at (top row, left column).
    Point_t<int> Web(int row, int column)
    {
        Script(m_Random, {{row, column}});
        Point_t<int> place;
        EXPECT_TRUE(m_Board->AddSpiderWeb(place));
        return place;
    }
    Point_t<float> At(int row, int column) { return m_Board->GetScreenCoordinatesFromRowColumn(row, column, true); }
    std::string Marked()
    {
        std::string cells;
        for (int r = 1; r <= 4; ++r)
        {
            for (int c = 0; c < 6; ++c)
                cells += m_Board->GetRemoveFlag(r, c) ? 'x' : '.';
            cells += ' ';
        }
        return cells;
    }

    W* m_Board = nullptr;
    ScriptedRandomSource m_Random;
};
} // namespace

TEST_F(WidowBoardTest, AGroupStopsAtAWebAndAWebbedCellIsAClickOnNothingEvenForATrayPowerUp)
{
    // Colour 0 along rows 1 and 2, columns 0..5; a web over rows 4..2, columns 3..5.
    for (int c = 0; c < 6; ++c)
    {
        Put(1, c, 0);
        Put(2, c, 0);
    }
    Web(4, 3);
    ASSERT_TRUE(m_Board->IsWebbed(2, 3));
    ASSERT_FALSE(m_Board->IsWebbed(1, 3));

    EXPECT_EQ(m_Board->HighlightBlocksAt(At(1, 0), -1), 0);
    EXPECT_EQ(Marked(), "xxxxxx xxx... ...... ...... ") << "the webbed blocks of row 2 stay";
    m_Board->ResetRemovableBlocks();

    EXPECT_EQ(m_Board->HighlightBlocksAt(At(2, 4), -1), -1);
    EXPECT_EQ(m_Board->CountRemovableBlocks(), 0);

    // The rainbow bomb from the tray, aimed at the web: refused, still held.
    m_Scene->m_Script.trayType = BLOCK_RAINBOW_BOMB;
    m_Scene->ClearCalls();
    EXPECT_TRUE(m_Board->RespondToClick(At(2, 4)));
    EXPECT_EQ(m_Scene->m_Script.trayType, BLOCK_RAINBOW_BOMB);
    EXPECT_EQ(m_Scene->Count("ResetPowerupTrayClickedType"), 0);
    EXPECT_EQ(m_Board->GetGridValue(2, 4), 0) << "nothing removed";
    // Beside the web it is taken.
    EXPECT_EQ(m_Board->HighlightBlocksAt(At(1, 1), BLOCK_RAINBOW_BOMB), BLOCK_RAINBOW_BOMB);
}

TEST_F(WidowBoardTest, PowerUpsMarkWebbedBlocksAndTheWebStaysOnItsCells)
{
    for (int c = 0; c < 6; ++c)
        Put(2, c, 2);
    Web(4, 3);
    // A row bomb in row 2 reaches the webbed cells too.
    Put(1, 0, BLOCK_ROW_BOMB);
    EXPECT_EQ(m_Board->HighlightBlocksAt(At(1, 0), -1), BLOCK_ROW_BOMB);
    EXPECT_TRUE(m_Board->GetRemoveFlag(1, 0));
    m_Board->ResetRemovableBlocks();
    // The colour bomb of colour 2 from the tray beside the web takes the webbed blocks of its colour.
    EXPECT_EQ(m_Board->HighlightBlocksAt(At(2, 0), BLOCK_COLOR_BOMB + 2), BLOCK_COLOR_BOMB + 2);
    EXPECT_TRUE(m_Board->GetRemoveFlag(2, 4));
    EXPECT_TRUE(m_Board->IsWebbed(2, 4));
}

TEST_F(WidowBoardTest, AWebFadesInHoldsFadesOutAndFreesItsCellsOldestFirst)
{
    Put(1, 0, 0);
    Put(5, 6, 0);
    const Point_t<int> first = Web(3, 0);
    m_Board->ShowWeb(first);
    Run(500);
    const Point_t<int> second = Web(7, 6);
    m_Board->ShowWeb(second);
    ASSERT_EQ(m_Board->GetSpiderWebs().size(), 2u);
    const SmartPtr<Sprite> web = m_Board->GetSpiderWebs().front();
    EXPECT_EQ(web->GetParent(), m_Board->GetGameBoardContainer());
    EXPECT_FLOAT_EQ(web->GetX(), m_Board->GetBlockSprite(3, 0)->GetX());
    EXPECT_FLOAT_EQ(web->GetY(), m_Board->GetBlockSprite(3, 0)->GetY());
    EXPECT_FLOAT_EQ(web->GetColor().a, 1.0f) << "faded in after 150 ms";

    // 150 + 1000 + 300 ms after it was shown the first web ends.
    Run(1400 - 500);
    EXPECT_TRUE(m_Board->IsWebbed(1, 2));
    EXPECT_LT(web->GetColor().a, 0.5f) << "fading out";
    Run(100);
    EXPECT_FALSE(m_Board->IsWebbed(1, 2));
    EXPECT_FALSE(m_Board->IsWebbed(3, 0));
    EXPECT_EQ(web->GetParent(), nullptr) << "marked obsolete and taken off the board";
    ASSERT_EQ(m_Board->GetSpiderWebs().size(), 1u);
    EXPECT_TRUE(m_Board->IsWebbed(5, 8));

    // A new game empties the grid and the marks; the stale web still ends.
    m_Board->EmptyTheGrid();
    EXPECT_FALSE(m_Board->IsWebbed(5, 8));
    Run(600);
    EXPECT_TRUE(m_Board->GetSpiderWebs().empty());
    EXPECT_FALSE(m_Board->IsWebbed(5, 8));
}

namespace
{
// The battle with a board handed in, without its description.
class OpenWidowBoss : public SceneGameBlockWidowBoss
{
public:
    void AddTestBoard(GameBoardBase* board) { m_Boards.push_back(SmartPtr<GameBoardBase>(board)); }
};
} // namespace

TEST_F(WidowBoardTest, TheAttackWebsThePlayersBoardOnceOrNotAtAllWhenNoPlaceIsFound)
{
    SmartPtr<OpenWidowBoss> boss(new OpenWidowBoss());
    boss->AddTestBoard(m_Board);
    const int drawsPerSearch = 2 * (m_Board->GetRows() * m_Board->GetColumns() + 1);

    // An empty board: 101 searches, each giving up after its run of empty draws.
    boss->DoBossAttack();
    EXPECT_EQ(static_cast<int>(m_Random.m_IntBounds.size()), SceneGameBlockWidowBoss::ATTACK_ATTEMPTS * drawsPerSearch);
    EXPECT_TRUE(m_Board->GetSpiderWebs().empty());
    EXPECT_FALSE(Animate::GetGroup("GameBoardBase::ShakeBoard")) << "no shake";
    EXPECT_FALSE(Animate::GetGroup(W::GROUP_WEBS)) << "no web animation";

    // One block: the first search finds its patch; the board shakes and the web fades in.
    Put(6, 4, 0);
    m_Random = ScriptedRandomSource();
    Script(m_Random, {{7, 3}});
    boss->DoBossAttack();
    ASSERT_GE(m_Random.m_IntBounds.size(), 2u) << "one search; the shake draws its own";
    EXPECT_EQ(m_Random.m_IntBounds[1], (std::pair<int, int>(BOTTOM + 2, TOP + 1)));
    ASSERT_EQ(m_Board->GetSpiderWebs().size(), 1u);
    EXPECT_TRUE(m_Board->IsWebbed(5, 5));
    EXPECT_TRUE(Animate::GetGroup("GameBoardBase::ShakeBoard"));
    EXPECT_TRUE(Animate::GetGroup(W::GROUP_WEBS));
    EXPECT_FLOAT_EQ(m_Board->GetSpiderWebs().front()->GetX(), m_Board->GetBlockSprite(7, 3)->GetX());
}
