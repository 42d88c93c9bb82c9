#pragma once

#include "main/PowerupTraySprite.h"

// One button of the puzzle editor's palette: a tray slot showing a block
// type. A press inside it hands the type to the current play scene, which
// selects it on the editor board; the press goes on to the listeners behind it.
class EditorBlockTypeButton : public PowerupTraySprite
{
public:
    // The palette the button's block is drawn in.
    explicit EditorBlockTypeButton(int palette);
    ~EditorBlockTypeButton() override;

    // Never consumed.
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;
};
