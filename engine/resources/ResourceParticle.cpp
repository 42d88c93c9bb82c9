/*
 * Loads one particle file into a fresh library tied to the media context's particle manager and
 * hands that library out as the resource. Both outcomes, loaded or failed, end in SetFinished.
 */
#include "resources/ResourceParticle.h"

#include "core/ObjectFactory.h"
#include "resources/MediaContext.h"
#include "io/FileUtils.h"
#include "particles/ParticleLibrary.h"
#include "particles/ParticleManager.h"

namespace TZ2
{
ResourceParticle::ResourceParticle() = default;

ResourceParticle::~ResourceParticle() = default;

void ResourceParticle::Load(ResourceManager*)
{
    std::shared_ptr<MediaContext> context = GetMediaContext();
    ParticleManager* manager = context ? context->GetParticleManager().get() : nullptr;
    // Made before the file is looked for, so GetResource is not empty even after a failed load.
    // With no media context the library gets a null manager.
    m_Library = std::make_shared<ParticleLibrary>(manager);
    if (!FileExists(m_File))
    {
        SetError(RESOURCE_ERROR_FILE_NOT_FOUND);
    }
    else
    {
        ArchiveFlags flags = m_ArchiveType;
        if (m_Library->LoadLibrary(m_File, flags) < 0)
            SetError(RESOURCE_ERROR_UNSPECIFIED);
    }
    SetFinished();
}

std::shared_ptr<BaseObject> ResourceParticle::GetResource() { return m_Library; }

void ResourceParticle::FreeResource()
{
    ResourceObject::FreeResource();
    m_Library.reset();
}

std::shared_ptr<SharedFactory> ResourceParticle::Factory()
{
    return std::make_shared<ObjectSharedFactory<ResourceParticle>>();
}
} // namespace TZ2
