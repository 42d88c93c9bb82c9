/*
 * Places, draws and speed-limits a physics body whose picture is a separate sprite. Positions
 * arrive in sprite units and are scaled to metres for Box2D; the ball sprite catches up at the
 * next RenderBall.
 */
#include "Box2D/Ball.h"

#include "Box2D/PhysicsUnits.h"
#include "Box2D/WorldDefaults.h"

Ball::Ball(const std::string& name) : Body(name) {}

Ball::~Ball() = default;

void Ball::RenderBall(TZ2::Graphics& graphics)
{
    if (!m_BallSprite)
        return;
    m_BallSprite->SetLocation(GetX(), GetY());
    m_BallSprite->Render(graphics);
}

float Ball::GetRadius() const
{
    if (m_Shapes.empty())
        return 0.0f;
    return m_Shapes.front()->GetShape()->m_radius;
}

void Ball::SetLocation(float x, float y)
{
    Sprite::SetX(x);
    Sprite::SetY(y);
    // Without a movable body only the sprite position changes.
    if (b2Body* body = MovableBody())
    {
        body->SetTransform(b2Vec2(x * PIXELS_TO_METRES, y * PIXELS_TO_METRES), 0.0f);
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        body->SetAngularVelocity(0.0f);
        body->SetAwake(false);
    }
}

void Ball::SetX(float x) { Sprite::SetX(x); }

void Ball::SetY(float y) { Sprite::SetY(y); }

void Ball::SetVisible(bool visible)
{
    Body::SetVisible(visible);
    if (m_BallSprite)
        m_BallSprite->SetVisible(visible);
}

void Ball::Step(float seconds)
{
    Body::Step(seconds);
    if (!m_Body)
        return;
    const b2Vec2 velocity = m_Body->GetLinearVelocity();
    const float speed = velocity.Length();
    // Scaling the whole vector keeps its direction: with a limit of 10, (12, 16) has speed 20 and
    // becomes (6, 8).
    if (speed > g_BallSpeedMax && speed > 0.0f)
        m_Body->SetLinearVelocity((g_BallSpeedMax / speed) * velocity);
}
