/*
 * Adds a new, already playing particle effect to the client each time the base class reports the
 * end of a run. The constructors funnel into the one taking an emitter name, so an index is turned
 * into a name once, at construction, and later runs use the stored name.
 */
#include "modifier/ModifierParticles.h"

#include "particles/ParticleLibrary.h"
#include "sprite/ParticleEffect.h"

namespace TZ2
{
namespace
{
// Without a library the name is empty, so construction by index does not dereference null.
std::string EmitterName(const std::shared_ptr<ParticleLibrary>& library, int index)
{
    return library ? library->GetEmitterName(index) : std::string();
}
} // namespace

ModifierParticles::ModifierParticles(std::shared_ptr<ParticleLibrary> library, const std::string& emitter,
                                     float offsetX, float offsetY, int duration, int repeatCount)
    : ModifierFraction(duration, repeatCount, Distributor()), m_OffsetX(offsetX), m_OffsetY(offsetY),
      m_Library(std::move(library)), m_EmitterName(emitter)
{
}

// The library is copied on, not moved, because EmitterName reads it in the same argument list,
// whose evaluation order is unspecified.
ModifierParticles::ModifierParticles(std::shared_ptr<ParticleLibrary> library, int emitter, float offsetX,
                                     float offsetY, int duration, int repeatCount)
    : ModifierParticles(library, EmitterName(library, emitter), offsetX, offsetY, duration, repeatCount)
{
}

ModifierParticles::ModifierParticles(std::shared_ptr<ParticleLibrary> library, float offsetX, float offsetY,
                                     int duration, int repeatCount)
    : ModifierParticles(library, 0, offsetX, offsetY, duration, repeatCount)
{
}

ModifierParticles::~ModifierParticles() = default;

// The argument is ignored: the last run starts an effect like the others.
void ModifierParticles::OnDurationEnded(bool)
{
    SmartPtr<GameNode> client = GetClient();
    if (!client)
        return;
    SmartPtr<ParticleEffect> effect(new ParticleEffect(m_Library, m_EmitterName));
    effect->SetLocation(m_OffsetX, m_OffsetY);
    effect->Play();
    client->AddChild(effect.get());
}

std::string ModifierParticles::ToString() const
{
    return ModifierFraction::ToString() + "Lib: " + (m_Library ? m_Library->ToString() : std::string("NULL")) +
           " Emitter: " + m_EmitterName;
}
} // namespace TZ2
