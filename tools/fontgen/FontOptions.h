#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FontGen
{
enum eLayerKind
{
    LAYER_BODY,
    LAYER_OUTLINE,
    LAYER_SHADOW,
};

enum eBodyFill
{
    FILL_MASK,     // grey coverage, tinted by the layer colour when drawn
    FILL_SOLID,    // RGBA in one colour
    FILL_GRADIENT, // RGBA, vertical gradient over the line height
};

// One drawing layer as asked for on the command line. Colours are 0xAARRGGBB.
struct LayerSpec
{
    eLayerKind kind = LAYER_BODY;
    eBodyFill fill = FILL_MASK;
    uint32_t color = 0xFFFFFFFF;
    uint32_t bottomColor = 0xFFFFFFFF; // gradient only
    double width = 0;                  // outline only, in pixels
    int dx = 0, dy = 0, blur = 0;      // shadow only
};

struct CodeRange
{
    uint32_t first = 0;
    uint32_t last = 0;
};

struct FontOptions
{
    std::string ttf;
    int pixelSize = 0;
    std::string outDir;
    std::vector<CodeRange> extraRanges;
    // The body is always first: the engine draws the first layer on top.
    std::vector<LayerSpec> layers;
};

// Fills options from the arguments (without the program name); on failure
// returns false with a message in error.
bool ParseArguments(const std::vector<std::string>& args, FontOptions& options, std::string& error);

const char* UsageText();

// The sorted, duplicate-free code points to generate: ASCII, Latin-1, the common
// typographic marks, and the extra ranges.
std::vector<uint32_t> CharacterSet(const std::vector<CodeRange>& extraRanges);

// Padding of each cell of a layer: enough for the layer's spread plus one clear
// pixel, so that filtered sampling at a cell edge never picks up a neighbour.
int LayerPadding(const LayerSpec& layer);

// File name of the sheet of layers[index]: the kind, numbered from the second
// layer of the same kind ("outline.png", "outline2.png").
std::string SheetFileName(const std::vector<LayerSpec>& layers, size_t index);
} // namespace FontGen
