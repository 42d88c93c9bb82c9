#pragma once

#include <deque>
#include <utility>
#include <vector>

#include "main/BoardModel.h"

// A random source that answers from a script and records the bounds asked,
// so that a rule's draws can be told exactly. An empty script answers the
// lower bound and 0.
class ScriptedRandomSource : public iRandomSource
{
public:
    int GetInt(int min, int max) override
    {
        m_IntBounds.emplace_back(min, max);
        if (m_Ints.empty())
            return min;
        const int value = m_Ints.front();
        m_Ints.pop_front();
        return value;
    }
    float NextFloat() override
    {
        ++m_FloatDraws;
        if (m_Floats.empty())
            return 0.0f;
        const float value = m_Floats.front();
        m_Floats.pop_front();
        return value;
    }

    std::deque<int> m_Ints;
    std::deque<float> m_Floats;
    std::vector<std::pair<int, int>> m_IntBounds;
    int m_FloatDraws = 0;
};
