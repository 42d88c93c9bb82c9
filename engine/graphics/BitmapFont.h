#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "graphics/BitmapFontChar.h"
#include "graphics/Font.h"
#include "graphics/FontLayer.h"

namespace TZ2
{
class AbstractProperty;
class FontLayoutCache;
class Image;
class PropertyNode;
class PropertyVector;
class Quad;

// A font whose glyphs are rectangles cut from image sheets, one sheet per
// layer (a body, and outlines or shadows that spread further around it).
// Built from a description's "font" node; the layers are added afterwards
// and the font is only read from then on. Render reuses one glyph quad, so a
// font is drawn from one thread at a time.
class BitmapFont : public Font
{
public:
    typedef std::map<uint32_t, BitmapFontChar> Glyphs;

    // Reads the glyph table, kerning and substitutes from the "font" node.
    // Missing keys read as 0: CheckDescription decides whether a description
    // is a font at all.
    BitmapFont(const AbstractProperty* description, std::shared_ptr<Image> baseImage);
    ~BitmapFont() override;

    // Whether the "font" node describes a font: it needs the vectors "chars"
    // and "layers", every glyph node "c", "width", "sw", "sh", "bx" and "by"
    // ("iy" with "ix", "sy" with "sx"), every layer node "padding" and
    // "color", and every number finite and within the sizes of a glyph
    // sheet. The first node that fails is named on the diagnostic output.
    static bool CheckDescription(const AbstractProperty* description);
    // The same check, silent: why the description is no font, or empty.
    static std::string DescriptionFault(const AbstractProperty* description);

    // The font's padding grows to the layer's.
    void AddLayer(const std::shared_ptr<FontLayer>& layer);

    void Render(Graphics& graphics, const FontDrawSettings& settings) override;
    void GetCharacterDrawOffsets(const UTF8String& text, FontCharPositions& out, float extraSpacing, int start = 0,
                                 int count = -1) const override;
    // An empty range measures 0, or the padding for FONT_WIDTH_PADDED of a
    // text that is not empty.
    float GetStringWidth(const UTF8String& text, float extraSpacing, eFontWidth kind, int start = 0,
                         int count = -1) const override;
    bool HasCharacter(uint32_t code) const override;
    bool UseKerning() const override { return m_UseKerning; }
    void SetUseKerning(bool use) override { m_UseKerning = use; }
    bool HasKerning() const override { return m_HasKerning; }
    // 2 x padding + the tallest glyph.
    float GetCharHeight() const override;
    float GetBaseLine() const override { return m_BaseLine; }
    float GetCharSpacing() const override { return m_CharSpacing; }
    // The line height when above 0, else the character height.
    float GetLineHeight() const override;
    // The last layer's colour; black without layers.
    Color GetMatteColor() const override;
    bool UsingMatteColor() const override { return !IsOnlyMask(); }
    int GetLayerCount() const override { return m_Layers.size(); }
    float GetPadding() const override { return m_Padding; }

    // A space character or a code of the glyph table.
    bool ContainsCharacter(uint32_t code) const;
    // The code to draw for code: itself when printable ASCII or present,
    // else the first present member of its substitute group; 0 for none.
    uint32_t GetValidSubstitute(uint32_t code) const;
    // The metrics to use for code; the default glyph for what the font cannot show.
    const BitmapFontChar& GetCharInfo(uint32_t code) const;
    // The glyph's padded rectangle at the origin and its texture coordinates
    // in the layer's sheet (zeros when the sheet has no size).
    void GetCharacterShape(Quad& quad, const FontLayer& layer, uint32_t code) const;
    // Whether the sheet the first layer draws from is a mask alone.
    bool IsOnlyMask() const;

    // Applies the range rule; true when the range is empty.
    static bool ClipRange(int& start, int& count, int length);
    // The code a glyph node's "c" names: "#hex", else its first character.
    static uint32_t GetPropertyChar(const std::shared_ptr<PropertyNode>& node);
    // Reads every kerning node of the vector into the glyph table.
    void ReadKerning(const std::shared_ptr<PropertyVector>& kerning);
    // Reads the character at byte position index of a kerning group and
    // leaves index on its last byte (the ";" of a "#hex;" form, or the end),
    // so the caller steps on with ++index. False for "#" without hex digits.
    static bool ReadKerningChar(const UTF8String& group, int& index, unsigned long& code);

    const Glyphs& GetGlyphs() const { return m_Glyphs; }
    const BitmapFontChar& GetDefaultGlyph() const { return m_DefaultGlyph; }
    float GetMaxGlyphHeight() const { return m_MaxGlyphHeight; }
    const std::shared_ptr<Image>& GetBaseImage() const { return m_BaseImage; }
    const TZVector<std::shared_ptr<FontLayer>>& GetLayers() const { return m_Layers; }
    const TZVector<UTF8String>& GetSubstituteGroups() const { return m_SubstituteGroups; }

private:
    // The image a layer draws from: its own, else the base image.
    const std::shared_ptr<Image>& LayerImage(const FontLayer& layer) const;
    // The settings' lines decoded and laid out, from their cache when it
    // still holds for them.
    const FontLayoutCache& LayOutLines(const FontDrawSettings& settings) const;
    // A new layout key: what is laid out with the old one no longer holds.
    void ChangeLayoutKey();
    // Layout of already decoded code points.
    void LayOut(const std::vector<uint32_t>& codes, FontCharPositions& out, float extraSpacing, int start,
                int count) const;

    std::shared_ptr<Image> m_BaseImage;
    TZVector<std::shared_ptr<FontLayer>> m_Layers;
    Glyphs m_Glyphs;
    float m_CharSpacing;
    float m_LineHeight;
    float m_MaxGlyphHeight;
    float m_BaseLine;
    bool m_HasKerning;
    bool m_UseKerning;
    float m_Padding;
    BitmapFontChar m_DefaultGlyph;
    TZVector<UTF8String> m_SubstituteGroups;
    std::shared_ptr<Quad> m_GlyphQuad;
    // Unique to this font and its glyph metrics and padding, for layout caches.
    uint64_t m_LayoutKey = 0;
};
} // namespace TZ2
