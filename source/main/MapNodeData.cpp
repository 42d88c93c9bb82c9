#include "main/MapNodeData.h"

#include <iterator>

MapNodeData::MapNodeData()
    : m_Title("Placeholder Level"), m_NodeNumber(-1), m_X(-1), m_Y(-1), m_Type(-1), m_AestheticMode(-1), m_Lines(-1),
      m_Speed(-1), m_Colors(-1), m_StartRows(-1), m_Hidden(0), m_Secret(0), m_Reserved11(-1), m_CoinReward(-1),
      m_SecondaryObjectiveType(-1), m_SecondaryObjectiveGoal(-1), m_Reserved15(-1), m_ColorBombFrequency(0),
      m_SuperBombFrequency(0), m_HourglassFrequency(0), m_RowBombFrequency(0), m_RowColumnBombFrequency(0),
      m_GravityBombFrequency(0), m_ScrambleBombFrequency(0), m_WarpBombFrequency(0), m_ColorSwapperFrequency(0),
      m_ToughBlockFrequency(0), m_ColorIncreaseLines{0, 0, 0}, m_SpeedUpLines{0, 0, 0, 0}
{
}

int* MapNodeData::Integer(int k) { return const_cast<int*>(static_cast<const MapNodeData*>(this)->Integer(k)); }

const int* MapNodeData::Integer(int k) const
{
    // Named members first, then the two arrays; together the integers in token order.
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
        &MapNodeData::m_ColorBombFrequency,
        &MapNodeData::m_SuperBombFrequency,
        &MapNodeData::m_HourglassFrequency,
        &MapNodeData::m_RowBombFrequency,
        &MapNodeData::m_RowColumnBombFrequency,
        &MapNodeData::m_GravityBombFrequency,
        &MapNodeData::m_ScrambleBombFrequency,
        &MapNodeData::m_WarpBombFrequency,
        &MapNodeData::m_ColorSwapperFrequency,
        &MapNodeData::m_ToughBlockFrequency,
    };
    const int named = static_cast<int>(std::size(Named));
    const int colors = static_cast<int>(std::size(m_ColorIncreaseLines));
    const int speeds = static_cast<int>(std::size(m_SpeedUpLines));
    static_assert(std::size(Named) + 3 + 4 == INTEGER_COUNT, "33 integers");
    if (k < 0)
        return nullptr;
    if (k < named)
        return &(this->*Named[k]);
    if (k < named + colors)
        return &m_ColorIncreaseLines[k - named];
    if (k < named + colors + speeds)
        return &m_SpeedUpLines[k - named - colors];
    return nullptr;
}
