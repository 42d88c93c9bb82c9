// The alien's slime on literal grids with a scripted random source; the alien
// board's multiply timer and the alien battle's pauses on the real animation
// tree; the moon's darkness sequence, its draw order and the flashlight on
// pictures in memory.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "game/BoardFixture.h"
#include "game/ScriptedRandomSource.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/ImageUtils.h"
#include "graphics/Mask.h"
#include "graphics/Renderer.h"
#include "io/BasicProperties.h"
#include "main/AvatarSprite.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardAlienBoss.h"
#include "main/GameBoardMoon.h"
#include "main/SlimeRules.h"
#include "modifier/Animate.h"
#include "node/GameTree.h"
#include "scenes/SceneGameAlienBoss.h"
#include "scenes/SceneGameMoonBoss.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
// A grid from rows written top row first: '.' empty, 'S' slimed, a digit a colour.
BoardModel Grid(const std::vector<std::string>& rows)
{
    BoardModel model;
    const int height = static_cast<int>(rows.size());
    model.Allocate(height, static_cast<int>(rows[0].size()));
    for (int i = 0; i < height; ++i)
        for (int column = 0; column < static_cast<int>(rows[i].size()); ++column)
        {
            const char c = rows[i][column];
            model.SetValue(height - 1 - i, column, c == '.' ? BLOCK_EMPTY : c == 'S' ? BLOCK_SLIMED : c - '0');
        }
    return model;
}

// Rows 4 (top) to 0 (the feed row); the field is rows 1 to 4.
const std::vector<std::string> FIELD = {
    "1.2", // row 4, the top row
    "S12", // row 3
    "12S", // row 2
    "111", // row 1, the bottom row
    "222", // row 0, the feed row
};
} // namespace

TEST(SlimeRulesTest, AFirstSlimeSkipsEmptyAndSlimedCellsAndNeverLandsOnTheTopRow)
{
    BoardModel model = Grid(FIELD);
    BoardRules::ModelAccess grid(model);
    const BoardRules::Field field = grid.GetField();
    ASSERT_EQ(field.top, 4);
    ASSERT_EQ(field.bottom, 1);
    struct Case
    {
        const char* name;
        std::vector<int> draws;  // row, column per pick
        bool found;
        int row, column, picks;
    };
    const Case cases[] = {
        {"a plain block at once", {2, 0}, true, 2, 0, 1},
        {"past a slimed cell", {3, 0, 2, 2, 3, 1}, true, 3, 1, 3},
        {"past an empty cell", {4 - 1, 0, 1, 1}, true, 1, 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedRandomSource random;
        random.m_Ints = {c.draws.begin(), c.draws.end()};
        SlimeRules::Cell target;
        EXPECT_EQ(SlimeRules::PickFirstSlime(grid, grid, field, random, target), c.found);
        EXPECT_EQ(target.row, c.row);
        EXPECT_EQ(target.column, c.column);
        ASSERT_EQ(random.m_IntBounds.size(), size_t(2 * c.picks));
        // Rows are drawn from the bottom row up to, not including, the top row.
        EXPECT_EQ(random.m_IntBounds[0], (std::pair<int, int>(1, 4)));
        EXPECT_EQ(random.m_IntBounds[1], (std::pair<int, int>(0, 3)));
    }
}

TEST(SlimeRulesTest, AFirstSlimeFailsFromThe500thPickOnAndOnAFullySlimedOrEmptyField)
{
    BoardModel model = Grid(FIELD);
    BoardRules::ModelAccess grid(model);
    const BoardRules::Field field = grid.GetField();
    struct Case
    {
        const char* name;
        int misses;  // picks on the slimed cell (3, 0) before a plain one
        bool found;
    };
    const Case cases[] = {{"the 499th pick still slimes", 498, true},
                          {"the 500th pick finds a block but fails", 499, false},
                          {"the 501st too", 500, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedRandomSource random;
        for (int i = 0; i < c.misses; ++i)
            random.m_Ints.insert(random.m_Ints.end(), {3, 0});
        random.m_Ints.insert(random.m_Ints.end(), {1, 0});
        SlimeRules::Cell target;
        EXPECT_EQ(SlimeRules::PickFirstSlime(grid, grid, field, random, target), c.found);
    }

    BoardModel empty = Grid({"...", "S..", "..S", "...", "222"});
    BoardRules::ModelAccess none(empty);
    ScriptedRandomSource random;
    SlimeRules::Cell target;
    EXPECT_FALSE(SlimeRules::PickFirstSlime(none, none, none.GetField(), random, target));
    EXPECT_EQ(random.m_IntBounds.size(), size_t(2 * SlimeRules::FIRST_SLIME_PICKS));
}

TEST(SlimeRulesTest, SpreadingGoesOneCellInTheDrawnDirectionReachingTheTopRowButNeverTheFeedRow)
{
    BoardModel model = Grid(FIELD);
    BoardRules::ModelAccess grid(model);
    const BoardRules::Field field = grid.GetField();
    struct Case
    {
        const char* name;
        int row, column, direction;
        bool spreads;
        int toRow, toColumn;
    };
    const Case cases[] = {
        {"down", 2, 2, SlimeRules::DIRECTION_DOWN, true, 1, 2},
        {"left", 2, 2, SlimeRules::DIRECTION_LEFT, true, 2, 1},
        {"up, onto the top row", 3, 0, SlimeRules::DIRECTION_UP, true, 4, 0},
        {"right off the grid", 2, 2, SlimeRules::DIRECTION_RIGHT, false, -1, -1},
        {"left off the grid", 3, 0, SlimeRules::DIRECTION_LEFT, false, -1, -1},
        {"up from the top row", 4, 0, SlimeRules::DIRECTION_UP, false, -1, -1},
        {"down from the bottom row into the feed", 1, 0, SlimeRules::DIRECTION_DOWN, false, -1, -1},
        {"onto an empty cell", 3, 1, SlimeRules::DIRECTION_UP, false, -1, -1},
        {"onto a slimed cell", 3, 1, SlimeRules::DIRECTION_LEFT, false, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedRandomSource random;
        random.m_Ints = {c.direction};
        SlimeRules::Cell target;
        int direction = -1;
        EXPECT_EQ(SlimeRules::PickNeighbour(grid, grid, field, random, {c.row, c.column}, target, direction),
                  c.spreads);
        EXPECT_EQ(direction, c.direction);
        EXPECT_EQ(random.m_IntBounds.at(0), (std::pair<int, int>(0, 4)));
        EXPECT_EQ(target.row, c.toRow);
        EXPECT_EQ(target.column, c.toColumn);
    }
}

TEST(SlimeRulesTest, AMultiplyStepRetriesOtherSlimedCellsAndGivesUpAfter201Tries)
{
    // (3, 0) is boxed in: empty above-right, the wall left, and (2, 0) plain below.
    BoardModel model = Grid({"..2", "S.1", "1.S", "1.1", "222"});
    BoardRules::ModelAccess grid(model);
    const BoardRules::Field field = grid.GetField();
    const std::vector<SlimeRules::Cell> slimed = {{3, 0}, {2, 2}};
    SlimeRules::Cell target;
    int direction = -1;

    ScriptedRandomSource none;
    EXPECT_EQ(SlimeRules::MultiplyStep(grid, grid, field, none, {}, target, direction),
              SlimeRules::Step::NONE_SLIMED);
    EXPECT_TRUE(none.m_IntBounds.empty());

    // The first cell up (empty), then the second cell down.
    ScriptedRandomSource random;
    random.m_Ints = {0, SlimeRules::DIRECTION_UP, 1, SlimeRules::DIRECTION_DOWN};
    EXPECT_EQ(SlimeRules::MultiplyStep(grid, grid, field, random, slimed, target, direction),
              SlimeRules::Step::SPREAD);
    EXPECT_EQ(target.row, 1);
    EXPECT_EQ(target.column, 2);
    EXPECT_EQ(random.m_IntBounds.at(0), (std::pair<int, int>(0, 2)));

    // Always the first cell to the left: the wall every time.
    ScriptedRandomSource blocked;
    for (int i = 0; i < SlimeRules::SPREAD_TRIES; ++i)
        blocked.m_Ints.insert(blocked.m_Ints.end(), {0, SlimeRules::DIRECTION_LEFT});
    EXPECT_EQ(SlimeRules::MultiplyStep(grid, grid, field, blocked, slimed, target, direction),
              SlimeRules::Step::BLOCKED);
    EXPECT_EQ(blocked.m_IntBounds.size(), size_t(2 * SlimeRules::SPREAD_TRIES));

    // The interval: the base plus 0 to delta - 1.
    ScriptedRandomSource interval;
    interval.m_Ints = {1999};
    EXPECT_EQ(SlimeRules::MultiplyInterval(interval, 4000, 2000), 5999);
    EXPECT_EQ(interval.m_IntBounds.at(0), (std::pair<int, int>(0, 2000)));
    EXPECT_EQ(SlimeRules::MultiplyInterval(interval, -5, 0), 0);
}

namespace
{
class AlienBoardTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        if (!g_App->m_BasicProperties)
            g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        g_App->m_BasicProperties->m_IntProperties["ALIEN_SLIME_MULTIPLY_BASE_TIME"] = 4000;
        g_App->m_BasicProperties->m_IntProperties["ALIEN_SLIME_MULTIPLY_ADDITIONAL_DELTA"] = 0;
        m_Board = MakeBoard<GameBoardAlienBoss>();
        m_Board->SetRandomSource(&m_Random);
        // A field of colour 1 to the top row but one; the feed row too.
        for (int row = 0; row < m_Board->GetRows() - 1; ++row)
            for (int column = 0; column < m_Board->GetColumns(); ++column)
                SetCell(row, column, 1);
    }

    void SetCell(int row, int column, int type)
    {
        m_Board->SetGridValue(row, column, type);
        if (BlockSprite* block = m_Board->GetBlockSprite(row, column))
            block->SetType(type);
    }

    int Slimed() const
    {
        int n = 0;
        for (int row = 0; row < m_Board->GetRows(); ++row)
            for (int column = 0; column < m_Board->GetColumns(); ++column)
                n += m_Board->GetGridValue(row, column) == BLOCK_SLIMED;
        return n;
    }

    GameBoardAlienBoss* m_Board = nullptr;
    ScriptedRandomSource m_Random;
};
} // namespace

TEST_F(AlienBoardTest, TheFirstSlimeStartsTheTimerWhichSpreadsEveryIntervalUntilNoSlimeIsLeft)
{
    m_Random.m_Ints = {5, 5};
    ASSERT_TRUE(m_Board->AddSlimeBlock());
    EXPECT_EQ(m_Board->GetGridValue(5, 5), BLOCK_SLIMED);
    EXPECT_TRUE(m_Board->GetBlockSprite(5, 5)->IsSlimed());
    EXPECT_TRUE(m_Board->IsSlimeMultiplying());
    // Every step: the one slimed sprite (index 0) spreads up, then the next.
    for (int i = 0; i < 3; ++i)
        m_Random.m_Ints.insert(m_Random.m_Ints.end(), {0, SlimeRules::DIRECTION_UP});
    Run(3990);
    EXPECT_EQ(Slimed(), 1) << "not before the interval";
    Run(20);
    EXPECT_EQ(Slimed(), 2);
    EXPECT_EQ(m_Board->GetGridValue(6, 5), BLOCK_SLIMED);

    // A pause of the group holds the step.
    Animate::SetPaused(GameBoardAlienBoss::GROUP_MULTIPLY, true);
    Run(8000);
    EXPECT_EQ(Slimed(), 2);
    Animate::SetPaused(GameBoardAlienBoss::GROUP_MULTIPLY, false);
    Run(4010);
    EXPECT_EQ(Slimed(), 3);

    // Every slime block gone: the timer ends, the flag stays, and new slime stays put.
    for (int row = 0; row < m_Board->GetRows(); ++row)
        for (int column = 0; column < m_Board->GetColumns(); ++column)
            if (m_Board->GetGridValue(row, column) == BLOCK_SLIMED)
                SetCell(row, column, 2);
    Run(4010);
    EXPECT_FALSE(Animate::GetGroup(GameBoardAlienBoss::GROUP_MULTIPLY)) << "no further step";
    m_Random.m_Ints = {3, 3};
    ASSERT_TRUE(m_Board->AddSlimeBlock());
    Run(10000);
    EXPECT_EQ(Slimed(), 1);
    EXPECT_TRUE(m_Board->IsSlimeMultiplying());
}

TEST_F(AlienBoardTest, ABoxedInSlimeRetriesAfter1000MsAndAClickOnSlimeDoesNothing)
{
    // A lone block in the bottom-left corner, slimed, with empty cells around it.
    for (int row = 1; row < m_Board->GetRows(); ++row)
        for (int column = 0; column < m_Board->GetColumns(); ++column)
            SetCell(row, column, row == 1 && column == 0 ? 1 : BLOCK_EMPTY);
    m_Random.m_Ints = {1, 0};
    ASSERT_TRUE(m_Board->AddSlimeBlock());
    // The first step, at 4000 ms, fails 201 times: the empty script draws down, into the feed row.
    Run(4010);
    EXPECT_EQ(Slimed(), 1);
    SetCell(2, 0, 3);
    m_Random.m_Ints = {0, SlimeRules::DIRECTION_UP};
    Run(970);
    EXPECT_EQ(Slimed(), 1) << "the retry waits 1000 ms";
    Run(40);
    EXPECT_EQ(Slimed(), 2);

    // A click on a slimed block removes nothing.
    const int score = m_Scene->m_Score;
    m_Board->SimulateClick(m_Board->GetScreenCoordinatesFromRowColumn(1, 0, true));
    EXPECT_EQ(m_Board->GetGridValue(1, 0), BLOCK_SLIMED);
    EXPECT_EQ(m_Scene->m_Score, score);
}

namespace
{
// The moon battle with a plain scene's showing, its darkness made from
// pictures in memory and the description's anchors made by hand.
class TestMoon : public PlainPlayScene<SceneGameMoonBoss>
{
public:
    void SetAvatar(GameNode* avatar) { m_Avatar = dynamic_cast<AvatarSprite*>(avatar); }
};

class MoonTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        g_App->m_Renderer = m_Renderer;
        if (!g_App->m_BasicProperties)
            g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        g_App->m_BasicProperties->m_IntProperties["MOON_ATTACK_DURATION"] = 5000;
        m_Moon = new TestMoon();
        for (const char* name : {"Boss_PreAttack", "Boss_Attack", "Boss_Idle", "Boss_Happy", "Boss_Upset",
                                 "BOSS_ZORDER_DEFINER", "AVATAR_ZORDER_PLACEHOLDER", "CONSOLE_LINES_LEFT"})
        {
            SmartPtr<Sprite> node(new Sprite());
            node->SetName(name);
            m_Moon->AddChild(node.get());
        }
        m_Manager->AddScene("moon", SmartPtr<Scene>(m_Moon.get()));
        m_Manager->GotoScene(m_Moon.get());
        m_Manager->OnUpdate(0);

        // The darkness: alpha 0xEB all over; the mask: 16 by 8, its alpha the column times 16.
        m_Darkness = m_Renderer->CreateImageManaged("dark", 1024, 768, 1, 1, true, false);
        ImageUtils::FillRect(*m_Darkness->GetFrame(0), 0, 0, 1024, 768, 0xEB000000u);
        std::shared_ptr<Image> maskPicture = m_Renderer->CreateImageManaged("mask", 16, 8, 1, 1, true, false);
        for (int x = 0; x < 16; ++x)
            ImageUtils::FillRect(*maskPicture->GetFrame(0), x, 0, 1, 8, static_cast<unsigned>(x * 16) << 24);
        m_Mask = std::make_shared<Mask>(maskPicture->GetFrame(0), MASK_ALPHA, 0.5f);
        m_Moon->CreateDarkness(m_Darkness, m_Mask);
        ASSERT_TRUE(m_Moon->GetDarkOverlaySprite());
        ASSERT_TRUE(m_Moon->GetDarkOverlayDest());
    }

    void TearDown() override
    {
        m_Moon.reset();
        if (g_App)
            g_App->m_Renderer.reset();
        BoardFixture::TearDown();
    }

    int AlphaAt(int x, int y)
    {
        const std::shared_ptr<ImageFrame> frame = m_Moon->GetDarkOverlayDest()->GetFrame(0);
        ImageData* data = frame->GetImageData().get();
        const uint32_t* row = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const unsigned char*>(data->GetPixelData()) + static_cast<size_t>(y) * data->GetPitch());
        return static_cast<int>(row[x] >> 24);
    }

    // The names of the scene's children in drawing order.
    std::vector<std::string> Order()
    {
        std::vector<std::string> names;
        for (GameNode* child = m_Moon->GetFirstChild(); child; child = child->GetSibling())
            names.push_back(child->GetName());
        return names;
    }
    int IndexOf(const std::string& name)
    {
        const std::vector<std::string> names = Order();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<int>(i);
        return -1;
    }

    SmartPtr<TestMoon> m_Moon;
    std::shared_ptr<Image> m_Darkness;
    std::shared_ptr<Mask> m_Mask;
};
} // namespace

TEST_F(MoonTest, TheFlashlightLowersTheDarknessToTheMaskOverTheClippedRectangleOnly)
{
    struct Case
    {
        const char* name;
        float x, y;
        // Pixels and the alpha they must have.
        std::vector<std::pair<std::pair<int, int>, int>> expected;
    };
    const Case cases[] = {
        // Mask at (92, 96): pixel (92 + c, 96 + r) takes min(0xEB, 16c).
        {"in the middle",
         100.7f,
         100.0f,
         {{{92, 96}, 0}, {{95, 100}, 48}, {{107, 103}, 0xEB}, {{91, 96}, 0xEB}, {{92, 104}, 0xEB}, {{108, 96}, 0xEB}}},
        // Mask at (-8, -4): only its right half and lower half show.
        {"at the top-left corner", 0.0f, 0.0f, {{{0, 0}, 128}, {{7, 3}, 0xEB}, {{6, 3}, 224}, {{8, 0}, 0xEB}}},
        // Mask at (1016, 764).
        {"at the bottom-right corner", 1024.0f, 768.0f, {{{1016, 764}, 0}, {{1023, 767}, 112}}},
        {"wholly off the screen", -100.0f, 900.0f, {{{0, 767}, 0xEB}, {{0, 0}, 0xEB}, {{1023, 767}, 0xEB}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Moon->MoveFlashlight(c.x, c.y);
        for (const auto& pixel : c.expected)
            EXPECT_EQ(AlphaAt(pixel.first.first, pixel.first.second), pixel.second)
                << pixel.first.first << "," << pixel.first.second;
        // The darkness is whole again away from the pointer, and the image is unlocked.
        EXPECT_EQ(AlphaAt(512, 400), 0xEB);
        EXPECT_FALSE(m_Moon->GetDarkOverlayDest()->GetFrame(0)->GetImageData()->IsLocked());
    }
}

TEST_F(MoonTest, TheDarknessFadesInHoldsTheDurationAndRestartsAtANewAttackWithTheBossOverIt)
{
    Sprite* dark = m_Moon->GetDarkOverlaySprite();
    EXPECT_EQ(IndexOf("m_sprDarkOverlay"), IndexOf("CONSOLE_LINES_LEFT") + 1);
    EXPECT_FALSE(m_Moon->IsDark());
    m_Moon->DoBossAttack();
    Run(60);
    EXPECT_TRUE(m_Moon->IsDark());
    EXPECT_GT(dark->GetColor().a, 0.2f);
    EXPECT_LT(dark->GetColor().a, 0.8f) << "halfway through the 120 ms fade-in";
    Run(100);
    EXPECT_FLOAT_EQ(dark->GetColor().a, 1.0f);
    // The boss's sprites are over the darkness now.
    for (const char* name : {"Boss_PreAttack", "Boss_Attack", "Boss_Idle", "Boss_Happy", "Boss_Upset"})
        EXPECT_GT(IndexOf(name), IndexOf("m_sprDarkOverlay")) << name;

    // 3000 ms in, a new attack: the full duration counts again.
    Run(2840);
    m_Moon->DoBossAttack();
    Run(20);
    EXPECT_LT(dark->GetColor().a, 0.5f) << "dropped to 0 and fading in again";
    Run(5000);
    EXPECT_TRUE(m_Moon->IsDark()) << "5000 ms after the second attack's start";
    // A pause keeps the remaining darkness.
    Animate::SetPaused(SceneGameBossBase::GROUP_MOON_ATTACK, true);
    Run(3000);
    EXPECT_TRUE(m_Moon->IsDark());
    Animate::SetPaused(SceneGameBossBase::GROUP_MOON_ATTACK, false);
    Run(300);
    EXPECT_FALSE(m_Moon->IsDark());
    for (const char* name : {"Boss_PreAttack", "Boss_Attack", "Boss_Idle", "Boss_Happy", "Boss_Upset"})
        EXPECT_EQ(IndexOf(name) + 1 <= IndexOf("BOSS_ZORDER_DEFINER"), true) << name << " back before the definer";
}

TEST_F(MoonTest, TheEndOfTheLevelStopsTheDarknessSoItsLaterStepsCannotMoveTheAvatarAgain)
{
    SmartPtr<AvatarSprite> avatar(new AvatarSprite(false, false, false));
    avatar->SetName("AVATAR");
    m_Moon->AddChild(avatar.get());
    m_Moon->SetAvatar(avatar.get());
    m_Moon->DoBossAttack();
    Run(200);
    EXPECT_EQ(IndexOf("AVATAR"), IndexOf("m_sprDarkOverlay") + 1) << "the avatar over the darkness";

    m_Moon->ShowLevelCompleteSequence(0);
    EXPECT_FALSE(m_Moon->IsDark());
    EXPECT_EQ(IndexOf("AVATAR"), IndexOf("AVATAR_ZORDER_PLACEHOLDER") + 1);
    // The victory moves the avatar elsewhere; the darkness's end must not undo that.
    GameTree::LinkNodeAfter(m_Moon->GetChild("Boss_Idle", false), avatar.get());
    const int placed = IndexOf("AVATAR");
    Run(6000);
    EXPECT_EQ(IndexOf("AVATAR"), placed);
    EXPECT_FALSE(m_Moon->IsDark());
}

TEST(MoonBoardTest, TheBoardIs14By12InEveryAestheticMode)
{
    // The constants do not read the mode; a board asks for them when it is set up.
    GameBoardMoon board;
    board.AssignBoardConstants();
    EXPECT_EQ(board.GetRows(), 14);
    EXPECT_EQ(board.GetColumns(), 12);
}

namespace
{
using AlienSceneTest = BoardFixture;
} // namespace

TEST_F(AlienSceneTest, TheSlimeTimerPausesWithTheGameAndEndsWithTheLevel)
{
    SmartPtr<PlainPlayScene<SceneGameAlienBoss>> alien(new PlainPlayScene<SceneGameAlienBoss>());
    m_Manager->AddScene("alien", SmartPtr<Scene>(alien.get()));
    m_Manager->GotoScene(alien.get());
    m_Manager->OnUpdate(0);
    struct Case
    {
        const char* name;
        eGameState state;
        bool firesAfter;  // the step, due 100 ms on, fires within 200 ms
    };
    const Case cases[] = {
        {"paused", eGameState::PAUSED, false},
        {"playing again", eGameState::PLAYING, true},
        {"level complete", eGameState::LEVEL_COMPLETE, false},
        {"game over", eGameState::GAME_OVER, false},
    };
    int fired = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int before = fired;
        // Resuming continues the paused step; the other states get a fresh one.
        if (c.state != eGameState::PLAYING)
        {
            Animate::Stop(GameBoardAlienBoss::GROUP_MULTIPLY);
            Animate::Animation(GameBoardAlienBoss::GROUP_MULTIPLY)
                ->Then(Animate::Delay(100))
                ->Then(Animate::Call(alien.get(), std::function<void()>([&fired] { ++fired; })));
        }
        alien->SetState(c.state);
        Run(200);
        EXPECT_EQ(fired > before, c.firesAfter);
    }
    m_Manager->RemoveScene("alien");
}
