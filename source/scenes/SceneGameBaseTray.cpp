// The play scene's power-up tray. Until the tray is built, nothing is held.
#include "scenes/SceneGameBase.h"

#include "main/BlockSprite.h"

void SceneGameBase::CreatePowerupTray() {}

void SceneGameBase::InitializePowerupTray() {}

void SceneGameBase::SetPowerupTrayInventory() { InitializePowerupTray(); }

void SceneGameBase::CommunicateTrayPowerupClick(int) {}

int SceneGameBase::GetPowerupTrayClickedType() { return m_HeldTrayType; }

void SceneGameBase::ResetPowerupTrayClickedType()
{
    m_HeldTrayType = -1;
    if (m_HeldBlock)
        m_HeldBlock->SetVisible(false);
}

void SceneGameBase::PutPlaceablePowerupBack() { ResetPowerupTrayClickedType(); }

void SceneGameBase::AddTraySprite(int) {}

void SceneGameBase::RemovePowerupTraySprite() {}

void SceneGameBase::ReorganizeTrayPowerups() {}
