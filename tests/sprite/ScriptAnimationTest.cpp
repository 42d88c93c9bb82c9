// Script animations: step tables read from Lua and run with the manual clock.
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "math/PolygonF.h"
#include "modifier/Animate.h"
#include "modifier/AnimTree.h"
#include "platform/Platform.h"
#include "scene/TestFrameDriver.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "sprite/MainSceneFixture.h"
#include "sprite/SpriteFixture.h"

using namespace TZ2;

namespace
{
// Half of pi as a float. Scripts give angles in degrees while the node's getters return radians,
// so a step with rotation = 90 is checked against this value.
const float QUARTER_TURN = 1.5707964f;

// When a watched step started (the frame, counted from 1, and the
// millisecond) and what its node showed in the frame it ended.
struct Watched
{
    std::string name;
    std::shared_ptr<Modifier> step;
    // Called once, in the frame in which the step is first seen ended. The nodes it captures must
    // therefore outlive the frames the test runs.
    std::function<std::string()> read;
    // The value -1 means "not seen yet". Frames() overwrites each of these fields once, so a -1
    // left in the timeline says that the step did not start or end within the frames run.
    int startFrame = -1;
    int startMs = -1;
    int endFrame = -1;
    std::string endValue;
};

// Time a step has used in its current run, for the steps that keep one.
int ElapsedOf(const Modifier& m)
{
    // A step that starts at the beginning of a frame has already used that frame's time when it is
    // looked at. With 10 ms frames the first step is seen at clock 10 with 10 ms elapsed, so its
    // start comes out as 0.
    if (auto* fraction = dynamic_cast<const ModifierFraction*>(&m))
        return fraction->GetElapsed();
    if (auto* rotation = dynamic_cast<const ModifierRotation*>(&m))
        return rotation->GetElapsed();
    // For steps of other kinds the start is simply the clock of the frame in which they were first
    // seen initialized.
    return 0;
}

std::string Num(float value)
{
    // Rounding to three decimals keeps float noise out of the compared strings: 0.4999999 prints
    // as 0.5 and a quarter turn as 1.571.
    std::ostringstream text;
    text << std::round(value * 1000.0f) / 1000.0f;
    return text.str();
}

class ScriptAnimationTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, because the scene is built on its animation
        // tree and the sprite is linked under its root.
        SpriteFixture::SetUp();
        m_Scene = std::make_unique<MainScene>(m_AnimTree);
        m_Sprite = Add(new Sprite(0, 0, 10, 10), "obj");
    }

    void TearDown() override
    {
        // The watched entries share ownership of their steps and the scene was built on the
        // animation tree, so both are let go before the base fixture is torn down.
        m_Watched.clear();
        m_Scene.reset();
        SpriteFixture::TearDown();
    }

    template <class T>
    T* Add(T* node, const std::string& name)
    {
        // The name becomes a Lua global, so adding a second node as "obj" makes later scripts
        // drive that node. The button and label tests rely on this; the first sprite stays in the
        // tree under m_Sprite.
        m_Root->AddChild(node);
        Expose(name, node);
        return node;
    }

    // Runs a chunk and returns the step it made last: the builder's current sequence.
    std::shared_ptr<Modifier> Step(const std::string& code)
    {
        // A chunk that adds no step leaves the earlier sequence current, and that one is returned.
        // Tests that need a certain kind of step therefore cast the result and check it.
        Run(code);
        return m_AnimTree->GetCurrentSequence();
    }

    void Watch(const std::string& name, const std::string& code, std::function<std::string()> read)
    {
        std::shared_ptr<Modifier> step = Step(code);
        // A failed fatal assertion leaves only this function. The test itself goes on, with the
        // step absent from the timeline.
        ASSERT_TRUE(step) << code;
        Watched watched;
        watched.name = name;
        watched.step = step;
        watched.read = std::move(read);
        m_Watched.push_back(watched);
    }

    void Frames(int count, int ms = 10)
    {
        for (int i = 0; i < count; ++i)
        {
            // The steps are looked at after the frame has run, so a recorded value is what the
            // node shows once all of that frame's animation work is done.
            m_Driver.Frame(ms);
            ++m_Frame;
            const int now = static_cast<int>(Platform::GetMilliseconds());
            for (Watched& w : m_Watched)
            {
                // Start and end are checked in the same pass, so a step that begins and finishes
                // within one frame gets the same frame number twice, as "widget 70 700 70" does.
                if (w.startFrame < 0 && w.step->IsInitialized())
                {
                    w.startFrame = m_Frame;
                    w.startMs = now - ElapsedOf(*w.step);
                }
                if (w.endFrame < 0 && w.step->IsEnded())
                {
                    w.endFrame = m_Frame;
                    w.endValue = w.read();
                }
            }
        }
    }

    // "name start-frame start-ms end-frame value" per watched step.
    std::string Timeline() const
    {
        // Lines come in the order of the Watch() calls, not of the start times. A step that has
        // not ended prints -1 and an empty value, which leaves a trailing space on its line.
        std::string text;
        for (const Watched& w : m_Watched)
            text += w.name + " " + std::to_string(w.startFrame) + " " + std::to_string(w.startMs) + " " +
                    std::to_string(w.endFrame) + " " + w.endValue + "\n";
        return text;
    }

    // Builds the same animation on the node exposed as "obj"; the widget's
    // own step comes last.
    void BuildCommonAnimation(Sprite* node, const std::string& widgetStep, std::function<std::string()> widgetRead)
    {
        // The steps watched below join this one group in sequence. Each read function captures the
        // node itself, so the same timeline can be taken from a sprite, a button or a label.
        Run("obj:beginAnimation('walk')");
        Watch("move", "obj:addSequentialAnimation(1, {x = 100, duration = 200})",
              [node] { return Num(node->GetX()); });
        Watch("fade", "obj:addSequentialAnimation(2, {alpha = 0.5, duration = 100, style = 'easeIn'})",
              [node] { return Num(node->GetColor().a); });
        // The two steps up to the matching end call start together. The step after the block waits
        // for the longer one, 300 ms, and not for the 100 ms of the scaling.
        Run("obj:beginSimultaneousAnimation()");
        Watch("turn", "obj:addSequentialAnimation(3, {rotation = 90, duration = 300})",
              [node] { return Num(node->GetRotation()); });
        Watch("grow", "obj:addSequentialAnimation(4, {scale = 2, duration = 100})",
              [node] { return Num(node->GetScaleX()) + "," + Num(node->GetScaleY()); });
        Run("obj:endSimultaneousAnimation()");
        Watch("drop", "obj:addSequentialAnimation(5, {dy = 50, duration = 100})",
              [node] { return Num(node->GetY()); });
        // This step has no duration in the tests that use it, so it should start and end in the
        // frame in which the drop ends.
        Watch("widget", "obj:addSequentialAnimation(6, " + widgetStep + ")", std::move(widgetRead));
    }

    // The timeline every node shows for the common animation in 10 ms frames.
    static std::string CommonTimeline(const std::string& widgetValue)
    {
        // The starts add up from the durations: 200 for the move, 100 for the fade, 300 for the
        // longer step of the block and 100 for the drop give 700 ms, which is frame 70. A step
        // starts in the very frame in which the one before it ends.
        return "move 1 0 20 100\n"
               "fade 20 200 30 0.5\n"
               "turn 30 300 60 " + Num(QUARTER_TURN) + "\n"
               "grow 30 300 40 2,2\n"
               "drop 60 600 70 50\n"
               "widget 70 700 70 " + widgetValue + "\n";
    }

    std::unique_ptr<MainScene> m_Scene;
    Sprite* m_Sprite = nullptr;
    TestFrameDriver m_Driver;
    // Counts the frames run through Frames() since the test began and is not reset between calls.
    // A tick made directly on the driver is not counted.
    int m_Frame = 0;
    std::vector<Watched> m_Watched;
};

TEST_F(ScriptAnimationTest, SequencesAndBlocksStartTheirStepsOnTimeOnASpriteAButtonAndALabel)
{
    // The common steps last 70 frames, so 80 frames leave ten in which a late start or end would
    // still be recorded and show up in the comparison.
    BuildCommonAnimation(m_Sprite, "{visible = false}", [this] { return m_Sprite->IsVisible() ? "shown" : "hidden"; });
    Frames(80);
    EXPECT_EQ(Timeline(), CommonTimeline("hidden"));
}

TEST_F(ScriptAnimationTest, AButtonAddsItsEnabledState)
{
    // From here on "obj" in the scripts means the button and no longer the fixture's sprite.
    Button* button = Add(new Button(), "obj");
    BuildCommonAnimation(button, "{enabled = false}", [button] { return button->IsEnabled() ? "on" : "off"; });
    Frames(80);
    EXPECT_EQ(Timeline(), CommonTimeline("off"));
    // Lua truth: any value but nil and false enables.
    Run("obj:beginAnimation() obj:addSequentialAnimation(7, {enabled = 0})");
    Frames(1);
    EXPECT_TRUE(button->IsEnabled());
}

TEST_F(ScriptAnimationTest, ALabelAddsItsText)
{
    // The label is built without a font and with no size; the test reads its text back and draws
    // no conclusion from its looks.
    Label* label = Add(new Label(nullptr, 0, 0, 0, 0), "obj");
    BuildCommonAnimation(label, "{text = 'Ready'}", [label] { return std::string(label->GetText()); });
    Frames(80);
    EXPECT_EQ(Timeline(), CommonTimeline("Ready"));
    // The number is turned into its text form. It shows after the first 10 ms of a 1000 ms step,
    // so the text is set at the start and not at the end of the duration.
    Run("obj:beginAnimation() obj:addSequentialAnimation(7, {text = 42, duration = 1000})");
    Frames(1);
    EXPECT_EQ(std::string(label->GetText()), "42");
}

TEST_F(ScriptAnimationTest, TheStepsRunInTheCurrentMainScenesContainerInANewNamedGroup)
{
    // Without an argument the group gets the default name, and the number 7 becomes the name "7".
    // Each beginAnimation() call appends a further group, so the order of the calls is the order
    // in the container.
    Run("obj:beginAnimation()\n"
        "obj:addSequentialAnimation(1, {x = 5, duration = 100})\n"
        "obj:beginAnimation(7)\n"
        "obj:addSequentialAnimation(1, {y = 5, duration = 100})");
    const Modifier::List& groups = m_Scene->Container()->GetContents();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0]->GetName(), "Lua animations");
    EXPECT_EQ(groups[1]->GetName(), "7");
    // Both run: a new animation leaves the earlier one going.
    Frames(10);
    EXPECT_FLOAT_EQ(m_Sprite->GetX(), 5);
    EXPECT_FLOAT_EQ(m_Sprite->GetY(), 5);
}

TEST_F(ScriptAnimationTest, MotionKeysFollowTheirAxisAndRelativeRules)
{
    // Each case starts from (10, 20). A relative key makes the absolute key of the other axis
    // count for nothing: dx = 50 with y = 300 ends at (60, 20). Two absolute keys both apply, and
    // an axis that is not named stays where it was.
    const struct
    {
        const char* step;
        float x;
        float y;
    } cases[] = {
        {"{x = 40, duration = 100}", 40, 20},
        {"{y = 300, duration = 100}", 10, 300},
        {"{dx = 50, y = 300, duration = 100}", 60, 20},
        {"{dy = -5, duration = 100}", 10, 15},
        {"{x = 70, y = 80, duration = 0}", 70, 80},
    };
    for (const auto& c : cases)
    {
        m_Sprite->SetLocation(10, 20);
        Run("obj:beginAnimation()");
        Run(std::string("obj:addSequentialAnimation(1, ") + c.step + ")");
        // Ten frames are exactly the 100 ms of the timed cases, so no motion is left over to
        // disturb the start position of the next case.
        Frames(10);
        EXPECT_FLOAT_EQ(m_Sprite->GetX(), c.x) << c.step;
        EXPECT_FLOAT_EQ(m_Sprite->GetY(), c.y) << c.step;
    }
}

TEST_F(ScriptAnimationTest, RotationKeys)
{
    Run("obj:beginAnimation()");
    std::shared_ptr<Modifier> instant = Step("obj:addSequentialAnimation(1, {rotation = 90, duration = 0})");
    // With a duration of 0 the step is a plain function that sets the angle, not a rotation that
    // runs over time.
    EXPECT_TRUE(dynamic_cast<ModifierFunction*>(instant.get()));
    Frames(1);
    EXPECT_FLOAT_EQ(m_Sprite->GetRotation(), QUARTER_TURN);

    Run("obj:beginAnimation()");
    // The sprite stands at a quarter turn when this step is built, so its target is fixed at 0.
    // The angle of 5 set afterwards must not enter into it.
    Run("obj:addSequentialAnimation(1, {drotation = -90, duration = 0})");
    m_Sprite->SetRotation(5.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(m_Sprite->GetRotation(), 0.0f) << "the relative angle is taken when the step is built";

    Run("obj:beginAnimation()");
    Run("obj:addSequentialAnimation(1, {rotation = 90, duration = 1000, style = 'easeIn'})");
    // After 500 of 1000 ms the angle is the eased value of 0.5 times a quarter turn, because the
    // previous step left the sprite at 0. The other 50 frames bring it to the full angle.
    Frames(50);
    EXPECT_NEAR(m_Sprite->GetRotation(), Distributor(DISTRIBUTION_EASE_IN)(0.5f) * QUARTER_TURN, 1e-5f);
    Frames(50);
    EXPECT_FLOAT_EQ(m_Sprite->GetRotation(), QUARTER_TURN);

    Run("obj:beginAnimation()");
    // Starts from the quarter turn reached above, so 90 degrees more give half a turn.
    Run("obj:addSequentialAnimation(1, {drotation = 90, duration = 100})");
    Frames(10);
    EXPECT_FLOAT_EQ(m_Sprite->GetRotation(), 2 * QUARTER_TURN);
}

TEST_F(ScriptAnimationTest, ASpinTurnsWithoutEndAndHoldsBackLaterSteps)
{
    Run("obj:beginAnimation()");
    // For a spin the duration is the time of one full turn. After 2500 ms at 2000 ms a turn the
    // sprite has made one and a quarter turns, and the expected angle is a quarter turn, so whole
    // turns are not added up.
    std::shared_ptr<Modifier> spin = Step("obj:addSequentialAnimation(1, {rotation = 'clockwise', duration = 2000})");
    std::shared_ptr<Modifier> later = Step("obj:addSequentialAnimation(2, {x = 5})");
    Frames(250);
    EXPECT_NEAR(m_Sprite->GetRotation(), QUARTER_TURN, 1e-4f);
    // Ten more seconds are five further turns. The step behind the spin must still not have been
    // initialized, as a sequence waits for the end of the step before.
    Frames(1000);
    EXPECT_FALSE(spin->IsEnded());
    EXPECT_FALSE(later->IsInitialized());

    Run("obj:beginAnimation()");
    Run("obj:addSequentialAnimation(1, {rotation = 'backwards', duration = 1000})");
    // Puts the start angle back to 0 after the step was built and before it first runs. A quarter
    // of the 1000 ms period then leads to minus a quarter turn.
    m_Sprite->SetRotation(0.0f);
    Frames(25);
    // Both spins write; the later one in the list wins.
    EXPECT_NEAR(m_Sprite->GetRotation(), -QUARTER_TURN, 1e-4f);

    // Without a period a spin only sets its start angle.
    Run("obj:beginAnimation()");
    Run("obj:addSequentialAnimation(1, {rotation = 'clockwise', duration = 0})");
    std::shared_ptr<Modifier> after = Step("obj:addSequentialAnimation(2, {x = 7})");
    // One frame is enough for both steps: the spin without a period ends at once, and the move
    // without a duration follows in the same frame.
    Frames(1);
    EXPECT_TRUE(after->IsEnded());
}

TEST_F(ScriptAnimationTest, ScaleAndSkewAnimateOnlyTheAxesNamed)
{
    // Unequal start scales make it visible if a step for one axis also writes the other. Where
    // both spellings of a key are given, scaleX = 3 wins over scalex = 9.
    m_Sprite->SetScaleX(1.5f);
    m_Sprite->SetScaleY(0.5f);
    Run("obj:beginAnimation()\n"
        "obj:addSequentialAnimation(1, {scaleX = 3, scalex = 9, duration = 100})\n"
        "obj:addSequentialAnimation(2, {skewy = 0.25, duration = 100})");
    // The steps run one after the other, 100 ms each, so 200 ms are needed to see both results.
    Frames(20);
    EXPECT_FLOAT_EQ(m_Sprite->GetScaleX(), 3);
    EXPECT_FLOAT_EQ(m_Sprite->GetScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(m_Sprite->GetSkewX(), 0);
    EXPECT_FLOAT_EQ(m_Sprite->GetSkewY(), 0.25f);
}

TEST_F(ScriptAnimationTest, ColourFrameVisibilityAndRemoval)
{
    m_Sprite->SetImage(MakeImage(5, 8, 8));
    Run("obj:beginAnimation()\n"
        "obj:addSequentialAnimation(1, {color = {red = 0.5, alpha = 0.25}})\n"
        "obj:addSequentialAnimation(2, {frame = 3})");
    // Neither step has a duration, so colour and picture frame are both set within a single frame.
    Frames(1);
    // Taken as a packed colour of 8-bit channels.
    EXPECT_NEAR(m_Sprite->GetColor().a, 0.25f, 0.003f);
    // A channel that becomes one of 255 levels can be off by almost 0.003: an alpha of 0.25 is
    // 63.75 levels, and 63 / 255 is 0.247. Green is not named in the table and comes out as 1.
    EXPECT_NEAR(m_Sprite->GetColor().r, 0.5f, 0.003f);
    EXPECT_FLOAT_EQ(m_Sprite->GetColor().g, 1.0f);
    EXPECT_EQ(m_Sprite->GetCurrentFrame(), 3);

    // The state before is the opposite of the expected one in every row, so a step that does
    // nothing fails. The strings 'flip' and 'invert' toggle, while another string or a number
    // shows the sprite.
    const struct
    {
        const char* value;
        bool before;
        bool after;
    } visibility[] = {
        {"'flip'", true, false}, {"'invert'", false, true}, {"true", false, true},   {"false", true, false},
        {"1", false, true},      {"'other'", false, true},
    };
    for (const auto& v : visibility)
    {
        m_Sprite->SetVisible(v.before);
        Run(std::string("obj:beginAnimation() obj:addSequentialAnimation(1, {visible = ") + v.value + "})");
        Frames(1);
        EXPECT_EQ(m_Sprite->IsVisible(), v.after) << v.value;
    }

    // Holds a reference so that the sprite can still be asked for its state after the purge has
    // unlinked it.
    SmartPtr<Sprite> kept(m_Sprite);
    Run("obj:beginAnimation() obj:addSequentialAnimation(1, {remove = true})");
    // Tick and purge are called apart from each other to see the state between them: the step only
    // marks the sprite obsolete, and the purge takes it out of its parent.
    m_Driver.Tick(10);
    EXPECT_TRUE(kept->IsObsolete());
    m_Driver.Purge();
    EXPECT_EQ(kept->GetParent(), nullptr);
}

TEST_F(ScriptAnimationTest, FrameAnimationKeys)
{
    m_Sprite->SetImage(MakeImage(5, 8, 8));
    Run("obj:beginAnimation()");
    std::shared_ptr<Modifier> frames = Step("obj:addSequentialAnimation(1, {startFrame = 0})");
    std::shared_ptr<Modifier> after = Step("obj:addSequentialAnimation(2, {x = 1})");
    std::vector<int> shown;
    for (int i = 0; i < 20; ++i)
    {
        Frames(1);
        shown.push_back(m_Sprite->GetCurrentFrame());
    }
    // With 40 ms a picture and 10 ms ticks, picture 0 is seen at 10, 20 and 30 ms and picture 1
    // from 40 ms on. Picture 4 comes at 160 ms and stays, as the five pictures are over at 200 ms.
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4}));
    EXPECT_TRUE(frames->IsEnded());
    EXPECT_TRUE(after->IsEnded()) << "starts when the last frame has had its 40 ms";

    // Keys left out give one loop, the image's last picture as the end, 40 ms, forward and
    // looping. A loops string other than the endless words counts as 1, and loops goes before
    // loop. Of two spellings startframe wins for the start, but endFrame and frameTime win for the
    // others.
    const struct
    {
        const char* step;
        int loops;
        int start;
        int end;
        int frameTime;
        eFrameDirection direction;
        eAnimationType type;
    } cases[] = {
        {"{startFrame = 1, loops = 'forever'}", -1, 1, 4, 40, FRAME_FORWARD, ANIMATION_LOOP},
        {"{startframe = 2, startFrame = 0, loop = 'infinite'}", -1, 2, 4, 40, FRAME_FORWARD, ANIMATION_LOOP},
        {"{startFrame = 0, loops = 'twice'}", 1, 0, 4, 40, FRAME_FORWARD, ANIMATION_LOOP},
        {"{startFrame = 0, loops = 3, loop = 'forever'}", 3, 0, 4, 40, FRAME_FORWARD, ANIMATION_LOOP},
        {"{startFrame = 3, endframe = 1, endFrame = 2, frametime = 10, frameTime = 20, direction = 'backward', "
         "type = 'pingpong'}",
         1, 3, 2, 20, FRAME_BACKWARD, ANIMATION_PINGPONG},
    };
    for (const auto& c : cases)
    {
        // The steps are only built and their settings read; no frame runs, so the endless ones do
        // not matter to the next case.
        Run("obj:beginAnimation()");
        auto frame = std::dynamic_pointer_cast<ModifierFrame>(
            Step(std::string("obj:addSequentialAnimation(1, ") + c.step + ")"));
        ASSERT_TRUE(frame) << c.step;
        EXPECT_EQ(frame->GetLoopCount(), c.loops) << c.step;
        EXPECT_EQ(frame->GetStartFrame(), c.start) << c.step;
        EXPECT_EQ(frame->GetEndFrame(), c.end) << c.step;
        EXPECT_EQ(frame->GetFrameTime(), c.frameTime) << c.step;
        EXPECT_EQ(frame->GetDirection(), c.direction) << c.step;
        EXPECT_EQ(frame->GetAnimationType(), c.type) << c.step;
    }
}

TEST_F(ScriptAnimationTest, PathPointsComeFromNamesOrPositions)
{
    Run("obj:beginAnimation()");
    // A point needs both coordinates, so {x = 30} and the string are dropped and two points
    // remain. With smooth = 0 they are used as given, which lets the test index them directly.
    auto path = std::dynamic_pointer_cast<ModifierLocationPolygonicPath>(
        Step("obj:addSequentialAnimation(1, {path = {{x = 10, y = 20}, {x = 30}, {40, 50}, 'skip'}, smooth = 0, "
             "duration = 100})"));
    ASSERT_TRUE(path);
    ASSERT_EQ(path->GetPath()->GetCount(), 2);
    EXPECT_FLOAT_EQ((*path->GetPath())[0].x, 10);
    EXPECT_FLOAT_EQ((*path->GetPath())[1].y, 50);
    EXPECT_FALSE(path->GetPath()->IsClosed());
    Frames(10);
    EXPECT_FLOAT_EQ(m_Sprite->GetX(), 40);
    EXPECT_FLOAT_EQ(m_Sprite->GetY(), 50);

    // Smoothing adds inner points; each of the runs lasts the step's duration.
    Run("obj:beginAnimation()");
    // Smoothing is on when the key is left out, so the path holds more than the three points
    // given. Two runs of 100 ms make 200 ms in all, while GetDuration() still reports one run.
    path = std::dynamic_pointer_cast<ModifierLocationPolygonicPath>(
        Step("obj:addSequentialAnimation(1, {path = {{0, 0}, {100, 0}, {100, 100}}, closed = true, pathLoops = 2, "
             "duration = 100})"));
    ASSERT_TRUE(path);
    EXPECT_GT(path->GetPath()->GetCount(), 3);
    EXPECT_TRUE(path->GetPath()->IsClosed());
    EXPECT_EQ(path->GetDuration(), 100);
    EXPECT_EQ(path->GetRepeatCount(), 2);
}

TEST_F(ScriptAnimationTest, BlinkTablesReadNamesOrPositions)
{
    Run("obj:beginAnimation()");
    std::shared_ptr<Modifier> endless = Step("obj:addSequentialAnimation(1, {blink = {1, 0, 100, 100}})");
    auto blink = std::dynamic_pointer_cast<ModifierBlink>(endless);
    ASSERT_TRUE(blink);
    // A table without a loop count blinks endlessly. After 50 ms of the 100 ms fade from 1 to 0
    // the alpha is 0.5.
    EXPECT_EQ(blink->GetLoopCount(), -1);
    Frames(5);
    EXPECT_NEAR(m_Sprite->GetColor().a, 0.5f, 1e-4f);
    Frames(500);
    EXPECT_FALSE(blink->IsEnded());

    Run("obj:beginAnimation()");
    blink = std::dynamic_pointer_cast<ModifierBlink>(
        Step("obj:addSequentialAnimation(1, {blink = {0.5, 0.25, 0, fadeOut = 20, fadedIn = 10, loops = 2}})"));
    ASSERT_TRUE(blink);
    EXPECT_EQ(blink->GetLoopCount(), 2);
    // The lower alpha is reached within the first 10 ms although fadeOut names 20, as the third
    // position holds 0. The value is read from the step because the endless blink above also still
    // runs on this sprite.
    Frames(1);
    EXPECT_FLOAT_EQ(blink->GetCurrentAlpha(), 0.25f);
    Frames(5);
    EXPECT_TRUE(blink->IsEnded());
    EXPECT_FLOAT_EQ(m_Sprite->GetColor().a, 0.5f);
}

TEST_F(ScriptAnimationTest, SoundKeysChooseThePlayStyle)
{
    // The keys play and sound give the same kind of step, and the two spellings of playAndWait add
    // the wait flag. Lua truth decides about looping, so loop = 1 sets that flag as well.
    const struct
    {
        const char* step;
        unsigned style;
    } cases[] = {
        {"{play = 'click:widgets'}", 0},
        {"{sound = 'click:widgets', loop = true}", ModifierSound::PLAYSTYLE_LOOPED},
        {"{playandwait = 'click:widgets'}", ModifierSound::PLAYSTYLE_WAIT},
        {"{playAndWait = 'click', loop = 1}", ModifierSound::PLAYSTYLE_WAIT | ModifierSound::PLAYSTYLE_LOOPED},
    };
    for (const auto& c : cases)
    {
        Run("obj:beginAnimation()");
        auto sound = std::dynamic_pointer_cast<ModifierSound>(
            Step(std::string("obj:addSequentialAnimation(1, ") + c.step + ")"));
        ASSERT_TRUE(sound) << c.step;
        // Only the built step is examined. No frame runs, so no sound is started here.
        EXPECT_EQ(sound->GetPlayStyle(), c.style) << c.step;
        EXPECT_EQ(sound->GetClient().get(), m_Sprite) << c.step;
    }
}

TEST_F(ScriptAnimationTest, DelaysAndTheLastActionDecideWhenTheNextStepStarts)
{
    Run("obj:beginAnimation()");
    // The delay, not the motion, decides when the following step starts: at 500 ms, with the
    // motion half done. That step ends at 600 ms, where x has reached 60 of 100.
    Run("obj:addSequentialAnimation(1, {x = 100, delay = 500, duration = 1000})");
    Watch("next", "obj:addSequentialAnimation(2, {y = 10, duration = 100})",
          [this] { return Num(m_Sprite->GetX()); });
    Run("obj:beginSimultaneousAnimation()");
    Watch("blockMove", "obj:addSequentialAnimation(3, {dx = 10, duration = 300})", [] { return ""; });
    // A delay inside a block does not lengthen it. The block starts at 600 ms and the step after
    // it at 900 ms, when the 300 ms motion is over, while the delay is still running when the test
    // stops.
    Watch("blockDelay", "obj:addSequentialAnimation(4, {delay = 1000})", [] { return ""; });
    Run("obj:endSimultaneousAnimation()");
    Watch("afterBlock", "obj:addSequentialAnimation(5, {dy = 10, duration = 100})", [] { return ""; });
    Frames(100);
    // The next step ends while the motion is still under way.
    EXPECT_EQ(Timeline(), "next 50 500 60 60\n"
                          "blockMove 60 600 90 \n"
                          "blockDelay 60 600 -1 \n"
                          "afterBlock 90 900 100 \n");
}

TEST_F(ScriptAnimationTest, DeclaredDurationsOfPathsBlinksAndSoundsSetTheBlocksLength)
{
    // The path takes 3 runs of 100 ms. The blink takes (20 + 30 + 40) * 2 = 180 ms; its sixth
    // value and the step's own duration do not count. The sound that is not found adds nothing, so
    // only the motion next to it makes the block last 100 ms.
    const struct
    {
        const char* step;
        int afterBlockStarts;
    } cases[] = {
        {"{path = {{0, 0}, {10, 0}}, pathLoops = 3, duration = 100}", 300},
        {"{blink = {1, 0, 20, 30, 40, 1000, 2}, duration = 10}", 180},
        {"{playAndWait = 'nothing:nowhere', duration = 100}", 0},
        {"{playAndWait = 'nothing:nowhere', x = 3, duration = 100}", 100},
    };
    for (const auto& c : cases)
    {
        // Entry 0 has to be the step of the current case when it is read below.
        m_Watched.clear();
        Run("obj:beginAnimation() obj:beginSimultaneousAnimation()");
        Run(std::string("obj:addSequentialAnimation(1, ") + c.step + ")");
        Run("obj:endSimultaneousAnimation()");
        const int startFrame = m_Frame;
        const int startMs = static_cast<int>(Platform::GetMilliseconds());
        Watch("after", "obj:addSequentialAnimation(2, {dx = 0, duration = 10})", [] { return ""; });
        // 400 ms cover the longest block of 300 ms with room for the step after it.
        Frames(40);
        EXPECT_EQ(m_Watched[0].startMs - startMs, c.afterBlockStarts) << c.step;
        (void)startFrame;
        // Ends this case's group, which has the default name, and one frame lets that take effect
        // before the next case builds its own.
        Run("tzn.cancelAnimation('Lua animations')");
        Frames(1);
    }
}

TEST_F(ScriptAnimationTest, ScriptKeysCallWaitSendAndCreate)
{
    // The button must be exposed before the chunk runs, because Lua looks up the target when the
    // step's table is built.
    Button* receiver = Add(new Button(), "receiver");
    Run("calls = {}\n"
        "obj:beginAnimation()\n"
        "obj:addSequentialAnimation(1, {call = function(node) calls[#calls + 1] = node end})\n"
        "waits = 0\n"
        "obj:addSequentialAnimation(2, {delay = function() waits = waits + 1; return waits < 3 end})\n"
        "obj:addSequentialAnimation(3, {newChild = {class = 'Sprite', name = 'spark'}})\n"
        "obj:addSequentialAnimation(4, {command = 'GO', target = receiver})");
    std::shared_ptr<Modifier> command = m_AnimTree->GetCurrentSequence();
    EXPECT_EQ(command->GetClient().get(), receiver) << "the command's client is its target";
    // The delay function is asked once a frame and waits as long as it returns true. It is asked
    // for the first time in frame 1, right after the call step, so two frames make two waits.
    Frames(2);
    EXPECT_TRUE(Eval("calls[1] == obj").LuaToBoolean());
    EXPECT_EQ(Eval("waits").LuaToNumber(), 2);
    // The third answer is false and ends the delay. The new child and the command follow in that
    // same frame.
    Frames(1);
    EXPECT_EQ(Eval("waits").LuaToNumber(), 3);
    ASSERT_NE(m_Sprite->GetFirstChild(), nullptr);
    EXPECT_EQ(m_Sprite->GetFirstChild()->GetName(), "spark");
    EXPECT_TRUE(command->IsEnded());
}

TEST_F(ScriptAnimationTest, AStepWithoutActionsAddsNothing)
{
    Run("obj:beginAnimation()");
    std::shared_ptr<Modifier> begun = m_AnimTree->GetCurrentSequence();
    // A nil table is accepted silently, while a table with only a duration and a style is reported
    // along with its key and the Lua traceback.
    Run("obj:addSequentialAnimation(1, nil)");
    EXPECT_EQ(AllDiagnostics(), "");
    Run("obj:addSequentialAnimation(2, {duration = 100, style = 'easeOut'})");
    EXPECT_NE(AllDiagnostics().find("Animation sequence 2 may be invalid or have only nil values"), std::string::npos);
    EXPECT_NE(AllDiagnostics().find("stack traceback"), std::string::npos);
    // Cleared so that the next check sees only what the resize step reports.
    Diagnostics().clear();
    Run("obj:addSequentialAnimation('resize only', {resize = 'fit'})");
    EXPECT_EQ(AllDiagnostics(), "");
    // The group from beginAnimation() is still current and empty, so none of the three calls
    // registered a step.
    EXPECT_EQ(m_AnimTree->GetCurrentSequence(), begun);
    EXPECT_TRUE(dynamic_cast<ModifierGroup&>(*begun).GetContents().empty());
}

TEST_F(ScriptAnimationTest, AnotherSpriteNamedInTheStepIsAnimated)
{
    Sprite* other = Add(new Sprite(0, 0, 5, 5), "other");
    // The sprite key overrides the object the method is called on. The 10 ms move is complete
    // after one frame, and obj has not moved.
    Run("obj:beginAnimation() obj:addSequentialAnimation(1, {sprite = other, x = 33, duration = 10})");
    Frames(1);
    EXPECT_FLOAT_EQ(other->GetX(), 33);
    EXPECT_FLOAT_EQ(m_Sprite->GetX(), 0);
}

TEST_F(ScriptAnimationTest, ArgumentAndTableErrorsAreLuaErrors)
{
    const struct
    {
        const char* code;
        const char* error;
    } cases[] = {
        // Lua counts the arguments of a method call from the first after the object.
        {"obj:beginAnimation('a', 'b')", "bad argument #2 to 'beginAnimation' (wrong number of arguments)"},
        {"obj.beginAnimation(obj, 'a', 'b')", "bad argument #3 to 'beginAnimation' (wrong number of arguments)"},
        {"obj.beginAnimation({})", "bad argument #1 to 'beginAnimation' (not a C++ object)"},
        {"obj.beginSimultaneousAnimation(obj, 1)", "bad argument #2 to 'beginSimultaneousAnimation' (wrong number"},
        {"obj.endSimultaneousAnimation(obj, 1)", "bad argument #2 to 'endSimultaneousAnimation' (wrong number"},
        {"obj.addSequentialAnimation(obj, 1)", "bad argument #1 to 'addSequentialAnimation' (wrong number"},
        {"obj.addSequentialAnimation(gameTree, 1, {})", "bad argument #1 to 'addSequentialAnimation' (not a sprite)"},
        {"obj:addSequentialAnimation(1, {sprite = {}, x = 1})", "(sprite: not a C++ object)"},
        {"obj:addSequentialAnimation(1, {sprite = 'obj', x = 1})", "(sprite: not a C++ object)"},
        {"obj:addSequentialAnimation(1, {sprite = gameTree, x = 1})", "(sprite: not a sprite)"},
        {"obj:addSequentialAnimation(1, {target = 5, command = 'X'})", "(target: not a C++ object)"},
        {"obj:addSequentialAnimation(1, {x = 1, style = 'wobbly'})", "(invalid option 'wobbly')"},
        {"obj:addSequentialAnimation(1, {startFrame = 0, direction = 'up'})", "(invalid option 'up')"},
        {"obj:addSequentialAnimation(1, {startFrame = 0, type = 'once'})", "(invalid option 'once')"},
        {"obj:endSimultaneousAnimation()", "no simultaneous animation was begun"},
        // Keys of the wrong type are the author's mistake, not steps that do nothing.
        {"obj:addSequentialAnimation(1, {frame = 'two'})", "(frame: number expected, got string)"},
        {"obj:addSequentialAnimation(1, {frame = {}})", "(frame: number expected, got table)"},
        {"obj:addSequentialAnimation(1, {call = 5})", "(call: function expected, got number)"},
        {"obj:addSequentialAnimation(1, {call = 'print'})", "(call: function expected, got string)"},
    };
    // One group serves all the cases, so the check after the loop can tell whether a failing call
    // left a step behind.
    Run("obj:beginAnimation()");
    for (const auto& c : cases)
    {
        const std::string error = ErrorOf(c.code);
        // Only part of the message is compared, since Lua may put the place in the script before
        // it.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.code << "\n" << error;
    }
    EXPECT_TRUE(dynamic_cast<ModifierGroup&>(*m_AnimTree->GetCurrentSequence()).GetContents().empty());

    // Actions made before the word that fails stay registered.
    EXPECT_NE(ErrorOf("obj:addSequentialAnimation(1, {x = 9, duration = 10, startFrame = 0, type = 'once'})")
                  .find("invalid option"),
              std::string::npos);
    // The move was registered before the type key was read, so it runs although the call raised an
    // error. One frame covers its 10 ms.
    Frames(1);
    EXPECT_FLOAT_EQ(m_Sprite->GetX(), 9);
}

TEST_F(ScriptAnimationTest, WithoutAStepInTheBlockOrACurrentSceneNothingChanges)
{
    Run("obj:beginAnimation() obj:addSequentialAnimation(1, {x = 1})");
    std::shared_ptr<Modifier> current = m_AnimTree->GetCurrentSequence();
    // Ending a block that has no step is an error, and the step that was current before the block
    // is current again afterwards.
    Run("obj:beginSimultaneousAnimation()");
    EXPECT_NE(ErrorOf("obj:endSimultaneousAnimation()").find("no animation step was added"), std::string::npos);
    EXPECT_EQ(m_AnimTree->GetCurrentSequence(), current);

    // New groups go into the current main scene's container. Without such a scene the call must
    // fail before it makes a group, so neither the current sequence nor the list of groups
    // changes.
    m_Scene->SetCurrent(false);
    EXPECT_NE(ErrorOf("obj:beginAnimation('lost')").find("no current main scene"), std::string::npos);
    EXPECT_EQ(m_AnimTree->GetCurrentSequence(), current);
    EXPECT_FALSE(m_AnimTree->FindGroup("lost"));
}
} // namespace
