/*
 * Holds the defaults of a node record and maps a token's position to the integer it fills. Both
 * Integer overloads share one lookup, which goes through the named members, then the power-up
 * weights, the colour lines and the speed-up lines. The map line parser writes through it, so this
 * order is the order of the numbers in the data file.
 */
#include "main/MapNodeData.h"

#include <iterator>

MapNodeData::MapNodeData()
    : m_Title("Placeholder Level"), m_NodeNumber(-1), m_X(-1), m_Y(-1), m_Type(-1), m_AestheticMode(-1), m_Lines(-1),
      m_Speed(-1), m_Colors(-1), m_StartRows(-1), m_Hidden(0), m_Secret(0), m_Reserved11(-1), m_CoinReward(-1),
      m_SecondaryObjectiveType(-1), m_SecondaryObjectiveGoal(-1),
      m_Reserved15(-1), m_PowerupWeights{}, m_ColorIncreaseLines{0, 0, 0}, m_SpeedUpLines{0, 0, 0, 0}
{
}

int* MapNodeData::Integer(int k) { return const_cast<int*>(static_cast<const MapNodeData*>(this)->Integer(k)); }

const int* MapNodeData::Integer(int k) const
{
    // Named members first, then the three arrays; together the integers in token order.
    static int MapNodeData::*const Named[] = {
        &MapNodeData::m_NodeNumber,
        &MapNodeData::m_X,
        &MapNodeData::m_Y,
        &MapNodeData::m_Type,
        &MapNodeData::m_AestheticMode,
        &MapNodeData::m_Lines,
        &MapNodeData::m_Speed,
        &MapNodeData::m_Colors,
        &MapNodeData::m_StartRows,
        &MapNodeData::m_Hidden,
        &MapNodeData::m_Secret,
        &MapNodeData::m_Reserved11,
        &MapNodeData::m_CoinReward,
        &MapNodeData::m_SecondaryObjectiveType,
        &MapNodeData::m_SecondaryObjectiveGoal,
        &MapNodeData::m_Reserved15,
    };
    static_assert(std::size(Named) + Powerups::WEIGHT_COUNT + 3 + 4 == INTEGER_COUNT, "every integer has a place");
    if (k < 0)
        return nullptr;
    const int named = static_cast<int>(std::size(Named));
    if (k < named)
        return &(this->*Named[k]);
    // From here k counts within the next group. With 10 weights, k = 27 becomes 11 after the named
    // members and 1 after the weights, which is the second colour line.
    k -= named;
    if (k < Powerups::WEIGHT_COUNT)
        return &m_PowerupWeights[k];
    k -= Powerups::WEIGHT_COUNT;
    const int colors = static_cast<int>(std::size(m_ColorIncreaseLines));
    if (k < colors)
        return &m_ColorIncreaseLines[k];
    k -= colors;
    if (k < static_cast<int>(std::size(m_SpeedUpLines)))
        return &m_SpeedUpLines[k];
    return nullptr;
}
