#pragma once

#include <memory>

#include "sprite/Sprite.h"

// A marker in the pachinko's scene description where a revolving peg goes,
// with the circle it travels on. Made from a script table it stays a plain
// sprite's defaults.
class RevolvingPegSprite : public TZ2::Sprite
{
public:
    RevolvingPegSprite() = default;

    // Builds markers for the object factory ("RevolvingPegSprite").
    static std::shared_ptr<TZ2::Factory> Factory();

    // The sprite's values, then "speed", "revolveRadius", "revolveAnchorX"
    // and "revolveAnchorY" where present; one that is no finite number in
    // range is named on stderr and makes the marker unusable.
    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar&) override {}

    // Pixels, and radians per physics step.
    float GetRevolveAnchorX() const { return m_RevolveAnchorX; }
    float GetRevolveAnchorY() const { return m_RevolveAnchorY; }
    float GetRevolveRadius() const { return m_RevolveRadius; }
    float GetRevolveSpeed() const { return m_RevolveSpeed; }
    // False when a value of the circle was refused: no peg is built here.
    bool IsUsable() const { return m_Usable; }

protected:
    float m_RevolveAnchorX = 0.0f;
    float m_RevolveAnchorY = 0.0f;
    float m_RevolveRadius = 0.0f;
    float m_RevolveSpeed = 0.0f;
    bool m_Usable = true;
};
