#pragma once

#include <memory>
#include <string>

#include "modifier/ModifierFraction.h"

namespace TZ2
{
class ParticleLibrary;

// Starts a particle effect on its client at the end of every run: a step of
// duration d and n runs starts n effects, at d, 2d, ... nd milliseconds (with
// duration 0, one on the first tick). The effects stay as children of the
// client when the step ends.
class ModifierParticles : public ModifierFraction
{
public:
    // Offsets are the effect's position in the client's coordinates.
    ModifierParticles(std::shared_ptr<ParticleLibrary> library, const std::string& emitter, float offsetX,
                      float offsetY, int duration, int repeatCount);
    ModifierParticles(std::shared_ptr<ParticleLibrary> library, int emitter, float offsetX, float offsetY,
                      int duration, int repeatCount);
    // Emitter 0.
    ModifierParticles(std::shared_ptr<ParticleLibrary> library, float offsetX, float offsetY, int duration,
                      int repeatCount);
    ~ModifierParticles() override;

    void OnDurationEnded(bool last) override;
    std::string ToString() const override;

    const std::string& GetEmitterName() const { return m_EmitterName; }

private:
    float m_OffsetX;
    float m_OffsetY;
    std::shared_ptr<ParticleLibrary> m_Library;
    std::string m_EmitterName;
};
} // namespace TZ2
