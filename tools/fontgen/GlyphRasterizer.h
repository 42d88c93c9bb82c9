#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace FontGen
{
// 8-bit coverage with its position relative to the pen: left is FreeType's
// bitmap_left, top its bitmap_top (upwards from the baseline).
struct Coverage
{
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<uint8_t> pixels; // width * height, rows top to bottom

    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct GlyphImage
{
    uint32_t code = 0;
    double advance = 0; // pixels
    Coverage body;
};

// Metrics of the face at the chosen size, in pixels.
struct FaceMetrics
{
    double ascender = 0;
    double descender = 0; // negative below the baseline
    double height = 0;
};

// A FreeType face at one pixel size; renders glyphs, their outlines, and kerning.
class GlyphRasterizer
{
public:
    GlyphRasterizer();
    ~GlyphRasterizer();
    GlyphRasterizer(const GlyphRasterizer&) = delete;
    GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

    // Throws std::runtime_error when the file is not a usable face.
    void Open(const std::string& file, int pixelSize);

    FaceMetrics Metrics() const;
    bool HasGlyph(uint32_t code) const;
    GlyphImage Render(uint32_t code);
    // The glyph grown by width pixels in every direction, its interior included.
    Coverage RenderOutline(uint32_t code, double width);
    // Horizontal kerning between two codes in whole pixels; 0 without a kerning table.
    double Kerning(uint32_t left, uint32_t right) const;
    bool HasKerning() const;

private:
    void Load(uint32_t code);

    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};
} // namespace FontGen
