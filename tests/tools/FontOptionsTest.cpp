/*
 * Checks the font generator's command line: how layers are sorted and named, which values are
 * refused, and which characters a set holds. The tests call the parser and helpers directly, so no
 * font file is read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FontOptions.h"

using namespace FontGen;

TEST(FontOptions, LayersAreOrderedBodyFirst)
{
    FontOptions options;
    std::string error;
    // The layers are given as shadow, outline 1.5, body, outline 3. The body must move to the
    // front while the others keep their given order, so the outline of 1.5 lands at index 2.
    ASSERT_TRUE(ParseArguments({"--ttf", "f.ttf", "--size", "18", "--out", "o", "--shadow", "-1,2:0x80000000",
                                "--outline", "1.5:0xFF102030", "--body", "gradient:0xFFFFFFFF:0xFF000000", "--outline",
                                "3:0xFF000000"},
                               options, error))
        << error;
    ASSERT_EQ(options.layers.size(), 4u);
    EXPECT_EQ(options.layers[0].kind, LAYER_BODY);
    EXPECT_EQ(options.layers[0].fill, FILL_GRADIENT);
    EXPECT_EQ(options.layers[0].bottomColor, 0xFF000000u);
    EXPECT_EQ(options.layers[1].kind, LAYER_SHADOW);
    EXPECT_EQ(options.layers[1].dx, -1);
    EXPECT_EQ(options.layers[1].color, 0x80000000u);
    EXPECT_EQ(options.layers[2].width, 1.5);
    EXPECT_EQ(options.layers[2].color, 0xFF102030u);

    // The first outline has no number and the second gets a 2.
    const char* names[] = {"body.png", "shadow.png", "outline.png", "outline2.png"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(SheetFileName(options.layers, i), names[i]);
}

TEST(FontOptions, RejectsMalformedValues)
{
    // Ranges are hexadecimal without 0x: 110000 is one past the last Unicode code point, 10FFFF.
    const std::vector<std::vector<std::string>> bad = {
        {"--body", "mask:FFFFFFFF"},       // colour without 0x
        {"--body", "gradient:0xFFFFFFFF"}, // one colour
        {"--body", "mask", "--body", "mask"},
        {"--outline", "0:0xFF000000"},
        {"--outline", "2"},
        {"--shadow", "1:0xFF000000"},
        {"--shadow", "1,2,-1:0xFF000000"},
        {"--range", "110000"},
        {"--range", "zz-41"},
        {"--size", "18px"},
        {"--size"},
    };
    for (const std::vector<std::string>& extra : bad)
    {
        std::vector<std::string> args = {"--ttf", "f.ttf", "--size", "18", "--out", "o"};
        // Appended last, so that the lone "--size" really ends the arguments and has no value to
        // take.
        args.insert(args.end(), extra.begin(), extra.end());
        FontOptions options;
        std::string error;
        EXPECT_FALSE(ParseArguments(args, options, error)) << extra[0] << " " << (extra.size() > 1 ? extra[1] : "");
        EXPECT_FALSE(error.empty());
    }
}

TEST(FontOptions, CharacterSetIsTheDefaultPlusRanges)
{
    // The first range lies within ASCII and adds nothing. Of the second, U+2022 is already a
    // default mark, leaving two new characters: 95 + 96 + 8 + 2 = 201. The size check would catch
    // duplicates, which is_sorted accepts.
    std::vector<uint32_t> set = CharacterSet({{0x41, 0x42}, {0x2022, 0x2024}});
    EXPECT_EQ(set.size(), 95u + 96u + 8u + 2u); // ASCII, Latin-1, marks, U+2023 and U+2024
    EXPECT_TRUE(std::is_sorted(set.begin(), set.end()));
    EXPECT_EQ(set.front(), 0x20u);
    // A default mark above the added U+2024, so ranges must be merged in order, not appended.
    EXPECT_EQ(set.back(), 0x2026u);
}
