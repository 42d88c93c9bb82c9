/*
 * Stores settings in the default preferences file under registry-style paths, and copies whole Lua
 * tables to and from it. A path is split into a dictionary name and a key; without a dictionary
 * part the key sits at the top level. Each read or write builds its own file object and loads it,
 * and the writers change entries and save, so no state is held between calls. The root selectors
 * have no effect on where a value goes.
 */
#include "io/Registry.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "io/PreferencesFile.h"
#include "script/LuaVar.h"

namespace TZ2
{
namespace
{
// Booleans are stored as these marker texts and turned back by SetFromPreference. Changing them
// would make booleans already saved come back as strings; a Lua string equal to a marker comes
// back as a boolean.
const char* const BOOL_TRUE = "#bool_true#";
const char* const BOOL_FALSE = "#bool_false#";

// Lua numbers are doubles; the store keeps single precision.
float ToFloat(double number)
{
    if (std::isnan(number))
        return NAN;
    // Converting a double beyond float's range is undefined in C++, so 1e39 is turned into
    // infinity before the cast is reached.
    if (number > FLT_MAX)
        return INFINITY;
    if (number < -FLT_MAX)
        return -INFINITY;
    // Rounds to single precision: 0.1 becomes about 0.100000001 and no longer equals 0.1 when
    // widened again.
    return static_cast<float>(number);
}

bool ToScalarPreference(const LuaVar& value, PreferenceValue& out)
{
    switch (value.GetLuaType())
    {
    case LUATYPE_BOOLEAN:
        out = PreferenceValue::String(value.LuaToBoolean() ? BOOL_TRUE : BOOL_FALSE);
        return true;
    case LUATYPE_NUMBER:
        out = PreferenceValue::Number(ToFloat(value.LuaToNumber()));
        return true;
    case LUATYPE_STRING:
        out = PreferenceValue::String(static_cast<std::string>(value));
        return true;
    default:
        // False leaves out untouched; WriteToRegistry then checks whether the value is a table.
        return false;
    }
}

// Keys of Lua tables as the store names them; other key types have no name.
bool KeyText(const LuaVar& key, std::string& out)
{
    eLuaType type = key.GetLuaType();
    if (type != LUATYPE_STRING && type != LUATYPE_NUMBER)
        return false;
    out = static_cast<std::string>(key);
    return true;
}

// The slot is a reference into a Lua table, so assigning to this by-value parameter writes the
// table entry.
void SetFromPreference(LuaTableRef slot, const PreferenceValue& value)
{
    if (value.IsNumeric())
    {
        slot = static_cast<double>(value.GetFloat());
        return;
    }
    const std::string& text = value.GetText();
    if (text == BOOL_TRUE)
        slot = true;
    else if (text == BOOL_FALSE)
        slot = false;
    else
        slot = text;
}

// The leading integer of a text, as the string's integer value.
long LeadingInteger(const std::string& text)
{
    // strtol sets errno only on failure, so an old ERANGE would turn a good value into 0. "12abc"
    // gives 12, "abc" gives 0, and a number out of range gives 0 instead of the clamped limit.
    errno = 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : value;
}

bool WriteValue(const std::string& path, const PreferenceValue& value)
{
    std::string dictionary = path;
    std::string key;
    SplitRegistryPath(dictionary, key);
    PreferencesFile file(PreferencesFile::GetDefaultPath());
    file.Load();
    if (dictionary.empty())
        file.Set(key, value);
    else
    {
        const PreferenceValue* stored = file.Find(dictionary);
        // Works on a copy of the stored dictionary so that its other keys survive the write. A
        // plain value under that name gives way to a new dictionary.
        PreferenceValue copy = stored && stored->IsDictionary() ? *stored : PreferenceValue::Dictionary();
        copy.Set(key, value);
        file.Set(dictionary, copy);
    }
    file.Save();
    return true;
}

// The stored value the path names, or null; the file must outlive the result.
const PreferenceValue* FindValue(const PreferencesFile& file, const std::string& path, bool& inDictionary)
{
    std::string dictionary = path;
    std::string key;
    SplitRegistryPath(dictionary, key);
    inDictionary = !dictionary.empty();
    if (!inDictionary)
        return file.Find(key);
    const PreferenceValue* stored = file.Find(dictionary);
    return stored && stored->IsDictionary() ? stored->Find(key) : nullptr;
}
} // namespace

// Splits at the last separator, using path for both input and output: "Game/Sound/Volume" leaves
// "Game\Sound" in path and "Volume" in key. An empty path leaves both arguments as they were.
void SplitRegistryPath(std::string& path, std::string& key)
{
    if (path.empty())
        return;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    // Drops one trailing separator, so "a/b/" splits like "a/b" instead of yielding an empty key.
    if (path.back() == '\\')
        path.pop_back();
    size_t separator = path.rfind('\\');
    if (separator == std::string::npos)
    {
        key = path;
        path.clear();
        return;
    }
    // The key must be taken before the erase cuts it off. For "\a" the erase leaves an empty path,
    // which means the top level.
    key = path.substr(separator + 1);
    path.erase(separator);
}

std::string GetRegistryRootPath(const std::string&) { return std::string(); }

bool WriteRegistry(const std::string& path, const std::string& text, long)
{
    return WriteValue(path, PreferenceValue::String(text));
}

bool WriteRegistry(const std::string& path, const char* text, long rootSelector)
{
    // The explicit std::string selects the other overload; passing the plain pointer would call
    // this one again without end.
    return WriteRegistry(path, std::string(text ? text : ""), rootSelector);
}

bool WriteRegistry(const std::string& path, int number, long)
{
    return WriteValue(path, PreferenceValue::Integer(number));
}

long ReadRegistryInt(const std::string& path, long)
{
    PreferencesFile file(PreferencesFile::GetDefaultPath());
    file.Load();
    bool inDictionary = false;
    const PreferenceValue* value = FindValue(file, path, inDictionary);
    if (!value || value->IsDictionary())
        return 0;
    if (value->IsNumeric())
        return value->GetInteger();
    // Text is parsed as a number only at the top level; inside a dictionary it reads as 0, the
    // same result as for a missing value.
    return inDictionary ? 0 : LeadingInteger(value->GetText());
}

std::string ReadRegistryString(const std::string& path, long)
{
    PreferencesFile file(PreferencesFile::GetDefaultPath());
    file.Load();
    bool inDictionary = false;
    const PreferenceValue* value = FindValue(file, path, inDictionary);
    if (!value || value->IsDictionary())
        return std::string();
    if (value->IsString())
        return value->GetText();
    return inDictionary ? std::string() : value->GetNumberText();
}

void WriteToRegistry(const LuaVar& table, const std::string&, long)
{
    if (!table.IsTable())
        return;
    PreferencesFile file(PreferencesFile::GetDefaultPath());
    file.Load();
    // Keys marked true in the "volatile" subtable are not written: volatile = { score = true }
    // keeps score out. The mark must be a boolean, so 1 does not count.
    LuaVar volatiles = table["volatile"];
    const bool hasVolatiles = volatiles.IsTable();
    for (LuaIterator<LuaVar> it(table); !it.IsEnded(); ++it)
    {
        std::string key;
        if (!KeyText(it.m_Key, key))
            continue;
        if (hasVolatiles)
        {
            LuaVar mark = volatiles[key];
            if (mark.IsBoolean() && mark.LuaToBoolean())
                continue;
        }
        PreferenceValue value;
        if (ToScalarPreference(it.m_Value, value))
        {
            file.Set(key, value);
            continue;
        }
        if (!it.m_Value.IsTable())
            continue;
        // Only one level is stored: tables inside this one are left out. The new dictionary
        // replaces the stored one as a whole, whereas WriteValue keeps the other keys.
        PreferenceValue dictionary = PreferenceValue::Dictionary();
        for (LuaIterator<LuaVar> inner(it.m_Value); !inner.IsEnded(); ++inner)
        {
            std::string innerKey;
            PreferenceValue innerValue;
            if (KeyText(inner.m_Key, innerKey) && ToScalarPreference(inner.m_Value, innerValue))
                dictionary.Set(innerKey, innerValue);
        }
        file.Set(key, dictionary);
    }
    file.Save();
}

void ReadFromRegistry(LuaVar& table, const std::string&)
{
    PreferencesFile file(PreferencesFile::GetDefaultPath());
    // Unless the load succeeds, the Lua table is left as it is.
    if (file.Load() != PreferencesFile::PREFLOAD_LOADED)
        return;
    for (const auto& entry : file.GetEntries())
    {
        const PreferenceValue& value = entry.second;
        if (!value.IsDictionary())
        {
            SetFromPreference(table[entry.first], value);
            continue;
        }
        LuaTableRef slot = table[entry.first];
        // A new table replaces whatever was under the key, so old inner entries are not merged. It
        // must be assigned before inner is taken, or inner would refer to the previous value.
        slot.AssignNewTable();
        LuaVar inner = slot;
        for (const auto& innerEntry : value.GetEntries())
            SetFromPreference(inner[innerEntry.first], innerEntry.second);
    }
}
} // namespace TZ2
