/*
 * Passes a left press inside the button to the current board host, if there is one, as a click on
 * the button's block type.
 */
#include "main/EditorBlockTypeButton.h"

#include "input/MouseMessageData.h"
#include "main/iBoardHost.h"

EditorBlockTypeButton::EditorBlockTypeButton(int palette) : PowerupTraySprite(palette) {}

EditorBlockTypeButton::~EditorBlockTypeButton() = default;

bool EditorBlockTypeButton::OnMouseLeftDown(const TZ2::MouseMessageData& data)
{
    if (IsInside(data.x, data.y))
        if (iBoardHost* scene = Host())
            scene->CommunicateTrayPowerupClick(GetType());
    return false;
}
