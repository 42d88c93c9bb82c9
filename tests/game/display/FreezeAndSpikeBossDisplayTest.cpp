// The snowman, ice cube and city battles as a developer starts them, on the
// game's own data and art in the suite's window (the profile stands on the
// boss's land, land 4 for the ice cube): a click made by xdotool on the launch
// screen starts each and confirms the boss intro, and the first attack is
// drawn (ice on blocks, a hanging spike); a seeded player clicking the
// biggest group wins through the victory's rain to the level complete
// dialog; a player who only pushes rows with the space bar reaches the score
// table and the retry dialog; against the snowman, the computer's board
// filled by pushes ends in victory. Pictures are kept in build/tests/artefacts/.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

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
#include "main/BlockTypes.h"
#include "main/GameBoardBase.h"
#include "main/QuarrixAI.h"
#include "main/QuarrixApp.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "math/Random.h"
#include "platform/Platform.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceSection.h"
#include "script/LuaState.h"
#include "main/GameBoardCityBoss.h"
#include "main/GameBoardIceCube.h"
#include "main/BlockSprite.h"
#include "scenes/SceneGameAbombinableSnowmanBoss.h"
#include "scenes/SceneGameCityBoss.h"
#include "scenes/SceneGameIceCubeBoss.h"
#include "scenes/SceneMap.h"
#include "sprite/Button.h"
#include "sprite/Dialog.h"
#include "sprite/ParticleEffect.h"
#include "support/TestSupport.h"
#include "utils/GameConstants.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
const char* const TITLE = "Quarrix snowman ice cube and city battles";

// A transition that does not wait for sections, which the test loads itself.
const char* const STAND_INS = R"(<?xml version="1.0" encoding="utf-8" ?>
<root><Node id="scenes">
  <FadeBlackTransition id="TRANSITION_TIP" wait="false" />
</Node></root>
)";

// The attacks of a real battle, counted.
class iCountsAttacks
{
public:
    virtual ~iCountsAttacks() = default;
    int m_Attacks = 0;
};
template <class Base>
class Counting : public Base, public iCountsAttacks
{
public:
    void DoBossAttack() override
    {
        ++m_Attacks;
        Base::DoBossAttack();
    }
};

// Each battle: its class's name, scene, launch button, land and sections.
struct Battle
{
    const char* name;
    const char* scene;
    const char* button;
    int land;
    const char* section;
    const char* landSection;
    bool versus;
};
const Battle BATTLES[] = {
    {"snowman", "SCENE_GAME_ABOMBINABLESNOWMAN_BOSS", "BUTTON_PLAY_ABOMBINABLESNOWMAN_BOSS", 4,
     "scenegameabombinablesnowmanboss", "scenelandsnow", true},
    // The ice cube's sounds come from the land's boss section, loaded when asked for.
    {"icecube", "SCENE_GAME_ICECUBE_BOSS", "BUTTON_PLAY_ICECUBE_BOSS", 4, "scenegameicecubeboss", "scenelandsnow",
     false},
    {"city", "SCENE_GAME_CITY_BOSS", "BUTTON_PLAY_CITY_BOSS", 3, "scenegamecityboss", "scenelandcity", false},
};
void PrintTo(const Battle& battle, std::ostream* out) { *out << battle.name; }

class BossDataFixture : public GameDataBoardFixture, public ::testing::WithParamInterface<Battle>
{
protected:
    void SetUpResources() override
    {
        UseGameClassesAndResources();
        ObjectFactory& factory = *g_App->m_ObjectFactory;
        factory.SetFactory("SceneGameAbombinableSnowmanBoss",
                           std::make_shared<NodeFactory<Counting<SceneGameAbombinableSnowmanBoss>>>());
        factory.SetFactory("SceneGameIceCubeBoss", std::make_shared<NodeFactory<Counting<SceneGameIceCubeBoss>>>());
        factory.SetFactory("SceneGameCityBoss", std::make_shared<NodeFactory<Counting<SceneGameCityBoss>>>());
        const std::string scratch = TestSupport::MakeScratchDir("freeze-spike-display");
        std::ofstream(scratch + "/standins.xml") << STAND_INS;
        // The strings and tuning values, gathered as the application's start-up does.
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        for (const char* type : {"Integer", "Double", "Float", "Boolean", "String", "Node", "Vector"})
            factory.SetFactory(type, g_App->m_BasicProperties);
        g_App->m_DataManager->AddFile("properties/strings.xml");
        g_App->m_DataManager->AddFile("properties/scenes.xml");
        g_App->m_DataManager->AddFile("properties/dialogs.xml");
        g_App->m_DataManager->AddFile("properties/scenegame.xml");
        g_App->m_DataManager->AddFile(scratch + "/standins.xml");
        g_App->m_DataManager->Reload();
        // The level's end sequences are scripts.
        g_App->m_Lua->RunFile("script/Quarrix.lua", LuaState::RELOADABLE);
        if (g_vLandMapResourceSectionNames.empty())
            for (const char* land : {"scenelandjungle", "scenelandunderwater", "scenelandcity", "scenelandsnow",
                                     "scenelandgarden", "scenelanddesert", "scenelandbomb", "scenelandalien"})
                g_vLandMapResourceSectionNames.push_back(UTF8String(land));

        g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        for (int i = 0; i < QuarrixPlayer::MODE_INTRO_COUNT; ++i)
            m_Profile->SetHideModeIntroDialog(i, true);
        m_Profile->m_CurrentLand = GetParam().land;
        m_Profile->m_MaxUnlockedLand = GetParam().land;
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

class FreezeSpikeDisplay : public DisplayFixture<BossDataFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open(TITLE); }

    // A battle still showing goes with the tree without being deactivated:
    // it leaves the suite's bus first, which the next test's events use.
    void TearDown() override
    {
        if (m_Boss && SuiteWindow::s_Bus)
            SuiteWindow::s_Bus->RemoveMessageListener(m_Boss);
        m_Boss = nullptr;
        DisplayFixture<BossDataFixture>::TearDown();
    }

    // A frame of 20 ms on the manual clock, drawn when asked.
    void Frame(bool draw = true)
    {
        while (Platform::DispatchOneSystemEvent())
        {
        }
        m_Driver.Frame(20);
        m_Manager->OnUpdate(20);
        // Other suites' windows on the same display may take the focus, which
        // pauses the level; the player here would simply resume.
        if (m_Boss && m_Boss->GetDialog("DIALOG_PAUSE"))
        {
            m_Boss->RemoveDialog("DIALOG_PAUSE");
            SceneGameBase::OnDialogMenuOrPauseClosed(m_Boss, nullptr);
        }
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

    void Click(Sprite* sprite)
    {
        ASSERT_FALSE(m_Window.empty());
        const Point_t<float> at = sprite->ToGlobal(sprite->GetWidth() / 2, sprite->GetHeight() / 2);
        const std::string command = "xdotool windowraise " + m_Window + " mousemove --window " + m_Window + " " +
                                    std::to_string(static_cast<int>(at.x)) + " " +
                                    std::to_string(static_cast<int>(at.y)) + " sleep 0.1 click 1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    void FindWindow()
    {
        const std::string window = Capture(std::string("xdotool search --name '^") + TITLE + "$' | head -n 1");
        ASSERT_FALSE(window.empty()) << "xdotool finds the suite's window";
        m_Window = window.substr(0, window.find('\n'));
    }

    // The picture as the window shows it, also kept among the test artefacts.
    static void Keep(const Shot& shot, const std::string& name)
    {
        const std::string saved = shot.Save(name, true);
        const std::string dir = TestSupport::BinaryDir() + "/tests/artefacts";
        fs::create_directories(dir);
        std::error_code ignored;
        fs::copy_file(saved, dir + "/" + name + ".png", fs::copy_options::overwrite_existing, ignored);
    }

    static iCountsAttacks* Counts(Scene* scene) { return dynamic_cast<iCountsAttacks*>(scene); }

    // The battle built from its description and shown at the launch screen's
    // level, the intro confirmed.
    SceneGameBossBase* EnterBattle()
    {
        auto* boss = dynamic_cast<SceneGameBossBase*>(m_Manager->CreateScene(GetParam().scene));
        EXPECT_TRUE(boss && Counts(boss));
        if (!boss)
            return nullptr;
        m_Boss = boss;
        boss->m_Level = 5;
        m_Manager->GotoScene(boss);
        EXPECT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_BOSS_INTRO") != nullptr; }, 100, false));
        FramesUntil([] { return false; }, 50, false);
        if (Dialog* intro = boss->GetDialog("DIALOG_BOSS_INTRO"))
            intro->HandleCommand("BUTTON_OK", nullptr);
        EXPECT_TRUE(FramesUntil([&] { return boss->GetState() == SceneGameBase::STATE_PLAYING; }, 500, false));
        return boss;
    }

    void LoadBattle()
    {
        for (const char* section :
             {"default", "scenemap", "scenegamebase", GetParam().section, GetParam().landSection, "fireworks"})
            Load(section);
    }

    static int Frozen(GameBoardBase* board)
    {
        int n = 0;
        for (int row = 0; row < board->GetRows(); ++row)
            for (int column = 0; column < board->GetColumns(); ++column)
                n += board->GetBlockSprite(row, column)->IsFrozen();
        return n;
    }
    static int Spikes(GameBoardBase* board)
    {
        int n = 0;
        for (int row = 0; row < board->GetRows(); ++row)
            for (int column = 0; column < board->GetColumns(); ++column)
                n += IsAnIcicleBlock(board->GetGridValue(row, column));
        return n;
    }

    std::string m_Window;
    SceneGameBase* m_Boss = nullptr;
};
} // namespace

TEST_P(FreezeSpikeDisplay, TheLaunchButtonStartsTheBattleTheIntroIsConfirmedAndTheFirstAttackIsDrawn)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    LoadBattle();
    SceneMap* map = dynamic_cast<SceneMap*>(m_Manager->CreateScene("SCENE_MAP"));
    ASSERT_TRUE(map);
    m_Manager->GotoScene(map);
    ASSERT_TRUE(FramesUntil([&] { return m_Manager->GetCurrentScene() == map; }, 50));
    FindWindow();
    ASSERT_FALSE(HasFatalFailure());
    auto* button = dynamic_cast<Button*>(map->GetChild(GetParam().button, true));
    ASSERT_TRUE(button);
    // A click another window took is made again.
    SceneGameBossBase* boss = nullptr;
    for (int attempt = 0; attempt < 3 && !boss; ++attempt)
    {
        Click(button);
        FramesUntil([&] { return Counts(m_Manager->GetCurrentScene()) != nullptr; }, 150);
        boss = dynamic_cast<SceneGameBossBase*>(m_Manager->GetCurrentScene());
    }
    ASSERT_TRUE(boss && Counts(boss)) << "the battle starts";
    m_Boss = boss;
    EXPECT_EQ(boss->m_Level, 5) << "at the launch screen's level";

    // The intro drops in; the player confirms it.
    ASSERT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_BOSS_INTRO") != nullptr; }, 100));
    FramesUntil([] { return false; }, 50);
    auto* ok = dynamic_cast<Sprite*>(boss->GetDialog("DIALOG_BOSS_INTRO")->GetChild("BUTTON_OK", true));
    ASSERT_TRUE(ok);
    for (int attempt = 0; attempt < 3 && boss->GetDialog("DIALOG_BOSS_INTRO"); ++attempt)
    {
        Click(ok);
        FramesUntil([&] { return boss->GetDialog("DIALOG_BOSS_INTRO") == nullptr; }, 100);
    }
    ASSERT_FALSE(boss->GetDialog("DIALOG_BOSS_INTRO")) << "confirmed";
    ASSERT_TRUE(FramesUntil([&] { return boss->GetState() == SceneGameBase::STATE_PLAYING; }, 500));
    if (GetParam().versus)
    {
        ASSERT_EQ(boss->GetBoards().size(), 2u);
        auto* lines = boss->GetChild("CONSOLE_LINES_LEFT", true);
        ASSERT_TRUE(lines);
        EXPECT_FALSE(lines->IsVisible()) << "no lines left against the computer";
        ASSERT_TRUE(boss->GetComputerOpponent());
        EXPECT_TRUE(boss->GetComputerOpponent()->IsRunning()) << "the computer plays";
    }

    // Half the timer with its random extra; then the wind-up and the attack.
    GameBoardBase* board = boss->GetBoards().at(0).get();
    ASSERT_TRUE(FramesUntil([&] { return Counts(boss)->m_Attacks > 0; }, 600));
    // The spike's slide ends in 200 ms.
    for (int i = 0; i < 12; ++i)
        Frame();
    if (dynamic_cast<GameBoardCityBoss*>(board))
    {
        EXPECT_GE(Spikes(board), 1) << "a spike hangs from the top";
    }
    else
    {
        EXPECT_GE(Frozen(board), 1) << "ice on blocks";
        if (GetParam().versus)
        {
            EXPECT_EQ(Frozen(boss->GetBoards().at(1).get()), 0) << "the computer's board is never attacked";
        }
    }
    const Shot shot;
    Keep(shot, std::string("boss-") + GetParam().name + "-attack");
    // The boss stands drawn where its sprite is (its attack has played out
    // before the 480 ms delay ends): not the backdrop's black.
    Sprite* sprite = boss->GetBossSprite(boss->GetCurrentBossAnimationState());
    ASSERT_TRUE(sprite && sprite->IsVisible());
    int lit = 0;
    const int left = static_cast<int>(sprite->GetScreenX()), top = static_cast<int>(sprite->GetScreenY());
    for (int y = std::max(top, 0); y < std::min(top + 150, HEIGHT); y += 2)
        for (int x = std::max(left, 0); x < std::min(left + 150, WIDTH); x += 2)
        {
            const Rgb c = shot.At(x, y);
            lit += c.r + c.g + c.b > 60;
        }
    EXPECT_GT(lit, 500) << "the boss";
}

TEST_P(FreezeSpikeDisplay, APlayerClickingTheBiggestGroupWinsThroughTheRainToTheLevelCompleteDialog)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    LoadBattle();
    SceneGameBossBase* boss = EnterBattle();
    ASSERT_TRUE(boss);
    GameBoardBase* board = boss->GetBoards().at(0).get();
    // A click on the biggest group every 300 ms, for at most ten minutes of play.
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
    ASSERT_EQ(boss->GetState(), SceneGameBase::STATE_LEVEL_COMPLETE) << "the level is won";
    EXPECT_GT(Counts(boss)->m_Attacks, 0) << "the boss attacked meanwhile";
    EXPECT_GT(boss->GetScore(), 0) << "by clearing groups";

    ASSERT_TRUE(FramesUntil([&] { return boss->GetChild("OTJ_BACKGROUND", true) != nullptr; }, 1000, false));
    ASSERT_TRUE(FramesUntil([&] { return boss->GetChild("OTJ_BLOCK_SPIN_0", true) != nullptr; }, 500, false))
        << "the rain";
    FramesUntil([] { return false; }, 250, false);  // 5 s into the rain
    Frame();
    Keep(Shot(), std::string("boss-") + GetParam().name + "-victory-rain");
    ASSERT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_COMPLETE_B") != nullptr; }, 400, false));
    FramesUntil([] { return false; }, 50);
    Keep(Shot(), std::string("boss-") + GetParam().name + "-level-complete");
}

TEST_P(FreezeSpikeDisplay, APlayerWhoOnlyPushesRowsReachesTheScoreTableAndTheRetryDialog)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    g_App->m_HighScoreManager = std::make_shared<HighScoreManager>("quarrix-freeze-spike-test", false, "1");
    LoadBattle();
    SceneGameBossBase* boss = EnterBattle();
    ASSERT_TRUE(boss);
    for (int frame = 0; frame < 3000 && boss->GetState() == SceneGameBase::STATE_PLAYING; ++frame)
    {
        if (frame % 6 == 0)
            boss->OnSpaceBarPressed();
        Frame(frame % 25 == 0);
    }
    ASSERT_EQ(boss->GetState(), SceneGameBase::STATE_GAME_OVER);
    ASSERT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_HIGHSCORES") != nullptr; }, 500, false));
    FramesUntil([] { return false; }, 50);
    Keep(Shot(), std::string("boss-") + GetParam().name + "-score-table");
    boss->RemoveDialog("DIALOG_HIGHSCORES");
    boss->HandleCommand(DialogHighScore::COMMAND_CLOSED, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_RETRY") != nullptr; }, 200));
    EXPECT_EQ(boss->GetCurrentBossAnimationState(), SceneGameBossBase::BOSS_HAPPY);
}

INSTANTIATE_TEST_SUITE_P(Battles, FreezeSpikeDisplay, ::testing::ValuesIn(BATTLES),
                         [](const ::testing::TestParamInfo<Battle>& info) { return std::string(info.param.name); });

// Against the snowman the player wins when the computer's board overflows.
class SnowmanVersusDisplay : public FreezeSpikeDisplay
{
};

TEST_P(SnowmanVersusDisplay, TheComputersBoardFilledByPushesEndsInVictory)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    LoadBattle();
    SceneGameBossBase* boss = EnterBattle();
    ASSERT_TRUE(boss);
    ASSERT_EQ(boss->GetBoards().size(), 2u);
    GameBoardBase* computer = boss->GetBoards().at(1).get();
    ASSERT_TRUE(computer->IsAI());
    for (int frame = 0; frame < 3000 && boss->GetState() == SceneGameBase::STATE_PLAYING; ++frame)
    {
        if (frame % 6 == 0)
            computer->PushUpRowFromSpaceBar();
        Frame(frame % 25 == 0);
    }
    ASSERT_EQ(boss->GetState(), SceneGameBase::STATE_LEVEL_COMPLETE) << "the computer's overflow is the player's win";
    ASSERT_TRUE(FramesUntil([&] { return boss->GetChild("OTJ_BLOCK_SPIN_0", true) != nullptr; }, 1500, false))
        << "the rain";
}

INSTANTIATE_TEST_SUITE_P(Snowman, SnowmanVersusDisplay, ::testing::Values(BATTLES[0]),
                         [](const ::testing::TestParamInfo<Battle>& info) { return std::string(info.param.name); });
