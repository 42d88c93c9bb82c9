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

TEST(BackdropPlan, DrawsTheSameForAWhileAreComposedOnceAndKeptAfter)
{
    BackdropPlan plan;
    const std::vector<TestDraw> draws = {COVER, PANEL, LABEL};
    for (int frame = 0; frame < BackdropPlan::BACKDROP_AGE; ++frame)
        EXPECT_EQ(Plan(plan, draws).choice, BackdropPlan::NONE) << "frame " << frame << ": not settled yet";
    // A frame drawn in part composes nothing.
    EXPECT_EQ(Plan(plan, draws, false).choice, BackdropPlan::NONE);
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
    for (int frame = 0; frame <= BackdropPlan::BACKDROP_AGE; ++frame)
        Plan(plan, draws);
    ASSERT_TRUE(plan.HasBackdrop());
    // The window's size, or its drawable's height alone.
    const std::vector<FrameSetup> others = {WindowSetup(0, 32, 1280, 960, 1024), WindowSetup(0, 0, 800, 600, 601)};
    for (const FrameSetup& other : others)
    {
        EXPECT_EQ(Plan(plan, draws, false, other).choice, BackdropPlan::NONE) << other.drawable[1];
        EXPECT_EQ(Plan(plan, draws, false).choice, BackdropPlan::KEPT) << "back at the first";
    }
    EXPECT_EQ(Plan(plan, draws, true, others[0]).choice, BackdropPlan::COMPOSED) << "composed anew for the new one";
}

TEST(BackdropPlan, WhatChangesKeepsOutTheDrawsItOverlapsAndClearsStayOutsideAfterTheCover)
{
    BackdropPlan plan;
    const TestDraw clear{5, -1e7f, -1e7f, 1e7f, 1e7f, true};
    // A draw that changes every frame, over the panel but not the label.
    Frame frame;
    for (uint32_t step = 0; step <= static_cast<uint32_t>(BackdropPlan::BACKDROP_AGE); ++step)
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
} // namespace
