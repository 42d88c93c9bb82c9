#pragma once

#include <cstdint>

#include "main/BoardModel.h"

// A seeded generator that folds every bound asked and every answer into a
// hash, so that a draw's order and its random numbers are pinned together.
class HashingRandomSource : public iRandomSource
{
public:
    explicit HashingRandomSource(uint32_t seed) : m_State(seed) {}
    int GetInt(int min, int max) override
    {
        m_State = m_State * 1664525u + 1013904223u;
        const int value = min + static_cast<int>((m_State >> 8) % static_cast<uint32_t>(max - min));
        Fold(min);
        Fold(max);
        Fold(value);
        return value;
    }
    float NextFloat() override
    {
        Fold(-1);
        return 0.0f;
    }
    void Fold(int value) { m_Hash = (m_Hash ^ static_cast<uint32_t>(value)) * 16777619u; }

    uint32_t m_State;
    uint32_t m_Hash = 2166136261u;
};
