/*
 * Keeps the four float channels and the packed integer in agreement: a setter writes the channels
 * and then either packs them again or stores the integer they were read from. The operators get
 * there through SetAll or a constructor. Script values come in through the assignment from LuaVar
 * and leave through Save.
 */
#include "math/Color.h"

#include "core/Keywords.h"
#include "script/LuaVar.h"

namespace TZ2
{
void Color::SetHexValue(uint32_t hex)
{
    a = static_cast<float>(hex >> 24) / 255.0f;
    r = static_cast<float>((hex >> 16) & 0xFF) / 255.0f;
    g = static_cast<float>((hex >> 8) & 0xFF) / 255.0f;
    b = static_cast<float>(hex & 0xFF) / 255.0f;
    // Stored as given, so the integer reads back unchanged without a trip through the floats.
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
    // Alpha is packed from its float and bits 24 to 31 of rgb are dropped: with a = 0.5, 0x102030
    // packs to 0x80102030.
    packed = PackChannel(a) << 24 | (rgb & 0xFFFFFFu);
}

void Color::UpdateHexValue() { packed = Pack(a, r, g, b); }

Color Color::operator*(const Color& o) const { return Color(a * o.a, r * o.r, g * o.g, b * o.b); }

Color& Color::operator*=(const Color& o)
{
    SetAll(a * o.a, r * o.r, g * o.g, b * o.b);
    return *this;
}

Color Color::operator^(float f) const { return Color(a * f, r, g, b); }
} // namespace TZ2

namespace TZ2
{
Color::Color(const LuaVar& value)
    : Color()
{
    *this = value;
}

Color& Color::operator=(const LuaVar& value)
{
    if (value.IsTable())
    {
        static const char* const keys[] = {PROP_ALPHA, PROP_RED, PROP_GREEN, PROP_BLUE};
        float* const channels[] = {&a, &r, &g, &b};
        for (int i = 0; i < 4; ++i)
        {
            // A named key wins over a position; positions start at 1 as in Lua, so {0.5, 1, 0, 0}
            // is half-transparent red.
            if (value.QueryKey(keys[i], *channels[i]))
                continue;
            const LuaVar item = value.QueryVar(i + 1);
            if (item.IsNumber())
                item.Query(*channels[i]);
        }
        UpdateHexValue();
    }
    else if (value.IsNumber())
    {
        const double number = value.LuaToNumber();
        // Clamped before the conversion; NaN reads as 0.
        uint32_t hex = 0;
        if (number >= 4294967295.0)
            hex = 0xFFFFFFFFu;
        else if (number > 0.0)
            hex = static_cast<uint32_t>(number);
        SetHexValue(hex);
    }
    return *this;
}

void Color::Save(LuaVar& table) const
{
    // Channels equal to 1 can be left out because the LuaVar constructor starts from opaque white.
    if (a != 1.0f)
        table[PROP_ALPHA] = a;
    if (r != 1.0f)
        table[PROP_RED] = r;
    if (g != 1.0f)
        table[PROP_GREEN] = g;
    if (b != 1.0f)
        table[PROP_BLUE] = b;
}
} // namespace TZ2
