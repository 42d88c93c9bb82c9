/*
 * Checks that each Animate helper builds the right modifier step and that steps run through the
 * animation tree change the sprite as expected. A table of cases drives one loop that looks at
 * steps fresh from the helper, without running them. The later tests add steps to m_AnimTree, pass
 * time with Frames and compare the sprite's values with hand-worked numbers. The last test works
 * on named groups, which exist only while a main scene is current.
 */
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "math/Color.h"
#include "math/PolygonF.h"
#include "modifier/Animate.h"
#include "modifier/AnimTree.h"
#include "scene/TestFrameDriver.h"
#include "sprite/Label.h"
#include "sprite/MainSceneFixture.h"
#include "sprite/SpriteFixture.h"

using namespace TZ2;

namespace
{
class AnimateHelperTest : public SpriteFixture
{
protected:
    // The base set-up comes first because it provides m_Root, which the sprite is linked under.
    void SetUp() override
    {
        SpriteFixture::SetUp();
        m_Sprite = new Sprite(0, 0, 10, 10);
        m_Root->AddChild(m_Sprite);
    }

    // Runs count frames of ms milliseconds each, so Frames(2, 50) passes 100 ms in two ticks,
    // enough to end a step of 100 ms.
    void Frames(int count, int ms)
    {
        for (int i = 0; i < count; ++i)
            m_Driver.Frame(ms);
    }

    // A plain pointer: the node is handed to the tree in SetUp and is not deleted here.
    Sprite* m_Sprite = nullptr;
    TestFrameDriver m_Driver;
};

// Axis switches: -1 where the step has none.
struct HelperCase
{
    const char* helper;
    // Called twice per row, once with the sprite and once with null, so a row's lambda must not
    // dereference its argument unchecked; the Relink row tests s for this reason.
    std::function<std::shared_ptr<Modifier>(Sprite*)> make;
    std::function<bool(Modifier&)> isRightStep;
    // 1 expects the switch on, 0 expects it off. The loop looks only at applyX to decide whether
    // to check both, so a row must give -1 to both or to neither.
    int applyX;
    int applyY;
};

// Casting the address gives null on a mismatch, so a wrong step yields false instead of an
// exception. A class derived from T passes too.
template <class T>
std::function<bool(Modifier&)> Is()
{
    return [](Modifier& m) { return dynamic_cast<T*>(&m) != nullptr; };
}

const auto LINE = Is<ModifierLocationLine>();
const auto SCALE = Is<ModifierScale>();
const Distributor LINEAR;

// In the from-to rows an axis whose start equals its end is expected off: Motion from (10, 20) to
// (10, 80) leaves x alone and moves y, hence 0, 1. The uniform scale from 1 to 2 changes both
// axes, hence 1, 1.
const HelperCase kHelpers[] = {
    {"Motion from-to, both axes", [](Sprite* s) { return Animate::Motion(s, 0, 0, 5, 5, 100, DISTRIBUTION_LINEAR); },
     LINE, 1, 1},
    {"Motion from-to, same x", [](Sprite* s) { return Animate::Motion(s, 10, 20, 10, 80, 100, DISTRIBUTION_EASE_IN); },
     LINE, 0, 1},
    {"Motion from-to, same y", [](Sprite* s) { return Animate::Motion(s, 1, 2, 3, 2, 100, DISTRIBUTION_LINEAR); },
     LINE, 1, 0},
    {"Motion to target", [](Sprite* s) { return Animate::Motion(s, 5, 6, 100, true, DISTRIBUTION_LINEAR); }, LINE, 1,
     1},
    {"MotionX to target", [](Sprite* s) { return Animate::MotionX(s, 5, 100, false, DISTRIBUTION_LINEAR); }, LINE, 1,
     0},
    {"MotionX from-to", [](Sprite* s) { return Animate::MotionX(s, 1.0f, 5.0f, 100, DISTRIBUTION_LINEAR); }, LINE,
     1, 0},
    {"MotionY to target", [](Sprite* s) { return Animate::MotionY(s, 5, 100, false, DISTRIBUTION_LINEAR); }, LINE, 0,
     1},
    {"MotionY from-to", [](Sprite* s) { return Animate::MotionY(s, 1.0f, 5.0f, 100, DISTRIBUTION_LINEAR); }, LINE,
     0, 1},
    {"Path",
     [](Sprite* s) {
         // The empty polygon is enough, as the step is only built and inspected, never run.
         return Animate::Path(s, std::make_shared<PolygonF>(), 100, 2, DISTRIBUTION_LINEAR, 0);
     },
     Is<ModifierLocationPolygonicPath>(), -1, -1},
    {"Alpha to target", [](Sprite* s) { return Animate::Alpha(s, 0.5f, 100, false); }, Is<ModifierAlpha>(), -1, -1},
    {"Alpha from-to", [](Sprite* s) { return Animate::Alpha(s, 0.0f, 1.0f, 100); }, Is<ModifierAlpha>(), -1, -1},
    {"Colors", [](Sprite* s) { return Animate::Colors(s, Color::Red, 100, true); }, Is<ModifierColor>(), -1, -1},
    {"Scale to target", [](Sprite* s) { return Animate::Scale(s, 2, 3, 100, false, DISTRIBUTION_LINEAR); }, SCALE, 1,
     1},
    {"Scale from-to, same y", [](Sprite* s) { return Animate::Scale(s, 1, 2, 3, 2, 100, DISTRIBUTION_LINEAR); },
     SCALE, 1, 0},
    {"Scale uniform", [](Sprite* s) { return Animate::Scale(s, 1.0f, 2.0f, 100, DISTRIBUTION_LINEAR); }, SCALE, 1, 1},
    {"ScaleX", [](Sprite* s) { return Animate::ScaleX(s, 2, 100, true, DISTRIBUTION_LINEAR); }, SCALE, 1, 0},
    {"ScaleY", [](Sprite* s) { return Animate::ScaleY(s, 2, 100, true, DISTRIBUTION_LINEAR); }, SCALE, 0, 1},
    {"Skew", [](Sprite* s) { return Animate::Skew(s, 0.1f, 0.2f, 100, false, DISTRIBUTION_LINEAR); },
     Is<ModifierSkew>(), 1, 1},
    {"Rotation to target", [](Sprite* s) { return Animate::Rotation(s, 1.0f, 100, false, LINEAR); },
     Is<ModifierRotation>(), -1, -1},
    {"Rotation from-to", [](Sprite* s) { return Animate::Rotation(s, 0.0f, 1.0f, 100, LINEAR); },
     Is<ModifierRotation>(), -1, -1},
    {"Rotation endless", [](Sprite* s) { return Animate::Rotation(s, 1000, true, 0.0f, LINEAR); },
     [](Modifier& m) { return dynamic_cast<ModifierRotation&>(m).IsContinuous(); }, -1, -1},
    {"Frame range", [](Sprite* s) { return Animate::Frame(s, 40, 1, 3, 2, FRAME_BACKWARD, ANIMATION_PINGPONG); },
     [](Modifier& m) {
         // A cast to a reference throws std::bad_cast for another type, so a wrong step ends the
         // test with an exception, not with a false result.
         auto& f = dynamic_cast<ModifierFrame&>(m);
         return f.GetStartFrame() == 1 && f.GetEndFrame() == 3 && f.GetLoopCount() == 2 &&
                f.GetDirection() == FRAME_BACKWARD && f.GetAnimationType() == ANIMATION_PINGPONG;
     },
     -1, -1},
    {"Frame whole image", [](Sprite* s) { return Animate::Frame(s, 40, 2, FRAME_FORWARD, ANIMATION_LOOP); },
     [](Modifier& m) {
         // A helper called without a range leaves both ends at -1, which sets it apart from the
         // row above with its range 1 to 3.
         auto& f = dynamic_cast<ModifierFrame&>(m);
         return f.GetStartFrame() == -1 && f.GetEndFrame() == -1 && f.GetFrameTime() == 40;
     },
     -1, -1},
    {"Frame single", [](Sprite* s) { return Animate::Frame(s, 2); },
     [](Modifier& m) {
         auto& f = dynamic_cast<ModifierFrame&>(m);
         return f.GetStartFrame() == 2 && f.GetFrameTime() == 0;
     },
     -1, -1},
    {"Visible", [](Sprite* s) { return Animate::Visible(s, ModifierVisible::FLIP); }, Is<ModifierVisible>(), -1, -1},
    {"Relink", [](Sprite* s) { return Animate::Relink(s, LINK_AFTER, s ? s->GetParent() : nullptr, false); },
     Is<ModifierRelinkNode>(), -1, -1},
    {"Particles", [](Sprite* s) { return Animate::Particles(s, nullptr, 1, 2, 100, 1); }, Is<ModifierParticles>(), -1,
     -1},
    {"Obsolete", [](Sprite* s) { return Animate::Obsolete(s); }, Is<ModifierObsolete>(), -1, -1},
};

// Reads the x switch through whichever of the two base classes the step has. When known comes back
// false, the returned false means nothing.
bool ApplyX(Modifier& m, bool& known)
{
    known = true;
    if (auto* line = dynamic_cast<ModifierLocation*>(&m))
        return line->GetApplyX();
    if (auto* pair = dynamic_cast<ModifierAxisPair*>(&m))
        return pair->GetApplyX();
    known = false;
    return false;
}

// Has no known flag: the reference cast throws for a step with neither base, so call it only after
// ApplyX has reported known.
bool ApplyY(Modifier& m)
{
    if (auto* line = dynamic_cast<ModifierLocation*>(&m))
        return line->GetApplyY();
    return dynamic_cast<ModifierAxisPair&>(m).GetApplyY();
}

TEST_F(AnimateHelperTest, EachHelperMakesItsStepBoundToTheTargetAndUnlinked)
{
    for (const HelperCase& c : kHelpers)
    {
        std::shared_ptr<Modifier> step = c.make(m_Sprite);
        // Fatal, because the checks below dereference the step.
        ASSERT_TRUE(step) << c.helper;
        EXPECT_TRUE(c.isRightStep(*step)) << c.helper;
        EXPECT_EQ(step->GetClient().get(), m_Sprite) << c.helper;
        EXPECT_FALSE(step->GetParent()) << c.helper;
        EXPECT_TRUE(step->GetFollowers().empty()) << c.helper;
        bool known = false;
        const bool applyX = ApplyX(*step, known);
        // ApplyX is called for every step, but its answer counts only for rows that state
        // switches; the assertion on known also guards the ApplyY call.
        if (c.applyX >= 0)
        {
            ASSERT_TRUE(known) << c.helper;
            EXPECT_EQ(applyX, c.applyX == 1) << c.helper;
            EXPECT_EQ(ApplyY(*step), c.applyY == 1) << c.helper;
        }
        // Without a target the step is still made, unbound.
        std::shared_ptr<Modifier> unbound = c.make(nullptr);
        ASSERT_TRUE(unbound) << c.helper;
        EXPECT_FALSE(unbound->GetClient()) << c.helper;
    }
}

TEST_F(AnimateHelperTest, BlinkAndTextDotsBindTheirOwnWay)
{
    std::shared_ptr<ModifierBlink> blink = Animate::Blink(m_Sprite, 1, 0, 10, 10, 0, 0, 1);
    // A blink counts its target as one of its clients and leaves the single client empty, so the
    // count is what shows the binding.
    EXPECT_EQ(blink->GetClientCount(), 1);
    EXPECT_FALSE(blink->GetClient());
    EXPECT_FALSE(blink->GetParent());
    EXPECT_EQ(Animate::Blink(nullptr, 1, 0, 10, 10, 0, 0, 1)->GetClientCount(), 0);

    Label* label = new Label(nullptr, 0, 0, 0, 0);
    m_Root->AddChild(label);
    std::shared_ptr<ModifierTextDots> dots = Animate::TextDots(label, "Wait", 100, 3);
    EXPECT_EQ(dots->GetClient().get(), label);
    EXPECT_EQ(dots->GetDuration(), 100);
    EXPECT_EQ(dots->GetRepeatCount(), -1);
    // Only a label binds.
    dots->SetClient(m_Sprite);
    // The refused sprite does not leave the label bound: the step ends up with no client.
    EXPECT_FALSE(dots->GetClient());
}

TEST_F(AnimateHelperTest, AFromToMotionLeavesAnAxisWithoutChangeToAnotherMotion)
{
    m_Sprite->SetLocation(10, 20);
    m_AnimTree->Then(Animate::MotionX(m_Sprite, 10.0f, 50.0f, 100, DISTRIBUTION_LINEAR));
    m_AnimTree->Then(Animate::Motion(m_Sprite, 10, 20, 10, 80, 100, DISTRIBUTION_LINEAR));
    Frames(1, 50);
    // Halfway through, x is 10 + 40 * 0.5 = 30 and y is 20 + 60 * 0.5 = 50. Had the second motion
    // written its x as well, it would have set 10.
    EXPECT_FLOAT_EQ(m_Sprite->GetX(), 30);
    EXPECT_FLOAT_EQ(m_Sprite->GetY(), 50);
    Frames(1, 50);
    EXPECT_FLOAT_EQ(m_Sprite->GetX(), 50);
    EXPECT_FLOAT_EQ(m_Sprite->GetY(), 80);
}

TEST_F(AnimateHelperTest, ScaleXRelativeAddsToTheXScaleOnly)
{
    m_Sprite->SetScaleX(1.5f);
    m_Sprite->SetScaleY(0.5f);
    m_AnimTree->Then(Animate::ScaleX(m_Sprite, 2.0f, 100, true, DISTRIBUTION_EASE_OUT));
    Frames(2, 50);
    // The relative target is added to the start: 1.5 + 2 = 3.5. Two frames of 50 ms cover the
    // whole duration, so the easing curve does not affect the value.
    EXPECT_FLOAT_EQ(m_Sprite->GetScaleX(), 3.5f);
    EXPECT_FLOAT_EQ(m_Sprite->GetScaleY(), 0.5f);
}

TEST_F(AnimateHelperTest, AlphaOfSettingsOfNoNodeIsUnboundAndWritesNothing)
{
    // Settings on the stack that belong to no node, so there is no client whose lifetime the step
    // could follow.
    GraphicsSettings loose;
    loose.SetAlpha(0.25f);
    std::shared_ptr<ModifierAlpha> step = Animate::Alpha(&loose, 1.0f, 100, false);
    EXPECT_FALSE(step->GetClient());
    EXPECT_EQ(step->GetSettings(), nullptr);
    m_AnimTree->Then(step);
    // 150 ms, longer than the step's 100, so even its final value of 1 would have shown.
    Frames(3, 50);
    EXPECT_FLOAT_EQ(loose.GetColor().a, 0.25f);
}

TEST_F(AnimateHelperTest, AnEasingOutsideTheKnownKindsIsLinear)
{
    // 12 lies outside the known kinds. Samples at 25 and 75 ms must give 25 and 75, which a curve
    // bending at either end would miss.
    m_AnimTree->Then(Animate::MotionX(m_Sprite, 0.0f, 100.0f, 100, static_cast<eDistribution>(12)));
    Frames(1, 25);
    EXPECT_FLOAT_EQ(m_Sprite->GetX(), 25);
    Frames(1, 50);
    EXPECT_FLOAT_EQ(m_Sprite->GetX(), 75);
}

TEST_F(AnimateHelperTest, NamedGroupsOfTheCurrentMainSceneAreFoundPausedFinishedAndStopped)
{
    EXPECT_FALSE(Animate::Animation()) << "no scene manager yet";
    EXPECT_FALSE(Animate::Animation("none"));

    MainScene scene(m_AnimTree);
    // Without a name the call returns the scene's own container; with a name it makes a new group
    // under it, even when the name is already in use.
    EXPECT_EQ(Animate::Animation(), scene.Container());
    std::shared_ptr<ModifierGroup> first = Animate::Animation("flash");
    std::shared_ptr<ModifierGroup> second = Animate::Animation("flash");
    std::shared_ptr<ModifierGroup> third = Animate::Animation("flash");
    ASSERT_TRUE(first);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetParent(), scene.Container());
    // Of several groups with one name, the lookup gives the one made first.
    EXPECT_EQ(Animate::GetGroup("flash"), first);
    EXPECT_FALSE(Animate::GetGroup("other"));

    // By name, pausing reaches only that first group; the overload taking a group acts on exactly
    // the one passed.
    Animate::SetPaused("flash", true);
    EXPECT_TRUE(first->IsPaused());
    EXPECT_FALSE(second->IsPaused());
    Animate::SetPaused(first, false);
    EXPECT_FALSE(first->IsPaused());

    std::shared_ptr<ModifierLocationLine> motion = Animate::MotionX(m_Sprite, 100, 1000, false, DISTRIBUTION_LINEAR);
    first->Then(motion);
    // Carries the 1000 ms motion to its end at once: no frame is run before x is read as 100.
    Animate::Finish("flash");
    EXPECT_TRUE(motion->IsEnded());
    EXPECT_FLOAT_EQ(m_Sprite->GetX(), 100);

    Animate::Stop("flash");
    EXPECT_TRUE(first->IsObsolete());
    EXPECT_FALSE(second->IsObsolete());
    // The stopped group is obsolete and the lookup passes over it, so the same name now means the
    // second group.
    EXPECT_EQ(Animate::GetGroup("flash"), second);
    Animate::StopAll("flash");
    EXPECT_TRUE(second->IsObsolete());
    EXPECT_TRUE(third->IsObsolete());
    EXPECT_FALSE(Animate::GetGroup("flash"));

    // Empty groups are left alone.
    Animate::Stop(std::shared_ptr<ModifierGroup>());
    Animate::SetPaused(std::shared_ptr<ModifierGroup>(), true);
    Animate::Finish(std::shared_ptr<ModifierGroup>());

    // The groups are reached through the current main scene, so once it is not current the
    // container is not found, although scene still exists.
    scene.SetCurrent(false);
    EXPECT_FALSE(Animate::Animation());
}
} // namespace
