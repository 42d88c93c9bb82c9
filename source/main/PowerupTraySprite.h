#pragma once

#include <memory>

#include "core/SmartPtr.h"
#include "input/iInputListener.h"
#include "main/BlockSprite.h"
#include "sprite/HitMask.h"

class NumberLabel;

// A slot of the play scene's power-up tray: a block showing the power-up with
// the player's count under it. It greys out when it cannot be used; a press
// on its block shape hands its type to the play scene, which then lets the
// player place the power-up. The scene sets the count; the slot never lowers it.
class PowerupTraySprite : public BlockSprite, public TZ2::iInputListener, public TZ2::iHitMask
{
public:
    // Builds slots of palette 0; the game builds its slots directly.
    static std::shared_ptr<TZ2::Factory> Factory();

    // The block type is given afterwards with SetType.
    explicit PowerupTraySprite(int palette = 0);
    ~PowerupTraySprite() override;

    // ---- Node, listener and hit mask ----
    // The sprite's keys only.
    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // Inside the block image's shape, and on the hit mask when that is on.
    bool IsInside(float x, float y) override;
    bool HandlesInput() const override { return true; }
    // The first frame of the slot's own image; none without one.
    std::shared_ptr<TZ2::ImageFrame> GetHitMaskFrame() const override;
    // Consumed only when no power-up waits to be placed, the press is inside,
    // and the slot is active with a count above 0.
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;

    // ---- Slot ----
    // Active exactly when the count is above 0.
    void SetInventoryCount(int count);
    int GetInventoryCount() const { return m_InventoryCount; }
    // A power-up type of the table shows its active or its grey frame; any
    // other type is kept.
    void SetActive(bool active);
    bool IsActive() const { return m_Active; }
    // The count's font, alpha, number and visibility from the count and the active flag.
    void UpdateInventoryNumber();
    bool IsPicked() const { return m_Picked; }
    NumberLabel* GetCountLabel() const { return m_CountLabel.get(); }

protected:
    int m_InventoryCount = 3;
    bool m_Picked = false;
    bool m_Active = true;
    TZ2::SmartPtr<NumberLabel> m_CountLabel;
};
