// The typed fetches of fonts, sounds, music streams, particle libraries and scripts.
#include "graphics/BitmapFont.h"
#include "particles/ParticleLibrary.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceScript.h"
#include "sound/Sound.h"
#include "sound/SoundStream.h"

namespace TZ2
{
// GetResourceAs casts with dynamic_pointer_cast, which needs the complete product type. The
// manager's header only declares BitmapFont, so this fetch is defined where the font's header is
// included; the other kinds here follow the same rule.
std::shared_ptr<BitmapFont> ResourceManager::GetFont(const std::string& name, const std::string& section)
{
    return GetResourceAs<BitmapFont>(name, section);
}

std::shared_ptr<BitmapFont> ResourceManager::GetFont(const std::string& path)
{
    return GetResourceAs<BitmapFont>(path);
}

std::shared_ptr<Sound> ResourceManager::GetSound(const std::string& name, const std::string& section)
{
    // The name of a resource of another kind gives the same empty pointer as a missing one, though
    // GetResource has already fetched it by the time the cast fails.
    return GetResourceAs<Sound>(name, section);
}

std::shared_ptr<Sound> ResourceManager::GetSound(const std::string& path) { return GetResourceAs<Sound>(path); }

std::shared_ptr<SoundStream> ResourceManager::GetStream(const std::string& name, const std::string& section)
{
    return GetResourceAs<SoundStream>(name, section);
}

std::shared_ptr<SoundStream> ResourceManager::GetStream(const std::string& path)
{
    return GetResourceAs<SoundStream>(path);
}

std::shared_ptr<ParticleLibrary> ResourceManager::GetParticleLibrary(const std::string& name,
                                                                     const std::string& section)
{
    return GetResourceAs<ParticleLibrary>(name, section);
}

std::shared_ptr<ParticleLibrary> ResourceManager::GetParticleLibrary(const std::string& path)
{
    return GetResourceAs<ParticleLibrary>(path);
}

std::shared_ptr<ResourceScript> ResourceManager::GetScript(const std::string& name, const std::string& section)
{
    // The cast is to the resource class itself, so the caller shares the very object the section
    // holds, not something built from it.
    return GetResourceAs<ResourceScript>(name, section);
}

std::shared_ptr<ResourceScript> ResourceManager::GetScript(const std::string& path)
{
    return GetResourceAs<ResourceScript>(path);
}
} // namespace TZ2
