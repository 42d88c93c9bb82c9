/*
 * Checks the modifiers that animate a sprite's alpha, colour, scale, skew and rotation. A test
 * hangs a recording sprite under the scene root, links a modifier into the animation tree with the
 * sprite as its client, and advances time by hand, so values can be compared after known
 * milliseconds. A table of tweens feeds two tests, one running to the natural end and one
 * finishing early from outside. The rest cover start values, switched-off axes, endless turns,
 * binding, loss of the sprite and debug texts; some of them call Tick directly, without the tree.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modifier/AnimTree.h"
#include "modifier/ModifierAlpha.h"
#include "modifier/ModifierColor.h"
#include "modifier/ModifierRotation.h"
#include "modifier/ModifierScale.h"
#include "modifier/ModifierSkew.h"
#include "scene/TestFrameDriver.h"
#include "sprite/RecordingSprite.h"
#include "sprite/SpriteFixture.h"

using namespace TZ2;

namespace
{
// One reading of a sprite property, a float per component. The order is that of the reader
// function, and the expected rows must use the same order.
typedef std::vector<float> Values;

// Progress follows time in proportion: a scale from 2 to 4 over 1000 ms stands at 3 after 500 ms.
const Distributor LINEAR;
// Half of pi, as angles are in radians.
const float QUARTER_TURN = 1.5707964f;

// Holds the helpers that tie a sprite and a step together. Every Frame call on the driver passes a
// chosen number of milliseconds, so no result depends on the real clock.
class GraphicsTweenTest : public SpriteFixture
{
protected:
    // A sprite held by the tree only.
    RecordingSprite* AddSprite()
    {
        // The caller gets a plain pointer without ownership. It stays usable until the frame that
        // follows Remove, so nothing may read the sprite after that frame.
        RecordingSprite* sprite = new RecordingSprite();
        m_Root->AddChild(sprite);
        return sprite;
    }

    // Links the step into the tree, its client the sprite.
    template <class Step>
    std::shared_ptr<Step> Start(std::shared_ptr<Step> step, Sprite* sprite)
    {
        // The client is set before the step is linked, so the first tick already has a sprite to
        // read its start values from.
        step->SetClient(SmartPtr<GameNode>(sprite));
        m_AnimTree->Then(step);
        return step;
    }

    // Unlinks the sprite; the purge of the next frame destroys it.
    static void Remove(Sprite* sprite) { sprite->SetObsolete(true); }

    TestFrameDriver m_Driver;
};

// One tween run in the tree: the sprite's values after each frame; the last
// frame reaches the end.
struct TweenCase
{
    // Shown with a failure through SCOPED_TRACE, to tell which row of the table broke.
    const char* what;
    // Runs before the step is made, and gives the sprite the values that a tween without a fixed
    // start begins from.
    std::function<void(Sprite&)> prepare;
    // A factory instead of a finished step, because two tests walk the table and a step that has
    // ended cannot serve the second run.
    std::function<std::shared_ptr<Modifier>()> make;
    std::function<Values(const Sprite&)> read;
    // Milliseconds per frame. The sum must reach the duration with the last entry and not earlier,
    // and the first entry alone must leave the step running, or the test of early completion stops
    // at its assertion.
    std::vector<int> frames;
    // One entry per frame, in step with frames. The last entry doubles as the final value when the
    // step is finished from outside.
    std::vector<Values> expected;
};

Values AlphaOf(const Sprite& s) { return {s.GetColor().a}; }
Values ScaleOf(const Sprite& s) { return {s.GetScaleX(), s.GetScaleY()}; }
Values SkewOf(const Sprite& s) { return {s.GetSkewX(), s.GetSkewY()}; }
Values RotationOf(const Sprite& s) { return {s.GetRotation()}; }
// Alpha comes first, as in the arguments of the Color constructor, so a row's colours and its
// expected values read in the same order.
Values ColorOf(const Sprite& s) { return {s.GetColor().a, s.GetColor().r, s.GetColor().g, s.GetColor().b}; }

// Rows with a flag of true after the duration add to the start for alpha, scale, skew and
// rotation: alpha 0.25 plus 0.5 ends at 0.75. For colour that flag means that alpha is tweened
// too. Ease in and out gives 3tt - 2ttt: at t = 0.25 that is 0.15625, so scale 2 becomes 2.15625.
// Ease out gives 1 - (1 - t)(1 - t): at t = 0.5 that is 0.75, so 0.5 becomes 1.25. Some rows
// overshoot, such as 100 + 400 ms for a 400 ms tween, and must still stop on the target.
const TweenCase kTweens[] = {
    {"relative alpha by 0.5 from 0.25", [](Sprite& s) { s.SetAlpha(0.25f); },
     [] { return std::make_shared<ModifierAlpha>(0.5f, 1000, true); }, AlphaOf, {500, 500}, {{0.5f}, {0.75f}}},
    {"alpha to a target", [](Sprite& s) { s.SetAlpha(0.8f); },
     [] { return std::make_shared<ModifierAlpha>(0.0f, 400, false); }, AlphaOf, {100, 300}, {{0.6f}, {0.0f}}},
    {"alpha from and to", [](Sprite& s) { s.SetAlpha(0.8f); },
     [] { return std::make_shared<ModifierAlpha>(0.0f, 1.0f, 400); }, AlphaOf, {100, 400}, {{0.25f}, {1.0f}}},
    {"colour with alpha", [](Sprite& s) { s.SetColorAndAlpha(Color(0.2f, 1, 0, 0)); },
     [] { return std::make_shared<ModifierColor>(Color(1.0f, 0, 0, 1), 1000, true); }, ColorOf, {500, 500},
     {{0.6f, 0.5f, 0, 0.5f}, {1, 0, 0, 1}}},
    {"colour without alpha", [](Sprite& s) { s.SetColorAndAlpha(Color(0.4f, 1, 0, 0)); },
     [] { return std::make_shared<ModifierColor>(Color(1.0f, 0, 0, 1), 1000, false); }, ColorOf, {250, 750},
     {{0.4f, 0.75f, 0, 0.25f}, {0.4f, 0, 0, 1}}},
    {"colour from and to", [](Sprite&) {},
     [] { return std::make_shared<ModifierColor>(Color(0.0f, 0, 0, 0), Color(1.0f, 1, 1, 1), 100, true); }, ColorOf,
     {50, 60}, {{0.5f, 0.5f, 0.5f, 0.5f}, {1, 1, 1, 1}}},
    {"scale to targets", [](Sprite& s) { s.SetScale(2); },
     [] { return std::make_shared<ModifierScale>(4.0f, 6.0f, 1000, false, LINEAR); }, ScaleOf, {500, 600},
     {{3, 4}, {4, 6}}},
    {"relative scale, eased in and out", [](Sprite& s) { s.SetScale(2); },
     [] { return std::make_shared<ModifierScale>(1.0f, -1.0f, 1000, true, Distributor(DISTRIBUTION_EASE_IN_OUT)); },
     ScaleOf, {250, 750}, {{2.15625f, 1.84375f}, {3, 1}}},
    {"scale from and to per axis", [](Sprite&) {},
     [] { return std::make_shared<ModifierScale>(1.0f, 2.0f, 3.0f, 6.0f, 100, LINEAR); }, ScaleOf, {50, 50},
     {{2, 4}, {3, 6}}},
    {"skew from and to on both axes", [](Sprite&) {},
     [] { return std::make_shared<ModifierSkew>(0.0f, 0.5f, 1000, LINEAR); }, SkewOf, {500, 500},
     {{0.25f, 0.25f}, {0.5f, 0.5f}}},
    {"relative skew", [](Sprite& s) { s.SetSkewX(0.1f); },
     [] { return std::make_shared<ModifierSkew>(0.2f, 0.4f, 200, true, LINEAR); }, SkewOf, {100, 100},
     {{0.2f, 0.2f}, {0.3f, 0.4f}}},
    {"rotation to an angle", [](Sprite& s) { s.SetRotation(1); },
     [] { return std::make_shared<ModifierRotation>(2.0f, 500, false, LINEAR); }, RotationOf, {200, 200, 200},
     {{1.4f}, {1.8f}, {2.0f}}},
    {"relative rotation, eased out", [](Sprite& s) { s.SetRotation(0.5f); },
     [] { return std::make_shared<ModifierRotation>(1.0f, 100, true, Distributor(DISTRIBUTION_EASE_OUT)); },
     RotationOf, {50, 50}, {{1.25f}, {1.5f}}},
};

void ExpectValues(const Values& actual, const Values& expected)
{
    // A failed ASSERT returns from this helper only. That keeps the loop from indexing past the
    // shorter vector, while the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "value " << i;
}
} // namespace

TEST_F(GraphicsTweenTest, TweensWriteTheirValuesAndEndOnTheFinalOne)
{
    for (const TweenCase& c : kTweens)
    {
        SCOPED_TRACE(c.what);
        RecordingSprite* sprite = AddSprite();
        c.prepare(*sprite);
        std::shared_ptr<Modifier> step = Start(c.make(), sprite);
        for (size_t i = 0; i < c.frames.size(); ++i)
        {
            m_Driver.Frame(c.frames[i]);
            ExpectValues(c.read(*sprite), c.expected[i]);
            // The step may report its end on the last frame and not before. With frames of 200,
            // 200, 200 and a duration of 500, it still runs at 400 and has ended at 600.
            EXPECT_EQ(step->IsEnded(), i + 1 == c.frames.size());
        }
        // The frame of 0 ms lets the purge run without moving time on, so the next row starts
        // without this sprite.
        Remove(sprite);
        m_Driver.Frame(0);
    }
}

TEST_F(GraphicsTweenTest, CompletionFromOutsideWritesTheFinalValue)
{
    for (const TweenCase& c : kTweens)
    {
        SCOPED_TRACE(c.what);
        RecordingSprite* sprite = AddSprite();
        c.prepare(*sprite);
        std::shared_ptr<Modifier> step = Start(c.make(), sprite);
        // One partial frame comes first because the start values are taken on the first tick, and
        // a relative tween needs its start to know its final value.
        m_Driver.Frame(c.frames[0]);
        // Had the step ended by itself, finishing it from outside would prove nothing.
        ASSERT_FALSE(step->IsEnded());
        m_AnimTree->FinishAllAnimations();
        EXPECT_TRUE(step->IsEnded());
        ExpectValues(c.read(*sprite), c.expected.back());
        Remove(sprite);
        m_Driver.Frame(0);
    }
}

TEST_F(GraphicsTweenTest, ExactEndOfARelativeAlpha)
{
    RecordingSprite* sprite = AddSprite();
    sprite->SetAlpha(0.25f);
    Start(std::make_shared<ModifierAlpha>(0.5f, 1000, true), sprite);
    // Seven frames of 150 ms make 1050: six reach 900, and the seventh passes the duration of
    // 1000.
    for (int i = 0; i < 7; ++i)
        m_Driver.Frame(150);
    // Compared without tolerance. 0.25, 0.5 and 0.75 are exact in binary, so a difference could
    // only come from rounding gathered on the way.
    EXPECT_EQ(sprite->GetColor().a, 0.75f);
}

TEST_F(GraphicsTweenTest, StartValuesAreTakenOnTheFirstTick)
{
    RecordingSprite* sprite = AddSprite();
    auto scale = Start(std::make_shared<ModifierScale>(5.0f, 5.0f, 1000, false, LINEAR), sprite);
    auto turn = Start(std::make_shared<ModifierRotation>(1.0f, 1000, true, LINEAR), sprite);
    Start(std::make_shared<ModifierColor>(Color::Black, 1000, false), sprite);
    // The steps are linked by now but have not ticked, so these later values are the ones they
    // must start from.
    sprite->SetScale(3);
    sprite->SetRotation(2);
    sprite->SetColor(Color::Blue);
    m_Driver.Frame(500);
    // Halfway through: scale 3 to 5 gives 4, rotation 2 plus half of 1 gives 2.5, and blue 1 to 0
    // gives 0.5.
    EXPECT_FLOAT_EQ(sprite->GetScaleX(), 4);
    EXPECT_FLOAT_EQ(sprite->GetRotation(), 2.5f);
    EXPECT_FLOAT_EQ(sprite->GetColor().b, 0.5f);
    EXPECT_FLOAT_EQ(scale->GetStartX(), 3);
    EXPECT_FLOAT_EQ(turn->GetStart(), 2);

    // Set later than the first tick, a value is overwritten, not started from.
    sprite->SetScale(10);
    // Now at 750 of 1000 ms: 3 + 0.75 * 2 = 4.5. Starting again from 10 would give a value above
    // 5.
    m_Driver.Frame(250);
    EXPECT_FLOAT_EQ(sprite->GetScaleX(), 4.5f);
}

TEST_F(GraphicsTweenTest, AnAxisSwitchedOffIsNeverWritten)
{
    // Both ways to end are tried, since the final value is written on a natural end as well as on
    // a completion from outside.
    for (bool complete : {false, true})
    {
        SCOPED_TRACE(complete ? "completed from outside" : "natural end");
        RecordingSprite* sprite = AddSprite();
        sprite->SetScaleY(7);
        sprite->SetSkewX(0.5f);
        auto scale = std::make_shared<ModifierScale>(2.0f, 2.0f, 100, false, LINEAR);
        scale->SetApplyY(false);
        auto skew = std::make_shared<ModifierSkew>(0.0f, 1.0f, 100, LINEAR);
        skew->SetApplyX(false);
        Start(scale, sprite);
        Start(skew, sprite);
        // Drops the setter calls made during the setup, so the counts below hold only what the
        // steps wrote.
        sprite->m_Calls.clear();
        m_Driver.Frame(50);
        if (complete)
            m_AnimTree->FinishAllAnimations();
        else
            m_Driver.Frame(50);
        EXPECT_EQ(sprite->CountOf("scaley"), 0);
        EXPECT_EQ(sprite->CountOf("skewx"), 0);
        // Two writes: one for the tick at 50 ms and one for the end.
        EXPECT_EQ(sprite->CountOf("scalex"), 2);
        EXPECT_EQ(sprite->CountOf("skewy"), 2);
        // The values from the setup differ from what the steps would write, 2 for the scale and 0
        // to 1 for the skew, so a stray write would show.
        EXPECT_EQ(sprite->GetScaleY(), 7);
        EXPECT_EQ(sprite->GetSkewX(), 0.5f);
        EXPECT_EQ(sprite->GetScaleX(), 2);
        EXPECT_EQ(sprite->GetSkewY(), 1);
        Remove(sprite);
        m_Driver.Frame(0);
    }
}

TEST_F(GraphicsTweenTest, AColourWithoutAlphaNeverTouchesTheAlpha)
{
    RecordingSprite* sprite = AddSprite();
    sprite->SetAlpha(0.3f);
    sprite->SetColor(Color::Red);
    // The target carries an alpha of 0.9 that must be ignored. Red goes from 1 to 0 and green from
    // 0 to 1, so 40 of 100 ms give 0.6 and 0.4.
    Start(std::make_shared<ModifierColor>(Color(0.9f, 0, 1, 0), 100, false), sprite);
    sprite->m_Calls.clear();
    m_Driver.Frame(40);
    EXPECT_FLOAT_EQ(sprite->GetColor().r, 0.6f);
    EXPECT_FLOAT_EQ(sprite->GetColor().g, 0.4f);
    m_Driver.Frame(60);
    // One colour write per frame and no alpha call, not even one that would write the old value
    // back.
    EXPECT_EQ(sprite->m_Calls, (std::vector<std::string>{"color", "color"}));
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.3f);
    EXPECT_EQ(sprite->GetColor(), Color(0.3f, 0, 1, 0));
}

TEST_F(GraphicsTweenTest, Rotation)
{
    // To an angle: the ending tick hands on what it did not use.
    RecordingSprite* sprite = AddSprite();
    auto to = std::make_shared<ModifierRotation>(0.0f, 1.0f, 500, LINEAR);
    // Bound directly and ticked by hand, without the tree, so that the return value of Tick can be
    // checked.
    to->SetSettings(sprite);
    // -1 means that the step is still running. The third tick brings the total to 600 of 500 ms
    // and returns the 100 ms left over.
    EXPECT_EQ(to->Tick(200), -1);
    EXPECT_EQ(to->Tick(200), -1);
    EXPECT_EQ(to->Tick(200), 100);
    EXPECT_TRUE(to->IsEnded());
    EXPECT_EQ(sprite->GetRotation(), 1.0f);

    // One endless turn: the ticks it gets and the angle it must show afterwards. Clockwise angles
    // are positive, the others negative.
    struct Turn
    {
        const char* what;
        int period;
        bool clockwise;
        std::vector<int> ticks;
        float angle;
    };
    const Turn turns[] = {
        {"a quarter, counter-clockwise", 1000, false, {250}, -QUARTER_TURN},
        {"a turn and a quarter", 1000, false, {1250}, -QUARTER_TURN},
        {"the same in steps", 1000, false, {600, 600, 50}, -QUARTER_TURN},
        {"clockwise", 1000, true, {750}, 3 * QUARTER_TURN},
        {"many turns", 1000, true, {1000000, 1000000, 250}, QUARTER_TURN},
        // A turn in no time has no angle but its start.
        {"no period", 0, true, {100}, 0.0f},
    };
    for (const Turn& t : turns)
    {
        SCOPED_TRACE(t.what);
        // The start angle is passed in, so the angle left on the shared sprite by the row before
        // has no effect.
        auto endless = std::make_shared<ModifierRotation>(t.period, t.clockwise, 0.0f, LINEAR);
        endless->SetSettings(sprite);
        // An endless turn uses up whatever time it is given, so it returns -1 even for a tick
        // longer than its period. Whole turns drop out of the angle: 1250 ms of a 1000 ms period
        // leave a quarter, and 2000250 ms do the same.
        for (int ms : t.ticks)
            EXPECT_EQ(endless->Tick(ms), -1);
        EXPECT_NEAR(sprite->GetRotation(), t.angle, 1e-4f);
        EXPECT_FALSE(endless->IsEnded());
    }

    // Ended from outside, an endless turn goes back to its start angle.
    auto spin = Start(std::make_shared<ModifierRotation>(1000, true, 0.3f, LINEAR), sprite);
    // 400 of 1000 ms is well away from a full turn, so the angle cannot be back at 0.3 by chance.
    m_Driver.Frame(400);
    EXPECT_NE(sprite->GetRotation(), 0.3f);
    m_AnimTree->FinishAllAnimations();
    EXPECT_TRUE(spin->IsEnded());
    EXPECT_EQ(sprite->GetRotation(), 0.3f);
}

TEST_F(GraphicsTweenTest, OnlySettingsOfANodeBind)
{
    // Graphics settings that belong to no node. A step bound to them has no client whose removal
    // it could follow.
    GraphicsSettings loose;
    RecordingSprite* sprite = AddSprite();
    SmartPtr<GameNode> plain(new GameNode("plain"));

    struct Binding
    {
        const char* what;
        std::function<void(ModifierAlpha&)> bind;
        bool bound;
    };
    // The last two rows bind the sprite first, so a binding that survived the second call would
    // show up as a changed alpha.
    const Binding bindings[] = {
        {"settings of no node", [&](ModifierAlpha& m) { m.SetSettings(&loose); }, false},
        {"no settings", [&](ModifierAlpha& m) { m.SetSettings(nullptr); }, false},
        {"a sprite's settings", [&](ModifierAlpha& m) { m.SetSettings(sprite); }, true},
        {"a sprite as client", [&](ModifierAlpha& m) { m.SetClient(SmartPtr<GameNode>(sprite)); }, true},
        {"a node without settings", [&](ModifierAlpha& m) { m.SetClient(plain); }, false},
        {"rebound to no node", [&](ModifierAlpha& m) {
             m.SetSettings(sprite);
             m.SetSettings(&loose);
         },
         false},
        {"client cleared", [&](ModifierAlpha& m) {
             m.SetSettings(sprite);
             m.SetClientNULL();
         },
         false},
    };
    for (const Binding& b : bindings)
    {
        SCOPED_TRACE(b.what);
        // The sprite is shared by the rows, and a bound step leaves its alpha at 0.
        sprite->SetAlpha(1);
        auto step = std::make_shared<ModifierAlpha>(1.0f, 0.0f, 100);
        b.bind(*step);
        EXPECT_EQ(step->GetSettings() != nullptr, b.bound);
        EXPECT_EQ(step->GetClient().get(), b.bound ? sprite : nullptr);
        // Unbound steps are linked too: they must pass through the tree's ticks without writing
        // anywhere.
        m_AnimTree->Then(step);
        m_Driver.Frame(50);
        EXPECT_FLOAT_EQ(sprite->GetColor().a, b.bound ? 0.5f : 1.0f);
        EXPECT_FLOAT_EQ(loose.GetColor().a, 1.0f);
        // Completes the 100 ms, so that a bound step does not go on writing to the sprite during
        // the next row.
        m_Driver.Frame(50);
    }
}

TEST_F(GraphicsTweenTest, RemovingTheSpriteDropsTheBinding)
{
    // Durations of 1000 ms keep the steps running when the sprite goes at 100 ms. The last maker
    // is an endless turn, which would not stop by itself.
    const std::function<std::shared_ptr<Modifier>()> makers[] = {
        [] { return std::make_shared<ModifierAlpha>(0.0f, 1000, false); },
        [] { return std::make_shared<ModifierColor>(Color::Red, 1000, true); },
        [] { return std::make_shared<ModifierScale>(2.0f, 2.0f, 1000, false, LINEAR); },
        [] { return std::make_shared<ModifierSkew>(2.0f, 2.0f, 1000, false, LINEAR); },
        [] { return std::make_shared<ModifierRotation>(2.0f, 1000, false, LINEAR); },
        [] { return std::make_shared<ModifierRotation>(1000, true, 0.0f, LINEAR); },
    };
    RecordingSprite* sprite = AddSprite();
    std::vector<std::shared_ptr<Modifier>> steps;
    for (const auto& make : makers)
    {
        steps.push_back(make());
        steps.back()->SetClient(SmartPtr<GameNode>(sprite));
        m_AnimTree->Then(steps.back());
    }
    m_Driver.Frame(100);
    Remove(sprite);
    // The purge destroys the sprite; later frames must write nothing (the
    // address sanitizer sees any write).
    m_Driver.Frame(100);
    for (const std::shared_ptr<Modifier>& step : steps)
    {
        SCOPED_TRACE(step->ClassName());
        EXPECT_TRUE(step->IsObsolete());
        EXPECT_FALSE(step->GetClient());
    }
    // Index 2 must stay the scale step in the list of makers, as the static cast does not check
    // the type.
    EXPECT_FALSE(std::static_pointer_cast<ModifierScale>(steps[2])->GetSettings());
    m_Driver.Frame(100);
    m_AnimTree->FinishAllAnimations();

    // A step outside the tree does not hear of the removal, and still writes
    // nothing once its sprite has gone.
    SmartPtr<RecordingSprite> owned(new RecordingSprite());
    auto loose = std::make_shared<ModifierAlpha>(0.0f, 1.0f, 100);
    loose->SetSettings(owned.get());
    // This was the last owner, so the sprite is destroyed here, while the step still runs.
    owned.reset();
    EXPECT_FALSE(loose->GetSettings());
    // Time still passes for the unbound step: 50 of 100 ms, so it reports that it is running.
    // EndModifier would then write the final value if it had a sprite.
    EXPECT_EQ(loose->Tick(50), -1);
    loose->EndModifier();
}

TEST_F(GraphicsTweenTest, DebugTexts)
{
    struct Text
    {
        std::shared_ptr<Modifier> step;
        std::string ending;
    };
    auto xOnly = std::make_shared<ModifierScale>(1.0f, 2.0f, 3.0f, 4.0f, 100, LINEAR);
    xOnly->SetApplyY(false);
    auto yOnly = std::make_shared<ModifierSkew>(1.0f, 2.0f, 3.0f, 4.0f, 100, LINEAR);
    yOnly->SetApplyX(false);
    auto neither = std::make_shared<ModifierScale>(1.0f, 2.0f, 3.0f, 4.0f, 100, LINEAR);
    neither->SetApplyX(false);
    neither->SetApplyY(false);
    auto relative = std::make_shared<ModifierAlpha>(0.5f, 1000, true);
    // A relative alpha prints start plus offset, while a relative scale prints its offsets as they
    // were given. A switched-off axis leaves its place empty beside the comma, and with both off
    // the bracket disappears.
    const Text texts[] = {
        {std::make_shared<ModifierAlpha>(0.25f, 0.75f, 1000), "in 1000ms, progress = 0. [0.25 -> 0.75] "},
        // The start is 1 until taken; the final value includes the offset.
        {relative, "in 1000ms, progress = 0. [1.00 -> 1.50] "},
        {std::make_shared<ModifierColor>(Color(0xFF102030u), Color(0x80FFFFFFu), 500, true),
         "in 500ms, progress = 0. [#FF102030 -> #80FFFFFF] "},
        {std::make_shared<ModifierScale>(1.0f, 2.0f, 3.0f, 4.0f, 100, LINEAR),
         "in 100ms, progress = 0. [1.00,2.00 -> 3.00,4.00] "},
        {std::make_shared<ModifierScale>(0.5f, 0.25f, 100, true, LINEAR),
         "in 100ms, progress = 0. [1.00,1.00 -> 0.50,0.25] "},
        {xOnly, "in 100ms, progress = 0. [1.00, -> 3.00,] "},
        {yOnly, "in 100ms, progress = 0. [,2.00 -> ,4.00] "},
        {neither, "in 100ms, progress = 0. "},
        {std::make_shared<ModifierRotation>(0.0f, 1.5708f, 500, LINEAR), "[0.00 -> 1.57] in 500ms; "},
        {std::make_shared<ModifierRotation>(1000, false, 0.0f, LINEAR), "Continuously rotating in 1000ms; "},
    };
    for (const Text& t : texts)
    {
        const std::string text = t.step->ToString();
        SCOPED_TRACE(text);
        // Must be fatal: with a text shorter than the ending, the unsigned subtraction below would
        // wrap and substr would throw.
        ASSERT_GE(text.size(), t.ending.size());
        EXPECT_EQ(text.substr(text.size() - t.ending.size()), t.ending);
        // Position 0 means that the text begins with the class name.
        EXPECT_EQ(text.find(t.step->ClassName()), 0u);
    }
}
