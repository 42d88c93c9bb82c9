// Power-up patterns on literal grids, and their effects on a board with its
// sprites, the real animation tree and input, a scripted random source and
// the recording play scene.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "game/BoardFixture.h"
#include "game/ScriptedRandomSource.h"
#include "io/PlayerManager.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/PowerupPatterns.h"
#include "main/QuarrixPlayer.h"

using namespace TZ2;

namespace
{
const int E = BLOCK_EMPTY;

// A square field of one colour around (5, 5), the feed row empty.
BoardModel Field(int type)
{
    BoardModel model;
    model.Allocate(11, 11);
    for (int r = 1; r < 11; ++r)
        for (int c = 0; c < 11; ++c)
            model.SetValue(r, c, type);
    return model;
}
} // namespace

TEST(PowerupPatternTest, DiscBombsReachTheCellsWithinTheirSquaredDistance)
{
    struct Case
    {
        bool super;
        int dx, dy;
        bool reached;
    };
    const Case cases[] = {
        {true, 4, 1, true},  {true, 1, 4, true},   {true, 3, 3, true},  {true, -3, -3, true}, {true, 4, 0, true},
        {true, 4, 2, false}, {true, -2, 4, false}, {true, 0, 5, false}, {true, 5, 0, false},
        {false, 2, 1, true}, {false, -1, 2, true}, {false, 2, 0, true}, {false, 2, 2, false}, {false, 3, 0, false},
    };
    for (const Case& c : cases)
    {
        BoardModel model = Field(0);
        BoardRules::ModelAccess grid(model);
        if (c.super)
            PowerupPatterns::SuperBomb(grid, grid.GetField(), 5, 5);
        else
            PowerupPatterns::WarpBomb(grid, grid.GetField(), 5, 5);
        EXPECT_EQ(model.GetRemoveFlag(5 + c.dy, 5 + c.dx) == 1, c.reached)
            << (c.super ? "super " : "warp ") << c.dx << ", " << c.dy;
    }
    // Empty cells and non-falling blocks stay unmarked; the feed row is never reached.
    BoardModel model = Field(0);
    model.SetValue(5, 6, E);
    model.SetValue(5, 4, BLOCK_NON_FALLING);
    model.SetValue(0, 5, 2);
    BoardRules::ModelAccess grid(model);
    PowerupPatterns::SuperBomb(grid, grid.GetField(), 2, 5);
    PowerupPatterns::SuperBomb(grid, grid.GetField(), 5, 5);
    EXPECT_EQ(model.GetRemoveFlag(5, 6), 0);
    EXPECT_EQ(model.GetRemoveFlag(5, 4), 0);
    EXPECT_EQ(model.GetRemoveFlag(0, 5), 0);
}

TEST(PowerupPatternTest, AColourBombTakesItsColourWithItsBombsAndSwappersButNoSlimedCell)
{
    BoardModel model = Field(2);
    model.SetValue(1, 0, 4);
    model.SetValue(1, 1, 44);
    model.SetValue(1, 2, 102);
    model.SetValue(1, 3, 4);  // slimed below
    model.SetValue(2, 0, 6);
    model.SetValue(2, 1, 46);
    model.SetValue(0, 4, 4);  // the feed row
    BoardRules::ModelAccess grid(model);
    grid.m_Slimed = {{1, 3}};
    PowerupPatterns::ColorBomb(grid, grid, grid.GetField(), 4);
    EXPECT_EQ(BoardRules::CountMarked(grid, 11, 11), 3);
    for (int c = 0; c <= 2; ++c)
        EXPECT_EQ(model.GetRemoveFlag(1, c), 1) << c;

    BoardRules::ClearMarks(grid, 11, 11);
    PowerupPatterns::ColorSwapper(grid, grid, grid.GetField(), 7, 7, 4);
    EXPECT_EQ(BoardRules::CountMarked(grid, 11, 11), 4) << "and the clicked cell";
    EXPECT_EQ(model.GetRemoveFlag(7, 7), 1);
}

namespace
{
// Answers from its script, then the highest value: for the scramble's
// partner draws that is the top right cell, which the tests leave empty.
class TopRightRandom : public ScriptedRandomSource
{
public:
    int GetInt(int min, int max) override
    {
        if (!m_Ints.empty())
            return ScriptedRandomSource::GetInt(min, max);
        m_IntBounds.emplace_back(min, max);
        return max - 1;
    }
};

class PowerupBoard : public GameBoardBase
{
public:
    void Play() { GameBoardBase::ChangeGameState(eGameState::PLAYING); }
    int ShakeSteps() const { return m_ShakeSteps; }
    int FeedCountdown() const { return m_FeedCountdown; }
    void SetFeedCountdown(int countdown) { m_FeedCountdown = countdown; }
    bool Scrambling() const { return m_BlocksMoving; }
};

class PowerupTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        m_Board = MakeBoard<PowerupBoard>();
        m_Board->SetRandomSource(&m_Random);
        m_Board->Play();
    }
    void TearDown() override
    {
        if (g_App)
            g_App->m_PlayerManager.reset();
        BoardFixture::TearDown();
    }

    void Set(int row, int column, int type)
    {
        m_Board->SetGridValue(row, column, type);
        BlockSprite* block = m_Board->GetBlockSprite(row, column);
        block->SetType(type);
        block->SetVisible(type != E);
    }
    // Rows 1 to 3 of colours that form no group.
    void FillRows(int rows = 3)
    {
        for (int row = 1; row <= rows; ++row)
            for (int column = 0; column < m_Board->GetColumns(); ++column)
                Set(row, column, 2 * ((row + column) % 3));
    }
    void Click(int row, int column)
    {
        const Point_t<float> p = m_Board->GetScreenCoordinatesFromRowColumn(row, column, true);
        m_Input->MouseMove(p.x, p.y);
        m_Input->LeftDown(p.x, p.y);
        m_Driver.Frame(0);
        m_Input->LeftUp(p.x, p.y);
    }
    int Calls(const std::string& call) const { return m_Scene->Count(call); }
    int Blocks() const
    {
        int n = 0;
        for (int row = 1; row < m_Board->GetRows(); ++row)
            n += Filled(row);
        return n;
    }
    int Filled(int row) const
    {
        int n = 0;
        for (int column = 0; column < m_Board->GetColumns(); ++column)
            n += m_Board->GetGridValue(row, column) != E;
        return n;
    }
    // A current player standing on node 2 of land 3, whose states are given.
    void UsePlayer(const std::vector<int>& states, int node = 2)
    {
        g_App->m_PlayerManager = std::make_shared<PlayerManager>(true, "1.0");
        auto player = std::make_shared<QuarrixPlayer>("Ann");
        player->m_CurrentLand = 3;
        for (size_t i = 0; i < states.size(); ++i)
            player->SetMapNodeState(3, static_cast<int>(i), states[i], true);
        player->SetCurrentNode(node);
        g_App->m_PlayerManager->AddPlayer(player);
    }

    ScriptedRandomSource m_Random;
    PowerupBoard* m_Board = nullptr;
};
} // namespace

TEST_F(PowerupTest, ClickedPowerupsPlayTheirSoundAndEffect)
{
    struct Case
    {
        const char* name;
        int type;
        const char* sound;  // null: none through the board
        std::vector<const char*> calls;
        int removed;
    };
    // Clicked at (2, 5) of eight full rows, so that no column empties.
    const std::vector<Case> cases = {
        {"colour bomb", 40 + 2, "SOUND_COLOR_BOMB", {}, 32},
        {"row bomb", BLOCK_ROW_BOMB, "SOUND_ROW_BOMB", {}, 12},
        {"row and column bomb", BLOCK_ROW_COLUMN_BOMB, "SOUND_ROWCOLUMN_BOMB", {}, 12 + 7},
        {"super bomb", BLOCK_SUPER_BOMB, "SOUND_SUPER_BOMB", {}, 9 + 9 + 9 + 7 + 7 + 3},
        {"warp bomb", BLOCK_WARP_BOMB, "SOUND_WARP_BOMB", {"WarpBlocks 0 17"}, 5 + 5 + 5 + 3},
        {"colour swapper", 98 + 2, "SOUND_COLORSWAP_BOMB", {"WarpBlocks 0 31"}, 32},
        {"hourglass", BLOCK_HOURGLASS, nullptr, {"PlayHourglassSoundLoop"}, 1},
        {"scrambler", BLOCK_SCRAMBLE_BOMB, "SOUND_SCRAMBLE_BOMB", {}, 1},
    };
    for (const Case& c : cases)
    {
        m_Board->ClearGrid();
        FillRows(8);
        Set(2, 5, c.type);
        m_Scene->ClearCalls();
        const int before = Blocks();
        ASSERT_FALSE(m_Board->BlocksMoving()) << c.name;

        Click(2, 5);

        EXPECT_EQ(m_Scene->CallsStartingWith("PlaySoundNode SOUND_"),
                  c.sound ? std::vector<std::string>{std::string("PlaySoundNode ") + c.sound + " true"}
                          : std::vector<std::string>{})
            << c.name;
        for (const char* call : c.calls)
            EXPECT_EQ(Calls(call), 1) << c.name << ": " << call;
        EXPECT_EQ(Calls("CountClick"), 1) << c.name;
        EXPECT_EQ(Calls("CountBadClick"), 0) << c.name;
        EXPECT_EQ(before - Blocks(), c.removed) << c.name;
        // What a power-up takes scores as a plain group, however many blocks
        // it takes: never the big-chunk bonus.
        EXPECT_EQ(Calls("CommunicateBigChunkBonus"), 0) << c.name;
        EXPECT_EQ(m_Scene->CallsStartingWith("IncreaseScore").size(), 1u) << c.name;
        // Let the drop, the slide and the scramble end before the next case.
        Run(1000);
        m_Board->StopHourglassPowerup();
    }
}

TEST_F(PowerupTest, TrayPowerupsCentreOnTheClickedCell)
{
    // A row bomb placed on an empty cell clears that row.
    FillRows(2);
    Set(2, 4, E);
    m_Scene->m_Script.trayType = BLOCK_ROW_BOMB;
    Click(2, 4);
    EXPECT_EQ(Calls("ResetPowerupTrayClickedType"), 1);
    EXPECT_EQ(Calls("PlaySoundNode SOUND_ROW_BOMB true"), 1);
    EXPECT_EQ(Filled(2), 0);
    EXPECT_EQ(Filled(1), 12);
    m_Driver.Frame(1000);

    // A rainbow bomb needs a plain colour under it: a bad click, the selection stays.
    Set(1, 0, BLOCK_TOUGH);
    m_Scene->ClearCalls();
    m_Scene->m_Script.trayType = BLOCK_RAINBOW_BOMB;
    Click(1, 0);
    EXPECT_EQ(Calls("CountBadClick"), 1);
    EXPECT_EQ(Calls("PlaySoundNode SOUND_BAD_CLICK true"), 1);
    EXPECT_EQ(Calls("ResetPowerupTrayClickedType"), 0);
    EXPECT_EQ(m_Scene->m_Script.trayType, BLOCK_RAINBOW_BOMB);
    EXPECT_EQ(m_Board->GetGridValue(1, 0), BLOCK_TOUGH);

    // On a plain colour it takes that colour everywhere.
    m_Scene->ClearCalls();
    Click(1, 1);
    EXPECT_EQ(Calls("ResetPowerupTrayClickedType"), 1);
    EXPECT_EQ(Calls("PlaySoundNode SOUND_COLOR_BOMB true"), 1);
    const int colour = 2 * ((1 + 1) % 3);
    for (int column = 0; column < 12; ++column)
        EXPECT_NE(m_Board->GetGridValue(1, column), colour) << column;
}

TEST_F(PowerupTest, ATrayPowerUpIsUsedOnlyOnTheFieldNeverOnTheFeedRow)
{
    // Each placeable type held from the tray and clicked onto the feed row:
    // a bad click that uses nothing, and the selection stays for the next click.
    for (int type : {BLOCK_SUPER_BOMB, BLOCK_RAINBOW_BOMB, BLOCK_WARP_BOMB, BLOCK_ROW_BOMB, BLOCK_ROW_COLUMN_BOMB})
    {
        SCOPED_TRACE(type);
        m_Board->ClearGrid();
        Run(500);
        FillRows(3);
        for (int column = 0; column < m_Board->GetColumns(); ++column)
            Set(0, column, 2);
        m_Scene->ClearCalls();
        m_Scene->m_Script.trayType = type;
        Click(0, 5);
        EXPECT_EQ(Calls("ResetPowerupTrayClickedType"), 0);
        EXPECT_EQ(m_Scene->m_Script.trayType, type);
        EXPECT_EQ(Calls("CheckSecondaryNoPowerups"), 0) << "no power-up was used";
        EXPECT_EQ(Calls("CountBadClick"), 1);
        EXPECT_EQ(Filled(0), 12) << "the feed row keeps its blocks";
        EXPECT_EQ(Blocks(), 36);

        // The next click on the field uses it.
        Click(2, 5);
        EXPECT_EQ(Calls("ResetPowerupTrayClickedType"), 1);
        EXPECT_EQ(Calls("CheckSecondaryNoPowerups"), 1);
        EXPECT_LT(Blocks(), 36);
        m_Scene->m_Script.trayType = -1;
        Run(1000);
    }
}

TEST_F(PowerupTest, ASecondHourglassRestartsTheSevenSeconds)
{
    m_Board->SetFeedCountdown(1);
    m_Board->StartHourglassPowerup();
    EXPECT_TRUE(m_Board->IsHourglassActive());
    EXPECT_EQ(m_Board->FeedCountdown(), 2) << "a feed about to fire is put off by one beat";
    m_Driver.Frame(3000);
    m_Board->StartHourglassPowerup();
    m_Driver.Frame(4000);
    EXPECT_TRUE(m_Board->IsHourglassActive());
    m_Driver.Frame(2999);
    EXPECT_TRUE(m_Board->IsHourglassActive());
    EXPECT_EQ(Calls("StopSoundNode SOUND_HOURGLASS_LOOP false"), 0);
    m_Driver.Frame(1);
    EXPECT_FALSE(m_Board->IsHourglassActive());
    EXPECT_EQ(Calls("StopSoundNode SOUND_HOURGLASS_LOOP false"), 1);
    m_Driver.Frame(10000);
    EXPECT_EQ(Calls("StopSoundNode SOUND_HOURGLASS_LOOP false"), 1);
}

TEST_F(PowerupTest, ASuperBombShakeRuns21Steps35MsApartAndEndsAtRest)
{
    Sprite* shake = m_Board->GetShakeContainer();
    m_Random.m_Floats = {0.5f, 0.25f};
    m_Random.m_Ints = {1};
    m_Board->ShakeBoard(BLOCK_SUPER_BOMB);
    // 1 + 0.5 × 2, negated on an even count; 1 + 0.25 × 2 with a drawn sign.
    EXPECT_EQ(shake->GetX(), -2.0f);
    EXPECT_EQ(shake->GetY(), -1.5f);
    EXPECT_EQ(m_Board->ShakeSteps(), 19);
    int moves = 1;
    for (int step = 1; step <= 20; ++step)
    {
        m_Driver.Frame(34);
        EXPECT_EQ(m_Board->ShakeSteps(), 20 - step) << step;
        m_Driver.Frame(1);
        ++moves;
        // Amplitude 2.5 once nine steps or fewer remain: with r = 0 the offset is 1 either way.
        if (step < 20)
        {
            EXPECT_EQ(std::abs(shake->GetX()), 1.0f) << step;
            EXPECT_EQ(shake->GetX() < 0, (20 - step) % 2 == 0) << step;
        }
    }
    EXPECT_EQ(moves, 21);
    EXPECT_EQ(m_Board->ShakeSteps(), -1);
    EXPECT_EQ(shake->GetX(), 0.0f);
    EXPECT_EQ(shake->GetY(), 0.0f);
    EXPECT_EQ(m_Random.m_FloatDraws, 42);
    m_Driver.Frame(100);
    EXPECT_EQ(m_Random.m_FloatDraws, 42) << "no step after the last";

    // Another kind while idle only puts the board back at rest.
    shake->SetLocation(4, 4);
    m_Board->ShakeBoard(BLOCK_COLOR_SWAP);
    EXPECT_EQ(shake->GetX(), 0.0f);
    EXPECT_EQ(m_Board->ShakeSteps(), -1);
}

TEST_F(PowerupTest, TheShakeKeeps35MsAStepAtAnyFrameLength)
{
    // Step k is due at k × 35 ms and falls in the frame that reaches it; the
    // last of the 20 after the first puts the board at rest at 700 ms.
    for (int frame : {20, 16, 50, 7})
    {
        SCOPED_TRACE(std::to_string(frame) + " ms frames");
        m_Board->ShakeBoard(BLOCK_SUPER_BOMB);
        ASSERT_EQ(m_Board->ShakeSteps(), 19);
        for (int t = frame; t < 800; t += frame)
        {
            m_Driver.Frame(frame);
            const int steps = t / 35;
            ASSERT_EQ(m_Board->ShakeSteps(), steps >= 20 ? -1 : 19 - steps) << t << " ms";
        }
    }
}

TEST_F(PowerupTest, AScrambleWaitsIn75MsStepsUntilMovementEndsThenExchanges)
{
    TopRightRandom random;
    m_Board->SetRandomSource(&random);
    for (int column = 0; column < 12; ++column)
        Set(1, column, 2 * (column % 3));
    const float x0 = m_Board->GetBlockSprite(1, 0)->GetX();
    const float x7 = m_Board->GetBlockSprite(1, 7)->GetX();
    m_Board->SetNoNewRowFlag();
    m_Board->ScrambleBoard();
    m_Driver.Frame(74);
    m_Driver.Frame(1);
    EXPECT_TRUE(random.m_IntBounds.empty()) << "still falling: it waits again";
    m_Board->UpdateMovement();
    // The first cell, (1, 0), draws column 7 and row 1 as its partner.
    random.m_Ints = {7, 1};
    m_Driver.Frame(74);
    EXPECT_TRUE(random.m_IntBounds.empty());
    m_Driver.Frame(1);
    ASSERT_GE(random.m_IntBounds.size(), 2u);
    EXPECT_EQ(random.m_IntBounds[0], (std::pair<int, int>(0, 12)));
    EXPECT_EQ(random.m_IntBounds[1], (std::pair<int, int>(1, 16)));
    EXPECT_EQ(random.m_IntBounds.size(), 2u * 5 * 12 * 15 - 2 * 4) << "five tries a cell, one for the exchange";
    EXPECT_EQ(m_Board->GetGridValue(1, 0), 2);
    EXPECT_EQ(m_Board->GetGridValue(1, 7), 0);
    BlockSprite* moved = m_Board->GetBlockSprite(1, 0);
    EXPECT_EQ(moved->GetType(), 2);
    EXPECT_EQ(m_Board->GetBlockSprite(1, 7)->GetType(), 0);
    EXPECT_TRUE(m_Board->Scrambling());
    EXPECT_TRUE(moved->IsMoving());
    // Each sprite starts at the other's cell and reaches its own after 350 ms.
    EXPECT_EQ(moved->GetX(), x7);
    m_Driver.Frame(349);
    EXPECT_TRUE(m_Board->Scrambling());
    m_Driver.Frame(1);
    EXPECT_FALSE(m_Board->Scrambling());
    EXPECT_FALSE(moved->IsMoving());
    EXPECT_EQ(moved->GetX(), x0);
}

TEST_F(PowerupTest, ScramblePairingRules)
{
    struct Case
    {
        const char* name;
        int value, partner;
        bool partnerMarked;
        bool exchanged;
    };
    const std::vector<Case> cases = {
        {"two colours", 0, 2, false, true},
        {"equal values", 2, 2, false, false},
        {"an empty partner", 0, E, false, false},
        {"a non-falling block", BLOCK_NON_FALLING, 2, false, false},
        {"an icicle partner", 0, BLOCK_ICICLE, false, false},
        {"a marked partner", 0, 2, true, false},
        {"a tough block trades with the bottom row", BLOCK_TOUGH, 2, false, true},
        {"a super bomb trades with the bottom row", BLOCK_SUPER_BOMB, 2, false, true},
    };
    for (const Case& c : cases)
    {
        m_Board->ClearGrid();
        Run(500);
        Set(1, 0, c.value);
        Set(1, 7, c.partner);
        Set(1, 3, 4);  // keeps the board from counting as all clear
        if (c.partnerMarked)
            m_Board->SetRemoveFlag(1, 7);
        TopRightRandom random;
        m_Board->SetRandomSource(&random);
        const bool bottomOnly = c.value == BLOCK_TOUGH || c.value == BLOCK_SUPER_BOMB;
        random.m_Ints = {7};
        if (!bottomOnly)
            random.m_Ints.push_back(1);
        m_Board->ScrambleBoard();
        EXPECT_EQ(random.m_IntBounds[1].second, bottomOnly ? 12 : 16) << c.name << ": the row is drawn or not";
        const bool swapped = c.value != c.partner && m_Board->GetGridValue(1, 7) == c.value &&
                             m_Board->GetGridValue(1, 0) == c.partner;
        EXPECT_EQ(swapped, c.exchanged) << c.name;
        m_Board->ClearRemoveFlag(1, 7);
        m_Board->SetRandomSource(&m_Random);
    }
}

TEST_F(PowerupTest, ToughBlockCoinsOnlyOnAnOpenQuestNodeOfAPlayersBoard)
{
    struct Case
    {
        const char* name;
        bool quest;
        std::vector<int> states;  // of land 3; the player stands on node 2
        int coins;                // 0: none
        bool computer = false;    // the computer's board
    };
    const std::vector<Case> cases = {
        {"an open node", true, {3, 3, 1}, 4},
        {"a completed node", true, {1, 1, 3}, 0},
        {"a node index past the saved list counts as open", true, {3}, 4},
        {"not a quest level", false, {1, 1, 1}, 0},
        // A boss battle puts the computer's board on a quest level.
        {"the computer's board on an open node", true, {3, 3, 1}, 0, true},
    };
    for (const Case& c : cases)
    {
        UsePlayer(c.states);
        m_Board->SetQuestLevel(c.quest);
        m_Board->SetAI(c.computer);
        m_Scene->ClearCalls();
        m_Random = ScriptedRandomSource();
        m_Random.m_Ints = {4};
        m_Board->ShowToughBlockBreaking(m_Board->GetBlockSprite(3, 3));
        EXPECT_EQ(m_Scene->CallsStartingWith("GiveCoins"),
                  c.coins ? std::vector<std::string>{"GiveCoins " + std::to_string(c.coins) + " true"}
                          : std::vector<std::string>{})
            << c.name;
        const std::vector<std::pair<int, int>> draws = c.coins ? std::vector<std::pair<int, int>>{{3, 6}}
                                                                : std::vector<std::pair<int, int>>{};
        EXPECT_EQ(m_Random.m_IntBounds, draws) << c.name;
        // The chime is played directly, not through the scene's nodes.
        EXPECT_TRUE(m_Scene->CallsStartingWith("PlaySoundNode").empty()) << c.name;
    }
}

TEST_F(PowerupTest, AddToughBlockSkipsEmptyCellsAndBombsAndGivesUpAfter499Picks)
{
    for (int column = 0; column < 12; ++column)
    {
        Set(1, column, column % 2 ? BLOCK_SUPER_BOMB : 40 + column % 6);
        Set(2, column, column % 2 ? 98 + column % 6 : BLOCK_WARP_BOMB);
    }
    EXPECT_FALSE(m_Board->AddToughBlock());
    EXPECT_EQ(m_Random.m_IntBounds.size(), 2u * 499);
    EXPECT_EQ(m_Random.m_IntBounds[0], (std::pair<int, int>(1, 15))) << "rows up to the one below the top";
    EXPECT_EQ(m_Random.m_IntBounds[1], (std::pair<int, int>(0, 12)));

    // Other power-ups and special blocks can turn tough.
    Set(3, 4, BLOCK_HOURGLASS);
    m_Random = ScriptedRandomSource();
    m_Random.m_Ints = {1, 1, 5, 5, 3, 4};
    EXPECT_TRUE(m_Board->AddToughBlock());
    EXPECT_EQ(m_Board->GetGridValue(3, 4), BLOCK_TOUGH);
    EXPECT_EQ(m_Board->GetBlockSprite(3, 4)->GetType(), BLOCK_TOUGH);
    EXPECT_EQ(m_Board->ShakeSteps(), 9) << "the colour-bomb shake started";

    // Nothing while blocks move.
    m_Board->SetNoNewRowFlag();
    m_Random = ScriptedRandomSource();
    EXPECT_FALSE(m_Board->AddToughBlock());
    EXPECT_TRUE(m_Random.m_IntBounds.empty());
}
