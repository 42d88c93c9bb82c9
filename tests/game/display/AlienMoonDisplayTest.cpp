// The alien and moon battles as a developer starts them, on the game's own
// data and art in the suite's window (the profile stands on the boss's land):
// a click made by xdotool on the launch screen starts each and confirms the
// boss intro, and the first attack is kept as a picture (a slimed block; the
// darkness with its hole under a pointer xdotool moved, read back from the
// window); a seeded player clicking the biggest group wins through the
// victory to the level complete dialog; a player who only pushes rows with
// the space bar reaches the score table and the retry dialog. Pictures are
// kept in build/tests/artefacts/.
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

#include <unistd.h>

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
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "main/GameBoardAlienBoss.h"
#include "scenes/SceneGameAlienBoss.h"
#include "scenes/SceneGameMoonBoss.h"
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
// With the process's id: ctest runs the tests side by side on one display,
// and xdotool must find this process's window, not a sibling's.
const std::string& Title()
{
    static const std::string title = "Quarrix alien and moon battles " + std::to_string(getpid());
    return title;
}

// A transition that does not wait for sections, which the test loads itself.
const char* const STAND_INS = R"(<?xml version="1.0" encoding="utf-8" ?>
<root><Node id="scenes">
  <FadeBlackTransition id="TRANSITION_TIP" wait="false" />
</Node></root>
)";

// The real battles; their attacks are counted.
class CountingAlien : public SceneGameAlienBoss
{
public:
    void DoBossAttack() override
    {
        ++m_Attacks;
        SceneGameAlienBoss::DoBossAttack();
    }
    int m_Attacks = 0;
};

class CountingMoon : public SceneGameMoonBoss
{
public:
    void DoBossAttack() override
    {
        ++m_Attacks;
        SceneGameMoonBoss::DoBossAttack();
    }
    int m_Attacks = 0;
};

// What tells the two battles apart.
struct Battle
{
    const char* scene;
    const char* button;
    const char* section;
    const char* landSection;
    int land;
    const char* picture;  // the artefacts' prefix
};
const Battle ALIEN = {"SCENE_GAME_ALIEN_BOSS", "BUTTON_PLAY_ALIEN_BOSS", "scenegamealienboss", "scenelandalien", 8,
                      "boss-alien"};
const Battle MOON = {"SCENE_GAME_MOON_BOSS", "BUTTON_PLAY_MOON_BOSS", "scenegamemoonboss", "scenelanddesert", 6,
                     "boss-moon"};

class AlienMoonDataFixture : public GameDataBoardFixture
{
protected:
    void SetUpResources() override
    {
        UseGameClassesAndResources();
        ObjectFactory& factory = *g_App->m_ObjectFactory;
        factory.SetFactory("SceneGameAlienBoss", std::make_shared<NodeFactory<CountingAlien>>());
        factory.SetFactory("SceneGameMoonBoss", std::make_shared<NodeFactory<CountingMoon>>());
        const std::string scratch = TestSupport::MakeScratchDir("alien-moon-display");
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
            for (const char* land : {"scenelandjungle", "scenelandunderwater", "scenelandcity", "scenelandsnow",
                                     "scenelandgarden", "scenelanddesert", "scenelandbomb", "scenelandalien"})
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
        // The battles joined the suite's bus, which outlives them; the next
        // test's pointer moves must not reach them.
        if (SuiteWindow::s_Bus)
            for (SceneGameBase* scene : m_Battles)
                SuiteWindow::s_Bus->RemoveMessageListener(scene);
        m_Battles.clear();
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
    std::vector<SceneGameBase*> m_Battles;
};

class AlienMoonDisplay : public DisplayFixture<AlienMoonDataFixture>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open(Title()); }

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

    void Xdotool(const std::string& what)
    {
        ASSERT_FALSE(m_Window.empty());
        const std::string command = "xdotool windowraise " + m_Window + " " + what;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    void MoveTo(int x, int y)
    {
        Xdotool("mousemove --window " + m_Window + " " + std::to_string(x) + " " + std::to_string(y));
    }

    void Click(Sprite* sprite)
    {
        const Point_t<float> at = sprite->ToGlobal(sprite->GetWidth() / 2, sprite->GetHeight() / 2);
        Xdotool("mousemove --window " + m_Window + " " + std::to_string(static_cast<int>(at.x)) + " " +
                std::to_string(static_cast<int>(at.y)) + " sleep 0.1 click 1");
    }

    void FindWindow()
    {
        const std::string window = Capture("xdotool search --name '^" + Title() + "$' | head -n 1");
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
        for (const char* section : {"default", "scenemap", "scenegamebase", battle.section, battle.landSection,
                                    "fireworks"})
            Load(section);
    }

    // The launch screen's button clicked by xdotool, the intro confirmed the same way.
    template <class Boss>
    Boss* LaunchByClicks(const Battle& battle)
    {
        SceneMap* map = dynamic_cast<SceneMap*>(m_Manager->CreateScene("SCENE_MAP"));
        EXPECT_TRUE(map);
        if (!map)
            return nullptr;
        m_Manager->GotoScene(map);
        EXPECT_TRUE(FramesUntil([&] { return m_Manager->GetCurrentScene() == map; }, 50));
        FindWindow();
        if (HasFatalFailure())
            return nullptr;
        auto* button = dynamic_cast<Button*>(map->GetChild(battle.button, true));
        EXPECT_TRUE(button);
        if (!button)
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
        m_Battles.push_back(boss);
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
        // Under load the level's start sequence takes longer than its clock says.
        EXPECT_TRUE(FramesUntil([&] { return boss->GetState() == SceneGameBase::STATE_PLAYING; }, 1500));
        return boss;
    }

    // The battle built from its description and shown, the intro confirmed in code.
    template <class Boss>
    Boss* EnterBattle(const Battle& battle)
    {
        auto* boss = dynamic_cast<Boss*>(m_Manager->CreateScene(battle.scene));
        EXPECT_TRUE(boss);
        if (!boss)
            return nullptr;
        m_Boss = boss;
        m_Battles.push_back(boss);
        m_Manager->GotoScene(boss);
        EXPECT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_BOSS_INTRO") != nullptr; }, 100, false));
        FramesUntil([] { return false; }, 50, false);
        if (Dialog* intro = boss->GetDialog("DIALOG_BOSS_INTRO"))
            intro->HandleCommand("BUTTON_OK", nullptr);
        EXPECT_TRUE(FramesUntil([&] { return boss->GetState() == SceneGameBase::STATE_PLAYING; }, 500, false));
        return boss;
    }

    // The player's boards: the alien's first, the moon's four.
    template <class Boss>
    void PlayBiggestGroups(Boss* boss, int playerBoards)
    {
        // A click on the biggest group of each of the player's boards every 300 ms, for at most ten minutes.
        for (int frame = 0; frame < 30000 && boss->GetState() == SceneGameBase::STATE_PLAYING; ++frame)
        {
            if (frame % 15 == 0)
                for (int i = 0; i < playerBoards; ++i)
                {
                    GameBoardBase* board = boss->GetBoards().at(i).get();
                    Point_t<int> cell;
                    if (board->FindBiggestGroup(cell) > 1)
                        board->SimulateClick(board->GetScreenCoordinatesFromRowColumn(cell.y, cell.x, true));
                }
            Frame(frame % 25 == 0);
        }
    }

    template <class Boss>
    void WinThroughTheVictory(Boss* boss, const Battle& battle, int playerBoards)
    {
        PlayBiggestGroups(boss, playerBoards);
        ASSERT_EQ(boss->GetState(), SceneGameBase::STATE_LEVEL_COMPLETE) << "the level is won";
        EXPECT_GT(boss->m_Attacks, 0) << "the boss attacked meanwhile";
        EXPECT_GT(boss->GetScore(), 0) << "by clearing groups";
        ASSERT_TRUE(FramesUntil([&] { return boss->GetChild("OTJ_BACKGROUND", true) != nullptr; }, 1000, false));
        ASSERT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_COMPLETE_B") != nullptr; }, 1500, false));
        FramesUntil([] { return false; }, 50);
        Keep(Shot(), std::string(battle.picture) + "-level-complete");
    }

    template <class Boss>
    void LoseByPushingRows(Boss* boss, const Battle& battle)
    {
        for (int frame = 0; frame < 3000 && boss->GetState() == SceneGameBase::STATE_PLAYING; ++frame)
        {
            if (frame % 6 == 0)
                boss->OnSpaceBarPressed();
            Frame(frame % 25 == 0);
        }
        ASSERT_EQ(boss->GetState(), SceneGameBase::STATE_GAME_OVER);
        ASSERT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_HIGHSCORES") != nullptr; }, 500, false));
        FramesUntil([] { return false; }, 50);
        Keep(Shot(), std::string(battle.picture) + "-score-table");
        boss->RemoveDialog("DIALOG_HIGHSCORES");
        boss->HandleCommand(DialogHighScore::COMMAND_CLOSED, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_RETRY") != nullptr; }, 200));
        EXPECT_EQ(boss->GetCurrentBossAnimationState(), SceneGameBossBase::BOSS_HAPPY);
    }

    static int SlimedBlocks(GameBoardBase* board)
    {
        int n = 0;
        for (int row = 0; row < board->GetRows(); ++row)
            for (int column = 0; column < board->GetColumns(); ++column)
                n += board->GetGridValue(row, column) == BLOCK_SLIMED;
        return n;
    }

    // The darkness's alpha in memory at a screen pixel.
    static int DarknessAlpha(SceneGameMoonBoss* moon, int x, int y)
    {
        const std::shared_ptr<ImageFrame> frame = moon->GetDarkOverlayDest()->GetFrame(0);
        ImageData* data = frame->GetImageData().get();
        const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(
                                                                data->GetPixelData()) +
                                                            static_cast<size_t>(y + frame->GetY()) * data->GetPitch());
        return static_cast<int>(row[x + frame->GetX()] >> 24);
    }

    std::string m_Window;
    SceneGameBase* m_Boss = nullptr;
};
} // namespace

TEST_F(AlienMoonDisplay, TheAlienStartsFromTheLaunchScreenAndSlimesABlockOfThePlayersBoardOnly)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    LoadBattle(ALIEN);
    CountingAlien* boss = LaunchByClicks<CountingAlien>(ALIEN);
    ASSERT_TRUE(boss);
    ASSERT_EQ(boss->GetBoards().size(), 2u);
    EXPECT_FALSE(boss->GetBoards()[0]->IsAI());
    EXPECT_TRUE(boss->GetBoards()[1]->IsAI());
    ASSERT_TRUE(FramesUntil([&] { return boss->m_Attacks > 0; }, 1500));
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_GE(SlimedBlocks(boss->GetBoards()[0].get()), 1) << "a block slimed";
    EXPECT_EQ(SlimedBlocks(boss->GetBoards()[1].get()), 0) << "never the opponent's";
    Keep(Shot(), "boss-alien-attack");
}

TEST_F(AlienMoonDisplay, TheMoonStartsFromTheLaunchScreenAndItsDarknessHasAHoleUnderThePointer)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    LoadBattle(MOON);
    CountingMoon* boss = LaunchByClicks<CountingMoon>(MOON);
    ASSERT_TRUE(boss);
    ASSERT_EQ(boss->GetBoards().size(), 4u);
    for (const auto& board : boss->GetBoards())
    {
        EXPECT_EQ(board->GetRows(), 14);
        EXPECT_EQ(board->GetColumns(), 12);
    }
    ASSERT_TRUE(boss->GetDarkOverlayDest());
    ASSERT_TRUE(FramesUntil([&] { return boss->IsDark(); }, 1500)) << "the moon attacks";
    // The pointer over the first board's middle, moved by xdotool.
    const Point_t<float> middle = boss->GetBoards()[0]->GetScreenCoordinatesFromRowColumn(7, 6, true);
    const int px = static_cast<int>(middle.x), py = static_cast<int>(middle.y);
    MoveTo(px, py);
    // The X server may pass the motion on late when the machine is busy, and a
    // pause dialog opened by another suite's window swallows it, so the wait
    // is in wall time without advancing the darkness, and the move is repeated.
    bool holeLit = false;
    for (int attempt = 0; attempt < 3 && !holeLit; ++attempt)
    {
        if (attempt > 0)
        {
            Frame();
            MoveTo(px + 8, py + 8);
            MoveTo(px, py);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (!(holeLit = DarknessAlpha(boss, px, py) == 0) && std::chrono::steady_clock::now() < until)
        {
            while (Platform::DispatchOneSystemEvent())
            {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ASSERT_TRUE(holeLit) << "the hole follows the pointer";
    for (int i = 0; i < 10; ++i)
        Frame();
    ASSERT_TRUE(boss->IsDark());
    // In memory: the mask's clear middle under the pointer, the whole darkness far away.
    const int far = DarknessAlpha(boss, 900, 700);
    EXPECT_GT(far, 200);
    EXPECT_EQ(DarknessAlpha(boss, px, py), 0);
    // On screen: lit blocks under the pointer, near black far from it on the fourth board.
    const Shot shot;
    Keep(shot, "boss-moon-darkness");
    const Point_t<float> away = boss->GetBoards()[3]->GetScreenCoordinatesFromRowColumn(3, 6, true);
    const Rgb under = shot.At(px, py);
    const Rgb dark = shot.At(static_cast<int>(away.x), static_cast<int>(away.y));
    // At alpha 0.92 a bright block still lends the darkness a little colour.
    EXPECT_GT(under.r + under.g + under.b, 120) << "a block shows through the hole";
    EXPECT_LT(dark.r + dark.g + dark.b, 100) << "the darkness elsewhere";
    EXPECT_GT(under.r + under.g + under.b, 3 * (dark.r + dark.g + dark.b));
    // The boss stays over the darkness.
    Sprite* sprite = boss->GetBossSprite(boss->GetCurrentBossAnimationState());
    ASSERT_TRUE(sprite && sprite->IsVisible());
    int lit = shot.Lit(static_cast<int>(sprite->GetScreenX()) + 64, static_cast<int>(sprite->GetScreenY()) + 64,
                       static_cast<int>(sprite->GetScreenX()) + 192, static_cast<int>(sprite->GetScreenY()) + 192);
    EXPECT_GT(lit, 2000) << "the moon drawn above its darkness";
}

TEST_F(AlienMoonDisplay, APlayerClickingTheBiggestGroupBeatsTheAlien)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    LoadBattle(ALIEN);
    CountingAlien* boss = EnterBattle<CountingAlien>(ALIEN);
    ASSERT_TRUE(boss);
    WinThroughTheVictory(boss, ALIEN, 1);
}

TEST_F(AlienMoonDisplay, APlayerClickingTheBiggestGroupsBeatsTheMoon)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    LoadBattle(MOON);
    CountingMoon* boss = EnterBattle<CountingMoon>(MOON);
    ASSERT_TRUE(boss);
    WinThroughTheVictory(boss, MOON, 4);
    EXPECT_FALSE(boss->IsDark());
}

TEST_F(AlienMoonDisplay, APlayerWhoOnlyPushesRowsLosesToTheAlienAndToTheMoon)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    g_App->m_HighScoreManager = std::make_shared<HighScoreManager>("quarrix-alien-moon-test", false, "1");
    LoadBattle(ALIEN);
    CountingAlien* alien = EnterBattle<CountingAlien>(ALIEN);
    ASSERT_TRUE(alien);
    LoseByPushingRows(alien, ALIEN);
    if (HasFatalFailure())
        return;
    LoadBattle(MOON);
    CountingMoon* moon = EnterBattle<CountingMoon>(MOON);
    ASSERT_TRUE(moon);
    LoseByPushingRows(moon, MOON);
}
