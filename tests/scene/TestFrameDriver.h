#pragma once

#include "framework/GameNode.h"
#include "platform/headless/ManualClock.h"

namespace TZ2
{
class Graphics;
}

// Runs frames over a tree with the application's frame tasks, in their
// order: the input handler, the tick task (nodes, then the animation tree),
// then the purge task (nodes, then the animation tree). A frame first moves
// the manual clock, when one is set. Frame does not draw: tests with a
// display call Render themselves.
class TestFrameDriver
{
public:
    // The application's game tree unless another root is given.
    explicit TestFrameDriver(TZ2::GameNode* root = nullptr);

    // The application's input handler dispatches what was queued since the
    // last frame; nothing without one, or while it is inactive.
    void Input(int ms);
    // The tick task's walk from the root, then the animation tree.
    void Tick(int ms);
    // The purge task over the root and the animation tree.
    void Purge();
    void Frame(int ms);

    // The render task's walk from the root.
    void Render(TZ2::Graphics& graphics);
    // One batch of the application's renderer into its back buffer; true when
    // a scene was drawn. The frame is not presented.
    bool Render();

    // The clock every driver moves by a frame's milliseconds; null for none.
    static void SetClock(TZ2::Platform::ManualClock* clock);

private:
    TZ2::GameNode* Root() const;

    TZ2::GameNode* m_Root;
    static TZ2::Platform::ManualClock* s_Clock;
};
