#pragma once

#include <cstdint>

namespace TZ2
{
class LuaVar;

// A colour as four float channels, alpha first, with its packed 0xAARRGGBB form
// kept in step for the vertex pipeline. Channels outside 0..1 are kept as they
// are; only the packed form is clamped. After writing a channel directly, call
// UpdateHexValue.
class Color
{
public:
    float a;
    float r;
    float g;
    float b;
    uint32_t packed;

    static const Color White;
    static const Color Grey;
    static const Color Black;
    static const Color Red;
    static const Color Green;
    static const Color Blue;
    static const Color Cyan;
    static const Color Magenta;
    static const Color Yellow;

    constexpr Color() : a(1), r(1), g(1), b(1), packed(0xFFFFFFFFu) {}
    constexpr Color(float alpha) : Color(alpha, 1, 1, 1) {}
    constexpr Color(float red, float green, float blue) : Color(1, red, green, blue) {}
    constexpr Color(float alpha, float red, float green, float blue)
        : a(alpha), r(red), g(green), b(blue), packed(Pack(alpha, red, green, blue))
    {
    }
    Color(int hex) : Color() { SetHexValue(static_cast<uint32_t>(hex)); }
    Color(unsigned int hex) : Color() { SetHexValue(hex); }
    // Opaque white, then assigned from the value.
    Color(const LuaVar& value);

    // A table {a, r, g, b} or with keys "a", "r", "g", "b" (channels not given
    // stay), or a number 0xAARRGGBB; anything else changes nothing.
    Color& operator=(const LuaVar& value);
    // Writes the channels that differ from 1.
    void Save(LuaVar& table) const;

    void SetHexValue(uint32_t hex);
    void SetAll(float alpha, float red, float green, float blue);
    void SetRGB(float red, float green, float blue);
    void SetRGB(const Color& other);
    // The colour channels from 0xRRGGBB; alpha stays.
    void SetRGB(uint32_t rgb);
    void UpdateHexValue();

    Color operator*(const Color& o) const;
    Color& operator*=(const Color& o);
    // A copy with its alpha multiplied by f.
    Color operator^(float f) const;
    // Compares the channels exactly; the packed form is not looked at.
    bool operator==(const Color& o) const { return a == o.a && r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color& o) const { return !(*this == o); }

    // One channel as a byte: c * 255 + 0.5, truncated, clamped to 0..255.
    static constexpr uint32_t PackChannel(float c)
    {
        const float v = c * 255.0f + 0.5f;
        // Clamp before converting: an out-of-range float-to-int conversion is undefined.
        if (!(v >= 1.0f))
            return 0;
        if (v >= 255.0f)
            return 255;
        return static_cast<uint32_t>(v);
    }
    static constexpr uint32_t Pack(float alpha, float red, float green, float blue)
    {
        return PackChannel(alpha) << 24 | PackChannel(red) << 16 | PackChannel(green) << 8 | PackChannel(blue);
    }
};

inline constexpr Color Color::White(1, 1, 1, 1);
inline constexpr Color Color::Grey(1, 0.5f, 0.5f, 0.5f);
inline constexpr Color Color::Black(1, 0, 0, 0);
inline constexpr Color Color::Red(1, 1, 0, 0);
inline constexpr Color Color::Green(1, 0, 1, 0);
inline constexpr Color Color::Blue(1, 0, 0, 1);
inline constexpr Color Color::Cyan(1, 0, 1, 1);
inline constexpr Color Color::Magenta(1, 1, 0, 1);
inline constexpr Color Color::Yellow(1, 1, 1, 0);
} // namespace TZ2
