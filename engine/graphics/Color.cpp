/*
 * Keeps a colour both as four floats and as one packed word, which the setters refresh together.
 */
#include "graphics/Color.h"

namespace TZ2
{
void Color::SetHexValue(uint32_t hex)
{
    // The top byte is alpha: 0x80FF0000 gives a = 128/255, about 0.5, and r = 1.
    a = static_cast<float>(hex >> 24) / 255.0f;
    r = static_cast<float>((hex >> 16) & 0xFF) / 255.0f;
    g = static_cast<float>((hex >> 8) & 0xFF) / 255.0f;
    b = static_cast<float>(hex & 0xFF) / 255.0f;
    packed = hex;
}

void Color::SetAll(float alpha, float red, float green, float blue)
{
    a = alpha;
    r = red;
    g = green;
    b = blue;
    UpdateHexValue();
}

void Color::SetRGB(float red, float green, float blue)
{
    r = red;
    g = green;
    b = blue;
    UpdateHexValue();
}

void Color::SetRGB(const Color& other) { SetRGB(other.r, other.g, other.b); }

void Color::SetRGB(uint32_t rgb)
{
    r = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    g = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    b = static_cast<float>(rgb & 0xFF) / 255.0f;
    // Alpha keeps its old value, so its byte is packed again from the float; the top byte of rgb
    // is ignored.
    packed = PackChannel(a) << 24 | (rgb & 0xFFFFFFu);
}

void Color::UpdateHexValue() { packed = Pack(a, r, g, b); }

Color Color::operator*(const Color& o) const { return Color(a * o.a, r * o.r, g * o.g, b * o.b); }

Color& Color::operator*=(const Color& o)
{
    SetAll(a * o.a, r * o.r, g * o.g, b * o.b);
    return *this;
}

// Scales alpha alone.
Color Color::operator^(float f) const { return Color(a * f, r, g, b); }
} // namespace TZ2
