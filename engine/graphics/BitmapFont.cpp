/*
 * Turns a font description and a stack of image layers into text that can be measured and drawn.
 * The constructor fills the glyph table, then the kerning, then the default glyph, and reports
 * nothing itself; the static DescriptionFault judges the same data beforehand. Measuring and
 * drawing share one path: Decode turns text into codes and LayOut turns codes into positions,
 * which Render takes through LayOutLines and its cache in the caller's settings. Layout and
 * drawing both resolve a code with GetValidSubstitute, so a substitute is drawn with its own
 * metrics. The layout key ties cached positions to this font's metrics, so a change of kerning or
 * of the font's padding must give it a new one.
 */
#include "graphics/BitmapFont.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Keywords.h"
#include "core/Utils.h"
#include "graphics/FontDrawSettings.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "io/PropertyNode.h"
#include "io/PropertyVector.h"
#include "math/Quad.h"
#include "platform/Platform.h"

namespace TZ2
{
namespace
{
// Look-alikes, in the order they are preferred.
const uint32_t kDoubleQuotes[] = {0x0022, 0x00A8, 0x00BB, 0x201C, 0x201D, 0x2033, 0x275D, 0x275E, 0x301D, 0x301E};
const uint32_t kSingleQuotes[] = {0x0027, 0x0060, 0x00B4, 0x02BB, 0x02BC, 0x2018, 0x2019, 0x275B, 0x275C};
const uint32_t kDegreeSigns[] = {0x00BA, 0x00B0, 0x02DA, 0x030A, 0x2070, 0x2218};
const uint32_t kDashes[] = {0x002D, 0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0xFE58, 0xFE63, 0xFF0D};

// N is deduced from the array, so a code added to a list above needs no count changed. The array's
// order is kept, and GetValidSubstitute relies on it for its preference.
template <size_t N>
UTF8String Group(const uint32_t (&codes)[N])
{
    UTF8String text;
    for (uint32_t code : codes)
        text.Append(static_cast<unsigned long>(code));
    return text;
}

// True for bytes of the form 10xxxxxx. The parameter is unsigned because a plain char may be
// signed, and its bytes from 0x80 on would then be negative and fail the test.
bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// One code per character as UTF8String counts them (every byte that is not a
// continuation byte starts one), so ranges agree with Length().
void Decode(const UTF8String& text, std::vector<uint32_t>& codes)
{
    codes.clear();
    const unsigned long size = text.size();
    for (unsigned long i = 0; i < size; ++i)
    {
        // The conversion is given a byte position, not a character count: for the bytes 41 C3 A9
        // it runs at 0 and 1, skips 2, and gives two codes.
        if (!IsContinuation(static_cast<unsigned char>(text[i])))
            codes.push_back(static_cast<uint32_t>(UTF8String::ConvertUTF8StringToUTF32Character(text, i)));
    }
}

float ReadFloat(const PropertyNode& node, const char* key)
{
    return AbstractProperty::AsFloat(node.GetProperty(key).get());
}

// Names a glyph node by its place and its "c" on the diagnostic output.
std::string GlyphName(int index, const PropertyNode& node)
{
    std::string name = "glyph " + Utils::ToString(index) + " of \"chars\"";
    if (node.HasProperty(PROP_C))
        name += " (c=\"" + AbstractProperty::AsString(node.GetProperty(PROP_C).get()) + "\")";
    return name;
}

// Returns false so that CheckDescription can report a fault and give its result in one expression.
bool Reject(const std::string& what)
{
    Platform::OutputDebugString("Font description rejected: " + what + ".\n");
    return false;
}
} // namespace

// A description that is not a PropertyNode, null included, leaves the glyph table empty and the
// metrics at 0. The steps depend on their order: spaces, glyphs, kerning, and last the default
// glyph, which is derived from the filled table.
BitmapFont::BitmapFont(const AbstractProperty* description, std::shared_ptr<Image> baseImage)
    : m_BaseImage(std::move(baseImage)), m_CharSpacing(0), m_LineHeight(0), m_MaxGlyphHeight(0), m_BaseLine(0),
      m_HasKerning(false), m_UseKerning(true), m_Padding(0)
{
    m_SubstituteGroups.push_back(Group(kDoubleQuotes));
    m_SubstituteGroups.push_back(Group(kSingleQuotes));
    m_SubstituteGroups.push_back(Group(kDegreeSigns));
    m_SubstituteGroups.push_back(Group(kDashes));
    m_GlyphQuad = std::make_shared<Quad>();
    ChangeLayoutKey();

    const PropertyNode* font = dynamic_cast<const PropertyNode*>(description);
    if (font)
    {
        m_CharSpacing = ReadFloat(*font, PROP_CHARSPACING);
        // Set before "chars" is read, so a glyph node for one of these codes replaces the entry
        // made here. With a width of 8, 0x20 and 0xA0 advance by 8 and 0x2002 by 4, while all
        // three keep a box of 8.
        if (font->HasProperty(PROP_SPACEWIDTH))
        {
            const float width = ReadFloat(*font, PROP_SPACEWIDTH);
            for (uint32_t code : {0x20u, 0xA0u, 0x2002u})
            {
                BitmapFontChar& space = m_Glyphs[code];
                space.m_SW = width;
                space.m_Width = code == 0x2002 ? width / 2 : width;
            }
        }
        m_LineHeight = ReadFloat(*font, PROP_LINEHEIGHT);
        m_BaseLine = ReadFloat(*font, PROP_BASELINE);

        if (std::shared_ptr<PropertyVector> chars = font->GetVector(PROP_CHARS))
        {
            for (int i = 0; i < chars->GetCount(); ++i)
            {
                std::shared_ptr<PropertyNode> node = chars->GetNode(i);
                if (!node)
                    continue;
                BitmapFontChar glyph;
                glyph.m_Width = ReadFloat(*node, PROP_WIDTH);
                glyph.m_SW = ReadFloat(*node, PROP_SW);
                glyph.m_SH = ReadFloat(*node, PROP_SH);
                glyph.m_BX = ReadFloat(*node, PROP_BX);
                glyph.m_BY = ReadFloat(*node, PROP_BY);
                // "iy" is read on the strength of "ix" alone, and "sy" below on that of "sx";
                // DescriptionFault turns down a node that has only the first of a pair.
                if (node->HasProperty(PROP_IX))
                {
                    glyph.m_IX = AbstractProperty::AsInt(node->GetProperty(PROP_IX).get());
                    glyph.m_IY = AbstractProperty::AsInt(node->GetProperty(PROP_IY).get());
                }
                if (node->HasProperty(PROP_SX))
                {
                    glyph.m_SX = ReadFloat(*node, PROP_SX);
                    glyph.m_SY = ReadFloat(*node, PROP_SY);
                }
                // Replaces the whole entry, its kerning included. Of two nodes with the same code
                // the later one holds, though the earlier may still have raised m_MaxGlyphHeight.
                m_Glyphs[GetPropertyChar(node)] = glyph;
                // The lowest bottom edge of any glyph, measured from the top of the line: an
                // offset of 5 and a height of 20 give 25.
                if (glyph.m_BY + glyph.m_SH > m_MaxGlyphHeight)
                    m_MaxGlyphHeight = glyph.m_BY + glyph.m_SH;
            }
        }
        // Kerning has to follow the glyphs, since assigning a glyph above would wipe the pairs
        // already stored in its entry.
        if (std::shared_ptr<PropertyVector> kerning = font->GetVector(PROP_NEWKERNING))
            ReadKerning(kerning);
        // Read second, so for a pair named in both vectors the manual width overwrites the other.
        if (std::shared_ptr<PropertyVector> kerning = font->GetVector(PROP_MANUALKERNING))
            ReadKerning(kerning);
    }

    // Still all zero here, so a font without a space glyph gets a zero-width box.
    const float spaceWidth = GetCharInfo(0x20).m_Width;
    // What cannot be shown takes twice the room of a space: with a space of 8, both the box and
    // the advance are 16.
    m_DefaultGlyph.m_SW = 2 * spaceWidth;
    m_DefaultGlyph.m_Width = 2 * spaceWidth;
    // The mean offset; an empty table would divide 0 by 0 and spread NaN into every position.
    if (!m_Glyphs.empty())
    {
        float sum = 0;
        for (const auto& entry : m_Glyphs)
            sum += entry.second.m_BX;
        m_DefaultGlyph.m_BX = sum / static_cast<float>(m_Glyphs.size());
    }
}

BitmapFont::~BitmapFont() = default;

// Reject runs only when there is a fault, so a description that passes prints nothing.
bool BitmapFont::CheckDescription(const AbstractProperty* description)
{
    const std::string fault = DescriptionFault(description);
    return fault.empty() || Reject(fault);
}

// Checks in the order the text is returned: the nodes and vectors, the font's own numbers, glyphs,
// layers, kerning. It stops at the first fault. Null entries in a vector are passed over, as the
// constructor does with its glyph and kerning nodes.
std::string BitmapFont::DescriptionFault(const AbstractProperty* description)
{
    const PropertyNode* font = dynamic_cast<const PropertyNode*>(description);
    if (!font)
        return "no \"font\" node";
    std::shared_ptr<PropertyVector> chars = font->GetVector(PROP_CHARS);
    if (!chars)
        return "node \"" + font->GetName() + "\" has no vector \"chars\"";
    std::shared_ptr<PropertyVector> layers = font->GetVector(PROP_LAYERS);
    if (!layers)
        return "node \"" + font->GetName() + "\" has no vector \"layers\"";

    // Sizes and places of glyphs, in pixels of the glyph sheet or of the
    // line; beyond these they are data mistakes that reach layouts and quads.
    const double size = 4096;
    // Places in a sheet get a wider limit than sizes. It also bounds "ix" and "iy", which the
    // constructor reads as int, well within that type.
    const double sheet = 65536;
    std::string fault;
    // Keeps the first fault: once one is set, later calls return at once, so callers may run
    // several checks and look at the result afterwards. A missing key passes, which is why keys
    // that must be there are tested separately. A size of 5000 gives a text ending in "is 5000,
    // not within 0 to 4096".
    auto check = [&fault](const std::string& what, const PropertyNode& node, const char* key, double low,
                          double high) {
        if (!fault.empty() || !node.HasProperty(key))
            return;
        const double value = AbstractProperty::AsDouble(node.GetProperty(key).get());
        // The finite test stands first for clarity of the rule: NaN and infinities are faults
        // whatever the range.
        if (std::isfinite(value) && value >= low && value <= high)
            return;
        char range[96];
        // Fifteen digits keep a value just past the limit apart from it: 4096.001 would print as
        // 4096 with plain %g, and the message would contradict itself.
        std::snprintf(range, sizeof range, "%.15g, not within %g to %g", value, low, high);
        fault = what + " \"" + key + "\" is " + range;
    };
    check("the font's", *font, PROP_CHARSPACING, -size, size);
    check("the font's", *font, PROP_SPACEWIDTH, 0, size);
    check("the font's", *font, PROP_LINEHEIGHT, 0, size);
    check("the font's", *font, PROP_BASELINE, -size, size);
    if (!fault.empty())
        return fault;

    for (int i = 0; i < chars->GetCount(); ++i)
    {
        std::shared_ptr<PropertyNode> node = chars->GetNode(i);
        if (!node)
            continue;
        // Presence comes before the ranges, because check lets a missing key pass and the
        // constructor would read it as 0.
        for (const char* key : {PROP_C, PROP_WIDTH, PROP_SW, PROP_SH, PROP_BX, PROP_BY})
        {
            if (!node->HasProperty(key))
                return GlyphName(i, *node) + " lacks \"" + key + "\"";
        }
        if (node->HasProperty(PROP_IX) && !node->HasProperty(PROP_IY))
            return GlyphName(i, *node) + " has \"ix\" but no \"iy\"";
        if (node->HasProperty(PROP_SX) && !node->HasProperty(PROP_SY))
            return GlyphName(i, *node) + " has \"sx\" but no \"sy\"";
        const std::string glyph = GlyphName(i, *node) + "'s";
        for (const char* key : {PROP_WIDTH, PROP_SW, PROP_SH})
            check(glyph, *node, key, 0, size);
        for (const char* key : {PROP_BX, PROP_BY})
            check(glyph, *node, key, -size, size);
        for (const char* key : {PROP_SX, PROP_SY, PROP_IX, PROP_IY})
            check(glyph, *node, key, 0, sheet);
        if (!fault.empty())
            return fault;
    }
    for (int i = 0; i < layers->GetCount(); ++i)
    {
        std::shared_ptr<PropertyNode> node = layers->GetNode(i);
        if (!node)
            continue;
        for (const char* key : {PROP_PADDING, PROP_COLOR})
        {
            if (!node->HasProperty(key))
                return "layer " + Utils::ToString(i) + " of \"layers\" lacks \"" + key + "\"";
        }
        check("layer " + Utils::ToString(i) + "'s", *node, PROP_PADDING, 0, size);
        // A layer's own table of glyph places is optional. Where it lacks a code,
        // GetCharacterShape works out the place from the glyph's own metrics.
        if (std::shared_ptr<PropertyVector> places = node->GetVector(PROP_CHARS))
            for (int k = 0; k < places->GetCount() && fault.empty(); ++k)
                if (std::shared_ptr<PropertyNode> place = places->GetNode(k))
                    for (const char* key : {PROP_SX, PROP_SY})
                        check("layer " + Utils::ToString(i) + "'s " + GlyphName(k, *place) + "'s", *place, key, 0,
                              sheet);
        if (!fault.empty())
            return fault;
    }
    // Only the width is checked here. The text of the pairs is left to ReadKerning, which skips
    // characters it cannot read.
    if (std::shared_ptr<PropertyVector> kerning = font->GetVector(PROP_NEWKERNING))
        for (int n = 0; n < kerning->GetCount() && fault.empty(); ++n)
            if (std::shared_ptr<PropertyNode> node = kerning->GetNode(n))
                check("kerning " + Utils::ToString(n) + "'s", *node, PROP_WIDTH, -size, size);
    if (std::shared_ptr<PropertyVector> kerning = font->GetVector(PROP_MANUALKERNING))
        for (int n = 0; n < kerning->GetCount() && fault.empty(); ++n)
            if (std::shared_ptr<PropertyNode> node = kerning->GetNode(n))
                check("manual kerning " + Utils::ToString(n) + "'s", *node, PROP_WIDTH, -size, size);
    return fault;
}

void BitmapFont::AddLayer(const std::shared_ptr<FontLayer>& layer)
{
    if (!layer)
        return;
    m_Layers.push_back(layer);
    // LayOut starts the pen at the font's padding, so a larger one moves every position and
    // outdates cached layouts. A layer with the same or a smaller padding moves nothing, and the
    // key stays.
    if (layer->GetPadding() > m_Padding)
    {
        m_Padding = layer->GetPadding();
        ChangeLayoutKey();
    }
}

// Lays the lines out once and draws every layer from the same positions, since layers differ in
// sheet, colour and padding but not in glyph metrics. The pivot is moved for each glyph and put
// back at the end.
void BitmapFont::Render(Graphics& graphics, const FontDrawSettings& settings)
{
    const int lineCount = settings.m_Lines.size();
    // The reference points into the settings' cache, so that cache must not be laid out anew while
    // the loops below run.
    const FontLayoutCache& layout = LayOutLines(settings);
    const std::vector<std::vector<uint32_t>>& codes = layout.m_Codes;
    const std::vector<FontCharPositions>& positions = layout.m_Positions;

    // Taken before the loops, because SetPivotPoint replaces it for each glyph and every offset
    // has to start from the caller's pivot.
    const Point_t<float> pivot = graphics.GetPivotPoint().point;
    // Last layer first, so that the first ends up on top.
    for (int layerIndex = m_Layers.size() - 1; layerIndex >= 0; --layerIndex)
    {
        const FontLayer& layer = *m_Layers[layerIndex];
        const std::shared_ptr<Image>& image = LayerImage(layer);
        if (!image)
        {
            Platform::OutputDebugStringFormat("Font layer %d has no image.", layerIndex);
            continue;
        }
        std::shared_ptr<ImageFrame> frame = image->GetFrame(0);
        // A sheet with colours of its own is drawn with white. A mask takes the settings' colour
        // for its layer index, or the layer's own colour when the settings list fewer colours.
        const bool maskOnly = frame && frame->GetImageData() && frame->GetImageData()->IsMaskOnly();
        graphics.SetImageFrame(frame);
        if (!maskOnly)
            graphics.SetColor(Color::White);
        else if (layerIndex < settings.m_LayerColors.size())
            graphics.SetColor(settings.m_LayerColors[layerIndex]);
        else
            graphics.SetColor(layer.GetColor());

        // Taking off the layer's padding lines up layers of different spread. With a font padding
        // of 4 the first glyph has m_X 4: a layer with padding 1 starts its quad at 3 and one with
        // padding 4 at 0, and in both the glyph itself begins at 4.
        const float p = layer.GetPadding();
        for (int i = 0; i < lineCount; ++i)
        {
            const FontLine& line = settings.m_Lines[i];
            for (size_t k = 0; k < codes[i].size(); ++k)
            {
                // The same lookup LayOut made through GetCharInfo, so the shape drawn belongs to
                // the metrics that placed it. A 0 means no substitute was found, and a plain box
                // is drawn instead.
                const uint32_t code = GetValidSubstitute(codes[i][k]);
                // Spaces have a position, so k still matches the layout, but nothing to draw.
                if (Utils::IsSpace(code))
                    continue;
                const FontCharPosition& position = positions[i][static_cast<int>(k)];
                const float x = line.m_Position.x - p + position.m_X;
                const float y = line.m_Position.y - p + position.m_Y;
                // Rotation and scaling turn about the text's pivot, not each glyph's.
                graphics.SetPivotPoint(pivot.x - x, pivot.y - y);
                if (code != 0)
                {
                    GetCharacterShape(*m_GlyphQuad, layer, code);
                    graphics.SetShape(m_GlyphQuad);
                    graphics.Draw(x, y);
                }
                else
                {
                    // Set in by 1 at the left and top, while the right edge stays at x + 2p +
                    // width, where a padded glyph of that width would end. This keeps neighbouring
                    // boxes apart.
                    graphics.FillRect(Rectangle_t<float>(x + 1, y + 1, 2 * p - 1 + m_DefaultGlyph.m_Width,
                                                         2 * p - 1 + m_MaxGlyphHeight));
                }
            }
        }
    }
    // Leaves the caller's pivot as it was found; without this, later drawing would turn about the
    // last glyph's offset.
    graphics.SetPivotPoint(AnchorPoint(pivot));
}

// The cache holds only if font key, extra spacing, line count and every text match. Line positions
// are not compared, because the layout is relative to its line and Render adds them; moving text
// therefore costs no new layout.
const FontLayoutCache& BitmapFont::LayOutLines(const FontDrawSettings& settings) const
{
    FontLayoutCache& cache = settings.m_Layout;
    const int lineCount = settings.m_Lines.size();
    bool current = cache.m_FontKey == m_LayoutKey && cache.m_ExtraSpacing == settings.m_ExtraSpacing &&
                   cache.m_Texts.size() == static_cast<size_t>(lineCount);
    for (int i = 0; current && i < lineCount; ++i)
        current = cache.m_Texts[static_cast<size_t>(i)] == settings.m_Lines[i].m_Text;
    if (current)
        return cache;

    cache.m_Texts.resize(static_cast<size_t>(lineCount));
    cache.m_Codes.resize(static_cast<size_t>(lineCount));
    // Starts from empty positions, since LayOut appends and would otherwise add to those of the
    // previous texts.
    cache.m_Positions.assign(static_cast<size_t>(lineCount), FontCharPositions());
    for (int i = 0; i < lineCount; ++i)
    {
        const size_t line = static_cast<size_t>(i);
        cache.m_Texts[line] = settings.m_Lines[i].m_Text;
        cache.m_Codes[line].clear();
        Decode(settings.m_Lines[i].m_Text, cache.m_Codes[line]);
        LayOut(cache.m_Codes[line], cache.m_Positions[line], settings.m_ExtraSpacing, 0,
               static_cast<int>(cache.m_Codes[line].size()));
    }
    cache.m_FontKey = m_LayoutKey;
    cache.m_ExtraSpacing = settings.m_ExtraSpacing;
    ++cache.m_Passes;
    return cache;
}

void BitmapFont::ChangeLayoutKey()
{
    // Keys are never reused, so a cache made by a font that is gone cannot
    // match a new font at the same address.
    static std::atomic<uint64_t> s_LastKey(0);
    // The increment is atomic, so fonts built on different threads get different keys. The first
    // key given out is 1.
    m_LayoutKey = ++s_LastKey;
}

// Appends to out without clearing it, and leaves it untouched when the range is empty.
void BitmapFont::GetCharacterDrawOffsets(const UTF8String& text, FontCharPositions& out, float extraSpacing, int start,
                                         int count) const
{
    std::vector<uint32_t> codes;
    // The whole text is decoded even for a part of it, because LayOut looks at the code after the
    // range for kerning and for the end of the text.
    Decode(text, codes);
    if (ClipRange(start, count, static_cast<int>(codes.size())))
        return;
    LayOut(codes, out, extraSpacing, start, count);
}

// Walks a pen along the line and records for each code its draw position and edges. With padding
// 2, spacing 1 and "AB", where A has offset 1, box 8 and width 10: A is drawn at 2, the pen steps
// back to 1 and then on to 12, and a B with offset 1 is drawn at 13. The range must have been
// clipped already.
void BitmapFont::LayOut(const std::vector<uint32_t>& codes, FontCharPositions& out, float extraSpacing, int start,
                        int count) const
{
    const int length = static_cast<int>(codes.size());
    const float pad = GetPadding();
    const float spacing = m_CharSpacing + extraSpacing;
    float penX = pad;
    const float penY = pad;
    float prevRight = 0;
    for (int i = start; i < start + count; ++i)
    {
        const uint32_t code = codes[static_cast<size_t>(i)];
        const BitmapFontChar& m = GetCharInfo(code);
        // Last in the text, not in the range: a range that stops earlier still adds the kerning to
        // the next code and gets no padding in its m_Right.
        const bool last = i + 1 >= length;
        // A space's box reaches back to the end of the glyph before it.
        const float boxWidth = Utils::IsSpace(code) ? m.m_SW + prevRight - penX : m.m_SW;
        float drawX;
        // The first character of the text is drawn right at the padding; taking its offset off the
        // pen keeps the distance to the next glyph unchanged. A range that starts later keeps the
        // offset of its first glyph.
        if (i == 0)
        {
            drawX = penX;
            penX -= m.m_BX;
        }
        else
        {
            drawX = penX + m.m_BX;
        }
        const float paddedRight = drawX + boxWidth + pad;
        FontCharPosition position(drawX, penY + m.m_BY);
        position.m_PaddedRight = paddedRight;
        position.m_AdvanceEnd = penX + m.m_Width + spacing;
        position.m_Right = last ? paddedRight : paddedRight - pad;
        out.Add(position);
        const float kern = last ? 0.0f : m.GetKerning(codes[static_cast<size_t>(i) + 1]);
        penX += m.m_Width + spacing + kern;
        // Uses m_SW rather than boxWidth, so after a space this is the pen plus the space's full
        // box.
        prevRight = drawX + m.m_SW;
    }
}

// Measures with the same LayOut that places the drawn text, so spacing and kerning count alike in
// both.
float BitmapFont::GetStringWidth(const UTF8String& text, float extraSpacing, eFontWidth kind, int start,
                                 int count) const
{
    std::vector<uint32_t> codes;
    Decode(text, codes);
    if (ClipRange(start, count, static_cast<int>(codes.size())))
        return !codes.empty() && kind == FONT_WIDTH_PADDED ? GetPadding() : 0.0f;
    FontCharPositions positions;
    LayOut(codes, positions, extraSpacing, start, count);
    return positions.GetMax(kind);
}

bool BitmapFont::HasCharacter(uint32_t code) const { return GetValidSubstitute(code) != 0; }

float BitmapFont::GetCharHeight() const { return 2 * m_Padding + m_MaxGlyphHeight; }

float BitmapFont::GetLineHeight() const { return m_LineHeight > 0 ? m_LineHeight : GetCharHeight(); }

// Render draws the last layer first, so this is the colour of the bottom one.
Color BitmapFont::GetMatteColor() const
{
    return m_Layers.empty() ? Color::Black : m_Layers[m_Layers.size() - 1]->GetColor();
}

bool BitmapFont::ContainsCharacter(uint32_t code) const
{
    return Utils::IsSpace(code) || m_Glyphs.find(code) != m_Glyphs.end();
}

// HasCharacter, the metrics and the drawing all rest on this answer. Printable ASCII is returned
// without a look at the table. Substitutes, by contrast, must have an entry: for 0x201C in a font
// that has 0x00BB and 0x201D, the result is 0x00BB, the earlier in its group.
uint32_t BitmapFont::GetValidSubstitute(uint32_t code) const
{
    if ((code >= 32 && code <= 126) || ContainsCharacter(code))
        return code;
    const unsigned long wanted = code;
    for (const UTF8String& group : m_SubstituteGroups)
    {
        if (group.Find(wanted) < 0)
            continue;
        for (int i = 0; i < group.Length(); ++i)
        {
            const uint32_t member = static_cast<uint32_t>(group.GetCharacter(i));
            if (m_Glyphs.find(member) != m_Glyphs.end())
                return member;
        }
    }
    return 0;
}

// Returns a reference into the glyph table or to the default glyph. Entries of a std::map stay in
// place when others are added, so it lasts as long as the entry.
const BitmapFontChar& BitmapFont::GetCharInfo(uint32_t code) const
{
    const uint32_t shown = GetValidSubstitute(code);
    if (shown == 0)
        return m_DefaultGlyph;
    // Printable ASCII and spaces count as drawable even when the table lacks them.
    Glyphs::const_iterator it = m_Glyphs.find(shown);
    return it == m_Glyphs.end() ? m_DefaultGlyph : it->second;
}

void BitmapFont::GetCharacterShape(Quad& quad, const FontLayer& layer, uint32_t code) const
{
    const std::shared_ptr<Image>& image = LayerImage(layer);
    const std::shared_ptr<ImageFrame> frame = image ? image->GetFrame(0) : std::shared_ptr<ImageFrame>();
    const BitmapFontChar& m = GetCharInfo(code);
    const float p = layer.GetPadding();
    quad.ResetToRect(Rectangle_t<float>(0, 0, 2 * p + m.m_SW, 2 * p + m.m_SH));

    // In floats: a column index read from a file may be anything.
    float u = static_cast<float>(m.m_IX) * 2 * p + m.m_SX;
    // Each column or row before the glyph adds the padding on both its sides: column 3 with
    // padding 2 and m_SX 40 starts at 3 * 2 * 2 + 40 = 52. With a box of 8 the cut then runs from
    // 52 to 64, padding included.
    float v = static_cast<float>(m.m_IY) * 2 * p + m.m_SY;
    // A hand-made table that misses the code falls back to the grid cell.
    const FontLayer::Positions& table = layer.GetPositions();
    // A place from the layer's table is used as it stands: neither the grid padding nor m_SX is
    // added to it.
    FontLayer::Positions::const_iterator entry = table.find(code);
    if (entry != table.end())
    {
        u = entry->second.x;
        v = entry->second.y;
    }

    const float w = frame ? static_cast<float>(frame->GetWidth()) : 0.0f;
    const float h = frame ? static_cast<float>(frame->GetHeight()) : 0.0f;
    // Without a frame or size the division below would give infinities or NaN. The rectangle keeps
    // its size; only the texture coordinates become 0.
    if (w == 0 || h == 0)
        quad.SetRectangleUVs(0, 0, 0, 0);
    else
        quad.SetRectangleUVs(u / w, v / h, (u + m.m_SW + 2 * p) / w, (v + m.m_SH + 2 * p) / h);
}

bool BitmapFont::IsOnlyMask() const
{
    // A font without layers is judged by its base image, and a missing image or frame counts as
    // not a mask, which makes UsingMatteColor true.
    const std::shared_ptr<Image>& image = m_Layers.empty() ? m_BaseImage : LayerImage(*m_Layers[0]);
    if (!image || image->GetFrameCount() < 1)
        return false;
    const std::shared_ptr<ImageFrame> frame = image->GetFrame(0);
    return frame && frame->GetImageData() && frame->GetImageData()->IsMaskOnly();
}

// A count below 0 means up to the end: start 2, count -1 and length 5 give count 3. A negative
// start moves to 0 without shortening count. When start is at or past the end, count is left as it
// was, so callers must heed the result.
bool BitmapFont::ClipRange(int& start, int& count, int length)
{
    if (start < 0)
        start = 0;
    if (start >= length)
        return true;
    // Compared with length - start, because start + count could overflow for a huge count.
    if (count < 0 || count > length - start)
        count = length - start;
    return count <= 0;
}

// A null node or an empty "c" gives 0, the code GetValidSubstitute returns for a character it
// cannot show.
uint32_t BitmapFont::GetPropertyChar(const std::shared_ptr<PropertyNode>& node)
{
    if (!node)
        return 0;
    const std::string text = AbstractProperty::AsString(node->GetProperty(PROP_C).get());
    if (text.empty())
        return 0;
    if (text[0] == '#')
        return static_cast<uint32_t>(Utils::ParseInt(text));
    return static_cast<uint32_t>(UTF8String::ConvertUTF8StringToUTF32Character(text, 0));
}

void BitmapFont::ReadKerning(const std::shared_ptr<PropertyVector>& kerning)
{
    // Kerning moves the glyphs that follow a pair, so positions laid out before no longer hold.
    ChangeLayoutKey();
    if (!kerning)
        return;
    for (int n = 0; n < kerning->GetCount(); ++n)
    {
        std::shared_ptr<PropertyNode> node = kerning->GetNode(n);
        if (!node)
            continue;
        const float width = ReadFloat(*node, PROP_WIDTH);
        TZVector<std::string> groups;
        // Each group pairs its first character with every later one: "AVW,To" sets A-V, A-W and
        // T-o to the node's width. As the comma separates groups and "#" opens a code, those two
        // characters have to be written "#2C;" and "#23;".
        Utils::SplitString(AbstractProperty::AsString(node->GetProperty(PROP_CHARS).get()), groups, ",", false);
        for (const std::string& text : groups)
        {
            const UTF8String group(text);
            const int size = static_cast<int>(group.size());
            int index = 0;
            unsigned long left = 0;
            const bool leftValid = ReadKerningChar(group, index, left);
            // A group needs a left character and at least one right character.
            if (++index >= size || !leftValid)
                continue;
            BitmapFontChar& glyph = m_Glyphs[static_cast<uint32_t>(left)];
            for (; index < size; ++index)
            {
                unsigned long right = 0;
                // A right character that cannot be read is skipped and the rest of the group still
                // counts. A pair named again takes the later width.
                if (ReadKerningChar(group, index, right))
                    glyph.m_Kerning[static_cast<uint32_t>(right)] = width;
            }
        }
    }
}

bool BitmapFont::ReadKerningChar(const UTF8String& group, int& index, unsigned long& code)
{
    code = 0;
    const int size = static_cast<int>(group.size());
    if (index < 0 || index >= size)
        return false;
    if (group[index] != '#')
    {
        code = UTF8String::ConvertUTF8StringToUTF32Character(group, static_cast<unsigned long>(index));
        // Steps over the rest of a multi-byte character: for 0x2019, stored as E2 80 99, index
        // moves from 0 to 2.
        while (index + 1 < size && IsContinuation(static_cast<unsigned char>(group[index + 1])))
            ++index;
        return true;
    }
    // The form runs to its ";" or to the end of the group.
    const std::string::size_type end = group.find(';', static_cast<std::string::size_type>(index) + 1);
    const int stop = end == std::string::npos ? size : static_cast<int>(end);
    const std::string digits = group.substr(static_cast<size_t>(index) + 1, static_cast<size_t>(stop - index - 1));
    // Moved before the digits are judged, so the caller gets past a bad form too. For "#41;V" from
    // 0, the digits are "41", index becomes 3 and the caller's next step finds the V. For "#41"
    // without ";", index ends at 2, the last byte.
    index = end == std::string::npos ? size - 1 : stop;
    // strtoul would also take leading spaces or a sign, and gives 0 when it finds no digits, so
    // the first character has to be a hex digit. The cast is needed because isxdigit is undefined
    // for negative char values.
    if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits[0])))
        return false;
    code = std::strtoul(digits.c_str(), nullptr, 16);
    return true;
}

const std::shared_ptr<Image>& BitmapFont::LayerImage(const FontLayer& layer) const
{
    return layer.GetImage() ? layer.GetImage() : m_BaseImage;
}
} // namespace TZ2
