#pragma once

#include <memory>
#include <string>

namespace TZ2
{
class Image;
class LuaVar;

// How sprites find their images: through the application's resource manager
// (none without one), or from the light user value a script got from "getImage".
std::shared_ptr<Image> FindImage(const std::string& name, const std::string& section);
// A name found in any section, or a name and a section joined by a colon.
std::shared_ptr<Image> FindImage(const std::string& path);
// The image behind a light user value handed out by "getImage"; null gives
// none, and so does any address that is not a live image.
std::shared_ptr<Image> ImageFromScriptObject(void* address);
// For a description table's key: the image the light user value stands for.
// False, after saying so on the diagnostic output, when the value is a
// stale image or another object; the caller then leaves the key aside.
bool ImageFromScriptValue(const LuaVar& value, const char* key, std::shared_ptr<Image>& out);
} // namespace TZ2
