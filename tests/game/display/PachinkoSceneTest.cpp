// The pachinko machine built from the game's description (and small
// descriptions for the edge cases) on the real scene manager, the manual
// clock and a seeded generator: the objects built at the markers, the
// drawing order, the launcher's cases and what each kind of hit does.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Box2D/Ball.h"
#include "Box2D/Body.h"
#include "Box2D/Latch.h"
#include "Box2D/RevolvingPeg.h"
#include "Box2D/RevolvingPegSprite.h"
#include "Box2D/SpinBar.h"
#include "framework/Application.h"
#include "game/PachinkoFixture.h"
#include "io/BasicProperties.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "utils/NumberLabel.h"

using namespace TZ2;
using namespace PachinkoTest;

namespace
{
// The text begins with a space because it is pasted straight after the closing quote of the
// attribute before it.
const std::string S = " section=\"scenepachinko\"";

// A description with the widgets the launcher needs and the given markers.
std::string Board(const std::string& markers, bool latch = true)
{
    // The caller's markers come first, then the fixed widgets. With latch false the LATCH sprite
    // is left out and the scene must run with GetLatch() null.
    return "<ScenePachinko id=\"SCENE_PACHINKO\" width=\"1024\" height=\"768\"><Vector id=\"scenecomponents\">" +
           markers + (latch ? "<Sprite name=\"LATCH\" x=\"875\" y=\"194\" width=\"8\" height=\"50\" rotation=\"-1.5\" />"
                            : "") +
           "<GameNode name=\"NODE_WORLD\" x=\"0\" y=\"0\" />"
           "<Button name=\"BUTTON_CASINO\" x=\"10\" y=\"710\" image=\"pachinko_casino\"" + S + " command=\"BUTTON_CASINO\" />"
           "<NumberLabel name=\"FONT_TTL_WINNINGS\" x=\"70\" y=\"130\" width=\"130\" height=\"28\" font=\"ui\" section=\"default\" />"
           "<Sprite name=\"COIN_FLY\" x=\"0\" y=\"0\" image=\"pachinko_coin\"" + S + " />"
           "<Sprite name=\"SHEEN_HEADER\" x=\"0\" y=\"0\" image=\"pachinko_sheen\"" + S + " />"
           "<Sprite name=\"POWERMETER_EMPTY\" x=\"962\" y=\"480\" image=\"pachinko_meter_empty\"" + S + " />"
           "<Sprite name=\"POWERMETER_FULL\" x=\"962\" y=\"480\" image=\"pachinko_meter_full\"" + S + " />"
           "<Sprite name=\"LAUNCHER_HANDLE\" x=\"900\" y=\"480\" anchorpoint=\"top\" image=\"pachinko_handle\"" + S + " />"
           "<Sprite name=\"LAUNCHER_BALL\" x=\"900\" y=\"453\" anchorpoint=\"center\" image=\"BALL\"" + S + " />"
           "</Vector></ScenePachinko>";
}

// std::to_string writes six decimals, so 200 becomes "200.000000" in the description. The extra
// text is pasted in unchanged after the y attribute and has to bring its own leading space.
std::string Marker(const std::string& name, float x, float y, const std::string& extra = std::string())
{
    return "<GameNode name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"" + extra +
           " />";
}

// Pixels.
float BodyX(Body* body) { return body->GetPosition().x * 100.0f; }
// One world unit is 100 pixels: a body at y 7.3 in Box2D reads as 730 here and can be compared
// with its marker.
float BodyY(Body* body) { return body->GetPosition().y * 100.0f; }
// Measures the first shape alone, so the body needs at least one; at(0) throws otherwise.
float FixtureWidth(Body* body)
{
    // This box is parallel to the axes and includes the shape's skin. For a turned body it gives
    // the extent along x, not the length of a side.
    const b2AABB box = body->GetShapes().at(0)->GetAABB(0);
    return (box.upperBound.x - box.lowerBound.x) * 100.0f;
}

class PachinkoSceneTest : public PachinkoFixture
{
protected:
    // Asks HasBody first, so an unknown name or a scene without a world gives null. The tests use
    // that null to check that a body was not built.
    Body* BodyOf(ScenePachinko& game, const std::string& name)
    {
        return game.GetWorld() && game.GetWorld()->HasBody(name) ? game.GetWorld()->GetBody(name) : nullptr;
    }
    // Null means either that no node has the name or that the node is of another type, so a caller
    // that dereferences the result has to know both.
    template <class T>
    T* Node(ScenePachinko& game, const std::string& name)
    {
        return dynamic_cast<T*>(game.GetChild(name, true));
    }
    // Frames until the ball has been shot or the time is up; the time taken.
    int UntilShot(WatchedPachinko& game, int limit = 1500)
    {
        // The check comes before the frame, so a ball already in flight gives 0. Time moves in 20
        // ms steps, which is also the precision of the result.
        int t = 0;
        for (; t < limit; t += 20)
        {
            // The ball exists before the shot but is hidden, and after a bucket there is none.
            // Hence the null check first, then gravity and visibility together as the sign of a
            // flight.
            if (game.GetBall() && game.GetBall()->DoGravity() && game.GetBall()->IsVisible())
                return t;
            Frame(20);
        }
        // No shot in time gives -1. It would pass an upper bound, so callers have to check a lower
        // bound of at least 0 as well.
        return -1;
    }
};
} // namespace

TEST_F(PachinkoSceneTest, TheGameBoardIsBuiltAtItsMarkers)
{
    // The number is the player's coins; the last check of this test finds the same 100 in the
    // winnings label.
    WatchedPachinko* game = Start(100);
    ASSERT_TRUE(game);
    ASSERT_TRUE(game->GetWorld());
    int pegs = 0;
    // The scan runs through the whole range and skips numbers without a marker, since peg numbers
    // may have gaps.
    for (int i = 1; i <= 499; ++i)
    {
        GameNode* marker = game->GetChild("SPRITE_PEG_" + std::to_string(i), true);
        if (!marker)
            continue;
        ++pegs;
        Body* peg = BodyOf(*game, "PEG_" + std::to_string(i));
        ASSERT_TRUE(peg) << i;
        // Positions go from pixels to world units and back as floats, so they are compared within
        // a hundredth of a pixel and not exactly.
        EXPECT_NEAR(BodyX(peg), marker->GetX(), 0.01f);
        EXPECT_NEAR(BodyY(peg), marker->GetY(), 0.01f);
        EXPECT_TRUE(marker->IsVisible());
    }
    // Without this the loop above would pass on a scene in which no peg marker was found at all.
    EXPECT_GT(pegs, 50);
    // A hidden peg has a body the ball can hit, while neither the body nor its marker is drawn.
    for (int j = 1; j <= 12; ++j)
    {
        const std::string name = "HIDDEN_PEG_" + std::to_string(j);
        Body* peg = BodyOf(*game, name);
        ASSERT_TRUE(peg) << name;
        EXPECT_FALSE(peg->IsVisible());
        EXPECT_FALSE(game->GetChild(name, true)->IsVisible());
    }
    for (int n = 1; n <= 13; ++n)
        EXPECT_TRUE(BodyOf(*game, "BUCKET_" + std::to_string(n))) << n;
    // The numbering has to stop at 13; one body more would mean a marker was counted twice or
    // wrongly taken for a bucket.
    EXPECT_FALSE(BodyOf(*game, "BUCKET_14"));
    for (int j = 1; j <= 6; ++j)
    {
        const std::string n = std::to_string(j);
        EXPECT_TRUE(BodyOf(*game, "BUCKET_SMALL_COLLISION_TRIGGER_" + n)) << j;
        EXPECT_TRUE(BodyOf(*game, "BUCKET_SMALL_COLLISION_BORDER_BOTTOM_" + n)) << j;
        // Each of the six small buckets has two side walls besides its trigger and bottom, and the
        // walls are never drawn.
        for (int k = 1; k <= 2; ++k)
        {
            Body* side = BodyOf(*game, "BUCKET_SMALL_COLLISION_BORDER_SIDE_" + n + "_" + std::to_string(k));
            ASSERT_TRUE(side) << j << " " << k;
            EXPECT_FALSE(side->IsVisible());
        }
    }
    // Motor bars turn at ±10 rad/s with their motor on; free bars and teeters turn freely.
    struct Bar
    {
        const char* name;
        // A speed of 0 stands for a motor that is off, and the loop below derives the expected
        // motor flag from it.
        float speed;
    };
    const Bar bars[] = {{"SPINBAR_FREE_SMALL_SUNFLOWER_1", 0.0f},
                        {"SPINBAR_FREE_SMALL_MOTOR_LEFT_SUNFLOWER_1", -10.0f},
                        {"SPINBAR_FREE_SMALL_MOTOR_RIGHT_SUNFLOWER_1", 10.0f},
                        {"SPINBAR_FREE_SMALL_FLOWER_1", 0.0f},
                        {"SPINBAR_FREE_SMALL_MOTOR_LEFT_FLOWER_1", -10.0f},
                        {"SPINBAR_FREE_SMALL_MOTOR_RIGHT_FLOWER_1", 10.0f},
                        {"TEETER_1", 0.0f}};
    for (const Bar& bar : bars)
    {
        SCOPED_TRACE(bar.name);
        Body* body = BodyOf(*game, bar.name);
        ASSERT_TRUE(dynamic_cast<SpinBar*>(body));
        // The joint is dereferenced below, so a bar without one has to end the test here.
        ASSERT_TRUE(body->GetRevoluteJoint());
        EXPECT_FALSE(game->GetChild(bar.name, true)->IsVisible()) << "the marker gives way to the body";
        EXPECT_TRUE(body->GetImage()) << "the body draws its leaves or log";
        EXPECT_EQ(body->GetRevoluteJoint()->IsMotorEnabled(), bar.speed != 0.0f);
        // Speed and torque are checked for the motor bars alone; on a free bar the joint's motor
        // is off and neither number has an effect.
        if (bar.speed != 0.0f)
        {
            EXPECT_FLOAT_EQ(body->GetRevoluteJoint()->GetMotorSpeed(), bar.speed);
            EXPECT_FLOAT_EQ(body->GetRevoluteJoint()->GetMaxMotorTorque(), 1e7f);
        }
    }
    for (int i = 1; i <= 2; ++i)
    {
        const std::string name = "REVOLVING_PEG_" + std::to_string(i);
        auto* peg = dynamic_cast<RevolvingPeg*>(BodyOf(*game, name));
        auto* marker = Node<RevolvingPegSprite>(*game, name);
        ASSERT_TRUE(peg && marker) << name;
        // The body has to hold this very sprite and not a second one, because a hit is shown by
        // changing the frame of the sprite that GetSprite() returns.
        EXPECT_EQ(peg->GetSprite(), marker);
        EXPECT_FLOAT_EQ(peg->GetRevolveRadius(), marker->GetRevolveRadius());
        EXPECT_FLOAT_EQ(peg->GetRevolveSpeed(), marker->GetRevolveSpeed());
        EXPECT_FLOAT_EQ(peg->GetRevolveAnchorX(), marker->GetRevolveAnchorX());
        // The picture must start upright although its peg travels on a circle.
        EXPECT_FLOAT_EQ(marker->GetRotation(), 0.0f);
    }
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(BodyOf(*game, "BOTTOM_BUCKET_WALL_" + std::to_string(i))) << i;
    // One of each kind stands for the rest: star, cactus and corn bumpers have their own markers
    // and number ranges.
    for (const char* kind : {"STAR_1", "CACTUS_1", "CORN_10"})
        EXPECT_TRUE(BodyOf(*game, std::string("BUMPER_SUPER_BOUNCE_") + kind)) << kind;

    Latch* latch = game->GetLatch();
    ASSERT_TRUE(latch);
    EXPECT_FALSE(game->GetChild("LATCH", true)->IsVisible());
    // The closed latch stands at the rotation its marker gives, here compared without any
    // conversion. The launcher test sees it at angle 0 when it is open.
    EXPECT_NEAR(latch->GetAngle(), Node<Sprite>(*game, "LATCH")->GetRotation(), 1e-4f) << "closed";

    ASSERT_TRUE(game->GetBall());
    EXPECT_FALSE(game->GetBall()->IsVisible());
    EXPECT_EQ(game->GetGameState(), ScenePachinko::STATE_READY);
    EXPECT_EQ(game->GetTotalBet(), 10) << "the first bet";
    for (int n = 1; n <= 13; ++n)
        EXPECT_FALSE(game->GetChild("HIGHLIGHT_BUCKET_" + std::to_string(n), true)->IsVisible());
    // The sorry signs exist for the odd buckets alone: 1, 3, 5 and so on up to 13, seven in all.
    for (int n = 1; n <= 13; n += 2)
        EXPECT_FALSE(game->GetChild("SORRY_BUCKET_" + std::to_string(n), true)->IsVisible());
    const auto* pegPool = game->GetParticlePool("PARTICLE_PEG");
    ASSERT_TRUE(pegPool);
    EXPECT_EQ(pegPool->size(), 20);
    EXPECT_EQ(game->GetParticlePool("PARTICLE_FRUIT_BASKET")->size(), 5);
    // A pooled effect is played again and again, so it must not be removed from the scene when it
    // finishes.
    EXPECT_FALSE((*pegPool)[0]->m_RemoveWhenFinished);
    EXPECT_EQ(Node<NumberLabel>(*game, "FONT_TTL_WINNINGS")->GetNumber(), 100);
}

TEST_F(PachinkoSceneTest, MarkerGapsAndMissingPartsAreHandled)
{
    const std::string markers =
        // Buckets: normal 1 and 3, long 4; a normal marker wins over a long one of the same number.
        Marker("BUCKET_1", 200, 730) + Marker("BUCKET_3", 300, 730) + Marker("BUCKET_LONG_4", 400, 730) +
        Marker("BUCKET_6", 500, 730) + Marker("BUCKET_LONG_6", 600, 730) +
        // Small buckets 1, 2 and 4: the scan ends at 3. Number 1 has no trigger.
        "<GameNode name=\"BUCKET_SMALL_1\" x=\"250\" y=\"300\"><Vector id=\"children\">" +
        Marker("BUCKET_SMALL_COLLISION_BOTTOM_1", 0, 10) + "</Vector></GameNode>" +
        "<GameNode name=\"BUCKET_SMALL_2\" x=\"400\" y=\"300\"><Vector id=\"children\">" +
        Marker("BUCKET_SMALL_COLLISION_TRIGGER_2", 0, 2) + Marker("BUCKET_SMALL_COLLISION_BOTTOM_2", 0, 10) +
        Marker("BUCKET_SMALL_COLLISION_SIDE_2_3", -18, -1) + "</Vector></GameNode>" +
        "<GameNode name=\"BUCKET_SMALL_4\" x=\"600\" y=\"300\"><Vector id=\"children\">" +
        Marker("BUCKET_SMALL_COLLISION_TRIGGER_4", 0, 2) + "</Vector></GameNode>" +
        // Pegs 1 and 5, the second in a group: its place is the group's plus its own.
        Marker("SPRITE_PEG_1", 300, 200) + "<GameNode name=\"GROUP\" x=\"100\" y=\"50\"><Vector id=\"children\">" +
        Marker("SPRITE_PEG_5", 200, 150) + "</Vector></GameNode>" + Marker("HIDDEN_PEG_7", 500, 500) +
        Marker("TEETER_3", 300, 600) + Marker("SPINBAR_FREE_SMALL_MOTOR_LEFT_FLOWER_10", 600, 600) +
        Marker("BOTTOM_BUCKET_WALL_29", 700, 700) + Marker("SPRITE_BUMPER_SUPER_BOUNCE_CACTUS_19", 500, 400) +
        Marker("HIDDEN_BUMPER_SUPER_BOUNCE_CACTUS_19", 500, 400);
    WatchedPachinko* game = Start(100, 11, Board(markers, false));
    ASSERT_TRUE(game);
    struct Expected
    {
        const char* body;
        float x, y, width; // width 0: not checked
    };
    // Bucket bodies are numbered in the order found, not by marker: marker 3 becomes BUCKET_2,
    // long marker 4 becomes BUCKET_3 with width 80, and marker 6 becomes BUCKET_4. That one stands
    // at x 500 with width 40, so long marker 6 at x 600 was passed over. Children add their
    // parent's place: side 2_3 is at 400 - 18 = 382 and 300 - 1 = 299, and peg 5 at 100 + 200 =
    // 300 and 50 + 150 = 200.
    const Expected built[] = {{"BUCKET_1", 200, 730, 40},
                              {"BUCKET_2", 300, 730, 40},
                              {"BUCKET_3", 400, 730, 80},
                              {"BUCKET_4", 500, 730, 40},
                              {"BUCKET_SMALL_COLLISION_TRIGGER_2", 400, 302, 0},
                              {"BUCKET_SMALL_COLLISION_BORDER_BOTTOM_2", 400, 310, 0},
                              {"BUCKET_SMALL_COLLISION_BORDER_SIDE_2_3", 382, 299, 0},
                              {"PEG_1", 300, 200, 0},
                              {"PEG_5", 300, 200, 0},
                              {"HIDDEN_PEG_7", 500, 500, 0},
                              {"TEETER_3", 300, 600, 0},
                              {"SPINBAR_FREE_SMALL_MOTOR_LEFT_FLOWER_10", 600, 600, 0},
                              {"BOTTOM_BUCKET_WALL_29", 700, 700, 0},
                              {"BUMPER_SUPER_BOUNCE_CACTUS_19", 500, 400, 0}};
    for (const Expected& e : built)
    {
        SCOPED_TRACE(e.body);
        Body* body = BodyOf(*game, e.body);
        ASSERT_TRUE(body);
        EXPECT_NEAR(BodyX(body), e.x, 0.01f);
        EXPECT_NEAR(BodyY(body), e.y, 0.01f);
        // A bucket of width 40 measures 42 here, and the tolerance of 0.5 still tells that apart
        // from a box without the skin.
        if (e.width > 0.0f)
        {
            // Box2D's polygon skin adds a pixel on either side.
            EXPECT_NEAR(FixtureWidth(body), e.width + 2.0f, 0.5f);
        }
    }
    // Four bucket markers were used, so there is no fifth body. Small bucket 1 has a bottom marker
    // but gets no bottom body, because it lacks a trigger. Small bucket 4 has a trigger but lies
    // behind the gap at 3.
    for (const char* absent : {"BUCKET_5", "BUCKET_SMALL_COLLISION_TRIGGER_1", "BUCKET_SMALL_COLLISION_BORDER_BOTTOM_1",
                               "BUCKET_SMALL_COLLISION_TRIGGER_4"})
        EXPECT_FALSE(BodyOf(*game, absent)) << absent;
    // Both markers with number 19 share one place and one body; the hidden one is switched off and
    // the picture stays.
    EXPECT_FALSE(game->GetChild("HIDDEN_BUMPER_SUPER_BOUNCE_CACTUS_19", true)->IsVisible());
    EXPECT_TRUE(game->GetChild("SPRITE_BUMPER_SUPER_BOUNCE_CACTUS_19", true)->IsVisible());
    // The name holds both a kind and a two-digit number, and the motor has to be recognised all
    // the same.
    EXPECT_TRUE(BodyOf(*game, "SPINBAR_FREE_SMALL_MOTOR_LEFT_FLOWER_10")->GetRevoluteJoint()->IsMotorEnabled());

    // Without a latch the launcher still shoots.
    EXPECT_FALSE(game->GetLatch());
    Pull(*game, 600.0f);
    // The result is -1 if no shot came, so 0 or more proves that the launcher does not wait for a
    // latch.
    EXPECT_GE(UntilShot(*game), 0);
    Frames(800);
    EXPECT_TRUE(game->GetBall()->IsVisible());
}

// A revolving peg's circle comes from the scene's data: a speed, radius or
// centre that is no finite number in range would turn the peg, and the ball
// it meets, into NaN. Such a peg is refused with a line naming the value.
TEST_F(PachinkoSceneTest, ARevolvingPegWithUnusableNumbersIsRefusedWithALine)
{
    // The marker stands at x 400, which is 20 pixels from the centre at 380 and not the 28 of the
    // radius. The body's place therefore has to come from the circle's numbers, as the last check
    // shows.
    auto peg = [](int n, const std::string& values) {
        return "<RevolvingPegSprite name=\"REVOLVING_PEG_" + std::to_string(n) +
               "\" x=\"400\" y=\"300\" anchorpoint=\"center\" image=\"pachinko_revolving_peg\"" + S + " " + values +
               " />";
    };
    const std::string good = "speed=\"0.04\" revolveRadius=\"28\" revolveAnchorX=\"380\" revolveAnchorY=\"300\"";
    struct Case
    {
        int n;
        std::string values;
        const char* key;
        // The value as the message prints it, which can differ from the description: "1e30" is
        // read as a number and comes out as "1e+30".
        const char* value;
    };
    const Case refused[] = {
        {2, "speed=\"nan\" revolveRadius=\"28\" revolveAnchorX=\"380\" revolveAnchorY=\"300\"", "speed", "nan"},
        {3, "speed=\"7\" revolveRadius=\"28\" revolveAnchorX=\"380\" revolveAnchorY=\"300\"", "speed", "7"},
        {4, "speed=\"0.04\" revolveRadius=\"1e30\" revolveAnchorX=\"380\" revolveAnchorY=\"300\"", "revolveRadius",
         "1e+30"},
        {5, "speed=\"0.04\" revolveRadius=\"-3\" revolveAnchorX=\"380\" revolveAnchorY=\"300\"", "revolveRadius", "-3"},
        {6, "speed=\"0.04\" revolveRadius=\"28\" revolveAnchorX=\"inf\" revolveAnchorY=\"300\"", "revolveAnchorX",
         "inf"},
    };
    // One good peg and five bad ones share a scene, so a refusal may cost neither the scene nor
    // the good peg.
    std::string markers = peg(1, good);
    for (const Case& c : refused)
        markers += peg(c.n, c.values);
    testing::internal::CaptureStderr();
    WatchedPachinko* game = Start(100, 11, Board(markers, false));
    // The captured text is taken before the first ASSERT. An ASSERT that fails leaves the test at
    // once, and the capture would then stay open.
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(game);
    auto* kept = dynamic_cast<RevolvingPeg*>(BodyOf(*game, "REVOLVING_PEG_1"));
    ASSERT_TRUE(kept);
    for (const Case& c : refused)
    {
        const std::string name = "REVOLVING_PEG_" + std::to_string(c.n);
        SCOPED_TRACE(name);
        EXPECT_FALSE(BodyOf(*game, name));
        int lines = 0;
        // Looks for the name with its closing quote and reads from there to the end of the line,
        // so the key and the value have to follow the name. Starting again one character further
        // on finds later lines about the same peg.
        for (size_t at = said.find(name + "\""); at != std::string::npos; at = said.find(name + "\"", at + 1))
        {
            const size_t end = said.find('\n', at);
            const std::string line = said.substr(at, end - at);
            lines += line.find(c.key) != std::string::npos && line.find(c.value) != std::string::npos;
        }
        // Exactly one: no line means a silent refusal, and two mean the same value was reported
        // twice.
        EXPECT_EQ(lines, 1) << said;
    }
    // The kept peg turns on its circle with finite numbers.
    Frames(500);
    EXPECT_TRUE(std::isfinite(BodyX(kept)) && std::isfinite(BodyY(kept)));
    // The distance from the centre has to stay at the radius of 28 wherever on the circle the peg
    // has got to after 500 ms.
    EXPECT_NEAR(std::hypot(BodyX(kept) - 380.0f, BodyY(kept) - 300.0f), 28.0f, 0.5f);
}

TEST_F(PachinkoSceneTest, TheUpperLayersComeInTheirOrderEveryTime)
{
    WatchedPachinko* game = Start(100);
    ASSERT_TRUE(game);
    std::vector<std::string> expected;
    // Builds the expected order the way repeated moves to the top would: a name added again leaves
    // its old place and goes to the end.
    auto add = [&expected](const std::string& name) {
        // The later place of a name that comes twice counts.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (*it == name)
            {
                expected.erase(it);
                // The erase has made the iterator invalid, so the loop must end here. One removal
                // is enough because the list never holds a name twice.
                break;
            }
        expected.push_back(name);
    };
    for (int i = 1; i <= 10; ++i)
        add("SPRITE_BUMPER_SUPER_BOUNCE_CORN_" + std::to_string(i));
    for (int i = 1; i <= 5; ++i)
        add("SPRITE_BUMPER_SUPER_BOUNCE_STAR_" + std::to_string(i));
    for (int i = 1; i <= 4; ++i)
        add("SPRITE_BUMPER_SUPER_BOUNCE_CACTUS_" + std::to_string(i));
    add("TOP_LAYER_FRAME");
    add("SHEEN_HEADER");
    for (int i = 1; i <= 13; i += 2)
        add("SORRY_BUCKET_" + std::to_string(i));
    for (int i = 1; i <= 4; ++i)
        add("AMBIENT_CLOUD_" + std::to_string(i));
    // Picture and label alternate for buckets 14 to 19, so each label lies directly over its own
    // bucket. The labels of buckets 1 to 13 come last, after the buttons.
    for (int b = 14; b <= 19; ++b)
    {
        add("TOP_LAYER_BUCKET_" + std::to_string(b));
        add("LABEL_BUCKET_" + std::to_string(b));
    }
    // Two names come twice in this list, and the second place wins:
    // TOP_LAYER_SUNFLOWER_SPINBAR_RIGHT_2 and TOP_LAYER_SUNFLOWER_SPINBAR_1 end up after the two
    // teeter studs, not before them.
    for (const char* name :
         {"TOP_LAYER_SUNFLOWER_SPINBAR_RIGHT_2", "TOP_LAYER_SUNFLOWER_SPINBAR_1", "TOP_LAYER_STUD_TEETER_1",
          "TOP_LAYER_STUD_TEETER_2", "TOP_LAYER_SUNFLOWER_SPINBAR_RIGHT_2", "TOP_LAYER_SUNFLOWER_SPINBAR_1",
          "TOP_LAYER_FLOWER_SPINBAR_5", "TOP_LAYER_FLOWER_SPINBAR_FLOWER_4", "TOP_LAYER_SUNFLOWER_SPINBAR_RIGHT_3",
          "TOP_LAYER_SUNFLOWER_SPINBAR_2", "TOTAL_BET_TITLE", "TOTAL_COINS_TITLE", "FONT_TTL_WINNINGS",
          "TITLE_PACHINKO", "BUTTON_RULES", "BUTTON_CASINO", "BUTTON_BET_1", "BUTTON_BET_2", "BUTTON_BET_3",
          "BUTTON_BET_4"})
        add(name);
    for (int b = 1; b <= 13; ++b)
        add("LABEL_BUCKET_" + std::to_string(b));

    // The scene's children from the first listed one on: the named ones in
    // order, the particle pools between the labels and "COINS", which is last.
    auto order = [game]() {
        std::vector<GameNode*> all;
        for (GameNode* child = game->GetFirstChild(); child; child = child->GetSibling())
            all.push_back(child);
        return all;
    };
    // The pooled effects have no name and drop out here, so the rest can be compared with the
    // expected names without a gap.
    auto named = [&order]() {
        std::vector<std::string> names;
        for (GameNode* node : order())
            if (!node->GetName().empty())
                names.push_back(node->GetName());
        return names;
    };
    // Kept as pointers and not as names, so the comparison at the end also notices when two
    // unnamed effects change places.
    const std::vector<GameNode*> first = order();
    // Calling back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back()->GetName(), "COINS");
    std::vector<std::string> names = named();
    auto start = std::find(names.begin(), names.end(), expected.front());
    ASSERT_NE(start, names.end());
    std::vector<std::string> tail(start, names.end());
    ASSERT_FALSE(tail.empty());
    tail.pop_back(); // COINS
    EXPECT_EQ(tail, expected);
    // The five moved pools sit between the last label and "COINS": 45 effects.
    int effects = 0;
    // Counts backwards from the node before "COINS" and stops at the first node that is no effect.
    // A label that slipped in between the pools would cut the count short.
    for (auto it = first.rbegin() + 1; it != first.rend() && dynamic_cast<ParticleEffect*>(*it); ++it)
        ++effects;
    EXPECT_EQ(effects, 45);

    // Setting the order moves nodes that are already in place. Done twice more, it has to leave
    // every child where it was, effects included.
    game->SetZOrders();
    game->SetZOrders();
    EXPECT_EQ(order(), first);
}

TEST_F(PachinkoSceneTest, TheLauncherTakesTheBetAndShootsByTheWayTheHandleIsReleased)
{
    enum eHow
    {
        CLICK,            // down and up on the handle, no move
        DRAG,             // down on the handle, drag to y, up there
        DRAG_ABOVE,       // drag to y above the range, up there
        RELEASE_ON_METER, // down on the full meter, up on the empty meter at y without a move
        RELEASE_ELSEWHERE // down on the handle, up far away without a move
    };
    struct Case
    {
        const char* name;
        eHow how;
        // The height of the release where the case uses one. For RELEASE_ELSEWHERE it serves as
        // both x and y, and for CLICK it is not read.
        float y;
        bool random;    // the handle goes to a drawn height
        float handleTo; // else the height it goes to
        int shotBy;     // ms after the release at the latest
        int shotAfter;  // and at the earliest
    };
    // A drag has already pulled the handle, so the ball goes within 60 ms. The other cases first
    // need a pull of 500 ms, and the bounds 480 and 560 leave room for the 20 ms steps. Dragging
    // to 400 is above the range: the handle stays at 480 and it counts as no pull.
    const Case cases[] = {
        {"click", CLICK, 0.0f, true, 0.0f, 560, 480},
        {"drag", DRAG, 600.0f, false, 600.0f, 60, 0},
        {"drag above the range", DRAG_ABOVE, 400.0f, false, 480.0f, 560, 480},
        {"release on the meter", RELEASE_ON_METER, 560.0f, false, 560.0f, 560, 480},
        {"release elsewhere", RELEASE_ELSEWHERE, 300.0f, true, 0.0f, 560, 480},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new game with 25 coins. The first bet of 10 leaves 15, which is checked
        // below.
        WatchedPachinko* game = Start(25);
        ASSERT_TRUE(game);
        Sprite* handle = game->GetLauncherHandle();
        const Point_t<float> at = OnHandle(*game);
        const float min = game->GetPowerMeterMin();
        const float max = game->GetPowerMeterMax();
        switch (c.how)
        {
        case CLICK:
            Down(*game, at.x, at.y);
            Up(*game, at.x, at.y);
            break;
        case DRAG:
        case DRAG_ABOVE:
            Down(*game, at.x, at.y);
            Move(*game, at.x, c.y);
            EXPECT_TRUE(game->IsDraggingHandle());
            // The handle follows the pointer at once but is held inside its range: 600 stays 600,
            // while 400 becomes 480.
            EXPECT_FLOAT_EQ(handle->GetY(), c.handleTo);
            Up(*game, at.x, c.y);
            break;
        case RELEASE_ON_METER:
        {
            Sprite* full = game->GetPowerMeterFull();
            Down(*game, full->GetX() + 5.0f, full->GetY() + 5.0f);
            // The meter is a second place to take hold of: a press on it grabs the handle although
            // the pointer is not on the handle.
            EXPECT_TRUE(game->IsHandleGrabbed());
            Up(*game, full->GetX() + 5.0f, c.y);
            break;
        }
        case RELEASE_ELSEWHERE:
            Down(*game, at.x, at.y);
            Up(*game, c.y, c.y);
            break;
        }
        // All of this is checked before any frame has run, so the state, the coins and the
        // handle's picture have to change in the release itself.
        EXPECT_EQ(game->GetGameState(), ScenePachinko::STATE_IN_PLAY) << "at once";
        EXPECT_EQ(Player().m_Coins, 15) << "the bet leaves at the release";
        EXPECT_FALSE(game->IsHandleGrabbed());
        EXPECT_FALSE(game->IsDraggingHandle());
        EXPECT_EQ(handle->GetCurrentFrame(), ScenePachinko::HANDLE_DISABLED);
        // This is the height the handle is bound for. Except after a drag, the handle itself
        // arrives there about 500 ms later.
        const float target = game->GetHandleY();
        if (c.random)
        {
            EXPECT_GE(target, 480.0f);
            // The highest drawn height is 651, one short of the full pull at 480 + 172 = 652, so a
            // random shot stays just below full power.
            EXPECT_LE(target, 651.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ(target, c.handleTo);
        }
        // The pull as a share of the range: a handle at 600 gives 120 / 172, about 0.70, one at
        // 560 gives 80 / 172, about 0.47, and one at 480 gives 0.
        const float pct = (target - 480.0f) / 172.0f;
        // A random draw may also land on 480 exactly. That is no pull, and in a new game the power
        // is then still the minimum.
        if (pct > 0.0f)
        {
            EXPECT_NEAR(game->GetPower(), min + (max - min) * pct, 1e-4f);
        }
        else
        {
            EXPECT_FLOAT_EQ(game->GetPower(), min) << "no pull keeps the power";
        }

        // No frame has run since the release, so the result is the time from the release to the
        // shot.
        const int shot = UntilShot(*game);
        EXPECT_GE(shot, c.shotAfter);
        EXPECT_LE(shot, c.shotBy);
        EXPECT_FALSE(game->GetLauncherBall()->IsVisible());
        if (c.how != DRAG)
        {
            EXPECT_NEAR(handle->GetY(), target, 3.0f) << "the handle was pulled there over 500 ms";
        }
        // The latch opens for the shot and closes with its sound once the handle is back.
        Frames(40, 10);
        EXPECT_NEAR(game->GetLatch()->GetAngle(), 0.0f, 1e-4f);
        // Cleared while the latch is open, so the count below covers the closing and nothing from
        // the shot.
        Plays().clear();
        Frames(600, 10);
        EXPECT_FLOAT_EQ(handle->GetY(), game->GetHandleRestY());
        EXPECT_NEAR(game->GetLatch()->GetAngle(), Node<Sprite>(*game, "LATCH")->GetRotation(), 1e-4f);
        EXPECT_EQ(Played(*game, "SOUND_PACHINKO_GATE_CLOSE"), 1);
        // The next case starts its own game, so this one is ended inside the loop, and its
        // pointers must not be used afterwards.
        EndApp();
    }
}

TEST_F(PachinkoSceneTest, ThePowerAndTheHandleOutsideAShot)
{
    WatchedPachinko* game = Start(25);
    ASSERT_TRUE(game);
    Sprite* handle = game->GetLauncherHandle();
    const Point_t<float> at = OnHandle(*game);
    // A pull to 566 sets half the range; dragging back above the rest keeps it.
    Down(*game, at.x, at.y);
    Move(*game, at.x, 566.0f);
    Frame(10);
    // 566 lies 86 pixels below the rest at 480, and 86 / 172 is 0.5, so the power is expected
    // halfway between its limits.
    const float half = game->GetPowerMeterMin() + (game->GetPowerMeterMax() - game->GetPowerMeterMin()) * 0.5f;
    EXPECT_NEAR(game->GetPower(), half, 1e-4f);
    Move(*game, at.x, 300.0f);
    Frame(10);
    EXPECT_FLOAT_EQ(handle->GetY(), 480.0f);
    EXPECT_NEAR(game->GetPower(), half, 1e-4f) << "no pull keeps the last power";
    // Released at the grab height after a drag: the power stays and the ball
    // picture's move takes 500 ms.
    Up(*game, at.x, 480.0f);
    EXPECT_NEAR(game->GetPower(), half, 1e-4f);
    EXPECT_GE(UntilShot(*game), 480);

    // Outside the ready state a press goes to the dialog base and every move disables the handle.
    Plays().clear();
    Down(*game, at.x, at.y);
    EXPECT_FALSE(game->IsHandleGrabbed());
    Move(*game, 10.0f, 10.0f);
    EXPECT_EQ(handle->GetCurrentFrame(), ScenePachinko::HANDLE_DISABLED);
    // The release has to report false, since no press on the handle was accepted before it.
    EXPECT_FALSE(game->OnMouseLeftUp(MouseMessageData(at.x, at.y)));

    // Back in the ready state: the ball picture returns with its sound, and
    // the handle lights under the pointer.
    game->OnBallBucketCollision(game->GetBall(), game->GetWorld()->GetBody("BUCKET_7"));
    EXPECT_EQ(game->GetGameState(), ScenePachinko::STATE_IN_PLAY) << "the losing bucket's sorry sign first";
    Frames(1800);
    EXPECT_EQ(game->GetGameState(), ScenePachinko::STATE_READY);
    EXPECT_EQ(Played(*game, "SOUND_PACHINKO_BALL_ARRIVE"), 1);
    EXPECT_TRUE(game->GetLauncherBall()->IsVisible());
    Move(*game, at.x, at.y);
    EXPECT_EQ(handle->GetCurrentFrame(), ScenePachinko::HANDLE_HOVER);
    Move(*game, 10.0f, 10.0f);
    EXPECT_EQ(handle->GetCurrentFrame(), ScenePachinko::HANDLE_IDLE);
}

TEST_F(PachinkoSceneTest, EachKindOfHitAnswersInItsOwnWay)
{
    // A bumper's kick of exactly 0.5: 400 on each axis.
    WatchedPachinko* game = Start(25, 11, std::string(), []() {
        // With the lowest and highest value equal, the draw has one possible outcome, and the kick
        // can be computed exactly.
        g_App->m_BasicProperties->m_FloatProperties["PACHINKO_SUPERBOUNCE_BUMPER_MIN_VALUE"] = 0.5f;
        g_App->m_BasicProperties->m_FloatProperties["PACHINKO_SUPERBOUNCE_BUMPER_MAX_VALUE"] = 0.5f;
    });
    ASSERT_TRUE(game);
    World* world = game->GetWorld();
    Ball* ball = game->GetBall();
    ASSERT_TRUE(world && ball);
    ball->SetLocation(560.0f, 60.0f);
    // Gives the frame of the picture: 1 is lit and 0 is dark. A missing node gives -1 and so
    // cannot pass for a dark one.
    auto lit = [game](const std::string& name) {
        auto* sprite = dynamic_cast<Sprite*>(game->GetChild(name, true));
        return sprite ? sprite->GetCurrentFrame() : -1;
    };
    auto visibleEffects = [game](const char* pool) {
        int visible = 0;
        for (int i = 0; i < game->GetParticlePool(pool)->size(); ++i)
            visible += (*game->GetParticlePool(pool))[i]->IsVisible() ? 1 : 0;
        return visible;
    };

    // A peg: its sound, its picture lit for 200 ms, its spark at its place.
    Plays().clear();
    Body* peg = world->GetBody("PEG_3");
    // The handlers are called directly with a null last argument, so they have to work without
    // contact data.
    game->OnBallPegCollision(ball, peg, nullptr);
    EXPECT_EQ(Played(*game, "SOUND_PACHINKO_PEG_HIT"), 1);
    EXPECT_EQ(lit("SPRITE_PEG_3"), 1);
    // The game is new and this is its first spark, so it has to be the first entry of the pool.
    ParticleEffect* spark = (*game->GetParticlePool("PARTICLE_PEG"))[0].get();
    EXPECT_TRUE(spark->IsVisible());
    EXPECT_FLOAT_EQ(spark->GetX(), peg->GetX());
    EXPECT_FLOAT_EQ(spark->GetY(), peg->GetY());
    // 240 ms is a little more than the 200 ms the picture stays lit.
    Frames(240, 10);
    EXPECT_EQ(lit("SPRITE_PEG_3"), 0);

    // A hidden peg only sounds.
    Plays().clear();
    game->OnBallPegCollision(ball, world->GetBody("HIDDEN_PEG_2"), nullptr);
    EXPECT_EQ(Played(*game, "SOUND_PACHINKO_PEG_HIT"), 1);
    // The spark of peg 3 is still counted as visible, so 1 means that nothing was added; a spark
    // for the hidden peg would make it 2.
    EXPECT_EQ(visibleEffects("PARTICLE_PEG"), 1) << "no second spark";

    // Bumpers: the sound, the effect of their kind, the flash and the kick.
    struct Bumper
    {
        const char* name;
        const char* pool;
        const char* sound; // played with the effect, or null
    };
    const Bumper bumpers[] = {{"BUMPER_SUPER_BOUNCE_STAR_2", "PARTICLE_STARFISH", nullptr},
                              {"BUMPER_SUPER_BOUNCE_CORN_4", "PARTICLE_POPCORN", "SOUND_PACHINKO_POPCORN"},
                              {"BUMPER_SUPER_BOUNCE_CACTUS_1", "PARTICLE_CACTUS_THORN", nullptr}};
    for (const Bumper& b : bumpers)
    {
        SCOPED_TRACE(b.name);
        // The frames at the end of the pass before may have moved the ball, so each bumper starts
        // with it at the same place.
        ball->SetLocation(560.0f, 60.0f);
        Plays().clear();
        game->OnBallPegCollision(ball, world->GetBody(b.name), nullptr);
        EXPECT_EQ(Played(*game, "SOUND_PACHINKO_BUMPER_HIT"), 1);
        if (b.sound)
        {
            EXPECT_EQ(Played(*game, b.sound), 1);
        }
        EXPECT_EQ(lit(std::string("SPRITE_") + b.name), 1);
        EXPECT_EQ(visibleEffects(b.pool), 1);
        // A force shows in the velocity only once the world has stepped, so exactly one step is
        // made before the velocity is read.
        world->Step(world->GetTimeStep());
        // The gain in speed is 400 times the length of the step; a step of 0.01 s would give 4 on
        // each axis. The same value is expected on y, so no pull of gravity may be mixed in.
        const float kick = 400.0f * world->GetTimeStep();
        EXPECT_NEAR(ball->GetLinearVelocity().x, kick, 0.05f);
        EXPECT_NEAR(ball->GetLinearVelocity().y, kick, 0.05f);
        Frames(240, 10);
        EXPECT_EQ(lit(std::string("SPRITE_") + b.name), 0);
    }

    // A spin bar clacks.
    Plays().clear();
    game->OnBallSpinBarCollision(ball, world->GetBody("SPINBAR_FREE_SMALL_SUNFLOWER_1"));
    EXPECT_EQ(Played(*game, "SOUND_PACHINKO_DEFLECTOR_HIT"), 1);

    // Revolving pegs: a lit one only sounds; two hit within 200 ms both go dark again.
    auto* first = dynamic_cast<RevolvingPeg*>(world->GetBody("REVOLVING_PEG_1"));
    auto* second = dynamic_cast<RevolvingPeg*>(world->GetBody("REVOLVING_PEG_2"));
    ASSERT_TRUE(first && second);
    // The counts below add up from here: the first peg is hit twice, which gives two hit sounds
    // but one sound of bubbles.
    Plays().clear();
    game->OnBallRevolvingPegCollision(ball, first);
    EXPECT_EQ(first->GetSprite()->GetCurrentFrame(), 1);
    EXPECT_EQ(Played(*game, "SOUND_PACHINKO_BUBBLES"), 1);
    Frame(50);
    game->OnBallRevolvingPegCollision(ball, first);
    EXPECT_EQ(Played(*game, "SOUND_PACHINKO_PEG_HIT"), 2);
    EXPECT_EQ(Played(*game, "SOUND_PACHINKO_BUBBLES"), 1) << "a lit peg plays no bubbles";
    game->OnBallRevolvingPegCollision(ball, second);
    EXPECT_EQ(second->GetSprite()->GetCurrentFrame(), 1);
    // The second peg was hit 50 ms after the first, and both have to be dark 260 ms later. If just
    // the latest lit peg were remembered, the first would stay lit.
    Frames(260, 10);
    EXPECT_EQ(first->GetSprite()->GetCurrentFrame(), 0);
    EXPECT_EQ(second->GetSprite()->GetCurrentFrame(), 0);

    // Bucket walls are no buckets; a bucket ends the flight.
    game->OnBallBucketCollision(ball, world->GetBody("BUCKET_SMALL_COLLISION_BORDER_SIDE_1_1"));
    EXPECT_TRUE(game->GetLastBucket().empty());
    EXPECT_EQ(game->GetBall(), ball);
    game->OnBallBucketCollision(ball, world->GetBody("BUCKET_SMALL_COLLISION_TRIGGER_5"));
    EXPECT_EQ(game->GetLastBucket(), "BUCKET_SMALL_COLLISION_TRIGGER_5");
    // The scene lets go of the ball at once, while the ball itself is just marked extinct. The
    // local pointer is therefore still read on the next line, before any further frame or step.
    EXPECT_FALSE(game->GetBall());
    EXPECT_TRUE(ball->IsExtinct());
}

TEST_F(PachinkoSceneTest, WithoutCoinsTheLauncherIsOff)
{
    // With no coins the scene goes straight to its out-of-coins state: no ball picture waits on
    // the launcher and the bet stays 0 instead of the usual first bet of 10.
    WatchedPachinko* game = Start(0);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetGameState(), ScenePachinko::STATE_OUT_OF_COINS);
    EXPECT_EQ(game->GetLauncherHandle()->GetCurrentFrame(), ScenePachinko::HANDLE_DISABLED);
    EXPECT_FALSE(game->GetLauncherBall()->IsVisible());
    EXPECT_EQ(game->GetTotalBet(), 0) << "no bet is read";
    const Point_t<float> at = OnHandle(*game);
    // The press lands right on the handle, so the state of the game is the one reason left for it
    // not to be grabbed.
    Down(*game, at.x, at.y);
    EXPECT_FALSE(game->IsHandleGrabbed());
}
