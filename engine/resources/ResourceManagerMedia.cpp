// The typed fetches of fonts, sounds, music streams, particle libraries and scripts.
#include "graphics/BitmapFont.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceScript.h"

namespace TZ2
{
std::shared_ptr<BitmapFont> ResourceManager::GetFont(const std::string& name, const std::string& section)
{
    return GetResourceAs<BitmapFont>(name, section);
}

std::shared_ptr<BitmapFont> ResourceManager::GetFont(const std::string& path) { return GetResourceAs<BitmapFont>(path); }

std::shared_ptr<ResourceScript> ResourceManager::GetScript(const std::string& name, const std::string& section)
{
    return GetResourceAs<ResourceScript>(name, section);
}

std::shared_ptr<ResourceScript> ResourceManager::GetScript(const std::string& path)
{
    return GetResourceAs<ResourceScript>(path);
}
} // namespace TZ2
