/*
 * Checks the step that moves a sprite through the frames of its image: which frame shows after
 * each tick, when the step ends, what time it hands on, and how it is built from XML, Lua or a
 * sprite's frame time property. Most tests give a step its sprite and tick it by hand; the last
 * one lets the frame driver run sprites made by the object factory. A tick that ends the step
 * returns the milliseconds it did not use, and -1 is expected while the step goes on.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "io/PropertyStore.h"
#include "modifier/AnimTree.h"
#include "modifier/Animate.h"
#include "modifier/ModifierFrame.h"
#include "resources/ResourceManager.h"
#include "scene/TestFrameDriver.h"
#include "sprite/SpriteFixture.h"

using namespace TZ2;

namespace
{
// Frame indices in the order they were shown, so that a whole run is compared at once.
typedef std::vector<int> Frames;

class ModifierFrameTest : public SpriteFixture
{
protected:
    // A sprite showing an image of count frames.
    SmartPtr<Sprite> SpriteWith(int count)
    {
        SmartPtr<Sprite> sprite = MakeSprite();
        sprite->SetImage(MakeImage(count, 8, 8));
        return sprite;
    }

    // Ticks the step (0 ms first, which shows the start frame) and records
    // the frame after each tick, until the step ends or after `ticks` ticks.
    static Frames Play(ModifierFrame& step, Sprite& sprite, int ms, int ticks, int* left = nullptr)
    {
        Frames frames;
        // Without this tick the start frame would be missing from the list, as the first full tick
        // already moves on from it.
        int result = step.Tick(0);
        frames.push_back(sprite.GetCurrentFrame());
        for (int i = 0; i < ticks && !step.IsEnded(); ++i)
        {
            result = step.Tick(ms);
            // The ending tick adds no entry, since the end frame was recorded when it came up.
            // Four frames of 100 ms played once give 0, 1, 2, 3, and the fourth 100 ms tick only
            // ends the step.
            if (!step.IsEnded())
                frames.push_back(sprite.GetCurrentFrame());
        }
        if (left)
            *left = result;
        return frames;
    }
};
} // namespace

TEST_F(ModifierFrameTest, FrameSteps)
{
    struct Case
    {
        const char* what;
        int frameCount;
        std::function<std::shared_ptr<ModifierFrame>()> make;
        // Left empty for a step that ends on its first tick.
        Frames shown;
        bool ends;
        // Read only when ends is true; a step without end is checked against the last frame of the
        // image.
        int finalFrame;
    };
    // Four leading numbers are frame time, start frame, end frame and runs; two are frame time and
    // runs over the whole image; a single one is the frame to show. In ping-pong each way counts
    // as a run and the turning frame shows once, so three runs over 0 to 3 show 4 + 3 + 3 = 10
    // frames.
    const Case cases[] = {
        {"four frames once", 4, [] { return std::make_shared<ModifierFrame>(100, 1, FRAME_FORWARD, ANIMATION_LOOP); },
         {0, 1, 2, 3}, true, 3},
        {"loop twice", 4, [] { return std::make_shared<ModifierFrame>(100, 2, FRAME_FORWARD, ANIMATION_LOOP); },
         {0, 1, 2, 3, 0, 1, 2, 3}, true, 3},
        {"ping-pong over 0 to 3, three runs", 4,
         [] { return std::make_shared<ModifierFrame>(100, 0, 3, 3, FRAME_FORWARD, ANIMATION_PINGPONG); },
         {0, 1, 2, 3, 2, 1, 0, 1, 2, 3}, true, 3},
        {"ping-pong backward from 3 to 1", 5,
         [] { return std::make_shared<ModifierFrame>(100, 3, 1, 2, FRAME_BACKWARD, ANIMATION_PINGPONG); },
         {3, 2, 1, 2, 3}, true, 3},
        {"forward from 5 round to 2", 8,
         [] { return std::make_shared<ModifierFrame>(100, 5, 2, 1, FRAME_FORWARD, ANIMATION_LOOP); },
         {5, 6, 7, 0, 1, 2}, true, 2},
        {"backward from 1 round to 3", 5,
         [] { return std::make_shared<ModifierFrame>(100, 1, 3, 1, FRAME_BACKWARD, ANIMATION_LOOP); },
         {1, 0, 4, 3}, true, 3},
        // From 0 a backward step wraps to the last frame, the end frame, and the loop restarts.
        {"backward over the whole image", 4,
         [] { return std::make_shared<ModifierFrame>(100, 0, FRAME_BACKWARD, ANIMATION_LOOP); },
         {0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0}, false, 0},
        {"without end (0)", 3, [] { return std::make_shared<ModifierFrame>(100, 0, FRAME_FORWARD, ANIMATION_LOOP); },
         {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1}, false, 0},
        {"without end (-1)", 3,
         [] { return std::make_shared<ModifierFrame>(100, -1, FRAME_FORWARD, ANIMATION_LOOP); },
         {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1}, false, 0},
        {"one frame", 5, [] { return std::make_shared<ModifierFrame>(3); }, {}, true, 3},
        {"negative frame time counts as 0", 5,
         [] { return std::make_shared<ModifierFrame>(-20, 2, 2, 1, FRAME_FORWARD, ANIMATION_LOOP); }, {}, true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SmartPtr<Sprite> sprite = SpriteWith(c.frameCount);
        std::shared_ptr<ModifierFrame> step = c.make();
        step->SetSprite(sprite);
        EXPECT_EQ(step->GetClient().get(), sprite.get());
        if (c.shown.empty())
        {
            // Ends on its first tick and hands the whole tick on.
            EXPECT_EQ(step->Tick(16), 16);
        }
        else
        {
            // Ten ticks are just enough for the longest case that ends: the 0 ms tick shows the
            // first of its ten frames, nine ticks show the rest and the tenth ends it. A case
            // without end fills 11 entries.
            EXPECT_EQ(Play(*step, *sprite, 100, 10), c.shown);
        }
        EXPECT_EQ(step->IsEnded(), c.ends);
        // A step that would run on is ended by hand. It covers the whole image, so it must leave
        // the last frame, 3 of 0 to 3, also when it plays backward.
        if (!c.ends)
            step->EndModifier();
        EXPECT_EQ(sprite->GetCurrentFrame(), c.ends ? c.finalFrame : c.frameCount - 1)
            << "an ended step leaves the end frame";
    }
}

TEST_F(ModifierFrameTest, TheEndingTickHandsOnWhatItDidNotUse)
{
    // Frame 3 reaches its 100 ms during a tick of 130 ms: 30 are left.
    SmartPtr<Sprite> sprite = SpriteWith(4);
    auto step = std::make_shared<ModifierFrame>(100, 1, FRAME_FORWARD, ANIMATION_LOOP);
    step->SetSprite(sprite);
    // Three ticks bring the step to frame 3 with none of that frame's time used, so the next tick
    // decides the end.
    EXPECT_EQ(Play(*step, *sprite, 100, 3), (Frames{0, 1, 2, 3}));
    EXPECT_EQ(step->Tick(130), 30);
    EXPECT_TRUE(step->IsEnded());

    // Never more than the tick itself.
    auto late = std::make_shared<ModifierFrame>(100, 1, FRAME_FORWARD, ANIMATION_LOOP);
    late->SetSprite(sprite);
    Play(*late, *sprite, 100, 3);
    // 90 of the 100 ms are used, so the step goes on. The next 20 ms make 110 and leave 10, not
    // counting any time from earlier ticks.
    EXPECT_EQ(late->Tick(90), -1);
    EXPECT_EQ(late->Tick(20), 10);

    // Frames set from outside are where the animation goes on from.
    SmartPtr<Sprite> eight = SpriteWith(8);
    auto loop = std::make_shared<ModifierFrame>(50, 0, FRAME_FORWARD, ANIMATION_LOOP);
    loop->SetSprite(eight);
    loop->Tick(50);
    EXPECT_EQ(eight->GetCurrentFrame(), 1);
    // The step moves on from the frame the sprite shows, not from a count of its own: 5 becomes 6,
    // where its own count would give 2.
    eight->SetCurrentFrame(5);
    loop->Tick(50);
    EXPECT_EQ(eight->GetCurrentFrame(), 6);
}

TEST_F(ModifierFrameTest, ALongTickTurnsAtEveryEnd)
{
    // Ten steps of 10 ms in one tick: 1 2 3, turn, 2 1 0, turn, 1 2 3, turn, 2.
    SmartPtr<Sprite> sprite = SpriteWith(4);
    // A run count of 0 means without end for ping-pong too, so the turns do not use the step up.
    auto step = std::make_shared<ModifierFrame>(10, 0, 3, 0, FRAME_FORWARD, ANIMATION_PINGPONG);
    step->SetSprite(sprite);
    step->Tick(0);
    step->Tick(100);
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
    // Each turn swaps the start and end frames and flips the direction. Three turns, at 3, 0 and
    // 3, leave the step going backward from 3 to 0.
    EXPECT_EQ(step->GetDirection(), FRAME_BACKWARD);
    EXPECT_EQ(step->GetStartFrame(), 3);
    EXPECT_EQ(step->GetEndFrame(), 0);
    // The long tick was used up exactly, so 10 ms more make one step, from 2 down to 1.
    step->Tick(10);
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
}

TEST_F(ModifierFrameTest, ClientsSpritesAndText)
{
    SmartPtr<Sprite> sprite = SpriteWith(4);
    auto step = std::make_shared<ModifierFrame>(100, 2, FRAME_FORWARD, ANIMATION_LOOP);
    // The end frame depends on the image, so without a sprite the text can only show question
    // marks; with the four-frame sprite below it becomes 0 -> 3.
    const std::string before = step->ToString();
    EXPECT_NE(before.find("[?? -> ??]x2 forward"), std::string::npos) << before;

    // A plain node is no client of a frame step.
    SmartPtr<GameNode> plain(new GameNode("plain"));
    step->SetClient(plain);
    EXPECT_FALSE(step->GetClient());
    step->SetClient(SmartPtr<GameNode>(sprite.get()));
    EXPECT_EQ(step->GetSprite().get(), sprite.get());
    EXPECT_NE(step->ToString().find("[0 -> 3]x2 forward"), std::string::npos) << step->ToString();
    step->SetClientNULL();
    EXPECT_FALSE(step->GetSprite());
    EXPECT_FALSE(step->GetClient());

    // A run count of -1 is written as "looped" in the text, not as a number.
    auto endless = std::make_shared<ModifierFrame>(100, 2, 1, -1, FRAME_BACKWARD, ANIMATION_LOOP);
    endless->SetSprite(sprite);
    EXPECT_NE(endless->ToString().find("[2 -> 1] looped backward"), std::string::npos) << endless->ToString();

    // Removing the sprite makes the step obsolete; a tick then writes nothing.
    endless->OnRemoveObject(plain.get());
    // The step reacts to the removal of its own sprite only; another object leaves it as it was.
    EXPECT_FALSE(endless->IsObsolete());
    endless->OnRemoveObject(sprite.get());
    EXPECT_TRUE(endless->IsObsolete());
    EXPECT_FALSE(endless->GetSprite());
    EXPECT_EQ(endless->Tick(100), -1);
    // The step starts at frame 2, so a tick that still wrote to the sprite would have changed the
    // 0.
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
}

TEST_F(ModifierFrameTest, BuiltFromDescriptions)
{
    // The XML tag and the Lua class key both name the type to build, so its factory has to be
    // registered before a case runs.
    g_App->m_ObjectFactory->SetSharedFactory("ModifierFrame", ModifierFrame::Factory());
    struct Case
    {
        const char* what;
        // Building waits until the loop calls it, so that a failure while building is reported
        // under the case's own trace.
        std::function<std::shared_ptr<BaseObject>()> make;
        int loopCount, frameTime;
        eFrameDirection direction;
    };
    const auto fromXml = [](const std::string& attributes) {
        // The string is captured by value: the returned function runs after the parameter it came
        // from is gone.
        return [attributes]() {
            PropertyStore store;
            const std::string text = "<root><ModifierFrame id=\"m\" " + attributes + " /></root>";
            EXPECT_TRUE(store.ParseFromBuffer(text.c_str()));
            return g_App->m_ObjectFactory->CreateSharedObject(store.GetNode("m").get());
        };
    };
    const auto fromLua = [this](const std::string& table) {
        return [this, table]() { return g_App->m_ObjectFactory->CreateSharedObject(Eval(table)); };
    };
    // A missing key leaves its default: 100 ms, loop count -1, forward. An unknown direction falls
    // back to forward, and a negative frame time is raised to 0.
    const Case cases[] = {
        {"defaults", fromXml(""), -1, 100, FRAME_FORWARD},
        {"frame time alone: an endless forward loop", fromXml("frametime=\"50\""), -1, 50, FRAME_FORWARD},
        {"every key", fromXml("frametime=\"40\" loopcount=\"3\" framedirection=\"backward\""), 3, 40, FRAME_BACKWARD},
        {"an unknown direction", fromXml("framedirection=\"sideways\""), -1, 100, FRAME_FORWARD},
        {"negative frame time", fromXml("frametime=\"-5\""), -1, 0, FRAME_FORWARD},
        {"Lua", fromLua("{ class = 'ModifierFrame', frametime = 20, loopcount = 2, framedirection = 'backward' }"),
         2, 20, FRAME_BACKWARD},
        {"Lua, unknown direction and negative time",
         fromLua("{ class = 'ModifierFrame', frametime = -1, framedirection = 'up' }"), -1, 0, FRAME_FORWARD},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::shared_ptr<ModifierFrame> step = std::dynamic_pointer_cast<ModifierFrame>(c.make());
        // The cast gives null for another type or a failed build, and the checks below would then
        // read through it.
        ASSERT_TRUE(step);
        EXPECT_EQ(step->GetLoopCount(), c.loopCount);
        EXPECT_EQ(step->GetFrameTime(), c.frameTime);
        EXPECT_EQ(step->GetDirection(), c.direction);
        // Data-built steps play the whole image as a loop.
        EXPECT_EQ(step->GetStartFrame(), -1);
        EXPECT_EQ(step->GetEndFrame(), -1);
        EXPECT_EQ(step->GetAnimationType(), ANIMATION_LOOP);
    }
}

TEST_F(ModifierFrameTest, TheFrameTimePropertyRunsIndependentlyOfTheScene)
{
    UseStripResources();
    TestFrameDriver driver;
    // A scene's container, paused as the container of a hidden scene is.
    std::shared_ptr<ModifierGroup> scene = m_AnimTree->AddContainer("Scene hidden");
    scene->SetPaused(true);

    PropertyStore store;
    ASSERT_TRUE(store.ParseFromBuffer("<root>"
                                      "<Sprite id='ticking' image='strip' section='test' frametime='100' />"
                                      "<Sprite id='backward' image='strip' section='test' frametime='100'"
                                      " framedirection='backward' />"
                                      "<Sprite id='still' image='strip' section='test' frametime='0' />"
                                      "</root>"));
    // The node joins the tree before the local pointer to it goes, and callers get a bare pointer
    // that is good only while the node stays there.
    auto build = [&](const char* id) {
        SmartPtr<GameNode> node = g_App->m_ObjectFactory->CreateObject(store.GetNode(id).get());
        m_Root->AddChild(node.get());
        return dynamic_cast<Sprite*>(node.get());
    };
    Sprite* ticking = build("ticking");
    Sprite* backward = build("backward");
    Sprite* still = build("still");
    ASSERT_TRUE(ticking && backward && still);
    // A frame time of 0 creates no animation at all, so there is no step to ask for a direction.
    EXPECT_FALSE(still->GetFrameTimeAnimation());
    ASSERT_TRUE(backward->GetFrameTimeAnimation());
    EXPECT_EQ(backward->GetFrameTimeAnimation()->GetDirection(), FRAME_BACKWARD);

    // A step of the paused scene does not run.
    std::shared_ptr<ModifierFrame> inScene = std::make_shared<ModifierFrame>(1);
    inScene->SetSprite(still);
    scene->Then(inScene);

    Frames shown;
    Frames backwardShown;
    // One driver frame is as long as one animation frame, so the sprites move once each time.
    // There is no 0 ms tick here, and the first entry is already the frame after the start: 1
    // going forward, 3 going backward.
    for (int i = 0; i < 6; ++i)
    {
        driver.Frame(100);
        shown.push_back(ticking->GetCurrentFrame());
        backwardShown.push_back(backward->GetCurrentFrame());
    }
    EXPECT_EQ(shown, (Frames{1, 2, 3, 0, 1, 2}));
    EXPECT_EQ(backwardShown, (Frames{3, 0, 3, 0, 3, 0}));
    EXPECT_EQ(still->GetCurrentFrame(), 0);

    // Setting the property again replaces the animation; the old one stops.
    std::shared_ptr<ModifierFrame> first = ticking->GetFrameTimeAnimation();
    PropertyStore again;
    ASSERT_TRUE(again.ParseFromBuffer("<root><Sprite id='s' frametime='200' /></root>"));
    // The description names only a frame time; the frames checked below come from the image the
    // sprite already has.
    ticking->SetProperties(again.GetNode("s").get());
    EXPECT_TRUE(first->IsObsolete());
    ASSERT_NE(ticking->GetFrameTimeAnimation(), first);
    // It starts over at the first frame and steps once in 200 ms.
    driver.Frame(100);
    EXPECT_EQ(ticking->GetCurrentFrame(), 0);
    driver.Frame(100);
    EXPECT_EQ(ticking->GetCurrentFrame(), 1);

    // After Reset the animation no longer changes the frame.
    ticking->Reset();
    EXPECT_FALSE(ticking->GetFrameTimeAnimation());
    // The image is set again so that there are frames to move through. Otherwise the 0 below could
    // come from a missing image and not from the stopped animation.
    ticking->SetImage(m_Resources->GetImage("strip", "test"));
    for (int i = 0; i < 4; ++i)
        driver.Frame(100);
    EXPECT_EQ(ticking->GetCurrentFrame(), 0);

    // A sprite that goes takes its animation with it.
    std::shared_ptr<ModifierFrame> orphan = backward->GetFrameTimeAnimation();
    backward->SetObsolete(true);
    // The sprite is only marked until a frame has run. Afterwards its bare pointer must not be
    // used, and the check goes through the step held above.
    driver.Frame(100);
    EXPECT_TRUE(orphan->IsObsolete());
}
