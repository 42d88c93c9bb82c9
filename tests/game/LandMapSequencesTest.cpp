// The land map's big moments on the game's own descriptions, map files and
// resources, on a manual clock: the first visit's fall onto the start node,
// the boss figure (its colour, its stars, its click region), and the
// land-complete finale with its fireworks, read at chosen times. The world
// map is a recording stand-in under its name; the closing scene is the
// game's own, noting what it found when it was made.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "dialogs/DialogLandIntro.h"
#include "framework/SceneManager.h"
#include "framework/SceneTransition.h"
#include "graphics/Image.h"
#include "game/display/LandMapGameFixture.h"
#include "input/MouseMessageData.h"
#include "io/DataManager.h"
#include "io/PlayerManager.h"
#include "main/AvatarSprite.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Random.h"
#include "math/Rectangle.h"
#include "modifier/Animate.h"
#include "modifier/Distributor.h"
#include "modifier/ModifierDelay.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "main/MapFile.h"
#include "scenes/SceneLandMap.h"
#include "scenes/SceneQuarrix.h"
#include "scenes/SceneQuestComplete.h"
#include "scenes/SceneTransitionTip.h"
#include "scenes/SceneWorldMap.h"
#include "sound/Sound.h"
#include "sprite/Button.h"
#include "sprite/Dialog.h"
#include "sprite/Label.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
const int BOSS = 8;

// The world map as the finale leaves it: only what the land map told it.
class TestWorldMap : public SceneWorldMap
{
public:
    void OnInitialize() override {}
    void OnShow() override {}
    void OnActivate() override {}
    void OnDeactivate() override {}
};

// What the closing scene found when it was made: whether the profile was
// already on the disk and which transition was waiting.
struct QuestEnd
{
    int built = 0;
    bool saved = false;
    bool tip = false;
};

// The hint transition that waits no longer than the loading, "TRANSITION_TIP_NODELAY".
bool TipWithoutDelay(SceneTransition* transition)
{
    auto* tip = dynamic_cast<SceneTransitionTip*>(transition);
    return tip && tip->GetTimeLeft() == 0;
}
QuestEnd g_QuestEnd;
std::string g_SaveFolder;

// The game's own closing scene, built from its description, noting what it
// found when it was made.
class TestQuestComplete : public SceneQuestComplete
{
public:
    TestQuestComplete()
    {
        ++g_QuestEnd.built;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(g_SaveFolder, error))
            g_QuestEnd.saved = g_QuestEnd.saved || entry.path().filename().string().rfind("players", 0) == 0;
        g_QuestEnd.tip = TipWithoutDelay(g_App->m_SceneManager->GetSceneTransition());
    }
};

// A boss battle that counts how often it was made.
int g_BattlesBuilt = 0;
class TestBattle : public SceneQuarrix
{
public:
    TestBattle() { ++g_BattlesBuilt; }
};

const char* const STAND_INS = "<root><Node id=\"scenes\">"
                              "<TestWorldMap id=\"SCENE_WORLD_MAP\" width=\"1024\" height=\"768\" />"
                              "<TestBattle id=\"SCENE_GAME_BLOCKODILE_BOSS\" width=\"1024\" height=\"768\" />"
                              "</Node></root>";

class LandMapSequencesTest : public LandMapGameFixture
{
protected:
    void SetUp() override
    {
        LandMapGameFixture::SetUp();
        g_QuestEnd = QuestEnd();
        g_BattlesBuilt = 0;
        g_SaveFolder = m_Root + "/share";
    }

    // The game on land's data with a profile on that land; the intro seen
    // unless asked otherwise.
    void Start(int land, bool seenIntro = true, const char* standIns = STAND_INS)
    {
        GameTest::TestQuarrixApp& app = StartLandGame<DialogLandIntro>(standIns, {"properties/avatar.xml"});
        app.m_ObjectFactory->SetFactory("TestWorldMap", std::make_shared<NodeFactory<TestWorldMap>>());
        app.m_ObjectFactory->SetFactory("SceneQuestComplete", std::make_shared<NodeFactory<TestQuestComplete>>());
        app.m_ObjectFactory->SetFactory("TestBattle", std::make_shared<NodeFactory<TestBattle>>());
        m_Input = std::make_unique<SyntheticInput>(app.m_MessageBus, app.m_GameWindow);
        for (const char* section :
             {"default", "scenelandmap", "avatarsmall", "avatarlarge", "fireworks", LAND_SECTIONS[land - 1]})
            LoadSection(section);
        m_Land = land;
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        m_Profile->m_CurrentLand = land;
        if (seenIntro)
            m_Profile->SetSeenLandIntro(land);
        app.m_PlayerManager->AddPlayer(m_Profile);
    }

    // The land's node count, from its map data file.
    int Nodes() const
    {
        std::string bytes;
        EXPECT_TRUE(MapFile::Load(MapFile::DataFileName(m_Land), bytes));
        return static_cast<int>(MapFile::ParseMapData(bytes.data(), bytes.size(), "data").size());
    }

    // Every node of the land at the state, the avatar at the node.
    void Seed(int state, int current)
    {
        for (int k = 0; k < Nodes(); ++k)
            m_Profile->SetMapNodeState(m_Land, k, state, true);
        m_Profile->SetCurrentNode(current);
    }

    SceneLandMap* Enter()
    {
        auto* map =
            dynamic_cast<SceneLandMap*>(Manager().CreateScene("SCENE_LAND_" + std::to_string(m_Land), ""));
        EXPECT_TRUE(map);
        if (!map)
            return nullptr;
        map->SetMapNumber(m_Land);
        Manager().GotoScene(map);
        Frame();
        Frame();
        EXPECT_TRUE(map->IsActive());
        return map;
    }

    // The land won: its boss beaten, the avatar back at the boss.
    SceneLandMap* EnterWon()
    {
        int boss = -1;
        {
            std::string bytes;
            EXPECT_TRUE(MapFile::Load(MapFile::DataFileName(m_Land), bytes));
            const auto lines = MapFile::ParseMapData(bytes.data(), bytes.size(), "data");
            for (size_t k = 0; k < lines.size(); ++k)
                if (MapFile::ReadNumber(lines[k][3]) == BOSS)
                    boss = static_cast<int>(k);
        }
        Seed(3, boss);
        return Enter();
    }

    void Frames(int ms)
    {
        for (int t = 0; t < ms; t += 20)
            Frame(20);
    }

    int PlaysOf(const char* sound, const char* section) const
    {
        const Sound* wanted = g_App->m_ResourceManager->GetSound(sound, section).get();
        int count = 0;
        for (const GameTest::Play& play : Plays())
            if (wanted && play.sound == wanted)
            {
                ++count;
                EXPECT_EQ(play.volume, 1.0f) << sound;
                EXPECT_EQ(play.panning, 0.0f) << sound;
                EXPECT_EQ(play.pitch, 1.0f) << sound;
                EXPECT_FALSE(play.loop) << sound;
            }
        return count;
    }

    int Stored(int k) const
    {
        const TZVector<int>& states = m_Profile->m_MapNodeStates[m_Land - 1];
        return k < states.size() ? states[k] : 0;
    }

    static int IndexOf(SceneLandMap* map, MapNodeSprite* node) { return map->GetMapNodeSpriteIndex(node); }
    static Sprite* Child(SceneLandMap* map, const char* name) { return dynamic_cast<Sprite*>(map->GetChild(name, true)); }

    static bool Saved() { return std::find(Game().m_Log.begin(), Game().m_Log.end(), "save") != Game().m_Log.end(); }
    static GameTest::TestQuarrixApp& Game() { return static_cast<GameTest::TestQuarrixApp&>(*g_App); }

    // The live groups of that name among the scene's animations.
    static int LiveGroups(const std::string& name)
    {
        int count = 0;
        for (const auto& content : Animate::Animation()->GetContents())
            count += content->GetName() == name && !content->IsObsolete();
        return count;
    }

    int m_Land = 1;
    std::shared_ptr<QuarrixPlayer> m_Profile;
};

float Ease(eDistribution kind, float x) { return Distributor(kind)(x); }
} // namespace

// The first visit, counted from the intro's close: the start node opens at
// once and the avatar, 1000 px above its place, falls for 2000 ms (easeIn)
// as its shadow grows and darkens; it lands with a thump and a squish; at
// 3000 ms the start node is completed, its neighbour opens and the map is
// free again. Scroll commands meanwhile are dropped.
TEST_F(LandMapSequencesTest, TheFirstVisitsFallRunsOnItsTimeline)
{
    Start(1, false);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    AvatarSprite* avatar = map->GetAvatar();
    Sprite* shadow = map->GetAvatarShadow();
    Sprite* container = map->GetMapItemsContainer();
    ASSERT_TRUE(avatar && shadow && container);
    MapNodeSprite* start = map->GetStartNode();
    ASSERT_TRUE(start);
    const int s = IndexOf(map, start);
    // Out of sight until the intro is closed, however long it stays open.
    Frames(1000);
    EXPECT_EQ(avatar->GetLocation(), (Point_t<float>(-1000.0f, -1000.0f)));
    EXPECT_EQ(Stored(s), 0);

    const Point_t<float> p = avatar->GetNodeAvatarLocation(s);
    Plays().clear();
    map->HandleCommand("LAND_INTRO_DIALOG_CLOSE", nullptr);
    EXPECT_EQ(Stored(s), 1) << "the start node opens at once";
    EXPECT_TRUE(map->IsMapBusy());
    EXPECT_EQ(avatar->GetX(), p.x);
    EXPECT_EQ(avatar->GetY(), p.y - 1000.0f);
    EXPECT_FLOAT_EQ(shadow->GetScaleX(), 0.15f);
    EXPECT_FLOAT_EQ(shadow->GetColor().a, 0.0f);
    EXPECT_EQ(PlaysOf("SOUND_AVATAR_FALL_IN", "scenelandmap"), 1);
    // The shadow waits where the avatar will stand.
    const Point_t<float> under = shadow->GetLocation();

    map->HandleCommand("SCROLL_RIGHT", nullptr);
    for (int t : {500, 1000, 1500})
    {
        Frames(500);
        EXPECT_NEAR(avatar->GetY(), p.y - 1000.0f + 1000.0f * Ease(DISTRIBUTION_EASE_IN, t / 2000.0f), 0.01f) << t;
        EXPECT_NEAR(shadow->GetScaleX(), 0.15f + 0.85f * t / 2000.0f, 1e-4f) << t;
        EXPECT_NEAR(shadow->GetColor().a, t / 2000.0f, 0.01f) << t;
        map->HandleCommand("SCROLL_RIGHT", nullptr);
    }
    Frames(480);
    EXPECT_EQ(PlaysOf("SOUND_AVATAR_HIT_AFTER_FALL_IN", "scenelandmap"), 0) << "not before it lands";
    Frame(20);
    EXPECT_EQ(avatar->GetY(), p.y) << "landed at 2000";
    EXPECT_FLOAT_EQ(shadow->GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(shadow->GetColor().a, 1.0f);
    EXPECT_EQ(PlaysOf("SOUND_AVATAR_HIT_AFTER_FALL_IN", "scenelandmap"), 1);
    Frame(20);
    EXPECT_GT(avatar->GetScaleX(), avatar->GetRestScale()) << "the squish has begun";

    Frames(960);
    EXPECT_TRUE(map->IsMapBusy()) << "at 2980";
    EXPECT_NE(start->m_NodeState, 3);
    map->HandleCommand("SCROLL_RIGHT", nullptr);
    Frame(20);
    EXPECT_FALSE(map->IsMapBusy()) << "free at 3000";
    EXPECT_EQ(start->m_NodeState, 3);
    EXPECT_EQ(Stored(s), 3);
    EXPECT_EQ(Stored(1), 1) << "the start's neighbour opens";
    EXPECT_EQ(avatar->GetLocation(), p) << "on the start node";
    EXPECT_EQ(shadow->GetLocation(), under);
    EXPECT_EQ(m_Profile->GetCurrentNode(), s);
    EXPECT_EQ(container->GetLocation(), (Point_t<float>(0.0f, 0.0f))) << "no scroll was taken meanwhile";
    map->HandleCommand("SCROLL_RIGHT", nullptr);
    EXPECT_TRUE(map->IsMapBusy()) << "a scroll after the sequence goes";
}

// Wherever the land's start node stands, the avatar starts 1000 px above it
// and lands after 2000 ms.
TEST_F(LandMapSequencesTest, TheFallIsTheSameFromEveryLandsStartNode)
{
    for (int land = 1; land <= 8; ++land)
    {
        SCOPED_TRACE("land " + std::to_string(land));
        Start(land, false);
        SceneLandMap* map = Enter();
        ASSERT_TRUE(map);
        AvatarSprite* avatar = map->GetAvatar();
        const int s = IndexOf(map, map->GetStartNode());
        ASSERT_GE(s, 0);
        const Point_t<float> p = avatar->GetNodeAvatarLocation(s);
        map->HandleCommand("LAND_INTRO_DIALOG_CLOSE", nullptr);
        EXPECT_EQ(avatar->GetLocation(), (Point_t<float>(p.x, p.y - 1000.0f)));
        Frames(1980);
        EXPECT_LT(avatar->GetY(), p.y);
        Frame(20);
        EXPECT_EQ(avatar->GetLocation(), p);
        EndApp();
    }
}

// Land 1 as a player meets it: the intro dialog on the first visit, closed
// with its button; the fall; the first nodes open. Entering again shows no
// intro, and the land's state stays as the sequence left it.
TEST_F(LandMapSequencesTest, AFirstVisitEndsWithTheStartCompletedAndLaterVisitsShowNoIntro)
{
    Start(1, false);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    Dialog* intro = map->GetDialog("DIALOG_LAND_INTRO");
    ASSERT_TRUE(intro);
    auto* header = dynamic_cast<Label*>(intro->GetChild("HEADER", true));
    ASSERT_TRUE(header);
    EXPECT_EQ(std::string(header->GetText()), "The Jungle") << "the intro of the land it opens";
    auto* ok = dynamic_cast<Button*>(intro->GetChild("BUTTON_HOME", true));
    ASSERT_TRUE(ok);
    // Dropped in and settled; a point of the button, wherever its anchor puts it.
    Frames(1000);
    float x = ok->GetScreenX(), y = ok->GetScreenY() + ok->GetHeight() / 2;
    for (float dx : {0.0f, ok->GetWidth() / 2, -ok->GetWidth() / 2})
        if (ok->IsInside(ok->GetScreenX() + dx, y))
        {
            x = ok->GetScreenX() + dx;
            break;
        }
    ASSERT_TRUE(ok->IsInside(x, y));
    m_Input->Click(x, y);
    Frames(200);
    EXPECT_FALSE(map->GetDialog("DIALOG_LAND_INTRO")) << "closed by its button at (" << x << ", " << y << ")";
    EXPECT_TRUE(map->IsMapBusy()) << "the intro runs";
    Frames(3000);
    EXPECT_FALSE(map->IsMapBusy());
    const int s = IndexOf(map, map->GetStartNode());
    EXPECT_EQ(Stored(s), 3);
    EXPECT_EQ(Stored(1), 1);
    Frames(3000);
    EXPECT_EQ(map->GetMapNodeSprites()[1]->m_NodeState, 1) << "its unlock animation has played";

    SceneLandMap* again = Enter();
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->GetDialog("DIALOG_LAND_INTRO"));
    EXPECT_FALSE(again->IsMapBusy());
    EXPECT_EQ(again->GetMapNodeSprites()[s]->m_NodeState, 3);
    EXPECT_EQ(again->GetAvatar()->GetShadow()->GetColor().a, 1.0f) << "in sight";
}

// The finale of land 1 from 100.9 px before the boss's view: 700 ms of
// scrolling (7 ms a whole pixel), then the picture fades out, the avatar
// grows for 5000 ms towards the screen point (430, 100) and rises 800 px in
// 1000 ms; at S + 7000 the fireworks stop and the world map is made.
TEST_F(LandMapSequencesTest, TheFinaleRunsOnItsTimeline)
{
    Start(1);
    SceneLandMap* map = EnterWon();
    ASSERT_TRUE(map);
    Sprite* container = map->GetMapItemsContainer();
    Sprite* picture = Child(map, "LAND_COMPLETE");
    auto* menu = dynamic_cast<Button*>(map->GetChild("BUTTON_MAP_MAIN_MENU", true));
    ASSERT_TRUE(container && picture && menu);
    ASSERT_FALSE(picture->IsVisible());
    const int boss = IndexOf(map, map->GetBossMapNode());
    container->SetLocation(-1724.0f + 100.9f, 0.0f);
    AvatarSprite* small = map->GetAvatar();
    Plays().clear();
    ASSERT_FALSE(Saved());

    map->HandleCommand("BOSS_DEFEAT_DIALOG_CLOSE", nullptr);
    EXPECT_TRUE(map->IsLandComplete());
    EXPECT_TRUE(map->IsMapBusy());
    EXPECT_FALSE(menu->IsEnabled());
    EXPECT_TRUE(small->IsObsolete());
    AvatarSprite* avatar = map->GetAvatar();
    ASSERT_TRUE(avatar && avatar != small);
    EXPECT_TRUE(avatar->IsLarge());
    EXPECT_FLOAT_EQ(avatar->GetScaleX(), 0.25f);
    EXPECT_EQ(avatar->GetParent(), container);
    EXPECT_FALSE(avatar->GetSibling()) << "the last child of the map";
    EXPECT_EQ(avatar->GetShadow(), map->GetAvatarShadow());
    EXPECT_EQ(avatar->GetLocation(), avatar->GetNodeAvatarLocation(boss)) << "at the boss node";
    EXPECT_EQ(avatar->GetColorIndex(), m_Profile->m_AvatarColorIndex);
    EXPECT_TRUE(picture->IsVisible());
    EXPECT_FLOAT_EQ(picture->GetColor().a, 0.0f);
    EXPECT_EQ(PlaysOf("SOUND_FIREWORK", "fireworks"), 1) << "the first burst at once";

    Frames(240);
    EXPECT_NEAR(picture->GetColor().a, 0.5f, 0.05f);
    Frames(440);
    EXPECT_FLOAT_EQ(picture->GetColor().a, 1.0f);
    EXPECT_GT(container->GetX(), -1724.0f) << "still scrolling at 680";
    Frame(20);
    EXPECT_EQ(container->GetX(), -1724.0f) << "the scroll ends at S = 700";
    EXPECT_EQ(container->GetY(), 0.0f);
    Frames(260);
    EXPECT_NEAR(picture->GetColor().a, 0.5f, 0.05f) << "fading out from S";
    Frames(240);
    EXPECT_FALSE(picture->IsVisible()) << "gone at S + 500";

    Frames(480);
    EXPECT_FLOAT_EQ(avatar->GetScaleX(), 0.25f) << "S + 980";
    Frames(2520);
    EXPECT_NEAR(avatar->GetScaleX(), 0.25f + 0.35f * Ease(DISTRIBUTION_EASE_IN_OUT, 0.5f), 1e-4f) << "S + 3500";
    Frames(2500);
    EXPECT_FLOAT_EQ(avatar->GetScaleX(), 0.6f) << "S + 6000";
    EXPECT_FLOAT_EQ(avatar->GetScaleY(), 0.6f);
    EXPECT_EQ(avatar->GetX() + container->GetX(), 430.0f);
    EXPECT_EQ(avatar->GetY() + container->GetY(), 100.0f);
    Frames(500);
    EXPECT_NEAR(avatar->GetY(), 100.0f - 800.0f * Ease(DISTRIBUTION_EASE_IN, 0.5f), 0.01f) << "S + 6500";
    Frames(480);
    EXPECT_EQ(LiveGroups("PlayFireworks"), 1) << "S + 6980";
    EXPECT_FALSE(Manager().GetScene("SCENE_WORLD_MAP"));
    EXPECT_GE(PlaysOf("SOUND_FIREWORK", "fireworks"), 5) << "a burst every 500 to 1499 ms";
    Frame(20);
    EXPECT_EQ(avatar->GetY(), -700.0f) << "off the screen at S + 7000";
    EXPECT_EQ(LiveGroups("PlayFireworks"), 0);
    auto* world = dynamic_cast<SceneWorldMap*>(Manager().GetScene("SCENE_WORLD_MAP"));
    ASSERT_TRUE(world) << "the world map is made";
    EXPECT_EQ(world->GetCurrentLand(), 1);
    EXPECT_TRUE(world->m_UnlockingNextLand);
    EXPECT_TRUE(Saved());
    EXPECT_TRUE(TipWithoutDelay(Manager().GetSceneTransition()));
    const int bursts = PlaysOf("SOUND_FIREWORK", "fireworks");
    Frames(2000);
    EXPECT_EQ(PlaysOf("SOUND_FIREWORK", "fireworks"), bursts) << "no burst after the stop";
}

// With the map already at the boss's view the scroll's one leg lasts 0 ms
// and the rest of the finale follows.
TEST_F(LandMapSequencesTest, AFinaleThatNeedsNoScrollGoesStraightOn)
{
    Start(1);
    SceneLandMap* map = EnterWon();
    ASSERT_TRUE(map);
    Sprite* container = map->GetMapItemsContainer();
    container->SetLocation(-1724.0f, 0.0f);
    map->HandleCommand("BOSS_DEFEAT_DIALOG_CLOSE", nullptr);
    Frame(20);
    EXPECT_EQ(container->GetLocation(), (Point_t<float>(-1724.0f, 0.0f)));
    EXPECT_TRUE(Animate::GetGroup("SceneLandMap::OnMapCompleteScrollingDone")) << "done with the first frame";
    Frames(7100);
    EXPECT_TRUE(Manager().GetScene("SCENE_WORLD_MAP"));
}

// During the finale the map takes no clicks on its nodes or on the boss
// figure, no scroll commands and no hover over the boss.
TEST_F(LandMapSequencesTest, DuringTheFinaleTheMapTakesNoClicksScrollsOrHover)
{
    Start(1);
    SceneLandMap* map = EnterWon();
    ASSERT_TRUE(map);
    Sprite* container = map->GetMapItemsContainer();
    container->SetLocation(-1724.0f + 100.9f, 0.0f);
    map->UpdateCurrentMapMatrixCoordinate();
    MapNodeSprite* boss = map->GetBossMapNode();
    // Before: the mouse over the figure shows the boss's title.
    Rectangle_t<float> region;
    ASSERT_TRUE(SceneLandMap::BossClickRegion(1, region));
    const float rx = region.x + container->GetX() + 20.0f, ry = region.y + 20.0f;
    map->OnMouseMoved(MouseMessageData(rx, ry));
    EXPECT_TRUE(boss->ShowingTitle());
    map->OnMouseMoved(MouseMessageData(400.0f, 700.0f));
    EXPECT_FALSE(boss->ShowingTitle());

    map->HandleCommand("BOSS_DEFEAT_DIALOG_CLOSE", nullptr);
    const Point_t<float> placed = map->GetAvatar()->GetLocation();
    const int current = m_Profile->GetCurrentNode();
    for (const char* command : {"SCROLL_LEFT", "SCROLL_RIGHT", "BOSS_REGION_CLICKED"})
        map->HandleCommand(command, nullptr);
    map->OnMouseMoved(MouseMessageData(rx, ry));
    EXPECT_FALSE(boss->ShowingTitle()) << "no hover";
    MapNodeSprite* node = map->GetMapNodeSprites()[15].get();
    m_Input->Click(node->GetScreenX(), node->GetScreenY());
    m_Input->Click(rx, ry);
    Frame(20);
    EXPECT_EQ(map->GetAvatar()->GetLocation(), placed);
    EXPECT_FALSE(map->GetAvatar()->IsMoving());
    EXPECT_EQ(m_Profile->GetCurrentNode(), current);
    EXPECT_FALSE(Manager().GetSceneTransition()) << "nothing launched";
    EXPECT_EQ(g_BattlesBuilt, 0);
    // Only the finale's own scroll moves the map: 700 ms to the boss's view.
    Frames(660);
    EXPECT_GT(container->GetX(), -1724.0f);
    Frame(20);
    EXPECT_EQ(container->GetX(), -1724.0f);
}

// A click on the boss's figure is a click on the boss node: the same as a
// press on the node itself, once for one click even where the node and the
// figure overlap, whether the boss is locked or the avatar stands on it.
TEST_F(LandMapSequencesTest, AClickOnTheBossFigureActsLikeOneClickOnTheBossNode)
{
    struct Outcome
    {
        Point_t<float> avatar;
        int current;
        std::string transition;
        int battles;
        bool operator==(const Outcome& o) const
        {
            return avatar == o.avatar && current == o.current && transition == o.transition && battles == o.battles;
        }
    };
    auto run = [this](bool locked, bool onFigure) {
        Start(1);
        SceneLandMap* map = locked ? nullptr : EnterWon();
        if (locked)
        {
            Seed(0, 0);
            m_Profile->SetMapNodeState(1, 0, 3, false);
            map = Enter();
        }
        EXPECT_TRUE(map);
        Outcome out{};
        if (!map)
            return out;
        map->GetMapItemsContainer()->SetLocation(-1724.0f, 0.0f);
        MapNodeSprite* boss = map->GetBossMapNode();
        Rectangle_t<float> region;
        SceneLandMap::BossClickRegion(1, region);
        // The figure away from the node, or the node's own spot inside the figure.
        const float x = onFigure ? region.x - 1724.0f + 10.0f : boss->GetScreenX();
        const float y = onFigure ? region.y + 10.0f : boss->GetScreenY();
        EXPECT_EQ(boss->IsInside(x, y), !onFigure);
        m_Input->Click(x, y);
        Frame(20);
        SceneTransition* transition = Manager().GetSceneTransition();
        out = Outcome{map->GetAvatar()->GetLocation(), m_Profile->GetCurrentNode(),
                      transition ? transition->GetName() : std::string(), g_BattlesBuilt};
        EndApp();
        g_BattlesBuilt = 0;
        return out;
    };
    for (bool locked : {true, false})
    {
        SCOPED_TRACE(locked ? "locked boss" : "the avatar on the boss");
        const Outcome figure = run(locked, true);
        const Outcome node = run(locked, false);
        EXPECT_TRUE(figure == node);
        EXPECT_LE(node.battles, 1) << "one click, one launch";
        if (locked)
        {
            EXPECT_EQ(figure.battles, 0);
        }
    }
}

// The figure is grey while the boss node is locked and white once it is
// open: at once when its state is set, over 1200 ms when it unlocks with
// its animation (from 100 ms, with the cover's fade). The snow land's
// figure keeps its colour throughout.
TEST_F(LandMapSequencesTest, TheBossFigureLightensWithItsNodeButInTheSnowLand)
{
    for (int land : {1, 4})
    {
        SCOPED_TRACE("land " + std::to_string(land));
        Start(land);
        SceneLandMap* map = Enter();
        ASSERT_TRUE(map);
        Sprite* idle = Child(map, "Boss_Idle");
        Sprite* angry = Child(map, "Boss_Angry");
        ASSERT_TRUE(idle && angry);
        MapNodeSprite* boss = map->GetBossMapNode();
        ASSERT_TRUE(boss);
        const uint32_t grey = land == 4 ? 0xffffffffu : 0xff606060u;
        for (Sprite* figure : {idle, angry})
            EXPECT_EQ(figure->GetColor().packed, grey) << "locked";
        boss->SetNodeState(1);
        for (Sprite* figure : {idle, angry})
            EXPECT_EQ(figure->GetColor().packed, 0xffffffffu) << "open at once";
        boss->SetNodeState(0);
        for (Sprite* figure : {idle, angry})
            EXPECT_EQ(figure->GetColor().packed, grey) << "locked again at once";

        map->UnlockNode(IndexOf(map, boss), true);
        Frames(100);
        EXPECT_EQ(idle->GetColor().packed, grey) << "at 100";
        Frames(600);
        for (Sprite* figure : {idle, angry})
            EXPECT_NEAR(figure->GetColor().r, land == 4 ? 1.0f : (96.0f + (255.0f - 96.0f) / 2) / 255.0f, 0.01f)
                << "halfway at 700";
        Frames(580);
        if (land != 4)
        {
            EXPECT_LT(idle->GetColor().r, 1.0f) << "at 1280";
        }
        Frames(20);
        for (Sprite* figure : {idle, angry})
            EXPECT_EQ(figure->GetColor().packed, 0xffffffffu) << "white at 1300";
        EndApp();
    }
}

// The stars turn over a beaten boss, 60 ms a frame, from the first showing;
// before the boss is beaten they are hidden. Either way the figure is opaque.
TEST_F(LandMapSequencesTest, StarsTurnOverABeatenBossOnly)
{
    for (bool beaten : {false, true})
    {
        SCOPED_TRACE(beaten ? "beaten" : "not beaten");
        Start(1);
        SceneLandMap* map = beaten ? EnterWon() : Enter();
        ASSERT_TRUE(map);
        Sprite* stars = Child(map, "Boss_Stars");
        ASSERT_TRUE(stars && stars->GetImage());
        EXPECT_EQ(stars->IsVisible(), beaten);
        for (const char* figure : {"Boss_Idle", "Boss_Angry"})
            EXPECT_FLOAT_EQ(Child(map, figure)->GetColor().a, 1.0f) << figure;
        if (beaten)
        {
            std::vector<int> frames;
            for (int i = 0; i < 3 * stars->GetImage()->GetFrameCount(); ++i)
            {
                frames.push_back(stars->GetCurrentFrame());
                Frames(60);
            }
            for (size_t i = 1; i < frames.size(); ++i)
                EXPECT_EQ(frames[i], (frames[i - 1] + 1) % stars->GetImage()->GetFrameCount()) << i;
        }
        EndApp();
    }
}

// The click region stands over each land's figure, as the land's table puts
// it, and takes clicks; made again, it goes back there.
TEST_F(LandMapSequencesTest, TheClickRegionLiesWhereTheLandsTablePutsIt)
{
    for (int land = 1; land <= 8; ++land)
    {
        SCOPED_TRACE("land " + std::to_string(land));
        Start(land);
        SmartPtr<GameNode> built = g_App->m_DataManager->ConstructScene("SCENE_LAND_" + std::to_string(land));
        auto* map = dynamic_cast<SceneLandMap*>(built.get());
        ASSERT_TRUE(map);
        map->SetMapNumber(land);
        map->Initialize();
        Button* button = map->GetBossClickRegion();
        ASSERT_TRUE(button);
        Rectangle_t<float> region;
        ASSERT_TRUE(SceneLandMap::BossClickRegion(land, region));
        button->SetLocation(0.0f, 0.0f);
        button->SetEnabled(false);
        map->CreateBossClickRegion();
        EXPECT_EQ(map->GetBossClickRegion(), button);
        EXPECT_TRUE(button->IsEnabled());
        EXPECT_EQ(button->GetLocation(), (Point_t<float>(region.x, region.y)));
        EXPECT_EQ(button->GetWidth(), region.width);
        EXPECT_EQ(button->GetHeight(), region.height);
        EXPECT_EQ(button->GetCommand(), "BOSS_REGION_CLICKED");
        EXPECT_FALSE(button->IsObsolete()) << "taken again, it stays";
        EndApp();
    }
    Rectangle_t<float> none;
    EXPECT_FALSE(SceneLandMap::BossClickRegion(0, none));
    EXPECT_FALSE(SceneLandMap::BossClickRegion(9, none));
}

// Every burst, over many seeds: one of the three libraries, placed inside
// (100, 100) to (900, 550) by the generator's next draws (the first sets
// its height, the second its side), with its sound, and the next one
// 500 to 1499 ms later; nothing follows a stop.
TEST_F(LandMapSequencesTest, FireworksBurstWithinTheirRectangleAndStopWhenTold)
{
    Start(1);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    ResourceManager& resources = *g_App->m_ResourceManager;
    std::vector<std::shared_ptr<ParticleLibrary>> libraries;
    for (const char* name : {"PARTICLE_FIREWORKS_01", "PARTICLE_FIREWORKS_02", "PARTICLE_FIREWORKS_03"})
    {
        libraries.push_back(resources.GetParticleLibrary(name, "fireworks"));
        ASSERT_TRUE(libraries.back()) << name;
    }
    std::set<int> used;
    Plays().clear();
    for (int seed = 1; seed <= 300; ++seed)
    {
        Random::CreateInstance(seed);
        Random draws(seed);
        const int k = draws.GetInt(0, 3);
        const float a = draws.NextFloat(), b = draws.NextFloat();
        const int next = draws.GetInt(500, 1500);
        map->StartFireworks();
        GameNode* last = map->GetFirstChild();
        while (last && last->GetSibling())
            last = last->GetSibling();
        auto* effect = dynamic_cast<ParticleEffect*>(last);
        ASSERT_TRUE(effect) << seed;
        EXPECT_EQ(effect->GetLibrary(), libraries[k]) << seed;
        used.insert(k);
        EXPECT_EQ(effect->GetX(), 100.0f + 800.0f * b) << seed;
        EXPECT_EQ(effect->GetY(), 100.0f + 450.0f * a) << seed;
        EXPECT_TRUE(effect->GetX() >= 100.0f && effect->GetX() < 900.0f && effect->GetY() >= 100.0f &&
                    effect->GetY() < 550.0f)
            << seed;
        EXPECT_TRUE(effect->m_Playing);
        std::shared_ptr<ModifierGroup> group = Animate::GetGroup("PlayFireworks");
        ASSERT_TRUE(group && !group->GetContents().empty());
        auto* wait = dynamic_cast<ModifierDelay*>(group->GetContents()[0].get());
        ASSERT_TRUE(wait);
        EXPECT_EQ(wait->GetRemaining(), next) << seed;
        EXPECT_TRUE(next >= 500 && next <= 1499);
        map->StopFireworks();
        EXPECT_EQ(LiveGroups("PlayFireworks"), 0) << seed;
    }
    EXPECT_EQ(used.size(), 3u) << "each library comes up";
    EXPECT_EQ(PlaysOf("SOUND_FIREWORK", "fireworks"), 300);
    // Left running, the bursts follow one another; after a stop none comes.
    map->StartFireworks();
    Frames(3100);
    EXPECT_GE(PlaysOf("SOUND_FIREWORK", "fireworks"), 303);
    map->StopFireworks();
    const int bursts = PlaysOf("SOUND_FIREWORK", "fireworks");
    Frames(3000);
    EXPECT_EQ(PlaysOf("SOUND_FIREWORK", "fireworks"), bursts);
}

// Without its firework libraries and sound the finale's bursts go on
// silently and unseen, each missing resource named once.
TEST_F(LandMapSequencesTest, MissingFireworksAreSaidOnceAndTheBurstsGoOn)
{
    for (const char* file : {"particles/fireworks_01.xml", "particles/fireworks_02.xml",
                             "particles/fireworks_03.xml", "sounds/game/firework.wav"})
        std::filesystem::remove(m_Root + "/data/" + file);
    Start(1);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    int children = 0;
    for (GameNode* child = map->GetFirstChild(); child; child = child->GetSibling())
        ++children;
    map->StartFireworks();
    Frames(15000);
    int after = 0;
    for (GameNode* child = map->GetFirstChild(); child; child = child->GetSibling())
        ++after;
    EXPECT_EQ(after, children) << "no effect is added";
    EXPECT_EQ(LiveGroups("PlayFireworks"), 1) << "the chain goes on";
    const std::string output = Output();
    int named = 0;
    for (const std::string said : {"no particle library \"PARTICLE_FIREWORKS_01\"",
                                   "no particle library \"PARTICLE_FIREWORKS_02\"",
                                   "no particle library \"PARTICLE_FIREWORKS_03\"", "no sound \"SOUND_FIREWORK\""})
    {
        const size_t first = output.find(said);
        named += first != std::string::npos;
        if (first != std::string::npos)
        {
            EXPECT_EQ(output.find(said, first + 1), std::string::npos) << said << " once";
        }
    }
    EXPECT_GE(named, 3) << "the sound and at least two of the libraries in 15 s\n" << output;
    EXPECT_NE(output.find("no sound \"SOUND_FIREWORK\""), std::string::npos);
}

// A land whose data lacks the start and the boss node: the intro only frees
// the map, the stars stay hidden, the region does nothing and the finale
// does not start; each is said on stderr.
TEST_F(LandMapSequencesTest, ALandWithoutStartOrBossSkipsTheirSteps)
{
    const std::string path = m_Root + "/data/" + MapFile::DataFileName(1);
    std::string bytes;
    {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(bytes.empty());
    // The start (type 11) and the boss (type 8) become plain levels.
    std::istringstream in(bytes);
    std::string changed;
    int number = 0;
    for (std::string line; std::getline(in, line); changed += line + "\n")
    {
        if (number++ < MapFile::HEADER_LINES)
            continue;
        size_t at = 0;
        for (int i = 0; i < 3; ++i)
            at = line.find(' ', at) + 1;
        const size_t end = line.find(' ', at);
        const std::string type = line.substr(at, end - at);
        if (type == "11" || type == "8")
            line.replace(at, end - at, "0");
    }
    std::filesystem::remove(path);
    Write("data/" + MapFile::DataFileName(1), changed);
    Start(1, false);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    ASSERT_FALSE(map->GetStartNode());
    ASSERT_FALSE(map->GetBossMapNode());
    map->HandleCommand("LAND_INTRO_DIALOG_CLOSE", nullptr);
    EXPECT_FALSE(map->IsMapBusy());
    EXPECT_EQ(map->GetAvatar()->GetLocation(), (Point_t<float>(-1000.0f, -1000.0f)));
    EXPECT_FALSE(Child(map, "Boss_Stars")->IsVisible());
    map->HandleCommand("BOSS_REGION_CLICKED", nullptr);
    map->HandleCommand("BOSS_DEFEAT_DIALOG_CLOSE", nullptr);
    Frame(20);
    EXPECT_FALSE(map->IsLandComplete());
    EXPECT_FALSE(map->IsMapBusy());
    EXPECT_FALSE(Child(map, "LAND_COMPLETE")->IsVisible());
    EXPECT_EQ(LiveGroups("PlayFireworks"), 0);
    EXPECT_NE(Output().find("land 1 has no start node"), std::string::npos) << Output();
    EXPECT_NE(Output().find("land 1 has no boss node"), std::string::npos) << Output();
}

// Every land's finale starts at its own boss node and leaves for what
// comes next: the world map, which walks on to the next land, after lands 1
// to 7; after land 8 the closing scene, made only once the profile is on the
// disk, behind "TRANSITION_TIP_NODELAY".
TEST_F(LandMapSequencesTest, EachLandsFinaleLeavesForWhatComesNext)
{
    for (int land = 1; land <= 8; ++land)
    {
        SCOPED_TRACE("land " + std::to_string(land));
        g_QuestEnd = QuestEnd();
        Start(land);
        SceneLandMap* map = EnterWon();
        ASSERT_TRUE(map);
        const int boss = IndexOf(map, map->GetBossMapNode());
        map->HandleCommand("BOSS_DEFEAT_DIALOG_CLOSE", nullptr);
        AvatarSprite* avatar = map->GetAvatar();
        ASSERT_TRUE(avatar && avatar->IsLarge());
        EXPECT_EQ(avatar->GetLocation(), avatar->GetNodeAvatarLocation(boss));
        EXPECT_EQ(avatar->GetCurrentNode(), boss);
        const bool last = land == 8;
        for (int t = 0; t < 40000 && !Manager().GetScene(last ? "SCENE_QUEST_COMPLETE" : "SCENE_WORLD_MAP"); t += 20)
            Frame(20);
        if (last)
        {
            EXPECT_EQ(g_QuestEnd.built, 1);
            EXPECT_TRUE(g_QuestEnd.saved) << "the profile is written first";
            EXPECT_TRUE(g_QuestEnd.tip) << "behind TRANSITION_TIP_NODELAY";
            EXPECT_FALSE(Manager().GetScene("SCENE_WORLD_MAP"));
            // It takes over once its pictures are loaded, in real time.
            auto* end = dynamic_cast<SceneQuestComplete*>(Manager().GetScene("SCENE_QUEST_COMPLETE"));
            ASSERT_TRUE(end);
            for (int t = 0; t < 20000 && !(Manager().GetCurrentScene() == end && end->IsActive()); t += 20)
            {
                Frame(20);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            EXPECT_EQ(Manager().GetCurrentScene(), end);
            EXPECT_TRUE(end->IsActive());
            EXPECT_TRUE(end->GetChild("CONGRATULATIONS_TITLE", true)) << "built from the game's description";
        }
        else
        {
            auto* world = dynamic_cast<SceneWorldMap*>(Manager().GetScene("SCENE_WORLD_MAP"));
            ASSERT_TRUE(world);
            EXPECT_EQ(world->GetCurrentLand(), land);
            EXPECT_TRUE(world->m_UnlockingNextLand);
            EXPECT_EQ(g_QuestEnd.built, 0);
        }
        EXPECT_TRUE(Saved());
        EndApp();
    }
}

// A land's description without the boss figure, its stars, its click
// region, the menu button and the congratulations picture: the intro and the
// finale still run to their ends, and each missing child is named.
TEST_F(LandMapSequencesTest, ADescriptionWithoutTheBossPartsStillRunsItsSequences)
{
    const char* const bare =
        "<root><Node id=\"scenes\">"
        "<TestWorldMap id=\"SCENE_WORLD_MAP\" width=\"1024\" height=\"768\" />"
        "<SceneLandMap id=\"SCENE_LAND_1\" width=\"1024\" height=\"768\"><Vector id=\"scenecomponents\">"
        "<GameNode name=\"MAP_VIEW\"><Vector id=\"children\"><Sprite name=\"mapitemscontainer\">"
        "<Vector id=\"children\"><GameNode name=\"MAP_NODE_ZORDER_PLACEHOLDER\" />"
        "<GameNode name=\"AVATAR_ZORDER_PLACEHOLDER\" /></Vector></Sprite></Vector></GameNode>"
        "</Vector></SceneLandMap></Node></root>";
    Start(1, false, bare);
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    ASSERT_FALSE(map->GetBossClickRegion());
    map->HandleCommand("LAND_INTRO_DIALOG_CLOSE", nullptr);
    Frames(3000);
    EXPECT_FALSE(map->IsMapBusy());
    EXPECT_EQ(Stored(IndexOf(map, map->GetStartNode())), 3);
    MapNodeSprite* boss = map->GetBossMapNode();
    ASSERT_TRUE(boss);
    map->UnlockNode(IndexOf(map, boss), true);
    map->HandleCommand("BOSS_REGION_CLICKED", nullptr);
    Frames(2000);
    map->HandleCommand("BOSS_DEFEAT_DIALOG_CLOSE", nullptr);
    EXPECT_TRUE(map->IsLandComplete());
    for (int t = 0; t < 40000 && !Manager().GetScene("SCENE_WORLD_MAP"); t += 20)
        Frame(20);
    EXPECT_TRUE(Manager().GetScene("SCENE_WORLD_MAP")) << "the finale reached its end";
    const std::string output = Output();
    for (const char* said : {"no button \"BOSS_CLICK_REGION\"", "no sprite \"Boss_Stars\"",
                             "no button \"BUTTON_MAP_MAIN_MENU\"", "no sprite \"LAND_COMPLETE\""})
        EXPECT_NE(output.find(said), std::string::npos) << said;
}
