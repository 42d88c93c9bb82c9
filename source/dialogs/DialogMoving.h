#pragma once

#include <memory>

#include "dialogs/DialogQuarrix.h"

// A dialog of the game that drops into view from above the window instead of
// fading in: it falls to its place, overshoots, swings back three times and
// rests where its description put it, with a landing sound when it first
// arrives. Its buttons work while it moves. It has no hide animation of its
// own: it is removed from its scene, or fades out as every game dialog does.
class DialogMoving : public DialogQuarrix
{
public:
    static const char* const SOUND_DROPIN;
    // The animation group each drop-in runs in.
    static const char* const GROUP_MOVE_ON_SCREEN;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogMoving();
    ~DialogMoving() override;

    // The darkening when configured, then the drop-in; no show sound, no fade.
    void OnShow() override;

    // From 25 units above the window's top edge to the place the dialog is
    // at now, in 650 ms.
    void DropIn();
};
