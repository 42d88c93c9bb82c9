// The computer opponent: its decision rule against fake boards with a
// scripted random source, and its timed chain (move, click, think, decide
// again; or wait and decide again) on the real animation tree and the
// manual clock under the recording play scene.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/BoardFixture.h"
#include "game/ScriptedRandomSource.h"
#include "main/QuarrixAI.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
// The bounds asked for in a decision's draw. No other draw in these tests uses this pair, so
// counting it counts decisions.
const std::pair<int, int> DECISION_DRAW{2, 11};

// A board that answers the opponent's questions from set values and records
// what it was asked and where it was clicked. Cell (c, r) lies on screen at
// (origin + 10 c + 5, 500 - 10 r - 5) when asked for its centre.
class FakeBoard : public iOpponentBoard
{
public:
    int FindBiggestGroup(Point_t<int>& cell) override { return Answer("biggest", m_Biggest, cell); }
    int FindBiggestGroupInTallestColumn(Point_t<int>& cell) override { return Answer("tallest", m_Tallest, cell); }
    int FindRandomGroup(Point_t<int>& cell) override { return Answer("random", m_Random, cell); }
    bool BlocksMoving() const override { return m_Moving; }
    // Reports one block at most, whatever the type, and leaves cell alone when the type is not
    // set, so a caller must look at the result first.
    int CountBlock(int type, Point_t<int>& cell) const override
    {
        auto found = m_Blocks.find(type);
        if (found == m_Blocks.end())
            return 0;
        cell = found->second;
        return 1;
    }
    Point_t<float> GetScreenCoordinatesFromRowColumn(int row, int column, bool centre) const override
    {
        const float half = centre ? 5.0f : 0.0f;
        return Point_t<float>(m_OriginX + 10.0f * static_cast<float>(column) + half,
                              500.0f - 10.0f * static_cast<float>(row) - half);
    }
    // Only records the point. The blocks and groups stay as they were, so the opponent can find
    // and click the same cell again at its next decision.
    bool SimulateClick(Point_t<float> point) override
    {
        m_Clicks.push_back(point);
        return true;
    }

    // A finder's answer: the size and the cell it reports.
    struct Found
    {
        int size = 0;
        Point_t<int> cell;
    };
    Found m_Biggest, m_Tallest, m_Random;
    bool m_Moving = false;
    std::map<int, Point_t<int>> m_Blocks;  // the last cell of each block value present
    float m_OriginX = 100.0f;
    std::vector<std::string> m_Asked;
    std::vector<Point_t<float>> m_Clicks;

private:
    // The question is recorded even when there is no group, which lets a test tell an empty board
    // that was asked from one that was skipped. The cell is written only for a real group, so an
    // earlier board's cell survives.
    int Answer(const char* finder, const Found& found, Point_t<int>& cell)
    {
        m_Asked.push_back(finder);
        if (found.size > 0)
            cell = found.cell;
        return found.size;
    }
};

std::vector<iOpponentBoard*> Views(const std::vector<std::shared_ptr<FakeBoard>>& boards)
{
    std::vector<iOpponentBoard*> views;
    for (const auto& board : boards)
        views.push_back(board.get());
    return views;
}

// ---- The decision rule ----

TEST(OpponentRules, TheDrawPicksTheFinderByStrategyLevel)
{
    struct Case
    {
        int strategy;
        int r;
        const char* finder;
    };
    // The rows fit two thresholds: a draw up to the level asks for the tallest column, one up to
    // twice the level for the biggest group, a higher one for a random group. At level 1 that is
    // 1, 2 and 3 or more; at level 5 twice the level is 10, the highest draw here, so random does
    // not come up.
    const Case cases[] = {
        {0, 2, "random"},   {0, 10, "random"},  // level 0: always random
        {1, 1, "tallest"},  {1, 2, "biggest"},  {1, 3, "random"}, {1, 10, "random"},
        {5, 5, "tallest"},  {5, 6, "biggest"},  {5, 10, "biggest"},  // level 5: never random
        {10, 2, "tallest"}, {10, 10, "tallest"},                     // level 10: always the tallest column
    };
    for (const Case& c : cases)
    {
        auto board = std::make_shared<FakeBoard>();
        // The three finders report different cells, so the chosen cell shows whose answer was
        // used. The random group has 3 blocks because 2 would be refused.
        board->m_Biggest = {5, Point_t<int>(1, 2)};
        board->m_Tallest = {4, Point_t<int>(3, 4)};
        board->m_Random = {3, Point_t<int>(5, 6)};
        ScriptedRandomSource random;
        random.m_Ints = {c.r, 0};
        const OpponentRules::Move move = OpponentRules::Decide(Views({board}), c.strategy, random);
        ASSERT_EQ(board->m_Asked, std::vector<std::string>{c.finder}) << c.strategy << " r=" << c.r;
        EXPECT_EQ(move.kind, OpponentRules::Move::GROUP);
        EXPECT_EQ(move.board, 0);
        const std::string finder = c.finder;
        const Point_t<int> expected = finder == "biggest" ? Point_t<int>(1, 2)
                                      : finder == "tallest" ? Point_t<int>(3, 4)
                                                             : Point_t<int>(5, 6);
        EXPECT_EQ(move.cell.x, expected.x);
        EXPECT_EQ(move.cell.y, expected.y);
        // The decision's draw, then the random finder's pick of a board.
        ASSERT_GE(random.m_IntBounds.size(), 1u);
        EXPECT_EQ(random.m_IntBounds[0], DECISION_DRAW);
        if (finder == "random")
            EXPECT_EQ(random.m_IntBounds, (std::vector<std::pair<int, int>>{DECISION_DRAW, {0, 1}}));
        else
            EXPECT_EQ(random.m_IntBounds.size(), 1u);
    }
}

TEST(OpponentRules, TheBiggestGroupFindersTakeTheLastBoardWithAGroup)
{
    auto first = std::make_shared<FakeBoard>();
    auto second = std::make_shared<FakeBoard>();
    auto third = std::make_shared<FakeBoard>();
    first->m_Biggest = {9, Point_t<int>(1, 1)};
    second->m_Biggest = {3, Point_t<int>(2, 2)};
    first->m_Tallest = {4, Point_t<int>(7, 7)};
    int board = -1;
    Point_t<int> cell;
    ASSERT_TRUE(OpponentRules::BiggestGroup(Views({first, second, third}), board, cell));
    EXPECT_EQ(board, 1);  // not the bigger group of the first board
    EXPECT_EQ(cell.x, 2);
    EXPECT_EQ(third->m_Asked, std::vector<std::string>{"biggest"});
    ASSERT_TRUE(OpponentRules::BiggestGroupInTallestColumn(Views({first, second, third}), board, cell));
    EXPECT_EQ(board, 0);
    EXPECT_EQ(cell.x, 7);
    EXPECT_FALSE(OpponentRules::BiggestGroup({}, board, cell));
}

TEST(OpponentRules, ARandomGroupOfTwoIsRefusedAndTheOpponentWaits)
{
    auto left = std::make_shared<FakeBoard>();
    auto right = std::make_shared<FakeBoard>();
    right->m_Random = {2, Point_t<int>(4, 4)};
    left->m_Biggest = {8, Point_t<int>(1, 1)};  // not asked: the draw chose random
    ScriptedRandomSource random;
    // At level 1 a draw of 10 selects the random finder, and the 1 then picks the right board from
    // bounds {0, 2}, the number of boards being the upper one.
    random.m_Ints = {10, 1};
    const OpponentRules::Move move = OpponentRules::Decide(Views({left, right}), 1, random);
    // A refused random group ends the decision in a wait: the group of 8 on the left board is not
    // tried as a substitute.
    EXPECT_EQ(move.kind, OpponentRules::Move::WAIT);
    EXPECT_TRUE(left->m_Asked.empty());
    EXPECT_EQ(random.m_IntBounds, (std::vector<std::pair<int, int>>{DECISION_DRAW, {0, 2}}));

    right->m_Random = {3, Point_t<int>(4, 4)};
    random.m_Ints = {10, 1};
    const OpponentRules::Move taken = OpponentRules::Decide(Views({left, right}), 1, random);
    EXPECT_EQ(taken.kind, OpponentRules::Move::GROUP);
    EXPECT_EQ(taken.board, 1);
}

TEST(OpponentRules, WithoutAGroupTheLastGravityBombOfTheFirstRestingBoardIsClicked)
{
    struct Case
    {
        const char* name;
        std::map<int, Point_t<int>> firstBlocks;
        bool firstMoving;
        std::map<int, Point_t<int>> secondBlocks;
        OpponentRules::Move::Kind kind;
        int board;
        Point_t<int> cell;
    };
    const Point_t<int> gravity(3, 1), scramble(5, 2), other(6, 6);
    // Board order comes before bomb kind: in the second row the first board's scramble bomb (88)
    // wins over the second board's gravity bomb (90). Within one board gravity comes first.
    const Case cases[] = {
        {"gravity before scramble", {{90, gravity}, {88, scramble}}, false, {}, OpponentRules::Move::BOMB, 0, gravity},
        {"scramble alone", {{88, scramble}}, false, {{90, other}}, OpponentRules::Move::BOMB, 0, scramble},
        {"a moving board is skipped", {{90, gravity}}, true, {{88, other}}, OpponentRules::Move::BOMB, 1, other},
        {"no bomb anywhere", {{40, gravity}}, false, {}, OpponentRules::Move::WAIT, -1, Point_t<int>()},
        {"the only bomb moves", {{90, gravity}}, true, {}, OpponentRules::Move::WAIT, -1, Point_t<int>()},
    };
    for (const Case& c : cases)
    {
        auto first = std::make_shared<FakeBoard>();
        auto second = std::make_shared<FakeBoard>();
        first->m_Blocks = c.firstBlocks;
        first->m_Moving = c.firstMoving;
        second->m_Blocks = c.secondBlocks;
        ScriptedRandomSource random;
        // At level 5 a draw of 2 asks for the tallest column; the fake boards have no groups set,
        // so the decision falls through to the bombs.
        random.m_Ints = {2};
        const OpponentRules::Move move = OpponentRules::Decide(Views({first, second}), 5, random);
        EXPECT_EQ(move.kind, c.kind) << c.name;
        EXPECT_EQ(move.board, c.board) << c.name;
        if (c.kind == OpponentRules::Move::BOMB)
        {
            EXPECT_EQ(move.cell.x, c.cell.x) << c.name;
            EXPECT_EQ(move.cell.y, c.cell.y) << c.name;
        }
    }
}

TEST(OpponentRules, AGroupOnAMovingBoardWaits)
{
    auto board = std::make_shared<FakeBoard>();
    board->m_Biggest = {6, Point_t<int>(1, 1)};
    board->m_Moving = true;
    // The bomb is there to show that a moving board offers no fallback either: the group is found
    // but not taken, and the bomb is not clicked in its place.
    board->m_Blocks = {{90, Point_t<int>(2, 2)}};
    ScriptedRandomSource random;
    random.m_Ints = {8};
    EXPECT_EQ(OpponentRules::Decide(Views({board}), 5, random).kind, OpponentRules::Move::WAIT);
}

// ---- The timed chain ----

class QuarrixAIChainTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        m_Cursor = new Sprite();
        m_Scene->AddChild(m_Cursor.get());
        m_Cursor->SetLocation(700.0f, 300.0f);
        m_Board = std::make_shared<FakeBoard>();
        m_AI = new QuarrixAI();
        m_AI->SetCursor(m_Cursor.get());
        m_AI->SetRandomSource(&m_Random);
        m_AI->AssignOpponentBoards({m_Board});
    }
    // Releases in reverse: the opponent before the cursor it was given, and both before the base
    // class takes down its part.
    void TearDown() override
    {
        m_AI.reset();
        m_Cursor.reset();
        BoardFixture::TearDown();
    }

    // Live (not cancelled) groups of the name in the scene's animations.
    static int LiveGroups(const std::string& name)
    {
        std::shared_ptr<ModifierGroup>& root = Animate::Animation();
        return root ? Count(*root, name) : 0;
    }
    // Walks the tree through group contents and followers. An obsolete modifier returns 0 at once,
    // so everything under or after it is left out of the count too; a group emptied of contents is
    // not counted itself, but its followers are still searched.
    static int Count(const Modifier& m, const std::string& name)
    {
        if (m.IsObsolete())
            return 0;
        int n = 0;
        if (auto* group = dynamic_cast<const ModifierGroup*>(&m))
        {
            if (group->GetName() == name && group->HasContents())
                ++n;
            for (int i = 0; i < group->GetContents().size(); ++i)
                n += Count(*group->GetContents()[i], name);
        }
        for (int i = 0; i < m.GetFollowers().size(); ++i)
            n += Count(*m.GetFollowers()[i], name);
        return n;
    }
    int Decisions() const
    {
        int n = 0;
        for (const auto& bounds : m_Random.m_IntBounds)
            n += bounds == DECISION_DRAW;
        return n;
    }

    ScriptedRandomSource m_Random;
    SmartPtr<Sprite> m_Cursor;
    std::shared_ptr<FakeBoard> m_Board;
    SmartPtr<QuarrixAI> m_AI;
};

TEST_F(QuarrixAIChainTest, AMoveGlidesTheCursorThenClicksThenThinksThenDecidesAgain)
{
    m_AI->SetParameters(450, 100, 400, 300, 10);
    m_Board->m_Tallest = {5, Point_t<int>(2, 3)};
    // The draw, the move time (475) and the thinking time (550).
    m_Random.m_Ints = {2, 475, 550};
    m_AI->Start();
    EXPECT_TRUE(m_AI->IsRunning());
    EXPECT_EQ(LiveGroups(QuarrixAI::MAKE_MOVE_NAME), 1);
    // All three draws happen inside Start, so both durations are fixed before the cursor begins to
    // move. The bounds are the base time and the base plus the range: 450 to 550 and 400 to 700.
    EXPECT_EQ(m_Random.m_IntBounds,
              (std::vector<std::pair<int, int>>{DECISION_DRAW, {450, 550}, {400, 700}}));

    const Point_t<float> target(100.0f + 20.0f + 5.0f, 500.0f - 30.0f - 5.0f);
    Run(240, 1);
    // Eased: halfway in time is halfway in space, not yet there.
    EXPECT_GT(m_Cursor->GetX(), 200.0f);
    EXPECT_LT(m_Cursor->GetX(), 700.0f);
    // 480 ms have passed after this, 5 more than the move of 475 takes, so the cursor rests on the
    // centre of the cell at (125, 465).
    Run(240, 1);
    EXPECT_FLOAT_EQ(m_Cursor->GetX(), target.x);
    EXPECT_FLOAT_EQ(m_Cursor->GetY(), target.y);
    Run(194, 1);  // 674 ms: the 200 ms pause runs to 675
    EXPECT_TRUE(m_Board->m_Clicks.empty());
    Run(2, 1);
    ASSERT_EQ(m_Board->m_Clicks.size(), 1u);
    EXPECT_FLOAT_EQ(m_Board->m_Clicks[0].x, target.x);
    EXPECT_FLOAT_EQ(m_Board->m_Clicks[0].y, target.y);
    EXPECT_EQ(Decisions(), 1);
    // The click at 675 plus 550 of thinking gives 1225. The clock stands at 676, so 547 more
    // reaches 1223, and the 2 that follow reach 1225.
    Run(547, 1);  // thinking until 1225
    EXPECT_EQ(Decisions(), 1);
    Run(2, 1);
    EXPECT_EQ(Decisions(), 2);
}

TEST_F(QuarrixAIChainTest, StopDuringTheMoveMeansNoClickAndNothingLeftRunning)
{
    m_Board->m_Biggest = {4, Point_t<int>(0, 0)};
    m_Board->m_Tallest = m_Board->m_Biggest;
    m_Board->m_Random = m_Board->m_Biggest;
    m_AI->Start();
    Run(300);
    m_AI->Stop();
    EXPECT_FALSE(m_AI->IsRunning());
    // Longer than a whole round at the default settings could last, at most 600 + 200 + 1000 =
    // 1800 ms, so a click or second decision left pending would show.
    Run(3000);
    EXPECT_TRUE(m_Board->m_Clicks.empty());
    EXPECT_EQ(LiveGroups(QuarrixAI::MAKE_MOVE_NAME), 0);
    EXPECT_EQ(LiveGroups(QuarrixAI::WAIT_NAME), 0);
    EXPECT_EQ(Decisions(), 1);
}

TEST_F(QuarrixAIChainTest, ABoardThatStartsMovingBeforeTheClickIsNotClicked)
{
    m_AI->SetParameters(450, 0, 400, 0, 10);
    m_Board->m_Tallest = {4, Point_t<int>(0, 0)};
    m_AI->Start();
    Run(500);
    // With both ranges 0 the move ends at 450 and the click is due at 650, so the board starts
    // moving inside the pause.
    m_Board->m_Moving = true;
    Run(300);
    EXPECT_TRUE(m_Board->m_Clicks.empty());
    // It thinks and decides again, and waits while the board moves.
    Run(400);
    // The missed click at 650 plus 400 of thinking puts the second decision at 1050, before the
    // clock's 1200; the wait it starts is still running.
    EXPECT_EQ(Decisions(), 2);
    EXPECT_EQ(LiveGroups(QuarrixAI::WAIT_NAME), 1);
    EXPECT_EQ(LiveGroups(QuarrixAI::MAKE_MOVE_NAME), 0);
}

TEST_F(QuarrixAIChainTest, WithoutAMoveItDecidesAgainEverySecond)
{
    m_AI->Start();
    EXPECT_EQ(LiveGroups(QuarrixAI::WAIT_NAME), 1);
    EXPECT_EQ(LiveGroups(QuarrixAI::MAKE_MOVE_NAME), 0);
    Run(999, 1);
    EXPECT_EQ(Decisions(), 1);
    Run(2, 1);
    EXPECT_EQ(Decisions(), 2);
    Run(2000);
    EXPECT_EQ(Decisions(), 4);
    EXPECT_EQ(LiveGroups(QuarrixAI::WAIT_NAME), 1);

    // A group appears: the next decision moves to it.
    m_Board->m_Tallest = {3, Point_t<int>(1, 1)};
    m_AI->SetParameters(450, 0, 400, 0, 10);
    Run(1000);
    EXPECT_EQ(LiveGroups(QuarrixAI::MAKE_MOVE_NAME), 1);
    EXPECT_EQ(LiveGroups(QuarrixAI::WAIT_NAME), 0);
}

TEST_F(QuarrixAIChainTest, StopAndStartDuringAWaitLeaveOneChain)
{
    m_AI->Start();
    Run(500);
    m_AI->Stop();
    EXPECT_EQ(LiveGroups(QuarrixAI::WAIT_NAME), 0);
    Run(3000);
    EXPECT_EQ(Decisions(), 1);  // a stopped opponent decides nothing

    m_AI->Start();
    m_AI->Start();
    EXPECT_EQ(LiveGroups(QuarrixAI::WAIT_NAME), 1);
    Run(10000);
    EXPECT_EQ(LiveGroups(QuarrixAI::WAIT_NAME), 1);
    // One decision before the stop, one for each of the two Starts, then one for every full second
    // of the 10000 ms.
    EXPECT_EQ(Decisions(), 3 + 10);

    // Start while a move runs drops it for a fresh decision.
    m_Board->m_Tallest = {3, Point_t<int>(1, 1)};
    m_AI->SetParameters(450, 0, 400, 0, 10);
    m_AI->Start();
    m_AI->Start();
    EXPECT_EQ(LiveGroups(QuarrixAI::MAKE_MOVE_NAME), 1);
    EXPECT_EQ(LiveGroups(QuarrixAI::WAIT_NAME), 0);
    // The click falls at 650 and the next decision at 1050, so 700 ms sees exactly one click; a
    // move left over from the first Start would add a second.
    Run(700);
    EXPECT_EQ(m_Board->m_Clicks.size(), 1u);
}

TEST_F(QuarrixAIChainTest, AStoppedOpponentMakesNoMoveButReportsTheBomb)
{
    m_Board->m_Blocks = {{90, Point_t<int>(2, 0)}};
    // The result tells whether the board has a bomb to click, separately from whether a move
    // starts: true here although the opponent is stopped.
    EXPECT_TRUE(m_AI->NoMoves(0));
    EXPECT_EQ(LiveGroups(QuarrixAI::MAKE_MOVE_NAME), 0);
    // There is only board 0, so index 1 is out of range and gives false.
    EXPECT_FALSE(m_AI->NoMoves(1));
    m_AI->Start();
    Run(2000);
    // The bomb stays on the fake board after a click, so more than one click may have come by now;
    // the first one is enough. Column 2 gives x = 100 + 20 + 5 = 125.
    ASSERT_GE(m_Board->m_Clicks.size(), 1u);
    EXPECT_FLOAT_EQ(m_Board->m_Clicks[0].x, 125.0f);
}

TEST_F(QuarrixAIChainTest, TheDefaultsAndTheMoveTimesAskedFor)
{
    SmartPtr<QuarrixAI> fresh(new QuarrixAI());
    EXPECT_EQ(fresh->GetMovementTime(), 450);
    EXPECT_EQ(fresh->GetMovementRange(), 150);
    EXPECT_EQ(fresh->GetDecisionTime(), 400);
    EXPECT_EQ(fresh->GetDecisionRange(), 600);
    EXPECT_EQ(fresh->GetStrategyLevel(), 1);
    EXPECT_FALSE(fresh->IsRunning());

    // A range of 0 asks for a draw from t to t.
    m_AI->SetParameters(300, 0, 250, 0, 10);
    m_Board->m_Tallest = {3, Point_t<int>(0, 0)};
    m_AI->Start();
    EXPECT_EQ(m_Random.m_IntBounds, (std::vector<std::pair<int, int>>{DECISION_DRAW, {300, 300}, {250, 250}}));
}
} // namespace
