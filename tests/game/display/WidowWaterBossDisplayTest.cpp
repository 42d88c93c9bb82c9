// The block widow and water boss battles as a developer starts them, on the
// game's own data and art in the suite's window, the profile standing on the
// boss's land: a click made by xdotool on the launch screen starts the battle
// and confirms the boss intro, and a picture after the first attack is kept;
// a seeded player clicking the biggest group every 300 ms wins to the level
// complete dialog; a player who only pushes rows with the space bar reaches
// the score table and the retry dialog with the boss gloating. Pictures are
// kept in build/tests/artefacts/.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "dialogs/DialogHighScore.h"
#include "framework/GameView.h"
#include "framework/SceneManager.h"
#include "game/display/GameDataBoardFixture.h"
#include "input/InputHandler.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "io/HighScoreManager.h"
#include "io/PlayerManager.h"
#include "main/BlockCover.h"
#include "main/GameBoardBase.h"
#include "main/GameBoardBlockWidow.h"
#include "main/GameBoardWaterBoss.h"
#include "main/QuarrixAI.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "math/Random.h"
#include "platform/Platform.h"
#include "script/LuaState.h"
#include "scenes/SceneGameBlockWidowBoss.h"
#include "scenes/SceneGameWaterBoss.h"
#include "scenes/SceneMap.h"
#include "sprite/Button.h"
#include "sprite/Dialog.h"
#include "sprite/Label.h"
#include "support/TestSupport.h"
#include "utils/GameConstants.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
const char* const TITLE = "Quarrix widow and water battles";

const char* const STAND_INS = R"(<?xml version="1.0" encoding="utf-8" ?>
<root><Node id="scenes">
  <FadeBlackTransition id="TRANSITION_TIP" wait="false" />
</Node></root>
)";

// The real battles; their attacks are counted.
template <class Base>
class Counting : public Base
{
public:
    void DoBossAttack() override
    {
        ++m_Attacks;
        Base::DoBossAttack();
    }
    int m_Attacks = 0;
};
typedef Counting<SceneGameBlockWidowBoss> CountingWidow;
typedef Counting<SceneGameWaterBoss> CountingWater;

const char* const LAND_SECTIONS[] = {"scenelandjungle", "scenelandunderwater", "scenelandcity", "scenelandsnow",
                                     "scenelandgarden", "scenelanddesert",     "scenelandbomb", "scenelandalien"};

// One battle as the tests start it.
struct Battle
{
    const char* scene;
    const char* section;
    const char* button;
    int land;
    const char* name;  // of the pictures
};
const Battle WIDOW = {"SCENE_GAME_BLOCKWIDOW_BOSS", "scenegameblockwidowboss", "BUTTON_PLAY_BLOCKWIDOW_BOSS", 5,
                      "blockwidow"};
const Battle WATER = {"SCENE_GAME_WATER_BOSS", "scenegamewaterboss", "BUTTON_PLAY_WATER_BOSS", 7, "water"};

class BattleDataFixture : public GameDataBoardFixture
{
protected:
    void SetUpResources() override
    {
        UseGameClassesAndResources();
        ObjectFactory& factory = *g_App->m_ObjectFactory;
        factory.SetFactory("SceneGameBlockWidowBoss", std::make_shared<NodeFactory<CountingWidow>>());
        factory.SetFactory("SceneGameWaterBoss", std::make_shared<NodeFactory<CountingWater>>());
        const std::string scratch = TestSupport::MakeScratchDir("widow-water-display");
        std::ofstream(scratch + "/standins.xml") << STAND_INS;
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        for (const char* type : {"Integer", "Double", "Float", "Boolean", "String", "Node", "Vector"})
            factory.SetFactory(type, g_App->m_BasicProperties);
        g_App->m_DataManager->AddFile("properties/strings.xml");
        g_App->m_DataManager->AddFile("properties/scenes.xml");
        g_App->m_DataManager->AddFile("properties/dialogs.xml");
        g_App->m_DataManager->AddFile("properties/scenegame.xml");
        g_App->m_DataManager->AddFile(scratch + "/standins.xml");
        g_App->m_DataManager->Reload();
        g_App->m_Lua->RunFile("script/Quarrix.lua", LuaState::RELOADABLE);
        if (g_vLandMapResourceSectionNames.empty())
            for (const char* land : LAND_SECTIONS)
                g_vLandMapResourceSectionNames.push_back(UTF8String(land));

        g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        for (int i = 0; i < QuarrixPlayer::MODE_INTRO_COUNT; ++i)
            m_Profile->SetHideModeIntroDialog(i, true);
        g_App->m_PlayerManager->AddPlayer(m_Profile);
        Random::CreateInstance(20261218);
    }

    void SetUp() override
    {
        GameDataBoardFixture::SetUp();
        if (!SuiteWindow::s_Bus)
            return;
        g_App->m_MessageBus = SuiteWindow::s_Bus;
        g_App->m_GameWindow = SuiteWindow::s_Window;
        m_Handler = std::make_shared<InputHandler>(SuiteWindow::s_Window, m_Root.get());
        g_App->m_InputHandler = m_Handler;
        SuiteWindow::s_Bus->AddMessageListener(m_Handler);
        Platform::SetSystemEventHandler(&GameView::HandleEvent);
    }

    void TearDown() override
    {
        Platform::SetSystemEventHandler(nullptr);
        if (m_Handler && SuiteWindow::s_Bus)
            SuiteWindow::s_Bus->RemoveMessageListener(m_Handler.get());
        if (g_App)
        {
            g_App->m_InputHandler.reset();
            g_App->m_GameWindow.reset();
            g_App->m_MessageBus.reset();
            g_App->m_PlayerManager.reset();
            g_App->m_HighScoreManager.reset();
        }
        m_Handler.reset();
        GameDataBoardFixture::TearDown();
        m_Profile.reset();
    }

    void Load(const char* section)
    {
        m_Resources->WaitingFor(section, true);
        m_Resources->WaitForLoadingComplete(10);
    }

    std::shared_ptr<InputHandler> m_Handler;
    std::shared_ptr<QuarrixPlayer> m_Profile;
};

class WidowWaterDisplay : public DisplayFixture<BattleDataFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open(TITLE); }

    // The suite's bus outlives the test: the battle, destroyed with the
    // tree without being deactivated, must not stay among its listeners.
    void TearDown() override
    {
        if (m_Boss && SuiteWindow::s_Bus)
            SuiteWindow::s_Bus->RemoveMessageListener(m_Boss);
        m_Boss = nullptr;
        DisplayFixture<BattleDataFixture>::TearDown();
    }

    void Frame(bool draw = true)
    {
        while (Platform::DispatchOneSystemEvent())
        {
        }
        m_Driver.Frame(20);
        m_Manager->OnUpdate(20);
        // Another suite's window may take the focus, which pauses the level;
        // the player here would simply resume.
        if (m_Boss && m_Boss->GetDialog("DIALOG_PAUSE"))
        {
            m_Boss->RemoveDialog("DIALOG_PAUSE");
            SceneGameBase::OnDialogMenuOrPauseClosed(m_Boss, nullptr);
        }
        // A focus lost while another dialog held the game pauses it without
        // a pause dialog; once no dialog is left the player plays on.
        if (m_Boss && m_Boss->GetState() == SceneGameBase::STATE_PAUSED && m_Boss->GetDialogs().empty())
            SceneGameBase::OnDialogMenuOrPauseClosed(m_Boss, nullptr);
        if (draw)
            DrawTree(m_Driver, Color(0xFF000000u));
    }

    bool FramesUntil(const std::function<bool()>& condition, int frames, bool draw = true)
    {
        for (int i = 0; i < frames; ++i)
        {
            if (condition())
                return true;
            Frame(draw);
        }
        return condition();
    }

    void Click(Sprite* sprite) { ClickAt(sprite->ToGlobal(sprite->GetWidth() / 2, sprite->GetHeight() / 2), true); }
    void ClickAt(Point_t<float> at, bool click)
    {
        ASSERT_FALSE(m_Window.empty());
        const std::string command = "xdotool windowraise " + m_Window + " mousemove --window " + m_Window + " " +
                                    std::to_string(static_cast<int>(at.x)) + " " +
                                    std::to_string(static_cast<int>(at.y)) + (click ? " sleep 0.1 click 1" : "");
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    void FindWindow()
    {
        const std::string window = Capture(std::string("xdotool search --name '^") + TITLE + "$' | head -n 1");
        ASSERT_FALSE(window.empty()) << "xdotool finds the suite's window";
        m_Window = window.substr(0, window.find('\n'));
    }

    static void Keep(const Shot& shot, const std::string& name)
    {
        const std::string saved = shot.Save(name, true);
        const std::string dir = TestSupport::BinaryDir() + "/tests/artefacts";
        fs::create_directories(dir);
        std::error_code ignored;
        fs::copy_file(saved, dir + "/" + name + ".png", fs::copy_options::overwrite_existing, ignored);
    }

    void LoadBattle(const Battle& battle)
    {
        m_Profile->m_CurrentLand = battle.land;
        m_Profile->m_MaxUnlockedLand = battle.land;
        for (const char* section : {"default", "scenemap", "scenegamebase", battle.section,
                                    LAND_SECTIONS[battle.land - 1], "fireworks"})
            Load(section);
    }

    // Launched by a click on the launch screen, the intro confirmed by a click.
    template <class Boss>
    Boss* LaunchByClicks(const Battle& battle)
    {
        LoadBattle(battle);
        SceneMap* map = dynamic_cast<SceneMap*>(m_Manager->CreateScene("SCENE_MAP"));
        EXPECT_TRUE(map);
        if (!map)
            return nullptr;
        m_Manager->GotoScene(map);
        EXPECT_TRUE(FramesUntil([&] { return m_Manager->GetCurrentScene() == map; }, 50));
        FindWindow();
        auto* button = dynamic_cast<Button*>(map->GetChild(battle.button, true));
        EXPECT_TRUE(button);
        if (!button || m_Window.empty())
            return nullptr;
        Boss* boss = nullptr;
        for (int attempt = 0; attempt < 3 && !boss; ++attempt)
        {
            Click(button);
            FramesUntil([&] { return dynamic_cast<Boss*>(m_Manager->GetCurrentScene()) != nullptr; }, 150);
            boss = dynamic_cast<Boss*>(m_Manager->GetCurrentScene());
        }
        EXPECT_TRUE(boss) << "the battle starts";
        if (!boss)
            return nullptr;
        m_Boss = boss;
        EXPECT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_BOSS_INTRO") != nullptr; }, 100));
        FramesUntil([] { return false; }, 50);
        Dialog* intro = boss->GetDialog("DIALOG_BOSS_INTRO");
        auto* ok = intro ? dynamic_cast<Sprite*>(intro->GetChild("BUTTON_OK", true)) : nullptr;
        EXPECT_TRUE(ok);
        for (int attempt = 0; ok && attempt < 3 && boss->GetDialog("DIALOG_BOSS_INTRO"); ++attempt)
        {
            Click(ok);
            FramesUntil([&] { return boss->GetDialog("DIALOG_BOSS_INTRO") == nullptr; }, 100);
        }
        EXPECT_FALSE(boss->GetDialog("DIALOG_BOSS_INTRO")) << "confirmed";
        EXPECT_TRUE(FramesUntil([&] { return boss->GetState() == SceneGameBase::STATE_PLAYING; }, 500));
        return boss;
    }

    // Built from its description and shown, the intro confirmed directly.
    template <class Boss>
    Boss* EnterBattle(const Battle& battle)
    {
        LoadBattle(battle);
        auto* boss = dynamic_cast<Boss*>(m_Manager->CreateScene(battle.scene));
        EXPECT_TRUE(boss);
        if (!boss)
            return nullptr;
        m_Boss = boss;
        m_Manager->GotoScene(boss);
        EXPECT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_BOSS_INTRO") != nullptr; }, 100, false));
        FramesUntil([] { return false; }, 50, false);
        if (Dialog* intro = boss->GetDialog("DIALOG_BOSS_INTRO"))
            intro->HandleCommand("BUTTON_OK", nullptr);
        EXPECT_TRUE(FramesUntil([&] { return boss->GetState() == SceneGameBase::STATE_PLAYING; }, 500, false));
        return boss;
    }

    // A click on the player's biggest group every 300 ms until the level ends or ten minutes pass.
    void PlayBiggestGroups(SceneGameBase* boss)
    {
        GameBoardBase* board = boss->GetBoards().at(0).get();
        for (int frame = 0; frame < 30000 && boss->GetState() == SceneGameBase::STATE_PLAYING; ++frame)
        {
            if (frame % 15 == 0)
            {
                Point_t<int> cell;
                if (board->FindBiggestGroup(cell) > 1)
                    board->SimulateClick(board->GetScreenCoordinatesFromRowColumn(cell.y, cell.x, true));
            }
            Frame(frame % 25 == 0);
        }
    }

    void ExpectTheVictory(SceneGameBase* boss, const Battle& battle)
    {
        ASSERT_EQ(boss->GetState(), SceneGameBase::STATE_LEVEL_COMPLETE) << "the level is won";
        EXPECT_GT(boss->GetScore(), 0);
        ASSERT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_COMPLETE_B") != nullptr; }, 2500, false))
            << "the level complete dialog after the victory";
        FramesUntil([] { return false; }, 50);
        Keep(Shot(), std::string("boss-") + battle.name + "-level-complete");
    }

    void PushRowsToTheEnd(SceneGameBase* boss, const Battle& battle)
    {
        g_App->m_HighScoreManager = std::make_shared<HighScoreManager>("quarrix-widow-water-test", false, "1");
        for (int frame = 0; frame < 6000 && boss->GetState() == SceneGameBase::STATE_PLAYING; ++frame)
        {
            if (frame % 6 == 0)
                boss->OnSpaceBarPressed();
            Frame(frame % 25 == 0);
        }
        ASSERT_EQ(boss->GetState(), SceneGameBase::STATE_GAME_OVER);
        ASSERT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_HIGHSCORES") != nullptr; }, 500, false));
        FramesUntil([] { return false; }, 50);
        Keep(Shot(), std::string("boss-") + battle.name + "-score-table");
        boss->RemoveDialog("DIALOG_HIGHSCORES");
        boss->HandleCommand(DialogHighScore::COMMAND_CLOSED, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_RETRY") != nullptr; }, 200));
        EXPECT_EQ(dynamic_cast<SceneGameBossBase*>(boss)->GetCurrentBossAnimationState(),
                  SceneGameBossBase::BOSS_HAPPY);
    }

    std::string m_Window;
    SceneGameBase* m_Boss = nullptr;
};

int WebbedCells(GameBoardBase* board)
{
    auto* widow = dynamic_cast<GameBoardBlockWidow*>(board);
    int n = 0;
    for (int row = 0; widow && row < board->GetRows(); ++row)
        for (int column = 0; column < board->GetColumns(); ++column)
            n += widow->IsWebbed(row, column);
    return n;
}
} // namespace

TEST_F(WidowWaterDisplay, TheWidowBattleStartsFromTheLaunchScreenAgainstTheComputerAndWebsThePlayersBoard)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    auto* boss = LaunchByClicks<CountingWidow>(WIDOW);
    ASSERT_TRUE(boss);

    // The player's widow board on the left, the computer's relapse board on the right.
    ASSERT_EQ(boss->GetBoards().size(), 2u);
    GameBoardBase* player = boss->GetBoards()[0].get();
    GameBoardBase* computer = boss->GetBoards()[1].get();
    ASSERT_TRUE(dynamic_cast<GameBoardBlockWidow*>(player));
    EXPECT_FALSE(dynamic_cast<GameBoardBlockWidow*>(computer));
    EXPECT_FALSE(player->IsAI());
    EXPECT_TRUE(computer->IsAI());
    EXPECT_FLOAT_EQ(player->GetX(), 131.0f);
    EXPECT_FLOAT_EQ(computer->GetX(), 525.0f);
    EXPECT_FLOAT_EQ(player->GetY(), 143.0f);
    EXPECT_FLOAT_EQ(player->GetScale(), 0.68f);
    QuarrixAI* ai = boss->GetComputerOpponent();
    ASSERT_TRUE(ai);
    EXPECT_EQ(ai->GetMovementTime(), 500);
    EXPECT_EQ(ai->GetMovementRange(), 200);
    EXPECT_EQ(ai->GetDecisionTime(), 900);
    EXPECT_EQ(ai->GetDecisionRange(), 700);
    EXPECT_EQ(ai->GetStrategyLevel(), 4);
    auto* name = dynamic_cast<Label*>(boss->GetChild("PLAYER_NAME", true));
    ASSERT_TRUE(name);
    EXPECT_EQ(std::string(name->GetText()), "Ann");
    EXPECT_EQ(dynamic_cast<Sprite*>(boss->GetChild("BOSS_VS", true))->GetColor(),
              Color(SceneGameBlockWidowBoss::AI_TINT));
    EXPECT_FALSE(boss->GetChild("CONSOLE_LINES_LEFT", true)->IsVisible()) << "no lines-left counter";
    EXPECT_EQ(boss->GetAttackBaseTime(), 9000);
    EXPECT_EQ(boss->GetAttackParticleDelay(), 480);

    // 9000 ms with up to 4000 more, halved; then the wind-up and the attack.
    ASSERT_TRUE(FramesUntil([&] { return boss->m_Attacks > 0; }, 600));
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(WebbedCells(player), 9) << "one web on the player's board";
    EXPECT_EQ(WebbedCells(computer), 0);
    auto* widow = dynamic_cast<GameBoardBlockWidow*>(player);
    ASSERT_EQ(widow->GetSpiderWebs().size(), 1u);
    Keep(Shot(), "boss-blockwidow-attack");
    EXPECT_FALSE(boss->GetChild("CONSOLE_LINES_LEFT", true)->IsVisible());
}

TEST_F(WidowWaterDisplay, APlayerClickingTheBiggestGroupBeatsTheWidow)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    auto* boss = EnterBattle<CountingWidow>(WIDOW);
    ASSERT_TRUE(boss);
    PlayBiggestGroups(boss);
    ExpectTheVictory(boss, WIDOW);
    EXPECT_GT(boss->m_Attacks, 0) << "the widow attacked meanwhile";
}

TEST_F(WidowWaterDisplay, APlayerWhoOnlyPushesRowsLosesToTheWidow)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    auto* boss = EnterBattle<CountingWidow>(WIDOW);
    ASSERT_TRUE(boss);
    PushRowsToTheEnd(boss, WIDOW);
}

TEST_F(WidowWaterDisplay, TheWaterBattleStartsFromTheLaunchScreenAndItsAttackRaisesTheWater)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    auto* boss = LaunchByClicks<CountingWater>(WATER);
    ASSERT_TRUE(boss);
    ASSERT_EQ(boss->GetBoards().size(), 1u);
    auto* board = dynamic_cast<GameBoardWaterBoss*>(boss->GetBoards()[0].get());
    ASSERT_TRUE(board);
    EXPECT_FLOAT_EQ(board->GetX(), 242.0f);
    EXPECT_FLOAT_EQ(board->GetY(), 24.0f);
    EXPECT_FALSE(boss->GetComputerOpponent());
    EXPECT_EQ(boss->GetAttackBaseTime(), 10000);
    EXPECT_EQ(boss->GetAttackParticleDelay(), 40);
    EXPECT_EQ(board->GetNumberOfWaterLines(), 0);

    // 10000 ms with up to 4000 more, halved; the attack, then the rise.
    ASSERT_TRUE(FramesUntil([&] { return boss->m_Attacks > 0; }, 600));
    ASSERT_TRUE(FramesUntil([&] { return board->GetNumberOfWaterLines() == 1; }, 100)) << "a line of water";
    for (int i = 0; i < 30; ++i)
        Frame();
    const Shot shot;
    Keep(shot, "boss-water-attack");
    // The water stands over the bottom rows: blue over the cells of row 1.
    const Point_t<float> cell = board->GetScreenCoordinatesFromRowColumn(1, 5, true);
    const Rgb c = shot.At(static_cast<int>(cell.x), static_cast<int>(cell.y) + 4);
    EXPECT_GT(c.b, c.r) << "blue water over the block";
    EXPECT_TRUE(boss->GetChild("LINES_LEFT_NUM", true)->IsVisible()) << "the lines-left counter stays";
}

TEST_F(WidowWaterDisplay, APlayerClickingTheBiggestGroupBeatsTheWaterBoss)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    auto* boss = EnterBattle<CountingWater>(WATER);
    ASSERT_TRUE(boss);
    PlayBiggestGroups(boss);
    ExpectTheVictory(boss, WATER);
    EXPECT_GT(boss->m_Attacks, 0) << "the water boss attacked meanwhile";
}

TEST_F(WidowWaterDisplay, APlayerWhoOnlyPushesRowsLosesToTheWaterBoss)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    auto* boss = EnterBattle<CountingWater>(WATER);
    ASSERT_TRUE(boss);
    PushRowsToTheEnd(boss, WATER);
}
