#pragma once

#include <string>

#include "Box2D/Body.h"
#include "core/SmartPtr.h"

// The pachinko ball: the ball side of every routed contact. Its speed is held
// to the world setting ballSpeedMax once per step; it is moved only with
// SetLocation, which stops it. What the player sees is its ball sprite.
class Ball : public Body
{
public:
    explicit Ball(const std::string& name);
    ~Ball() override;

    // Draws the ball sprite at the ball's place, when there is one.
    virtual void RenderBall(TZ2::Graphics& graphics);
    // The radius in metres of the first fixture (a circle); 0 without one.
    float GetRadius() const;
    int GetBallType() const { return m_BallType; }
    TZ2::Sprite* GetBallSprite() const { return m_BallSprite.get(); }

    // Places the ball at angle 0, stopped and asleep.
    void SetLocation(float x, float y) override;
    // Only the sprite moves; the next drawing puts it back where the ball is.
    void SetX(float x) override;
    void SetY(float y) override;
    void SetVisible(bool visible) override;
    void Tick(int) override {}
    // Body's step, then the speed limit (before Box2D integrates the step).
    void Step(float seconds) override;

protected:
    TZ2::SmartPtr<TZ2::Sprite> m_BallSprite;
    int m_BallType = -1;
};
