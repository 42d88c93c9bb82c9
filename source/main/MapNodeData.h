#pragma once

#include "core/UTF8String.h"
#include "main/Powerups.h"

// The quest level record of one map node: where the node sits, what kind it
// is, and for a challenge everything the play scene and the board need to set
// the level up. A plain value, copied freely. The map line parser fills
// integer k from token k (see Integer) and the title from token 33.
struct MapNodeData
{
    // 16 named numbers, the power-ups' draw weights, 3 colour lines and 4 speed
    // lines: 33 today.
    static const int INTEGER_COUNT = 16 + Powerups::WEIGHT_COUNT + 3 + 4;

    MapNodeData();

    // Integer k, 0..32, in the order below; null outside that range.
    int* Integer(int k);
    const int* Integer(int k) const;

    TZ2::UTF8String m_Title;
    int m_NodeNumber; // counted from 1 within the land
    int m_X;          // position on the land map, in pixels
    int m_Y;
    int m_Type;          // an eMapNodeType
    int m_AestheticMode; // the play scene's block look
    int m_Lines;         // -1: the board's default
    int m_Speed;
    int m_Colors;
    int m_StartRows;
    int m_Hidden; // 1: not shown on the map
    int m_Secret; // 1: not shown either, and its bonus goal is hidden
    int m_Reserved11;
    int m_CoinReward;
    int m_SecondaryObjectiveType; // bonus goal kind, 0 none
    int m_SecondaryObjectiveGoal;
    int m_Reserved15;
    // Power-up draw weights, by a power-up row's weight index.
    int m_PowerupWeights[Powerups::WEIGHT_COUNT];
    // Line counts at which a colour is added, and at which the feed speeds up; below 1 never.
    int m_ColorIncreaseLines[3];
    int m_SpeedUpLines[4];
};
