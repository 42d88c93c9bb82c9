#pragma once

#include "framework/GameNode.h"
#include "platform/headless/ManualClock.h"

namespace TZ2
{
class Graphics;
}

// Runs frames over a tree the way the application's frame tasks do, in their
// order: the input handler, the tick task (nodes, then the animation tree),
// then the purge task (nodes, then the animation tree). Later layers add their
// own steps here. A frame first moves the manual clock, when one is set.
// Frame does not draw: tests with a display call Render themselves.
class TestFrameDriver
{
public:
    // The application's game tree unless another root is given.
    explicit TestFrameDriver(TZ2::GameNode* root = nullptr);

    // The application's input handler dispatches what was queued since the
    // last frame; nothing without one, or while it is inactive.
    void Input(int ms);
    // The root unless suspended, then every child that is neither suspended nor
    // obsolete, a parent before its children: Tick, then "__doOften". Then the
    // application's animation tree, unless it is paused.
    void Tick(int ms);
    // Unlinks and releases the obsolete nodes, then purges the animation tree.
    void Purge();
    void Frame(int ms);

    // Draws the tree as the render task does, in pre-order, skipping hidden
    // and obsolete subtrees: a node's clip shape is pushed before it draws
    // (under its parent's transformation) and popped after its subtree; a
    // drawable passes on its transformation, colour and alpha as its child
    // flags say, a plain node its translation.
    void Render(TZ2::Graphics& graphics);
    // One batch of the application's renderer into its back buffer; true when
    // a scene was drawn. The frame is not presented.
    bool Render();

    // The clock every driver moves by a frame's milliseconds; null for none.
    static void SetClock(TZ2::Platform::ManualClock* clock);

private:
    static void TickChildren(TZ2::GameNode* node, int ms);
    static void RenderNode(TZ2::GameNode* node, TZ2::Graphics& graphics);
    TZ2::GameNode* Root() const;

    TZ2::GameNode* m_Root;
    static TZ2::Platform::ManualClock* s_Clock;
};
