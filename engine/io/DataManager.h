#pragma once

#include <memory>
#include <string>

#include "io/PropertyNode.h"

namespace TZ2
{
// Keeps the application's data stores as indexes by name. Here: the index of
// setup nodes that "setup" inheritance resolves against.
class DataManager
{
public:
    DataManager();
    virtual ~DataManager();

    // The setup node of that name, or null.
    PropertyNode* GetSetupNode(const std::string& name) const;
    // The index itself: setup nodes by name.
    PropertyNode& GetSetups() { return m_Setups; }

    // The data manager of the running application, or null.
    static DataManager* GetApplicationDataManager();

private:
    PropertyNode m_Setups;
};
} // namespace TZ2
