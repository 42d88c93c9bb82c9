#pragma once

#include <climits>
#include <string>

namespace TZ2
{
class BasicProperties;
class PropertyStore;
} // namespace TZ2

// Reading the game's tuning values and optional data files.

// Tuning values of the application's basic properties, read at each use; a
// key the data lacks reads as 0 and is not added.
int TuningInt(const std::string& key);
float TuningFloat(const std::string& key);
// The same from a given table.
int TuningInt(const TZ2::BasicProperties& properties, const std::string& key);
float TuningFloat(const TZ2::BasicProperties& properties, const std::string& key);

// The casino's reads: a key the table lacks reads as 0 and is entered with 0,
// so that the table afterwards lists every key the games asked for.
int TuningIntEntered(TZ2::BasicProperties& properties, const std::string& key);
float TuningFloatEntered(TZ2::BasicProperties& properties, const std::string& key);

// A tuning value that must lie in low to high. One outside is said on stderr,
// as "<who>: "<key>" (<value>) must not be negative; 0 is used" or "... is not
// <low> to <high>; <bound> is used", and the nearer bound is used.
int TuningIntIn(const std::string& key, int low, int high, const std::string& who);
inline int TuningIntNotNegative(const std::string& key, const std::string& who)
{
    return TuningIntIn(key, 0, INT_MAX, who);
}

// Loads an optional store: false, without a word, when neither the file nor
// its scrambled form exists; a file that is there but does not load is
// reported by the store's loader.
bool LoadOptionalStore(TZ2::PropertyStore& store, const std::string& file);
