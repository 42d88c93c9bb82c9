// The land map's travel and launches on the game's own data and a manual
// clock: clicks that walk, teleport, start the node's challenge or do
// nothing; the challenge's scene, configuration, sections and transition
// picture; the notices a returning level asks for; and the quest's road on
// the game's own world map: into land 1, its level and every return, and
// back out, once handed over and once through the boss's finale.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogBossDefeat.h"
#include "dialogs/DialogQuickPlayUnlock.h"
#include "dialogs/DialogWinRedeemedCostume.h"
#include "game/LandTravelFixture.h"
#include "graphics/Image.h"
#include "modifier/Animate.h"
#include "resources/ResourceObject.h"
#include "scenes/TransitionBackground.h"
#include "sound/Sound.h"
#include "sprite/Button.h"
#include "sprite/Sprite.h"

using namespace TZ2;
using namespace LandTravelTest;

namespace
{
// Land 1's node indices.
const int START = 0;
const int SHOP = 4;
const int CASINO = 11;
const int BOSS = 21;
const int NODES = 22;

class LandTravelTest : public LandTravelFixture
{
protected:
    AvatarSprite* Avatar(SceneLandMap* map) { return map->GetAvatar(); }

    int TeleportPlays() const
    {
        const Sound* teleport = g_App->m_ResourceManager->GetSound("SOUND_AVATAR_TELEPORT", "scenelandmap").get();
        int plays = 0;
        for (const GameTest::Play& play : Plays())
            plays += teleport && play.sound == teleport;
        return plays;
    }

    // Whether the sections were queued: each is an empty stand-in, loaded once asked for.
    bool Loaded(const char* section) const
    {
        ResourceManager& resources = *g_App->m_ResourceManager;
        for (int i = 0; i < 5000 && !resources.IsComplete(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::shared_ptr<ResourceSection> found = resources.GetSection(section);
        return found && found->IsLoaded();
    }

    // Back on the game's own world map after a completed land: the avatar walks
    // on to the next land, now open, and arrives before the map that follows
    // it stops; then the next land invites the click.
    void ExpectTheWalkOn(SceneWorldMap* world, int completed)
    {
        ASSERT_TRUE(world && world->GetAvatar());
        AvatarSprite* avatar = world->GetAvatar();
        EXPECT_EQ(world->GetName(), "SCENE_WORLD_MAP");
        EXPECT_EQ(world->GetCurrentLand(), completed);
        EXPECT_TRUE(world->m_UnlockingNextLand);
        EXPECT_EQ(m_Profile->m_MaxUnlockedLand, completed + 1);
        ASSERT_TRUE(world->GetLandButton(completed + 1));
        EXPECT_TRUE(world->GetLandButton(completed + 1)->IsEnabled());
        EXPECT_FALSE(world->GetDialog("DIALOG_OPENING_STORY")) << "never on a return";
        ASSERT_TRUE(avatar->IsMoving()) << "the walk starts as the map shows";
        EXPECT_EQ(avatar->GetTargetNode(), completed);
        EXPECT_TRUE(world->IsScrolling());
        ASSERT_TRUE(RunUntil([&]() { return !avatar->IsMoving(); }, 10000));
        EXPECT_EQ(avatar->GetCurrentNode(), completed);
        EXPECT_TRUE(world->IsScrolling()) << "the map follows 30 percent slower";
        ASSERT_TRUE(RunUntil([&]() { return !world->IsScrolling(); }, 10000));
        EXPECT_FLOAT_EQ(world->GetMapItemsContainer()->GetX(), SceneWorldMap::GetNewSceneLocation(completed).x);
        GameNode* marker = world->GetChild("start_worldmap", true);
        ASSERT_TRUE(marker);
        EXPECT_TRUE(marker->IsVisible());
        EXPECT_EQ(marker->GetLocation(), world->GetLandButton(completed + 1)->GetLocation());
    }

    int Saves(size_t from) const
    {
        int saved = 0;
        for (size_t i = from; i < m_Log.size(); ++i)
            saved += m_Log[i] == "save";
        return saved;
    }

    // Land 3 with its start completed and the avatar on its first level, unlocked.
    void StartBesideLandThreesFirstLevel()
    {
        Start(3);
        std::vector<int> states(20, 0);
        states[0] = 3;
        states[1] = 1;
        Seed(states, 1);
    }

    void ExpectNothingStarted(SceneLandMap* map)
    {
        EXPECT_FALSE(Manager().GetNextScene());
        EXPECT_FALSE(Manager().GetSceneTransition());
        Run(100);
        EXPECT_EQ(Manager().GetCurrentScene(), map);
    }
};

std::vector<int> LandOneStates()
{
    // Start, 1 and 2 completed, 3 unlocked, the shop locked, 5 unlocked behind 3.
    std::vector<int> states(NODES, 0);
    states[0] = states[1] = states[2] = 3;
    states[3] = 1;
    states[5] = 1;
    return states;
}
} // namespace

TEST_F(LandTravelTest, ANeighbourIsWalkedToWithTheMapFollowingAndAFarNodeTeleportedTo)
{
    Start(1);
    Seed(LandOneStates(), 2);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    AvatarSprite* avatar = Avatar(map);
    ASSERT_EQ(avatar->GetCurrentNode(), 2) << "placed on the profile's node";
    Run(100);

    // An unlocked neighbour: a walk, the map following 30 percent slower.
    map->OnNodeClicked(Node(map, 3));
    const int walk = AvatarSprite::WalkDuration(*avatar->GetPath(2, 3), false);
    ASSERT_GT(walk, 500);
    EXPECT_TRUE(avatar->IsMoving());
    EXPECT_EQ(avatar->GetTargetNode(), 3);
    EXPECT_TRUE(map->IsMapBusy());
    EXPECT_EQ(TeleportPlays(), 0);
    EXPECT_EQ(m_Profile->GetCurrentNode(), 2) << "the arrival stores the node";
    Run(walk + 20);
    EXPECT_FALSE(avatar->IsMoving());
    EXPECT_EQ(avatar->GetCurrentNode(), 3);
    EXPECT_EQ(m_Profile->GetCurrentNode(), 3);
    EXPECT_TRUE(map->IsMapBusy()) << "the map is still on its way";
    Run(walk * 13 / 10 - walk + 20);
    EXPECT_FALSE(map->IsMapBusy());
    // Node 3 of this one-row land stands right of the middle: the view moves by the difference.
    EXPECT_FLOAT_EQ(map->GetMapItemsContainer()->GetX(), 512.0f - Node(map, 3)->GetX());
    EXPECT_FLOAT_EQ(map->GetMapItemsContainer()->GetY(), 0.0f);

    // Three steps back over completed nodes: a teleport, its sound and bounce, the map gliding.
    map->OnNodeClicked(Node(map, START));
    EXPECT_EQ(avatar->GetCurrentNode(), START);
    EXPECT_FALSE(avatar->IsMoving());
    EXPECT_EQ(m_Profile->GetCurrentNode(), START);
    EXPECT_EQ(TeleportPlays(), 1);
    EXPECT_TRUE(Animate::GetGroup("AvatarSprite::AnimateBoing")) << "the bounce";
    EXPECT_EQ(avatar->GetLocation(), avatar->GetNodeAvatarLocation(START));
    EXPECT_TRUE(map->IsMapBusy());
    Run(1020);
    EXPECT_FALSE(map->IsMapBusy());
    EXPECT_FLOAT_EQ(map->GetMapItemsContainer()->GetX(), 0.0f);
}

TEST_F(LandTravelTest, LockedNodesAndNodesBehindAnOpenOneCannotBeReached)
{
    Start(1);
    Seed(LandOneStates(), START);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    AvatarSprite* avatar = Avatar(map);
    Run(100);
    const Point_t<float> at = avatar->GetLocation();
    // Locked; unlocked but only behind the unlocked, not completed node 3.
    for (int k : {SHOP, 5, BOSS})
    {
        map->OnNodeClicked(Node(map, k));
        EXPECT_FALSE(avatar->IsMoving()) << k;
        EXPECT_EQ(avatar->GetCurrentNode(), START) << k;
        EXPECT_EQ(avatar->GetLocation(), at) << k;
    }
    EXPECT_EQ(TeleportPlays(), 0);
    ExpectNothingStarted(map);

    // The search itself: the way over completed nodes, or none.
    std::vector<int> path, best;
    EXPECT_TRUE(map->FindPath(START, 3, path, best, false));
    EXPECT_EQ(best, (std::vector<int>{START, 1, 2, 3}));
    EXPECT_EQ(path, (std::vector<int>{START}));
    path.clear();
    best.clear();
    EXPECT_FALSE(map->FindPath(START, SHOP, path, best, false));
    EXPECT_TRUE(best.empty());

    // A node whose unlock animation has not yet set its state is not reached
    // either: node 3 locked again, then opened with its key blocks.
    map->PlaceAvatarAtNode(Node(map, 2), false, false);
    Node(map, 3)->SetNodeState(0);
    map->UnlockNode(3, true);
    EXPECT_EQ(Stored(3), 1);
    Run(1000);
    map->OnNodeClicked(Node(map, 3));
    EXPECT_FALSE(avatar->IsMoving()) << "still locked on the map";
    ASSERT_TRUE(RunUntil([&]() { return Node(map, 3)->m_NodeState == 1; }, 5000));
    map->OnNodeClicked(Node(map, 3));
    EXPECT_TRUE(avatar->IsMoving()) << "open now";
}

// A click during a walk, on a node reachable from where the walk started:
// the avatar leaves the walk for that node, and the check mark the walk was
// fading on its destination comes back.
TEST_F(LandTravelTest, AClickDuringAWalkTeleportsAndGivesTheDestinationItsCheckMarkBack)
{
    Start(1);
    Seed(LandOneStates(), 1);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    AvatarSprite* avatar = Avatar(map);
    Run(600);
    MapNodeSprite* destination = Node(map, 2);
    ASSERT_TRUE(destination->m_CheckMark->IsVisible());
    map->OnNodeClicked(destination);
    ASSERT_TRUE(avatar->IsMoving());
    const int walk = AvatarSprite::WalkDuration(*avatar->GetPath(1, 2), false);
    // Past the moment the destination's check mark starts fading.
    Run(walk - 600 + 200);
    ASSERT_LT(destination->m_CheckMark->GetColor().a, 1.0f) << "the walk fades the destination's check mark";
    map->OnNodeClicked(Node(map, START));
    EXPECT_FALSE(avatar->IsMoving());
    EXPECT_EQ(avatar->GetCurrentNode(), START);
    EXPECT_EQ(TeleportPlays(), 1);
    Run(walk);
    EXPECT_TRUE(destination->m_CheckMark->IsVisible());
    EXPECT_FLOAT_EQ(destination->m_CheckMark->GetColor().a, 1.0f);
    EXPECT_EQ(m_Profile->GetCurrentNode(), START) << "no arrival follows";

    // Clicking the walk's own start during a walk jumps back there.
    map->OnNodeClicked(Node(map, 1));
    ASSERT_TRUE(avatar->IsMoving());
    Run(200);
    map->OnNodeClicked(Node(map, START));
    EXPECT_FALSE(avatar->IsMoving());
    EXPECT_EQ(avatar->GetCurrentNode(), START);
    EXPECT_EQ(avatar->GetLocation(), avatar->GetNodeAvatarLocation(START));
}

TEST_F(LandTravelTest, AClassicNodeOfLandThreeStartsItsLevelBehindTheLandsPicture)
{
    StartBesideLandThreesFirstLevel();
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    Run(100);
    ASSERT_FALSE(Loaded("scenegameclassic"));
    map->OnNodeClicked(Node(map, 1));

    auto* game = dynamic_cast<LaunchedPlayScene*>(Manager().GetNextScene());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetName(), "SCENE_GAME_CLASSIC");
    EXPECT_EQ(game->m_Calls, (std::vector<std::string>{"palette 3", "record 2 land 3 quest", "mode 0 quest"}));
    EXPECT_EQ(game->GetPalette(), 3);
    EXPECT_TRUE(game->IsQuestMode());
    EXPECT_EQ(game->GetLevelRecord().m_Title, Node(map, 1)->m_MapNodeData.m_Title);
    EXPECT_EQ(game->GetLandNumber(), 3);
    EXPECT_EQ(m_Profile->GetCurrentNode(), 1);
    auto* transition = dynamic_cast<TransitionBackground*>(Manager().GetSceneTransition());
    ASSERT_TRUE(transition);
    ASSERT_TRUE(transition->GetBackground());
    EXPECT_EQ(transition->GetBackground(), g_App->m_ResourceManager->GetImage("GAMEPLAY_BACKGROUND", "scenelandcity"));
    EXPECT_TRUE(Loaded("scenegameclassic"));
    EXPECT_EQ(RunUntilCurrent<LaunchedPlayScene>(), game);
    EXPECT_FALSE(Manager().GetScene("SCENE_LAND_3")) << "the land map leaves when hidden";
}

TEST_F(LandTravelTest, TheLandMapHasTheLoaderDecodeItsLevelsPictureBeforeTheClick)
{
    StartBesideLandThreesFirstLevel();
    ResourceManager& resources = *g_App->m_ResourceManager;
    std::shared_ptr<ResourceObject> picture = resources.GetSection("scenelandcity")->GetResource("GAMEPLAY_BACKGROUND");
    ASSERT_TRUE(picture);
    ASSERT_FALSE(picture->IsFinished()) << "an on-demand section loads nothing by itself";
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    // Nothing on this thread fetches it before the click.
    EXPECT_TRUE(RunUntil([&]() { return resources.IsComplete() && picture->IsFinished(); }, 5000))
        << "the land's play background was not asked for ahead";

    map->OnNodeClicked(Node(map, 1));
    auto* transition = dynamic_cast<TransitionBackground*>(Manager().GetSceneTransition());
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->GetBackground(), resources.GetImage("GAMEPLAY_BACKGROUND", "scenelandcity"));
}

TEST_F(LandTravelTest, TheMoonBossQueuesTheFireworksAndStartsInModeZero)
{
    Start(6);
    std::vector<int> states(31, 3);
    states[30] = 1;
    Seed(states, 30);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    Run(100);
    ASSERT_FALSE(Loaded("fireworks"));
    map->HandleCommand("BOSS_REGION_CLICKED", nullptr);
    auto* boss = dynamic_cast<LaunchedPlayScene*>(Manager().GetNextScene());
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->GetName(), "SCENE_GAME_MOON_BOSS");
    EXPECT_EQ(boss->m_Calls, (std::vector<std::string>{"palette 6", "record 31 land 6 quest", "mode 0 quest"}));
    EXPECT_TRUE(Loaded("fireworks"));
    EXPECT_TRUE(Loaded("scenegamemoonboss"));
}

// The record's number names the avatar's node on return; a number off the
// land falls back to the node's place. Start nodes start nothing at all.
TEST_F(LandTravelTest, TheCurrentNodeComesFromTheRecordsNumberAndStartNodesStartNothing)
{
    Start(1);
    Seed(LandOneStates(), START);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    Run(100);
    map->OnNodeClicked(Node(map, START));
    ExpectNothingStarted(map);
    EXPECT_EQ(m_Profile->GetCurrentNode(), START);

    MapNodeSprite* node = Node(map, 1);
    const struct
    {
        int number;
        int current;
    } cases[] = {{5, 4}, {99, 1}, {0, 1}};
    for (const auto& c : cases)
    {
        node->m_MapNodeData.m_NodeNumber = c.number;
        m_Profile->SetCurrentNode(START);
        map->LaunchCurrentChallenge(node);
        EXPECT_EQ(m_Profile->GetCurrentNode(), c.current) << c.number;
        // Back out of the switch, as a refused one does.
        Scene* next = Manager().GetNextScene();
        ASSERT_TRUE(next);
        Manager().RemoveScene(next);
        Manager().GetSceneTransition()->SetObsolete(true);
        Manager().SetSceneTransition(nullptr);
        Manager().GotoScene(map);
    }
}

TEST_F(LandTravelTest, TheShopAndCasinoLeadBackToTheLandAndOnlyLandOneCompletesThem)
{
    struct Case
    {
        int land, node;
        const char* scene;
        int state;
    };
    const Case cases[] = {
        {1, SHOP, "SCENE_SHOP", 3}, {1, CASINO, "SCENE_CASINO", 3}, {2, 4, "SCENE_SHOP", 1}, {2, 11, "SCENE_CASINO", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.scene) + " in land " + std::to_string(c.land));
        Start(c.land, {"scenegamebase"});
        std::vector<int> states(22, 3);
        states[c.node] = 1;
        Seed(states, c.node);
        SceneLandMap* map = Enter();
        ASSERT_TRUE(map);
        ASSERT_EQ(Node(map, c.node)->m_NodeState, 1);
        map->OnNodeClicked(Node(map, c.node));
        Scene* next = Manager().GetNextScene();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->GetName(), c.scene);
        if (auto* shop = dynamic_cast<SceneShop*>(next))
            EXPECT_EQ(shop->m_ReturnToDevMap, 0);
        else if (auto* casino = dynamic_cast<SceneCasino*>(next))
            EXPECT_EQ(casino->m_FromSceneMap, 0);
        else
            ADD_FAILURE() << "neither shop nor casino";
        EXPECT_EQ(Node(map, c.node)->m_NodeState, c.state);
        EXPECT_EQ(Stored(c.node), c.state);
        auto* transition = dynamic_cast<TransitionBackground*>(Manager().GetSceneTransition());
        ASSERT_TRUE(transition);
        ASSERT_TRUE(transition->GetBackground());
        EXPECT_EQ(transition->GetBackground(), g_App->m_ResourceManager->GetImage("LOAD_BG_2", "scenegamebase"));
        EndApp();
    }
}

// The notices a returning level asks for: each its dialog with what it is
// told, the nodes opening only when it closes; the boss's defeat puts the
// map at the start's view and opens nothing.
TEST_F(LandTravelTest, EachReturnCodeShowsItsNoticeAndTheNodesOpenWhenItCloses)
{
    struct Case
    {
        int code;
        const char* dialog;
        int lockFrame;
    };
    const Case cases[] = {{0, nullptr, -1},
                          {1, "DIALOG_WIN_REDEEMED_COSTUME", -1},
                          {5, "DIALOG_QP_UNLOCK", 1},
                          {6, "DIALOG_QP_UNLOCK", 5},
                          {7, "DIALOG_QP_UNLOCK", 2},
                          {8, "DIALOG_QP_UNLOCK", 6},
                          {3, nullptr, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("code " + std::to_string(c.code));
        Start(1);
        std::vector<int> states(NODES, 0);
        states[0] = states[1] = 3;
        Seed(states, 1);
        SceneLandMap* map = Enter(c.code);
        ASSERT_TRUE(map);
        Dialog* dialog = c.dialog ? map->GetDialog(c.dialog) : nullptr;
        if (c.dialog)
        {
            ASSERT_TRUE(dialog);
            EXPECT_EQ(Stored(2), 0) << "nothing opens while the notice is up";
        }
        if (auto* costume = dynamic_cast<DialogWinRedeemedCostume*>(dialog))
        {
            EXPECT_EQ(costume->GetCostumeIndex(), 1) << "the land's costume";
        }
        if (c.lockFrame >= 0)
        {
            auto* lock = dynamic_cast<Sprite*>(dialog->GetChild("LOCK_IMAGE", true));
            ASSERT_TRUE(lock);
            EXPECT_EQ(lock->GetCurrentFrame(), c.lockFrame);
        }
        if (dialog)
            dialog->HandleCommand("BUTTON_OK", nullptr);
        EXPECT_EQ(Stored(2), c.code == 3 ? 0 : 1) << "an unknown code opens nothing on this show";
        EndApp();
    }
}

TEST_F(LandTravelTest, TheBossDefeatPutsTheMapAtTheStartsViewAndOpensNothing)
{
    Start(1);
    // Everything completed but the boss's neighbour, which the boss's return would open.
    std::vector<int> states(NODES, 3);
    states[BOSS - 1] = 0;
    Seed(states, BOSS);
    SceneLandMap* map = Enter(2);
    ASSERT_TRUE(map);
    // The avatar stands at the boss, three screens to the right; the map shows the start.
    EXPECT_EQ(Avatar(map)->GetCurrentNode(), BOSS);
    EXPECT_FLOAT_EQ(map->GetMapItemsContainer()->GetX(), 0.0f);
    EXPECT_EQ(map->GetCurrentMapMatrixCoordinate(), (Point_t<int>(0, 0)));
    auto* defeat = dynamic_cast<DialogBossDefeat*>(map->GetDialog("DIALOG_BOSS_DEFEAT"));
    ASSERT_TRUE(defeat);
    EXPECT_EQ(defeat->GetInformation(), 1);
    EXPECT_TRUE(m_Profile->GetSeenBossDefeatDialog(1));
    Run(3000);
    EXPECT_FALSE(Animate::GetGroup("ShowUnlockAnimation"));
    EXPECT_EQ(Stored(BOSS - 1), 0);
}

// The quest's road as a player takes it, on the game's own world map: its
// story closed, the land under the avatar clicked; on land 1, where the
// avatar stands breathing, a neighbour walked to and clicked again; the
// level started and returned from with every notice in turn; at the end the
// hand-over back to the world map, where the avatar walks on to land 2.
TEST_F(LandTravelTest, TheRoadFromTheWorldMapThroughLandOneAndBack)
{
    Start(1, {"sceneworldmap"});
    m_Input = std::make_unique<SyntheticInput>(g_App->m_MessageBus, g_App->m_GameWindow);
    m_Input->Focus(true);
    Manager().GotoScene(Manager().CreateScene("SCENE_WORLD_MAP", ""));
    auto* world = RunUntilCurrent<SceneWorldMap>();
    ASSERT_TRUE(world);
    EXPECT_EQ(world->GetAvatar()->GetCurrentNode(), 0) << "at the only open land";
    Dialog* story = world->GetDialog("DIALOG_OPENING_STORY");
    ASSERT_TRUE(story) << "a new profile hears the story first";
    Run(1000);
    ClickMiddle(dynamic_cast<Sprite*>(story->GetChild("BUTTON_OK", true)));
    ASSERT_TRUE(RunUntil([&]() { return !world->GetDialog("DIALOG_OPENING_STORY"); }, 2000));
    ClickMiddle(world->GetLandButton(1));
    SceneLandMap* map = RunUntilCurrent<SceneLandMap>();
    ASSERT_TRUE(map) << "the jungle button opens its land";
    EXPECT_EQ(map->GetName(), "SCENE_LAND_1");
    EXPECT_EQ(map->GetMapNumber(), 1);
    EXPECT_EQ(m_Profile->m_CurrentLand, 1);
    EXPECT_FALSE(Manager().GetScene("SCENE_WORLD_MAP")) << "the world map left";
    EXPECT_EQ(Avatar(map)->GetCurrentNode(), START) << "a first visit starts at the start";
    Run(800);
    EXPECT_GT(Avatar(map)->GetScaleX(), Avatar(map)->GetRestScale()) << "the avatar breathes as it stands";
    ASSERT_TRUE(RunUntil([&]() { return Node(map, 1)->m_NodeState == 1; }, 5000)) << "the first node opens";

    auto click = [&](MapNodeSprite* node) {
        m_Input->Click(node->GetScreenX(), node->GetScreenY());
        Frame(20);
    };
    click(Node(map, 1));
    EXPECT_TRUE(Avatar(map)->IsMoving()) << "a walk";
    ASSERT_TRUE(RunUntil([&]() { return !Avatar(map)->IsMoving() && !map->IsMapBusy(); }, 5000));
    EXPECT_EQ(m_Profile->GetCurrentNode(), 1);
    click(Node(map, 1));
    LaunchedPlayScene* game = RunUntilCurrent<LaunchedPlayScene>();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetName(), "SCENE_GAME_CLASSIC");
    EXPECT_EQ(game->m_Calls, (std::vector<std::string>{"palette 1", "record 2 land 1 quest", "mode 0 quest"}));

    const struct
    {
        int code;
        const char* dialog;
    } returns[] = {{0, nullptr},
                   {1, "DIALOG_WIN_REDEEMED_COSTUME"},
                   {5, "DIALOG_QP_UNLOCK"},
                   {6, "DIALOG_QP_UNLOCK"},
                   {7, "DIALOG_QP_UNLOCK"},
                   {8, "DIALOG_QP_UNLOCK"},
                   {2, "DIALOG_BOSS_DEFEAT"}};
    for (const auto& r : returns)
    {
        SCOPED_TRACE("code " + std::to_string(r.code));
        game->Win(r.code);
        map = RunUntilCurrent<SceneLandMap>();
        ASSERT_TRUE(map);
        EXPECT_EQ(map->GetInformationalDialogCode(), r.code);
        EXPECT_EQ(Avatar(map)->GetCurrentNode(), 1) << "back on the level's node";
        EXPECT_EQ(Stored(1), 3) << "completed";
        if (r.dialog)
        {
            Dialog* dialog = map->GetDialog(r.dialog);
            ASSERT_TRUE(dialog);
            if (r.code != 2)
                dialog->HandleCommand("BUTTON_OK", nullptr);
        }
        if (r.code != 2)
        {
            EXPECT_EQ(Stored(2), 1) << "the next node opens";
            map->LaunchCurrentChallenge(Node(map, 1));
            game = RunUntilCurrent<LaunchedPlayScene>();
            ASSERT_TRUE(game);
        }
    }

    const size_t saves = m_Log.size();
    map->TransitionBackToWorldMapUnlockingNextLand();
    world = RunUntilCurrent<SceneWorldMap>();
    ASSERT_TRUE(world);
    EXPECT_EQ(Saves(saves), 1) << "the profile is saved on the way";
    ExpectTheWalkOn(world, 1);
}

// A beaten boss as a player meets it: the battle started from its figure
// and won, the boss-defeat notice closed with its button, the finale played
// to its end; then the game's own world map, where the avatar walks on.
TEST_F(LandTravelTest, ABeatenBossEndsTheLandWithItsFinaleAndTheWorldMapWalksOn)
{
    Start(1, {"sceneworldmap", "fireworks", "avatarlarge"});
    m_Input = std::make_unique<SyntheticInput>(g_App->m_MessageBus, g_App->m_GameWindow);
    m_Input->Focus(true);
    std::vector<int> states(NODES, 3);
    states[BOSS] = 1;
    Seed(states, BOSS);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    ClickMiddle(map->GetBossClickRegion());
    auto* battle = RunUntilCurrent<LaunchedPlayScene>();
    ASSERT_TRUE(battle);
    EXPECT_EQ(battle->GetName(), "SCENE_GAME_BLOCKODILE_BOSS");
    battle->Win(2);
    map = RunUntilCurrent<SceneLandMap>();
    ASSERT_TRUE(map);
    EXPECT_EQ(m_Profile->m_MaxUnlockedLand, 2);
    Dialog* defeat = map->GetDialog("DIALOG_BOSS_DEFEAT");
    ASSERT_TRUE(defeat);
    // Dropped in and settled.
    Run(1000);
    EXPECT_FALSE(map->IsLandComplete()) << "the finale waits for the notice";
    ClickMiddle(dynamic_cast<Sprite*>(defeat->GetChild("BUTTON_HOME", true)));
    ASSERT_TRUE(RunUntil([&]() { return map->IsLandComplete(); }, 2000)) << "its button starts the finale";
    EXPECT_FALSE(map->GetDialog("DIALOG_BOSS_DEFEAT"));
    EXPECT_TRUE(Avatar(map)->IsLarge());
    EXPECT_EQ(Node(map, BOSS)->m_NodeState, 3);

    const size_t saves = m_Log.size();
    auto* world = RunUntilCurrent<SceneWorldMap>(40000);
    ASSERT_TRUE(world) << "the finale ends on the world map";
    EXPECT_EQ(Saves(saves), 1);
    EXPECT_FALSE(Manager().GetScene("SCENE_LAND_1"));
    ExpectTheWalkOn(world, 1);
}
