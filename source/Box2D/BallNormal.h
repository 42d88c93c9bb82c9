#pragma once

#include <string>

#include "Box2D/Ball.h"
#include "Box2D/FactoryWorld.h"

// The pachinko's ball, drawn with the image "BALL" of the section "scenepachinko".
class BallNormal : public Ball, public FactoryWorld<BallNormal>
{
public:
    explicit BallNormal(const std::string& name = "BallNormal");

    using Ball::InitWorld;
    // Body's, then the ball sprite, anchored at its centre.
    void InitWorld(World* world, TZ2::AbstractProperty* description) override;
    void Render(TZ2::Graphics& graphics) override;
};
