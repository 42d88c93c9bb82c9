#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "framework/SceneManager.h"
#include "framework/TaskTickUpdate.h"
#include "game/RecordingPlayScene.h"
#include "graphics/RendererOpenGL.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "main/GameBoardClassic.h"
#include "math/Random.h"
#include "modifier/AnimTree.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceParticle.h"
#include "resources/ResourceSection.h"
#include "script/LuaState.h"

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

class LevelWorld
{
public:
    LevelWorld()
    {
        m_Previous = std::filesystem::current_path().string();
        std::filesystem::current_path(QUARRIX_DATA_DIR);
        m_Lua = LuaState::Create();
        (*m_Lua)["tzn"].AssignNewTable();
        g_App = std::make_shared<Application>(std::string());
        g_App->m_Lua = m_Lua;
        g_App->m_ObjectFactory = std::make_shared<ObjectFactory>();
        g_App->m_ObjectFactory->SetFactory("GameNode", GameNode::Factory());
        g_App->m_DataManager = std::make_shared<DataManager>(g_App->m_ObjectFactory);
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        auto& keys = g_App->m_BasicProperties->m_IntProperties;
        keys["CLASSIC_LEVEL_TOUGHBLOCK"] = 11;
        keys["CLASSIC_LEVEL_HOURGLASS"] = 4;
        keys["CLASSIC_LEVEL_ROWBOMB"] = 7;
        keys["CLASSIC_LEVEL_ROWCOLUMNBOMB"] = 9;
        keys["CLASSIC_LEVEL_WARPBOMB"] = 3;
        keys["CLASSIC_LEVEL_COLORSWAP"] = 5;
        m_Root = new GameTree(m_Lua);
        g_App->m_GameTree = m_Root;
        m_AnimTree = std::make_shared<AnimTree>(m_Lua);
        m_AnimTree->SetAnimTree(m_AnimTree);
        g_App->m_AnimTree = m_AnimTree;
        Random::CreateInstance(20261217);

        m_Renderer = std::make_shared<RendererOpenGL>(nullptr, nullptr);
        g_App->m_ObjectFactory->SetSharedFactory("Section", ResourceSection::Factory());
        g_App->m_ObjectFactory->SetSharedFactory("Image", ResourceImage::Factory(m_Renderer.get()));
        g_App->m_ObjectFactory->SetSharedFactory("Particle", ResourceParticle::Factory());
        m_Resources = std::make_shared<ResourceManager>(nullptr);
        g_App->m_ResourceManager = m_Resources;
        m_Resources->GetListFiles().push_back("resources/game.xml");
        m_Resources->ParseResourceFiles();

        m_Manager = std::make_shared<SceneManager>(SmartPtr<GameNode>(m_Root.get()), m_AnimTree, m_Lua,
                                                   g_App->m_DataManager, g_App->m_ObjectFactory);
        g_App->m_SceneManager = m_Manager;
        m_Scene = new RecordingPlayScene();
        m_Manager->AddScene("play", SmartPtr<Scene>(m_Scene.get()));
        m_Manager->GotoScene(m_Scene.get());
        m_Manager->OnUpdate(0);
    }

    ~LevelWorld()
    {
        m_Boards.clear();
        m_Scene.reset();
        g_App->m_SceneManager.reset();
        g_App->m_ResourceManager.reset();
        m_Manager.reset();
        m_Resources.reset();
        g_App->m_GameTree.reset();
        m_Root.reset();
        g_App->m_AnimTree.reset();
        m_AnimTree.reset();
        g_App.reset();
        m_Lua->DestroyState();
        m_Lua.reset();
        m_Renderer.reset();
        std::filesystem::current_path(m_Previous);
    }

    void AddBoard(float x)
    {
        SmartPtr<GameBoardClassic> board(new GameBoardClassic());
        board->SetLocation(x, 600.0f);
        board->SetScale(0.5f);
        board->SetParentScene(m_Scene.get());
        m_Scene->AddChild(board.get());
        m_Scene->AddBoard(board.get());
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
            TaskTickUpdate::TickUpdateNode(m_Root.get(), FRAME);
            m_AnimTree->TickUpdate(FRAME);
            GameTree::Purge(m_Root.get());
            AnimTree::Purge(m_AnimTree);
            if (m_Scene->Count("HideLevelComplete") + m_Scene->Count("HideGameOver") >= ends)
                break;
            sinceClick += FRAME;
            const bool click = sinceClick >= CLICK_EVERY;
            if (click)
                sinceClick = 0;
            for (const SmartPtr<GameBoardClassic>& board : m_Boards)
            {
                if (m_Scene->m_State == RecordingPlayScene::STATE_PLAYING && board->GetGameState() == 0)
                    board->ChangeGameState(RecordingPlayScene::STATE_PLAYING);
                if (!click || board->GetGameState() != RecordingPlayScene::STATE_PLAYING)
                    continue;
                Point_t<int> cell;
                if (board->FindBiggestGroup(cell) > 0)
                    board->SimulateClick(board->GetScreenCoordinatesFromRowColumn(cell.y, cell.x, true));
            }
        }
        return ms;
    }

private:
    std::string m_Previous;
    std::shared_ptr<LuaState> m_Lua;
    SmartPtr<GameTree> m_Root;
    std::shared_ptr<AnimTree> m_AnimTree;
    std::shared_ptr<Renderer> m_Renderer;
    std::shared_ptr<ResourceManager> m_Resources;
    std::shared_ptr<SceneManager> m_Manager;
    SmartPtr<RecordingPlayScene> m_Scene;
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
