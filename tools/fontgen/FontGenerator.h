#pragma once

#include <string>
#include <vector>

#include "FontOptions.h"

namespace FontGen
{
// Renders the font the options describe into options.outDir: "font.xml" and one
// sheet per layer. Everything is computed before the first file is written, so a
// refused set leaves no partial font. Throws std::runtime_error with a message.
// Notes (codes the face lacks) are appended to notes.
void GenerateFont(const FontOptions& options, std::vector<std::string>& notes);

// Largest sheet side the engine's textures take.
const int kMaxSheetSide = 1024;
} // namespace FontGen
