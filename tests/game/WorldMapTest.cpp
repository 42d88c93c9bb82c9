// The world map built from the game's own description, control points,
// scripts and resource lists, on the real scene and resource managers and a
// manual clock: where the avatar and the map start, the land buttons, the
// fog, the scrolling, the land clicks and launches, the walk after a
// completed land with its reward-code notices, and the opening story.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "dialogs/DialogWinCode.h"
#include "framework/SceneManager.h"
#include "game/FrontEndFixture.h"
#include "input/MouseMessageData.h"
#include "io/GameSettings.h"
#include "io/PlayerManager.h"
#include "main/AvatarSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/PolygonF.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "node/GameTree.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "scenes/SceneLandMap.h"
#include "scenes/SceneTransitionTip.h"
#include "scenes/SceneWorldMap.h"
#include "sprite/Button.h"
#include "sprite/ParticleEffect.h"
#include "utils/NumberLabel.h"
#include "utils/SceneLaunch.h"

using namespace TZ2;

namespace
{
// A land map that tells whether the world map opened it.
class OpenedLandMap : public SceneLandMap
{
public:
    bool OpenedFromWorldMap() const { return m_OpenedFromWorldMap; }
};

// Goes into the scene list that Start writes. It gives the leaving test a plain scene to go to,
// one that is not part of the map.
const char* const STAND_INS = "<SceneQuarrix id=\"SCENE_ELSEWHERE\" width=\"1024\" height=\"768\" />";

// The container's x for each land, indexed from zero: lands 1 to 3 show the first screen at 0,
// land 4 (index 3) sits between the screens at -503, and lands 5 to 8 show the second screen, one
// width of 1024 to the left.
const float VIEW_X[] = {0, 0, 0, -503, -1024, -1024, -1024, -1024};

// Each round calls Start, then Enter, because Enter needs the running game and its scene manager.
// A test that needs several rounds calls EndApp before the next Start. The profile is made anew in
// Start, so nothing a map writes to it carries over from one round to the next.
class WorldMapTest : public GameTest::FrontEndFixture
{
protected:
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        // Without skip_existing the copy would throw at the first file that is already there; with
        // it, files already under m_Root/data stay as they are.
        std::filesystem::copy(QUARRIX_DATA_DIR, m_Root + "/data",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    }

    // The game on its stores, scripts and resource lists, with a profile that
    // has the lands up to reached open; promotions shown as asked. The scenes
    // given replace the data's of their names.
    void Start(int reached, bool promos = false, const std::string& scenes = std::string())
    {
        // Written afresh by each Start, so a test can hand in its own scenes. The file comes last
        // in the data manager's list below, after the game's own descriptions.
        Write("data/testworld.xml", std::string("<root><Node id=\"scenes\">") + STAND_INS + scenes + "</Node></root>");
        GameTest::TestQuarrixApp& app =
            StartGame("<Node name=\"lua\"/><Node name=\"basicproperties\"/><Node name=\"taskmanager\"/>"
                      "<Node name=\"gametree\"/><Node name=\"animtree\"/><Node name=\"settingsmanager\"/>"
                      "<Node name=\"gamewindow\" width=\"1024\" height=\"768\" fullscreen=\"false\"/>"
                      "<Node name=\"inputhandler\"/><Node name=\"renderer\"/><Node name=\"soundmanager\"/>"
                      "<Node name=\"datamanager\"><Vector id=\"files\"><Node file=\"properties/strings.xml\"/>"
                      "<Node file=\"properties/dialogs.xml\"/><Node file=\"properties/scenes.xml\"/>"
                      "<Node file=\"properties/scenelandmap.xml\"/><Node file=\"properties/avatar.xml\"/>"
                      "<Node file=\"properties/sceneworldmap.xml\"/><Node file=\"testworld.xml\"/></Vector></Node>"
                      "<Node name=\"particlemanager\"/><Node name=\"scenemanager\"/>");
        // Has to be in place before a land is created: the launch test casts the next scene to
        // OpenedLandMap to read its flag, and a plain SceneLandMap would fail that cast.
        app.m_ObjectFactory->SetFactory("SceneLandMap", std::make_shared<NodeFactory<OpenedLandMap>>());
        // A fixed seed makes whatever draws on the random generator repeat from run to run.
        Random::CreateInstance(20261218);
        app.m_GameSettings->Set("showpromos", promos, false);
        app.m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
        app.m_ResourceManager = std::make_shared<ResourceManager>(app.m_Lua);
        // Both lists are named before the parse, which works from them, and the sections can be
        // loaded only once they are parsed.
        app.m_ResourceManager->GetListFiles().push_back("resources/sections.xml");
        app.m_ResourceManager->GetListFiles().push_back("resources/game.xml");
        app.m_ResourceManager->ParseResourceFiles();
        // The map's own section is loaded here by hand; the leaving test relies on that when it
        // checks that the section has been let go.
        for (const char* section : {"default", "avatarsmall", "sceneworldmap"})
            LoadSection(section);
        // The test keeps its own reference next to the player manager's, so it can read what the
        // map writes to the profile, such as the story flag and the current land.
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        m_Profile->m_MaxUnlockedLand = reached;
        m_Profile->m_Coins = 321;
        app.m_PlayerManager->AddPlayer(m_Profile);
    }

    // The world map made as an opener makes it, shown and active after the frames.
    SceneWorldMap* Enter(int currentLand = -1, bool unlocking = false)
    {
        auto* map = dynamic_cast<SceneWorldMap*>(Manager().CreateScene("SCENE_WORLD_MAP", ""));
        // An EXPECT with an early return, because GoogleTest's ASSERT macros can only be used in
        // functions that return void. Callers therefore assert the returned pointer themselves.
        EXPECT_TRUE(map);
        if (!map)
            return nullptr;
        // With -1 the setter is not called at all and the map chooses the land itself, which the
        // tests expect to be the highest open one.
        if (currentLand != -1)
            map->SetCurrentLand(currentLand);
        // The land and this flag are handed over before GotoScene, since they decide what the map
        // does as soon as it is shown.
        map->m_UnlockingNextLand = unlocking;
        Manager().GotoScene(map);
        // A single frame has to be enough to make the map active; the tests send their commands
        // right after it.
        Frame();
        EXPECT_TRUE(map->IsActive());
        return map;
    }

    // Runs whole frames of 20 ms and rounds up: 1500 gives 75 frames, while 30 would give two and
    // pass 40 ms. Zero or a negative time runs none.
    void Frames(int ms)
    {
        for (int t = 0; t < ms; t += 20)
            Frame(20);
    }

    // The map scrolls by moving its container, so x falls from 0 towards -1024 as the view goes
    // right.
    static float X(SceneWorldMap* map) { return map->GetMapItemsContainer()->GetX(); }

    // The fog effects in the container.
    static std::vector<ParticleEffect*> Fog(SceneWorldMap* map)
    {
        // Fog is told from the container's other effects, such as the glow, by the library it was
        // made from. The pointers are compared, so the section must be loaded. Only direct
        // children are looked at.
        std::shared_ptr<ParticleLibrary> fog = g_App->m_ResourceManager->GetParticleLibrary("PARTICLE_FOGOFWAR",
                                                                                          "sceneworldmap");
        std::vector<ParticleEffect*> found;
        for (GameNode* child = map->GetMapItemsContainer()->GetFirstChild(); child; child = child->GetSibling())
            if (auto* effect = dynamic_cast<ParticleEffect*>(child); effect && effect->GetLibrary() == fog)
                found.push_back(effect);
        return found;
    }

    // The caption at the avatar's land. The search goes below the map's direct children, and
    // callers use the result without a null check.
    GameNode* Marker(SceneWorldMap* map) { return map->GetChild("start_worldmap", true); }

    std::shared_ptr<QuarrixPlayer> m_Profile;
};
} // namespace

// Land numbers count from 1 but the avatar's path nodes from 0, so standing on land 1 means node
// 0. The same offset holds in all the tests here.
TEST_F(WorldMapTest, AFirstVisitWithOnlyTheJungleOpenStandsThereUnderTheFogAndTellsTheStoryOnce)
{
    Start(1);
    SceneWorldMap* map = Enter();
    ASSERT_TRUE(map && map->GetAvatar());
    AvatarSprite* avatar = map->GetAvatar();
    EXPECT_TRUE(avatar->m_OnWorldMap);
    EXPECT_FLOAT_EQ(avatar->GetRestScale(), 0.83f);
    EXPECT_EQ(avatar->GetCurrentNode(), 0);
    EXPECT_FLOAT_EQ(X(map), 0.0f);
    EXPECT_EQ(map->GetCurrentMapMatrixCoordinate(), Point_t<int>(0, 0));
    // Drawn after its placeholder inside the container, the shadow just under it.
    GameNode* placeholder = map->GetChild("AVATAR_ZORDER_PLACEHOLDER", true);
    EXPECT_EQ(placeholder->GetSibling(), map->GetAvatarShadow());
    EXPECT_EQ(map->GetAvatarShadow()->GetSibling(), avatar);
    // Standing on the jungle's button, below its centre.
    Button* jungle = map->GetLandButton(1);
    ASSERT_TRUE(jungle);
    // The point tested is the middle of the sprite's lower edge, where the avatar's feet are, and
    // not its top left corner.
    EXPECT_TRUE(jungle->IsInside(avatar->GetX() + avatar->GetWidth() / 2, avatar->GetY() + avatar->GetHeight()));
    for (int land = 1; land <= 8; ++land)
        EXPECT_EQ(map->GetLandButton(land)->IsEnabled(), land == 1) << land;
    // The open land glows under its button; the caption shows over it.
    ParticleEffect* glow = map->GetUnlockedLandParticle();
    ASSERT_TRUE(glow);
    EXPECT_TRUE(glow->IsVisible() && glow->m_Playing);
    // Siblings are drawn in order, so a glow whose next sibling is the button lies beneath it.
    EXPECT_EQ(glow->GetSibling(), jungle);
    EXPECT_EQ(glow->GetLocation(), jungle->GetLocation());
    EXPECT_TRUE(Marker(map)->IsVisible());
    EXPECT_EQ(Marker(map)->GetLocation(), jungle->GetLocation());
    const std::vector<ParticleEffect*> fog = Fog(map);
    ASSERT_EQ(fog.size(), 1u);
    EXPECT_EQ(fog[0]->GetLocation(), Point_t<float>(1288, 574));
    EXPECT_EQ(dynamic_cast<NumberLabel*>(map->GetChild("COIN_NUM", true))->GetNumber(), 321);
    // The scripts' glints on the sea.
    EXPECT_TRUE(map->GetMapItemsContainer()->GetChild("WorldGlint1", false));
    std::shared_ptr<Sound> stinger = g_App->m_ResourceManager->GetSound("SOUND_MAP_STINGER", "sceneworldmap");
    int stingers = 0;
    // Counts the plays that are this sound and not looped. The null check keeps a sound that
    // failed to load from matching a play without one; the count then stays 0 and the test fails.
    for (const GameTest::Play& play : Plays())
        stingers += stinger && play.sound == stinger.get() && !play.loop;
    EXPECT_EQ(stingers, 1);
    EXPECT_TRUE(Animate::GetGroup("AvatarSprite::AnimateIdle")) << "the avatar breathes";

    EXPECT_TRUE(map->GetDialog("DIALOG_OPENING_STORY"));
    // The flag is set as soon as the story is shown, without waiting for it to be closed. It lives
    // in the profile, which both visits share, and so the second Enter in the same game finds it
    // set.
    EXPECT_TRUE(m_Profile->GetSeenOpeningStory());
    // The next visit builds a new scene, without the story.
    SceneWorldMap* again = Enter();
    ASSERT_TRUE(again);
    EXPECT_NE(again, map);
    EXPECT_FALSE(again->GetDialog("DIALOG_OPENING_STORY"));
}

TEST_F(WorldMapTest, ButtonsOpenUpToTheHighestLandWhichGlowsAndTheFogGoesOnlyWithTheLast)
{
    for (int reached = 1; reached <= 8; ++reached)
    {
        // Names the round in a failure message, since the same checks run for eight different
        // profiles.
        SCOPED_TRACE(reached);
        Start(reached);
        SceneWorldMap* map = Enter();
        ASSERT_TRUE(map);
        for (int land = 1; land <= 8; ++land)
            EXPECT_EQ(map->GetLandButton(land)->IsEnabled(), land <= reached) << land;
        // The glow belongs to the highest open land alone; lower lands are enabled without it.
        // With land 5 reached, five buttons are enabled and the glow sits just before the fifth.
        EXPECT_EQ(map->GetUnlockedLandParticle()->GetSibling(), map->GetLandButton(reached));
        EXPECT_EQ(map->GetAvatar()->GetCurrentNode(), reached - 1);
        EXPECT_FLOAT_EQ(X(map), VIEW_X[reached - 1]);
        EXPECT_EQ(Fog(map).size(), reached <= 7 ? 1u : 0u);
        EndApp();
    }
}

TEST_F(WorldMapTest, TheLandGivenStandsTheAvatarThereAndNothingPastTheEighth)
{
    // The land given wins over the highest open one, even when it is not open yet: 8 with only 2
    // reached still stands at node 7. With -1 the highest open land counts, so 3 reached gives
    // node 2. Numbers past the eighth, 9 and 12, end at node 7 as well.
    const struct
    {
        int given, reached, index;
    } cases[] = {{-1, 3, 2}, {2, 5, 1}, {4, 4, 3}, {8, 2, 7}, {9, 8, 7}, {12, 1, 7}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.given);
        Start(c.reached);
        SceneWorldMap* map = Enter(c.given);
        ASSERT_TRUE(map);
        EXPECT_EQ(map->GetAvatar()->GetCurrentNode(), c.index);
        EXPECT_FLOAT_EQ(X(map), VIEW_X[c.index]);
        EXPECT_EQ(Marker(map)->GetLocation(), map->GetLandButton(c.index + 1)->GetLocation());
        EndApp();
    }
}

TEST_F(WorldMapTest, TheMapScrollsAScreenAtATimeAndFromLandFourEitherWay)
{
    Start(5);
    SceneWorldMap* map = Enter();
    ASSERT_TRUE(map);
    EXPECT_FLOAT_EQ(X(map), -1024.0f);
    EXPECT_FALSE(map->CheckMoveRight());
    map->HandleCommand("SCROLL_RIGHT", nullptr);
    EXPECT_FALSE(map->IsScrolling()) << "no screen to the right";
    map->HandleCommand("SCROLL_LEFT", nullptr);
    EXPECT_TRUE(map->IsScrolling());
    // 700 ms and the 800 below are 35 and 40 frames, together the 1500 ms of one scroll. The first
    // part must leave the map between the two screens.
    Frames(700);
    EXPECT_GT(X(map), -1024.0f);
    EXPECT_LT(X(map), 0.0f);
    // Sent in the middle of the scroll. Had either been taken, the map would not rest at 0 exactly
    // 1500 ms after the first command.
    map->HandleCommand("SCROLL_RIGHT", nullptr);
    map->HandleCommand("SCROLL_LEFT", nullptr);
    Frames(800);
    EXPECT_FLOAT_EQ(X(map), 0.0f) << "1500 ms, and the commands during it dropped";
    EXPECT_FALSE(map->IsScrolling());
    EXPECT_EQ(map->GetCurrentMapMatrixCoordinate(), Point_t<int>(0, 0));
    map->HandleCommand("SCROLL_LEFT", nullptr);
    EXPECT_FALSE(map->IsScrolling()) << "nothing left of the first screen";
    map->HandleCommand("SCROLL_RIGHT", nullptr);
    Frames(1500);
    EXPECT_FLOAT_EQ(X(map), -1024.0f);
    EXPECT_EQ(map->GetCurrentMapMatrixCoordinate(), Point_t<int>(1, 0));
    EndApp();

    // Land 4 sits between the screens; both ways are open from there.
    for (const char* command : {"SCROLL_LEFT", "SCROLL_RIGHT"})
    {
        SCOPED_TRACE(command);
        Start(4);
        SceneWorldMap* four = Enter();
        ASSERT_TRUE(four);
        EXPECT_FLOAT_EQ(X(four), -503.0f);
        EXPECT_EQ(four->GetCurrentMapMatrixCoordinate(), Point_t<int>(0, 0));
        EXPECT_TRUE(four->CheckMoveLeft());
        EXPECT_TRUE(four->CheckMoveRight());
        // From between the screens a scroll ends on a whole screen and does not move by a full
        // width: from -503 a shift of 1024 would end at 521 or -1527, but the map stops at 0 or
        // -1024.
        four->HandleCommand(command, nullptr);
        Frames(1500);
        EXPECT_FLOAT_EQ(X(four), std::string(command) == "SCROLL_LEFT" ? 0.0f : -1024.0f);
        EndApp();
    }
}

TEST_F(WorldMapTest, TheScrollButtonsShowNearAnEdgeWhereTheMapGoesOn)
{
    Start(1);
    SceneWorldMap* map = Enter();
    ASSERT_TRUE(map);
    GameNode* left = map->GetChild("MAP_SCROLL_LEFT", true);
    GameNode* right = map->GetChild("MAP_SCROLL_RIGHT", true);
    // Each move also checks that the handler returns false, so that the mouse message goes on to
    // other listeners.
    auto move = [&](float x, float y) { EXPECT_FALSE(map->OnMouseMoved(MouseMessageData(x, y))) << "never consumed"; };
    EXPECT_FALSE(left->IsVisible() || right->IsVisible());
    move(10, 300);
    EXPECT_FALSE(left->IsVisible()) << "nothing left of the first screen";
    move(1010, 300);
    EXPECT_TRUE(right->IsVisible());
    // Showing and hiding use different zones. At 30 the mouse is outside both, so the button stays
    // as it was; only the move to the middle at 500 hides it.
    move(30, 300);
    EXPECT_TRUE(right->IsVisible()) << "between the zones nothing changes";
    move(500, 300);
    EXPECT_FALSE(right->IsVisible());
    move(1010, 600);
    EXPECT_FALSE(right->IsVisible()) << "below the edge zone";
    // While the map scrolls the edges show nothing.
    map->HandleCommand("SCROLL_RIGHT", nullptr);
    move(1010, 300);
    EXPECT_FALSE(right->IsVisible());
    // Lets the scroll finish. The map is then on its second screen, where the left edge has
    // somewhere to go and the same move that showed nothing at first shows the button.
    Frames(1500);
    move(10, 300);
    EXPECT_TRUE(left->IsVisible());
}

TEST_F(WorldMapTest, AClickOnAnotherLandJumpsThereAndASecondOpensItsMap)
{
    Start(5);
    SceneWorldMap* map = Enter();
    ASSERT_TRUE(map);
    AvatarSprite* avatar = map->GetAvatar();
    // The avatar stands on land 5, so this is a click on another land: it moves there without
    // walking, and the map scrolls after it from -1024 to 0.
    map->HandleCommand("LAUNCH_LAND_2", nullptr);
    EXPECT_EQ(avatar->GetCurrentNode(), 1) << "at once";
    EXPECT_FALSE(avatar->IsMoving());
    EXPECT_TRUE(Animate::GetGroup("AvatarSprite::AnimateBoing"));
    EXPECT_TRUE(Marker(map)->IsVisible());
    EXPECT_EQ(Marker(map)->GetLocation(), map->GetLandButton(2)->GetLocation());
    EXPECT_TRUE(map->IsScrolling());
    EXPECT_FALSE(Manager().GetNextScene()) << "the first click opens nothing";
    // 48 frames reach 960 ms, still short of the end, and three more reach 1020. This places the
    // end of the scroll at 1000 ms, shorter than the 1500 of the scroll buttons.
    Frames(960);
    EXPECT_LT(X(map), 0.0f);
    Frames(60);
    EXPECT_FLOAT_EQ(X(map), 0.0f) << "in 1000 ms";
    EXPECT_FALSE(map->IsScrolling());

    // The avatar already stands on land 2, which turns the same command into a launch.
    map->HandleCommand("LAUNCH_LAND_2", nullptr);
    auto* land = dynamic_cast<OpenedLandMap*>(Manager().GetNextScene());
    ASSERT_TRUE(land);
    EXPECT_EQ(land->GetName(), "SCENE_LAND_2");
    EXPECT_EQ(land->GetMapNumber(), 2);
    EXPECT_TRUE(land->OpenedFromWorldMap());
    auto* tip = dynamic_cast<SceneTransitionTip*>(Manager().GetSceneTransition());
    ASSERT_TRUE(tip);
    // No frame has run since the launch, so the transition still holds its whole delay.
    EXPECT_EQ(tip->GetTimeLeft(), 4000) << "the tip with its delay";
    EXPECT_EQ(m_Profile->m_CurrentLand, 2);
}

// A land described as another screen (a world map there would show with no
// way back to the menu) ends the game with one line, and the profile stays
// where it was.
TEST_F(WorldMapTest, ALandOfAnotherClassEndsTheGameWithALineAndTheProfileStaysWhereItWas)
{
    Start(5, false, "<SceneWorldMap id=\"SCENE_LAND_3\" width=\"1024\" height=\"768\" />");
    SceneWorldMap* map = Enter();
    ASSERT_TRUE(map);
    const int land = m_Profile->m_CurrentLand;
    map->HandleCommand("LAUNCH_LAND_3", nullptr);
    // Lets the first click's scroll from land 5 to land 3 run out, so that the second click is a
    // plain launch.
    Frames(1020);
    // Output only grows, so the text after this length is what the launch said. Comparing it whole
    // also rules out a second line.
    const std::string before = Output();
    map->HandleCommand("LAUNCH_LAND_3", nullptr);
    EXPECT_EQ(Output().substr(before.size()), "Error: the next scene cannot be shown: the description 'SCENE_LAND_3' "
                                              "builds a SceneWorldMap, not a SceneLandMap; the game saves and ends\n");
    EXPECT_FALSE(g_App->IsRunning());
    EXPECT_FALSE(Manager().GetNextScene());
    // The wrongly built scene must not stay registered under the land's name either.
    EXPECT_FALSE(Manager().GetScene("SCENE_LAND_3"));
    EXPECT_EQ(m_Profile->m_CurrentLand, land);
}

TEST_F(WorldMapTest, ALandClickDuringAButtonScrollLeavesTheMapAtThatLand)
{
    Start(5);
    SceneWorldMap* map = Enter();
    ASSERT_TRUE(map);
    map->HandleCommand("SCROLL_LEFT", nullptr);
    // The map is on its way to the first screen when the click comes. The scroll to land 6 must
    // take its place; if the old one ran on, the map would end at 0.
    Frames(200);
    map->HandleCommand("LAUNCH_LAND_6", nullptr);
    // Longer than either scroll, 1500 ms for the button and 1000 for the land, so a leftover of
    // the first would show.
    Frames(2000);
    EXPECT_FLOAT_EQ(X(map), -1024.0f);
    EXPECT_FALSE(map->IsScrolling());
    EXPECT_EQ(map->GetAvatar()->GetCurrentNode(), 5);
}

TEST_F(WorldMapTest, BackFromALandTheAvatarWalksOnAfterTheRewardNoticeAtTwoPointsOfProgress)
{
    const struct
    {
        // Only lands 2 and 3 bring a notice, of type 1 and type 0, and only with promotions on.
        // The other rows show that the walk then starts without one.
        int completed;
        bool promos;
        int notice; // -1: none, the walk starts at once
    } cases[] = {{2, true, 1}, {3, true, 0}, {2, false, -1}, {3, false, -1}, {4, true, -1}, {7, true, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "after land " << c.completed << (c.promos ? ", promotions" : ""));
        // The next land is already open when the map appears, as after a win: completing 2 means 3
        // is reached, and the avatar starts on land 2.
        Start(c.completed + 1, c.promos);
        SceneWorldMap* map = Enter(c.completed, true);
        ASSERT_TRUE(map);
        AvatarSprite* avatar = map->GetAvatar();
        EXPECT_FALSE(map->GetDialog("DIALOG_OPENING_STORY")) << "never on a return";
        EXPECT_FALSE(m_Profile->GetSeenOpeningStory());
        auto* notice = dynamic_cast<DialogWinCode*>(map->GetDialog("DIALOG_WIN_CODE"));
        EXPECT_EQ(notice != nullptr, c.notice >= 0);
        // Just the code with the notice's own number is marked as won. Without a notice the
        // expected index is -1, which no code has, so all of them must be unset.
        for (int code = 0; code < QuarrixPlayer::PROMO_CODE_COUNT; ++code)
            EXPECT_EQ(m_Profile->GetWonInGamePromoCode(code), code == (c.notice == 1 ? 1 : c.notice == 0 ? 0 : -1))
                << code;
        if (notice)
        {
            EXPECT_EQ(notice->GetType(), c.notice);
            EXPECT_FALSE(avatar->IsMoving()) << "the walk waits for the notice";
            EXPECT_EQ(avatar->GetCurrentNode(), c.completed - 1);
            // Half a second without a step shows that the walk waits for the closing command and
            // is not merely delayed.
            Frames(500);
            EXPECT_FALSE(avatar->IsMoving());
            map->HandleCommand("DIALOG_WIN_CODE_CLOSED", nullptr);
        }
        ASSERT_TRUE(avatar->IsMoving());
        EXPECT_EQ(avatar->GetTargetNode(), c.completed);
        EXPECT_FALSE(Marker(map)->IsVisible()) << "hidden for the walk";
        // The map follows in 1.3 times the walk's time, truncated; the avatar arrives first.
        const int walk = AvatarSprite::WalkDuration(*avatar->GetPath(c.completed - 1, c.completed), true);
        ASSERT_GT(walk, 0);
        const int follow = static_cast<int>(walk * 1.3);
        int elapsed = 0;
        // The limit of 10000 ms ends the loop if the avatar never arrives; the check after it then
        // fails instead of the test hanging.
        while (avatar->IsMoving() && elapsed < 10000)
        {
            Frame(20);
            elapsed += 20;
        }
        EXPECT_NEAR(elapsed, walk, 40);
        EXPECT_EQ(avatar->GetCurrentNode(), c.completed);
        // Holds even where the view does not change, as from land 2 to 3, both at x 0: the map
        // counts as scrolling until its time is up.
        EXPECT_TRUE(map->IsScrolling());
        // Stops about two frames before the end, and the next 80 ms go past it. With a walk of
        // 1000 ms the map follows for 1300: 260 more reach 1260, still scrolling, and 80 more
        // reach 1340.
        Frames(follow - elapsed - 40);
        EXPECT_TRUE(map->IsScrolling());
        Frames(80);
        EXPECT_FALSE(map->IsScrolling());
        EXPECT_FLOAT_EQ(X(map), VIEW_X[c.completed]);
        EXPECT_TRUE(Marker(map)->IsVisible());
        EXPECT_EQ(Marker(map)->GetLocation(), map->GetLandButton(c.completed + 1)->GetLocation());
        EXPECT_EQ(m_Profile->m_CurrentLand, 1) << "the walk writes no land";
        EndApp();
    }
}

TEST_F(WorldMapTest, ALandClickDuringTheWalkPutsTheAvatarThereWithoutOpeningIt)
{
    Start(3);
    SceneWorldMap* map = Enter(2, true);
    ASSERT_TRUE(map);
    AvatarSprite* avatar = map->GetAvatar();
    // Promotions are off, so the walk to land 3 began with the map and is under way here.
    Frames(200);
    ASSERT_TRUE(avatar->IsMoving());
    map->HandleCommand("LAUNCH_LAND_3", nullptr);
    EXPECT_FALSE(avatar->IsMoving());
    EXPECT_EQ(avatar->GetCurrentNode(), 2);
    EXPECT_FALSE(Manager().GetNextScene()) << "not opened though the walk went there";
    // Long enough for the dropped walk and its scroll to have finished, had they gone on behind
    // the click.
    Frames(3000);
    EXPECT_EQ(avatar->GetCurrentNode(), 2);
    EXPECT_FLOAT_EQ(X(map), 0.0f);
    EXPECT_FALSE(map->IsScrolling());
    // The avatar now rests on land 3, and only from there does the command open it.
    map->HandleCommand("LAUNCH_LAND_3", nullptr);
    ASSERT_TRUE(Manager().GetNextScene());
    EXPECT_EQ(Manager().GetNextScene()->GetName(), "SCENE_LAND_3");
}

TEST_F(WorldMapTest, ALandCommandOutsideOneToEightIsIgnoredWithALine)
{
    Start(8);
    SceneWorldMap* map = Enter(3);
    ASSERT_TRUE(map);
    Frames(100);
    for (const char* command : {"LAUNCH_LAND_9", "LAUNCH_LAND_0", "LAUNCH_LAND_", "LAUNCH_LAND_x2"})
    {
        SCOPED_TRACE(command);
        const size_t before = Output().size();
        map->HandleCommand(command, nullptr);
        EXPECT_EQ(map->GetAvatar()->GetCurrentNode(), 2);
        EXPECT_FALSE(map->IsScrolling());
        EXPECT_FALSE(Manager().GetNextScene());
        const std::string said = Output().substr(before);
        EXPECT_NE(said.find(std::string("\"") + command + "\" names no land 1 to 8"), std::string::npos) << said;
        // The first line break is also the last character, so nothing follows the message.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line";
    }
    // Every occurrence of the prefix goes before the number is read.
    map->HandleCommand("LAUNCH_LAND_LAUNCH_LAND_5", nullptr);
    // What is left of the command is 5, land 5, which is node 4.
    EXPECT_EQ(map->GetAvatar()->GetCurrentNode(), 4);
}

TEST_F(WorldMapTest, LeavingDropsTheSceneAndItsSectionAndTheBackButtonGoesToTheMenu)
{
    Start(2);
    SceneWorldMap* map = Enter();
    ASSERT_TRUE(map);
    auto* back = dynamic_cast<Button*>(map->GetChild("BUTTON_BACK", true));
    ASSERT_TRUE(back);
    // Runs the button's own action as a click would, so the target and the transition come from
    // the button's description.
    back->TryExecuteMethod(back);
    ASSERT_TRUE(Manager().GetNextScene());
    EXPECT_EQ(Manager().GetNextScene()->GetName(), "SCENE_SELECTION");
    auto* tip = dynamic_cast<SceneTransitionTip*>(Manager().GetSceneTransition());
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->GetTimeLeft(), 0) << "the tip without delay";
    EndApp();

    // Hidden by the transition away, the scene leaves the registry and lets its pictures go.
    Start(2);
    map = Enter();
    ASSERT_TRUE(map);
    ASSERT_TRUE(SceneLaunch::Goto("SCENE_ELSEWHERE", SceneClass::Any(), {}, "TRANSITION_TIP_NODELAY"));
    // At most 200 frames, or 4 seconds; it ends sooner once the new scene is current. The check
    // after the loop tells arrival from running out of frames.
    for (int i = 0; i < 200 && Manager().GetCurrentScene() != Manager().GetScene("SCENE_ELSEWHERE"); ++i)
        Frame(20);
    EXPECT_EQ(Manager().GetCurrentScene(), Manager().GetScene("SCENE_ELSEWHERE"));
    EXPECT_FALSE(Manager().GetScene("SCENE_WORLD_MAP"));
    // The section is still known to the manager but its resources are gone, although Start had
    // loaded it by hand.
    EXPECT_FALSE(g_App->m_ResourceManager->GetSection("sceneworldmap")->IsLoaded());
}
