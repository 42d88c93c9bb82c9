/*
 * Checks the case and diacritic mappings at three levels: the raw tables, the functions for single
 * code points and whole UTF-8 texts, and the source file the tables are generated into. The tests
 * share no state, and Utf8 spells out expected texts by code point where a literal would be hard
 * to read. The last test runs the generator tool through the shell and compares its output byte
 * for byte with the committed file, so it needs the Unicode data installed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/UTF8String.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
std::string Utf8(std::initializer_list<unsigned long> codePoints)
{
    std::string text;
    for (unsigned long c : codePoints)
        text += ToUTF8(c);
    return text;
}

// Binary mode keeps line endings as they are, so the result can be compared byte for byte. A file
// that cannot be opened gives an empty string, which callers have to check for.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
} // namespace

TEST(CaseMapping, TablesHoldTheExpectedEntriesInOrder)
{
    EXPECT_EQ(g_ToLowercaseCount, 880);
    EXPECT_EQ(g_ToUppercaseCount, 963);
    EXPECT_EQ(g_DiacriticalCount, 67);
    struct Table
    {
        // A flat array with five values to an entry: the key of entry i is at i * 5 and its first
        // mapped code point at i * 5 + 1.
        const uint32_t* entries;
        int count;
    };
    for (const Table& t : {Table{g_ToLowercase, g_ToLowercaseCount}, Table{g_ToUppercase, g_ToUppercaseCount},
                           Table{g_Diacritical, g_DiacriticalCount}})
    {
        // The order must be strict: a binary search needs sorted keys, and a duplicate key would
        // make its answer depend on where it lands.
        for (int i = 1; i < t.count; ++i)
            ASSERT_LT(t.entries[(i - 1) * 5], t.entries[i * 5]) << "sorted by key, entry " << i;
        for (int i = 0; i < t.count; ++i)
            EXPECT_NE(t.entries[i * 5 + 1], 0u) << "every entry maps to something";
    }
}

TEST(CaseMapping, SingleCharacters)
{
    struct Case
    {
        const char* name;
        // Filled in while the table below is built, so each mapping has already run before the
        // first comparison.
        std::string actual;
        std::string expected;
    };
    const Case cases[] = {
        {"A lower", ToLowercase('A'), "a"},
        {"a upper", ToUppercase('a'), "A"},
        {"U+0130 lower", ToLowercase(0x130), Utf8({0x69, 0x307})},
        {"U+00DF upper", ToUppercase(0xDF), "SS"},
        {"U+0390 upper", ToUppercase(0x390), Utf8({0x399, 0x308, 0x301})},
        {"U+1F88 lower", ToLowercase(0x1F88), Utf8({0x1F80})},
        {"U+1F88 upper", ToUppercase(0x1F88), Utf8({0x1F08, 0x399})},
        {"U+01C5 title lower", ToLowercase(0x1C5), Utf8({0x1C6})},
        {"U+01C5 title upper", ToUppercase(0x1C5), Utf8({0x1C4})},
        {"U+0370 added later", ToLowercase(0x370), Utf8({0x370})},
        {"U+1E9E added later", ToLowercase(0x1E9E), Utf8({0x1E9E})},
        {"U+24B6 not a letter", ToLowercase(0x24B6), Utf8({0x24B6})},
        {"U+2160 not a letter", ToLowercase(0x2160), Utf8({0x2160})},
        {"U+0345 not a letter", ToUppercase(0x345), Utf8({0x345})},
        {"digit", ToUppercase('7'), "7"},
        {"zero", ToLowercase(0ul), ""},
        {"U+00C6 stripped", StripDiacriticals(0xC6), "AE"},
        {"U+00D7 kept", StripDiacriticals(0xD7), Utf8({0xD7})},
        {"U+017E stripped", StripDiacriticals(0x17E), "z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;

    // The first value of the returned entry is the key itself, not the mapped letter.
    EXPECT_EQ(GetLowercaseArray(0x130)[0], 0x130u);
    EXPECT_EQ(GetUppercaseArray('A'), nullptr);
    EXPECT_EQ(GetDiacriticalArray(0xFE), nullptr);
    EXPECT_EQ(GetLowercase7Bit('Q'), static_cast<unsigned long>('q'));
    EXPECT_EQ(GetUppercase7Bit(0xFF), 0x178ul);
    EXPECT_EQ(GetUppercase7Bit('#'), static_cast<unsigned long>('#'));
    // With a count of zero nothing may be read, even for a key that has a lowercase form.
    EXPECT_EQ(BinarySearch(g_ToLowercase, 0, 'A'), nullptr);
}

TEST(CaseMapping, WholeTexts)
{
    // The literal is split because a hex escape takes in as many hex digits as follow, and the "e"
    // would become part of it.
    EXPECT_EQ(ToUppercase(UTF8String("stra\xC3\x9F" "e")), "STRASSE");
    EXPECT_EQ(ToLowercase(UTF8String("\xC4\xB0Z")), Utf8({0x69, 0x307, 'z'}));
    EXPECT_EQ(StripDiacriticals(UTF8String("\xC3\x86r\xC3\xB8sk\xC3\xB8" "bing")), "AEroskobing");
    EXPECT_EQ(ToLowercase(UTF8String("Ab1 \xE2\x82\xAC")), "ab1 \xE2\x82\xAC");
    // Stray bytes decode to their own values: unmapped ones keep their bytes,
    // mapped ones (0xC0 reads as U+00C0) come out as proper UTF-8.
    EXPECT_EQ(ToLowercase(UTF8String("A\xFF\xBF" "B")), "a\xFF\xBF" "b");
    EXPECT_EQ(ToLowercase(UTF8String("\xC0")), "\xC3\xA0");
    // The explicit length keeps the zero byte and what follows it; a plain literal would end at
    // "a".
    EXPECT_EQ(ToUppercase(UTF8String(std::string("a\0b", 3))), std::string("A\0B", 3));
}

TEST(CaseMapping, GeneratedSourceMatchesTheUnicodeData)
{
    const std::string unicode = "/usr/share/unicode";
    std::ifstream probe(unicode + "/UnicodeData.txt");
    if (!probe)
        FAIL() << "cannot read " << unicode << "/UnicodeData.txt: install the unicode-data package (scripts/setup does)";

    const std::string output = TestSupport::MakeScratchDir("unicode_case_tables") + "/UnicodeCaseTables.cpp";
    // The quotes keep a space in the tool or output path from splitting the command.
    const std::string command = std::string("'") + QUARRIX_UNICODE_CASE_TABLES_TOOL + "' " + unicode + " '" + output + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::string committed = ReadFile(TestSupport::SourceDir() + "/engine/core/UnicodeCaseTables.cpp");
    const std::string regenerated = ReadFile(output);
    // Without this, a failed read of both files would compare as equal.
    ASSERT_FALSE(regenerated.empty());
    EXPECT_TRUE(committed == regenerated) << "engine/core/UnicodeCaseTables.cpp differs from the tool's output in " << output;
}
