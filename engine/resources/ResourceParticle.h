#pragma once

#include <memory>

#include "resources/ResourceObject.h"

namespace TZ2
{
class ParticleLibrary;
class SharedFactory;

// The resource kind "Particle": one particle file loaded into a library of the
// application's particle manager.
class ResourceParticle : public ResourceObject
{
public:
    ResourceParticle();
    ~ResourceParticle() override;

    void Load(ResourceManager* manager) override;
    std::shared_ptr<BaseObject> GetResource() override;
    void FreeResource() override;

    const std::shared_ptr<ParticleLibrary>& GetLibrary() const { return m_Library; }

    static std::shared_ptr<SharedFactory> Factory();

private:
    std::shared_ptr<ParticleLibrary> m_Library;
};
} // namespace TZ2
