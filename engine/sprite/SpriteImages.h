#pragma once

#include <memory>
#include <string>

namespace TZ2
{
class Image;

// How sprites find their images: through the application's resource manager
// (none without one), or from the light user value a script got from "getImage".
std::shared_ptr<Image> FindImage(const std::string& name, const std::string& section);
// A name found in any section, or a name and a section joined by a colon.
std::shared_ptr<Image> FindImage(const std::string& path);
// The image behind a light user value handed out by "getImage"; null gives none.
std::shared_ptr<Image> ImageFromScriptObject(void* address);
} // namespace TZ2
