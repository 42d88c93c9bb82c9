/*
 * Pins down the Color value type: four float channels in the order a, r, g, b beside a packed
 * 32-bit form with alpha in the top byte. Constructors, setters and operators are expected to
 * leave both forms matching, whereas a direct write to a channel needs UpdateHexValue afterwards.
 * Equality looks at the floats alone, so the packed form is checked separately.
 */
#include <gtest/gtest.h>

#include "math/Color.h"

using namespace TZ2;

TEST(Color, ConstructorsAndPackedForm)
{
    struct Case
    {
        Color color;
        uint32_t packed;
    };
    const Case cases[] = {
        {Color(), 0xFFFFFFFF},
        {Color(0.5f), 0x80FFFFFF},
        {Color(1.0f, 0.0f, 0.0f), 0xFFFF0000},
        {Color(0.0f, 0.0f, 1.0f, 0.0f), 0x0000FF00},
        {Color(1.2f, -0.1f, 0.999f, 0.001f), 0xFF00FF00},  // packed form clamps
        {Color(0x12345678), 0x12345678},
        {Color(0xFF0000FFu), 0xFF0000FF},
        {Color::Grey, 0xFF808080},
        {Color::Yellow, 0xFFFFFF00},
        {Color::Magenta, 0xFFFF00FF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.color.packed, c.packed) << std::hex << c.packed;

    // 1e30 does not fit a 32-bit integer, so clamping has to come before the conversion to a byte.
    const Color wide(1.2f, -0.1f, 0.5f, 1e30f);
    EXPECT_EQ(wide.a, 1.2f) << "channels are never clamped";
    EXPECT_EQ(wide.r, -0.1f);
    EXPECT_EQ(wide.packed, 0xFF0080FF);

    const Color unpacked(0x80FF0000u);
    EXPECT_FLOAT_EQ(unpacked.a, 128 / 255.0f);
    EXPECT_EQ(unpacked.r, 1);
    EXPECT_EQ(unpacked.g, 0);
}

TEST(Color, SettersKeepThePackedFormInStep)
{
    Color c(0.5f);
    c.SetRGB(0x123456u);
    EXPECT_EQ(c.packed, 0x80123456u);
    // Alpha stays exactly 0.5; rebuilding it from its byte 0x80 would give 128 / 255, about 0.502.
    EXPECT_EQ(c.a, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0x34 / 255.0f);

    c.SetRGB(Color::Red);
    EXPECT_EQ(c.packed, 0x80FF0000u);
    c.SetRGB(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(c.packed, 0x800000FFu);
    c.SetAll(1, 0, 1, 0);
    EXPECT_EQ(c, Color::Green);
    EXPECT_EQ(c.packed, 0xFF00FF00u);
    c.SetHexValue(0x01020304u);
    EXPECT_EQ(c.packed, 0x01020304u);

    c = Color::White;
    c.a = 0.25f;
    c.UpdateHexValue();
    EXPECT_EQ(c.packed, 0x40FFFFFFu);
}

TEST(Color, ArithmeticAndEquality)
{
    const Color product = Color(0.5f, 1, 0.5f, 0) * Color(0.5f, 0.5f, 1, 1);
    EXPECT_EQ(product, Color(0.25f, 0.5f, 0.5f, 0));
    EXPECT_EQ(product.packed, 0x40808000u);

    // 2 * 0.25 gives 0.5; clamping the 2 to 1 first would give 0.25.
    Color c(1, 2, 1, 1);
    c *= Color(0.5f, 0.25f, 1, 1);
    EXPECT_EQ(c, Color(0.5f, 0.5f, 1, 1)) << "channels above 1 multiply unchanged";

    // The operator scales alpha only.
    const Color faded = Color::Blue ^ 0.5f;
    EXPECT_EQ(faded, Color(0.5f, 0, 0, 1));
    EXPECT_EQ(faded.packed, 0x800000FFu);

    EXPECT_EQ(Color(1, 0.5f, 0.5f, 0.5f), Color::Grey);
    Color stale = Color::Grey;
    stale.packed = 0;
    EXPECT_EQ(stale, Color::Grey) << "the packed form is not compared";
    EXPECT_NE(Color::Cyan, Color::Blue);
}
