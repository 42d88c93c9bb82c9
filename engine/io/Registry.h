#pragma once

#include <string>

namespace TZ2
{
class LuaVar;

// The user's preferences, addressed in registry style: names separated by "/".
// All folders of a path fold into one dictionary name, so the store has two
// levels: top-level keys holding a string, a number, or one dictionary of
// strings and numbers. Booleans are the strings "#bool_true#" and "#bool_false#".
// The root path and root selector arguments are accepted and ignored.
// Main thread only; every write reaches the disk before it returns.

// Splits in place: path keeps the dictionary name ("" for a top-level key),
// key gets the last name. "a/b/c" gives "a\b" and "c"; an empty path leaves key alone.
void SplitRegistryPath(std::string& path, std::string& key);
// "" here: the store belongs to the application already.
std::string GetRegistryRootPath(const std::string& name);

bool WriteRegistry(const std::string& path, const std::string& text, long rootSelector = 0);
bool WriteRegistry(const std::string& path, const char* text, long rootSelector = 0);
bool WriteRegistry(const std::string& path, int number, long rootSelector = 0);
// 0 for a missing or non-numeric value (a top-level string reads as its leading integer).
long ReadRegistryInt(const std::string& path, long rootSelector = 0);
// "" for a missing value; a top-level number reads as its text.
std::string ReadRegistryString(const std::string& path, long rootSelector = 0);

// Stores every entry of the table that its "volatile" table does not mark true:
// booleans as markers, numbers as 32-bit floats, strings, and tables as
// dictionaries of their boolean, number and string entries. Stored keys that
// the table lacks stay.
void WriteToRegistry(const LuaVar& table, const std::string& rootPath = std::string(), long rootSelector = 0);
// Sets table[key] for every stored key; entries without a stored key keep their values.
void ReadFromRegistry(LuaVar& table, const std::string& rootPath = std::string());
} // namespace TZ2
