// The avatar on land 1 with the game's own descriptions, map files, control
// points and resources, on a manual clock: standing on a node, walking to a
// neighbour with its shadow, sound, wobble and arrival, a walk stopped
// half-way, and the figure's own animations.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/SceneManager.h"
#include "game/display/LandMapGameFixture.h"
#include "io/PlayerManager.h"
#include "main/AvatarSprite.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "math/Math.h"
#include "math/PolygonF.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneLandMap.h"
#include "sound/SoundNode.h"
#include "sprite/Dialog.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
typedef Point_t<float> P;

// A plain Dialog with nothing added, handed to StartLandGame as its dialog type.
class SilentDialog : public Dialog
{
};

// The intro dialog is described by an id and a size alone, with no children to load or draw.
const char* const STAND_INS = "<root><Node id=\"dialogs\">"
                              "<DialogLandIntro id=\"DIALOG_LAND_INTRO\" width=\"400\" height=\"200\" />"
                              "</Node></root>";

// Enter must run first in each test: it starts the game, fills m_Profile and m_Avatar and shows
// the land. Run then moves the clock on, and the small helpers read positions and sound use.
class AvatarWalkTest : public LandMapGameFixture
{
protected:
    // Land 1 shown, its start completed and the next two nodes open; the
    // avatar standing on the start.
    SceneLandMap* Enter()
    {
        GameTest::TestQuarrixApp& app = StartLandGame<SilentDialog>(STAND_INS, {"properties/avatar.xml"});
        for (const char* section : {"default", "scenelandmap", "avatarsmall", "scenelandjungle", "scenelandunderwater"})
            LoadSection(section);
        m_Profile = std::make_shared<QuarrixPlayer>("Ann");
        m_Profile->m_CurrentLand = 1;
        m_Profile->SetSeenLandIntro(1);
        // Indexed by node: 3 is completed and 1 is open. Node 2 is completed like the start
        // because the replay caption test needs such a node away from where the avatar begins.
        const int states[] = {3, 1, 3, 1};
        for (int k = 0; k < 4; ++k)
            m_Profile->SetMapNodeState(1, k, states[k], true);
        m_Profile->SetCurrentNode(0);
        app.m_PlayerManager->AddPlayer(m_Profile);

        auto* map = dynamic_cast<SceneLandMap*>(g_App->m_SceneManager->CreateScene("SCENE_LAND_1", ""));
        // gtest's ASSERT macros need a function returning void, so this one records the failure
        // with EXPECT and returns null; the tests then assert on the result.
        EXPECT_TRUE(map);
        if (!map)
            return nullptr;
        map->SetMapNumber(1);
        g_App->m_SceneManager->GotoScene(map);
        Frame();
        Frame();
        m_Avatar = map->GetAvatar();
        EXPECT_TRUE(m_Avatar);
        // Placed without a bounce, so a test starts with the figure at rest on node 0 and no
        // arrival animation under way.
        if (m_Avatar)
            m_Avatar->PlaceAtNode(0, false);
        return map;
    }

    // Time passes in whole frames, so a request is rounded up to the next multiple of 20: Run(990)
    // makes 50 frames, which is 1000 ms, and Run(0) makes none.
    void Run(int ms)
    {
        // The application's frames are 20 ms at the least.
        for (int t = 0; t < ms; t += 20)
            Frame(20);
    }

    P At() const { return P(m_Avatar->GetX(), m_Avatar->GetY()); }

    // Adds up the straight distances between successive points. A path with no point or a single
    // one has length 0.
    static float Length(const PolygonF& path)
    {
        float length = 0.0f;
        for (int i = 1; i < path.GetCount(); ++i)
            length += Math::CalcDistance(path.GetPoints()[i - 1].x, path.GetPoints()[i - 1].y, path.GetPoints()[i].x,
                                         path.GetPoints()[i].y);
        return length;
    }

    // A straight path of the given length between two unused node indices.
    void StraightPath(int from, int to, float length)
    {
        // The path is used without a null check, so both indices must lie inside the avatar's
        // table. Points are appended, so using the same pair twice would lengthen the earlier
        // path.
        PolygonF& path = *m_Avatar->GetPath(from, to);
        path.Add(VertexPoint(100.0f, 300.0f));
        // A zero length leaves a single point: enough to place the figure on the node, but with no
        // segment to walk along.
        if (length > 0.0f)
            path.Add(VertexPoint(100.0f + length, 300.0f));
    }

    // Counts who holds the looping walk sound: 1 during a walk, and 0 after an arrival or a stop.
    int MoveLoopUsers() const { return m_Avatar->GetSoundNode("SOUND_AVATAR_MOVE_LOOP")->GetUsers(); }

    std::shared_ptr<QuarrixPlayer> m_Profile;
    // Borrowed from the land scene, and null until Enter has found it.
    AvatarSprite* m_Avatar = nullptr;
};
} // namespace

TEST_F(AvatarWalkTest, TheLandsControlPointsPlaceTheFigureAndItsShadowOnTheNode)
{
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map && m_Avatar);
    Sprite* shadow = map->GetAvatarShadow();
    ASSERT_EQ(m_Avatar->GetShadow(), shadow);
    // The figure's location is its top left corner, so half the width centres it on the node's x
    // of 150, and its feet come to y = 430 - 11 = 419.
    const float w = m_Avatar->GetWidth(), h = m_Avatar->GetHeight();
    ASSERT_GT(w, 0.0f);
    // The map tool's start of land 1 stands at (150, 400); its standing point is 30 below.
    EXPECT_EQ(m_Avatar->GetNodeAvatarLocation(0), P(150.0f - w / 2, 430.0f - h - 11.0f));
    EXPECT_EQ(At(), m_Avatar->GetNodeAvatarLocation(0));
    EXPECT_FLOAT_EQ(shadow->GetX(), 150.0f);
    // Half the shadow's height below the feet line at 419. Its x is the node's own 150, not a left
    // edge as the figure's is.
    EXPECT_FLOAT_EQ(shadow->GetY(), 430.0f - 11.0f + shadow->GetHeight() / 2);
    EXPECT_EQ(m_Avatar->GetCurrentNode(), 0);
    // Every node of the land has a path from it, both ways along each link.
    for (int k = 0; k < static_cast<int>(map->GetMapNodeSprites().size()); ++k)
    {
        P spot;
        EXPECT_TRUE(m_Avatar->GetNodeAvatarLocation(k, spot)) << k;
    }
    // A link is one straight segment, which is why the other tests can take point 1 as the end of
    // the walk.
    EXPECT_EQ(m_Avatar->GetPath(0, 1)->GetCount(), 2);
    EXPECT_EQ(m_Avatar->GetPath(1, 0)->GetPoints()[0].x, m_Avatar->GetPath(0, 1)->GetPoints()[1].x);

    // A node without any path, and indices beyond the table, leave the figure where it is.
    const P before = At();
    m_Avatar->PlaceAtNode(40, false);
    EXPECT_EQ(At(), before);
    EXPECT_EQ(m_Avatar->GetCurrentNode(), 40) << "recorded as current all the same";
    // Unlike 40, these indices are refused outright and not even recorded, so the current node
    // still reads 40.
    m_Avatar->PlaceAtNode(50, false);
    m_Avatar->PlaceAtNode(-1, false);
    EXPECT_EQ(m_Avatar->GetCurrentNode(), 40);
}

TEST_F(AvatarWalkTest, AWalkToANeighbourMovesFigureAndShadowSoundsAndArrivesOnTime)
{
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map && m_Avatar);
    Sprite* shadow = map->GetAvatarShadow();
    const PolygonF& path = *m_Avatar->GetPath(0, 1);
    // On a land the figure covers 120 units a second, so 240 units would take 2000 ms. The
    // fraction is cut off, and the exact comparison below depends on that.
    const int expected = static_cast<int>(Length(path) / 120.0f * 1000.0f);
    const P start = At();
    const P end(path.GetPoints()[1].x, path.GetPoints()[1].y);
    // Taken before the walk starts; the shadow has to keep this offset all the way and on arrival.
    const float shadowDx = shadow->GetX() - start.x, shadowDy = shadow->GetY() - start.y;

    const int duration = m_Avatar->Move(0, 1);
    EXPECT_EQ(duration, expected);
    EXPECT_TRUE(m_Avatar->IsMoving());
    EXPECT_EQ(m_Avatar->GetTargetNode(), 1);
    EXPECT_EQ(MoveLoopUsers(), 1) << "the move loop plays";
    ASSERT_FALSE(Plays().empty());
    EXPECT_TRUE(Plays().back().loop);

    Run(duration / 2);
    const P middle = At();
    EXPECT_GT(middle.x, start.x + 10.0f);
    EXPECT_LT(middle.x, end.x - 10.0f);
    EXPECT_NEAR(shadow->GetX() - middle.x, shadowDx, 0.5f) << "the shadow keeps under the figure";
    EXPECT_NEAR(shadow->GetY() - middle.y, shadowDy, 0.5f);
    EXPECT_NE(m_Avatar->GetRotation(), 0.0f) << "it wobbles";
    // Both the avatar and the profile stay on the start until the arrival; only then do they
    // change.
    EXPECT_EQ(m_Avatar->GetCurrentNode(), 0);
    EXPECT_EQ(m_Profile->GetCurrentNode(), 0);

    // One frame more than the rest of the walk, so the end is certainly passed: for 1251 ms the
    // two runs make 640 and 660 ms.
    Run(duration - duration / 2 + 20);
    EXPECT_FALSE(m_Avatar->IsMoving());
    EXPECT_EQ(m_Avatar->GetCurrentNode(), 1);
    EXPECT_EQ(m_Avatar->GetTargetNode(), -1);
    EXPECT_EQ(m_Profile->GetCurrentNode(), 1) << "the land's current node";
    EXPECT_EQ(At(), end);
    EXPECT_NEAR(shadow->GetX() - end.x, shadowDx, 0.01f);
    EXPECT_EQ(MoveLoopUsers(), 0) << "the loop is given back";
    // Node 1 is open but not completed, so its play caption is the one to appear.
    EXPECT_TRUE(map->GetMapNodeSprites()[1]->m_ClickToPlay->IsVisible()) << "the arrival's caption";

    // The wobble settles and hands over to breathing.
    Run(400);
    EXPECT_FLOAT_EQ(m_Avatar->GetRotation(), 0.0f);
    EXPECT_EQ(m_Avatar->GetWalkPhase(), -1);
    // Groups are looked up by name and come back null when none is running, so this pair shows
    // that breathing has replaced the walk and does not run beside it.
    EXPECT_TRUE(Animate::GetGroup("AvatarSprite::AnimateIdle"));
    EXPECT_FALSE(Animate::GetGroup("AvatarSprite::AnimateWalk"));
}

TEST_F(AvatarWalkTest, AStoppedWalkStaysHalfWaySilentWithoutArrival)
{
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map && m_Avatar);
    const int duration = m_Avatar->Move(0, 1);
    Run(duration / 2);
    m_Avatar->StopMoveModifiers();
    const P stopped = At();
    const float shadowX = map->GetAvatarShadow()->GetX();
    EXPECT_FALSE(m_Avatar->IsMoving());
    EXPECT_EQ(MoveLoopUsers(), 0);
    // A full duration is more than the half that was left, so a movement or arrival still pending
    // would show itself in the checks below.
    Run(duration);
    EXPECT_EQ(At(), stopped);
    EXPECT_EQ(map->GetAvatarShadow()->GetX(), shadowX);
    EXPECT_EQ(m_Avatar->GetCurrentNode(), 0) << "no arrival";
    // A stop leaves the target as it was, whereas an arrival sets it back to -1.
    EXPECT_EQ(m_Avatar->GetTargetNode(), 1);
    EXPECT_EQ(m_Profile->GetCurrentNode(), 0);
}

TEST_F(AvatarWalkTest, DurationAndWobbleFollowTheLengthAndTheMap)
{
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map && m_Avatar);
    struct Case
    {
        bool world;
        float length;
        int duration;
        int wobbles;  // 150 ms steps before the settle
    };
    // The world map's speed is 250 units a second: 240 / 250 gives 960 ms. The wobbles are one
    // fewer than the whole 150 ms steps that fit: 13 in 2000 ms gives 12, and 6 in 960 ms gives 5.
    const Case cases[] = {
        {false, 240.0f, 2000, 12},
        {true, 240.0f, 960, 5},
        {false, 0.0f, 0, 0},
    };
    // Each case takes a fresh pair, 30 to 31, then 32 to 33 and 34 to 35, because StraightPath
    // adds to whatever points a path already has.
    int pair = 30;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.length) + (c.world ? " world" : " land"));
        m_Avatar->m_OnWorldMap = c.world;
        StraightPath(pair, pair + 1, c.length);
        // The path has to exist by now, since a node without one would leave the figure where it
        // was.
        m_Avatar->PlaceAtNode(pair, false);
        Run(400);
        EXPECT_EQ(m_Avatar->Move(pair, pair + 1), c.duration);
        // Each wobble step moves the phase on; the settle step sets it to -1.
        int wobbles = 0;
        // Counts changes of phase, so phases 0, 1, 2 and then -1 would give 3. With a zero length
        // the phase is already -1 and the loop is skipped; the 5000 ms limit ends a wobble that
        // does not settle.
        for (int phase = m_Avatar->GetWalkPhase(), t = 0; phase != -1 && t < 5000; t += 20)
        {
            // The first step is under way before any change can be seen, so it is counted here.
            if (wobbles == 0)
                wobbles = 1;
            Frame(20);
            if (m_Avatar->GetWalkPhase() != phase && m_Avatar->GetWalkPhase() != -1)
                ++wobbles;
            phase = m_Avatar->GetWalkPhase();
        }
        EXPECT_EQ(wobbles, c.wobbles);
        // The wobble ends before the walk does: twelve steps take about 1800 of the 2000 ms. The
        // arrival therefore needs this further time.
        Run(c.duration + 300);
        EXPECT_FALSE(m_Avatar->IsMoving());
        EXPECT_EQ(m_Avatar->GetCurrentNode(), pair + 1);
        // Only a land walk records the node.
        EXPECT_EQ(m_Profile->GetCurrentNode(), c.world ? 0 : pair + 1);
        // Without this the world case would find 31, recorded by the land case before it, where it
        // expects 0.
        m_Profile->SetCurrentNode(0);
        pair += 2;
    }
    m_Avatar->m_OnWorldMap = false;

    // No path: nothing happens.
    const P before = At();
    // Move also returns 0 for a path of zero length, but that walk still arrives at its target.
    // Here there is no path at all, so neither the target nor the position changes.
    EXPECT_EQ(m_Avatar->Move(0, 7), 0);
    EXPECT_EQ(m_Avatar->Move(0, 50), 0);
    EXPECT_FALSE(m_Avatar->IsMoving());
    EXPECT_EQ(m_Avatar->GetTargetNode(), -1);
    EXPECT_EQ(At(), before);
}

TEST_F(AvatarWalkTest, PlacingOnACompletedNodeShowsItsCaptionOnlyWithABounce)
{
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map && m_Avatar);
    MapNodeSprite* done = map->GetMapNodeSprites()[2].get();
    ASSERT_EQ(done->m_NodeState, 3);
    m_Avatar->PlaceAtNode(2, false);
    Run(400);
    EXPECT_FALSE(done->m_ClickToReplay->IsVisible());

    // Back to the start, so that the second placing on node 2 is again a change of node and
    // differs from the first only in its bounce.
    m_Avatar->PlaceAtNode(0, false);
    Run(400);
    m_Avatar->PlaceAtNode(2, true);
    Run(40);
    EXPECT_TRUE(done->m_ClickToReplay->IsVisible()) << "a completed node offers a replay";
    EXPECT_LT(m_Avatar->GetRotation(), 0.0f) << "the first swing leans back";
    // 740 ms after the placing the swing still goes on; the 80 ms that follow bring it to 820,
    // just past its end.
    Run(700);
    EXPECT_NE(m_Avatar->GetRotation(), 0.0f);
    Run(80);
    EXPECT_FLOAT_EQ(m_Avatar->GetRotation(), 0.0f) << "the bounce lasts 800 ms";
    EXPECT_TRUE(Animate::GetGroup("AvatarSprite::AnimateIdle"));
}

TEST_F(AvatarWalkTest, EyesDanceSquashAndBubbles)
{
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map && m_Avatar);
    // A frame asked for stays 1 to 3 seconds.
    m_Avatar->ChangeEyes(3);
    EXPECT_EQ(m_Avatar->GetEyesFrame(), 3);
    // Holding the group keeps it alive, so a later group cannot take its address and pass for the
    // same one.
    const std::shared_ptr<ModifierGroup> asked = Animate::GetGroup("AvatarSprite::ChangeEyes");
    ASSERT_TRUE(asked);
    // Comes to exactly 1000 ms, the shortest stay. The later run of 2020 brings the total to 3020,
    // just past the longest.
    Run(990);
    EXPECT_EQ(m_Avatar->GetEyesFrame(), 3);
    EXPECT_EQ(Animate::GetGroup("AvatarSprite::ChangeEyes"), asked);
    // The random look's own chain follows; its first draw may keep the look
    // (a blink to come), so the chain is what shows it took over.
    Run(2020);
    EXPECT_NE(Animate::GetGroup("AvatarSprite::ChangeEyes"), asked) << "the random look took over";

    // The blink frame shows 100 ms at a time.
    int blinkRun = 0, longest = 0;
    for (int t = 0; t < 60000; t += 20)
    {
        Frame(20);
        // The length in milliseconds of the present run of blink frames; any other frame sets it
        // back to 0.
        blinkRun = m_Avatar->GetEyesFrame() == 1 ? blinkRun + 20 : 0;
        longest = std::max(longest, blinkRun);
    }
    EXPECT_GT(longest, 0) << "it blinked within a minute";
    // Sampled every 20 ms, a blink of 100 ms can be seen in one frame more than its five.
    EXPECT_LE(longest, 120);

    // The squash ends exactly where it began.
    Animate::Stop("AvatarSprite::AnimateIdle");
    // A scale other than 1 tells a squash that restores the former scale from one that merely
    // resets it.
    m_Avatar->SetScale(0.8f);
    const float y = m_Avatar->GetY();
    m_Avatar->AnimateSquish();
    Run(200);
    // Screen y grows downwards, so the flattened figure's top edge has come down.
    EXPECT_GT(m_Avatar->GetY(), y + 5.0f);
    Run(220);
    EXPECT_FLOAT_EQ(m_Avatar->GetY(), y);
    EXPECT_FLOAT_EQ(m_Avatar->GetScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(m_Avatar->GetScaleY(), 0.8f);

    // The dance: 0, then 1, 2, 1, 2 ...; any other phase goes on as 2 does.
    m_Avatar->AnimateDance(0);
    std::vector<int> phases;
    for (int beat = 0; beat < 4; ++beat)
    {
        // Each run is long enough for one change of phase and too short for two, so every phase is
        // sampled once.
        Run(620);
        phases.push_back(m_Avatar->GetDance());
    }
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 1, 2}));
    // The first dance has to end here, or its own beats would go on changing the phase that the
    // second one sets.
    Animate::StopAll("AvatarSprite::AnimateDance");
    m_Avatar->AnimateDance(5);
    Run(620);
    EXPECT_EQ(m_Avatar->GetDance(), 1);
    Animate::StopAll("AvatarSprite::AnimateDance");

    // Map bubbles stay in the map container's coordinates.
    m_Avatar->CreateMapBreathingBubbles();
    ASSERT_TRUE(m_Avatar->HasBreathingBubbles());
    ParticleEffect* bubbles = nullptr;
    // The effect sits inside a holder sprite, which is recognised by its position. The cast gives
    // null for children of other kinds, and they are passed over.
    for (GameNode* child = m_Avatar->GetFirstChild(); child; child = child->GetSibling())
        if (auto* holder = dynamic_cast<Sprite*>(child); holder && holder->GetX() == 27.0f && holder->GetY() == 28.0f)
            bubbles = dynamic_cast<ParticleEffect*>(holder->GetFirstChild());
    ASSERT_TRUE(bubbles);
    EXPECT_TRUE(bubbles->m_Playing);
    EXPECT_EQ(bubbles->m_RelativeNode.lock().get(), map->GetMapItemsContainer());

    // The play scenes' bubbles sit at the mouth, in the figure's own coordinates.
    m_Avatar->CreateGameBreathingBubbles();
    ParticleEffect* breath = nullptr;
    // Only direct children are examined, so the map bubbles inside their holder are not mistaken
    // for this effect.
    for (GameNode* child = m_Avatar->GetFirstChild(); child; child = child->GetSibling())
        if (auto* effect = dynamic_cast<ParticleEffect*>(child))
            breath = effect;
    ASSERT_TRUE(breath) << "the library loads on demand from its section";
    EXPECT_EQ(breath->GetX(), 108.0f);
    EXPECT_EQ(breath->GetY(), 104.0f);
    EXPECT_TRUE(breath->m_Playing);
    // The link is weak and empty here: with no relative node, the particles stay in the figure's
    // own coordinates.
    EXPECT_FALSE(breath->m_RelativeNode.lock());
}
