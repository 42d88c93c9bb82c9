// The blockodile battle as a developer starts it, on the game's own data and
// art in the suite's window (the profile stands on land 1): a click made by
// xdotool on the launch screen starts it and confirms the boss intro, and the
// boss's spike is drawn; a seeded player clicking the biggest group wins
// through the victory's rain to the level complete dialog; a player who only
// pushes rows with the space bar reaches the score table and the retry dialog;
// the computer's board filled by pushes ends in victory. Pictures are kept in
// build/tests/artefacts/.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
#include "main/QuarrixApp.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "math/Random.h"
#include "platform/Platform.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceSection.h"
#include "script/LuaState.h"
#include "main/GameBoardBlockodile.h"
#include "scenes/SceneGameBlockodileBoss.h"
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
const char* const TITLE = "Quarrix blockodile battle";

// A transition that does not wait for sections, which the test loads itself.
const char* const STAND_INS = R"(<?xml version="1.0" encoding="utf-8" ?>
<root><Node id="scenes">
  <FadeBlackTransition id="TRANSITION_TIP" wait="false" />
</Node></root>
)";

// The real battle; its attacks are counted, with the boards' lifts.
class CountingBlockodile : public SceneGameBlockodileBoss
{
public:
    void DoBossAttack() override
    {
        ++m_Attacks;
        SceneGameBlockodileBoss::DoBossAttack();
    }
    void AnimateBossAttack(int board, Point_t<float> where) override
    {
        ++m_Spikes;
        m_AttackedBoards.push_back(board);
        SceneGameBlockodileBoss::AnimateBossAttack(board, where);
    }
    int m_Attacks = 0;
    int m_Spikes = 0;
    std::vector<int> m_AttackedBoards;
};

class BlockodileDataFixture : public GameDataBoardFixture
{
protected:
    void SetUpResources() override
    {
        UseGameClassesAndResources();
        ObjectFactory& factory = *g_App->m_ObjectFactory;
        factory.SetFactory("SceneGameBlockodileBoss", std::make_shared<NodeFactory<CountingBlockodile>>());
        const std::string scratch = TestSupport::MakeScratchDir("blockodile-display");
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
        m_Profile->m_CurrentLand = 1;
        m_Profile->m_MaxUnlockedLand = 1;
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

class BlockodileDisplay : public DisplayFixture<BlockodileDataFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open(TITLE); }

    // A frame of 20 ms on the manual clock, drawn when asked.
    void Frame(bool draw = true)
    {
        while (Platform::DispatchOneSystemEvent())
        {
        }
        m_Driver.Frame(20);
        m_Manager->OnUpdate(20);
        m_Elapsed += 20;
        // Other suites' windows on the same display may take the focus, which
        // pauses the level; the player here would simply resume.
        if (m_Boss && m_Boss->GetDialog("DIALOG_PAUSE"))
        {
            m_Boss->RemoveDialog("DIALOG_PAUSE");
            SceneGameBase::OnDialogMenuOrPauseClosed(m_Boss, nullptr);
        }
        // A pause that came while the intro was open is not resumed by the
        // pause dialog's close; the player would pause and resume once more.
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

    // The battle built from its description and shown, the intro confirmed.
    CountingBlockodile* EnterBattle()
    {
        auto* boss = dynamic_cast<CountingBlockodile*>(m_Manager->CreateScene("SCENE_GAME_BLOCKODILE_BOSS"));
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

    void LoadBattle()
    {
        for (const char* section : {"default", "scenemap", "scenegamebase", "scenegameblockodileboss",
                                    "scenelandjungle", "fireworks"})
            Load(section);
    }

    // Each column's number of blocks in the field.
    static std::vector<int> Heights(GameBoardBase* board)
    {
        std::vector<int> heights;
        for (int column = 0; column < board->GetColumns(); ++column)
        {
            int n = 0;
            for (int row = 1; row < board->GetRows(); ++row)
                n += board->GetGridValue(row, column) != BLOCK_EMPTY;
            heights.push_back(n);
        }
        return heights;
    }

    std::string m_Window;
    SceneGameBase* m_Boss = nullptr;
    int m_Elapsed = 0;
};
} // namespace

TEST_F(BlockodileDisplay, TheLaunchButtonStartsTheBattleTheIntroIsConfirmedAndTheBossLiftsThreeColumns)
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
    auto* button = dynamic_cast<Button*>(map->GetChild("BUTTON_PLAY_BLOCKODILE_BOSS", true));
    ASSERT_TRUE(button);
    // A click another window took is made again.
    CountingBlockodile* boss = nullptr;
    for (int attempt = 0; attempt < 3 && !boss; ++attempt)
    {
        Click(button);
        FramesUntil([&] { return dynamic_cast<CountingBlockodile*>(m_Manager->GetCurrentScene()) != nullptr; }, 150);
        boss = dynamic_cast<CountingBlockodile*>(m_Manager->GetCurrentScene());
    }
    ASSERT_TRUE(boss) << "the battle starts";
    m_Boss = boss;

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
    ASSERT_TRUE(FramesUntil([&] { return boss->GetState() == SceneGameBase::STATE_PLAYING; }, 500))
        << "state " << boss->GetState() << ", dialogs open: " << (boss->GetDialog("DIALOG_PAUSE") != nullptr)
        << (boss->GetDialog("DIALOG_MENU") != nullptr);

    // Both boards, the player's on the left; the computer plays the right one.
    ASSERT_EQ(boss->GetBoards().size(), 2u);
    auto* player = dynamic_cast<GameBoardBlockodile*>(boss->GetBoards()[0].get());
    GameBoardBase* computer = boss->GetBoards()[1].get();
    ASSERT_TRUE(player);
    EXPECT_TRUE(computer->IsAI());
    EXPECT_LT(player->GetScreenX(), computer->GetScreenX());
    EXPECT_TRUE(boss->IsComputerOpponentActive());
    GameNode* lines = boss->GetChild("CONSOLE_LINES_LEFT", true);
    ASSERT_TRUE(lines);
    EXPECT_FALSE(lines->IsVisible());

    // 9000 ms with up to 4000 more, halved; then the wind-up and the attack.
    m_Elapsed = 0;
    std::vector<int> before = Heights(player);
    ASSERT_TRUE(FramesUntil(
        [&] {
            if (boss->m_Attacks > 0)
                return true;
            before = Heights(player);
            return false;
        },
        600));
    EXPECT_GE(m_Elapsed, 4500 + 1120 + 200) << "half the base time, the wind-up and the particle's delay";
    EXPECT_LE(m_Elapsed, 6500 + 320 + 1120 + 200 + 40);
    ASSERT_TRUE(FramesUntil([&] { return boss->m_Spikes > 0; }, 100)) << "a busy board is spiked on a retry";
    EXPECT_EQ(boss->m_AttackedBoards, std::vector<int>{0}) << "only the player's board";
    // Three neighbouring columns rose; none other changed.
    const std::vector<int> after = Heights(player);
    int risen = 0, first = -1;
    for (size_t column = 0; column < after.size(); ++column)
        if (after[column] > before[column])
        {
            risen += 1;
            if (first < 0)
                first = static_cast<int>(column);
        }
    EXPECT_EQ(risen, 3) << "three lifted columns";
    EXPECT_GE(first, 0);
    EXPECT_LE(first + 2, player->GetColumns() - 2) << "never the rightmost column";
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_FALSE(player->GetSpikeBlocks().size() > 0) << "the rise is over";
    const Shot shot;
    Keep(shot, "boss-blockodile-attack");
    // The boss stands on the right, drawn: green pixels in its frame.
    Sprite* sprite = boss->GetBossSprite(SceneGameBossBase::BOSS_ATTACK);
    if (!sprite || !sprite->IsVisible())
        sprite = boss->GetBossSprite(SceneGameBossBase::BOSS_IDLE);
    ASSERT_TRUE(sprite);
    int green = 0;
    const int left = static_cast<int>(sprite->GetScreenX()), top = static_cast<int>(sprite->GetScreenY());
    for (int y = top; y < top + 230; y += 2)
        for (int x = left; x < std::min(left + 230, WIDTH); x += 2)
        {
            const Rgb c = shot.At(x, y);
            green += c.g > 110 && c.g > c.r + 30 && c.g > c.b + 30;
        }
    EXPECT_GT(green, 500) << "the blockodile";
}

TEST_F(BlockodileDisplay, APlayerClickingTheBiggestGroupWinsThroughTheRainToTheLevelCompleteDialog)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    LoadBattle();
    CountingBlockodile* boss = EnterBattle();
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
    EXPECT_GT(boss->m_Spikes, 0) << "the boss attacked meanwhile";
    EXPECT_GT(boss->GetScore(), 0) << "by clearing groups";

    ASSERT_TRUE(FramesUntil([&] { return boss->GetChild("OTJ_BACKGROUND", true) != nullptr; }, 1000, false));
    ASSERT_TRUE(FramesUntil([&] { return boss->GetChild("OTJ_BLOCK_SPIN_0", true) != nullptr; }, 500, false))
        << "the rain";
    FramesUntil([] { return false; }, 250, false);  // 5 s into the rain
    Frame();
    Keep(Shot(), "boss-blockodile-victory-rain");
    ASSERT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_COMPLETE_B") != nullptr; }, 400, false));
    FramesUntil([] { return false; }, 50);
    Keep(Shot(), "boss-blockodile-level-complete");
}

TEST_F(BlockodileDisplay, APlayerWhoOnlyPushesRowsReachesTheScoreTableAndTheRetryDialog)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    g_App->m_HighScoreManager = std::make_shared<HighScoreManager>("quarrix-blockodile-test", false, "1");
    LoadBattle();
    CountingBlockodile* boss = EnterBattle();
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
    Keep(Shot(), "boss-blockodile-score-table");
    boss->RemoveDialog("DIALOG_HIGHSCORES");
    boss->HandleCommand(DialogHighScore::COMMAND_CLOSED, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_RETRY") != nullptr; }, 200));
    EXPECT_EQ(boss->GetCurrentBossAnimationState(), SceneGameBossBase::BOSS_HAPPY);
}

TEST_F(BlockodileDisplay, TheComputersBoardFilledByPushesEndsInVictory)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    LoadBattle();
    CountingBlockodile* boss = EnterBattle();
    ASSERT_TRUE(boss);
    GameBoardBase* computer = boss->GetBoards().at(1).get();
    ASSERT_TRUE(computer->IsAI());
    for (int frame = 0; frame < 3000 && boss->GetState() == SceneGameBase::STATE_PLAYING; ++frame)
    {
        if (frame % 3 == 0)
            computer->PushUpRowFromSpaceBar();
        Frame(frame % 25 == 0);
    }
    ASSERT_EQ(boss->GetState(), SceneGameBase::STATE_LEVEL_COMPLETE) << "the computer's loss is the player's win";
    ASSERT_TRUE(FramesUntil([&] { return boss->GetChild("OTJ_BACKGROUND", true) != nullptr; }, 1000, false))
        << "the victory";
    EXPECT_NE(boss->GetCurrentBossAnimationState(), SceneGameBossBase::BOSS_HAPPY);
}
