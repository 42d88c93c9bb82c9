#pragma once

#include "framework/GameNode.h"

// Runs frames over a tree the way the application's frame tasks do, in their
// order: the input handler, the tick task, then the purge task. Later layers
// add their own steps here.
class TestFrameDriver
{
public:
    // The application's game tree unless another root is given.
    explicit TestFrameDriver(TZ2::GameNode* root = nullptr);

    // The application's input handler dispatches what was queued since the
    // last frame; nothing without one, or while it is inactive.
    void Input(int ms);
    // The root unless suspended, then every child that is neither suspended nor
    // obsolete, a parent before its children: Tick, then "__doOften".
    void Tick(int ms);
    // Unlinks and releases the obsolete nodes.
    void Purge();
    void Frame(int ms);

private:
    static void TickChildren(TZ2::GameNode* node, int ms);
    TZ2::GameNode* Root() const;

    TZ2::GameNode* m_Root;
};
