#pragma once

#include <vector>

#include "core/iTask.h"
#include "node/GameNode.h"
#include "platform/headless/ManualClock.h"

namespace TZ2
{
class Graphics;
}

// Runs frames over a tree with the application's frame tasks, in their
// order: the input handler, the tick task (nodes, then the animation tree),
// then the purge task (nodes, then the animation tree). A frame first moves
// the manual clock, when one is set.
// Frame does not draw: tests with a display call Render themselves. Tasks a
// test attaches run last, in the order attached, as tasks attached after the
// application's own do.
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
    // What the purge task does, over the root and the animation tree.
    void Purge();
    void Frame(int ms);

    // Initialises the task at once and updates it at the end of every frame;
    // the test keeps it alive until it detaches it or the driver goes.
    void AttachTask(TZ2::iTask* task);
    void DetachTask(TZ2::iTask* task);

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
    std::vector<TZ2::iTask*> m_Tasks;
    static TZ2::Platform::ManualClock* s_Clock;
};
