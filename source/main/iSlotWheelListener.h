#pragma once

// What a slot reel tells the slot scene. The reel reaches it through the scene
// manager's current main scene; a scene that does not implement it (the next
// scene during a transition, say) is not told.
class iSlotWheelListener
{
public:
    virtual ~iSlotWheelListener() = default;

    // A reel makes its first row move: the spinning loop may start.
    virtual void StartSpinLoop() = 0;
    // A reel has made its last move and begins its bounce: the loop may stop.
    virtual void CheckForStoppingSpinLoop() = 0;
    // A reel has settled.
    virtual void CommunicateWheelDone() = 0;
};
