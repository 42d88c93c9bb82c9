#pragma once

#include <string>

namespace TZ2
{
// The description this thread is building into nodes, so that a message
// about one of its values can name where it came from: the data manager sets
// it while it constructs a scene, a dialog or a blueprint. Nested
// constructions (a blueprint inside a scene) name the innermost.
class DescriptionContext
{
public:
    DescriptionContext(const std::string& file, const std::string& name);
    ~DescriptionContext();

    DescriptionContext(const DescriptionContext&) = delete;
    DescriptionContext& operator=(const DescriptionContext&) = delete;

    // "file, description \"name\"", or "a description" outside any.
    static std::string Where();

private:
    const DescriptionContext* m_Outer;
    std::string m_File;
    std::string m_Name;
};

// A number a description gives the key of the node (named for the message):
// true when it is finite and within low..high; otherwise one line names the
// description, the node, the key, the value, the range and what follows, and
// false.
bool CheckDescriptionNumber(const std::string& node, const char* key, double value, double low, double high,
                            const char* consequence = "it is not used");
} // namespace TZ2
