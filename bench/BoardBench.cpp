#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "HeadlessBoardWorld.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/BoardRules.h"
#include "main/GameBoardBase.h"
#include "scenes/SceneGameBase.h"
#include "math/Random.h"
#include "platform/Platform.h"

using namespace TZ2;

// The board's rules at play speed: the group search the opponent runs over
// every cell, a click that removes a group with its sprites, and a pushing
// heartbeat. The board benchmarks run headless on the build's block art with
// a play scene of neutral answers; particle effects are not loaded.
namespace
{
const int ROWS = 16;
const int COLUMNS = 12;

BoardModel FullModel(bool oneColour)
{
    BoardModel model;
    model.Allocate(ROWS, COLUMNS);
    Random random(7);
    for (int row = 0; row < ROWS; ++row)
        for (int column = 0; column < COLUMNS; ++column)
            model.SetValue(row, column, oneColour ? 0 : 2 * random.GetInt(0, 3));
    return model;
}

// One search from every field cell, as the opponent's biggest-group search does.
void BM_GroupSearchFullBoard(benchmark::State& state)
{
    BoardModel model = FullModel(state.range(0) == 1);
    BoardRules::ModelAccess access(model);
    const BoardRules::Field field = access.GetField();
    long marked = 0;
    long searches = 0;
    for (auto _ : state)
        for (int row = field.bottom; row <= field.top; ++row)
            for (int column = 0; column < COLUMNS; ++column)
            {
                BoardRules::MarkToRemove(access, field, row, column, model.GetValue(row, column));
                marked += BoardRules::CountMarked(access, ROWS, COLUMNS);
                BoardRules::ClearMarks(access, ROWS, COLUMNS);
                ++searches;
            }
    state.counters["searches/s"] = benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kIsRate);
    state.counters["marked per search"] = static_cast<double>(marked) / static_cast<double>(searches ? searches : 1);
}
BENCHMARK(BM_GroupSearchFullBoard)->Arg(1)->Arg(3)->ArgNames({"colours"});

// One search over a one-colour field of N cells, 20 columns wide: the walk
// and the count and clear of the marks should cost the same per cell at
// every size.
void BM_GroupSearchSizes(benchmark::State& state)
{
    const int columns = 20;
    const int rows = static_cast<int>(state.range(0)) / columns;
    BoardModel model;
    model.Allocate(rows, columns);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            model.SetValue(row, column, 0);
    BoardRules::ModelAccess access(model);
    const BoardRules::Field field = access.GetField();
    long marked = 0;
    for (auto _ : state)
    {
        BoardRules::MarkToRemove(access, field, field.bottom, 0, 0);
        marked += BoardRules::CountMarked(access, rows, columns);
        BoardRules::ClearMarks(access, rows, columns);
    }
    const double cells = static_cast<double>(rows) * columns;
    state.counters["per_cell"] = benchmark::Counter(cells * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["marked"] = static_cast<double>(marked) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_GroupSearchSizes)->Arg(500)->Arg(5000)->Arg(50000)->ArgNames({"cells"})->Unit(benchmark::kMicrosecond);

// Seeded 1, without particle resources or tuning values.
class BoardWorld : public HeadlessBoardWorld<SceneGameBase>
{
public:
    BoardWorld() : HeadlessBoardWorld<SceneGameBase>(1, false) {}
};

class BenchBoard : public GameBoardBase
{
public:
    void Play(int lines)
    {
        m_LinesLeft = lines;
        m_Speed = 1;
        m_NumColors = 3;
        ChangeGameState(eGameState::PLAYING);
        m_LastMousePosition = GetScreenCoordinatesFromRowColumn(8, 5, true);
    }
    void FeedFull()
    {
        m_FeedPosition = m_Columns;
        m_FeedCountdown = 1;
    }
    int GetNextBlockType(int, int) override { return 2 * (m_Drawn++ % 3); }

    // Grid values and sprite types as the layout gives them.
    void Restore(const std::vector<int>& layout)
    {
        for (int row = 0; row < m_Rows; ++row)
            for (int column = 0; column < m_Columns; ++column)
            {
                const int type = layout[static_cast<size_t>(row * m_Columns + column)];
                SetGridValue(row, column, type);
                BlockSprite* block = GetBlockSprite(row, column);
                block->SetType(type);
                block->SetVisible(type != BLOCK_EMPTY);
            }
    }

private:
    int m_Drawn = 0;
};

BenchBoard* MakeBoard(BoardWorld& world)
{
    SmartPtr<BenchBoard> board(new BenchBoard());
    board->SetLocation(100.0f, 50.0f);
    board->SetParentScene(world.m_Scene.get());
    world.m_Scene->AddChild(board.get());
    board->Initialize(0);
    return board.get();
}

// A click on a 14-block group of a seeded three-colour field, with its
// sprites, the sounds and scores going to the scene; the board is restored
// outside the timed region.
void BM_RespondToClickFourteenGroup(benchmark::State& state)
{
    BoardWorld world;
    BenchBoard* board = MakeBoard(world);
    board->Play(50);
    std::vector<int> layout(static_cast<size_t>(ROWS * COLUMNS), BLOCK_EMPTY);
    Random random(3);
    for (int row = 1; row <= 8; ++row)
        for (int column = 0; column < COLUMNS; ++column)
        {
            const bool group = row <= 2 && column <= 6;
            const bool wall = row <= 3 && column <= 7;
            layout[static_cast<size_t>(row * COLUMNS + column)] =
                group ? 0 : (wall ? 2 : 2 * random.GetInt(0, 3));
        }
    const Point_t<float> point = board->GetScreenCoordinatesFromRowColumn(1, 3, true);
    board->Restore(layout);
    if (board->UpdateGameInResponseToClick(point, board->HighlightBlocksAt(point, -1), false) != 14)
    {
        state.SkipWithError("the prepared group is not 14 blocks");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        board->Restore(layout);
        state.ResumeTiming();
        benchmark::DoNotOptimize(board->RespondToClick(point));
    }
    state.counters["clicks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RespondToClickFourteenGroup)->Unit(benchmark::kMicrosecond);

// The opponent's biggest-group search on the board itself: a hover marking
// from every field cell through the board's accessors, on a full field of one
// colour (every search takes the whole field) and a seeded one of three.
void BM_FindBiggestGroup(benchmark::State& state)
{
    BoardWorld world;
    BenchBoard* board = MakeBoard(world);
    board->Play(50);
    const BoardModel full = FullModel(state.range(0) == 1);
    std::vector<int> layout(static_cast<size_t>(ROWS * COLUMNS), BLOCK_EMPTY);
    for (int row = 0; row < ROWS; ++row)
        for (int column = 0; column < COLUMNS; ++column)
            layout[static_cast<size_t>(row * COLUMNS + column)] = full.GetValue(row, column);
    board->Restore(layout);
    Point_t<int> point;
    int biggest = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(biggest = board->FindBiggestGroup(point));
    state.counters["biggest"] = biggest;
}
BENCHMARK(BM_FindBiggestGroup)->Arg(1)->Arg(3)->ArgNames({"colours"})->Unit(benchmark::kMicrosecond);

// A heartbeat whose countdown reaches 0 with a full feed row on a field that
// is full but for its top two rows: the push, the hover refresh at the
// pointer, the danger check and the line count.
void BM_PushingHeartBeat(benchmark::State& state)
{
    BoardWorld world;
    BenchBoard* board = MakeBoard(world);
    board->Play(1000000);
    std::vector<int> layout(static_cast<size_t>(ROWS * COLUMNS), BLOCK_EMPTY);
    Random random(5);
    for (int row = 0; row <= ROWS - 3; ++row)
        for (int column = 0; column < COLUMNS; ++column)
            layout[static_cast<size_t>(row * COLUMNS + column)] = 2 * random.GetInt(0, 3);
    for (auto _ : state)
    {
        state.PauseTiming();
        board->Restore(layout);
        board->FeedFull();
        state.ResumeTiming();
        board->HeartBeat();
    }
    state.counters["beats/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PushingHeartBeat)->Unit(benchmark::kMicrosecond);
} // namespace
