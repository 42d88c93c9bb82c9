#pragma once

#include <string>

namespace TZ2
{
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
