// The blocktopus battle as the land map starts it, on the game's data: the
// boss intro, a win through the victory show to the level complete dialog
// and back to the land map with the boss-defeated notice, and a loss with the
// gloating boss, the retry dialog and an unlock with coins.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogLevelComplete.h"
#include "dialogs/DialogRetry.h"
#include "framework/SceneManager.h"
#include "framework/SceneTransition.h"
#include "game/display/PlaySceneFixture.h"
#include "io/DataManager.h"
#include "main/BlockSprite.h"
#include "resources/ResourceSection.h"
#include "scenes/SceneGameBlocktopusBoss.h"
#include "sprite/Sprite.h"

using namespace TZ2;
using namespace PlayTest;

namespace
{
// The real battle; the way back is recorded on its way.
class QuestBoss : public SceneGameBlocktopusBoss
{
public:
    void TransitionBackToLandMap(bool first, bool second, int code) override
    {
        m_Codes.push_back(code);
        SceneGameBlocktopusBoss::TransitionBackToLandMap(first, second, code);
    }
    std::vector<int> m_Codes;
};

// The land map until it lands: it keeps what the battle hands it.
class BossLandMap : public SceneQuarrix, public iLandMapLaunch
{
public:
    void SetMapNumber(int land) override { m_Land = land; }
    void SetInformationalDialogCode(int code) override { m_Code = code; }
    int m_Land = -1;
    int m_Code = -1;
};

const int LAND = 2;
const int NODE = 4;
const int REWARD = 30;
const int BOSS_NODE = 8;

class BossQuestTest : public PlaySceneFixture
{
protected:
    void SetUp() override
    {
        PlaySceneFixture::SetUp();
        Write("data/bossland.xml", "<root><Node id=\"scenes\">"
                                   "<BossLandMap id=\"SCENE_LAND_2\" width=\"1024\" height=\"768\" />"
                                   "</Node></root>");
        StartPlay();
        Game().m_ObjectFactory->SetFactory("SceneGameBlocktopusBoss", std::make_shared<NodeFactory<QuestBoss>>());
        Game().m_ObjectFactory->SetFactory("BossLandMap", std::make_shared<NodeFactory<BossLandMap>>());
        Game().m_DataManager->AddFile("bossland.xml");
        Game().m_DataManager->Reload();
        // What the land map loads before a boss battle, and the land's own section.
        for (const char* section : {"fireworks", "scenegameblocktopusboss", "scenelandunderwater"})
            LoadSection(section);
        // Every firework, so that keeping or freeing them shows.
        ResourceManager& resources = *g_App->m_ResourceManager;
        if (std::shared_ptr<ResourceSection> fireworks = resources.GetSection("fireworks"))
            for (const auto& entry : fireworks->GetObjects())
                resources.GetResourceObject(entry.first, "fireworks");
        QuarrixPlayer& profile = AddProfile();
        profile.m_CurrentLand = LAND;
        profile.m_MaxUnlockedLand = LAND;
        profile.m_Coins = 1000;
        for (int node = 0; node < NODE; ++node)
            profile.SetMapNodeState(LAND, node, NODE_COMPLETED, false);
        profile.SetMapNodeState(LAND, NODE, NODE_UNLOCKED, false);
        profile.SetCurrentNode(NODE);
    }

    // The boss node played from the map: palette 2, quest, node type 8, mode
    // 0; the boss intro confirmed; until the level runs.
    QuestBoss* Battle()
    {
        Scene* built = g_App->m_SceneManager->CreateScene("SCENE_GAME_BLOCKTOPUS_BOSS", "");
        auto* boss = dynamic_cast<QuestBoss*>(built);
        EXPECT_TRUE(boss);
        if (!boss)
            return nullptr;
        MapNodeData node;
        node.m_Type = BOSS_NODE;
        node.m_AestheticMode = 0;
        node.m_CoinReward = REWARD;
        node.m_SecondaryObjectiveType = 0;
        boss->SetPaletteNumber(LAND);
        boss->SetQuestMode(true);
        boss->SetGameData(node, LAND);
        boss->SetMode(eGameMode::CLASSIC);
        g_App->m_SceneManager->GotoScene(built);
        Frame();
        Frame();
        EXPECT_TRUE(RunUntil([&] { return boss->GetDialog("DIALOG_BOSS_INTRO") != nullptr; }, 2000))
            << "every battle opens with the boss intro";
        if (Dialog* intro = boss->GetDialog("DIALOG_BOSS_INTRO"))
        {
            for (int t = 0; t < 1000; t += 20)
                Frame(20);
            intro->HandleCommand("BUTTON_OK", nullptr);
        }
        EXPECT_TRUE(RunUntil([&] { return boss->GetState() == eGameState::PLAYING; }, 20000))
            << "the level starts";
        return boss;
    }

    bool FireworksLoaded() const
    {
        std::shared_ptr<ResourceSection> section = g_App->m_ResourceManager->GetSection("fireworks");
        return section && section->GetUnitsTotal() > 0 && section->GetUnitsLoaded() == section->GetUnitsTotal();
    }

    // The scene that comes after the transition, once it has been made.
    BossLandMap* LandMap()
    {
        SceneTransition* transition = g_App->m_SceneManager->GetSceneTransition();
        Scene* next = transition ? transition->GetNextScene() : g_App->m_SceneManager->GetCurrentScene();
        return dynamic_cast<BossLandMap*>(next);
    }

    QuarrixPlayer& Profile() { return *m_Profile; }
    int NodeState() { return Profile().m_MapNodeStates[LAND - 1][NODE]; }
};
} // namespace

TEST_F(BossQuestTest, AWinPaysUnlocksTheNextLandShowsTheVictoryAndReturnsWithTheBossDefeatedNotice)
{
    QuestBoss* boss = Battle();
    ASSERT_TRUE(boss);
    ASSERT_TRUE(boss->GetBossSprite(SceneGameBossBase::BOSS_IDLE));
    EXPECT_TRUE(boss->GetAttackParticle()) << "the blocktopus section has its particle";
    boss->CommunicateLevelComplete(false);
    EXPECT_EQ(boss->GetNextBossAnimationState(), SceneGameBossBase::BOSS_ANGRY);
    EXPECT_EQ(Profile().m_MaxUnlockedLand, LAND + 1);

    // The fill, the fade of the boards, the drop-ins and ten seconds of rain.
    ASSERT_TRUE(RunUntil([&] { return boss->GetChild("OTJ_BACKGROUND", true) != nullptr; }, 20000))
        << "the victory starts";
    EXPECT_EQ(Profile().m_Coins, 1000 + REWARD);
    EXPECT_EQ(NodeState(), NODE_COMPLETED);
    EXPECT_FALSE(boss->GetDialog("DIALOG_COMPLETE_B")) << "not before the rain";
    ASSERT_TRUE(RunUntil([&] { return boss->GetDialog("DIALOG_COMPLETE_B") != nullptr; }, 20000));
    auto* panel = dynamic_cast<DialogLevelComplete*>(boss->GetDialog("DIALOG_COMPLETE_B"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->m_CoinsEarned, REWARD);
    EXPECT_TRUE(boss->GetChild("OTJ_BLOCK_SPIN_23", true)) << "the rain goes on under the dialog";

    panel->HandleCommand("CONTINUE", nullptr);
    panel->HandleCommand("CONTINUE", nullptr);
    ASSERT_TRUE(RunUntil([&] { return !boss->m_Codes.empty(); }, 3000));
    EXPECT_EQ(boss->m_Codes, std::vector<int>{2});
    EXPECT_TRUE(FireworksLoaded()) << "kept for the land map's notice";
    ASSERT_TRUE(RunUntil([&] { return LandMap() != nullptr; }, 3000));
    EXPECT_EQ(LandMap()->m_Land, LAND);
    EXPECT_EQ(LandMap()->m_Code, 2);
}

TEST_F(BossQuestTest, ALossKeepsTheBossGloatingAndItsUnlockReturnsWithTheBossDefeatedNotice)
{
    QuestBoss* boss = Battle();
    ASSERT_TRUE(boss);
    boss->GetBoards()[0]->GameOver();
    EXPECT_EQ(boss->GetState(), eGameState::GAME_OVER);
    ASSERT_TRUE(RunUntil([&] { return boss->GetDialog("DIALOG_QUEST_RETRY") != nullptr; }, 20000));
    // Happy, over and over.
    ASSERT_TRUE(RunUntil(
        [&] { return boss->GetCurrentBossAnimationState() == SceneGameBossBase::BOSS_HAPPY; }, 2000));
    for (int t = 0; t < 2000; t += 20)
    {
        Frame(20);
        ASSERT_EQ(boss->GetCurrentBossAnimationState(), SceneGameBossBase::BOSS_HAPPY) << t;
    }
    EXPECT_EQ(NodeState(), NODE_UNLOCKED);

    auto* retry = dynamic_cast<DialogRetry*>(boss->GetDialog("DIALOG_QUEST_RETRY"));
    ASSERT_TRUE(retry);
    retry->HandleCommand("UNLOCK", nullptr);
    Frame();
    EXPECT_EQ(boss->m_Codes, std::vector<int>{2});
    EXPECT_EQ(Profile().m_Coins, 1000 - 5 * REWARD);
    EXPECT_EQ(NodeState(), NODE_COMPLETED);
    EXPECT_EQ(Profile().m_MaxUnlockedLand, LAND + 1);
    EXPECT_TRUE(FireworksLoaded());
}

TEST_F(BossQuestTest, LeavingWithoutTheNoticeLetsTheFireworksGo)
{
    QuestBoss* boss = Battle();
    ASSERT_TRUE(boss);
    ASSERT_TRUE(FireworksLoaded());
    boss->HandleCommand("EXIT_LEVEL", nullptr);
    EXPECT_EQ(boss->m_Codes, std::vector<int>{0});
    EXPECT_FALSE(FireworksLoaded());
}
