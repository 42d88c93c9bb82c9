#pragma once

#include <string>

#include "Box2D/World.h"
#include "core/SmartPtr.h"
#include "sprite/Sprite.h"

// A sprite that belongs to a physics world; it keeps the world alive.
class WorldObject : public TZ2::Sprite
{
public:
    // At (0, 0) without an image.
    explicit WorldObject(const std::string& name);
    ~WorldObject() override;

    WorldObject(const WorldObject&) = delete;
    WorldObject& operator=(const WorldObject&) = delete;

    virtual void InitWorld(World* world);
    virtual void InitBox2D() {}
    virtual void KillWorld() {}
    virtual void KillBox2D() {}

    World* GetWorld() const { return m_World.get(); }

protected:
    TZ2::SmartPtr<World> m_World;
};
