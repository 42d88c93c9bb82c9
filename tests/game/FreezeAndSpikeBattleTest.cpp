// The snowman, ice cube and city battles, headless: each scene made the
// current main scene through the real scene manager, the real animation
// tree on the manual clock, the tuning read from the game's string store and
// the engine's generator seeded. The boards, places and opponent the scenes
// build, the attack timer with the data's tuning, and what each attack does.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "framework/Application.h"
#include "game/BoardFixture.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "io/BasicProperties.h"
#include "io/PlayerManager.h"
#include "main/BlockCover.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardCityBoss.h"
#include "main/GameBoardIceCube.h"
#include "main/QuarrixAI.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "scenes/SceneGameAbombinableSnowmanBoss.h"
#include "scenes/SceneGameCityBoss.h"
#include "scenes/SceneGameIceCubeBoss.h"
#include "sprite/Label.h"
#include "sprite/Sprite.h"
#include "support/TestSupport.h"
#include "utils/GameData.h"

using namespace TZ2;

namespace
{
typedef SceneGameBossBase B;

// The battle with a plain scene's showing, so that the test owns the level's
// flow; its initialisation, boards and attack are the real ones. Attacks are
// recorded with the clock's time.
template <class Base>
class TestBattle : public PlainPlayScene<Base>
{
public:
    // Naming Base in the call goes straight to the battle's own initialisation and passes over
    // whatever the plain scene between them puts in its place.
    void OnInitialize() override { Base::OnInitialize(); }
    void DoBossAttack() override
    {
        // The time is noted before the real attack runs, so an entry marks the moment of the call
        // and not the end of its effects.
        m_Attacks.push_back(*m_Now);
        Base::DoBossAttack();
    }
    // Borrowed from the fixture, which points it at its m_Time. It must be set before the first
    // attack, because DoBossAttack reads through it unchecked.
    const int* m_Now = nullptr;
    std::vector<int> m_Attacks;
};

// The tuning of the game's string store with the prefix.
void LoadTuning(const std::string& prefix)
{
    // The store is made only when there is none, so a second call with another prefix adds to the
    // keys of the first.
    if (!g_App->m_BasicProperties)
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
    TiXmlDocument document;
    const std::string path = TestSupport::SourceDir() + "/data/properties/strings.xml";
    ASSERT_TRUE(document.LoadFile(path.c_str())) << path;
    TiXmlHandle root(document.RootElement());
    // The handle passes a missing node on as null, so a file without the expected nesting gives an
    // empty loop, not a crash.
    for (TiXmlElement* e = root.FirstChild("Node").FirstChildElement().ToElement(); e; e = e->NextSiblingElement())
    {
        const char* id = e->Attribute("id");
        const char* text = e->GetText();
        // Finding the prefix at position 0 means "starts with", so one prefix can bring in several
        // keys. Elements of other kinds are skipped, and an Integer whose text is no number makes
        // std::stoi throw.
        if (id && text && e->ValueStr() == "Integer" && std::string(id).rfind(prefix, 0) == 0)
            g_App->m_BasicProperties->m_IntProperties[id] = std::stoi(text);
    }
}

// An image of 8 by 8 frames side by side, the frame with index 3 starting at x = 24. The frames
// have no pixel data behind them, so no picture file is needed.
std::shared_ptr<Image> Strip(int frames)
{
    Image::Frames list;
    for (int i = 0; i < frames; ++i)
        list.push_back(std::make_shared<ImageFrame>(std::shared_ptr<ImageData>(), Rectangle_t<int>(i * 8, 0, 8, 8),
                                                    Point_t<float>()));
    return std::make_shared<Image>(list);
}
// Indexed by boss state, so the order must follow the enum. A state added there without a number
// here would get 0 and so an image without frames.
const int FRAMES[B::BOSS_STATE_COUNT] = {8, 16, 10, 8, 8};

// What each battle is: its land, its tuning prefix and its timer keys.
struct Snowman
{
    typedef SceneGameAbombinableSnowmanBoss Scene;
    static constexpr int LAND = 4;
    // The trailing underscore belongs to the prefix: the timer test appends "ATTACK_BASE_TIME"
    // directly to it.
    static const char* Prefix() { return "ABOMBINABLESNOWMAN_"; }
};
struct IceCube
{
    typedef SceneGameIceCubeBoss Scene;
    static constexpr int LAND = 4;
    static const char* Prefix() { return "ICECUBE_"; }
};
struct City
{
    typedef SceneGameCityBoss Scene;
    static constexpr int LAND = 3;
    static const char* Prefix() { return "CITY_BOSS_"; }
};

// Kind supplies the scene class, the land and the tuning prefix, so one fixture serves all three
// battles. After SetUp the battle is the active scene, but it has no boards until a test calls
// BuildBoards.
template <class Kind>
class BattleTest : public BoardFixture
{
protected:
    typedef TestBattle<typename Kind::Scene> Battle;

    void SetUp() override
    {
        BoardFixture::SetUp();
        LoadTuning(Kind::Prefix());
        // The snowman battle gives its player an ice cube board too, and the number of blocks that
        // board freezes stands under the ICECUBE_ name, outside the battle's own prefix.
        LoadTuning("ICECUBE_ATTACK_NUM_BLOCKS");
        g_App->m_PlayerManager = std::make_shared<PlayerManager>(true, "1.0");
        m_Player = std::make_shared<QuarrixPlayer>("Ann");
        // The player and the land are in place before the scene is entered. The name is the one
        // the PLAYER_NAME label is later expected to show.
        m_Player->m_CurrentLand = Kind::LAND;
        m_Player->m_MaxUnlockedLand = Kind::LAND;
        g_App->m_PlayerManager->AddPlayer(m_Player);

        m_Battle = new Battle();
        m_Battle->m_Now = &m_Time;
        // The description's parts the battles look up, in the layout's order.
        SmartPtr<Sprite> layout(new Sprite());
        m_Battle->AddChild(layout.get());
        // Puts the part under the layout and also keeps a reference in m_Parts, whose order is the
        // order of these calls.
        auto add = [&](GameNode* node, const char* name) {
            node->SetName(name);
            layout->AddChild(node);
            m_Parts.push_back(SmartPtr<GameNode>(node));
        };
        add(new Sprite(), "CONSOLE_FRAME_2");
        add(new GameNode(), "GAMEBOARD_Z_PLACEHOLDER");
        for (const char* cover : {"CONSOLE_BLOCK_COVER_BOTTOM_1", "CONSOLE_BLOCK_COVER_TOP_1",
                                  "CONSOLE_BLOCK_COVER_BOTTOM_2", "CONSOLE_BLOCK_COVER_TOP_2"})
            add(new BlockCover(), cover);
        // The last two parts are at this point the covers TOP_2 and BOTTOM_2, so both locations
        // must be set before another part is added. The player's covers get no location here,
        // which lets the snowman test see that the scene places them itself.
        m_Parts.back()->SetLocation(525.0f, 143.0f);
        m_Parts[m_Parts.size() - 2]->SetLocation(525.0f, 469.0f);
        add(new GameNode(), "BOSS_ZORDER_DEFINER");
        add(new Sprite(), "BOSS_VS");
        add(new Label(nullptr, 0.0f, 0.0f, 200.0f, 20.0f, 0), "PLAYER_NAME");
        add(new Sprite(), "CONSOLE_LINES_LEFT");
        add(new GameNode(), "AI_CURSOR_Z_PLACEHOLDER");
        add(new GameNode(), "AFTER_THE_CURSOR_PLACEHOLDER");
        add(new Sprite(), "AI_CURSOR");
        // The boss sprites hang from the battle itself, not from the layout, under the names the
        // battle base class lists for its states.
        for (int state = 0; state < B::BOSS_STATE_COUNT; ++state)
        {
            SmartPtr<Sprite> sprite(new Sprite());
            sprite->SetName(B::BOSS_SPRITE_NAMES[state]);
            sprite->SetImage(Strip(FRAMES[state]));
            m_Battle->AddChild(sprite.get());
        }
        m_Manager->AddScene("battle", SmartPtr<Scene>(m_Battle.get()));
        m_Manager->GotoScene(m_Battle.get());
        // An update of 0 ms lets the manager carry out the change of scene without spending any
        // time; the check below stops the test if the battle did not become active.
        m_Manager->OnUpdate(0);
        ASSERT_TRUE(m_Battle->IsActive());
    }

    void TearDown() override
    {
        // The fixture's references to scene, parts and player manager go before the base class
        // takes the surroundings down.
        m_Battle.reset();
        m_Parts.clear();
        if (g_App)
            g_App->m_PlayerManager.reset();
        BoardFixture::TearDown();
    }

    // Frames of 10 ms; calls the check after each.
    template <class Check>
    void RunFor(int total, Check check)
    {
        // The total is rounded up to whole frames: 25 ms gives three frames, 30 ms in all.
        for (int done = 0; done < total; done += 10)
        {
            m_Driver.Frame(10);
            // The clock moves on after the frame. An attack fired in the frame from 480 to 490 is
            // therefore recorded as 480, while the check that follows reads 490; the tests allow
            // one frame of 10 ms for this.
            m_Time += 10;
            check();
        }
    }

    // The scene's boards made as the level makes them, each filled with plain
    // colours up to the row below the top.
    void BuildBoards()
    {
        m_Battle->CreateGameBoards();
        for (const SmartPtr<GameBoardBase>& board : m_Battle->GetBoards())
        {
            board->Initialize(0);
            int top, bottom;
            board->GetTopAndBottomRow(top, bottom);
            // The top row is left out on purpose: the city attack needs a free cell there, and
            // with one free row just a spike of length 1 fits.
            for (int row = bottom; row < top; ++row)
                for (int column = 0; column < board->GetColumns(); ++column)
                {
                    // The values run 0, 2, 4, 6 along a row and shift by one column in the next,
                    // so direct neighbours always differ. Grid and sprite hold the type
                    // separately, and both have to be set.
                    board->SetGridValue(row, column, 2 * ((row + column) % 4));
                    board->GetBlockSprite(row, column)->SetType(2 * ((row + column) % 4));
                }
        }
    }

    // Counts frozen cells over the whole grid, so a cell frozen twice would count once.
    static int Frozen(GameBoardBase* board)
    {
        int n = 0;
        for (int row = 0; row < board->GetRows(); ++row)
            for (int column = 0; column < board->GetColumns(); ++column)
                n += board->GetBlockSprite(row, column)->IsFrozen();
        return n;
    }
    // A board counts as shaken while its shake container is away from its origin, and as still
    // when it has no container. This is the state of one moment, so a test that waits for a shake
    // has to ask after each frame.
    static bool Shaken(GameBoardBase* board)
    {
        Sprite* shake = board->GetShakeContainer();
        return shake && (shake->GetX() != 0.0f || shake->GetY() != 0.0f);
    }

    std::shared_ptr<QuarrixPlayer> m_Player;
    SmartPtr<Battle> m_Battle;
    std::vector<SmartPtr<GameNode>> m_Parts;
    // Moves in RunFor alone; frames run any other way would leave the recorded attack times behind
    // the manual clock.
    int m_Time = 0;
};

typedef ::testing::Types<Snowman, IceCube, City> Battles;
TYPED_TEST_SUITE(BattleTest, Battles);

using SnowmanTest = BattleTest<Snowman>;
using IceCubeTest = BattleTest<IceCube>;
using CityTest = BattleTest<City>;
} // namespace

TYPED_TEST(BattleTest, TheFirstAttackFallsHalfTheDataIntervalThenTheWindUpThenTheParticleDelayAfterTheAttackStarts)
{
    // The typed test's body is a template, so the fixture's members are reached through "this".
    auto& battle = *this->m_Battle;
    const int base = TuningInt(std::string(TypeParam::Prefix()) + "ATTACK_BASE_TIME");
    const int delta = TuningInt(std::string(TypeParam::Prefix()) + "ATTACK_ADDITIONAL_DELTA");
    ASSERT_GT(base, 0) << "the data holds the timer";
    EXPECT_EQ(battle.GetAttackBaseTime(), base);
    EXPECT_EQ(battle.GetAttackAdditionalDelta(), delta);
    EXPECT_EQ(battle.GetAttackParticleDelay(), 480);
    this->BuildBoards();

    // The draw the timer will make, from the same seed.
    Random::CreateInstance(62);
    // Drawing here with the bounds the timer uses tells its random part in advance. The second
    // seeding puts the generator back, so the timer's draw gives the same r as long as nothing
    // else draws before it.
    const int r = Random::g_Random->GetInt(0, delta);
    Random::CreateInstance(62);
    const int start = this->m_Time;
    battle.ForceBossAnimation(B::BOSS_IDLE);  // as the battle's activation starts it
    // True asks for the first attack, which comes after half the interval: a base of 10000 with a
    // draw of 2000 would give 6000 ms.
    battle.StartNextBossAttackTimer(true);
    int request = -1, attackStarts = -1;
    bool shaken = false;
    // As r is at most delta, the wait is over within (base + delta) / 2. The 4000 ms after it
    // leave room for the wind-up, the particle delay and the shake.
    this->RunFor((base + delta) / 2 + 4000, [&] {
        // Once seen, the shake stays noted, since the container is back at its origin later.
        if (battle.m_Attacks.size() == 1 && !shaken)
            shaken = this->Shaken(battle.GetBoards()[0].get());
        // The value -1 means "not seen yet", so the first frame that shows the state is kept and
        // later ones do not overwrite it.
        if (request < 0 && battle.GetNextBossAnimationState() == B::BOSS_PRE_ATTACK)
            request = this->m_Time - start;
        if (attackStarts < 0 && battle.GetCurrentBossAnimationState() == B::BOSS_ATTACK)
            attackStarts = this->m_Time;
    });
    EXPECT_NEAR(request, (base + r) / 2, 10);
    ASSERT_GE(attackStarts, 0) << "the boss winds up and attacks";
    // Guards the index below and also shows that no second attack fell within the window.
    ASSERT_EQ(battle.m_Attacks.size(), 1u);
    EXPECT_NEAR(battle.m_Attacks[0] - attackStarts, 480, 10);
    EXPECT_TRUE(shaken) << "every attack shakes the player's board";
    // Stops what is left in the timer's animation group before the fixture is taken down.
    Animate::Stop(B::GROUP_ATTACK_TIMER);
}

TEST_F(SnowmanTest, ThePlayersIceBoardAndTheComputersClassicBoardStandSideBySideWithTheComputersColour)
{
    EXPECT_FALSE(m_Battle->GetChild("CONSOLE_LINES_LEFT", true)->IsVisible()) << "no lines left against the computer";
    BuildBoards();
    const auto& boards = m_Battle->GetBoards();
    ASSERT_EQ(boards.size(), 2u);
    struct Expected
    {
        bool iceCube, ai;
        float x;
        const char* bottomCover;
    };
    // In the order of the battle's boards: the player's at index 0, the computer's at index 1. The
    // attack test relies on the same order.
    const Expected expected[] = {{true, false, 131.0f, "CONSOLE_BLOCK_COVER_BOTTOM_1"},
                                 {false, true, 525.0f, "CONSOLE_BLOCK_COVER_BOTTOM_2"}};
    for (int i = 0; i < 2; ++i)
    {
        GameBoardBase* board = boards[i].get();
        EXPECT_EQ(dynamic_cast<GameBoardIceCube*>(board) != nullptr, expected[i].iceCube) << i;
        EXPECT_EQ(board->IsAI(), expected[i].ai) << i;
        EXPECT_FLOAT_EQ(board->GetX(), expected[i].x) << i;
        EXPECT_FLOAT_EQ(board->GetY(), 143.0f) << i;
        EXPECT_FLOAT_EQ(board->GetScaleX(), 0.68f) << i;
        EXPECT_EQ(board->GetBlockCover(false), m_Battle->GetChild(expected[i].bottomCover, true)) << i;
        // The board is a sibling of the placeholder, not its child.
        EXPECT_EQ(board->GetParent(), m_Battle->GetChild("GAMEBOARD_Z_PLACEHOLDER", true)->GetParent()) << i;
    }
    // The player's covers stand beside the computer's, at their height.
    EXPECT_FLOAT_EQ(m_Battle->GetChild("CONSOLE_BLOCK_COVER_BOTTOM_1", true)->GetX(), 131.0f);
    // SetUp placed just the computer's covers, so these numbers come from the scene: the x of the
    // player's board and the height of the computer's bottom cover.
    EXPECT_FLOAT_EQ(m_Battle->GetChild("CONSOLE_BLOCK_COVER_BOTTOM_1", true)->GetY(), 469.0f);

    QuarrixAI* opponent = m_Battle->GetComputerOpponent();
    ASSERT_TRUE(opponent);
    EXPECT_EQ(opponent->GetMovementTime(), 500);
    EXPECT_EQ(opponent->GetMovementRange(), 200);
    EXPECT_EQ(opponent->GetDecisionTime(), 1000);
    EXPECT_EQ(opponent->GetDecisionRange(), 800);
    EXPECT_EQ(opponent->GetStrategyLevel(), 3);
    EXPECT_EQ(opponent->GetBoardCount(), 1u);
    Sprite* cursor = opponent->GetCursor();
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor, m_Battle->GetChild("AI_CURSOR", true));
    EXPECT_TRUE(cursor->IsVisible());
    EXPECT_FLOAT_EQ(cursor->GetX(), 700.0f);
    EXPECT_FLOAT_EQ(cursor->GetY(), 300.0f);
    // SetUp adds the cursor after another placeholder, so it can directly follow its anchor only
    // if the scene moved it there.
    EXPECT_EQ(m_Battle->GetChild("AI_CURSOR_Z_PLACEHOLDER", true)->GetSibling(), cursor) << "drawn at its anchor";

    for (const char* tinted : {"BOSS_VS", "CONSOLE_BLOCK_COVER_TOP_2", "CONSOLE_BLOCK_COVER_BOTTOM_2", "CONSOLE_FRAME_2"})
        EXPECT_EQ(dynamic_cast<Sprite*>(m_Battle->GetChild(tinted, true))->GetColor().packed, 0xFF13C2FDu) << tinted;
    EXPECT_EQ(std::string(dynamic_cast<Label*>(m_Battle->GetChild("PLAYER_NAME", true))->GetText()), "Ann");
}

TEST_F(SnowmanTest, TheAttackFreezesAndShakesOnlyThePlayersBoard)
{
    BuildBoards();
    GameBoardBase* player = m_Battle->GetBoards()[0].get();
    GameBoardBase* computer = m_Battle->GetBoards()[1].get();
    for (int attack = 0; attack < 3; ++attack)
    {
        // Frozen blocks pile up from attack to attack, so each one is judged by the increase.
        const int before = Frozen(player);
        m_Battle->DoBossAttack();
        EXPECT_GE(Frozen(player) - before, 3) << attack;
        EXPECT_LE(Frozen(player) - before, 5) << attack;
        EXPECT_TRUE(Shaken(player));
        EXPECT_EQ(Frozen(computer), 0);
        EXPECT_FALSE(Shaken(computer));
        // Lets the shake run out, so that the next check cannot pass on the movement of the attack
        // before.
        RunFor(1000, [] {});
    }
}

TEST_F(IceCubeTest, OneFullSizeBoardWhoseAttackFreezesTheDataCountAndKeepsTheLinesLeft)
{
    EXPECT_TRUE(m_Battle->GetChild("CONSOLE_LINES_LEFT", true)->IsVisible());
    BuildBoards();
    ASSERT_EQ(m_Battle->GetBoards().size(), 1u);
    GameBoardBase* board = m_Battle->GetBoards()[0].get();
    EXPECT_TRUE(dynamic_cast<GameBoardIceCube*>(board));
    EXPECT_FLOAT_EQ(board->GetX(), 242.0f);
    EXPECT_FLOAT_EQ(board->GetY(), 24.0f);
    EXPECT_FLOAT_EQ(board->GetScaleX(), 1.0f);
    EXPECT_FALSE(m_Battle->GetComputerOpponent());
    m_Battle->DoBossAttack();
    EXPECT_GE(Frozen(board), 3);
    EXPECT_LE(Frozen(board), 5);
    EXPECT_TRUE(Shaken(board));
}

TEST_F(CityTest, TheAttackHangsASpikeAndAFullBoardStillShakes)
{
    BuildBoards();
    ASSERT_EQ(m_Battle->GetBoards().size(), 1u);
    auto* board = dynamic_cast<GameBoardCityBoss*>(m_Battle->GetBoards()[0].get());
    ASSERT_TRUE(board);
    EXPECT_FLOAT_EQ(board->GetX(), 242.0f);
    EXPECT_FLOAT_EQ(board->GetY(), 24.0f);
    EXPECT_EQ(board->GetBlockCover(false), m_Battle->GetChild("CONSOLE_BLOCK_COVER_BOTTOM_1", true));
    int top, bottom;
    board->GetTopAndBottomRow(top, bottom);
    // Looks at the top row alone, so a spike counts once whatever its length.
    auto spikes = [&] {
        int n = 0;
        for (int column = 0; column < board->GetColumns(); ++column)
            n += IsAnIcicleBlock(board->GetGridValue(top, column));
        return n;
    };
    m_Battle->DoBossAttack();
    EXPECT_EQ(spikes(), 1) << "a spike from the top of one column";
    EXPECT_TRUE(Shaken(board));
    RunFor(1000, [] {});
    EXPECT_FALSE(Shaken(board)) << "the shake ends";

    // The rows below are already full, so filling the top row leaves no free cell. It also
    // overwrites the first spike in the grid, and any spike counted afterwards would be a new one.
    for (int column = 0; column < board->GetColumns(); ++column)
        board->SetGridValue(top, column, 2);
    m_Battle->DoBossAttack();
    EXPECT_EQ(spikes(), 0) << "no room: no spike";
    EXPECT_TRUE(Shaken(board)) << "but the board shakes";
}
