#pragma once

#include <string>

namespace TZ2
{
class PropertyStore;
}

// Reading the game's tuning values and optional data files.

// Tuning values of the application's basic properties, read at each use; a
// key the data lacks reads as 0.
int TuningInt(const std::string& key);
float TuningFloat(const std::string& key);

// Loads an optional store: false, without a word, when neither the file nor
// its scrambled form exists; a file that is there but does not load is
// reported by the store's loader.
bool LoadOptionalStore(TZ2::PropertyStore& store, const std::string& file);
