#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/ObjectFactory.h"

namespace TZ2
{
class PropertyVector;

// The application's table of typed values: tuning numbers, switches, the
// string table, and whole nodes and vectors, each under its id. It is a
// factory: registered under the value type names, it takes in the values the
// data manager hands to the object factory, and never builds an object.
// Readers index the maps directly; a missing id reads as 0, false, "" or empty.
class BasicProperties : public Factory
{
public:
    BasicProperties();
    ~BasicProperties() override;

    // Stores the property under its name by its type; always empty.
    SmartPtr<GameNode> CreateObject(AbstractProperty* property) override;
    // Lua tables are not taken in.
    SmartPtr<GameNode> CreateObject(const LuaVar& table) override;

    bool HasString(const std::string& id) const;
    // The text of id; without one, the text of id + "_" + the platform
    // identifier, entered empty when that is missing too.
    const std::string& GetString(const std::string& id);

    std::map<std::string, int> m_IntProperties;
    std::map<std::string, double> m_DoubleProperties;
    std::map<std::string, float> m_FloatProperties;
    std::map<std::string, bool> m_BoolProperties;
    std::map<std::string, std::string> m_StringProperties;
    std::map<std::string, std::shared_ptr<PropertyNode>> m_NodeProperties;
    std::map<std::string, std::shared_ptr<PropertyVector>> m_VectorProperties;
};
} // namespace TZ2
