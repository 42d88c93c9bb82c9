#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace TZ2
{
namespace ParticleKit
{
enum eSpawnShape
{
    SPAWN_POINT = 0,
    SPAWN_LINE = 1,
    SPAWN_RECTANGLE = 2,
    SPAWN_CIRCLE = 3,
    SPAWN_RING = 4,
};

// One particle layer of an emitter as the file describes it. Angles are degrees,
// positive clockwise on screen (y down), 0 pointing along +x. Defaults are those of
// the file format.
struct Layer
{
    // Index into the file's textures; -1 draws plain coloured squares.
    int m_Texture = -1;
    int m_BlendSource = 4;
    int m_BlendDestination = 5;
    int m_MaxParticles = 100;

    int m_Burst = 0;
    double m_Rate = 0.0;
    double m_Duration = 1.0;
    bool m_Loop = false;

    eSpawnShape m_Shape = SPAWN_POINT;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    float m_Radius = 0.0f;
    float m_ShapeAngle = 0.0f;

    float m_Speed = 0.0f;
    float m_SpeedVariation = 0.0f;
    float m_Direction = 0.0f;
    float m_Spread = 0.0f;
    float m_GravityX = 0.0f;
    float m_GravityY = 0.0f;
    float m_Drag = 0.0f;

    float m_LifeMin = 1.0f;
    float m_LifeMax = 1.0f;

    float m_SizeStart = 16.0f;
    float m_SizeEnd = 16.0f;
    float m_SizeVariation = 0.0f;

    float m_Angle = 0.0f;
    float m_AngleVariation = 0.0f;
    float m_Spin = 0.0f;
    float m_SpinVariation = 0.0f;

    // Colour over life, sampled at 256 points from birth to death; bytes R, G, B, A.
    static const int COLOR_STEPS = 256;
    std::array<std::array<uint8_t, 4>, COLOR_STEPS> m_Colors;

    Layer()
    {
        for (auto& c : m_Colors)
            c = {255, 255, 255, 255};
    }

    bool IsTurned() const
    {
        return m_Angle != 0.0f || m_AngleVariation != 0.0f || m_Spin != 0.0f || m_SpinVariation != 0.0f;
    }
};

// A named emitter of a particle file: one or more layers drawn in order.
class Emitter
{
public:
    const std::string& GetName() const { return m_Name; }
    int GetNumLayers() const { return static_cast<int>(m_Layers.size()); }
    const Layer& GetLayer(int index) const { return m_Layers[index]; }

    std::string m_Name;
    std::vector<Layer> m_Layers;
};
} // namespace ParticleKit
} // namespace TZ2
