#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "Box2D/BallNormal.h"
#include "Box2D/BorderNormal.h"
#include "Box2D/Bucket.h"
#include "Box2D/Ground.h"
#include "Box2D/Peg.h"
#include "Box2D/RevolvingPeg.h"
#include "Box2D/SpinBar.h"
#include "Box2D/World.h"
#include "Box2D/WorldDefaults.h"
#include "Box2D/WorldLoader.h"
#include "core/SmartPtr.h"
#include "node/GameTree.h"
#include "io/FileUtils.h"

using namespace TZ2;

// One physics step of a pachinko-sized board built through the body classes:
// cabinet walls, static pegs, 20 buckets, 60 free spin bars on "ground" (half
// of them driven by motors at 10 rad/s with a torque of 1e7), 19 teeters, 10
// revolving pegs and one ball that is thrown in again every 300 steps. The
// furniture stands on a 35-pixel grid, one piece a cell; the board of 350
// pegs fills the 1024 x 768 screen, larger peg counts make it taller.
//
// The loaded variant builds the same board as the game does: the playfield
// from the game's world files, every piece from the game's templates.
namespace
{
const float CELL = 35.0f;
const int COLUMNS = 26;
const float LEFT = 60.0f;
// The game's playfield lies between its cabinet walls and the launcher lane.
const int LOADED_COLUMNS = 19;
const float LOADED_LEFT = 190.0f;
const float TOP = 100.0f;
const int SPIN_BARS = 60;
const int TEETERS = 19;
const int REVOLVING_PEGS = 10;
const int BUCKETS = 20;
const int RELAUNCH_STEPS = 300;

std::shared_ptr<ShapeDef> Circle(float radius, float density, float restitution)
{
    std::shared_ptr<ShapeDef> shape = ShapeDef::MakeCircle(b2Vec2(0.0f, 0.0f), radius * 0.01f);
    shape->GetFixtureDef().density = density;
    shape->GetFixtureDef().restitution = restitution;
    return shape;
}

std::shared_ptr<ShapeDef> Box(float width, float height, float density)
{
    std::shared_ptr<ShapeDef> shape = ShapeDef::MakeBox(width * 0.005f, height * 0.005f, b2Vec2(0.0f, 0.0f), 0.0f);
    shape->GetFixtureDef().density = density;
    shape->GetFixtureDef().restitution = 0.3f;
    return shape;
}

template <class T>
T* Place(World* world, const std::string& name, float x, float y, const std::shared_ptr<ShapeDef>& shape)
{
    SmartPtr<T> body(new T(name));
    body->GetBodyDef().position.Set(x * 0.01f, y * 0.01f);
    body->AddShapeDef(shape);
    body->InitWorld(world, nullptr);
    return body.get();
}

class Board
{
public:
    // Through the world loader and the game's world files, or through the body classes.
    Board(int pegs, bool loaded)
    {
        const int columns = loaded ? LOADED_COLUMNS : COLUMNS;
        const float left = loaded ? LOADED_LEFT : LEFT;
        const int pieces = pegs + SPIN_BARS + TEETERS + REVOLVING_PEGS;
        const int rows = (pieces + columns - 1) / columns;
        const float bottom = TOP + rows * CELL + 40.0f;
        g_WorldSpeed = 1000.0f;
        g_BallSpeedMax = 8.0f;
        g_BallRadius = 8.0f;
        m_World = new World(nullptr, Rectangle_t<float>(-100.0f, -100.0f, 1224.0f, bottom + 200.0f),
                            Point_t<float>(0.0f, 10.0f));
        World* world = m_World.get();

        std::shared_ptr<WorldLoader> loader;
        if (loaded)
        {
            SetWorkPath(QUARRIX_DATA_DIR);
            loader = std::make_shared<WorldLoader>(m_World);
            loader->AddTemplates("templates.xml");
            loader->AddDefaults("defaults.xml");
            loader->AddGeometry("geometry.xml");
            loader->Load();
        }
        int order = 3000;
        // One piece: from its template when loaded, else from the shape given.
        auto place = [&](auto* kind, const char* templateId, const std::string& name, float x, float y,
                         const std::shared_ptr<ShapeDef>& shape) {
            using T = std::remove_pointer_t<decltype(kind)>;
            if (loader)
                return dynamic_cast<T*>(loader->ConstructWorldTemplate(name, templateId, x, y, 0.0f, ++order).get());
            return Place<T>(world, name, x, y, shape);
        };

        if (!loaded)
        {
            Place<Ground>(world, "ground", 512.0f, 20.0f, Box(40.0f, 20.0f, 0.0f));
            Place<BorderNormal>(world, "WALL_LEFT", 10.0f, bottom / 2, Box(20.0f, bottom, 0.0f));
            Place<BorderNormal>(world, "WALL_RIGHT", 1014.0f, bottom / 2, Box(20.0f, bottom, 0.0f));
            Place<BorderNormal>(world, "WALL_TOP", 512.0f, 10.0f, Box(1024.0f, 20.0f, 0.0f));
        }
        for (int i = 0; i < BUCKETS; ++i)
            place(static_cast<Bucket*>(nullptr), "BUCKET_NORMAL", "BUCKET_" + std::to_string(i + 1),
                  loaded ? left - 25.0f + i * columns * CELL / BUCKETS : 35.0f + i * 50.0f, bottom,
                  Box(44.0f, 20.0f, 0.0f));

        // Which cell holds which piece, the same on every run.
        std::vector<int> cells(rows * columns);
        for (int i = 0; i < static_cast<int>(cells.size()); ++i)
            cells[i] = i;
        std::shuffle(cells.begin(), cells.end(), std::mt19937(7));
        int next = 0;
        auto cell = [&](float& x, float& y) {
            const int c = cells[next++];
            x = left + (c % columns) * CELL;
            y = TOP + (c / columns) * CELL;
        };
        float x = 0.0f;
        float y = 0.0f;
        for (int i = 0; i < SPIN_BARS; ++i)
        {
            cell(x, y);
            SpinBar* bar = place(static_cast<SpinBar*>(nullptr), "SPINBAR_FREE_SMALL",
                                 "SPINBAR_FREE_" + std::to_string(i + 1), x, y, Box(50.0f, 8.0f, 1.0f));
            if (i % 2 == 0 && bar && bar->GetRevoluteJoint())
            {
                bar->GetRevoluteJoint()->SetMaxMotorTorque(1e7f);
                bar->GetRevoluteJoint()->SetMotorSpeed(i % 4 == 0 ? 10.0f : -10.0f);
                bar->GetRevoluteJoint()->EnableMotor(true);
            }
        }
        for (int i = 0; i < TEETERS; ++i)
        {
            cell(x, y);
            place(static_cast<SpinBar*>(nullptr), "TEETER_NORMAL", "TEETER_" + std::to_string(i + 1), x, y,
                  Box(50.0f, 8.0f, 1.0f));
        }
        for (int i = 0; i < REVOLVING_PEGS; ++i)
        {
            cell(x, y);
            RevolvingPeg* peg = place(static_cast<RevolvingPeg*>(nullptr), "REVOLVING_PEG_NORMAL",
                                      "REVOLVING_PEG_" + std::to_string(i + 1), x, y, Circle(5.0f, 0.0f, 0.5f));
            if (!peg)
                continue;
            peg->SetRevolveAnchor(x, y);
            peg->SetRevolveRadius(10.0f);
            peg->SetRevolveSpeed(0.05f);
        }
        for (int i = 0; i < pegs; ++i)
        {
            cell(x, y);
            place(static_cast<Peg*>(nullptr), "PEG_NORMAL", "PEG_" + std::to_string(i + 1), x, y,
                  Circle(5.0f, 0.0f, 0.5f));
        }
        m_Ball = place(static_cast<BallNormal*>(nullptr), "BALL_NORMAL", "BALL", 500.0f, 60.0f,
                       Circle(8.0f, 1.0f, 0.5f));
        m_Ball->SetDoGravity(true);
        // The first step pairs every new fixture; the pachinko pays that once, on entry.
        for (int i = 0; i < 10; ++i)
            Step();
    }

    ~Board()
    {
        m_World->Clear();
        GameTree::Purge(m_World.get());
    }

    void Step()
    {
        if (++m_Steps % RELAUNCH_STEPS == 0)
        {
            m_Ball->SetLocation(500.0f + (m_Steps / RELAUNCH_STEPS % 7) * 20.0f, 60.0f);
            m_World->ApplyImpulse(m_Ball, Point_t<float>(0.5f, 2.0f));
        }
        m_World->Step(m_World->GetTimeStep());
    }

    int Bodies() const { return static_cast<int>(m_World->GetBodies().size()); }

private:
    SmartPtr<World> m_World;
    Ball* m_Ball = nullptr;
    int m_Steps = 0;
};

// Built once per size and way: 50,000 pegs take a while to place.
Board& BoardOf(int pegs, bool loaded)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<Board>> boards;
    std::unique_ptr<Board>& board = boards[{pegs, loaded}];
    if (!board)
        board = std::make_unique<Board>(pegs, loaded);
    return *board;
}

void BM_WorldStep(benchmark::State& state)
{
    Board& board = BoardOf(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        board.Step();
    state.counters["bodies"] = board.Bodies();
}

void BM_WorldStepLoaded(benchmark::State& state)
{
    Board& board = BoardOf(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        board.Step();
    state.counters["bodies"] = board.Bodies();
}
} // namespace

// 350 pegs: the pachinko's board (target: at most 0.5 ms a step).
BENCHMARK(BM_WorldStep)->Arg(350)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);
// The same board through the world loader and the game's templates (same target).
BENCHMARK(BM_WorldStepLoaded)->Arg(350)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);
