/*
 * Builds the ball in two steps, physics through Body::InitWorld and then a centre-anchored sprite.
 * Drawing keeps that order: Body::Render first syncs with the physics, then RenderBall runs.
 * Without a resource manager the sprite gets a null image.
 */
#include "Box2D/BallNormal.h"

#include "framework/Application.h"
#include "graphics/Image.h"
#include "resources/ResourceManager.h"
#include "utils/Services.h"

BallNormal::BallNormal(const std::string& name) : Ball(name) { m_BallType = 1; }

void BallNormal::InitWorld(World* world, TZ2::AbstractProperty* description)
{
    Body::InitWorld(world, description);
    std::shared_ptr<TZ2::Image> image;
    if (TZ2::ResourceManager* resources = Resources())
        image = resources->GetImage("BALL", "scenepachinko");
    m_BallSprite = new TZ2::Sprite(0.0f, 0.0f, image);
    m_BallSprite->SetAnchorPoint(TZ2::ANCHOR_CENTER);
}

void BallNormal::Render(TZ2::Graphics& graphics)
{
    Body::Render(graphics);
    RenderBall(graphics);
}
