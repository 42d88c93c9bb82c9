/*
 * Holds the start point of a motion and passes computed positions to the writer; derived motions
 * decide where the node is at each tick.
 */
#include "modifier/ModifierLocation.h"

namespace TZ2
{
ModifierLocation::ModifierLocation(float startX, float startY, int duration, int repeatCount,
                                   const Distributor& distributor)
    : ModifierFraction(duration, repeatCount, distributor), m_StartX(startX), m_StartY(startY)
{
}

ModifierLocation::~ModifierLocation() = default;

void ModifierLocation::OnInitialize()
{
    ModifierFraction::OnInitialize();
    if (!(GetOptions() & OPTION_START_FROM_CURRENT))
        return;
    // If the client has gone, the start given at construction stays.
    if (SmartPtr<GameNode> node = GetClient())
        SetStartPosition(node->GetX(), node->GetY());
}

void ModifierLocation::SetStartPosition(float x, float y)
{
    m_StartX = x;
    m_StartY = y;
}

void ModifierLocation::SetPosition(float x, float y)
{
    SmartPtr<GameNode> node = GetClient();
    // The local node keeps the client alive until the writer returns; a gone client reaches the
    // writer as null.
    m_PositionWriter(node.get(), x, y, m_ApplyX, m_ApplyY);
}

void ModifierLocation::SetGameNodePosition(GameNode* node, float x, float y, bool applyX, bool applyY)
{
    if (!node)
        return;
    if (applyX)
        node->SetX(x);
    if (applyY)
        node->SetY(y);
}
} // namespace TZ2
