/*
 * Carries a requested turn over to the physics step, where Body's own step runs first and the
 * request is then spent.
 */
#include "Box2D/Latch.h"

void Latch::InitWorld(World* world, TZ2::AbstractProperty* description)
{
    Body::InitWorld(world, description);
    SetExtinct(false);
}

void Latch::Step(float seconds)
{
    Body::Step(seconds);
    if (m_PendingMove == MOVE_OPEN)
        SetRotation(m_OpenRotation);
    else if (m_PendingMove == MOVE_CLOSE)
        SetRotation(m_ClosedRotation);
    m_PendingMove = MOVE_NONE;
}
