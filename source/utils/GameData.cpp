/*
 * Looks up integer and float tuning values by key and loads data files that may be absent. The
 * plain readers share one lookup that leaves the table untouched, while the "Entered" pair adds
 * the keys it misses. Readers without a table argument go through the application's table, and the
 * range-checked one builds on them.
 */
#include "utils/GameData.h"

#include <map>

#include "framework/Application.h"
#include "io/ArchiveType.h"
#include "io/BasicProperties.h"
#include "io/FileArchive.h"
#include "io/FileUtils.h"
#include "io/PropertyStore.h"
#include "platform/Platform.h"

using namespace TZ2;

namespace
{
template <class T>
T Tuning(const std::map<std::string, T>& values, const std::string& key)
{
    // Uses find because operator[] would insert the missing key and does not work on a const map.
    auto found = values.find(key);
    return found != values.end() ? found->second : T(0);
}

const BasicProperties* Properties() { return g_App ? g_App->m_BasicProperties.get() : nullptr; }
} // namespace

int TuningInt(const BasicProperties& properties, const std::string& key)
{
    return Tuning(properties.m_IntProperties, key);
}

float TuningFloat(const BasicProperties& properties, const std::string& key)
{
    return Tuning(properties.m_FloatProperties, key);
}

// Here operator[] is wanted: it inserts a missing key with the value 0, hence the non-const table.
int TuningIntEntered(BasicProperties& properties, const std::string& key) { return properties.m_IntProperties[key]; }

float TuningFloatEntered(BasicProperties& properties, const std::string& key)
{
    return properties.m_FloatProperties[key];
}

int TuningInt(const std::string& key)
{
    // Without an application or its table the result is 0, the same as for a missing key.
    const BasicProperties* properties = Properties();
    return properties ? TuningInt(*properties, key) : 0;
}

float TuningFloat(const std::string& key)
{
    const BasicProperties* properties = Properties();
    return properties ? TuningFloat(*properties, key) : 0.0f;
}

int TuningIntIn(const std::string& key, int low, int high, const std::string& who)
{
    const int value = TuningInt(key);
    if (value >= low && value <= high)
        return value;
    // Only out-of-range values get here: with 1 to 10, a missing key reads as 0 and becomes 1, and
    // 12 becomes 10.
    const int used = value < low ? low : high;
    const std::string said = low == 0 && high == INT_MAX
                                 ? "must not be negative"
                                 : "is not " + std::to_string(low) + " to " + std::to_string(high);
    Platform::OutputDebugString(who + ": \"" + key + "\" (" + std::to_string(value) + ") " + said + "; " +
                                std::to_string(used) + " is used\n");
    return used;
}

bool LoadOptionalStore(PropertyStore& store, const std::string& file)
{
    ArchiveFlags flags = store.GetArchiveType();
    FileArchive::GetCurrentArchiveType(flags);
    // Loose files are checked only when no archive flag is set; otherwise the store's loader
    // decides.
    if (!flags.Any() && !FileExists(file) && !FileExists(file + ".!"))
        return false;
    return store.LoadStore(file);
}
