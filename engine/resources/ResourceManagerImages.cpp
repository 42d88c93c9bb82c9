// The typed fetches of the image and mask kinds.
#include "graphics/Image.h"
#include "graphics/Mask.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"

namespace TZ2
{
namespace
{
std::shared_ptr<Image> FirstImage(const std::shared_ptr<ResourceImage>& resource)
{
    // The typed fetch gives null for a missing resource or one of another kind. The emptiness test
    // must come before begin() is dereferenced, which is undefined on an empty container.
    if (!resource || resource->GetImages().empty())
        return std::shared_ptr<Image>();
    return resource->GetImages().begin()->second;
}
} // namespace

std::shared_ptr<Image> ResourceManager::GetImage(const std::string& name, const std::string& section)
{
    return FirstImage(GetResourceAs<ResourceImage>(name, section));
}

std::shared_ptr<Image> ResourceManager::GetImage(const std::string& path)
{
    return FirstImage(GetResourceAs<ResourceImage>(path));
}

std::shared_ptr<Mask> ResourceManager::GetMask(const std::string& name, const std::string& section)
{
    // Unlike GetImage, the product is cast straight to the wanted type, with no image container in
    // between.
    return GetResourceAs<Mask>(name, section);
}

std::shared_ptr<Mask> ResourceManager::GetMask(const std::string& path) { return GetResourceAs<Mask>(path); }
} // namespace TZ2
