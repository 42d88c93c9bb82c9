#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/SmartPtr.h"
#include "math/Point.h"
#include "node/GameNode.h"

namespace TZ2
{
class Sprite;
}
class GameBoardBase;
class iRandomSource;

// What the computer opponent may ask of a board: the three group finders
// (each returns the size of the group found and one of its cells as
// (column, row), 0 for none), whether blocks move, where a block type lies,
// where a cell is on screen, and a click as the player would make it.
class iOpponentBoard
{
public:
    virtual ~iOpponentBoard() = default;
    virtual int FindBiggestGroup(TZ2::Point_t<int>& cell) = 0;
    virtual int FindBiggestGroupInTallestColumn(TZ2::Point_t<int>& cell) = 0;
    virtual int FindRandomGroup(TZ2::Point_t<int>& cell) = 0;
    virtual bool BlocksMoving() const = 0;
    // The number of cells holding the type, and the last one found.
    virtual int CountBlock(int type, TZ2::Point_t<int>& cell) const = 0;
    virtual TZ2::Point_t<float> GetScreenCoordinatesFromRowColumn(int row, int column, bool centre) const = 0;
    virtual bool SimulateClick(TZ2::Point_t<float> point) = 0;
};

// The opponent's decision as a pure rule over its boards and a random
// source: which board and cell to click next, or to wait.
namespace OpponentRules
{
// The block values of the bombs the opponent clicks when no group is left.
constexpr int GRAVITY_BOMB = 90;
constexpr int SCRAMBLE_BOMB = 88;
// A random group smaller than this is not worth a click.
constexpr int LEAST_RANDOM_GROUP = 3;

struct Move
{
    // Wait: nothing to click now; a bomb: the click goes to a bomb.
    enum Kind
    {
        WAIT,
        GROUP,
        BOMB
    };
    Kind kind = WAIT;
    int board = -1;
    TZ2::Point_t<int> cell;
};

// The finders fill in the board index and a cell and return whether they found a group.
// Asks every board; the last board reporting a group wins.
bool BiggestGroup(const std::vector<iOpponentBoard*>& boards, int& board, TZ2::Point_t<int>& cell);
bool BiggestGroupInTallestColumn(const std::vector<iOpponentBoard*>& boards, int& board, TZ2::Point_t<int>& cell);
// One board drawn at random; its random group counts only from three blocks.
bool RandomGroup(const std::vector<iOpponentBoard*>& boards, iRandomSource& random, int& board,
                 TZ2::Point_t<int>& cell);
// The last gravity bomb of the board, else its last scramble bomb.
bool FindBomb(iOpponentBoard& board, TZ2::Point_t<int>& cell);
// One decision at the strategy level: a draw r in [2, 11) picks the tallest
// column (r <= level), the biggest group (r <= 2 * level) or a random group.
// A group on a moving board, or no group and no bomb on a resting board, waits.
Move Decide(const std::vector<iOpponentBoard*>& boards, int strategy, iRandomSource& random);
} // namespace OpponentRules

// The computer opponent: it plays its boards beside the player, moving a
// cursor sprite to the group it picked, clicking there, thinking, and
// deciding again, all as named animation steps of the current main scene.
// It is not linked into the node tree; its owner keeps it alive.
class QuarrixAI : public TZ2::GameNode
{
public:
    static const char* const MAKE_MOVE_NAME; // "QuarrixAI::MakeMove"
    static const char* const WAIT_NAME;      // "QuarrixAI::WaitAndDetermineAgain(No Moves)"
    static constexpr int CLICK_DELAY_MS = 200;
    static constexpr int WAIT_MS = 1000;

    QuarrixAI();
    ~QuarrixAI() override;

    // Movement time, movement range, decision time, decision range (ms) and strategy level.
    void SetParameters(int movementTime, int movementRange, int decisionTime, int decisionRange, int strategy);
    // Appends the boards to the ones it plays.
    void AssignGameBoards(const std::vector<TZ2::SmartPtr<GameBoardBase>>& boards);
    // Appends boards seen only through the opponent's board operations; the
    // opponent shares ownership of them.
    void AssignOpponentBoards(const std::vector<std::shared_ptr<iOpponentBoard>>& boards);
    void SetCursor(TZ2::Sprite* cursor);
    TZ2::Sprite* GetCursor() const { return m_Cursor.get(); }
    // The draws of the decision and the move times; the engine's generator by default.
    void SetRandomSource(iRandomSource* random);

    // Sets running and decides at once; any chain still pending is dropped first.
    void Start();
    // Clears running and drops the pending move and wait.
    void Stop();
    bool IsRunning() const { return m_Running; }

    void DetermineNextMove();
    // Moves the cursor to the board's cell, clicks there and thinks; nothing unless running.
    void MakeMove(int board, TZ2::Point_t<int> cell);
    // Clicks a bomb of the board when no group is left; true when it moved.
    bool NoMoves(int board);
    void WaitForAMove();
    bool GetBiggestBlockGroup(int& board, TZ2::Point_t<int>& cell);
    bool GetBiggestBlockGroupInTallestRow(int& board, TZ2::Point_t<int>& cell);
    bool GetRandomGroup(int& board, TZ2::Point_t<int>& cell);

    int GetMovementTime() const { return m_MovementTime; }
    int GetMovementRange() const { return m_MovementRange; }
    int GetDecisionTime() const { return m_DecisionTime; }
    int GetDecisionRange() const { return m_DecisionRange; }
    int GetStrategyLevel() const { return m_StrategyLevel; }
    size_t GetBoardCount() const { return m_Boards.size(); }

private:
    // The click at the end of a cursor move; a board that started moving meanwhile is left alone.
    void ClickAt(int board, TZ2::Point_t<float> point);
    // Decides and makes the move; true when the decision is to wait.
    bool DecideMove();
    std::vector<iOpponentBoard*> BoardViews() const;

    std::vector<std::shared_ptr<iOpponentBoard>> m_Boards;
    TZ2::SmartPtr<TZ2::Sprite> m_Cursor;
    int m_MovementTime = 450;
    int m_MovementRange = 150;
    int m_DecisionTime = 400;
    int m_DecisionRange = 600;
    int m_StrategyLevel = 1;
    bool m_Running = false;
    iRandomSource* m_Random;
};
