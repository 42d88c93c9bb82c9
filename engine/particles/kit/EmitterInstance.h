#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/kit/Emitter.h"
#include "particles/kit/KitRandom.h"

namespace TZ2
{
namespace ParticleKit
{
struct FileContent;
struct LibraryContext;
struct TextureSet;

// A running emitter. Times are emitter time in seconds, starting at 0. Each frame the
// owner calls Move, then Prepare, then Render.
class EmitterInstance
{
public:
    EmitterInstance(std::shared_ptr<LibraryContext> context, std::shared_ptr<const FileContent> content,
                    std::shared_ptr<TextureSet> textures, const Emitter* emitter, uint64_t seed);

    // Ages the particles to time t, moves them by dt and removes those whose life is over.
    void Move(float t, float dt);
    // Places the emitter at (x, y, z) and, when emitNew is set, emits what the emitter
    // produces from the previous Prepare (or time 0) up to t, moving along the way from
    // the previous position. Without emitNew that stretch of time emits nothing.
    void Prepare(float t, float dt, float x, float y, float z, bool emitNew);
    // Draws the particles through the library's device.
    void Render();

    bool HasParticles() const;
    int GetNumParticles() const;

    const Emitter& GetEmitter() const { return *m_Emitter; }

private:
    struct Particle
    {
        float x, y, z;
        float vx, vy;
        float birth;
        float life;
        float sizeStart, sizeEnd;
        float angle; // radians at birth
        float spin;  // radians per second
    };

    void Emit(int layerIndex, double from, float t, const float from3[3], const float to3[3]);
    void Spawn(const Layer& layer, std::vector<Particle>& particles, double birth, float t, const float position[3]);
    void RenderLayer(int layerIndex);

    std::shared_ptr<LibraryContext> m_Context;
    std::shared_ptr<const FileContent> m_Content;
    std::shared_ptr<TextureSet> m_Textures;
    const Emitter* m_Emitter;
    KitRandom m_Random;

    std::vector<std::vector<Particle>> m_Particles; // one list per layer, oldest first
    std::vector<double> m_Births;                   // scratch for Prepare
    double m_EmittedUntil = 0.0;
    float m_Time = 0.0f;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    bool m_Placed = false;
};
} // namespace ParticleKit
} // namespace TZ2
