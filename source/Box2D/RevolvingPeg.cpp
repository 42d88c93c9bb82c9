/*
 * Moves the peg along its circle and draws its sprite at the body's position.
 */
#include "Box2D/RevolvingPeg.h"

#include <cmath>

RevolvingPeg::RevolvingPeg(const std::string& name) : Body(name) {}

RevolvingPeg::~RevolvingPeg() = default;

void RevolvingPeg::SetRevolveAnchor(float x, float y)
{
    m_RevolveAnchorX = x;
    m_RevolveAnchorY = y;
}

void RevolvingPeg::Step(float seconds)
{
    Body::Step(seconds);
    // The body's rotation is also its place on the circle: anchor (100, 50), radius 20 and new
    // angle 0 give (120, 50).
    const float angle = GetRotation() + m_RevolveSpeed;
    SetXForm(m_RevolveAnchorX + std::cos(angle) * m_RevolveRadius, m_RevolveAnchorY + std::sin(angle) * m_RevolveRadius,
             angle);
}

void RevolvingPeg::Render(TZ2::Graphics& graphics)
{
    Body::Render(graphics);
    if (!m_Sprite)
        return;
    m_Sprite->SetLocation(GetX(), GetY());
    m_Sprite->Render(graphics);
}
