#pragma once

#include <string>

#include "LayerPainter.h"

namespace FontGen
{
// Writes an 8-bit grey or RGBA PNG with no time or text chunks, so that the same
// pixels always give the same bytes. Throws std::runtime_error on failure.
void WritePng(const std::string& path, const Sheet& sheet);
} // namespace FontGen
