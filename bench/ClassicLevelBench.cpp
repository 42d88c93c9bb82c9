#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "HeadlessBoardWorld.h"
#include "node/GameTree.h"
#include "framework/TaskTickUpdate.h"
#include "game/RecordingPlayScene.h"
#include "io/BasicProperties.h"
#include "main/GameBoardClassic.h"
#include "modifier/AnimTree.h"

using namespace TZ2;

// A whole seeded classic level 1 played headless at fixed 20 ms frames: the
// animation tree, the node tick and the purge run as the frame tasks do, a
// scripted player clicks the biggest group every 300 ms, nothing is drawn.
// The figure is simulated seconds per wall second, with one board and with
// four boards in one scene. The build's block art is used; without a particle
// manager the effects stay empty.
namespace
{
const int FRAME = 20;
const int CLICK_EVERY = 300;
const int LIMIT = 600000;

// Tuning values that give the first levels' power-ups.
std::shared_ptr<BasicProperties> ClassicTuning()
{
    auto properties = std::make_shared<BasicProperties>();
    auto& keys = properties->m_IntProperties;
    keys["CLASSIC_LEVEL_TOUGHBLOCK"] = 11;
    keys["CLASSIC_LEVEL_HOURGLASS"] = 4;
    keys["CLASSIC_LEVEL_ROWBOMB"] = 7;
    keys["CLASSIC_LEVEL_ROWCOLUMNBOMB"] = 9;
    keys["CLASSIC_LEVEL_WARPBOMB"] = 3;
    keys["CLASSIC_LEVEL_COLORSWAP"] = 5;
    return properties;
}

class LevelWorld
{
public:
    LevelWorld() : m_World(20261217, true, ClassicTuning()) {}

    ~LevelWorld() { m_Boards.clear(); }

    void AddBoard(float x)
    {
        SmartPtr<GameBoardClassic> board(new GameBoardClassic());
        board->SetLocation(x, 600.0f);
        board->SetScale(0.5f);
        board->SetParentScene(m_World.m_Scene.get());
        m_World.m_Scene->AddChild(board.get());
        m_World.m_Scene->AddBoard(board.get());
        board->Initialize(0);
        board->SetLevel(1);
        board->InitializeNewGame();
        board->StartGame();
        m_Boards.push_back(board);
    }

    // Plays until every board's level-complete display was hidden; the simulated ms.
    int Play()
    {
        const int ends = static_cast<int>(m_Boards.size());
        int sinceClick = 0;
        int ms = 0;
        for (; ms < LIMIT; ms += FRAME)
        {
            TaskTickUpdate::TickUpdateNode(m_World.m_Root.get(), FRAME);
            m_World.m_AnimTree->TickUpdate(FRAME);
            GameTree::Purge(m_World.m_Root.get());
            AnimTree::Purge(m_World.m_AnimTree);
            if (m_World.m_Scene->Count("HideLevelComplete") + m_World.m_Scene->Count("HideGameOver") >= ends)
                break;
            sinceClick += FRAME;
            const bool click = sinceClick >= CLICK_EVERY;
            if (click)
                sinceClick = 0;
            for (const SmartPtr<GameBoardClassic>& board : m_Boards)
            {
                if (m_World.m_Scene->m_State == eGameState::PLAYING && board->GetGameState() == eGameState::READY)
                    board->ChangeGameState(eGameState::PLAYING);
                if (!click || board->GetGameState() != eGameState::PLAYING)
                    continue;
                Point_t<int> cell;
                if (board->FindBiggestGroup(cell) > 0)
                    board->SimulateClick(board->GetScreenCoordinatesFromRowColumn(cell.y, cell.x, true));
            }
        }
        return ms;
    }

private:
    HeadlessBoardWorld<RecordingPlayScene> m_World;
    std::vector<SmartPtr<GameBoardClassic>> m_Boards;
};

void BM_ClassicLevelOneHeadless(benchmark::State& state)
{
    const int boards = static_cast<int>(state.range(0));
    double simulated = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = std::make_unique<LevelWorld>();
        for (int i = 0; i < boards; ++i)
            world->AddBoard(120.0f + 220.0f * static_cast<float>(i));
        state.ResumeTiming();
        simulated += world->Play() / 1000.0;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["simulated s/s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["simulated s"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClassicLevelOneHeadless)->Arg(1)->Arg(4)->ArgNames({"boards"})->Unit(benchmark::kMillisecond);
} // namespace
