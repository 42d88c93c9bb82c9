// The boss battle base and the blocktopus battle, headless: a test boss scene
// made the current main scene through the real scene manager, the real
// animation tree on the manual clock, a scripted random source for the attack
// timer, and the attacks recorded with their times.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "game/BoardFixture.h"
#include "game/ScriptedRandomSource.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "io/BasicProperties.h"
#include "io/PlayerManager.h"
#include "main/GameBoardBlocktopus.h"
#include "main/QuarrixPlayer.h"
#include "modifier/Animate.h"
#include "node/GameTree.h"
#include "scenes/SceneGameBlocktopusBoss.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
typedef SceneGameBossBase B;

// The boss base with a plain scene's showing and activation, so that the
// test owns the level's flow; its initialisation is the real one. Attacks are
// recorded with the clock's time.
template <class Base>
class TestBoss : public PlainPlayScene<Base>
{
public:
    // Names Base outright, so the call goes past PlainPlayScene to the boss's own initialisation.
    void OnInitialize() override { Base::OnInitialize(); }
    void DoBossAttack() override
    {
        // Noted before the base's attack runs. m_Now is read without a check, so it has to be set
        // before the first attack can fall.
        m_Attacks.push_back(*m_Now);
        Base::DoBossAttack();
    }
    void AnimateBossAttack(int, Point_t<float>) override {}
    void FadeOutGameElements() override {}
    // The members belong to a base that depends on the template argument, so they are found only
    // through this->.
    void AddTestBoard(GameBoardBase* board) { this->m_Boards.push_back(SmartPtr<GameBoardBase>(board)); }
    void SetTiming(int base, int delta)
    {
        this->m_AttackBaseTime = base;
        this->m_AttackAdditionalDelta = delta;
    }
    void SetQuest(bool quest) { this->m_QuestMode = quest; }
    // Writes the state alone. SetState would also run what hangs on a change of state, such as
    // stopping the attack timer.
    void SetGameStateOnly(eGameState state) { this->m_GameState = state; }

    // Points at the fixture's m_Time, so a recorded attack carries the test's own clock.
    const int* m_Now = nullptr;
    std::vector<int> m_Attacks;
};

// The base's attack does nothing of its own.
class NoAttackBoss : public SceneGameBossBase
{
public:
    void DoBossAttack() override {}
    void AnimateBossAttack(int, Point_t<float>) override {}
    void FadeOutGameElements() override {}
};

// Builds an image of 8 by 8 frames side by side, at x = 0, 8, 16 and so on. There is no pixel data
// behind them: these tests depend on the number of frames, which sets how long an animation lasts.
std::shared_ptr<Image> Strip(int frames)
{
    Image::Frames list;
    for (int i = 0; i < frames; ++i)
        list.push_back(std::make_shared<ImageFrame>(std::shared_ptr<ImageData>(), Rectangle_t<int>(i * 8, 0, 8, 8),
                                                    Point_t<float>()));
    return std::make_shared<Image>(list);
}

// Frames of the strips: idle, pre-attack, attack, happy, angry.
const int FRAMES[B::BOSS_STATE_COUNT] = {8, 16, 10, 8, 8};

template <class BossClass>
class BossFixtureOf : public BoardFixture
{
protected:
    // Builds the player first and the scene last. The boss picks its land's section from the
    // current player, and the sprites must already be in the tree when the scene manager
    // initialises the scene.
    void SetUp() override
    {
        BoardFixture::SetUp();
        g_App->m_PlayerManager = std::make_shared<PlayerManager>(true, "1.0");
        m_Player = std::make_shared<QuarrixPlayer>("Ann");
        m_Player->m_CurrentLand = 2;
        m_Player->m_MaxUnlockedLand = 2;
        g_App->m_PlayerManager->AddPlayer(m_Player);

        m_Boss = new TestBoss<BossClass>();
        // Set before the scene is made current, so that no attack can be recorded through a null
        // pointer.
        m_Boss->m_Now = &m_Time;
        m_Boss->SetRandomSource(&m_Random);
        // The description's parts: a layout holding the z-order node, then the
        // five sprites, which the boss links before it.
        SmartPtr<Sprite> layout(new Sprite());
        m_Boss->AddChild(layout.get());
        m_Definer = new GameNode();
        m_Definer->SetName("BOSS_ZORDER_DEFINER");
        layout->AddChild(m_Definer.get());
        m_After = new GameNode();
        layout->AddChild(m_After.get());
        for (int state = 0; state < B::BOSS_STATE_COUNT; ++state)
        {
            // The boss finds its sprites by these names, and the state is the common index into
            // the names and the frame counts.
            SmartPtr<Sprite> sprite(new Sprite());
            sprite->SetName(B::BOSS_SPRITE_NAMES[state]);
            sprite->SetImage(Strip(FRAMES[state]));
            m_Boss->AddChild(sprite.get());
        }
        m_Manager->AddScene("boss", SmartPtr<Scene>(m_Boss.get()));
        m_Manager->GotoScene(m_Boss.get());
        // An update of zero length completes the change of scene without moving any animation on.
        m_Manager->OnUpdate(0);
        // A fatal failure in SetUp keeps the test's body from running, so the tests may take an
        // active boss for granted.
        ASSERT_TRUE(m_Boss->IsActive());
    }

    void TearDown() override
    {
        // The fixture's references to nodes are dropped while the application still exists; the
        // base fixture takes the rest down afterwards.
        m_Boss.reset();
        m_Definer.reset();
        m_After.reset();
        if (g_App)
            g_App->m_PlayerManager.reset();
        BoardFixture::TearDown();
    }

    // Frames of 10 ms; calls the check after each.
    template <class Check>
    void RunFor(int total, Check check)
    {
        for (int done = 0; done < total; done += 10)
        {
            m_Driver.Frame(10);
            // The clock moves on after the frame. An attack recorded inside the frame therefore
            // carries the time before it and the check sees the time after it, which is why the
            // tests allow 10 ms.
            m_Time += 10;
            check();
        }
    }
    void RunFor(int total)
    {
        RunFor(total, [] {});
    }

    // The times at which the timer asks for an attack, as the next state
    // turning pre-attack; the request is taken back at once so that the boss's
    // animations (not running here) do not act on it.
    std::vector<int> Requests(int total)
    {
        std::vector<int> times;
        RunFor(total, [&] {
            // Seen after each frame and reset in the same check, so one request is counted once.
            if (m_Boss->GetNextBossAnimationState() == B::BOSS_PRE_ATTACK)
            {
                times.push_back(m_Time);
                m_Boss->SetNextBossAnimationState(B::BOSS_IDLE);
            }
        });
        return times;
    }

    // Each change of the boss's current animation, with its time.
    std::vector<std::pair<int, int>> Animations(int total)
    {
        // The log opens with the animation running now, so it is never empty and entry 1 is the
        // first change.
        std::vector<std::pair<int, int>> log = {{m_Time, m_Boss->GetCurrentBossAnimationState()}};
        RunFor(total, [&] {
            const int state = m_Boss->GetCurrentBossAnimationState();
            if (log.back().second != state)
                log.emplace_back(m_Time, state);
        });
        return log;
    }

    std::shared_ptr<QuarrixPlayer> m_Player;
    SmartPtr<TestBoss<BossClass>> m_Boss;
    SmartPtr<GameNode> m_Definer;
    SmartPtr<GameNode> m_After;
    ScriptedRandomSource m_Random;
    // Runs on through all cases of a test, so a test with several cases subtracts its own start
    // time.
    int m_Time = 0;
};

using BossBattleTest = BossFixtureOf<NoAttackBoss>;
using BlocktopusTest = BossFixtureOf<SceneGameBlocktopusBoss>;
} // namespace

TEST_F(BossBattleTest, InitialisationLinksTheSpritesBeforeTheZOrderNodeAndNamesTheLandsBossSection)
{
    // The sprites were added to the scene, not to the layout. Finding them among the children of
    // the definer's parent shows that initialisation moved them.
    GameNode* parent = m_Definer->GetParent();
    ASSERT_TRUE(parent);
    const char* order[] = {"Boss_PreAttack", "Boss_Attack", "Boss_Idle", "Boss_Happy", "Boss_Upset",
                           "BOSS_ZORDER_DEFINER"};
    std::vector<std::string> names;
    for (GameNode* child = parent->GetFirstChild(); child; child = child->GetSibling())
        names.push_back(child->GetName());
    ASSERT_GE(names.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(names[i], order[i]) << i;
    // Looked up by state, the sprites come in the order of the states, whatever order they are
    // drawn in.
    for (int state = 0; state < B::BOSS_STATE_COUNT; ++state)
        EXPECT_EQ(m_Boss->GetBossSprite(state)->GetName(), B::BOSS_SPRITE_NAMES[state]);
    // No section holds the particle here: the boss goes without it.
    EXPECT_EQ(m_Boss->GetAttackParticle(), nullptr);
    for (const char* sound : {"SOUND_BOSS_ATTACK", "SOUND_BOSS_ANGRY", "SOUND_BOSS_HAPPY"})
        EXPECT_TRUE(m_Boss->GetBossSoundNode(sound)) << sound;

    const std::pair<int, const char*> lands[] = {{1, "scenegameblockodileboss"}, {2, "scenegameblocktopusboss"},
                                                 {4, "scenegameabombinablesnowmanboss"}, {8, "scenegamealienboss"},
                                                 {0, ""}, {9, ""}};
    for (const auto& land : lands)
    {
        // The section name follows the player's land at the moment of the call, without another
        // initialisation. Lands 0 and 9 lie outside the range and give an empty name.
        m_Player->m_CurrentLand = land.first;
        EXPECT_EQ(std::string(m_Boss->GetResourceSectionName()), land.second) << land.first;
    }
}

TEST_F(BossBattleTest, TheTimerAsksForAnAttackAfterHalfAnIntervalThenEvery3200MsPlusAnInterval)
{
    struct Case
    {
        const char* name;
        int base, delta;
        // The scripted source hands these out in turn. Upper bounds are exclusive, so a delta of 1
        // can only add 0, and a delta of 0 asks for nothing.
        std::vector<int> draws;
        std::vector<std::pair<int, int>> bounds;  // asked of the random source
        std::vector<int> requests;                // ms after the start
    };
    // In the third case the first request comes at (8000 + 1999) / 2 = 4999 ms, seen in the frame
    // ending at 5000. The second follows 3200 + 8000 + 3999 = 15199 ms later, at 20198, and is
    // seen at 20200.
    const std::vector<Case> cases = {
        {"no base, no delta: at once, then every 3200 ms", 0, 0, {}, {}, {10, 3210, 6410, 9610}},
        {"a delta of 1 adds nothing", 1000, 1, {}, {{0, 1}, {0, 1}}, {500, 4700}},
        {"base 8000, delta 4000", 8000, 4000, {1999, 3999, 0}, {{0, 4000}, {0, 4000}}, {5000, 20200}},
        {"the first draw's extremes", 8000, 4000, {0}, {{0, 4000}}, {4000}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Assigned in place, because the boss keeps a pointer to this very object.
        m_Random = ScriptedRandomSource();
        m_Random.m_Ints = {c.draws.begin(), c.draws.end()};
        m_Boss->SetTiming(c.base, c.delta);
        const int start = m_Time;
        m_Boss->StartNextBossAttackTimer(true);
        // The extra 100 ms catches the last request and stays well short of the next one, which is
        // at least 3200 ms away.
        const int span = c.requests.back() + 100;
        std::vector<int> times = Requests(span);
        for (int& t : times)
            t -= start;
        // A request falls in the frame after its time: within 10 ms.
        ASSERT_EQ(times.size(), c.requests.size());
        for (size_t i = 0; i < times.size(); ++i)
        {
            EXPECT_GE(times[i], c.requests[i] - 10) << i;
            EXPECT_LE(times[i], c.requests[i] + 10) << i;
        }
        // Cut to the length the case lists: the draw for the interval after the last request may
        // already have been made.
        std::vector<std::pair<int, int>> asked(m_Random.m_IntBounds.begin(),
                                               m_Random.m_IntBounds.begin() +
                                                   std::min(m_Random.m_IntBounds.size(), c.bounds.size()));
        EXPECT_EQ(asked, c.bounds);
        // The timer goes on by itself after a request, and would otherwise run into the next case.
        Animate::Stop(B::GROUP_ATTACK_TIMER);
    }
}

TEST_F(BossBattleTest, APauseDelaysTheRequestByItsLengthAndGameOverStopsTheTimer)
{
    m_Boss->SetTiming(2000, 0);
    m_Boss->StartNextBossAttackTimer(true);  // due at 1000
    // Half of the 1000 ms wait is used up before the pause.
    RunFor(500);
    m_Boss->SetState(eGameState::PAUSED);
    EXPECT_TRUE(Requests(2000).empty()) << "nothing while paused";
    m_Boss->SetState(eGameState::PLAYING);
    std::vector<int> times = Requests(600);
    ASSERT_EQ(times.size(), 1u);
    // 500 ms before the pause, 2000 in it and 500 after it make 3000.
    EXPECT_NEAR(times[0], 3000, 10) << "500 ms left after the pause";

    m_Boss->SetState(eGameState::GAME_OVER);
    // At a base of 2000 a live timer would ask every 5200 ms, so 20 seconds would show several
    // requests.
    EXPECT_TRUE(Requests(20000).empty());

    // A wind-up already running goes on through a pause to its attack.
    m_Boss->SetState(eGameState::PLAYING);
    m_Boss->ForceBossAnimation(B::BOSS_PRE_ATTACK);
    m_Boss->SetState(eGameState::PAUSED);
    RunFor(2000);
    // The requests above were taken back before the boss could act on them, so the one attack
    // counted is that of the forced wind-up.
    EXPECT_EQ(m_Boss->m_Attacks.size(), 1u);
}

TEST_F(BossBattleTest, TheBossIdlesWindsUpAttacksAndIdlesAgainOneAnimationAfterAnother)
{
    m_Boss->ForceBossAnimation(B::BOSS_IDLE);
    const int start = m_Time;
    RunFor(100);
    // Asked for at 100 ms, in the middle of the idle animation, which is allowed to finish at 320
    // before the wind-up begins.
    m_Boss->SetNextBossAnimationState(B::BOSS_PRE_ATTACK);
    // The wind-up lasts (16 + 3 * 4) * 40 = 1120 ms, from 320 to 1440, and the attack 10 * 40 =
    // 400 ms, up to 1840. The rest of the 2500 ms shows that nothing follows the idling.
    std::vector<std::pair<int, int>> log = Animations(2500);
    for (auto& entry : log)
        entry.first -= start;
    // Idle: 8 frames of 40 ms. Pre-attack: 16 frames, then frames 12 to 15
    // three times. Attack: 10 frames. Then idle again.
    const std::vector<std::pair<int, int>> expected = {
        {100, B::BOSS_IDLE}, {320, B::BOSS_PRE_ATTACK}, {1440, B::BOSS_ATTACK}, {1840, B::BOSS_IDLE}};
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < log.size(); ++i)
    {
        EXPECT_EQ(log[i].second, expected[i].second) << i;
        EXPECT_NEAR(log[i].first, expected[i].first, 10) << i;
    }
    // Only the current animation's sprite shows.
    for (int state = 0; state < B::BOSS_STATE_COUNT; ++state)
        EXPECT_EQ(m_Boss->GetBossSprite(state)->IsVisible(), state == B::BOSS_IDLE) << state;
}

// The fixture has no particle, so the delay has to be timed without one. When the attack animation
// ends, the boss idles with no further request.
TEST_F(BossBattleTest, TheAttackFallsTheParticleDelayAfterTheAttackAnimationStartsAlsoWithoutAParticle)
{
    m_Boss->ForceBossAnimation(B::BOSS_ATTACK);
    const int start = m_Time;
    RunFor(1000);
    ASSERT_EQ(m_Boss->m_Attacks.size(), 1u);
    EXPECT_NEAR(m_Boss->m_Attacks[0] - start, B::DEFAULT_ATTACK_PARTICLE_DELAY_MS, 10);
    EXPECT_EQ(m_Boss->GetCurrentBossAnimationState(), B::BOSS_IDLE);
}

TEST_F(BossBattleTest, ABigGroupMakesTheBossAngryOnceUnlessAnAttackIsOnItsWay)
{
    struct Case
    {
        const char* name;
        int running;  // forced before the bonus
        std::vector<int> states;  // the animations that follow, in order
    };
    const std::vector<Case> cases = {
        {"while idling: angry once, then idle", B::BOSS_IDLE, {B::BOSS_IDLE, B::BOSS_ANGRY, B::BOSS_IDLE}},
        {"while winding up: the attack stays", B::BOSS_PRE_ATTACK,
         {B::BOSS_PRE_ATTACK, B::BOSS_ATTACK, B::BOSS_IDLE}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Forcing an animation replaces the running one at once, so each case starts clean
        // whatever the last one left behind.
        m_Boss->ForceBossAnimation(c.running);
        m_Boss->CommunicateBigChunkBonus();
        // Long enough for the slower case: 1120 ms of winding up and 400 ms of attacking end at
        // 1520.
        std::vector<std::pair<int, int>> log = Animations(2000);
        std::vector<int> states;
        for (const auto& entry : log)
            states.push_back(entry.second);
        // Only the listed beginning counts. The minimum keeps resize from padding a log that is
        // too short with zeros, which would pass for states.
        states.resize(std::min(states.size(), c.states.size()));
        EXPECT_EQ(states, c.states);
    }
}

TEST_F(BossBattleTest, AfterALossTheBossGloatsUntilTheSceneEndsAndAfterARetryIdlesAgain)
{
    m_Boss->SetTiming(0, 0);
    // With no base and no delta a request would come in the very first frame, so a timer that
    // outlived the loss would show up as an attack.
    m_Boss->StartNextBossAttackTimer(true);
    m_Boss->ForceBossAnimation(B::BOSS_IDLE);
    m_Boss->ShowGameOverSequence(0);
    m_Boss->SetState(eGameState::GAME_OVER);
    std::vector<std::pair<int, int>> log = Animations(3000);
    // The happy animation repeats without a change of state, so it adds just one entry in 3
    // seconds.
    ASSERT_EQ(log.size(), 2u) << "idle, then happy for good";
    EXPECT_EQ(log[1].second, B::BOSS_HAPPY);
    EXPECT_NEAR(log[1].first - log[0].first, 320, 10) << "when the running idle ends";
    EXPECT_TRUE(m_Boss->m_Attacks.empty()) << "the timer stopped";

    // A retry: the happy animation ends, and then the boss idles.
    m_Boss->SetGameStateOnly(eGameState::READY);
    log = Animations(1000);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1].second, B::BOSS_IDLE);
}

TEST_F(BossBattleTest, AWinMakesTheBossAngryOnceAndUnlocksTheNextLandOnlyFromTheHighestInTheQuest)
{
    struct Case
    {
        const char* name;
        bool quest;
        int current, highest;
        bool defeated;
        int highestAfter;
    };
    // Beating the highest unlocked land opens the next one. An earlier land and a launch outside
    // the quest change nothing, and the last land counts as a defeat with the number staying at 8.
    const Case cases[] = {
        {"the highest land", true, 2, 2, true, 3},
        {"an earlier land", true, 1, 3, false, 3},
        {"the last land", true, 8, 8, true, 8},
        {"a developer launch", false, 2, 2, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new boss for each case, never initialised or shown: the unlocking and the next state
        // can be read without sprites.
        SmartPtr<TestBoss<NoAttackBoss>> boss(new TestBoss<NoAttackBoss>());
        boss->SetQuest(c.quest);
        m_Player->m_CurrentLand = c.current;
        m_Player->m_MaxUnlockedLand = c.highest;
        boss->ShowLevelCompleteSequence(0);
        EXPECT_EQ(boss->CheckForBossDefeatDialog(), c.defeated);
        EXPECT_EQ(m_Player->m_MaxUnlockedLand, c.highestAfter);
        // The anger does not depend on the unlocking; it is asked for in all four cases.
        EXPECT_EQ(boss->GetNextBossAnimationState(), B::BOSS_ANGRY);
    }

    // The running boss: angry once, then idling while the boards fade.
    m_Player->m_CurrentLand = 2;
    m_Boss->ForceBossAnimation(B::BOSS_IDLE);
    m_Boss->ShowLevelCompleteSequence(0);
    m_Boss->SetGameStateOnly(eGameState::LEVEL_COMPLETE);
    std::vector<std::pair<int, int>> log = Animations(1000);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[1].second, B::BOSS_ANGRY);
    EXPECT_EQ(log[2].second, B::BOSS_IDLE);
}

TEST_F(BlocktopusTest, ItsAttackTriesEveryBoardUpTo101TimesAtOnceAndStillPlaysWhenNothingTurnsTough)
{
    EXPECT_EQ(m_Boss->GetAttackParticleDelay(), 200);
    // An empty board: nothing to turn tough, as while blocks fall.
    SmartPtr<GameBoardBlocktopus> board(new GameBoardBlocktopus());
    board->SetParentScene(m_Boss.get());
    m_Boss->AddChild(board.get());
    m_Boss->AddTestBoard(board.get());
    board->Initialize(0);
    // Cleared after the board is initialised, so that only the draws of the attack are counted.
    m_Random = ScriptedRandomSource();
    m_Boss->ForceBossAnimation(B::BOSS_ATTACK);
    const int start = m_Time;
    RunFor(1000);
    ASSERT_EQ(m_Boss->m_Attacks.size(), 1u);
    EXPECT_NEAR(m_Boss->m_Attacks[0] - start, 200, 10);
    // With a single empty board the source is asked once per attempt, with the bounds 0 and 1 and
    // no others. All attempts fall within the one attack.
    ASSERT_EQ(m_Random.m_IntBounds.size(), size_t(SceneGameBlocktopusBoss::ATTACK_ATTEMPTS));
    for (const auto& bounds : m_Random.m_IntBounds)
        EXPECT_EQ(bounds, (std::pair<int, int>(0, 1)));
    EXPECT_EQ(m_Boss->GetCurrentBossAnimationState(), B::BOSS_IDLE) << "the animation played on";
}

TEST_F(BlocktopusTest, TheTimerTakesTheBlocktopusKeys)
{
    if (!g_App->m_BasicProperties)
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
    BasicProperties& properties = *g_App->m_BasicProperties;
    properties.m_IntProperties["BLOCKTOPUS_ATTACK_BASE_TIME"] = 8000;
    properties.m_IntProperties["BLOCKTOPUS_ATTACK_ADDITIONAL_DELTA"] = 4000;
    // The fixture's boss was initialised before the keys were set, so a second one reads them. The
    // keys have to be in place before OnInitialize.
    SmartPtr<TestBoss<SceneGameBlocktopusBoss>> boss(new TestBoss<SceneGameBlocktopusBoss>());
    boss->OnInitialize();
    EXPECT_EQ(boss->GetAttackBaseTime(), 8000);
    EXPECT_EQ(boss->GetAttackAdditionalDelta(), 4000);
    EXPECT_EQ(boss->GetAttackParticleDelay(), 200);
}
