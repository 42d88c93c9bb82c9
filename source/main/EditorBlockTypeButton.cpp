#include "main/EditorBlockTypeButton.h"

#include "input/MouseMessageData.h"
#include "scenes/SceneGameBase.h"

EditorBlockTypeButton::EditorBlockTypeButton(int palette) : PowerupTraySprite(palette) {}

EditorBlockTypeButton::~EditorBlockTypeButton() = default;

bool EditorBlockTypeButton::OnMouseLeftDown(const TZ2::MouseMessageData& data)
{
    if (IsInside(data.x, data.y))
        if (SceneGameBase* scene = SceneGameBase::GetCurrent())
            scene->CommunicateTrayPowerupClick(GetType());
    return false;
}
