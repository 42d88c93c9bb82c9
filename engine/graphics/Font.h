#pragma once

#include <cstdint>

#include "core/BaseObject.h"
#include "core/UTF8String.h"
#include "math/Color.h"
#include "graphics/FontCharPositions.h"

namespace TZ2
{
class FontDrawSettings;
class Graphics;

// What text widgets need of a font: measuring, placing characters and
// drawing finished lines. Line breaking is the caller's.
class Font : public BaseObject
{
public:
    // Scripts may hand fonts to labels by address.
    Font() { MakeScriptVisible(this); }
    ~Font() override = default;

    // Draws every line of the settings with every layer.
    virtual void Render(Graphics& graphics, const FontDrawSettings& settings) = 0;
    // Appends one position per character of [start, start + count); a count
    // of -1 runs to the end.
    virtual void GetCharacterDrawOffsets(const UTF8String& text, FontCharPositions& out, float extraSpacing,
                                         int start = 0, int count = -1) const = 0;
    virtual float GetStringWidth(const UTF8String& text, float extraSpacing, eFontWidth kind, int start = 0,
                                 int count = -1) const = 0;
    // The character or a look-alike can be shown.
    virtual bool HasCharacter(uint32_t code) const = 0;
    virtual bool UseKerning() const = 0;
    virtual void SetUseKerning(bool use) = 0;
    virtual bool HasKerning() const = 0;
    virtual float GetCharHeight() const = 0;
    virtual float GetBaseLine() const = 0;
    virtual float GetCharSpacing() const = 0;
    virtual float GetLineHeight() const = 0;
    virtual Color GetMatteColor() const = 0;
    virtual bool UsingMatteColor() const = 0;
    virtual int GetLayerCount() const = 0;
    virtual float GetPadding() const = 0;
};
} // namespace TZ2
