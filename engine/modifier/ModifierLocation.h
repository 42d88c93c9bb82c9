#pragma once

#include "modifier/ModifierFraction.h"

namespace TZ2
{
// A timed motion of its client node, written in the parent's coordinates
// through a replaceable position writer, per switched-on axis.
class ModifierLocation : public ModifierFraction
{
public:
    // Called with the client (null once it has gone), the position and the axis switches.
    typedef void (*PositionWriter)(GameNode* node, float x, float y, bool applyX, bool applyY);

    ModifierLocation(float startX, float startY, int duration, int repeatCount, const Distributor& distributor);
    ~ModifierLocation() override;

    // Takes the start from the node when the step starts from where the node is.
    void OnInitialize() override;
    // The length of the motion; the duration does not depend on it.
    virtual float GetDelta() const = 0;

    void SetStartPosition(float x, float y);
    // Hands the position to the writer with the client, held while it writes.
    void SetPosition(float x, float y);
    // The default writer: SetX, then SetY, each when switched on; nothing without a node.
    static void SetGameNodePosition(GameNode* node, float x, float y, bool applyX, bool applyY);

    void SetPositionWriter(PositionWriter writer) { m_PositionWriter = writer ? writer : &SetGameNodePosition; }
    PositionWriter GetPositionWriter() const { return m_PositionWriter; }
    void SetApplyX(bool apply) { m_ApplyX = apply; }
    void SetApplyY(bool apply) { m_ApplyY = apply; }
    bool GetApplyX() const { return m_ApplyX; }
    bool GetApplyY() const { return m_ApplyY; }
    float GetStartX() const { return m_StartX; }
    float GetStartY() const { return m_StartY; }

protected:
    float m_StartX;
    float m_StartY;
    bool m_ApplyX = true;
    bool m_ApplyY = true;
    PositionWriter m_PositionWriter = &SetGameNodePosition;
};
} // namespace TZ2
