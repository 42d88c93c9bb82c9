/*
 * Runs fontgen with many different command lines and checks its exit status, its messages and the
 * files it leaves. Most tests call RunFontgen into a scratch directory and read the result back
 * with ReadDescription and ReadPng; the last one runs nothing and reads the fonts already in the
 * build tree. InkOutsideCells is the shared check on sheets. The expected statuses are 2 for a
 * command line that is refused and 1 for a font that cannot be opened or laid out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FontgenTestSupport.h"
#include "support/TestSupport.h"

using namespace FontgenTest;
namespace fs = std::filesystem;

namespace
{
// Works only while a test is running, since gtest has no current test info otherwise.
std::string ScratchDir()
{
    return TestSupport::MakeScratchDir(std::string("fontgen-") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// A directory that does not exist counts as empty, so a check for "no files" holds whether or not
// the tool created it. Sorting is needed because directory_iterator promises no order.
std::vector<std::string> Files(const std::string& dir)
{
    std::vector<std::string> names;
    if (fs::exists(dir))
        for (const fs::directory_entry& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Pixels of a sheet that lie outside all cells and still have alpha.
int InkOutsideCells(const Description& d, const LayerNode& layer, const PngImage& sheet)
{
    // Marks the pixels of every cell first and then counts the ink on unmarked ones. Overlapping
    // cells simply mark a pixel twice and are not noticed here.
    std::vector<bool> inCell(static_cast<size_t>(sheet.width) * sheet.height, false);
    const double p = layer.padding;
    for (const GlyphNode& g : d.glyphs)
        for (int y = 0; y < g.sh + 2 * p; ++y)
            for (int x = 0; x < g.sw + 2 * p; ++x)
            {
                // The corner of the cell is cut to whole pixels before x and y are added. With ix
                // 1, p 1.5 and sx 7 it lies at 1 * 2 * 1.5 + 7 = 10, and a glyph 6 wide marks 9
                // columns from there.
                const int sx = static_cast<int>(g.ix * 2 * p + g.sx) + x, sy = static_cast<int>(g.iy * 2 * p + g.sy) + y;
                // Parts of a cell beyond the right or bottom edge have no entry in inCell and are
                // left out.
                if (sx < sheet.width && sy < sheet.height)
                    inCell[static_cast<size_t>(sy) * sheet.width + sx] = true;
            }
    int outside = 0;
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            if (!inCell[static_cast<size_t>(y) * sheet.width + x] && sheet.Alpha(x, y) != 0)
                ++outside;
    return outside;
}
} // namespace

TEST(Fontgen, LayerPaddingHoldsEachSpread)
{
    struct Case
    {
        std::vector<std::string> layer;
        double minPadding;
    };
    // A shadow needs the length of its offset plus its blur, rounded up here to hundredths:
    // hypot(-4, 1) is 4.123 and gives 4.13, hypot(2, -3) + 3 is 6.606 and gives 6.61. An outline
    // needs its width.
    const Case cases[] = {
        {{"--outline", "1:0xFF000000"}, 1},
        {{"--outline", "1.5:0xFF000000"}, 1.5},
        {{"--outline", "5:0xFF000000"}, 5},
        {{"--shadow", "-4,1:0xFF000000"}, 4.13},
        {{"--shadow", "2,-3,3:0xFF000000"}, 6.61},
        {{"--shadow", "0,0,4:0xFF000000"}, 4},
    };
    // All cases write to the same directory. Only sheets named in the newest font.xml are read, so
    // one left by an earlier case does no harm.
    const std::string dir = ScratchDir();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layer[0] + " " + c.layer[1]);
        std::vector<std::string> args = {"--ttf", DejaVu("DejaVuSerif.ttf"), "--size", "14", "--out", dir};
        args.insert(args.end(), c.layer.begin(), c.layer.end());
        std::string errors;
        ASSERT_EQ(RunFontgen(args, &errors), 0) << errors;
        Description d = ReadDescription(dir + "/font.xml");
        ASSERT_EQ(d.layers.size(), 2u);
        EXPECT_TRUE(d.layers[0].mask) << "the body is a mask unless asked otherwise";
        EXPECT_EQ(d.layers[0].color, "0xFFFFFFFF");
        EXPECT_GE(d.layers[1].padding, c.minPadding);
        for (const LayerNode& layer : d.layers)
            EXPECT_EQ(InkOutsideCells(d, layer, ReadPng(dir + "/" + layer.file)), 0) << layer.file;
    }
}

TEST(Fontgen, RefusesASetThatDoesNotFitOneSheet)
{
    // A subdirectory that does not exist yet, which the successful run at the end has to create.
    const std::string dir = ScratchDir() + "/font";
    std::string errors;
    // Status 1, not 2: the options are well formed, but the glyphs at 120 pixels are too large.
    EXPECT_EQ(RunFontgen({"--ttf", DejaVu("DejaVuSans.ttf"), "--size", "120", "--out", dir, "--range", "0100-017F"},
                         &errors),
              1);
    EXPECT_NE(errors.find("do not fit a 1024x1024 sheet"), std::string::npos) << errors;
    EXPECT_TRUE(Files(dir).empty()) << "a refused font leaves no files";

    // The same set fits at a smaller size.
    EXPECT_EQ(RunFontgen({"--ttf", DejaVu("DejaVuSans.ttf"), "--size", "24", "--out", dir, "--range", "0100-017F"},
                         &errors),
              0)
        << errors;
}

TEST(Fontgen, TwoRunsWriteIdenticalBytes)
{
    const std::string dir = ScratchDir();
    const std::vector<std::string> layers = {"--body", "gradient:0xFFFFFF00:0xFFFF0000", "--outline", "2:0xFF000000",
                                             "--shadow", "2,2,2:0x80000000"};
    // The runs differ only in their output directory, so nothing in the files may depend on the
    // path.
    for (const char* run : {"/a", "/b"})
    {
        std::vector<std::string> args = {"--ttf", DejaVu("DejaVuSans-Bold.ttf"), "--size", "16", "--out", dir + run};
        args.insert(args.end(), layers.begin(), layers.end());
        ASSERT_EQ(RunFontgen(args), 0);
    }
    const std::vector<std::string> names = Files(dir + "/a");
    EXPECT_EQ(names, (std::vector<std::string>{"body.png", "font.xml", "outline.png", "shadow.png"}));
    EXPECT_EQ(Files(dir + "/b"), names);
    // A plain == inside EXPECT_TRUE keeps gtest from printing whole binary files when they differ.
    for (const std::string& name : names)
        EXPECT_TRUE(ReadFile(dir + "/a/" + name) == ReadFile(dir + "/b/" + name)) << name << " differs";
}

TEST(Fontgen, ExtraRangesAddWhatTheFaceHas)
{
    const std::string dir = ScratchDir();
    std::string errors;
    // DejaVu Sans Mono has Latin Extended-A but no CJK.
    ASSERT_EQ(RunFontgen({"--ttf", DejaVu("DejaVuSansMono.ttf"), "--size", "12", "--out", dir, "--range",
                          "U+0100-U+017F", "--range", "4E00-4E02"},
                         &errors),
              0);
    // 4E00 to 4E02 are the three missing characters. They bring a message but no failure, and the
    // count shows that the rest of the set was found.
    EXPECT_NE(errors.find("3 characters of the set are not in the face"), std::string::npos) << errors;
    Description d = ReadDescription(dir + "/font.xml");
    int extended = 0;
    for (const GlyphNode& g : d.glyphs)
    {
        // A missing character must get no node at all, not even one with a substitute glyph.
        EXPECT_LT(g.code, 0x4E00u);
        if (g.code >= 0x100 && g.code <= 0x17F)
            ++extended;
    }
    // 0x17F - 0x100 + 1 = 0x80, the whole range written with the U+ prefix.
    EXPECT_EQ(extended, 0x80);
}

TEST(Fontgen, BadInputStopsWithAMessage)
{
    const std::string dir = ScratchDir();
    struct Case
    {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::string ttf = DejaVu("DejaVuSans.ttf");
    // The first four are wrong command lines with status 2. The last two name a font file that is
    // missing and one that exists but is no font; both end with status 1.
    const Case cases[] = {
        {{"--ttf", ttf, "--size", "12"}, 2, "required"},
        {{"--ttf", ttf, "--size", "12", "--out", dir, "--outline", "2:0xFF00"}, 2, "bad value '2:0xFF00'"},
        {{"--ttf", ttf, "--size", "12", "--out", dir, "--range", "017F-0100"}, 2, "bad value '017F-0100'"},
        {{"--ttf", ttf, "--size", "12", "--out", dir, "--bold", "1"}, 2, "unknown option --bold"},
        {{"--ttf", dir + "/missing.ttf", "--size", "12", "--out", dir}, 1, "cannot open font file"},
        {{"--ttf", TestSupport::SourceDir() + "/tools/fonts.list", "--size", "12", "--out", dir}, 1,
         "cannot open font file"},
    };
    for (const Case& c : cases)
    {
        std::string errors;
        EXPECT_EQ(RunFontgen(c.args, &errors), c.status) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
    // Checked once after all cases: none of the refused runs may leave a file.
    EXPECT_TRUE(Files(dir).empty());
}

// The build renders every entry of tools/fonts.list; each must name the sheets it
// has, so that the build rule's outputs and the tool agree.
TEST(Fontgen, GameFontsAreBuiltWithTheirLayers)
{
    std::ifstream list(TestSupport::SourceDir() + "/tools/fonts.list");
    std::string line;
    int fonts = 0;
    while (std::getline(list, line))
    {
        std::istringstream words(line);
        std::string name;
        // Blank lines and lines starting with # are skipped. The first word names the font and its
        // output directory; the rest of the line is not used here.
        if (!(words >> name) || name[0] == '#')
            continue;
        ++fonts;
        const std::string dir = TestSupport::BinaryDir() + "/data/fonts/" + name;
        Description d = ReadDescription(dir + "/font.xml");
        // Starts with the description and gains each layer's sheet. The whole directory listing is
        // compared with it, so a leftover or undeclared file fails as well as a missing one.
        std::vector<std::string> expected = {"font.xml"};
        for (const LayerNode& layer : d.layers)
        {
            expected.push_back(layer.file);
            PngImage sheet = ReadPng(dir + "/" + layer.file);
            EXPECT_EQ(sheet.channels, layer.mask ? 1 : 4) << name << "/" << layer.file;
            EXPECT_EQ(InkOutsideCells(d, layer, sheet), 0) << name << "/" << layer.file;
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Files(dir), expected) << name;
        if (name == "ui")
        {
            ASSERT_EQ(d.layers.size(), 2u);
            EXPECT_TRUE(d.layers[0].mask);
        }
        if (name == "title")
        {
            ASSERT_EQ(d.layers.size(), 3u);
            EXPECT_FALSE(d.layers[0].mask);
        }
    }
    // Without a lower bound, a list that could not be opened would pass with nothing checked.
    EXPECT_GE(fonts, 2);
}
