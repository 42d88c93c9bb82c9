#include "utils/GameData.h"

#include <map>

#include "framework/Application.h"
#include "io/ArchiveType.h"
#include "io/BasicProperties.h"
#include "io/FileArchive.h"
#include "io/FileUtils.h"
#include "io/PropertyStore.h"

using namespace TZ2;

namespace
{
template <class T>
T Tuning(const std::map<std::string, T> BasicProperties::*table, const std::string& key)
{
    BasicProperties* properties = g_App ? g_App->m_BasicProperties.get() : nullptr;
    if (!properties)
        return T(0);
    const std::map<std::string, T>& values = properties->*table;
    auto found = values.find(key);
    return found != values.end() ? found->second : T(0);
}
} // namespace

int TuningInt(const std::string& key) { return Tuning(&BasicProperties::m_IntProperties, key); }

float TuningFloat(const std::string& key) { return Tuning(&BasicProperties::m_FloatProperties, key); }

bool LoadOptionalStore(PropertyStore& store, const std::string& file)
{
    ArchiveFlags flags = store.GetArchiveType();
    FileArchive::GetCurrentArchiveType(flags);
    if (!flags.Any() && !FileExists(file) && !FileExists(file + ".!"))
        return false;
    return store.LoadStore(file);
}
