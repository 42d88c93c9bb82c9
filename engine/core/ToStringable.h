#pragma once

#include <string>
#include <typeinfo>

namespace TZ2
{
// A class's name as ClassName gives it, without the engine's namespace.
std::string ClassNameOf(const std::type_info& type);

// Diagnostic text of an object: its class name and its address.
class ToStringable
{
public:
    virtual ~ToStringable();

    // "<class> <address> "
    virtual std::string ToString() const;
    // "<class> <address>"
    virtual std::string ToStringShort() const;

    // The most derived class's name, without the engine's namespace: an engine
    // class reads as its bare name, a game class keeps its own.
    std::string ClassName() const;
};
} // namespace TZ2
