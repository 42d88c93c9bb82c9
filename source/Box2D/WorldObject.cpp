/*
 * Creates the sprite without a world; InitWorld supplies one afterwards.
 */
#include "Box2D/WorldObject.h"

WorldObject::WorldObject(const std::string& name) : TZ2::Sprite(0.0f, 0.0f) { SetName(name); }

WorldObject::~WorldObject() = default;

void WorldObject::InitWorld(World* world) { m_World = world; }
