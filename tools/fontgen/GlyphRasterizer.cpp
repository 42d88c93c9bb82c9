/*
 * Turns code points of one FreeType face into 8-bit coverage bitmaps, plain or grown by a width,
 * and reads metrics and kerning in pixels. Open must succeed before the other methods are called,
 * because they use m_Face unchecked. Both render paths go through Load, which fills the face's
 * single glyph slot, so a result is copied out before the next load overwrites it. The grown form
 * rasterises an enlarged copy of the outline, runs a squared distance transform over it and
 * averages the samples back to pixel size.
 */
#include "GlyphRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include FT_BITMAP_H
#include FT_OUTLINE_H

namespace FontGen
{
namespace
{
// Pads to at least four hex digits: 0x41 gives "U+0041" and 0x1F600 gives "U+1F600". Even eight
// digits fit the buffer.
std::string CodeText(uint32_t code)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", code);
    return text;
}

// Marks a cell that holds no 0 and also bounds the envelope. It is finite because the difference
// of two infinities in the intersection formula would be NaN.
const double kFar = 1e20;

// Squared distance from each cell to the nearest cell holding 0, in place, by the
// lower envelope of parabolas along one line (Felzenszwalb and Huttenlocher).
void SquaredDistances1D(const std::vector<double>& f, std::vector<double>& out, std::vector<int>& v,
                        std::vector<double>& z)
{
    // v[k] is the apex of the k-th parabola of the envelope, which is lowest between z[k] and z[k
    // + 1]. So v needs n entries and z needs n + 1. For f = {kFar, 0, kFar} the result is {1, 0,
    // 1}.
    const int n = static_cast<int>(f.size());
    int k = 0;
    v[0] = 0;
    z[0] = -kFar;
    z[1] = kFar;
    for (int q = 1; q < n; ++q)
    {
        // The abscissa where the parabola rooted at q crosses the last one kept; from there on q's
        // is the lower.
        double s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
        // If the crossing lies at or before the start of the last parabola's range, that one is
        // lowest nowhere and is dropped. The loop ends at k = 0 at the latest: the divisor is at
        // least 2, so s stays near -kFar / 2 or above, greater than z[0].
        while (s <= z[k])
        {
            --k;
            s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kFar;
    }
    k = 0;
    for (int q = 0; q < n; ++q)
    {
        // q only grows, so k never has to move back, and the final bound of kFar stops the search.
        while (z[k + 1] < q)
            ++k;
        out[q] = double(q - v[k]) * (q - v[k]) + f[v[k]];
    }
}

// Works in two passes because dx * dx + dy * dy splits by axis: columns first, then rows over the
// column results. A 0 that is 3 columns and 4 rows away leaves 16 after the first pass and 9 + 16
// = 25 after the second.
void SquaredDistances(std::vector<double>& grid, int width, int height)
{
    const int longest = std::max(width, height);
    std::vector<double> f(longest), out(longest), z(longest + 1);
    std::vector<int> v(longest);
    // SquaredDistances1D takes the line length from f.size(), so f must match the current
    // direction exactly, while v and z may stay at the longest size.
    f.resize(height);
    out.resize(height);
    for (int x = 0; x < width; ++x)
    {
        for (int y = 0; y < height; ++y)
            f[y] = grid[static_cast<size_t>(y) * width + x];
        SquaredDistances1D(f, out, v, z);
        for (int y = 0; y < height; ++y)
            grid[static_cast<size_t>(y) * width + x] = out[y];
    }
    f.resize(width);
    out.resize(width);
    for (int y = 0; y < height; ++y)
    {
        std::copy_n(&grid[static_cast<size_t>(y) * width], width, f.begin());
        SquaredDistances1D(f, out, v, z);
        std::copy_n(out.begin(), width, &grid[static_cast<size_t>(y) * width]);
    }
}

Coverage FromBitmap(const FT_Bitmap& bitmap, int left, int top)
{
    // A blank glyph such as a space has no pixels to read, so its pixel mode does not matter.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0 && bitmap.width > 0)
        throw std::runtime_error("FreeType gave a bitmap that is not 8-bit grey");
    Coverage coverage;
    coverage.width = static_cast<int>(bitmap.width);
    coverage.height = static_cast<int>(bitmap.rows);
    coverage.left = left;
    coverage.top = top;
    coverage.pixels.resize(static_cast<size_t>(coverage.width) * coverage.height);
    // A negative pitch means rows are stored bottom-up.
    const int pitch = bitmap.pitch;
    for (int y = 0; y < coverage.height; ++y)
    {
        const unsigned char* row = pitch >= 0 ? bitmap.buffer + static_cast<ptrdiff_t>(y) * pitch
                                              : bitmap.buffer + static_cast<ptrdiff_t>(coverage.height - 1 - y) * -pitch;
        for (int x = 0; x < coverage.width; ++x)
            coverage.pixels[static_cast<size_t>(y) * coverage.width + x] = row[x];
    }
    return coverage;
}
} // namespace

GlyphRasterizer::GlyphRasterizer()
{
    if (FT_Init_FreeType(&m_Library) != 0)
        throw std::runtime_error("FreeType could not be initialised");
}

GlyphRasterizer::~GlyphRasterizer()
{
    // FT_Done_FreeType also destroys the faces still open in the library, so the face must be
    // released before it, not after.
    if (m_Face)
        FT_Done_Face(m_Face);
    FT_Done_FreeType(m_Library);
}

void GlyphRasterizer::Open(const std::string& file, int pixelSize)
{
    if (FT_New_Face(m_Library, file.c_str(), 0, &m_Face) != 0)
    {
        m_Face = nullptr;
        throw std::runtime_error("cannot open font file '" + file + "'");
    }
    // A width of 0 means the same as the height. When this throws, the face stays in m_Face and
    // the destructor releases it.
    if (!FT_IS_SCALABLE(m_Face) || FT_Set_Pixel_Sizes(m_Face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        throw std::runtime_error("font file '" + file + "' cannot be scaled to " + std::to_string(pixelSize) + " px");
}

// FreeType keeps these in 26.6 fixed point, 64 units to the pixel: 832 becomes 13.0.
FaceMetrics GlyphRasterizer::Metrics() const
{
    const FT_Size_Metrics& m = m_Face->size->metrics;
    FaceMetrics metrics;
    metrics.ascender = m.ascender / 64.0;
    metrics.descender = m.descender / 64.0;
    metrics.height = m.height / 64.0;
    return metrics;
}

bool GlyphRasterizer::HasGlyph(uint32_t code) const
{
    return FT_Get_Char_Index(m_Face, code) != 0;
}

// Leaves the glyph in m_Face->glyph as an outline. Index 0 is the face's missing-glyph symbol and
// is refused, so it cannot end up in a sheet under a real code. Embedded bitmaps are skipped,
// since RenderOutline needs the contours.
void GlyphRasterizer::Load(uint32_t code)
{
    FT_UInt index = FT_Get_Char_Index(m_Face, code);
    if (index == 0 || FT_Load_Glyph(m_Face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        throw std::runtime_error("cannot load the glyph of " + CodeText(code));
    if (m_Face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        throw std::runtime_error("the glyph of " + CodeText(code) + " is not an outline");
}

GlyphImage GlyphRasterizer::Render(uint32_t code)
{
    Load(code);
    FT_GlyphSlot slot = m_Face->glyph;
    // Rendering converts the slot from outline to bitmap in place, so the contours need a new Load
    // afterwards.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        throw std::runtime_error("cannot render the glyph of " + CodeText(code));
    GlyphImage glyph;
    glyph.code = code;
    glyph.advance = slot->advance.x / 64.0;
    glyph.body = FromBitmap(slot->bitmap, slot->bitmap_left, slot->bitmap_top);
    return glyph;
}

Coverage GlyphRasterizer::RenderOutline(uint32_t code, double width)
{
    // The grown glyph is the set of points within width of the glyph: found on an
    // 8x finer grid from the distance to the glyph, then averaged back down. (A
    // stroked border cannot do this: offsetting a counter narrower than twice the
    // width turns it inside out and leaves smudges.)
    const int scale = 8;
    Load(code);
    FT_GlyphSlot slot = m_Face->glyph;
    FT_BBox box;
    // The control box encloses the curves' control points as well, so it can be larger than the
    // ink but never cuts it.
    FT_Outline_Get_CBox(&slot->outline, &box);
    Coverage coverage;
    // A blank glyph gives a 0 x 0 coverage, which callers can blit without a special case.
    if (slot->outline.n_contours == 0 || box.xMax <= box.xMin || box.yMax <= box.yMin)
        return coverage;
    // The pixel box FreeType renders the body into, grown by the whole width.
    const int grow = static_cast<int>(std::ceil(width));
    // Rounds outwards to whole pixels before growing. With xMin = -10, xMax = 500 and width 1.5,
    // grow is 2, left is -1 - 2 = -3 and right is 8 + 2 = 10, so the coverage is 13 pixels wide
    // and the fine grid 104.
    const long left = static_cast<long>(std::floor(box.xMin / 64.0)) - grow;
    const long bottom = static_cast<long>(std::floor(box.yMin / 64.0)) - grow;
    const long right = static_cast<long>(std::ceil(box.xMax / 64.0)) + grow;
    const long top = static_cast<long>(std::ceil(box.yMax / 64.0)) + grow;
    coverage.width = static_cast<int>(right - left);
    coverage.height = static_cast<int>(top - bottom);
    coverage.left = static_cast<int>(left);
    coverage.top = static_cast<int>(top);

    const int fineWidth = coverage.width * scale, fineHeight = coverage.height * scale;
    std::vector<unsigned char> fine(static_cast<size_t>(fineWidth) * fineHeight, 0);
    FT_Outline outline;
    if (FT_Outline_New(m_Library, static_cast<FT_UInt>(slot->outline.n_points), slot->outline.n_contours, &outline) != 0)
        throw std::runtime_error("cannot copy the outline of " + CodeText(code));
    FT_Outline_Copy(&slot->outline, &outline);
    // Matrix entries are 16.16 fixed point, so 0x10000 is 1.0. The shift that follows is in
    // already enlarged 26.6 units, hence scale * 64 per pixel; it brings the box's lower left
    // corner to the bitmap's origin.
    FT_Matrix grow8 = {scale * 0x10000L, 0, 0, scale * 0x10000L};
    FT_Outline_Transform(&outline, &grow8);
    FT_Outline_Translate(&outline, -left * scale * 64, -bottom * scale * 64);
    FT_Bitmap target;
    FT_Bitmap_Init(&target);
    target.rows = static_cast<unsigned>(fineHeight);
    target.width = static_cast<unsigned>(fineWidth);
    // A positive pitch makes FreeType store the top row first, the order Coverage uses.
    target.pitch = fineWidth;
    target.buffer = fine.data();
    target.num_grays = 256;
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Error error = FT_Outline_Get_Bitmap(m_Library, &outline, &target);
    // Freed before the error check, so that the throw does not leak the copy.
    FT_Outline_Done(m_Library, &outline);
    if (error != 0)
        throw std::runtime_error("cannot render the outline of " + CodeText(code));

    std::vector<double> distance(fine.size());
    // Samples at least half covered count as inside and start at distance 0.
    for (size_t i = 0; i < fine.size(); ++i)
        distance[i] = fine[i] >= 128 ? 0 : kFar;
    SquaredDistances(distance, fineWidth, fineHeight);

    const double radius = width * scale;
    coverage.pixels.assign(static_cast<size_t>(coverage.width) * coverage.height, 0);
    for (int y = 0; y < coverage.height; ++y)
        for (int x = 0; x < coverage.width; ++x)
        {
            double sum = 0;
            for (int j = 0; j < scale; ++j)
                for (int i = 0; i < scale; ++i)
                {
                    // A fine sample d from the nearest inside centre lies about d - 0.5
                    // from the glyph's edge; it is covered as far as it is within width.
                    const double d = std::sqrt(distance[static_cast<size_t>(y * scale + j) * fineWidth + x * scale + i]);
                    // A one-sample ramp softens the rim. With width 1.5 the radius is 12: d = 12
                    // counts fully, 12.5 counts half and 13 not at all.
                    sum += std::min(1.0, std::max(0.0, radius + 1.0 - d));
                }
            // The sum runs from 0 to 64, so the result stays within 0 to 255; 32 gives 127.5,
            // rounded to 128.
            coverage.pixels[static_cast<size_t>(y) * coverage.width + x] =
                static_cast<uint8_t>(std::lround(sum * 255.0 / (scale * scale)));
        }
    return coverage;
}

bool GlyphRasterizer::HasKerning() const
{
    return FT_HAS_KERNING(m_Face);
}

// A failed lookup counts as no kerning. The default mode returns grid-fitted 26.6 values, so -64
// becomes -1.
double GlyphRasterizer::Kerning(uint32_t left, uint32_t right) const
{
    if (!HasKerning())
        return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(m_Face, FT_Get_Char_Index(m_Face, left), FT_Get_Char_Index(m_Face, right), FT_KERNING_DEFAULT,
                       &delta) != 0)
        return 0;
    return delta.x / 64.0;
}
} // namespace FontGen
