#pragma once

#include <string>
#include <vector>

#include "node/GameNode.h"

// A game node that reports what happens to it: its count, its ticks and its
// destruction (into a shared log, so tests can check the order of releases).
// It may have an own box of width by height at its origin.
class TestNode : public TZ2::GameNode
{
public:
    explicit TestNode(const std::string& name = std::string(), std::vector<std::string>* log = nullptr)
        : GameNode(name), m_Log(log)
    {
        ++s_Alive;
    }
    TestNode(const TestNode& other) : GameNode(other), m_Log(other.m_Log), m_Width(other.m_Width), m_Height(other.m_Height)
    {
        ++s_Alive;
    }
    ~TestNode() override
    {
        --s_Alive;
        if (m_Log)
            m_Log->push_back("~" + GetName());
    }

    int Count() const { return m_Count; }

    void Tick(int ms) override
    {
        m_Ticks.push_back(ms);
        if (m_Log)
            m_Log->push_back("tick " + GetName());
    }

    void SetBox(float width, float height)
    {
        m_Width = width;
        m_Height = height;
    }

    // The box's corners mapped by the parent's matrix and the node's own.
    TZ2::Region_t<float> CalculateOwnBoundingBox(const TZ2::Matrix3x3& m) const override;

    std::vector<int> m_Ticks;
    std::vector<std::string>* m_Log;
    float m_Width = 0.0f;
    float m_Height = 0.0f;

    // Test nodes alive in this process.
    static int s_Alive;
};
