#pragma once

#include <string>

#include "Box2D/Body.h"
#include "Box2D/FactoryWorld.h"

// The launcher's gate: it turns to its open or closed angle at the next
// physics step after the request; a later request before that step wins.
class Latch : public Body, public FactoryWorld<Latch>
{
public:
    explicit Latch(const std::string& name) : Body(name) {}

    using Body::InitWorld;
    // Body's, and the latch is never extinct afterwards.
    void InitWorld(World* world, TZ2::AbstractProperty* description) override;

    // Radians.
    void SetOpenRotation(float rotation) { m_OpenRotation = rotation; }
    void SetClosedRotation(float rotation) { m_ClosedRotation = rotation; }
    void Open() { m_PendingMove = MOVE_OPEN; }
    void Close() { m_PendingMove = MOVE_CLOSE; }
    int GetPendingMove() const { return m_PendingMove; }

    void Step(float seconds) override;
    void Tick(int) override {}

    enum
    {
        MOVE_NONE = 0,
        MOVE_OPEN = 1,
        MOVE_CLOSE = 2,
    };

protected:
    float m_OpenRotation = 0.0f;
    float m_ClosedRotation = 0.0f;
    int m_PendingMove = MOVE_NONE;
};
