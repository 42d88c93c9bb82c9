// The nodes of a land map on the game's own descriptions, map files and
// resources: built from the map files, restored from the profile, opened as
// the unlocking rule says, their covers lifted at once or on a timeline, on a
// manual clock.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/SceneManager.h"
#include "graphics/Image.h"
#include "game/display/LandMapGameFixture.h"
#include "input/MouseMessageData.h"
#include "io/PlayerManager.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "node/GameTree.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneLandMap.h"
#include "script/LuaState.h"
#include "sound/Sound.h"
#include "sprite/Dialog.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "utils/GameConstants.h"

using namespace TZ2;

namespace
{
// A dialog that stands for the land intro.
class SilentDialog : public Dialog
{
};

const char* const STAND_INS = "<root><Node id=\"dialogs\">"
                              "<DialogLandIntro id=\"DIALOG_LAND_INTRO\" width=\"400\" height=\"200\" />"
                              "</Node></root>";

// Land 1's node indices.
const int START = 0;
const int SHOP = 4;
const int CASINO = 11;
const int POCKET = 6;
const int SECRET = 14;
const int BOSS = 21;
const int NODES = 22;

class LandMapNodesTest : public LandMapGameFixture
{
protected:
    void Start(int land = 1)
    {
        GameTest::TestQuarrixApp& app = StartLandGame<SilentDialog>(STAND_INS);
        for (const char* section : {"default", "scenelandmap", "avatarsmall", LAND_SECTIONS[land - 1]})
            LoadSection(section);
        m_Land = land;
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        m_Profile->m_CurrentLand = land;
        m_Profile->SetSeenLandIntro(land);
        app.m_PlayerManager->AddPlayer(m_Profile);
    }

    // The profile's states for the land, the rest locked.
    void Seed(const std::vector<int>& states, int current)
    {
        for (int k = 0; k < static_cast<int>(states.size()); ++k)
            m_Profile->SetMapNodeState(m_Land, k, states[k], true);
        m_Profile->SetCurrentNode(current);
    }

    SceneLandMap* Make()
    {
        auto* map = dynamic_cast<SceneLandMap*>(
            g_App->m_SceneManager->CreateScene("SCENE_LAND_" + std::to_string(m_Land), ""));
        EXPECT_TRUE(map);
        if (map)
            map->SetMapNumber(m_Land);
        return map;
    }

    SceneLandMap* Enter(SceneLandMap* map = nullptr)
    {
        if (!map)
            map = Make();
        if (!map)
            return nullptr;
        g_App->m_SceneManager->GotoScene(map);
        Frame();
        Frame();
        EXPECT_TRUE(map->IsActive());
        return map;
    }

    int Stored(int k) const
    {
        const TZVector<int>& states = m_Profile->m_MapNodeStates[m_Land - 1];
        // Beyond the list: locked.
        return k < states.size() ? states[k] : 0;
    }

    static MapNodeSprite* Node(SceneLandMap* map, int k) { return map->GetMapNodeSprites()[k].get(); }

    static Sprite* Cover(SceneLandMap* map, int k) { return map->GetSpotTransitionOverlays()[k].get(); }

    void Frames(int ms)
    {
        // The application's frames are 20 ms at the least.
        for (int t = 0; t < ms; t += 20)
            Frame(20);
    }

    int m_Land = 1;
    std::shared_ptr<QuarrixPlayer> m_Profile;
};

std::shared_ptr<Image> LandMapImage(const char* name) { return g_App->m_ResourceManager->GetImage(name, "scenelandmap"); }
} // namespace

TEST_F(LandMapNodesTest, NodesAreBuiltFromTheMapFilesInTheirPlaces)
{
    Start();
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    ASSERT_EQ(map->GetMapNodeSprites().size(), static_cast<size_t>(NODES));
    GameNode* placeholder = map->GetChild("MAP_NODE_ZORDER_PLACEHOLDER", true);
    for (int k = 0; k < NODES; ++k)
    {
        MapNodeSprite* node = Node(map, k);
        EXPECT_EQ(node->GetParent(), map->GetMapItemsContainer()) << k;
        EXPECT_EQ(node->m_ParentScene, map);
        EXPECT_EQ(map->GetMapNodeSpriteIndex(node), k);
    }
    EXPECT_EQ(Node(map, NODES - 1)->GetSibling(), placeholder) << "the nodes stand right before the placeholder";

    // A classic node: 15 children in order, its unlocked effect drawn behind the icon.
    MapNodeSprite* classic = Node(map, 1);
    EXPECT_EQ(classic->GetX(), 286.0f);
    EXPECT_EQ(classic->GetY(), 569.0f);
    EXPECT_EQ(classic->m_vAdjacencyList.size(), 2u);
    int children = 0;
    for (GameNode* child = classic->GetFirstChild(); child; child = child->GetSibling())
        ++children;
    EXPECT_EQ(children, 16) << "fifteen children and the unlocked effect";
    EXPECT_EQ(classic->m_UnlockedParticle->GetSibling(), classic->m_NodeIcon.get());
    EXPECT_EQ(classic->m_NodeIcon->GetCurrentFrame(), 0);
    EXPECT_EQ(classic->m_TitlePlate->GetCurrentFrame(), 0);
    EXPECT_EQ(classic->m_KeyBlock1->GetX(), -115.0f);
    EXPECT_EQ(classic->m_BigPow2->GetY(), -135.0f);
    EXPECT_EQ(classic->m_SecondaryObjectiveSpin->GetX(), 40.0f);
    EXPECT_FALSE(classic->m_UnlockedParticle->m_RemoveWhenFinished);
    EXPECT_FALSE(classic->m_ExplosionParticle->m_RemoveWhenFinished);
    // Locked: disabled, darkened, the locked picture.
    EXPECT_TRUE(classic->HasState(BUTTON_DISABLED));
    EXPECT_EQ(classic->m_NodeIcon->GetImage(), LandMapImage("MAPNODES_DEFAULT_STATE"));
    EXPECT_EQ(classic->m_NodeIcon->GetColor().packed, 0xff606060u);
    EXPECT_EQ(classic->m_TitlePlate->GetColor().packed, 0xffffffffu) << "only the icon and markers are tinted";

    // The start node has no icon and no unlocked effect; the boss takes its land's title artwork.
    EXPECT_EQ(map->GetStartNode(), Node(map, START));
    EXPECT_FALSE(Node(map, START)->m_NodeIcon->IsVisible());
    EXPECT_FALSE(Node(map, START)->m_UnlockedParticle);
    MapNodeSprite* boss = map->GetBossMapNode();
    ASSERT_EQ(boss, Node(map, BOSS));
    EXPECT_FALSE(boss->m_NodeIcon->IsVisible());
    std::shared_ptr<Image> title = g_App->m_ResourceManager->GetImage("BOSSTITLE1", "scenelandjungle");
    ASSERT_TRUE(title);
    GameNode* anchor = map->GetChild("bosstitle", true);
    EXPECT_EQ(anchor->GetSibling(), boss->m_ClickToReplay.get());
    int frame = 0;
    for (Sprite* part : {boss->m_TitlePlate.get(), boss->m_ClickToPlay.get(), boss->m_ClickToReplay.get()})
    {
        EXPECT_EQ(part->GetImage(), title);
        EXPECT_EQ(part->GetCurrentFrame(), frame++);
        EXPECT_EQ(part->GetParent(), anchor->GetParent());
        EXPECT_EQ(part->GetX(), anchor->GetX());
        EXPECT_EQ(part->GetY(), anchor->GetY());
    }
    EXPECT_EQ(boss->m_UnlockedParticle->GetSibling(), map->GetChild("Boss_Idle", true));
    EXPECT_EQ(boss->m_UnlockedParticle->GetX(), 2613.0f);
    EXPECT_EQ(boss->m_UnlockedParticle->GetY(), 395.0f);
    // Shop and casino: behind and in front of the icon; the casino's coin in front of it.
    MapNodeSprite* casino = Node(map, CASINO);
    ASSERT_TRUE(casino->m_ArcadeCoin);
    EXPECT_EQ(casino->m_NodeIcon->GetSibling(), casino->m_UnlockedIntroParticle.get());
    EXPECT_EQ(casino->m_UnlockedParticle->GetSibling(), casino->m_ArcadeCoin.get());
    EXPECT_EQ(casino->m_ArcadeCoin->GetY(), -33.0f);
    EXPECT_FALSE(Node(map, SHOP)->m_ArcadeCoin);
    EXPECT_EQ(Node(map, SHOP)->m_UnlockedParticle->GetSibling(), Node(map, SHOP)->m_NodeIcon.get());
    // The secret node hides while locked, its plate and captions higher up.
    MapNodeSprite* secret = Node(map, SECRET);
    EXPECT_FALSE(secret->IsVisible());
    EXPECT_EQ(secret->m_MapNodeData.m_SecondaryObjectiveType, 9);
    EXPECT_EQ(secret->m_TitlePlate->GetY(), -20.0f);
    EXPECT_EQ(secret->m_ClickToReplay->GetY(), -20.0f);
    EXPECT_EQ(secret->m_ClickToEnter->GetY(), 0.0f);
    EXPECT_TRUE(secret->m_SecondaryObjectiveGiftBox->IsVisible()) << "a secret node's bonus marker is the gift box";
    EXPECT_FALSE(secret->m_SecondaryObjectiveSpin->IsVisible());
}

// The nodes fetch their pictures and effects by name as they are made, so
// the land map names them for the loader to decode ahead of its first frame:
// every picture and effect a node holds, open, completed or locked, a boss,
// a shop and a casino among them, is one of those named.
TEST_F(LandMapNodesTest, EveryPictureAndEffectOfTheNodesIsNamedForTheLoaderAhead)
{
    Start();
    std::vector<int> states(NODES, 3);
    states[SHOP] = states[BOSS] = states[SECRET] = 1;
    states[3] = 0;
    Seed(states, 2);
    SceneLandMap* map = Make();
    ASSERT_TRUE(map);
    const std::vector<std::pair<std::string, std::string>> named = map->GetDescribedResources();
    std::set<const void*> ahead;
    ResourceManager& resources = *g_App->m_ResourceManager;
    for (const auto& [name, section] : named)
    {
        if (std::shared_ptr<Image> image = resources.GetImage(name, section))
            ahead.insert(image.get());
        if (std::shared_ptr<ParticleLibrary> library = resources.GetParticleLibrary(name, section))
            ahead.insert(library.get());
    }
    EXPECT_NE(std::find(named.begin(), named.end(), std::make_pair(std::string("BOSSTITLE1"),
                                                                   std::string(LAND_SECTIONS[0]))),
              named.end())
        << "the boss's plate, of the land's own section";
    Enter(map);
    int pictures = 0, effects = 0;
    for (const SmartPtr<MapNodeSprite>& node : map->GetMapNodeSprites())
        GameTree::Traverse(node.get(), [&](GameNode* child) {
            if (child == node.get())
                return false;
            if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->GetImage())
            {
                ++pictures;
                EXPECT_TRUE(ahead.count(sprite->GetImage().get())) << sprite->ToString() << " is not named ahead";
            }
            if (auto* effect = dynamic_cast<ParticleEffect*>(child); effect && effect->GetLibrary())
            {
                ++effects;
                EXPECT_TRUE(ahead.count(effect->GetLibrary().get())) << effect->ToString() << " is not named ahead";
            }
            return false;
        });
    EXPECT_GT(pictures, NODES * 8);
    EXPECT_GT(effects, NODES * 4);
    EXPECT_TRUE(map->GetDescribedResources().empty()) << "built: nothing is left to fetch ahead";
}

// First visit: every state stored 0, bonus states seeded, the start completed
// and its neighbour opening on the timeline.
TEST_F(LandMapNodesTest, AFirstVisitStoresLockedStatesAndOpensTheStartsNeighbour)
{
    Start();
    m_Profile->SetCurrentNode(START);
    SceneLandMap* map = Make();
    ASSERT_TRUE(map);
    Enter(map);
    ASSERT_EQ(m_Profile->m_MapNodeSecondaryStates[0].size(), NODES);
    EXPECT_EQ(m_Profile->m_MapNodeSecondaryStates[0][1], 0) << "node 2 has no bonus goal";
    EXPECT_EQ(m_Profile->m_MapNodeSecondaryStates[0][2], 1) << "node 3 has one";
    EXPECT_TRUE(Node(map, 2)->m_SecondaryObjectiveSpin->IsVisible());
    EXPECT_EQ(Stored(START), 3);
    EXPECT_EQ(Stored(1), 1);
    for (int k = 2; k < NODES; ++k)
        EXPECT_EQ(Stored(k), 0) << k;
    EXPECT_EQ(Node(map, START)->m_NodeState, 3);
    Frames(600);
    EXPECT_EQ(Node(map, 1)->m_NodeState, 0) << "its key block is still breaking";
    EXPECT_TRUE(Node(map, 1)->m_KeyBlock1->IsVisible());
    Frames(1600);
    EXPECT_EQ(Node(map, 1)->m_NodeState, 1);
    EXPECT_FALSE(Node(map, 1)->HasState(BUTTON_DISABLED));
    EXPECT_EQ(Node(map, 1)->m_NodeIcon->GetImage(), LandMapImage("MAPNODES_UNLOCKED_STATE"));
    EXPECT_TRUE(Node(map, 1)->m_UnlockedParticle->IsVisible());
    Frames(600);
    EXPECT_FALSE(Cover(map, 1)->IsVisible());
    EXPECT_TRUE(Cover(map, 2)->IsVisible());
}

// The animated unlock, measured from the call: the node lightens and its
// cover fades from 100 to 1100 ms; the unlock animation starts at 500 and
// opens the node once its key blocks broke.
TEST_F(LandMapNodesTest, AnAnimatedUnlockFollowsItsTimeline)
{
    Start();
    Seed({3, 3, 3}, 2);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    Frames(3000);
    MapNodeSprite* node = Node(map, 5);
    Sprite* cover = Cover(map, 5);
    ASSERT_TRUE(cover);
    map->UnlockNode(5, true);
    EXPECT_EQ(Stored(5), 1) << "stored at once";
    EXPECT_EQ(node->m_NodeState, 0) << "the sprite waits for its animation";
    Frames(100);
    EXPECT_FLOAT_EQ(cover->GetColor().a, 1.0f);
    Frames(380);  // 480 ms
    EXPECT_EQ(node->m_NodeState, 0);
    EXPECT_NEAR(cover->GetColor().a, 0.62f, 0.03f);
    EXPECT_FALSE(node->m_KeyBlock2->IsVisible());
    Frames(40);  // 520 ms
    EXPECT_EQ(node->m_NodeState, 0);
    EXPECT_TRUE(node->m_KeyBlock2->IsVisible()) << "a double node's two blocks";
    Frames(80);  // 600 ms
    EXPECT_NEAR(cover->GetColor().a, 0.5f, 0.03f);
    EXPECT_TRUE(cover->IsVisible());
    // The lightening runs 2 s from 100 ms, whatever the unlock set meanwhile.
    Frames(500);  // 1100 ms
    EXPECT_FALSE(cover->IsVisible());
    EXPECT_NEAR(node->m_NodeIcon->GetColor().r, (0x60 / 255.0f + 1.0f) / 2, 0.03f);
    Frames(1100);
    EXPECT_FLOAT_EQ(node->m_NodeIcon->GetColor().r, 1.0f);
    EXPECT_EQ(node->m_NodeState, 1) << "opened at 500 + 1000 + 200 + 8 frames of 40 + 120 ms";
}

TEST_F(LandMapNodesTest, ReturningOpensOnlyAroundACompletedNode)
{
    struct Case
    {
        const char* what;
        std::vector<int> stored;
        int current;
        int neighbour;
        int expected;
    };
    const Case cases[] = {
        {"node 2 completed: node 3 opens", {3, 3}, 1, 2, 1},
        {"node 2 only unlocked: nothing opens", {3, 1}, 1, 2, 0},
    };
    for (const Case& c : cases)
    {
        Start();
        Seed(c.stored, c.current);
        SceneLandMap* map = Enter();
        ASSERT_TRUE(map);
        EXPECT_EQ(Node(map, c.current)->m_NodeState, c.stored[c.current]) << c.what;
        EXPECT_EQ(Node(map, c.current)->m_CheckMark->IsVisible(), c.stored[c.current] == 3) << c.what;
        EXPECT_EQ(Stored(c.neighbour), c.expected) << c.what;
        Frames(2200);
        EXPECT_EQ(Node(map, c.neighbour)->m_NodeState, c.expected) << c.what;
        EndApp();
    }
}

// Nodes held open by the profile are open from the start, their covers gone.
TEST_F(LandMapNodesTest, StoredStatesAreRestoredSilently)
{
    Start();
    std::vector<int> states(NODES, 0);
    states[0] = states[1] = 3;
    states[2] = states[POCKET] = states[SECRET] = 1;
    Seed(states, 2);
    SceneLandMap* map = Make();
    ASSERT_TRUE(map);
    Enter(map);
    EXPECT_EQ(Node(map, 1)->m_NodeState, 3);
    EXPECT_EQ(Node(map, 1)->m_NodeIcon->GetImage(), LandMapImage("MAPNODES_COMPLETED_STATE"));
    EXPECT_FALSE(Node(map, 1)->m_UnlockedParticle->IsVisible()) << "a completed level stops its effect";
    EXPECT_EQ(Node(map, 2)->m_NodeState, 1);
    EXPECT_FALSE(Cover(map, 1)->IsVisible());
    EXPECT_FALSE(Cover(map, 2)->IsVisible());
    EXPECT_TRUE(Cover(map, 3)->IsVisible());
    // Pockets show with their nodes.
    EXPECT_TRUE(map->GetChild("SPOT_POCKET_06", true)->IsVisible());
    EXPECT_FALSE(map->GetChild("SPOT_POCKET_12", true)->IsVisible());
    // The open secret node shows without its icon and plays the scene's secret effect.
    MapNodeSprite* secret = Node(map, SECRET);
    EXPECT_TRUE(secret->IsVisible());
    EXPECT_FALSE(secret->m_NodeIcon->IsVisible());
    EXPECT_FALSE(secret->m_UnlockedParticle->IsVisible()) << "never for a secret node";
    auto* effect = dynamic_cast<ParticleEffect*>(map->GetChild("PARTICLE_HIDDEN_UNLOCKED", true));
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->IsVisible());
    EXPECT_TRUE(effect->m_Playing);
    EXPECT_FALSE(effect->m_RemoveWhenFinished);
    map->SetNodeCompleted(SECRET);
    EXPECT_EQ(Stored(SECRET), 3);
    EXPECT_FALSE(effect->IsVisible());
    EXPECT_FALSE(effect->m_Playing);
}

// The shop and casino open through their introductions, once.
TEST_F(LandMapNodesTest, ShopAndCasinoOpenThroughTheirIntroductions)
{
    Start();
    std::vector<int> states(CASINO, 3);
    states[SHOP] = 0;
    states[5] = 0;
    Seed(states, 3);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->GetDialog("DIALOG_SHOP_OPEN"));
    EXPECT_TRUE(m_Profile->GetSeenShopOpen());
    EXPECT_EQ(Stored(SHOP), 0) << "the shop waits for its dialog";
    EXPECT_EQ(Stored(5), 1) << "the other neighbour opens at once";
    map->HandleCommand("SHOP_INTRO_DIALOG_CLOSED", nullptr);
    EXPECT_EQ(Stored(SHOP), 1);
    Frames(600);
    EXPECT_EQ(Node(map, SHOP)->m_NodeState, 1);

    // Node 11 completed: the casino is met for the first time.
    m_Profile->SetCurrentNode(10);
    map->HandleCommand("OUTFIT_EARNED_DIALOG_CLOSE", nullptr);
    EXPECT_TRUE(map->GetDialog("DIALOG_ARCADE_OPEN"));
    EXPECT_TRUE(m_Profile->GetSeenArcadeOpen());
    EXPECT_EQ(Stored(CASINO), 0);
    map->HandleCommand("ARCADE_INTRO_DIALOG_CLOSED", nullptr);
    Frames(600);
    EXPECT_EQ(Node(map, CASINO)->m_NodeState, 1);
    EXPECT_EQ(Stored(CASINO), 1);
    // The new-game introduction's close completes it and opens what lies behind.
    map->HandleCommand("ARCADE_INTRO_NEW_GAME_DIALOG_CLOSED", nullptr);
    EXPECT_EQ(Stored(CASINO), 3);
    EXPECT_EQ(Node(map, CASINO)->m_NodeState, 3);
    EXPECT_TRUE(Node(map, CASINO)->m_UnlockedParticle->IsVisible()) << "a completed casino keeps its effect";
    EXPECT_FALSE(Node(map, CASINO)->m_CheckMark->IsVisible());
}

TEST_F(LandMapNodesTest, TheBossStingerPlaysWhenTheBossNodeOpens)
{
    Start();
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    Plays().clear();
    map->UnlockNode(BOSS, true);
    std::shared_ptr<Sound> stinger = g_App->m_ResourceManager->GetSound("SOUND_BOSS_UNLOCKED_STINGER", "scenelandmap");
    ASSERT_TRUE(stinger);
    int plays = 0;
    for (const GameTest::Play& play : Plays())
        if (play.sound == stinger.get())
        {
            ++plays;
            EXPECT_EQ(play.volume, 1.0f);
            EXPECT_FALSE(play.loop);
        }
    EXPECT_EQ(plays, 1);
    EXPECT_FALSE(map->IsFogOfWarFadePending()) << "only in land 8";
    Frames(600);
    EXPECT_EQ(Node(map, BOSS)->m_NodeState, 1);
    EXPECT_TRUE(Node(map, BOSS)->IsVisible());
    EXPECT_FALSE(Node(map, BOSS)->m_NodeIcon->IsVisible());
}

TEST_F(LandMapNodesTest, InLandEightTheBossStartsTheFogsFadeOnce)
{
    Start(8);
    g_App->m_Lua->RunFromString("fogCalls = 0 function SCENELANDMAP_AlienFadeOutFogOfWar() fogCalls = fogCalls + 1 end",
                                LuaState::NOT_RELOADABLE);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    MapNodeSprite* boss = map->GetBossMapNode();
    ASSERT_TRUE(boss);
    map->UnlockNode(map->GetMapNodeSpriteIndex(boss), true);
    EXPECT_TRUE(map->IsFogOfWarFadePending());
    EXPECT_EQ(static_cast<int>(g_App->m_Lua->GetGlobals()["fogCalls"].AsNumber()), 1);
}

// The node sprite's own rules, on a node of the real scene.
TEST_F(LandMapNodesTest, TheNodeSpritesStateLookInputAndCaptions)
{
    Start();
    std::vector<int> states(NODES, 0);
    states[0] = states[1] = 3;
    states[2] = states[SHOP] = 1;
    Seed(states, 2);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    Frames(100);

    // A state other than 0, 1 and 3 changes only the frame and visibility rules.
    MapNodeSprite* locked = Node(map, 3);
    locked->SetNodeState(2);
    EXPECT_EQ(locked->m_NodeState, 2);
    EXPECT_TRUE(locked->HasState(BUTTON_DISABLED));
    EXPECT_EQ(locked->m_NodeIcon->GetImage(), LandMapImage("MAPNODES_DEFAULT_STATE"));
    EXPECT_EQ(locked->m_NodeIcon->GetCurrentFrame(), 2);
    const std::string text = locked->ToString();
    EXPECT_EQ(text.substr(text.size() - 7), "state=2");
    locked->SetNodeState(0);

    // The hand only when enabled and hovered or pressed.
    locked->SetState(BUTTON_HOVER, true);
    EXPECT_FALSE(locked->GetCursorCounter().IsUsed());
    MapNodeSprite* open = Node(map, 2);
    open->SetState(BUTTON_HOVER, true);
    EXPECT_TRUE(open->GetCursorCounter().IsUsed());
    open->SetState(BUTTON_HOVER, false);
    EXPECT_FALSE(open->GetCursorCounter().IsUsed());

    // Presses are never consumed; the shape is 130 by 130 around the node.
    const float x = open->GetScreenX(), y = open->GetScreenY();
    EXPECT_TRUE(open->IsInside(x, y));
    EXPECT_FALSE(open->IsInside(x + 200, y + 200));
    EXPECT_FALSE(open->OnMouseLeftDown(MouseMessageData(x, y)));
    EXPECT_FALSE(open->OnMouseLeftDown(MouseMessageData(x + 200, y + 200)));
    EXPECT_FALSE(locked->OnMouseLeftDown(MouseMessageData(locked->GetScreenX(), locked->GetScreenY())));

    // The title follows the mouse; not over the start node. The avatar
    // stands on the open node: its caption goes first.
    open->ShowClickToPlay(false);
    Frames(300);
    open->OnMouseMoved(MouseMessageData(x, y));
    EXPECT_TRUE(open->ShowingTitle());
    Frames(300);
    EXPECT_TRUE(open->m_TitlePlate->IsVisible());
    EXPECT_FLOAT_EQ(open->m_TitlePlate->GetColor().a, 1.0f);
    open->OnMouseMoved(MouseMessageData(x + 300, y + 300));
    EXPECT_FALSE(open->ShowingTitle());
    Frames(300);
    EXPECT_FALSE(open->m_TitlePlate->IsVisible());
    MapNodeSprite* start = Node(map, START);
    start->OnMouseMoved(MouseMessageData(start->GetScreenX(), start->GetScreenY()));
    EXPECT_FALSE(start->ShowingTitle());

    // Captions: play, replay, enter; none for the start; a caption keeps the title away.
    open->ShowClickToPlay(true);
    MapNodeSprite* done = Node(map, 1);
    done->ShowClickToPlay(true);
    Node(map, SHOP)->ShowClickToPlay(true);
    start->ShowClickToPlay(true);
    Frames(300);
    EXPECT_TRUE(open->m_ClickToPlay->IsVisible());
    EXPECT_FALSE(open->m_ClickToReplay->IsVisible());
    EXPECT_TRUE(done->m_ClickToReplay->IsVisible());
    EXPECT_TRUE(Node(map, SHOP)->m_ClickToEnter->IsVisible());
    for (Sprite* caption : {start->m_ClickToPlay.get(), start->m_ClickToReplay.get(), start->m_ClickToEnter.get()})
        EXPECT_FALSE(caption->IsVisible());
    open->OnMouseMoved(MouseMessageData(x, y));
    EXPECT_FALSE(open->ShowingTitle());
    open->ShowClickToPlay(false);
    Frames(300);
    EXPECT_FALSE(open->m_ClickToPlay->IsVisible());

    // Check marks: only completed levels; every node fades out in its own group.
    MapNodeSprite* other = Node(map, START);
    open->FadeOutCompletedCheckMark();
    EXPECT_FALSE(Animate::GetGroup(open->FadeOutCheckMarkGroup()));
    map->SetNodeCompleted(2);
    done->FadeOutCompletedCheckMark();
    open->FadeOutCompletedCheckMark();
    EXPECT_NE(done->FadeOutCheckMarkGroup(), open->FadeOutCheckMarkGroup());
    EXPECT_TRUE(Animate::GetGroup(done->FadeOutCheckMarkGroup()));
    EXPECT_TRUE(Animate::GetGroup(open->FadeOutCheckMarkGroup()));
    other->FadeOutCompletedCheckMark();
    EXPECT_FALSE(Animate::GetGroup(other->FadeOutCheckMarkGroup())) << "the start node has no check mark";
    Frames(150);
    const float halfway = done->m_CheckMark->GetColor().a;
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    Animate::Stop(done->FadeOutCheckMarkGroup());
    done->FadeInCompletedCheckMark();
    EXPECT_FLOAT_EQ(done->m_CheckMark->GetColor().a, halfway) << "a visible mark fades in from where it is";
    Frames(600);
    EXPECT_FLOAT_EQ(done->m_CheckMark->GetColor().a, 1.0f);
    EXPECT_FALSE(open->m_CheckMark->IsVisible());

    // The neighbour list only grows.
    TZVector<UTF8String> line;
    for (const char* token : {"4", "7", "8"})
        line.push_back(UTF8String(token));
    const size_t before = open->m_vAdjacencyList.size();
    open->SetAdjacencyList(line);
    open->SetAdjacencyList(line);
    EXPECT_EQ(open->m_vAdjacencyList.size(), before + 4);
}

// Ambient covers: the plain name wins over lettered ones; letters stop at
// the first gap; removal hides them at once or fades them on a timeline.
TEST_F(LandMapNodesTest, AmbientCoversAreFoundByNameAndLiftedWithTheirNode)
{
    Start();
    SceneLandMap* map = Make();
    ASSERT_TRUE(map);
    for (const char* name : {"AMB_SPOT_OVERLAY_03", "AMB_SPOT_OVERLAY_03A", "AMB_SPOT_OVERLAY_05A",
                             "AMB_SPOT_OVERLAY_05B", "AMB_SPOT_OVERLAY_05D"})
    {
        auto* sprite = new Sprite();
        sprite->SetName(name);
        map->AddChild(sprite);
    }
    Enter(map);
    const auto& ambient = map->GetAmbientSpotTransitionOverlays();
    std::vector<std::string> names;
    for (const auto& entry : ambient)
        names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"AMB_SPOT_OVERLAY_03", "AMB_SPOT_OVERLAY_05A", "AMB_SPOT_OVERLAY_05B"}));
    EXPECT_EQ(map->GetSpotTransitionOverlays().size(), static_cast<size_t>(NODES));
    EXPECT_FALSE(Cover(map, START)) << "the start has no cover";

    Sprite* plain = ambient.at("AMB_SPOT_OVERLAY_03").get();
    Sprite* a = ambient.at("AMB_SPOT_OVERLAY_05A").get();
    Sprite* b = ambient.at("AMB_SPOT_OVERLAY_05B").get();
    auto* d = dynamic_cast<Sprite*>(map->GetChild("AMB_SPOT_OVERLAY_05D", true));
    auto* lettered3 = dynamic_cast<Sprite*>(map->GetChild("AMB_SPOT_OVERLAY_03A", true));
    map->FadeOutSpotTransitionOverlays(3);
    map->FadeOutSpotTransitionOverlays(5);
    Frames(350);
    EXPECT_NEAR(a->GetColor().a, 0.5f, 0.03f) << "lettered fades run 0 to 700 ms";
    EXPECT_NEAR(b->GetColor().a, 0.5f, 0.03f);
    EXPECT_NEAR(plain->GetColor().a, 1.0f - 300.0f / 700.0f, 0.03f) << "a plain fade runs 50 to 750 ms";
    Frames(360);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
    EXPECT_TRUE(plain->IsVisible());
    Frames(50);
    EXPECT_FALSE(plain->IsVisible());
    EXPECT_TRUE(d->IsVisible()) << "past the gap";
    EXPECT_TRUE(lettered3->IsVisible()) << "a plain name hides its lettered ones from the map";
    EXPECT_EQ(SceneLandMap::SpotOverlayName(112), "SPOT_OVERLAY_112");
    EXPECT_EQ(SceneLandMap::AmbientSpotOverlayName(7), "AMB_SPOT_OVERLAY_07");
}

// Land 2's ink clouds come with its data, plain and lettered.
TEST_F(LandMapNodesTest, LandTwosInkCloudsLiftSilently)
{
    Start(2);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    const auto& ambient = map->GetAmbientSpotTransitionOverlays();
    ASSERT_TRUE(ambient.count("AMB_SPOT_OVERLAY_02"));
    ASSERT_TRUE(ambient.count("AMB_SPOT_OVERLAY_03C"));
    map->UnlockNode(3, false);
    for (const char* name : {"AMB_SPOT_OVERLAY_03A", "AMB_SPOT_OVERLAY_03B", "AMB_SPOT_OVERLAY_03C"})
        EXPECT_FALSE(ambient.at(name)->IsVisible()) << name;
    EXPECT_FALSE(Cover(map, 3)->IsVisible());
    EXPECT_TRUE(ambient.at("AMB_SPOT_OVERLAY_02")->IsVisible());
}

// Land 6's pinwheel turns with node index 16, silently white at once or fading from grey.
TEST_F(LandMapNodesTest, LandSixsPinwheelTurnsWithItsNode)
{
    for (bool animate : {false, true})
    {
        Start(6);
        SceneLandMap* map = Enter();
        ASSERT_TRUE(map);
        auto* pinwheel = dynamic_cast<Sprite*>(map->GetChild("PINWHEEL", true));
        ASSERT_TRUE(pinwheel);
        ASSERT_GT(pinwheel->GetImage() ? pinwheel->GetImage()->GetFrameCount() : 0, 1);
        map->UnlockNode(15, animate);
        EXPECT_NE(pinwheel->GetColor().packed, 0xffffffffu) << "another node leaves it alone";
        EXPECT_FALSE(Animate::GetGroup("SceneLandMap::AnimateGardenPinwheel"));
        map->UnlockNode(16, animate);
        if (!animate)
            EXPECT_EQ(pinwheel->GetColor().packed, 0xffffffffu);
        else
        {
            Frames(600);
            EXPECT_NEAR(pinwheel->GetColor().r, (132.0f + (255.0f - 132.0f) / 2) / 255.0f, 0.03f);
        }
        const int frame = pinwheel->GetCurrentFrame();
        Frames(100);
        EXPECT_NE(pinwheel->GetCurrentFrame(), frame) << "it turns";
        Frames(1200);
        EXPECT_FLOAT_EQ(pinwheel->GetColor().r, 1.0f);
        EndApp();
    }
}

// A connection line naming a node the land does not have: that neighbour is
// skipped, said once, and the others still open.
TEST_F(LandMapNodesTest, AStrayNeighbourIsSkippedAndSaidOnce)
{
    const std::string path = m_Root + "/data/mapdata/mapconnection1-guide.dat";
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_EQ(text.substr(0, 4), "1 2\n");
    std::filesystem::remove(path);
    Write("data/mapdata/mapconnection1-guide.dat", "1 99 2\n" + text.substr(4));
    Start();
    Seed({3}, START);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    EXPECT_EQ(Stored(1), 1);
    map->HandleCommand("OUTFIT_EARNED_DIALOG_CLOSE", nullptr);
    const std::string said = "connection line 1 names a node outside 1 to 22";
    const std::string output = Output();
    const size_t first = output.find(said);
    ASSERT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find(said, first + 1), std::string::npos) << "once";
}

// Land 3 (an L): a scroll command glides one screen in 1500 ms on the clock,
// with the map busy until it settles; commands and edge buttons meanwhile
// are dropped, not queued.
TEST_F(LandMapNodesTest, AScrollGlidesOneScreenAndNothingElseScrollsMeanwhile)
{
    Start(3);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    Sprite* container = map->GetMapItemsContainer();
    ASSERT_TRUE(container);
    container->SetLocation(0.0f, 0.0f);
    map->UpdateCurrentMapMatrixCoordinate();
    auto shows = [map](const char* name) { return map->GetChild(name, true)->IsVisible(); };

    map->HandleCommand("SCROLL_UP", nullptr);
    map->HandleCommand("SCROLL_LEFT", nullptr);
    EXPECT_FALSE(map->IsMapBusy()) << "no screen above or left of the first";
    // The top edge shows nothing; the bottom edge shows the way down, the inner area hides it.
    map->OnMouseMoved(MouseMessageData(500, 10));
    EXPECT_FALSE(shows("MAP_SCROLL_UP"));
    map->OnMouseMoved(MouseMessageData(500, 760));
    EXPECT_TRUE(shows("MAP_SCROLL_DOWN"));
    map->OnMouseMoved(MouseMessageData(500, 730));
    EXPECT_TRUE(shows("MAP_SCROLL_DOWN")) << "between the zone and the inner area it stays";
    map->OnMouseMoved(MouseMessageData(500, 700));
    EXPECT_FALSE(shows("MAP_SCROLL_DOWN"));

    map->OnMouseMoved(MouseMessageData(500, 760));
    map->HandleCommand("SCROLL_DOWN", nullptr);
    EXPECT_TRUE(map->IsMapBusy());
    EXPECT_FALSE(shows("MAP_SCROLL_DOWN")) << "the buttons hide when a scroll starts";
    EXPECT_TRUE(Animate::GetGroup("SceneLandMap::ScrollMap"));
    map->HandleCommand("SCROLL_RIGHT", nullptr);
    map->OnMouseMoved(MouseMessageData(1010, 400));
    EXPECT_FALSE(shows("MAP_SCROLL_RIGHT")) << "no button while busy";
    Frames(740);
    EXPECT_LT(container->GetY(), -100.0f);
    EXPECT_GT(container->GetY(), -668.0f);
    EXPECT_EQ(map->GetCurrentMapMatrixCoordinate(), (Point_t<int>(0, 0))) << "recorded only when settled";
    Frames(800);
    EXPECT_FALSE(map->IsMapBusy());
    EXPECT_EQ(container->GetX(), 0.0f) << "the right scroll asked while busy was dropped";
    EXPECT_EQ(container->GetY(), -768.0f);
    EXPECT_EQ(map->GetCurrentMapMatrixCoordinate(), (Point_t<int>(0, 1)));
    // The foot of the L: only up.
    map->HandleCommand("SCROLL_RIGHT", nullptr);
    map->HandleCommand("SCROLL_DOWN", nullptr);
    EXPECT_FALSE(map->IsMapBusy());
    map->HandleCommand("SCROLL_UP", nullptr);
    Frames(1520);
    EXPECT_EQ(container->GetY(), 0.0f);
    EXPECT_EQ(map->GetCurrentMapMatrixCoordinate(), (Point_t<int>(0, 0)));
}

// Land 6, whose top-left screen is missing: the start node's view is stored;
// the 50 px nudges move unchecked.
TEST_F(LandMapNodesTest, TheMapGoesAtOnceToTheStartNodesView)
{
    Start(6);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    Sprite* container = map->GetMapItemsContainer();
    ASSERT_TRUE(container);
    MapNodeSprite* start = map->GetStartNode();
    ASSERT_TRUE(start);
    ASSERT_EQ(map->GetMapNodeSpriteIndex(start), 0);

    container->SetLocation(0.0f, -768.0f);
    map->PlaceMapAtStart();
    EXPECT_EQ(container->GetLocation(), (Point_t<float>(-1024.0f, 0.0f)));
    EXPECT_EQ(map->GetCurrentMapMatrixCoordinate(), (Point_t<int>(1, 0)));
    // From the top screen to the left foot, the way turns down the right column first.
    const std::vector<Point_t<float>> way = map->GetNewSceneLocation(Node(map, 26)->GetLocation(), 26);
    EXPECT_EQ(way, (std::vector<Point_t<float>>{{-1024.0f, -768.0f}, {0.0f, -768.0f}}));
    // A node beyond the land's views leaves the map where it is.
    EXPECT_EQ(map->GetNewSceneLocation(Point_t<float>(100.0f, 100.0f), 31),
              (std::vector<Point_t<float>>{{-1024.0f, 0.0f}}));

    map->ScrollMapLeft();
    map->ScrollMapDown();
    EXPECT_EQ(container->GetLocation(), (Point_t<float>(-974.0f, -50.0f)));
    map->ScrollMapRight();
    map->ScrollMapRight();
    map->ScrollMapUp();
    EXPECT_EQ(container->GetLocation(), (Point_t<float>(-1074.0f, 0.0f)));
    EXPECT_EQ(map->GetCurrentMapMatrixCoordinate(), (Point_t<int>(1, 0))) << "a nudge does not settle a move";
}
