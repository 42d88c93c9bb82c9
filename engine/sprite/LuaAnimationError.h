#pragma once

#include <stdexcept>
#include <string>

namespace TZ2
{
// A step table that cannot be read (a word not in its list, a value that is
// no engine object). Thrown while a script animation step is built, and
// turned into a Lua error by the script function once every native object of
// the call is gone: a Lua error unwinds without running destructors.
class LuaAnimationError : public std::runtime_error
{
public:
    explicit LuaAnimationError(const std::string& message) : std::runtime_error(message) {}
};
} // namespace TZ2
