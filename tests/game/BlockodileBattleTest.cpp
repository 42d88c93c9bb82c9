// The blockodile battle headless: the scene made the current main scene
// through the real scene manager, its boards built from a small description,
// the real animation tree on the manual clock, and scripted draws for the
// attack timer and the spike.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "game/BoardFixture.h"
#include "game/ScriptedRandomSource.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "io/BasicProperties.h"
#include "io/PlayerManager.h"
#include "main/BlockCover.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardBlockodile.h"
#include "main/QuarrixAI.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "modifier/Animate.h"
#include "node/GameTree.h"
#include "scenes/SceneGameBlockodileBoss.h"
#include "sprite/Label.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
typedef SceneGameBossBase B;

// The battle with a plain scene's showing and activation, so that the test
// owns the level's flow; its initialisation and attack are the real ones.
// Spikes are recorded with the clock's time.
class TestBlockodile : public PlainPlayScene<SceneGameBlockodileBoss>
{
public:
    // The qualified call goes straight to the battle's own initialisation, past whatever
    // PlainPlayScene puts in its place.
    void OnInitialize() override { SceneGameBlockodileBoss::OnInitialize(); }
    // The spike is noted before the real attack runs, so the record shows that an attack was
    // launched at a board, whatever the board then makes of it.
    void AnimateBossAttack(int board, Point_t<float> where) override
    {
        m_Spikes.push_back({*m_Now, board});
        SceneGameBlockodileBoss::AnimateBossAttack(board, where);
    }
    const std::vector<SmartPtr<GameBoardBase>>& Boards() const { return m_Boards; }

    // Points at the fixture's m_Time. It is read without a null check, so it has to be set before
    // an attack can start.
    const int* m_Now = nullptr;
    std::vector<std::pair<int, int>> m_Spikes;  // time, board
};

// Builds an image of 8 by 8 frames laid side by side, frame i starting at x = 8 * i. The frames
// carry null image data: they give an animation something to count through but hold no pixels.
std::shared_ptr<Image> Strip(int frames)
{
    Image::Frames list;
    for (int i = 0; i < frames; ++i)
        list.push_back(std::make_shared<ImageFrame>(std::shared_ptr<ImageData>(), Rectangle_t<int>(i * 8, 0, 8, 8),
                                                    Point_t<float>()));
    return std::make_shared<Image>(list);
}

// Indexed by boss state, with the same index as BOSS_SPRITE_NAMES in SetUp, so the two have to
// stay in step.
const int FRAMES[B::BOSS_STATE_COUNT] = {8, 16, 10, 8, 8};

// The layout and initialisation tests expect these same numbers back from the opponent and the
// scene, and the first-attack test computes its times from 9000 and 4000. A change here has to be
// carried over there.
const std::map<std::string, int> TUNING = {
    {"BLOCKODILE_ATTACK_BASE_TIME", 9000},         {"BLOCKODILE_ATTACK_ADDITIONAL_DELTA", 4000},
    {"BLOCKODILE_AI_MOVEMENT_TIME", 600},          {"BLOCKODILE_AI_MOVEMENT_ADDITIONAL_DELTA", 300},
    {"BLOCKODILE_AI_DECISION_TIME", 1400},         {"BLOCKODILE_AI_DECISION_ADDITIONAL_DELTA", 1000},
    {"BLOCKODILE_AI_STRATEGY_LEVEL", 1},           {"BLOCKODILE_MIDDLE_SPIKE_HEIGHT", 3},
    {"BLOCKODILE_SIDE_SPIKE_HEIGHT", 2},
};

// Holds a battle that is already the active scene with both boards made. The scene and the boards
// share one scripted random source, so the values in m_Ints are used up in the order of the draws,
// whichever of them draws. Time passes through RunFor, which keeps m_Time in step with the frames.
class BlockodileBattleTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        // Properties that already exist are kept and just the tuning keys are overwritten.
        if (!g_App->m_BasicProperties)
            g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        for (const auto& entry : TUNING)
            g_App->m_BasicProperties->m_IntProperties[entry.first] = entry.second;
        g_App->m_PlayerManager = std::make_shared<PlayerManager>(true, "1.0");
        m_Player = std::make_shared<QuarrixPlayer>("Ann");
        m_Player->m_CurrentLand = 1;
        m_Player->m_MaxUnlockedLand = 1;
        g_App->m_PlayerManager->AddPlayer(m_Player);

        m_Boss = new TestBlockodile();
        m_Boss->m_Now = &m_Time;
        m_Boss->SetRandomSource(&m_Random);
        // The description's parts the battle looks up.
        SmartPtr<Sprite> layout(new Sprite());
        // The parts hang below this sprite and not directly below the scene, which is why the
        // tests look them up with true as GetChild's second argument.
        m_Boss->AddChild(layout.get());
        // Names a node, hangs it in the layout and keeps a reference in m_Parts until TearDown. It
        // hands the node back so that the caller can go on setting it up.
        auto add = [&](GameNode* node, const char* name) {
            node->SetName(name);
            layout->AddChild(node);
            m_Parts.push_back(SmartPtr<GameNode>(node));
            return node;
        };
        for (const char* name : {"GAMEBOARD_Z_PLACEHOLDER", "BOSS_ZORDER_DEFINER", "AI_CURSOR_Z_PLACEHOLDER"})
            add(new GameNode(), name);
        for (const char* name : {"CONSOLE_BLOCK_COVER_TOP_1", "CONSOLE_BLOCK_COVER_BOTTOM_1",
                                 "CONSOLE_BLOCK_COVER_TOP_2", "CONSOLE_BLOCK_COVER_BOTTOM_2"})
            add(new BlockCover(), name);
        for (const char* name : {"BOSS_VS", "CONSOLE_FRAME_2", "CONSOLE_LINES_LEFT", "AI_CURSOR"})
            add(new Sprite(), name);
        add(new Label(nullptr, 0, 0, 100, 20), "PLAYER_NAME");
        for (int state = 0; state < B::BOSS_STATE_COUNT; ++state)
        {
            // The cast back is sound because the node handed to add on this line is a Sprite; add
            // returns it as a plain GameNode.
            auto* sprite = static_cast<Sprite*>(add(new Sprite(), B::BOSS_SPRITE_NAMES[state]));
            sprite->SetImage(Strip(FRAMES[state]));
        }
        m_Manager->AddScene("blockodile", SmartPtr<Scene>(m_Boss.get()));
        m_Manager->GotoScene(m_Boss.get());
        // An update of zero length lets the scene change go through without moving the clock, so
        // m_Time is still 0 when the test body starts.
        m_Manager->OnUpdate(0);
        ASSERT_TRUE(m_Boss->IsActive());
        m_Boss->CreateGameBoards();
        // Later code takes board 0 as the player's and board 1 as the computer's without checking
        // the size, so SetUp stops here if there are not two.
        ASSERT_EQ(m_Boss->Boards().size(), 2u);
        for (const SmartPtr<GameBoardBase>& board : m_Boss->Boards())
        {
            board->Initialize(0);
            board->SetRandomSource(&m_Random);
        }
    }

    void TearDown() override
    {
        // The boards were given the address of a fixture member, so they are detached while m_Boss
        // still lists them, before the references are dropped.
        for (const SmartPtr<GameBoardBase>& board : m_Boss->Boards())
            board->SetRandomSource(nullptr);
        m_Boss.reset();
        m_Parts.clear();
        if (g_App)
            g_App->m_PlayerManager.reset();
        BoardFixture::TearDown();
    }

    template <class Check>
    void RunFor(int total, Check check)
    {
        // Works in frames of 10 ms, so a total of 95 runs 100. The check comes after the clock has
        // moved on, but a spike launched inside a frame is stamped with the time before that
        // frame, up to 10 ms early. The tolerances in the tests have to leave room for this.
        for (int done = 0; done < total; done += 10)
        {
            m_Driver.Frame(10);
            m_Time += 10;
            check();
        }
    }
    void RunFor(int total)
    {
        RunFor(total, [] {});
    }
    GameBoardBlockodile* Player() const { return dynamic_cast<GameBoardBlockodile*>(m_Boss->Boards()[0].get()); }
    // Holds the player's board as while a block is on its way to a cell (which
    // the board's own heartbeat respects), or lets it settle.
    void Hold(bool held)
    {
        // One moving sprite is enough to make the whole board count as busy. The cell itself has
        // no meaning for the tests.
        Player()->GetBlockSprite(5, 0)->SetMoving(held);
        if (held)
            Player()->SetNoNewRowFlag();
        else
            Player()->UpdateMovement();
        // Confirms that the board really changed over, as the retry tests would prove nothing
        // otherwise. A failed ASSERT in a helper leaves just the helper, so the test body would
        // still run on.
        ASSERT_EQ(Player()->BlocksMoving(), held);
    }

    std::shared_ptr<QuarrixPlayer> m_Player;
    SmartPtr<TestBlockodile> m_Boss;
    std::vector<SmartPtr<GameNode>> m_Parts;
    ScriptedRandomSource m_Random;
    int m_Time = 0;
};
} // namespace

TEST_F(BlockodileBattleTest, TheBoardsTheOpponentAndTheColoursAreSetUpAsTheLayoutSays)
{
    const std::vector<SmartPtr<GameBoardBase>>& boards = m_Boss->Boards();
    GameBoardBase* player = boards[0].get();
    GameBoardBase* computer = boards[1].get();
    EXPECT_TRUE(dynamic_cast<GameBoardBlockodile*>(player));
    EXPECT_FALSE(dynamic_cast<GameBoardBlockodile*>(computer)) << "a classic board";
    EXPECT_FALSE(player->IsAI());
    EXPECT_TRUE(computer->IsAI());
    struct Place
    {
        GameBoardBase* board;
        float x, y;
        const char* bottom;
        const char* top;
    };
    // Both boards share the height 143 and the scale, and differ in x and in their pair of covers:
    // suffix 1 for the player, 2 for the computer.
    for (const Place& p : {Place{player, 131, 143, "CONSOLE_BLOCK_COVER_BOTTOM_1", "CONSOLE_BLOCK_COVER_TOP_1"},
                           Place{computer, 525, 143, "CONSOLE_BLOCK_COVER_BOTTOM_2", "CONSOLE_BLOCK_COVER_TOP_2"}})
    {
        EXPECT_FLOAT_EQ(p.board->GetX(), p.x);
        EXPECT_FLOAT_EQ(p.board->GetY(), p.y);
        EXPECT_FLOAT_EQ(p.board->GetScale(), 0.68f);
        EXPECT_EQ(p.board->GetParentScene(), m_Boss.get());
        EXPECT_EQ(p.board->GetBlockCover(false), m_Boss->GetChild(p.bottom, true));
        EXPECT_EQ(p.board->GetBlockCover(true), m_Boss->GetChild(p.top, true));
    }
    // Both follow the placeholder, the computer's first.
    GameNode* placeholder = m_Boss->GetChild("GAMEBOARD_Z_PLACEHOLDER", true);
    // This order comes about when the player's board and then the computer's are each put straight
    // behind the placeholder, the later one pushing the earlier back.
    EXPECT_EQ(placeholder->GetSibling(), computer);
    EXPECT_EQ(computer->GetSibling(), player);

    QuarrixAI* ai = m_Boss->GetComputerOpponent();
    ASSERT_TRUE(ai);
    EXPECT_EQ(ai->GetMovementTime(), 600);
    EXPECT_EQ(ai->GetMovementRange(), 300);
    EXPECT_EQ(ai->GetDecisionTime(), 1400);
    EXPECT_EQ(ai->GetDecisionRange(), 1000);
    EXPECT_EQ(ai->GetStrategyLevel(), 1);
    EXPECT_EQ(ai->GetBoardCount(), 1u) << "the computer's board only";
    auto* cursor = dynamic_cast<Sprite*>(m_Boss->GetChild("AI_CURSOR", true));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(ai->GetCursor(), cursor);
    EXPECT_TRUE(cursor->IsVisible());
    EXPECT_FLOAT_EQ(cursor->GetX(), 700.0f);
    EXPECT_FLOAT_EQ(cursor->GetY(), 300.0f);
    EXPECT_EQ(m_Boss->GetChild("AI_CURSOR_Z_PLACEHOLDER", true)->GetSibling(), cursor);

    // The opponent's side and the versus sign are tinted green. 176 / 255 is about 0.6902 and is
    // compared with a tolerance, while 0 and 1 are represented exactly.
    for (const char* name : {"BOSS_VS", "CONSOLE_BLOCK_COVER_TOP_2", "CONSOLE_BLOCK_COVER_BOTTOM_2", "CONSOLE_FRAME_2"})
    {
        const Color colour = dynamic_cast<Sprite*>(m_Boss->GetChild(name, true))->GetColor();
        EXPECT_FLOAT_EQ(colour.r, 0.0f) << name;
        EXPECT_NEAR(colour.g, 176.0f / 255.0f, 1e-3) << name;
        EXPECT_FLOAT_EQ(colour.b, 0.0f) << name;
        EXPECT_FLOAT_EQ(colour.a, 1.0f) << name;
    }
    EXPECT_EQ(std::string(dynamic_cast<Label*>(m_Boss->GetChild("PLAYER_NAME", true))->GetText()), "Ann");
}

TEST_F(BlockodileBattleTest, InitialisationTakesTheTuningHidesTheLinesAndSetsA200MsParticleDelay)
{
    m_Boss->OnInitialize();
    EXPECT_EQ(m_Boss->GetAttackBaseTime(), 9000);
    EXPECT_EQ(m_Boss->GetAttackAdditionalDelta(), 4000);
    // No entry in TUNING holds this 200, so unlike the two values above it does not come from the
    // properties set here.
    EXPECT_EQ(m_Boss->GetAttackParticleDelay(), 200);
    EXPECT_FALSE(m_Boss->GetChild("CONSOLE_LINES_LEFT", true)->IsVisible());
}

TEST_F(BlockodileBattleTest, TheFirstAttackFallsHalfAnIntervalInThenAfterTheWindUpAndTheParticleDelay)
{
    m_Boss->OnInitialize();
    // Starts an idle pass at the known time start, which the rounding to whole passes further down
    // relies on.
    m_Boss->ForceBossAnimation(B::BOSS_IDLE);
    m_Random.m_Ints = {2000, 4};  // the timer's extra, then the middle column
    const int start = m_Time;
    m_Boss->StartNextBossAttackTimer(true);
    int request = -1;
    // Notes the first frame in which the wind-up is asked for. The run of 12000 ms covers the
    // spike at about 7080 and ends well before another full interval of at least 9000 ms could
    // pass after it.
    RunFor(12000, [&] {
        if (request < 0 && m_Boss->GetNextBossAnimationState() == B::BOSS_PRE_ATTACK)
            request = m_Time;
    });
    ASSERT_FALSE(m_Random.m_IntBounds.empty());
    EXPECT_EQ(m_Random.m_IntBounds[0], std::make_pair(0, 4000));
    // The base and the drawn extra are halved together: (9000 + 2000) / 2 = 5500, give or take one
    // frame.
    EXPECT_NEAR(request - start, (9000 + 2000) / 2, 10);
    ASSERT_EQ(m_Boss->m_Spikes.size(), 1u);
    // The idle animation ends (320 ms per pass), the wind-up takes 1120 ms,
    // and the spike falls 200 ms into the attack.
    const int idleEnd = start + ((request - start + 319) / 320) * 320;
    EXPECT_NEAR(m_Boss->m_Spikes[0].first, idleEnd + 1120 + 200, 20);
    EXPECT_EQ(m_Boss->m_Spikes[0].second, 0) << "the player's board";
    // With 12 columns the upper bound 10 is exclusive, so the draw gives 1 to 9. Its place as the
    // second draw shows that nothing else was drawn between the timer and the spike.
    EXPECT_EQ(m_Random.m_IntBounds[1], std::make_pair(1, 10)) << "the middle column";
}

TEST_F(BlockodileBattleTest, AnAttackOnABusyBoardRetriesEvery80MsAndSpikesOnce)
{
    Hold(true);
    m_Boss->DoBossAttack();
    EXPECT_TRUE(m_Boss->m_Spikes.empty());
    const int start = m_Time;
    // Five retry steps of 80 ms pass while the board is held, so the attack has been put off
    // repeatedly and not just once.
    RunFor(400);
    EXPECT_TRUE(m_Boss->m_Spikes.empty()) << "still busy";
    EXPECT_EQ(m_Random.m_IntBounds.size(), 0u) << "nothing drawn while busy";
    Hold(false);
    const int released = m_Time;
    RunFor(100);
    ASSERT_EQ(m_Boss->m_Spikes.size(), 1u);
    // One step of 80 ms and one frame of 10 ms are the longest wait after the release.
    EXPECT_LE(m_Boss->m_Spikes[0].first - released, 90) << "at the next 80 ms step";
    EXPECT_GT(m_Boss->m_Spikes[0].first - start, 400);
    // Long enough for a dozen more steps, so a retry that went on after its success would show up
    // as a second spike.
    RunFor(1000);
    EXPECT_EQ(m_Boss->m_Spikes.size(), 1u) << "exactly once";
}

TEST_F(BlockodileBattleTest, APendingRetryWaitsOutAPauseAndNeverSpikesOnceTheGameHasEnded)
{
    // Each case puts off an attack, changes the game's state in its own way and then frees the
    // board. The flag resumes tells whether the attack is still owed once play goes on.
    struct Case
    {
        const char* name;
        std::function<void(TestBlockodile&)> end;
        bool resumes;
    };
    const std::vector<Case> cases = {
        {"paused, then resumed", [](TestBlockodile& boss) { boss.SetState(eGameState::PAUSED); }, true},
        {"game over state", [](TestBlockodile& boss) { boss.SetState(eGameState::GAME_OVER); }, false},
        {"level complete state", [](TestBlockodile& boss) { boss.SetState(eGameState::LEVEL_COMPLETE); },
         false},
        {"the loss sequence", [](TestBlockodile& boss) { boss.ShowGameOverSequence(0); }, false},
        {"the win sequence", [](TestBlockodile& boss) { boss.ShowLevelCompleteSequence(0); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Boss->m_Spikes.clear();
        // Undoes the state the previous case left behind, so that the attack below starts in a
        // running game.
        m_Boss->SetState(eGameState::PLAYING);
        Hold(true);
        m_Boss->DoBossAttack();
        RunFor(100);
        // The state has to change before the board is released. The other way round the board
        // would be free in a running game, and the retry could rightly spike.
        c.end(*m_Boss);
        Hold(false);
        RunFor(1000);
        EXPECT_TRUE(m_Boss->m_Spikes.empty());
        if (c.resumes)
        {
            m_Boss->SetState(eGameState::PLAYING);
            RunFor(100);
            EXPECT_EQ(m_Boss->m_Spikes.size(), 1u) << "after the resume";
        }
        // A retry still waiting here would fire in the next case as soon as the state is back to
        // PLAYING, so the group is stopped first.
        Animate::Stop(SceneGameBlockodileBoss::GROUP_RETRY_ATTACK);
        // The rise takes 200 ms. Waiting 300 lets its temporary sprites go before the grid is
        // cleared for the next case.
        RunFor(300);  // the spike, if any, settles
        Player()->ClearGrid();
    }
}
