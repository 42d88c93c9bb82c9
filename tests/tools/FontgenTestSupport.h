#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Reading what fontgen writes, independently of the tool's own code.
namespace FontgenTest
{
struct PngImage
{
    int width = 0;
    int height = 0;
    int channels = 0; // 1 grey, 4 RGBA
    std::vector<uint8_t> pixels;

    // Coverage of a grey sheet, alpha of an RGBA one.
    uint8_t Alpha(int x, int y) const
    {
        return pixels[(static_cast<size_t>(y) * width + x) * channels + (channels - 1)];
    }
    const uint8_t* Pixel(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * channels]; }
};

// Throws std::runtime_error when the file is not an 8-bit grey or RGBA PNG.
PngImage ReadPng(const std::string& path);

struct GlyphNode
{
    std::string c; // as written
    uint32_t code = 0;
    double width = 0, sw = 0, sh = 0, bx = 0, by = 0;
    int ix = 0, iy = 0;
    double sx = 0, sy = 0;
};

struct LayerNode
{
    std::string file;
    bool mask = false;
    double padding = 0;
    std::string color;
};

struct Description
{
    double spaceWidth = 0, lineHeight = 0, baseline = 0;
    std::vector<GlyphNode> glyphs;
    std::map<std::pair<uint32_t, uint32_t>, double> kerning;
    std::vector<LayerNode> layers;
};

// Throws std::runtime_error on a malformed description.
Description ReadDescription(const std::string& path);

// Runs the built fontgen; returns its exit status, with its error output in errors.
int RunFontgen(const std::vector<std::string>& args, std::string* errors = nullptr);

std::string DejaVu(const std::string& file);
std::string ReadFile(const std::string& path);
} // namespace FontgenTest
