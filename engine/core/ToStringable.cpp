/*
 * Builds the class name and address that identify an object in diagnostic text, demangling the
 * runtime type's name and then cutting known prefixes off its front.
 */
#include "core/ToStringable.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "core/Utils.h"

namespace TZ2
{
namespace
{
std::string Demangle(const char* name)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // A name that cannot be demangled is returned as it came.
    if (status != 0 || !demangled)
        return name;
    std::string result(demangled);
    // The demangler allocates its result with malloc, so it is copied first and then released with
    // free.
    std::free(demangled);
    return result;
}

void StripPrefix(std::string& text, const char* prefix)
{
    const std::string::size_type length = std::char_traits<char>::length(prefix);
    if (text.compare(0, length, prefix) == 0)
        text.erase(0, length);
}
} // namespace

std::string ClassNameOf(const std::type_info& type)
{
    std::string name = Demangle(type.name());
    StripPrefix(name, "class ");
    // Prefixes match only at the front, so "class " has to go before this one: "class TZ2::iTask"
    // becomes "TZ2::iTask", then "iTask".
    StripPrefix(name, "TZ2::");
    return name;
}

ToStringable::~ToStringable() = default;

std::string ToStringable::ClassName() const { return ClassNameOf(typeid(*this)); }

std::string ToStringable::ToString() const
{
    // The address of the whole object, not of this base within it.
    return Utils::Printf("%s %s ", ClassName().c_str(), Utils::ToPointerString(dynamic_cast<const void*>(this)).c_str());
}

std::string ToStringable::ToStringShort() const
{
    return Utils::Printf("%s %s", ClassName().c_str(), Utils::ToPointerString(dynamic_cast<const void*>(this)).c_str());
}
} // namespace TZ2
