/*
 * Plays boards on behalf of a computer opponent through a self-renewing chain of timed steps.
 * OpponentRules picks a board and a cell, or a wait, from the iOpponentBoard operations and a
 * random source; it keeps no state of its own. QuarrixAI turns that choice into a cursor motion, a
 * click, a thinking pause and the next decision, or into a repeated wait. Board numbers passed
 * along the chain are indexes into m_Boards. m_Running gates the steps that decide, move and
 * click, so Start must set it before the first decision.
 */
#include "main/QuarrixAI.h"

#include "main/BoardModel.h"
#include "main/GameBoardBase.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "sprite/Sprite.h"

using namespace TZ2;

const char* const QuarrixAI::MAKE_MOVE_NAME = "QuarrixAI::MakeMove";
const char* const QuarrixAI::WAIT_NAME = "QuarrixAI::WaitAndDetermineAgain(No Moves)";

namespace
{
// A play board seen through the opponent's operations only.
class BoardView : public iOpponentBoard
{
public:
    explicit BoardView(GameBoardBase* board) : m_Board(board) {}
    int FindBiggestGroup(Point_t<int>& cell) override { return m_Board->FindBiggestGroup(cell); }
    int FindBiggestGroupInTallestColumn(Point_t<int>& cell) override
    {
        return m_Board->FindBiggestGroupInTallestColumn(cell);
    }
    int FindRandomGroup(Point_t<int>& cell) override { return m_Board->FindRandomGroup(cell); }
    bool BlocksMoving() const override { return m_Board->BlocksMoving(); }
    int CountBlock(int type, Point_t<int>& cell) const override { return m_Board->CountBlock(type, cell); }
    Point_t<float> GetScreenCoordinatesFromRowColumn(int row, int column, bool centre) const override
    {
        return m_Board->GetScreenCoordinatesFromRowColumn(row, column, centre);
    }
    bool SimulateClick(Point_t<float> point) override { return m_Board->SimulateClick(point); }

private:
    SmartPtr<GameBoardBase> m_Board;
};

// Every board in order; the last one that reports a group wins.
template <class Finder>
bool LastBoardWithGroup(const std::vector<iOpponentBoard*>& boards, int& board, Point_t<int>& cell, Finder find)
{
    // Sizes are not compared between boards: if three boards report 5, 9 and 4, the result is
    // board 2 with its group of 4.
    bool found = false;
    for (size_t i = 0; i < boards.size(); ++i)
    {
        // The finder writes to a local cell, so a board that reports 0 cannot overwrite the cell
        // of an earlier board, and the caller's values stay untouched when nothing is found.
        Point_t<int> candidate;
        if (find(*boards[i], candidate) > 0)
        {
            board = static_cast<int>(i);
            cell = candidate;
            found = true;
        }
    }
    return found;
}
} // namespace

// ---- The decision rule ----

bool OpponentRules::BiggestGroup(const std::vector<iOpponentBoard*>& boards, int& board, Point_t<int>& cell)
{
    return LastBoardWithGroup(boards, board, cell,
                              [](iOpponentBoard& b, Point_t<int>& c) { return b.FindBiggestGroup(c); });
}

bool OpponentRules::BiggestGroupInTallestColumn(const std::vector<iOpponentBoard*>& boards, int& board,
                                                Point_t<int>& cell)
{
    return LastBoardWithGroup(boards, board, cell,
                              [](iOpponentBoard& b, Point_t<int>& c) { return b.FindBiggestGroupInTallestColumn(c); });
}

bool OpponentRules::RandomGroup(const std::vector<iOpponentBoard*>& boards, iRandomSource& random, int& board,
                                Point_t<int>& cell)
{
    if (boards.empty())
        return false;
    // The upper bound is exclusive, so two boards give 0 or 1. The range check below also covers a
    // source that returns something else.
    const int pick = random.GetInt(0, static_cast<int>(boards.size()));
    if (pick < 0 || pick >= static_cast<int>(boards.size()))
        return false;
    Point_t<int> candidate;
    // Only the drawn board is asked. If its group has 2 blocks the search fails, even when another
    // board holds a larger one.
    if (boards[static_cast<size_t>(pick)]->FindRandomGroup(candidate) < LEAST_RANDOM_GROUP)
        return false;
    board = pick;
    cell = candidate;
    return true;
}

bool OpponentRules::FindBomb(iOpponentBoard& board, Point_t<int>& cell)
{
    // The second count runs only when the first finds nothing, so a scramble bomb cannot overwrite
    // the cell of a gravity bomb.
    return board.CountBlock(GRAVITY_BOMB, cell) > 0 || board.CountBlock(SCRAMBLE_BOMB, cell) > 0;
}

OpponentRules::Move OpponentRules::Decide(const std::vector<iOpponentBoard*>& boards, int strategy,
                                          iRandomSource& random)
{
    Move move;
    // The draw gives 2 to 10. At level 4, 2 to 4 pick the tallest column, 5 to 8 the biggest
    // group, 9 and 10 a random group. At level 1 only a 2 picks the biggest group and the rest go
    // random.
    const int r = random.GetInt(2, 11);
    bool found;
    if (r <= strategy)
        found = BiggestGroupInTallestColumn(boards, move.board, move.cell);
    else if (r <= 2 * strategy)
        found = BiggestGroup(boards, move.board, move.cell);
    else
        found = RandomGroup(boards, random, move.board, move.cell);

    // A found group ends the decision here even if its board is moving: the kind then stays WAIT
    // and no bomb is looked for on the other boards.
    if (found)
    {
        // A group on a board whose blocks still move waits for them to settle.
        if (!boards[static_cast<size_t>(move.board)]->BlocksMoving())
            move.kind = Move::GROUP;
        return move;
    }
    // Reached when the chosen finder came back empty, which includes a random group that was too
    // small. The first resting board with a bomb wins, unlike the group search, where the last
    // board does.
    for (size_t i = 0; i < boards.size(); ++i)
    {
        if (boards[i]->BlocksMoving())
            continue;
        Point_t<int> cell;
        if (FindBomb(*boards[i], cell))
        {
            move.kind = Move::BOMB;
            move.board = static_cast<int>(i);
            move.cell = cell;
            return move;
        }
    }
    move.board = -1;
    return move;
}

// ---- The opponent ----

QuarrixAI::QuarrixAI() : m_Random(&GlobalRandomSource::Instance()) {}

QuarrixAI::~QuarrixAI() = default;

void QuarrixAI::SetParameters(int movementTime, int movementRange, int decisionTime, int decisionRange, int strategy)
{
    m_MovementTime = movementTime;
    m_MovementRange = movementRange;
    m_DecisionTime = decisionTime;
    m_DecisionRange = decisionRange;
    m_StrategyLevel = strategy;
}

// Null boards are skipped and take no index: A, null, B gives B index 1 on an empty list. Earlier
// boards stay, so assigning the same board twice lists it twice.
void QuarrixAI::AssignGameBoards(const std::vector<SmartPtr<GameBoardBase>>& boards)
{
    for (const SmartPtr<GameBoardBase>& board : boards)
        if (board)
            m_Boards.push_back(std::make_shared<BoardView>(board.get()));
}

void QuarrixAI::AssignOpponentBoards(const std::vector<std::shared_ptr<iOpponentBoard>>& boards)
{
    for (const std::shared_ptr<iOpponentBoard>& board : boards)
        if (board)
            m_Boards.push_back(board);
}

void QuarrixAI::SetCursor(Sprite* cursor) { m_Cursor = cursor; }

// The source is not owned and must outlive its use here; null goes back to the global one.
void QuarrixAI::SetRandomSource(iRandomSource* random) { m_Random = random ? random : &GlobalRandomSource::Instance(); }

// The raw pointers keep the order of m_Boards, so an index chosen from them fits m_Boards too.
// They are meant for one call, as m_Boards holds the ownership.
std::vector<iOpponentBoard*> QuarrixAI::BoardViews() const
{
    std::vector<iOpponentBoard*> views;
    views.reserve(m_Boards.size());
    for (const std::shared_ptr<iOpponentBoard>& board : m_Boards)
        views.push_back(board.get());
    return views;
}

void QuarrixAI::Start()
{
    // One chain at a time: a resume or a new level must not start a second one.
    Animate::StopAll(MAKE_MOVE_NAME);
    Animate::StopAll(WAIT_NAME);
    m_Running = true;
    DetermineNextMove();
}

void QuarrixAI::Stop()
{
    m_Running = false;
    Animate::StopAll(MAKE_MOVE_NAME);
    Animate::StopAll(WAIT_NAME);
}

void QuarrixAI::DetermineNextMove()
{
    if (DecideMove())
        WaitForAMove();
}

// False means either that a move was handed to MakeMove or that the opponent is stopped. In both
// cases the repeated wait that calls this ends.
bool QuarrixAI::DecideMove()
{
    // A step that outlived a stop decides nothing and schedules nothing.
    if (!m_Running)
        return false;
    const OpponentRules::Move move = OpponentRules::Decide(BoardViews(), m_StrategyLevel, *m_Random);
    if (move.kind == OpponentRules::Move::WAIT)
        return true;
    MakeMove(move.board, move.cell);
    return false;
}

void QuarrixAI::MakeMove(int board, Point_t<int> cell)
{
    if (!m_Running || board < 0 || board >= static_cast<int>(m_Boards.size()))
        return;
    // Cells are (column, row) while the board takes row first, hence y before x. The point is
    // worked out once and used for both the cursor and the click.
    const Point_t<float> point =
        m_Boards[static_cast<size_t>(board)]->GetScreenCoordinatesFromRowColumn(cell.y, cell.x, true);
    std::shared_ptr<ModifierGroup> group = Animate::Animation(MAKE_MOVE_NAME);
    if (!group)
    {
        Platform::OutputDebugString("QuarrixAI: no current main scene to move in");
        return;
    }
    // With the default values the move takes 450 to 599 ms and the thinking 400 to 999 ms. With
    // the 200 ms click delay, one round lasts 1050 to 1798 ms.
    const int moveTime = m_Random->GetInt(m_MovementTime, m_MovementTime + m_MovementRange);
    const int thinkTime = m_Random->GetInt(m_DecisionTime, m_DecisionTime + m_DecisionRange);
    Modifier::Ptr step = group;
    // Without a cursor a delay of the same length takes its place, so the pace does not change.
    if (m_Cursor)
        step = step->Then(Animate::Motion(m_Cursor.get(), point.x, point.y, moveTime, false, DISTRIBUTION_EASE_IN_OUT));
    else
        step = step->Then(Animate::Delay(moveTime));
    step->Then(Animate::Delay(CLICK_DELAY_MS))
        ->Then(Animate::Call(this, &QuarrixAI::ClickAt, board, point))
        ->Then(Animate::Delay(thinkTime))
        ->Then(Animate::Call(this, &QuarrixAI::DetermineNextMove));
}

void QuarrixAI::ClickAt(int board, Point_t<float> point)
{
    // The move was chosen at least a cursor motion earlier, so the state is tested again. A
    // skipped click does not break the chain: thinking and the next decision still follow.
    if (!m_Running || board < 0 || board >= static_cast<int>(m_Boards.size()))
        return;
    iOpponentBoard& target = *m_Boards[static_cast<size_t>(board)];
    if (!target.BlocksMoving())
        target.SimulateClick(point);
}

bool QuarrixAI::NoMoves(int board)
{
    if (board < 0 || board >= static_cast<int>(m_Boards.size()))
        return false;
    Point_t<int> cell;
    if (!OpponentRules::FindBomb(*m_Boards[static_cast<size_t>(board)], cell))
        return false;
    MakeMove(board, cell);
    return true;
}

void QuarrixAI::WaitForAMove()
{
    // Without a group to attach to, nothing is scheduled and the chain ends until something starts
    // it again.
    std::shared_ptr<ModifierGroup> group = Animate::Animation(WAIT_NAME);
    if (!group)
    {
        Platform::OutputDebugString("QuarrixAI: no current main scene to wait in");
        return;
    }
    // Decides again every WAIT_MS until there is a move to make.
    group->Then(Animate::Repeat(this, WAIT_MS, [this]() { return DecideMove(); }));
}

// The index refers to m_Boards. Both outputs keep their old values when the result is false.
bool QuarrixAI::GetBiggestBlockGroup(int& board, Point_t<int>& cell)
{
    return OpponentRules::BiggestGroup(BoardViews(), board, cell);
}

bool QuarrixAI::GetBiggestBlockGroupInTallestRow(int& board, Point_t<int>& cell)
{
    return OpponentRules::BiggestGroupInTallestColumn(BoardViews(), board, cell);
}

bool QuarrixAI::GetRandomGroup(int& board, Point_t<int>& cell)
{
    return OpponentRules::RandomGroup(BoardViews(), *m_Random, board, cell);
}
