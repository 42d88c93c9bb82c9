#include "io/DataManager.h"

#include "framework/Application.h"

namespace TZ2
{
DataManager::DataManager() : m_Setups("", "") {}

DataManager::~DataManager() = default;

PropertyNode* DataManager::GetSetupNode(const std::string& name) const { return m_Setups.GetNode(name).get(); }

DataManager* DataManager::GetApplicationDataManager()
{
    return g_App ? g_App->m_DataManager.get() : nullptr;
}
} // namespace TZ2
