#pragma once

// The boss battles as a developer starts them, on the game's own data and art
// in a suite's window: the launch screen's button and the boss intro clicked
// by xdotool, or the battle built and its intro confirmed in code; a seeded
// player clicking the biggest groups, or one who only pushes rows. Pictures
// are kept in build/tests/artefacts/.

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "dialogs/DialogHighScore.h"
#include "framework/GameView.h"
#include "framework/SceneManager.h"
#include "game/display/KeptShot.h"
#include "game/display/WindowInputFixture.h"
#include "input/InputHandler.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "io/HighScoreManager.h"
#include "io/PlayerManager.h"
#include "main/GameBoardBase.h"
#include "main/QuarrixApp.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "math/Random.h"
#include "platform/Platform.h"
#include "scenes/SceneGameBossBase.h"
#include "scenes/SceneMap.h"
#include "script/LuaState.h"
#include "sprite/Button.h"
#include "sprite/Dialog.h"
#include "support/TestSupport.h"
#include "utils/GameConstants.h"

namespace BossTest
{
using namespace TZ2;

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

inline int Attacks(Scene* scene)
{
    auto* counts = dynamic_cast<iCountsAttacks*>(scene);
    return counts ? counts->m_Attacks : 0;
}

// One battle as the tests start it; name is the pictures' middle part.
struct Battle
{
    const char* name;
    const char* scene;
    const char* button;
    int land;
    const char* section;
    const char* landSection;
};

inline void PrintTo(const Battle& battle, std::ostream* out) { *out << battle.name; }

// The cells of a board for which the test holds.
inline int CountCells(GameBoardBase* board, const std::function<bool(int row, int column)>& test)
{
    int n = 0;
    for (int row = 0; row < board->GetRows(); ++row)
        for (int column = 0; column < board->GetColumns(); ++column)
            n += test(row, column);
    return n;
}

class BattleData : public WindowInputFixture
{
protected:
    // Each suite puts its counting battles in place of the game's classes.
    virtual void RegisterBattles(ObjectFactory& factory) = 0;

    void SetUpResources() override
    {
        UseGameClassesAndResources();
        ObjectFactory& factory = *g_App->m_ObjectFactory;
        RegisterBattles(factory);
        // A transition that does not wait for sections, which the tests load themselves.
        const std::string scratch = TestSupport::MakeScratchDir("boss-display");
        std::ofstream(scratch + "/standins.xml") << R"(<?xml version="1.0" encoding="utf-8" ?>
<root><Node id="scenes">
  <FadeBlackTransition id="TRANSITION_TIP" wait="false" />
</Node></root>
)";
        // The strings and tuning values, gathered as the application's start-up does.
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        for (const char* type : {"Integer", "Double", "Float", "Boolean", "String", "Node", "Vector"})
            factory.SetFactory(type, g_App->m_BasicProperties);
        for (const char* file :
             {"properties/strings.xml", "properties/scenes.xml", "properties/dialogs.xml", "properties/scenegame.xml"})
            g_App->m_DataManager->AddFile(file);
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
        g_App->m_PlayerManager->AddPlayer(m_Profile);
        Random::CreateInstance(20261218);
    }

    void TearDown() override
    {
        if (g_App)
            g_App->m_HighScoreManager.reset();
        WindowInputFixture::TearDown();
        m_Battles.clear();
    }

    // The battles, built apart from the scene manager, join the bus too.
    std::vector<iMessageListener*> ListenersOnTheBus() override
    {
        std::vector<iMessageListener*> listeners = WindowInputFixture::ListenersOnTheBus();
        listeners.insert(listeners.end(), m_Battles.begin(), m_Battles.end());
        return listeners;
    }

    std::vector<SceneGameBase*> m_Battles;
};

class BattleDisplay : public DisplayFixture<BattleData>
{
protected:
    // With the process's id: ctest runs suites side by side on one display,
    // and xdotool must find this process's window, not a sibling's.
    static void OpenWindow(const std::string& name)
    {
        s_Title = name + " " + std::to_string(getpid());
        SuiteWindow::Open(s_Title);
    }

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
        if (draw)
            DrawTree(m_Driver, Color(0xFF000000u));
    }

    // Frames until the condition holds, at most the frames given; true when it did.
    bool FramesUntil(const std::function<bool()>& condition, int frames, bool draw = true)
    {
        return TestSupport::WaitFor(condition, [this, draw] { Frame(draw); }, frames);
    }

    // The picture as the window shows it, also kept among the test artefacts.
    static void Keep(const Shot& shot, const std::string& name) { KeepShot(shot, name, true); }

    static std::string Picture(const Battle& battle, const char* what)
    {
        return std::string("boss-") + battle.name + "-" + what;
    }

    // The profile on the boss's land, the battle's sections loaded.
    void LoadBattle(const Battle& battle)
    {
        m_Profile->m_CurrentLand = battle.land;
        m_Profile->m_MaxUnlockedLand = battle.land;
        for (const char* section :
             {"default", "scenemap", "scenegamebase", battle.section, battle.landSection, "fireworks"})
            Load(section);
    }

    // The launch screen's button clicked by xdotool, the intro confirmed the
    // same way once it has dropped in.
    template <class Boss>
    Boss* LaunchByClicks(const Battle& battle)
    {
        LoadBattle(battle);
        SceneMap* map = dynamic_cast<SceneMap*>(m_Manager->CreateScene("SCENE_MAP"));
        EXPECT_TRUE(map);
        if (!map)
            return nullptr;
        m_Manager->GotoScene(map);
        EXPECT_TRUE(FramesUntil([&] { return m_Manager->GetCurrentScene() == map && map->IsActive(); }, 50));
        EXPECT_TRUE(UseWindowInput());
        if (::testing::Test::HasFailure())
            return nullptr;
        auto* button = dynamic_cast<Button*>(map->GetChild(battle.button, true));
        EXPECT_TRUE(button) << battle.button;
        if (!button)
            return nullptr;
        EXPECT_TRUE(ClickOn(button));
        // Through the transition's fade to black and back.
        Boss* boss = nullptr;
        EXPECT_TRUE(FramesUntil([&] { return (boss = dynamic_cast<Boss*>(m_Manager->GetCurrentScene())) != nullptr; },
                                500))
            << "the battle starts";
        if (!boss)
            return nullptr;
        m_Boss = boss;
        m_Battles.push_back(boss);
        EXPECT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_BOSS_INTRO") != nullptr; }, 100));
        // It drops in for 650 ms; its OK is clicked where it rests.
        FramesUntil([] { return false; }, 50);
        Dialog* intro = boss->GetDialog("DIALOG_BOSS_INTRO");
        GameNode* ok = intro ? intro->GetChild("BUTTON_OK", true) : nullptr;
        EXPECT_TRUE(ok && ClickOn(ok));
        EXPECT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_BOSS_INTRO") == nullptr; }, 100)) << "confirmed";
        // The level's start sequence: the blocks come in before play.
        EXPECT_TRUE(FramesUntil([&] { return boss->GetState() == eGameState::PLAYING; }, 1500))
            << "state " << static_cast<int>(boss->GetState());
        return boss;
    }

    // The battle built from its description and shown (at the given level
    // when one is given), the intro confirmed in code.
    template <class Boss>
    Boss* EnterBattle(const Battle& battle, int level = 0)
    {
        LoadBattle(battle);
        auto* boss = dynamic_cast<Boss*>(m_Manager->CreateScene(battle.scene));
        EXPECT_TRUE(boss) << battle.scene;
        if (!boss)
            return nullptr;
        m_Boss = boss;
        m_Battles.push_back(boss);
        if (level > 0)
            boss->m_Level = level;
        m_Manager->GotoScene(boss);
        EXPECT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_BOSS_INTRO") != nullptr; }, 100, false));
        FramesUntil([] { return false; }, 50, false);
        if (Dialog* intro = boss->GetDialog("DIALOG_BOSS_INTRO"))
            intro->HandleCommand("BUTTON_OK", nullptr);
        EXPECT_TRUE(FramesUntil([&] { return boss->GetState() == eGameState::PLAYING; }, 500, false));
        return boss;
    }

    // A click on the biggest group of each of the player's boards (the first
    // ones) every 300 ms, until the level ends or ten minutes pass.
    void PlayBiggestGroups(SceneGameBase* boss, int playerBoards = 1)
    {
        for (int frame = 0; frame < 30000 && boss->GetState() == eGameState::PLAYING; ++frame)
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

    // The level won by clearing groups; with rain, a picture 5 s into the
    // victory's rain; the level complete dialog, kept as a picture.
    void ExpectTheVictory(SceneGameBase* boss, const Battle& battle, bool rain)
    {
        ASSERT_EQ(boss->GetState(), eGameState::LEVEL_COMPLETE) << "the level is won";
        EXPECT_GT(boss->GetScore(), 0) << "by clearing groups";
        ASSERT_TRUE(FramesUntil([&] { return boss->GetChild("OTJ_BACKGROUND", true) != nullptr; }, 1000, false));
        if (rain)
        {
            ASSERT_TRUE(FramesUntil([&] { return boss->GetChild("OTJ_BLOCK_SPIN_0", true) != nullptr; }, 500, false))
                << "the rain";
            FramesUntil([] { return false; }, 250, false);
            Frame();
            Keep(Shot(), Picture(battle, "victory-rain"));
        }
        ASSERT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_COMPLETE_B") != nullptr; }, 2500, false))
            << "the level complete dialog after the victory";
        FramesUntil([] { return false; }, 50);
        Keep(Shot(), Picture(battle, "level-complete"));
    }

    // Rows pushed with the space bar until the game is over; the score table,
    // kept as a picture, then the retry dialog under a gloating boss.
    void LoseByPushingRows(SceneGameBossBase* boss, const Battle& battle)
    {
        g_App->m_HighScoreManager = std::make_shared<HighScoreManager>("quarrix-boss-test", false, "1");
        for (int frame = 0; frame < 6000 && boss->GetState() == eGameState::PLAYING; ++frame)
        {
            if (frame % 6 == 0)
                boss->OnSpaceBarPressed();
            Frame(frame % 25 == 0);
        }
        ASSERT_EQ(boss->GetState(), eGameState::GAME_OVER);
        ASSERT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_HIGHSCORES") != nullptr; }, 500, false));
        FramesUntil([] { return false; }, 50);
        Keep(Shot(), Picture(battle, "score-table"));
        boss->RemoveDialog("DIALOG_HIGHSCORES");
        boss->HandleCommand(DialogHighScore::COMMAND_CLOSED, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return boss->GetDialog("DIALOG_RETRY") != nullptr; }, 200));
        EXPECT_EQ(boss->GetCurrentBossAnimationState(), SceneGameBossBase::BOSS_HAPPY);
    }

    inline static std::string s_Title;
    SceneGameBase* m_Boss = nullptr;
    int m_Elapsed = 0;
};
} // namespace BossTest
