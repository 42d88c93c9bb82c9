// The backdrop's choice, frame by frame, without a GL context: which draws
// of a window frame one opaque picture composed once stands in for.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/BackdropPlan.h"

using namespace TZ2;

namespace
{
// A draw as the tests log it: its bytes (one word), the area it may touch,
// and whether it is a clear.
struct TestDraw
{
    uint32_t bytes;
    float minX, minY, maxX, maxY;
    bool clear;
};

const TestDraw COVER{1, 0, 0, 800, 600, false};
const TestDraw PANEL{2, 100, 100, 300, 200, false};
const TestDraw LABEL{3, 500, 400, 700, 450, false};
// The window frame's setup: viewport, drawable, view's size.
FrameSetup WindowSetup(int x, int y, int width, int height, int drawableHeight, float viewWidth = 800,
                 float viewHeight = 600)
{
    FrameSetup setup;
    setup.viewport[0] = x;
    setup.viewport[1] = y;
    setup.viewport[2] = width;
    setup.viewport[3] = height;
    setup.drawable[0] = x + width;
    setup.drawable[1] = drawableHeight;
    setup.viewWidth = viewWidth;
    setup.viewHeight = viewHeight;
    return setup;
}

const FrameSetup SETUP = WindowSetup(0, 0, 800, 600, 600);

struct Frame
{
    BackdropPlan::eChoice choice;
    std::vector<uint8_t> held;
};

Frame Plan(BackdropPlan& plan, const std::vector<TestDraw>& draws, bool whole = true,
           const FrameSetup& setup = SETUP)
{
    DrawLog log;
    log.Begin(setup);
    for (const TestDraw& draw : draws)
    {
        log.Append(&draw.bytes, sizeof(draw.bytes));
        log.Close(draw.minX, draw.minY, draw.maxX, draw.maxY, PixelBox(), draw.clear);
    }
    Frame frame;
    frame.choice = plan.Choose(log, 0, whole, frame.held);
    if (frame.choice == BackdropPlan::COMPOSED)
        plan.Composed();
    return frame;
}

// Whole frames of the draws until a backdrop of them is composed; false
// when none is within a few times the age.
bool Settle(BackdropPlan& plan, const std::vector<TestDraw>& draws)
{
    for (int frame = 0; frame < 4 * BackdropPlan::BACKDROP_AGE; ++frame)
        if (Plan(plan, draws).choice == BackdropPlan::COMPOSED)
            return true;
    return false;
}

TEST(BackdropPlan, DrawsTheSameForAWhileAreComposedOnceAndKeptAfter)
{
    BackdropPlan plan;
    const std::vector<TestDraw> draws = {COVER, PANEL, LABEL};
    for (int frame = 0; frame < BackdropPlan::BACKDROP_AGE; ++frame)
        EXPECT_EQ(Plan(plan, draws).choice, BackdropPlan::NONE) << "frame " << frame << ": not settled yet";
    // A frame drawn in part composes nothing, nor the whole frame after it.
    EXPECT_EQ(Plan(plan, draws, false).choice, BackdropPlan::NONE);
    EXPECT_EQ(Plan(plan, draws).choice, BackdropPlan::NONE);
    const Frame composed = Plan(plan, draws);
    EXPECT_EQ(composed.choice, BackdropPlan::COMPOSED);
    EXPECT_EQ(composed.held, (std::vector<uint8_t>{1, 1, 1}));
    for (bool whole : {true, false})
    {
        const Frame kept = Plan(plan, draws, whole);
        EXPECT_EQ(kept.choice, BackdropPlan::KEPT) << whole;
        EXPECT_EQ(kept.held, (std::vector<uint8_t>{1, 1, 1})) << whole;
    }
    // A draw that changes over the backdrop's draws: the kept one serves
    // the draws before it, and the draw is drawn over it.
    const TestDraw moved{4, 550, 380, 600, 420, false};
    const Frame over = Plan(plan, {COVER, PANEL, LABEL, moved});
    EXPECT_EQ(over.choice, BackdropPlan::KEPT);
    EXPECT_EQ(over.held, (std::vector<uint8_t>{1, 1, 1, 0}));
    plan.Release();
    EXPECT_EQ(Plan(plan, draws, false).choice, BackdropPlan::NONE) << "released";
}

TEST(BackdropPlan, AKeptBackdropServesOnlyTheSetupItWasComposedWith)
{
    BackdropPlan plan;
    const std::vector<TestDraw> draws = {COVER, PANEL};
    ASSERT_TRUE(Settle(plan, draws));
    // The window's size, or its drawable's height alone.
    const std::vector<FrameSetup> others = {WindowSetup(0, 32, 1280, 960, 1024), WindowSetup(0, 0, 800, 600, 601)};
    for (const FrameSetup& other : others)
    {
        EXPECT_EQ(Plan(plan, draws, false, other).choice, BackdropPlan::NONE) << other.drawable[1];
        EXPECT_EQ(Plan(plan, draws, false).choice, BackdropPlan::KEPT) << "back at the first";
    }
    // Composed anew for the new one, once the last one's age allows.
    EXPECT_EQ(Plan(plan, draws, true, others[0]).choice, BackdropPlan::NONE) << "composed a few frames ago";
    BackdropPlan::eChoice choice = BackdropPlan::NONE;
    for (int frame = 0; frame < BackdropPlan::BACKDROP_AGE && choice == BackdropPlan::NONE; ++frame)
        choice = Plan(plan, draws, true, others[0]).choice;
    EXPECT_EQ(choice, BackdropPlan::COMPOSED) << "composed anew for the new one";
}

TEST(BackdropPlan, WhatChangesKeepsOutTheDrawsItOverlapsAndClearsStayOutsideAfterTheCover)
{
    BackdropPlan plan;
    const TestDraw clear{5, -1e7f, -1e7f, 1e7f, 1e7f, true};
    // A draw that changes every frame, over the panel but not the label.
    Frame frame;
    for (uint32_t step = 0; step <= static_cast<uint32_t>(BackdropPlan::BACKDROP_AGE) + 1; ++step)
    {
        const TestDraw blinking{100 + step, 150, 150, 250, 180, false};
        frame = Plan(plan, {COVER, blinking, PANEL, LABEL});
    }
    EXPECT_EQ(frame.choice, BackdropPlan::COMPOSED);
    EXPECT_EQ(frame.held, (std::vector<uint8_t>{1, 0, 0, 1}));

    BackdropPlan cleared;
    for (int step = 0; step <= BackdropPlan::BACKDROP_AGE; ++step)
        frame = Plan(cleared, {COVER, clear, LABEL});
    // A clear reaches every pixel: it stays out, and so does what follows it.
    EXPECT_EQ(frame.choice, BackdropPlan::NONE);
    EXPECT_EQ(frame.held, (std::vector<uint8_t>{0, 0, 0}));

    // A frame whose first draw is no longer the cover's is served by no kept backdrop.
    BackdropPlan other;
    for (int step = 0; step <= BackdropPlan::BACKDROP_AGE; ++step)
        Plan(other, {COVER, LABEL});
    const TestDraw otherCover{6, 0, 0, 800, 600, false};
    EXPECT_EQ(Plan(other, {otherCover, LABEL}, false).choice, BackdropPlan::NONE);
}
TEST(BackdropPlan, AKeptBackdropIsNotComposedAgainUntilItsAgeAllows)
{
    BackdropPlan plan;
    const std::vector<TestDraw> draws = {COVER, PANEL, LABEL};
    ASSERT_TRUE(Settle(plan, draws));
    // The label blinks: the kept backdrop no longer stands in, and none is
    // composed in its place; back as it was, the kept one serves again.
    const TestDraw blink{7, 500, 400, 700, 450, false};
    for (int frame = 1; frame <= 2; ++frame)
        EXPECT_EQ(Plan(plan, {COVER, PANEL, blink}).choice, BackdropPlan::NONE) << "frame " << frame;
    const Frame back = Plan(plan, draws);
    EXPECT_EQ(back.choice, BackdropPlan::KEPT);
    EXPECT_EQ(back.held, (std::vector<uint8_t>{1, 1, 1}));
    // Changed for good: a backdrop without it waits for the last one's age.
    for (int frame = 4; frame < BackdropPlan::BACKDROP_AGE; ++frame)
        EXPECT_EQ(Plan(plan, {COVER, PANEL, blink}).choice, BackdropPlan::NONE) << "frame " << frame;
    const Frame composed = Plan(plan, {COVER, PANEL, blink});
    EXPECT_EQ(composed.choice, BackdropPlan::COMPOSED);
    EXPECT_EQ(composed.held, (std::vector<uint8_t>{1, 1, 0}));
}

TEST(BackdropPlan, TheFrameThatEndsAFadeComposesNothingAndTheNextOneDoes)
{
    // A picture fading in over the panel, the label drawn over the picture:
    // the picture changes every frame, so the label stays out of the
    // backdrop until the fade ends and the picture goes.
    BackdropPlan plan;
    ASSERT_TRUE(Settle(plan, {COVER, PANEL}));
    for (uint32_t step = 0; step <= static_cast<uint32_t>(BackdropPlan::BACKDROP_AGE); ++step)
    {
        const TestDraw fading{200 + step, 0, 0, 800, 600, false};
        const Frame frame = Plan(plan, {COVER, PANEL, fading, LABEL});
        EXPECT_EQ(frame.choice, BackdropPlan::KEPT) << "step " << step;
        EXPECT_EQ(frame.held, (std::vector<uint8_t>{1, 1, 0, 0})) << "step " << step;
    }
    const Frame ended = Plan(plan, {COVER, PANEL, LABEL});
    EXPECT_EQ(ended.choice, BackdropPlan::KEPT) << "the frame that ends the fade";
    EXPECT_EQ(ended.held, (std::vector<uint8_t>{1, 1, 0}));
    const Frame after = Plan(plan, {COVER, PANEL, LABEL});
    EXPECT_EQ(after.choice, BackdropPlan::COMPOSED) << "the frame after it";
    EXPECT_EQ(after.held, (std::vector<uint8_t>{1, 1, 1}));

    // A fade drawn in boxes, which compose nothing, ends in a frame drawn whole.
    BackdropPlan boxes;
    ASSERT_TRUE(Settle(boxes, {COVER, PANEL}));
    for (int step = 0; step <= BackdropPlan::BACKDROP_AGE; ++step)
        EXPECT_EQ(Plan(boxes, {COVER, PANEL, LABEL}, false).choice, BackdropPlan::KEPT) << "step " << step;
    EXPECT_EQ(Plan(boxes, {COVER, PANEL, LABEL}).choice, BackdropPlan::KEPT) << "the whole frame that ends it";
    EXPECT_EQ(Plan(boxes, {COVER, PANEL, LABEL}).choice, BackdropPlan::COMPOSED) << "the whole frame after it";
}
} // namespace
