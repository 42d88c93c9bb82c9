#pragma once

#include <string>

#include "Box2D/Body.h"
#include "Box2D/FactoryWorld.h"
#include "core/SmartPtr.h"

// A peg that travels on a circle by a fixed angle each physics step, turned
// by the angle of its place on the circle (positive: clockwise on screen).
// Its Box2D body is teleported, not driven, so it pushes the ball only
// through contact resolution. A decoration sprite moves and draws with it.
class RevolvingPeg : public Body, public FactoryWorld<RevolvingPeg>
{
public:
    explicit RevolvingPeg(const std::string& name);
    ~RevolvingPeg() override;

    // Pixels.
    void SetRevolveAnchor(float x, float y);
    void SetRevolveRadius(float radius) { m_RevolveRadius = radius; }
    // Radians per physics step.
    void SetRevolveSpeed(float speed) { m_RevolveSpeed = speed; }
    // Kept for the board builder.
    void SetOriginalRotation(float rotation) { m_OriginalRotation = rotation; }
    float GetRevolveAnchorX() const { return m_RevolveAnchorX; }
    float GetRevolveAnchorY() const { return m_RevolveAnchorY; }
    float GetRevolveRadius() const { return m_RevolveRadius; }
    float GetRevolveSpeed() const { return m_RevolveSpeed; }
    float GetOriginalRotation() const { return m_OriginalRotation; }
    void SetSprite(TZ2::SmartPtr<TZ2::Sprite> sprite) { m_Sprite = sprite; }
    TZ2::Sprite* GetSprite() const { return m_Sprite.get(); }

    void Step(float seconds) override;
    void Render(TZ2::Graphics& graphics) override;

protected:
    float m_RevolveAnchorX = 0.0f;
    float m_RevolveAnchorY = 0.0f;
    float m_RevolveRadius = 0.0f;
    float m_RevolveSpeed = 0.0f;
    float m_OriginalRotation = 0.0f;
    TZ2::SmartPtr<TZ2::Sprite> m_Sprite;
};
