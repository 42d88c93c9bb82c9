#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SheetLayout.h"

namespace FontGen
{
struct GlyphEntry
{
    uint32_t code = 0;
    double width = 0; // advance
    int bx = 0;
    double by = 0; // from the line top: ascender - bitmap_top
    CellPlace cell;
};

struct KerningPair
{
    uint32_t left = 0;
    uint32_t right = 0;
    double width = 0;
};

struct LayerEntry
{
    std::string file;
    bool mask = true; // written under "mask" (grey), else under "image" (RGBA)
    int padding = 0;
    uint32_t color = 0xFFFFFFFF;
};

// Everything the font description holds, in the order it is written.
struct FontDescription
{
    double spaceWidth = 0;
    double lineHeight = 0;
    double baseline = 0;
    std::vector<GlyphEntry> glyphs;
    std::vector<KerningPair> kerning;
    std::vector<LayerEntry> layers;
};

// The description as property-store XML: a node "font" under the root, with the
// glyph table "chars", "newkerning" (when there are pairs) and "layers". Codes
// are written "#hex" (a literal "#" would read as code 0), colours 0xAARRGGBB.
std::string DescriptionText(const FontDescription& description);

// Writes text to path; throws std::runtime_error on failure.
void WriteTextFile(const std::string& path, const std::string& text);
} // namespace FontGen
